// Pictures of the live counters window and the digital outputs window; no header, value,
// caption or status text of them may be cut beyond the cuts listed.
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <memory>

#include "CounterTest.h"
#include "OkamDOUT.h"
#include "QtText.h"

using namespace wintest;
using namespace cnttest;

class TestOkamCNTSnapshots : public QObject {
    Q_OBJECT

    // After a whole cycle, with the widest values each column can show. The rate column is
    // 104 pixels wide, as the form resource has it: a rate of eight whole digits shows whole,
    // one of nine or more is cut at the cell's edge. Even inputs get the first, odd inputs the
    // second; cutRates names the inputs whose rate the window shows (and so cuts).
    void Counters(const char* moduleId, const QString& name, const QList<int>& cutRates) {
        auto data = NewRecord();
        Connect(*data);
        scripted::SetErrorText(0, ToCp1250(QString::fromUtf8("V pořádku")));
        FakeModule module;
        for (int r = 0x40; r < 0xF0; ++r)
            module.Registers[uint8_t(r)] = 4294967295u;
        for (int k = 0; k < 8; ++k) {
            module.Registers[uint8_t(0xA0 + k)] = k % 2 ? 4294967295u : 99999999u;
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
        const QString rate = "4294967296" + QLocale::system().decimalPoint() + "000000000";
        QStringList cut;
        for (int k : cutRates)
            cut << QString("StringGrid1[7,%1]: ").arg(k + 1) + rate;
        QCOMPARE(Snapshot(&form, name), cut.join('\n'));
        Disconnect(*data);
    }

  private slots:
    void counters() { Counters(Metering8, "TForm6", {1, 3, 5, 7}); }
    void countersFourInputs() { Counters(Metering4, "TForm6-4-inputs", {1, 3}); }
    void countersOnly() { Counters(CountersOnly8, "TForm6-counters-only", {}); }
    void countersNotConnected() {
        auto data = NewRecord();
        TForm6 form;
        form.FData = data.get();
        TickLog log(&form);
        form.show();
        QTRY_VERIFY(log.Size() >= 1);
        QCOMPARE(Snapshot(&form, "TForm6-not-connected"), QString());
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
        QCOMPARE(Snapshot(&form, "TForm6-rejected"), QString());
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
        QCOMPARE(Snapshot(&form, "TForm9"), QString());
        Disconnect(*data);
    }
};

QTEST_MAIN(TestOkamCNTSnapshots)
#include "test_okamcnt_snapshots.moc"
