/*
 * Checks the sizing, paging and text rules of an order board, pinning each threshold from both
 * sides and working expected values out by hand. A screen size becomes layout metrics, which give
 * the column rectangles. A column's body, the metrics and an order count then give a tile grid,
 * whose page and tile counts drive a pager and a model showing one slice of the orders. The
 * layout, paging-rule and text cases are pure calls fed from data tables, while the pager cases
 * need a running event loop for their timers. The slice-model cases count change signals, because
 * tiles have to survive an update without a model reset.
 */
#include <cmath>
#include <limits>
#include <QSignalSpy>
#include <QTest>

#include "tv_board_grids.h"
#include "tv_board_layout_metrics.h"
#include "tv_board_tokens.h"
#include "tv_order_list_model.h"
#include "tv_tile_pager.h"

namespace {

TvBoardLayoutMetrics metricsFor(double width, double height)
{
    return TvBoardLayoutMetrics::fromConstraints(QSizeF(width, height));
}

// Leaves the tent number absent unless one is passed. An absent tent and a blank one are different
// inputs, and the badge cases below use both.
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

// Builds id and order number from the same integer, so 6 gives id "o6" and number "6". Two lists
// built by separate calls therefore share ids wherever their numbers overlap, which lets an update
// be seen as the same orders moving, leaving or arriving.
QList<KitchenOrder> numberedOrders(const QList<int> &numbers)
{
    QList<KitchenOrder> orders;
    for (int number : numbers) {
        KitchenOrder::Fields fields;
        fields.id = QStringLiteral("o%1").arg(number);
        fields.orderNumber = QString::number(number);
        orders.append(KitchenOrder(fields));
    }
    return orders;
}

// Half-open: range(2, 10) gives 2 to 9, so the number of orders is to minus from.
QList<int> range(int from, int to)
{
    QList<int> numbers;
    for (int number = from; number < to; ++number)
        numbers.append(number);
    return numbers;
}

// Reads through the page's own index and data rather than the source list, so it sees what a view
// would see, in the page's row order.
QStringList numbersOn(const TvTilePageModel &page)
{
    QStringList numbers;
    for (int row = 0; row < page.rowCount(); ++row)
        numbers.append(page.data(page.index(row), TvOrderListModel::OrderNumberRole).toString());
    return numbers;
}

/// A pager on that page of that many, whose page time runs long enough never to end in a test.
void turnTo(TvTilePager &pager, int pages, int page)
{
    // The page count has to be set before turning: with a single page the next page is page 0
    // again, and the turns would be lost. The page asked for must be below the page count, or the
    // turns wrap round to the start.
    pager.setPageIntervalMs(600000);
    pager.setPageCount(pages);
    for (int turn = 0; turn < page; ++turn)
        pager.showNextPage();
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row. As the class is declared in a .cpp file, its generated moc code has to be included at the
// end of this file.
class TestTvBoardMetrics : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows pin these limits: compact below 1500 wide or 860 high, narrow below 640 wide,
    // mid-width below 900 wide, short below 500 high, and side by side from 720 wide unless
    // portrait. Mid-width includes narrow, so a 639 wide screen sets both. Heights in the width
    // rows stay within 1.2 times the width, for example 860 against 719, so that the portrait rule
    // does not decide the result instead.
    void flags_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<bool>("midWidth");
        QTest::addColumn<bool>("isShort");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<bool>("portrait");
        QTest::newRow("1920x1080") << QSizeF(1920, 1080) << false << false << false << false << true << false;
        QTest::newRow("width 1499") << QSizeF(1499, 1080) << true << false << false << false << true << false;
        QTest::newRow("width 1500") << QSizeF(1500, 1080) << false << false << false << false << true
                                    << false;
        QTest::newRow("height 859") << QSizeF(1920, 859) << true << false << false << false << true << false;
        QTest::newRow("height 860") << QSizeF(1920, 860) << false << false << false << false << true << false;
        QTest::newRow("width 899") << QSizeF(899, 860) << true << false << true << false << true << false;
        QTest::newRow("width 900") << QSizeF(900, 1080) << true << false << false << false << true << false;
        QTest::newRow("width 720") << QSizeF(720, 860) << true << false << true << false << true << false;
        QTest::newRow("width 719") << QSizeF(719, 860) << true << false << true << false << false << false;
        QTest::newRow("width 640") << QSizeF(640, 760) << true << false << true << false << false << false;
        QTest::newRow("width 639") << QSizeF(639, 760) << true << true << true << false << false << false;
        QTest::newRow("height 500") << QSizeF(1920, 500) << true << false << false << false << true << false;
        QTest::newRow("height 499") << QSizeF(1920, 499) << true << false << false << true << true << false;
        // An infinite or NaN side falls back to the full HD value, so this row has the flags of
        // 1920x1080.
        QTest::newRow("unbounded") << QSizeF(std::numeric_limits<double>::infinity(), qQNaN()) << false
                                   << false << false << false << true << false;
        QTest::newRow("zero") << QSizeF(0, 0) << true << true << true << true << false << false;
        // A negative side counts as 0, not as unknown, so this row has the flags of the zero row
        // and not those of full HD.
        QTest::newRow("negative") << QSizeF(-5, -5) << true << true << true << true << false << false;
        // Standing screens stack, ready on top, and take the large sizes at the 1080p size turned a quarter.
        QTest::newRow("portrait 1080x1920")
            << QSizeF(1080, 1920) << false << false << false << false << false << true;
        // In portrait the compact limits swap axes: the height is held against 1500 and the width
        // against 860. Here 1499 is one short; in the next row the width of 859 is.
        QTest::newRow("portrait 1080x1499")
            << QSizeF(1080, 1499) << true << false << false << false << false << true;
        QTest::newRow("portrait 859x1920")
            << QSizeF(859, 1920) << true << false << true << false << false << true;
        // Portrait needs a height of more than 1.2 times the width. 1000 x 1.2 is exactly 1200, so
        // this screen still lays its columns side by side.
        QTest::newRow("exactly 1.2 times")
            << QSizeF(1000, 1200) << true << false << false << false << true << false;
    }
    void flags()
    {
        QFETCH(QSizeF, size);
        QFETCH(bool, compact);
        QFETCH(bool, narrow);
        QFETCH(bool, midWidth);
        QFETCH(bool, isShort);
        QFETCH(bool, sideBySide);
        QFETCH(bool, portrait);
        const TvBoardLayoutMetrics m = TvBoardLayoutMetrics::fromConstraints(size);
        QCOMPARE(m.isCompact(), compact);
        QCOMPARE(m.isNarrow(), narrow);
        QCOMPARE(m.isMidWidth(), midWidth);
        QCOMPARE(m.isShort(), isShort);
        QCOMPARE(m.isSideBySide(), sideBySide);
        QCOMPARE(m.isPortrait(), portrait);
        // These two flags need no columns of their own, as they follow from the others: small
        // stage is narrow or short, and large is the opposite of compact.
        QCOMPARE(m.isSmallStage(), narrow || isShort);
        QCOMPARE(m.isLarge(), !compact);
    }

