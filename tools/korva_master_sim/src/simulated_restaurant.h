#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

/// @brief The static data of the simulated restaurant, "Bistro Korva", as its master sends it.
///
/// Every object reads with the satellite's records (RestaurantVisualIdentity, Product, PosCategory,
/// Floor, RestaurantTable) without error; products carry the short station words ("grill", "bar",
/// "cold", "dessert", "pizza", "hot") that the kitchen writes on its lines.
class SimulatedRestaurant {
public:
    static QString storeName();
    static QString currencySymbol();

    /// The brand identity with four promotional slides. With a media manifest, the logo is the entry
    /// whose name speaks of a logo and the slides take the other entries in order, each named by its
    /// "original_path" (else its "filename"); without one, there is no logo and the slides are gradients.
    static QJsonObject visualIdentity(const QJsonArray &mediaManifest = {});

    static QJsonArray products();
    static QJsonArray categories();
    static QJsonArray floors();
    static QJsonArray tables();
    /// First names of the waiters who serve the tables.
    static QStringList waiterNames();
};
