// The frame that both configuration-byte dialogs share, run through each of them against a
// fake module: requests, status texts, failures, message points and one sequence at a time.
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <map>
#include <memory>

#include "ConfigTest.h"
#include "FakeModule.h"
#include "NastavAdr.h"
#include "NastavDIN.h"
#include "QtText.h"
#include "Request.h"

using namespace wintest;
using namespace configtest;

namespace {

using Bytes = std::vector<uint8_t>;

// What differs between the two dialogs under test. Each test body runs once per kind, indexed by
// the row's "dialog" column.
struct DialogKind {
    std::function<std::unique_ptr<TSettingsDialog>()> make;
    // Module byte addresses in the order the dialog reads and writes them; entry i pairs with byte
    // i of fields().
    Bytes addresses;
    // Reads the four edited bytes out of a configuration, in the same order as addresses.
    std::function<Bytes(const TModuleConfig&)> fields;
    // Stores four bytes into the same fields; both setters index the vector without checking, so
    // it must hold four bytes.
    std::function<void(TModuleConfig&, const Bytes&)> setFields;
    // Where a sequence lets messages through: requests sent by then, and the status text.
    QStringList readPoints;
    // Write points: each byte takes a write and a read-back, so the percentage only rises after
    // every second request.
    QStringList writePoints;
};

// Built once on first use; the returned reference stays valid for the whole run.
const std::map<QString, DialogKind>& Dialogs() {
    static const std::map<QString, DialogKind> dialogs = {
        {"TForm12",
         {[] { return std::make_unique<TForm12>(); },
          {63, 62, 60, 59},
          [](const TModuleConfig& c) {
              return Bytes{c.ModuleAddress, c.SpeedCode, c.ModuleParity, c.ModuleProtocol};
          },
          [](TModuleConfig& c, const Bytes& v) {
              c.ModuleAddress = v[0];
              c.SpeedCode = v[1];
              c.ModuleParity = v[2];
              c.ModuleProtocol = v[3];
          },
          {"1" + ReadPrefix + "25 %)", "2" + ReadPrefix + "50 %)", "3" + ReadPrefix + "75 %)",
           "4" + ReadDone},
          {"1" + WritePrefix + "0 %)", "2" + WritePrefix + "25 %)", "3" + WritePrefix + "25 %)",
           "4" + WritePrefix + "50 %)", "5" + WritePrefix + "50 %)", "6" + WritePrefix + "75 %)",
           "7" + WritePrefix + "75 %)", "8" + WriteDone}}},
        {"TFormNastavDIN",
         {[] { return std::make_unique<TFormNastavDIN>(); },
          {0x21, 0x24, 0x27, 0x2A},
          [](const TModuleConfig& c) { return Bytes(c.DinNegation.begin(), c.DinNegation.end()); },
          [](TModuleConfig& c, const Bytes& v) {
              // Copies exactly the four bytes that Bytes(DinNegation.begin(), DinNegation.end())
              // produced.
              std::copy(v.begin(), v.end(), c.DinNegation.begin());
          },
          {"1" + ReadPrefix + "25 %)", "2" + ReadPrefix + "50 %)", "3" + ReadPrefix + "75 %)",
           "4" + ReadPrefix + "100 %)"},
          {"1" + WritePrefix + "0 %)", "2" + WritePrefix + "25 %)", "3" + WritePrefix + "25 %)",
           "4" + WritePrefix + "50 %)", "5" + WritePrefix + "50 %)", "6" + WritePrefix + "75 %)",
           "7" + WritePrefix + "75 %)", "8" + WritePrefix + "100 %)"}}},
    };
    return dialogs;
}

// What the module holds before a test, and what the dialogs write (valid for both).
const Bytes ModuleBefore = {3, 4, 0, 0};
// What the fake module answers to reads; read tests expect it to reach the dialog's copy.
const Bytes ModuleValues = {17, 5, 2, 1};
// The image the dialog writes. It differs from ModuleBefore in every byte, so any single byte
// written shows in ModuleBytes().
const Bytes Entered = {0x81, 6, 1, 1};

} // namespace

