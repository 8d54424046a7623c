#include "keychain_secret_store.h"

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include "session_bus.h"

namespace {

struct JobOutcome {
    bool answered = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString errorString = QStringLiteral("credential store did not answer");
    QString text;
};

/// Starts the job on the next turn of the event loop, once this coroutine waits for its signal.
QCoro::Task<JobOutcome> run(QKeychain::Job *job, std::chrono::milliseconds timeout)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QPointer<QKeychain::Job> guard(job);
    QTimer::singleShot(0, job, &QKeychain::Job::start);
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, timeout);
    if (!finished.has_value() || !guard)
        co_return JobOutcome{};
    JobOutcome outcome{true, guard->error(), guard->errorString(), {}};
    if (const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(guard.data()))
        outcome.text = read->textData();
    co_return outcome;
}

/// Why no credential store can answer here, before asking one; empty when one may.
/// On Linux and the BSDs they answer over the session bus (Secret Service, KWallet). Without a bus
/// address, libsecret and libdbus would fork dbus-launch to start a bus of their own, on the calling
/// thread and on every call: a TV session without a bus keeps its lease in the file at once instead.
QString unreachable()
{
    if (SessionBus::isFindable())
        return {};
    return QStringLiteral("no session bus to reach the credential store (DBUS_SESSION_BUS_ADDRESS unset, "
                          "no $XDG_RUNTIME_DIR/bus)");
}

SecretStore::WriteResult toWriteResult(const JobOutcome &outcome, bool absentIsFine)
{
    if (outcome.answered &&
        (outcome.error == QKeychain::NoError || (absentIsFine && outcome.error == QKeychain::EntryNotFound)))
        return {true, {}};
    return {false, outcome.errorString};
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service)
    : m_service(std::move(service))
{
}

QCoro::Task<SecretStore::ReadResult> KeychainSecretStore::read(QString account)
{
    if (const QString why = unreachable(); !why.isEmpty())
        co_return ReadResult{ReadOutcome::unavailable, {}, why};
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(account);
    const JobOutcome outcome = co_await run(job, timeout);
    if (outcome.answered && outcome.error == QKeychain::NoError)
        co_return ReadResult{ReadOutcome::found, outcome.text, {}};
    if (outcome.answered && outcome.error == QKeychain::EntryNotFound)
        co_return ReadResult{ReadOutcome::notFound, {}, {}};
    co_return ReadResult{ReadOutcome::unavailable, {}, outcome.errorString};
}

QCoro::Task<SecretStore::WriteResult> KeychainSecretStore::write(QString account, QString secret)
{
    if (const QString why = unreachable(); !why.isEmpty())
        co_return WriteResult{false, why};
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(account);
    job->setTextData(secret);
    co_return toWriteResult(co_await run(job, timeout), false);
}

QCoro::Task<SecretStore::WriteResult> KeychainSecretStore::remove(QString account)
{
    if (const QString why = unreachable(); !why.isEmpty())
        co_return WriteResult{false, why};
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(account);
    co_return toWriteResult(co_await run(job, timeout), true);
}
