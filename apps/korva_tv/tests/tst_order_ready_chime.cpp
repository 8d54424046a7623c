// The chime an order-ready plays, heard: the board's controller with its own platform cue, over a client
// that receives the master's frame, on the private sound server of with_sound_server.sh whose null
// sink's monitor is recorded.
#include <QAudioDevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMediaDevices>
#include <QStandardPaths>
#include <QTest>

#include "../../../packages/korva_mesh_client/tests/test_support.h"
#include "../../../platform/tests/sound_recording.h"
#include "tv_board_controller.h"

namespace {

using namespace std::chrono_literals;

/// Louder than anything but the chime: the null sink is digital silence otherwise.
constexpr double threshold = -40.0;

QString frame(const QString &event, const QJsonObject &payload)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("event"), event}, {QStringLiteral("payload"), payload}})
            .toJson(QJsonDocument::Compact));
}

QJsonObject ticket(const QString &id, const QString &status)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("order_number"), QStringLiteral("42")},
            {QStringLiteral("order_type"), QStringLiteral("takeaway")},
            {QStringLiteral("status"), status},
            {QStringLiteral("created_at"), QStringLiteral("2026-12-21T12:00:00")}};
}

} // namespace

class TestOrderReadyChime : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString reason = SoundRecording::unavailableReason(); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        QVERIFY2(SoundRecording::privateServerRunning(),
                 "run through CTest: with_sound_server.sh starts the private sound server this test records");
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(!QMediaDevices::audioOutputs().isEmpty(), "the private sound server shows no output");
        QCOMPARE(QMediaDevices::defaultAudioOutput().description(), QStringLiteral("Korva-null"));
    }

    void orderReadyIsHeardWithin300Ms()
    {
        ClientFixture fixture;
        const std::unique_ptr<RecordingClient> client = fixture.makeClient();
        const QJsonArray orders{ticket(QStringLiteral("k-42"), QStringLiteral("preparing"))};
        client->handleWsMessage(
            frame(QStringLiteral("ORDER_CALLING_UPDATE"), {{QStringLiteral("kitchen_orders"), orders}}));
        // The board as the application makes it: its cue is the platform's, loaded ahead by itself.
        TvBoardController controller(client.get(), fixture.preferences, 10s);
        QVERIFY(controller.soundCue);
        QVERIFY(controller.audioChimeEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(controller.soundCue->isLoaded(), 20000);

        SoundRecording recording;
        QVERIFY2(recording.start(), qPrintable(recording.error()));
        // Half a second of recording first: parec's start-up is behind us.
        QVERIFY2(recording.waitForLength(500ms, 20s), qPrintable(recording.error()));

        // The master's bump to ready arrives; the client announces it on its stream, the board chimes.
        const auto event = SoundRecording::Clock::now();
        client->handleWsMessage(frame(QStringLiteral("KITCHEN_ORDER_BUMPED"),
                                      {{QStringLiteral("order_id"), QStringLiteral("k-42")},
                                       {QStringLiteral("status"), QStringLiteral("ready")}}));
        QTRY_COMPARE(controller.spotlightSequence(), 1);
        QCOMPARE(controller.spotlightOrderId(), QStringLiteral("k-42"));
        const std::chrono::milliseconds recordedAtEvent(recording.length() * 1000 / SoundRecording::rate);
        QVERIFY2(recording.waitForLength(recordedAtEvent + 1500ms, 20s), qPrintable(recording.error()));
        recording.stop();

        const qsizetype at = recording.positionAt(event);
        QVERIFY2(recording.peak(0, at) < 32, "sound before the order was ready");
        const qsizetype onset = recording.firstSoundFrom(at, threshold);
        QVERIFY2(onset >= 0, "no sound reached the output after the order was ready");
        const auto toMs = [](qsizetype samples) { return double(samples) * 1000.0 / SoundRecording::rate; };
        const double delayMs = toMs(onset - at);
        const double soundMs = toMs(recording.soundLengthFrom(at, threshold));
        qInfo("chime: %.1f ms after the order-ready frame, %.0f ms of sound", delayMs, soundMs);
        QVERIFY2(delayMs <= 300,
                 qPrintable(QStringLiteral("heard %1 ms after the order was ready").arg(delayMs)));
        // The whole chime, not a click: it rings for most of its 0.9 s.
        QVERIFY2(soundMs > 500, qPrintable(QStringLiteral("%1 ms of sound").arg(soundMs)));
        controller.dispose();
    }
};

QTEST_GUILESS_MAIN(TestOrderReadyChime)
#include "tst_order_ready_chime.moc"
