/*
 * Reads kitchen orders and their lines from JSON and answers a few questions about them, such as
 * their station and their place on the TV. KitchenOrder::fromMap() and
 * KitchenOrderListReader::read() share one path: readOrder() picks the members, readItems() walks
 * the lines and readItem() builds each of them. The list reader adds two savings for lists that
 * come again and again: it hands back the orders whose JSON is unchanged, and it pools texts that
 * repeat. An order keeps its fields in a record behind a pointer, and copyWith() builds a new
 * record without touching the old one.
 */
#include "models/restaurant/kitchen_order_model.h"

#include <QCborMap>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include "utils/json_value_reading.h"

using namespace JsonValueReading;

namespace {
/// Case-insensitive match against a list of lower-case words, without building a lower-cased copy.
/// Masters mostly send the canonical lower-case word, so an exact comparison is tried first.
bool isOneOf(QStringView text, std::initializer_list<const char *> words)
{
    // The exact pass covers the whole list before any case folding starts. A text that is not in
    // the list goes through both passes.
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
    // The view points into the caller's text, which outlives this call, so nothing is copied. It
    // is not trimmed: "ready " matches no word and is read as pending.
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
    // No default label, so that a compiler that checks switches can report an enumerator without a
    // name. The return below serves values outside the enumeration and equals the reader's
    // fallback.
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
    // Stations are trimmed, unlike statuses and courses, so " Bar " is the bar. Trimming the view
    // moves its ends and allocates nothing.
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
    // Compared untrimmed, apart from case. "main" is not listed; it reaches the last return with
    // the unknown words.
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

// These four are the blanks JSON allows between tokens. A wider test such as QChar::isSpace()
// would accept arrays that the JSON reader refuses.
bool isJsonBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

/// What the master sends almost always, an array of plain texts ("[\"sans oignon\",\"sauce maison\"]"),
/// read in place: a JSON document per line is most of a snapshot's lines' cost. None for anything
/// else (escapes, other values, characters from the surrogates up), which the JSON reader takes.
std::optional<QStringList> readPlainTextArray(QStringView text)
{
    // Index of the next character to read; it never passes the end of the text, and each access
    // below tests it first.
    qsizetype at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && isJsonBlank(text[at]))
            ++at;
    };
    // Consumes the expected character and the blanks after it. On a mismatch nothing moves, so the
    // caller can try another character at the same place, as with ',' and then ']'.
    const auto next = [&](char16_t c) {
        if (at >= text.size() || text[at] != c)
            return false;
        ++at;
        skipBlanks();
        return true;
    };
    skipBlanks();
    if (!next(u'['))
        return std::nullopt;
    QStringList texts;
    // "[]" is complete at this point and gives an empty list, which is different from none.
    if (!next(u']')) {
        do {
            // This also runs after a comma, so a trailing comma as in ["a",] gives none and leaves
            // the verdict to the JSON reader.
            if (at >= text.size() || text[at] != u'"')
                return std::nullopt;
            // In ["a", "b"] the first text starts at 2 and its closing quote is at 3. The comma at
            // 4 and the blank at 5 are then skipped, and the second text starts at 7.
            const qsizetype start = ++at;
            while (at < text.size() && text[at] != u'"') {
                const char16_t c = text[at].unicode();
                // A backslash would need unescaping, and JSON forbids raw control characters. A
                // lone surrogate does not survive the conversion to UTF-8 made for the JSON
                // reader, so such texts are left to it to keep one result for both paths.
                if (c == u'\\' || c < 0x20 || c >= 0xD800)
                    return std::nullopt;
                ++at;
            }
            // The text ended before the closing quote.
            if (at >= text.size())
                return std::nullopt;
            // A real copy is needed, because the view points into a text that the caller drops
            // after reading.
            texts.append(text.sliced(start, at - start).toString());
            ++at;
            skipBlanks();
        } while (next(u','));
        if (!next(u']'))
            return std::nullopt;
    }
    // Anything left after the closing bracket means the text was not one array.
    return at == text.size() ? std::optional(texts) : std::nullopt;
}

