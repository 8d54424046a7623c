#pragma once

#include <optional>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include "models/restaurant/kitchen_order_model.h"
#include "models/restaurant/visual_identity_model.h"
#include "tv_board_layout_metrics.h"

/// @brief The call board's formatting and styling rules: pure functions and constants, no state.
class TvBoardTokens {
public:
    // Colours.
    /// Ready orders, the connected status and the accent when the brand is not used.
    static QColor readyGreen() { return QColor(0x10, 0xB9, 0x81); }
    /// Orders being prepared, and the reconnecting status.
    static QColor preparingAmber() { return QColor(0xF5, 0x9E, 0x0B); }
    /// Border of the hero card while its order has just become ready.
    static QColor liveBorder() { return QColor(0x34, 0xD3, 0x99); }
    /// What a too dark brand colour is lightened towards.
    static QColor accentLightTarget() { return QColor(0xF8, 0xFA, 0xFC); }
    /// Local-network dot: green when connected, amber otherwise.
    static QColor statusColor(bool isConnected) { return isConnected ? readyGreen() : preparingAmber(); }

    // Durations (milliseconds) and motion.
    static constexpr int stageCrossFadeMs = 360;
    static constexpr int settingsButtonAnimationMs = 160;
    static constexpr int heroLookAnimationMs = 280;
    static constexpr int heroContentAnimationMs = 300;
    /// The border pulse of a tile that just turned ready, in and out.
    static constexpr int newMarkPulseMs = 1400;
    static constexpr double heroContentStartScale = 0.94;

    // Sizes and thresholds.
    static constexpr double settingsButtonIdleOpacity = 0.35;
    static constexpr double heroNumberFillScale = 1.18;
    static constexpr double idleStageBorderRadius = 14;
    /// Relative luminance below which a brand colour is lightened.
    static constexpr double darkAccentLuminance = 0.08;
    /// How far a too dark brand colour moves towards accentLightTarget.
    static constexpr double darkAccentLift = 0.35;
    /// Width from which the reconnection badge shows its long text.
    static constexpr double reconnectBadgeWideFrom = 560;

    /// Side of the settings button square: 44 on a small stage, 48 otherwise.
    static double settingsButtonSize(const TvBoardLayoutMetrics &metrics);
    /// Logo width factor of the header: 1.6 when narrow, 2.1 otherwise.
    static double logoMaxWidthFactor(const TvBoardLayoutMetrics &metrics);
    /// The header shows the date (and its divider) unless narrow.
    static bool showsHeaderDate(const TvBoardLayoutMetrics &metrics) { return !metrics.isNarrow(); }
    /// "Reconnexion au réseau local…" ("Reconnexion…" below reconnectBadgeWideFrom); once the master has
    /// been silent for more than offlineNoticeAfterSeconds, how long: "Hors ligne depuis 40 s",
    /// "Hors ligne depuis 2 min" ("Hors ligne 2 min" when narrow). `silentSeconds` < 0: not known.
    static QString reconnectBadgeText(double boardWidth, qint64 silentSeconds = -1);
    static constexpr qint64 offlineNoticeAfterSeconds = 30;
    /// The silence as the badge words it, by steps of 10 s, then minutes, then hours and minutes;
    /// "" up to offlineNoticeAfterSeconds. The board changes only when this does.
    static QString offlineDuration(qint64 silentSeconds);
    static double reconnectBadgeMaxWidth(double boardWidth);
    static QString lanDotAccessibleLabel(bool isConnected);
    /// "NOUVELLE COMMANDE PRÊTE" when live, "DERNIÈRE COMMANDE PRÊTE" otherwise.
    /// A number called again says so, live or not.
    static QString heroStatusLabel(bool live, bool recalled = false);
    /// The mark of an order called again: amber, apart from the greens of ready and the red of the brand.
    static QColor recallAmber() { return QColor(0xFB, 0xBF, 0x24); }
    /// The mark of a tile whose order is called again.
    static QString recallMark() { return QStringLiteral("Rappel"); }

    // Formatting.
    /// "HH:mm", 24-hour clock; empty for an invalid time.
    static QString formatClock(const QTime &time);
    static QString formatClock(const QDateTime &time) { return formatClock(time.time()); }
    /// "Mardi 4 Mars"; empty for an invalid date.
    static QString formatFrenchDate(const QDate &date);
    static QString formatFrenchDate(const QDateTime &time) { return formatFrenchDate(time.date()); }
    /// "CHEVALET n" when there is a tent number, else the label of the order type.
    static QString formatChannelBadge(const KitchenOrder &order);
    static QString formatChannelBadge(const std::optional<QString> &tentNumber, const QString &orderType);

    // Brand.
    /// Brand name, else store name (both trimmed), else "Korva TV".
    static QString resolveBrandTitle(const QString &storeName, const RestaurantVisualIdentity &identity);
    /// The brand's primary colour, lightened when too dark; green when the board does not use the brand.
    static QColor resolveBrandAccent(const RestaurantVisualIdentity &identity);
    /// The identity's ticker message, else the welcome text built from the title.
    static QString resolveTickerMessage(const QString &storeName, const RestaurantVisualIdentity &identity);

    /// WCAG relative luminance of the colour's sRGB channels: 0 for black, 1 for white.
    static double relativeLuminance(const QColor &color);
    /// Channel by channel (alpha included) interpolation, rounded to the nearest 8-bit value.
    static QColor lerpColor(const QColor &from, const QColor &to, double t);
};
