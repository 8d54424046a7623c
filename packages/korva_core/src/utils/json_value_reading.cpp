/*
 * Reads JSON members as C++ values, either leniently or strictly. An overload taking an object
 * looks the member up and passes it with its key to the JsonField overload, which decides. Lenient
 * reads fall back or give nothing when a value does not fit, often after parsing its text form,
 * while strict reads throw ParseError for a present value of the wrong type. Dates go through a
 * hand-written parser that keeps a written offset and places zoneless times in the machine's zone.
 * MemberWalk instead matches the members met while walking an object to positions in a key list.
 * Walks and the last zone offset are cached per thread.
 */
#include "utils/json_value_reading.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>
#include <QVariant>

#include "utils/parse_error.h"

namespace JsonValueReading {

// Pairs each key, in the object's member order, with its index in the caller's list. The list
// {"b", "a"} gives ("a", 1), ("b", 0).
MemberWalk::MemberWalk(const QLatin1StringView *keys, std::size_t count)
{
    // An object keeps its members in its own key order: that of an object holding every key.
    QJsonObject all;
    // QJsonValue() is null, which is stored like any value; inserting an undefined value would
    // remove the key.
    for (std::size_t i = 0; i < count; ++i)
        all.insert(keys[i], QJsonValue());
    m_sorted.reserve(std::size_t(all.size()));
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        const QString key = it.key();
        // Needs no bound, since every key in the object came from the list. A key listed twice
        // gives the index of its first occurrence.
        std::size_t index = 0;
        while (keys[index] != key)
            ++index;
        m_sorted.emplace_back(QCborValue(key), index);
    }
}

// The caller keeps `next` between calls, starting at 0 for each object. With a, b, c, d sorted and
// b missing from the object, "a" sets next to 1, "c" is found after one extra comparison and sets
// it to 3, and "d" then matches at once.
std::size_t MemberWalk::indexOf(const QCborValue &key, std::size_t &next) const
{
    // Members come in key order: the next key matches, unless some are missing (a few further on).
    for (std::size_t at = next; at < m_sorted.size(); ++at) {
        if (key == m_sorted[at].first) {
            next = at + 1;
            return m_sorted[at].second;
        }
    }
    // An object kept in another order still reads right, with more comparisons.
    for (std::size_t at = 0; at < next; ++at) {
        if (key == m_sorted[at].first) {
            next = at + 1;
            return m_sorted[at].second;
        }
    }
    // An unknown key is compared with the whole list and leaves `next` unchanged, so the members
    // after it still match quickly.
    return none;
}

const MemberWalk &memberWalk(const QLatin1StringView *keys, std::size_t count)
{
    // One per list and thread: a record reader on another thread never waits on this one. A list is
    // known by its texts' addresses, so that another list at the same place is never taken for it.
    struct Known {
        // Copies the views but not their characters, so the key texts must outlive the thread's
        // cache, as string literals do.
        std::vector<QLatin1StringView> keys;
        // Held by pointer so that references already returned stay valid when the vector grows and
        // moves its entries.
        std::unique_ptr<MemberWalk> walk;
    };
    thread_local std::vector<Known> known;
    const auto same = [keys, count](const std::vector<QLatin1StringView> &list) {
        // The size is compared first because std::equal reads as many elements from `keys` as the
        // stored list holds.
        return list.size() == count &&
               std::equal(list.cbegin(), list.cend(), keys, [](QLatin1StringView a, QLatin1StringView b) {
                   return a.data() == b.data() && a.size() == b.size();
               });
    };
    for (const Known &entry : known) {
        if (same(entry.keys))
            return *entry.walk;
    }
    known.push_back(
        {std::vector<QLatin1StringView>(keys, keys + count), std::make_unique<MemberWalk>(keys, count)});
    return *known.back().walk;
}

bool isJsonInteger(const QJsonValue &value)
{
    // Qt keeps integer literals as 64-bit integers and everything else as doubles.
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

// The common text form used by the lenient reads. Null and undefined give "null", so callers that
// want a fallback test isAbsent first.
QString textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        if (isJsonInteger(value))
            return QString::number(value.toInteger());
        const double number = value.toDouble();
        // Whole doubles below 1e21 are written out in full with ".0": 1e20 gives
        // "100000000000000000000.0". From 1e21 on, the line below gives exponent form, "1e+21".
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e21)
            return QString::number(number, 'f', 0) + QStringLiteral(".0");
        // Uses the fewest digits that read back as the same double, so 2.5 stays "2.5".
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("null");
}

