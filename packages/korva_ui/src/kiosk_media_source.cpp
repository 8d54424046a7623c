/*
 * Turns a media path into a URL, a kind and an animated flag that an image surface can bind to.
 * Setting the path or the resolver, the resolver's changed() signal and the end of QML
 * construction all lead to refresh, which asks resolveWith for the effective path, sorts it into
 * asset, remote or file, and emits changed only for a real difference. The remaining functions
 * translate fit names and alignment flags into Image values.
 */
#include "kiosk_media_source.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QVariant>

#include "utils/animated_media_detector.h"

Q_LOGGING_CATEGORY(lcKioskMedia, "korva.ui.media")

KioskMediaSource::KioskMediaSource(QObject *parent)
    : QObject(parent)
{
}

void KioskMediaSource::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    Q_EMIT pathChanged();
    refresh();
}

void KioskMediaSource::setResolver(QObject *resolver)
{
    if (resolver == m_resolver)
        return;
    // Without this the former resolver could still trigger refreshes, and its destruction would
    // clear the new one.
    QObject::disconnect(m_resolverChanged);
    QObject::disconnect(m_resolverDestroyed);
    m_resolver = resolver;
    if (resolver) {
        // Any resolver may announce new media with a changed() signal; the satellite client does.
        const QMetaObject *meta = resolver->metaObject();
        // The resolver's type is unknown here, so its signal is looked up by name at run time. The
        // slot is found the same way, so refresh() has to stay invokable under that exact
        // signature.
        const int signal = meta->indexOfSignal("changed()");
        if (signal >= 0) {
            m_resolverChanged =
                QObject::connect(resolver, meta->method(signal), this,
                                 metaObject()->method(metaObject()->indexOfMethod("refresh()")));
        }
        m_resolverDestroyed = connect(resolver, &QObject::destroyed, this, [this] {
            m_resolver = nullptr;
            Q_EMIT resolverChanged();
            refresh();
        });
    }
    Q_EMIT resolverChanged();
    refresh();
}

void KioskMediaSource::componentComplete()
{
    // Between classBegin and here refresh returns early, so path and resolver are resolved once,
    // together. An object made in C++ without classBegin starts complete and resolves on each
    // change.
    m_complete = true;
    refresh();
}

QString KioskMediaSource::resolveWith(QObject *resolver, const QString &trimmed)
{
    if (!resolver)
        return trimmed;
    const QMetaObject *meta = resolver->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != "resolveMediaPath" || method.parameterCount() != 1)
            continue;
        QString text;
        bool called = false;
        if (method.parameterMetaType(0) == QMetaType::fromType<QString>() &&
            method.returnMetaType() == QMetaType::fromType<QString>()) {
            // A return value needs a direct call, which runs the resolver in the caller's thread.
            called = method.invoke(resolver, Qt::DirectConnection, Q_RETURN_ARG(QString, text),
                                   Q_ARG(QString, trimmed));
        } else if (method.parameterMetaType(0) == QMetaType::fromType<QVariant>() &&
                   method.returnMetaType() == QMetaType::fromType<QVariant>()) {
            // An untyped function declared in QML; it may answer null or undefined.
            QVariant answer;
            called = method.invoke(resolver, Qt::DirectConnection, Q_RETURN_ARG(QVariant, answer),
                                   Q_ARG(QVariant, QVariant(trimmed)));
            if (!answer.isNull())
                text = answer.toString();
        }
        // An overload with other types was not called, so the search goes on to the next method of
        // that name.
        if (!called)
            continue;
        const QString result = text.trimmed();
        return result.isEmpty() ? trimmed : result;
    }
    qCWarning(lcKioskMedia) << "The media resolver has no resolveMediaPath(text):" << resolver;
    return trimmed;
}

void KioskMediaSource::refresh()
{
    if (!m_complete)
        return;
    const QString trimmed = m_path.trimmed();
    // A blank path never reaches the resolver and ends as Kind::None.
    const QString effective = trimmed.isEmpty() ? QString() : resolveWith(m_resolver, trimmed);

    Kind kind = Kind::None;
    QUrl source;
    QString animationProbe = effective;
    if (effective.startsWith(u"assets/")) {
        kind = Kind::Asset;
        source.setScheme(QStringLiteral("qrc"));
        // "assets/a.png" becomes "qrc:/korva/assets/a.png".
        source.setPath(QStringLiteral("/korva/") + effective);
    } else if (effective.startsWith(u"http://") || effective.startsWith(u"https://")) {
        kind = Kind::Remote;
        source = QUrl(effective);
    } else if (!effective.isEmpty()) {
        QString local = effective;
        if (effective.startsWith(u"file://")) {
            const QUrl url(effective);
            // A file URL that is not a valid local one becomes empty and so falls through to
            // Kind::None.
            local = url.isValid() && url.isLocalFile() ? url.toLocalFile() : QString();
        }
        // A missing file or a directory leaves the kind at None, which makes showsFallback true.
        if (!local.isEmpty() && QFileInfo(local).isFile()) {
            kind = Kind::File;
            source = QUrl::fromLocalFile(local);
            animationProbe = local;
        }
    }
    const bool animated = kind != Kind::None && AnimatedMediaDetector::isAnimatedMediaPath(animationProbe);

    // A file that has arrived since the last refresh turns the kind from None to File and so
    // passes this check.
    if (effective == m_effectivePath && kind == m_kind && source == m_source && animated == m_animated)
        return;
    m_effectivePath = effective;
    m_kind = kind;
    m_source = source;
    m_animated = animated;
    Q_EMIT changed();
}

int KioskMediaSource::fillModeFor(const QString &fit, const QSizeF &box, const QSizeF &picture)
{
    if (fit == u"cover")
        return PreserveAspectCrop;
    if (fit == u"fill")
        return Stretch;
    if ((fit == u"fitWidth" || fit == u"fitHeight") && !box.isEmpty() && !picture.isEmpty()) {
        const bool relativelyTaller = picture.height() / picture.width() > box.height() / box.width();
        // Matching the width crops a relatively taller picture and fits a wider one; the height the reverse.
        return (fit == u"fitWidth") == relativelyTaller ? PreserveAspectCrop : PreserveAspectFit;
    }
    return PreserveAspectFit;
}

namespace {
/// One of the two flags of an axis when exactly that one is set, else the axis's centre.
int sideOrCentre(int alignment, int first, int second, int centre)
{
    // The mask drops the other axis's flags. Left and right together, or a side combined with the
    // centre, equal neither single flag and give the centre.
    const int axis = alignment & (first | second | centre);
    return axis == first || axis == second ? axis : centre;
}
} // namespace

int KioskMediaSource::horizontalAlignmentOf(int alignment)
{
    return sideOrCentre(alignment, Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter);
}

int KioskMediaSource::verticalAlignmentOf(int alignment)
{
    // Qt::AlignRight | Qt::AlignTop gives Qt::AlignTop here, and Qt::AlignRight alone gives
    // Qt::AlignVCenter.
    return sideOrCentre(alignment, Qt::AlignTop, Qt::AlignBottom, Qt::AlignVCenter);
}
