#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// @brief The call board's own keyboard commands, on top of the application-wide key map.
class TvBoardKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Capitalised: QML only reaches enumerators that start with a capital.
    enum Intent {
        NoIntent,     ///< passed on unchanged
        OpenSettings, ///< Menu, M, F10; Enter and Select when the board itself has the focus
        Refresh,      ///< R: refresh the snapshot, fire-and-forget
    };
    Q_ENUM(Intent)

    /// The intent of a key press that reached the board's focus node. Select arrives as Return
    /// (the key map rewrites it); the numeric keypad's Enter is not the board's.
    Q_INVOKABLE static Intent intentFor(int key, int modifiers);

    static TvBoardKeys *create(QQmlEngine *, QJSEngine *) { return new TvBoardKeys; }
};
