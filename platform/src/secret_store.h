#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

/// @brief The OS credential store, for secrets that must never sit in plain preferences.
class SecretStore {
public:
    enum class ReadOutcome { found, notFound, unavailable };
    /// `error` says why a call failed; on a success it says why a stand-in store (the secret file)
    /// took the place of the credential store, and is empty otherwise.
    struct ReadResult {
        ReadOutcome outcome = ReadOutcome::unavailable;
        QString secret;
        QString error;
    };
    struct WriteResult {
        bool ok = false;
        QString error;
    };

    virtual ~SecretStore();

    virtual QCoro::Task<ReadResult> read(QString account) = 0;
    virtual QCoro::Task<WriteResult> write(QString account, QString secret) = 0;
    /// Removing an absent entry succeeds.
    virtual QCoro::Task<WriteResult> remove(QString account) = 0;
};
