/*
 * Builds the sentence that calls an order: the order type picks the pick-up place, the number is
 * split into runs a voice can read, and the locale picks the template. The methods share no state,
 * so they can be called in whatever order.
 */
#include "tv_spoken_call.h"

#include "models/restaurant/kitchen_order_model.h"

TvSpokenCall::PickUp TvSpokenCall::pickUpFor(const QString &orderType)
{
    const QString type = orderType.trimmed().toLower();
    if (type == u"kiosk")
        return PickUp::kiosk;
    if (type == u"drive" || type == u"drive_thru" || type == u"drivethru" || type == u"drive-thru")
        return PickUp::drive;
    // An empty or unknown type ends here too, so a call names a place in each case.
    return PickUp::counter;
}

QString TvSpokenCall::speakableNumber(const QString &orderNumber)
{
    // A space goes in where a new run starts: "A-12" gives "A 12", "12-34" gives "12 34", and
    // "#106" gives "106" with no leading space.
    QString spoken;
    enum class Run { none, letters, digits } previous = Run::none;
    for (const QChar c : orderNumber) {
        const Run run = c.isDigit() ? Run::digits : c.isLetter() ? Run::letters : Run::none;
        if (run == Run::none) {
            // A separator ("A-12", "12 B") ends the run it follows.
            previous = Run::none;
            continue;
        }
        if (!spoken.isEmpty() && run != previous)
            spoken.append(u' ');
        spoken.append(c);
        previous = run;
    }
    return spoken;
}

QString TvSpokenCall::sentence(const QString &orderNumber, const QString &orderType, const QLocale &locale)
{
    const QString number = speakableNumber(orderNumber);
    // A number such as "--" leaves nothing to say, and the whole call is then an empty string.
    if (number.isEmpty())
        return QString();
    const PickUp place = pickUpFor(orderType);
    // Only the language counts, not the territory; other languages than Arabic get the French
    // sentence.
    if (locale.language() == QLocale::Arabic) {
        const QString where = place == PickUp::kiosk   ? QStringLiteral("عند جهاز الطلب")
                              : place == PickUp::drive ? QStringLiteral("عند نافذة السيارات")
                                                       : QStringLiteral("عند الشباك");
        return QStringLiteral("الطلب رقم %1، طلبكم جاهز %2.").arg(number, where);
    }
    const QString where = place == PickUp::kiosk   ? QStringLiteral("à la borne")
                          : place == PickUp::drive ? QStringLiteral("au drive")
                                                   : QStringLiteral("au comptoir");
    return QStringLiteral("Commande %1, votre commande est prête %2.").arg(number, where);
}

QString TvSpokenCall::sentence(const KitchenOrder &order, const QLocale &locale)
{
    return sentence(order.orderNumber(), order.orderType(), locale);
}
