#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// @brief The pairing screen's layout arithmetic, called from QML.
class KorvaPairingLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int pulseDurationMs READ pulseDurationMs CONSTANT)
    Q_PROPERTY(int pulseSteps READ pulseSteps CONSTANT)
    Q_PROPERTY(int pulseStepMs READ pulseStepMs CONSTANT)
    Q_PROPERTY(int pulseRestMs READ pulseRestMs CONSTANT)
    Q_PROPERTY(int spinnerSteps READ spinnerSteps CONSTANT)
    Q_PROPERTY(int spinnerStepMs READ spinnerStepMs CONSTANT)
    Q_PROPERTY(int cursorBlinkMs READ cursorBlinkMs CONSTANT)
    Q_PROPERTY(double dotSize READ dotSize CONSTANT)
    Q_PROPERTY(double dotFrame READ dotFrame CONSTANT)

public:
    /// From this width on, the side panel and the stage sit side by side.
    static constexpr double wideFromWidth = 860;
    /// From this available width on, the content stops growing at maximumContentWidth.
    static constexpr double capFromWidth = 1440;
    static constexpr double maximumContentWidth = 1320;
    static constexpr double sideShare = 38;
    static constexpr double stageShare = 62;
    static constexpr double compactCardBelowScreenWidth = 440;
    static constexpr double compactCardBelowCardWidth = 400;
    static constexpr double narrowFormBelowScreenWidth = 420;
    static constexpr double ipShare = 65;
    static constexpr double portShare = 35;

    Q_INVOKABLE static bool isWide(double availableWidth) { return availableWidth >= wideFromWidth; }
    /// The centred content's width: all that is available, or at most 1320 from 1440 on.
    Q_INVOKABLE static double contentWidth(double availableWidth);
    /// The side panel's share of a row `rowWidth` wide with `spacing` between the two columns.
    Q_INVOKABLE static double sidePanelWidth(double rowWidth, double spacing);
    Q_INVOKABLE static double stageWidth(double rowWidth, double spacing);
    /// The manual form's address and port columns in a row `rowWidth` wide.
    Q_INVOKABLE static double ipColumnWidth(double rowWidth, double spacing);
    Q_INVOKABLE static double portColumnWidth(double rowWidth, double spacing);
    /// Whether two pieces this wide fit on one line of `availableWidth` (a heading and its buttons, two
    /// buttons); else they wrap one under the other.
    Q_INVOKABLE static bool fitsSideBySide(double first, double second, double spacing, double availableWidth)
    {
        return first + spacing + second <= availableWidth;
    }
    /// Whether a master card uses its compact form (square chip, smaller texts).
    Q_INVOKABLE static bool isCompactCard(double screenWidth, double cardWidth);
    /// Whether the manual form's paste button shrinks to a square.
    Q_INVOKABLE static bool isNarrowForm(double screenWidth)
    {
        return screenWidth < narrowFormBelowScreenWidth;
    }

    // The status dot: a 9-pixel disc in an 18-pixel frame; pulsing, a ring grows from it and fades,
    // in 24 steps of 50 ms (20 frames a second), then rests unseen until the next pulse, 1.6 s after.
    // The endless motions go in steps (KorvaSteppedCycle): one frame per step and none between, 15 a
    // second on average for the dot, two a second for a cursor.
    static int pulseSteps() { return 24; }
    static int pulseStepMs() { return 50; }
    static int pulseRestMs() { return 400; }
    static int pulseDurationMs() { return pulseSteps() * pulseStepMs() + pulseRestMs(); }
    /// A button's spinner: a turn in 16 steps of 22.5 degrees, 56 ms each (about 18 frames a second).
    static int spinnerSteps() { return 16; }
    static int spinnerStepMs() { return 56; }
    Q_INVOKABLE static double spinnerAngle(int step) { return 360.0 * step / spinnerSteps(); }
    /// A text field's cursor: shown, then hidden, this long each.
    static int cursorBlinkMs() { return 530; }
    static double dotSize() { return 9; }
    static double dotFrame() { return 18; }
    /// The ring at progress v (0 to 1, clamped).
    Q_INVOKABLE static double pulseRingDiameter(double progress);
    Q_INVOKABLE static double pulseRingOpacity(double progress);

    /// `share` of (share + otherShare) of a row, less the spacing between the two.
    static double portion(double rowWidth, double spacing, double share, double otherShare);

    static KorvaPairingLayout *create(QQmlEngine *, QJSEngine *) { return new KorvaPairingLayout; }
};
