// The status register window against the scripted driver, on its own 500 ms timer.
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "Commands.h"
#include "LiveTest.h"
#include "QtText.h"
#include "Request.h"
#include "StatReg.h"

using namespace wintest;
using livetest::Pattern;
using livetest::TickLog;

namespace {
// Register bits 0..31: column 1 top to bottom, then columns 2, 3 and 4.
const QStringList BitLabels = livetest::LabelRange(33, 32);
// Held as a QString to compare with the status text in the tick log.
const QString NotConnected = QString::fromUtf8(NotConnectedText);

// A module's status register: reads give it, a write of the register stores D1..D4.
struct FakeRegister {
    // What every read returns; a good write replaces it.
    uint32_t value = 0;
    // Nonzero makes every write fail with this code and leaves value as it was.
    uint32_t failWritesWith = 0;

    // Only CmdWriteSpecialRegister counts as a write, joining D1 to D4 into value; any other
    // command gets value back. A clear sends zeros, so the next read returns 0.
    scripted::SendReply operator()(const scripted::Frame& f) {
        if (f.Command() == CmdWriteSpecialRegister) {
            if (failWritesWith) return scripted::Fail(failWritesWith);
            value = JoinValue(f.D(1), f.D(2), f.D(3), f.D(4));
            return scripted::Ok();
        }
        return scripted::OkValue(value);
    }
};
} // namespace

// module_ is shared with the responder, so a test can still change the fake after opening, as
// clearFails does.
class TestStatReg : public WindowCase<TForm15> {
    Q_OBJECT

    std::shared_ptr<FakeRegister> module_;

    // A connected window whose module holds the value in its status register.
    void OpenOn(uint32_t value) {
        Connect(*data_);
        module_ = std::make_shared<FakeRegister>();
        module_->value = value;
        // The lambda holds its own shared_ptr, so the fake lives as long as the responder does,
        // even after module_ is replaced.
        scripted::SetResponder([m = module_](const scripted::Frame& f) { return (*m)(f); });
        Open();
    }

  private slots:
    void init() { data_ = NewRecord(); }
    void cleanup() {
        form_.reset();
        Disconnect(*data_);
    }

    void layout() {
        TForm15 form;
        QCOMPARE(form.windowTitle(), QString(" Status registr"));
        QCOMPARE(form.size(), QSize(400, 276));
        // The timer runs from construction, before the window is shown.
        QCOMPARE(form.Timer1->interval(), 500);
        QVERIFY(form.Timer1->isActive());
        QCOMPARE(Status(&form), QString());
        QCOMPARE(livetest::Values(&form, BitLabels), QString(32, '0'));
        const QStringList firstColumn = {"---", "FN", "PRF", "---", "PWR", "RST", "ERR24", "---"};
        const int captionLefts[] = {24, 136, 224, 320};
        const int panelLefts[] = {72, 160, 248, 344};
        for (int bit = 0; bit < 32; ++bit) {
            // Bit b is in column b / 8, row b % 8: ERR24, bit 6, is in column 1 at y 32 + 16 * 6 =
            // 128.
            const int column = bit / 8, row = bit % 8;
            auto* caption = Child<QLabel>(&form, QString("Label%1").arg(bit + 1).toLatin1());
            auto* value = Child<QLabel>(&form, BitLabels[bit].toLatin1());
            QCOMPARE(caption->text(), column == 0 ? firstColumn[row] : QString("---"));
            QCOMPARE(caption->pos(), QPoint(captionLefts[column], 32 + 16 * row));
            QCOMPARE(value->parentWidget()->objectName(), QString("Panel%1").arg(column + 1));
            // Each value label sits 8 pixels into its panel, level with its caption.
            QCOMPARE(value->mapTo(&form, QPoint(0, 0)),
                     QPoint(panelLefts[column] + 8, caption->y()));
        }
        for (int c = 0; c < 4; ++c)
            QCOMPARE(Child<QWidget>(&form, QString("Panel%1").arg(c + 1).toLatin1())->geometry(),
                     QRect(panelLefts[c], 24, 25, 145));
        auto* cancel = Child<QPushButton>(&form, "Button1");
        auto* clear = Child<QPushButton>(&form, "Button2");
        QCOMPARE(cancel->text(), QString("Cancel"));
        QCOMPARE(clear->text(), QString("Vynulovat"));
        QCOMPARE(cancel->geometry(), QRect(296, 208, 75, 25));
        QCOMPARE(clear->geometry(), QRect(24, 208, 75, 25));
    }