// Accepts an optional sign and ASCII digits with blanks around them: " +42 " gives 42, while "4.0"
// and "" give nothing.
std::optional<qint64> parseDecimalInteger(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok);
    // The pattern does not limit the length, so a number beyond 64 bits, such as
    // 9223372036854775808, is turned away here.
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QString readText(const JsonField &field, const QString &fallback)
{
    return isAbsent(field.value) ? fallback : textForm(field.value);
}

QString readText(const QJsonObject &object, QLatin1StringView key, const QString &fallback)
{
    return readText({object.value(key), key}, fallback);
}

qint64 readLenientInteger(const JsonField &field, qint64 fallback)
{
    if (isAbsent(field.value))
        return fallback;
    if (isJsonInteger(field.value))
        return field.value.toInteger();
    // Text holding an integer is accepted, so "12" gives 12. A boolean or 2.5 has a text form that
    // is not an integer and gives the fallback.
    return parseDecimalInteger(textForm(field.value)).value_or(fallback);
}

qint64 readLenientInteger(const QJsonObject &object, QLatin1StringView key, qint64 fallback)
{
    return readLenientInteger({object.value(key), key}, fallback);
}

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

std::optional<QString> readOptionalText(const JsonField &field)
{
    if (isAbsent(field.value))
        return std::nullopt;
    return textForm(field.value);
}

std::optional<QString> readOptionalText(const QJsonObject &object, QLatin1StringView key)
{
    return readOptionalText({object.value(key), key});
}

// True for JSON true and for the number 1. Absent members, other numbers and texts, including "1"
// and "true", give false.
bool readFlag(const JsonField &field)
{
    if (field.value.isBool())
        return field.value.toBool();
    return field.value.isDouble() && field.value.toDouble() == 1.0;
}

bool readFlag(const QJsonObject &object, QLatin1StringView key)
{
    return readFlag({object.value(key), key});
}

// Absent gives nothing, but a present value of another type throws, even a text such as "5".
std::optional<double> readStrictNumber(const JsonField &field)
{
    if (isAbsent(field.value))
        return std::nullopt;
    if (!field.value.isDouble())
        throw ParseError(QStringLiteral("\"%1\" is not a number: %2").arg(field.key, textForm(field.value)));
    return field.value.toDouble();
}

std::optional<double> readStrictNumber(const QJsonObject &object, QLatin1StringView key)
{
    return readStrictNumber({object.value(key), key});
}

std::optional<qint64> readStrictTruncatedInteger(const JsonField &field)
{
    // Taken before the detour through double, which cannot hold every integer above 2^53:
    // 9007199254740993 would come back as 9007199254740992.
    if (isJsonInteger(field.value))
        return field.value.toInteger();
    const auto number = readStrictNumber(field);
    if (!number)
        return std::nullopt;
    // Truncate toward zero, clamped to the 64-bit range (a cast out of range is undefined).
    if (std::isnan(*number))
        return 0;
    // This literal rounds to 2^63 as a double, one more than the largest qint64. The test below
    // therefore uses >=, since 2^63 itself must not reach the cast.
    constexpr double limit = 9223372036854775807.0;
    if (*number >= limit)
        return std::numeric_limits<qint64>::max();
    if (*number <= -limit)
        return std::numeric_limits<qint64>::min();
    // 2.9 gives 2 and -2.9 gives -2.
    return qint64(std::trunc(*number));
}

std::optional<qint64> readStrictTruncatedInteger(const QJsonObject &object, QLatin1StringView key)
{
    return readStrictTruncatedInteger({object.value(key), key});
}

// Unlike readStrictTruncatedInteger, a number with a fraction throws here instead of being cut.
std::optional<qint64> readStrictInteger(const JsonField &field)
{
    if (isAbsent(field.value))
        return std::nullopt;
    if (!isJsonInteger(field.value))
        throw ParseError(
            QStringLiteral("\"%1\" is not an integer: %2").arg(field.key, textForm(field.value)));
    return field.value.toInteger();
}

