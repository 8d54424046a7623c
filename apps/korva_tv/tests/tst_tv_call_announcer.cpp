/*
 * Drives the call queue with a fake voice, so that a test decides when a spoken call ends. Tickets
 * go into the announcer, which waits out its lead-in, hands one sentence to the speaker and takes
 * the next when the speaker reports the end or the longest call time runs out. The fake records
 * sentences, locales and stops, and fails a test whose calls overlap. Each test gets a new speaker
 * and announcer from init().
 */
#include <QJsonObject>
#include <QTest>

#include "korva_locale.h"
#include "models/restaurant/kitchen_order_model.h"
#include "speech_voice.h"
#include "tv_call_announcer.h"

namespace {

using namespace std::chrono_literals;

/// Says nothing: records what it is asked and ends a call when told (or never).
class FakeSpeaker final : public KorvaSpeaker {
public:
    QStringList said;
    QList<QLocale> locales;
    int stops = 0;
    bool speaking = false;
    bool useLocale(const QLocale &locale) override
    {
        locales.append(locale);
        return true;
    }
    void say(const QString &text) override
    {
        // Never two at once: the queue must wait for the end of the one before.
        QVERIFY2(!speaking, qPrintable(QStringLiteral("\"%1\" said over another call").arg(text)));
        speaking = true;
        said.append(text);
    }
    void stop() override
    {
        ++stops;
        end();
    }
    bool isSpeaking() const override { return speaking; }
    // The flag is cleared before finished() goes out, because a directly connected slot may call
    // say() from inside the signal and would otherwise trip the overlap check. Ending while silent
    // emits nothing, so a stray stop() cannot advance the queue.
    void end()
    {
        if (!speaking)
            return;
        speaking = false;
        Q_EMIT finished();
    }
};

// Builds an order already in the ready state; the id derives from the number, so "101" becomes
// "ko-101" and tickets with different numbers are different orders.
KitchenOrder ticket(const QString &number, const QString &type = QStringLiteral("counter"))
{
    return KitchenOrder::fromMap({{QStringLiteral("id"), QStringLiteral("ko-") + number},
                                  {QStringLiteral("order_number"), number},
                                  {QStringLiteral("order_type"), type},
                                  {QStringLiteral("status"), QStringLiteral("ready")},
                                  {QStringLiteral("created_at"), QStringLiteral("2026-12-21T12:00:00")}});
}

} // namespace

class TestTvCallAnnouncer : public QObject {
    Q_OBJECT

    FakeSpeaker *m_speaker = nullptr;
    std::unique_ptr<TvCallAnnouncer> m_announcer;

private Q_SLOTS:
    void init()
    {
        m_speaker = new FakeSpeaker;
        m_announcer = std::make_unique<TvCallAnnouncer>(m_speaker);
        // Set before the first call, so every wait in the tests below can be counted in lead-ins
        // of 10 ms.
        m_announcer->leadIn = 10ms;
    }
    void cleanup() { m_announcer.reset(); }

    void rapidReadiesAreCalledInTurnWithoutOverlap()
    {
        m_announcer->call(ticket(QStringLiteral("101")));
        m_announcer->call(ticket(QStringLiteral("102"), QStringLiteral("kiosk")));
        m_announcer->call(ticket(QStringLiteral("103")));
        // The chime rings first.
        QVERIFY(m_speaker->said.isEmpty());
        QTRY_COMPARE(m_speaker->said.size(), 1);
        QCOMPARE(m_speaker->said.first(),
                 QStringLiteral("Commande 101, votre commande est prête au comptoir."));
        // The call being spoken no longer counts as waiting: three were made, one is in the air,
        // two remain.
        QCOMPARE(m_announcer->waitingCalls(), 2);
        // Four lead-ins pass without the speaker ending, so only the running call can be what
        // holds the second one back.
        QTest::qWait(40);
        QCOMPARE(m_speaker->said.size(), 1);
        m_speaker->end();
        QTRY_COMPARE(m_speaker->said.size(), 2);
        QCOMPARE(m_speaker->said.last(),
                 QStringLiteral("Commande 102, votre commande est prête à la borne."));
        m_speaker->end();
        QTRY_COMPARE(m_speaker->said.size(), 3);
        m_speaker->end();
        QCOMPARE(m_announcer->waitingCalls(), 0);
        QVERIFY(!m_announcer->isSpeaking());
        // One entry for three calls: the voice is given its locale once and not again while the
        // language stays the same.
        QCOMPARE(m_speaker->locales, QList<QLocale>{KorvaLocaleNotifier::french()});
    }

    void callsTakeTheBoardsLanguage()
    {
        m_announcer->setLocale(KorvaLocaleNotifier::arabic());
        m_announcer->call(ticket(QStringLiteral("106")));
        QTRY_COMPARE(m_speaker->said.size(), 1);
        QCOMPARE(m_speaker->said.first(), QStringLiteral("الطلب رقم 106، طلبكم جاهز عند الشباك."));
        QCOMPARE(m_speaker->locales, QList<QLocale>{KorvaLocaleNotifier::arabic()});
        m_speaker->end();
        m_announcer->setLocale(KorvaLocaleNotifier::french());
        m_announcer->call(ticket(QStringLiteral("107")));
        QTRY_COMPARE(m_speaker->said.size(), 2);
        QCOMPARE(m_speaker->locales.last(), KorvaLocaleNotifier::french());
    }

    void aCallThatNeverEndsIsGivenUp()
    {
        // The limit is what moves the queue on here, since the test never calls end().
        m_announcer->longestCall = 30ms;
        m_announcer->call(ticket(QStringLiteral("201")));
        m_announcer->call(ticket(QStringLiteral("202")));
        QTRY_COMPARE(m_speaker->said.size(), 1);
        // The speaker never reports the end: the next call still comes.
        m_speaker->speaking = false;
        // The flag was reset by hand, without finished(), so this second sentence can come only
        // from the 30 ms limit.
        QTRY_COMPARE(m_speaker->said.size(), 2);
    }

    void disposingDropsTheWaitingCalls()
    {
        m_announcer->call(ticket(QStringLiteral("301")));
        m_announcer->call(ticket(QStringLiteral("302")));
        QTRY_COMPARE(m_speaker->said.size(), 1);
        m_announcer->dispose();
        m_announcer->dispose();
        // A second dispose() is harmless and does not stop the speaker again.
        QCOMPARE(m_speaker->stops, 1);
        QCOMPARE(m_announcer->waitingCalls(), 0);
        m_announcer->call(ticket(QStringLiteral("303")));
        // Longer than the lead-in, so both the dropped 302 and the late 303 would have been heard
        // by now.
        QTest::qWait(40);
        QCOMPARE(m_speaker->said.size(), 1);
    }

    void nothingToSayIsNotQueued()
    {
        // Blanks and a dash leave no number to read out, so the ticket is refused at call() rather
        // than spoken as an empty sentence.
        m_announcer->call(ticket(QStringLiteral(" - ")));
        QCOMPARE(m_announcer->waitingCalls(), 0);
        QTest::qWait(30);
        QVERIFY(m_speaker->said.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTvCallAnnouncer)
#include "tst_tv_call_announcer.moc"
