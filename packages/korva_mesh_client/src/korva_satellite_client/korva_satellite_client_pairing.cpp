// Reading the pairing codes the master shows, and connecting with them.
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

#include "korva_satellite_client.h"
#include "utils/json_value_reading.h"

namespace {

// Fallback for a link or a bare host name that gives no port, and passed as the default when the
// JSON "port" is read. restoreMasterAddress falls back to the same number as a literal of its own,
// so the two must change together.
constexpr int kDefaultMasterPort = 8089;

// Takes the wide integer so that the check comes before any narrowing: 4294975385 cut to 32 bits
// would become 8089 and pass for a good port.
bool isPortInRange(qint64 port)
{
    return port >= 1 && port <= 65535;
}

std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The shared gate for JSON, links and host:port text. The cast to int below is lossless only
// because the range was checked first.
std::optional<PairingPayload> payloadIfValid(const QString &host, qint64 port,
                                             std::optional<QString> pairingCode = {},
                                             std::optional<QString> storeName = {})
{
    if (host.isEmpty() || !isPortInRange(port))
        return std::nullopt;
    return PairingPayload{host, int(port), std::move(pairingCode), std::move(storeName)};
}

/// The first of the keys present with a value other than null, trimmed; "" when none is.
QString firstTrimmedText(const QJsonObject &object, std::initializer_list<QLatin1StringView> keys)
{
    for (QLatin1StringView key : keys) {
        const QJsonValue value = object.value(key);
        if (!JsonValueReading::isAbsent(value))
            return JsonValueReading::textForm(value).trimmed();
    }
    return {};
}

std::optional<PairingPayload> parseJsonPayload(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    return payloadIfValid(
        firstTrimmedText(object, {QLatin1StringView("ip"), QLatin1StringView("host")}),
        JsonValueReading::readLenientInteger(object, QLatin1StringView("port"), kDefaultMasterPort),
        nonEmpty(firstTrimmedText(object, {QLatin1StringView("pin"), QLatin1StringView("pairing_code")})),
        nonEmpty(firstTrimmedText(object, {QLatin1StringView("store"), QLatin1StringView("store_name")})));
}

/// Query parameters decoded as an HTML form does: "+" is a space, then percent escapes; the first
/// occurrence of a name counts.
QHash<QString, QString> formParameters(const QUrl &url)
{
    // The plus signs must go before the percent escapes are decoded, or an escaped plus would turn
    // into a space too: "a+b%2Bc" has to give "a b+c".
    const auto decode = [](QByteArray encoded) {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded.replace('+', ' ')));
    };
    QHash<QString, QString> parameters;
    // Split while still encoded, so that an escaped separator stays inside its value:
    // "store=A%26B" is one pair whose value is "A&B".
    const QList<QByteArray> pairs = url.query(QUrl::FullyEncoded).toUtf8().split('&');
    for (const QByteArray &pair : pairs) {
        const qsizetype equals = pair.indexOf('=');
        const QString name = decode(equals < 0 ? pair : pair.left(equals));
        if (name.isEmpty() || parameters.contains(name))
            continue;
        // Only the first "=" separates, so "pin=a=b" gives "a=b". A name without "=" is still
        // stored, with an empty value, and therefore counts as present in firstParameter.
        parameters.insert(name, equals < 0 ? QString() : decode(pair.mid(equals + 1)));
    }
    return parameters;
}

/// The first of the named parameters present, trimmed.
std::optional<QString> firstParameter(const QHash<QString, QString> &parameters,
                                      std::initializer_list<QLatin1StringView> names)
{
    for (QLatin1StringView name : names) {
        const auto found = parameters.constFind(name);
        if (found != parameters.constEnd())
            return found->trimmed();
    }
    return std::nullopt;
}

std::optional<PairingPayload> parseLinkPayload(const QString &text, bool isWebLink)
{
    const QUrl url(text);
    if (!url.isValid())
        return std::nullopt;
    const QHash<QString, QString> parameters = formParameters(url);
    QString host =
        firstParameter(parameters, {QLatin1StringView("ip"), QLatin1StringView("host")}).value_or(QString());
    if (host.isEmpty() && isWebLink)
        host = url.host().trimmed();
    qint64 port = url.port(kDefaultMasterPort);
    if (const std::optional<QString> portText = firstParameter(parameters, {QLatin1StringView("port")})) {
        const std::optional<qint64> given = JsonValueReading::parseDecimalInteger(*portText);
        // A "port" parameter that does not parse rejects the whole link; it does not fall back to
        // the port of the URL.
        if (!given)
            return std::nullopt;
        port = *given;
    }
    // An empty parameter becomes no value, so "pin=" reaches connectToMaster as no code at all and
    // not as an empty one.
    const auto optionalText = [&parameters](QLatin1StringView name, QLatin1StringView alias) {
        return nonEmpty(firstParameter(parameters, {name, alias}).value_or(QString()));
    };
    return payloadIfValid(host, port,
                          optionalText(QLatin1StringView("pin"), QLatin1StringView("pairing_code")),
                          optionalText(QLatin1StringView("store"), QLatin1StringView("store_name")));
}

std::optional<PairingPayload> parseAddressPayload(const QString &text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s"));
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9._-]+$"));
    if (text.contains(whiteSpace))
        return std::nullopt;
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && colon < text.size() - 1) {
        const std::optional<qint64> port =
            JsonValueReading::parseDecimalInteger(text.mid(colon + 1).trimmed());
        if (!port)
            return std::nullopt;
        return payloadIfValid(text.left(colon).trimmed(), *port);
    }
    if (!hostName.match(text).hasMatch())
        return std::nullopt;
    // Built without payloadIfValid: the pattern already requires at least one character and the
    // default port is in range.
    return PairingPayload{text, kDefaultMasterPort, std::nullopt, std::nullopt};
}

} // namespace

std::optional<PairingPayload> KorvaSatelliteClient::parsePairingPayload(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The outer braces commit the text to JSON: if it then fails to parse, no other form is tried.
    if (trimmed.startsWith(QLatin1Char('{')) && trimmed.endsWith(QLatin1Char('}')))
        return parseJsonPayload(trimmed);
    // The lower-case copy serves only to recognise the scheme. The parser gets the text as typed,
    // since codes and store names keep their case. Links go before addresses because their colon
    // would otherwise be taken for a port separator.
    const QString lower = trimmed.toLower();
    const bool isWebLink = lower.startsWith(u"http://") || lower.startsWith(u"https://");
    if (isWebLink || lower.startsWith(u"korva://"))
        return parseLinkPayload(trimmed, isWebLink);
    return parseAddressPayload(trimmed);
}

// False means disposed, unreadable text or a failed connection. Of these, only unreadable text
// sets an error here and notifies the listeners; a disposed client returns silently.
QCoro::Task<bool> KorvaSatelliteClient::connectFromPairingPayload(QString text)
{
    if (m_isDisposed)
        co_return false;
    const std::optional<PairingPayload> payload = parsePairingPayload(text);
    if (!payload) {
        setError(QStringLiteral("INVALID_PAIRING_PAYLOAD"),
                 QStringLiteral(
                     "Code de jumelage invalide. Collez le code JSON Korva, un lien korva://pair ou une "
                     "adresse IP:Port."));
        safeNotifyListeners();
        co_return false;
    }
    co_return co_await connectToMaster(payload->host, payload->port, payload->pairingCode);
}
