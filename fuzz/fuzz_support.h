#pragma once

// What every fuzz target shares: the input as bytes or JSON. Linking KorvaFuzzSupport also gives the
// target its LLVMFuzzerInitialize, which makes the one QCoreApplication and silences Qt's output.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace KorvaFuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

/// The input read as UTF-8, as the client reads a frame of the link (invalid sequences replaced).
inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

/// The bytes as a JSON document; none when Qt's reader refuses them.
std::optional<QJsonDocument> json(const QByteArray &bytes);
inline std::optional<QJsonDocument> json(const uint8_t *data, size_t size)
{
    return json(bytes(data, size));
}

/// The records the input holds: the object itself, or the object elements of an array.
QList<QJsonObject> objects(const QJsonDocument &document);

/// Splits the input at its newlines (JSON Lines): each non-empty line is one frame of the link.
QList<QString> lines(const uint8_t *data, size_t size);

/// A property of a reader does not hold: says which on stderr, then aborts (libFuzzer keeps the input).
[[noreturn]] void fail(const char *property);

} // namespace KorvaFuzz
