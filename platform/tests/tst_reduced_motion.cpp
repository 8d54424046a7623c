#include <QTest>

#include "reduced_motion.h"

class TestReducedMotion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readings_data()
    {
        QTest::addColumn<QString>("override");
        QTest::addColumn<int>("expectedOverride"); // -1 none, 0 false, 1 true
        QTest::addColumn<QString>("gnome");
        QTest::addColumn<int>("expectedGnome");
        QTest::newRow("on") << QStringLiteral("1") << 1 << QStringLiteral("false\n") << 1;
        QTest::newRow("off") << QStringLiteral(" FALSE ") << 0 << QStringLiteral("true\n") << 0;
        QTest::newRow("silent") << QString() << -1 << QStringLiteral("No such schema") << -1;
        QTest::newRow("garbage") << QStringLiteral("maybe") << -1 << QString() << -1;
    }
    void readings()
    {
        QFETCH(QString, override);
        QFETCH(int, expectedOverride);
        QFETCH(QString, gnome);
        QFETCH(int, expectedGnome);
        const auto toInt = [](std::optional<bool> value) { return value ? int(*value) : -1; };
        QCOMPARE(toInt(ReducedMotion::fromOverride(override)), expectedOverride);
        QCOMPARE(toInt(ReducedMotion::fromGnomeEnableAnimations(gnome)), expectedGnome);
    }

    void environmentOverrideWins()
    {
        qputenv("KORVA_REDUCE_MOTION", "1");
        QVERIFY(ReducedMotion::systemPrefersReducedMotion());
        qputenv("KORVA_REDUCE_MOTION", "0");
        QVERIFY(!ReducedMotion::systemPrefersReducedMotion());
        qunsetenv("KORVA_REDUCE_MOTION");
    }
};

QTEST_GUILESS_MAIN(TestReducedMotion)
#include "tst_reduced_motion.moc"
