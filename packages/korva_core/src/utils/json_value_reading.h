#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

/// @brief The tolerant reading rules shared by the record readers.
namespace JsonValueReading {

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

} // namespace JsonValueReading