QStringList readModifiers(const JsonField &field)
{
    const auto text = readOptionalText(field);
    if (!text || text->isEmpty())
        return {};
    // A shortcut only: none means "not this simple form", not "bad text", so the full reader below
    // must still have its turn.
    if (std::optional<QStringList> plain = readPlainTextArray(*text))
        return *std::move(plain);
    // Malformed text gives a null document, which is not an array either, so bad modifiers leave
    // the line without any and do not reject the order.
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isArray())
        return {};
    QStringList modifiers;
    const QJsonArray array = document.array();
    modifiers.reserve(array.size());
    // Elements that are not texts are kept through textForm(), so [1,"x"] gives two modifiers.
    for (const QJsonValue &element : array)
        modifiers.append(textForm(element));
    return modifiers;
}

// readItem() binds the picked members by position, so this order must match its list of names.
// Swapping two keys here would still compile and would fill the wrong fields.
constexpr std::array itemKeys{
    QLatin1StringView("id"),
    QLatin1StringView("kitchen_order_id"),
    QLatin1StringView("product_id"),
    QLatin1StringView("product_ref"),
    QLatin1StringView("product_label"),
    QLatin1StringView("quantity"),
    QLatin1StringView("course"),
    QLatin1StringView("status"),
    QLatin1StringView("modifiers_json"),
    QLatin1StringView("notes"),
    QLatin1StringView("station"),
    QLatin1StringView("prepared_at"),
};

} // namespace

namespace {

/// Texts that many orders of a list repeat (a product, a server, a type), held once: each one held
/// is an allocation made now and a free when the list goes, most of what a big list costs.
/// Those of the last list serve again, so that the list that goes frees none of them.
struct SharedTexts {
    // The texts met so far in the list being read. It is a reference, so the const share() can
    // still add to it.
    QSet<QString> &held;
    // The pool of the previous list, only looked up. Both sets must outlive this object.
    const QSet<QString> &earlier;

    QString share(QString text) const
    {
        // An empty text stays as it is: a set holds one of the null and the empty texts.
        if (text.isEmpty())
            return text;
        // Returning the held copy lets both users share one buffer, as QString copies do; the
        // buffer of the text passed in is released.
        if (const auto found = held.constFind(text); found != held.constEnd())
            return *found;
        // A text found in the previous pool is carried into the new one, since read() replaces the
        // old pool at its end. A product label that comes back in each newly read order thus keeps
        // its first buffer.
        if (const auto found = earlier.constFind(text); found != earlier.constEnd()) {
            held.insert(*found);
            return *found;
        }
        held.insert(text);
        return text;
    }
    std::optional<QString> share(std::optional<QString> text) const
    {
        // None stays none and never enters the pool.
        return text ? std::optional(share(*std::move(text))) : std::nullopt;
    }
};

/// The text itself without a pool.
template<typename Text> Text shared(const SharedTexts *texts, Text text)
{
    // A null pool is what the single reads through fromMap() pass.
    return texts ? texts->share(std::move(text)) : std::move(text);
}

/// A line read; its order's id, when it is the same text, is shared rather than held twice.
KitchenOrderItem readItem(const QJsonObject &map, const QString *orderId, const SharedTexts *texts)
{
    // Built once and shared by all lines, as only its values are read.
    static const KitchenOrderItem::Fields defaults;
    const auto [id, kitchenOrderId, productId, productRef, productLabel, quantity, course, status, modifiers,
                notes, station, preparedAt] = pickMembers(map, itemKeys);
    QString ownOrderId = readText(kitchenOrderId);
    // Assigning the equal text makes the line share the order's buffer and frees its own. A line
    // that names another order keeps the text it came with.
    if (orderId && ownOrderId == *orderId)
        ownOrderId = *orderId;
    // The product id and the quantity are strict: a wrong type throws, and as nothing on the way
    // up catches it, one bad line rejects the whole order. The other members fall back.
    return KitchenOrderItem(KitchenOrderItem::Fields{
        .id = readText(id),
        .kitchenOrderId = std::move(ownOrderId),
        .productId = readStrictTruncatedInteger(productId).value_or(defaults.productId),
        .productRef = shared(texts, readText(productRef)),
        .productLabel = shared(texts, readText(productLabel)),
        .quantity = readStrictNumber(quantity).value_or(defaults.quantity),
        .course = courseTypeFromString(readOptionalText(course)),
        .status = kitchenStatusFromString(readOptionalText(status)),
        .modifiers = readModifiers(modifiers),
        .notes = shared(texts, readOptionalText(notes)),
        .station = kitchenStationFromString(readOptionalText(station)),
        .preparedAt = readDate(preparedAt),
    });
}

} // namespace

