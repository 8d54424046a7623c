#pragma once

#include <QMarginsF>
#include <QObject>

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// @brief Where a slideshow player puts its text block and its dots, for the space it is given.
///
/// A side of the space may be unbounded (infinite); an unbounded side never makes the layout compact.
class KioskDiaporamaLayout {
    Q_GADGET
    QML_VALUE_TYPE(kioskDiaporamaLayout)
    Q_PROPERTY(bool compact MEMBER compact CONSTANT)
    Q_PROPERTY(double textMaxWidth MEMBER textMaxWidth CONSTANT)
    Q_PROPERTY(double insetLeft READ insetLeft CONSTANT)
    Q_PROPERTY(double insetTop READ insetTop CONSTANT)
    Q_PROPERTY(double insetRight READ insetRight CONSTANT)
    Q_PROPERTY(double insetBottom READ insetBottom CONSTANT)
    Q_PROPERTY(bool showsDots MEMBER showsDots CONSTANT)
    Q_PROPERTY(double dotTargetHeight MEMBER dotTargetHeight CONSTANT)
    Q_PROPERTY(double dotSideSpace MEMBER dotSideSpace CONSTANT)
    Q_PROPERTY(double dotLift MEMBER dotLift CONSTANT)
    Q_PROPERTY(double dotHeight MEMBER dotHeight CONSTANT)
    Q_PROPERTY(double dotWidth MEMBER dotWidth CONSTANT)
    Q_PROPERTY(double selectedDotWidth MEMBER selectedDotWidth CONSTANT)
    Q_PROPERTY(double kenBurnsDrift MEMBER kenBurnsDrift CONSTANT)

public:
    /// `compactRequested` is the owner's small rendering; `padding` its content padding.
    static KioskDiaporamaLayout forSpace(double width, double height, bool compactRequested,
                                         const QMarginsF &padding, int slideCount);

    /// The padding as given, or clamped for a low player (below 300 high).
    static QMarginsF textInsetsFor(double height, const QMarginsF &padding, bool withDots);

    double insetLeft() const { return insets.left(); }
    double insetTop() const { return insets.top(); }
    double insetRight() const { return insets.right(); }
    double insetBottom() const { return insets.bottom(); }

    /// The text block and the dots take their small sizes.
    bool compact = false;
    double textMaxWidth = 720;
    QMarginsF insets;
    bool showsDots = false;
    double dotTargetHeight = 44;
    /// Touch space left and right of each dot.
    double dotSideSpace = 7;
    /// From the bottom of the touch target to the dot.
    double dotLift = 12;
    double dotHeight = 6;
    double dotWidth = 9;
    double selectedDotWidth = 30;
    /// The Ken Burns sideways travel; follows the owner's request alone, like the poster.
    double kenBurnsDrift = 18;

    bool operator==(const KioskDiaporamaLayout &) const = default;
};

/// @brief The slideshow's arithmetic, for QML.
class KioskDiaporamaMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE static KioskDiaporamaLayout forSpace(double width, double height, bool compactRequested,
                                                     double paddingLeft, double paddingTop,
                                                     double paddingRight, double paddingBottom,
                                                     int slideCount)
    {
        return KioskDiaporamaLayout::forSpace(width, height, compactRequested,
                                              QMarginsF(paddingLeft, paddingTop, paddingRight, paddingBottom),
                                              slideCount);
    }

    static KioskDiaporamaMetrics *create(QQmlEngine *, QJSEngine *) { return new KioskDiaporamaMetrics; }
};
