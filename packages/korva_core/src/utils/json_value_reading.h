#pragma once

#include <array>
#include <optional>
#include <QCborMap>
#include <QCborValue>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <utility>
#include <vector>

/// @brief The tolerant reading rules shared by the record readers.
///
/// Each rule reads either a key of an object or a member already picked out of one (a JsonField):
/// records with many keys pick their members in one walk (pickMembers), far cheaper than a lookup
/// per key on large snapshots.
namespace JsonValueReading {

/// One member of an object: its value (undefined when absent) and its key, for error messages.
struct JsonField {
    QJsonValue value;
    QLatin1StringView key;
};

/// @brief How the members of one record's keys are matched in a walk over an object.
///
/// The keys in the order an object keeps its members (sorted), each with its place in the record's
/// list: an object's members then meet them in turn, one comparison each, and no key is made into a
/// string (making every key a string was the largest cost of reading a record).
class MemberWalk {
public:
    explicit MemberWalk(const QLatin1StringView *keys, std::size_t count);
    /// The index given for a member whose key is not among the keys.
    static constexpr std::size_t none = std::size_t(-1);
    /// Calls `visit` with each member of the object in turn and its index among the keys.
    template<typename Visit> void walk(const QJsonObject &object, Visit visit) const;

private:
    std::size_t indexOf(const QCborValue &key, std::size_t &next) const;

    std::vector<std::pair<QCborValue, std::size_t>> m_sorted;
};

/// The walk of this key list, made once per thread on first use (the lists are constants).
const MemberWalk &memberWalk(const QLatin1StringView *keys, std::size_t count);

template<typename Visit> void MemberWalk::walk(const QJsonObject &object, Visit visit) const
{
    // A JSON object and its CBOR map share one container: the map's iterator reads each key in place.
    const QCborMap map = QCborMap::fromJsonObject(object);
    auto member = object.constBegin();
    std::size_t next = 0;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it, ++member)
        visit(indexOf(it.key(), next), member);
}

/// The members named by `keys`, in that order, found in one walk over the object.
template<std::size_t N>
std::array<JsonField, N> pickMembers(const QJsonObject &object, const std::array<QLatin1StringView, N> &keys)
{
    std::array<JsonField, N> fields;
    for (std::size_t i = 0; i < N; ++i)
        fields[i] = {QJsonValue(QJsonValue::Undefined), keys[i]};
    memberWalk(keys.data(), N).walk(object, [&fields](std::size_t index, QJsonObject::const_iterator member) {
        if (index < N)
            fields[index].value = member.value();
    });
    return fields;
}

QString readText(const JsonField &field, const QString &fallback = {});
std::optional<QString> readOptionalText(const JsonField &field);
bool readFlag(const JsonField &field);
std::optional<double> readStrictNumber(const JsonField &field);
std::optional<qint64> readStrictTruncatedInteger(const JsonField &field);
std::optional<qint64> readStrictInteger(const JsonField &field);
double readDecimal(const JsonField &field, double fallback);
qint64 readLenientInteger(const JsonField &field, qint64 fallback);
std::optional<QDateTime> readDate(const JsonField &field);

/// True when the value was written as a JSON integer (no fraction, no exponent).
bool isJsonInteger(const QJsonValue &value);

/// The text form of any value: texts as they are, integers without a fraction, reals with one
/// ("9000.0"), true/false, compact JSON for arrays and objects, "null" for null.
QString textForm(const QJsonValue &value);

/// A decimal integer with an optional sign; surrounding blanks allowed. None for anything else.
std::optional<qint64> parseDecimalInteger(const QString &text);

/// Missing key or null gives the fallback; any other value its text form.
QString readText(const QJsonObject &object, QLatin1StringView key, const QString &fallback = {});

/// A JSON integer as is; any other value read from its text form as a decimal integer; else the fallback.
qint64 readLenientInteger(const QJsonObject &object, QLatin1StringView key, qint64 fallback);

/// True only for the JSON literal true.
bool readStrictTrue(const QJsonObject &object, QLatin1StringView key);

/// True for a missing key or null.
bool isAbsent(const QJsonValue &value);

/// Missing key or null gives none; any other value its text form.
std::optional<QString> readOptionalText(const QJsonObject &object, QLatin1StringView key);

/// *flag*: true exactly for the number 1 (1.0 counts) or the boolean true.
bool readFlag(const QJsonObject &object, QLatin1StringView key);

/// *strict number*: a JSON number, or none when absent or null; any other type throws ParseError.
std::optional<double> readStrictNumber(const QJsonObject &object, QLatin1StringView key);

/// *strict number* for an integer field: the number truncated toward zero.
std::optional<qint64> readStrictTruncatedInteger(const QJsonObject &object, QLatin1StringView key);

/// *strict integer*: a JSON integer, or none when absent or null; any other type throws ParseError.
/// Qt's JSON reader keeps a real without fraction (5.0) as an integer, so only 5.5 and the like fail.
std::optional<qint64> readStrictInteger(const QJsonObject &object, QLatin1StringView key);

/// *decimal*: a JSON number as a real; any other value's text form parsed as a decimal number
/// (blanks around allowed); absent or unparsable gives the fallback.
double readDecimal(const QJsonObject &object, QLatin1StringView key, double fallback);

/// A decimal number with optional sign, fraction and exponent, blanks around allowed.
std::optional<double> parseDecimal(const QString &text);

/// An ISO-8601 date-time: "2026-12-21", "2026-12-21T09:30", "2026-12-21 09:30:01.250123Z",
/// "20261221T093001+01:00", ... Without a zone it is local time. None when it does not parse.
std::optional<QDateTime> parseIsoDateTime(const QString &text);

/// *date*: the text form parsed as an ISO-8601 date-time; none when absent or unparsable.
std::optional<QDateTime> readDate(const QJsonObject &object, QLatin1StringView key);

/// Local ISO-8601 text with milliseconds and no zone designator ("2026-12-21T09:30:01.250").
QString toLocalIsoText(const QDateTime &time);

/// Longest text a screen is given from the wire: far more than any name or message needs, far less
/// than what stalls text layout.
inline constexpr qsizetype maxDisplayTextLength = 2000;

/// The text cut to maxDisplayTextLength characters, never between the halves of a surrogate pair.
QString cutDisplayText(const QString &text);

} // namespace JsonValueReading
