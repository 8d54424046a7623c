/*
 * Builds small QML documents around KioskBrandLogo and KioskMediaSurface, shows them in one shared
 * window and checks what a viewer or a screen reader would get. Pictures are written to a
 * temporary directory, so good, missing and damaged files can be told apart. Child items are found
 * by object name, and loading is followed through the items' own properties. States that depend on
 * a picture being loaded are polled, because the load may finish after the document is created.
 */
#include <algorithm>
#include <memory>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <QtQml/qqmlextensionplugin.h>

#include "korva_fonts.h"
#include "qml_warning_support.h"

// Keeps the statically linked QML module in the program, so that the documents can import
// Korva.Ui.
Q_IMPORT_QML_PLUGIN(Korva_UiPlugin)

namespace {

/// The items whose class is QQuickImage or a subclass, under an item.
QList<QQuickItem *> pictures(QQuickItem *root)
{
    QList<QQuickItem *> found;
    for (QQuickItem *item : root->findChildren<QQuickItem *>()) {
        // The class is tested by name because QQuickImage is not part of Qt's public headers.
        if (item->inherits("QQuickImage"))
            found.append(item);
    }
    return found;
}

// Returns the first picture that is both shown and loaded, or null. Visibility includes the
// parents', so a loaded picture inside a hidden item does not count.
QQuickItem *visibleReadyPicture(QQuickItem *root)
{
    for (QQuickItem *item : pictures(root)) {
        // Status 1 is Image.Ready.
        if (item->isVisible() && item->property("status").toInt() == 1)
            return item;
    }
    return nullptr;
}

} // namespace

// The engine, directory and window are shared by the tests, while the items belong to the test
// function that made them. They leave the window when that function ends, so the next test starts
// with an empty scene.
class TestKioskBrandVisuals : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;
    QTemporaryDir m_dir;
    QQuickWindow m_window;

    /// Builds a document from `import QtQuick; import Korva.Ui` and the given body, shown in the window.
    std::unique_ptr<QQuickItem> make(const QString &body)
    {
        QQmlComponent component(&m_engine);
        // The source is passed as data, so test.qml need not exist. Its URL serves as the base for
        // relative paths and names the document in messages.
        component.setData(QStringLiteral("import QtQuick\nimport Korva.Ui\n").append(body).toUtf8(),
                          QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("test.qml"))));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
        // A document that fails to build prints its errors and gives null, which callers check
        // before using the item.
        if (!item) {
            qWarning() << component.errors();
            return item;
        }
        // This sets the visual parent, which is needed for drawing. The returned pointer remains
        // the owner.
        item->setParentItem(m_window.contentItem());
        return item;
    }
    // Writes a plain red picture of the given size into the temporary directory. Returns its path,
    // or an empty string if saving failed; the file suffix in the name selects the format.
    QString picture(const QString &name, int width, int height)
    {
        const QString path = m_dir.filePath(name);
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image.save(path) ? path : QString();
    }
    static QQuickItem *child(QQuickItem *root, const char *objectName)
    {
        // The search goes through the whole object tree below the root and gives null if no item
        // has that name.
        return root->findChild<QQuickItem *>(QLatin1StringView(objectName));
    }

