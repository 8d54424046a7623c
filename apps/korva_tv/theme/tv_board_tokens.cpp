/*
 * Produces the board's French texts, its brand colours and a few size choices from the values
 * passed in. Texts that may lack their source go through fallbacks: the ticker message falls back
 * to a greeting built on the brand title, which itself falls back to the store name and then to a
 * fixed name. The accent colour is measured for luminance and blended towards a lighter target
 * when too dark. Nothing is remembered between calls apart from the constant day and month names.
 */
#include "tv_board_tokens.h"

#include <algorithm>
#include <cmath>
#include <QStringList>

double TvBoardTokens::settingsButtonSize(const TvBoardLayoutMetrics &metrics)
{
    return metrics.isSmallStage() ? 44 : 48;
}

double TvBoardTokens::logoMaxWidthFactor(const TvBoardLayoutMetrics &metrics)
{
    return metrics.isNarrow() ? 1.6 : 2.1;
}

QString TvBoardTokens::reconnectBadgeText(double boardWidth, qint64 silentSeconds)
{
    const bool wide = boardWidth >= reconnectBadgeWideFrom;
    // An empty duration means the silence is still too short to report, so the text falls through
    // to the reconnecting one.
    if (const QString duration = offlineDuration(silentSeconds); !duration.isEmpty())
        return (wide ? QStringLiteral("Hors ligne depuis ") : QStringLiteral("Hors ligne ")) + duration;
    return wide ? QStringLiteral("Reconnexion au réseau local…") : QStringLiteral("Reconnexion…");
}

