#include "utils/currency_formatter.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {
QString &currentSymbol()
{
    static QString symbol;
    return symbol;
}

/// The magnitude with exactly two decimals, rounded half away from zero from its exact value.
QString twoDecimals(double magnitude)
{
    // printf-style rounding sees 0.125 as the tie it exactly is and goes to even ("0.12"), so the
    // digits are rounded by hand. Forty decimals are exact enough: a double that is not exactly on
    // a half cent lies more than 1e-22 away from every one, so rounding at the fortieth decimal can
    // neither create nor hide a tie at the third.
    std::array<char, 400> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::fixed, 40);
    if (error != std::errc())
        return QStringLiteral("0.00");
    const QByteArray digits(buffer.data(), end - buffer.data());
    const qsizetype point = digits.indexOf('.');

    // Integer digits followed by the two kept decimals, as one decimal number to increment.
    QByteArray kept = digits.left(point) + digits.mid(point + 1, 2);
    if (digits.at(point + 3) >= '5') {
        qsizetype i = kept.size() - 1;
        while (i >= 0 && kept.at(i) == '9')
            kept[i--] = '0';
        if (i < 0)
            kept.prepend('1');
        else
            kept[i] = char(kept.at(i) + 1);
    }
    return QString::fromLatin1(kept.left(kept.size() - 2) + '.' + kept.right(2));
}
} // namespace

QString KorvaCurrency::symbol()
{
    return currentSymbol();
}

void KorvaCurrency::setSymbol(const QString &symbol)
{
    const QString trimmed = symbol.trimmed();
    if (!trimmed.isEmpty())
        currentSymbol() = trimmed;
}

QString KorvaCurrency::format(double amount)
{
    if (!std::isfinite(amount))
        amount = 0;
    // Negative zero is not a negative amount; anything below zero keeps its sign, even "-0,00".
    QString text = twoDecimals(std::fabs(amount));
    if (amount < 0)
        text.prepend(u'-');
    text.replace(u'.', u',');
    const QString unit = currentSymbol().trimmed();
    if (!unit.isEmpty())
        text += u' ' + unit;
    return text;
}
