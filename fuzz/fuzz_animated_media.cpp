// The animated-slide test: the head of a media file as the detector reads it, and a remote name.
#include "fuzz_support.h"
#include "utils/animated_media_detector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = KorvaFuzz::bytes(data, size);
    (void)AnimatedMediaDetector::hasAnimatedWebpHeader(bytes);
    (void)AnimatedMediaDetector::hasAnimatedWebpHeader(bytes.left(AnimatedMediaDetector::headerScanBytes));
    // A remote name is judged without opening anything.
    (void)AnimatedMediaDetector::isAnimatedMediaPath(QStringLiteral("https://media.example/") +
                                                     KorvaFuzz::text(data, size));
    return 0;
}
