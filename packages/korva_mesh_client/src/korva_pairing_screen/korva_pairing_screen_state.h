#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>

#include <qcoro/qcorotask.h>
#include <QtQml/qqmlregistration.h>

#include "activity_monitor.h"
#include "korva_discovered_master_model.h"
#include "korva_satellite_client.h"

/// @brief Everything the pairing screen shows and does; its QML only binds to it and calls it.
///
/// Holds the four text fields, the screen's own flags and messages, and derives from the client the
/// status, the notices and what is enabled. Every action ends in a call on the client; the client's
/// outcome comes back through its state and message. One changed() per visible change.
///
/// The screen's endless animations (the status dot, a spinner, a text cursor) run while
/// animationsAwake: the screen (`view`) shows, uncovered, and someone has been around in the last
/// unattendedAfter (a key or the mouse on its window, or a change of what the screen shows). The
/// screen stays on all night while the POS is off: after that, it stands still until the next key.
class KorvaPairingScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(KorvaSatelliteClient *client READ client WRITE setClient NOTIFY changed)
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool covered READ isCovered WRITE setCovered NOTIFY coveredChanged)
    Q_PROPERTY(bool animationsAwake READ animationsAwake NOTIFY animationsAwakeChanged)

    // The text fields.
    Q_PROPERTY(QString ipText READ ipText WRITE setIpText NOTIFY changed)
    Q_PROPERTY(QString portText READ portText WRITE setPortText NOTIFY changed)
    Q_PROPERTY(QString pinText READ pinText WRITE setPinText NOTIFY changed)
    Q_PROPERTY(QString payloadText READ payloadText WRITE setPayloadText NOTIFY changed)

    // The screen's own state ("" for none).
    Q_PROPERTY(bool pinRequested READ pinRequested NOTIFY changed)
    Q_PROPERTY(QString selectedStoreName READ selectedStoreNameText NOTIFY changed)
    Q_PROPERTY(QString formError READ formErrorText NOTIFY changed)
    Q_PROPERTY(QString scanStatus READ scanStatusText NOTIFY changed)

    // Derived from the client.
    Q_PROPERTY(QString stateName READ stateName NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    Q_PROPERTY(bool scanning READ isScanning NOTIFY changed)
    Q_PROPERTY(bool showPinPanel READ showPinPanel NOTIFY changed)
    Q_PROPERTY(bool showRevocationBanner READ showRevocationBanner NOTIFY changed)
    Q_PROPERTY(QString revocationMessage READ revocationMessage NOTIFY changed)
    Q_PROPERTY(QString clientNotice READ clientNotice NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QColor statusColor READ statusColor NOTIFY changed)
    Q_PROPERTY(bool dotPulses READ dotPulses NOTIFY changed)
    Q_PROPERTY(QString pinPanelTitle READ pinPanelTitle NOTIFY changed)
    Q_PROPERTY(QString pinPanelExplanation READ pinPanelExplanation NOTIFY changed)
    Q_PROPERTY(bool pinRefused READ pinRefused NOTIFY changed)
    Q_PROPERTY(QString pinPanelError READ pinPanelError NOTIFY changed)
    Q_PROPERTY(QString connectButtonLabel READ connectButtonLabel NOTIFY changed)
    Q_PROPERTY(QString scanButtonLabel READ scanButtonLabel NOTIFY changed)
    Q_PROPERTY(KorvaDiscoveredMasterModel *masters READ masters CONSTANT)
    Q_PROPERTY(QString initialFocusTarget READ initialFocusTarget NOTIFY changed)

    // The identity rail.
    Q_PROPERTY(QString badgeTitle READ badgeTitle NOTIFY changed)
    Q_PROPERTY(QString badgeSubtitle READ badgeSubtitle NOTIFY changed)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    Q_PROPERTY(QString deviceIdShort READ deviceIdShort NOTIFY changed)
    Q_PROPERTY(QString discoveryPortText READ discoveryPortText NOTIFY changed)

public:
    static constexpr int defaultPort = 8089;
    /// How long the screen animates with nobody around it.
    static constexpr std::chrono::milliseconds unattendedAfter = std::chrono::minutes(10);

    explicit KorvaPairingScreenState(QObject *parent = nullptr);
    ~KorvaPairingScreenState() override;

    KorvaSatelliteClient *client() const { return m_client; }
    /// The first client fills the address fields from its stored master; a later one is only listened to.
    void setClient(KorvaSatelliteClient *client);

    /// The screen's item, whose window and visibility say whether it is seen.
    QQuickItem *view() const { return m_activity->item(); }
    void setView(QQuickItem *view);
    /// Something (a dialog) is over the screen.
    bool isCovered() const { return m_activity->isCovered(); }
    void setCovered(bool covered);
    bool animationsAwake() const { return m_activity->isAwake(); }
    /// Who is around and whether the screen shows; tests shorten its timeout.
    KorvaActivityMonitor *activity() const { return m_activity; }

    /// Reads the clipboard as plain text; none when empty or unreadable. Tests put their own.
    std::function<std::optional<QString>()> clipboardReader;

    const QString &ipText() const { return m_ipText; }
    const QString &portText() const { return m_portText; }
    const QString &pinText() const { return m_pinText; }
    const QString &payloadText() const { return m_payloadText; }
    void setIpText(const QString &text) { setField(m_ipText, text); }
    void setPortText(const QString &text) { setField(m_portText, text); }
    void setPinText(const QString &text) { setField(m_pinText, text); }
    void setPayloadText(const QString &text) { setField(m_payloadText, text); }

    bool pinRequested() const { return m_pinRequested; }
    const std::optional<QString> &selectedStoreName() const { return m_selectedStoreName; }
    const std::optional<QString> &formError() const { return m_formError; }
    const std::optional<QString> &scanStatus() const { return m_scanStatus; }
    QString selectedStoreNameText() const { return m_selectedStoreName.value_or(QString()); }
    QString formErrorText() const { return m_formError.value_or(QString()); }
    QString scanStatusText() const { return m_scanStatus.value_or(QString()); }

    SatelliteConnectionState connectionState() const;
    QString stateName() const { return satelliteConnectionStateName(connectionState()); }
    /// While authenticating: buttons and cards are disabled, the text fields are not.
    bool isBusy() const { return connectionState() == SatelliteConnectionState::authenticating; }
    bool isScanning() const { return m_client && m_client->isScanningSubnet(); }
    bool showPinPanel() const
    {
        return m_pinRequested || connectionState() == SatelliteConnectionState::pairingRequired;
    }
    bool showRevocationBanner() const { return connectionState() == SatelliteConnectionState::revoked; }
    QString revocationMessage() const;
    /// The client's message as an error notice; "" while the banner or the code panel tells it instead.
    QString clientNotice() const;
    QString statusLabel() const;
    QColor statusColor() const;
    bool dotPulses() const;
    QString pinPanelTitle() const;
    /// The neutral text under the code panel's title; "" while pinPanelError tells a refusal instead.
    QString pinPanelExplanation() const;
    /// The master has refused the code (KorvaPairingTexts::pinRefused): the panel shows it as an error.
    bool pinRefused() const;
    QString pinPanelError() const;
    /// A code went with the last connection the screen started.
    bool codeSent() const { return m_codeSent; }
    QString connectButtonLabel() const;
    QString scanButtonLabel() const;
    KorvaDiscoveredMasterModel *masters() const { return m_masters; }
    /// Where the remote's focus starts: "retry", "pin", "master" (the first card) or "scan".
    QString initialFocusTarget() const;
    static QString initialFocusTarget(SatelliteConnectionState state, bool showPinPanel, int masterCount);

    QString badgeTitle() const;
    QString badgeSubtitle() const;
    QString deviceName() const;
    QString deviceIdShort() const;
    QString discoveryPortText() const;

    // ---- actions (korva_pairing_screen_actions.cpp) --------------------------------------------
    // The QML-facing ones start the task of the same stem and leave it running.
    /// The connect button and the submit keys; with requirePin, the code panel's.
    Q_INVOKABLE void submitManualConnection(bool requirePin = false);
    /// Fills the fields from the clipboard's pairing code; never connects.
    Q_INVOKABLE void pastePairingPayload();
    /// A master card, by its key ("ip:port"); asks for the code first when the master wants one.
    Q_INVOKABLE void connectToDiscovered(const QString &key);
    Q_INVOKABLE void runSubnetScan();
    /// The revocation banner's "Réessayer": the typed address, else the client's master, else discovery.
    Q_INVOKABLE void retryCurrentMaster();
    /// The revocation banner's "Changer de caisse": forgets the master and searches again.
    Q_INVOKABLE void resetAndSearchAgain();
    /// "Actualiser": restarts discovery, not waited for.
    Q_INVOKABLE void refreshDiscovery();
    /// The code panel's "Annuler"; the panel stays while the client asks for the code.
    Q_INVOKABLE void cancelPinPanel();
    Q_INVOKABLE void enterDemo();

    QCoro::Task<> submitManualConnectionTask(bool requirePin = false);
    QCoro::Task<> connectToDiscoveredTask(QString key);
    QCoro::Task<> runSubnetScanTask();
    QCoro::Task<> retryCurrentMasterTask();
    QCoro::Task<> resetAndSearchAgainTask();

Q_SIGNALS:
    void changed();
    void viewChanged();
    void coveredChanged();
    void animationsAwakeChanged();
    /// A control should take the focus: "pin" (the code field) or "retry" (the revocation banner).
    void focusRequested(const QString &target);
    /// The list of masters was empty and is not any more.
    void firstMasterFound();

private:
    void setField(QString &field, const QString &text);
    void onClientChanged();
    void fillFromPayload(const PairingPayload &payload, bool takeStoreName);
    void setFormError(std::optional<QString> message);
    /// Remembers whether the connection about to start carries a code; true when that changed.
    bool startConnecting(const std::optional<QString> &code);
    /// The trimmed code field, none when empty.
    std::optional<QString> typedPinCode() const;
    /// The trimmed port field as a decimal number; none when empty or unreadable.
    std::optional<int> typedPort() const;
    /// changed(), and a visible change counts as someone having something to look at.
    void notify();
    /// Everything the screen shows of this state, to tell a visible change from a silent one.
    QStringList shownTexts() const;

    QPointer<KorvaSatelliteClient> m_client;
    QMetaObject::Connection m_clientSubscription;
    QMetaObject::Connection m_clientGone;
    bool m_fieldsInitialised = false;
    std::optional<SatelliteConnectionState> m_lastState;
    KorvaDiscoveredMasterModel *m_masters;
    KorvaActivityMonitor *m_activity;
    bool m_wasAwake = false;
    QStringList m_shownTexts;
    QList<KorvaDiscoveredMasterRow> m_shownMasters;

    QString m_ipText;
    QString m_portText = QString::number(defaultPort);
    QString m_pinText;
    QString m_payloadText;
    bool m_pinRequested = false;
    bool m_codeSent = false;
    std::optional<QString> m_selectedStoreName;
    std::optional<QString> m_formError;
    std::optional<QString> m_scanStatus;
};
