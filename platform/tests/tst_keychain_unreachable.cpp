#include <memory>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "fallback_secret_store.h"
#include "file_secret_store.h"
#include "keychain_secret_store.h"

// The real credential store (QtKeychain over the Secret Service) on a machine where none answers: the
// session bus address points nowhere, so every call fails at once instead of waiting for the timeout;
// with no bus at all, QtKeychain is not even asked.
class TestKeychainUnreachable : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        // Before the first QtKeychain call, which connects to the session bus once.
        qputenv("DBUS_SESSION_BUS_ADDRESS",
                "unix:path=" + QFile::encodeName(m_dir.filePath(QStringLiteral("no-bus"))));
    }

    void withoutASessionBusNothingIsAsked()
    {
        // No address and no bus socket in the runtime folder: libsecret would fork dbus-launch.
        const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        QTemporaryDir emptyRuntime;
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(emptyRuntime.path()));
        KeychainSecretStore keychain(QStringLiteral("Korva TV test"));
        const auto read = QCoro::waitFor(keychain.read(QStringLiteral("korva_mesh_tv_lease_token")));
        const auto written =
            QCoro::waitFor(keychain.write(QStringLiteral("korva_mesh_tv_lease_token"), QStringLiteral("x")));
        const auto removed = QCoro::waitFor(keychain.remove(QStringLiteral("korva_mesh_tv_lease_token")));
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qputenv("XDG_RUNTIME_DIR", runtime);
        QCOMPARE(read.outcome, SecretStore::ReadOutcome::unavailable);
        QVERIFY2(read.error.contains(QStringLiteral("no session bus")), qPrintable(read.error));
        QVERIFY(!written.ok);
        QVERIFY2(written.error.contains(QStringLiteral("no session bus")), qPrintable(written.error));
        QVERIFY(!removed.ok);
        QVERIFY2(removed.error.contains(QStringLiteral("no session bus")), qPrintable(removed.error));
    }

    void theLeaseFileStandsIn()
    {
        const QString account = QStringLiteral("korva_mesh_tv_lease_token");
        auto keychain = std::make_shared<KeychainSecretStore>(QStringLiteral("Korva TV test"));
        auto file = std::make_shared<FileSecretStore>(m_dir.filePath(QStringLiteral("secrets")));
        FallbackSecretStore store(keychain, file);

        QCOMPARE(QCoro::waitFor(keychain->read(account)).outcome, SecretStore::ReadOutcome::unavailable);
        const auto written = QCoro::waitFor(store.write(account, QStringLiteral("eyJ0b2tlbiI6MX0=")));
        QVERIFY2(written.ok, qPrintable(written.error));
        QVERIFY(!written.error.isEmpty());
        QCOMPARE(QCoro::waitFor(file->read(account)).secret, QStringLiteral("eyJ0b2tlbiI6MX0="));
        const auto read = QCoro::waitFor(store.read(account));
        QCOMPARE(read.outcome, SecretStore::ReadOutcome::found);
        QCOMPARE(read.secret, QStringLiteral("eyJ0b2tlbiI6MX0="));
    }
};

QTEST_GUILESS_MAIN(TestKeychainUnreachable)
#include "tst_keychain_unreachable.moc"
