#include <QJsonDocument>
#include <QTest>

#include "models/restaurant/kitchen_order_model.h"
#include "utils/parse_error.h"

namespace {
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

KitchenOrderItem itemOn(KitchenStation station)
{
    return KitchenOrderItem({.station = station});
}
} // namespace

Q_DECLARE_METATYPE(KitchenStatus)
Q_DECLARE_METATYPE(KitchenStation)
Q_DECLARE_METATYPE(CourseType)

class TestKitchenOrders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyObjectDefaults()
    {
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

    void textsAndDates()
    {
        const KitchenOrder order = KitchenOrder::fromMap(
            object(R"({"id":42,"order_number":12,"table_id":7,"created_at":"2026-12-21T12:05:00","daily_call_number":31.9,)"
                   R"("items":[{"prepared_at":"plus tard"},{"prepared_at":"2026-12-21T12:09:30Z","quantity":2.5,"product_id":9.7}]})"));
        QCOMPARE(order.id(), QStringLiteral("42"));
        QCOMPARE(order.orderNumber(), QStringLiteral("12"));
        QCOMPARE(order.tableId(), QStringLiteral("7"));
        QCOMPARE(order.createdAt(), QDateTime(QDate(2026, 12, 21), QTime(12, 5)));
        QCOMPARE(order.dailyCallNumber(), qint64(31));
        QCOMPARE(order.items().size(), 2);
        QVERIFY(!order.items()[0].preparedAt().has_value());
        QCOMPARE(order.items()[1].preparedAt()->toUTC(), QDateTime(QDate(2026, 12, 21), QTime(12, 9, 30), Qt::UTC));
        QCOMPARE(order.items()[1].quantity(), 2.5);
        QCOMPARE(order.items()[1].productId(), 9);

        const QDateTime before = QDateTime::currentDateTime();
        const KitchenOrder undated = KitchenOrder::fromMap(object(R"({"created_at":"hier"})"));
        QVERIFY(undated.createdAt() >= before);
    }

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
        const KitchenOrder order = KitchenOrder::fromMap(
            object("{\"is_paid\":" + value + ",\"show_on_tv\":" + value + ",\"is_void_notice\":" + value + "}"));
        QCOMPARE(order.isPaid(), expected);
        QCOMPARE(order.showOnTv(), expected);
        QCOMPARE(order.isVoidNotice(), expected);
    }

    void itemsArray_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("count");
        QTest::newRow("object instead of array") << QByteArray(R"({"items":{"id":"a"}})") << 0;
        QTest::newRow("mixed elements") << QByteArray(R"({"items":[3,"x",{"id":"a"},null]})") << 1;
        QTest::newRow("text") << QByteArray(R"({"items":"[]"})") << 0;
    }
    void itemsArray()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, count);
        QCOMPARE(KitchenOrder::fromMap(object(json)).items().size(), count);
    }

    void strictNumbersFailTheOrder_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("guest count as text") << QByteArray(R"({"guest_count":"4"})");
        QTest::newRow("call number as boolean") << QByteArray(R"({"daily_call_number":true})");
        QTest::newRow("item product id as text") << QByteArray(R"({"items":[{"product_id":"12"}]})");
        QTest::newRow("item quantity as object") << QByteArray(R"({"items":[{"id":"a"},{"quantity":{}}]})");
    }
    void strictNumbersFailTheOrder()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(ParseError, KitchenOrder::fromMap(object(json)));
    }

    void stations()
    {
        QVERIFY(!KitchenOrder::fromMap(object(R"({"station":"   "})")).station().has_value());
        QCOMPARE(KitchenOrderItem::fromMap(object(R"({"station":"   "})")).station(), KitchenStation::hotKitchen);
        QCOMPARE(KitchenOrderItem::fromMap({}).station(), KitchenStation::hotKitchen);
        QCOMPARE(KitchenOrder::fromMap(object(R"({"station":" BAR "})")).station(), KitchenStation::bar);
    }

    void statusFromString_data()
    {
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<KitchenStatus>("expected");
        QTest::newRow("READY") << QVariant(QStringLiteral("READY")) << KitchenStatus::ready;
        QTest::newRow("leading space is not trimmed") << QVariant(QStringLiteral(" ready")) << KitchenStatus::pending;
        QTest::newRow("pret") << QVariant(QStringLiteral("Pret")) << KitchenStatus::ready;
        QTest::newRow("suite") << QVariant(QStringLiteral("suite")) << KitchenStatus::held;
        QTest::newRow("en_preparation") << QVariant(QStringLiteral("EN_PREPARATION")) << KitchenStatus::preparing;
        QTest::newRow("annule") << QVariant(QStringLiteral("annule")) << KitchenStatus::cancelled;
        QTest::newRow("servi") << QVariant(QStringLiteral("servi")) << KitchenStatus::served;
        QTest::newRow("none") << QVariant() << KitchenStatus::pending;
    }
    void statusFromString()
    {
        QFETCH(QVariant, text);
        QFETCH(KitchenStatus, expected);
        QCOMPARE(kitchenStatusFromString(text.isValid() ? std::optional<QString>(text.toString()) : std::nullopt),
                 expected);
    }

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
        QTest::newRow("not trimmed") << QStringLiteral(" dessert") << CourseType::main;
        QTest::newRow("dessert") << QStringLiteral("Dessert") << CourseType::dessert;
    }
    void courseFromString()
    {
        QFETCH(QString, text);
        QFETCH(CourseType, expected);
        QCOMPARE(courseTypeFromString(text), expected);
    }

    void modifiers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("json text of an array") << QByteArray("{\"modifiers_json\":\"[\\\"sans oignon\\\",2]\"}")
                                               << QStringList{QStringLiteral("sans oignon"), QStringLiteral("2")};
        QTest::newRow("an array as such") << QByteArray(R"({"modifiers_json":["extra"]})")
                                          << QStringList{QStringLiteral("extra")};
        QTest::newRow("not json") << QByteArray(R"({"modifiers_json":"sans sel"})") << QStringList();
        QTest::newRow("json object") << QByteArray("{\"modifiers_json\":\"{\\\"a\\\":1}\"}") << QStringList();
    }
    void modifiers()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, expected);
        QCOMPARE(KitchenOrderItem::fromMap(object(json)).modifiers(), expected);
    }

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
        QTest::newRow("other letter case is not dine-in") << QStringLiteral("DineIn") << false << false << true;
    }
    void visibleOnTv()
    {
        QFETCH(QString, orderType);
        QFETCH(bool, showOnTv);
        QFETCH(bool, voidNotice);
        QFETCH(bool, visible);
        const KitchenOrder order({.orderType = orderType, .isVoidNotice = voidNotice, .showOnTv = showOnTv});
        QCOMPARE(order.isVisibleOnTv(), visible);
    }

    void resolvedStation_data()
    {
        QTest::addColumn<int>("station"); // -1: none
        QTest::addColumn<QList<int>>("items");
        QTest::addColumn<KitchenStation>("expected");
        QTest::newRow("own station wins") << int(KitchenStation::grill) << QList<int>{int(KitchenStation::bar)}
                                          << KitchenStation::grill;
        QTest::newRow("all with two bar lines") << int(KitchenStation::all)
                                                << QList<int>{int(KitchenStation::bar), int(KitchenStation::bar)}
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
        const KitchenOrder order({.items = lines,
                                  .station = station < 0 ? std::nullopt
                                                         : std::optional<KitchenStation>(KitchenStation(station))});
        QCOMPARE(order.resolvedStation(), expected);
    }

    void copies()
    {
        const KitchenOrder order = KitchenOrder::fromMap(
            object(R"({"id":"o1","order_number":"A12","items":[{"id":"i1","prepared_at":"2026-12-21T10:00:00"}]})"));
        const KitchenOrder ready = order.copyWith(KitchenStatus::ready, std::nullopt, true);
        QCOMPARE(ready.status(), KitchenStatus::ready);
        QVERIFY(ready.isPaid());
        QCOMPARE(ready.orderNumber(), QStringLiteral("A12"));
        QCOMPARE(ready.createdAt(), order.createdAt());
        QCOMPARE(ready.items().size(), 1);
        QCOMPARE(order.status(), KitchenStatus::pending);

        const KitchenOrderItem item = order.items().first();
        const KitchenOrderItem kept = item.copyWith(KitchenStatus::ready);
        QCOMPARE(kept.preparedAt(), item.preparedAt());
        const QDateTime later(QDate(2026, 12, 21), QTime(10, 5));
        QCOMPARE(item.copyWith(std::nullopt, later).preparedAt(), later);
    }
};

QTEST_GUILESS_MAIN(TestKitchenOrders)
#include "tst_kitchen_orders.moc"
