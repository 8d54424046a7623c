#include "utils/currency_formatter.h"

namespace {
QString &currentSymbol()
{
    static QString symbol;
    return symbol;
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
