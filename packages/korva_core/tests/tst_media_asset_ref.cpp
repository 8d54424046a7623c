#include <QJsonDocument>
#include <QTest>

#include "models/media_asset_ref.h"

// Lets the type travel inside a QVariant, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(MediaAssetRef)

namespace {
// Malformed text or a non-object gives an empty object, so a typo in a row's JSON behaves like
// "{}" and a row expecting defaults would still pass.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

class TestMediaAssetRef : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<MediaAssetRef>("expected");
        QTest::newRow("whole entry")
            << QByteArray(R"({"filename":"logo.png","sha256":"AB12","size_bytes":2048,)"
                          R"("relative_url":"/api/media/logo.png","original_path":"D:\\Brand\\logo.png"})")
            << MediaAssetRef({QStringLiteral("logo.png"), QStringLiteral("AB12"), 2048,
                              QStringLiteral("/api/media/logo.png"), QStringLiteral("D:\\Brand\\logo.png")});
        QTest::newRow("empty object") << QByteArray("{}") << MediaAssetRef();
        QTest::newRow("nulls") << QByteArray(R"({"filename":null,"sha256":null,"size_bytes":null,)"
                                             R"("relative_url":null,"original_path":null})")
                               << MediaAssetRef();
        QTest::newRow("size as text")
            << QByteArray(R"({"size_bytes":" 2048 "})") << MediaAssetRef({.sizeBytes = 2048});
        QTest::newRow("size with a fraction") << QByteArray(R"({"size_bytes":2048.5})") << MediaAssetRef();
        // Qt's JSON keeps a real without fraction as the integer it equals: nothing tells 2048.0 from 2048.
        QTest::newRow("size written 2048.0")
            << QByteArray(R"({"size_bytes":2048.0})") << MediaAssetRef({.sizeBytes = 2048});
        QTest::newRow("size unreadable") << QByteArray(R"({"size_bytes":"2 KB"})") << MediaAssetRef();
        QTest::newRow("size negative")
            << QByteArray(R"({"size_bytes":-5})") << MediaAssetRef({.sizeBytes = -5});
        QTest::newRow("texts from other types")
            << QByteArray(R"({"filename":42,"sha256":true,"original_path":1.5})")
            << MediaAssetRef({.filename = QStringLiteral("42"),
                              .sha256 = QStringLiteral("true"),
                              .originalPath = QStringLiteral("1.5")});
    }
    void fromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(MediaAssetRef, expected);
        QCOMPARE(MediaAssetRef::fromJson(object(json)).fields(), expected.fields());
    }

    void toJsonWritesTheFiveKeysInOrder()
    {
        const MediaAssetRef asset({QStringLiteral("menu été.jpg"), QStringLiteral("ff00"), 7,
                                   QStringLiteral("media/menu.jpg"), QStringLiteral("/srv/menu été.jpg")});
        QCOMPARE(asset.toJson().toJson(),
                 QByteArray(R"({"filename":"menu été.jpg","sha256":"ff00","size_bytes":7,)"
                            R"("relative_url":"media/menu.jpg","original_path":"/srv/menu été.jpg"})"));
        QCOMPARE(MediaAssetRef::fromJson(asset.toJson().toJsonObject()), asset);
        QCOMPARE(
            MediaAssetRef().toJson().keys(),
            (QStringList{QStringLiteral("filename"), QStringLiteral("sha256"), QStringLiteral("size_bytes"),
                         QStringLiteral("relative_url"), QStringLiteral("original_path")}));
    }

    void usable_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QString>("originalPath");
        QTest::addColumn<bool>("usable");
        QTest::newRow("file name") << QStringLiteral("logo.png") << QString() << true;
        QTest::newRow("original path") << QString() << QStringLiteral("media/logo.png") << true;
        QTest::newRow("both blank") << QStringLiteral("  ") << QStringLiteral("\t") << false;
    }
    void usable()
    {
        QFETCH(QString, filename);
        QFETCH(QString, originalPath);
        QFETCH(bool, usable);
        QCOMPARE(MediaAssetRef({.filename = filename,
                                .relativeUrl = QStringLiteral("/api/media/x"),
                                .originalPath = originalPath})
                     .isUsable(),
                 usable);
    }
};

QTEST_GUILESS_MAIN(TestMediaAssetRef)
#include "tst_media_asset_ref.moc"