private Q_SLOTS:
    // A QML warning (a binding loop, a script error) fails the test function it shows in.
    void init() { QmlWarnings::failOnQmlWarnings(); }
    void cleanup() { QmlWarnings::failOnQmlWarnings(); }

    // Runs once before the tests. The fonts and the import path must be in place before the first
    // document is built.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        KorvaFonts::registerBundledFonts();
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.resize(400, 300);
        m_window.show();
        // Tests that grab the window or watch its frames need it to be on screen and rendering.
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void logoWithoutPictureShowsTheLargerEmblem_data()
    {
        QTest::addColumn<QString>("frameStyle");
        QTest::addColumn<bool>("framed");
        QTest::addColumn<int>("emblemPixelSize");
        // At size 50 the emblem takes 0.72 of the size without a frame, 36, and 0.56 inside one,
        // 28.
        QTest::newRow("no frame") << QStringLiteral("none") << false << 36;
        QTest::newRow("circle") << QStringLiteral("circle") << true << 28;
        QTest::newRow("rounded square") << QStringLiteral("rounded") << true << 28;
    }
    void logoWithoutPictureShowsTheLargerEmblem()
    {
        QFETCH(QString, frameStyle);
        QFETCH(bool, framed);
        QFETCH(int, emblemPixelSize);
        // The path is two spaces, which must count as having no logo. No file is loaded, so the
        // checks below can run at once without polling.
        auto logo = make(
            QStringLiteral(
                "KioskBrandLogo { size: 50; logoPath: '  '; emblemIcon: 'lunch_dining'; frameStyle: '%1' }")
                .arg(frameStyle));
        QVERIFY(logo);
        QQuickItem *emblem = child(logo.get(), "kiosk_brand_logo_emblem");
        QVERIFY(emblem);
        QVERIFY(emblem->isVisible());
        QCOMPARE(emblem->property("font").value<QFont>().pixelSize(), emblemPixelSize);
        QCOMPARE(emblem->property("text").toString(), QStringLiteral("lunch_dining"));
        QCOMPARE(emblem->property("color").value<QColor>(), QColor(Qt::white));
        QCOMPARE(child(logo.get(), "kiosk_brand_logo_frame")->isVisible(), framed);
        // With no picture to follow, the logo is as wide as its size.
        QCOMPARE(logo->implicitWidth(), 50.0);
        QVERIFY(!child(logo.get(), "kiosk_brand_logo_picture")->isVisible());
    }

    void logoIsAnnouncedByItsName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("brandName");
        QTest::addColumn<QString>("name");
        QTest::newRow("title") << QStringLiteral(" Chez Amal ") << QStringLiteral("Brand")
                               << QStringLiteral("Chez Amal");
        QTest::newRow("brand name") << QStringLiteral(" ") << QStringLiteral(" Brand ")
                                    << QStringLiteral("Brand");
        QTest::newRow("nothing to announce") << QString() << QStringLiteral("  ") << QString();
    }
    void logoIsAnnouncedByItsName()
    {
        QFETCH(QString, title);
        QFETCH(QString, brandName);
        QFETCH(QString, name);
        // Accessible values are attached properties, which a plain property lookup by name does
        // not reach. The surrounding item republishes them as ordinary ones. The texts go
        // unescaped into single-quoted QML strings, so the rows must not contain such quotes.
        auto probe = make(
            QStringLiteral("Item {\n"
                           "    property alias logo: logo\n"
                           "    readonly property string announced: logo.Accessible.name\n"
                           "    readonly property bool ignored: logo.Accessible.ignored\n"
                           "    readonly property bool graphic: logo.Accessible.role === Accessible.Graphic\n"
                           "    KioskBrandLogo { id: logo; title: '%1'; brandName: '%2' }\n"
                           "}")
                .arg(title, brandName));
        QVERIFY(probe);
        // With no name to speak, the logo must be hidden from assistive tools instead of being
        // announced as a nameless graphic.
        QCOMPARE(probe->property("ignored").toBool(), name.isEmpty());
        if (!name.isEmpty()) {
            QCOMPARE(probe->property("announced").toString(), name);
            QVERIFY(probe->property("graphic").toBool());
        }
    }

    void surfaceShowsTheFallbackForAMissingFile()
    {
        auto surface = make(QStringLiteral("KioskMediaSurface {\n"
                                           "    width: 80; height: 60\n"
                                           "    path: '%1'\n"
                                           "    fallback: Rectangle { objectName: 'fallback_marker' }\n"
                                           "}")
                                .arg(m_dir.filePath(QStringLiteral("missing.png"))));
        QVERIFY(surface);
        // Compared directly, so a missing file must already have led to the fallback when the
        // document is complete, without a visible gap.
        QVERIFY(surface->property("showingFallback").toBool());
        QVERIFY(child(surface.get(), "fallback_marker"));
        QVERIFY(!visibleReadyPicture(surface.get()));
    }

    void surfaceFallsBackWhenThePictureCannotBeRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Text under a picture's file name, as when an error page was saved in place of the image.
        QTest::newRow("not a picture") << QByteArray("<html>401 Unauthorized</html>");
        QImage image(64, 32, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
        // Starts as a real PNG but ends halfway, so reading begins normally and then runs out of
        // data.
        QTest::newRow("cut short") << png.left(png.size() / 2);
    }
    void surfaceFallsBackWhenThePictureCannotBeRead()
    {
        QFETCH(QByteArray, bytes);
        // Each row gets its own file, for example unreadable_not-a-picture.png, so a cached result
        // for one row's URL cannot answer for the other.
        const QString name =
            QStringLiteral("unreadable_%1.png").arg(QTest::currentDataTag()).replace(u' ', u'-');
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // Closing flushes the written bytes, so the image reads the full content.
        file.close();
        // The picture's own complaint is what this case is about, and must come exactly once; a binding
        // loop or a script error on top of it still fails.
        const QString complaint = QStringLiteral("QML Image: Error decoding: .*");
        // Must be set up before the document is built, since loading starts there. Escaping the
        // name makes its dots match literally.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(complaint + QRegularExpression::escape(name)));
        auto logo = make(QStringLiteral("KioskBrandLogo { size: 50; logoPath: '%1' }").arg(file.fileName()));
        QVERIFY(logo);
        QQuickItem *surface = child(logo.get(), "kiosk_brand_logo_picture");
        // The fallback appears once decoding has failed, which may be after the document is built.
        QTRY_VERIFY(surface->property("showingFallback").toBool());
        QVERIFY(!visibleReadyPicture(surface));
        QVERIFY(child(logo.get(), "kiosk_brand_logo_emblem")->isVisible());
        // A picture that failed has no proportions to offer, so the width stays at the size.
        QCOMPARE(logo->implicitWidth(), 50.0);
    }

    void surfaceShowsAPictureAndKeepsItWhileTheNextLoads()
    {
        // The two pictures differ in shape, so the reported picture size tells which of them is in
        // use.
        const QString wide = picture(QStringLiteral("wide.png"), 400, 100);
        const QString tall = picture(QStringLiteral("tall.png"), 50, 100);
        QVERIFY(!wide.isEmpty() && !tall.isEmpty());
        // A QML resolver: an untyped function whose null answer leaves the path as it is.
        auto surface =
            make(QStringLiteral("KioskMediaSurface {\n"
                                "    width: 80; height: 60\n"
                                "    fit: 'contain'\n"
                                "    path: ' %1 '\n"
                                "    resolver: QtObject { function resolveMediaPath(raw) { return null } }\n"
                                "    fallback: Rectangle { objectName: 'fallback_marker' }\n"
                                "}")
                     .arg(wide));
        QVERIFY(surface);
        // The path is padded with spaces and the resolver answers null, so a loaded picture shows
        // that the trimmed original path was used.
        QTRY_VERIFY(visibleReadyPicture(surface.get()));
        // This is the size of the picture in the file, not of the 80 by 60 surface.
        QCOMPARE(surface->property("pictureSize").toSizeF(), QSizeF(400, 100));
        // Fill mode 1 is Image.PreserveAspectFit, which the fit "contain" has to select.
        QCOMPARE(visibleReadyPicture(surface.get())->property("fillMode").toInt(), 1);

        bool blank = false;
        bool fallback = false;
        // This signal comes on the GUI thread for each frame, before the scene is handed to the
        // renderer, so items can be read here. The flags are never cleared, so a single blank
        // frame or a brief fallback is remembered.
        QMetaObject::Connection watch = connect(&m_window, &QQuickWindow::afterAnimating, this, [&] {
            blank = blank || !visibleReadyPicture(surface.get());
            fallback = fallback || surface->property("showingFallback").toBool();
        });
        surface->setProperty("path", tall);
        // Checked before the event loop runs again: changing the path must not take the current
        // picture down.
        QVERIFY(visibleReadyPicture(surface.get()));
        QTRY_COMPARE(surface->property("pictureSize").toSizeF(), QSizeF(50, 100));
        // The handler refers to local variables, so it has to be gone before they are.
        disconnect(watch);
        QVERIFY(!blank);
        QVERIFY(!fallback);
        const QList<QQuickItem *> all = pictures(surface.get());
        // After the change exactly one loaded picture may be visible; the previous one must not
        // remain beneath the new one.
        QCOMPARE(std::count_if(all.begin(), all.end(),
                               [](QQuickItem *item) {
                                   return item->isVisible() && item->property("status").toInt() == 1;
                               }),
                 1);
    }

    void unframedLogoFollowsThePictureWithinItsCap_data()
    {
        QTest::addColumn<int>("pictureWidth");
        QTest::addColumn<int>("pictureHeight");
        QTest::addColumn<double>("width");
        // At height 40 a 4:1 picture would be 160 wide, and the factor 2.1 limits it to 84. The
        // tall one takes 40 × 50 / 100 = 20.
        QTest::newRow("wide, capped") << 400 << 100 << 84.0;
        QTest::newRow("tall, held to the height") << 50 << 100 << 20.0;
    }
    void unframedLogoFollowsThePictureWithinItsCap()
    {
        QFETCH(int, pictureWidth);
        QFETCH(int, pictureHeight);
        QFETCH(double, width);
        const QString path = picture(QStringLiteral("logo_%1x%2.png").arg(pictureWidth).arg(pictureHeight),
                                     pictureWidth, pictureHeight);
        auto logo = make(
            QStringLiteral("KioskBrandLogo { size: 40; maxWidthFactor: 2.1; logoPath: '%1' }").arg(path));
        QVERIFY(logo);
        // The width is polled because the proportions are known only once the picture has loaded.
        QTRY_COMPARE(logo->implicitWidth(), width);
        // The height stays at the size for wide and tall pictures alike.
        QCOMPARE(logo->implicitHeight(), 40.0);
        QVERIFY(!child(logo.get(), "kiosk_brand_logo_emblem")->isVisible());
    }

    void framedLogoRendersOnTheSoftwareRenderer_data()
    {
        QTest::addColumn<QString>("frameStyle");
        QTest::newRow("circle") << QStringLiteral("circle");
        QTest::newRow("rounded square") << QStringLiteral("rounded");
    }
    void framedLogoRendersOnTheSoftwareRenderer()
    {
        QFETCH(QString, frameStyle);
        const QString path = picture(QStringLiteral("square.png"), 64, 64);
        auto logo = make(QStringLiteral("KioskBrandLogo { size: 100; frameStyle: '%1'; logoPath: '%2' }")
                             .arg(frameStyle, path));
        QVERIFY(logo);
        // The picture has to be loaded before the window is grabbed, or the grab would show the
        // scene without it.
        QTRY_VERIFY(visibleReadyPicture(logo.get()));
        // Inside a frame the logo keeps the width given by its size and does not follow the
        // picture.
        QCOMPARE(logo->implicitWidth(), 100.0);
        QVERIFY(!child(logo.get(), "kiosk_brand_logo_emblem")->isVisible());
        // The logo has no position of its own, so it lies at the window's origin and its middle is
        // at (50, 50).
        const QImage frame = m_window.grabWindow();
        QVERIFY(!frame.isNull());
        // The centre of the logo is red: the picture is drawn, inside its frame.
        QCOMPARE(QColor(frame.pixel(50, 50)).red(), 255);
    }

    void framedLogoFallsBackToTheEmblem()
    {
        // No test creates missing.png, so the path is not blank but leads to no file.
        auto logo = make(QStringLiteral("KioskBrandLogo { size: 50; frameStyle: 'circle'; logoPath: '%1' }")
                             .arg(m_dir.filePath(QStringLiteral("missing.png"))));
        QVERIFY(logo);
        QQuickItem *emblem = child(logo.get(), "kiosk_brand_logo_emblem");
        QVERIFY(emblem->isVisible());
        // 28 is 0.56 of 50, the size for a framed logo; the larger emblem is kept for a logo with
        // neither path nor frame.
        QCOMPARE(emblem->property("font").value<QFont>().pixelSize(), 28);
    }
};

// Windows and fonts need a GUI application, which this main function creates before the tests run.
QTEST_MAIN(TestKioskBrandVisuals)
#include "tst_kiosk_brand_visuals.moc"
