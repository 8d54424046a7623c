#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>

/// @brief Items by objectName through the visual tree.
///
/// View and Repeater delegates have no QObject parent to be found by with findChild; the item tree
/// holds them all, and the popups of a window's overlay too.
namespace KorvaItemTree {

/// Every item of that name below and including `root`, in tree order.
inline QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> pending;
    if (root)
        pending.append(root);
    while (!pending.isEmpty()) {
        QQuickItem *next = pending.takeLast();
        if (next->objectName() == name)
            found.append(next);
        const QList<QQuickItem *> children = next->childItems();
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            pending.append(*child);
    }
    return found;
}

/// The first item of that name in tree order, null when there is none.
inline QQuickItem *firstItemNamed(QQuickItem *root, const QString &name)
{
    const QList<QQuickItem *> found = itemsNamed(root, name);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace KorvaItemTree
