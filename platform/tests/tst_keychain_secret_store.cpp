/*
 * Takes one credential through its whole life in the keyring: absent, written, read back, removed,
 * and removed once more.
 */
#include <QTest>

#include <qcoro/qcorotask.h>

#include "keychain_secret_store.h"

// Runs against the real Secret Service of a private D-Bus session (see with_keyring.sh).
class TestKeychainSecretStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writeReadRemove()
    {
        KeychainSecretStore store(QStringLiteral("Korva TV test"));
        const QString account = QStringLiteral("korva_mesh_tv_lease_token");

        // An entry left in the same keyring by an earlier run would fail here, before anything is
        // written.
        const auto absent = QCoro::waitFor(store.read(account));
        QCOMPARE(absent.outcome, SecretStore::ReadOutcome::notFound);

        QVERIFY(QCoro::waitFor(store.write(account, QStringLiteral("eyC9m2leurV8MN2="))).ok);
        const auto found = QCoro::waitFor(store.read(account));
        QCOMPARE(found.outcome, SecretStore::ReadOutcome::found);
        QCOMPARE(found.secret, QStringLiteral("eyC9m2leurV8MN2="));

        QVERIFY(QCoro::waitFor(store.remove(account)).ok);
        QCOMPARE(QCoro::waitFor(store.read(account)).outcome, SecretStore::ReadOutcome::notFound);
        // Removing an account that is already gone still reports ok, so removal can be repeated
        // without reading first.
        QVERIFY(QCoro::waitFor(store.remove(account)).ok);
    }
};

QTEST_GUILESS_MAIN(TestKeychainSecretStore)
#include "tst_keychain_secret_store.moc"
