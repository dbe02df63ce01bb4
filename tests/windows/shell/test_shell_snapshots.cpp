// Pictures of the shell's windows in build/snapshots, to check by eye that no text is clipped.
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

void QueueIdentity() {
    scripted::QueueReply(scripted::Ok('V', 'L', 'K', '8'));
    scripted::QueueReply(scripted::Ok('1', '2', '0', '0'));
    scripted::QueueReply(scripted::Ok('1', '.', '0', '8'));
}

// Every visible label, button and list of the window shows its whole text.
QStringList ClippedTexts(QWidget* window) {
    QStringList clipped;
    auto check = [&](QWidget* w, const QString& text, int room) {
        if (w->isVisibleTo(window) && w->fontMetrics().horizontalAdvance(text) > room)
            clipped << w->objectName() + ": " + text;
    };
    for (QLabel* l : window->findChildren<QLabel*>()) {
        // A framed label without its own indent indents by half an "x", as Qt lays it out.
        const int indent = l->indent() >= 0      ? l->indent()
                           : l->frameWidth() > 0 ? l->fontMetrics().horizontalAdvance('x') / 2
                                                 : 0;
        if (l->pixmap().isNull())
            check(l, l->text(), l->contentsRect().width() - l->margin() * 2 - indent);
    }
    for (QPushButton* b : window->findChildren<QPushButton*>())
        check(b, b->text(), b->width() - 8);
    for (QComboBox* c : window->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            check(c, c->itemText(i), c->width() - 24);
    return clipped;
}

} // namespace

class TestShellSnapshots : public QObject {
    Q_OBJECT
  private slots:
    void mainWindow() {
        TForm1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Snapshot(&w, "TForm1");
        QueueIdentity();
        RunModal([&] { Child<QAction>(&w, "Pipojen1")->trigger(); },
                 [](QWidget* d) {
                     Edit(d, "Edit1")->setText("255");
                     List(d, "ComboBox1")->setCurrentIndex(8);
                     Click(d, "Button1");
                 });
        Snapshot(&w, "TForm1_connected");
        QCOMPARE(ClippedTexts(&w), QStringList());
        if (w.FData && IsConnected(w.FData)) Disconnect(*w.FData);
    }

    void connectionDialog_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("connect");
        QTest::newRow("COMx") << int(ikComNorlink) << true;
        QTest::newRow("Ostra-B") << int(ikIsaCard) << false;
        QTest::newRow("Ostra-E") << int(ikLanConverter) << false;
        QTest::newRow("Modbus") << int(ikComModbus) << false;
        QTest::newRow("Ostra-G") << int(ikPciEuartCard) << false;
    }
    void connectionDialog() {
        QFETCH(int, kind);
        QFETCH(bool, connect);
        std::unique_ptr<TData> data = NewRecord();
        data->InterfaceType = uint8_t(kind);
        TFormPripojeni dialog;
        dialog.FData = data.get();
        dialog.show();
        if (connect) {
            QueueIdentity();
            Click(&dialog, "Button1");
        }
        Snapshot(&dialog, QString("TFormPripojeni_%1").arg(QTest::currentDataTag()));
        QCOMPARE(ClippedTexts(&dialog), QStringList());
        if (IsConnected(data.get())) Disconnect(*data);
    }

    void aboutBox() {
        TFormOProgramu box;
        box.show();
        Snapshot(&box, "TFormOProgramu");
        QCOMPARE(ClippedTexts(&box), QStringList());
    }
};

QTEST_MAIN(TestShellSnapshots)
#include "test_shell_snapshots.moc"
