#pragma once

#include <QString>

/// @brief Amount formatting with the process-wide currency symbol of the restaurant.
class KorvaCurrency {
public:
    /// The current symbol; empty until the client learns the restaurant's.
    static QString symbol();
    /// Stores the trimmed symbol; a blank value is ignored.
    static void setSymbol(const QString &symbol);
};
