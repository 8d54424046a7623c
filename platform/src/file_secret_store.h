#pragma once

#include "secret_store.h"

/// @brief Secrets in files of their own, readable by this user only, for machines without a
/// credential store.
///
/// One file per account in the given directory (created mode 0700); the file holds the secret
/// alone, in UTF-8, and is created mode 0600 and replaced atomically. An empty or unreadable
/// file reads as not found. Without a directory (no data location), every call reports the
/// store unavailable.
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(QString directory);

    QCoro::Task<ReadResult> read(QString account) override;
    QCoro::Task<WriteResult> write(QString account, QString secret) override;
    QCoro::Task<WriteResult> remove(QString account) override;

    const QString &directory() const { return m_directory; }
    /// Where the secret of this account lives.
    QString filePath(const QString &account) const;

    /// The application's data directory (QStandardPaths::AppDataLocation) with "secrets" under it;
    /// empty when the platform has none.
    static QString defaultDirectory();

private:
    SecretStore::WriteResult ensureDirectory() const;

    QString m_directory;
};
