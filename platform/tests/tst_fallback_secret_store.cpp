/*
 * Checks a secret store that puts a credential store first and keeps the secret in a file while
 * the credential store cannot be used. The tests seed the two stores directly, run an operation
 * through the combined store, and then look into each one to see where the secret ended up. The
 * operations are coroutines, which QCoro::waitFor runs to their end before the next step. The
 * stores are shared with the combined store, so a test can make the credential store unavailable,
 * or available again, between two operations.
 */
#include <functional>
#include <memory>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "fallback_secret_store.h"
#include "file_secret_store.h"
#include "memory_secret_store.h"

namespace {

const QString kAccount = QStringLiteral("korva_mesh_tv_lease_token");

/// A credential store that answers reads but may refuse writes, and records what it was asked.
class ScriptedCredentialStore final : public SecretStore {
public:
    // A missing account is reported as notFound, not as unavailable: this store does answer, which
    // lets the combined store go on to the file and try to move its secret here.
    QCoro::Task<ReadResult> read(QString account) override
    {
        calls.append(QStringLiteral("read"));
        const auto it = secrets.constFind(account);
        if (it == secrets.constEnd())
            co_return ReadResult{ReadOutcome::notFound, {}, {}};
        co_return ReadResult{ReadOutcome::found, *it, {}};
    }
    QCoro::Task<WriteResult> write(QString account, QString secret) override
    {
        calls.append(QStringLiteral("write"));
        // Runs before the secret is stored and before a refusal, so the hook sees the state at the
        // moment the write is asked for, in both cases.
        if (duringWrite)
            duringWrite();
        if (refuseWrites)
            co_return WriteResult{false, QStringLiteral("keyring locked")};
        secrets.insert(account, secret);
        co_return WriteResult{true, {}};
    }
    QCoro::Task<WriteResult> remove(QString account) override
    {
        calls.append(QStringLiteral("remove"));
        secrets.remove(account);
        co_return WriteResult{true, {}};
    }

    QHash<QString, QString> secrets;
    // The operations in the order they were asked for, without account or secret, so that a test
    // can compare the whole sequence.
    QStringList calls;
    bool refuseWrites = false;
    std::function<void()> duringWrite;
};

} // namespace

class TestFallbackSecretStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // Counted up for each new directory, case1/secrets and then case2/secrets, so no test finds a
    // file left by another.
    int m_next = 0;

    /// The credential store (memory), a secret file in a directory of its own, and the two together.
    struct Stores {
        // Shared with `store`: changing `unavailable` here changes what the combined store meets
        // on its next call.
        std::shared_ptr<MemorySecretStore> credentials = std::make_shared<MemorySecretStore>();
        std::shared_ptr<FileSecretStore> file;
        std::unique_ptr<FallbackSecretStore> store;

        QString filePath() const { return file->filePath(kAccount); }
        QString fileSecret() const
        {
            // Reads the file itself and not through a store, so the check does not depend on the
            // code under test. A missing file and an empty one both give an empty string; tests
            // that must tell them apart also use QFile::exists.
            QFile stored(filePath());
            return stored.open(QIODevice::ReadOnly) ? QString::fromUtf8(stored.readAll()) : QString();
        }
    };
    QString freshDirectory() { return m_root.filePath(QStringLiteral("case%1/secrets").arg(++m_next)); }
    Stores makeStores(const QString &directory = {})
    {
        Stores stores;
        // A null argument picks a fresh directory; any other value goes to the file store
        // unchanged.
        stores.file = std::make_shared<FileSecretStore>(directory.isNull() ? freshDirectory() : directory);
        stores.store = std::make_unique<FallbackSecretStore>(stores.credentials, stores.file);
        return stores;
    }

