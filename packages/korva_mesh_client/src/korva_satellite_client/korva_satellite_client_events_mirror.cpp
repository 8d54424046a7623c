// Live events of the link: catalogue, stock, floor, open tabs and game tables.
#include <exception>
#include <QJsonDocument>

#include "korva_satellite_client.h"
#include "models/catalogue_reading.h"
#include "satellite_client_log.h"
#include "utils/json_value_reading.h"
#include "utils/parse_error.h"

using namespace JsonValueReading;

namespace {

/// The member, or the second one when the first is missing or null (the master's other spelling).
QJsonValue firstPresent(const QJsonObject &object, QLatin1StringView first, QLatin1StringView second)
{
    const QJsonValue value = object.value(first);
    // Only a missing or null first member gives way to the second. A 0, false or empty text under
    // the first name counts as present and wins.
    return isAbsent(value) ? object.value(second) : value;
}

/// An *integer id*: a JSON integer as is, any other value's text form parsed as an integer.
std::optional<qint64> readIntegerId(const QJsonValue &value)
{
    return CatalogueReading::readOptionalInteger({value, QLatin1StringView()});
}

/// A *decimal*: a JSON number as a real, any other value's text form parsed as a decimal.
std::optional<double> readDecimalValue(const QJsonValue &value)
{
    // None means the payload says nothing about the value, which keeps a missing price or stock
    // apart from a real 0.
    if (isAbsent(value))
        return std::nullopt;
    if (value.isDouble())
        return value.toDouble();
    return parseDecimal(textForm(value));
}

QString errorText(const std::exception &error)
{
    // ParseError keeps its text as a QString, so it is taken directly; other exceptions offer only
    // what(), read as UTF-8.
    if (const auto *parseError = dynamic_cast<const ParseError *>(&error))
        return parseError->message();
    return QString::fromUtf8(error.what());
}

/// Replaces the record with the same id, or appends it.
template<typename Record> void upsertById(QList<Record> &records, const Record &record)
{
    // Replacing in place keeps the record's position in the list, and the search stops at the
    // first match. Callers reject records without an id beforehand, since two of them would
    // overwrite each other here.
    for (Record &existing : records) {
        if (existing.id() == record.id()) {
            existing = record;
            return;
        }
    }
    records.append(record);
}

/// The product a tab line names when the catalogue lacks it. Throws ParseError for a "vat_rate" or
/// "is_service" that is not a number.
Product standInProduct(const QJsonObject &line, qint64 productId, double unitPrice)
{
    Product::Fields fields;
    fields.id = productId;
    // A line without a reference gets one built from its product id, so product 42 becomes
    // ITEM-42.
    fields.ref = readText(line, QLatin1StringView("product_ref"),
                          QStringLiteral("ITEM-") + QString::number(productId));
    fields.label = readText(line, QLatin1StringView("product_label"), QStringLiteral("Article"));
    // The line's unit price fills both the price with tax and the one without, since it is the
    // only price passed in.
    fields.priceTtc = unitPrice;
    fields.priceHt = unitPrice;
    fields.vatRate = readStrictNumber(line, QLatin1StringView("vat_rate")).value_or(0);
    fields.isService = readStrictTruncatedInteger(line, QLatin1StringView("is_service")).value_or(1);
    fields.category = readText(line, QLatin1StringView("product_category"), QStringLiteral("Général"));
    return Product(std::move(fields));
}

} // namespace

// ---- catalogue and stock --------------------------------------------------------------------------

void KorvaSatelliteClient::applyProduct86Updated(const QJsonObject &payload)
{
    const std::optional<qint64> id =
        readIntegerId(firstPresent(payload, QLatin1StringView("product_id"), QLatin1StringView("productId")));
    // Real product ids are taken to be positive here, so zero, negative or unreadable ids end the
    // update before the catalogue is searched.
    if (!id || *id <= 0)
        return;
    const bool is86 =
        readFlag(payload, QLatin1StringView("is_86")) || readFlag(payload, QLatin1StringView("is86"));
    for (qsizetype i = 0; i < m_products.size(); ++i) {
        // The loop does not stop at a match, so every catalogue entry with this id gets the flag.
        // A product the catalogue lacks is not added.
        if (m_products.at(i).id() == *id)
            m_products[i] = m_products.at(i).copyWith(is86);
    }
}

