#include "fallback_secret_store.h"

namespace {

/// Never empty: an empty error on a success would hide that the fallback holds the secret.
QString why(const QString &error)
{
    return error.isEmpty() ? QStringLiteral("credential store did not confirm") : error;
}

QString joined(const QString &credentialStoreError, const QString &fallbackError)
{
    return why(credentialStoreError) + QStringLiteral("; fallback: ") + fallbackError;
}

} // namespace

FallbackSecretStore::FallbackSecretStore(std::shared_ptr<SecretStore> credentialStore,
                                         std::shared_ptr<SecretStore> fallback)
    : m_credentialStore(std::move(credentialStore))
    , m_fallback(std::move(fallback))
{
}

// Each coroutine keeps its own references to the stores: it may outlive this object.

QCoro::Task<SecretStore::ReadResult> FallbackSecretStore::read(QString account)
{
    const std::shared_ptr<SecretStore> credentialStore = m_credentialStore;
    const std::shared_ptr<SecretStore> fallback = m_fallback;

    const ReadResult primary = co_await credentialStore->read(account);
    if (primary.outcome == ReadOutcome::found) {
        // A copy left behind by a move that was cut short; the credential store holds the current one.
        co_await fallback->remove(account);
        co_return primary;
    }

    const ReadResult second = co_await fallback->read(account);
    if (second.outcome != ReadOutcome::found) {
        if (primary.outcome == ReadOutcome::notFound)
            co_return ReadResult{ReadOutcome::notFound, {}, {}};
        if (second.outcome == ReadOutcome::notFound)
            co_return ReadResult{ReadOutcome::notFound, {}, why(primary.error)};
        co_return ReadResult{ReadOutcome::unavailable, {}, joined(primary.error, second.error)};
    }
    if (primary.outcome == ReadOutcome::unavailable)
        co_return ReadResult{ReadOutcome::found, second.secret, why(primary.error)};

    // The credential store answers again: the secret moves there, and the file goes only once it is safe.
    const WriteResult moved = co_await credentialStore->write(account, second.secret);
    if (!moved.ok)
        co_return ReadResult{ReadOutcome::found, second.secret, why(moved.error)};
    co_await fallback->remove(account);
    co_return ReadResult{ReadOutcome::found, second.secret, {}};
}

QCoro::Task<SecretStore::WriteResult> FallbackSecretStore::write(QString account, QString secret)
{
    const std::shared_ptr<SecretStore> credentialStore = m_credentialStore;
    const std::shared_ptr<SecretStore> fallback = m_fallback;

    const WriteResult primary = co_await credentialStore->write(account, secret);
    if (primary.ok) {
        // An older secret in the fallback would come back the day the credential store stops answering.
        co_await fallback->remove(account);
        co_return primary;
    }
    const WriteResult second = co_await fallback->write(account, secret);
    if (second.ok) {
        // A credential store that reads but refused this write may hold an older secret, which would
        // win over the file at the next read.
        co_await credentialStore->remove(account);
        co_return WriteResult{true, why(primary.error)};
    }
    co_return WriteResult{false, joined(primary.error, second.error)};
}

QCoro::Task<SecretStore::WriteResult> FallbackSecretStore::remove(QString account)
{
    const std::shared_ptr<SecretStore> credentialStore = m_credentialStore;
    const std::shared_ptr<SecretStore> fallback = m_fallback;

    const WriteResult primary = co_await credentialStore->remove(account);
    const WriteResult second = co_await fallback->remove(account);
    if (primary.ok && second.ok)
        co_return WriteResult{true, {}};
    if (!second.ok)
        co_return WriteResult{false, primary.ok ? QStringLiteral("fallback: ") + second.error
                                                : joined(primary.error, second.error)};
    co_return WriteResult{false, why(primary.error)};
}
