#pragma once

#include <QJsonValue>
#include <QString>

namespace ServicePolicyReading {

/// A policy switch as the master's settings store writes it: a boolean, a number (true unless 0)
/// or one of the texts "true", "1", "false", "0" (trimmed, any case). Anything else keeps the fallback.
inline bool parseBool(const QJsonValue &value, bool fallback)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (value.isString()) {
        const QString text = value.toString().trimmed().toLower();
        if (text == u"true" || text == u"1")
            return true;
        if (text == u"false" || text == u"0")
            return false;
    }
    return fallback;
}

} // namespace ServicePolicyReading
