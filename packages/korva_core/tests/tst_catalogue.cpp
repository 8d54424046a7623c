/*
 * Checks how catalogue records are read from loosely typed JSON and written back: products,
 * categories, modifiers and modifier groups. Most tests are tables: a row holds a JSON snippet and
 * the expected value, and the test slot parses the snippet, passes it to a model's fromMap and
 * compares the getters. Products and categories turn unusable input into a default or an absent
 * value, while modifiers and groups throw ParseError for the wrongly typed flags and numbers tried
 * here. The writer tests go the other way, fixing key order and value types and then reading the
 * output back. Tests share no state; each builds its models anew from the helpers at the top.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "models/pos_category.h"
#include "models/product.h"
#include "models/restaurant/product_modifier_model.h"
#include "utils/parse_error.h"

namespace {
// Parses a snippet that must be a JSON object. A malformed one ends the whole run through qFatal
// instead of failing a single row, so a typo in test data can't pass for a model default, nor for
// the ParseError that the strictness tests expect.
QJsonObject object(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        qFatal("test JSON is not an object: %s", json.constData());
    return document.object();
}

// Gives a single JSON value of any type. A QJsonDocument holds only an object or an array at its
// top level, so the text is wrapped first: 7.9 becomes {"v":7.9} and the member v is taken out
// again. Empty input would give {"v":}, which object() refuses fatally.
QJsonValue value(const QByteArray &json)
{
    return object("{\"v\":" + json + "}").value(QLatin1StringView("v"));
}

// A product with every written field filled in, used by the writer, round-trip and copy tests.
// Values differ from the known defaults where that matters, such as a VAT rate of 10 rather than
// 20, so a field dropped on the way shows up. Among the four booleans only trackLots is false,
// which lets the writer test see both 1 and 0.
Product fullProduct()
{
    // Designated initialisers must follow the declaration order of the struct's members, so a new
    // field has to be inserted here at its matching place.
    return Product({
        .id = 1003,
        .ref = QStringLiteral("BRG-01"),
        .label = QStringLiteral("Classic Smash Burger Double"),
        .barcode = QStringLiteral("6111234567890"),
        .priceTtc = 85,
        .priceHt = 77.27,
        .vatRate = 10,
        .costPriceHt = 31.5,
        .stockReel = 50,
        .isService = 1,
        .category = QStringLiteral("Burgers & Grill"),
        .subcategory = QStringLiteral("Boeuf"),
        .subsubcategory = QStringLiteral("Smash"),
        .colorHex = QStringLiteral("#B91C1C"),
        .imagePath = QStringLiteral("media/burger.webp"),
        .supplierId = 12,
        .supplierName = QStringLiteral("Boucherie Atlas"),
        .warehouseId = 3,
        .kitchenStation = QStringLiteral("grill"),
        .defaultCourse = QStringLiteral("main"),
        .is86 = true,
        .minStockAlert = 5,
        .priceWholesale = 70,
        .packBarcode = QStringLiteral("P-6111"),
        .packQty = 6,
        .packPriceTtc = 480,
        .trackImei = true,
        .trackLots = false,
        .hasVariants = true,
    });
}
} // namespace

// Qt Test finds the private slots through the meta-object and pairs a test with its table by name:
// barcodes_data() runs first, then barcodes() once for each row. Renaming one of the two breaks
// the pair, and QFETCH then has no data to fetch. The column names given to addColumn must
// likewise match the variable names and types in QFETCH.
class TestCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Reading an empty object must succeed, with each missing key falling back on its own: the VAT
    // rate to 20, the category to a fixed label, numbers to 0.
    void emptyProductDefaults()
    {
        const Product product = Product::fromMap({});
        QCOMPARE(product.id(), 0);
        QCOMPARE(product.vatRate(), 20.0);
        QCOMPARE(product.priceHt(), 0.0);
        QCOMPARE(product.isService(), 0);
        QCOMPARE(product.category(), QStringLiteral("Général"));
        // These getters return optionals, so the negation tests for absence. An optional holding
        // an empty string would count as present and fail here.
        QVERIFY(!product.barcode() && !product.imagePath() && !product.supplierId() &&
                !product.subcategory());
        QVERIFY(!product.is86() && !product.trackImei() && !product.trackLots() && !product.hasVariants());
    }

    // Text is trimmed before it is judged, and the word null in any letter case then counts as
    // absent, as blank text does. Only the whole word matters, so "nullable" survives. A JSON
    // number is turned into its text, 6111 into "6111".
    void barcodes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariant>("expected"); // invalid: absent
        QTest::newRow("NULL in capitals") << QByteArray("\"NULL\"") << QVariant();
        QTest::newRow("Null mixed case, padded") << QByteArray("\" Null \"") << QVariant();
        QTest::newRow("blanks") << QByteArray("\"   \"") << QVariant();
        QTest::newRow("json null") << QByteArray("null") << QVariant();
        QTest::newRow("padded digits") << QByteArray("\"  123 \"") << QVariant(QStringLiteral("123"));
        QTest::newRow("a number") << QByteArray("6111") << QVariant(QStringLiteral("6111"));
        QTest::newRow("null inside a word")
            << QByteArray("\"nullable\"") << QVariant(QStringLiteral("nullable"));
    }
    void barcodes()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariant, expected);
        // The same snippet goes under both keys, so the two barcode fields are held to identical
        // rules by one table.
        const Product product =
            Product::fromMap(object("{\"barcode\":" + json + ",\"pack_barcode\":" + json + "}"));
        // An invalid QVariant stands for an absent value, which keeps "no barcode" distinct from a
        // barcode that is an empty string.
        const std::optional<QString> wanted =
            expected.isValid() ? std::optional<QString>(expected.toString()) : std::nullopt;
        QCOMPARE(product.barcode(), wanted);
        QCOMPARE(product.packBarcode(), wanted);
    }

    // Several keys can supply the same figure, and the choice takes two passes. A real JSON number
    // under any of the keys wins first; failing that, the first key that is present and not null
    // is parsed as text. Text that can't be parsed gives the default: 0 for prices, 20 for the VAT
    // rate.
    void aliasedNumbers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("priceHt");
        QTest::addColumn<double>("vatRate");
        QTest::addColumn<double>("costPriceHt");
        QTest::newRow("price alone") << QByteArray(R"({"price":12.5})") << 12.5 << 20.0 << 0.0;
        QTest::newRow("decimal comma is unparsable")
            << QByteArray(R"({"price_ht":"10,5"})") << 0.0 << 20.0 << 0.0;
        QTest::newRow("decimal text") << QByteArray(R"({"price_ht":" 10.5 "})") << 10.5 << 20.0 << 0.0;
        // Traced: price_ht is the text "8" and price the number 9, so 9 is taken although its key
        // comes later. In the same way tva_tx 10 beats "5.5" and pmp 3 beats "4".
        QTest::newRow("a later number beats an earlier text")
            << QByteArray(
                   R"({"price_ht":"8","price":9,"vat_rate":"5.5","tva_tx":10,"cost_price":"4","pmp":3})")
            << 9.0 << 10.0 << 3.0;
        QTest::newRow("texts only: the first present key")
            << QByteArray(
                   R"({"price_ht":"8","price":"9","vat_rate":"5.5","tva_tx":"7","cost_price_ht":"2","pmp":"3"})")
            << 8.0 << 5.5 << 2.0;
        QTest::newRow("null counts as missing")
            << QByteArray(
                   R"({"price_ht":null,"price":"9","vat_rate":null,"tva_tx":"7","cost_price":null,"pmp":"1.5"})")
            << 9.0 << 7.0 << 1.5;
        // The choice of key is made before parsing. "abc" is picked because price_ht is present,
        // fails to parse and yields 0; the usable "9" under price is not tried. The VAT rate falls
        // back to 20 for the same reason.
        QTest::newRow("an unparsable first text hides the second")
            << QByteArray(R"({"price_ht":"abc","price":"9","vat_rate":"x","tva_tx":"7"})") << 0.0 << 20.0
            << 0.0;
        QTest::newRow("old tax key") << QByteArray(R"({"tva_tx":10})") << 0.0 << 10.0 << 0.0;
        // Zero is a real rate and must not be mistaken for a missing one, which would turn it into
        // 20.
        QTest::newRow("zero rate is kept") << QByteArray(R"({"vat_rate":0})") << 0.0 << 0.0 << 0.0;
    }
    void aliasedNumbers()
    {
        QFETCH(QByteArray, json);
        QFETCH(double, priceHt);
        QFETCH(double, vatRate);
        QFETCH(double, costPriceHt);
        const Product product = Product::fromMap(object(json));
        QCOMPARE(product.priceHt(), priceHt);
        QCOMPARE(product.vatRate(), vatRate);
        QCOMPARE(product.costPriceHt(), costPriceHt);
    }

    // is_service counts only as a JSON number, truncated to an integer. As text it is ignored and
    // the product type keys decide, where both the number 1 and the text "1" mean a service. That
    // text is not trimmed: " 1" gives 0, unlike the padded ids in the integers table.
    void isService_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("1.9 truncates") << QByteArray(R"({"is_service":1.9})") << qint64(1);
        QTest::newRow("product type text 1") << QByteArray(R"({"fk_product_type":"1"})") << qint64(1);
        QTest::newRow("type number 1") << QByteArray(R"({"type":1})") << qint64(1);
        QTest::newRow("type 0") << QByteArray(R"({"type":0})") << qint64(0);
        // A numeric 0 is an answer, not a gap, so it stops the search before type is looked at.
        QTest::newRow("is_service wins over type") << QByteArray(R"({"is_service":0,"type":1})") << qint64(0);
        QTest::newRow("is_service as text falls to type")
            << QByteArray(R"({"is_service":"1","type":"1"})") << qint64(1);
        QTest::newRow("is_service as text alone") << QByteArray(R"({"is_service":"1"})") << qint64(0);
        QTest::newRow("type text with a blank") << QByteArray(R"({"type":" 1"})") << qint64(0);
    }
    void isService()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, expected);
        QCOMPARE(Product::fromMap(object(json)).isService(), expected);
    }

    // Ids are strict about being whole: padded text such as " 12 " is read as 12, but 42.5 and
    // even "42.0" are refused rather than truncated. A refused id becomes 0, a refused supplier
    // becomes absent.
    void integers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QVariant>("supplierId"); // invalid: absent
        QTest::newRow("texts") << QByteArray(R"({"id":"42","supplier_id":" 12 "})") << qint64(42)
                               << QVariant(12);
        QTest::newRow("reals") << QByteArray(R"({"id":42.5,"supplier_id":3.5})") << qint64(0) << QVariant();
        QTest::newRow("a real written as text")
            << QByteArray(R"({"id":"42.0","supplier_id":"12.0"})") << qint64(0) << QVariant();
        QTest::newRow("words") << QByteArray(R"({"id":"x","supplier_id":"abc"})") << qint64(0) << QVariant();
        // A supplier id of 0 is kept as present, so absence can't be tested by comparing the value
        // with 0. Negative ids pass through unchanged.
        QTest::newRow("integers") << QByteArray(R"({"id":-7,"supplier_id":0})") << qint64(-7) << QVariant(0);
    }
    void integers()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, id);
        QFETCH(QVariant, supplierId);
        const Product product = Product::fromMap(object(json));
        QCOMPARE(product.id(), id);
        const std::optional<qint64> wanted =
            supplierId.isValid() ? std::optional<qint64>(supplierId.toLongLong()) : std::nullopt;
        QCOMPARE(product.supplierId(), wanted);
        // Renaming the key in a copy of the snippet runs the same row against the warehouse id,
        // which has to follow the supplier id's rules.
        QCOMPARE(
            Product::fromMap(object(QByteArray(json).replace("supplier_id", "warehouse_id"))).warehouseId(),
            wanted);
    }

    // Plain decimal fields accept numbers and padded numeric text. Everything else tried here
    // gives 0, including true, which is not converted to 1.
    void decimals_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("expected");
        QTest::newRow("text 5") << QByteArray("\"5\"") << 5.0;
        QTest::newRow("not a number") << QByteArray("\"cinq\"") << 0.0;
        QTest::newRow("padded real text") << QByteArray("\" 2.5 \"") << 2.5;
        QTest::newRow("boolean") << QByteArray("true") << 0.0;
        QTest::newRow("negative number") << QByteArray("-3.25") << -3.25;
    }
    void decimals()
    {
        QFETCH(QByteArray, json);
        QFETCH(double, expected);
        // One snippet is spread over six keys, so each of these fields is checked against each
        // row. A field needing a different rule has to leave this table.
        const Product product = Product::fromMap(object(
            "{\"min_stock_alert\":" + json + ",\"stock_reel\":" + json + ",\"price_ttc\":" + json +
            ",\"price_wholesale\":" + json + ",\"pack_qty\":" + json + ",\"pack_price_ttc\":" + json + "}"));
        QCOMPARE(product.minStockAlert(), expected);
        QCOMPARE(product.stockReel(), expected);
        QCOMPARE(product.priceTtc(), expected);
        QCOMPARE(product.priceWholesale(), expected);
        QCOMPARE(product.packQty(), expected);
        QCOMPARE(product.packPriceTtc(), expected);
    }

    // Trimming happens before the path is examined, so leading blanks can't hide a product asset
    // path. Paths below assets/images/products/ are dropped as absent, while the one below
    // assets/images/brand/ is kept as it is.
    void imagePaths_data()
    {
        QTest::addColumn<QVariant>("path"); // invalid: absent
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("master's own asset")
            << QVariant(QStringLiteral("assets/images/products/burger.png")) << QVariant();
        QTest::newRow("master's asset after trimming")
            << QVariant(QStringLiteral("  assets/images/products/burger.png")) << QVariant();
        QTest::newRow("padded media path") << QVariant(QStringLiteral("  media/burger.png \t"))
                                           << QVariant(QStringLiteral("media/burger.png"));
        QTest::newRow("other asset folder") << QVariant(QStringLiteral("assets/images/brand/logo.png"))
                                            << QVariant(QStringLiteral("assets/images/brand/logo.png"));
        QTest::newRow("blank") << QVariant(QStringLiteral("   ")) << QVariant();
        QTest::newRow("absent") << QVariant() << QVariant();
    }
    void imagePaths()
    {
        QFETCH(QVariant, path);
        QFETCH(QVariant, expected);
        const std::optional<QString> wanted =
            expected.isValid() ? std::optional<QString>(expected.toString()) : std::nullopt;
        const std::optional<QString> given =
            path.isValid() ? std::optional<QString>(path.toString()) : std::nullopt;
        // The rule is checked directly and again through fromMap, which shows that the reader
        // applies it too.
        QCOMPARE(Product::resolveImagePath(given), wanted);
        // For an absent path the key is left out altogether rather than set to null.
        QJsonObject map;
        if (given)
            map.insert(QStringLiteral("image_path"), *given);
        QCOMPARE(Product::fromMap(map).imagePath(), wanted);
    }

    // Product flags are true only for the number 1 or a JSON true. The text "1" and the number 2
    // read as false without an error, in contrast to the modifier flags below, where 2 means true
    // and a boolean throws.
    void flags_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("text 1") << QByteArray("\"1\"") << false;
        QTest::newRow("2") << QByteArray("2") << false;
    }
    void flags()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, expected);
        const Product product =
            Product::fromMap(object("{\"is_86\":" + json + ",\"track_imei\":" + json +
                                    ",\"track_lots\":" + json + ",\"has_variants\":" + json + "}"));
        QCOMPARE(product.is86(), expected);
        QCOMPARE(product.trackImei(), expected);
        QCOMPARE(product.trackLots(), expected);
        QCOMPARE(product.hasVariants(), expected);
    }

    // Fixes the exact key list and its order, so adding, dropping or moving a key in the writer
    // has to be matched here. QJsonObject sorts its keys, which is why the result is held in an
    // ordered type.
    void writerKeysAndValues()
    {
        const OrderedJsonObject json = Product::fromMap({}).toMap();
        const QStringList expected{
            QStringLiteral("id"),
            QStringLiteral("ref"),
            QStringLiteral("label"),
            QStringLiteral("barcode"),
            QStringLiteral("price_ttc"),
            QStringLiteral("price_ht"),
            QStringLiteral("vat_rate"),
            QStringLiteral("cost_price_ht"),
            QStringLiteral("stock_reel"),
            QStringLiteral("is_service"),
            QStringLiteral("category"),
            QStringLiteral("subcategory"),
            QStringLiteral("subsubcategory"),
            QStringLiteral("color_hex"),
            QStringLiteral("image_path"),
            QStringLiteral("supplier_id"),
            QStringLiteral("supplier_name"),
            QStringLiteral("warehouse_id"),
            QStringLiteral("kitchen_station"),
            QStringLiteral("default_course"),
            QStringLiteral("is_86"),
            QStringLiteral("min_stock_alert"),
            QStringLiteral("price_wholesale"),
            QStringLiteral("pack_barcode"),
            QStringLiteral("pack_qty"),
            QStringLiteral("pack_price_ttc"),
            QStringLiteral("track_imei"),
            QStringLiteral("track_lots"),
            QStringLiteral("has_variants"),
        };
        // An empty product writes the same keys as a full one: absent values go out as null
        // instead of being left out.
        QCOMPARE(json.keys(), expected);
        QVERIFY(json.value(QStringLiteral("barcode")).isNull());
        QVERIFY(json.value(QStringLiteral("supplier_id")).isNull());
        QCOMPARE(json.value(QStringLiteral("vat_rate")), QJsonValue(20));
        QCOMPARE(json.value(QStringLiteral("category")), QJsonValue(QStringLiteral("Général")));

        // The full product goes through toJson() where the empty one used toMap(), so both entry
        // points are held to the same key list.
        const OrderedJsonObject full = fullProduct().toJson();
        QCOMPARE(full.keys(), expected);
        // Booleans go out as numbers: the master's database columns are integers.
        QCOMPARE(full.value(QStringLiteral("is_86")), QJsonValue(1));
        QCOMPARE(full.value(QStringLiteral("track_lots")), QJsonValue(0));
        QCOMPARE(full.value(QStringLiteral("has_variants")), QJsonValue(1));
        QCOMPARE(full.value(QStringLiteral("supplier_id")), QJsonValue(12));
        QCOMPARE(full.value(QStringLiteral("price_ht")), QJsonValue(77.27));
    }

    // Writes a product, reads it back and writes it again; the two byte strings must match.
    // Comparing the output covers all written fields at once. The default product matters as much
    // as the full one, since its nulls must come back as absent values.
    void roundTrip()
    {
        for (const Product &product : {fullProduct(), Product::fromMap({})}) {
            const QByteArray written = product.toMap().toJson();
            // The way back passes through a plain QJsonObject, which loses the writer's key order,
            // so this also shows that reading does not depend on it.
            QCOMPARE(Product::fromMap(product.toMap().toJsonObject()).toMap().toJson(), written);
        }
    }

    // An argument left out or given as {} keeps the original's value, while false is a value like
    // any other and clears the flag.
    void copyWith()
    {
        const Product original = fullProduct();
        const Product unavailable = original.copyWith(false);
        QCOMPARE(unavailable.is86(), false);
        QCOMPARE(unavailable.label(), original.label());

        // The arguments are positional: availability flag, label, net price, gross price, stock,
        // VAT rate. The last four are all numbers, so swapping two of them still compiles; the
        // distinct values 90, 99, 7.5 and 10 expose such a mix-up.
        const Product repriced = original.copyWith({}, QStringLiteral("Smash Triple"), 90.0, 99.0, 7.5, 10.0);
        QCOMPARE(repriced.label(), QStringLiteral("Smash Triple"));
        QCOMPARE(repriced.priceHt(), 90.0);
        QCOMPARE(repriced.priceTtc(), 99.0);
        QCOMPARE(repriced.stockReel(), 7.5);
        QCOMPARE(repriced.vatRate(), 10.0);
        // The original's flag is true, so this would fail if {} were taken as false.
        QCOMPARE(repriced.is86(), true);
        // Everything else is carried over: restoring the six fields gives the original back.
        QCOMPARE(repriced
                     .copyWith({}, original.label(), original.priceHt(), original.priceTtc(),
                               original.stockReel(), original.vatRate())
                     .toMap()
                     .toJson(),
                 original.toMap().toJson());
        QCOMPARE(original.copyWith().toMap().toJson(), original.toMap().toJson());
    }

    // A numeric order is truncated toward zero, 2.9 to 2 and -1.5 to -1, not rounded down. Text
    // and booleans give 0 without an error. A numeric name is turned into text, and a missing one
    // reads as empty.
    void categories_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("displayOrder");
        QTest::newRow("plain") << QByteArray(R"({"name":"Boissons","display_order":2})")
                               << QStringLiteral("Boissons") << qint64(2);
        QTest::newRow("real order truncates")
            << QByteArray(R"({"name":7,"display_order":2.9})") << QStringLiteral("7") << qint64(2);
        QTest::newRow("negative real truncates toward zero")
            << QByteArray(R"({"display_order":-1.5})") << QString() << qint64(-1);
        QTest::newRow("order as text is 0") << QByteArray(R"({"name":"Desserts","display_order":"3"})")
                                            << QStringLiteral("Desserts") << qint64(0);
        QTest::newRow("order as boolean is 0")
            << QByteArray(R"({"display_order":true})") << QString() << qint64(0);
    }
    void categories()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, name);
        QFETCH(qint64, displayOrder);
        const PosCategory category = PosCategory::fromMap(object(json));
        QCOMPARE(category.name(), name);
        QCOMPARE(category.displayOrder(), displayOrder);
    }

    // A missing or null is_default means true, so only an explicit 0 switches it off; 2 counts as
    // true. max_qty falls back to 1 and is truncated, 3.9 to 3, and a price difference may be
    // negative.
    void modifierReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<qint64>("maxQty");
        QTest::addColumn<double>("priceDelta");
        QTest::newRow("missing values") << QByteArray("{}") << true << qint64(1) << 0.0;
        QTest::newRow("is_default 0") << QByteArray(R"({"is_default":0})") << false << qint64(1) << 0.0;
        QTest::newRow("is_default 1") << QByteArray(R"({"is_default":1})") << true << qint64(1) << 0.0;
        QTest::newRow("is_default 2") << QByteArray(R"({"is_default":2})") << true << qint64(1) << 0.0;
        QTest::newRow("is_default null") << QByteArray(R"({"is_default":null})") << true << qint64(1) << 0.0;
        QTest::newRow("numbers") << QByteArray(R"({"max_qty":3.9,"price_delta":-1.5})") << true << qint64(3)
                                 << -1.5;
    }
    void modifierReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, isDefault);
        QFETCH(qint64, maxQty);
        QFETCH(double, priceDelta);
        const ProductModifier modifier = ProductModifier::fromMap(object(json));
        QCOMPARE(modifier.isDefault(), isDefault);
        QCOMPARE(modifier.maxQty(), maxQty);
        QCOMPARE(modifier.priceDelta(), priceDelta);
    }

    // Wrong types must throw here instead of falling back to a default. is_default is the
    // strictest: it refuses booleans, text and a fraction such as 0.5, although max_qty accepts
    // 3.9.
    void modifierStrictness_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("is_default true") << QByteArray(R"({"is_default":true})");
        QTest::newRow("is_default text") << QByteArray(R"({"is_default":"0"})");
        QTest::newRow("is_default real") << QByteArray(R"({"is_default":0.5})");
        QTest::newRow("price_delta text") << QByteArray(R"({"price_delta":"1.5"})");
        QTest::newRow("max_qty text") << QByteArray(R"({"max_qty":"2"})");
    }
    void modifierStrictness()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(ParseError, ProductModifier::fromMap(object(json)));
    }

    // The input keys are shuffled on purpose, because the output must follow the writer's own
    // order. It also shows conversions: the numeric group_id 9 is written as the text "9", and the
    // default flag goes out as 0 rather than false.
    void modifierWriter()
    {
        const ProductModifier modifier = ProductModifier::fromMap(object(
            R"({"max_qty":2,"name":"Sans oignon","is_default":0,"price_delta":0.5,"group_id":9,"id":"m1"})"));
        QCOMPARE(
            modifier.toMap().toJson(),
            QByteArray(
                R"({"id":"m1","group_id":"9","name":"Sans oignon","price_delta":0.5,"is_default":0,"max_qty":2})"));
        // Reading its own output and writing it again must change nothing, so the text "9" has to
        // be accepted for group_id as well.
        QCOMPARE(ProductModifier::fromMap(modifier.toMap().toJsonObject()).toMap().toJson(),
                 modifier.toMap().toJson());
    }

    // The id list may be an array, a single number or text. Text loses a matching pair of outer
    // brackets and is split at commas, semicolons, bars and whitespace; empty pieces and those
    // that aren't integers are skipped, so bad input shortens the list instead of throwing.
    void parseProductIds_data()
    {
        QTest::addColumn<QByteArray>("json"); // empty: absent
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("bracketed text, mixed separators")
            << QByteArray("\"[1, 2;3|2]\"") << QList<qint64>{1, 2, 3};
        // The text "5" is accepted as an id, "x" is skipped, and 4.7 adds no further entry to the
        // result.
        QTest::newRow("array of mixed elements") << QByteArray("[4,\"5\",\"x\",4.7]") << QList<qint64>{4, 5};
        QTest::newRow("number") << QByteArray("7") << QList<qint64>{7};
        QTest::newRow("real number truncates") << QByteArray("7.9") << QList<qint64>{7};
        QTest::newRow("blank-separated text")
            << QByteArray("\" 8 9\\t10,,11 \"") << QList<qint64>{8, 9, 10, 11};
        QTest::newRow("empty brackets") << QByteArray("\"[ ]\"") << QList<qint64>{};
        QTest::newRow("blank text") << QByteArray("\"   \"") << QList<qint64>{};
        QTest::newRow("array skips null, booleans and nested arrays")
            << QByteArray("[null,true,[3],\" 6 \",-2]") << QList<qint64>{6, -2};
        // Without a closing bracket nothing is stripped: "[1,2" splits into "[1", which is no
        // integer and is dropped, and "2", which remains.
        QTest::newRow("unbalanced bracket stays in the piece") << QByteArray("\"[1,2\"") << QList<qint64>{2};
        QTest::newRow("null") << QByteArray("null") << QList<qint64>{};
        QTest::newRow("absent") << QByteArray() << QList<qint64>{};
    }
    void parseProductIds()
    {
        QFETCH(QByteArray, json);
        QFETCH(QList<qint64>, expected);
        // An empty snippet stands for a key that isn't there, passed on as Undefined. It must not
        // reach value(), and it is a separate case from JSON null, which has its own row.
        const QJsonValue input = json.isEmpty() ? QJsonValue(QJsonValue::Undefined) : value(json);
        QCOMPARE(ModifierGroup::parseProductIds(input), expected);
    }

    // The modifiers are handed in as a separate list rather than read from the group's JSON, and
    // they keep their order. The first group shows the conversions: id 5 becomes "5", the filter
    // is trimmed and 1.8 becomes 1.
    void groupReading()
    {
        const QList<ProductModifier> modifiers{ProductModifier::fromMap(object(R"({"id":"a"})")),
                                               ProductModifier::fromMap(object(R"({"id":"b"})"))};
        const ModifierGroup group = ModifierGroup::fromMap(
            object(R"({"id":5,"name":"Cuisson","category_filter":"  Grill ","productIds":"1,2",)"
                   R"("is_required":0,"min_selections":1.8,"max_selections":3})"),
            modifiers);
        QCOMPARE(group.id(), QStringLiteral("5"));
        QCOMPARE(group.categoryFilter(), QStringLiteral("Grill"));
        // The parentheses are needed: the preprocessor would otherwise split the macro's arguments
        // at the comma inside the braces.
        QCOMPARE(group.productIds(), (QList<qint64>{1, 2}));
        QCOMPARE(group.isRequired(), false);
        QCOMPARE(group.minSelections(), 1);
        QCOMPARE(group.maxSelections(), 3);
        QCOMPARE(group.modifiers().size(), 2);
        QCOMPARE(group.modifiers()[1].id(), QStringLiteral("b"));

        // A blank filter becomes absent rather than an empty string. With the other keys missing,
        // a group is required yet has a minimum of 0 and a maximum of 1.
        const ModifierGroup defaults = ModifierGroup::fromMap(object(R"({"category_filter":"   "})"));
        QVERIFY(!defaults.categoryFilter());
        QCOMPARE(defaults.isRequired(), true);
        QCOMPARE(defaults.minSelections(), 0);
        QCOMPARE(defaults.maxSelections(), 1);
        QVERIFY(defaults.productIds().isEmpty() && defaults.modifiers().isEmpty());
    }

    // product_ids is used unless it is null or missing; only then does productIds count. An empty
    // string is present, so it yields an empty list and the 2 under the other key is ignored.
    void groupProductIdKeys_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("snake case wins")
            << QByteArray(R"({"product_ids":[1],"productIds":[2]})") << QList<qint64>{1};
        QTest::newRow("null falls back")
            << QByteArray(R"({"product_ids":null,"productIds":[2]})") << QList<qint64>{2};
        QTest::newRow("empty text does not fall back")
            << QByteArray(R"({"product_ids":"","productIds":[2]})") << QList<qint64>{};
    }
    void groupProductIdKeys()
    {
        QFETCH(QByteArray, json);
        QFETCH(QList<qint64>, expected);
        QCOMPARE(ModifierGroup::fromMap(object(json)).productIds(), expected);
    }

    // Groups are as strict as modifiers: a boolean or text flag and a non-numeric limit throw. A
    // fractional limit is no error, as the 1.8 in groupReading shows.
    void groupStrictness_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("is_required true") << QByteArray(R"({"is_required":true})");
        QTest::newRow("is_required text") << QByteArray(R"({"is_required":"1"})");
        QTest::newRow("min_selections text") << QByteArray(R"({"min_selections":"1"})");
        QTest::newRow("max_selections object") << QByteArray(R"({"max_selections":{}})");
    }
    void groupStrictness()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(ParseError, ModifierGroup::fromMap(object(json)));
    }
};

// Provides a main() that runs the tests without a GUI application. The moc output is included
// after it because a Q_OBJECT class defined in a .cpp file needs its generated code compiled where
// the class definition is visible.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
