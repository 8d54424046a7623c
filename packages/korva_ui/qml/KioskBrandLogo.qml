import QtQuick
import Qt5Compat.GraphicalEffects
import Korva.Ui

// The restaurant's logo, framed as the identity asks, or its emblem glyph when there is no logo
// or the logo cannot be shown. Every size and colour comes from KioskBrandLogoMetrics.
Item {
    id: root

    property string logoPath
    /// "none", "circle" or anything else for a rounded square.
    property string frameStyle: "none"
    /// A Material Icons ligature name.
    property string emblemIcon: "restaurant_menu"
    property bool emblemOutlined: false
    property string brandName
    /// The name to announce; the brand name when blank.
    property string title
    property real size: 48
    /// How wide an unframed logo may be, as a multiple of size.
    property real maxWidthFactor: 1
    /// Passed on to the media surface.
    property QtObject resolver: null

    readonly property bool hasLogo: KioskBrandLogoMetrics.hasLogo(logoPath)
    readonly property kioskBrandLogoGeometry geometry: KioskBrandLogoMetrics.geometry(size, hasLogo, frameStyle)
    readonly property string announcedName: KioskBrandLogoMetrics.announcedName(title, brandName)
    /// A framed still picture is cut to its frame once, in C++ (both scene graphs draw it); empty when
    /// the media surface draws the logo.
    readonly property url roundedSource: KioskBrandLogoMetrics.roundedSource(framedMedia.source, framedMedia.animated, geometry)
    readonly property bool rounded: String(roundedSource) !== ""
    readonly property bool showingEmblem: !hasLogo || (rounded ? roundedPicture.status === Image.Error : surface.showingFallback)

    implicitWidth: hasLogo && !geometry.framed
        ? KioskBrandLogoMetrics.unframedWidth(size, maxWidthFactor, surface.pictureSize) : size
    implicitHeight: size

    Accessible.role: Accessible.Graphic
    Accessible.name: announcedName
    Accessible.ignored: announcedName === ""

    Rectangle {
        id: frame
        objectName: "kiosk_brand_logo_frame"
        width: root.size
        height: root.size
        anchors.verticalCenter: parent.verticalCenter
        visible: root.geometry.framed
        radius: root.geometry.frameRadius
        color: root.geometry.fillColor
        border.color: root.geometry.borderColor
        border.width: root.geometry.borderWidth
    }

    KioskMediaSource {
        id: framedMedia
        path: root.hasLogo && root.geometry.framed ? root.logoPath : ""
        resolver: root.resolver
    }

    Image {
        id: roundedPicture
        objectName: "kiosk_brand_logo_rounded_picture"
        x: root.geometry.innerPadding
        y: root.geometry.innerPadding
        width: root.size - 2 * root.geometry.innerPadding
        height: width
        visible: root.rounded && status === Image.Ready
        source: root.roundedSource
        asynchronous: true
        smooth: true
        fillMode: Image.PreserveAspectFit
    }

    KioskMediaSurface {
        id: surface
        objectName: "kiosk_brand_logo_picture"
        x: root.geometry.innerPadding
        y: root.geometry.innerPadding
        width: root.geometry.framed ? root.size - 2 * root.geometry.innerPadding : root.width
        height: root.geometry.framed ? root.size - 2 * root.geometry.innerPadding : root.size
        visible: root.hasLogo && !root.rounded
        path: root.hasLogo && !root.rounded ? root.logoPath : ""
        resolver: root.resolver
        fit: "contain"
        alignment: Qt.AlignCenter
        // A framed moving or remote picture: masked where shaders draw, clipped to its square elsewhere.
        clip: root.geometry.framed
        layer.enabled: root.geometry.framed && !root.rounded && GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: OpacityMask {
            maskSource: clipShape
        }
    }

    Rectangle {
        id: clipShape
        width: surface.width
        height: surface.height
        radius: root.geometry.clipRadius
        visible: false
    }

    KorvaIcon {
        objectName: "kiosk_brand_logo_emblem"
        width: root.size
        height: root.size
        anchors.verticalCenter: parent.verticalCenter
        visible: root.showingEmblem
        name: root.emblemIcon
        outlined: root.emblemOutlined
        size: root.geometry.emblemSize
        color: "white"
    }
}
