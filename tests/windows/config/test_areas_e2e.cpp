// The counter and capture dialogs through a real COM-port driver to velkor-sim on a
// pseudo-terminal, in both protocols: a write read back by a fresh dialog, and a copy that
// does not keep what is stored.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "AreaTest.h"
#include "ModuleLink.h"
#include "NastavCasZachyceni.h"
#include "NastavCitac.h"
#include "QtText.h"
#include "Request.h"

using namespace wintest;
using namespace configtest;
using namespace areatest;

namespace {

QLineEdit* Edit(QWidget* form, int number) {
    return Numbered<QLineEdit>(form, "Edit", number);
}
QComboBox* List(QWidget* form, int number) {
    return Numbered<QComboBox>(form, "ComboBox", number);
}

// The counter fields of an image, to compare what two dialogs hold.
auto CounterFields(const TModuleConfig& c) {
    return std::make_tuple(c.ImpulseWhole, c.ImpulseFraction, c.CalcInterval, c.CounterLock,
                           c.ActiveEdge, c.InputFilter, c.ResetAtPowerOn, c.RunAtPowerOn);
}
auto CaptureFields(const TModuleConfig& c) {
    return std::make_tuple(c.CaptureMode, c.CaptureReserved, c.CaptureSecond, c.CaptureMinute,
                           c.CaptureHour, c.CaptureDay, c.CaptureMonth, c.CaptureYear,
                           c.CaptureLock);
}

} // namespace

class TestAreasE2E : public QObject {
    Q_OBJECT

    TData data_{};
    std::unique_ptr<SimProcess> sim_;
    std::unique_ptr<ModuleLink> link_;

    // velkor-sim with the options, and the record connected to it as the connection dialog
    // leaves it.
    bool StartModule(uint8_t kind, std::vector<std::string> options) {
        options.push_back("--pty");
        if (kind == ikComModbus) options.insert(options.end(), {"--protocol", "modbus"});
        sim_ = std::make_unique<SimProcess>(std::move(options));
        if (!sim_->Ready()) return false;
        link_ = std::make_unique<ModuleLink>(kind, *sim_);
        if (!link_->Open()) return false;
        data_.InterfaceType = kind;
        data_.Handle = link_->handle;
        data_.Connected = 1;
        return true;
    }

    static void AddKinds() {
        QTest::addColumn<int>("kind");
        QTest::newRow("Norlink-2") << int(ikComNorlink);
        QTest::newRow("Modbus RTU") << int(ikComModbus);
    }

  private slots:
    void init() { InitData(&data_); }
    void cleanup() {
        data_.Connected = 0;
        data_.Handle = 0;
        link_.reset();
        sim_.reset();
        QVERIFY(scripted::Calls().empty()); // only the real driver was spoken to
    }

    // Entries typed into the counter dialog reach both copies and come back into a fresh one,
    // from the unlocked copy when the check box is ticked.
    void countersWrittenAndReadBack_data() { AddKinds(); }
    void countersWrittenAndReadBack() {
        QFETCH(int, kind);
        QVERIFY(StartModule(uint8_t(kind), {}));
        auto form = Open<TForm5>(data_);
        for (int k = 0; k < 8; ++k) {
            Type(Edit(form.get(), k + 1), QString("%1,%2").arg(k * 1111 + 2).arg(k * 7 + 1));
            Type(Edit(form.get(), k + 9), QString::number(k * 75 + 1));
            List(form.get(), k + 1)->setCurrentIndex(k & 1);
            List(form.get(), k + 9)->setCurrentIndex(k >> 1 & 1);
            List(form.get(), k + 17)->setCurrentIndex(k >> 2 & 1);
            List(form.get(), k + 33)->setCurrentIndex(k % 3);
        }
        Child<QCheckBox>(form.get(), "CheckBox1")->setChecked(true);
        StatusLog log(form.get());
        Click(form.get(), "Button1");
        QCOMPARE(log.Texts(), WriteTexts(64, 32));
        QCOMPARE(form->FConfig.ImpulseWhole[7], 7779u);
        QCOMPARE(form->FConfig.ImpulseFraction[7], 500000000u);

        auto again = Open<TForm5>(data_);
        StatusLog readLog(again.get());
        Click(again.get(), "Button2");
        QStringList texts = ProgressTexts(false, 32, 32);
        QCOMPARE(readLog.Texts(), texts << ReadDone);
        QCOMPARE(CounterFields(again->FConfig), CounterFields(form->FConfig));
        QCOMPARE(Edit(again.get(), 16)->text(), QString("526"));
        Click(again.get(), "Button3");
        QCOMPARE(CounterFields(data_.Config), CounterFields(form->FConfig));
    }

