/*
 * Runs FileSecretStore against real files and checks both what its calls report and what they
 * leave on disk. Reads, writes and removals are coroutines that QCoro::waitFor drives to their
 * end, after which a test looks at the outcome, the raw bytes, the mode bits or the directory
 * listing. The tests share one temporary root that goes away with the test object, but their
 * stores get separate paths under it, so no test sees another's files.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "file_secret_store.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString kAccount = QStringLiteral("korva_mesh_tv_lease_token");

#ifdef Q_OS_UNIX
/// The permission bits as the kernel has them, e.g. 0600.
int modeOf(const QString &path)
{
    struct stat info {};
    // A path that can't be examined gives -1, which no expected mode equals, so a missing file
    // fails the comparison.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type and keeps the setuid, setgid and sticky bits: a regular file's
    // 0100600 becomes 0600, while 0102600 would show as 02600.
    return int(info.st_mode & 07777);
}

/// Lets every new file and directory be open to all unless the code asks otherwise.
class PermissiveUmask {
public:
    PermissiveUmask()
        : m_previous(::umask(0))
    {
    }
    // A failed QVERIFY or QCOMPARE returns from the test function at once, so the old mask is put
    // back here and not at the function's end.
    ~PermissiveUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};
#endif

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestFileSecretStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // Lives as long as the test object, so the data rows of one function get different folders
    // too: case1, case2 and so on.
    int m_next = 0;

    /// A secrets directory that does not exist yet, under a fresh folder.
    QString freshDirectory() { return m_root.filePath(QStringLiteral("case%1/secrets").arg(++m_next)); }

private Q_SLOTS:
    void writeReadRemove()
    {
        FileSecretStore store(freshDirectory());
        // The non-ASCII characters take more than one byte in UTF-8, so a store that wrote Latin-1
        // would fail the byte comparison below.
        const QString secret = QStringLiteral("eyJ0b2tlbiI6MX0=.é·ع");

        // The directory does not exist yet, and that counts as no secret, not as an unavailable
        // store.
        QCOMPARE(QCoro::waitFor(store.read(kAccount)).outcome, SecretStore::ReadOutcome::notFound);
        QVERIFY(QCoro::waitFor(store.write(kAccount, secret)).ok);
        QCOMPARE(contentsOf(store.filePath(kAccount)), secret.toUtf8());
        const auto found = QCoro::waitFor(store.read(kAccount));
        QCOMPARE(found.outcome, SecretStore::ReadOutcome::found);
        QCOMPARE(found.secret, secret);

        QVERIFY(QCoro::waitFor(store.remove(kAccount)).ok);
        QVERIFY(!QFile::exists(store.filePath(kAccount)));
        QCOMPARE(QCoro::waitFor(store.read(kAccount)).outcome, SecretStore::ReadOutcome::notFound);
        // Removing what is already gone succeeds, so a caller needn't look first.
        QVERIFY(QCoro::waitFor(store.remove(kAccount)).ok);
    }

    void ownerOnlyWhateverTheUmask_data()
    {
        QTest::addColumn<int>("directoryBefore"); // -1: absent
        QTest::addColumn<int>("fileBefore");      // -1: absent
        QTest::newRow("fresh directory") << -1 << -1;
        QTest::newRow("directory open to others") << 0755 << -1;
        QTest::newRow("file open to others") << 0700 << 0644;
        QTest::newRow("both open to all") << 0777 << 0666;
    }
    void ownerOnlyWhateverTheUmask()
    {
#ifdef Q_OS_UNIX
        QFETCH(int, directoryBefore);
        QFETCH(int, fileBefore);
        const QString directory = freshDirectory();
        FileSecretStore store(directory);
        const QString path = store.filePath(kAccount);
        // Set before the store writes: with a mask of 0 nothing strips bits, so the 0600 and 0700
        // below must come from the store itself.
        PermissiveUmask openToAll;
        if (directoryBefore >= 0) {
            QVERIFY(QDir().mkpath(directory));
            QCOMPARE(::chmod(QFile::encodeName(directory).constData(), mode_t(directoryBefore)), 0);
        }
        if (fileBefore >= 0) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
            old.close();
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(fileBefore)), 0);
        }

        QVERIFY(QCoro::waitFor(store.write(kAccount, QStringLiteral("secret"))).ok);
        QCOMPARE(modeOf(directory), 0700);
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(contentsOf(path), QByteArray("secret"));
#else
        QSKIP("Unix permissions only");
#endif
    }

    void overwriteReplacesTheFileInOneStep()
    {
        FileSecretStore store(freshDirectory());
        QVERIFY(QCoro::waitFor(store.write(kAccount, QStringLiteral("first secret, rather long"))).ok);
        // A reader that opened the file before the overwrite keeps seeing the old secret whole:
        // the new one arrives as a new file, never by rewriting this one in place.
        QFile reader(store.filePath(kAccount));
        // Nothing is read until the second write is done, so the 25 bytes come from the old file
        // and not from a buffer filled earlier.
        QVERIFY(reader.open(QIODevice::ReadOnly));

        QVERIFY(QCoro::waitFor(store.write(kAccount, QStringLiteral("second"))).ok);
        QCOMPARE(reader.readAll(), QByteArray("first secret, rather long"));
        QCOMPARE(contentsOf(store.filePath(kAccount)), QByteArray("second"));
        // No temporary file left beside it.
        QCOMPARE(QDir(store.directory()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{kAccount});
    }

    void whatReadsAsNotFound_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("absent") << QStringLiteral("absent");
        QTest::newRow("empty file") << QStringLiteral("empty");
        QTest::newRow("unreadable file") << QStringLiteral("unreadable");
        QTest::newRow("a directory in its place") << QStringLiteral("directory");
    }
    void whatReadsAsNotFound()
    {
        QFETCH(QString, kind);
        const QString directory = freshDirectory();
        QVERIFY(QDir().mkpath(directory));
        FileSecretStore store(directory);
        const QString path = store.filePath(kAccount);
        if (kind == u"directory") {
            QVERIFY(QDir().mkdir(path));
        } else if (kind != u"absent") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == u"unreadable") {
                file.write("secret");
                file.close();
                QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
                // A superuser can read the file in spite of its mode, and then the row can't test
                // anything.
                if (QFile(path).open(QIODevice::ReadOnly))
                    QSKIP("running with rights that read any file");
            }
        }
        const auto read = QCoro::waitFor(store.read(kAccount));
        QCOMPARE(read.outcome, SecretStore::ReadOutcome::notFound);
        QVERIFY(read.secret.isEmpty());
    }

    void withoutDirectoryEverythingIsUnavailable()
    {
        // The braces matter: with parentheses alone this line would declare a function.
        FileSecretStore store{QString()};
        QCOMPARE(QCoro::waitFor(store.read(kAccount)).outcome, SecretStore::ReadOutcome::unavailable);
        QVERIFY(!QCoro::waitFor(store.write(kAccount, QStringLiteral("secret"))).ok);
        QVERIFY(!QCoro::waitFor(store.remove(kAccount)).ok);
    }

    void failedWriteNamesThePlaceNotTheSecret()
    {
        // The directory cannot be made: a plain file stands where its parent should be.
        const QString blocker = m_root.filePath(QStringLiteral("blocker"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        FileSecretStore store(blocker + QStringLiteral("/secrets"));
        const auto written = QCoro::waitFor(store.write(kAccount, QStringLiteral("s3cr3t-token")));
        QVERIFY(!written.ok);
        // The message has to carry the directory's name. "secrets" and the token's "s3cr3t"
        // differ, so the two checks can't answer for each other.
        QVERIFY2(written.error.contains(QStringLiteral("secrets")), qPrintable(written.error));
        QVERIFY(!written.error.contains(QStringLiteral("s3cr3t")));
    }

    void accountNamesStayInsideTheDirectory()
    {
        const QString directory = freshDirectory();
        FileSecretStore store(directory);
        // Simply joined to the directory, this name would climb out of "caseN/secrets" and land in
        // the shared root.
        const QString account = QStringLiteral("../../escape");
        QVERIFY(QCoro::waitFor(store.write(account, QStringLiteral("secret"))).ok);
        QCOMPARE(QFileInfo(store.filePath(account)).absolutePath(), QFileInfo(directory).absoluteFilePath());
        QCOMPARE(QDir(directory).entryList(QDir::Files).size(), 1);
        QCOMPARE(QCoro::waitFor(store.read(account)).secret, QStringLiteral("secret"));
        // The name isn't cut down to its last part either, or the accounts "../../escape" and
        // "escape" would share one secret.
        QCOMPARE(QCoro::waitFor(store.read(QStringLiteral("escape"))).outcome,
                 SecretStore::ReadOutcome::notFound);
    }
};

QTEST_GUILESS_MAIN(TestFileSecretStore)
#include "tst_file_secret_store.moc"
