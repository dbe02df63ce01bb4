// Pictures of the shell's windows in build/snapshots; no text of them may be cut.
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "About.h"
#include "Hlavni.h"
#include "Pripojeni.h"
#include "ShellTest.h"

using namespace wintest;
using namespace shelltest;

namespace {

// Queues three scripted replies in order for a connection to consume, so it must run before the
// click that connects.
void QueueIdentity() {
    scripted::QueueReply(scripted::Ok('V', 'L', 'K', '8'));
    scripted::QueueReply(scripted::Ok('1', '2', '0', '0'));
    scripted::QueueReply(scripted::Ok('1', '.', '0', '8'));
}

} // namespace

class TestShellSnapshots : public QObject {
    Q_OBJECT
  private slots:
    void mainWindow() {
        TForm1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Snapshot must return an empty string for the check to pass.
        QCOMPARE(Snapshot(&w, "TForm1"), QString());
        QueueIdentity();
        // The first lambda opens the connection dialog through the menu action; the second fills
        // in that dialog and presses Button1.
        RunModal([&] { Child<QAction>(&w, "Pipojen1")->trigger(); },
                 [](QWidget* d) {
                     Edit(d, "Edit1")->setText("255");
                     List(d, "ComboBox1")->setCurrentIndex(8);
                     Click(d, "Button1");
                 });
        QCOMPARE(Snapshot(&w, "TForm1_connected"), QString());
        // Drops the connection so it does not outlast the test.
        if (w.FData && IsConnected(w.FData)) Disconnect(*w.FData);
    }

    void connectionDialog_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("connect");
        // Only the COMx row connects; the other rows picture the dialog unconnected.
        QTest::newRow("COMx") << int(ikComNorlink) << true;
        QTest::newRow("Ostra-B") << int(ikIsaCard) << false;
        QTest::newRow("Ostra-E") << int(ikLanConverter) << false;
        QTest::newRow("Modbus") << int(ikComModbus) << false;
        QTest::newRow("Ostra-G") << int(ikPciEuartCard) << false;
    }
    void connectionDialog() {
        QFETCH(int, kind);
        QFETCH(bool, connect);
        // The record is declared before the dialog, so the dialog, which holds only a raw pointer
        // to it, is destroyed first.
        std::unique_ptr<TData> data = NewRecord();
        data->InterfaceType = uint8_t(kind);
        TFormPripojeni dialog;
        dialog.FData = data.get();
        dialog.show();
        if (connect) {
            QueueIdentity();
            Click(&dialog, "Button1");
        }
        // The data tag gives each row its own snapshot name.
        QCOMPARE(Snapshot(&dialog, QString("TFormPripojeni_%1").arg(QTest::currentDataTag())),
                 QString());
        if (IsConnected(data.get())) Disconnect(*data);
    }

    void aboutBox() {
        TFormOProgramu box;
        box.show();
        QCOMPARE(Snapshot(&box, "TFormOProgramu"), QString());
    }
};

QTEST_MAIN(TestShellSnapshots)
#include "test_shell_snapshots.moc"
