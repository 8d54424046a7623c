#include "models/restaurant/kitchen_order_model.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "utils/json_value_reading.h"

using namespace JsonValueReading;

namespace {
/// Case-insensitive match against a list of lower-case words, without building a lower-cased copy.
/// Masters mostly send the canonical lower-case word, so an exact comparison is tried first.
bool isOneOf(QStringView text, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (text == QLatin1StringView(word))
            return true;
    }
    for (const char *word : words) {
        if (text.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
} // namespace

KitchenStatus kitchenStatusFromString(const std::optional<QString> &text)
{
    if (!text)
        return KitchenStatus::pending;
    const QStringView key = *text;
    if (isOneOf(key, {"held", "on_hold", "suite"}))
        return KitchenStatus::held;
    if (isOneOf(key, {"preparing", "en_preparation", "preparation"}))
        return KitchenStatus::preparing;
    if (isOneOf(key, {"ready", "pret"}))
        return KitchenStatus::ready;
    if (isOneOf(key, {"served", "servi"}))
        return KitchenStatus::served;
    if (isOneOf(key, {"cancelled", "annule"}))
        return KitchenStatus::cancelled;
    return KitchenStatus::pending;
}

QString kitchenStatusName(KitchenStatus status)
{
    switch (status) {
    case KitchenStatus::pending:
        return QStringLiteral("pending");
    case KitchenStatus::preparing:
        return QStringLiteral("preparing");
    case KitchenStatus::ready:
        return QStringLiteral("ready");
    case KitchenStatus::served:
        return QStringLiteral("served");
    case KitchenStatus::cancelled:
        return QStringLiteral("cancelled");
    case KitchenStatus::held:
        return QStringLiteral("held");
    }
    return QStringLiteral("pending");
}

KitchenStation kitchenStationFromString(const std::optional<QString> &text)
{
    if (!text)
        return KitchenStation::hotKitchen;
    const QStringView key = QStringView(*text).trimmed();
    if (isOneOf(key, {"all", "toutes", "toutes stations"}))
        return KitchenStation::all;
    if (isOneOf(key, {"cold", "coldkitchen", "cold_kitchen", "froid", "garde-manger"}))
        return KitchenStation::coldKitchen;
    if (isOneOf(key, {"bar", "boissons", "drinks"}))
        return KitchenStation::bar;
    if (isOneOf(key, {"pizza", "four"}))
        return KitchenStation::pizza;
    if (isOneOf(key, {"grill", "rotisserie"}))
        return KitchenStation::grill;
    if (isOneOf(key, {"dessert", "desserts", "patisserie", "pastry"}))
        return KitchenStation::dessert;
    // "hot", "cuisine", ... and everything unknown.
    return KitchenStation::hotKitchen;
}

QString kitchenStationName(KitchenStation station)
{
    switch (station) {
    case KitchenStation::all:
        return QStringLiteral("all");
    case KitchenStation::hotKitchen:
        return QStringLiteral("hotKitchen");
    case KitchenStation::coldKitchen:
        return QStringLiteral("coldKitchen");
    case KitchenStation::bar:
        return QStringLiteral("bar");
    case KitchenStation::pizza:
        return QStringLiteral("pizza");
    case KitchenStation::grill:
        return QStringLiteral("grill");
    case KitchenStation::dessert:
        return QStringLiteral("dessert");
    }
    return QStringLiteral("hotKitchen");
}

CourseType courseTypeFromString(const std::optional<QString> &text)
{
    if (!text)
        return CourseType::main;
    const QStringView key = *text;
    if (isOneOf(key, {"drinks", "boissons"}))
        return CourseType::drinks;
    if (isOneOf(key, {"starter", "entree"}))
        return CourseType::starter;
    if (isOneOf(key, {"dessert"}))
        return CourseType::dessert;
    if (isOneOf(key, {"side", "accompagnement"}))
        return CourseType::side;
    return CourseType::main;
}

QString courseTypeName(CourseType course)
{
    switch (course) {
    case CourseType::drinks:
        return QStringLiteral("drinks");
    case CourseType::starter:
        return QStringLiteral("starter");
    case CourseType::main:
        return QStringLiteral("main");
    case CourseType::dessert:
        return QStringLiteral("dessert");
    case CourseType::side:
        return QStringLiteral("side");
    }
    return QStringLiteral("main");
}

// ---- KitchenOrderItem ----------------------------------------------------------------------------

namespace {

QStringList readModifiers(const JsonField &field)
{
    const auto text = readOptionalText(field);
    if (!text || text->isEmpty())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isArray())
        return {};
    QStringList modifiers;
    const QJsonArray array = document.array();
    modifiers.reserve(array.size());
    for (const QJsonValue &element : array)
        modifiers.append(textForm(element));
    return modifiers;
}

constexpr std::array itemKeys{
    QLatin1StringView("id"),           QLatin1StringView("kitchen_order_id"), QLatin1StringView("product_id"),
    QLatin1StringView("product_ref"),  QLatin1StringView("product_label"),    QLatin1StringView("quantity"),
    QLatin1StringView("course"),       QLatin1StringView("status"),           QLatin1StringView("modifiers_json"),
    QLatin1StringView("notes"),        QLatin1StringView("station"),          QLatin1StringView("prepared_at"),
};

} // namespace

KitchenOrderItem KitchenOrderItem::fromMap(const QJsonObject &map)
{
    const Fields defaults;
    const auto [id, kitchenOrderId, productId, productRef, productLabel, quantity, course, status, modifiers, notes,
                station, preparedAt] = pickMembers(map, itemKeys);
    return KitchenOrderItem(Fields{
        .id = readText(id),
        .kitchenOrderId = readText(kitchenOrderId),
        .productId = readStrictTruncatedInteger(productId).value_or(defaults.productId),
        .productRef = readText(productRef),
        .productLabel = readText(productLabel),
        .quantity = readStrictNumber(quantity).value_or(defaults.quantity),
        .course = courseTypeFromString(readOptionalText(course)),
        .status = kitchenStatusFromString(readOptionalText(status)),
        .modifiers = readModifiers(modifiers),
        .notes = readOptionalText(notes),
        .station = kitchenStationFromString(readOptionalText(station)),
        .preparedAt = readDate(preparedAt),
    });
}

KitchenOrderItem KitchenOrderItem::copyWith(std::optional<KitchenStatus> status,
                                            std::optional<QDateTime> preparedAt) const
{
    Fields fields = m;
    if (status)
        fields.status = *status;
    if (preparedAt)
        fields.preparedAt = std::move(preparedAt);
    return KitchenOrderItem(std::move(fields));
}

// ---- KitchenOrder --------------------------------------------------------------------------------

namespace {

QList<KitchenOrderItem> readItems(const JsonField &field)
{
    if (!field.value.isArray())
        return {};
    const QJsonArray array = field.value.toArray();
    QList<KitchenOrderItem> items;
    items.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (element.isObject())
            items.append(KitchenOrderItem::fromMap(element.toObject()));
    }
    return items;
}

std::optional<KitchenStation> readOrderStation(const JsonField &field)
{
    const auto text = readOptionalText(field);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return kitchenStationFromString(text);
}

constexpr std::array orderKeys{
    QLatin1StringView("id"),          QLatin1StringView("order_number"),      QLatin1StringView("order_type"),
    QLatin1StringView("table_id"),    QLatin1StringView("table_name"),        QLatin1StringView("floor_name"),
    QLatin1StringView("server_name"), QLatin1StringView("created_at"),        QLatin1StringView("status"),
    QLatin1StringView("items"),       QLatin1StringView("tent_number"),       QLatin1StringView("general_notes"),
    QLatin1StringView("guest_count"), QLatin1StringView("station"),           QLatin1StringView("is_void_notice"),
    QLatin1StringView("void_reason"), QLatin1StringView("is_paid"),           QLatin1StringView("sale_id"),
    QLatin1StringView("daily_call_number"), QLatin1StringView("show_on_tv"),
};

} // namespace

