#pragma once

#include <optional>
#include <QString>
#include <QStringList>
#include <QStringView>

/// @brief Which Qt Quick scene graph draws the windows, chosen once at start by what the machine has.
///
/// Without a GPU, OpenGL is drawn by a software rasteriser (Mesa's llvmpipe, softpipe or swrast), which
/// repaints the whole window on every animated frame and compiles shaders at start; Qt Quick's software
/// scene graph repaints only what changed. There the software scene graph is chosen; where a GPU
/// answers, Qt's hardware path stays. QT_QUICK_BACKEND and QSG_RHI_BACKEND still decide when set, and so
/// does a platform that draws without a GPU by itself (offscreen, minimal).
class RenderBackend {
public:
    enum class SceneGraph { Hardware, Software };

    struct Choice {
        SceneGraph sceneGraph = SceneGraph::Hardware;
        /// Decided by the environment or the platform: nothing is applied.
        bool forced = false;
        /// What was chosen and why, in one line.
        QString reason;

        bool operator==(const Choice &) const = default;
    };

    /// Whether an OpenGL renderer string (GL_RENDERER) names a software rasteriser; a blank one counts
    /// as one, since nothing says a GPU is there.
    static bool isSoftwareRenderer(QStringView glRenderer);

    /// What the environment (QT_QUICK_BACKEND, QSG_RHI_BACKEND) or the platform plugin decides by
    /// itself; none when the choice is left to us.
    static std::optional<Choice> forcedChoice(const QString &quickBackend, const QString &rhiBackend,
                                              const QString &platformName);
    /// The choice for the renderer of a throwaway OpenGL context; none: no context could be made.
    static Choice choiceForRenderer(const std::optional<QString> &glRenderer);
    /// The platform's own graphics API (Metal on macOS, Direct3D on Windows), where OpenGL says nothing
    /// about the GPU.
    static Choice platformDefaultChoice();

    /// The device nodes under `deviceRoot` a GPU draws through: DRM's card and render nodes, NVIDIA's,
    /// those of the embedded GPUs' own drivers (Mali, Vivante, PowerVR, Adreno) and WSL's.
    static QStringList gpuDeviceNodes(const QString &deviceRoot = QStringLiteral("/dev"));
    /// Without any GPU device node only a software rasteriser can answer OpenGL: the software scene
    /// graph, known without making a context. None when there is one (the renderer then tells).
    static std::optional<Choice> choiceForDeviceNodes(const QStringList &gpuNodes);

    /// GL_RENDERER of a throwaway context made current on an offscreen surface; none when no context
    /// can be made. Needs the QGuiApplication. Costly where Mesa's llvmpipe answers (loading it and
    /// LLVM takes about 100 ms): asked only when a GPU device node is there.
    static std::optional<QString> probeGlRenderer();

    /// Decides, and applies it with QQuickWindow::setGraphicsApi unless forced. Call once the
    /// QGuiApplication exists and before any QQuickWindow is made.
    static Choice chooseAndApply();
};
