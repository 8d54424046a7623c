#pragma once

#include <optional>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>

/// @brief What the command line asks of one run of the application.
struct KorvaTvOptions {
    /// Render into this PNG and quit.
    QString screenshotFile;
    /// Window size, for screenshots and kiosk screens alike.
    std::optional<QSize> windowSize;
    /// How long to let the screen settle before the screenshot, in milliseconds.
    int screenshotDelayMs = 1200;
    /// Take the screenshot only once an element with this objectName exists.
    QString screenshotWhenShown;
    bool fullScreen = false;
    /// A master to connect to at start, unless a stored pairing says otherwise ("HOST:PORT").
    std::optional<QPair<QString, int>> connectTo;
    /// Show the fictitious demo restaurant, without any master.
    bool demo = false;
    /// The TV set-up: full screen, above other windows, the pointer hidden until the mouse moves.
    bool kiosk = false;
    /// The screen to open on, counted from 1; the primary screen when none.
    std::optional<int> screenNumber;
    /// Set when --help was asked for: print it and quit.
    QString helpText;
    /// Set when --version was asked for: print it and quit.
    QString versionText;

    /// Parses the arguments; on a mistake gives none and fills `error`.
    static std::optional<KorvaTvOptions> parse(const QStringList &arguments, QString *error);
    /// The name the program was started by: the file name of the first argument ("korva-tv"), whatever
    /// application object exists or not; "korva-tv" without any.
    static QString programName(const QStringList &arguments);
    /// "1920x1080" → 1920×1080; none for anything else.
    static std::optional<QSize> parseSize(const QString &text);
    /// "127.0.0.1:8089" or "pos.local" (port 8089); none for anything else.
    static std::optional<QPair<QString, int>> parseHostPort(const QString &text);
};
