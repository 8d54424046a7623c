// Amount formatting: any double (the input's first 8 bytes, and the rest read as a decimal text), with
// the rest of the input as the restaurant's currency symbol.
#include <cmath>
#include <cstring>
#include <limits>
#include <QRegularExpression>

#include "fuzz_support.h"
#include "utils/currency_formatter.h"
#include "utils/json_value_reading.h"

namespace {

void checkFormat(double amount)
{
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]+,[0-9]{2}$"));
    const QString text = KorvaCurrency::format(amount);
    const QString unit = KorvaCurrency::symbol();
    QString number = text;
    if (!unit.isEmpty()) {
        if (!text.endsWith(u' ' + unit))
            KorvaFuzz::fail("the symbol follows the amount after a blank");
        number.chop(unit.size() + 1);
    }
    if (!digits.match(number).hasMatch())
        KorvaFuzz::fail("two decimals with a comma, no grouping");
    // Within half a cent of the amount (and the error of reading the text back), where a double holds cents.
    if (std::isfinite(amount) && std::fabs(amount) < 1e12) {
        const double shown = number.replace(u',', u'.').toDouble();
        if (std::fabs(shown - amount) >
            0.005 + 4 * std::numeric_limits<double>::epsilon() * std::fabs(amount))
            KorvaFuzz::fail("the amount is rounded to the nearest cent");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < sizeof(double))
        return 0;
    double amount = 0;
    std::memcpy(&amount, data, sizeof amount);
    const QString rest = KorvaFuzz::text(data + sizeof amount, size - sizeof amount);
    KorvaCurrency::setSymbol(rest);
    checkFormat(amount);
    if (const std::optional<double> written = JsonValueReading::parseDecimal(rest))
        checkFormat(*written);
    return 0;
}