    // The scale is the smaller of the two side ratios to 1920x1080, and at least 1. For 5120x1440
    // the ratios are 2.67 and 1.33, so the height decides and nothing is cut off. For 1280x720
    // both are 0.67, which is raised to 1. In portrait the reference turns too: 2160 / 1080 and
    // 3840 / 1920 both give 2.
    void uiScale_data()
    {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<double>("scale");
        QTest::newRow("1080p") << QSizeF(1920, 1080) << 1.0;
        QTest::newRow("720p is not scaled down") << QSizeF(1280, 720) << 1.0;
        QTest::newRow("4K") << QSizeF(3840, 2160) << 2.0;
        QTest::newRow("1440p") << QSizeF(2560, 1440) << 2560.0 / 1920;
        QTest::newRow("ultra-wide keeps its height") << QSizeF(5120, 1440) << 1440.0 / 1080;
        QTest::newRow("portrait 1080x1920") << QSizeF(1080, 1920) << 1.0;
        QTest::newRow("portrait 4K") << QSizeF(2160, 3840) << 2.0;
        QTest::newRow("unbounded") << QSizeF(std::numeric_limits<double>::infinity(), qQNaN()) << 1.0;
    }
    void uiScale()
    {
        QFETCH(QSizeF, window);
        QFETCH(double, scale);
        QCOMPARE(TvBoardLayoutMetrics::uiScale(window), scale);
    }

    // Each side falls back by itself: a NaN width becomes 1920 beside a known height of 700, and a
    // NaN height becomes 1080 beside a known width of 1280. The default-constructed metrics equal
    // those of a full HD screen, and a negative side is clamped to 0 instead of falling back.
    void unboundedCountsAsFullHd()
    {
        const auto m =
            metricsFor(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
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
        QTest::newRow("1920x1080") << QSizeF(1920, 1080) << QList<double>{88, 52, 32, 24,  24, 68, 52, 28,
                                                                          42, 16, 56, 112, 70, 22, 17};
        QTest::newRow("1280x720") << QSizeF(1280, 720) << QList<double>{72, 46,   20, 16, 16, 56, 42,  22,
                                                                        34, 13.5, 44, 86, 56, 18, 14.5};
        QTest::newRow("800x480") << QSizeF(800, 480) << QList<double>{54, 36,   16, 12, 10, 42, 34,  18,
                                                                      24, 12.5, 32, 56, 38, 14, 12.5};
        QTest::newRow("600x480") << QSizeF(600, 480) << QList<double>{54, 36,   12, 10, 10, 42, 32,  16,
                                                                      22, 12.5, 32, 56, 38, 14, 12.5};
        QTest::newRow("600x800") << QSizeF(600, 800) << QList<double>{58, 40,   12, 10, 12, 46, 32,  16,
                                                                      22, 12.5, 32, 68, 38, 14, 12.5};
        // One pixel of height separates this row from the next: at 620 the header goes from 64 to
        // 72 and the ticker from 42 to 46, while the other sizes stay as they are. The 620 row in
        // turn equals the 720 row, so nothing changes between those heights.
        QTest::newRow("1280x619") << QSizeF(1280, 619) << QList<double>{64, 42,   20, 16, 16, 56, 42,  22,
                                                                        34, 13.5, 44, 86, 56, 18, 14.5};
        QTest::newRow("1280x620") << QSizeF(1280, 620) << QList<double>{72, 46,   20, 16, 16, 56, 42,  22,
                                                                        34, 13.5, 44, 86, 56, 18, 14.5};
        // Mid-width but not narrow, on a tall screen. The width shrinks text and insets to values
        // between the 1280 and the 600 rows, while header and ticker keep the 72 and 46 of a
        // screen that is high enough.
        QTest::newRow("850x1080") << QSizeF(850, 1080) << QList<double>{72, 46,   16, 12, 14, 50, 38,  20,
                                                                        28, 12.5, 38, 76, 46, 15, 14.5};
    }
    void sizes()
    {
        QFETCH(QSizeF, size);
        QFETCH(QList<double>, expected);
        const TvBoardLayoutMetrics m = TvBoardLayoutMetrics::fromConstraints(size);
        // The values are compared by position, so this order has to match the names listed above
        // the first data row. A swap in one place only would report a wrong size under a correct
        // layout.
        const QList<double> actual{m.headerHeight(),    m.tickerHeight(),        m.pageInset(),
                                   m.columnGap(),       m.columnInset(),         m.columnHeaderHeight(),
                                   m.logoSize(),        m.brandTitleSize(),      m.clockSize(),
                                   m.dateSize(),        m.preparingNumberSize(), m.heroNumberSize(),
                                   m.readyNumberSize(), m.columnTitleSize(),     m.tickerTextSize()};
        QCOMPARE(actual, expected);
    }

    // Margins are given as left, top, right, bottom. In the 600x480 row both small cases meet: the
    // narrow width sets the sides to 16, as at 600x800, while the short height sets top and bottom
    // to 12 and 36, as at 800x480.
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

    // The stage is what header and ticker leave of the screen: 1080 - 88 - 52 = 940. Taking the
    // page inset of 32 off both sides and the gap of 24 leaves 1920 - 64 - 24 = 1832, split 38 to
    // 62 into 696.16 and 1135.84. Both columns are 940 - 2 x 20 = 900 high.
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
        // The gap and the right edge are checked as well as the widths, since two correct widths
        // could still overlap or leave the outer margin uneven.
        QCOMPARE(ready.left(), preparing.right() + 24);
        QCOMPARE(ready.right(), 1920.0 - 32);
    }

    // The stage height is 480 - 54 - 36 = 390. Two insets of 8 and one gap of 10 leave 364, split
    // 58 to 42 with the larger part for the ready orders. Ready runs from 8 to 219.12, and
    // preparing from 229.12 to 382, which is 8 above the stage's end. The gap between stacked
    // columns is the same value as the one between columns side by side.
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

    // On an empty stage the insets alone are larger than the space, so plain subtraction would
    // give negative sizes: the width would be 0 - 2 x 12 = -24. The rectangles have to stop at
    // zero.
    void columnsOfEmptyStage()
    {
        const auto m = metricsFor(0, 0);
        QVERIFY(m.preparingColumnRect(QSizeF(0, 0)).height() >= 0);
        QVERIFY(m.readyColumnRect(QSizeF(0, 0)).height() >= 0);
        QCOMPARE(m.readyColumnRect(QSizeF(0, 0)).width(), 0.0);
    }

