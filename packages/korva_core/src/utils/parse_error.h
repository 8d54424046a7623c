#pragma once

#include <QString>
#include <stdexcept>

/// @brief Thrown by a record reader when a strictly read field has the wrong type; no record is produced.
class ParseError : public std::runtime_error {
public:
    explicit ParseError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};
