#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSizeF>
#include <QUrl>

#include <QtQml/qqmlregistration.h>

/// @brief What a media surface draws for a media reference of the brand identity.
///
/// The resolver is any object with an invokable resolveMediaPath(text) returning text (the
/// satellite client is one); "" or null from it means it knows nothing better than the input.
/// Resolves again when the path or the resolver changes, and on the resolver's changed() signal
/// (the client emits it once media files arrived).
class KioskMediaSource : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(QObject *resolver READ resolver WRITE setResolver NOTIFY resolverChanged)
    Q_PROPERTY(QString effectivePath READ effectivePath NOTIFY changed)
    Q_PROPERTY(Kind kind READ kind NOTIFY changed)
    Q_PROPERTY(QUrl source READ source NOTIFY changed)
    Q_PROPERTY(bool showsFallback READ showsFallback NOTIFY changed)
    Q_PROPERTY(bool animated READ animated NOTIFY changed)

public:
    enum class Kind { None, Asset, Remote, File };
    Q_ENUM(Kind)

    explicit KioskMediaSource(QObject *parent = nullptr);

    const QString &path() const { return m_path; }
    void setPath(const QString &path);
    QObject *resolver() const { return m_resolver; }
    void setResolver(QObject *resolver);

    const QString &effectivePath() const { return m_effectivePath; }
    Kind kind() const { return m_kind; }
    const QUrl &source() const { return m_source; }
    bool showsFallback() const { return m_kind == Kind::None; }
    bool animated() const { return m_animated; }

    /// Resolves the path again and checks the file, as a rebuild of the surface does.
    Q_INVOKABLE void refresh();

    /// Image.fillMode for a fit name: "cover", "contain", "fill", "fitWidth", "fitHeight"
    /// (anything else is contain). Fitting one side is a crop or a fit, by which side of the
    /// picture is relatively longer than the box's.
    Q_INVOKABLE static int fillModeFor(const QString &fit, const QSizeF &box, const QSizeF &picture);
    /// Image.horizontalAlignment / verticalAlignment from Qt alignment flags; centred when unset.
    Q_INVOKABLE static int horizontalAlignmentOf(int alignment);
    Q_INVOKABLE static int verticalAlignmentOf(int alignment);

    /// What the resolver answers for a trimmed path; the path itself without a resolver or an answer.
    static QString resolveWith(QObject *resolver, const QString &trimmed);

    /// Values of Image.fillMode.
    enum FillMode { Stretch = 0, PreserveAspectFit = 1, PreserveAspectCrop = 2 };

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

Q_SIGNALS:
    void pathChanged();
    void resolverChanged();
    /// The outputs changed.
    void changed();

private:
    QString m_path;
    QPointer<QObject> m_resolver;
    QMetaObject::Connection m_resolverChanged;
    QMetaObject::Connection m_resolverDestroyed;
    bool m_complete = true;

    QString m_effectivePath;
    Kind m_kind = Kind::None;
    QUrl m_source;
    bool m_animated = false;
};
