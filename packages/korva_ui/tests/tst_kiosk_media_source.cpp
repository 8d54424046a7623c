/*
 * Checks how KioskMediaSource turns a path, and the answer of an optional resolver, into a kind, a
 * source URL, an effective path and an animation flag. Most cases are table rows written with a
 * {dir} marker, which expand() replaces by the temporary folder known at run time. TableResolver
 * plays the resolver and logs its questions, so the tests can also tell when it is asked. The
 * remaining tests cover files that vanish, resolvers that change or disappear, and the static
 * helpers for fill mode and alignment.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "kiosk_media_source.h"

namespace {

/// Answers from a table and counts what it was asked, as the satellite client's resolver would be.
class TableResolver : public QObject {
    Q_OBJECT
public:
    // Logs the question before answering, so texts without an entry are counted too. For those the
    // hash returns an empty string, meaning no answer.
    Q_INVOKABLE QString resolveMediaPath(const QString &raw)
    {
        calls.append(raw);
        return answers.value(raw);
    }
    QHash<QString, QString> answers;
    // Questions in the order they came, repeats included. Tests clear it to count from a chosen
    // moment.
    QStringList calls;

Q_SIGNALS:
    // Tells a media source that answers may have changed and that it should ask again.
    void changed();
};

// True only if the file opened and took every byte. The file is closed on return, so its content
// is on disk for the code under test.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestKioskMediaSource : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Takes a copy because replace() changes the string in place. Text without the marker comes
    // back unchanged, so the function can be applied to every column.
    QString expand(QString text) const { return text.replace(QStringLiteral("{dir}"), m_dir.path()); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Neither file holds a complete picture: existence and name are enough for the kind and
        // the animation flag, and nothing is decoded here.
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("logo.png")), "png"));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("clip.gif")), "GIF89a"));
        // A path that exists without being a file, for the row that expects no picture from it.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    }

    // An empty answer means the resolver was not asked about that text, or knows nothing better.
    void effectivePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<KioskMediaSource::Kind>("kind");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("effectivePath");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<int>("calls");
        using Kind = KioskMediaSource::Kind;

        // Three spaces trim to nothing, so there is no text to ask about and the count stays at 0.
        QTest::newRow("blank, resolver not asked")
            << QStringLiteral("   ") << QString() << Kind::None << QString() << QString() << false << 0;
        // Both sides are trimmed: " logo " is asked as "logo", and the spaces around the answer
        // are dropped before the file is looked up.
        QTest::newRow("answer trimmed")
            << QStringLiteral(" logo ") << QStringLiteral("  {dir}/logo.png ") << Kind::File
            << QStringLiteral("file://{dir}/logo.png") << QStringLiteral("{dir}/logo.png") << false << 1;
        QTest::newRow("no answer, trimmed input")
            << QStringLiteral(" {dir}/logo.png ") << QString() << Kind::File
            << QStringLiteral("file://{dir}/logo.png") << QStringLiteral("{dir}/logo.png") << false << 1;
        // An answer made of spaces counts as none, so the input path is used.
        QTest::newRow("blank answer, trimmed input")
            << QStringLiteral("{dir}/logo.png") << QStringLiteral("  ") << Kind::File
            << QStringLiteral("file://{dir}/logo.png") << QStringLiteral("{dir}/logo.png") << false << 1;
        // A path below assets/ is mapped under qrc:/korva/, while the effective path stays as
        // written. The space survives because QUrl::toString() shows it decoded.
        QTest::newRow("application asset")
            << QStringLiteral("assets/images/brand/mark one.png") << QString() << Kind::Asset
            << QStringLiteral("qrc:/korva/assets/images/brand/mark one.png")
            << QStringLiteral("assets/images/brand/mark one.png") << false << 1;
        QTest::newRow("master url") << QStringLiteral("logo.png")
                                    << QStringLiteral("http://127.0.0.1:8089/api/media/logo.png")
                                    << Kind::Remote
                                    << QStringLiteral("http://127.0.0.1:8089/api/media/logo.png")
                                    << QStringLiteral("http://127.0.0.1:8089/api/media/logo.png") << false
                                    << 1;
        // The resolver is asked even about a full URL; without an answer the URL is used itself.
        // Its .gif ending marks it as animated, just as for a local file.
        QTest::newRow("secure url") << QStringLiteral("https://127.0.0.1/clip.gif") << QString()
                                    << Kind::Remote << QStringLiteral("https://127.0.0.1/clip.gif")
                                    << QStringLiteral("https://127.0.0.1/clip.gif") << true << 1;
        // The scheme is compared with its case, so this text is taken for a local path, and no
        // such file exists.
        QTest::newRow("capital scheme is a missing file")
            << QStringLiteral("HTTP://127.0.0.1/logo.png") << QString() << Kind::None << QString()
            << QStringLiteral("HTTP://127.0.0.1/logo.png") << false << 1;
        QTest::newRow("file uri") << QStringLiteral("logo") << QStringLiteral("file://{dir}/logo.png")
                                  << Kind::File << QStringLiteral("file://{dir}/logo.png")
                                  << QStringLiteral("file://{dir}/logo.png") << false << 1;
        QTest::newRow("animated file")
            << QStringLiteral("{dir}/clip.gif") << QString() << Kind::File
            << QStringLiteral("file://{dir}/clip.gif") << QStringLiteral("{dir}/clip.gif") << true << 1;
        // The effective path still names what was looked for, although there is no source to show.
        QTest::newRow("missing file") << QStringLiteral("{dir}/gone.png") << QString() << Kind::None
                                      << QString() << QStringLiteral("{dir}/gone.png") << false << 1;
        QTest::newRow("folder") << QStringLiteral("{dir}/folder") << QString() << Kind::None << QString()
                                << QStringLiteral("{dir}/folder") << false << 1;
        QTest::newRow("package path is not an asset")
            << QStringLiteral("packages/korva_ui/mark.png") << QString() << Kind::None << QString()
            << QStringLiteral("packages/korva_ui/mark.png") << false << 1;
    }
    void effectivePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, answer);
        QFETCH(KioskMediaSource::Kind, kind);
        QFETCH(QString, source);
        QFETCH(QString, effectivePath);
        QFETCH(bool, animated);
        QFETCH(int, calls);
        TableResolver resolver;
        // The question is expected in trimmed form, so the table has to be keyed the same way or
        // the lookup would miss.
        const QString asked = expand(path).trimmed();
        if (!answer.isEmpty())
            resolver.answers.insert(asked, expand(answer));

        KioskMediaSource media;
        media.setResolver(&resolver);
        // Cleared after the resolver is attached, so the count covers what setPath() asks, which
        // is at most one question.
        resolver.calls.clear();
        media.setPath(expand(path));

        QCOMPARE(media.kind(), kind);
        // The fallback shows exactly when no kind could be determined.
        QCOMPARE(media.showsFallback(), kind == KioskMediaSource::Kind::None);
        QCOMPARE(media.source().toString(), expand(source));
        QCOMPARE(media.effectivePath(), expand(effectivePath));
        QCOMPARE(media.animated(), animated);
        QCOMPARE(resolver.calls.size(), calls);
        if (calls > 0)
            QCOMPARE(resolver.calls.first(), asked);
    }

    void withoutResolverThePathIsUsed()
    {
        KioskMediaSource media;
        media.setPath(m_dir.filePath(QStringLiteral("logo.png")));
        QCOMPARE(media.kind(), KioskMediaSource::Kind::File);
    }

    void vanishedFileShowsTheFallbackOnTheNextBuild()
    {
        const QString path = m_dir.filePath(QStringLiteral("soon_gone.png"));
        QVERIFY(writeFile(path, "png"));
        KioskMediaSource media;
        media.setPath(path);
        QCOMPARE(media.kind(), KioskMediaSource::Kind::File);

        // The spy starts after the first resolution, so it counts changes from the removal
        // onwards.
        QSignalSpy changed(&media, &KioskMediaSource::changed);
        QVERIFY(QFile::remove(path));
        media.refresh();
        QVERIFY(media.showsFallback());
        QVERIFY(media.source().isEmpty());
        QCOMPARE(changed.size(), 1);
        // A second refresh finds the same state and stays silent, so the count remains 1.
        media.refresh();
        QCOMPARE(changed.size(), 1);
    }

    void resolverAnnouncementsResolveAgain()
    {
        TableResolver resolver;
        resolver.answers.insert(QStringLiteral("logo.png"),
                                QStringLiteral("http://127.0.0.1:8089/api/media/logo.png"));
        KioskMediaSource media;
        media.setPath(QStringLiteral("logo.png"));
        // The path is already set here, so attaching a resolver has to resolve it again by itself.
        media.setResolver(&resolver);
        QCOMPARE(media.kind(), KioskMediaSource::Kind::Remote);

        // The file arrived in the cache.
        QSignalSpy changed(&media, &KioskMediaSource::changed);
        // The same question now has a local answer. Nothing happens until the resolver announces
        // it, and then a single change is reported.
        resolver.answers.insert(QStringLiteral("logo.png"), m_dir.filePath(QStringLiteral("logo.png")));
        Q_EMIT resolver.changed();
        QCOMPARE(media.kind(), KioskMediaSource::Kind::File);
        QCOMPARE(changed.size(), 1);

        // A resolver that goes away leaves the path to stand for itself.
        resolver.calls.clear();
        media.setResolver(nullptr);
        // A detached resolver may still emit. The empty log shows that the source no longer
        // listens to it.
        Q_EMIT resolver.changed();
        QVERIFY(resolver.calls.isEmpty());
        QCOMPARE(media.effectivePath(), QStringLiteral("logo.png"));
    }

    // The inner block destroys the resolver while the source lives on. The pointer must then read
    // null and the path must be resolved without it.
    void destroyedResolverIsForgotten()
    {
        KioskMediaSource media;
        {
            TableResolver resolver;
            resolver.answers.insert(QStringLiteral("logo.png"), QStringLiteral("https://127.0.0.1/logo.png"));
            media.setResolver(&resolver);
            media.setPath(QStringLiteral("logo.png"));
            QCOMPARE(media.kind(), KioskMediaSource::Kind::Remote);
        }
        QCOMPARE(media.resolver(), nullptr);
        QCOMPARE(media.effectivePath(), QStringLiteral("logo.png"));
    }

    void fillMode_data()
    {
        QTest::addColumn<QString>("fit");
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<int>("fillMode");
        // The column holds ints, so the enum values are converted once here.
        const int crop = KioskMediaSource::PreserveAspectCrop;
        const int fit = KioskMediaSource::PreserveAspectFit;
        // The box is 200 × 100.
        QTest::newRow("cover") << QStringLiteral("cover") << QSizeF(50, 50) << crop;
        QTest::newRow("contain") << QStringLiteral("contain") << QSizeF(50, 50) << fit;
        QTest::newRow("fill") << QStringLiteral("fill") << QSizeF(50, 50) << int(KioskMediaSource::Stretch);
        // Fitting the width scales 50 × 50 by 4 to 200 × 200, which is taller than the box and has
        // to be cropped.
        QTest::newRow("fit width, square picture") << QStringLiteral("fitWidth") << QSizeF(50, 50) << crop;
        // Here 400 × 50 shrinks by half to 200 × 25, which fits, so nothing is cropped.
        QTest::newRow("fit width, panorama") << QStringLiteral("fitWidth") << QSizeF(400, 50) << fit;
        QTest::newRow("fit height, square picture") << QStringLiteral("fitHeight") << QSizeF(50, 50) << fit;
        // Fitting the height doubles 400 × 50 to 800 × 100, which is wider than the box, whereas
        // the square becomes 100 × 100 and fits.
        QTest::newRow("fit height, panorama") << QStringLiteral("fitHeight") << QSizeF(400, 50) << crop;
        // Without a known picture size the comparison is impossible, and the whole picture is
        // shown, as for an unknown fit.
        QTest::newRow("fit width, picture unknown") << QStringLiteral("fitWidth") << QSizeF() << fit;
        QTest::newRow("unknown fit") << QStringLiteral("scaleDown") << QSizeF(50, 50) << fit;
    }
    void fillMode()
    {
        QFETCH(QString, fit);
        QFETCH(QSizeF, picture);
        QFETCH(int, fillMode);
        QCOMPARE(KioskMediaSource::fillModeFor(fit, QSizeF(200, 100), picture), fillMode);
    }

    // The combined flags are split into one value per axis. An axis without a flag is centred, so
    // 0 gives the centre on both and right alone is centred vertically.
    void alignment_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        QTest::newRow("centre") << int(Qt::AlignCenter) << int(Qt::AlignHCenter) << int(Qt::AlignVCenter);
        QTest::newRow("unset") << 0 << int(Qt::AlignHCenter) << int(Qt::AlignVCenter);
        QTest::newRow("top left") << int(Qt::AlignTop | Qt::AlignLeft) << int(Qt::AlignLeft)
                                  << int(Qt::AlignTop);
        QTest::newRow("bottom right")
            << int(Qt::AlignBottom | Qt::AlignRight) << int(Qt::AlignRight) << int(Qt::AlignBottom);
        QTest::newRow("right only") << int(Qt::AlignRight) << int(Qt::AlignRight) << int(Qt::AlignVCenter);
    }
    void alignment()
    {
        QFETCH(int, alignment);
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        QCOMPARE(KioskMediaSource::horizontalAlignmentOf(alignment), horizontal);
        QCOMPARE(KioskMediaSource::verticalAlignmentOf(alignment), vertical);
    }
};

// Runs on a core application without a GUI, which is enough because no test here opens a window.
QTEST_GUILESS_MAIN(TestKioskMediaSource)
#include "tst_kiosk_media_source.moc"
