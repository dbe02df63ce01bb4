// The connection dialog against the scripted driver: layouts, FormShow, the kind list, and the
// connection sequence with what it stores, sends and shows at every outcome.
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "Commands.h"
#include "Cp1250.h"
#include "Pripojeni.h"
#include "ShellTest.h"

using namespace wintest;
using namespace shelltest;

namespace {

// The settings rows, each label before its control, in the order VisibleSettings reports them.
// Edit2 and ComboBox4 share one place on the form, as do Edit3 and ComboBox3, so the kind decides
// which of each pair shows.
const char* const SettingsControls[] = {"Label3", "Edit2",     "ComboBox4", "Label6",
                                        "Edit3",  "ComboBox3", "Label7",    "Edit4"};

// "Name=text" for every visible settings control (lists give their index), in a fixed order.
QString VisibleSettings(QWidget* dialog) {
    // Controls are reported in the order of SettingsControls, not in the order of the form's
    // children, so the expected strings stay fixed.
    QStringList out;
    for (const char* name : SettingsControls) {
        QWidget* w = Child<QWidget>(dialog, name);
        // isHidden asks whether the control is hidden against its parent, so the check works the
        // same whether or not the dialog is on screen.
        if (w->isHidden()) continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            out << QString("%1=%2").arg(name, label->text());
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            out << QString("%1=%2").arg(name, edit->text());
        else
            out << QString("%1=%2").arg(name).arg(qobject_cast<QComboBox*>(w)->currentIndex());
    }
    // For COMx with port 3 this gives "Label3=Číslo portu COMx;Edit2=3". A kind that hides every
    // row gives an empty string.
    return out.join(";");
}

// A shown dialog on a fresh record whose kind settings differ from the defaults.
struct Fixture {
    // Declared before the dialog, so the record is destroyed after it; the dialog only points at
    // the record through FData.
    std::unique_ptr<TData> data = NewRecord();
    TFormPripojeni dialog;

    // The default kind is COMx Norlink. Every kind field is set to a value the tests can tell
    // apart from the record's defaults.
    explicit Fixture(uint8_t kind = ikComNorlink) {
        data->InterfaceType = kind;
        data->ComPort = 3;
        data->BaseAddress = 0x2A0;
        data->IpAddress = "10.0.0.7";
        data->UdpPort = 5001;
        data->UdpTimeout = 1500;
        data->EuartIndex = 2;
        data->Parity = 1;
        // FData is set before show, so the dialog's show fills its controls from this record and
        // not from an empty one.
        dialog.FData = data.get();
        dialog.show();
    }
    ~Fixture() {
        // Only a record left connected is disconnected, so no open link carries into the next
        // test.
        if (IsConnected(data.get())) Disconnect(*data);
    }
    // Button1 is the "Inicializace připojení" button, as the layout test checks.
    void Connect() { Click(&dialog, "Button1"); }
    QString Panel() { return Panel1(&dialog); }
};

// Three good identification replies with statuses 0x11, 0x22, 0x33: "VLK81200 v.1.08".
void QueueIdentity() {
    // Each reply's four data bytes become part of the id. Its status byte goes back as D(0) of the
    // next request, as successForEveryKind checks.
    scripted::QueueReply(scripted::Ok('V', 'L', 'K', '8', 0x11));
    scripted::QueueReply(scripted::Ok('1', '2', '0', '0', 0x22));
    // The id is the first two replies' bytes, then " v.", then the third reply's bytes: "VLK8" +
    // "1200" + " v." + "1.08".
    scripted::QueueReply(scripted::Ok('1', '.', '0', '8', 0x33));
}

// The panel shows this while the identification requests run.
const QString Connecting = QString::fromUtf8("Probíhá inicializace připojení");
// The driver's error text for the failing code follows this prefix.
const QString InitFailed = QString::fromUtf8("Chyba inicializace připojení - ");
// The module id follows this text directly. The trailing blanks are part of the expected text.
const QString Connected = QString::fromUtf8("Připojení úspěšně inicializováno. Připojen modul   ");

// The scripted driver records which library each kind calls by a letter. Kind 0 gives 'A', and
// Modbus (kind 5) gives 'F', as the reconnect test expects.
char Letter(uint8_t kind) {
    return char('A' + kind);
}

} // namespace

class TestPripojeni : public QObject {
    Q_OBJECT
  private slots:
    // Each test starts with no queued replies, recorded calls or frames, so counts such as
    // Frames().size() cover only that test.
    void init() { scripted::Reset(); }

