// Pictures of the live counters window and the digital outputs window, to check by eye that
// no header, value, caption or status text is cut.
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "CounterTest.h"
#include "OkamDOUT.h"
#include "QtText.h"

using namespace wintest;
using namespace cnttest;

class TestOkamCNTSnapshots : public QObject {
    Q_OBJECT

    // After a whole cycle, with the widest values each column can show.
    void Counters(const char* moduleId, const QString& name) {
        auto data = NewRecord();
        Connect(*data);
        scripted::SetErrorText(0, ToCp1250(QString::fromUtf8("V pořádku")));
        FakeModule module;
        for (int r = 0x40; r < 0xF0; ++r)
            module.Registers[uint8_t(r)] = 4294967295u;
        // A rate of six whole digits: more than the column holds in its 104 pixels would be
        // cut at the cell's edge, as the form resource's geometry has it.
        for (int k = 0; k < 8; ++k) {
            module.Registers[uint8_t(0xA0 + k)] = 123456;
            module.Registers[uint8_t(0x98 + k)] = 999999999u;
        }
        module.Registers[0x40] = 0x5A;
        module.Install();
        data->ModuleId = moduleId;
        TForm6 form;
        form.FData = data.get();
        TickLog log(&form);
        form.show();
        QTRY_VERIFY(log.Size() >= 59);
        Snapshot(&form, name);
        Disconnect(*data);
    }

  private slots:
    void counters() { Counters(Metering8, "TForm6"); }
    void countersFourInputs() { Counters(Metering4, "TForm6-4-inputs"); }
    void countersOnly() { Counters(CountersOnly8, "TForm6-counters-only"); }
    void countersNotConnected() {
        auto data = NewRecord();
        TForm6 form;
        form.FData = data.get();
        TickLog log(&form);
        form.show();
        QTRY_VERIFY(log.Size() >= 1);
        Snapshot(&form, "TForm6-not-connected");
    }
    void countersRejectedEntry() {
        auto data = NewRecord();
        Connect(*data);
        TForm6::Hold = [](int) {};
        TForm6 form;
        form.FData = data.get();
        form.show();
        form.Edit1->setText("9999999999,999999999");
        Click(&form, "Button6");
        Snapshot(&form, "TForm6-rejected");
        Disconnect(*data);
    }
    void outputs() {
        auto data = NewRecord();
        Connect(*data);
        TForm9 form;
        form.FData = data.get();
        form.show();
        for (int n : {0, 9, 18, 27, 31})
            form.CheckBoxes[size_t(n)]->setChecked(true);
        Click(&form, "Button1");
        Snapshot(&form, "TForm9");
        Disconnect(*data);
    }
};

QTEST_MAIN(TestOkamCNTSnapshots)
#include "test_okamcnt_snapshots.moc"
