// The shared reading rules: dates, decimal numbers and integers from text, the text form of any value,
// the strict and lenient readers of a member, and the cut of a displayed text.
#include <QJsonArray>

#include "fuzz_support.h"
#include "models/catalogue_reading.h"
#include "utils/json_value_reading.h"
#include "utils/parse_error.h"

using namespace JsonValueReading;

namespace {

void checkCut(const QString &text)
{
    const QString cut = cutDisplayText(text);
    if (cut.size() > maxDisplayTextLength || !text.startsWith(cut) ||
        (cut.size() < text.size() && !cut.isEmpty() && cut.back().isHighSurrogate() &&
         text.at(cut.size()).isLowSurrogate()))
        KorvaFuzz::fail("cutDisplayText keeps a prefix of at most 2000 characters, never half a pair");
}

void readAllWays(const JsonField &field)
{
    (void)readText(field);
    (void)readOptionalText(field);
    (void)readFlag(field);
    (void)readDecimal(field, 0);
    (void)readLenientInteger(field, 0);
    (void)readDate(field);
    (void)CatalogueReading::readOptionalInteger(field);
    (void)CatalogueReading::readTrimmedText(field);
    try {
        (void)readStrictNumber(field);
    } catch (const ParseError &) {
    }
    try {
        (void)readStrictTruncatedInteger(field);
    } catch (const ParseError &) {
    }
    try {
        (void)readStrictInteger(field);
    } catch (const ParseError &) {
    }
    if (field.value.isDouble())
        (void)CatalogueReading::truncateToInteger(field.value.toDouble());
    // JSON escapes can make texts that UTF-8 cannot, lone surrogates among them.
    if (field.value.isString())
        checkCut(field.value.toString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = KorvaFuzz::text(data, size);
    if (const std::optional<QDateTime> date = parseIsoDateTime(text)) {
        if (!date->isValid())
            KorvaFuzz::fail("parseIsoDateTime gives a valid date or none");
        (void)toLocalIsoText(*date);
    }
    (void)parseDecimal(text);
    (void)parseDecimalInteger(text);
    checkCut(text);

    // The same bytes as JSON values, each read by every rule (a bare value is read as a one-element array).
    const std::optional<QJsonDocument> document = KorvaFuzz::json(data, size);
    QJsonArray values;
    if (document && document->isArray())
        values = document->array();
    else if (document && document->isObject())
        values.append(document->object());
    else if (const auto wrapped = KorvaFuzz::json('[' + KorvaFuzz::bytes(data, size) + ']'))
        values = wrapped->array();
    for (const QJsonValue &value : std::as_const(values)) {
        (void)textForm(value);
        (void)isJsonInteger(value);
        readAllWays({value, QLatin1StringView("value")});
        if (value.isObject()) {
            const QJsonObject object = value.toObject();
            for (auto it = object.constBegin(); it != object.constEnd(); ++it)
                readAllWays({it.value(), QLatin1StringView("member")});
        }
    }
    return 0;
}
