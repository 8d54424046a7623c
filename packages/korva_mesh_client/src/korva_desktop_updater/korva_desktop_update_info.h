#pragma once

#include <optional>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "korva_desktop_app_id.h"

/// @brief A manifest whose "suite", application section or "changelog" has the wrong JSON type.
class KorvaDesktopManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// @brief The newest build the update manifest offers for one application on macOS (immutable).
class KorvaDesktopUpdateInfo {
    Q_GADGET
    Q_PROPERTY(QString version MEMBER version CONSTANT)
    Q_PROPERTY(qint64 buildNumber MEMBER buildNumber CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QStringList changelog MEMBER changelog CONSTANT)
    Q_PROPERTY(bool mandatory MEMBER mandatory CONSTANT)

public:
    QString version = QStringLiteral("1.0.0");
    qint64 buildNumber = 1;
    QString title = QStringLiteral("Mise à jour Korva TV disponible");
    QStringList changelog;
    /// http(s) only; a plain http URL only together with a digest.
    std::optional<QString> downloadUrl;
    /// Lower-case hexadecimal.
    std::optional<QString> sha256;
    bool mandatory = false;

    /// Throws KorvaDesktopManifestError on a wrongly typed "suite", section or "changelog".
    static KorvaDesktopUpdateInfo fromManifest(const QJsonObject &manifest, KorvaDesktopAppId app);

    /// Version, "+" and build number ("2.2.0+91"): what a dismissed banner remembers.
    QString bannerKey() const;

    bool operator==(const KorvaDesktopUpdateInfo &) const = default;
};

Q_DECLARE_METATYPE(KorvaDesktopUpdateInfo)