    // "Cancel" comes first: it has the focus when the window opens, Tab then goes on.
    void tabOrder() {
        TForm15 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), Child<QWidget>(&form, "Button1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Child<QWidget>(&form, "Button2"));
    }

    // In each group, character k of group c is bit 8c + k, so the text reads lowest bit first.
    // 0x08040201 sets bits 0, 9, 18 and 27, one step further right in each group.
    void registerBits_data() {
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("shown"); // bits 0..31, one group per column
        QTest::newRow("all clear") << 0x00000000u << "00000000 00000000 00000000 00000000";
        QTest::newRow("FN (bit 1)") << 0x00000002u << "01000000 00000000 00000000 00000000";
        QTest::newRow("PWR, RST, ERR24 (bits 4-6)")
            << 0x00000070u << "00001110 00000000 00000000 00000000";
        QTest::newRow("bit 8: top of column 2")
            << 0x00000100u << "00000000 10000000 00000000 00000000";
        QTest::newRow("bit 31: bottom of column 4")
            << 0x80000000u << "00000000 00000000 00000000 00000001";
        QTest::newRow("one bit per byte") << 0x08040201u << "10000000 01000000 00100000 00010000";
        QTest::newRow("all set") << 0xFFFFFFFFu << "11111111 11111111 11111111 11111111";
    }
    void registerBits() {
        QFETCH(uint, value);
        QFETCH(QString, shown);
        data_->Address = 12;
        OpenOn(value);
        TickLog log(form_.get(), BitLabels);
        // The first tick comes after the 500 ms interval; QTRY waits for it.
        QTRY_VERIFY(log.Size() >= 1);
        QCOMPARE(log.At(0).values, Pattern(shown));
        QCOMPARE(log.At(0).status, QString(" OK"));
        const scripted::Frame& f = scripted::Frames().at(0);
        QCOMPARE(f.Address(), uint8_t(12));
        QCOMPARE(f.Command(), CmdReadSpecialRegister);
        QCOMPARE(f.Index(), RegStatus);
        // A read request carries D0 to D4 all zero.
        for (int d = 0; d < 5; ++d)
            QCOMPARE(f.D(d), uint8_t(0));
    }

    void failedPollKeepsBits() {
        Connect(*data_);
        scripted::SetErrorText(3, ToCp1250(QString::fromUtf8("Chybný kontrolní součet")));
        // One reply per tick, in order. 0x80000072 sets bits 1, 4, 5, 6 and 31, hence "01001110"
        // in the first group and a 1 at the end of the last.
        scripted::QueueReply(scripted::OkValue(0x80000072));
        scripted::QueueReply(scripted::Fail(3));
        scripted::QueueReply(scripted::OkValue(0x00000100));
        Open();
        TickLog log(form_.get(), BitLabels);
        QTRY_VERIFY(log.Size() >= 3);
        const QString before = Pattern("01001110 00000000 00000000 00000001");
        QCOMPARE(log.At(0).values, before);
        QCOMPARE(log.At(0).status, QString(" OK"));
        QCOMPARE(log.At(1).values, before);
        QCOMPARE(log.At(1).status, QString::fromUtf8(" Chybný kontrolní součet"));
        QCOMPARE(log.At(2).values, Pattern("00000000 10000000 00000000 00000000"));
        QCOMPARE(log.At(2).status, QString(" OK"));
    }

