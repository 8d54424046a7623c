import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Korva.Ui
import Korva.Tv

// The order being called: its number as large as the stage allows, live for a while after it became
// ready, then settled. Each new announcement replays the content's entry.
Item {
    id: hero

    required property tvBoardLayoutMetrics metrics
    required property bool live
    required property string contentKey
    required property string orderNumber
    required property string channelBadge
    required property string statusLabel
    property bool fillsStage: false

    readonly property bool tight: TvBoardLayout.isHeroTight(metrics, height)
    readonly property bool tiny: TvBoardLayout.isHeroTiny(height)
    readonly property real numberSize: TvBoardLayout.heroNumberSize(metrics, fillsStage)
    readonly property real chipTextSize: tight ? 12 : (metrics.isCompact ? 15 : 18)
    readonly property real padding: tight ? 10 : (metrics.isCompact ? 18 : 26)
    readonly property int lookDuration: KorvaMotion.duration(TvBoardLayout.heroLookAnimationMs)
    readonly property real radius: tight ? 16 : 24
    property alias contentSwitch: contentSwitch

    objectName: "tv_hero_spotlight"

    // Drawn by both scene graphs: the software one has no shader effects.
    KorvaRectangularGlow {
        objectName: "tv_hero_glow"
        anchors.fill: card
        glowRadius: hero.tight ? 10 : 22
        spread: 0.15
        cornerRadius: hero.radius + glowRadius
        color: Qt.rgba(52 / 255, 211 / 255, 153 / 255, 0.55)
        opacity: hero.live ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: hero.lookDuration } }
    }

    Rectangle {
        id: card
        anchors.fill: parent
        radius: hero.radius
        color: "#062017"
        border.width: hero.live ? (hero.tight ? 3 : 4) : 2
        border.color: hero.live ? TvBoardLayout.liveBorder : TvBoardLayout.readyGreen
        clip: true
        Behavior on border.width { NumberAnimation { duration: hero.lookDuration } }
        Behavior on border.color { ColorAnimation { duration: hero.lookDuration } }

        // The fill between the rounded corners (inside the live border) as a plain opaque rectangle:
        // the software scene graph skips the glow and the column under it.
        Rectangle {
            x: card.radius
            y: 5
            width: card.width - 2 * card.radius
            height: card.height - 2 * y
            color: card.color
        }

        // The soft green light in the middle, stronger while live. No layers here: under a busy service
        // the software scene graph would draw each of them again on every animated frame.
        Shape {
            id: light
            width: Math.round(card.width)
            height: Math.round(card.height)
            opacity: hero.live ? 1 : 0.55
            Behavior on opacity { NumberAnimation { duration: hero.lookDuration } }
            ShapePath {
                strokeWidth: 0
                strokeColor: "transparent"
                fillGradient: RadialGradient {
                    centerX: light.width / 2; centerY: light.height / 2
                    focalX: centerX; focalY: centerY
                    centerRadius: Math.max(light.width, light.height) * 0.62
                    GradientStop { position: 0.0; color: Qt.rgba(16 / 255, 185 / 255, 129 / 255, 0.34) }
                    GradientStop { position: 0.55; color: Qt.rgba(16 / 255, 185 / 255, 129 / 255, 0.08) }
                    GradientStop { position: 1.0; color: "transparent" }
                }
                startX: 0; startY: 0
                PathLine { x: light.width; y: 0 }
                PathLine { x: light.width; y: light.height }
                PathLine { x: 0; y: light.height }
                PathLine { x: 0; y: 0 }
            }
        }

        KeyedCrossSwitch {
            id: contentSwitch
            objectName: "tv_hero_content_switch"
            anchors.fill: parent
            anchors.margins: hero.padding
            key: hero.contentKey
            // Captured by each instance, so the outgoing content keeps its own number while it fades.
            payload: ({ objectName: hero.contentKey, orderNumber: hero.orderNumber, channelBadge: hero.channelBadge })
            duration: KorvaMotion.duration(TvBoardLayout.heroContentAnimationMs)
            enterScale: KorvaMotion.reduced ? 1 : TvBoardLayout.heroContentStartScale
            enterEasing: Easing.Linear
            exitEasing: Easing.Linear
            scaleEasing: Easing.OutCubic
            sourceComponent: heroContent
            // Each announcement enters without building its content anew.
            reuseInstances: true
        }
    }

    Component {
        id: heroContent
        ColumnLayout {
            id: content
            property string orderNumber
            property string channelBadge

            spacing: hero.tight ? 4 : 10

            Flow {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: content.width
                Layout.preferredWidth: Math.min(content.width, statusChip.implicitWidth
                                                + (channelChip.visible ? channelChip.implicitWidth + spacing : 0))
                spacing: 8
                StatusChip {
                    id: statusChip
                    objectName: "tv_hero_status_chip"
                    maximumWidth: content.width
                    iconName: hero.live ? "campaign" : "check_circle"
                    text: hero.statusLabel
                    textSize: hero.chipTextSize
                    ink: hero.live ? "#052E1C" : TvBoardLayout.readyGreen
                    color: hero.live ? TvBoardLayout.readyGreen : Qt.rgba(16 / 255, 185 / 255, 129 / 255, 0.16)
                    border.width: hero.live ? 0 : 1
                    border.color: Qt.rgba(16 / 255, 185 / 255, 129 / 255, 0.5)
                }
                StatusChip {
                    id: channelChip
                    objectName: "tv_hero_channel_chip"
                    visible: content.channelBadge.length > 0 && !hero.tiny
                    maximumWidth: content.width
                    text: content.channelBadge
                    textSize: hero.chipTextSize
                    color: "#0B1119"
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.14)
                }
            }

            BoardNumberText {
                objectName: "tv_hero_order_number"
                Layout.fillWidth: true
                Layout.fillHeight: true
                maximumSize: hero.numberSize
                text: content.orderNumber
            }

            Row {
                objectName: "tv_hero_counter_message"
                visible: !hero.tiny
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: content.width
                spacing: 8
                KorvaIcon {
                    id: storeIcon
                    name: "storefront"
                    size: hero.chipTextSize * 1.5
                    color: TvBoardLayout.readyGreen
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    width: Math.min(implicitWidth, content.width - storeIcon.width - 8)
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Veuillez retirer votre commande au comptoir"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: KorvaFonts.text
                    font.weight: Font.DemiBold
                    font.pixelSize: hero.chipTextSize * 1.1
                    color: "#D1FAE5"
                }
            }
        }
    }
}
