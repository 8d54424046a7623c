#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

/// @brief SIGTERM, SIGINT and SIGHUP delivered on the event loop as received(), instead of ending the
/// process where it stands.
///
/// The handler only writes the signal's number into a socket pair; a socket notifier reads it on the
/// thread that made this object. One instance at a time; while it lives, the three signals no
/// longer end the process by themselves. Windows: does nothing.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    /// Puts back the dispositions found at construction.
    ~TerminationSignals() override;

    /// True when the handlers are in place.
    bool isActive() const { return m_notifier != nullptr; }
    /// "SIGTERM", "SIGINT", "SIGHUP", else "signal N".
    static QString name(int signalNumber);

Q_SIGNALS:
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};
