#pragma once

// What every test that loads QML shares: a QML warning fails the test function it shows in, so a
// binding loop or a script error in a screen cannot come back unnoticed.
//
// Qt Test forgets these patterns after each test function, and again before cleanup() (Qt 6.4:
// those set in initTestCase() do not reach the test functions). Install them in init() and in
// cleanup(), and at the start of any other slot that builds or destroys QML:
//
//     void init() { QmlWarnings::failOnQmlWarnings(); }
//     void cleanup() { QmlWarnings::failOnQmlWarnings(); }
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QTest>

namespace QmlWarnings {

/// The engine's warnings: binding loops, script errors, failed assignments, and anything it reports
/// against a place in a document ("qrc:/qt/qml/Korva/Ui/qml/Foo.qml:12:5: QML Image: Cannot open: ...",
/// "<Unknown File>: QML Item: ...").
inline const QList<QRegularExpression> &patterns()
{
    static const QList<QRegularExpression> list{
        QRegularExpression(QStringLiteral("Binding loop detected")),
        QRegularExpression(QStringLiteral("\\bTypeError\\b")),
        QRegularExpression(QStringLiteral("\\bReferenceError\\b")),
        QRegularExpression(QStringLiteral("Unable to assign")),
        QRegularExpression(QStringLiteral("^(?:(?:qrc|file):\\S*?:\\d+(?::\\d+)?|<Unknown File>): ")),
        QRegularExpression(QStringLiteral("\\bQML [A-Za-z_][\\w.]*(?: \\([^)]*\\))?: ")),
    };
    return list;
}

inline bool isQmlWarning(const QString &message)
{
    for (const QRegularExpression &pattern : patterns()) {
        if (message.contains(pattern))
            return true;
    }
    return false;
}

/// Makes every QML warning from now on a failure of the running test function.
inline void failOnQmlWarnings()
{
    for (const QRegularExpression &pattern : patterns())
        QTest::failOnWarning(pattern);
}

} // namespace QmlWarnings