KitchenOrder KitchenOrder::fromMap(const QJsonObject &map)
{
    const Fields defaults;
    const auto [id, orderNumber, orderType, tableId, tableName, floorName, serverName, createdAt, status, items,
                tentNumber, generalNotes, guestCount, station, isVoidNotice, voidReason, isPaid, saleId,
                dailyCallNumber, showOnTv] = pickMembers(map, orderKeys);
    const std::optional<QDateTime> created = readDate(createdAt);
    return KitchenOrder(Fields{
        .id = readText(id),
        .orderNumber = readText(orderNumber, defaults.orderNumber),
        .orderType = readText(orderType, defaults.orderType),
        .tableId = readOptionalText(tableId),
        .tableName = readOptionalText(tableName),
        .floorName = readOptionalText(floorName),
        .serverName = readText(serverName, defaults.serverName),
        .createdAt = created ? *created : QDateTime::currentDateTime(),
        .status = kitchenStatusFromString(readOptionalText(status)),
        .items = readItems(items),
        .tentNumber = readOptionalText(tentNumber),
        .generalNotes = readOptionalText(generalNotes),
        .guestCount = readStrictTruncatedInteger(guestCount).value_or(defaults.guestCount),
        .station = readOrderStation(station),
        .isVoidNotice = readFlag(isVoidNotice),
        .voidReason = readOptionalText(voidReason),
        .isPaid = readFlag(isPaid),
        .saleId = readOptionalText(saleId),
        .dailyCallNumber = readStrictTruncatedInteger(dailyCallNumber),
        .showOnTv = readFlag(showOnTv),
    });
}

KitchenOrder KitchenOrder::copyWith(std::optional<KitchenStatus> status, std::optional<QList<KitchenOrderItem>> items,
                                    std::optional<bool> isPaid, std::optional<bool> showOnTv) const
{
    Fields fields = m;
    if (status)
        fields.status = *status;
    if (items)
        fields.items = std::move(*items);
    if (isPaid)
        fields.isPaid = *isPaid;
    if (showOnTv)
        fields.showOnTv = *showOnTv;
    return KitchenOrder(std::move(fields));
}

bool KitchenOrder::isDineIn() const
{
    return m.orderType == u"dineIn" || m.orderType == u"table";
}

bool KitchenOrder::isVisibleOnTv() const
{
    if (m.isVoidNotice)
        return false;
    if (m.showOnTv)
        return true;
    return !isDineIn();
}

KitchenStation KitchenOrder::resolvedStation() const
{
    if (m.station && *m.station != KitchenStation::all)
        return *m.station;
    if (m.items.isEmpty())
        return KitchenStation::all;
    const KitchenStation first = m.items.first().station();
    for (const KitchenOrderItem &item : m.items) {
        if (item.station() != first)
            return KitchenStation::all;
    }
    return first;
}