KitchenOrderItem KitchenOrderItem::fromMap(const QJsonObject &map)
{
    // Read alone, a line has neither an order to share the id with nor a pool.
    return readItem(map, nullptr, nullptr);
}

KitchenOrderItem KitchenOrderItem::copyWith(std::optional<KitchenStatus> status,
                                            std::optional<QDateTime> preparedAt) const
{
    // None means "leave as it is", so a preparation time can be replaced here but not removed.
    Fields fields = m;
    if (status)
        fields.status = *status;
    if (preparedAt)
        fields.preparedAt = std::move(preparedAt);
    return KitchenOrderItem(std::move(fields));
}

// ---- KitchenOrder --------------------------------------------------------------------------------

namespace {

QList<KitchenOrderItem> readItems(const JsonField &field, const QString &orderId, const SharedTexts *texts)
{
    // An order whose "items" is not an array is kept without lines.
    if (!field.value.isArray())
        return {};
    const QJsonArray array = field.value.toArray();
    QList<KitchenOrderItem> items;
    items.reserve(array.size());
    // Elements that are not objects are passed over without an error, so the result can be shorter
    // than the array.
    for (const QJsonValue &element : array) {
        if (element.isObject())
            items.append(readItem(element.toObject(), &orderId, texts));
    }
    return items;
}

std::optional<KitchenStation> readOrderStation(const JsonField &field)
{
    // A missing or blank station must stay none. kitchenStationFromString() would turn it into
    // hotKitchen, and resolvedStation() would then never look at the lines.
    const auto text = readOptionalText(field);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return kitchenStationFromString(text);
}

// Bound by position in readOrder(), so keys and names there must be kept in the same order.
constexpr std::array orderKeys{
    QLatin1StringView("id"),
    QLatin1StringView("order_number"),
    QLatin1StringView("order_type"),
    QLatin1StringView("table_id"),
    QLatin1StringView("table_name"),
    QLatin1StringView("floor_name"),
    QLatin1StringView("server_name"),
    QLatin1StringView("created_at"),
    QLatin1StringView("status"),
    QLatin1StringView("items"),
    QLatin1StringView("tent_number"),
    QLatin1StringView("general_notes"),
    QLatin1StringView("guest_count"),
    QLatin1StringView("station"),
    QLatin1StringView("is_void_notice"),
    QLatin1StringView("void_reason"),
    QLatin1StringView("is_paid"),
    QLatin1StringView("sale_id"),
    QLatin1StringView("daily_call_number"),
    QLatin1StringView("show_on_tv"),
};

} // namespace

KitchenOrder::KitchenOrder()
{
    // Default orders share one record: a list resized or a default argument costs no allocation.
    static const QExplicitlySharedDataPointer<const Data> defaults(new Data(Fields{}));
    // Only a reference count changes here. Data is const behind the pointer, so no order can alter
    // the record that the others share.
    d = defaults;
}

KitchenOrder::KitchenOrder(Fields fields)
    : d(new Data(std::move(fields)))
{
}