class TestSettingsFrame : public QObject {
    Q_OBJECT

    std::unique_ptr<TData> data_;
    // Holds bytes at module addresses, fails chosen requests, refuses writes and hooks each
    // request.
    std::unique_ptr<FakeModule> module_;
    std::unique_ptr<TSettingsDialog> form_;
    // Points into the static Dialogs() map; it is set by Open from the current row.
    const DialogKind* kind_ = nullptr;

    // The dialog of the current row, opened on a record whose image holds `image`, and a
    // module that holds `module` in the dialog's bytes.
    void Open(const Bytes& image, const Bytes& module, uint8_t interface = ikComNorlink) {
        // QFETCH inside a helper works only when called from a test function whose data has a
        // "dialog" column, which every data function here adds.
        QFETCH(QString, dialog);
        kind_ = &Dialogs().at(dialog);
        Connect(*data_, interface);
        module_ = std::make_unique<FakeModule>();
        // Only the first module.size() addresses are filled; all callers pass four bytes.
        for (size_t i = 0; i < module.size(); ++i)
            module_->SetByte(kind_->addresses[i], module[i]);
        // The record's image is set before the dialog is made and shown, so the dialog starts from
        // it.
        kind_->setFields(data_->Config, image);
        form_ = kind_->make();
        form_->FData = data_.get();
        form_->show();
    }

    // Reads the module back at the dialog's addresses, in the same order fields() uses, so the two
    // compare directly.
    Bytes ModuleBytes() const {
        Bytes out;
        for (uint8_t a : kind_->addresses)
            out.push_back(module_->Byte(a));
        return out;
    }

    static void AddDialogColumn() { QTest::addColumn<QString>("dialog"); }
    static QStringList DialogNames() { return {"TForm12", "TFormNastavDIN"}; }

  private slots:
    void init() { data_ = NewRecord(); }
    // The form is destroyed before the module it talks to and before the link goes down.
    void cleanup() {
        form_.reset();
        module_.reset();
        Disconnect(*data_);
    }

    // Each dialog is read once over COM at address 1 and once over Modbus at address 200.
    void read_data() {
        AddDialogColumn();
        QTest::addColumn<int>("interface");
        QTest::addColumn<int>("address");
        for (const QString& d : DialogNames()) {
            QTest::newRow(qPrintable(d + " COMx")) << d << int(ikComNorlink) << 1;
            QTest::newRow(qPrintable(d + " Modbus, address 200")) << d << int(ikComModbus) << 200;
        }
    }
    void read() {
        QFETCH(int, interface);
        QFETCH(int, address);
        data_->Address = uint8_t(address);
        Open(ModuleBefore, ModuleValues, uint8_t(interface));
        StatusLog log(form_.get());
        Click(form_.get(), "Button2");

        // A read sends exactly one read request per address, in address order.
        QCOMPARE(SentRequests(), ReadRequests(kind_->addresses));
        for (const scripted::Frame& f : scripted::Frames()) {
            QCOMPARE(int(f.Address()), address);
            // COM frames are tagged with library 'A' and Modbus frames with 'F'.
            QCOMPARE(f.library, interface == ikComModbus ? 'F' : 'A');
        }
        // One progress text per completed step of four, then the done text.
        QStringList expected = ProgressTexts(false, 4, 4);
        expected << ReadDone;
        QCOMPARE(log.Texts(), expected);
        // Read values go only into the dialog's copy; the record keeps its image until "Ok".
        QCOMPARE(kind_->fields(form_->FConfig), ModuleValues);
        QCOMPARE(kind_->fields(data_->Config), ModuleBefore);
        // Unlike the restart dialog, a successful read never calls Error.
        QVERIFY(scripted::CallsOf("Error").empty());
    }

