/*
 * Runs the same typed-value checks on the settings file store and the memory store through the
 * PreferenceStore interface, then checks what concerns one of them: values kept across objects and
 * needless writes avoided for the file, failures on request for the memory. An absent key reads as
 * an empty optional, while a value of the wrong type throws PreferenceStoreError. The file-based
 * tests share one temporary folder and stay apart by file name or by key.
 */
#include <memory>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "memory_preference_store.h"
#include "settings_preference_store.h"

class TestPreferenceStores : public QObject {
    Q_OBJECT

    std::unique_ptr<PreferenceStore> make(const QString &kind)
    {
        // The settings rows of both data-driven tests open the same prefs.ini, so a key stored by
        // one is still there for the other; "absent" must therefore stay unwritten in it.
        if (kind == u"settings")
            return std::make_unique<SettingsPreferenceStore>(m_dir.filePath(QStringLiteral("prefs.ini")));
        return std::make_unique<MemoryPreferenceStore>();
    }

    QTemporaryDir m_dir;

private Q_SLOTS:
    void stores_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("settings file") << QStringLiteral("settings");
        QTest::newRow("memory") << QStringLiteral("memory");
    }

    void typedValuesRoundTrip_data() { stores_data(); }
    void typedValuesRoundTrip()
    {
        QFETCH(QString, kind);
        auto store = make(kind);
        QVERIFY(!store->string(QStringLiteral("absent")).has_value());
        // The last letter is outside ASCII, so an encoding lost on the way to the store or back
        // shows up.
        store->setString(QStringLiteral("korva_mesh_tv_device_name"), QStringLiteral("TV App-AB12 é"));
        store->setInteger(QStringLiteral("korva_mesh_tv_master_port"), 9000);
        store->setBoolean(QStringLiteral("korva_tv_audio_chime_enabled"), false);
        QCOMPARE(store->string(QStringLiteral("korva_mesh_tv_device_name")), QStringLiteral("TV App-AB12 é"));
        // An empty optional equals no number, so a lost value fails here just as a wrong one does.
        QCOMPARE(store->integer(QStringLiteral("korva_mesh_tv_master_port")), qint64(9000));
        QCOMPARE(store->boolean(QStringLiteral("korva_tv_audio_chime_enabled")), false);
        store->remove(QStringLiteral("korva_mesh_tv_master_port"));
        QVERIFY(!store->contains(QStringLiteral("korva_mesh_tv_master_port")));
        // Once removed, the key must read as absent again, not as a value that cannot be
        // converted.
        QVERIFY(!store->integer(QStringLiteral("korva_mesh_tv_master_port")).has_value());
    }

    void wrongTypeIsAFailure_data() { stores_data(); }
    void wrongTypeIsAFailure()
    {
        QFETCH(QString, kind);
        auto store = make(kind);
        store->setString(QStringLiteral("port"), QStringLiteral("not a number"));
        // The text must not turn into 0 or false, nor pass for an absent key.
        QVERIFY_THROWS_EXCEPTION(PreferenceStoreError, store->integer(QStringLiteral("port")));
        QVERIFY_THROWS_EXCEPTION(PreferenceStoreError, store->boolean(QStringLiteral("port")));
    }

    void settingsSurviveReopening()
    {
        const QString file = m_dir.filePath(QStringLiteral("reopen.ini"));
        // This store is a temporary, destroyed at the end of the statement; the value is then read
        // through a new object on the same path.
        SettingsPreferenceStore(file).setString(QStringLiteral("korva_mesh_tv_device_id"),
                                                QStringLiteral("abc"));
        QCOMPARE(SettingsPreferenceStore(file).string(QStringLiteral("korva_mesh_tv_device_id")),
                 QStringLiteral("abc"));
    }

    void anUnchangedValueLeavesTheFileAlone()
    {
        // Written by hand: a comment QSettings would not keep if it wrote the file again.
        const QString file = m_dir.filePath(QStringLiteral("unchanged.ini"));
        const QByteArray stored = "[General]\n; kept\nkorva_mesh_tv_master_ip=127.0.0.1\n"
                                  "korva_mesh_tv_master_port=8089\nkorva_tv_audio_chime_enabled=true\n";
        // Gives an empty array if the file cannot be opened, which differs from the stored text
        // and so fails the comparison.
        const auto content = [&file] {
            QFile read(file);
            return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
        };
        {
            // The scope closes the file, so the buffered bytes are written out before the store
            // opens it.
            QFile write(file);
            QVERIFY(write.open(QIODevice::WriteOnly));
            QCOMPARE(write.write(stored), stored.size());
        }
        SettingsPreferenceStore store(file);
        store.setString(QStringLiteral("korva_mesh_tv_master_ip"), QStringLiteral("127.0.0.1"));
        store.setInteger(QStringLiteral("korva_mesh_tv_master_port"), 8089);
        store.setBoolean(QStringLiteral("korva_tv_audio_chime_enabled"), true);
        store.remove(QStringLiteral("absent"));
        // Compares bytes, not values: a store that wrote the same values again would still read
        // back correctly.
        QCOMPARE(content(), stored);
        // What another process wrote meanwhile counts, not what this one read before.
        SettingsPreferenceStore(file).setInteger(QStringLiteral("korva_mesh_tv_master_port"), 18673);
        // The file now holds 18673. A store that compared 8089 with its own earlier reading of
        // 8089 would skip the write and leave 18673 in place.
        store.setInteger(QStringLiteral("korva_mesh_tv_master_port"), 8089);
        QCOMPARE(SettingsPreferenceStore(file).integer(QStringLiteral("korva_mesh_tv_master_port")),
                 qint64(8089));
        // A changed value is written.
        store.setString(QStringLiteral("korva_mesh_tv_master_ip"), QStringLiteral("127.0.0.2"));
        QCOMPARE(SettingsPreferenceStore(file).string(QStringLiteral("korva_mesh_tv_master_ip")),
                 QStringLiteral("127.0.0.2"));
    }

    void memoryStoreFailsOnRequest()
    {
        MemoryPreferenceStore store;
        // Reads are still allowed at this point, so the first exception comes from the write flag
        // alone.
        store.failWrites = true;
        QVERIFY_THROWS_EXCEPTION(PreferenceStoreError,
                                 store.setString(QStringLiteral("a"), QStringLiteral("b")));
        store.failReads = true;
        QVERIFY_THROWS_EXCEPTION(PreferenceStoreError, store.string(QStringLiteral("a")));
    }
};

QTEST_GUILESS_MAIN(TestPreferenceStores)
#include "tst_preference_stores.moc"
