/*
 * Reads the clipboard as plain text, first checking for a GUI application because the clipboard is
 * reached through it; empty text counts as none.
 */
#include "clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>

std::optional<QString> ClipboardText::read()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return std::nullopt;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return std::nullopt;
    const QString text = clipboard->text();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