    void write_data() {
        AddDialogColumn();
        for (const QString& d : DialogNames())
            QTest::newRow(qPrintable(d)) << d;
    }
    void write() {
        data_->Address = 7;
        Open(Entered, ModuleBefore);
        const TModuleConfig before = data_->Config;
        StatusLog log(form_.get());
        Click(form_.get(), "Button1");

        // Eight requests: each byte is written and then read back.
        QCOMPARE(SentRequests(), WriteRequests(kind_->addresses, Entered));
        for (const scripted::Frame& f : scripted::Frames())
            QCOMPARE(int(f.Address()), 7);
        QStringList expected = ProgressTexts(true, 4, 4);
        expected << WriteDone;
        QCOMPARE(log.Texts(), expected);
        QCOMPARE(ModuleBytes(), Entered);
        QCOMPARE(kind_->fields(form_->FConfig), Entered);
        // Writing leaves the record untouched; only "Ok" copies into it.
        QVERIFY(data_->Config == before);
        QCOMPARE(data_->Address, uint8_t(7));
    }

    void requestFailure_data() {
        AddDialogColumn();
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("failing");
        for (const QString& d : DialogNames()) {
            // Every request position can fail: four for a read, eight for a write.
            for (int n = 0; n < 4; ++n)
                QTest::newRow(qPrintable(QString("%1 read, request %2").arg(d).arg(n + 1)))
                    << d << false << n;
            for (int n = 0; n < 8; ++n)
                QTest::newRow(qPrintable(QString("%1 write, request %2").arg(d).arg(n + 1)))
                    << d << true << n;
        }
    }
    void requestFailure() {
        QFETCH(bool, write);
        QFETCH(int, failing);
        Open(Entered, ModuleValues);
        scripted::SetErrorText(21, ToCp1250(QString::fromUtf8("Modul neodpovídá")));
        // Request number failing (counting from 0) fails once with code 21.
        module_->FailRequest(size_t(failing), 21);
        StatusLog log(form_.get());
        Click(form_.get(), write ? "Button1" : "Button2");

        // The sequence stops at the failed request; nothing after it is sent.
        QCOMPARE(int(scripted::Frames().size()), failing + 1);
        // A write finishes one step per two requests. For example, failing 5 (the third byte's
        // read-back) gives 5 / 2 = 2 steps done; a read finishes one step per request.
        const int stepsDone = write ? failing / 2 : failing;
        QStringList expected = ProgressTexts(write, stepsDone, 4);
        expected << QString::fromUtf8(" Modul neodpovídá");
        QCOMPARE(log.Texts(), expected);
        const auto errors = scripted::CallsOf("Error");
        QCOMPARE(int(errors.size()), 1);
        // Error is asked for the text of the failing code only, never for a successful request.
        QCOMPARE(errors[0].args.at(0), uintptr_t(21));
        if (write) {
            QCOMPARE(kind_->fields(form_->FConfig), Entered);
            return;
        }
        // The values that arrived before the failure are kept, the others stay as they were.
        Bytes expectedImage = Entered;
        // For example, failing 2 turns Entered {0x81,6,1,1} into {17,5,1,1}.
        for (int i = 0; i < failing; ++i)
            expectedImage[i] = ModuleValues[i];
        QCOMPARE(kind_->fields(form_->FConfig), expectedImage);
    }

    void readBackMismatch_data() {
        AddDialogColumn();
        QTest::addColumn<int>("byte");
        for (const QString& d : DialogNames())
            for (int k = 0; k < 4; ++k)
                QTest::newRow(qPrintable(QString("%1 byte %2").arg(d).arg(k + 1))) << d << k;
    }
    void readBackMismatch() {
        QFETCH(int, byte);
        Open(Entered, ModuleBefore);
        // The module ignores writes at this one address, so its read-back returns the old byte.
        module_->RefuseWrites(kind_->addresses[size_t(byte)]);
        StatusLog log(form_.get());
        Click(form_.get(), "Button1");

        QStringList sent = WriteRequests(kind_->addresses, Entered);
        // The sequence stops after the mismatching read-back. For byte 2 that is 2 × 3 = 6
        // requests, the write and read-back of bytes 0 to 2.
        QCOMPARE(SentRequests(), sent.mid(0, 2 * (byte + 1)));
        QStringList expected = ProgressTexts(true, byte, 4);
        expected << Mismatch;
        QCOMPARE(log.Texts(), expected);
        Bytes module = ModuleBefore;
        // Bytes before the refused one were written and stay written.
        for (int i = 0; i < byte; ++i)
            module[i] = Entered[i];
        QCOMPARE(ModuleBytes(), module);
    }