    // The grid first takes the column inset off both sides of the body, 24 at full HD. Columns
    // follow from the width and order count, and content rows are the orders divided by the
    // columns, rounded up. The tile height shares out the room within a lower and an upper limit,
    // 82 and 104 at full HD. Whatever does not fit goes onto further pages.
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
        QTest::addColumn<double>("rowSpacing");
        QTest::addColumn<int>("pages");
        const QSizeF hd(1920, 1080);
        QTest::newRow("none") << hd << QSizeF(700, 900) << 0 << 2 << 1 << 0 << 104.0 << 16.0 << 16.0 << 1;
        QTest::newRow("one") << hd << QSizeF(700, 456) << 1 << 2 << 1 << 1 << 104.0 << 16.0 << 16.0 << 1;
        // 700 - 48 = 652 is wide enough for 3 columns, but eight orders stay at 2. The 4 rows
        // share 456 - 48 = 408: (408 - 3 x 16) / 4 = 90, between the limits.
        QTest::newRow("eight, wide") << hd << QSizeF(700, 456) << 8 << 2 << 4 << 4 << 90.0 << 16.0 << 16.0
                                     << 1;
        // The ninth order brings the third column at this width. The 3 rows could be (852 - 32) /
        // 3 = 273 high and are held at 104. With one page the gaps stay at 16, and the room left
        // is not spread.
        QTest::newRow("nine, wide") << hd << QSizeF(700, 900) << 9 << 3 << 3 << 3 << 104.0 << 16.0 << 16.0
                                    << 1;
        QTest::newRow("nine, not wide")
            << hd << QSizeF(600, 900) << 9 << 2 << 5 << 5 << 104.0 << 16.0 << 16.0 << 1;
        // 250 - 48 = 202 usable, below the 240 that two columns need.
        QTest::newRow("below 240 usable")
            << hd << QSizeF(250, 900) << 4 << 1 << 4 << 4 << 104.0 << 16.0 << 16.0 << 1;
        // 12 rows of 82 do not fit in 852: pages of the 8 whole rows that do, the 84 left shared by the gaps.
        QTest::newRow("thirty") << hd << QSizeF(500, 900) << 30 << 2 << 8 << 15 << 82.0 << 16.0 << 28.0 << 2;
        // The inset is 16 here, so 268 is usable, and (268 - 2 x 12) / 3 gives a fractional tile
        // height. It is kept as it is, not rounded.
        QTest::newRow("compact") << QSizeF(1280, 720) << QSizeF(400, 300) << 5 << 2 << 3 << 3 << 244.0 / 3
                                 << 12.0 << 12.0 << 1;
        // The inset is 10, leaving 180 for 2 rows. The even share of (180 - 8) / 2 = 86 is held at
        // the small limit of 62.
        QTest::newRow("small") << QSizeF(600, 480) << QSizeF(300, 200) << 3 << 2 << 2 << 2 << 62.0 << 8.0
                               << 8.0 << 1;
        // 26 left over for 2 gaps: each at most doubled, the rest below the last row.
        QTest::newRow("small, crowded")
            << QSizeF(600, 480) << QSizeF(300, 200) << 40 << 2 << 3 << 20 << 46.0 << 8.0 << 16.0 << 7;
        QTest::newRow("unbounded body")
            << hd << QSizeF(qInf(), qInf()) << 9 << 3 << 3 << 3 << 104.0 << 16.0 << 16.0 << 1;
        // Not even a shrunk tile fits: none shows, and nothing pages.
        QTest::newRow("zero body") << hd << QSizeF(0, 0) << 3 << 1 << 0 << 3 << 0.0 << 16.0 << 16.0 << 1;
        // The board at 1920 x 1080 with 60 tickets: 8 rows of 3, the 16 left shared by 7 gaps.
        QTest::newRow("sixty, full HD board")
            << hd << QSizeF(696, 832) << 60 << 3 << 8 << 20 << 82.0 << 16.0 << 16 + 16.0 / 7 << 3;
        // 816 - 48 = 768, which is exactly 8 x 82 + 7 x 16. The next rows vary this by one order,
        // which adds a page, and by one pixel, which costs a whole row: 7 rows leave 97 for 6
        // gaps, just over 16 each, so the gaps stop at twice their size, 32.
        QTest::newRow("exact fit") << hd << QSizeF(500, 816) << 16 << 2 << 8 << 8 << 82.0 << 16.0 << 16.0
                                   << 1;
        QTest::newRow("one row more, exact page")
            << hd << QSizeF(500, 816) << 17 << 2 << 8 << 9 << 82.0 << 16.0 << 16.0 << 2;
        QTest::newRow("a pixel short of 8 rows")
            << hd << QSizeF(500, 815) << 16 << 2 << 7 << 8 << 82.0 << 16.0 << 32.0 << 2;
        // The 12 rows bound the tile height only: a page holds every whole row that fits.
        QTest::newRow("tall, pages past 12 rows")
            << hd << QSizeF(500, 1800) << 40 << 2 << 14 << 20 << 104.0 << 16.0 << 16 + 88.0 / 13 << 2;
        // 13 rows need 13 x 104 + 12 x 16 = 1544 of the 1752 there, so the orders fit on one page.
        // Compare the row before: 20 content rows do not fit, so 14 are shown and the 88 left is
        // shared by 13 gaps.
        QTest::newRow("tall, fits past 12 rows")
            << hd << QSizeF(500, 1800) << 26 << 2 << 13 << 13 << 104.0 << 16.0 << 16.0 << 1;
        // 108 - 48 = 60 is below the usual minimum of 82, yet one row shrunk to 60 is shown and
        // the orders page through it two at a time. In the next row only 20 is left, which is too
        // low for a tile, so rows drops to 0.
        QTest::newRow("short, one shrunk row")
            << hd << QSizeF(500, 108) << 10 << 2 << 1 << 5 << 60.0 << 16.0 << 16.0 << 5;
        QTest::newRow("no room for a tile")
            << hd << QSizeF(500, 68) << 10 << 2 << 0 << 5 << 20.0 << 16.0 << 16.0 << 1;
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
        QFETCH(double, rowSpacing);
        QFETCH(int, pages);
        const auto m = TvBoardLayoutMetrics::fromConstraints(screen);
        const TvTileGridLayout grid = TvPreparingGrid::orderGrid(m, body, orders);
        QCOMPARE(grid.columns, columns);
        QCOMPARE(grid.rows, rows);
        QCOMPARE(grid.contentRows, contentRows);
        QCOMPARE(grid.tileHeight, tileHeight);
        QCOMPARE(grid.spacing, spacing);
        QCOMPARE(grid.rowSpacing, rowSpacing);
        QCOMPARE(grid.pageCount(), pages);
        // This holds for 0 rows too: a grid without room reports 0 tiles per page, so callers must
        // not divide by it.
        QCOMPARE(grid.tilesPerPage(), rows * columns);
        QCOMPARE(grid.inset, m.columnInset());
        // Whole rows only: a full page never reaches past the grid's real height.
        const double height = body.height() - 2 * grid.inset;
        // Skipped without rows, where there is no page to measure, and for an unbounded body,
        // which cannot be exceeded. The small tolerance allows for rounding in gaps such as 16 +
        // 16 / 7.
        if (rows > 0 && std::isfinite(height))
            QVERIFY2(grid.pageHeight() <= height + 1e-9, qPrintable(QString::number(grid.pageHeight())));
    }

    void badgeThresholds()
    {
        // Both limits are inclusive and apply to the tile height the grids return. At full HD the
        // eight-order preparing grid, with tiles of 90, shows the badge, and the crowded one at 82
        // does not. Among ready tiles, 96.5 shows it and 92 does not.
        QVERIFY(!TvPreparingGrid::showsChannelBadge(85.9));
        QVERIFY(TvPreparingGrid::showsChannelBadge(86));
        QVERIFY(!TvReadyGrid::showsChannelBadge(95.9));
        QVERIFY(TvReadyGrid::showsChannelBadge(96));
        // Small and compact tiles never reach the badge.
        QVERIFY(!TvPreparingGrid::showsChannelBadge(
            TvPreparingGrid::orderGrid(metricsFor(1280, 720), {600, 2000}, 1).tileHeight));
        QVERIFY(!TvReadyGrid::showsChannelBadge(
            TvReadyGrid::secondaryGrid(metricsFor(600, 480), {600, 2000}, 1).tileHeight));
    }

    // The hero takes 46 % of the body less two insets and the stage gap: 700 - 48 - 20 = 632 at
    // full HD, and 400 - 32 - 14 = 354 on the compact screen. The result is then kept between a
    // minimum and a maximum. For a body of 400, 46 % of 332 is about 153, raised to 220.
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
        // The minimum of 220 gives way when the body cannot hold it, but not below 72. That floor
        // holds even for a body of 0, so the hero may be taller than its body while other orders
        // share the stage.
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
        // The stage with 2 further orders has to give the same hero height as the direct call, so
        // that the two ways to ask cannot drift apart.
        const TvReadyStageLayout stage = TvReadyGrid::readyStage(m, QSizeF(800, body), 2);
        QVERIFY(!stage.heroFillsStage);
        QCOMPARE(stage.heroHeight, hero);
    }

    // With no further orders the hero fills the body between the insets, 800 - 48 = 752, and
    // neither the 46 % share nor the maximum of 330 applies. The floor of 72 does not apply
    // either: an empty body gives 0 here, unlike in the shared stage. The gap is still reported
    // although nothing stands below the hero.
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

    // The hero number starts from the metrics' 112 and grows by 18 % to 132.16 when the flag is
    // set. Tight begins below 145 on a large screen, but a small stage is tight even at 400. Tiny
    // depends on the card height alone and begins below 96.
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

    // This grid has no inset of its own, so the sizes given are fully usable. A third column needs
    // both 860 of width and at least three orders, and below 280 there is one column. Tiles stay
    // between 92 and 132 at full HD and give up height before a further page is started.
    void secondaryGrid_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QSizeF>("grid");
        QTest::addColumn<int>("orders");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("tileHeight");
        QTest::addColumn<double>("rowSpacing");
        QTest::addColumn<int>("pages");
        const QSizeF hd(1920, 1080);
        QTest::newRow("none") << hd << QSizeF(900, 400) << 0 << 2 << 1 << 132.0 << 16.0 << 1;
        QTest::newRow("three, 860 wide") << hd << QSizeF(860, 400) << 3 << 3 << 1 << 132.0 << 16.0 << 1;
        QTest::newRow("three, 859 wide") << hd << QSizeF(859, 400) << 3 << 2 << 2 << 132.0 << 16.0 << 1;
        QTest::newRow("two") << hd << QSizeF(900, 400) << 2 << 2 << 1 << 132.0 << 16.0 << 1;
        QTest::newRow("below 280") << hd << QSizeF(270, 400) << 2 << 1 << 2 << 132.0 << 16.0 << 1;
        // 20 orders in 3 columns make 7 rows, which would leave about 43 per tile, so 92 is used
        // and 3 rows fit. The 92 left over would add 46 to each of 2 gaps, and the limit of twice
        // the spacing stops them at 32.
        QTest::newRow("many") << hd << QSizeF(900, 400) << 20 << 3 << 3 << 92.0 << 32.0 << 3;
        // Sharing 1200 among all 14 rows would give tiles of about 71. The row count is bounded
        // before the height is worked out, so tiles stay at 132, 8 rows fit, and 32 is shared by 7
        // gaps.
        QTest::newRow("very many") << hd << QSizeF(900, 1200) << 40 << 3 << 8 << 132.0 << 16 + 32.0 / 7 << 2;
        QTest::newRow("large, between") << hd << QSizeF(900, 216) << 4 << 3 << 2 << 100.0 << 16.0 << 1;
        QTest::newRow("compact, top")
            << QSizeF(1280, 720) << QSizeF(600, 250) << 4 << 2 << 2 << 104.0 << 12.0 << 1;
        QTest::newRow("compact, between")
            << QSizeF(1280, 720) << QSizeF(600, 180) << 4 << 2 << 2 << 84.0 << 12.0 << 1;
        QTest::newRow("small") << QSizeF(600, 480) << QSizeF(400, 100) << 1 << 2 << 1 << 68.0 << 8.0 << 1;
        QTest::newRow("small, crowded")
            << QSizeF(600, 480) << QSizeF(400, 100) << 9 << 2 << 2 << 46.0 << 8.0 << 3;
        // The board at 1920 x 1080 with 20 ready orders: the hero and 19 others, 12 a page.
        QTest::newRow("nineteen, full HD board")
            << hd << QSizeF(1088, 434) << 19 << 3 << 4 << 92.0 << 22.0 << 2;
        // 434 is what the hero leaves in a body of 832: 832 - 48 - 330 - 20. Four rows share it as
        // (434 - 3 x 16) / 4 = 96.5 and fit on one page. The 19 orders of the row before need 7
        // rows, so tiles drop to 92 and 12 go on a page.
        QTest::newRow("twelve, full HD board")
            << hd << QSizeF(1088, 434) << 12 << 3 << 4 << 96.5 << 16.0 << 1;
        // A tall hero can leave a negative height. That gives no rows and a tile height of 0,
        // still with a page count of 1.
        QTest::newRow("no room under the hero") << hd << QSizeF(900, -2) << 3 << 3 << 0 << 0.0 << 16.0 << 1;
    }
    void secondaryGrid()
    {
        QFETCH(QSizeF, screen);
        QFETCH(QSizeF, grid);
        QFETCH(int, orders);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(double, tileHeight);
        QFETCH(double, rowSpacing);
        QFETCH(int, pages);
        const auto m = TvBoardLayoutMetrics::fromConstraints(screen);
        const TvTileGridLayout layout = TvReadyGrid::secondaryGrid(m, grid, orders);
        QCOMPARE(layout.columns, columns);
        QCOMPARE(layout.rows, rows);
        QCOMPARE(layout.tileHeight, tileHeight);
        QCOMPARE(layout.rowSpacing, rowSpacing);
        QCOMPARE(layout.pageCount(), pages);
        QCOMPARE(layout.inset, 0.0);
        if (rows > 0)
            QVERIFY(layout.pageHeight() <= grid.height() + 1e-9);
    }

    // A number of rows needs one spacing fewer than it has tiles: 3 x 82 + 2 x 16 = 278. The row
    // with 180 checks this, since 2 x 82 + 16 fits exactly, while counting a spacing after each
    // tile would give only one row.
    void wholeRows_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("tileHeight");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<int>("rows");
        QTest::newRow("exact fit") << 278.0 << 82.0 << 16.0 << 3;
        QTest::newRow("a pixel short") << 277.0 << 82.0 << 16.0 << 2;
        QTest::newRow("no spacing after the last row") << 180.0 << 82.0 << 16.0 << 2;
        QTest::newRow("fractional tiles") << 486.0 << 71.0 << 12.0 << 6;
        // The tile height comes from a division, so multiplying it back may land just above 254.9.
        // The count has to tolerate that rounding, or a grid sized for 3 rows would show 2.
        QTest::newRow("exact fit, fractional") << 254.9 << (254.9 - 24) / 3 << 12.0 << 3;
        // The result is at least 1, even when one tile does not fit or the input is unbounded, NaN
        // or zero. The answer of 0 rows in the grid cases above therefore does not come from this
        // function.
        QTest::newRow("below one tile") << 50.0 << 82.0 << 16.0 << 1;
        QTest::newRow("unbounded") << qInf() << 82.0 << 16.0 << 1;
        QTest::newRow("unknown") << qQNaN() << 82.0 << 16.0 << 1;
        QTest::newRow("no tile height") << 100.0 << 0.0 << 0.0 << 1;
    }
    void wholeRows()
    {
        QFETCH(double, height);
        QFETCH(double, tileHeight);
        QFETCH(double, spacing);
        QFETCH(int, rows);
        QCOMPARE(TvTilePaging::wholeRows(height, tileHeight, spacing), rows);
    }

    // The height left after the tiles is divided by the gaps, one fewer than the rows. For 784 and
    // 8 rows of 82 that is 128 / 7, about 18.29. For 400 and 3 rows of 92 it would be 62, held at
    // 32. A single row has no gap to divide by and keeps 16, and so does a height too small for
    // its tiles.
    void spreadRowSpacing_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("tileHeight");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("rowSpacing");
        // Spacing 16 throughout.
        QTest::newRow("one row, no gap") << 200.0 << 82.0 << 1 << 16.0;
        QTest::newRow("nothing left") << 278.0 << 82.0 << 3 << 16.0;
        QTest::newRow("shared by the gaps") << 784.0 << 82.0 << 8 << 16 + 16.0 / 7;
        QTest::newRow("at most twice the spacing") << 400.0 << 92.0 << 3 << 32.0;
        QTest::newRow("never below the spacing") << 100.0 << 82.0 << 2 << 16.0;
    }
    void spreadRowSpacing()
    {
        QFETCH(double, height);
        QFETCH(double, tileHeight);
        QFETCH(int, rows);
        QFETCH(double, rowSpacing);
        QCOMPARE(TvTilePaging::spreadRowSpacing(height, tileHeight, 16, rows), rowSpacing);
    }

    // Division rounded up, with at least one page. Nothing per page gives 1 rather than a division
    // by zero, which matches the grids that have no room for a tile.
    void pageCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("pages");
        QTest::newRow("none") << 0 << 24 << 1;
        QTest::newRow("one") << 1 << 24 << 1;
        QTest::newRow("a full page") << 24 << 24 << 1;
        QTest::newRow("one more") << 25 << 24 << 2;
        QTest::newRow("sixty by 24") << 60 << 24 << 3;
        QTest::newRow("nothing per page") << 5 << 0 << 1;
        QTest::newRow("negative") << -3 << 4 << 1;
    }
    void pageCount()
    {
        QFETCH(int, count);
        QFETCH(int, perPage);
        QFETCH(int, pages);
        QCOMPARE(TvTilePaging::pageCount(count, perPage), pages);
    }

    // Pages count from 0 inside and from 1 in the indicator, which is empty with one page or none.
    // A page out of range is first brought back into it, and the next page follows from there:
    // page 4 of 3 is kept as 2, whose next is 0, and page -1 is kept as 0, whose next is 1.
    void pageRules_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("next");
        QTest::addColumn<QString>("indicator");
        QTest::newRow("single page") << 0 << 1 << 0 << 0 << QString();
        QTest::newRow("first of three") << 0 << 3 << 0 << 1 << QStringLiteral("1/3");
        QTest::newRow("last of three") << 2 << 3 << 2 << 0 << QStringLiteral("3/3");
        QTest::newRow("vanished page, last kept") << 4 << 3 << 2 << 0 << QStringLiteral("3/3");
        QTest::newRow("before the first") << -1 << 3 << 0 << 1 << QStringLiteral("1/3");
        QTest::newRow("no pages") << 1 << 0 << 0 << 0 << QString();
        QTest::newRow("tenth of twelve") << 9 << 12 << 9 << 10 << QStringLiteral("10/12");
    }
    void pageRules()
    {
        QFETCH(int, page);
        QFETCH(int, pages);
        QFETCH(int, kept);
        QFETCH(int, next);
        QFETCH(QString, indicator);
        QCOMPARE(TvTilePaging::keptPage(page, pages), kept);
        QCOMPARE(TvTilePaging::nextPage(page, pages), next);
        QCOMPARE(TvTilePaging::indicatorText(page, pages), indicator);
    }

    // The bodies are those of the preparing column on each screen. At 720p the width is 38 % of
    // 1280 - 40 - 16, about 465, and the height is 720 - 72 - 46 - 28 - 56 = 518. The full HD grid
    // holds 24 tiles a page once it pages, so 24 and 25 orders stand on both sides of the step to
    // a second page.
    void pagesShowEachOrderOnce_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QSizeF>("body");
        QTest::addColumn<int>("orders");
        QTest::newRow("full HD, 60") << QSizeF(1920, 1080) << QSizeF(696, 832) << 60;
        QTest::newRow("720p, 60") << QSizeF(1280, 720) << QSizeF(465, 518) << 60;
        QTest::newRow("800x480, 61") << QSizeF(800, 480) << QSizeF(287, 332) << 61;
        QTest::newRow("full HD, 24") << QSizeF(1920, 1080) << QSizeF(696, 832) << 24;
        QTest::newRow("full HD, 25") << QSizeF(1920, 1080) << QSizeF(696, 832) << 25;
    }
    // Walks the pages as a view would, from each page's first tile, and notes for each order the
    // page that shows it. -1 means not shown yet, so finding another value reveals an order shown
    // twice, and a -1 left at the end reveals one that was skipped.
    void pagesShowEachOrderOnce()
    {
        QFETCH(QSizeF, screen);
        QFETCH(QSizeF, body);
        QFETCH(int, orders);
        const TvTileGridLayout grid =
            TvPreparingGrid::orderGrid(TvBoardLayoutMetrics::fromConstraints(screen), body, orders);
        QVERIFY(grid.tilesPerPage() > 0);
        QList<int> shownOn(orders, -1);
        for (int page = 0; page < grid.pageCount(); ++page) {
            const int first = TvTilePaging::firstTileOfPage(page, grid.tilesPerPage());
            // A page count one too high would turn to an empty page. The last page may be partly
            // filled, which is why the inner loop stops at the order count.
            QVERIFY2(first < orders, "a page without any order");
            for (int tile = first; tile < std::min(orders, first + grid.tilesPerPage()); ++tile) {
                QCOMPARE(shownOn[tile], -1);
                shownOn[tile] = page;
            }
        }
        QVERIFY(!shownOn.contains(-1));
    }

    // A new pager starts with one page and no running page time, which it reports as -1 rather
    // than 0. A page count of 0 is taken as 1. The wait of 60 ms is six intervals long, enough for
    // a wrongly running timer to show itself.
    void aSinglePageShowsNoIndicatorAndStays()
    {
        TvTilePager pager;
        QCOMPARE(pager.pageIntervalMs(), 6000);
        QCOMPARE(pager.pageCount(), 1);
        QCOMPARE(pager.indicatorText(), QString());
        QCOMPARE(pager.remainingMs(), -1);
        pager.setPageIntervalMs(10);
        pager.setPageCount(0);
        QCOMPARE(pager.pageCount(), 1);
        QSignalSpy turns(&pager, &TvTilePager::currentPageChanged);
        QTest::qWait(60);
        QCOMPARE(turns.count(), 0);
        QCOMPARE(pager.currentPage(), 0);
    }

    void pagesTurnByThemselvesAndComeRound()
    {
        TvTilePager pager;
        pager.setPageIntervalMs(15);
        pager.setTilesPerPage(24);
        QList<int> shown;
        QList<int> firstTiles;
        QStringList indicators;
        // Connected before the page count is set, so the first turn is not missed. Page, first
        // tile and indicator are read inside the handler, which requires them to be up to date
        // when the signal is sent.
        connect(&pager, &TvTilePager::currentPageChanged, &pager, [&] {
            shown.append(pager.currentPage());
            firstTiles.append(pager.firstTile());
            indicators.append(pager.indicatorText());
        });
        pager.setPageCount(3);
        // Still the first page, as no event loop has run since the page count was set and the
        // timer cannot have fired.
        QCOMPARE(pager.indicatorText(), QStringLiteral("1/3"));
        // Waits for at least 4 turns, since more may arrive before the check is made, and compares
        // only the first 4. Four are needed to see the round of three pages close and start again:
        // 1, 2, 0, 1. With 24 tiles per page the first tiles are 24, 48, 0, 24.
        QTRY_VERIFY(shown.size() >= 4);
        QCOMPARE(shown.mid(0, 4), (QList<int>{1, 2, 0, 1}));
        QCOMPARE(firstTiles.mid(0, 4), (QList<int>{24, 48, 0, 24}));
        QCOMPARE(indicators.mid(0, 4), (QStringList{"2/3", "3/3", "1/3", "2/3"}));
    }

    // The page after the change is the old one, or the last one there is when the old one has
    // gone: page 5 of 6 becomes page 2 when 3 remain.
    void aChangeOfPagesKeepsThePageAndItsTime_data()
    {
        QTest::addColumn<int>("pagesBefore");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pagesAfter");
        QTest::addColumn<int>("pageAfter");
        QTest::addColumn<QString>("indicator");
        QTest::newRow("a page more") << 3 << 1 << 4 << 1 << QStringLiteral("2/4");
        QTest::newRow("a page less, still there") << 3 << 1 << 2 << 1 << QStringLiteral("2/2");
        QTest::newRow("first page, many more") << 2 << 0 << 7 << 0 << QStringLiteral("1/7");
        QTest::newRow("page vanished: the last one") << 3 << 2 << 2 << 1 << QStringLiteral("2/2");
        QTest::newRow("several vanished: the last one") << 6 << 5 << 3 << 2 << QStringLiteral("3/3");
    }
    void aChangeOfPagesKeepsThePageAndItsTime()
    {
        QFETCH(int, pagesBefore);
        QFETCH(int, page);
        QFETCH(int, pagesAfter);
        QFETCH(int, pageAfter);
        QFETCH(QString, indicator);
        TvTilePager pager;
        turnTo(pager, pagesBefore, page);
        QCOMPARE(pager.currentPage(), page);
        // Some of the page's time gone, so that a restarted timer would show more left.
        QTest::qWait(30);
        // Both bounds matter: the timer has to be running, and some time has to be gone, for the
        // comparison at the end to tell a kept timer from a restarted one.
        const int left = pager.remainingMs();
        QVERIFY(left > 0 && left < pager.pageIntervalMs());
        QSignalSpy turns(&pager, &TvTilePager::currentPageChanged);
        pager.setPageCount(pagesAfter);
        QCOMPARE(pager.currentPage(), pageAfter);
        // The signal reports a change of the shown page, not of the page count. When the page
        // stays, only the indicator text differs.
        QCOMPARE(turns.count(), page == pageAfter ? 0 : 1);
        QCOMPARE(pager.indicatorText(), indicator);
        // Equality is allowed, since less than a millisecond may have passed. A restarted timer
        // would show close to 600000 ms again, above the value read before. This also holds when
        // the page vanished: the last page takes over the time that was left.
        QVERIFY2(
            pager.remainingMs() >= 0 && pager.remainingMs() <= left,
            qPrintable(QStringLiteral("%1 ms left before, %2 after").arg(left).arg(pager.remainingMs())));
    }

    // Dropping to one page resets the position and stops the page time. Page 2 of 12 tiles starts
    // at tile 24, and without the reset that first tile would lie past the orders left.
    void backToOnePageShowsTheFirst()
    {
        TvTilePager pager;
        pager.setTilesPerPage(12);
        turnTo(pager, 3, 2);
        QCOMPARE(pager.firstTile(), 24);
        pager.setPageCount(1);
        QCOMPARE(pager.currentPage(), 0);
        QCOMPARE(pager.firstTile(), 0);
        QCOMPARE(pager.indicatorText(), QString());
        QCOMPARE(pager.remainingMs(), -1);
        // Paging again, the first page gets its whole time.
        pager.setPageCount(2);
        QCOMPARE(pager.indicatorText(), QStringLiteral("1/2"));
        // The second allowed covers a slow machine. Little time passed on the old page before it
        // stopped, so this mainly checks that a fresh interval of 600000 ms is running.
        QVERIFY(pager.remainingMs() > pager.pageIntervalMs() - 1000);
    }

    // The slice is set before the source here, and after it in the next case, so both orders of
    // calls have to work.
    void aPageFollowsItsOrdersByDifference()
    {
        TvOrderListModel orders;
        orders.setOrders(numberedOrders(range(0, 10)));
        TvTilePageModel page;
        page.setFirstTile(3);
        page.setTileLimit(3);
        page.setSource(&orders);
        QCOMPARE(numbersOn(page), (QStringList{"3", "4", "5"}));
        QCOMPARE(page.roleNames(), orders.roleNames());

        // The spies are made after the first fill, so they count only the updates that follow.
        QSignalSpy resets(&page, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&page, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&page, &QAbstractItemModel::rowsInserted);
        // The oldest two leave: the page takes the two after it, its 5 stays where it was... one up.
        orders.setOrders(numberedOrders(range(2, 10)));
        // The slice still begins at row 3, but two orders have left in front of it, so it now
        // starts at 5. Of the old 3, 4, 5 two rows go and 5 is kept, then 6 and 7 come in, which
        // gives two single-row removals and two insertions.
        QCOMPARE(numbersOn(page), (QStringList{"5", "6", "7"}));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(removed.count(), 2);
        QCOMPARE(inserted.count(), 2);

        // A change far beyond the page leaves it alone; a number changed on it is forwarded.
        QSignalSpy changed(&page, &QAbstractItemModel::dataChanged);
        // The new list also adds orders 10 and 11 behind the page. Order 6 is at index 4, since
        // the list starts at 2. Its replacement keeps the id "o6" and changes only the number, so
        // it counts as the same order with new data.
        QList<KitchenOrder> renamed = numberedOrders(range(2, 12));
        KitchenOrder::Fields six;
        six.id = QStringLiteral("o6");
        six.orderNumber = QStringLiteral("6 bis");
        renamed[4] = KitchenOrder(six);
        removed.clear();
        inserted.clear();
        orders.setOrders(renamed);
        QCOMPARE(numbersOn(page), (QStringList{"5", "6 bis", "7"}));
        QCOMPARE(removed.count() + inserted.count(), 0);
        QCOMPARE(changed.count(), 1);
        // The row is the page's, not the source's: order 6 is in row 4 of the source and in row 1
        // of a page that starts at 3.
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);

        // The page turned: the next slice, still by difference.
        page.setFirstTile(6);
        // The source now holds 2 to 11, so row 6 is order 8. Starting at row 9 leaves a single
        // order, and the page shrinks to it instead of padding up to its limit of 3.
        QCOMPARE(numbersOn(page), (QStringList{"8", "9", "10"}));
        page.setFirstTile(9);
        QCOMPARE(numbersOn(page), (QStringList{"11"}));
        QCOMPARE(page.count(), 1);
        QCOMPARE(resets.count(), 0);
    }

    // Covers an update that reorders, inserts and pushes out within one page. Views can then
    // animate tiles to their new places instead of building them again.
    void aPageKeepsItsTilesThroughMoves()
    {
        TvOrderListModel orders;
        orders.setOrders(numberedOrders(range(0, 8)));
        TvTilePageModel page;
        page.setSource(&orders);
        page.setTileLimit(4);
        QSignalSpy resets(&page, &QAbstractItemModel::modelReset);
        QSignalSpy moved(&page, &QAbstractItemModel::rowsMoved);
        // 2 and 0 swap places on the page; 6 comes onto it in front, pushing 3 off.
        orders.setOrders(numberedOrders({6, 2, 1, 0, 3, 4, 5, 7}));
        QCOMPARE(numbersOn(page), (QStringList{"6", "2", "1", "0"}));
        // How many moves are reported depends on how the difference is worked out, so only their
        // presence is checked. The resets are checked before the source is taken away, which keeps
        // that step out of the rule.
        QVERIFY(moved.count() > 0);
        QCOMPARE(resets.count(), 0);
        // Without a source, an empty page with the tiles' roles.
        page.setSource(nullptr);
        QCOMPARE(page.count(), 0);
        QVERIFY(page.roleNames().values().contains("orderNumber"));
    }

    // Seconds are dropped, not rounded: 23:59:59 stays 23:59 and does not become 00:00. Midnight
    // is a valid time and differs from an invalid one, which gives an empty text.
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
        // The date plays no part in the result. An invalid time must become an invalid QDateTime
        // here, because a valid date joined with an invalid time starts at the beginning of that
        // day and would print 00:00.
        const QDateTime dateTime = time.isValid() ? QDateTime(QDate(2025, 1, 1), time) : QDateTime();
        QCOMPARE(TvBoardTokens::formatClock(dateTime), expected);
    }

    // The rows expect French names with a capital, no leading zero and no year, whatever the
    // locale of the machine running the test.
    void formatFrenchDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Sunday 1 June") << QDate(2025, 6, 1) << QStringLiteral("Dimanche 1 Juin");
        QTest::newRow("Tuesday 4 March") << QDate(2025, 3, 4) << QStringLiteral("Mardi 4 Mars");
        QTest::newRow("Friday 15 August") << QDate(2025, 8, 15) << QStringLiteral("Vendredi 15 Août");
        QTest::newRow("Monday 10 February") << QDate(2025, 2, 10) << QStringLiteral("Lundi 10 Février");
        QTest::newRow("Wednesday 31 December")
            << QDate(2025, 12, 31) << QStringLiteral("Mercredi 31 Décembre");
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
        // A tent number takes precedence over the order type and is trimmed. When it is blank
        // after trimming, the badge falls back to the type, as the next row shows.
        QTest::newRow("tent wins") << QStringLiteral("kiosk") << QStringLiteral(" 7 ") << true
                                   << QStringLiteral("CHEVALET 7");
        QTest::newRow("blank tent") << QStringLiteral("kiosk") << QStringLiteral("  ") << true
                                    << QStringLiteral("BORNE");
        QTest::newRow("takeaway") << QStringLiteral(" TakeAway ") << QString() << false
                                  << QStringLiteral("À EMPORTER");
        QTest::newRow("delivery") << QStringLiteral("delivery") << QString() << false
                                  << QStringLiteral("LIVRAISON");
        QTest::newRow("dineIn") << QStringLiteral("dineIn") << QString() << false
                                << QStringLiteral("SUR PLACE");
        QTest::newRow("dine_in") << QStringLiteral("dine_in") << QString() << false
                                 << QStringLiteral("SUR PLACE");
        QTest::newRow("table") << QStringLiteral("table") << QString() << false
                               << QStringLiteral("SUR PLACE");
        QTest::newRow("counter") << QStringLiteral("counter") << QString() << false
                                 << QStringLiteral("COMPTOIR");
        QTest::newRow("empty") << QString() << QString() << false << QStringLiteral("COMMANDE");
        QTest::newRow("other") << QStringLiteral("drive") << QString() << false << QStringLiteral("COMMANDE");
        // ASCII types are matched in place, case aside; any other goes through lower-casing.
        QTest::newRow("upper case") << QStringLiteral("KIOSK") << QString() << false
                                    << QStringLiteral("BORNE");
        QTest::newRow("tab and newline around")
            << QStringLiteral("\tcounter\n") << QString() << false << QStringLiteral("COMPTOIR");
        QTest::newRow("a word longer")
            << QStringLiteral("kiosks") << QString() << false << QStringLiteral("COMMANDE");
        QTest::newRow("a word shorter")
            << QStringLiteral("kios") << QString() << false << QStringLiteral("COMMANDE");
        QTest::newRow("inner blank") << QStringLiteral("dine in") << QString() << false
                                     << QStringLiteral("COMMANDE");
        // U+212A is outside ASCII, but its lower-case form is the plain letter k, so this type
        // equals "kiosk" only after Unicode lower-casing. The accented type below also takes that
        // path and matches nothing.
        QTest::newRow("kelvin sign lower-cases to k")
            << QStringLiteral("\u212Aiosk") << QString() << false << QStringLiteral("BORNE");
        QTest::newRow("accented") << QStringLiteral("tàble") << QString() << false
                                  << QStringLiteral("COMMANDE");
        QTest::newRow("no-break space around")
            << QStringLiteral("\u00A0table\u00A0") << QString() << false << QStringLiteral("SUR PLACE");
    }
    void formatChannelBadge()
    {
        QFETCH(QString, orderType);
        QFETCH(QString, tent);
        QFETCH(bool, hasTent);
        QFETCH(QString, expected);
        // A table cell cannot leave a string out, so the flag decides whether the tent is absent
        // or present with the text given.
        const KitchenOrder order =
            orderWith(orderType, hasTent ? std::optional<QString>(tent) : std::nullopt);
        QCOMPARE(TvBoardTokens::formatChannelBadge(order), expected);
    }

    // The title is the first of brand name and store name that is not blank after trimming, and a
    // built-in one when both are.
    void resolveBrand_data()
    {
        QTest::addColumn<QString>("brandName");
        QTest::addColumn<QString>("storeName");
        QTest::addColumn<QString>("title");
        QTest::newRow("brand") << QStringLiteral(" Chez Nour ") << QStringLiteral("Store")
                               << QStringLiteral("Chez Nour");
        QTest::newRow("store") << QStringLiteral("  ") << QStringLiteral(" Le Comptoir ")
                               << QStringLiteral("Le Comptoir");
        QTest::newRow("neither") << QString() << QStringLiteral("   ") << QStringLiteral("Korva TV");
    }
    void resolveBrand()
    {
        QFETCH(QString, brandName);
        QFETCH(QString, storeName);
        QFETCH(QString, title);
        // The ticker text is a single space, so it counts as missing and the default message is
        // built. That message has to carry the same title as the one resolved above it.
        const auto identity = identityWith(brandName, QStringLiteral("#E11D48"), true, QStringLiteral(" "));
        QCOMPARE(TvBoardTokens::resolveBrandTitle(storeName, identity), title);
        QCOMPARE(
            TvBoardTokens::resolveTickerMessage(storeName, identity),
            QStringLiteral("Bienvenue chez ") + title +
                QStringLiteral(" • Suivez votre numéro à l'écran et retirez votre commande au comptoir."));
    }

    // A ticker message of the identity replaces the default one and is trimmed, with no brand or
    // store name needed.
    void tickerMessageOfIdentity()
    {
        const auto identity =
            identityWith(QString(), QStringLiteral("#E11D48"), true, QStringLiteral("  Promo !  "));
        QCOMPARE(TvBoardTokens::resolveTickerMessage(QString(), identity), QStringLiteral("Promo !"));
    }

    // With the brand switched off its colour is ignored and the default green is used. A bright
    // brand colour comes back unchanged, and a black one is lifted. The lift touches alpha too:
    // from 0 it goes to 89, about 35 % of 255, and an opaque colour stays opaque.
    void resolveBrandAccent_data()
    {
        QTest::addColumn<QString>("primary");
        QTest::addColumn<bool>("useBrand");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("brand off") << QStringLiteral("#E11D48") << false << QColor(0x10, 0xB9, 0x81);
        QTest::newRow("bright brand") << QStringLiteral("#E11D48") << true << QColor(0xE1, 0x1D, 0x48);
        QTest::newRow("black lifted") << QStringLiteral("#000000") << true << QColor(87, 88, 88);
        QTest::newRow("translucent black lifted")
            << QStringLiteral("#00000000") << true << QColor(87, 88, 88, 89);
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
        // For a grey the luminance is the linearised channel, so 0x33 gives about 0.033 and 0x55
        // about 0.091. The two lie on either side of 0.08 and would not if the raw channel values
        // of 0.2 and 0.33 were used.
        QVERIFY(TvBoardTokens::relativeLuminance(QColor(0x33, 0x33, 0x33)) < 0.08);
        QVERIFY(TvBoardTokens::relativeLuminance(QColor(0x55, 0x55, 0x55)) > 0.08);
    }

    // An unknown silence, given as -1, and one of up to 30 s read as reconnecting. Below a minute
    // the time is rounded down to tens, so 31 gives 30 and 59 gives 50. After that it is rounded
    // down to minutes, so 150 s is 2 min, and 3900 s is 1 h 05 with the minutes padded. Below a
    // width of 560 a shorter wording is used.
    void offlineBadge_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<qint64>("silentSeconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("not known") << 1920.0 << qint64(-1) << QStringLiteral("Reconnexion au réseau local…");
        QTest::newRow("30 s is a blip")
            << 1920.0 << qint64(30) << QStringLiteral("Reconnexion au réseau local…");
        QTest::newRow("31 s") << 1920.0 << qint64(31) << QStringLiteral("Hors ligne depuis 30 s");
        QTest::newRow("59 s by tens") << 1920.0 << qint64(59) << QStringLiteral("Hors ligne depuis 50 s");
        QTest::newRow("2 min") << 1920.0 << qint64(150) << QStringLiteral("Hors ligne depuis 2 min");
        QTest::newRow("an hour and five")
            << 1920.0 << qint64(3900) << QStringLiteral("Hors ligne depuis 1 h 05");
        QTest::newRow("narrow") << 559.0 << qint64(150) << QStringLiteral("Hors ligne 2 min");
        QTest::newRow("narrow blip") << 559.0 << qint64(12) << QStringLiteral("Reconnexion…");
    }
    void offlineBadge()
    {
        QFETCH(double, width);
        QFETCH(qint64, silentSeconds);
        QFETCH(QString, text);
        QCOMPARE(TvBoardTokens::reconnectBadgeText(width, silentSeconds), text);
    }

    void smallTokens()
    {
        QCOMPARE(TvBoardTokens::settingsButtonSize(metricsFor(600, 800)), 44.0);
        QCOMPARE(TvBoardTokens::settingsButtonSize(metricsFor(1280, 720)), 48.0);
        // The logo factor and the header date change at the same width of 640 as the narrow flag
        // does.
        QCOMPARE(TvBoardTokens::logoMaxWidthFactor(metricsFor(639, 800)), 1.6);
        QCOMPARE(TvBoardTokens::logoMaxWidthFactor(metricsFor(640, 800)), 2.1);
        QVERIFY(!TvBoardTokens::showsHeaderDate(metricsFor(639, 800)));
        QVERIFY(TvBoardTokens::showsHeaderDate(metricsFor(640, 800)));
        // Without the silence argument the text is the reconnecting one, as for an unknown
        // silence. Text and maximum width switch at the same 560, so the long wording does not
        // have to fit into 150.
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
        // The second argument, left out above, wins over the first: with it set, both kinds of
        // order show the same recall label.
        QCOMPARE(TvBoardTokens::heroStatusLabel(true, true), QStringLiteral("RAPPEL · COMMANDE PRÊTE"));
        QCOMPARE(TvBoardTokens::heroStatusLabel(false, true), QStringLiteral("RAPPEL · COMMANDE PRÊTE"));
        QCOMPARE(TvBoardTokens::stageCrossFadeMs, 360);
    }
};

// Starts a core application without a GUI. That is enough for the timers and event loop of the
// pager cases, and colours, sizes and models work without a display.
QTEST_GUILESS_MAIN(TestTvBoardMetrics)
#include "tst_tv_board_metrics.moc"
