#pragma once

#include <QHash>

#include "secret_store.h"

/// @brief Secrets held in memory, for tests; can play an absent credential store.
class MemorySecretStore final : public SecretStore {
public:
    QCoro::Task<ReadResult> read(QString account) override;
    QCoro::Task<WriteResult> write(QString account, QString secret) override;
    QCoro::Task<WriteResult> remove(QString account) override;

    const QHash<QString, QString> &secrets() const { return m_secrets; }

    bool unavailable = false;

private:
    QHash<QString, QString> m_secrets;
};