    void layout() {
        Fixture f;
        QCOMPARE(f.dialog.windowTitle(), QString::fromUtf8(" Připojení modulu"));
        // The dialog keeps a fixed size of 592×366.
        QCOMPARE(f.dialog.size(), QSize(592, 366));
        // Edit2 and ComboBox4 are expected at one rectangle, and so are Edit3 and ComboBox3; only
        // one of each pair is shown at a time.
        const struct {
            const char* name;
            QRect place;
        } places[] = {{"ComboBox2", {208, 32, 289, 21}}, {"Edit2", {208, 56, 169, 21}},
                      {"ComboBox4", {208, 56, 169, 21}}, {"Edit3", {208, 80, 169, 21}},
                      {"ComboBox3", {208, 80, 169, 21}}, {"Edit4", {208, 104, 169, 21}},
                      {"Edit1", {208, 152, 169, 21}},    {"ComboBox1", {208, 176, 169, 21}},
                      {"Panel1", {32, 248, 521, 22}},    {"Button1", {32, 304, 129, 25}},
                      {"Button2", {480, 304, 75, 25}}};
        for (const auto& p : places)
            QCOMPARE(Child<QWidget>(&f.dialog, p.name)->geometry(), p.place);
        const struct {
            const char* name;
            const char* text;
            QPoint at;
        } labels[] = {{"Label5", "Komunikační rozhraní", {32, 40}},
                      {"Label1", "Adresa připojeného modulu", {32, 160}},
                      {"Label2", "Komunikační rychlost", {32, 184}},
                      {"Label4", "Status připojení", {32, 232}}};
        for (const auto& l : labels) {
            // The texts are written in UTF-8 in this source, so they are read with fromUtf8 before
            // comparing.
            QCOMPARE(Child<QLabel>(&f.dialog, l.name)->text(), QString::fromUtf8(l.text));
            QCOMPARE(Child<QLabel>(&f.dialog, l.name)->pos(), l.at);
        }
        QCOMPARE(Child<QPushButton>(&f.dialog, "Button1")->text(),
                 QString::fromUtf8("Inicializace připojení"));
        QCOMPARE(Child<QPushButton>(&f.dialog, "Button2")->text(), QString("Cancel"));
        // Both radio buttons exist on the form but stay hidden.
        QVERIFY(Child<QRadioButton>(&f.dialog, "RadioButton1")->isHidden());
        QVERIFY(Child<QRadioButton>(&f.dialog, "RadioButton2")->isHidden());
    }

    void listItems() {
        // This dialog has no record and is never shown, so the lists hold only what the form
        // itself puts in them.
        TFormPripojeni dialog;
        auto items = [&](const char* name) {
            QStringList out;
            for (int i = 0; i < List(&dialog, name)->count(); ++i)
                out << List(&dialog, name)->itemText(i);
            return out;
        };
        // The item order follows the kind numbers. Index 5 is Modbus and index 6 is Ostra-G,
        // matching the rows of kindLayouts.
        QCOMPARE(items("ComboBox2"), QStringList({"Standardní COMx   (protokol Norlink-2)",
                                                  "ISA karta Ostra-B   (protokol Norlink-2)",
                                                  "PCI karta Ostra-C   (protokol Norlink-2)",
                                                  "USB konvertor Ostra-D   (protokol Norlink-2)",
                                                  "LAN konvertor Ostra-E   (protokol Norlink-2)",
                                                  "Standardní COMx   (protokol Modbus RTU)",
                                                  "PCI karta Ostra-G   (protokol Norlink-2)"}));
        QCOMPARE(items("ComboBox1"),
                 QStringList({"600 Bd", "1200 Bd", "2400 Bd", "4800 Bd", "9600 Bd", "19200 Bd",
                              "38400 Bd", "57600 Bd", "115200 Bd"}));
        QCOMPARE(items("ComboBox3"), QStringList({"sudá", "lichá", "žádná"}));
        QCOMPARE(items("ComboBox4"), QStringList({"EUART1", "EUART2", "EUART3", "EUART4"}));
        // The form's own selections, before any record is shown.
        QCOMPARE(List(&dialog, "ComboBox2")->currentIndex(), -1);
        // Before any record is shown, no kind is picked, the speed shows 9600 Bd (index 4), and
        // the EUART list shows EUART1.
        QCOMPARE(List(&dialog, "ComboBox1")->currentIndex(), 4);
        QCOMPARE(List(&dialog, "ComboBox4")->currentIndex(), 0);
    }

    void tabOrder() {
        // The LAN kind is used because it shows Edit3 and Edit4, which are part of the expected
        // order.
        Fixture f(ikLanConverter);
        const QStringList expected = {"Edit1",   "Edit2",     "ComboBox1", "Button1",
                                      "Button2", "ComboBox2", "Edit3",     "Edit4"};
        QStringList order;
        QWidget* w = Child<QWidget>(&f.dialog, "Edit1");
        // The walk starts at Edit1 and follows the focus chain. Each expected name is kept the
        // first time it is met, and all other widgets are passed over. The 200-step bound ends the
        // loop if the chain never reaches every name.
        for (int i = 0; i < 200 && order.size() < expected.size(); ++i, w = w->nextInFocusChain())
            if (expected.contains(w->objectName()) && !order.contains(w->objectName()))
                order << w->objectName();
        QCOMPARE(order, expected);
    }