private Q_SLOTS:
    void writeUsesTheFileOnlyWhileTheCredentialStoreIsUnavailable_data()
    {
        QTest::addColumn<bool>("unavailable");
        QTest::addColumn<QString>("fileBefore");
        QTest::newRow("credential store answers") << false << QString();
        QTest::newRow("credential store answers, older file copy") << false << QStringLiteral("older");
        QTest::newRow("credential store unavailable") << true << QString();
        QTest::newRow("credential store unavailable, older file copy") << true << QStringLiteral("older");
    }
    void writeUsesTheFileOnlyWhileTheCredentialStoreIsUnavailable()
    {
        QFETCH(bool, unavailable);
        QFETCH(QString, fileBefore);
        Stores stores = makeStores();
        if (!fileBefore.isEmpty())
            QVERIFY(QCoro::waitFor(stores.file->write(kAccount, fileBefore)).ok);
        stores.credentials->unavailable = unavailable;

        const auto written = QCoro::waitFor(stores.store->write(kAccount, QStringLiteral("new")));
        QVERIFY(written.ok);
        // A success with an error tells the caller the file stood in.
        QCOMPARE(written.error.isEmpty(), !unavailable);
        QCOMPARE(QFile::exists(stores.filePath()), unavailable);
        // With the credential store answering, an older copy must be gone and not merely outdated.
        // With it unavailable, the older copy is replaced by the new secret.
        QCOMPARE(stores.fileSecret(), unavailable ? QStringLiteral("new") : QString());
        QCOMPARE(stores.credentials->secrets().value(kAccount),
                 unavailable ? QString() : QStringLiteral("new"));
        QCOMPARE(QCoro::waitFor(stores.store->read(kAccount)).secret, QStringLiteral("new"));
    }

    void writeFailsWhenNeitherConfirms()
    {
        Stores stores = makeStores(QString(""));
        stores.credentials->unavailable = true;
        const auto written = QCoro::waitFor(stores.store->write(kAccount, QStringLiteral("new")));
        QVERIFY(!written.ok);
        // The error text may end up in a log, so it must not carry the secret that could not be
        // stored.
        QVERIFY(!written.error.contains(QStringLiteral("new")));
        // Unavailable and not notFound: no store could say whether the secret exists, and a caller
        // must not take that for an answer.
        QCOMPARE(QCoro::waitFor(stores.store->read(kAccount)).outcome, SecretStore::ReadOutcome::unavailable);
    }

    void readPrefersTheCredentialStoreAndDropsALeftoverFile()
    {
        Stores stores = makeStores();
        // The two stores get different secrets, so the value read shows which one it came from.
        QVERIFY(QCoro::waitFor(stores.file->write(kAccount, QStringLiteral("leftover"))).ok);
        QVERIFY(QCoro::waitFor(stores.credentials->write(kAccount, QStringLiteral("current"))).ok);

        const auto read = QCoro::waitFor(stores.store->read(kAccount));
        QCOMPARE(read.outcome, SecretStore::ReadOutcome::found);
        QCOMPARE(read.secret, QStringLiteral("current"));
        QVERIFY(read.error.isEmpty());
        // Reading also cleans up: once the credential store has given its secret, the file copy is
        // deleted.
        QVERIFY(!QFile::exists(stores.filePath()));
    }

    void fileMovesIntoTheCredentialStoreOnceItAnswers()
    {
        Stores stores = makeStores();
        stores.credentials->unavailable = true;
        QVERIFY(QCoro::waitFor(stores.store->write(kAccount, QStringLiteral("token"))).ok);

        // Still unavailable: read from the file, which stays.
        auto read = QCoro::waitFor(stores.store->read(kAccount));
        QCOMPARE(read.outcome, SecretStore::ReadOutcome::found);
        QCOMPARE(read.secret, QStringLiteral("token"));
        // Found, but with an error: the caller learns that the secret came from the file.
        QVERIFY(!read.error.isEmpty());
        QCOMPARE(stores.fileSecret(), QStringLiteral("token"));

        stores.credentials->unavailable = false;
        // The same read now moves the secret. No write is asked for in the test; the credential
        // store gets the token and the file goes as part of reading.
        read = QCoro::waitFor(stores.store->read(kAccount));
        QCOMPARE(read.outcome, SecretStore::ReadOutcome::found);
        QCOMPARE(read.secret, QStringLiteral("token"));
        QVERIFY(read.error.isEmpty());
        QCOMPARE(stores.credentials->secrets().value(kAccount), QStringLiteral("token"));
        QVERIFY(!QFile::exists(stores.filePath()));
    }

    void fileGoesOnlyAfterTheCredentialStoreConfirmed_data()
    {
        QTest::addColumn<bool>("refuseWrites");
        QTest::newRow("write confirmed") << false;
        QTest::newRow("write refused") << true;
    }
    void fileGoesOnlyAfterTheCredentialStoreConfirmed()
    {
        QFETCH(bool, refuseWrites);
        auto credentials = std::make_shared<ScriptedCredentialStore>();
        auto file = std::make_shared<FileSecretStore>(freshDirectory());
        FallbackSecretStore store(credentials, file);
        QVERIFY(QCoro::waitFor(file->write(kAccount, QStringLiteral("token"))).ok);
        credentials->refuseWrites = refuseWrites;
        bool fileDuringWrite = false;
        // Notes whether the file still exists while the credential store is being written. The end
        // state alone could not show a file deleted too early, because a successful move ends
        // without the file either way.
        credentials->duringWrite = [&] { fileDuringWrite = QFile::exists(file->filePath(kAccount)); };

        const auto read = QCoro::waitFor(store.read(kAccount));
        QCOMPARE(read.outcome, SecretStore::ReadOutcome::found);
        QCOMPARE(read.secret, QStringLiteral("token"));
        // One read that finds nothing, then one write. The result of the write is what counts as
        // confirmation; the secret is not read back.
        QCOMPARE(credentials->calls, (QStringList{QStringLiteral("read"), QStringLiteral("write")}));
        QVERIFY(fileDuringWrite);
        // After a refusal the file is the one copy left, so it has to stay. The read still
        // succeeds, and its error tells that the move did not.
        QCOMPARE(QFile::exists(file->filePath(kAccount)), refuseWrites);
        QCOMPARE(read.error.isEmpty(), !refuseWrites);
        QCOMPARE(credentials->secrets.value(kAccount), refuseWrites ? QString() : QStringLiteral("token"));
    }

    void notFound_data()
    {
        QTest::addColumn<bool>("unavailable");
        QTest::addColumn<bool>("withDirectory");
        QTest::addColumn<SecretStore::ReadOutcome>("outcome");
        QTest::addColumn<bool>("withError");
        using enum SecretStore::ReadOutcome;
        QTest::newRow("credential store answers") << false << true << notFound << false;
        QTest::newRow("credential store answers, no file store") << false << false << notFound << false;
        // The file store has no such secret, but the credential store could not be asked. The
        // outcome is notFound with an error, so the caller can tell it from the plain notFound of
        // the first rows.
        QTest::newRow("only the file answers") << true << true << notFound << true;
        QTest::newRow("nothing answers") << true << false << unavailable << true;
    }
    void notFound()
    {
        QFETCH(bool, unavailable);
        QFETCH(bool, withDirectory);
        QFETCH(SecretStore::ReadOutcome, outcome);
        QFETCH(bool, withError);
        Stores stores = makeStores(withDirectory ? QString() : QString(""));
        stores.credentials->unavailable = unavailable;
        const auto read = QCoro::waitFor(stores.store->read(kAccount));
        QCOMPARE(read.outcome, outcome);
        QCOMPARE(read.error.isEmpty(), !withError);
        QVERIFY(read.secret.isEmpty());
    }

    void removeClearsBoth_data()
    {
        QTest::addColumn<bool>("unavailable");
        QTest::newRow("credential store answers") << false;
        QTest::newRow("credential store unavailable") << true;
    }
    void removeClearsBoth()
    {
        QFETCH(bool, unavailable);
        Stores stores = makeStores();
        QVERIFY(QCoro::waitFor(stores.credentials->write(kAccount, QStringLiteral("a"))).ok);
        QVERIFY(QCoro::waitFor(stores.file->write(kAccount, QStringLiteral("b"))).ok);
        stores.credentials->unavailable = unavailable;

        // Ok only when both confirmed: an unavailable credential store may still hold its copy.
        QCOMPARE(QCoro::waitFor(stores.store->remove(kAccount)).ok, !unavailable);
        // The file goes in both rows: an unavailable credential store does not stop the removal of
        // the copy that can be reached.
        QVERIFY(!QFile::exists(stores.filePath()));
        // Made available again to look inside. In the unavailable row the secret is still there,
        // which is why that removal was not reported as ok and why the checks below are left out
        // for it.
        stores.credentials->unavailable = false;
        QCOMPARE(stores.credentials->secrets().contains(kAccount), unavailable);
        if (!unavailable) {
            QCOMPARE(QCoro::waitFor(stores.store->read(kAccount)).outcome,
                     SecretStore::ReadOutcome::notFound);
            // Removing what is already gone succeeds.
            QVERIFY(QCoro::waitFor(stores.store->remove(kAccount)).ok);
        }
    }
};

QTEST_GUILESS_MAIN(TestFallbackSecretStore)
#include "tst_fallback_secret_store.moc"
