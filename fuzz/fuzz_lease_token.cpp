// The lease token's text form: any text decodes to a lease or to none, and a lease encodes to a token
// that decodes back to the very same lease (the input as a token, and as a lease's JSON object).
#include "fuzz_support.h"
#include "models/satellite_mesh_models.h"

namespace {

void checkRoundTrip(const LanLeaseToken &lease)
{
    const QString token = lease.encodeToken();
    const std::optional<LanLeaseToken> again = LanLeaseToken::decodeToken(token);
    if (!again)
        KorvaFuzz::fail("an encoded lease decodes");
    if (*again != lease)
        KorvaFuzz::fail("an encoded lease decodes to the same lease");
    if (again->encodeToken() != token)
        KorvaFuzz::fail("encoding is stable");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (const std::optional<LanLeaseToken> lease = LanLeaseToken::decodeToken(KorvaFuzz::text(data, size)))
        checkRoundTrip(*lease);
    if (const std::optional<QJsonDocument> document = KorvaFuzz::json(data, size);
        document && document->isObject())
        checkRoundTrip(LanLeaseToken::fromJson(document->object()));
    return 0;
}
