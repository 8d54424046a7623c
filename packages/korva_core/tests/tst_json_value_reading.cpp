/*
 * Checks the readers that turn loosely typed JSON members into texts, integers, flags and dates,
 * and the JSON object that keeps its insertion order. Most tests come in pairs: a `_data` slot
 * fills a table, and Qt then runs the slot of the same name once per row, fetching the columns by
 * name. The time zone is set once, before the other slots, so expected local dates and parsed ones
 * use the same rules. Readers that fail differently (fallback, no value, `ParseError`) are fed the
 * same JSON so their answers can be compared side by side.
 */
#include <QJsonDocument>
#include <QTest>

#include "utils/json_value_reading.h"
#include "utils/ordered_json.h"
#include "utils/parse_error.h"

using namespace JsonValueReading;

class TestJsonValueReading : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A zone with daylight saving time, so that dates on both sides of a change are read right.
    void initTestCase() { qputenv("TZ", "Europe/Paris"); }

    // The rows alternate between UTC+1 and UTC+2, so an offset carried over from the row before
    // would give a wrong instant in the next one. Keep that alternation when adding rows.
    void localDatesAcrossDaylightSaving_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("utc");
        // On this day Paris clocks jump from 02:00 to 03:00. 01:30 is still UTC+1, hence 00:30
        // UTC, while 03:30 in the next row is UTC+2, hence 01:30 UTC: two hours apart on the
        // clock, one in fact.
        QTest::newRow("winter") << QStringLiteral("2026-03-29T01:30:00")
                                << QDateTime(QDate(2026, 3, 29), QTime(0, 30), Qt::UTC);
        QTest::newRow("summer, same day")
            << QStringLiteral("2026-03-29T03:30:00") << QDateTime(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC);
        // Clocks go back from 03:00 to 02:00 on this day. 04:00 lies after the hour that occurs
        // twice, so it has one meaning: UTC+1, hence 03:00 UTC.
        QTest::newRow("back to winter")
            << QStringLiteral("2026-10-25T04:00:00") << QDateTime(QDate(2026, 10, 25), QTime(3, 0), Qt::UTC);
        QTest::newRow("summer again")
            << QStringLiteral("2026-07-14T12:00:00") << QDateTime(QDate(2026, 7, 14), QTime(10, 0), Qt::UTC);
        QTest::newRow("winter again")
            << QStringLiteral("2026-12-21T12:00:00") << QDateTime(QDate(2026, 12, 21), QTime(11, 0), Qt::UTC);
    }
    void localDatesAcrossDaylightSaving()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, utc);
        // The result is dereferenced without a check, so a row here must hold a readable date.
        // Comparing milliseconds since the epoch compares instants, whatever zone each side is
        // expressed in.
        QCOMPARE(parseIsoDateTime(text)->toMSecsSinceEpoch(), utc.toMSecsSinceEpoch());
    }

    void textForm_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << QByteArray(R"({"v":5})") << QStringLiteral("5");
        QTest::newRow("real") << QByteArray(R"({"v":9000.5})") << QStringLiteral("9000.5");
        QTest::newRow("negative integer") << QByteArray(R"({"v":-12})") << QStringLiteral("-12");
        QTest::newRow("true") << QByteArray(R"({"v":true})") << QStringLiteral("true");
        // Blanks at both ends survive: the text form does not trim, unlike the lenient integer
        // reader below.
        QTest::newRow("text kept as is") << QByteArray(R"({"v":"  a b "})") << QStringLiteral("  a b ");
        // Containers have a text form too, their compact JSON, with no blanks added after the
        // comma.
        QTest::newRow("array") << QByteArray(R"({"v":[1,"x"]})") << QStringLiteral(R"([1,"x"])");
    }
    void textForm()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(
            JsonValueReading::textForm(QJsonDocument::fromJson(json).object().value(QLatin1StringView("v"))),
            expected);
    }

    // 8089 is the fallback the test passes in, so a row expecting it says that the value was
    // refused. No row holds 8089 itself, which keeps a refusal distinct from a successful read.
    void lenientInteger_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QByteArray(R"({"v":9000})") << qint64(9000);
        QTest::newRow("text") << QByteArray(R"({"v":"9000"})") << qint64(9000);
        QTest::newRow("text with blanks") << QByteArray(R"({"v":" 42 "})") << qint64(42);
        QTest::newRow("signed text") << QByteArray(R"({"v":"-7"})") << qint64(-7);
        QTest::newRow("letters") << QByteArray(R"({"v":"abc"})") << qint64(8089);
        // Text is read in base 10 alone: neither 16 nor a partial 0 comes out of `0x10`.
        QTest::newRow("hexadecimal text") << QByteArray(R"({"v":"0x10"})") << qint64(8089);
        // A fraction is refused rather than cut: the answer is the fallback, not 9000. `12.0` as
        // text is refused as well, although its fraction is zero.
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
        QCOMPARE(readLenientInteger(QJsonDocument::fromJson(json).object(), QLatin1StringView("v"), 8089),
                 expected);
    }

    // One value goes through four readers, so a row shows how they disagree. The strict readers
    // give no value for null or absent and throw on a wrong type; the decimal reader returns its
    // fallback, -1.0, in both situations.
    void flagsAndStrictNumbers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QString>("strictNumber"); // "none", "throws" or the number
        QTest::addColumn<QString>("strictInteger");
        QTest::addColumn<double>("decimal");
        QTest::newRow("one") << QByteArray(R"({"v":1})") << true << QStringLiteral("1") << QStringLiteral("1")
                             << 1.0;
        QTest::newRow("one as real") << QByteArray(R"({"v":1.0})") << true << QStringLiteral("1")
                                     << QStringLiteral("1") << 1.0;
        // A boolean counts as a flag but not as a number: the strict readers throw instead of
        // reading 1.
        QTest::newRow("true") << QByteArray(R"({"v":true})") << true << QStringLiteral("throws")
                              << QStringLiteral("throws") << -1.0;
        // The text `1` is the reverse of the boolean: it is no flag, yet the decimal reader parses
        // it.
        QTest::newRow("text one") << QByteArray(R"({"v":"1"})") << false << QStringLiteral("throws")
                                  << QStringLiteral("throws") << 1.0;
        QTest::newRow("zero") << QByteArray(R"({"v":0})") << false << QStringLiteral("0")
                              << QStringLiteral("0") << 0.0;
        // The strict integer reader throws on a fraction where the strict number reader accepts
        // it; cutting the fraction is left to `readStrictTruncatedInteger`.
        QTest::newRow("real") << QByteArray(R"({"v":-2.75})") << false << QStringLiteral("-2.75")
                              << QStringLiteral("throws") << -2.75;
        QTest::newRow("decimal text with blanks")
            << QByteArray(R"({"v":" 12.5 "})") << false << QStringLiteral("throws")
            << QStringLiteral("throws") << 12.5;
        QTest::newRow("words") << QByteArray(R"({"v":"douze"})") << false << QStringLiteral("throws")
                               << QStringLiteral("throws") << -1.0;
        QTest::newRow("null") << QByteArray(R"({"v":null})") << false << QStringLiteral("none")
                              << QStringLiteral("none") << -1.0;
        QTest::newRow("absent") << QByteArray(R"({})") << false << QStringLiteral("none")
                                << QStringLiteral("none") << -1.0;
        QTest::newRow("object") << QByteArray(R"({"v":{}})") << false << QStringLiteral("throws")
                                << QStringLiteral("throws") << -1.0;
    }
    void flagsAndStrictNumbers()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, flag);
        QFETCH(QString, strictNumber);
        QFETCH(QString, strictInteger);
        QFETCH(double, decimal);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        const QLatin1StringView key("v");
        QCOMPARE(readFlag(object, key), flag);
        // Folds the three outcomes of a strict reader into one text, so a single column can hold
        // them. `QString::number` writes the real 1.0 as `1`, which lets the number and integer
        // columns share that spelling. Another exception type would pass through and fail the
        // test.
        const auto describe = [](auto read) {
            try {
                const auto value = read();
                return value ? QString::number(*value) : QStringLiteral("none");
            } catch (const ParseError &) {
                return QStringLiteral("throws");
            }
        };
        QCOMPARE(describe([&] { return readStrictNumber(object, key); }), strictNumber);
        QCOMPARE(describe([&] { return readStrictInteger(object, key); }), strictInteger);
        QCOMPARE(readDecimal(object, key, -1.0), decimal);
    }

    // Truncation goes toward zero: -3.9 gives -3, where rounding down would give -4, and 7.99
    // gives 7, not 8. Values beyond 64 bits stop at the nearest limit; a bare cast of 1e300 to
    // `qint64` would be undefined behaviour.
    void truncatedInteger()
    {
        const QJsonObject object =
            QJsonDocument::fromJson(R"({"a":-3.9,"b":7.99,"huge":1e300,"tiny":-1e300})").object();
        QCOMPARE(readStrictTruncatedInteger(object, QLatin1StringView("a")), qint64(-3));
        QCOMPARE(readStrictTruncatedInteger(object, QLatin1StringView("b")), qint64(7));
        QCOMPARE(readStrictTruncatedInteger(object, QLatin1StringView("huge")),
                 std::numeric_limits<qint64>::max());
        QCOMPARE(readStrictTruncatedInteger(object, QLatin1StringView("tiny")),
                 std::numeric_limits<qint64>::min());
    }

    // An invalid `QDateTime` in the expected column stands for a text that must not parse. Rows
    // without a zone in the text expect local time, the others UTC.
    void isoDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDate day(2026, 12, 21);
        QTest::newRow("local with milliseconds")
            << QStringLiteral("2026-12-21T09:30:01.250") << QDateTime(day, QTime(9, 30, 1, 250));
        // Digits past the milliseconds are dropped, not rounded: .250999 reads as 250 ms, not 251.
        QTest::newRow("microseconds")
            << QStringLiteral("2026-12-21T09:30:01.250999") << QDateTime(day, QTime(9, 30, 1, 250));
        QTest::newRow("space and minutes only")
            << QStringLiteral("2026-12-21 09:30") << QDateTime(day, QTime(9, 30));
        QTest::newRow("date only") << QStringLiteral("2026-12-21") << QDateTime(day, QTime(0, 0));
        QTest::newRow("utc") << QStringLiteral("2026-12-21T09:30:00Z")
                             << QDateTime(day, QTime(9, 30), Qt::UTC);
        QTest::newRow("offset") << QStringLiteral("2026-12-21T10:30:00+01:00")
                                << QDateTime(day, QTime(9, 30), Qt::UTC);
        // The offset is subtracted to reach UTC: 09:30 at -01:30 is 11:00 UTC.
        QTest::newRow("compact") << QStringLiteral("20261221T093000-0130")
                                 << QDateTime(day, QTime(11, 0), Qt::UTC);
        QTest::newRow("not a date") << QStringLiteral("hier soir") << QDateTime();
        QTest::newRow("month 13") << QStringLiteral("2026-13-01") << QDateTime();
        QTest::newRow("empty") << QString() << QDateTime();
    }
    void isoDates()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = parseIsoDateTime(text);
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed)
            QCOMPARE(parsed->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }

    void orderedObjectKeepsInsertionOrderAndUtf8()
    {
        OrderedJsonObject inner;
        // `z` goes in before `a` because a sorted object, such as `QJsonObject`, would write them
        // the other way round.
        inner.insert(QStringLiteral("z"), 1).insert(QStringLiteral("a"), QStringLiteral("é"));
        OrderedJsonObject outer;
        outer.insert(QStringLiteral("zeta"), inner)
            .insert(QStringLiteral("alpha"), QList<OrderedJsonObject>{inner, inner})
            .insert(QStringLiteral("mid"), QJsonValue());
        QCOMPARE(
            outer.toJson(),
            QByteArray(R"({"zeta":{"z":1,"a":"é"},"alpha":[{"z":1,"a":"é"},{"z":1,"a":"é"}],"mid":null})"));
        QCOMPARE(outer.keys(),
                 (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha"), QStringLiteral("mid")}));
        // Re-inserting a key replaces its value in place.
        outer.insert(QStringLiteral("zeta"), 2);
        // These ten bytes are the whole first member and its comma, so they show both the new
        // value and that `zeta` did not move to the end.
        QCOMPARE(outer.toJson().left(10), QByteArray(R"({"zeta":2,)"));
    }
};

QTEST_GUILESS_MAIN(TestJsonValueReading)
#include "tst_json_value_reading.moc"
