#include "tv_board_keys.h"

TvBoardKeys::Intent TvBoardKeys::intentFor(int key, int modifiers)
{
    const auto flags = Qt::KeyboardModifiers::fromInt(modifiers);
    // Shift still types the same letter; any other modifier makes it someone else's shortcut.
    const bool plainLetter = !(flags & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const bool plain = !(flags & ~Qt::KeypadModifier);
    switch (key) {
    case Qt::Key_Menu:
    case Qt::Key_F10:
        return plain ? OpenSettings : NoIntent;
    case Qt::Key_M:
        return plainLetter ? OpenSettings : NoIntent;
    case Qt::Key_R:
        return plainLetter ? Refresh : NoIntent;
    case Qt::Key_Return:
    case Qt::Key_Select:
        return flags == Qt::NoModifier ? OpenSettings : NoIntent;
    case Qt::Key_Enter:
        // Some keyboards report their main Enter as Key_Enter without the keypad flag.
        return flags == Qt::NoModifier ? OpenSettings : NoIntent;
    default:
        return NoIntent;
    }
}
