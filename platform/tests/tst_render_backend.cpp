/*
 * Checks how RenderBackend chooses between the software and the hardware scene graph. Environment
 * values and platform name come first, through forcedChoice(); then the device nodes, through
 * choiceForDeviceNodes(); then the OpenGL renderer's name, through choiceForRenderer(). The first
 * two return an empty optional when they leave the decision to a later step. A Choice carries a
 * reason for the log and a forced flag, set when the environment or platform decided and clear
 * otherwise. These steps get made-up input, while chooseAndApply() runs on the process's real
 * environment.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include "render_backend.h"

using SceneGraph = RenderBackend::SceneGraph;

class TestRenderBackend : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void renderersAreToldApart_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("llvmpipe") << QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        // The name counts wherever it stands in the text, not just at the start.
        QTest::newRow("llvmpipe in Gallium")
            << QStringLiteral("Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)") << true;
        // Here it is in upper case and inside brackets, behind the name of another driver.
        QTest::newRow("llvmpipe under zink")
            << QStringLiteral("zink (LLVMPIPE (LLVM 15.0.6, 256 bits))") << true;
        QTest::newRow("softpipe") << QStringLiteral("softpipe") << true;
        QTest::newRow("swrast") << QStringLiteral("Mesa DRI swrast") << true;
        QTest::newRow("software rasterizer") << QStringLiteral("Software Rasterizer") << true;
        QTest::newRow("SwiftShader") << QStringLiteral("Google SwiftShader") << true;
        QTest::newRow("Apple's fallback") << QStringLiteral("Apple Software Renderer") << true;
        QTest::newRow("Windows' fallback") << QStringLiteral("GDI Generic") << true;
        // A renderer that gives no name counts as software, and so does one made of spaces. This
        // is not the same as having no OpenGL, which is tested separately with an empty optional.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("blank") << QStringLiteral("  ") << true;
        // "LLVM" alone must not mean software: this row and the AMD one contain it and are
        // hardware, while the llvmpipe rows are software.
        QTest::newRow("VMware SVGA3D") << QStringLiteral("SVGA3D; build: RELEASE;  LLVM;") << false;
        QTest::newRow("virgl") << QStringLiteral("virgl (Mesa Intel(R) UHD Graphics 620 (KBL GT2))") << false;
        // "Mesa" decides nothing either, as it also stands in the swrast row, which is software.
        QTest::newRow("Intel") << QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
        QTest::newRow("AMD") << QStringLiteral(
                                    "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)")
                             << false;
        QTest::newRow("Mali") << QStringLiteral("Mali-G52 (Panfrost)") << false;
        QTest::newRow("Raspberry Pi") << QStringLiteral("V3D 4.2") << false;
        QTest::newRow("NVIDIA") << QStringLiteral("NVIDIA GeForce GTX 1650/PCIe/SSE2") << false;
        // Shares its first word with "Apple Software Renderer", so the maker's name cannot be the
        // test.
        QTest::newRow("Apple M1") << QStringLiteral("Apple M1") << false;
    }
    void renderersAreToldApart()
    {
        QFETCH(QString, renderer);
        QFETCH(bool, software);
        QCOMPARE(RenderBackend::isSoftwareRenderer(renderer), software);
        const RenderBackend::Choice choice = RenderBackend::choiceForRenderer(renderer);
        QCOMPARE(choice.sceneGraph, software ? SceneGraph::Software : SceneGraph::Hardware);
        // A choice read from the renderer is a finding, not an order, so the flag stays clear.
        QVERIFY(!choice.forced);
        // The line names the renderer it read.
        QVERIFY2(choice.reason.contains(QLatin1Char('"') + renderer + QLatin1Char('"')),
                 qPrintable(choice.reason));
    }

    void withoutOpenGLTheSoftwareSceneGraphDraws()
    {
        // An empty optional means there was no renderer to ask; the reason must then say so
        // instead of quoting an empty name.
        const RenderBackend::Choice choice = RenderBackend::choiceForRenderer(std::nullopt);
        QCOMPARE(choice.sceneGraph, SceneGraph::Software);
        QVERIFY(!choice.forced);
        QVERIFY(choice.reason.contains(QStringLiteral("no OpenGL")));
    }

    void theGpuDeviceNodesAreFound_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("gpuNodes");
        const QStringList none;
        QTest::newRow("no GPU") << QStringList{QStringLiteral("null"), QStringLiteral("tty0"),
                                               QStringLiteral("fb0")}
                                << none;
        QTest::newRow("DRM render node")
            << QStringList{QStringLiteral("dri/card0"), QStringLiteral("dri/renderD128"),
                           QStringLiteral("null")}
            << QStringList{QStringLiteral("dri/card0"), QStringLiteral("dri/renderD128")};
        // The dri folder exists in this row but holds neither a card nor a render node, so finding
        // the folder is not enough.
        QTest::newRow("DRM's folder only") << QStringList{QStringLiteral("dri/by-path/nothing")} << none;
        // nvidia-modeset is created too but not expected back, so the match must be narrower than
        // the prefix "nvidia".
        QTest::newRow("NVIDIA's driver")
            << QStringList{QStringLiteral("nvidia0"), QStringLiteral("nvidiactl"),
                           QStringLiteral("nvidia-modeset")}
            << QStringList{QStringLiteral("nvidia0"), QStringLiteral("nvidiactl")};
        QTest::newRow("Mali") << QStringList{QStringLiteral("mali0")} << QStringList{QStringLiteral("mali0")};
        QTest::newRow("Vivante") << QStringList{QStringLiteral("galcore")}
                                 << QStringList{QStringLiteral("galcore")};
        QTest::newRow("WSL") << QStringList{QStringLiteral("dxg")} << QStringList{QStringLiteral("dxg")};
    }
    void theGpuDeviceNodesAreFound()
    {
        QFETCH(QStringList, present);
        QFETCH(QStringList, gpuNodes);
        QTemporaryDir devices;
        QVERIFY(devices.isValid());
        for (const QString &node : present) {
            // A node such as dri/card0 needs its folder first, since opening a file does not
            // create one.
            QVERIFY(QDir().mkpath(QFileInfo(devices.filePath(node)).absolutePath()));
            QFile file(devices.filePath(node));
            // Opening for writing creates an empty ordinary file. That is enough here, so the
            // nodes are found by name and not by being real devices.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList expected;
        for (const QString &node : gpuNodes)
            expected << devices.filePath(node);
        const QStringList found = RenderBackend::gpuDeviceNodes(devices.path());
        // Full paths are compared, and their order counts: dri/card0 comes before dri/renderD128.
        QCOMPARE(found, expected);
        // Without one, the software scene graph without asking OpenGL; with one, the renderer tells.
        const std::optional<RenderBackend::Choice> choice = RenderBackend::choiceForDeviceNodes(found);
        // A choice is made exactly when no node was found; with dri/card0 present, for example,
        // the optional must be empty.
        QCOMPARE(choice.has_value(), gpuNodes.isEmpty());
        if (choice) {
            QCOMPARE(choice->sceneGraph, SceneGraph::Software);
            QVERIFY(!choice->forced);
            QVERIFY2(choice->reason.contains(QStringLiteral("no GPU device")), qPrintable(choice->reason));
        }
    }

    void theEnvironmentAndThePlatformDecideFirst_data()
    {
        QTest::addColumn<QString>("quickBackend");
        QTest::addColumn<QString>("rhiBackend");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<int>("expected"); // -1 left to the renderer, else SceneGraph
        QTest::addColumn<QString>("named");
        const int hardware = int(SceneGraph::Hardware);
        const int software = int(SceneGraph::Software);
        QTest::newRow("nothing set, X11")
            << QString() << QString() << QStringLiteral("xcb") << -1 << QString();
        QTest::newRow("nothing set, Wayland")
            << QString() << QString() << QStringLiteral("wayland") << -1 << QString();
        // A space, an empty text and an unset variable are all treated as nothing asked, so the
        // decision stays open.
        QTest::newRow("blank values")
            << QStringLiteral(" ") << QStringLiteral("") << QStringLiteral("eglfs") << -1 << QString();
        QTest::newRow("software asked") << QStringLiteral("software") << QString() << QStringLiteral("xcb")
                                        << software << QStringLiteral("QT_QUICK_BACKEND=software");
        // Any request other than software that is tested here, such as "rhi", leads to the
        // hardware scene graph.
        QTest::newRow("another backend asked") << QStringLiteral("rhi") << QString() << QStringLiteral("xcb")
                                               << hardware << QStringLiteral("QT_QUICK_BACKEND=rhi");
        QTest::newRow("an RHI backend asked")
            << QString() << QStringLiteral("opengl") << QStringLiteral("xcb") << hardware
            << QStringLiteral("QSG_RHI_BACKEND=opengl");
        // Both variables are set and disagree: vulkan alone would give hardware, but
        // QT_QUICK_BACKEND is looked at first. The value is matched without regard to case, yet
        // the reason quotes it as written.
        QTest::newRow("QT_QUICK_BACKEND before QSG_RHI_BACKEND")
            << QStringLiteral("Software") << QStringLiteral("vulkan") << QStringLiteral("xcb") << software
            << QStringLiteral("QT_QUICK_BACKEND=Software");
        // With neither variable set, the platform's name is enough to force software, here and for
        // minimal.
        QTest::newRow("offscreen") << QString() << QString() << QStringLiteral("offscreen") << software
                                   << QStringLiteral("offscreen");
        QTest::newRow("minimal") << QString() << QString() << QStringLiteral("minimal") << software
                                 << QStringLiteral("minimal");
        // The same platform as above, but the variable wins over it and the result is hardware.
        QTest::newRow("an RHI backend asked offscreen")
            << QString() << QStringLiteral("opengl") << QStringLiteral("offscreen") << hardware
            << QStringLiteral("QSG_RHI_BACKEND=opengl");
    }
    void theEnvironmentAndThePlatformDecideFirst()
    {
        QFETCH(QString, quickBackend);
        QFETCH(QString, rhiBackend);
        QFETCH(QString, platform);
        QFETCH(int, expected);
        QFETCH(QString, named);
        const std::optional<RenderBackend::Choice> forced =
            RenderBackend::forcedChoice(quickBackend, rhiBackend, platform);
        // Rows with -1 must yield no choice at all, so nothing is left to compare after that and
        // the function returns.
        QCOMPARE(forced.has_value(), expected >= 0);
        if (!forced)
            return;
        QCOMPARE(int(forced->sceneGraph), expected);
        QVERIFY(forced->forced);
        // The reason must show what decided, for example "QSG_RHI_BACKEND=opengl" or the
        // platform's name.
        QVERIFY2(forced->reason.contains(named), qPrintable(forced->reason));
    }

    void theChoiceLeavesAForcedSceneGraphAlone()
    {
        // The tests run offscreen with the software scene graph asked for by name.
        const QByteArray quickBackend = qgetenv("QT_QUICK_BACKEND");
        // Set here so that the first half does not depend on how the test was started.
        qputenv("QT_QUICK_BACKEND", "software");
        const RenderBackend::Choice asked = RenderBackend::chooseAndApply();
        QVERIFY(asked.forced);
        QCOMPARE(asked.sceneGraph, SceneGraph::Software);
        QVERIFY(asked.reason.contains(QStringLiteral("QT_QUICK_BACKEND")));

        // With the variable gone, only the platform is left to force software. QSG_RHI_BACKEND
        // must be unset too, because it goes before the platform, as the offscreen row with opengl
        // shows.
        qunsetenv("QT_QUICK_BACKEND");
        const RenderBackend::Choice byPlatform = RenderBackend::chooseAndApply();
        // Set again before the checks, since a failing check leaves the function at once.
        qputenv("QT_QUICK_BACKEND", quickBackend);
        // The expected result holds on the offscreen platform only, so this stops a run on any
        // other with a clear message.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        QVERIFY(byPlatform.forced);
        QCOMPARE(byPlatform.sceneGraph, SceneGraph::Software);
        QVERIFY(byPlatform.reason.contains(QStringLiteral("offscreen")));
    }
};

// Creates a QGuiApplication, which platformName() above needs in order to report the platform in
// use.
QTEST_MAIN(TestRenderBackend)
#include "tst_render_backend.moc"
