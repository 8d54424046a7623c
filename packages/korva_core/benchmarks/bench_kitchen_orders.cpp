// Reading the kitchen orders of a busy service against parsing their bytes.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "benchmark_support.h"
#include "busy_service.h"
#include "models/restaurant/kitchen_order_model.h"

namespace {

// Times turning 2000 parsed orders into a KitchenOrder list against parsing the same compact
// bytes. The reading side starts from the already parsed array, so parsing isn't counted twice.
// The exit code is 0 when the ratio of medians is at most 1.5, otherwise 1.
QByteArray busyServiceJson(int orders)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("kitchen_orders"), kitchenOrders(orders)}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

int main()
{
    const QByteArray bytes = busyServiceJson(2000);
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonArray orders = document.object().value(QLatin1StringView("kitchen_orders")).toArray();

    // Both lambdas add to this and it is printed, so their work counts as used: 22 runs each,
    // warm-up included, give 22 * 1 + 22 * 2000 = 44022.
    qsizetype sink = 0;
    const auto [parse, read] = interleavedMedianNanoseconds(
        21, [&] { sink += QJsonDocument::fromJson(bytes).object().size(); },
        [&] {
            QList<KitchenOrder> list;
            list.reserve(orders.size());
            for (const QJsonValue &order : orders)
                list.append(KitchenOrder::fromMap(order.toObject()));
            sink += list.size();
        });
    std::printf("(%lld bytes, %lld orders, checksum %lld)\n", static_cast<long long>(bytes.size()),
                static_cast<long long>(orders.size()), static_cast<long long>(sink));
    return reportRatio("KitchenOrder::fromMap x2000 vs QJsonDocument::fromJson", double(read), double(parse),
                       1.5)
               ? 0
               : 1;
}