void KorvaSatelliteClient::applyStockUpdated(const QJsonObject &payload)
{
    // A refresh request takes priority over everything else in the payload. Any stock or price
    // sent with it is skipped, because the snapshot brings the whole state.
    if (readStrictTrue(payload, QLatin1StringView("refreshCatalog")) ||
        readStrictTrue(payload, QLatin1StringView("refresh_catalog"))) {
        // Not awaited: the refresh notifies by itself when its snapshot arrives.
        refreshSnapshot();
        return;
    }
    const std::optional<qint64> id =
        readIntegerId(firstPresent(payload, QLatin1StringView("productId"), QLatin1StringView("product_id")));
    const QString ref = readText(payload, QLatin1StringView("ref")).trimmed();
    // Either an id or a reference is enough to find the product. With neither there is nothing to
    // match, so the update is dropped.
    if (!id && ref.isEmpty())
        return;

    QJsonValue stockValue =
        firstPresent(payload, QLatin1StringView("stockReel"), QLatin1StringView("newStock"));
    // The third spelling is tried only when the first two are absent. A payload with newStock 0
    // and stock_reel 5 gives 0, because 0 is a real value.
    if (isAbsent(stockValue))
        stockValue = payload.value(QLatin1StringView("stock_reel"));
    const std::optional<double> stock = readDecimalValue(stockValue);
    const std::optional<double> priceTtc = readDecimalValue(
        firstPresent(payload, QLatin1StringView("priceTtc"), QLatin1StringView("price_ttc")));
    const std::optional<double> priceHt =
        readDecimalValue(firstPresent(payload, QLatin1StringView("priceHt"), QLatin1StringView("price_ht")));
    const std::optional<QString> label = readOptionalText(payload, QLatin1StringView("label"));

    for (qsizetype i = 0; i < m_products.size(); ++i) {
        const Product &product = m_products.at(i);
        // The reference is compared only when it is not empty. Without that test, an update
        // carrying just an id would also change every product that has no reference.
        if ((id && product.id() == *id) || (!ref.isEmpty() && product.ref() == ref))
            m_products[i] = product.copyWith(std::nullopt, label, priceHt, priceTtc, stock);
    }
}

void KorvaSatelliteClient::applyModifiersUpdated(const QJsonValue &payload)
{
    // Read for its errors only: this satellite keeps no modifier groups.
    if (payload.isArray()) {
        // The result is dropped on purpose; an exception from the reading travels up to
        // handleWsMessage, which logs it and skips the notification.
        parseModifierGroups(payload.toArray());
        return;
    }
    // Calling toObject on something that is not an object gives an empty one, so this lookup is
    // harmless before the type check that follows.
    const QJsonValue groups = payload.toObject().value(QLatin1StringView("modifier_groups"));
    if (payload.isObject() && groups.isArray())
        parseModifierGroups(groups.toArray());
}

// Turns true and false under the given keys into 1 and 0, so the readers behind it meet a single
// form. Other values, missing keys and the caller's object stay unchanged.
QJsonObject KorvaSatelliteClient::normalizeBoolInts(const QJsonObject &object,
                                                    std::initializer_list<QLatin1StringView> keys)
{
    QJsonObject copy = object;
    for (const QLatin1StringView key : keys) {
        const QJsonValue value = copy.value(key);
        if (value.isBool())
            copy.insert(key, value.toBool() ? 1 : 0);
    }
    return copy;
}

QList<ModifierGroup> KorvaSatelliteClient::parseModifierGroups(const QJsonArray &array)
{
    QList<ModifierGroup> groups;
    groups.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            continue;
        const QJsonObject group = normalizeBoolInts(element.toObject(), {QLatin1StringView("is_required")});
        QList<ProductModifier> modifiers;
        // A group whose modifiers are missing or not an array is still kept, with an empty list.
        // Elements that are not objects are passed over, both among groups and among modifiers.
        const QJsonValue modifierValues = group.value(QLatin1StringView("modifiers"));
        if (modifierValues.isArray()) {
            const QJsonArray modifierArray = modifierValues.toArray();
            for (const QJsonValue &modifier : modifierArray) {
                if (modifier.isObject())
                    modifiers.append(ProductModifier::fromMap(
                        normalizeBoolInts(modifier.toObject(), {QLatin1StringView("is_default")})));
            }
        }
        groups.append(ModifierGroup::fromMap(group, std::move(modifiers)));
    }
    return groups;
}

// ---- floor plan -----------------------------------------------------------------------------------

