#pragma once

#include <QLocale>
#include <QString>

class KitchenOrder;

/// @brief What the board says when it calls an order: its number and where to collect it, in the
/// board's language.
class TvSpokenCall {
public:
    TvSpokenCall() = delete;

    /// Where a guest collects an order of this channel.
    enum class PickUp { counter, kiosk, drive };

    static PickUp pickUpFor(const QString &orderType);
    /// The number as a voice reads it best: runs of letters and runs of digits apart ("A12" → "A 12"),
    /// so that digits are read as one number; anything but letters and digits dropped.
    static QString speakableNumber(const QString &orderNumber);
    /// "Commande 106, votre commande est prête au comptoir." in French; the same call in Arabic for an
    /// Arabic locale. Empty when the order has no number to say.
    static QString sentence(const QString &orderNumber, const QString &orderType, const QLocale &locale);
    static QString sentence(const KitchenOrder &order, const QLocale &locale);
};
