/*
 * Checks how kitchen orders and their lines are built from JSON, and how a list reader reuses
 * orders between two readings. JSON literals go through small helpers into `fromMap()` or a
 * `KitchenOrderListReader`, and the results are compared with literal values, with the general
 * JSON readers, or with a second reading. Wrong types split into two groups: most members fall
 * back to a default or a text form, while strict numbers throw and fail the whole order. The list
 * tests depend on call order, since a reader compares a list with the last one it read
 * successfully.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "models/restaurant/kitchen_order_model.h"
#include "utils/json_value_reading.h"
#include "utils/parse_error.h"

namespace {
// Text that does not parse, or whose root is not an object, gives an empty object with no error. A
// typo in a test's JSON would therefore read as an order made of defaults.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

KitchenOrderItem itemOn(KitchenStation station)
{
    return KitchenOrderItem({.station = station});
}

/// What a test compares of an order: every field, the lines' too.
QString describe(const KitchenOrder &order)
{
    // Present texts are quoted so that a text reading none, written `'none'`, differs from a
    // missing one, and an empty text, written `''`, differs from both.
    const auto text = [](const std::optional<QString> &value) {
        return value ? QStringLiteral("'%1'").arg(*value) : QStringLiteral("none");
    };
    // `listReadAgain` compares orders through this text alone, so a field added to the model has
    // to be added here too, or a difference in it would go unnoticed.
    QStringList fields{order.id(),
                       order.orderNumber(),
                       order.orderType(),
                       text(order.tableId()),
                       text(order.tableName()),
                       text(order.floorName()),
                       order.serverName(),
                       order.createdAt().toString(Qt::ISODateWithMs),
                       kitchenStatusName(order.status()),
                       text(order.tentNumber()),
                       text(order.generalNotes()),
                       QString::number(order.guestCount()),
                       order.station() ? kitchenStationName(*order.station()) : QStringLiteral("none"),
                       QString::number(order.isVoidNotice()),
                       text(order.voidReason()),
                       QString::number(order.isPaid()),
                       text(order.saleId()),
                       order.dailyCallNumber() ? QString::number(*order.dailyCallNumber())
                                               : QStringLiteral("none"),
                       QString::number(order.showOnTv())};
    // Lines are appended in their order, so two orders holding the same lines in another sequence
    // describe differently.
    for (const KitchenOrderItem &item : order.items()) {
        fields << item.id() << item.kitchenOrderId() << QString::number(item.productId()) << item.productRef()
               << item.productLabel() << QString::number(item.quantity()) << courseTypeName(item.course())
               << kitchenStatusName(item.status()) << item.modifiers().join(u'|') << text(item.notes())
               << kitchenStationName(item.station())
               << (item.preparedAt() ? item.preparedAt()->toString(Qt::ISODateWithMs)
                                     : QStringLiteral("none"));
    }
    return fields.join(u';');
}

// As with `object()`, unreadable text silently becomes an empty array.
QJsonArray array(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}
} // namespace

// Registers the enums with Qt's meta-type system, which the test tables use to store and fetch
// column values. The macro has to stand at namespace scope, ahead of the tests that use these
// types.
Q_DECLARE_METATYPE(KitchenStatus)
Q_DECLARE_METATYPE(KitchenStation)
Q_DECLARE_METATYPE(CourseType)

class TestKitchenOrders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyObjectDefaults()
    {
        // An order without a creation time takes the current one, which has no fixed expected
        // value. Reading the clock before and after `fromMap()` brackets it instead, so this line
        // must stay ahead of the call.
        const QDateTime before = QDateTime::currentDateTime();
        const KitchenOrder order = KitchenOrder::fromMap({});
        QCOMPARE(order.id(), QString());
        QCOMPARE(order.orderNumber(), QStringLiteral("#01"));
        QCOMPARE(order.orderType(), QStringLiteral("dineIn"));
        QCOMPARE(order.serverName(), QStringLiteral("Serveur"));
        QCOMPARE(order.status(), KitchenStatus::pending);
        QVERIFY(order.items().isEmpty());
        QCOMPARE(order.guestCount(), 0);
        QVERIFY(!order.station().has_value());
        QVERIFY(!order.isPaid() && !order.showOnTv() && !order.isVoidNotice());
        QVERIFY(!order.tableId() && !order.tentNumber() && !order.dailyCallNumber());
        QVERIFY(order.createdAt() >= before && order.createdAt() <= QDateTime::currentDateTime());
    }

    // Mixes JSON numbers into text members and unreadable dates into date members, to show which
    // conversions are quiet: the number 42 becomes the text `42`, and no error is raised.
    void textsAndDates()
    {
        const KitchenOrder order = KitchenOrder::fromMap(object(
            R"({"id":42,"order_number":12,"table_id":7,"created_at":"2026-12-21T12:05:00","daily_call_number":31.9,)"
            R"("items":[{"prepared_at":"plus tard"},{"prepared_at":"2026-12-21T12:09:30Z","quantity":2.5,"product_id":9.7}]})"));
        QCOMPARE(order.id(), QStringLiteral("42"));
        QCOMPARE(order.orderNumber(), QStringLiteral("12"));
        QCOMPARE(order.tableId(), QStringLiteral("7"));
        // The text carries no offset, so it is read as local time, and the expected value is built
        // as local time too. The line's date further down ends in `Z` and is compared in UTC.
        QCOMPARE(order.createdAt(), QDateTime(QDate(2026, 12, 21), QTime(12, 5)));
        // A fractional call number is cut, not rounded: 31.9 gives 31, and likewise the product id
        // 9.7 gives 9. The quantity keeps its fraction.
        QCOMPARE(order.dailyCallNumber(), qint64(31));
        QCOMPARE(order.items().size(), 2);
        // An unreadable preparation date leaves the field without a value, so the line does not
        // pass for prepared.
        QVERIFY(!order.items()[0].preparedAt().has_value());
        QCOMPARE(order.items()[1].preparedAt()->toUTC(),
                 QDateTime(QDate(2026, 12, 21), QTime(12, 9, 30), Qt::UTC));
        QCOMPARE(order.items()[1].quantity(), 2.5);
        QCOMPARE(order.items()[1].productId(), 9);

        // An unreadable creation date is handled differently from a preparation date: the order
        // takes the time of reading, as if the member were absent.
        const QDateTime before = QDateTime::currentDateTime();
        const KitchenOrder undated = KitchenOrder::fromMap(object(R"({"created_at":"hier"})"));
        QVERIFY(undated.createdAt() >= before);
    }

    // The number 1 and the boolean true set a flag. Other numbers do not, not even 2, and neither
    // do texts, so `"1"` and `"true"` stay false.
    void flags_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("1.0") << QByteArray("1.0") << true;
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("text 1") << QByteArray("\"1\"") << false;
        QTest::newRow("text true") << QByteArray("\"true\"") << false;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("2") << QByteArray("2") << false;
    }
    void flags()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        // The value is pasted into the JSON as it stands, so a row holds a JSON fragment and a
        // text row brings its own quotes. The three flags get the same fragment, which shows that
        // they follow one rule.
        const KitchenOrder order = KitchenOrder::fromMap(object(
            "{\"is_paid\":" + value + ",\"show_on_tv\":" + value + ",\"is_void_notice\":" + value + "}"));
        QCOMPARE(order.isPaid(), expected);
        QCOMPARE(order.showOnTv(), expected);
        QCOMPARE(order.isVoidNotice(), expected);
    }

    // Elements that are not objects are skipped without an error, so the number of lines can be
    // smaller than the array: four elements with one object give one line.
    void itemsArray_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("count");
        QTest::newRow("object instead of array") << QByteArray(R"({"items":{"id":"a"}})") << 0;
        QTest::newRow("mixed elements") << QByteArray(R"({"items":[3,"x",{"id":"a"},null]})") << 1;
        // The text `[]` is not decoded into an array here, unlike the text of `modifiers_json`,
        // which is.
        QTest::newRow("text") << QByteArray(R"({"items":"[]"})") << 0;
    }
    void itemsArray()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, count);
        QCOMPARE(KitchenOrder::fromMap(object(json)).items().size(), count);
    }

    // A wrong type in a strict number stops the reading instead of falling back to a default. The
    // exception leaves `fromMap()`, so the caller gets no order at all, not one with a gap.
    void strictNumbersFailTheOrder_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("guest count as text") << QByteArray(R"({"guest_count":"4"})");
        // The boolean is refused as a number even though the flag members accept it.
        QTest::newRow("call number as boolean") << QByteArray(R"({"daily_call_number":true})");
        QTest::newRow("item product id as text") << QByteArray(R"({"items":[{"product_id":"12"}]})");
        // The first line is well formed and the second is not: one bad line is enough to lose the
        // order with its good lines.
        QTest::newRow("item quantity as object") << QByteArray(R"({"items":[{"id":"a"},{"quantity":{}}]})");
    }
    void strictNumbersFailTheOrder()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(ParseError, KitchenOrder::fromMap(object(json)));
    }

    // A blank station means different things at the two levels. On an order it reads as no
    // station, so that the lines can decide; on a line it falls back to the hot kitchen, since a
    // line has to be prepared somewhere.
    void stations()
    {
        QVERIFY(!KitchenOrder::fromMap(object(R"({"station":"   "})")).station().has_value());
        QCOMPARE(KitchenOrderItem::fromMap(object(R"({"station":"   "})")).station(),
                 KitchenStation::hotKitchen);
        QCOMPARE(KitchenOrderItem::fromMap({}).station(), KitchenStation::hotKitchen);
        // Station names are trimmed and matched without regard to letter case, so ` BAR ` reads as
        // the bar.
        QCOMPARE(KitchenOrder::fromMap(object(R"({"station":" BAR "})")).station(), KitchenStation::bar);
    }

    // The column is a `QVariant` because a row must also be able to say that there is no text: an
    // invalid variant becomes `std::nullopt` in the test, which is not the same input as an empty
    // text.
    void statusFromString_data()
    {
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<KitchenStatus>("expected");
        QTest::newRow("READY") << QVariant(QStringLiteral("READY")) << KitchenStatus::ready;
        // Letter case is ignored but blanks are not: ` ready` matches no status and falls back to
        // pending. Station names, by contrast, are trimmed.
        QTest::newRow("leading space is not trimmed")
            << QVariant(QStringLiteral(" ready")) << KitchenStatus::pending;
        QTest::newRow("pret") << QVariant(QStringLiteral("Pret")) << KitchenStatus::ready;
        QTest::newRow("suite") << QVariant(QStringLiteral("suite")) << KitchenStatus::held;
        QTest::newRow("en_preparation")
            << QVariant(QStringLiteral("EN_PREPARATION")) << KitchenStatus::preparing;
        QTest::newRow("annule") << QVariant(QStringLiteral("annule")) << KitchenStatus::cancelled;
        QTest::newRow("servi") << QVariant(QStringLiteral("servi")) << KitchenStatus::served;
        QTest::newRow("none") << QVariant() << KitchenStatus::pending;
    }
    void statusFromString()
    {
        QFETCH(QVariant, text);
        QFETCH(KitchenStatus, expected);
        // Turns the invalid variant into a missing text; calling `toString()` on it without this
        // check would pass an empty string instead.
        QCOMPARE(
            kitchenStatusFromString(text.isValid() ? std::optional<QString>(text.toString()) : std::nullopt),
            expected);
    }

    // French and English names lead to the same stations, after trimming and without regard to
    // letter case.
    void stationFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<KitchenStation>("expected");
        QTest::newRow("toutes stations") << QStringLiteral(" Toutes Stations ") << KitchenStation::all;
        QTest::newRow("garde-manger") << QStringLiteral("garde-manger") << KitchenStation::coldKitchen;
        QTest::newRow("four") << QStringLiteral("FOUR") << KitchenStation::pizza;
        QTest::newRow("rotisserie") << QStringLiteral("rotisserie") << KitchenStation::grill;
        QTest::newRow("pastry") << QStringLiteral("pastry") << KitchenStation::dessert;
        QTest::newRow("drinks") << QStringLiteral("drinks") << KitchenStation::bar;
        QTest::newRow("cuisine") << QStringLiteral("cuisine") << KitchenStation::hotKitchen;
        // A name that matches nothing goes to the hot kitchen, the same station a blank one gets,
        // so an unknown station does not fail the line.
        QTest::newRow("unknown") << QStringLiteral("wok") << KitchenStation::hotKitchen;
    }
    void stationFromString()
    {
        QFETCH(QString, text);
        QFETCH(KitchenStation, expected);
        QCOMPARE(kitchenStationFromString(text), expected);
    }

    void courseFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CourseType>("expected");
        QTest::newRow("Boissons") << QStringLiteral("Boissons") << CourseType::drinks;
        QTest::newRow("entree") << QStringLiteral("ENTREE") << CourseType::starter;
        QTest::newRow("accompagnement") << QStringLiteral("accompagnement") << CourseType::side;
        // The leading blank keeps the text from matching, so the course falls back to main and not
        // to dessert, which the next row reads from the same word without the blank.
        QTest::newRow("not trimmed") << QStringLiteral(" dessert") << CourseType::main;
        QTest::newRow("dessert") << QStringLiteral("Dessert") << CourseType::dessert;
    }
    void courseFromString()
    {
        QFETCH(QString, text);
        QFETCH(CourseType, expected);
        QCOMPARE(courseTypeFromString(text), expected);
    }

    // Modifiers may arrive as an array or as a text that itself holds JSON. Input of another shape
    // gives an empty list and does not throw, so a line is not lost over its modifiers.
    void modifiers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("expected");
        // This value is decoded twice: the outer JSON yields the text `["sans oignon",2]`, and
        // that text yields the two elements. The number 2 then becomes the text `2`.
        QTest::newRow("json text of an array")
            << QByteArray("{\"modifiers_json\":\"[\\\"sans oignon\\\",2]\"}")
            << QStringList{QStringLiteral("sans oignon"), QStringLiteral("2")};
        QTest::newRow("an array as such")
            << QByteArray(R"({"modifiers_json":["extra"]})") << QStringList{QStringLiteral("extra")};
        QTest::newRow("not json") << QByteArray(R"({"modifiers_json":"sans sel"})") << QStringList();
        // The inner text is valid JSON, but its root is an object: without an array there are no
        // modifiers, and the keys are not used in its place.
        QTest::newRow("json object") << QByteArray("{\"modifiers_json\":\"{\\\"a\\\":1}\"}") << QStringList();
    }
    void modifiers()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, expected);
        QCOMPARE(KitchenOrderItem::fromMap(object(json)).modifiers(), expected);
    }

    // Plain texts are read without a JSON document: whatever the text, the lines read as the JSON reader
    // does.
    void modifiersReadAsTheJsonReaderDoes_data()
    {
        QTest::addColumn<QString>("text");
        // The texts sit on both sides of what a simple reader could take by itself: blanks around
        // the elements, empty lists and texts, stray or missing commas, text after the closing
        // bracket, input cut short, escapes, and elements that are not texts. Whichever way a text
        // is read, the outcome has to match.
        const char *const texts[] = {
            "[\"sans oignon\",\"sauce maison\"]",
            " [ \"a\" , \"b\" ] ",
            "[\n\t\"a\"\r]",
            "[]",
            "[ ]",
            "[\"\"]",
            "[\"a\",]",
            "[\"a\" \"b\"]",
            "[\"a\"] x",
            "[\"a\"",
            "[\"a",
            "[",
            "[\"a\\\"b\"]",
            "[\"a\\\\\"]",
            "[\"\\u00e9\"]",
            "[\"a\",2,true,null]",
            "[[\"a\"]]",
            "{\"a\":1}",
            "\"a\"",
            "[\"a\"]]",
            ",[\"a\"]",
        };
        // The text doubles as the row's name, so a failure shows the input that caused it; the
        // texts must stay distinct for that.
        for (const char *text : texts)
            QTest::newRow(text) << QString::fromUtf8(text);
        QTest::newRow("accents") << QStringLiteral("[\"crème brûlée\",\"sans œuf\"]");
        QTest::newRow("arabic") << QStringLiteral("[\"بدون بصل\"]");
        QTest::newRow("emoji") << QStringLiteral("[\"piment 🌶\"]");
        // The `\t` is a C++ escape, so the string holds a real tab inside the quotes and not a
        // JSON escape.
        QTest::newRow("control character") << QStringLiteral("[\"a\tb\"]");
        // A surrogate without its other half has no valid UTF-8 form. The expected value is
        // computed from what `toUtf8()` makes of it, so a reader working straight on the UTF-16
        // text has to end up with the same result.
        QTest::newRow("lone surrogate") << (QStringLiteral("[\"a") + QChar(0xD800) + QStringLiteral("\"]"));
    }
    void modifiersReadAsTheJsonReaderDoes()
    {
        QFETCH(QString, text);
        QStringList expected;
        // The expectation comes from Qt's own parser rather than from a column. When parsing fails
        // the document is null and `array()` is empty, so malformed text expects no modifiers.
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        for (const QJsonValue &element : document.array())
            expected.append(JsonValueReading::textForm(element));
        // The text is put into the object directly, not pasted into JSON source, so its quotes and
        // backslashes reach `fromMap()` unchanged.
        const QJsonObject item{{QStringLiteral("modifiers_json"), text}};
        QCOMPARE(KitchenOrderItem::fromMap(item).modifiers(), expected);
    }

    // Three rules apply in order of strength. A void notice is hidden, whatever else is set. An
    // order marked for the TV is shown. Otherwise the order type decides: `dineIn` and `table` are
    // hidden, and the other types in these rows are shown.
    void visibleOnTv_data()
    {
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<bool>("showOnTv");
        QTest::addColumn<bool>("voidNotice");
        QTest::addColumn<bool>("visible");
        QTest::newRow("takeaway") << QStringLiteral("takeaway") << false << false << true;
        QTest::newRow("kiosk") << QStringLiteral("kiosk") << false << false << true;
        QTest::newRow("dine-in") << QStringLiteral("dineIn") << false << false << false;
        QTest::newRow("table") << QStringLiteral("table") << false << false << false;
        QTest::newRow("dine-in marked for the TV") << QStringLiteral("dineIn") << true << false << true;
        QTest::newRow("void notice, even marked") << QStringLiteral("takeaway") << true << true << false;
        // The type is compared exactly, so `DineIn` counts as some other type and is shown, unlike
        // the status and station names, where letter case does not matter.
        QTest::newRow("other letter case is not dine-in")
            << QStringLiteral("DineIn") << false << false << true;
    }
    void visibleOnTv()
    {
        QFETCH(QString, orderType);
        QFETCH(bool, showOnTv);
        QFETCH(bool, voidNotice);
        QFETCH(bool, visible);
        // Designated initializers have to follow the declaration order of the struct's members, so
        // these cannot be reordered freely.
        const KitchenOrder order({.orderType = orderType, .isVoidNotice = voidNotice, .showOnTv = showOnTv});
        QCOMPARE(order.isVisibleOnTv(), visible);
    }

    // Stations travel as integers so that -1 can stand for an order without a station, which the
    // enum has no value for.
    void resolvedStation_data()
    {
        QTest::addColumn<int>("station"); // -1: none
        QTest::addColumn<QList<int>>("items");
        QTest::addColumn<KitchenStation>("expected");
        QTest::newRow("own station wins")
            << int(KitchenStation::grill) << QList<int>{int(KitchenStation::bar)} << KitchenStation::grill;
        // A station of `all` does not count as the order's own choice: the lines are looked at,
        // and since both are for the bar, so is the order. With lines for different stations, or
        // none, the result stays `all`.
        QTest::newRow("all with two bar lines")
            << int(KitchenStation::all) << QList<int>{int(KitchenStation::bar), int(KitchenStation::bar)}
            << KitchenStation::bar;
        QTest::newRow("mixed lines") << -1 << QList<int>{int(KitchenStation::bar), int(KitchenStation::grill)}
                                     << KitchenStation::all;
        QTest::newRow("no lines") << -1 << QList<int>{} << KitchenStation::all;
    }
    void resolvedStation()
    {
        QFETCH(int, station);
        QFETCH(QList<int>, items);
        QFETCH(KitchenStation, expected);
        QList<KitchenOrderItem> lines;
        for (int itemStation : items)
            lines.append(itemOn(KitchenStation(itemStation)));
        // A negative number becomes `std::nullopt`; casting -1 to the enum instead would make a
        // station that does not exist.
        const KitchenOrder order(
            {.items = lines,
             .station = station < 0 ? std::nullopt : std::optional<KitchenStation>(KitchenStation(station))});
        QCOMPARE(order.resolvedStation(), expected);
    }

    // Members are matched in one walk over the object's keys: whatever else the object holds, each
    // field reads what a look-up of its own key gives.
    void membersReadAsTheirOwnKeys_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Gives every member this test compares a value that differs from its default where it
        // can, so a member that is skipped, or stored in another's field, shows up.
        QTest::newRow("every field") << QByteArray(
            R"({"id":"o1","order_number":"12","order_type":"takeaway","table_id":"t1","table_name":"T1","floor_name":"Rdc",)"
            R"("server_name":"Amal","created_at":"2026-12-21T12:05:00","status":"ready","tent_number":"4",)"
            R"("general_notes":"vite","guest_count":3,"station":"bar","is_void_notice":0,"void_reason":"r",)"
            R"("is_paid":1,"sale_id":"s1","daily_call_number":7,"show_on_tv":true,)"
            R"("items":[{"id":"i1","kitchen_order_id":"o1","product_id":5,"product_ref":"R","product_label":"L",)"
            R"("quantity":2,"course":"starter","status":"ready","modifiers_json":["a"],"notes":"n",)"
            R"("station":"grill","prepared_at":"2026-12-21T12:09:30Z"}]})");
        QTest::newRow("missing fields") << QByteArray(R"({"status":"ready","items":[{"station":"bar"}]})");
        // The stray keys are near misses. `QJsonObject` keeps its keys sorted, so `order_numbe`
        // comes right before `order_number` and `order_number_` right after it; a walk that
        // matched on a prefix, or stopped at the first unknown key, would misread this row.
        QTest::newRow("unknown keys between") << QByteArray(
            R"({"a":1,"id":"o1","id_":2,"idd":3,"order_numbe":"x","order_number":"12","order_number_":"y",)"
            R"("status_":"held","status":"ready","zzz":null,"items":[{"aa":1,"id":"i1","i":2,"notes_x":"no","notes":"n"}]})");
        // Keys are matched with their letter case: `ID`, `Id` and `Status` are unknown keys and
        // must not replace `id` or leave the order held.
        QTest::newRow("keys in other cases")
            << QByteArray(R"({"ID":"x","Id":"y","id":"o1","Status":"held","items":[{"ID":"z"}]})");
        QTest::newRow("keys with blanks") << QByteArray(R"({" id":"x","id ":"y","status":"ready"})");
        // Keys with accented letters must neither match a plain one, as `ordér_number` might
        // `order_number`, nor disturb the reading of the keys around them.
        QTest::newRow("keys beyond ASCII")
            << QByteArray(R"({"état":"x","id":"o1","é":"y","ordér_number":"z","status":"ready"})");
        QTest::newRow("repeated key, the last kept")
            << QByteArray(R"({"id":"first","status":"held","id":"last"})");
        // The strict numbers are left out or given real numbers here, since a wrong type in them
        // would throw and end the test before the comparisons.
        QTest::newRow("wrong types") << QByteArray(
            R"({"id":42,"order_number":12.5,"order_type":true,"table_id":[1],"server_name":{"a":1},"created_at":20261221,)"
            R"("status":1,"tent_number":false,"station":7,"is_paid":"1","show_on_tv":"true",)"
            R"("items":[{"id":7,"product_ref":["r"],"quantity":1.5,"course":2,"notes":false,"prepared_at":true}]})");
        // Null counts as absent, for the strict numbers too: guest count, call number, product id
        // and quantity read as missing and do not throw.
        QTest::newRow("nulls") << QByteArray(
            R"({"id":null,"order_number":null,"order_type":null,"server_name":null,"created_at":null,"status":null,)"
            R"("guest_count":null,"daily_call_number":null,"items":[{"id":null,"product_id":null,"quantity":null}]})");
        QTest::newRow("items not an array") << QByteArray(R"({"id":"o1","items":{"id":"i1"}})");
        QTest::newRow("lines not objects") << QByteArray(R"({"id":"o1","items":["i1",3,null,{"id":"i2"}]})");
        QTest::newRow("empty") << QByteArray("{}");
    }
    void membersReadAsTheirOwnKeys()
    {
        QFETCH(QByteArray, json);
        const QJsonObject map = object(json);
        // Guards against a typo in a row: broken JSON gives an empty object, and the comparisons
        // below would then pass by matching defaults with defaults.
        QVERIFY(!map.isEmpty() || json == "{}");
        const KitchenOrder order = KitchenOrder::fromMap(map);
        using namespace JsonValueReading;
        // Lets the look-ups below take plain literals. The view does not copy the characters,
        // which is fine for string literals, as they live as long as the program.
        const auto key = [](const char *name) { return QLatin1StringView(name); };
        QCOMPARE(order.id(), readText(map, key("id")));
        QCOMPARE(order.orderNumber(), readText(map, key("order_number"), QStringLiteral("#01")));
        QCOMPARE(order.orderType(), readText(map, key("order_type"), QStringLiteral("dineIn")));
        QCOMPARE(order.tableId(), readOptionalText(map, key("table_id")));
        QCOMPARE(order.tableName(), readOptionalText(map, key("table_name")));
        QCOMPARE(order.floorName(), readOptionalText(map, key("floor_name")));
        QCOMPARE(order.serverName(), readText(map, key("server_name"), QStringLiteral("Serveur")));
        // Without a readable date the order holds the time it was read at, which no look-up can
        // reproduce, so the comparison is left out.
        if (const auto created = readDate(map, key("created_at")))
            QCOMPARE(order.createdAt(), *created);
        QCOMPARE(order.status(), kitchenStatusFromString(readOptionalText(map, key("status"))));
        QCOMPARE(order.tentNumber(), readOptionalText(map, key("tent_number")));
        QCOMPARE(order.generalNotes(), readOptionalText(map, key("general_notes")));
        // A missing guest count reads as 0. The call number below has no such default and stays
        // without a value.
        QCOMPARE(order.guestCount(), readStrictTruncatedInteger(map, key("guest_count")).value_or(0));
        QCOMPARE(order.isVoidNotice(), readFlag(map, key("is_void_notice")));
        QCOMPARE(order.voidReason(), readOptionalText(map, key("void_reason")));
        QCOMPARE(order.isPaid(), readFlag(map, key("is_paid")));
        QCOMPARE(order.saleId(), readOptionalText(map, key("sale_id")));
        QCOMPARE(order.dailyCallNumber(), readStrictTruncatedInteger(map, key("daily_call_number")));
        QCOMPARE(order.showOnTv(), readFlag(map, key("show_on_tv")));
        // Rebuilds the list of lines with the same filter the model applies, objects alone and in
        // array order, so that index i names the same line on both sides.
        const QJsonValue items = map.value(key("items"));
        QList<QJsonObject> lines;
        for (const QJsonValue &line : items.toArray()) {
            if (line.isObject())
                lines.append(line.toObject());
        }
        // Has to come before the loop: on failure `QCOMPARE` leaves the test, so the loop does not
        // index past a shorter list.
        QCOMPARE(order.items().size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const KitchenOrderItem &item = order.items().at(i);
            const QJsonObject &line = lines.at(i);
            QCOMPARE(item.id(), readText(line, key("id")));
            QCOMPARE(item.kitchenOrderId(), readText(line, key("kitchen_order_id")));
            QCOMPARE(item.productId(), readStrictTruncatedInteger(line, key("product_id")).value_or(0));
            QCOMPARE(item.productRef(), readText(line, key("product_ref")));
            QCOMPARE(item.productLabel(), readText(line, key("product_label")));
            // A missing quantity counts as one, whereas a missing product id counts as 0.
            QCOMPARE(item.quantity(), readStrictNumber(line, key("quantity")).value_or(1));
            QCOMPARE(item.course(), courseTypeFromString(readOptionalText(line, key("course"))));
            QCOMPARE(item.status(), kitchenStatusFromString(readOptionalText(line, key("status"))));
            QCOMPARE(item.notes(), readOptionalText(line, key("notes")));
            QCOMPARE(item.station(), kitchenStationFromString(readOptionalText(line, key("station"))));
            QCOMPARE(item.preparedAt(), readDate(line, key("prepared_at")));
        }
    }

    // The order id of a line is its own value and is not filled in from the order around it:
    // `ko-2` is kept under order `ko-1`, and a line without the member has an empty id, not
    // `ko-1`.
    void lineSharesItsOrdersIdText()
    {
        const KitchenOrder order = KitchenOrder::fromMap(
            object(R"({"id":"ko-1","items":[{"kitchen_order_id":"ko-1"},{"kitchen_order_id":"ko-2"},{}]})"));
        QCOMPARE(order.items().at(0).kitchenOrderId(), QStringLiteral("ko-1"));
        QCOMPARE(order.items().at(1).kitchenOrderId(), QStringLiteral("ko-2"));
        QCOMPARE(order.items().at(2).kitchenOrderId(), QString());
        QVERIFY(order.items().at(2).kitchenOrderId().isEmpty());
    }

    // A whole list read again: each order reads as fromMap() reads it, and an object unchanged since
    // the last list gives back the very order read then.
    void listReadAgain_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // Per order of `after`: shared with the order read from `before` at that index, or -1 (read afresh).
        QTest::addColumn<QList<int>>("sharedWith");
        // Orders a to d all have a creation time. Without one an order is read afresh at each
        // reading, and no row could expect it to be shared.
        const QByteArray a =
            R"({"id":"a","order_number":"1","created_at":"2026-12-21T12:00:00","items":[{"id":"a1"}]})";
        const QByteArray b =
            R"({"id":"b","order_number":"2","created_at":"2026-12-21T12:01:00","status":"ready"})";
        const QByteArray c = R"({"id":"c","order_number":"3","created_at":"2026-12-21T12:02:00"})";
        const QByteArray d = R"({"id":"d","order_number":"4","created_at":"2026-12-21T12:03:00"})";
        // Joins the texts into a JSON array without checking them, so a row can also pass elements
        // that are not objects.
        const auto list = [](std::initializer_list<QByteArray> orders) {
            QByteArrayList texts(orders);
            return '[' + texts.join(',') + ']';
        };
        QTest::newRow("same list") << list({a, b, c}) << list({a, b, c}) << QList<int>{0, 1, 2};
        QTest::newRow("one added at the end") << list({a, b}) << list({a, b, c}) << QList<int>{0, 1, -1};
        // Sharing does not depend on position: with one order inserted in front, b moves from
        // index 0 to 1 and c from 1 to 2, and both are still found.
        QTest::newRow("one added first") << list({b, c}) << list({a, b, c}) << QList<int>{-1, 0, 1};
        QTest::newRow("one gone") << list({a, b, c}) << list({a, c}) << QList<int>{0, 2};
        // Marks how far the reader looks for an unchanged order. In the row above, c is found
        // again past one missing order; here two neighbours are gone, and d, though unchanged, is
        // read afresh. That costs time but gives the same content.
        QTest::newRow("two gone together") << list({a, b, c, d}) << list({a, d}) << QList<int>{0, -1};
        // Replacing b's status changes that order alone: it is read afresh, while the unchanged
        // orders on either side of it are still shared.
        QTest::newRow("one changed") << list({a, b, c})
                                     << list({a, QByteArray(b).replace("ready", "served"), c})
                                     << QList<int>{0, -1, 2};
        // The change lies inside a line, not among the order's own members, and must still prevent
        // reuse; otherwise the edited line would stay out of date.
        QTest::newRow("a line changed")
            << list({a, b}) << list({QByteArray(a).replace("a1", "a2"), b}) << QList<int>{-1, 1};
        QTest::newRow("integer then real")
            << list({R"({"id":"a","order_number":1,"created_at":"2026-12-21T12:00:00"})"})
            << list({R"({"id":"a","order_number":1.5,"created_at":"2026-12-21T12:00:00"})"})
            << QList<int>{-1};
        // The replacement works on the end of the text: `}]}` becomes `}],"is_paid":1}`, which
        // adds one member and leaves the others alone. An object that has merely grown must not
        // pass for unchanged.
        QTest::newRow("a key more") << list({a}) << list({QByteArray(a).replace("}]}", "}],\"is_paid\":1}")})
                                    << QList<int>{-1};
        QTest::newRow("same text, other case")
            << list({a}) << list({QByteArray(a).replace("\"a\"", "\"A\"")}) << QList<int>{-1};
        // The object is identical both times, but its creation time came from the clock and not
        // from the JSON, so the order is not reused. The order b beside it still is.
        QTest::newRow("no creation time, read again")
            << list({R"({"id":"x"})", b}) << list({R"({"id":"x"})", b}) << QList<int>{-1, 1};
        QTest::newRow("unreadable creation time, read again")
            << list({R"({"id":"x","created_at":"hier"})"}) << list({R"({"id":"x","created_at":"hier"})"})
            << QList<int>{-1};
        // The indices count orders, not array elements. Before, a and b are orders 0 and 1
        // although they are elements 1 and 3; after, the text between them is skipped.
        QTest::newRow("elements not objects")
            << list({"1", a, "null", b}) << list({a, "\"b\"", b}) << QList<int>{0, 1};
        QTest::newRow("empty object") << list({"{}"}) << list({"{}"}) << QList<int>{-1};
        QTest::newRow("from nothing") << QByteArray("[]") << list({a}) << QList<int>{-1};
        QTest::newRow("to nothing") << list({a}) << QByteArray("[]") << QList<int>{};
    }
    void listReadAgain()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QList<int>, sharedWith);
        // One reader serves both calls: the first list it reads is what the second is compared
        // with.
        KitchenOrderListReader reader;
        const QList<KitchenOrder> first = reader.read(array(before));
        const QList<KitchenOrder> second = reader.read(array(after));
        QList<QJsonObject> objects;
        for (const QJsonValue &element : array(after)) {
            if (element.isObject())
                objects.append(element.toObject());
        }
        QCOMPARE(second.size(), objects.size());
        // Catches a row whose `sharedWith` list has the wrong length before the loop indexes into
        // it.
        QCOMPARE(second.size(), sharedWith.size());
        for (qsizetype i = 0; i < second.size(); ++i) {
            // The same object read on its own, with no earlier list involved, is the reference:
            // reuse may save work but must not change what an order says.
            const KitchenOrder fresh = KitchenOrder::fromMap(objects.at(i));
            // Read with the clock, an order takes the time it is read at: all else reads the same.
            if (!JsonValueReading::readDate(objects.at(i), QLatin1StringView("created_at")))
                QVERIFY(second.at(i).createdAt() >= first.value(0).createdAt());
            else
                QCOMPARE(describe(second.at(i)), describe(fresh));
            const int shared = sharedWith.at(i);
            // Demands sharing for an index of 0 or more. For -1 both sides are false, and the
            // short circuit keeps `first.at(-1)` from being evaluated; the loop below then does
            // the actual check.
            QVERIFY2((shared >= 0) == (shared >= 0 && second.at(i).sharesDataWith(first.at(shared))),
                     qPrintable(QStringLiteral("order %1").arg(i)));
            // Runs for orders expected to be read afresh, as the condition on `shared` ends it at
            // once for the others. It looks at the whole first list, so sharing with an unexpected
            // neighbour is caught too.
            for (qsizetype j = 0; shared < 0 && j < first.size(); ++j)
                QVERIFY(!second.at(i).sharesDataWith(first.at(j)));
        }
    }

    // The reader keeps its last good list when a reading fails, so one malformed answer does not
    // cost it the orders it could still share.
    void listThatThrowsLeavesTheLastOne()
    {
        KitchenOrderListReader reader;
        const QJsonArray good = array(R"([{"id":"a","created_at":"2026-12-21T12:00:00"}])");
        const QList<KitchenOrder> first = reader.read(good);
        // The first object reads well and the second throws on its guest count. The order `b`,
        // already read by then, must not take the place of what the reader remembers.
        QVERIFY_THROWS_EXCEPTION(
            ParseError,
            reader.read(array(R"([{"id":"b","created_at":"2026-12-21T12:00:00"},{"guest_count":"x"}])")));
        // Sharing data with the very first reading shows that the remembered list came through the
        // exception intact.
        QVERIFY(reader.read(good).first().sharesDataWith(first.first()));
        // After `clear()` the same JSON gives a new order, equal in content but sharing nothing.
        // The fixed creation time is what makes the two descriptions comparable.
        reader.clear();
        const QList<KitchenOrder> afresh = reader.read(good);
        QVERIFY(!afresh.first().sharesDataWith(first.first()));
        QCOMPARE(describe(afresh.first()), describe(first.first()));
    }

    void copies()
    {
        const KitchenOrder order = KitchenOrder::fromMap(object(
            R"({"id":"o1","order_number":"A12","items":[{"id":"i1","prepared_at":"2026-12-21T10:00:00"}]})"));
        const KitchenOrder ready = order.copyWith(KitchenStatus::ready, std::nullopt, true);
        QCOMPARE(ready.status(), KitchenStatus::ready);
        QVERIFY(ready.isPaid());
        QCOMPARE(ready.orderNumber(), QStringLiteral("A12"));
        // The JSON has no creation time, so the order took it from the clock. The copy must carry
        // that value over: reading the clock again would give the order a new age.
        QCOMPARE(ready.createdAt(), order.createdAt());
        QCOMPARE(ready.items().size(), 1);
        // Copying leaves the source as it was: it still has the default status, not the one given
        // to the copy.
        QCOMPARE(order.status(), KitchenStatus::pending);

        const KitchenOrderItem item = order.items().first();
        const KitchenOrderItem kept = item.copyWith(KitchenStatus::ready);
        // A preparation time that is not passed is kept, so changing a line's status does not
        // erase when it was prepared. The last check passes one and expects it to replace the old.
        QCOMPARE(kept.preparedAt(), item.preparedAt());
        const QDateTime later(QDate(2026, 12, 21), QTime(10, 5));
        QCOMPARE(item.copyWith(std::nullopt, later).preparedAt(), later);
    }
};

// Runs the tests with a `QCoreApplication`, so no display is needed. The `.moc` include that
// follows is there because the `Q_OBJECT` class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestKitchenOrders)
#include "tst_kitchen_orders.moc"
