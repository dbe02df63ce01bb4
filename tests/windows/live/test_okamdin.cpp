// The digital inputs window against the scripted driver, on its own 100 ms timer.
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "Commands.h"
#include "LinkDown.h"
#include "LiveTest.h"
#include "OkamDIN.h"
#include "QtText.h"
#include "Request.h"

using namespace wintest;
using livetest::Pattern;
using livetest::TickLog;

namespace {
// DIN0..DIN7: left column top to bottom, then the right one.
const QStringList InputLabels = {"Label33", "Label34", "Label35", "Label36",
                                 "Label9",  "Label10", "Label11", "Label12"};
// The status every tick must show while the record has no link, both when the link drops under an
// open window and when it was never made.
const QString NotConnected = QString::fromUtf8(NotConnectedText);
} // namespace

class TestOkamDIN : public WindowCase<TForm11> {
    Q_OBJECT

  private slots:
    // Each test starts from a fresh record, so the link, address and handle of one test never leak
    // into the next.
    void init() { data_ = NewRecord(); }
    void cleanup() {
        // The window, and with it its 100 ms timer, goes first, so no tick polls the record while
        // its link is being closed.
        form_.reset();
        Disconnect(*data_);
    }

    // Bits past the byte must read "0" rather than wrap: bit 8 and bit 255 of 0xFF both give "0",
    // while bit 7 gives "1".
    void bitText_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("bit");
        QTest::addColumn<QString>("text");
        QTest::newRow("top bit set") << 0xFF << 7 << "1";
        QTest::newRow("bit 8 of a full byte") << 0xFF << 8 << "0";
        QTest::newRow("bit 255") << 0xFF << 255 << "0";
        QTest::newRow("bit 1 of 0x02") << 0x02 << 1 << "1";
        QTest::newRow("bit 0 of 0x02") << 0x02 << 0 << "0";
        QTest::newRow("bit 0 of 0x01") << 0x01 << 0 << "1";
        QTest::newRow("bit 7 of 0x7F") << 0x7F << 7 << "0";
    }
    void bitText() {
        QFETCH(int, value);
        QFETCH(int, bit);
        QFETCH(QString, text);
        QCOMPARE(BitText(uint8_t(value), uint8_t(bit)), text);
    }

    // Checked on a window that was never shown: the timer already runs at 100 ms, every value
    // reads 0 and the status bar is empty.
    void layout() {
        TForm11 form;
        QCOMPARE(form.windowTitle(), QString::fromUtf8(" Okamžité hodnoty digitálních vstupů"));
        QCOMPARE(form.size(), QSize(328, 195));
        QCOMPARE(livetest::Values(&form, InputLabels), QString("00000000"));
        QCOMPARE(Status(&form), QString());
        QCOMPARE(form.Timer1->interval(), 100);
        QVERIFY(form.Timer1->isActive());
        // Caption names run out of order: Label8 is the caption of DIN4, the top of the right
        // column.
        const QStringList captions = {"Label1", "Label2", "Label3", "Label4",
                                      "Label8", "Label5", "Label6", "Label7"};
        for (int k = 0; k < 8; ++k) {
            auto* caption = Child<QLabel>(&form, captions[k].toLatin1().constData());
            auto* value = Child<QLabel>(&form, InputLabels[k].toLatin1().constData());
            QCOMPARE(caption->text(), QString("DIN%1").arg(k));
            // Each value sits on its caption's row, inside the panel of its column.
            QCOMPARE(value->mapTo(&form, QPoint(0, 0)), QPoint(k < 4 ? 120 : 240, caption->y()));
            QCOMPARE(caption->pos(), QPoint(k < 4 ? 72 : 192, 32 + 16 * (k % 4)));
            QCOMPARE(value->parentWidget()->objectName(), QString(k < 4 ? "Panel1" : "Panel2"));
        }
        QCOMPARE(Child<QWidget>(&form, "Panel1")->geometry(), QRect(112, 24, 25, 73));
        QCOMPARE(Child<QWidget>(&form, "Panel2")->geometry(), QRect(232, 24, 25, 73));
        QCOMPARE(Child<QPushButton>(&form, "Button1")->text(), QString("Cancel"));
    }

    // Only D1 counts, bit n showing as DIN n, left to right: 0x42 sets bits 1 and 6 and so reads
    // "0100 0010".
    void inputStates_data() {
        QTest::addColumn<QByteArray>("reply"); // D1..D4
        QTest::addColumn<QString>("shown");    // DIN0..DIN7
        QTest::newRow("all clear") << QByteArray("\x00\x00\x00\x00", 4) << "0000 0000";
        QTest::newRow("DIN0 and DIN7") << QByteArray("\x81\x00\x00\x00", 4) << "1000 0001";
        QTest::newRow("DIN4 only") << QByteArray("\x10\x00\x00\x00", 4) << "0000 1000";
        QTest::newRow("DIN1 and DIN6") << QByteArray("\x42\x00\x00\x00", 4) << "0100 0010";
        QTest::newRow("D2..D4 ignored") << QByteArray("\x10\xFF\xFF\xFF", 4) << "0000 1000";
        QTest::newRow("D2..D4 alone show nothing")
            << QByteArray("\x00\x01\x80\xFF", 4) << "0000 0000";
    }
    void inputStates() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        // Handle 3 and address 9 are set here so the checks below can tell they reached every Send
        // call and every frame.
        Connect(*data_, ikComNorlink, 3);
        data_->Address = 9;
        // The same reply answers every frame, so each tick must show the same pattern.
        scripted::SetResponder([reply](const scripted::Frame&) {
            return scripted::Ok(reply[0], reply[1], reply[2], reply[3]);
        });
        Open();
        TickLog log(form_.get(), InputLabels);
        QTRY_VERIFY(log.Size() >= 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(log.At(i).values, Pattern(shown));
            QCOMPARE(log.At(i).status, QString(" OK"));
        }
        // One read of the inputs per tick, at the address taken when shown, on the record's handle.
        const auto& frames = scripted::Frames();
        QVERIFY(frames.size() >= 2);
        for (const scripted::Frame& f : frames) {
            QCOMPARE(f.Address(), uint8_t(9));
            QCOMPARE(f.Command(), CmdReadIoRegister);
            QCOMPARE(f.Index(), RegDigitalIo);
            // The read request carries nothing in D0 to D4; only the command and register index
            // select what is read.
            for (int d = 0; d < 5; ++d)
                QCOMPARE(f.D(d), uint8_t(0));
        }
        for (const scripted::Call& c : scripted::CallsOf("Send"))
            QCOMPARE(c.args[0], uintptr_t(3));
    }

    // The address is taken once, when the window is shown.
    void addressTakenWhenShown() {
        Connect(*data_);
        data_->Address = 4;
        Open();
        // Changed after the window is open; the frames must still carry 4.
        data_->Address = 5;
        TickLog log(form_.get(), InputLabels);
        QTRY_VERIFY(log.Size() >= 2);
        for (const scripted::Frame& f : scripted::Frames())
            QCOMPARE(f.Address(), uint8_t(4));
    }

    void failedPollKeepsStates() {
        Connect(*data_);
        scripted::SetErrorText(0, ToCp1250(QString::fromUtf8("V pořádku")));
        scripted::SetErrorText(5, ToCp1250(QString::fromUtf8("Modul neodpovídá")));
        // Replies are taken in order, one per tick: two good reads of 0x81, two failures with code
        // 5, then 0x10.
        scripted::QueueReply(scripted::Ok(0x81));
        scripted::QueueReply(scripted::Ok(0x81));
        scripted::QueueReply(scripted::Fail(5));
        scripted::QueueReply(scripted::Fail(5));
        scripted::QueueReply(scripted::Ok(0x10));
        Open();
        TickLog log(form_.get(), InputLabels);
        QTRY_VERIFY(log.Size() >= 5);
        // Status texts carry a leading space, as the window writes them.
        const QString good = QString::fromUtf8(" V pořádku");
        const QString failed = QString::fromUtf8(" Modul neodpovídá");
        // The failed ticks keep "10000001" from the last good read; only the status changes, until
        // the 0x10 reply gives "00001000".
        const livetest::Tick expected[] = {{good, "10000001"},
                                           {good, "10000001"},
                                           {failed, "10000001"},
                                           {failed, "10000001"},
                                           {good, "00001000"}};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(log.At(i).status, expected[i].status);
            QCOMPARE(log.At(i).values, expected[i].values);
        }
        // Polling goes on after errors.
        QTRY_VERIFY(log.Size() >= 6);
        QVERIFY(form_->isVisible());
    }

    // Each row names one way the link is taken down under the open window.
    void notConnected_data() { linkdown::AddRows(); }
    // The link goes down under an open window: the text on every tick, nothing sent, the
    // states as they were.
    void notConnected() {
        Connect(*data_);
        scripted::QueueReply(scripted::Ok(0x81));
        Open();
        TickLog log(form_.get(), InputLabels);
        QTRY_VERIFY(log.Size() >= 1);
        const linkdown::TakenDown down(*data_);
        // Counted after the link is down: no frame may be sent from here on.
        const size_t sent = scripted::Frames().size();
        const int before = log.Size();
        QTRY_VERIFY(log.Size() >= before + 3);
        for (int i = before; i < log.Size(); ++i) {
            QCOMPARE(log.At(i).status, NotConnected);
            QCOMPARE(log.At(i).values, QString("10000001"));
        }
        QCOMPARE(scripted::Frames().size(), sent);
        // One Error call per frame sent, and none added by the ticks without a link.
        QCOMPARE(scripted::CallsOf("Error").size(), sent);
    }

    void neverConnected() {
        Open();
        TickLog log(form_.get(), InputLabels);
        QTRY_VERIFY(log.Size() >= 3);
        for (int i = 0; i < log.Size(); ++i)
            QCOMPARE(log.At(i).status, NotConnected);
        // Without a link ever made the window touches the driver not once.
        QVERIFY(scripted::Calls().empty());
    }

    // Without a record the ticks do nothing at all.
    void noRecord() {
        // Made directly with no record, so the spy on the timer proves ticks happen even though
        // the status is never set.
        form_ = std::make_unique<TForm11>();
        form_->show();
        QSignalSpy ticks(form_->Timer1, &QTimer::timeout);
        TickLog log(form_.get(), InputLabels);
        QTRY_VERIFY(ticks.count() >= 3);
        QCOMPARE(log.Size(), 0);
        QCOMPARE(Status(form_.get()), QString());
        QVERIFY(scripted::Calls().empty());
    }

    void cancelCloses() {
        Connect(*data_);
        Open();
        TickLog log(form_.get(), InputLabels);
        QTRY_VERIFY(log.Size() >= 1);
        const size_t sent = scripted::Frames().size();
        Click(form_.get(), "Button1");
        QVERIFY(!form_->isVisible());
        // Cancel rejects the dialog, and no poll follows the click.
        QCOMPARE(form_->result(), int(QDialog::Rejected));
        QCOMPARE(scripted::Frames().size(), sent);
    }

    // The main window's way: exec() runs the polls until "Cancel".
    void modalRunUntilCancel() {
        Connect(*data_);
        scripted::SetResponder([](const scripted::Frame&) { return scripted::Ok(0x81); });
        form_ = std::make_unique<TForm11>();
        form_->FData = data_.get();
        TickLog log(form_.get(), InputLabels);
        // Each status write checks the log; on the third tick Cancel is clicked, which ends the
        // exec() loop below.
        QObject::connect(form_->StatusBar1, &TStatusBar::textSet, form_.get(), [this, &log] {
            if (log.Size() == 3) Click(form_.get(), "Button1");
        });
        QCOMPARE(form_->exec(), int(QDialog::Rejected));
        QVERIFY(log.Size() >= 3);
        // The third tick, logged before the click, still shows the responder's 0x81.
        QCOMPARE(log.At(2).values, QString("10000001"));
    }
};

// Runs every private slot of the class, with init and cleanup around each test and each data row.
QTEST_MAIN(TestOkamDIN)
#include "test_okamdin.moc"
