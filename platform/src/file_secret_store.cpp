#include "file_secret_store.h"

#include <filesystem>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr QFile::Permissions kOthersAccess = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                             QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
constexpr QFile::Permissions kDirectoryMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

/// Gives the owner alone access to the directory (one made by hand, or by an older version); false
/// when it stays open to others.
bool restrictDirectoryToOwner(const QString &path)
{
    if (!(QFile::permissions(path) & kOthersAccess))
        return true;
    return QFile::setPermissions(path, kDirectoryMode) && !(QFile::permissions(path) & kOthersAccess);
}

QString noDirectory()
{
    return QStringLiteral("no data directory for the secret file");
}

QString failure(const QString &what, const QString &path, const QString &why = {})
{
    QString text = what + QStringLiteral(" ") + QDir::toNativeSeparators(path);
    if (!why.isEmpty())
        text += QStringLiteral(": ") + why;
    return text;
}

} // namespace

FileSecretStore::FileSecretStore(QString directory)
    : m_directory(std::move(directory))
{
}

QString FileSecretStore::defaultDirectory()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty())
        return {};
    return data + QStringLiteral("/secrets");
}

QString FileSecretStore::filePath(const QString &account) const
{
    // Account names become plain file names: no separators, no "..", nothing the shell would mangle.
    const QByteArray name = account.toUtf8().toPercentEncoding({}, ".~");
    return QDir(m_directory).filePath(QString::fromLatin1(name));
}

SecretStore::WriteResult FileSecretStore::ensureDirectory() const
{
    const QFileInfo info(m_directory);
    if (!info.exists()) {
        // Created owner-only from the start: the secrets are never listed to others, not even briefly.
        if (!QDir().mkpath(info.absolutePath()) || !QDir().mkdir(info.absoluteFilePath(), kDirectoryMode))
            return {false, failure(QStringLiteral("cannot create"), m_directory)};
    } else if (!info.isDir()) {
        return {false, failure(QStringLiteral("not a directory:"), m_directory)};
    }
    if (!restrictDirectoryToOwner(m_directory))
        return {false, failure(QStringLiteral("cannot make owner-only"), m_directory)};
    return {true, {}};
}

QCoro::Task<SecretStore::ReadResult> FileSecretStore::read(QString account)
{
    if (m_directory.isEmpty())
        co_return ReadResult{ReadOutcome::unavailable, {}, noDirectory()};
    QFile file(filePath(account));
    if (!file.open(QIODevice::ReadOnly))
        co_return ReadResult{ReadOutcome::notFound, {}, {}};
    const QString secret = QString::fromUtf8(file.readAll());
    if (secret.isEmpty())
        co_return ReadResult{ReadOutcome::notFound, {}, {}};
    co_return ReadResult{ReadOutcome::found, secret, {}};
}

QCoro::Task<SecretStore::WriteResult> FileSecretStore::write(QString account, QString secret)
{
    if (m_directory.isEmpty())
        co_return WriteResult{false, noDirectory()};
    if (WriteResult directory = ensureDirectory(); !directory.ok)
        co_return directory;

    const QString target = filePath(account);
    // QTemporaryFile creates its file mode 0600 (QSaveFile would start from 0666 less the umask), in
    // the same directory so that the rename below replaces the old file in one step.
    QTemporaryFile temporary(target + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        co_return WriteResult{
            false, failure(QStringLiteral("cannot create a file in"), m_directory, temporary.errorString())};
    const QByteArray bytes = secret.toUtf8();
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        co_return WriteResult{
            false, failure(QStringLiteral("cannot write"), temporary.fileName(), temporary.errorString())};
#ifdef Q_OS_UNIX
    // On disk before the rename, so that a power cut leaves the old secret or the new one, not an empty file.
    if (::fsync(temporary.handle()) != 0)
        co_return WriteResult{false, failure(QStringLiteral("cannot sync"), temporary.fileName())};
#endif
    if (temporary.permissions() & kOthersAccess)
        co_return WriteResult{false, failure(QStringLiteral("not owner-only:"), temporary.fileName())};
    temporary.close();

    // QFile::rename refuses to replace an existing file; std::filesystem::rename replaces it atomically.
    std::error_code error;
    std::filesystem::rename(QFileInfo(temporary.fileName()).filesystemFilePath(),
                            QFileInfo(target).filesystemFilePath(), error);
    if (error)
        co_return WriteResult{false, failure(QStringLiteral("cannot replace"), target,
                                             QString::fromLocal8Bit(error.message()))};
    temporary.setAutoRemove(false);

    // Checked, not repaired: a file that was ever open to others may have been opened by them.
    if (QFile::permissions(target) & kOthersAccess) {
        QFile::remove(target);
        co_return WriteResult{false, failure(QStringLiteral("not owner-only:"), target)};
    }
    co_return WriteResult{true, {}};
}

QCoro::Task<SecretStore::WriteResult> FileSecretStore::remove(QString account)
{
    if (m_directory.isEmpty())
        co_return WriteResult{false, noDirectory()};
    QFile file(filePath(account));
    if (!file.exists() || file.remove())
        co_return WriteResult{true, {}};
    co_return WriteResult{false,
                          failure(QStringLiteral("cannot remove"), file.fileName(), file.errorString())};
}
