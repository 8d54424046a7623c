#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// @brief The update pill's and the update dialog's measures, called from QML.
class KorvaDesktopUpdateLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double pillTopMargin MEMBER pillTopMargin CONSTANT)
    Q_PROPERTY(double pillEndMargin MEMBER pillEndMargin CONSTANT)
    Q_PROPERTY(double changelogMaximumHeight MEMBER changelogMaximumHeight CONSTANT)
    Q_PROPERTY(double installButtonHeight MEMBER installButtonHeight CONSTANT)

public:
    static constexpr double maximumDialogWidth = 460;
    /// Kept free around the dialog on each side.
    static constexpr double windowMargin = 16;

    double pillTopMargin = 8;
    double pillEndMargin = 12;
    double changelogMaximumHeight = 180;
    /// At least 44 for a finger; 48 like the other screens' buttons.
    double installButtonHeight = 48;

    /// At most 460, and the margins kept in a narrower window.
    Q_INVOKABLE static double dialogWidth(double windowWidth);
    /// The window's height less the margins: the changelog gives way first.
    Q_INVOKABLE static double dialogMaximumHeight(double windowHeight);

    static KorvaDesktopUpdateLayout *create(QQmlEngine *, QJSEngine *)
    {
        return new KorvaDesktopUpdateLayout;
    }
};
