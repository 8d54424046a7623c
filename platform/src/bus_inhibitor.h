#pragma once

#include <functional>
#include <QObject>

#include <qcoro/qcorotask.h>

/// @brief One inhibition asked of a D-Bus service: asked once while wanted, let go once no longer
/// wanted, also when it is granted only after that.
///
/// A refusal is the asking function's to log; the next setWanted(true) asks again. Nothing is asked
/// twice at once, and nothing again while held.
class BusInhibitor : public QObject {
    Q_OBJECT
public:
    /// Lets go of what the service granted; called once.
    using Release = std::function<void()>;
    /// Asks the service; no release when it did not grant the inhibition. Must not reach back into
    /// this object: it may be gone by the time the answer comes.
    using Ask = std::function<QCoro::Task<Release>()>;

    explicit BusInhibitor(Ask ask, QObject *parent = nullptr);
    ~BusInhibitor() override;

    void setWanted(bool wanted);
    bool isWanted() const { return m_wanted; }
    bool isHeld() const { return bool(m_release); }
    bool isAsking() const { return m_asking; }
    /// Idempotent: lets go of what is held, and of what is granted from now on.
    void dispose();

private:
    QCoro::Task<> askOnce();
    void letGo();

    Ask m_ask;
    Release m_release;
    bool m_wanted = false;
    bool m_asking = false;
    bool m_disposed = false;
};
