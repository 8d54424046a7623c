#pragma once

#include <QString>

/// @brief Amount formatting with the process-wide currency symbol of the restaurant.
class KorvaCurrency {
public:
    /// The current symbol; empty until the client learns the restaurant's.
    static QString symbol();
    /// Stores the trimmed symbol; a blank value is ignored.
    static void setSymbol(const QString &symbol);

    /// Two decimals with a comma, no grouping, then a blank and the symbol when one is set
    /// ("109,00 DH"). Rounds the double's exact value to the nearest cent, an exact tie away from
    /// zero (0.125 gives "0,13"); NaN and infinities format as zero.
    static QString format(double amount);
};
