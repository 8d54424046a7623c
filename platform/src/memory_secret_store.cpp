/*
 * Answers credential calls from a hash table; every call tests the public unavailable flag first,
 * so while it is set the table is neither read nor changed.
 */
#include "memory_secret_store.h"

QCoro::Task<SecretStore::ReadResult> MemorySecretStore::read(QString account)
{
    if (unavailable)
        co_return ReadResult{ReadOutcome::unavailable, {}, QStringLiteral("no credential store")};
    const auto it = m_secrets.constFind(account);
    if (it == m_secrets.constEnd())
        co_return ReadResult{ReadOutcome::notFound, {}, {}};
    co_return ReadResult{ReadOutcome::found, *it, {}};
}

QCoro::Task<SecretStore::WriteResult> MemorySecretStore::write(QString account, QString secret)
{
    if (unavailable)
        co_return WriteResult{false, QStringLiteral("no credential store")};
    // Inserting replaces a secret already held for the account.
    m_secrets.insert(account, secret);
    co_return WriteResult{true, {}};
}

QCoro::Task<SecretStore::WriteResult> MemorySecretStore::remove(QString account)
{
    if (unavailable)
        co_return WriteResult{false, QStringLiteral("no credential store")};
    // QHash::remove ignores a missing key, so an absent account also reports success.
    m_secrets.remove(account);
    co_return WriteResult{true, {}};
}