    void kindLayouts_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("COMx") << 0 << QString::fromUtf8("Label3=Číslo portu COMx;Edit2=3");
        QTest::newRow("Ostra-B") << 1
                                 << QString::fromUtf8("Label3=Bázová adresa Ostra-B;Edit2=2A0h");
        // Ostra-C and Ostra-D show no settings row at all.
        QTest::newRow("Ostra-C") << 2 << QString();
        QTest::newRow("Ostra-D") << 3 << QString();
        QTest::newRow("Ostra-E") << 4
                                 << QString("Label3=IP adresa;Edit2=10.0.0.7;Label6=UDP port;"
                                            "Edit3=5001;Label7=UDP timeout;Edit4=1500");
        QTest::newRow("Modbus") << 5
                                << QString::fromUtf8(
                                       "Label3=Číslo portu COMx;Edit2=3;Label6=Parita;ComboBox3=1");
        QTest::newRow("Ostra-G") << 6 << QString::fromUtf8("Label3=Řadič EUART;ComboBox4=2");
        // Kind 7 shows no row and has no item in the kind list.
        QTest::newRow("kind 7") << 7 << QString();
        // 12 & 7 is 4, so kind 12 is shown and stored as the LAN converter.
        QTest::newRow("kind 12 is 4") << 12
                                      << QString("Label3=IP adresa;Edit2=10.0.0.7;Label6=UDP "
                                                 "port;Edit3=5001;Label7=UDP timeout;Edit4=1500");
    }
    void kindLayouts() {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        Fixture f{uint8_t(kind)};
        QCOMPARE(VisibleSettings(&f.dialog), shown);
        // The dialog keeps only the low three bits of the kind, so 12 is stored as 4.
        QCOMPARE(f.data->InterfaceType, uint8_t(kind & 7));
        // The list shows the masked kind, except for 7, which has no item and leaves the list at
        // -1.
        QCOMPARE(List(&f.dialog, "ComboBox2")->currentIndex(), (kind & 7) < 7 ? kind & 7 : -1);
    }

    void formShowFillsFromRecord() {
        std::unique_ptr<TData> data = NewRecord();
        data->Address = 44;
        data->Speed = 19200;
        // Parity 7 and EUART 9 are past the ends of their lists, so both lists are left with no
        // item.
        data->Parity = 7;
        data->EuartIndex = 9;
        // A base address is shown as three hexadecimal digits with "h": 5 becomes "005h".
        data->BaseAddress = 5;
        data->InterfaceType = ikIsaCard;
        data->StatusText = W1250("V pořádku");
        TFormPripojeni dialog;
        dialog.FData = data.get();
        dialog.show();
        QCOMPARE(Edit(&dialog, "Edit1")->text(), QString("44"));
        // A speed of 19200 is found at index 5.
        QCOMPARE(List(&dialog, "ComboBox1")->currentIndex(), 5);
        QCOMPARE(List(&dialog, "ComboBox3")->currentIndex(), -1);
        QCOMPARE(List(&dialog, "ComboBox4")->currentIndex(), -1);
        QCOMPARE(Edit(&dialog, "Edit2")->text(), QString("005h"));
        QCOMPARE(Panel1(&dialog), QString::fromUtf8("V pořádku"));

        // An unlisted speed falls back to index 4, the 9600 Bd item.
        data->Speed = 12345; // not in the list: 9600 Bd
        TFormPripojeni again;
        again.FData = data.get();
        again.show();
        QCOMPARE(List(&again, "ComboBox1")->currentIndex(), 4);
    }

    void withoutRecordNothingHappens() {
        TFormPripojeni dialog;
        dialog.show();
        // With FData unset, the connect button calls no driver and writes nothing to the panel.
        Click(&dialog, "Button1");
        QVERIFY(scripted::Calls().empty());
        QCOMPARE(Panel1(&dialog), QString());
    }

    void enterInAnEditStartsNothing() {
        Fixture f;
        // Return in the address edit neither connects nor closes the dialog.
        QTest::keyClick(Edit(&f.dialog, "Edit1"), Qt::Key_Return);
        QVERIFY(scripted::Calls().empty());
        QVERIFY(f.dialog.isVisible());
    }

    void pickingAKindRefillsFromRecord() {
        Fixture f;
        // Typed text in Edit2 is overwritten from the record's field for the kind then picked:
        // "77" becomes the IP address.
        Edit(&f.dialog, "Edit2")->setText("77");
        Pick(&f.dialog, "ComboBox2", ikLanConverter);
        QCOMPARE(Edit(&f.dialog, "Edit2")->text(), QString("10.0.0.7"));
        Edit(&f.dialog, "Edit3")->setText("9999");
        Pick(&f.dialog, "ComboBox2", ikComNorlink);
        QCOMPARE(Edit(&f.dialog, "Edit2")->text(), QString("3"));
        // Edits of hidden rows keep what they held.
        QCOMPARE(Edit(&f.dialog, "Edit3")->text(), QString("9999"));
        // Picking a kind stores it in the record. ComPort stays the fixture's 3, because the typed
        // "77" was never stored.
        QCOMPARE(f.data->InterfaceType, ikComNorlink);
        QCOMPARE(f.data->ComPort, uint8_t(3));
        // Every pick of a kind resets the panel to the "not yet initialized" text.
        QCOMPARE(f.Panel(), QString::fromUtf8("Připojení modulu dosud neinicializováno"));

        List(&f.dialog, "ComboBox3")->setCurrentIndex(2);
        Pick(&f.dialog, "ComboBox2", ikComModbus);
        // The parity list keeps the operator's choice 2 when Modbus is picked; it is not refilled
        // from the record's Parity of 1.
        QCOMPARE(List(&f.dialog, "ComboBox3")->currentIndex(), 2);
        List(&f.dialog, "ComboBox4")->setCurrentIndex(3);
        Pick(&f.dialog, "ComboBox2", ikPciEuartCard);
        // The EUART list is refilled from the record's EuartIndex of 2, replacing the 3 picked by
        // hand.
        QCOMPARE(List(&f.dialog, "ComboBox4")->currentIndex(), 2);
    }

    void noKindSelected() {
        Fixture f(ikLanConverter);
        List(&f.dialog, "ComboBox2")->setCurrentIndex(-1);
        // The kind list's change handler runs here with no item picked.
        f.dialog.ComboBox2Change();
        QCOMPARE(f.Panel(), QString::fromUtf8("Neznámý typ rozhraní"));
        // Only the first row keeps the LAN texts; the LAN-only rows below it are hidden.
        QCOMPARE(VisibleSettings(&f.dialog), QString("Label3=IP adresa;Edit2=10.0.0.7"));

        f.Connect();
        QCOMPARE(f.Panel(), QString::fromUtf8("Neznámý typ rozhraní"));
        // Connecting with no kind picked stores 255 as the kind and calls no driver.
        QCOMPARE(f.data->InterfaceType, uint8_t(255));
        QVERIFY(scripted::Calls().empty());
    }

    void successForEveryKind_data() {
        QTest::addColumn<int>("kind");
        // There is one row for each kind from 0 up to InterfaceKinds - 1.
        for (int k = 0; k < InterfaceKinds; ++k)
            QTest::newRow(qPrintable(QString("kind %1").arg(k))) << k;
    }
    void successForEveryKind() {
        QFETCH(int, kind);
        Fixture f{uint8_t(kind)};
        // Address 5, speed index 7 (57600 Bd), parity "žádná" (index 2) and EUART index 1 are each
        // later checked in what is sent and stored.
        Edit(&f.dialog, "Edit1")->setText("5");
        Pick(&f.dialog, "ComboBox1", 7);
        List(&f.dialog, "ComboBox3")->setCurrentIndex(2);
        List(&f.dialog, "ComboBox4")->setCurrentIndex(1);
        // Init succeeds and hands out handle 7, which is sent to SetConfig and kept in the record.
        scripted::SetInit(0, 7);
        QueueIdentity();
        f.Connect();

        const std::vector<scripted::Call> inits = scripted::CallsOf("Init");
        QCOMPARE(inits.size(), size_t(1));
        QCOMPARE(inits[0].library, Letter(uint8_t(kind)));
        const TInitParams& p = f.data->InitParams;
        switch (kind) {
        case ikComNorlink:
        case ikComModbus:
            // Both COMx kinds pass the port, 3, as their only Init argument and keep it as the
            // first init parameter.
            QCOMPARE(inits[0].args, std::vector<uintptr_t>{3});
            QCOMPARE(p[0], uintptr_t(3));
            break;
        case ikIsaCard:
            QCOMPARE(inits[0].args, std::vector<uintptr_t>{0x2A0});
            QCOMPARE(f.data->BaseAddress, uint16_t(0x2A0));
            break;
        case ikLanConverter:
            // LAN passes a block of words. The first word points into the record's own IpAddress
            // text, followed by port 5001, timeout 1500 and IP version 4.
            QCOMPARE(scripted::LastInitIpText(), std::string("10.0.0.7"));
            QCOMPARE(scripted::LastInitBlock()[0],
                     reinterpret_cast<uintptr_t>(f.data->IpAddress.c_str()));
            QCOMPARE(std::vector<uintptr_t>(scripted::LastInitBlock().begin() + 1,
                                            scripted::LastInitBlock().begin() + 4),
                     (std::vector<uintptr_t>{5001, 1500, 4}));
            QCOMPARE(f.data->IpVersion, 4);
            break;
        case ikPciEuartCard:
            // Ostra-G passes a block whose fourth word is the EUART index picked, 1.
            QCOMPARE(std::vector<uintptr_t>(scripted::LastInitBlock().begin(),
                                            scripted::LastInitBlock().begin() + 4),
                     (std::vector<uintptr_t>{0, 0, 0, 1}));
            QCOMPARE(f.data->EuartIndex, 1u);
            break;
        default:
            // Ostra-C and Ostra-D call Init without arguments.
            QVERIFY(inits[0].args.empty());
        }
        // Init parameters past the ones a kind fills stay zero: from word 4 for LAN and from word
        // 1 for the others. Ostra-G's word 3 is skipped, as it holds the EUART index.
        for (size_t i = kind == ikLanConverter ? 4 : 1; i < p.size(); ++i)
            if (kind != ikPciEuartCard || i != 3) QCOMPARE(p[i], uintptr_t(0));

        // The SetConfig arguments are handle 7, 57600 baud, timeout 500 and 2. Modbus alone adds a
        // parity code, here 0 for "žádná".
        std::vector<uintptr_t> config = {7, 57600, 500, 2};
        if (kind == ikComModbus) config.push_back(0); // "žádná"
        QCOMPARE(scripted::CallsOf("SetConfig").at(0).args, config);

        const std::vector<scripted::Frame>& frames = scripted::Frames();
        QCOMPARE(frames.size(), size_t(3));
        // The first request carries 0 in D(0); each later one carries the status of the reply
        // before it, 0x11 and then 0x22.
        const uint8_t carried[] = {0, 0x11, 0x22};
        for (uint8_t i = 0; i < 3; ++i) {
            QCOMPARE(frames[i].Address(), uint8_t(5));
            QCOMPARE(frames[i].Command(), CmdIdentify);
            QCOMPARE(frames[i].Index(), i);
            QCOMPARE(frames[i].D(0), carried[i]);
            for (int d = 1; d <= 4; ++d)
                QCOMPARE(frames[i].D(d), uint8_t(0));
        }
        // A successful connect never calls Done.
        QVERIFY(scripted::CallsOf("Done").empty());

        QCOMPARE(f.data->ModuleId, std::string("VLK81200 v.1.08"));
        QCOMPARE(f.Panel(), Connected + "VLK81200 v.1.08");
        QCOMPARE(f.data->InterfaceType, uint8_t(kind));
        QCOMPARE(f.data->Connected, uint8_t(1));
        QCOMPARE(f.data->Handle, 7u);
        QCOMPARE(f.data->Address, uint8_t(5));
        QCOMPARE(f.data->Speed, 57600u);
        QCOMPARE(f.data->Parity, uint8_t(2));
        // Only on success does the record take the address, speed, parity and "V pořádku" status.
        // The dialog stays open afterwards.
        QCOMPARE(f.data->StatusText, W1250("V pořádku"));
        QVERIFY(f.dialog.isVisible());
    }

    void identityKeepsZeroBytes() {
        Fixture f;
        // These replies give no status, and their zero bytes land inside the id.
        scripted::QueueReply(scripted::Ok('V', 0, 'K', 0));
        scripted::QueueReply(scripted::Ok(0, '1', 0, 0));
        scripted::QueueReply(scripted::Ok(0, 0, 0, 0));
        f.Connect();
        const std::string id = f.data->ModuleId;
        // The zero bytes are kept: 4 + 4 + 3 (" v.") + 4 = 15 bytes.
        QCOMPARE(id.size(), size_t(15));
        QCOMPARE(id, std::string("V\0K\0\0"
                                 "1\0\0 v.\0\0\0\0",
                                 15));
        // ModelCode takes the three bytes after the first three of the id: "\0", "\0" and "1".
        QCOMPARE(ModelCode(id), std::string("\0\0"
                                            "1",
                                            3));
        // The panel shows the id only up to its first zero byte, here just "V".
        QCOMPARE(f.Panel(), Connected + "V");
    }

    // What each failure point leaves in the record, sends and shows.
    void failures_data() {
        QTest::addColumn<int>("point"); // 0 DriverInit, 1 DriverSetConfig, 2..4 request 1..3
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("frames");
        // Init fails with code 33, so its error text follows the failure prefix.
        QTest::newRow("DriverInit") << 0 << InitFailed + "Chyba portu" << 0;
        // Code 44 has no error text set, so the panel shows "Error 44".
        QTest::newRow("DriverSetConfig") << 1 << InitFailed + "Error 44" << 0;
        // A request failing with code 55 shows that code's text alone, without the prefix. The
        // frame count equals the number of the failing request.
        QTest::newRow("request 1") << 2 << QString::fromUtf8("Modul neodpovídá") << 1;
        QTest::newRow("request 2") << 3 << QString::fromUtf8("Modul neodpovídá") << 2;
        QTest::newRow("request 3") << 4 << QString::fromUtf8("Modul neodpovídá") << 3;
    }
    void failures() {
        QFETCH(int, point);
        QFETCH(QString, panel);
        QFETCH(int, frames);
        Fixture f(ikComModbus);
        // Handle 3 and the old id tell whether a failure touched them.
        f.data->Handle = 3; // left by an earlier link that is no longer connected
        f.data->ModuleId = "old-module-id";
        Edit(&f.dialog, "Edit2")->setText("4");
        Edit(&f.dialog, "Edit1")->setText("9");
        scripted::SetErrorText(33, W1250("Chyba portu"));
        scripted::SetErrorText(55, W1250("Modul neodpovídá"));
        // Done succeeds and leaves handle 99, so Handle shows whether Done was called.
        scripted::SetDone(0, 99);
        scripted::SetInit(point == 0 ? 33 : 0, 7);
        scripted::SetConfigResult(point == 1 ? 44 : 0);
        // point - 2 good replies come before the failing one: point 3 queues one Ok, then Fail.
        for (int i = 2; i < point; ++i)
            scripted::QueueReply(scripted::Ok('A', 'B', 'C', 'D'));
        if (point >= 2) scripted::QueueReply(scripted::Fail(55));
        f.Connect();

        QCOMPARE(f.Panel(), panel);
        QCOMPARE(int(scripted::Frames().size()), frames);
        const std::vector<scripted::Call> done = scripted::CallsOf("Done");
        QCOMPARE(f.data->Connected, uint8_t(0));
        // If Init fails, there is nothing to close, so Done is not called and Handle stays 3.
        // After Init succeeds, any later failure closes handle 7, and the record takes Done's 99.
        if (point == 0) {
            QVERIFY(done.empty());
            QCOMPARE(f.data->Handle, 3u);
        } else {
            QCOMPARE(done.size(), size_t(1));
            QCOMPARE(done[0].args, std::vector<uintptr_t>{7});
            QCOMPARE(f.data->Handle, 99u);
        }
        // Stored before the failure:
        QCOMPARE(f.data->InterfaceType, ikComModbus);
        // The port typed, 4, is stored before Init, so it survives every failure.
        QCOMPARE(f.data->ComPort, uint8_t(4));
        QCOMPARE(f.data->InitParams[0], uintptr_t(4));
        // Stored only on success:
        QCOMPARE(f.data->ModuleId, std::string("old-module-id"));
        // Address, speed and parity keep the record's earlier values; the 9 typed as the address
        // is not stored.
        QCOMPARE(f.data->Address, uint8_t(1));
        QCOMPARE(f.data->Speed, 9600u);
        QCOMPARE(f.data->Parity, uint8_t(1));
        QCOMPARE(f.data->StatusText, W1250("Připojení modulu dosud neinicializováno"));
    }

    void reconnectClosesTheOpenLinkFirst() {
        Fixture f;
        scripted::SetInit(0, 7);
        QueueIdentity();
        f.Connect();
        // The script is cleared between the two connects, so the calls of the second connect start
        // at index 0.
        scripted::Reset();
        scripted::SetInit(0, 8);
        scripted::SetDone(0, 0);
        QueueIdentity();
        Pick(&f.dialog, "ComboBox2", ikComModbus);
        f.Connect();
        const std::vector<scripted::Call>& calls = scripted::Calls();
        QVERIFY(calls.size() >= 2);
        // The second connect first closes the open link with Done on the first kind's library 'A'
        // and its handle 7. Only after that does the Modbus library 'F' start a new one.
        QCOMPARE(calls[0].entry, std::string("Done"));
        QCOMPARE(calls[0].library, 'A');
        QCOMPARE(calls[0].args, std::vector<uintptr_t>{7});
        QCOMPARE(scripted::CallsOf("Init").at(0).library, 'F');
        QCOMPARE(f.data->Handle, 8u);
        QCOMPARE(f.data->Connected, uint8_t(1));
    }

    void failedCheckAfterAnOpenLink() {
        Fixture f(ikLanConverter);
        scripted::SetInit(0, 7);
        QueueIdentity();
        f.Connect();
        scripted::SetDone(0, 42);
        Edit(&f.dialog, "Edit2")->clear();
        // With the IP edit cleared, the IP check fails on this connect.
        f.Connect();
        QCOMPARE(f.Panel(), QString::fromUtf8("Neplatná IP adresa"));
        // The open link is closed even though the check fails before any Init: Done runs once, and
        // Handle takes its 42.
        QCOMPARE(scripted::CallsOf("Done").size(), size_t(1));
        QCOMPARE(f.data->Handle, 42u);
        QCOMPARE(f.data->Connected, uint8_t(0));
        // The id and status text keep the values of the earlier success.
        QCOMPARE(f.data->ModuleId, std::string("VLK81200 v.1.08"));
        QCOMPARE(f.data->StatusText, W1250("V pořádku"));
    }

    void connectingTextShowsDuringTheRequests() {
        Fixture f;
        QStringList seen;
        // The responder runs once for each request, while the connect is still under way, so it
        // captures what the panel shows then.
        scripted::SetResponder([&](const scripted::Frame&) {
            seen << f.Panel();
            return scripted::Ok();
        });
        f.Connect();
        QCOMPARE(seen, QStringList({Connecting, Connecting, Connecting}));
    }

    void addressAndPortFallbacks_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("addressShown");
        QTest::addColumn<int>("sentTo");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("portShown");
        QTest::addColumn<int>("driverPort");
        QTest::addColumn<int>("comPort");
        QTest::newRow("plain") << "7"
                               << "7" << 7 << "2"
                               << "2" << 2 << 2;
        // A value is stored in one byte, so an address of 300 is kept as 300 mod 256 = 44. The
        // port 300 still goes to Init whole, while ComPort keeps 44.
        QTest::newRow("300") << "300"
                             << "44" << 44 << "300"
                             << "300" << 300 << 44;
        // Text that is not a number gives address 0 and port 1.
        QTest::newRow("invalid") << "abc"
                                 << "0" << 0 << "xyz"
                                 << "1" << 1 << 1;
        // -1 wraps to 255 in a byte and to 65535 in 16 bits.
        QTest::newRow("-1") << "-1"
                            << "255" << 255 << "-1"
                            << "65535" << 65535 << 255;
        // "$1F" and "0x10" are read as hexadecimal: 31 and 16.
        QTest::newRow("hex") << "$1F"
                             << "31" << 31 << "0x10"
                             << "16" << 16 << 16;
        // A trailing blank makes the text unreadable, so the fallbacks 0 and 1 apply.
        QTest::newRow("trailing blank") << "5 "
                                        << "0" << 0 << "5 "
                                        << "1" << 1 << 1;
    }
    void addressAndPortFallbacks() {
        QFETCH(QString, address);
        QFETCH(QString, addressShown);
        QFETCH(int, sentTo);
        QFETCH(QString, port);
        QFETCH(QString, portShown);
        QFETCH(int, driverPort);
        QFETCH(int, comPort);
        Fixture f;
        Edit(&f.dialog, "Edit1")->setText(address);
        Edit(&f.dialog, "Edit2")->setText(port);
        f.Connect();
        // Each edit is rewritten with the value actually used.
        QCOMPARE(Edit(&f.dialog, "Edit1")->text(), addressShown);
        QCOMPARE(scripted::Frames().at(0).Address(), uint8_t(sentTo));
        QCOMPARE(f.data->Address, uint8_t(sentTo));
        QCOMPARE(Edit(&f.dialog, "Edit2")->text(), portShown);
        QCOMPARE(scripted::CallsOf("Init").at(0).args,
                 std::vector<uintptr_t>{uintptr_t(driverPort)});
        QCOMPARE(f.data->ComPort, uint8_t(comPort));
    }

    void baseAddressFallbacks_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("shown");
        // Hexadecimal letters of either case are read and shown in upper case.
        QTest::newRow("2a0h") << "2a0h" << 0x2A0 << "2A0h";
        // Only the first three characters are read, so "1F0x" gives 0x1F0.
        QTest::newRow("fourth char ignored") << "1F0x" << 0x1F0 << "1F0h";
        QTest::newRow("three chars") << "300" << 0x300 << "300h";
        // Five characters, non-hexadecimal text and empty text all fall back to 0x300.
        QTest::newRow("five chars") << "12345" << 0x300 << "300h";
        QTest::newRow("not hex") << "zzzh" << 0x300 << "300h";
        QTest::newRow("empty") << "" << 0x300 << "300h";
    }
    void baseAddressFallbacks() {
        QFETCH(QString, typed);
        QFETCH(int, base);
        QFETCH(QString, shown);
        Fixture f(ikIsaCard);
        Edit(&f.dialog, "Edit2")->setText(typed);
        f.Connect();
        QCOMPARE(f.data->BaseAddress, uint16_t(base));
        QCOMPARE(Edit(&f.dialog, "Edit2")->text(), shown);
        QCOMPARE(scripted::CallsOf("Init").at(0).args, std::vector<uintptr_t>{uintptr_t(base)});
    }

    void lanChecks_data() {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("timeout");
        QTest::addColumn<QString>("panel"); // empty: the link opens
        QTest::addColumn<QString>("storedIp");
        QTest::addColumn<uint>("storedPort");
        QTest::addColumn<uint>("storedTimeout");
        const QString badIp = QString::fromUtf8("Neplatná IP adresa");
        const QString badPort = QString::fromUtf8("Neplatný UDP port");
        const QString badTimeout = QString::fromUtf8("Neplatný UDP timeout");
        // Port 0 is accepted, and so is 65535.
        QTest::newRow("port 0") << "1.2.3.4"
                                << "0"
                                << "2000"
                                << ""
                                << "1.2.3.4" << 0u << 2000u;
        QTest::newRow("port 65535") << "1.2.3.4"
                                    << "65535"
                                    << "2000"
                                    << ""
                                    << "1.2.3.4" << 65535u << 2000u;
        // "$10" is read as hexadecimal 16.
        QTest::newRow("port hex") << "1.2.3.4"
                                  << "$10"
                                  << "2000"
                                  << ""
                                  << "1.2.3.4" << 16u << 2000u;
        // A rejected port stops the checks, so the valid timeout 2000 is not stored either; the
        // record keeps 5001 and 1500.
        QTest::newRow("port 65536") << "1.2.3.4"
                                    << "65536"
                                    << "2000" << badPort << "1.2.3.4" << 5001u << 1500u;
        QTest::newRow("port -1") << "1.2.3.4"
                                 << "-1"
                                 << "2000" << badPort << "1.2.3.4" << 5001u << 1500u;
        QTest::newRow("port empty") << "1.2.3.4"
                                    << ""
                                    << "2000" << badPort << "1.2.3.4" << 5001u << 1500u;
        QTest::newRow("port abc") << "1.2.3.4"
                                  << "abc"
                                  << "2000" << badPort << "1.2.3.4" << 5001u << 1500u;
        // A timeout below 1000 is raised to 1000 and sent that way, while Edit4 keeps the typed
        // "999".
        QTest::newRow("timeout 999 is 1000") << "1.2.3.4"
                                             << "7"
                                             << "999"
                                             << ""
                                             << "1.2.3.4" << 7u << 1000u;
        QTest::newRow("timeout 65535") << "1.2.3.4"
                                       << "7"
                                       << "65535"
                                       << ""
                                       << "1.2.3.4" << 7u << 65535u;
        // The port 7 is stored before the timeout check fails, so the checks run IP, port,
        // timeout, and each value is stored before the next is checked.
        QTest::newRow("timeout 65536") << "1.2.3.4"
                                       << "7"
                                       << "65536" << badTimeout << "1.2.3.4" << 7u << 1500u;
        QTest::newRow("timeout x") << "1.2.3.4"
                                   << "7"
                                   << "x" << badTimeout << "1.2.3.4" << 7u << 1500u;
        // A failed IP check stores nothing; every field keeps the fixture's values.
        QTest::newRow("ip empty") << ""
                                  << "7"
                                  << "2000" << badIp << "10.0.0.7" << 5001u << 1500u;
        // A single blank passes the IP check and is stored and sent as it is.
        QTest::newRow("ip blank") << " "
                                  << "7"
                                  << "2000"
                                  << ""
                                  << " " << 7u << 2000u;
    }
    void lanChecks() {
        QFETCH(QString, ip);
        QFETCH(QString, port);
        QFETCH(QString, timeout);
        QFETCH(QString, panel);
        QFETCH(QString, storedIp);
        QFETCH(uint, storedPort);
        QFETCH(uint, storedTimeout);
        Fixture f(ikLanConverter);
        Edit(&f.dialog, "Edit2")->setText(ip);
        Edit(&f.dialog, "Edit3")->setText(port);
        Edit(&f.dialog, "Edit4")->setText(timeout);
        QueueIdentity();
        f.Connect();
        QCOMPARE(f.data->IpAddress, storedIp.toStdString());
        QCOMPARE(f.data->UdpPort, storedPort);
        QCOMPARE(f.data->UdpTimeout, storedTimeout);
        QCOMPARE(Edit(&f.dialog, "Edit4")->text(), timeout);
        if (panel.isEmpty()) {
            QVERIFY(f.Panel().startsWith(Connected));
            QCOMPARE(scripted::LastInitIpText(), storedIp.toStdString());
            // The third word of the LAN block is the stored timeout.
            QCOMPARE(scripted::LastInitBlock()[2], uintptr_t(storedTimeout));
        } else {
            QCOMPARE(f.Panel(), panel);
            // A rejected value calls no driver, but the kind is stored all the same.
            QVERIFY(scripted::Calls().empty());
            QCOMPARE(f.data->InterfaceType, ikLanConverter);
        }
    }

    void speedAndParityToTheDriver_data() {
        QTest::addColumn<int>("speedIndex");
        QTest::addColumn<int>("parityIndex");
        QTest::addColumn<uint>("baud");
        QTest::addColumn<uint>("timeout");
        QTest::addColumn<uint>("parityCode");
        // 600 and 1200 Bd get a timeout of 1000 and faster speeds get 500. Even parity is sent as
        // 1 and odd as 2.
        QTest::newRow("600 even") << 0 << 0 << 600u << 1000u << 1u;
        QTest::newRow("1200 odd") << 1 << 1 << 1200u << 1000u << 2u;
        QTest::newRow("2400 none") << 2 << 2 << 2400u << 500u << 0u;
        // With no parity picked, code 1 is sent, the same as for even.
        QTest::newRow("4800 no parity selected") << 3 << -1 << 4800u << 500u << 1u;
        QTest::newRow("115200") << 8 << 0 << 115200u << 500u << 1u;
        // With no speed picked, 9600 Bd is used.
        QTest::newRow("no speed selected") << -1 << 0 << 9600u << 500u << 1u;
    }
    void speedAndParityToTheDriver() {
        QFETCH(int, speedIndex);
        QFETCH(int, parityIndex);
        QFETCH(uint, baud);
        QFETCH(uint, timeout);
        QFETCH(uint, parityCode);
        Fixture f(ikComModbus);
        List(&f.dialog, "ComboBox1")->setCurrentIndex(speedIndex);
        List(&f.dialog, "ComboBox3")->setCurrentIndex(parityIndex);
        f.Connect();
        // With no SetInit given, the first value, the handle, is 1 here.
        QCOMPARE(scripted::CallsOf("SetConfig").at(0).args,
                 (std::vector<uintptr_t>{1, baud, timeout, 2, parityCode}));
        QCOMPARE(f.data->Speed, baud);
        // Parity keeps the list index, so -1 is stored as 255.
        QCOMPARE(f.data->Parity, uint8_t(parityIndex));
    }

    void conversionTablesOutsideTheirLists() {
        // Indexes past the speed list give 9600.
        QCOMPARE(SpeedFromIndex(9), 9600u);
        QCOMPARE(SpeedFromIndex(255), 9600u);
        QCOMPARE(IndexFromSpeed(115200), uint8_t(8));
        // An unlisted speed maps to index 4.
        QCOMPARE(IndexFromSpeed(-600), uint8_t(4));
        // TimeoutForSpeed takes a list index: 1 (1200 Bd) gives 1000 and 9 gives 500. A parity
        // index past the list gives code 1.
        QCOMPARE(TimeoutForSpeed(1), 1000u);
        QCOMPARE(TimeoutForSpeed(9), 500u);
        QCOMPARE(ParityCode(3), 1u);
    }

    void cancelAndCloseBoxUndoNothing() {
        // The same run is done once with Cancel and once with the close box, each on a fresh
        // fixture.
        for (bool closeBox : {false, true}) {
            Fixture f;
            scripted::SetInit(0, 7);
            QueueIdentity();
            f.Connect();
            if (closeBox)
                f.dialog.close();
            else
                Click(&f.dialog, "Button2");
            QVERIFY(!f.dialog.isVisible());
            QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
            // Closing either way rejects the dialog but leaves the link connected, and Done is
            // never called.
            QCOMPARE(f.data->Connected, uint8_t(1));
            QVERIFY(scripted::CallsOf("Done").empty());
        }
    }
};

QTEST_MAIN(TestPripojeni)
#include "test_pripojeni.moc"
