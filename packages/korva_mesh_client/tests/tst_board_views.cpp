#include <QJsonArray>
#include <QStandardPaths>
#include <QTest>

#include "test_support.h"

namespace {

QJsonObject order(const QString &id, const QString &number, const QString &type, const QString &status,
                  const QString &createdAt, bool paid = false, bool showOnTv = false)
{
    return {{QStringLiteral("id"), id},           {QStringLiteral("order_number"), number},
            {QStringLiteral("order_type"), type}, {QStringLiteral("status"), status},
            {QStringLiteral("created_at"), QStringLiteral("2026-12-21T") + createdAt + QStringLiteral(":00")},
            {QStringLiteral("is_paid"), paid},    {QStringLiteral("show_on_tv"), showOnTv}};
}

QStringList ids(const QList<KitchenOrder> &orders)
{
    QStringList result;
    for (const KitchenOrder &entry : orders)
        result.append(entry.id());
    return result;
}

} // namespace

class TestBoardViews : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingClient> clientWith(ClientFixture &fixture, const QJsonArray &orders)
    {
        auto client = fixture.makeClient();
        client->applySnapshot({{QStringLiteral("kitchen_orders"), orders}});
        return client;
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void views_data()
    {
        QTest::addColumn<QJsonArray>("orders");
        QTest::addColumn<QStringList>("preparing");
        QTest::addColumn<QStringList>("ready");
        const QString takeaway = QStringLiteral("takeaway");
        QTest::newRow("empty") << QJsonArray() << QStringList() << QStringList();
        QTest::newRow("hidden orders")
            << QJsonArray{order(QStringLiteral("dine"), QStringLiteral("1"), QStringLiteral("dineIn"), QStringLiteral("ready"), QStringLiteral("10:00")),
                          order(QStringLiteral("held"), QStringLiteral("2"), takeaway, QStringLiteral("held"), QStringLiteral("10:00")),
                          order(QStringLiteral("served"), QStringLiteral("3"), takeaway, QStringLiteral("served"), QStringLiteral("10:00")),
                          order(QStringLiteral("shown"), QStringLiteral("4"), QStringLiteral("dineIn"), QStringLiteral("ready"), QStringLiteral("10:00"), false, true)}
            << QStringList() << QStringList{QStringLiteral("shown")};
        QTest::newRow("#12 and 12 are one ticket, kiosk 12 another")
            << QJsonArray{order(QStringLiteral("a"), QStringLiteral("#12"), takeaway, QStringLiteral("ready"), QStringLiteral("10:00")),
                          order(QStringLiteral("b"), QStringLiteral("12"), QStringLiteral(" Takeaway "), QStringLiteral("ready"), QStringLiteral("10:05")),
                          order(QStringLiteral("c"), QStringLiteral("12"), QStringLiteral("kiosk"), QStringLiteral("ready"), QStringLiteral("10:01"))}
            << QStringList() << QStringList{QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("numberless orders stand alone")
            << QJsonArray{order(QStringLiteral("x"), QStringLiteral("#"), takeaway, QStringLiteral("preparing"), QStringLiteral("10:00")),
                          order(QStringLiteral("y"), QStringLiteral(""), takeaway, QStringLiteral("preparing"), QStringLiteral("10:01"))}
            << QStringList{QStringLiteral("x"), QStringLiteral("y")} << QStringList();
        QTest::newRow("a ticket half ready is in preparation, shown by its oldest part")
            << QJsonArray{order(QStringLiteral("old"), QStringLiteral("7"), takeaway, QStringLiteral("ready"), QStringLiteral("10:00")),
                          order(QStringLiteral("new"), QStringLiteral("7"), takeaway, QStringLiteral("pending"), QStringLiteral("10:05"))}
            << QStringList{QStringLiteral("old")} << QStringList();
        QTest::newRow("ordering")
            << QJsonArray{order(QStringLiteral("r1"), QStringLiteral("1"), takeaway, QStringLiteral("ready"), QStringLiteral("10:00")),
                          order(QStringLiteral("r2"), QStringLiteral("2"), takeaway, QStringLiteral("ready"), QStringLiteral("10:10")),
                          order(QStringLiteral("r3"), QStringLiteral("3"), takeaway, QStringLiteral("ready"), QStringLiteral("10:05")),
                          order(QStringLiteral("p1"), QStringLiteral("4"), takeaway, QStringLiteral("preparing"), QStringLiteral("10:00")),
                          order(QStringLiteral("p2"), QStringLiteral("5"), takeaway, QStringLiteral("preparing"), QStringLiteral("10:10")),
                          order(QStringLiteral("p3"), QStringLiteral("6"), takeaway, QStringLiteral("pending"), QStringLiteral("10:05"))}
            << QStringList{QStringLiteral("p1"), QStringLiteral("p3"), QStringLiteral("p2")}
            << QStringList{QStringLiteral("r2"), QStringLiteral("r3"), QStringLiteral("r1")};
    }
    void views()
    {
        QFETCH(QJsonArray, orders);
        QFETCH(QStringList, preparing);
        QFETCH(QStringList, ready);
        ClientFixture fixture;
        auto client = clientWith(fixture, orders);
        QCOMPARE(ids(client->counterPreparingOrders()), preparing);
        QCOMPARE(ids(client->counterReadyOrders()), ready);
    }

    void mergedFlags()
    {
        ClientFixture fixture;
        const QString takeaway = QStringLiteral("takeaway");
        auto client = clientWith(
            fixture, QJsonArray{order(QStringLiteral("paid"), QStringLiteral("9"), takeaway, QStringLiteral("ready"), QStringLiteral("10:00"), true),
                                order(QStringLiteral("newest"), QStringLiteral("9"), takeaway, QStringLiteral("ready"), QStringLiteral("10:05"), false),
                                order(QStringLiteral("alone"), QStringLiteral("10"), takeaway, QStringLiteral("ready"), QStringLiteral("09:00"), true)});
        const QList<KitchenOrder> ready = client->counterReadyOrders();
        QCOMPARE(ids(ready), (QStringList{QStringLiteral("newest"), QStringLiteral("alone")}));
        QVERIFY(ready.first().isPaid());
        QCOMPARE(ready.first().status(), KitchenStatus::ready);
        // The stored order itself is untouched.
        QVERIFY(!client->kitchenOrders()[1].isPaid());
        QVERIFY(ready.last().isPaid());
    }
};

QTEST_GUILESS_MAIN(TestBoardViews)
#include "tst_board_views.moc"
