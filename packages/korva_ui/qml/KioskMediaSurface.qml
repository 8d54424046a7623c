import QtQuick
import Korva.Ui

// One media reference of the brand identity (a cached file, an application asset or a URL on the
// master), or the fallback while there is nothing to show or the picture cannot be loaded.
// Two picture slots take turns, so the previous picture stays on screen until the next is ready.
Item {
    id: root

    property string path
    /// Any object with an invokable resolveMediaPath(text), such as the satellite client.
    property QtObject resolver: null
    /// "cover", "contain", "fill", "fitWidth" or "fitHeight".
    property string fit: "cover"
    property int alignment: Qt.AlignCenter
    property Component fallback: null

    readonly property bool showingFallback: resolved.showsFallback || d.failed
    readonly property bool showingPicture: d.front !== null && !showingFallback
    /// The natural size of the picture on screen; empty while there is none.
    readonly property size pictureSize: showingPicture
        ? Qt.size(d.front.picture.implicitWidth, d.front.picture.implicitHeight) : Qt.size(0, 0)

    implicitWidth: pictureSize.width
    implicitHeight: pictureSize.height

    component PictureSlot: Item {
        id: slot

        required property KioskMediaSource media
        required property string fit
        required property int alignment
        property url url
        property bool animatedPicture: false
        readonly property Image picture: animatedPicture ? moving : still
        /// Either picture's status moved. Taken from the pictures themselves, not from a binding over
        /// them: the surface answers it by clearing urls, which would re-enter such a binding.
        signal pictureStatusChanged()
        readonly property int fillMode: media.fillModeFor(fit, Qt.size(width, height),
                                                          Qt.size(picture.implicitWidth, picture.implicitHeight))
        readonly property int horizontalAlignment: media.horizontalAlignmentOf(alignment)
        readonly property int verticalAlignment: media.verticalAlignmentOf(alignment)

        anchors.fill: parent

        Image {
            id: still
            anchors.fill: parent
            source: slot.animatedPicture ? "" : slot.url
            asynchronous: true
            smooth: true
            fillMode: slot.fillMode
            horizontalAlignment: slot.horizontalAlignment
            verticalAlignment: slot.verticalAlignment
            onStatusChanged: slot.pictureStatusChanged()
        }
        AnimatedImage {
            id: moving
            anchors.fill: parent
            source: slot.animatedPicture ? slot.url : ""
            asynchronous: true
            smooth: true
            playing: slot.visible
            fillMode: slot.fillMode
            horizontalAlignment: slot.horizontalAlignment
            verticalAlignment: slot.verticalAlignment
            onStatusChanged: slot.pictureStatusChanged()
        }
    }

    KioskMediaSource {
        id: resolved
        path: root.path
        resolver: root.resolver
        onChanged: d.load()
    }

    QtObject {
        id: d

        property PictureSlot front: null
        property bool failed: false

        function same(a, b) {
            return String(a) === String(b);
        }

        function load() {
            failed = false;
            const back = front === first ? second : first;
            if (resolved.showsFallback) {
                first.url = "";
                second.url = "";
                front = null;
                return;
            }
            if (front !== null && d.same(front.url, resolved.source) && front.animatedPicture === resolved.animated) {
                back.url = "";
                return;
            }
            back.animatedPicture = resolved.animated;
            back.url = resolved.source;
            settle(back);
        }

        // Called on every status change of a slot's pictures; a slot loading a superseded source is ignored.
        function settle(slot) {
            if (String(slot.url) === "" || !d.same(slot.url, resolved.source) || resolved.showsFallback)
                return;
            const status = slot.picture.status;
            if (status === Image.Ready && front !== slot) {
                const previous = front;
                front = slot;
                if (previous !== null)
                    previous.url = "";
            } else if (status === Image.Error) {
                failed = true;
                first.url = "";
                second.url = "";
                front = null;
            }
        }
    }

    PictureSlot {
        id: first
        media: resolved
        fit: root.fit
        alignment: root.alignment
        visible: d.front === first && !root.showingFallback
        onPictureStatusChanged: d.settle(first)
    }
    PictureSlot {
        id: second
        media: resolved
        fit: root.fit
        alignment: root.alignment
        visible: d.front === second && !root.showingFallback
        onPictureStatusChanged: d.settle(second)
    }

    Loader {
        anchors.fill: parent
        active: root.showingFallback && root.fallback !== null
        sourceComponent: root.fallback
    }

    Component.onCompleted: d.load()
}
