// A sequence of frames of the real-time link, one per line (JSON Lines), through the client's dispatcher
// (it never throws). The client is unconnected, or, when the first line is "demo", in demo mode over the
// demo restaurant as the call board's harness drives it. After each frame the board's views must equal
// their derivation, and follow by their steps.
#include "fuzz_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<QString> frames = KorvaFuzz::lines(data, size);
    {
        KorvaFuzz::FuzzClient client;
        KorvaFuzz::BoardViewsCheck views;
        if (!frames.isEmpty() && frames.constFirst() == u"demo") {
            frames.removeFirst();
            client.enterDemoMode();
        }
        views.check(client);
        for (const QString &frame : std::as_const(frames)) {
            client.handleWsMessage(frame);
            views.check(client);
        }
        (void)client.storeName();
        (void)client.discoveredMasterList();
        KorvaFuzz::settle();
    }
    KorvaFuzz::settle();
    return 0;
}
