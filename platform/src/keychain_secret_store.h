#pragma once

#include <chrono>

#include "secret_store.h"

/// @brief Secrets in the OS keychain (macOS Keychain, Secret Service, ...) through QtKeychain.
///
/// No insecure fallback: where no credential store answers, every call reports it unavailable; without
/// a session bus on Linux, at once, without asking QtKeychain.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Korva TV"));

    QCoro::Task<ReadResult> read(QString account) override;
    QCoro::Task<WriteResult> write(QString account, QString secret) override;
    QCoro::Task<WriteResult> remove(QString account) override;

    /// A credential store that does not answer within this time counts as unavailable.
    std::chrono::milliseconds timeout{std::chrono::seconds(5)};

private:
    QString m_service;
};