    // A good clear shows nothing; the next tick shows the register as it is after the write.
    void clearSucceeds() {
        // 0x70 is bits 4 to 6, so the first tick shows PWR, RST and ERR24 set.
        OpenOn(0x00000070);
        TickLog log(form_.get(), BitLabels);
        QTRY_VERIFY(log.Size() >= 1);
        const size_t sent = scripted::Frames().size();
        Click(form_.get(), "Button2");
        QCOMPARE(scripted::Frames().size(), sent + 1);
        const scripted::Frame& f = scripted::Frames().back();
        QCOMPARE(f.Command(), CmdWriteSpecialRegister);
        QCOMPARE(f.Index(), RegStatus);
        for (int d = 0; d < 5; ++d)
            QCOMPARE(f.D(d), uint8_t(0));
        // The clear adds no entry to the log, and the status keeps the " OK" of the first tick.
        QCOMPARE(log.Size(), 1);
        QCOMPARE(Status(form_.get()), QString(" OK"));
        QCOMPARE(livetest::Values(form_.get(), BitLabels), log.At(0).values);
        // The timer keeps running after a clear, so the next tick reads the register again.
        QVERIFY(form_->Timer1->isActive());
        QTRY_VERIFY(log.Size() >= 2);
        QCOMPARE(log.At(1).values, QString(32, '0'));
        QCOMPARE(log.At(1).status, QString(" OK"));
    }

    void clearFails() {
        OpenOn(0x00000002);
        module_->failWritesWith = 7;
        scripted::SetErrorText(7, ToCp1250(QString::fromUtf8("Příkaz odmítnut")));
        TickLog log(form_.get(), BitLabels);
        QTRY_VERIFY(log.Size() >= 1);
        Click(form_.get(), "Button2");
        // The failed clear adds its own entry at once, before any tick, with the error text and
        // unchanged bits.
        QCOMPARE(log.Size(), 2);
        QCOMPARE(log.At(1).status, QString::fromUtf8(" Příkaz odmítnut"));
        QCOMPARE(log.At(1).values, log.At(0).values);
        // Nothing is retried; the next good tick replaces the text.
        QTRY_VERIFY(log.Size() >= 3);
        QCOMPARE(log.At(2).status, QString(" OK"));
        // The write failed, so the register still holds 0x02 and FN stays set.
        QCOMPARE(log.At(2).values, Pattern("01000000 00000000 00000000 00000000"));
        int writes = 0;
        for (const scripted::Frame& f : scripted::Frames())
            writes += f.Command() == CmdWriteSpecialRegister;
        QCOMPARE(writes, 1);
    }

    // Ticks and "Vynulovat" alike show the not-connected text and send nothing.
    void notConnected() {
        OpenOn(0x00000002);
        TickLog log(form_.get(), BitLabels);
        QTRY_VERIFY(log.Size() >= 1);
        // Connected is cleared directly on the record; the window sees it on its next tick.
        data_->Connected = 0;
        const size_t sent = scripted::Frames().size();
        // Two ticks with the link down, then the click: entries 1 to 3 all carry the not-connected
        // text.
        QTRY_VERIFY(log.Size() >= 3);
        Click(form_.get(), "Button2");
        QCOMPARE(log.Size(), 4);
        for (int i = 1; i < log.Size(); ++i) {
            QCOMPARE(log.At(i).status, NotConnected);
            QCOMPARE(log.At(i).values, log.At(0).values);
        }
        QCOMPARE(scripted::Frames().size(), sent);
        // Set back before cleanup, which disconnects the record.
        data_->Connected = 1;
    }

    // No record: the timer still fires at least twice, yet no tick is logged and the status stays
    // empty.
    void noRecord() {
        form_ = std::make_unique<TForm15>();
        form_->show();
        QSignalSpy ticks(form_->Timer1, &QTimer::timeout);
        TickLog log(form_.get(), BitLabels);
        Click(form_.get(), "Button2");
        QTRY_VERIFY(ticks.count() >= 2);
        QCOMPARE(log.Size(), 0);
        QCOMPARE(Status(form_.get()), QString());
        QVERIFY(scripted::Calls().empty());
    }

    void cancelCloses() {
        // The window is closed before its first 500 ms tick, so no frame goes out.
        OpenOn(0);
        Click(form_.get(), "Button1");
        QVERIFY(!form_->isVisible());
        QCOMPARE(form_->result(), int(QDialog::Rejected));
        QVERIFY(scripted::Frames().empty());
    }
};

QTEST_MAIN(TestStatReg)
#include "test_statreg.moc"
