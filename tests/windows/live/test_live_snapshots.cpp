// Pictures of the live windows after a poll, and without a link; no caption, value or status
// text of them may be cut.
#include <QTest>
#include <memory>

#include "LiveTest.h"
#include "OkamDIN.h"
#include "QtText.h"
#include "StatReg.h"

using namespace wintest;

class TestLiveSnapshots : public QObject {
    Q_OBJECT

    // Shows the window on the record until its first status text, then takes its picture.
    template <typename Form> void Take(TData& data, const QString& name) {
        Form form;
        form.FData = &data;
        livetest::TickLog log(&form, {});
        form.show();
        QTRY_VERIFY(log.Size() >= 1);
        QCOMPARE(Snapshot(&form, name), QString());
    }

  private slots:
    void inputs() {
        auto data = NewRecord();
        Connect(*data);
        scripted::SetErrorText(0, ToCp1250(QString::fromUtf8("V pořádku")));
        scripted::SetResponder([](const scripted::Frame&) { return scripted::Ok(0x93); });
        Take<TForm11>(*data, "TForm11");
        Disconnect(*data);
    }
    void inputsNotConnected() {
        auto data = NewRecord();
        Take<TForm11>(*data, "TForm11-not-connected");
    }
    void statusRegister() {
        auto data = NewRecord();
        Connect(*data);
        scripted::SetErrorText(0, ToCp1250(QString::fromUtf8("V pořádku")));
        scripted::SetResponder(
            [](const scripted::Frame&) { return scripted::OkValue(0x81C3A576); });
        Take<TForm15>(*data, "TForm15");
        Disconnect(*data);
    }
    void statusRegisterNotConnected() {
        auto data = NewRecord();
        Take<TForm15>(*data, "TForm15-not-connected");
    }
};

QTEST_MAIN(TestLiveSnapshots)
#include "test_live_snapshots.moc"
