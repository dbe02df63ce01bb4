// Both configuration-byte dialogs through a real COM-port driver to velkor-sim on a
// pseudo-terminal, in both protocols, with a byte that the module does not keep.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "ConfigTest.h"
#include "ModuleLink.h"
#include "NastavAdr.h"
#include "NastavDIN.h"

using namespace wintest;
using namespace configtest;

namespace {

// velkor-sim on a pseudo-terminal and an open link of the kind to it, in the record.
class SimLink {
  public:
    // The record is changed only after the simulator is ready and the link has opened; if either
    // step fails, the record is left unconnected and Opened reports false.
    SimLink(TData& data, uint8_t kind, std::vector<std::string> options)
        : data_(data), sim_(WithPty(kind, std::move(options))) {
        if (!sim_.Ready()) return;
        link_ = std::make_unique<ModuleLink>(kind, sim_);
        if (!link_->Open()) return;
        data_.InterfaceType = kind;
        data_.Handle = link_->handle;
        data_.Connected = 1;
    }
    // The destructor body runs before the members are destroyed, so the record is marked
    // unconnected before link_ and then sim_ go away.
    ~SimLink() {
        data_.Connected = 0;
        data_.Handle = 0;
    }
    // Opened reads the record, so it is true only when every step of the constructor succeeded.
    bool Opened() const { return data_.Connected != 0; }

  private:
    static std::vector<std::string> WithPty(uint8_t kind, std::vector<std::string> options) {
        options.push_back("--pty");
        // Only Modbus adds a protocol option; every kind gets --pty.
        if (kind == ikComModbus) options.insert(options.end(), {"--protocol", "modbus"});
        return options;
    }

    TData& data_;
    SimProcess sim_;
    std::unique_ptr<ModuleLink> link_;
};

// FData is set before show(), so the dialog already has its record when it is shown.
template <typename Dialog> std::unique_ptr<Dialog> Open(TData& data) {
    auto form = std::make_unique<Dialog>();
    form->FData = &data;
    form->show();
    return form;
}

} // namespace

class TestConfigE2E : public QObject {
    Q_OBJECT

    TData data_{};

    // Every data-driven test here runs once for each of the two protocols.
    static void AddKinds() {
        QTest::addColumn<int>("kind");
        QTest::newRow("Norlink-2") << int(ikComNorlink);
        QTest::newRow("Modbus RTU") << int(ikComModbus);
    }

  private slots:
    void init() { InitData(&data_); }
    // Every request must reach the simulator through the real driver; any scripted call fails the
    // test.
    void cleanup() { QVERIFY(scripted::Calls().empty()); }

    void addressDialog_data() { AddKinds(); }
    void addressDialog() {
        QFETCH(int, kind);
        SimLink link(data_, uint8_t(kind), {"--address", "1"});
        QVERIFY(link.Opened());
        auto form = Open<TForm12>(data_);
        Click(form.get(), "Button2");
        QCOMPARE(Status(form.get()), ReadDone);
        QCOMPARE(Child<QLineEdit>(form.get(), "Edit1")->text(), QString("1"));
        // The simulator was started at address 1, and the protocol list's index follows the link
        // kind.
        QCOMPARE(Child<QComboBox>(form.get(), "ComboBox1")->currentText(), QString("9600 Bd"));
        QCOMPARE(Child<QComboBox>(form.get(), "ComboBox2")->currentIndex(),
                 kind == ikComModbus ? 1 : 0);

        Child<QLineEdit>(form.get(), "Edit1")->setText("23");
        // Speed index 3 is stored as code 5, because a speed's code is its list index plus 2.
        Child<QComboBox>(form.get(), "ComboBox1")->setCurrentIndex(3);
        Child<QComboBox>(form.get(), "ComboBox3")->setCurrentIndex(2);
        StatusLog log(form.get());
        Click(form.get(), "Button1");
        // Four of four progress steps, followed by WriteDone.
        QStringList expected = ProgressTexts(true, 4, 4);
        expected << WriteDone;
        QCOMPARE(log.Texts(), expected);

        // The module still answers at its old address; a fresh read shows what was written.
        auto again = Open<TForm12>(data_);
        Click(again.get(), "Button2");
        QCOMPARE(Status(again.get()), ReadDone);
        QCOMPARE(again->FConfig.ModuleAddress, uint8_t(23));
        QCOMPARE(again->FConfig.SpeedCode, uint8_t(5));
        QCOMPARE(again->FConfig.ModuleParity, uint8_t(2));
        QCOMPARE(int(again->FConfig.ModuleProtocol), kind == ikComModbus ? 1 : 0);
        // Button3 (Ok) copies the dialog's image into the record.
        Click(again.get(), "Button3");
        QCOMPARE(data_.Config.ModuleAddress, uint8_t(23));
    }

    void negationDialog_data() { AddKinds(); }
    void negationDialog() {
        QFETCH(int, kind);
        SimLink link(data_, uint8_t(kind), {});
        QVERIFY(link.Opened());
        auto form = Open<TFormNastavDIN>(data_);
        // Tick sets the boxes from a bit mask. The second dialog is cleared to 0, so only the read
        // can bring 0x81 back.
        Tick(form.get(), 0x81);
        StatusLog log(form.get());
        Click(form.get(), "Button1");
        QStringList expected = ProgressTexts(true, 4, 4);
        expected << WriteDone;
        QCOMPARE(log.Texts(), expected);

        auto again = Open<TFormNastavDIN>(data_);
        Tick(again.get(), 0);
        StatusLog readLog(again.get());
        Click(again.get(), "Button2");
        expected = ProgressTexts(false, 4, 4);
        expected << ReadDone;
        QCOMPARE(readLog.Texts(), expected);
        QCOMPARE(int(Ticked(again.get())), 0x81);
        // Only the first byte was edited; the other three read back as 0xFF.
        QCOMPARE(again->FConfig.DinNegation, (std::array<uint8_t, 4>{0x81, 0xFF, 0xFF, 0xFF}));
    }

    // A byte that the module does not keep ends the write at its read-back.
    void byteNotKept_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("byte");
        QTest::addColumn<int>("stepsDone");
        QTest::newRow("TForm12, speed") << "TForm12"
                                        << "62" << 1;
        QTest::newRow("TFormNastavDIN, 0x27") << "TFormNastavDIN"
                                              << "0x27" << 2;
    }
    void byteNotKept() {
        QFETCH(QString, dialog);
        QFETCH(QString, byte);
        QFETCH(int, stepsDone);
        // The simulator does not keep the named byte. stepsDone is how many progress steps appear
        // before Mismatch, and it differs between the dialogs by where that byte falls in their
        // write.
        SimLink link(data_, ikComNorlink, {"--stuck-byte", byte.toStdString()});
        QVERIFY(link.Opened());
        // Both dialogs derive from TSettingsDialog, so one pointer can hold either.
        std::unique_ptr<TSettingsDialog> form;
        if (dialog == "TForm12")
            form = Open<TForm12>(data_);
        else
            form = Open<TFormNastavDIN>(data_);
        StatusLog log(form.get());
        Click(form.get(), "Button1");
        QStringList expected = ProgressTexts(true, stepsDone, 4);
        expected << Mismatch;
        QCOMPARE(log.Texts(), expected);
    }
};

QTEST_MAIN(TestConfigE2E)
#include "test_config_e2e.moc"
