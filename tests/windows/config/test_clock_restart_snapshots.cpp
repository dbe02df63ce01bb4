// Pictures of the clock and restart dialogs with their widest values and longest status texts;
// no text of them may be cut.
#include <QTest>

#include "LiveTest.h"
#include "QtText.h"
#include "RTC.h"
#include "RestartModulu.h"
#include "WindowTest.h"

using namespace wintest;

class TestClockRestartSnapshots : public QObject {
    Q_OBJECT

  private slots:
    void clock() {
        // NewRecord gives a fresh record, so the first picture is of the dialog before any link
        // exists.
        auto data = NewRecord();
        TForm3 opened;
        opened.FData = data.get();
        opened.show();
        // Snapshot returns an empty string when the picture passes; any other text is what fails
        // the comparison.
        QCOMPARE(Snapshot(&opened, "TForm3"), QString());

        Connect(*data);
        // The text registered for code 0 goes through ToCp1250, so the status shows the Czech text
        // with its accents intact.
        scripted::SetErrorText(0, ToCp1250(QString::fromUtf8("V pořádku")));
        // The widest texts: two-digit hours, days and months.
        scripted::SetResponder([](const scripted::Frame& f) {
            // The answer depends on the frame's index: odd frames get the three-value answer and
            // even frames the four-value one, so consecutive requests alternate between them.
            return f.Index() % 2 ? scripted::Ok(58, 48, 23) : scripted::Ok(28, 12, 0xE8, 0x07);
        });
        TForm3 form;
        form.FData = data.get();
        // TickLog records the form's polls, and waiting for one entry makes sure polled values are
        // on screen before the picture.
        livetest::TickLog log(&form, {});
        form.show();
        QTRY_VERIFY(log.Size() >= 1);
        QCOMPARE(Snapshot(&form, "TForm3-polled"), QString());
        // PcClock is replaced with a fixed time so the picture after Button1 does not depend on
        // the real clock.
        form.PcClock = [] { return QDateTime(QDate(2024, 12, 28), QTime(23, 48, 58)); };
        Click(&form, "Button1");
        QCOMPARE(Snapshot(&form, "TForm3-set"), QString());
        Disconnect(*data);
        // QTRY_VERIFY retries because the not-connected status appears only on a later poll after
        // Disconnect.
        QTRY_VERIFY(Status(&form) == QString::fromUtf8(NotConnectedText));
        QCOMPARE(Snapshot(&form, "TForm3-not-connected"), QString());
    }

    void restart() {
        auto data = NewRecord();
        TFormRestartModulu form;
        form.FData = data.get();
        form.show();
        QCOMPARE(Snapshot(&form, "TFormRestartModulu"), QString());
        // The same Button1 click gives the not-connected picture before Connect and the restarted
        // picture after it.
        Click(&form, "Button1");
        QCOMPARE(Snapshot(&form, "TFormRestartModulu-not-connected"), QString());
        Connect(*data);
        Click(&form, "Button1");
        QCOMPARE(Snapshot(&form, "TFormRestartModulu-restarted"), QString());
        Disconnect(*data);
    }
};

QTEST_MAIN(TestClockRestartSnapshots)
#include "test_clock_restart_snapshots.moc"
