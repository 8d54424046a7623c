/*
 * Checks pure functions for sizes, texts and refusal rules, then a list model that is updated by
 * key. The functions are called statically, with rows that Qt Test feeds one at a time from a
 * _data slot to the slot of the same name, so those cases share no state. The main model test is
 * different: it drives one model through a series of lists while its signal counters keep adding
 * up, so its steps depend on their order. Expected texts are written out in full, so a change of
 * wording has to be made here as well.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "korva_discovered_master_model.h"
#include "korva_pairing_layout.h"
#include "korva_pairing_texts.h"

namespace {

// Builds one entry with designated initialisers, which C++ requires in the order the fields are
// declared. Without the last argument the master asks for no code.
DiscoveredMasterPos master(const QString &ip, qint64 port, const QString &store, bool codeRequired = false)
{
    return DiscoveredMasterPos(
        {.ip = ip, .port = port, .storeName = store, .pairingCodeRequired = codeRequired});
}

// Lists the keys in row order, so one comparison checks both which rows are present and how they
// are ordered.
QStringList keysOf(const KorvaDiscoveredMasterModel &model)
{
    QStringList keys;
    for (const auto &row : model.rows())
        keys.append(row.key);
    return keys;
}

} // namespace

// Lets Qt Test carry the enum as a table column and give it back through QFETCH. The macro
// specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(SatelliteConnectionState)
Q_DECLARE_METATYPE(SatelliteAppType)

/// The pairing screen's arithmetic, texts and list of masters, without any window.
class TestKorvaPairingScreenLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutChoice_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<double>("content");
        QTest::newRow("phone") << 390.0 << false << 390.0;
        QTest::newRow("859 is compact") << 859.0 << false << 859.0;
        QTest::newRow("860 is wide") << 860.0 << true << 860.0;
        QTest::newRow("1439 uses all of it") << 1439.0 << true << 1439.0;
        // The content is not simply the smaller of the width and 1320: 1439 is still used in full,
        // and one pixel more drops it to 1320.
        QTest::newRow("1440 stops at 1320") << 1440.0 << true << 1320.0;
        QTest::newRow("1920") << 1920.0 << true << 1320.0;
        QTest::newRow("4K") << 3840.0 << true << 1320.0;
        QTest::newRow("nothing") << -5.0 << false << 0.0;
    }
    void layoutChoice()
    {
        QFETCH(double, width);
        QFETCH(bool, wide);
        QFETCH(double, content);
        QCOMPARE(KorvaPairingLayout::isWide(width), wide);
        QCOMPARE(KorvaPairingLayout::contentWidth(width), content);
    }

    // Two pairs of columns share a row once the spacing is taken off: 38% and 62% for the side
    // panel and the stage, 65% and 35% for the address and the port.
    void columnShares_data()
    {
        QTest::addColumn<double>("row");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<double>("side");
        QTest::addColumn<double>("stage");
        QTest::addColumn<double>("ip");
        QTest::addColumn<double>("port");
        QTest::newRow("no spacing") << 1000.0 << 0.0 << 380.0 << 620.0 << 650.0 << 350.0;
        // 1032 - 32 leaves 1000, so the shares equal those of the first row. Taking the shares
        // before the spacing would give 392.16 for the side panel and overflow the row.
        QTest::newRow("spacing taken first") << 1032.0 << 32.0 << 380.0 << 620.0 << 650.0 << 350.0;
        QTest::newRow("spacing wider than the row") << 10.0 << 20.0 << 0.0 << 0.0 << 0.0 << 0.0;
    }
    void columnShares()
    {
        QFETCH(double, row);
        QFETCH(double, spacing);
        QFETCH(double, side);
        QFETCH(double, stage);
        QFETCH(double, ip);
        QFETCH(double, port);
        QCOMPARE(KorvaPairingLayout::sidePanelWidth(row, spacing), side);
        QCOMPARE(KorvaPairingLayout::stageWidth(row, spacing), stage);
        QCOMPARE(KorvaPairingLayout::ipColumnWidth(row, spacing), ip);
        QCOMPARE(KorvaPairingLayout::portColumnWidth(row, spacing), port);
    }

    // A card is compact when it is narrower than 400 or when the screen is narrower than 440. The
    // form turns narrow on the screen width alone, below 420.
    void compactForms_data()
    {
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("card");
        QTest::addColumn<bool>("compactCard");
        QTest::addColumn<bool>("narrowForm");
        QTest::newRow("wide screen, wide card") << 1920.0 << 760.0 << false << false;
        QTest::newRow("card of 400") << 1920.0 << 400.0 << false << false;
        QTest::newRow("card of 399 on a wide screen") << 1920.0 << 399.0 << true << false;
        QTest::newRow("screen of 440") << 440.0 << 408.0 << false << false;
        // The card of 420 is wide enough by itself, so this row proves that the screen alone can
        // make it compact.
        QTest::newRow("screen of 439") << 439.0 << 420.0 << true << false;
        QTest::newRow("screen of 420") << 420.0 << 388.0 << true << false;
        QTest::newRow("screen of 419") << 419.0 << 387.0 << true << true;
    }
    void compactForms()
    {
        QFETCH(double, screen);
        QFETCH(double, card);
        QFETCH(bool, compactCard);
        QFETCH(bool, narrowForm);
        QCOMPARE(KorvaPairingLayout::isCompactCard(screen, card), compactCard);
        QCOMPARE(KorvaPairingLayout::isNarrowForm(screen), narrowForm);
    }

    void sideBySide_data()
    {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<double>("available");
        QTest::addColumn<bool>("fits");
        QTest::newRow("room to spare") << 200.0 << 300.0 << 600.0 << true;
        // 200 + 300 plus the gap of 16 passed by the test is 516, and an exact fit counts as
        // fitting.
        QTest::newRow("exactly") << 200.0 << 300.0 << 516.0 << true;
        QTest::newRow("one pixel short") << 200.0 << 300.0 << 515.0 << false;
    }
    void sideBySide()
    {
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(double, available);
        QFETCH(bool, fits);
        QCOMPARE(KorvaPairingLayout::fitsSideBySide(first, second, 16, available), fits);
    }

    // The ring grows from 9 to 18 while it fades from 0.55 to nothing, both in a straight line: at
    // 0.5 it is 9 + 4.5 = 13.5 wide with an opacity of 0.275.
    void pulseRing_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("diameter");
        QTest::addColumn<double>("opacity");
        QTest::newRow("start") << 0.0 << 9.0 << 0.55;
        QTest::newRow("half way") << 0.5 << 13.5 << 0.275;
        QTest::newRow("end") << 1.0 << 18.0 << 0.0;
        // Progress outside 0 to 1 is held at the nearer end; otherwise 2.0 would give a ring of 27
        // with a negative opacity.
        QTest::newRow("below") << -1.0 << 9.0 << 0.55;
        QTest::newRow("beyond") << 2.0 << 18.0 << 0.0;
    }
    void pulseRing()
    {
        QFETCH(double, progress);
        QFETCH(double, diameter);
        QFETCH(double, opacity);
        QCOMPARE(KorvaPairingLayout::pulseRingDiameter(progress), diameter);
        // QCOMPARE allows doubles a small relative difference, which leaves no slack at 0, so the
        // final opacity must be exactly 0.
        QCOMPARE(KorvaPairingLayout::pulseRingOpacity(progress), opacity);
        QCOMPARE(KorvaPairingLayout::pulseDurationMs(), 1600);
        QCOMPARE(KorvaPairingLayout::dotFrame(), 18.0);
    }

    // The two states that are work in progress, discovering and authenticating, share the same
    // blue and pulse; the others stand still.
    void statusRow_data()
    {
        QTest::addColumn<SatelliteConnectionState>("state");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("pulses");
        QTest::newRow("disconnected")
            << SatelliteConnectionState::disconnected << QStringLiteral("En attente de connexion")
            << QColor(0x64, 0x74, 0x8B) << false;
        QTest::newRow("discovering") << SatelliteConnectionState::discovering
                                     << QStringLiteral("Recherche des caisses Korva POS sur le LAN…")
                                     << QColor(0x25, 0x63, 0xEB) << true;
        QTest::newRow("authenticating")
            << SatelliteConnectionState::authenticating << QStringLiteral("Connexion à la caisse principale…")
            << QColor(0x25, 0x63, 0xEB) << true;
        QTest::newRow("connected") << SatelliteConnectionState::connected
                                   << QStringLiteral("Connecté à Chez Amal") << QColor(0x10, 0xB9, 0x81)
                                   << false;
        QTest::newRow("pairing required")
            << SatelliteConnectionState::pairingRequired << QStringLiteral("Code d'appairage requis")
            << QColor(0xF5, 0x9E, 0x0B) << false;
        QTest::newRow("revoked") << SatelliteConnectionState::revoked
                                 << QStringLiteral("Terminal révoqué par la caisse")
                                 << QColor(0xEF, 0x44, 0x44) << false;
    }
    void statusRow()
    {
        QFETCH(SatelliteConnectionState, state);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        QFETCH(bool, pulses);
        // The store name is passed for each state, but among these labels only the connected one
        // shows it.
        QCOMPARE(KorvaPairingTexts::statusLabel(state, QStringLiteral("Chez Amal")), label);
        QCOMPARE(KorvaPairingTexts::statusColor(state), color);
        QCOMPARE(KorvaPairingTexts::statusDotPulses(state), pulses);
    }

    void badgeSubtitle_data()
    {
        QTest::addColumn<SatelliteAppType>("type");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("kds") << SatelliteAppType::kds
                             << QStringLiteral(
                                    "Écran de préparation cuisine synchronisé sur le réseau local.");
        QTest::newRow("tv") << SatelliteAppType::tv
                            << QStringLiteral(
                                   "Tableau d'appel des commandes en temps réel pour vos clients.");
        QTest::newRow("tv browser") << SatelliteAppType::tvBrowser
                                    << QStringLiteral(
                                           "Tableau d'appel des commandes en temps réel pour vos clients.");
        QTest::newRow("waiter") << SatelliteAppType::waiter
                                << QStringLiteral(
                                       "Prise de commande mobile en salle reliée à la caisse principale.");
        QTest::newRow("kiosk") << SatelliteAppType::kiosk
                               << QStringLiteral(
                                      "Borne de commande en libre-service reliée à la caisse principale.");
    }
    void badgeSubtitle()
    {
        QFETCH(SatelliteAppType, type);
        QFETCH(QString, subtitle);
        QCOMPARE(KorvaPairingTexts::badgeSubtitle(type), subtitle);
    }

    void scanResult_data()
    {
        QTest::addColumn<int>("found");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << 0
                              << QStringLiteral(
                                     "Aucune caisse détectée sur ce sous-réseau. Saisissez son IP ou "
                                     "collez le code de jumelage.");
        // French changes both the noun and the participle: "caisse détectée" for 1, "caisses
        // détectées" from 2.
        QTest::newRow("one, singular") << 1 << QStringLiteral("1 caisse détectée sur le réseau LAN.");
        QTest::newRow("two, both plurals") << 2 << QStringLiteral("2 caisses détectées sur le réseau LAN.");
        QTest::newRow("twelve") << 12 << QStringLiteral("12 caisses détectées sur le réseau LAN.");
    }
    void scanResult()
    {
        QFETCH(int, found);
        QFETCH(QString, line);
        QCOMPARE(KorvaPairingTexts::scanResult(found), line);
    }

    void pinPanelTexts_data()
    {
        QTest::addColumn<std::optional<QString>>("store");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("title");
        QTest::newRow("the store first")
            << std::optional<QString>(QStringLiteral("Chez Amal")) << QStringLiteral("10.0.0.2")
            << QStringLiteral("Appairage sécurisé · Chez Amal");
        QTest::newRow("else the typed address, trimmed")
            << std::optional<QString>() << QStringLiteral("  10.0.0.2 ")
            << QStringLiteral("Appairage sécurisé · 10.0.0.2");
        // Trimming leaves nothing of the blanks, so the title falls through to the generic name
        // rather than ending after the dot.
        QTest::newRow("else the main till") << std::optional<QString>() << QStringLiteral("   ")
                                            << QStringLiteral("Appairage sécurisé · la caisse principale");
    }
    void pinPanelTexts()
    {
        QFETCH(std::optional<QString>, store);
        QFETCH(QString, ip);
        QFETCH(QString, title);
        QCOMPARE(KorvaPairingTexts::pinPanelTitle(store, ip), title);
    }

    // Walks through the choice of text: the master's message is used only while a code is being
    // asked for and the message is not empty; when either condition fails, the fixed instruction
    // takes its place.
    void pinPanelExplanation()
    {
        const QString standing = QStringLiteral(
            "Saisissez le code d'appairage à 6 chiffres affiché dans Korva POS › Écrans Connectés.");
        const QString master = QStringLiteral("Code d'appairage incorrect ou expiré.");
        QCOMPARE(KorvaPairingTexts::pinPanelExplanation(SatelliteConnectionState::pairingRequired, master),
                 master);
        QCOMPARE(KorvaPairingTexts::pinPanelExplanation(SatelliteConnectionState::pairingRequired, QString()),
                 standing);
        QCOMPARE(KorvaPairingTexts::pinPanelExplanation(SatelliteConnectionState::disconnected, master),
                 standing);
        // A refusal is the panel's error, not its explanation.
        QCOMPARE(
            KorvaPairingTexts::pinPanelExplanation(SatelliteConnectionState::pairingRequired, master, true),
            QString());
        // The same flag steers both functions, so the message appears in one place: refused, it is
        // the error and the explanation is empty; not refused, the error is empty.
        QCOMPARE(KorvaPairingTexts::pinPanelError(master, true), master);
        QCOMPARE(KorvaPairingTexts::pinPanelError(master, false), QString());
    }

    // A refusal needs the pairingRequired state and a message that is not blank. Then
    // INVALID_PAIRING_CODE is enough by itself, while PAIRING_REQUIRED counts only if a code was
    // sent before.
    void aRefusedCode_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("codeSent");
        QTest::addColumn<bool>("refused");
        const int asking = int(SatelliteConnectionState::pairingRequired);
        const QString wrong = QStringLiteral("Code d'appairage incorrect ou expiré.");
        QTest::newRow("the code is wrong")
            << asking << QStringLiteral("INVALID_PAIRING_CODE") << wrong << true << true;
        QTest::newRow("the code is wrong, whoever sent it")
            << asking << QStringLiteral("INVALID_PAIRING_CODE") << wrong << false << true;
        QTest::newRow("asked again, with its message, for the code just sent")
            << asking << QStringLiteral("PAIRING_REQUIRED") << QStringLiteral("Code expiré.") << true << true;
        // The same code as in the row above, but nothing was sent before it: the master is asking,
        // not refusing.
        QTest::newRow("asked for the first time: an explanation")
            << asking << QStringLiteral("PAIRING_REQUIRED") << QStringLiteral("Code requis.") << false
            << false;
        // Two blanks count as no message. With nothing to show as an error, the panel must keep
        // its instruction, so this is not a refusal.
        QTest::newRow("no message: the standing instruction")
            << asking << QStringLiteral("INVALID_PAIRING_CODE") << QStringLiteral("  ") << true << false;
        QTest::newRow("no longer asking") << int(SatelliteConnectionState::disconnected)
                                          << QStringLiteral("INVALID_PAIRING_CODE") << wrong << true << false;
    }
    void aRefusedCode()
    {
        QFETCH(int, state);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(bool, codeSent);
        QFETCH(bool, refused);
        QCOMPARE(KorvaPairingTexts::pinRefused(SatelliteConnectionState(state), code, message, codeSent),
                 refused);
    }

    void shortDeviceId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cut to 8, upper case")
            << QStringLiteral("3fa85f64-5717-4562") << QStringLiteral("3FA85F64");
        QTest::newRow("exactly 8") << QStringLiteral("abcdef12") << QStringLiteral("ABCDEF12");
        QTest::newRow("shorter: whole") << QStringLiteral("tv-1") << QStringLiteral("TV-1");
        QTest::newRow("empty") << QString() << QString();
    }
    void shortDeviceId()
    {
        QFETCH(QString, id);
        QFETCH(QString, shown);
        QCOMPARE(KorvaPairingTexts::shortDeviceId(id), shown);
    }

    void buttonLabels()
    {
        QCOMPARE(KorvaPairingTexts::connectButtonLabel(false), QStringLiteral("Connecter à la caisse"));
        QCOMPARE(KorvaPairingTexts::connectButtonLabel(true), QStringLiteral("Connexion en cours…"));
        QCOMPARE(KorvaPairingTexts::scanButtonLabel(false), QStringLiteral("Scan réseau LAN (/24)"));
        QCOMPARE(KorvaPairingTexts::scanButtonLabel(true), QStringLiteral("Scan LAN (/24)…"));
    }

    // Feeds one model five lists in turn and checks that it finds the differences by key, ip:port,
    // and reports them row by row. A reset would make attached views drop their delegates, so none
    // is allowed. The spies are not cleared, so each count is the total since the start.
    void masterRowsFollowTheListByKey()
    {
        KorvaDiscoveredMasterModel model;
        // The tester listens to the model's signals and fails the test when they do not fit its
        // rows, for instance when the row count changes by another number than announced.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy counted(&model, &KorvaDiscoveredMasterModel::countChanged);

        model.setMasters({master("10.0.0.2", 8089, "Bistro"), master("10.0.0.3", 8089, "Café", true)});
        QCOMPARE(keysOf(model), QStringList({"10.0.0.2:8089", "10.0.0.3:8089"}));
        // One signal for each new row, but a single countChanged for the whole list.
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(counted.size(), 1);

        // The same masters announced again: nothing moves.
        model.setMasters({master("10.0.0.2", 8089, "Bistro"), master("10.0.0.3", 8089, "Café", true)});
        // The sum still holds the 2 insertions from the first list, so any further row signal
        // would make it 3 or more.
        QCOMPARE(inserted.size() + removed.size() + moved.size() + changed.size(), 2);

        // Renamed, reordered, one gone and one new, and a repeated key.
        model.setMasters({master("10.0.0.3", 8089, "Café des Arts", true), master("10.0.0.9", 9000, "Annexe"),
                          master("10.0.0.3", 8089, "Doublon")});
        QCOMPARE(keysOf(model), QStringList({"10.0.0.3:8089", "10.0.0.9:9000"}));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(resets.size(), 0);
        const QModelIndex first = model.index(0);
        // The first entry of a repeated key wins: "Doublon" must not replace the new name.
        QCOMPARE(model.data(first, KorvaDiscoveredMasterModel::StoreNameRole).toString(),
                 QStringLiteral("Café des Arts"));
        QCOMPARE(model.data(first, KorvaDiscoveredMasterModel::PairingCodeRequiredRole).toBool(), true);
        QCOMPARE(model.data(model.index(1), KorvaDiscoveredMasterModel::PortRole).toInt(), 9000);
        QCOMPARE(model.data(model.index(1), KorvaDiscoveredMasterModel::IpRole).toString(),
                 QStringLiteral("10.0.0.9"));
        QCOMPARE(model.rowWithKey(QStringLiteral("10.0.0.9:9000"))->storeName, QStringLiteral("Annexe"));
        QVERIFY(!model.rowWithKey(QStringLiteral("10.0.0.2:8089")));

        // A plain swap must be one move, not a removal and an insertion, so that the row keeps its
        // identity in a view.
        model.setMasters(
            {master("10.0.0.9", 9000, "Annexe"), master("10.0.0.3", 8089, "Café des Arts", true)});
        QCOMPARE(keysOf(model), QStringList({"10.0.0.9:9000", "10.0.0.3:8089"}));
        QCOMPARE(moved.size(), 1);

        // The list is emptied by removals as well: the reset counter must still stand at 0.
        model.setMasters({});
        QCOMPARE(model.count(), 0);
        QCOMPARE(resets.size(), 0);
    }

    // Delegates use these names as text, so renaming a role would break them at run time without a
    // compiler error.
    void masterRolesAreNamedForDelegates()
    {
        const QHash<int, QByteArray> roles = KorvaDiscoveredMasterModel().roleNames();
        QCOMPARE(roles.value(KorvaDiscoveredMasterModel::KeyRole), QByteArray("key"));
        QCOMPARE(roles.value(KorvaDiscoveredMasterModel::StoreNameRole), QByteArray("storeName"));
        QCOMPARE(roles.value(KorvaDiscoveredMasterModel::PairingCodeRequiredRole),
                 QByteArray("pairingCodeRequired"));
    }
};

// Creates a QCoreApplication only, so nothing here may need a window system; QColor is a plain
// value and works without one.
QTEST_GUILESS_MAIN(TestKorvaPairingScreenLayout)
#include "tst_korva_pairing_screen_layout.moc"