QString TvBoardTokens::offlineDuration(qint64 silentSeconds)
{
    // The threshold itself still counts as too short; the duration appears from the next second.
    if (silentSeconds <= offlineNoticeAfterSeconds)
        return {};
    // Integer division rounds down to tens, so 47 reads "40 s" and the text changes only every ten
    // seconds.
    if (silentSeconds < 60)
        return QStringLiteral("%1 s").arg(silentSeconds / 10 * 10);
    const qint64 minutes = silentSeconds / 60;
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    // Minutes are padded to two digits: 3900 seconds are 65 minutes, shown as "1 h 05". Hours do
    // not roll over into days, so 90000 seconds read "25 h 00".
    return QStringLiteral("%1 h %2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

double TvBoardTokens::reconnectBadgeMaxWidth(double boardWidth)
{
    return boardWidth >= reconnectBadgeWideFrom ? 280 : 150;
}

QString TvBoardTokens::lanDotAccessibleLabel(bool isConnected)
{
    return isConnected ? QStringLiteral("Réseau local connecté") : QStringLiteral("Reconnexion réseau local");
}

QString TvBoardTokens::heroStatusLabel(bool live, bool recalled)
{
    // A recall outranks the live flag: an order that is both shows the recall label.
    if (recalled)
        return QStringLiteral("RAPPEL · COMMANDE PRÊTE");
    return live ? QStringLiteral("NOUVELLE COMMANDE PRÊTE") : QStringLiteral("DERNIÈRE COMMANDE PRÊTE");
}

QString TvBoardTokens::formatClock(const QTime &time)
{
    // An invalid QTime reports -1 for hour and minute, which would end up in the text.
    if (!time.isValid())
        return {};
    return QStringLiteral("%1:%2")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QString TvBoardTokens::formatFrenchDate(const QDate &date)
{
    // An invalid date would read as "Lundi 0 Janvier": show nothing rather than a wrong date.
    if (!date.isValid())
        return {};
    // Built on the first call and kept. Fixed names keep the date in French, capitalised, whatever
    // the system's locale.
    static const QStringList weekdays = {QStringLiteral("Lundi"),    QStringLiteral("Mardi"),
                                         QStringLiteral("Mercredi"), QStringLiteral("Jeudi"),
                                         QStringLiteral("Vendredi"), QStringLiteral("Samedi"),
                                         QStringLiteral("Dimanche")};
    static const QStringList months = {
        QStringLiteral("Janvier"), QStringLiteral("Février"),  QStringLiteral("Mars"),
        QStringLiteral("Avril"),   QStringLiteral("Mai"),      QStringLiteral("Juin"),
        QStringLiteral("Juillet"), QStringLiteral("Août"),     QStringLiteral("Septembre"),
        QStringLiteral("Octobre"), QStringLiteral("Novembre"), QStringLiteral("Décembre")};
    // QDate counts Monday and January as 1, the lists from 0: day 3 reads index 2, "Mercredi". The
    // clamp keeps both indexes inside the lists.
    const auto weekday = std::clamp<qsizetype>(date.dayOfWeek() - 1, 0, weekdays.size() - 1);
    const auto month = std::clamp<qsizetype>(date.month() - 1, 0, months.size() - 1);
    return weekdays.at(weekday) + QLatin1Char(' ') + QString::number(date.day()) + QLatin1Char(' ') +
           months.at(month);
}

QString TvBoardTokens::formatChannelBadge(const KitchenOrder &order)
{
    return formatChannelBadge(order.tentNumber(), order.orderType());
}

// A tent number wins over the order type; a missing or blank one leaves the choice to the type.
// The type ignores case and outer spaces, so " Kiosk " gives "BORNE".
QString TvBoardTokens::formatChannelBadge(const std::optional<QString> &tentNumber, const QString &orderType)
{
    if (tentNumber) {
        const QString tent = tentNumber->trimmed();
        if (!tent.isEmpty())
            return QStringLiteral("CHEVALET ") + tent;
    }
    // Each tile of a board taken whole asks for its badge: a type in ASCII (as masters send it) is
    // matched in place, without a lower-cased copy; any other goes through the full lower-casing.
    const QStringView trimmed = QStringView(orderType).trimmed();
    // An empty type passes as ASCII too, matches no word and ends as "COMMANDE".
    const bool ascii =
        std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.unicode() < 0x80; });
    // The view below may point into this string, so it must live as long as the comparisons do.
    // For ASCII it stays null and costs no allocation.
    const QString lowered = ascii ? QString() : trimmed.toString().toLower();
    const QStringView type = ascii ? trimmed : QStringView(lowered);
    const auto is = [ascii, type](QLatin1StringView word) {
        return ascii ? type.compare(word, Qt::CaseInsensitive) == 0 : type == word;
    };
    if (is(QLatin1String("kiosk")))
        return QStringLiteral("BORNE");
    if (is(QLatin1String("takeaway")))
        return QStringLiteral("À EMPORTER");
    if (is(QLatin1String("delivery")))
        return QStringLiteral("LIVRAISON");
    if (is(QLatin1String("dinein")) || is(QLatin1String("dine_in")) || is(QLatin1String("table")))
        return QStringLiteral("SUR PLACE");
    if (is(QLatin1String("counter")))
        return QStringLiteral("COMPTOIR");
    return QStringLiteral("COMMANDE");
}

// The result is never empty, which lets resolveTickerMessage() put it in a sentence without a
// check.
QString TvBoardTokens::resolveBrandTitle(const QString &storeName, const RestaurantVisualIdentity &identity)
{
    const QString brand = identity.brandName().trimmed();
    if (!brand.isEmpty())
        return brand;
    const QString store = storeName.trimmed();
    if (!store.isEmpty())
        return store;
    return QStringLiteral("Korva TV");
}

QColor TvBoardTokens::resolveBrandAccent(const RestaurantVisualIdentity &identity)
{
    // With the brand identity switched off, the store's own colour is not even read.
    if (!identity.tvUseBrandIdentity())
        return readyGreen();
    const QColor primary = identity.primaryColor();
    // Only colours below the threshold are lifted; one exactly on it is kept unchanged.
    if (relativeLuminance(primary) < darkAccentLuminance)
        return lerpColor(primary, accentLightTarget(), darkAccentLift);
    return primary;
}

QString TvBoardTokens::resolveTickerMessage(const QString &storeName,
                                            const RestaurantVisualIdentity &identity)
{
    const QString message = identity.tvTickerMessage().trimmed();
    if (!message.isEmpty())
        return message;
    return QStringLiteral("Bienvenue chez ") + resolveBrandTitle(storeName, identity) +
           QStringLiteral(" • Suivez votre numéro à l'écran et retirez votre commande au comptoir.");
}

// Runs from 0 for black to 1 for white, as the three weights add up to 1. Alpha plays no part, so
// a translucent colour counts like an opaque one.
double TvBoardTokens::relativeLuminance(const QColor &color)
{
    // Undoes the sRGB curve before weighting. Channels up to 10 take the straight part; 128 gives
    // about 0.216, well under half.
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

// Blends channel by channel in RGB, alpha included: t = 0 gives from, t = 1 gives to.
QColor TvBoardTokens::lerpColor(const QColor &from, const QColor &to, double t)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    // From 40 to 240 with t = 0.25 gives 90. The clamp holds a channel in range when t lies
    // outside 0 to 1: t = 1.5 would give 340 and yields 255.
    const auto mix = [t](int x, int y) {
        return std::clamp(static_cast<int>(std::lround(x + (y - x) * t)), 0, 255);
    };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                  mix(a.alpha(), b.alpha()));
}
