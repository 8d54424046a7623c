#include "keychain_secret_store.h"

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace {

/// Starts the job on the next turn of the event loop, once the caller waits for its signal.
QCoro::Task<QKeychain::Job *> run(QKeychain::Job *job, std::chrono::milliseconds timeout)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QTimer::singleShot(0, job, &QKeychain::Job::start);
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, timeout);
    co_return finished.has_value() ? *finished : nullptr;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<SecretStore::ReadResult> KeychainSecretStore::read(QString account)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(account);
    QPointer<QKeychain::ReadPasswordJob> guard(job);
    QKeychain::Job *done = co_await run(job, timeout);
    if (!done || !guard)
        co_return ReadResult{ReadOutcome::unavailable, {}, QStringLiteral("credential store did not answer")};
    switch (guard->error()) {
    case QKeychain::NoError:
        co_return ReadResult{ReadOutcome::found, guard->textData(), {}};
    case QKeychain::EntryNotFound:
        co_return ReadResult{ReadOutcome::notFound, {}, {}};
    default:
        co_return ReadResult{ReadOutcome::unavailable, {}, guard->errorString()};
    }
}

QCoro::Task<SecretStore::WriteResult> KeychainSecretStore::write(QString account, QString secret)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(account);
    job->setTextData(secret);
    QPointer<QKeychain::WritePasswordJob> guard(job);
    QKeychain::Job *done = co_await run(job, timeout);
    if (!done || !guard)
        co_return WriteResult{false, QStringLiteral("credential store did not answer")};
    if (guard->error() != QKeychain::NoError)
        co_return WriteResult{false, guard->errorString()};
    co_return WriteResult{true, {}};
}

QCoro::Task<SecretStore::WriteResult> KeychainSecretStore::remove(QString account)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(account);
    QPointer<QKeychain::DeletePasswordJob> guard(job);
    QKeychain::Job *done = co_await run(job, timeout);
    if (!done || !guard)
        co_return WriteResult{false, QStringLiteral("credential store did not answer")};
    if (guard->error() != QKeychain::NoError && guard->error() != QKeychain::EntryNotFound)
        co_return WriteResult{false, guard->errorString()};
    co_return WriteResult{true, {}};
}
