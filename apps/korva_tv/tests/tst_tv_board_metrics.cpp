#include <QTest>
#include <limits>

#include "tv_board_grids.h"
#include "tv_board_layout_metrics.h"
#include "tv_board_tokens.h"

namespace {

TvBoardLayoutMetrics metricsFor(double width, double height)
{
    return TvBoardLayoutMetrics::fromConstraints(QSizeF(width, height));
}

KitchenOrder orderWith(const QString &orderType, std::optional<QString> tentNumber = {})
{
    KitchenOrder::Fields fields;
    fields.id = QStringLiteral("o1");
    fields.orderType = orderType;
    fields.tentNumber = std::move(tentNumber);
    return KitchenOrder(fields);
}

RestaurantVisualIdentity identityWith(const QString &brandName, const QString &primaryHex, bool useBrand,
                                      const QString &ticker)
{
    RestaurantVisualIdentity::Fields fields;
    fields.brandName = brandName;
    fields.primaryColorHex = primaryHex;
    fields.tvUseBrandIdentity = useBrand;
    fields.tvTickerMessage = ticker;
    return RestaurantVisualIdentity(fields);
}

} // namespace

class TestTvBoardMetrics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void flags_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<bool>("midWidth");
        QTest::addColumn<bool>("isShort");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("1920x1080") << QSizeF(1920, 1080) << false << false << false << false << true;
        QTest::newRow("width 1499") << QSizeF(1499, 1080) << true << false << false << false << true;
        QTest::newRow("width 1500") << QSizeF(1500, 1080) << false << false << false << false << true;
        QTest::newRow("height 859") << QSizeF(1920, 859) << true << false << false << false << true;
        QTest::newRow("height 860") << QSizeF(1920, 860) << false << false << false << false << true;
        QTest::newRow("width 899") << QSizeF(899, 1080) << true << false << true << false << true;
        QTest::newRow("width 900") << QSizeF(900, 1080) << true << false << false << false << true;
        QTest::newRow("width 720") << QSizeF(720, 1080) << true << false << true << false << true;
        QTest::newRow("width 719") << QSizeF(719, 1080) << true << false << true << false << false;
        QTest::newRow("width 640") << QSizeF(640, 1080) << true << false << true << false << false;
        QTest::newRow("width 639") << QSizeF(639, 1080) << true << true << true << false << false;
        QTest::newRow("height 500") << QSizeF(1920, 500) << true << false << false << false << true;
        QTest::newRow("height 499") << QSizeF(1920, 499) << true << false << false << true << true;
        QTest::newRow("unbounded") << QSizeF(std::numeric_limits<double>::infinity(), qQNaN()) << false << false
                                   << false << false << true;
        QTest::newRow("zero") << QSizeF(0, 0) << true << true << true << true << false;
        QTest::newRow("negative") << QSizeF(-5, -5) << true << true << true << true << false;
    }
    void flags()
    {
        QFETCH(QSizeF, size);
        QFETCH(bool, compact);
        QFETCH(bool, narrow);
        QFETCH(bool, midWidth);
        QFETCH(bool, isShort);
        QFETCH(bool, sideBySide);
        const TvBoardLayoutMetrics m = TvBoardLayoutMetrics::fromConstraints(size);
        QCOMPARE(m.isCompact(), compact);
        QCOMPARE(m.isNarrow(), narrow);
        QCOMPARE(m.isMidWidth(), midWidth);
        QCOMPARE(m.isShort(), isShort);
        QCOMPARE(m.isSideBySide(), sideBySide);
        QCOMPARE(m.isSmallStage(), narrow || isShort);
        QCOMPARE(m.isLarge(), !compact);
    }

    void unboundedCountsAsFullHd()
    {
        const auto m = metricsFor(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
        QCOMPARE(m.width(), 1920.0);
        QCOMPARE(m.height(), 1080.0);
        QCOMPARE(metricsFor(qQNaN(), 700).width(), 1920.0);
        QCOMPARE(metricsFor(1280, qQNaN()).height(), 1080.0);
        QCOMPARE(TvBoardLayoutMetrics(), metricsFor(1920, 1080));
        QCOMPARE(metricsFor(-1, -1).width(), 0.0);
    }

    void sizes_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QList<double>>("expected");
        // header, ticker, pageInset, columnGap, columnInset, columnHeader, logo, brandTitle, clock, date,
        // preparingNumber, heroNumber, readyNumber, columnTitle, tickerText
        QTest::newRow("1920x1080") << QSizeF(1920, 1080)
                                   << QList<double>{88, 52, 32, 24, 24, 68, 52, 28, 42, 16, 56, 112, 70, 22, 17};
        QTest::newRow("1280x720") << QSizeF(1280, 720)
                                  << QList<double>{72, 46, 20, 16, 16, 56, 42, 22, 34, 13.5, 44, 86, 56, 18, 14.5};
        QTest::newRow("800x480") << QSizeF(800, 480)
                                 << QList<double>{54, 36, 16, 12, 10, 42, 34, 18, 24, 12.5, 32, 56, 38, 14, 12.5};
        QTest::newRow("600x480") << QSizeF(600, 480)
                                 << QList<double>{54, 36, 12, 10, 10, 42, 32, 16, 22, 12.5, 32, 56, 38, 14, 12.5};
        QTest::newRow("600x800") << QSizeF(600, 800)
                                 << QList<double>{58, 40, 12, 10, 12, 46, 32, 16, 22, 12.5, 32, 68, 38, 14, 12.5};
        QTest::newRow("1280x619") << QSizeF(1280, 619)
                                  << QList<double>{64, 42, 20, 16, 16, 56, 42, 22, 34, 13.5, 44, 86, 56, 18, 14.5};
        QTest::newRow("1280x620") << QSizeF(1280, 620)
                                  << QList<double>{72, 46, 20, 16, 16, 56, 42, 22, 34, 13.5, 44, 86, 56, 18, 14.5};
        QTest::newRow("850x1080") << QSizeF(850, 1080)
                                  << QList<double>{72, 46, 16, 12, 14, 50, 38, 20, 28, 12.5, 38, 76, 46, 15, 14.5};
    }
    void sizes()
    {
        QFETCH(QSizeF, size);
        QFETCH(QList<double>, expected);
        const TvBoardLayoutMetrics m = TvBoardLayoutMetrics::fromConstraints(size);
        const QList<double> actual{m.headerHeight(),       m.tickerHeight(),   m.pageInset(),
                                   m.columnGap(),          m.columnInset(),    m.columnHeaderHeight(),
                                   m.logoSize(),           m.brandTitleSize(), m.clockSize(),
                                   m.dateSize(),           m.preparingNumberSize(), m.heroNumberSize(),
                                   m.readyNumberSize(),    m.columnTitleSize(), m.tickerTextSize()};
        QCOMPARE(actual, expected);
    }

    void stageInsets_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("board");
        QTest::addColumn<double>("idle");
        QTest::addColumn<QMarginsF>("padding");
        QTest::newRow("large") << QSizeF(1920, 1080) << 20.0 << 18.0 << QMarginsF(48, 40, 48, 48);
        QTest::newRow("compact") << QSizeF(1280, 720) << 14.0 << 12.0 << QMarginsF(32, 28, 32, 36);
        QTest::newRow("short") << QSizeF(800, 480) << 8.0 << 8.0 << QMarginsF(24, 12, 24, 36);
        QTest::newRow("narrow, short") << QSizeF(600, 480) << 8.0 << 8.0 << QMarginsF(16, 12, 16, 36);
        QTest::newRow("narrow") << QSizeF(600, 800) << 10.0 << 10.0 << QMarginsF(16, 18, 16, 42);
    }
    void stageInsets()
    {
        QFETCH(QSizeF, size);
        QFETCH(double, board);
        QFETCH(double, idle);
        QFETCH(QMarginsF, padding);
        const TvBoardLayoutMetrics m = TvBoardLayoutMetrics::fromConstraints(size);
        QCOMPARE(m.boardStageVerticalInset(), board);
        QCOMPARE(m.idleStageVerticalInset(), idle);
        QCOMPARE(m.idleContentPadding(), padding);
    }

    void columnsSideBySide()
    {
        const auto m = metricsFor(1920, 1080);
        const QSizeF stage(1920, 940);
        const QRectF preparing = m.preparingColumnRect(stage);
        const QRectF ready = m.readyColumnRect(stage);
        QCOMPARE(preparing.left(), 32.0);
        QCOMPARE(preparing.top(), 20.0);
        QCOMPARE(preparing.height(), 900.0);
        QCOMPARE(preparing.width(), 1832.0 * 38 / 100);
        QCOMPARE(ready.width(), 1832.0 * 62 / 100);
        QCOMPARE(ready.left(), preparing.right() + 24);
        QCOMPARE(ready.right(), 1920.0 - 32);
    }

    void columnsStackedReadyOnTop()
    {
        const auto m = metricsFor(600, 480);
        const QSizeF stage(600, 390);
        const QRectF preparing = m.preparingColumnRect(stage);
        const QRectF ready = m.readyColumnRect(stage);
        QCOMPARE(ready.top(), 8.0);
        QCOMPARE(ready.height(), 364.0 * 58 / 100);
        QCOMPARE(preparing.top(), ready.bottom() + 10);
        QCOMPARE(preparing.height(), 364.0 * 42 / 100);
        QCOMPARE(preparing.bottom(), 390.0 - 8);
        QCOMPARE(preparing.width(), 576.0);
    }

    void columnsOfEmptyStage()
    {
        const auto m = metricsFor(0, 0);
        QVERIFY(m.preparingColumnRect(QSizeF(0, 0)).height() >= 0);
        QVERIFY(m.readyColumnRect(QSizeF(0, 0)).height() >= 0);
        QCOMPARE(m.readyColumnRect(QSizeF(0, 0)).width(), 0.0);
    }

    void preparingGrid_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QSizeF>("body");
        QTest::addColumn<int>("orders");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("contentRows");
        QTest::addColumn<double>("tileHeight");
        QTest::addColumn<double>("spacing");
        const QSizeF hd(1920, 1080);
        QTest::newRow("none") << hd << QSizeF(700, 900) << 0 << 2 << 1 << 0 << 104.0 << 16.0;
        QTest::newRow("one") << hd << QSizeF(700, 456) << 1 << 2 << 1 << 1 << 104.0 << 16.0;
        QTest::newRow("eight, wide") << hd << QSizeF(700, 456) << 8 << 2 << 4 << 4 << 90.0 << 16.0;
        QTest::newRow("nine, wide") << hd << QSizeF(700, 900) << 9 << 3 << 3 << 3 << 104.0 << 16.0;
        QTest::newRow("nine, not wide") << hd << QSizeF(600, 900) << 9 << 2 << 5 << 5 << 104.0 << 16.0;
        QTest::newRow("below 240 usable") << hd << QSizeF(250, 900) << 4 << 1 << 4 << 4 << 104.0 << 16.0;
        QTest::newRow("thirty") << hd << QSizeF(500, 900) << 30 << 2 << 12 << 15 << 82.0 << 16.0;
        QTest::newRow("compact") << QSizeF(1280, 720) << QSizeF(400, 300) << 5 << 2 << 3 << 3 << 244.0 / 3
                                 << 12.0;
        QTest::newRow("small") << QSizeF(600, 480) << QSizeF(300, 200) << 3 << 2 << 2 << 2 << 62.0 << 8.0;
        QTest::newRow("small, crowded") << QSizeF(600, 480) << QSizeF(300, 200) << 40 << 2 << 12 << 20 << 46.0
                                        << 8.0;
        QTest::newRow("unbounded body") << hd << QSizeF(qInf(), qInf()) << 9 << 3 << 3 << 3 << 104.0 << 16.0;
        QTest::newRow("zero body") << hd << QSizeF(0, 0) << 3 << 1 << 3 << 3 << 82.0 << 16.0;
    }
    void preparingGrid()
    {
        QFETCH(QSizeF, screen);
        QFETCH(QSizeF, body);
        QFETCH(int, orders);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, contentRows);
        QFETCH(double, tileHeight);
        QFETCH(double, spacing);
        const auto m = TvBoardLayoutMetrics::fromConstraints(screen);
        const TvTileGridLayout grid = TvPreparingGrid::orderGrid(m, body, orders);
        QCOMPARE(grid.columns, columns);
        QCOMPARE(grid.rows, rows);
        QCOMPARE(grid.contentRows, contentRows);
        QCOMPARE(grid.tileHeight, tileHeight);
        QCOMPARE(grid.spacing, spacing);
        QCOMPARE(grid.inset, m.columnInset());
    }

    void badgeThresholds()
    {
        QVERIFY(!TvPreparingGrid::showsChannelBadge(85.9));
        QVERIFY(TvPreparingGrid::showsChannelBadge(86));
        QVERIFY(!TvReadyGrid::showsChannelBadge(95.9));
        QVERIFY(TvReadyGrid::showsChannelBadge(96));
        // Small and compact tiles never reach the badge.
        QVERIFY(!TvPreparingGrid::showsChannelBadge(TvPreparingGrid::orderGrid(metricsFor(1280, 720), {600, 2000}, 1).tileHeight));
        QVERIFY(!TvReadyGrid::showsChannelBadge(TvReadyGrid::secondaryGrid(metricsFor(600, 480), {600, 2000}, 1).tileHeight));
    }

    void heroHeight_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<double>("body");
        QTest::addColumn<double>("hero");
        const QSizeF hd(1920, 1080);
        QTest::newRow("large, 46 %") << hd << 700.0 << 0.46 * 632;
        QTest::newRow("large, at least 220") << hd << 400.0 << 220.0;
        QTest::newRow("large, at most 330") << hd << 2000.0 << 330.0;
        QTest::newRow("large, unbounded") << hd << qInf() << 330.0;
        QTest::newRow("large, tiny body") << hd << 150.0 << 72.0;
        QTest::newRow("compact, 46 %") << QSizeF(1280, 720) << 400.0 << 0.46 * 354;
        QTest::newRow("compact, at most 245") << QSizeF(1280, 720) << 900.0 << 245.0;
        QTest::newRow("compact, at least 80") << QSizeF(1280, 720) << 200.0 << 80.0;
        QTest::newRow("small, floor 72") << QSizeF(600, 480) << 150.0 << 72.0;
        QTest::newRow("small, zero") << QSizeF(600, 480) << 0.0 << 72.0;
    }
    void heroHeight()
    {
        QFETCH(QSizeF, screen);
        QFETCH(double, body);
        QFETCH(double, hero);
        const auto m = TvBoardLayoutMetrics::fromConstraints(screen);
        QCOMPARE(TvReadyGrid::heroHeight(m, body), hero);
        const TvReadyStageLayout stage = TvReadyGrid::readyStage(m, QSizeF(800, body), 2);
        QVERIFY(!stage.heroFillsStage);
        QCOMPARE(stage.heroHeight, hero);
    }

    void readyStageAlone()
    {
        const auto m = metricsFor(1920, 1080);
        const TvReadyStageLayout stage = TvReadyGrid::readyStage(m, QSizeF(1100, 800), 0);
        QVERIFY(stage.heroFillsStage);
        QCOMPARE(stage.heroHeight, 800.0 - 48);
        QCOMPARE(stage.gap, 20.0);
        QCOMPARE(stage.inset, 24.0);
        QCOMPARE(TvReadyGrid::stageGap(metricsFor(1280, 720)), 14.0);
        QCOMPARE(TvReadyGrid::stageGap(metricsFor(600, 480)), 8.0);
        QCOMPARE(TvReadyGrid::readyStage(m, QSizeF(0, 0), 0).heroHeight, 0.0);
    }

    void heroCard()
    {
        const auto m = metricsFor(1920, 1080);
        QCOMPARE(TvReadyGrid::heroNumberSize(m, true), 112 * 1.18);
        QCOMPARE(TvReadyGrid::heroNumberSize(m, false), 112.0);
        QVERIFY(TvReadyGrid::isHeroTight(m, 144));
        QVERIFY(!TvReadyGrid::isHeroTight(m, 145));
        QVERIFY(TvReadyGrid::isHeroTight(metricsFor(600, 480), 400));
        QVERIFY(TvReadyGrid::isHeroTiny(95));
        QVERIFY(!TvReadyGrid::isHeroTiny(96));
    }

    void secondaryGrid_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QSizeF>("grid");
        QTest::addColumn<int>("orders");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("tileHeight");
        const QSizeF hd(1920, 1080);
        QTest::newRow("none") << hd << QSizeF(900, 400) << 0 << 2 << 1 << 132.0;
        QTest::newRow("three, 860 wide") << hd << QSizeF(860, 400) << 3 << 3 << 1 << 132.0;
        QTest::newRow("three, 859 wide") << hd << QSizeF(859, 400) << 3 << 2 << 2 << 132.0;
        QTest::newRow("two") << hd << QSizeF(900, 400) << 2 << 2 << 1 << 132.0;
        QTest::newRow("below 280") << hd << QSizeF(270, 400) << 2 << 1 << 2 << 132.0;
        QTest::newRow("many") << hd << QSizeF(900, 400) << 20 << 3 << 7 << 92.0;
        QTest::newRow("very many") << hd << QSizeF(900, 1200) << 40 << 3 << 8 << 132.0;
        QTest::newRow("large, between") << hd << QSizeF(900, 216) << 4 << 3 << 2 << 100.0;
        QTest::newRow("compact, top") << QSizeF(1280, 720) << QSizeF(600, 250) << 4 << 2 << 2 << 104.0;
        QTest::newRow("compact, between") << QSizeF(1280, 720) << QSizeF(600, 180) << 4 << 2 << 2 << 84.0;
        QTest::newRow("small") << QSizeF(600, 480) << QSizeF(400, 100) << 1 << 2 << 1 << 68.0;
        QTest::newRow("small, crowded") << QSizeF(600, 480) << QSizeF(400, 100) << 9 << 2 << 5 << 46.0;
    }
    void secondaryGrid()
    {
        QFETCH(QSizeF, screen);
        QFETCH(QSizeF, grid);
        QFETCH(int, orders);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(double, tileHeight);
        const auto m = TvBoardLayoutMetrics::fromConstraints(screen);
        const TvTileGridLayout layout = TvReadyGrid::secondaryGrid(m, grid, orders);
        QCOMPARE(layout.columns, columns);
        QCOMPARE(layout.rows, rows);
        QCOMPARE(layout.tileHeight, tileHeight);
        QCOMPARE(layout.inset, 0.0);
    }

    void formatClock_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");
        QTest::newRow("09:05") << QTime(9, 5, 59) << QStringLiteral("09:05");
        QTest::newRow("midnight") << QTime(0, 0) << QStringLiteral("00:00");
        QTest::newRow("23:59") << QTime(23, 59, 59) << QStringLiteral("23:59");
        QTest::newRow("invalid") << QTime() << QString();
    }
    void formatClock()
    {
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        QCOMPARE(TvBoardTokens::formatClock(time), expected);
        const QDateTime dateTime = time.isValid() ? QDateTime(QDate(2025, 1, 1), time) : QDateTime();
        QCOMPARE(TvBoardTokens::formatClock(dateTime), expected);
    }

    void formatFrenchDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Sunday 1 June") << QDate(2025, 6, 1) << QStringLiteral("Dimanche 1 Juin");
        QTest::newRow("Tuesday 4 March") << QDate(2025, 3, 4) << QStringLiteral("Mardi 4 Mars");
        QTest::newRow("Friday 15 August") << QDate(2025, 8, 15) << QStringLiteral("Vendredi 15 Août");
        QTest::newRow("Monday 10 February") << QDate(2025, 2, 10) << QStringLiteral("Lundi 10 Février");
        QTest::newRow("Wednesday 31 December") << QDate(2025, 12, 31) << QStringLiteral("Mercredi 31 Décembre");
        QTest::newRow("invalid") << QDate() << QString();
    }
    void formatFrenchDate()
    {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(TvBoardTokens::formatFrenchDate(date), expected);
    }

    void formatChannelBadge_data()
    {
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<QString>("tent");
        QTest::addColumn<bool>("hasTent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tent wins") << QStringLiteral("kiosk") << QStringLiteral(" 7 ") << true
                                   << QStringLiteral("CHEVALET 7");
        QTest::newRow("blank tent") << QStringLiteral("kiosk") << QStringLiteral("  ") << true
                                    << QStringLiteral("BORNE");
        QTest::newRow("takeaway") << QStringLiteral(" TakeAway ") << QString() << false
                                  << QStringLiteral("À EMPORTER");
        QTest::newRow("delivery") << QStringLiteral("delivery") << QString() << false << QStringLiteral("LIVRAISON");
        QTest::newRow("dineIn") << QStringLiteral("dineIn") << QString() << false << QStringLiteral("SUR PLACE");
        QTest::newRow("dine_in") << QStringLiteral("dine_in") << QString() << false << QStringLiteral("SUR PLACE");
        QTest::newRow("table") << QStringLiteral("table") << QString() << false << QStringLiteral("SUR PLACE");
        QTest::newRow("counter") << QStringLiteral("counter") << QString() << false << QStringLiteral("COMPTOIR");
        QTest::newRow("empty") << QString() << QString() << false << QStringLiteral("COMMANDE");
        QTest::newRow("other") << QStringLiteral("drive") << QString() << false << QStringLiteral("COMMANDE");
    }
    void formatChannelBadge()
    {
        QFETCH(QString, orderType);
        QFETCH(QString, tent);
        QFETCH(bool, hasTent);
        QFETCH(QString, expected);
        const KitchenOrder order = orderWith(orderType, hasTent ? std::optional<QString>(tent) : std::nullopt);
        QCOMPARE(TvBoardTokens::formatChannelBadge(order), expected);
    }

    void resolveBrand_data()
    {
        QTest::addColumn<QString>("brandName");
        QTest::addColumn<QString>("storeName");
        QTest::addColumn<QString>("title");
        QTest::newRow("brand") << QStringLiteral(" Chez Nour ") << QStringLiteral("Store") << QStringLiteral("Chez Nour");
        QTest::newRow("store") << QStringLiteral("  ") << QStringLiteral(" Le Comptoir ")
                               << QStringLiteral("Le Comptoir");
        QTest::newRow("neither") << QString() << QStringLiteral("   ") << QStringLiteral("Korva TV");
    }
    void resolveBrand()
    {
        QFETCH(QString, brandName);
        QFETCH(QString, storeName);
        QFETCH(QString, title);
        const auto identity = identityWith(brandName, QStringLiteral("#E11D48"), true, QStringLiteral(" "));
        QCOMPARE(TvBoardTokens::resolveBrandTitle(storeName, identity), title);
        QCOMPARE(TvBoardTokens::resolveTickerMessage(storeName, identity),
                 QStringLiteral("Bienvenue chez ") + title
                     + QStringLiteral(" • Suivez votre numéro à l'écran et retirez votre commande au comptoir."));
    }

    void tickerMessageOfIdentity()
    {
        const auto identity = identityWith(QString(), QStringLiteral("#E11D48"), true, QStringLiteral("  Promo !  "));
        QCOMPARE(TvBoardTokens::resolveTickerMessage(QString(), identity), QStringLiteral("Promo !"));
    }

    void resolveBrandAccent_data()
    {
        QTest::addColumn<QString>("primary");
        QTest::addColumn<bool>("useBrand");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("brand off") << QStringLiteral("#E11D48") << false << QColor(0x10, 0xB9, 0x81);
        QTest::newRow("bright brand") << QStringLiteral("#E11D48") << true << QColor(0xE1, 0x1D, 0x48);
        QTest::newRow("black lifted") << QStringLiteral("#000000") << true << QColor(87, 88, 88);
        QTest::newRow("translucent black lifted") << QStringLiteral("#00000000") << true << QColor(87, 88, 88, 89);
    }
    void resolveBrandAccent()
    {
        QFETCH(QString, primary);
        QFETCH(bool, useBrand);
        QFETCH(QColor, expected);
        const auto identity = identityWith(QString(), primary, useBrand, QString());
        QCOMPARE(TvBoardTokens::resolveBrandAccent(identity), expected);
    }

    void luminance()
    {
        QCOMPARE(TvBoardTokens::relativeLuminance(Qt::black), 0.0);
        QCOMPARE(TvBoardTokens::relativeLuminance(Qt::white), 1.0);
        QVERIFY(TvBoardTokens::relativeLuminance(QColor(0x33, 0x33, 0x33)) < 0.08);
        QVERIFY(TvBoardTokens::relativeLuminance(QColor(0x55, 0x55, 0x55)) > 0.08);
    }

    void smallTokens()
    {
        QCOMPARE(TvBoardTokens::settingsButtonSize(metricsFor(600, 800)), 44.0);
        QCOMPARE(TvBoardTokens::settingsButtonSize(metricsFor(1280, 720)), 48.0);
        QCOMPARE(TvBoardTokens::logoMaxWidthFactor(metricsFor(639, 800)), 1.6);
        QCOMPARE(TvBoardTokens::logoMaxWidthFactor(metricsFor(640, 800)), 2.1);
        QVERIFY(!TvBoardTokens::showsHeaderDate(metricsFor(639, 800)));
        QVERIFY(TvBoardTokens::showsHeaderDate(metricsFor(640, 800)));
        QCOMPARE(TvBoardTokens::reconnectBadgeText(560), QStringLiteral("Reconnexion au réseau local…"));
        QCOMPARE(TvBoardTokens::reconnectBadgeText(559), QStringLiteral("Reconnexion…"));
        QCOMPARE(TvBoardTokens::reconnectBadgeMaxWidth(560), 280.0);
        QCOMPARE(TvBoardTokens::reconnectBadgeMaxWidth(559), 150.0);
        QCOMPARE(TvBoardTokens::statusColor(true), QColor(0x10, 0xB9, 0x81));
        QCOMPARE(TvBoardTokens::statusColor(false), QColor(0xF5, 0x9E, 0x0B));
        QCOMPARE(TvBoardTokens::lanDotAccessibleLabel(true), QStringLiteral("Réseau local connecté"));
        QCOMPARE(TvBoardTokens::lanDotAccessibleLabel(false), QStringLiteral("Reconnexion réseau local"));
        QCOMPARE(TvBoardTokens::heroStatusLabel(true), QStringLiteral("NOUVELLE COMMANDE PRÊTE"));
        QCOMPARE(TvBoardTokens::heroStatusLabel(false), QStringLiteral("DERNIÈRE COMMANDE PRÊTE"));
        QCOMPARE(TvBoardTokens::stageCrossFadeMs, 360);
    }
};

QTEST_GUILESS_MAIN(TestTvBoardMetrics)
#include "tst_tv_board_metrics.moc"
