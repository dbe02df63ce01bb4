// Pictures of the counter and capture dialogs as they open, with their widest entries and
// with their longest status text; no text of them may be cut.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "AreaTest.h"
#include "FakeModule.h"
#include "NastavCasZachyceni.h"
#include "NastavCitac.h"

using namespace wintest;
using namespace areatest;

namespace {

// Ends a write on a difference in the locked copy: the longest text of status panel 0.
void LockedMismatchWrite(TSettingsDialog* form, TData& data, uint16_t area) {
    Connect(data);
    FakeModule module;
    // Spoils the word at address 0 of the locked copy, so the write runs through every phase and
    // ends on the locked-copy difference.
    module.SpoilWord(area, 0);
    Click(form, "Button1");
    QCOMPARE(Status(form), LockedMismatch);
    // Disconnects so the later dialogs in the same test open without a link.
    Disconnect(data);
}

} // namespace

class TestAreaSnapshots : public QObject {
    Q_OBJECT

  private slots:
    void nastavCitac() {
        auto data = NewRecord();
        auto form = Open<TForm5>(*data);
        // Each picture must come back with an empty string from Snapshot.
        QCOMPARE(Snapshot(form.get(), "TForm5"), QString());
        // The widest entry in every field of all 8 inputs: four-digit whole part, nine-digit
        // fraction, and an interval of 600.
        for (int k = 0; k < 8; ++k) {
            data->Config.ImpulseWhole[k] = 9999;
            data->Config.ImpulseFraction[k] = 999999999;
            data->Config.CalcInterval[k] = 600;
            data->Config.ActiveEdge[k] = 1;
            data->Config.ResetAtPowerOn[k] = 0;
            data->Config.RunAtPowerOn[k] = 2;
        }
        data->Config.CounterLock = 0;
        // A fresh dialog is opened because the earlier ones were opened before the record changed.
        auto wide = Open<TForm5>(*data);
        LockedMismatchWrite(wide.get(), *data, AreaCounters);
        QCOMPARE(Snapshot(wide.get(), "TForm5-widest"), QString());
        // A four-input counters-only model, pictured as its own dialog.
        data->ModuleId = "VLK4C10A v.1.00";
        auto model = Open<TForm5>(*data);
        QCOMPARE(Snapshot(model.get(), "TForm5-4-inputs-counters-only"), QString());
    }

    void nastavCasZachyt() {
        auto data = NewRecord();
        auto form = Open<TNastavCasZachyt>(*data);
        QCOMPARE(Snapshot(form.get(), "TNastavCasZachyt"), QString());
        // Mode 1 with the last second of 2099, the latest year the module takes, gives the widest
        // date entries.
        data->Config.CaptureMode = 1;
        data->Config.CaptureLock = 0;
        data->Config.CaptureYear = 2099;
        data->Config.CaptureMonth = 12;
        data->Config.CaptureDay = 31;
        data->Config.CaptureHour = 23;
        data->Config.CaptureMinute = 59;
        data->Config.CaptureSecond = 59;
        auto once = Open<TNastavCasZachyt>(*data);
        LockedMismatchWrite(once.get(), *data, AreaCapture);
        QCOMPARE(Snapshot(once.get(), "TNastavCasZachyt-once"), QString());
        // Modes 2 to 5 each get their own dialog and picture, named by the mode number.
        for (int mode = 2; mode < 6; ++mode) {
            data->Config.CaptureMode = uint8_t(mode);
            auto timed = Open<TNastavCasZachyt>(*data);
            QCOMPARE(Snapshot(timed.get(), QString("TNastavCasZachyt-mode-%1").arg(mode)),
                     QString());
        }
    }
};

QTEST_MAIN(TestAreaSnapshots)
#include "test_area_snapshots.moc"