    void notConnected_data() {
        AddDialogColumn();
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("connectedFlag");
        for (const QString& d : DialogNames()) {
            for (const char* b : {"Button1", "Button2"}) {
                // The link counts as down either with the flag cleared or with the flag set and a
                // zero handle.
                QTest::newRow(qPrintable(d + " " + b + " no flag")) << d << QString(b) << false;
                QTest::newRow(qPrintable(d + " " + b + " no handle")) << d << QString(b) << true;
            }
        }
    }
    void notConnected() {
        QFETCH(QString, button);
        QFETCH(bool, connectedFlag);
        Open(Entered, ModuleValues);
        // Saved so the real handle can be restored before cleanup disconnects.
        const uint32_t handle = data_->Handle;
        data_->Connected = connectedFlag ? 1 : 0;
        if (connectedFlag) data_->Handle = 0;
        StatusLog log(form_.get());
        Click(form_.get(), qPrintable(button));
        QCOMPARE(log.Texts(), QStringList{QString::fromUtf8(NotConnectedText)});
        QVERIFY(scripted::Frames().empty());
        // A refused click leaves the dialog's copy as it was.
        QCOMPARE(kind_->fields(form_->FConfig), Entered);
        data_->Handle = handle;
    }

    // Pending messages are let through at the dialog's own points, and nowhere else.
    void messagePoints_data() {
        AddDialogColumn();
        QTest::addColumn<bool>("write");
        for (const QString& d : DialogNames()) {
            QTest::newRow(qPrintable(d + " read")) << d << false;
            QTest::newRow(qPrintable(d + " write")) << d << true;
        }
    }
    void messagePoints() {
        QFETCH(bool, write);
        Open(Entered, ModuleBefore);
        QStringList seen;
        // Each request queues a callback with Later; it runs only when the dialog lets pending
        // messages through, and records how many frames were sent and what the status shows.
        module_->OnRequest([&](size_t, const scripted::Frame&) {
            Later(form_.get(), [&] {
                seen << QString::number(scripted::Frames().size()) + Status(form_.get());
            });
        });
        Click(form_.get(), write ? "Button1" : "Button2");
        // Runs whatever is still queued after the sequence, so a late point would also show up in
        // seen.
        Settle();
        QCOMPARE(seen, write ? kind_->writePoints : kind_->readPoints);
    }

    // A click on "Zapsat" or "Přečíst" let through by a running sequence starts nothing.
    void secondClick_data() {
        AddDialogColumn();
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("second");
        for (const QString& d : DialogNames())
            for (bool w : {false, true})
                for (const char* b : {"Button1", "Button2"})
                    QTest::newRow(
                        qPrintable(QString("%1 %2, then %3").arg(d, w ? "write" : "read", b)))
                        << d << w << QString(b);
    }
    void secondClick() {
        QFETCH(bool, write);
        QFETCH(QString, second);
        Open(Entered, ModuleValues);
        const QByteArray name = second.toLatin1();
        module_->OnRequest([&](size_t n, const scripted::Frame&) {
            // Clicks are queued during the first three requests, so each arrives while the
            // sequence is still running.
            if (n < 3) LaterClick(form_.get(), name.constData());
        });
        StatusLog log(form_.get());
        Click(form_.get(), write ? "Button1" : "Button2");
        Settle();

        QCOMPARE(SentRequests(),
                 write ? WriteRequests(kind_->addresses, Entered) : ReadRequests(kind_->addresses));
        QStringList expected = ProgressTexts(write, 4, 4);
        expected << (write ? WriteDone : ReadDone);
        QCOMPARE(log.Texts(), expected);
        // Once the sequence has ended, the buttons work again.
        scripted::Reset();
        module_ = std::make_unique<FakeModule>();
        Click(form_.get(), "Button2");
        QCOMPARE(int(scripted::Frames().size()), 4);
    }

