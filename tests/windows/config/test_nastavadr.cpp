// The address and speed dialog: its layout, the address check, the lists and their codes,
// the protocol pick, and what a read shows.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "ConfigTest.h"
#include "FakeModule.h"
#include "NastavAdr.h"
#include "Request.h"

using namespace wintest;
using namespace configtest;

namespace {
// Like the dialog's other status texts, it begins with a blank.
const QString AddressMessage = QString::fromUtf8(" Adresa modulu musí být v rozsahu 0-255.");

struct Controls {
    QLineEdit* edit;
    QComboBox* speed;
    QComboBox* protocol;
    QComboBox* parity;
    QLabel* parityLabel;
};

Controls ControlsOf(QWidget* form) {
    return {Child<QLineEdit>(form, "Edit1"), Child<QComboBox>(form, "ComboBox1"),
            Child<QComboBox>(form, "ComboBox2"), Child<QComboBox>(form, "ComboBox3"),
            Child<QLabel>(form, "Label4")};
}

// The text is typed key by key into an emptied edit, as an operator would enter it.
void Type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

// The operator picks an entry of a drop-down list with the keyboard.
void Pick(QComboBox* list, int index) {
    // Unlike setCurrentIndex, keyboard moves on a closed combo box also emit activated(), which is
    // what a user's pick produces.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
}
} // namespace

class TestNastavAdr : public QObject {
    Q_OBJECT

    std::unique_ptr<TData> data_;
    // form_ holds a raw pointer to the record, so cleanup resets it before Disconnect.
    std::unique_ptr<TForm12> form_;

    Controls Open() {
        form_ = std::make_unique<TForm12>();
        form_->FData = data_.get();
        form_->show();
        return ControlsOf(form_.get());
    }

  private slots:
    void init() { data_ = NewRecord(); }
    void cleanup() {
        form_.reset();
        Disconnect(*data_);
    }

    void layout() {
        TForm12 form;
        QCOMPARE(form.windowTitle(),
                 QString::fromUtf8(" Nastavení komunikační adresy a rychlosti"));
        QCOMPARE(form.size(), QSize(393, 240));
        const Controls c = ControlsOf(&form);
        // The form is never shown here, so no image has been written into the controls and the
        // edit still holds "Edit1".
        QCOMPARE(c.edit->text(), QString("Edit1"));
        QCOMPARE(c.edit->geometry().topLeft(), QPoint(200, 72));
        QCOMPARE(c.speed->currentText(), QString("9600 Bd"));
        QCOMPARE(c.speed->count(), 7);
        QCOMPARE(c.speed->itemText(0), QString("2400 Bd"));
        QCOMPARE(c.speed->itemText(6), QString("115200 Bd"));
        QCOMPARE(c.protocol->itemText(1), QString("Modbus RTU"));
        QCOMPARE(c.parity->itemText(2), QString::fromUtf8("žádná"));
        for (QComboBox* list : {c.speed, c.protocol, c.parity}) {
            QVERIFY(!list->isEditable());
            QCOMPARE(list->width(), 121);
        }
        const QStringList buttons = {"Zapsat", QString::fromUtf8("Přečíst"), "Ok", "Cancel"};
        const int lefts[] = {32, 112, 200, 280};
        for (int i = 0; i < 4; ++i) {
            auto* b = Child<QPushButton>(&form, qPrintable(QString("Button%1").arg(i + 1)));
            QCOMPARE(b->text(), buttons[i]);
            QCOMPARE(b->geometry(), QRect(lefts[i], 176, 75, 25));
        }
        auto* bar = Child<TStatusBar>(&form, "StatusBar1");
        QCOMPARE(bar->PanelCount(), 1);
        // The status bar is 19 pixels high along the bottom edge: y = 240 - 19 = 221.
        QCOMPARE(bar->geometry(), QRect(0, 240 - 19, 393, 19));
        // The status stays empty until show(); after it, shownImage expects a single blank.
        QCOMPARE(Status(&form), QString());
    }

