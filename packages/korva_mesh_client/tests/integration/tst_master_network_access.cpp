#include <memory>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include "integration_support.h"
#include "master_network_access_factory.h"
#include "qml_warning_support.h"

using namespace Qt::StringLiterals;

namespace {

/// Image.status values.
enum PictureStatus { Null = 0, Ready = 1, Loading = 2, Error = 3 };

/// A still picture the master serves under /api/media/.
QString stillPictureOf(const MasterSimulator &master)
{
    for (const QJsonValue &entry : master.mediaManifest()) {
        const QString name = entry.toObject().value(QLatin1StringView("filename")).toString();
        if (name.endsWith(u".png") || name.endsWith(u".jpg"))
            return name;
    }
    return {};
}

/// The two masters of a test, and a client paired with the first.
struct Masters {
    MasterSimulator first{loopbackMaster()};
    MasterSimulator second{loopbackMaster()};
    LiveFixture live;
    QString picture;

    bool start()
    {
        if (!first.start() || !second.start())
            return false;
        picture = stillPictureOf(first);
        return !picture.isEmpty() && live.connectTo(first);
    }
    MasterSimulator &named(const QString &name) { return name == u"first" ? first : second; }
};

/// An engine whose network access is the factory's, as the application's is.
struct PictureEngine {
    std::unique_ptr<MasterNetworkAccessFactory> networkAccess;
    QQmlEngine engine;

    explicit PictureEngine(KorvaSatelliteClient *client)
        : networkAccess(std::make_unique<MasterNetworkAccessFactory>(client))
    {
        engine.setNetworkAccessManagerFactory(networkAccess.get());
    }

    /// Loads `url` into an Image and waits for it to end up ready or failed; its status.
    int load(const QUrl &url)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nImage { property url address; source: address }\n",
                          QUrl(QStringLiteral("qrc:/tst_master_network_access/Picture.qml")));
        const std::unique_ptr<QObject> image(
            component.createWithInitialProperties({{QStringLiteral("address"), url}}));
        if (!image)
            return -1;
        const auto status = [&image] { return image->property("status").toInt(); };
        if (!QTest::qWaitFor([&] { return status() == Ready || status() == Error; }, 10'000))
            return -1;
        return status();
    }
};

/// Each load asks for an address of its own: Qt keeps what it fetched, by address, for the whole process.
QUrl mediaUrl(const QString &origin, quint16 port, const QString &name)
{
    static int loads = 0;
    const QString address = QStringLiteral("http://%1:%2/api/media/%3?load=%4");
    return QUrl(address.arg(origin).arg(port).arg(name).arg(++loads));
}

/// The one request that master received for `url`; its absence fails the caller.
std::optional<RecordedRequest> requestFor(const MasterSimulator &master, const QUrl &url)
{
    std::optional<RecordedRequest> found;
    for (const RecordedRequest &request : master.requestsTo(url.path())) {
        if (request.query.toString() == url.query()) {
            if (found)
                return std::nullopt;
            found = request;
        }
    }
    return found;
}

/// The master refuses a picture asked for without the lease; the Image says so once.
void expectRefusal()
{
    const QRegularExpression refusal(
        QStringLiteral("Picture.qml:\\d+:\\d+: QML Picture: Host requires authentication$"));
    QTest::ignoreMessage(QtWarningMsg, refusal);
}

} // namespace

/// What a screen fetches through the QML engine: the lease goes to the master's own origin only.
class TestMasterNetworkAccess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QmlWarnings::failOnQmlWarnings(); }
    void cleanup() { QmlWarnings::failOnQmlWarnings(); }

    void onlyTheMastersOriginGetsTheLease_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("askedOf");    ///< the master whose port the address names
        QTest::addColumn<QString>("answeredBy"); ///< the master that finally receives the request
        QTest::addColumn<bool>("redirected");    ///< the first master redirects to the second
        QTest::addColumn<bool>("withLease");
        QTest::newRow("the master") << u"127.0.0.1"_s << u"first"_s << u"first"_s << false << true;
        QTest::newRow("another port on loopback")
            << u"127.0.0.1"_s << u"second"_s << u"second"_s << false << false;
        QTest::newRow("the master's port under another name")
            << u"localhost"_s << u"first"_s << u"first"_s << false << false;
        QTest::newRow("a redirect from the master to another port")
            << u"127.0.0.1"_s << u"first"_s << u"second"_s << true << false;
    }
    void onlyTheMastersOriginGetsTheLease()
    {
        QFETCH(QString, host);
        QFETCH(QString, askedOf);
        QFETCH(QString, answeredBy);
        QFETCH(bool, redirected);
        QFETCH(bool, withLease);
        Masters masters;
        QVERIFY(masters.start());
        const QUrl url = mediaUrl(host, masters.named(askedOf).port(), masters.picture);
        QUrl target = url;
        if (redirected) {
            target.setPort(masters.second.port());
            masters.first.setFault(url.path(), SimFault::redirect(target.toEncoded()));
        }
        PictureEngine screen(masters.live.client.get());
        if (!withLease)
            expectRefusal();
        QCOMPARE(screen.load(url), withLease ? Ready : Error);

        if (redirected) {
            // The master itself was asked with the lease, and its redirect was not followed with it.
            const auto asked = requestFor(masters.first, url);
            QVERIFY(asked);
            QVERIFY(asked->hasHeader("Authorization"));
        }
        const auto received = requestFor(masters.named(answeredBy), target);
        QVERIFY(received);
        const QByteArray bearer = "Bearer " + masters.live.client->leaseToken().value_or(QString()).toUtf8();
        QCOMPARE(received->header("Authorization"), withLease ? bearer : QByteArray());
        QCOMPARE(received->hasHeader("X-Korva-Device-Id"), withLease);
        QCOMPARE(received->hasHeader("X-Korva-App-Type"), withLease);
        QVERIFY(!received->hasHeader("Content-Type"));
        if (withLease)
            QCOMPARE(received->header("X-Korva-Device-Id"), masters.live.client->deviceId().toUtf8());
    }

    void theLeaseFollowsTheMaster_data()
    {
        QTest::addColumn<QString>("askedOf");
        QTest::addColumn<bool>("withLease");
        QTest::newRow("the new master") << u"second"_s << true;
        QTest::newRow("the former master") << u"first"_s << false;
    }
    void theLeaseFollowsTheMaster()
    {
        QFETCH(QString, askedOf);
        QFETCH(bool, withLease);
        Masters masters;
        QVERIFY(masters.start());
        // One engine throughout: its managers, made on QML's threads before the move, read the new master.
        PictureEngine screen(masters.live.client.get());
        QCOMPARE(screen.load(mediaUrl(u"127.0.0.1"_s, masters.first.port(), masters.picture)), Ready);
        QVERIFY(masters.live.connectTo(masters.second));
        QCOMPARE(masters.live.client->masterPort(), int(masters.second.port()));

        MasterSimulator &master = masters.named(askedOf);
        const QUrl url = mediaUrl(u"127.0.0.1"_s, master.port(), masters.picture);
        if (!withLease)
            expectRefusal();
        QCOMPARE(screen.load(url), withLease ? Ready : Error);
        const auto received = requestFor(master, url);
        QVERIFY(received);
        const QByteArray bearer = "Bearer " + masters.live.client->leaseToken().value_or(QString()).toUtf8();
        QCOMPARE(received->header("Authorization"), withLease ? bearer : QByteArray());
        QCOMPARE(received->hasHeader("X-Korva-Device-Id"), withLease);
    }
};

QTEST_MAIN(TestMasterNetworkAccess)
#include "tst_master_network_access.moc"
