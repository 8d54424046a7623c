#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <QJsonValue>
#include <QString>

#include "utils/json_value_reading.h"

/// @brief Reading rules shared by the catalogue, cart-line and promotion readers.
namespace CatalogueReading {

/// A number truncated toward zero, clamped to the 64-bit range (a cast out of range is undefined).
inline qint64 truncateToInteger(double number)
{
    if (std::isnan(number))
        return 0;
    constexpr double limit = 9223372036854775807.0;
    if (number >= limit)
        return std::numeric_limits<qint64>::max();
    if (number <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(number));
}

/// An optional id: a JSON integer as is, any other value's text form parsed as a decimal integer;
/// absent or unparsable is none (a real such as 5.5 is unparsable).
inline std::optional<qint64> readOptionalInteger(const JsonValueReading::JsonField &field)
{
    if (JsonValueReading::isAbsent(field.value))
        return std::nullopt;
    if (JsonValueReading::isJsonInteger(field.value))
        return field.value.toInteger();
    return JsonValueReading::parseDecimalInteger(JsonValueReading::textForm(field.value));
}

/// The text form, trimmed; absent or blank is none.
inline std::optional<QString> readTrimmedText(const JsonValueReading::JsonField &field)
{
    if (JsonValueReading::isAbsent(field.value))
        return std::nullopt;
    QString text = JsonValueReading::textForm(field.value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

/// The first field unless it is missing or null, else the second (the master's older spelling).
inline const JsonValueReading::JsonField &firstPresent(const JsonValueReading::JsonField &first,
                                                       const JsonValueReading::JsonField &second)
{
    return JsonValueReading::isAbsent(first.value) ? second : first;
}

/// A JSON null for none, else the value.
template<typename T> QJsonValue orNull(const std::optional<T> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace CatalogueReading