    void tabOrder() {
        TForm12 form;
        const QStringList order = {"Edit1",   "ComboBox1", "Button1",   "Button2",
                                   "Button3", "Button4",   "ComboBox2", "ComboBox3"};
        // The check steps over widgets without tab focus, so the protocol and parity lists must
        // come after the four buttons.
        for (int i = 0; i + 1 < order.size(); ++i) {
            QWidget* w = Child<QWidget>(&form, qPrintable(order[i]))->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus))
                w = w->nextInFocusChain();
            QCOMPARE(w->objectName(), order[i + 1]);
        }
    }

    // ZapisOkno: the image in the controls, and the parity list usable only under Modbus.
    void shownImage_data() {
        QTest::addColumn<int>("speedCode");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("parity");
        QTest::addColumn<QString>("speedShown");
        QTest::addColumn<int>("protocolIndex");
        QTest::addColumn<int>("parityIndex");
        QTest::addColumn<bool>("parityEnabled");
        // Codes 2 to 8 map to entries 0 to 6. Codes 0, 1 and 9 have no entry and leave the speed
        // list blank, and a protocol of 2 or a parity of 3 leaves its list at index -1. Parity is
        // enabled only under protocol 1.
        QTest::newRow("defaults") << 4 << 0 << 0 << "9600 Bd" << 0 << 0 << false;
        QTest::newRow("600 Bd has no entry") << 0 << 0 << 0 << "" << 0 << 0 << false;
        QTest::newRow("1200 Bd has no entry") << 1 << 0 << 0 << "" << 0 << 0 << false;
        QTest::newRow("2400 Bd") << 2 << 1 << 1 << "2400 Bd" << 1 << 1 << true;
        QTest::newRow("115200 Bd") << 8 << 1 << 2 << "115200 Bd" << 1 << 2 << true;
        QTest::newRow("code 9") << 9 << 0 << 0 << "" << 0 << 0 << false;
        QTest::newRow("protocol 2") << 4 << 2 << 0 << "9600 Bd" << -1 << 0 << false;
        QTest::newRow("parity 3") << 4 << 1 << 3 << "9600 Bd" << 1 << -1 << true;
    }
    void shownImage() {
        QFETCH(int, speedCode);
        QFETCH(int, protocol);
        QFETCH(int, parity);
        // Every row uses address 200, so the edit always shows the record's value.
        data_->Config.ModuleAddress = 200;
        data_->Config.SpeedCode = uint8_t(speedCode);
        data_->Config.ModuleProtocol = uint8_t(protocol);
        data_->Config.ModuleParity = uint8_t(parity);
        const Controls c = Open();
        QCOMPARE(c.edit->text(), QString("200"));
        QTEST(c.speed->currentText(), "speedShown");
        QTEST(c.protocol->currentIndex(), "protocolIndex");
        QTEST(c.parity->currentIndex(), "parityIndex");
        QTEST(c.parity->isEnabled(), "parityEnabled");
        QTEST(c.parityLabel->isEnabled(), "parityEnabled");
        // After showing the image, the status is a single blank.
        QCOMPARE(Status(form_.get()), QString(" "));
    }

    // The address check, through "Zapsat" (with a link) and through "Ok".
    void addressCheck_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value"); // -1: the message
        // Hex written as "$FF" or "0x10" is accepted, and so is a leading blank; a trailing blank,
        // an empty edit and letters are rejected.
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("255") << "255" << 255;
        QTest::newRow("256") << "256" << -1;
        QTest::newRow("-1") << "-1" << -1;
        QTest::newRow("$FF") << "$FF" << 255;
        QTest::newRow("0x10") << "0x10" << 16;
        QTest::newRow("leading blank") << " 7" << 7;
        QTest::newRow("trailing blank") << "7 " << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("letters") << "abc" << -1;
    }
    void addressCheck() {
        QFETCH(QString, text);
        QFETCH(int, value);
        Connect(*data_);
        FakeModule module;
        const TModuleConfig before = data_->Config;
        const Controls c = Open();
        Type(c.edit, text);
        // Speed index 6 is stored as code 8 (6 + 2) when Ok succeeds.
        c.speed->setCurrentIndex(6);
        StatusLog log(form_.get());
        Click(form_.get(), "Button1");
        if (value < 0) {
            // A bad address gives only the message: no frame is sent, and FConfig keeps its
            // earlier image.
            QCOMPARE(log.Texts(), QStringList{AddressMessage});
            QVERIFY(scripted::Frames().empty());
            QVERIFY(form_->FConfig == before);
        } else {
            // The first request writes the typed value to register 63.
            QCOMPARE(SentRequests().value(0), WriteText(63, uint8_t(value)));
            QCOMPARE(log.Texts().last(), WriteDone);
            QCOMPARE(c.edit->text(), text); // not refreshed after a write
        }
        // Ok hides the dialog even with a bad address. The record then keeps its old
        // configuration, and the status keeps the message.
        Click(form_.get(), "Button3");
        QVERIFY(!form_->isVisible());
        if (value < 0) {
            QVERIFY(data_->Config == before);
            QCOMPARE(Status(form_.get()), AddressMessage);
        } else {
            QCOMPARE(int(data_->Config.ModuleAddress), value);
            QCOMPARE(data_->Config.SpeedCode, uint8_t(8));
        }
    }

    // The form has no default button: Enter in the address edit writes nothing.
    void enterStartsNothing() {
        Connect(*data_);
        FakeModule module;
        const Controls c = Open();
        Type(c.edit, "5");
        // Return sends no frame and does not close the form.
        QTest::keyClick(c.edit, Qt::Key_Return);
        QVERIFY(scripted::Frames().empty());
        QVERIFY(form_->isVisible());
    }

    void withoutLinkOnlyTheLinkIsReported() {
        const Controls c = Open();
        // 300 would fail the address check, but the only text shown is the not-connected one, and
        // FConfig keeps its address 1.
        Type(c.edit, "300");
        StatusLog log(form_.get());
        Click(form_.get(), "Button1");
        QCOMPARE(log.Texts(), QStringList{QString::fromUtf8(NotConnectedText)});
        QCOMPARE(form_->FConfig.ModuleAddress, uint8_t(1));
    }

    // PrectiOkno: list entries to codes; a list without an entry gives its index -1.
    void listCodes_data() {
        QTest::addColumn<int>("speedLoaded");
        QTest::addColumn<int>("speedIndex"); // -2: leave the list alone
        QTest::addColumn<int>("protocolLoaded");
        QTest::addColumn<int>("parityIndex");
        QTest::addColumn<int>("speedStored");
        QTest::addColumn<int>("protocolStored");
        QTest::addColumn<int>("parityStored");
        // The stored code is the index plus 2, so an empty speed list gives -1 + 2 = 1. An empty
        // protocol or parity list stores -1 as a byte, which is 255. Parity is stored even while
        // its list is greyed under protocol 0.
        QTest::newRow("115200 Bd") << 4 << 6 << 0 << 0 << 8 << 0 << 0;
        QTest::newRow("2400 Bd") << 4 << 0 << 0 << 1 << 2 << 0 << 1;
        QTest::newRow("parity stored while greyed") << 4 << -2 << 0 << 2 << 4 << 0 << 2;
        QTest::newRow("no speed entry") << 0 << -2 << 0 << 0 << 1 << 0 << 0;
        QTest::newRow("no protocol entry") << 4 << -2 << 7 << 0 << 4 << 255 << 0;
        QTest::newRow("no parity entry") << 4 << -2 << 1 << -1 << 4 << 1 << 255;
    }
    void listCodes() {
        QFETCH(int, speedLoaded);
        QFETCH(int, speedIndex);
        QFETCH(int, protocolLoaded);
        QFETCH(int, parityIndex);
        data_->Config.SpeedCode = uint8_t(speedLoaded);
        data_->Config.ModuleProtocol = uint8_t(protocolLoaded);
        // A parity of 9 has no entry, so the list opens at -1; the other rows load 0.
        data_->Config.ModuleParity = parityIndex < 0 ? 9 : 0;
        const Controls c = Open();
        if (speedIndex != -2) c.speed->setCurrentIndex(speedIndex);
        if (parityIndex >= 0) c.parity->setCurrentIndex(parityIndex);
        Click(form_.get(), "Button3");
        QTEST(int(data_->Config.SpeedCode), "speedStored");
        QTEST(int(data_->Config.ModuleProtocol), "protocolStored");
        QTEST(int(data_->Config.ModuleParity), "parityStored");
    }

    // A protocol pick stores the controls with a valid address, and undoes every edit
    // since the last store with an invalid one.
    void protocolPick_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("protocolBefore");
        QTest::addColumn<int>("pick");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("addressShown");
        QTest::addColumn<int>("protocolShown");
        QTest::addColumn<QString>("speedShown");
        QTest::addColumn<bool>("parityEnabled");
        // With a valid address, the pick stores the controls and shows them again, so "$FF"
        // becomes "255" and 57600 Bd stays. With an invalid one, the address, speed, protocol and
        // parity enabling all return to what was last stored.
        QTest::newRow("Modbus, valid") << "$FF" << 0 << 1 << " "
                                       << "255" << 1 << "57600 Bd" << true;
        QTest::newRow("Norlink-2, valid") << "12" << 1 << 0 << " "
                                          << "12" << 0 << "57600 Bd" << false;
        QTest::newRow("Modbus, 300")
            << "300" << 0 << 1 << AddressMessage << "1" << 0 << "9600 Bd" << false;
        QTest::newRow("Norlink-2, empty")
            << "" << 1 << 0 << AddressMessage << "1" << 1 << "9600 Bd" << true;
    }
    void protocolPick() {
        QFETCH(QString, address);
        QFETCH(int, protocolBefore);
        QFETCH(int, pick);
        QFETCH(QString, status);
        data_->Config.ModuleProtocol = uint8_t(protocolBefore);
        const Controls c = Open();
        Type(c.edit, address);
        // Index 5 is code 7 (5 + 2), which the pick stores when the address is valid; code 4 is
        // what the record held.
        c.speed->setCurrentIndex(5);
        Pick(c.protocol, pick);
        QCOMPARE(Status(form_.get()), status);
        QTEST(c.edit->text(), "addressShown");
        QTEST(c.protocol->currentIndex(), "protocolShown");
        QTEST(c.speed->currentText(), "speedShown");
        QTEST(c.parity->isEnabled(), "parityEnabled");
        const bool stored = status == " ";
        QCOMPARE(int(form_->FConfig.ModuleProtocol), stored ? pick : protocolBefore);
        QCOMPARE(form_->FConfig.SpeedCode, uint8_t(stored ? 7 : 4));
        // A pick changes only the dialog's FConfig, never the record.
        QVERIFY(data_->Config.ModuleProtocol == protocolBefore);
    }

    void protocolPickWithoutRecord() {
        form_ = std::make_unique<TForm12>();
        form_->show();
        Pick(ControlsOf(form_.get()).protocol, 1);
        // Without FData, the pick does nothing, and the status stays empty rather than showing a
        // blank.
        QCOMPARE(Status(form_.get()), QString());
    }

    // "Přečíst" shows what arrived, also when the read fails half-way.
    void readShowsValues_data() {
        QTest::addColumn<int>("failing"); // -1: none
        QTest::addColumn<QString>("addressShown");
        QTest::addColumn<QString>("speedShown");
        QTest::addColumn<int>("parityIndex");
        QTest::addColumn<int>("protocolIndex");
        // Speed byte 1 has no entry, so the list shows nothing. A failure at the third request
        // keeps the address and speed that had arrived, but parity and protocol stay at 0. A
        // failure at the first request changes nothing.
        QTest::newRow("complete") << -1 << "42"
                                  << "" << 1 << 1;
        QTest::newRow("fails at the third") << 2 << "42"
                                            << "" << 0 << 0;
        QTest::newRow("fails at the first") << 0 << "1"
                                            << "9600 Bd" << 0 << 0;
    }
    void readShowsValues() {
        QFETCH(int, failing);
        Connect(*data_);
        FakeModule module;
        module.SetByte(63, 42);
        module.SetByte(62, 1); // 1200 Bd: no entry
        module.SetByte(60, 1);
        module.SetByte(59, 1);
        // Request number failing fails with code 3, which the status shows as " Error 3".
        if (failing >= 0) module.FailRequest(size_t(failing), 3);
        const Controls c = Open();
        Click(form_.get(), "Button2");
        QTEST(c.edit->text(), "addressShown");
        QTEST(c.speed->currentText(), "speedShown");
        QTEST(c.parity->currentIndex(), "parityIndex");
        QTEST(c.protocol->currentIndex(), "protocolIndex");
        QCOMPARE(c.parity->isEnabled(), failing < 0);
        QCOMPARE(Status(form_.get()), failing < 0 ? ReadDone : QString(" Error 3"));
    }
};

QTEST_MAIN(TestNastavAdr)
#include "test_nastavadr.moc"
