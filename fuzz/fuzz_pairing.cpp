// A pasted pairing code (the master's JSON, a korva:// or http(s):// link, host[:port]) and the rules of
// a standby master's address: both give a usable address or none.
#include <QUrl>

#include "fuzz_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = KorvaFuzz::text(data, size);
    if (const std::optional<PairingPayload> payload = KorvaFuzz::FuzzClient::parsePairingPayload(text)) {
        if (payload->host.isEmpty() || payload->port < 1 || payload->port > 65535)
            KorvaFuzz::fail("a pairing code names a host and a port in 1..65535");
    }
    if (const std::optional<QString> url = KorvaFuzz::FuzzClient::normalizeFailoverUrl(text)) {
        // "http://host:port": a URL that reads back as that host and port, and normalises to itself.
        const QUrl parsed(*url, QUrl::StrictMode);
        if (!parsed.isValid() || parsed.host().isEmpty() || parsed.port() < 1 || !parsed.path().isEmpty())
            KorvaFuzz::fail("a standby address normalises to a valid http(s)://host:port");
        if (KorvaFuzz::FuzzClient::normalizeFailoverUrl(*url) != url)
            KorvaFuzz::fail("a normalised standby address normalises to itself");
    }
    return 0;
}
