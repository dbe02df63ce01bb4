// Pictures of both dialogs as they open and with their longest texts; no text may be cut.
#include <QComboBox>
#include <QTest>
#include <memory>

#include "NastavAdr.h"
#include "NastavDIN.h"
#include "Request.h"
#include "WindowTest.h"

using namespace wintest;

class TestConfigSnapshots : public QObject {
    Q_OBJECT

  private slots:
    void nastavAdr() {
        auto data = NewRecord();
        // Protocol 1 enables the parity list, and speed code 8 shows 115200 Bd, the longest speed
        // text.
        data->Config.ModuleProtocol = 1;
        data->Config.SpeedCode = 8;
        TForm12 form;
        form.FData = data.get();
        form.show();
        QCOMPARE(Snapshot(&form, "TForm12"), QString());
        // Without Connect, Button2 only sets the not-connected status.
        Click(&form, "Button2");
        QCOMPARE(Status(&form), QString::fromUtf8(NotConnectedText));
        QCOMPARE(Snapshot(&form, "TForm12-not-connected"), QString());
    }

    void nastavDIN() {
        auto data = NewRecord();
        // A nonzero first negation byte puts ticked boxes in the opening picture.
        data->Config.DinNegation[0] = 0x81;
        TFormNastavDIN form;
        form.FData = data.get();
        form.show();
        QCOMPARE(Snapshot(&form, "TFormNastavDIN"), QString());
        Click(&form, "Button1");
        QCOMPARE(Status(&form), QString::fromUtf8(NotConnectedText));
        QCOMPARE(Snapshot(&form, "TFormNastavDIN-not-connected"), QString());
    }
};

QTEST_MAIN(TestConfigSnapshots)
#include "test_config_snapshots.moc"
