/*
 * Pins down the rules of a cart line: how discounts, totals and serial numbers are worked out on
 * construction, how a line is read from JSON, and which keys it writes in which order. Constructor
 * tests build a CartItem directly, while reader tests go through readLine() or object() into
 * CartItem::fromMap() with a fixed product beside the JSON. The writer tests look at toMap(), and
 * the round trip joins both directions. Tables are filled by the _data slots, and each row runs
 * the slot of the same base name in a fresh call.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "models/cart_item.h"
#include "utils/parse_error.h"

namespace {
// Parses test JSON into an object. Anything else aborts the run, so a typing mistake in a fixture
// cannot pass for a line the reader refused.
QJsonObject object(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        qFatal("test JSON is not an object: %s", json.constData());
    return document.object();
}

// The net price stays 91.67 whatever arguments are given. With the default values a recomputed
// price would be 110 / 1.2 = 91.666..., so a test that finds 91.67 knows the product's own price
// was kept.
Product burger(double priceTtc = 110, double vatRate = 20)
{
    return Product({.id = 1003,
                    .ref = QStringLiteral("BRG-01"),
                    .label = QStringLiteral("Classic Smash Burger Double"),
                    .priceTtc = priceTtc,
                    .priceHt = 91.67,
                    .vatRate = vatRate,
                    .isService = 0,
                    .category = QStringLiteral("Burgers & Grill")});
}

/// A line read from `fields`, a JSON object body without braces, holding a quantity and a price.
CartItem readLine(const QByteArray &fields, const Product &product = burger())
{
    // The body is left open so that more fields can follow. The comma is added only when there are
    // some: a vat_rate of 10 gives {"quantity":1,"unit_price_ttc":110,"vat_rate":10}, and empty
    // fields give just the two required numbers.
    QByteArray json = "{\"quantity\":1,\"unit_price_ttc\":110";
    if (!fields.isEmpty())
        json += "," + fields;
    return CartItem::fromMap(object(json + "}"), product);
}
} // namespace

// Makes the enum usable inside a QVariant, which is how the test tables store their DiscountType
// columns. The macro has to stand outside any namespace or class.
Q_DECLARE_METATYPE(DiscountType)

class TestCartLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The line receives a percent, an amount or both, and fills in the one that is zero from the
    // unit price. The type decides which of them sets the discounted price.
    void discountCompletion_data()
    {
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<DiscountType>("type");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("expectedPercent");
        QTest::addColumn<double>("expectedAmount");
        QTest::addColumn<double>("discounted");
        QTest::newRow("amount gets its percent")
            << 100.0 << DiscountType::amount << 0.0 << 20.0 << 20.0 << 20.0 << 80.0;
        QTest::newRow("percent gets its amount")
            << 50.0 << DiscountType::percentage << 10.0 << 0.0 << 10.0 << 5.0 << 45.0;
        // The percent is capped at 100 and the price stops at 0 instead of reaching -50, but the
        // amount stays 150 as it was given.
        QTest::newRow("amount above the price clamps")
            << 100.0 << DiscountType::amount << 0.0 << 150.0 << 100.0 << 150.0 << 0.0;
        // The two values contradict each other and neither is corrected. The type picks the
        // percent, so the price is 100 - 10 = 90 and not 97.
        QTest::newRow("both given stay, percent rules")
            << 100.0 << DiscountType::percentage << 10.0 << 3.0 << 10.0 << 3.0 << 90.0;
        // The same conflict with the other type: 100 - 20 = 80, where the percent would have given
        // 95.
        QTest::newRow("both given stay, amount rules")
            << 100.0 << DiscountType::amount << 5.0 << 20.0 << 5.0 << 20.0 << 80.0;
        // A percent would need 20 / 0, so it stays 0, and the price stays 0 instead of falling to
        // -20.
        QTest::newRow("free article: no percent from an amount")
            << 0.0 << DiscountType::amount << 0.0 << 20.0 << 0.0 << 20.0 << 0.0;
        // The amount is still derived, 10 % of -20 being -2, yet the discounted price remains the
        // full -20.
        QTest::newRow("negative price is not discounted")
            << -20.0 << DiscountType::percentage << 10.0 << 0.0 << 10.0 << -2.0 << -20.0;
        QTest::newRow("negative price, amount")
            << -20.0 << DiscountType::amount << 0.0 << 5.0 << 0.0 << 5.0 << -20.0;
        // Only the amount type turns an amount into a percent. Here the percent stays 0 and the
        // price is not reduced, although the amount is kept.
        QTest::newRow("percent type ignores a lone amount")
            << 100.0 << DiscountType::percentage << 0.0 << 20.0 << 0.0 << 20.0 << 100.0;
    }
    void discountCompletion()
    {
        QFETCH(double, unitPrice);
        QFETCH(DiscountType, type);
        QFETCH(double, percent);
        QFETCH(double, amount);
        QFETCH(double, expectedPercent);
        QFETCH(double, expectedAmount);
        QFETCH(double, discounted);
        // The product costs 999, a price no row uses, so a result can only be right if the custom
        // price was taken. The row with price 0 shows that a custom 0 counts as a price and does
        // not fall back to the product.
        const CartItem line(burger(999), 1, CourseType::main,
                            {.customUnitPriceTtc = unitPrice,
                             .discountPercent = percent,
                             .discountAmount = amount,
                             .discountType = type});
        QCOMPARE(line.unitPriceTtc(), unitPrice);
        QCOMPARE(line.discountPercent(), expectedPercent);
        QCOMPARE(line.discountAmount(), expectedAmount);
        QCOMPARE(line.unitPriceDiscountedTtc(), discounted);
    }

    void unitPriceFallsBackToProduct()
    {
        // No custom price is given, so the product's 85 applies: 10 % is 8.5, and (85 - 8.5) * 2 =
        // 153.
        const CartItem line(burger(85), 2, CourseType::main, {.discountPercent = 10});
        QCOMPARE(line.unitPriceTtc(), 85.0);
        QCOMPARE(line.discountAmount(), 8.5);
        QCOMPARE(line.totalTtc(), 153.0);
    }

    void totals_data()
    {
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("productRate");
        QTest::addColumn<QVariant>("override"); // invalid: none
        QTest::addColumn<bool>("comp");
        QTest::addColumn<double>("ttc");
        QTest::addColumn<double>("ht");
        // Totals keep their full precision: (100 - 20) * 2 = 160 with tax and 160 / 1.2 =
        // 133.333... without. A net total rounded to 133.33 would fail the comparison.
        QTest::newRow("amount discount, unrounded")
            << 100.0 << 2.0 << 20.0 << 20.0 << QVariant() << false << 160.0 << 160.0 / 1.2;
        // A complimentary line is worth nothing, whatever its price, quantity and discount say.
        QTest::newRow("complimentary") << 100.0 << 3.0 << 20.0 << 20.0 << QVariant() << true << 0.0 << 0.0;
        // An override of 0 is a rate in its own right and not a missing one. The product's 20 %
        // would have given a net total of about 91.67.
        QTest::newRow("override 0 removes the tax")
            << 110.0 << 1.0 << 0.0 << 20.0 << QVariant(0.0) << false << 110.0 << 110.0;
        QTest::newRow("override replaces the product's rate")
            << 110.0 << 1.0 << 0.0 << 20.0 << QVariant(10.0) << false << 110.0 << 100.0;
        QTest::newRow("product without tax")
            << 50.0 << 2.0 << 0.0 << 0.0 << QVariant() << false << 100.0 << 100.0;
        // Dividing by 0.9 would make the net total about 55.56, larger than the gross one. A
        // negative rate is treated like no tax.
        QTest::newRow("negative rate is not divided")
            << 50.0 << 1.0 << 0.0 << -10.0 << QVariant() << false << 50.0 << 50.0;
        // A negative quantity carries its sign through: -110 with tax, -110 / 1.1 = -100 without,
        // and so -10 of tax.
        QTest::newRow("returned article")
            << 110.0 << -1.0 << 0.0 << 10.0 << QVariant() << false << -110.0 << -100.0;
    }
    void totals()
    {
        QFETCH(double, unitPrice);
        QFETCH(double, quantity);
        QFETCH(double, amount);
        QFETCH(double, productRate);
        QFETCH(QVariant, override);
        QFETCH(bool, comp);
        QFETCH(double, ttc);
        QFETCH(double, ht);
        // The invalid QVariant becomes an empty optional, which keeps "no override" apart from an
        // override of 0. No custom price is set, so the row's unit price arrives through the
        // product.
        const CartItem line(burger(unitPrice, productRate), quantity, CourseType::main,
                            {.discountAmount = amount,
                             .discountType = DiscountType::amount,
                             .vatRateOverride = override.isValid()
                                                    ? std::optional<double>(override.toDouble())
                                                    : std::nullopt,
                             .isComp = comp});
        QCOMPARE(line.totalTtc(), ttc);
        QCOMPARE(line.totalHt(), ht);
        // In rows without tax the expected value is exactly 0, and Qt's relative comparison then
        // accepts nothing but 0.
        QCOMPARE(line.totalVat(), ttc - ht);
    }

    void serialNumbers_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QVariant>("single"); // invalid: none
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QVariant>("first");
        // C is put in front of the list, "  A " is trimmed to A, the second A is then a repeat,
        // and the empty text is dropped, leaving C, A, B.
        QTest::newRow("single goes first, repeats and blanks dropped")
            << QStringList{QStringLiteral("  A "), QStringLiteral("B"), QStringLiteral("A"), QString()}
            << QVariant(QStringLiteral("C"))
            << QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}
            << QVariant(QStringLiteral("C"));
        // " B " equals the listed B once trimmed, so the list is not reordered. The line's single
        // serial number is then the first of the list, A, and not the one that was passed in.
        QTest::newRow("single already listed keeps its place")
            << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QVariant(QStringLiteral(" B "))
            << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QVariant(QStringLiteral("A"));
        // A blank single number counts as none given, so the first entry of the list takes its
        // place.
        QTest::newRow("blank single") << QStringList{QStringLiteral("A")} << QVariant(QStringLiteral("   "))
                                      << QStringList{QStringLiteral("A")} << QVariant(QStringLiteral("A"));
        QTest::newRow("single alone") << QStringList{} << QVariant(QStringLiteral(" S1 "))
                                      << QStringList{QStringLiteral("S1")} << QVariant(QStringLiteral("S1"));
        QTest::newRow("nothing") << QStringList{QStringLiteral(" ")} << QVariant() << QStringList{}
                                 << QVariant();
    }
    void serialNumbers()
    {
        QFETCH(QStringList, list);
        QFETCH(QVariant, single);
        QFETCH(QStringList, expected);
        QFETCH(QVariant, first);
        const CartItem line(
            burger(), 1, CourseType::main,
            {.serialNumber = single.isValid() ? std::optional<QString>(single.toString()) : std::nullopt,
             .serialNumbers = list});
        QCOMPARE(line.serialNumbers(), expected);
        QCOMPARE(line.effectiveSerialNumbers(), expected);
        QCOMPARE(line.serialNumber(),
                 first.isValid() ? std::optional<QString>(first.toString()) : std::nullopt);
    }

    // The line's vat_rate is applied to the product the line carries. The price with tax is fixed,
    // and the net price is derived from it again only when the rate really differs.
    void productAtLineRate_data()
    {
        QTest::addColumn<QByteArray>("vatRate");
        QTest::addColumn<double>("expectedRate");
        QTest::addColumn<double>("expectedPriceHt");
        // 110 / 1.1 = 100, and the line's product takes over the rate of 10.
        QTest::newRow("different rate re-derives the price") << QByteArray("10") << 10.0 << 100.0;
        // The rates differ by 0.0005, so both the rate of 20 and the stored 91.67 stay. A new
        // calculation would give 91.666... and replace the product's own rounded price.
        QTest::newRow("within a thousandth keeps the product") << QByteArray("20.0005") << 20.0 << 91.67;
        QTest::newRow("zero rate") << QByteArray("0") << 0.0 << 110.0;
        QTest::newRow("absent") << QByteArray() << 20.0 << 91.67;
        // The divisor 1 + rate / 100 is 0 at this rate, so the net price falls back to the price
        // with tax, while the rate itself is still taken over.
        QTest::newRow("-100 would divide by zero") << QByteArray("-100") << -100.0 << 110.0;
    }
    void productAtLineRate()
    {
        QFETCH(QByteArray, vatRate);
        QFETCH(double, expectedRate);
        QFETCH(double, expectedPriceHt);
        // An empty cell leaves the key out altogether, which is the "absent" row.
        const CartItem line = readLine(vatRate.isEmpty() ? QByteArray() : "\"vat_rate\":" + vatRate);
        QCOMPARE(line.product().vatRate(), expectedRate);
        QCOMPARE(line.product().priceHt(), expectedPriceHt);
        QCOMPARE(line.product().priceTtc(), 110.0);
        QCOMPARE(line.product().ref(), QStringLiteral("BRG-01"));
    }

    void modifiersJson_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QStringList>("ids");
        // The field normally holds JSON written as text, so the quotes are escaped twice: once for
        // C++ and once for the surrounding JSON string.
        QTest::newRow("text of two objects") << QByteArray("\"modifiers_json\":\"[{\\\"id\\\":\\\"m1\\\"},{"
                                                           "\\\"id\\\":\\\"m2\\\",\\\"is_default\\\":0}]\"")
                                             << QStringList{QStringLiteral("m1"), QStringLiteral("m2")};
        // The list is taken whole or not at all. Keeping m1 alone would show a line with part of
        // its modifiers missing and no sign of it.
        QTest::newRow("an object and a number drop both")
            << QByteArray("\"modifiers_json\":\"[{\\\"id\\\":\\\"m1\\\"},3]\"") << QStringList{};
        // The boolean makes the second modifier unreadable. That empties the list but does not
        // fail the line, unlike a wrong type in one of the line's own numbers.
        QTest::newRow("an unreadable modifier drops all")
            << QByteArray("\"modifiers_json\":\"[{\\\"id\\\":\\\"m1\\\"},{\\\"is_default\\\":true}]\"")
            << QStringList{};
        QTest::newRow("not json") << QByteArray("\"modifiers_json\":\"sans sel\"") << QStringList{};
        QTest::newRow("json object") << QByteArray("\"modifiers_json\":\"{\\\"id\\\":\\\"m1\\\"}\"")
                                     << QStringList{};
        QTest::newRow("an array as such")
            << QByteArray("\"modifiers_json\":[{\"id\":\"m3\"}]") << QStringList{QStringLiteral("m3")};
    }
    void modifiersJson()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QStringList, ids);
        const CartItem line = readLine(fields);
        QStringList read;
        for (const ProductModifier &modifier : line.selectedModifiers())
            read.append(modifier.id());
        QCOMPARE(read, ids);
    }

    // Only the exact text "amount" selects the amount type. Other spellings, blanks around it and
    // a missing value all give percentage.
    void discountTypeFromText_data()
    {
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<DiscountType>("expected");
        QTest::newRow("amount") << QVariant(QStringLiteral("amount")) << DiscountType::amount;
        QTest::newRow("capital A") << QVariant(QStringLiteral("Amount")) << DiscountType::percentage;
        QTest::newRow("not trimmed") << QVariant(QStringLiteral(" amount")) << DiscountType::percentage;
        QTest::newRow("percentage") << QVariant(QStringLiteral("percentage")) << DiscountType::percentage;
        QTest::newRow("none") << QVariant() << DiscountType::percentage;
    }
    void discountTypeFromText()
    {
        QFETCH(QVariant, text);
        QFETCH(DiscountType, expected);
        const std::optional<QString> given =
            text.isValid() ? std::optional<QString>(text.toString()) : std::nullopt;
        QCOMPARE(discountTypeFromString(given), expected);
        // The same text is now sent through the JSON reader, with the key left out when there is
        // none, so both ways must agree.
        const CartItem line = readLine(
            given ? "\"discount_type\":\"" + given->toUtf8() + "\",\"discount_amount\":11" : QByteArray());
        QCOMPARE(line.discountType(), expected);
        // The name written for a type must read back as the same type, or saved lines would change
        // their discount.
        QCOMPARE(discountTypeFromString(discountTypeName(expected)), expected);
    }

    // Each row spoils one field and keeps the rest readable. The quantity and unit price are
    // required, so missing or null fails as well; the other fields may be absent and fail only on
    // a wrong type, even when the text looks like a number.
    void strictNumbersFailTheLine_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("quantity missing") << QByteArray(R"({"unit_price_ttc":10})");
        QTest::newRow("quantity null") << QByteArray(R"({"quantity":null,"unit_price_ttc":10})");
        QTest::newRow("quantity text") << QByteArray(R"({"quantity":"2","unit_price_ttc":10})");
        QTest::newRow("unit price missing") << QByteArray(R"({"quantity":1})");
        QTest::newRow("unit price text") << QByteArray(R"({"quantity":1,"unit_price_ttc":"10"})");
        QTest::newRow("discount percent text")
            << QByteArray(R"({"quantity":1,"unit_price_ttc":10,"discount_percent":"5"})");
        QTest::newRow("discount amount boolean")
            << QByteArray(R"({"quantity":1,"unit_price_ttc":10,"discount_amount":true})");
        QTest::newRow("sent quantity text")
            << QByteArray(R"({"quantity":1,"unit_price_ttc":10,"sent_to_kitchen_qty":"1"})");
        QTest::newRow("seat text") << QByteArray(R"({"quantity":1,"unit_price_ttc":10,"seat_number":"3"})");
        QTest::newRow("vat rate text") << QByteArray(R"({"quantity":1,"unit_price_ttc":10,"vat_rate":"10"})");
        QTest::newRow("override text")
            << QByteArray(R"({"quantity":1,"unit_price_ttc":10,"vat_rate_override":"0"})");
    }
    void strictNumbersFailTheLine()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(ParseError, CartItem::fromMap(object(json), burger()));
    }

    void readsTheLine()
    {
        const CartItem line = CartItem::fromMap(
            object(
                R"({"quantity":2.5,"unit_price_ttc":40,"discount_percent":10,"note":"sans sel","course":"Boissons",)"
                R"("sent_to_kitchen_qty":1,"is_held":true,"seat_number":3.7,"is_comp":1,"comp_reason":"anniversaire",)"
                R"("vat_rate_override":5.5})"),
            burger());
        QCOMPARE(line.quantity(), 2.5);
        QCOMPARE(line.unitPriceTtc(), 40.0);
        // Derived while reading, as only the percent was in the JSON: 10 % of 40 is 4.
        QCOMPARE(line.discountAmount(), 4.0);
        QCOMPARE(line.note(), QStringLiteral("sans sel"));
        QCOMPARE(line.course(), CourseType::drinks);
        QCOMPARE(line.sentToKitchenQty(), 1.0);
        QVERIFY(line.isHeld());
        // A fractional seat number is truncated toward zero, so 3.7 gives 3.
        QCOMPARE(line.seatNumber(), qint64(3));
        QVERIFY(line.isComp());
        QCOMPARE(line.compReason(), QStringLiteral("anniversaire"));
        QCOMPARE(line.vatRateOverride(), 5.5);

        // A flag is set only by the number 1 or the boolean true, so the text "1" and the number 2
        // both read as false. The blank before "dessert" keeps it from matching a course, and the
        // line falls back to main.
        const CartItem plain = readLine(R"("is_held":"1","is_comp":2,"course":" dessert")");
        QVERIFY(!plain.isHeld() && !plain.isComp());
        QCOMPARE(plain.course(), CourseType::main);
        QVERIFY(!plain.note() && !plain.seatNumber() && !plain.vatRateOverride() && !plain.lineId());
        QCOMPARE(plain.sentToKitchenQty(), 0.0);
    }

    void aliasedKeys()
    {
        // A snake-case key that is null counts as absent, so the camel-case one is read instead.
        // Texts are trimmed, and one that is then empty, like the lot number, gives none.
        const CartItem camel = readLine(
            R"("line_id":null,"lineId":" L-7 ","serialNumber":" SN0 ","variantId":"7","variantLabel":" Grande ",)"
            R"("lotId":12,"lotNumber":"  ")");
        QCOMPARE(camel.lineId(), QStringLiteral("L-7"));
        QCOMPARE(camel.serialNumber(), QStringLiteral("SN0"));
        // Identifiers are read leniently: the text "7" is accepted as an integer, where the same
        // text in a quantity would throw.
        QCOMPARE(camel.variantId(), qint64(7));
        QCOMPARE(camel.variantLabel(), QStringLiteral("Grande"));
        QCOMPARE(camel.lotId(), qint64(12));
        QVERIFY(!camel.lotNumber());

        // A present snake-case key wins even when it reads as nothing.
        const CartItem snake = readLine(R"("line_id":"  ","lineId":"L-8","variant_id":"x","variantId":9,)"
                                        R"("lot_id":2.5,"lot_number":"LOT-1","lotNumber":"LOT-2")");
        QVERIFY(!snake.lineId());
        QVERIFY(!snake.variantId());
        // An identifier is not truncated the way a seat number is: 2.5 gives none and not 2, since
        // 2 would name a different lot.
        QVERIFY(!snake.lotId());
        QCOMPARE(snake.lotNumber(), QStringLiteral("LOT-1"));
    }

    void serialNumbersRead_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QStringList>("expected");
        // Entries are read by their text form, so the number 7 becomes "7". The null and the empty
        // text are dropped, and " A " and "A" count once after trimming.
        QTest::newRow("array trimmed, blanks and repeats dropped")
            << QByteArray(R"("serial_numbers":[" A ","","A",null,7])")
            << QStringList{QStringLiteral("A"), QStringLiteral("7")};
        QTest::newRow("json text of an array") << QByteArray("\"serialNumbers\":\"[\\\"S1\\\",\\\"S2\\\"]\"")
                                               << QStringList{QStringLiteral("S1"), QStringLiteral("S2")};
        // Plain text is not taken as a single serial number; it has to parse as a JSON array.
        QTest::newRow("text that is not json") << QByteArray(R"("serial_numbers":"S1")") << QStringList{};
        QTest::newRow("single goes in front")
            << QByteArray("\"serial_number\":\"S0\",\"serial_numbers\":\"[\\\"S1\\\"]\"")
            << QStringList{QStringLiteral("S0"), QStringLiteral("S1")};
    }
    void serialNumbersRead()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QStringList, expected);
        QCOMPARE(readLine(fields).serialNumbers(), expected);
    }

    // Compares the key lists including their order. This works because toMap() returns an
    // OrderedJsonObject; a QJsonObject would sort the keys and hide a change of order.
    void writerKeys()
    {
        // Written for the bare and the full line alike, with null standing for a value that is not
        // set. The serial_number is last here because the conditional keys follow directly after
        // it.
        const QStringList always{
            QStringLiteral("product_id"),       QStringLiteral("product_ref"),
            QStringLiteral("product_label"),    QStringLiteral("product_category"),
            QStringLiteral("quantity"),         QStringLiteral("unit_price_ttc"),
            QStringLiteral("discount_percent"), QStringLiteral("discount_amount"),
            QStringLiteral("discount_type"),    QStringLiteral("total_ttc"),
            QStringLiteral("total_ht"),         QStringLiteral("total_vat"),
            QStringLiteral("vat_rate"),         QStringLiteral("is_service"),
            QStringLiteral("serial_number"),
        };
        const QStringList tail{
            QStringLiteral("note"),    QStringLiteral("course"),      QStringLiteral("sent_to_kitchen_qty"),
            QStringLiteral("is_held"), QStringLiteral("seat_number"), QStringLiteral("vat_rate_override"),
            QStringLiteral("is_comp"), QStringLiteral("comp_reason"), QStringLiteral("modifiers_json"),
        };
        // The blank line identifier is trimmed to nothing, so no line_id key is written at all, in
        // contrast to the keys that are written as null.
        const OrderedJsonObject bare =
            CartItem(burger(), 1, CourseType::main, {.lineId = QStringLiteral("   ")}).toMap();
        QCOMPARE(bare.keys(), always + tail);
        QVERIFY(bare.value(QStringLiteral("serial_number")).isNull());
        QVERIFY(bare.value(QStringLiteral("note")).isNull());
        QVERIFY(bare.value(QStringLiteral("seat_number")).isNull());
        // No modifiers is the text "[]" and not a JSON array or null, so the field keeps one type.
        QCOMPARE(bare.value(QStringLiteral("modifiers_json")), QJsonValue(QStringLiteral("[]")));

        const CartItem full(burger(), 2, CourseType::dessert,
                            {.serialNumber = QStringLiteral("SN1"),
                             .variantId = 4,
                             .variantLabel = QStringLiteral(" Grande "),
                             .lotId = 8,
                             .lotNumber = QStringLiteral("LOT-9"),
                             .isHeld = true,
                             .vatRateOverride = 10,
                             .lineId = QStringLiteral(" L-1 ")});
        const OrderedJsonObject json = full.toMap();
        const QStringList conditional{QStringLiteral("serial_numbers"), QStringLiteral("variant_id"),
                                      QStringLiteral("variant_label"), QStringLiteral("lot_id"),
                                      QStringLiteral("lot_number")};
        // A line identifier comes first, and the optional keys stand between the fixed ones and
        // the tail.
        QCOMPARE(json.keys(), QStringList{QStringLiteral("line_id")} + always + conditional + tail);
        QCOMPARE(json.value(QStringLiteral("line_id")), QJsonValue(QStringLiteral("L-1")));
        QCOMPARE(json.value(QStringLiteral("variant_label")), QJsonValue(QStringLiteral("Grande")));
        // Only the single number was given, yet it is also written as a list of one, because the
        // line keeps one merged list.
        QCOMPARE(json.value(QStringLiteral("serial_numbers")), QJsonValue(QJsonArray{QStringLiteral("SN1")}));
        // The written rate is the one in force, the override of 10, and not the product's 20. The
        // net total follows it: 2 * 110 / 1.1 = 200.
        QCOMPARE(json.value(QStringLiteral("vat_rate")), QJsonValue(10));
        QCOMPARE(json.value(QStringLiteral("total_ht")).toDouble(), 200.0);
        // Flags are written as the numbers 1 and 0 and not as booleans.
        QCOMPARE(json.value(QStringLiteral("is_held")), QJsonValue(1));
        QCOMPARE(json.value(QStringLiteral("is_comp")), QJsonValue(0));
        QCOMPARE(json.value(QStringLiteral("course")), QJsonValue(QStringLiteral("dessert")));
        QCOMPARE(json.value(QStringLiteral("discount_type")), QJsonValue(QStringLiteral("percentage")));
    }

    void modifiersWrittenAsText()
    {
        // The modifier is given twice and must appear twice, as repeats are not merged here the
        // way serial numbers are.
        const ProductModifier salt({.id = QStringLiteral("m1"),
                                    .groupId = QStringLiteral("g1"),
                                    .name = QStringLiteral("Sel"),
                                    .priceDelta = 0.5,
                                    .isDefault = false,
                                    .maxQty = 2});
        const CartItem line(burger(), 1, CourseType::main, {.selectedModifiers = {salt, salt}});
        // Compared character by character, so the key order inside each modifier counts too: id
        // comes before group_id, which a sorted object would turn round.
        const QString expected = QStringLiteral("[{\"id\":\"m1\",\"group_id\":\"g1\",\"name\":\"Sel\","
                                                "\"price_delta\":0.5,\"is_default\":0,\"max_qty\":2},"
                                                "{\"id\":\"m1\",\"group_id\":\"g1\",\"name\":\"Sel\",\"price_"
                                                "delta\":0.5,\"is_default\":0,\"max_qty\":2}]");
        QCOMPARE(line.toMap().value(QStringLiteral("modifiers_json")), QJsonValue(expected));
    }

    void roundTrip()
    {
        const ProductModifier cheddar(
            {.id = QStringLiteral("m2"), .name = QStringLiteral("+ Cheddar"), .priceDelta = 8});
        // Sets nearly every optional field so that a value lost on the way shows up in the
        // comparison. Only the discount amount is given; the percent derived from it, about 12.06,
        // is written as well and must come back unchanged.
        const CartItem line(burger(), 3, CourseType::starter,
                            {.customUnitPriceTtc = 99.5,
                             .discountAmount = 12,
                             .discountType = DiscountType::amount,
                             .serialNumber = QStringLiteral("S0"),
                             .serialNumbers = {QStringLiteral("S1"), QStringLiteral("S2")},
                             .variantId = 4,
                             .variantLabel = QStringLiteral("Grande"),
                             .lotId = 8,
                             .lotNumber = QStringLiteral("LOT-9"),
                             .note = QStringLiteral("bien cuit"),
                             .selectedModifiers = {cheddar},
                             .sentToKitchenQty = 2,
                             .isHeld = true,
                             .seatNumber = 4,
                             .isComp = false,
                             .compReason = QStringLiteral("attente"),
                             .lineId = QStringLiteral("L-1")});
        // The conversion to QJsonObject sorts the keys, so the reader has to find its fields by
        // name.
        const CartItem back = CartItem::fromMap(line.toMap().toJsonObject(), burger());
        // Comparing the written text covers each written field at once, along with its order and
        // number format.
        QCOMPARE(back.toMap().toJson(), line.toMap().toJson());
        // S0 is written both as the single number and inside the list. Reading merges the two
        // without repeating it.
        QCOMPARE(back.serialNumbers(),
                 (QStringList{QStringLiteral("S0"), QStringLiteral("S1"), QStringLiteral("S2")}));
        QCOMPARE(back.selectedModifiers().size(), 1);
        // The price delta has passed through the modifiers text and back, so this checks that the
        // nested JSON was parsed again.
        QCOMPARE(back.selectedModifiers().first().priceDelta(), 8.0);
    }
};

// The tests need no window system, so this main function creates a core application only. The
// include below it brings in the meta-object code for the test class, which is declared in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestCartLines)
#include "tst_cart_lines.moc"