namespace {

/// An order read; `readTheClock` tells whether it took the time of reading for want of its own.
KitchenOrder readOrder(const QJsonObject &map, bool &readTheClock, const SharedTexts *texts)
{
    using Fields = KitchenOrder::Fields;
    static const Fields defaults;
    const auto [id, orderNumber, orderType, tableId, tableName, floorName, serverName, createdAt, status,
                items, tentNumber, generalNotes, guestCount, station, isVoidNotice, voidReason, isPaid,
                saleId, dailyCallNumber, showOnTv] = pickMembers(map, orderKeys);
    const std::optional<QDateTime> created = readDate(createdAt);
    // An unreadable date counts like a missing one. Such an order would get another time at each
    // reading, which is why the list reader must not reuse it.
    readTheClock = !created;
    QString ownId = readText(id);
    // The lines are read before the record is built, because ".id" comes before ".items" there and
    // has already moved ownId away. Earlier still, the lines need ownId to share its text.
    QList<KitchenOrderItem> lines = readItems(items, ownId, texts);
    // The order number, the id and the notes are not pooled, while texts that recur between orders
    // are. As with the lines, a wrong type in the guest count or the daily call number throws.
    return KitchenOrder(Fields{
        .id = std::move(ownId),
        .orderNumber = readText(orderNumber, defaults.orderNumber),
        .orderType = shared(texts, readText(orderType, defaults.orderType)),
        .tableId = readOptionalText(tableId),
        .tableName = shared(texts, readOptionalText(tableName)),
        .floorName = shared(texts, readOptionalText(floorName)),
        .serverName = shared(texts, readText(serverName, defaults.serverName)),
        .createdAt = created ? *created : QDateTime::currentDateTime(),
        .status = kitchenStatusFromString(readOptionalText(status)),
        .items = std::move(lines),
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

} // namespace

KitchenOrder KitchenOrder::fromMap(const QJsonObject &map)
{
    // Needed by readOrder() but of no use here, as a single read keeps nothing for later.
    bool readTheClock = false;
    return readOrder(map, readTheClock, nullptr);
}

QList<KitchenOrder> KitchenOrderListReader::read(const QJsonArray &array)
{
    QList<KitchenOrder> orders;
    orders.reserve(array.size());
    // Becomes the memory for the next call: one entry per order returned, with its source and
    // whether it may be reused.
    QList<Read> reads;
    reads.reserve(array.size());
    // The objects come mostly in the order of last time, some gone, changed or added: each is compared
    // with the next one of last time, then with the one after it (one gone or changed before it).
    qsizetype next = 0;
    QSet<QString> held;
    const SharedTexts texts{held, m_texts};
    for (const QJsonValue &element : array) {
        // Skipped elements add nothing to either list, so positions in the result can differ from
        // those in the array.
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        // The same container seen as CBOR, whose equality tells integers from reals and compares texts
        // exactly: an equal object reads as the same order.
        QCborMap source = QCborMap::fromJsonObject(object);
        const Read *same = nullptr;
        // With A B C D last time and A C D E now, A matches at 0, C fails against B and matches at
        // 2, D matches at 3, and E is read anew. A miss leaves the position alone: if B has
        // changed, C is still found one place further.
        for (const qsizetype at : {next, next + 1}) {
            if (at < m_last.size() && m_last.at(at).reusable && m_last.at(at).source == source) {
                // The pointer stays valid through the loop's body because m_last is not modified
                // until the loop has ended.
                same = &m_last.at(at);
                next = at + 1;
                break;
            }
        }
        if (same) {
            // The remembered entry is copied along with its order, so the reused order can be
            // found again next time.
            reads.append(*same);
        } else {
            bool readTheClock = false;
            KitchenOrder order = readOrder(object, readTheClock, &texts);
            // Read with the clock, it is read again next time, as fromMap() would.
            reads.append({std::move(source), std::move(order), !readTheClock});
        }
        orders.append(reads.last().order);
    }
    // Replaced only after the whole array was read. If an order throws, the memory and the pool of
    // the previous list are still intact for the next call.
    m_last = std::move(reads);
    m_texts = std::move(held);
    return orders;
}

void KitchenOrderListReader::clear()
{
    // Afterwards the next read() finds nothing to compare with and reads each order anew.
    m_last.clear();
    m_texts.clear();
}

KitchenOrder KitchenOrder::copyWith(std::optional<KitchenStatus> status,
                                    std::optional<QList<KitchenOrderItem>> items, std::optional<bool> isPaid,
                                    std::optional<bool> showOnTv) const
{
    // Works on a copy of the fields, so other holders of this order's record see no change. An
    // argument left at none keeps its field, whereas an empty list of items does replace the
    // lines.
    Fields fields = d->fields;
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
    // The type is kept as the master wrote it and compared with its case: "dinein" would not count
    // as dine-in.
    return d->fields.orderType == u"dineIn" || d->fields.orderType == u"table";
}

bool KitchenOrder::isVisibleOnTv() const
{
    // The order of the tests matters: a void notice stays off the TV even when showOnTv is set,
    // and showOnTv in turn brings a dine-in order onto it.
    if (d->fields.isVoidNotice)
        return false;
    if (d->fields.showOnTv)
        return true;
    return !isDineIn();
}

KitchenStation KitchenOrder::resolvedStation() const
{
    const Fields &m = d->fields;
    // An explicit "all" is treated like no station, and the lines decide in both cases.
    if (m.station && *m.station != KitchenStation::all)
        return *m.station;
    if (m.items.isEmpty())
        return KitchenStation::all;
    const KitchenStation first = m.items.first().station();
    // Two grill lines give grill, while a pizza line and a bar line give all, since no single
    // station covers the order.
    for (const KitchenOrderItem &item : m.items) {
        if (item.station() != first)
            return KitchenStation::all;
    }
    return first;
}
