#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <QLocale>
#include <QObject>
#include <QPointer>

#include <QtQml/qqmlregistration.h>

#include "korva_desktop_updater.h"
#include "korva_locale.h"
#include "korva_satellite_client.h"
#include "qt_translations.h"

class KorvaSpeaker;
class KorvaDisplaySleepGuard;
class PreferenceStore;
class QTimer;
class TvBoardController;
class TvScreenKeeper;

/// @brief The root of the application: the one satellite client, the one updater, the locale, and
/// which screen is home.
///
/// Home is the call board while the client is connected (in demo, from the first frame on), and stays
/// the board through a blip: while the client, holding its lease, reconnects by itself, for at most
/// offlineGrace. Every other state shows the pairing screen. The two carry different keys, so each switch
/// builds the other screen afresh.
class KorvaTvApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created once by the process entry")
    Q_PROPERTY(KorvaSatelliteClient *client READ client CONSTANT)
    Q_PROPERTY(KorvaDesktopUpdater *updater READ updater CONSTANT)
    Q_PROPERTY(QString homeScreenKey READ homeScreenKey NOTIFY homeScreenKeyChanged)
    Q_PROPERTY(QLocale locale READ locale NOTIFY localeChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY localeChanged)
    Q_PROPERTY(int spotlightDurationMs READ spotlightDurationMs CONSTANT)

public:
    struct Services {
        std::shared_ptr<PreferenceStore> preferences;
        std::function<KorvaSatelliteClient *(QObject *parent)> createClient;
        std::function<KorvaDesktopUpdater *(QObject *parent)> createUpdater;
        /// A master to connect to once start-up is over, unless a stored pairing took the client elsewhere.
        std::optional<QPair<QString, int>> provisionedMaster;
        /// Start in demo mode once start-up is over.
        bool demo = false;
        /// The voice of spoken calls; none: the board never speaks.
        std::function<KorvaSpeaker *()> createSpeaker;
        /// What keeps the screen on while the board shows; none: nothing does.
        std::function<KorvaDisplaySleepGuard *(QObject *parent)> createDisplaySleepGuard;
    };
    /// The platform's preference store, a client over the platform's services, the real updater and
    /// the platform's display sleep guard.
    static Services platformServices(std::shared_ptr<PreferenceStore> preferences);

    static QString callBoardScreenKey() { return QStringLiteral("tv_call_board_screen"); }
    static QString pairingScreenKey() { return QStringLiteral("tv_pairing_screen"); }
    static QString localePreferenceKey() { return QStringLiteral("pos_app_locale"); }
    /// Seconds the board stays up without a link while the client reconnects by itself.
    static QString offlineGracePreferenceKey() { return QStringLiteral("korva_tv_offline_grace_seconds"); }
    static constexpr std::chrono::seconds defaultOfflineGrace{120};

    KorvaTvApp(std::chrono::milliseconds spotlightDuration, Services services, QObject *parent = nullptr);
    ~KorvaTvApp() override;

    /// Start-up, in order: locale holder, stored locale, updater, screen keeper, client (its init not
    /// awaited), updater start.
    void start();
    /// Idempotent: disposes the screen keeper, the updater, the locale holder, then the client.
    void dispose();

    KorvaSatelliteClient *client() const;
    KorvaDesktopUpdater *updater() const;
    bool ownsClient() const { return m_ownsClient; }
    QString homeScreenKey() const { return m_homeScreenKey; }
    QLocale locale() const;
    bool rightToLeft() const { return locale().textDirection() == Qt::RightToLeft; }
    int spotlightDurationMs() const { return int(m_spotlightDuration.count()); }
    /// Read from the preferences at start (korva_tv_offline_grace_seconds); tests shorten it.
    std::chrono::milliseconds offlineGrace{defaultOfflineGrace};

    /// A board controller for one connected period, owned by `owner` (the call board screen), over the
    /// application's preference store and spotlight duration.
    Q_INVOKABLE TvBoardController *createBoardController(KorvaSatelliteClient *client, QObject *owner) const;

Q_SIGNALS:
    void homeScreenKeyChanged();
    void localeChanged();

private:
    void loadPersistedLocale();
    void attachClient();
    QCoro::Task<> startClient();
    void updateHomeScreen();
    void loadOfflineGrace();
    /// The board shown while the client is not connected: it reconnects by itself within the grace.
    bool boardRidesOutTheBlip() const;
    void startScreenKeeper();
    void applyLocale();

    const std::chrono::milliseconds m_spotlightDuration;
    Services m_services;
    QPointer<KorvaSatelliteClient> m_client;
    bool m_ownsClient = false;
    QPointer<KorvaLocaleNotifier> m_localeNotifier;
    QPointer<KorvaDesktopUpdater> m_updater;
    QPointer<TvScreenKeeper> m_screenKeeper;
    QtTranslations m_translations;
    QString m_homeScreenKey = pairingScreenKey();
    QPointer<QTimer> m_graceTimer;
    bool m_graceExpired = false;
    /// Demo asked: the board is home while the client starts up.
    bool m_demoStarting = false;
    bool m_started = false;
    bool m_disposed = false;
};