    // A close request made while a sequence runs waits for its end; "Ok" is taken up then.
    // Escape is no close request.
    void closeDuringSequence_data() {
        AddDialogColumn();
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("close");
        for (const QString& d : DialogNames())
            for (bool w : {false, true})
                for (const char* c :
                     {"Button3", "Button4", "close box", "Escape", "Button4 then Button3"})
                    QTest::newRow(qPrintable(QString("%1 %2, %3").arg(d, w ? "write" : "read", c)))
                        << d << w << QString(c);
    }
    void closeDuringSequence() {
        QFETCH(bool, write);
        QFETCH(QString, close);
        Open(Entered, ModuleValues);
        const TModuleConfig before = data_->Config;
        TSettingsDialog* form = form_.get();
        // The close is requested only once, during the first request, while the sequence is still
        // running.
        module_->OnRequest([&](size_t n, const scripted::Frame&) {
            if (n != 0) return;
            if (close == "close box")
                Later(form, [form] { form->close(); });
            else if (close == "Escape")
                Later(form, [form] { QTest::keyClick(form, Qt::Key_Escape); });
            else
                for (const QString& b : close.split(" then "))
                    LaterClick(form, b == "Button3" ? "Button3" : "Button4");
        });
        QStringList hidden;
        // Any status text set while the form is hidden would mean the dialog closed before its
        // sequence ended.
        connect(Child<TStatusBar>(form, "StatusBar1"), &TStatusBar::textSet, form,
                [&](int, const QString& t) {
                    if (!form->isVisible()) hidden << t;
                });
        Click(form, write ? "Button1" : "Button2");
        Settle();

        // The close request does not cut the sequence short; it runs to its full length.
        QCOMPARE(int(scripted::Frames().size()), write ? 8 : 4);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join('|')));
        // The forms have no cancel button: Escape closes nothing, then or later.
        QCOMPARE(form->isVisible(), close == "Escape");
        if (close == "Escape") {
            QVERIFY(data_->Config == before);
            return;
        }
        // "Button4 then Button3" ends rejected as well: the first close request is the one that
        // counts.
        if (close != "Button3") {
            QCOMPARE(form->result(), int(QDialog::Rejected));
            QVERIFY(data_->Config == before);
            return;
        }
        // "Ok" after a read copies what was read; after a write, what was entered.
        QCOMPARE(form->result(), int(QDialog::Accepted));
        // The record receives whatever the dialog's copy holds at the end: the read values, or the
        // entered ones after a write.
        QCOMPARE(kind_->fields(data_->Config), write ? Entered : ModuleValues);
    }

    // Shown modally as the main window shows it: "Cancel" during a read ends exec() after it.
    void modalCancelDuringRead_data() {
        AddDialogColumn();
        for (const QString& d : DialogNames())
            QTest::newRow(qPrintable(d)) << d;
    }
    void modalCancelDuringRead() {
        Open(Entered, ModuleValues);
        // Hidden first so that exec() can show it again modally.
        form_->hide();
        TSettingsDialog* form = form_.get();
        module_->OnRequest([form](size_t n, const scripted::Frame&) {
            if (n == 0) LaterClick(form, "Button4");
        });
        // Starts the read only once exec()'s event loop is running.
        Later(form, [form] { Click(form, "Button2"); });
        // exec() returns Rejected only after all four reads, with the done text shown.
        QCOMPARE(form->exec(), int(QDialog::Rejected));
        QCOMPARE(SentRequests(), ReadRequests(kind_->addresses));
        QCOMPARE(Status(form), ReadDone);
        QCOMPARE(kind_->fields(form->FConfig), ModuleValues);
    }

    void okCopiesTheWholeImage_data() {
        AddDialogColumn();
        QTest::addColumn<bool>("readFirst");
        for (const QString& d : DialogNames()) {
            QTest::newRow(qPrintable(d + " at once")) << d << false;
            QTest::newRow(qPrintable(d + " after a read")) << d << true;
        }
    }
    void okCopiesTheWholeImage() {
        QFETCH(bool, readFirst);
        // Fields outside the dialog's bytes; "Ok" must carry them through unchanged.
        data_->Config.CaptureYear = 2031;
        data_->Config.ImpulseWhole[3] = 77;
        Open(Entered, ModuleValues);
        if (readFirst) Click(form_.get(), "Button2");
        Click(form_.get(), "Button3");
        QVERIFY(!form_->isVisible());
        QCOMPARE(kind_->fields(data_->Config), readFirst ? ModuleValues : Entered);
        QCOMPARE(data_->Config.CaptureYear, uint16_t(2031));
        QCOMPARE(data_->Config.ImpulseWhole[3], 77u);
        // "Ok" copies the dialog's whole copy into the record, not just its four bytes.
        QVERIFY(data_->Config == form_->FConfig);
    }

    void cancelDropsTheCopy_data() {
        AddDialogColumn();
        QTest::addColumn<bool>("closeBox");
        for (const QString& d : DialogNames()) {
            QTest::newRow(qPrintable(d + " Cancel")) << d << false;
            QTest::newRow(qPrintable(d + " close box")) << d << true;
        }
    }
    void cancelDropsTheCopy() {
        QFETCH(bool, closeBox);
        Open(Entered, ModuleValues);
        const TModuleConfig before = data_->Config;
        // Reads first, so the copy differs from the record before it is dropped.
        Click(form_.get(), "Button2");
        if (closeBox)
            form_->close();
        else
            Click(form_.get(), "Button4");
        QVERIFY(!form_->isVisible());
        QVERIFY(data_->Config == before);
        // What was read stays in the module's answer only; nothing was written.
        QCOMPARE(int(scripted::Frames().size()), 4);
    }

    void withoutRecord_data() {
        AddDialogColumn();
        for (const QString& d : DialogNames())
            QTest::newRow(qPrintable(d)) << d;
    }
    void withoutRecord() {
        QFETCH(QString, dialog);
        auto form = Dialogs().at(dialog).make();
        form->show();
        QCOMPARE(Status(form.get()), QString());
        // Without a record, "Zapsat", "Přečíst" and "Ok" do nothing: no text, no frame, and the
        // dialog stays open.
        for (const char* b : {"Button1", "Button2", "Button3"})
            Click(form.get(), b);
        QCOMPARE(Status(form.get()), QString());
        QVERIFY(form->isVisible());
        QVERIFY(scripted::Frames().empty());
        // "Cancel" still closes the dialog without a record.
        Click(form.get(), "Button4");
        QVERIFY(!form->isVisible());
    }

    // The handle and the address are taken once, when the sequence starts.
    void linkTakenOnce_data() {
        AddDialogColumn();
        for (const QString& d : DialogNames())
            QTest::newRow(qPrintable(d)) << d;
    }
    void linkTakenOnce() {
        data_->Address = 5;
        Open(Entered, ModuleBefore);
        const uint32_t handle = data_->Handle;
        // The record's address and handle change during the first request, after the sequence has
        // already read them.
        module_->OnRequest([&](size_t n, const scripted::Frame&) {
            if (n == 0) {
                data_->Address = 9;
                data_->Handle = handle + 1;
            }
        });
        Click(form_.get(), "Button1");
        // The handle is restored so that cleanup disconnects the real link.
        data_->Handle = handle;
        QCOMPARE(int(scripted::Frames().size()), 8);
        for (const scripted::Frame& f : scripted::Frames())
            QCOMPARE(int(f.Address()), 5);
        // Every Send used the handle from the start of the sequence, not the changed one.
        for (const scripted::Call& c : scripted::CallsOf("Send"))
            QCOMPARE(c.args.at(0), uintptr_t(handle));
    }
};

QTEST_MAIN(TestSettingsFrame)
#include "test_settingsframe.moc"