std::optional<qint64> readStrictInteger(const QJsonObject &object, QLatin1StringView key)
{
    return readStrictInteger({object.value(key), key});
}

std::optional<double> parseDecimal(const QString &text)
{
    // Allows "12.", ".5" and "1e3"; keeps out "nan", "inf" and a decimal comma.
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    // Text that fits the pattern can still overflow a double: "1e999" clears ok and gives nothing.
    return ok ? std::optional<double>(number) : std::nullopt;
}

double readDecimal(const JsonField &field, double fallback)
{
    if (isAbsent(field.value))
        return fallback;
    if (field.value.isDouble())
        return field.value.toDouble();
    // Reached by texts, booleans, arrays and objects; of these only a text holding a decimal
    // number avoids the fallback.
    return parseDecimal(textForm(field.value)).value_or(fallback);
}

double readDecimal(const QJsonObject &object, QLatin1StringView key, double fallback)
{
    return readDecimal({object.value(key), key}, fallback);
}

namespace {

/// Reads exactly `count` digits at `at`; -1 when they are not there.
int digits(QStringView text, qsizetype &at, int count)
{
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[at + i];
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    // The position moves only on success, so a caller can try something else at the same place
    // after -1.
    at += count;
    return value;
}

/// A wall-clock time of this machine's zone, as a fixed offset from UTC.
///
/// Local conversions are slow (glibc checks /etc/localtime on each, QTimeZone walks its rules), and a
/// snapshot carries thousands of dates: the offset is looked up once per stretch between two zone
/// transitions and reused while the times fall inside it.
QDateTime localDateTime(QDate date, QTime time)
{
    // Half-open range of UTC instants sharing one offset. The initial values form an empty range,
    // so the first lookup on each thread misses.
    struct Stretch {
        qint64 fromUtcMs = 0;
        qint64 toUtcMs = -1;
        int offsetSeconds = 0;
    };
    // Looked up once per process; a later change of the system zone is not picked up here.
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    static thread_local Stretch stretch;
    if (!zone.isValid())
        return QDateTime(date, time);

    // Reads the wall time as if it were UTC, then subtracts the cached offset. With 3600 seconds,
    // 12:00 becomes 11:00 UTC, and the offset is reused only if that instant lies inside the
    // stretch.
    const qint64 wallMs = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    const qint64 utcMs = wallMs - qint64(stretch.offsetSeconds) * 1000;
    if (utcMs >= stretch.fromUtcMs && utcMs < stretch.toUtcMs)
        return QDateTime(date, time, Qt::OffsetFromUTC, stretch.offsetSeconds);

    const QDateTime exact(date, time, zone);
    const qint64 exactMs = exact.toMSecsSinceEpoch();
    // previousTransition looks strictly before its argument; the extra millisecond includes a
    // transition that falls exactly on this time.
    const QTimeZone::OffsetData previous = zone.previousTransition(exact.addMSecs(1));
    const QTimeZone::OffsetData next = zone.nextTransition(exact);
    stretch.offsetSeconds = exact.offsetFromUtc();
    stretch.fromUtcMs =
        previous.atUtc.isValid() ? previous.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    stretch.toUtcMs =
        next.atUtc.isValid() ? next.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    if (exactMs < stretch.fromUtcMs || exactMs >= stretch.toUtcMs)
        stretch = Stretch{}; // transitions unknown: no reuse
    return QDateTime(date, time, Qt::OffsetFromUTC, exact.offsetFromUtc());
}

bool skip(QStringView text, qsizetype &at, char16_t c)
{
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

} // namespace

// Hand-written rather than a regular expression: snapshots carry thousands of dates.
std::optional<QDateTime> parseIsoDateTime(const QString &input)
{
    const QStringView text = QStringView(input).trimmed();
    qsizetype at = 0;
    const bool negativeYear = skip(text, at, u'-');
    if (!negativeYear)
        skip(text, at, u'+');
    qsizetype yearEnd = at;
    while (yearEnd < text.size() && yearEnd - at < 6 && text[yearEnd] >= u'0' && text[yearEnd] <= u'9')
        ++yearEnd;
    // The year takes 4 to 6 digits, and leaves two for the month when no hyphen follows.
    qsizetype yearDigits = yearEnd - at;
    // For "20240115" the scan takes "202401" and stops before another digit, so the year goes back
    // to four digits, leaving 01 and 15. "12345-06-07" keeps all five.
    if (yearEnd < text.size() && text[yearEnd] != u'-')
        yearDigits = 4;
    if (yearDigits < 4)
        return std::nullopt;
    int year = digits(text, at, int(yearDigits));
    if (year < 0)
        return std::nullopt;
    if (negativeYear)
        year = -year;
    // Hyphens come both or not at all: "2024-01-15" and "20240115" are read, "2024-0115" is not.
    const bool dateHyphens = skip(text, at, u'-');
    const int month = digits(text, at, 2);
    if (month < 0 || (dateHyphens && !skip(text, at, u'-')))
        return std::nullopt;
    const int day = digits(text, at, 2);
    if (day < 0)
        return std::nullopt;

    // These stay zero for a date alone, which therefore means local midnight.
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    bool hasZone = false;
    int offsetSeconds = 0;
    if (at < text.size()) {
        if (!skip(text, at, u'T') && !skip(text, at, u' '))
            return std::nullopt;
        hour = digits(text, at, 2);
        if (hour < 0)
            return std::nullopt;
        // Reads an optional colon and two digits, or restores the position. In "T10+02" the
        // minutes are missing, and the plus sign remains for the zone step.
        const auto optionalPart = [&](int &target) {
            const qsizetype mark = at;
            skip(text, at, u':');
            const int value = digits(text, at, 2);
            if (value < 0) {
                at = mark;
                return false;
            }
            target = value;
            return true;
        };
        // The order of the tests makes seconds depend on minutes and a fraction on seconds.
        if (optionalPart(minute) && optionalPart(second) && (skip(text, at, u'.') || skip(text, at, u','))) {
            int scale = 100;
            qsizetype fractionDigits = 0;
            while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
                millisecond += (text[at].unicode() - u'0') * scale;
                // After three digits the scale is 0, so further digits are consumed but add
                // nothing: ".9999" gives 999 milliseconds.
                scale /= 10;
                ++at;
                ++fractionDigits;
            }
            if (fractionDigits == 0)
                return std::nullopt;
        }
        skip(text, at, u' ');
        if (skip(text, at, u'Z') || skip(text, at, u'z')) {
            hasZone = true;
        } else if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
            const bool negative = text[at] == u'-';
            ++at;
            const int offsetHours = digits(text, at, 2);
            if (offsetHours < 0)
                return std::nullopt;
            int offsetMinutes = 0;
            optionalPart(offsetMinutes);
            hasZone = true;
            // The sign covers hours and minutes together: "-05:30" gives -19800 seconds.
            offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (negative ? -1 : 1);
        }
        // Leftover characters make the whole text unreadable instead of being ignored.
        if (at != text.size())
            return std::nullopt;
    }

    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millisecond);
    // The digit reads check form only; a 13th month, February 30 or hour 24 is turned away here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (!hasZone)
        return localDateTime(date, time);
    // Keeps the offset as written, with 0 for "Z", instead of converting to local time.
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds);
}

std::optional<QDateTime> readDate(const JsonField &field)
{
    if (isAbsent(field.value))
        return std::nullopt;
    // A number goes through its text form too, so 20240115 reads as January 15, 2024. An
    // unreadable date gives nothing, just like an absent one.
    return parseIsoDateTime(textForm(field.value));
}

std::optional<QDateTime> readDate(const QJsonObject &object, QLatin1StringView key)
{
    return readDate({object.value(key), key});
}

// The text carries no offset, so parseIsoDateTime reads it back in the zone of the machine doing
// the reading.
QString toLocalIsoText(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Narrower than readFlag: the number 1 is not accepted.
bool readStrictTrue(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    return value.isBool() && value.toBool();
}

QString cutDisplayText(const QString &text)
{
    if (text.size() <= maxDisplayTextLength)
        return text;
    qsizetype length = maxDisplayTextLength;
    // The limit counts UTF-16 units. If the last kept unit is the first half of a surrogate pair,
    // it is dropped too, so the result is one unit shorter and no character is split.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace JsonValueReading