    void captureWrittenAndReadBack_data() { AddKinds(); }
    void captureWrittenAndReadBack() {
        QFETCH(int, kind);
        QVERIFY(StartModule(uint8_t(kind), {}));
        data_.Config.CaptureMode = 1;
        auto form = Open<TNastavCasZachyt>(data_);
        const QStringList entries = {"2031", "2", "29", "23", "58", "7"};
        for (int i = 0; i < 6; ++i)
            Type(Edit(form.get(), i + 1), entries[i]);
        QTest::mouseClick(Child<QCheckBox>(form.get(), "CheckBox1"), Qt::LeftButton, {},
                          QPoint(5, 8));
        StatusLog log(form.get());
        Click(form.get(), "Button1");
        QCOMPARE(log.Texts(), WriteTexts(5, 3));

        auto again = Open<TNastavCasZachyt>(data_);
        Click(again.get(), "Button2");
        QCOMPARE(Status(again.get()), ReadDone);
        QCOMPARE(CaptureFields(again->FConfig), CaptureFields(form->FConfig));
        QCOMPARE(again->FConfig.CaptureLock, uint8_t(0));
        QCOMPARE(again->FConfig.CaptureYear, uint16_t(2031));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(Edit(again.get(), i + 1)->text(), entries[i]);
    }

    // A copy that keeps a stored byte inverted: the verification of that copy finds it.
    void copyNotKeepingAWord_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("stuck");
        QTest::addColumn<QString>("last");
        QTest::newRow("counters, unlocked input 2") << "TForm5"
                                                    << "0x0101:0x40" << Mismatch;
        QTest::newRow("counters, locked lock flag") << "TForm5"
                                                    << "0x0003:0xFF" << LockedMismatch;
        QTest::newRow("capture, unlocked mode") << "TNastavCasZachyt"
                                                << "0x0102:0" << Mismatch;
        QTest::newRow("capture, locked day") << "TNastavCasZachyt"
                                             << "0x0004:8" << LockedMismatch;
    }
    void copyNotKeepingAWord() {
        QFETCH(QString, dialog);
        QFETCH(QString, stuck);
        QFETCH(QString, last);
        QVERIFY(StartModule(ikComNorlink, {"--stuck-word", stuck.toStdString()}));
        std::unique_ptr<TSettingsDialog> form;
        if (dialog == "TForm5")
            form = Open<TForm5>(data_);
        else
            form = Open<TNastavCasZachyt>(data_);
        StatusLog log(form.get());
        Click(form.get(), "Button1");
        QCOMPARE(log.Texts().last(), last);
        QVERIFY(!log.Texts().contains(WriteDone));
    }

    // A counters-only model has no capture area: the module refuses, the dialog says so.
    void captureRefusedByACountersOnlyModel() {
        QVERIFY(StartModule(ikComNorlink, {"--model", "VLK8C10A"}));
        auto form = Open<TNastavCasZachyt>(data_);
        Click(form.get(), "Button2");
        constexpr uint32_t Refused = 5; // the driver's code of a module's refusal
        QCOMPARE(Status(form.get()), " " + FromCp1250(ResultText(ikComNorlink, Refused)));
        QCOMPARE(form->FConfig, data_.Config);
    }
};

QTEST_MAIN(TestAreasE2E)
#include "test_areas_e2e.moc"
