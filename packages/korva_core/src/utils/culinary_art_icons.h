#pragma once

#include <QString>

/// @brief A Material Icons glyph named by its ligature ("lunch_dining").
///
/// Glyphs come from the Round style unless `outlined` is set, in which case the UI draws them with
/// the Outlined font.
struct KorvaGlyph {
    QString name;
    bool outlined = false;

    bool operator==(const KorvaGlyph &) const = default;
};

/// @brief Culinary glyphs for a brand preset key or a menu category name.
class HospitalityCulinaryArt {
public:
    HospitalityCulinaryArt() = delete;

    /// Exact match of the culinary preset key ("smash_burger", ...); anything else is restaurant_menu.
    static KorvaGlyph iconForPresetId(const QString &presetKey);
    /// Keyword search in the lower-cased name, first matching row wins; "", "tous" and "all" are
    /// grid_view; no match falls through to KorvaCategoryIcons::forCategory of the unchanged name.
    static KorvaGlyph iconForCategory(const QString &categoryName);
};

/// @brief The generic category keyword table, the last fallback of the category glyph search.
class KorvaCategoryIcons {
public:
    KorvaCategoryIcons() = delete;

    /// Trimmed and lower-cased keyword search; never fails (restaurant_menu when nothing matches).
    static KorvaGlyph forCategory(const QString &categoryName);
};
