#include <QJsonDocument>
#include <QTest>

#include "utils/json_value_reading.h"
#include "utils/ordered_json.h"

using namespace JsonValueReading;

class TestJsonValueReading : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textForm_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << QByteArray(R"({"v":5})") << QStringLiteral("5");
        QTest::newRow("real") << QByteArray(R"({"v":9000.5})") << QStringLiteral("9000.5");
        QTest::newRow("negative integer") << QByteArray(R"({"v":-12})") << QStringLiteral("-12");
        QTest::newRow("true") << QByteArray(R"({"v":true})") << QStringLiteral("true");
        QTest::newRow("text kept as is") << QByteArray(R"({"v":"  a b "})") << QStringLiteral("  a b ");
        QTest::newRow("array") << QByteArray(R"({"v":[1,"x"]})") << QStringLiteral(R"([1,"x"])");
    }
    void textForm()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(JsonValueReading::textForm(QJsonDocument::fromJson(json).object().value(QLatin1StringView("v"))),
                 expected);
    }

    void lenientInteger_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QByteArray(R"({"v":9000})") << qint64(9000);
        QTest::newRow("text") << QByteArray(R"({"v":"9000"})") << qint64(9000);
        QTest::newRow("text with blanks") << QByteArray(R"({"v":" 42 "})") << qint64(42);
        QTest::newRow("signed text") << QByteArray(R"({"v":"-7"})") << qint64(-7);
        QTest::newRow("letters") << QByteArray(R"({"v":"abc"})") << qint64(8089);
        QTest::newRow("hexadecimal text") << QByteArray(R"({"v":"0x10"})") << qint64(8089);
        QTest::newRow("real with fraction") << QByteArray(R"({"v":9000.5})") << qint64(8089);
        QTest::newRow("real text") << QByteArray(R"({"v":"12.0"})") << qint64(8089);
        QTest::newRow("null") << QByteArray(R"({"v":null})") << qint64(8089);
        QTest::newRow("absent") << QByteArray(R"({})") << qint64(8089);
        QTest::newRow("boolean") << QByteArray(R"({"v":true})") << qint64(8089);
    }
    void lenientInteger()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, expected);
        QCOMPARE(readLenientInteger(QJsonDocument::fromJson(json).object(), QLatin1StringView("v"), 8089), expected);
    }

    void orderedObjectKeepsInsertionOrderAndUtf8()
    {
        OrderedJsonObject inner;
        inner.insert(QStringLiteral("z"), 1).insert(QStringLiteral("a"), QStringLiteral("é"));
        OrderedJsonObject outer;
        outer.insert(QStringLiteral("zeta"), inner)
            .insert(QStringLiteral("alpha"), QList<OrderedJsonObject>{inner, inner})
            .insert(QStringLiteral("mid"), QJsonValue());
        QCOMPARE(outer.toJson(),
                 QByteArray(R"({"zeta":{"z":1,"a":"é"},"alpha":[{"z":1,"a":"é"},{"z":1,"a":"é"}],"mid":null})"));
        QCOMPARE(outer.keys(), (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha"), QStringLiteral("mid")}));
        // Re-inserting a key replaces its value in place.
        outer.insert(QStringLiteral("zeta"), 2);
        QCOMPARE(outer.toJson().left(10), QByteArray(R"({"zeta":2,)"));
    }
};

QTEST_GUILESS_MAIN(TestJsonValueReading)
#include "tst_json_value_reading.moc"
