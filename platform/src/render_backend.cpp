/*
 * Gathers evidence in order of cost and stops at the first that settles the scene graph: the
 * environment or platform plugin, the operating system, the absence of GPU device nodes, and last
 * the renderer name from a real OpenGL context. An empty optional from forcedChoice() or
 * choiceForDeviceNodes() passes the question on to the next step. The functions that judge
 * evidence work from their arguments alone; chooseAndApply() feeds them the machine's values and
 * is where Qt Quick's global setting changes.
 */
#include "render_backend.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#ifndef QT_NO_OPENGL
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#endif

namespace {

/// Words that only software rasterisers put in their GL_RENDERER: Mesa's (llvmpipe, softpipe, swrast,
/// also under zink), Google's SwiftShader, Apple's and Microsoft's fallbacks.
constexpr QStringView softwareRendererWords[] = {
    u"llvmpipe",
    u"softpipe",
    u"swrast",
    u"lavapipe",
    u"swiftshader",
    u"software rasterizer",
    u"software renderer",
    u"basic render driver",
    u"gdi generic",
};

// The quotes keep a blank renderer name visible in the reason, as ("").
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

bool RenderBackend::isSoftwareRenderer(QStringView glRenderer)
{
    const QStringView renderer = glRenderer.trimmed();
    if (renderer.isEmpty())
        return true;
    // A match anywhere in the name is enough, since drivers add details around the word: "llvmpipe
    // (LLVM, 256 bits)" is software, while "Mesa Intel Graphics" matches no word and counts as a
    // GPU.
    for (const QStringView word : softwareRendererWords) {
        if (renderer.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

std::optional<RenderBackend::Choice> RenderBackend::forcedChoice(const QString &quickBackend,
                                                                 const QString &rhiBackend,
                                                                 const QString &platformName)
{
    // The order is the precedence: QT_QUICK_BACKEND beats QSG_RHI_BACKEND, which beats the
    // platform name. A value of blanks alone counts as unset.
    const QString backend = quickBackend.trimmed();
    if (!backend.isEmpty()) {
        // Any name other than "software" is reported as hardware. The result only describes what
        // will happen, as Qt reads the variable itself.
        const bool software = backend.compare(u"software", Qt::CaseInsensitive) == 0;
        return Choice{software ? SceneGraph::Software : SceneGraph::Hardware, true,
                      QStringLiteral("%1 scene graph, as QT_QUICK_BACKEND=%2 asks")
                          .arg(software ? QStringLiteral("software") : QStringLiteral("hardware"), backend)};
    }
    const QString rhi = rhiBackend.trimmed();
    if (!rhi.isEmpty())
        return Choice{SceneGraph::Hardware, true,
                      QStringLiteral("hardware scene graph, as QSG_RHI_BACKEND=%1 asks").arg(rhi)};
    // Reached only with both variables blank, so QSG_RHI_BACKEND=opengl on the offscreen platform
    // still reports hardware.
    if (platformName == u"offscreen" || platformName == u"minimal")
        return Choice{
            SceneGraph::Software, true,
            QStringLiteral("software scene graph: the %1 platform draws without a GPU").arg(platformName)};
    return std::nullopt;
}

RenderBackend::Choice RenderBackend::choiceForRenderer(const std::optional<QString> &glRenderer)
{
    // No value and an empty string are different cases: the first means no context, the second a
    // context that gave no name, which isSoftwareRenderer() counts as software below.
    if (!glRenderer)
        return {SceneGraph::Software, false,
                QStringLiteral("software scene graph: no OpenGL context can be made")};
    if (isSoftwareRenderer(*glRenderer))
        return {SceneGraph::Software, false,
                QStringLiteral("software scene graph: OpenGL is drawn by a software rasteriser (%1)")
                    .arg(quoted(*glRenderer))};
    return {SceneGraph::Hardware, false,
            QStringLiteral("hardware scene graph: OpenGL runs on %1").arg(quoted(*glRenderer))};
}

RenderBackend::Choice RenderBackend::platformDefaultChoice()
{
    return {SceneGraph::Hardware, false,
            QStringLiteral("hardware scene graph: the platform's own graphics API")};
}

QStringList RenderBackend::gpuDeviceNodes(const QString &deviceRoot)
{
    // Device nodes are neither files nor folders to QDir: System lists them (Files lets a test use plain
    // files).
    const QDir::Filters nodes = QDir::System | QDir::Files;
    QStringList found;
    // A missing directory lists as empty, so a machine without /dev/dri needs no check of its own.
    const QDir dri(deviceRoot + QStringLiteral("/dri"));
    for (const QString &name :
         dri.entryList({QStringLiteral("card*"), QStringLiteral("renderD*")}, nodes, QDir::Name))
        found << dri.filePath(name);
    const QDir root(deviceRoot);
    // The digit in "nvidia[0-9]*" takes nvidia0 but leaves out nvidiactl, which therefore has its
    // own entry.
    const QStringList ownDrivers{
        QStringLiteral("nvidia[0-9]*"), QStringLiteral("nvidiactl"), QStringLiteral("mali*"),
        QStringLiteral("galcore"),      QStringLiteral("pvrsrvkm"),  QStringLiteral("kgsl-3d0"),
        QStringLiteral("dxg"),
    };
    for (const QString &name : root.entryList(ownDrivers, nodes, QDir::Name))
        found << root.filePath(name);
    return found;
}

std::optional<RenderBackend::Choice> RenderBackend::choiceForDeviceNodes(const QStringList &gpuNodes)
{
    // A node proves only that a driver is there, not that OpenGL uses it, so its presence leaves
    // the decision to the renderer name.
    if (!gpuNodes.isEmpty())
        return std::nullopt;
    return Choice{
        SceneGraph::Software, false,
        QStringLiteral("software scene graph: no GPU device (no /dev/dri node, no NVIDIA or embedded GPU "
                       "driver), OpenGL could only be drawn by a software rasteriser")};
}

std::optional<QString> RenderBackend::probeGlRenderer()
{
#ifndef QT_NO_OPENGL
    QOpenGLContext context;
    if (!context.create())
        return std::nullopt;
    QOffscreenSurface surface;
    // The surface takes the format the context really got, which may differ from the one
    // requested; makeCurrent() needs the two to be compatible.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return std::nullopt;
    // glGetString() needs the context current, and its text belongs to the driver, so it is copied
    // before doneCurrent(). A null pointer becomes an empty string, not an empty optional.
    const auto *renderer = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    const QString text = renderer ? QString::fromLatin1(renderer) : QString();
    context.doneCurrent();
    return text;
#else
    return std::nullopt;
#endif
}

RenderBackend::Choice RenderBackend::chooseAndApply()
{
    if (const auto forced =
            forcedChoice(qEnvironmentVariable("QT_QUICK_BACKEND"), qEnvironmentVariable("QSG_RHI_BACKEND"),
                         QGuiApplication::platformName()))
        return *forced;
#if defined(Q_OS_MACOS) || defined(Q_OS_WIN)
    // Qt Quick draws with Metal or Direct3D there; an OpenGL context would say nothing about them.
    return platformDefaultChoice();
#else
    // Looking for the device nodes costs a few directory reads; the throwaway context, where only
    // llvmpipe would answer, the loading of Mesa's driver and LLVM.
    const std::optional<Choice> withoutGpu = choiceForDeviceNodes(gpuDeviceNodes());
    // The probe runs only when a device node was found; otherwise the conditional never evaluates
    // it.
    const Choice choice = withoutGpu ? *withoutGpu : choiceForRenderer(probeGlRenderer());
    // A hardware choice sets nothing, leaving Qt to pick its own graphics API.
    if (choice.sceneGraph == SceneGraph::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return choice;
#endif
}
