// The digital outputs window against the scripted driver: the boxes, the one write of
// RegDigitalIo with all 32 outputs, and its texts.
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "Commands.h"
#include "LinkDown.h"
#include "OkamDOUT.h"
#include "QtText.h"
#include "Request.h"
#include "WindowTest.h"

using namespace wintest;

namespace {
// Held as a QString so it compares directly with what Status reads from the form.
const QString NotConnected = QString::fromUtf8(NotConnectedText);
// The status after a good write; the leading space is part of the window's text.
const QString Written = QString::fromUtf8(" Data zapsána");

// Gathers data bytes D1 to D4 of a frame in that order, so a frame compares with one QByteArray
// row; D0 is checked on its own. Ticking DOUT1, DOUT7, DOUT16 and DOUT30 gives 0x82, 0x00, 0x01,
// 0x40.
QByteArray DataBytes(const scripted::Frame& f) {
    QByteArray bytes;
    for (int d = 1; d <= 4; ++d)
        bytes += char(f.D(d));
    return bytes;
}
} // namespace

// Each slot gets a new record from init; cleanup destroys the form before it disconnects that
// record.
class TestOkamDOUT : public WindowCase<TForm9> {
    Q_OBJECT

    void Tick(int output) {
        // A left click at (6, 8), inside the box's 65 by 17 geometry, toggles the box as the
        // operator's click does; output runs 0 to 31 and indexes CheckBoxes.
        QTest::mouseClick(form_->CheckBoxes[size_t(output)], Qt::LeftButton, {}, QPoint(6, 8));
    }

  private slots:
    void init() { data_ = NewRecord(); }
    void cleanup() {
        form_.reset();
        Disconnect(*data_);
    }

    // Built without Open, so it checks the window as constructed: no timer, nothing ticked, empty
    // status and address 0.
    void layout() {
        TForm9 form;
        QCOMPARE(form.windowTitle(), QString::fromUtf8(" Zápis na digitální výstupy"));
        QCOMPARE(form.size(), QSize(410, 271));
        QVERIFY(form.findChildren<QTimer*>().isEmpty());
        // Column left edges: output n sits in column n / 8, row n % 8, so DOUT19 is at x 216, y 32
        // + 16 * 3 = 80.
        const int lefts[] = {40, 128, 216, 304};
        for (int n = 0; n < 32; ++n) {
            // Object names count from one and texts from zero: CheckBox1 is DOUT0.
            auto* box = Child<QCheckBox>(&form, QString("CheckBox%1").arg(n + 1).toLatin1());
            QCOMPARE(box, form.CheckBoxes[size_t(n)]);
            QCOMPARE(box->text(), QString("DOUT%1").arg(n));
            QCOMPARE(box->geometry(), QRect(lefts[n / 8], 32 + 16 * (n % 8), 65, 17));
            QVERIFY(!box->isChecked());
        }
        QCOMPARE(form.Button1->text(), QString("Zapsat"));
        QCOMPARE(form.Button1->geometry(), QRect(208, 200, 75, 25));
        QCOMPARE(form.Button2->text(), QString("Cancel"));
        QCOMPARE(form.Button2->geometry(), QRect(296, 200, 75, 25));
        QCOMPARE(Status(&form), QString());
        // FAddress stays 0 until the window is opened on a record.
        QCOMPARE(form.FAddress, uint8_t(0));
        // Tab order: DOUT0 to DOUT31, then "Zapsat", then "Cancel".
        QWidget* w = form.CheckBoxes[0];
        for (int n = 1; n < 32; ++n) {
            w = w->nextInFocusChain();
            QCOMPARE(w, static_cast<QWidget*>(form.CheckBoxes[size_t(n)]));
        }
        QCOMPARE(w->nextInFocusChain(), static_cast<QWidget*>(form.Button1));
        QCOMPARE(form.Button1->nextInFocusChain(), static_cast<QWidget*>(form.Button2));
    }

