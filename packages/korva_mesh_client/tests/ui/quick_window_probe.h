#pragma once

// What the UI tests ask of a window: its items by name, whether they show, where the focus is, and
// presses and clicks as the remote and the mouse make them.
#include <memory>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <QtQuickTest/quicktest.h>

#include "item_tree.h"

struct QuickWindowProbe {
    std::unique_ptr<QQuickWindow> window;

    /// Every item of that name below `from` (the whole window by default), in tree order. Searches the
    /// item tree: delegates of a Repeater have no QObject parent to find them by.
    QList<QQuickItem *> named(const QString &name, QQuickItem *from = nullptr) const
    {
        return KorvaItemTree::itemsNamed(from ? from : window->contentItem(), name);
    }
    QQuickItem *item(const QString &name) const
    {
        const QList<QQuickItem *> found = named(name);
        return found.isEmpty() ? nullptr : found.first();
    }
    qsizetype count(const QString &name) const { return named(name).size(); }
    /// Lets the layouts place what the last change added; geometry means nothing before.
    bool settle() { return QQuickTest::qWaitForPolish(window.get()); }
    /// Shown means visible all the way up, with a size.
    bool shown(const QString &name)
    {
        settle();
        QQuickItem *target = item(name);
        return target && target->isVisible() && target->width() > 0 && target->height() > 0;
    }
    QString focused() const
    {
        QQuickItem *current = window->activeFocusItem();
        return current ? current->objectName() : QString();
    }
    QVariant read(const QString &name, const QString &property) const
    {
        QQuickItem *target = item(name);
        return target ? QQmlProperty::read(target, property) : QVariant();
    }
    QPoint centre(const QString &name)
    {
        settle();
        QQuickItem *target = item(name);
        return target ? target->mapToScene(target->boundingRect().center()).toPoint() : QPoint();
    }
    void press(Qt::Key key)
    {
        settle();
        QTest::keyClick(window.get(), key);
    }
    void click(const QString &name) { QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(name)); }
    void clickAt(QPoint point) { QTest::mouseClick(window.get(), Qt::LeftButton, {}, point); }
};
