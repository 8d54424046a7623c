// The snapshot of the master, applied key by key to an unconnected client; twice, as the master sends it
// again and again (the kitchen orders read the second time reuse the first reading). It throws only
// ParseError, for a key it cannot read.
#include "fuzz_client.h"
#include "utils/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonDocument> document = KorvaFuzz::json(data, size);
    if (!document || !document->isObject())
        return 0;
    {
        KorvaFuzz::FuzzClient client;
        KorvaFuzz::BoardViewsCheck views;
        for (int pass = 0; pass < 2; ++pass) {
            try {
                client.applySnapshot(document->object());
            } catch (const ParseError &) {
            }
            views.check(client);
        }
        (void)client.storeName();
        KorvaFuzz::settle();
    }
    KorvaFuzz::settle();
    return 0;
}