    // Output n sets bit n % 8 of byte D(n / 8 + 1): DOUT23 is bit 7 of D3, 0x80; DOUT1 and DOUT7
    // make 0x02 | 0x80 = 0x82 in D1.
    void writes_data() {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QByteArray>("bytes"); // D1..D4
        QTest::newRow("none") << QList<int>{} << QByteArray("\x00\x00\x00\x00", 4);
        QTest::newRow("DOUT0") << QList<int>{0} << QByteArray("\x01\x00\x00\x00", 4);
        QTest::newRow("DOUT8") << QList<int>{8} << QByteArray("\x00\x01\x00\x00", 4);
        QTest::newRow("DOUT23") << QList<int>{23} << QByteArray("\x00\x00\x80\x00", 4);
        QTest::newRow("DOUT31") << QList<int>{31} << QByteArray("\x00\x00\x00\x80", 4);
        QTest::newRow("DOUT1, DOUT7, DOUT16, DOUT30")
            << QList<int>{1, 7, 16, 30} << QByteArray("\x82\x00\x01\x40", 4);
        QList<int> all;
        for (int n = 0; n < 32; ++n)
            all << n;
        QTest::newRow("all") << all << QByteArray("\xFF\xFF\xFF\xFF", 4);
    }
    void writes() {
        QFETCH(QList<int>, ticked);
        QFETCH(QByteArray, bytes);
        // Handle 6 is given here so that the Send call can be checked for it.
        Connect(*data_, ikComNorlink, 6);
        data_->Address = 17;
        Open();
        for (int n : ticked)
            Tick(n);
        // One press sends exactly one frame, however many boxes are ticked.
        Click(form_.get(), "Button1");
        const auto& frames = scripted::Frames();
        QCOMPARE(frames.size(), size_t(1));
        QCOMPARE(frames[0].Address(), uint8_t(17));
        QCOMPARE(frames[0].Command(), CmdWriteIoRegister);
        QCOMPARE(frames[0].Index(), RegDigitalIo);
        QCOMPARE(frames[0].D(0), uint8_t(0));
        QCOMPARE(DataBytes(frames[0]), bytes);
        QCOMPARE(scripted::CallsOf("Send")[0].args[0], uintptr_t(6));
        QCOMPARE(Status(form_.get()), Written);
        // Writing leaves the boxes as they were ticked.
        for (int n = 0; n < 32; ++n)
            QCOMPARE(form_->CheckBoxes[size_t(n)]->isChecked(), ticked.contains(n));
    }

    // Every press sends all outputs again; a failure replaces the text and keeps the boxes.
    void pressesAndFailures() {
        Connect(*data_);
        // The driver hands the text over in CP1250; the window shows it decoded, after a leading
        // space.
        scripted::SetErrorText(5, ToCp1250(QString::fromUtf8("Modul neodpovídá")));
        // The three queued replies answer the three presses in order: two good, then error 5.
        scripted::QueueReply(scripted::Ok());
        scripted::QueueReply(scripted::Ok());
        scripted::QueueReply(scripted::Fail(5));
        Open();
        Tick(3);
        StatusLog log(form_.get());
        for (int i = 0; i < 3; ++i)
            Click(form_.get(), "Button1");
        QCOMPARE(log.Texts(),
                 (QStringList{Written, Written, QString::fromUtf8(" Modul neodpovídá")}));
        QCOMPARE(scripted::Frames().size(), size_t(3));
        // 0x08 is bit 3 of D1, the DOUT3 ticked above; every press repeats it.
        for (const scripted::Frame& f : scripted::Frames())
            QCOMPARE(DataBytes(f), QByteArray("\x08\x00\x00\x00", 4));
        // The error text is fetched after every write, also after a good one.
        QCOMPARE(scripted::CallsOf("Error").size(), size_t(3));
        QVERIFY(form_->CheckBoxes[3]->isChecked());
        Click(form_.get(), "Button1");
        QCOMPARE(Status(form_.get()), Written);
    }

    // The address is read when the window opens; a later change to the record does not reach the
    // frame.
    void addressTakenWhenShown() {
        Connect(*data_);
        data_->Address = 4;
        Open();
        QCOMPARE(form_->FAddress, uint8_t(4));
        data_->Address = 5;
        Click(form_.get(), "Button1");
        QCOMPARE(scripted::Frames()[0].Address(), uint8_t(4));
    }

    // Each row from linkdown::AddRows is one way the link can be down; TakenDown applies it to the
    // record.
    void notConnected_data() { linkdown::AddRows(); }
    void notConnected() {
        Connect(*data_);
        const linkdown::TakenDown down(*data_);
        Open();
        Tick(0);
        Click(form_.get(), "Button1");
        QCOMPARE(Status(form_.get()), NotConnected);
        // Not even the error text is fetched: the driver sees no call at all.
        QVERIFY(scripted::Calls().empty());
    }

    void noRecord() {
        // A form with no record: pressing "Zapsat" leaves the status empty and calls nothing.
        form_ = std::make_unique<TForm9>();
        form_->show();
        Click(form_.get(), "Button1");
        QCOMPARE(Status(form_.get()), QString());
        QVERIFY(scripted::Calls().empty());
    }

    // The ticked box is not written: "Cancel" rejects the dialog without a frame.
    void cancelClosesAndSendsNothing() {
        Connect(*data_);
        Open();
        Tick(2);
        Click(form_.get(), "Button2");
        QVERIFY(!form_->isVisible());
        QCOMPARE(form_->result(), int(QDialog::Rejected));
        QVERIFY(scripted::Calls().empty());
    }
};

QTEST_MAIN(TestOkamDOUT)
#include "test_okamdout.moc"
