#include <QJsonDocument>
#include <QTest>

#include "models/hospitality_promotions.h"
#include "utils/parse_error.h"

namespace {
// Stops the whole test program on malformed input. Otherwise a typo in a row would become an empty
// map and pass unnoticed wherever defaults or an empty list are expected.
QJsonObject object(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        qFatal("test JSON is not an object: %s", json.constData());
    return document.object();
}
} // namespace

class TestPromotions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ruleDays_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QList<qint64>>("days");
        QTest::newRow("out of the week and unreadable entries dropped")
            << QByteArray("{\"days_json\":\"[0,1,8,\\\"7\\\",\\\"lundi\\\",2.5]\"}") << QList<qint64>{1, 7};
        QTest::newRow("days_json that is not json")
            << QByteArray(R"({"days_json":"lundi, mardi"})") << QList<qint64>{};
        QTest::newRow("days_json wins over days_of_week")
            << QByteArray("{\"days_json\":\"[3]\",\"days_of_week\":[5,6]}") << QList<qint64>{3};
        QTest::newRow("unparsable days_json still hides days_of_week")
            << QByteArray("{\"days_json\":\"[1,\",\"days_of_week\":[5,6]}") << QList<qint64>{};
        QTest::newRow("days_json holding an object")
            << QByteArray("{\"days_json\":\"{\\\"a\\\":1}\"}") << QList<qint64>{};
        QTest::newRow("blank days_json falls to days_of_week")
            << QByteArray(R"({"days_json":"  ","days_of_week":[2,"3",9,null]})") << QList<qint64>{2, 3};
        QTest::newRow("days_json as an array is not a text")
            << QByteArray(R"({"days_json":[1,2],"days_of_week":[4]})") << QList<qint64>{4};
        QTest::newRow("days_of_week as a text")
            << QByteArray(R"({"days_of_week":"[1,2]"})") << QList<qint64>{};
        QTest::newRow("none") << QByteArray("{}") << QList<qint64>{};
    }
    void ruleDays()
    {
        QFETCH(QByteArray, json);
        QFETCH(QList<qint64>, days);
        QCOMPARE(PricingRule::fromMap(object(json)).daysOfWeek(), days);
    }

    void activeFlags_data()
    {
        QTest::addColumn<QByteArray>("json"); // empty: absent
        QTest::addColumn<bool>("active");
        QTest::newRow("absent") << QByteArray() << true;
        QTest::newRow("null") << QByteArray("null") << true;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("text 0") << QByteArray("\"0\"") << true;
        QTest::newRow("text false") << QByteArray("\"false\"") << true;
    }
    void activeFlags()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, active);
        const QJsonObject map = json.isEmpty()
                                    ? QJsonObject()
                                    : object("{\"is_active\":" + json + ",\"is_required\":" + json + "}");
        QCOMPARE(PricingRule::fromMap(map).isActive(), active);
        QCOMPARE(ComboMenu::fromMap(map).isActive(), active);
        QCOMPARE(ComboSlot::fromMap(map).isRequired(), active);
    }

    void ruleValues()
    {
        const PricingRule rule = PricingRule::fromMap(
            object(R"({"id":3,"name":"Happy hour","discount_type":"percentage","discount_value":15,)"
                   R"("target_scope":"category","target_category":"Boissons","target_product_id":"12",)"
                   R"("start_time":"17:00","end_time":"19:00","priority":2.9})"));
        // A numeric id is accepted and becomes text.
        QCOMPARE(rule.id(), QStringLiteral("3"));
        QCOMPARE(rule.discountValue(), 15.0);
        QCOMPARE(rule.targetCategory(), QStringLiteral("Boissons"));
        // Unlike the fields in strictNumbersFail, the product id may come as text: "12" converts
        // to 12.
        QCOMPARE(rule.targetProductId(), qint64(12));
        QCOMPARE(rule.startTime(), QStringLiteral("17:00"));
        // The fraction is cut, not rounded: 2.9 gives 2, not 3.
        QCOMPARE(rule.priority(), 2);
        // Text that is not a number gives a value that tests false, and no exception.
        QVERIFY(!PricingRule::fromMap(object(R"({"target_product_id":"douze"})")).targetProductId());
    }

    void strictNumbersFail_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("rule discount as text")
            << QStringLiteral("rule") << QByteArray(R"({"discount_value":"10"})");
        QTest::newRow("rule priority as text") << QStringLiteral("rule") << QByteArray(R"({"priority":"1"})");
        QTest::newRow("menu price as text") << QStringLiteral("menu") << QByteArray(R"({"price_ttc":"89"})");
        QTest::newRow("menu rate as boolean") << QStringLiteral("menu") << QByteArray(R"({"vat_rate":true})");
        QTest::newRow("slot quantity as text") << QStringLiteral("slot") << QByteArray(R"({"quantity":"2"})");
        QTest::newRow("slot ids as text")
            << QStringLiteral("slot") << QByteArray(R"({"allowed_product_ids":"3,4"})");
        QTest::newRow("slot ids as object")
            << QStringLiteral("slot") << QByteArray(R"({"allowed_product_ids":{}})");
        QTest::newRow("a bad slot in the slots array")
            << QStringLiteral("menu") << QByteArray(R"({"slots":[{"name":"Plat"},{"quantity":"1"}]})");
    }
    void strictNumbersFail()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        const QJsonObject map = object(json);
        if (record == u"rule") {
            QVERIFY_THROWS_EXCEPTION(ParseError, PricingRule::fromMap(map));
        } else if (record == u"menu") {
            QVERIFY_THROWS_EXCEPTION(ParseError, ComboMenu::fromMap(map));
        } else {
            QVERIFY_THROWS_EXCEPTION(ParseError, ComboSlot::fromMap(map));
        }
    }

    void allowedProductIds_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("positive ids kept")
            << QByteArray(R"({"allowed_product_ids":[3,-1,"4","x",0,2.5]})") << QList<qint64>{3, 4};
        QTest::newRow("null") << QByteArray(R"({"allowed_product_ids":null})") << QList<qint64>{};
        QTest::newRow("absent") << QByteArray("{}") << QList<qint64>{};
    }
    void allowedProductIds()
    {
        QFETCH(QByteArray, json);
        QFETCH(QList<qint64>, ids);
        QCOMPARE(ComboSlot::fromMap(object(json)).allowedProductIds(), ids);
    }

    void slotValues()
    {
        const ComboSlot slot = ComboSlot::fromMap(
            object(R"({"name":"Boisson","allowed_category":"Boissons","quantity":2.8,"is_required":0})"));
        QCOMPARE(slot.name(), QStringLiteral("Boisson"));
        QCOMPARE(slot.allowedCategory(), QStringLiteral("Boissons"));
        // The quantity is cut from 2.8 to 2, in the same way as a rule's priority.
        QCOMPARE(slot.quantity(), 2);
        QVERIFY(!slot.isRequired());
    }

    void menuSlots_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("slots_json with a non-object element")
            << QByteArray(
                   "{\"slots_json\":\"[{\\\"name\\\":\\\"Plat\\\"},3,{\\\"name\\\":\\\"Dessert\\\"}]\"}")
            << QStringList{QStringLiteral("Plat"), QStringLiteral("Dessert")};
        QTest::newRow("a bad slot in slots_json drops them all")
            << QByteArray("{\"slots_json\":\"[{\\\"name\\\":\\\"Plat\\\"},{\\\"quantity\\\":\\\"1\\\"}]\"}")
            << QStringList{};
        QTest::newRow("slots_json that is not json")
            << QByteArray(R"({"slots_json":"Plat + Boisson"})") << QStringList{};
        QTest::newRow("slots_json wins over slots")
            << QByteArray(
                   "{\"slots_json\":\"[{\\\"name\\\":\\\"Plat\\\"}]\",\"slots\":[{\"quantity\":\"x\"}]}")
            << QStringList{QStringLiteral("Plat")};
        QTest::newRow("blank slots_json falls to slots")
            << QByteArray(R"({"slots_json":" ","slots":[{"name":"Entrée"},"Plat"]})")
            << QStringList{QStringLiteral("Entrée")};
        QTest::newRow("slots not an array") << QByteArray(R"({"slots":{"name":"Plat"}})") << QStringList{};
    }
    void menuSlots()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, names);
        QStringList read;
        const ComboMenu menu = ComboMenu::fromMap(object(json));
        for (const ComboSlot &slot : menu.comboSlots())
            read.append(slot.name());
        QCOMPARE(read, names);
    }

    void menuValues()
    {
        const ComboMenu menu = ComboMenu::fromMap(
            object(R"({"id":"c1","name":"Menu Smash","category":"Menus","price_ttc":89.5,"vat_rate":10,)"
                   R"("image_path":"media/menu.webp","description":"Burger, frites et boisson"})"));
        QCOMPARE(menu.id(), QStringLiteral("c1"));
        QCOMPARE(menu.priceTtc(), 89.5);
        QCOMPARE(menu.vatRate(), 10.0);
        QCOMPARE(menu.imagePath(), QStringLiteral("media/menu.webp"));
        QCOMPARE(menu.description(), QStringLiteral("Burger, frites et boisson"));
        // The JSON has neither is_active nor a slot list: a missing flag means active, and a
        // missing list means no slots.
        QVERIFY(menu.isActive());
        QVERIFY(menu.comboSlots().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPromotions)
#include "tst_promotions.moc"
