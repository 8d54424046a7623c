import QtQuick
import Korva.Ui

// The text block of a promotional slide: its chips, title and subtitle, entering as the slide asks.
// Every size, and how a bounded height is shared between the texts, comes from
// KioskMotionTitleMetrics; the entrance's values from KioskTitleEntrance. Set the width (the widest
// the block may be); the height is the content's.
Item {
    id: root

    property kioskSlide slide
    /// A new key replays the entrance; new texts under the same key are drawn without one.
    property string animationKey
    property bool compact: false
    /// Finite when the owner bounds the block: the texts then shrink to fit it.
    property real availableHeight: Infinity
    property bool reducedMotion: KorvaMotion.reduced
    property int entranceDuration: 520
    /// The entrance's linear progress, 0 to 1.
    readonly property real progress: entrance.progress
    /// How many entrances began.
    readonly property int replayCount: entrance.replayCount

    readonly property kioskMotionTitleLayout layout: KioskMotionTitleMetrics.forHeight(slide, availableHeight, compact)
    // From the hidden measures, never from the texts shown: their heights follow from it.
    readonly property kioskMotionTitleShare share: layout.share(chipRow.height,
                                                                titleMeasure.implicitHeight, titleMeasure.lineCount,
                                                                subtitleMeasure.implicitHeight, subtitleMeasure.lineCount)

    /// How far the content reaches from the start edge; at most the width.
    readonly property real contentWidth: layout.contentWidth(share, chipRow.implicitWidth, title.contentWidth,
                                                             subtitle.contentWidth)

    implicitHeight: share.height

    // A text over a shadow a pixel lower, drawn with the text itself.
    component ShadowedText: Text {
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        lineHeightMode: Text.ProportionalHeight
        style: Text.Raised
    }

    // A text laid out at its largest, never drawn: what the share starts from.
    component Measure: Text {
        visible: false
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        lineHeightMode: Text.ProportionalHeight
        Accessible.ignored: true
    }

    component Chip: Item {
        id: chip

        property kioskMotionTitleLayout layout
        /// The widest the whole chip may be.
        property real maxWidth
        property string label
        property font labelFont
        property color labelColor
        property string glyph
        property bool glyphOutlined
        property bool showsGlyph
        property color glyphColor
        property color fill
        property color borderColor: "transparent"
        property real borderWidth: 0

        implicitWidth: chipContent.implicitWidth
        implicitHeight: chip.layout.chipHeight

        KorvaPill {
            anchors.fill: parent
            color: chip.fill
            borderColor: chip.borderColor
            borderWidth: chip.borderWidth
        }
        Row {
            id: chipContent
            height: parent.height
            leftPadding: chip.showsGlyph ? chip.layout.chipGlyphPadding : chip.layout.chipPadding
            rightPadding: chip.layout.chipPadding
            spacing: chip.layout.chipContentSpacing

            KorvaIcon {
                objectName: "glyph"
                anchors.verticalCenter: parent.verticalCenter
                width: chip.layout.glyphSize
                height: chip.layout.glyphSize
                visible: chip.showsGlyph
                name: chip.glyph
                outlined: chip.glyphOutlined
                size: chip.layout.glyphSize
                color: chip.glyphColor
            }
            Text {
                objectName: "label"
                anchors.verticalCenter: parent.verticalCenter
                width: chip.layout.chipTextWidth(chip.maxWidth, implicitWidth, chip.showsGlyph)
                text: chip.label
                textFormat: Text.PlainText
                font: chip.labelFont
                color: chip.labelColor
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    KioskTitleEntrance {
        id: entrance
        key: root.animationKey
        slide: root.slide
        duration: root.entranceDuration
        reduced: root.reducedMotion
        shown: root.visible
        compact: root.layout.compactSizes
    }

    Measure {
        id: titleMeasure
        width: root.width
        text: root.slide.title
        font: root.layout.titleFont
        lineHeight: root.layout.titleLineHeight
        maximumLineCount: root.layout.titleMaxLines
    }
    Measure {
        id: subtitleMeasure
        width: root.width
        text: root.slide.subtitle
        font: root.layout.subtitleFont
        lineHeight: root.layout.subtitleLineHeight
        maximumLineCount: root.layout.subtitleMaxLines
    }

    // What the entrance moves, fades and scales (about the middle of the start edge).
    Item {
        id: motion
        objectName: "kiosk_motion_title_motion"
        width: root.width
        height: root.height
        y: entrance.frame.offsetY
        opacity: entrance.frame.opacity
        scale: entrance.frame.scale
        transformOrigin: root.LayoutMirroring.enabled ? Item.Right : Item.Left

        Item {
            id: content
            anchors.fill: parent

            Flow {
                id: chipRow
                objectName: "kiosk_motion_title_chips"
                width: root.width
                visible: root.layout.showsChips
                spacing: root.layout.chipSpacing

                Chip {
                    objectName: "kiosk_motion_title_badge"
                    layout: root.layout
                    maxWidth: root.width
                    visible: root.layout.showsBadge
                    label: root.slide.badgeText
                    labelFont: root.layout.badgeFont
                    labelColor: "white"
                    glyph: root.slide.badgeIcon
                    glyphOutlined: root.slide.badgeIconOutlined
                    showsGlyph: root.layout.showsBadgeGlyph
                    glyphColor: root.slide.secondaryColor
                    fill: root.layout.badgeFill
                    borderColor: root.layout.badgeBorder
                    borderWidth: root.layout.chipBorderWidth
                }
                Chip {
                    objectName: "kiosk_motion_title_price"
                    layout: root.layout
                    maxWidth: root.width
                    visible: root.layout.showsPrice
                    label: root.slide.priceText
                    labelFont: root.layout.priceFont
                    labelColor: root.slide.secondaryInk
                    glyph: root.slide.priceIcon
                    glyphOutlined: root.slide.priceIconOutlined
                    showsGlyph: root.layout.showsPriceGlyph
                    glyphColor: root.slide.secondaryInk
                    fill: root.slide.secondaryColor
                }
            }

            ShadowedText {
                id: title
                objectName: "kiosk_motion_title_title"
                y: root.share.titleY
                width: root.width
                height: root.share.titleHeight
                visible: root.share.showsTitle
                text: root.slide.title
                font: root.layout.titleFont
                lineHeight: root.layout.titleLineHeight
                maximumLineCount: root.layout.titleMaxLines
                color: "white"
                styleColor: root.layout.titleShadowColor

                // The fainter, further shadow: the same lines, under the title.
                Text {
                    z: -1
                    y: root.layout.titleFarShadowOffset
                    width: title.width
                    height: title.height
                    text: title.text
                    textFormat: title.textFormat
                    font: title.font
                    color: root.layout.titleFarShadowColor
                    wrapMode: title.wrapMode
                    elide: title.elide
                    maximumLineCount: title.maximumLineCount
                    lineHeightMode: title.lineHeightMode
                    lineHeight: title.lineHeight
                    horizontalAlignment: title.horizontalAlignment
                    Accessible.ignored: true
                }
            }

            ShadowedText {
                id: subtitle
                objectName: "kiosk_motion_title_subtitle"
                y: root.share.subtitleY
                width: root.width
                height: root.share.subtitleHeight
                visible: root.share.showsSubtitle
                text: root.slide.subtitle
                font: root.layout.subtitleFont
                lineHeight: root.layout.subtitleLineHeight
                maximumLineCount: root.layout.subtitleMaxLines
                color: root.layout.subtitleColor
                styleColor: root.layout.subtitleShadowColor
            }
        }

        // Across the content's own extent, not the width it may take.
        KorvaShimmerSweep {
            objectName: "kiosk_motion_title_sweep"
            anchors.left: content.left
            anchors.top: content.top
            width: root.contentWidth
            height: content.height
            source: content
            active: entrance.frame.sweeping
            position: entrance.frame.sweepPosition
            bandOpacity: entrance.frame.sweepOpacity
        }
    }
}
