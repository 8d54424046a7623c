#pragma once

#include <memory>

#include "secret_store.h"

/// @brief The credential store first, a second store (the secret file) only while it does not answer.
///
/// - write: to the credential store; once it confirms, a copy in the fallback is removed. When it
///   does not confirm, to the fallback. Ok when one of them confirmed.
/// - read: the credential store first; what it has wins (a leftover fallback copy is removed).
///   Otherwise the fallback; a secret found there moves into the credential store when it answers,
///   and leaves the fallback only once the credential store confirmed the write.
/// - remove: from both; ok when both confirmed (an absent entry counts as removed).
///
/// A result that succeeded with an error says the secret is (or would be) in the fallback, and
/// why the credential store did not take it.
class FallbackSecretStore final : public SecretStore {
public:
    FallbackSecretStore(std::shared_ptr<SecretStore> credentialStore, std::shared_ptr<SecretStore> fallback);

    QCoro::Task<ReadResult> read(QString account) override;
    QCoro::Task<WriteResult> write(QString account, QString secret) override;
    QCoro::Task<WriteResult> remove(QString account) override;

private:
    std::shared_ptr<SecretStore> m_credentialStore;
    std::shared_ptr<SecretStore> m_fallback;
};