void KorvaSatelliteClient::applyTableUpdated(const QJsonValue &payload)
{
    if (!payload.isObject())
        return;
    const QJsonObject object = payload.toObject();
    // Whole lists come as a snapshot, and every snapshot key they carry takes effect.
    if (object.value(QLatin1StringView("floors")).isArray() ||
        object.value(QLatin1StringView("tables")).isArray()) {
        applySnapshot(object);
        return;
    }
    const QJsonValue nested = object.value(QLatin1StringView("table"));
    const QJsonObject tableMap = nested.isObject() ? nested.toObject() : object;
    // A table without an id is ignored, since upsertById finds records by id and would merge all
    // such tables into one entry.
    if (readText(tableMap, QLatin1StringView("id")).isEmpty())
        return;
    const RestaurantTable table = RestaurantTable::fromMap(tableMap);
    upsertById(m_tables, table);
    // A table that becomes free has no guests waiting for food, so its ready alert is cleared
    // along with the change.
    if (table.status() == TableStatus::free)
        m_readyAlertTableIds.remove(table.id());
}

// ---- open tabs ------------------------------------------------------------------------------------

void KorvaSatelliteClient::upsertOpenTab(const QJsonObject &tab)
{
    // The table id is the preferred key and the tab's own id the substitute. All the open-tab
    // containers filled below share this key, and deleteOpenTab has to arrive at the same one.
    QString key = readText(tab, QLatin1StringView("table_id")).trimmed();
    if (key.isEmpty())
        key = readText(tab, QLatin1StringView("id")).trimmed();
    if (key.isEmpty())
        return;

    QJsonValue lines = tab.value(QLatin1StringView("items"));
    const QJsonValue linesJson = tab.value(QLatin1StringView("items_json"));
    // The text form is consulted only when "items" is missing or null, so a real array, even an
    // empty one, takes precedence.
    if (isAbsent(lines) && !isAbsent(linesJson)) {
        // Older masters send the lines as JSON text; text that does not decode leaves no lines.
        const QJsonDocument document = QJsonDocument::fromJson(textForm(linesJson).toUtf8());
        lines = document.isArray() ? QJsonValue(document.array()) : QJsonValue();
    }
    // Read before anything is stored, so that a tab that cannot be read changes nothing.
    QList<CartItem> items = lines.isArray() ? parseCartItemsList(lines.toArray()) : QList<CartItem>();
    // The new lines replace the old ones completely. A tab that arrives without a readable list is
    // stored with no lines.
    m_openTabItems.insert(key, std::move(items));

    // The lines are already held in m_openTabItems, so both forms are cut from the stored object
    // and cannot drift apart from the parsed ones.
    QJsonObject meta = tab;
    meta.remove(QLatin1StringView("items_json"));
    meta.remove(QLatin1StringView("items"));
    m_openTabMeta.insert(key, meta);

    const std::optional<qint64> version = readIntegerId(tab.value(QLatin1StringView("tab_version")));
    // A missing, unreadable or non-positive version leaves the last known one in place instead of
    // resetting it.
    if (version && *version > 0)
        m_openTableVersions.insert(key, *version);
    // Merged after tab_version, so the map has the last word. For key T1, a tab_version of 3
    // followed by a map entry of 4 leaves 4 stored.
    const QJsonValue versions = tab.value(QLatin1StringView("open_table_versions"));
    if (versions.isObject())
        mergeOpenTableVersions(versions.toObject());
}

// Only the tables named in the map are touched; versions known for other tables stay. Entries with
// a blank key or without a positive version are skipped.
void KorvaSatelliteClient::mergeOpenTableVersions(const QJsonObject &versions)
{
    for (auto it = versions.constBegin(); it != versions.constEnd(); ++it) {
        const QString key = it.key().trimmed();
        const std::optional<qint64> version = readIntegerId(it.value());
        if (!key.isEmpty() && version && *version > 0)
            m_openTableVersions.insert(key, *version);
    }
}

void KorvaSatelliteClient::deleteOpenTab(const QJsonObject &payload)
{
    QString key = readText(payload, QLatin1StringView("table_id")).trimmed();
    if (key.isEmpty()) {
        const QString id = readText(payload, QLatin1StringView("id")).trimmed();
        if (id.isEmpty())
            return;
        // The tab kept under that key, else the one whose object carries that id.
        if (m_openTabMeta.contains(id)) {
            key = id;
        } else {
            // A tab stored under its table id carries its own id only inside its object. If the
            // tab is kept under key 5 with id 77, a deletion naming just 77 finds no key 77, comes
            // here, and resolves to 5.
            for (auto it = m_openTabMeta.constBegin(); it != m_openTabMeta.constEnd(); ++it) {
                if (readText(it.value(), QLatin1StringView("id")) == id) {
                    key = it.key();
                    break;
                }
            }
        }
        // No stored tab has this id, so there is nothing to delete.
        if (key.isEmpty())
            return;
    }
    // Lines, details, version and ready alert all use the same key and are removed together, so a
    // new tab on that table does not inherit anything from the old one.
    m_openTabItems.remove(key);
    m_openTabMeta.remove(key);
    m_openTableVersions.remove(key);
    m_readyAlertTableIds.remove(key);
}

// Reads tab lines into cart items, filling gaps leniently and leaving out what cannot be read. The
// result may therefore be shorter than the array, and positions in the two need not match.
QList<CartItem> KorvaSatelliteClient::parseCartItemsList(const QJsonArray &array) const
{
    // The map spares a catalogue search for each line. It holds pointers into m_products, so they
    // are valid only while that list is unchanged, and the map must not outlive this call.
    QHash<qint64, const Product *> productsById;
    productsById.reserve(m_products.size());
    for (const Product &product : m_products)
        productsById.insert(product.id(), &product);

    QList<CartItem> items;
    items.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            continue;
        QJsonObject line = element.toObject();
        const QJsonValue productIdValue = line.value(QLatin1StringView("product_id"));
        // Accepts the id as a number or as text. Anything else, including text that is not an
        // integer, leaves 0.
        qint64 productId = 0;
        if (productIdValue.isDouble())
            productId = CatalogueReading::truncateToInteger(productIdValue.toDouble());
        else if (productIdValue.isString())
            productId = parseDecimalInteger(productIdValue.toString()).value_or(0);
        // Reads a number or numeric text, so 2.5 and "2.5" give the same result; any other value
        // gives the fallback.
        const auto lenientNumber = [&line](QLatin1StringView key, double fallback) {
            const QJsonValue value = line.value(key);
            if (value.isDouble())
                return value.toDouble();
            return value.isString() ? parseDecimal(value.toString()).value_or(fallback) : fallback;
        };
        // A missing price counts as 0 and a missing quantity as 1, so an incomplete line still
        // stands for one article.
        const double unitPrice = lenientNumber(QLatin1StringView("unit_price_ttc"), 0);
        const double quantity = lenientNumber(QLatin1StringView("quantity"), 1);
        // The cleaned numbers are written back into this copy of the line, so CartItem::fromMap
        // sees plain numbers even where the master sent text or nothing.
        line.insert(QLatin1StringView("unit_price_ttc"), unitPrice);
        line.insert(QLatin1StringView("quantity"), quantity);

        // One line that cannot be read, stand-in product included, costs that line only.
        try {
            const Product *known = productsById.value(productId);
            items.append(
                CartItem::fromMap(line, known ? *known : standInProduct(line, productId, unitPrice)));
        } catch (const std::exception &error) {
            logSatelliteClient(QStringLiteral("CartItem parse skipped: ") + errorText(error));
        }
    }
    return items;
}

// ---- game tables ----------------------------------------------------------------------------------

void KorvaSatelliteClient::applyBilliardUpdated(const QJsonValue &payload)
{
    // An array, bare or under billiard_sessions, replaces every session, so an empty one clears
    // them. A single session only updates or adds its own record.
    if (payload.isArray()) {
        m_billiardSessions = readBilliardSessions(payload.toArray());
        return;
    }
    if (!payload.isObject())
        return;
    const QJsonObject object = payload.toObject();
    const QJsonValue sessions = object.value(QLatin1StringView("billiard_sessions"));
    if (sessions.isArray()) {
        m_billiardSessions = readBilliardSessions(sessions.toArray());
        return;
    }
    const QJsonValue nested = object.value(QLatin1StringView("session"));
    // The session may be nested under "session" or be the payload itself, as with tables. Without
    // an id it is ignored, because upsertById could not tell it from another.
    const QJsonObject sessionMap = nested.isObject() ? nested.toObject() : object;
    if (readText(sessionMap, QLatin1StringView("id")).isEmpty())
        return;
    upsertById(m_billiardSessions, BilliardSession::fromMap(sessionMap));
}
