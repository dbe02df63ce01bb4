// The value capture dialog: its layout, the mode rule (shown and picked), validation of the
// six edits in every mode, and the mode and lock flag as they are read and written.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "AreaTest.h"
#include "FakeModule.h"
#include "NastavCasZachyceni.h"

using namespace wintest;
using namespace configtest;
using namespace areatest;

namespace {

// Edits 1 to 6 are year, month, day, hour, minute and second.
QLineEdit* Edit(QWidget* form, int number) {
    return Numbered<QLineEdit>(form, "Edit", number);
}
// Label1 captions the mode list and Label2 the date block; Label n + 2 captions edit n.
QLabel* Label(QWidget* form, int number) {
    return Numbered<QLabel>(form, "Label", number);
}
QComboBox* Modes(QWidget* form) {
    return Child<QComboBox>(form, "ComboBox1");
}
QCheckBox* LockBox(QWidget* form) {
    return Child<QCheckBox>(form, "CheckBox1");
}

// Enabled states as a text: Label2, then year, month, day, hour, minute, second (edit and
// label must agree, else "?"), then CheckBox1.
QString Enabling(QWidget* form) {
    QString out = Label(form, 2)->isEnabled() ? "1" : "0";
    for (int i = 1; i <= 6; ++i) {
        const bool edit = Edit(form, i)->isEnabled();
        // "?" marks an edit whose label disagrees, so no expected string can match it.
        out += edit != Label(form, i + 2)->isEnabled() ? "?" : edit ? "1" : "0";
    }
    out += LockBox(form)->isEnabled() ? "1" : "0";
    return out;
}

void AddModeRule() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("enabling");
    // Digit 1 is Label2, then year to second, then the box. For example, daily "10001110" enables
    // hour, minute and second only, and the lock box is enabled only in mode 1.
    QTest::newRow("0 external pulse") << 0 << "00000000";
    QTest::newRow("1 once") << 1 << "11111111";
    QTest::newRow("2 hourly") << 2 << "10000110";
    QTest::newRow("3 daily") << 3 << "10001110";
    QTest::newRow("4 monthly") << 4 << "10011110";
    QTest::newRow("5 yearly") << 5 << "10111110";
}

} // namespace

class TestNastavCasZachyt : public AreaFixture {
    Q_OBJECT

  private slots:

    void layout() {
        TNastavCasZachyt form;
        QCOMPARE(form.windowTitle(), QString::fromUtf8(" Zachycení hodnot"));
        QCOMPARE(form.size(), QSize(357, 254));
        QCOMPARE(Label(&form, 1)->text(), QString::fromUtf8("Zachycení"));
        QCOMPARE(Label(&form, 2)->text(), QString::fromUtf8("Datum a čas zachycení"));
        QCOMPARE(LockBox(&form)->text(),
                 QString::fromUtf8("datum a čas jednorázového zachycení vždy odemčen"));
        const QStringList items = {QString::fromUtf8("externím pulsem (vstupy CNT3 resp. CNT7)"),
                                   QString::fromUtf8("časové, jednorázově k danému datu a času"),
                                   QString::fromUtf8("časové, hodinově v danou minutu a sekundu"),
                                   QString::fromUtf8("časové, denně v daném čase"),
                                   QString::fromUtf8("časové, měsíčně v daném dni a čase"),
                                   QString::fromUtf8("časové, ročně v daném měsíci, dni a čase")};
        QStringList shown;
        for (int i = 0; i < Modes(&form)->count(); ++i)
            shown << Modes(&form)->itemText(i);
        QCOMPARE(shown, items);
        QVERIFY(!Modes(&form)->isEditable());
        // Top to bottom; the edits left to right hour, minute, second, day, month, year, each
        // under its label.
        QVERIFY(Modes(&form)->y() < LockBox(&form)->y());
        QVERIFY(LockBox(&form)->y() < Label(&form, 2)->y());
        // From left to right the edits are hour, minute, second, day, month and year; captions is
        // indexed by the edit number minus 1.
        const int order[] = {4, 5, 6, 3, 2, 1};
        const char* captions[] = {"rok", "měsíc", "den", "hodina", "minuta", "sekunda"};
        for (int i = 0; i < 6; ++i) {
            QLineEdit* edit = Edit(&form, order[i]);
            QLabel* label = Label(&form, order[i] + 2);
            QCOMPARE(label->text(), QString::fromUtf8(captions[order[i] - 1]));
            QCOMPARE(label->x(), edit->x());
            QVERIFY(label->geometry().bottom() < edit->y());
            QVERIFY(Label(&form, 2)->geometry().bottom() < label->y());
            if (i > 0) QVERIFY(Edit(&form, order[i - 1])->geometry().right() < edit->x());
        }
        int left = 0;
        for (int i = 1; i <= 4; ++i) {
            auto* button = Child<QPushButton>(&form, qPrintable(QString("Button%1").arg(i)));
            QVERIFY(button->x() > left);
            QVERIFY(button->y() > Edit(&form, 1)->geometry().bottom());
            left = button->geometry().right();
        }
        QVERIFY(left < form.width());
        // The form is 254 pixels high, so its last row is 253.
        QCOMPARE(Child<TStatusBar>(&form, "StatusBar1")->geometry().bottom(), 253);
    }

    void tabOrder() {
        TNastavCasZachyt form;
        QStringList chain;
        // The loop follows the whole focus chain around to ComboBox1 again and keeps only widgets
        // that take tab focus.
        QWidget* w = Modes(&form);
        do {
            if (w->focusPolicy() & Qt::TabFocus) chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != Modes(&form));
        QCOMPARE(chain,
                 (QStringList{"ComboBox1", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6",
                              "Button1", "Button2", "Button3", "Button4", "CheckBox1"}));
    }

    // The rule as the image is shown: only enabling changes, texts and tick stay.
    void modeRuleWhenShown_data() {
        AddModeRule();
        // Unknown modes enable every edit but not the box, and leave the list without a selection.
        QTest::newRow("7 unknown") << 7 << "11111110";
        QTest::newRow("255 unknown") << 255 << "11111110";
    }
    void modeRuleWhenShown() {
        QFETCH(int, mode);
        QFETCH(QString, enabling);
        data_->Config.CaptureMode = uint8_t(mode);
        // A lock flag of 0 shows as a ticked box.
        data_->Config.CaptureLock = 0;
        data_->Config.CaptureYear = 2031;
        data_->Config.CaptureSecond = 7;
        auto form = Open<TNastavCasZachyt>(*data_);
        QCOMPARE(Enabling(form.get()), enabling);
        QCOMPARE(Modes(form.get())->currentIndex(), mode <= 5 ? mode : -1);
        QVERIFY(Label(form.get(), 1)->isEnabled());
        QVERIFY(Modes(form.get())->isEnabled());
        QCOMPARE(Edit(form.get(), 1)->text(), QString("2031"));
        QCOMPARE(Edit(form.get(), 6)->text(), QString("7"));
        QVERIFY(LockBox(form.get())->isChecked());
    }

    // Picking a mode with the keyboard applies the rule and stores nothing.
    void modeRuleWhenPicked_data() { AddModeRule(); }
    void modeRuleWhenPicked() {
        QFETCH(int, mode);
        QFETCH(QString, enabling);
        // The starting mode differs from the target, so the keyboard really changes the index;
        // FConfig must still hold the starting mode afterwards.
        data_->Config.CaptureMode = mode == 0 ? 5 : 0;
        auto form = Open<TNastavCasZachyt>(*data_);
        Modes(form.get())->setFocus();
        QTest::keyClick(Modes(form.get()), Qt::Key_Home);
        for (int i = 0; i < mode; ++i)
            QTest::keyClick(Modes(form.get()), Qt::Key_Down);
        QCOMPARE(Modes(form.get())->currentIndex(), mode);
        QCOMPARE(Enabling(form.get()), enabling);
        QCOMPARE(form->FConfig.CaptureMode, uint8_t(mode == 0 ? 5 : 0));
    }

    void validation_data() {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: passes
        const QString year = QString::fromUtf8(" Rok musí být v rozsahu 2000 až 2099");
        const QString month = QString::fromUtf8(" Měsíc musí být v rozsahu 1 až 12");
        const QString day = QString::fromUtf8(" Den musí být v rozsahu 1 až 31");
        const QString hour = QString::fromUtf8(" Hodina musí být v rozsahu 0 až 23");
        const QString minute = QString::fromUtf8(" Minuta musí být v rozsahu 0 až 59");
        const QString second = QString::fromUtf8(" Sekunda musí být v rozsahu 0 až 59");
        QTest::newRow("year 2099") << 1 << "2099" << QString();
        QTest::newRow("year 2100") << 1 << "2100" << year;
        QTest::newRow("year 1999") << 1 << "1999" << year;
        QTest::newRow("year not a number") << 1 << "abc" << year;
        // A year of 67586 is rejected, so the value is not cut to 16 bits (65536 + 2050) before
        // the range check.
        QTest::newRow("year 65536 + 2050") << 1 << "67586" << year;
        QTest::newRow("month 0") << 2 << "0" << month;
        QTest::newRow("month 13") << 2 << "13" << month;
        QTest::newRow("day 0") << 3 << "0" << day;
        QTest::newRow("day 32") << 3 << "32" << day;
        QTest::newRow("day 31") << 3 << "31" << QString();
        QTest::newRow("hour 23") << 4 << "23" << QString();
        QTest::newRow("hour 24") << 4 << "24" << hour;
        // "$17" is hex for 23, which is in range.
        QTest::newRow("hour $17") << 4 << "$17" << QString();
        QTest::newRow("hour leading blank") << 4 << " 5" << QString();
        QTest::newRow("hour trailing blank") << 4 << "5 " << hour;
        QTest::newRow("minute 59") << 5 << "59" << QString();
        QTest::newRow("minute 60") << 5 << "60" << minute;
        QTest::newRow("second 60") << 6 << "60" << second;
        QTest::newRow("second empty") << 6 << "" << second;
    }
    // Every edit is checked in every mode: here mode 0, where all of them are disabled.
    void validation() {
        QFETCH(int, edit);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ConnectModule();
        auto form = Open<TNastavCasZachyt>(*data_);
        // The edit is disabled in mode 0, yet its value is still checked.
        QVERIFY(!Edit(form.get(), edit)->isEnabled());
        Edit(form.get(), edit)->setText(text);
        ClickWrite(form.get(), message);
    }

    // The checks run year to second and keep what passed before the first failure.
    void validationStopsAtTheFirstBadEdit() {
        data_->Config.CaptureMode = 1;
        auto form = Open<TNastavCasZachyt>(*data_);
        Type(Edit(form.get(), 1), "2042");
        Type(Edit(form.get(), 2), "2");
        Type(Edit(form.get(), 3), "31");
        // Minute 99 is never reported, because hour fails first.
        Type(Edit(form.get(), 4), "99");
        Type(Edit(form.get(), 5), "99");
        Click(form.get(), "Button3");
        QCOMPARE(Status(form.get()), QString::fromUtf8(" Hodina musí být v rozsahu 0 až 23"));
        QCOMPARE(form->FConfig.CaptureYear, uint16_t(2042));
        QCOMPARE(form->FConfig.CaptureMonth, uint8_t(2));
        QCOMPARE(form->FConfig.CaptureDay, uint8_t(31));
        QCOMPARE(form->FConfig.CaptureHour, uint8_t(0));
        // Ok failed, so the record's year stays at 2000.
        QCOMPARE(data_->Config.CaptureYear, uint16_t(2000));
    }

    // The tick of the check box is the lock flag whether or not the box is enabled; the mode
    // is the list's index, 255 without a selection; the reserved byte goes out as 0.
    void modeAndLockWritten_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("modeSent");
        QTest::addColumn<int>("lockSent");
        QTest::newRow("mode 2, unticked") << 2 << false << 2 << 1;
        QTest::newRow("mode 2, ticked") << 2 << true << 2 << 0;
        QTest::newRow("mode 1, ticked") << 1 << true << 1 << 0;
        QTest::newRow("unknown mode 9") << 9 << false << 255 << 1;
    }
    void modeAndLockWritten() {
        QFETCH(int, mode);
        QFETCH(bool, ticked);
        QFETCH(int, modeSent);
        QFETCH(int, lockSent);
        data_->Config.CaptureMode = uint8_t(mode);
        // The tick is the inverse of the flag: ticked sends lock 0, and unticked sends 1.
        data_->Config.CaptureLock = ticked ? 0 : 1;
        // A nonzero reserved byte shows that what the record holds is not what is sent.
        data_->Config.CaptureReserved = 0x5A;
        ConnectModule();
        auto form = Open<TNastavCasZachyt>(*data_);
        QCOMPARE(LockBox(form.get())->isEnabled(), mode == 1);
        Click(form.get(), "Button1");
        QCOMPARE(Status(form.get()), WriteDone);
        const QStringList sent = SentRequests();
        // The second request carries mode and lock at area offset 0, and the third carries zeros
        // at offset 4; mode 9 has no entry and goes out as 255.
        QCOMPARE(sent[1], AreaWordText(0, uint8_t(modeSent), uint8_t(lockSent)));
        QCOMPARE(sent[2], AreaWordText(4, 0, 0));
    }

    // A read that fails at its second step keeps the new mode and lock beside the old date
    // and time, and shows that mix.
    void readFailingAtStepTwo() {
        ConnectModule();
        module_->SetAreaByte(AreaCapture, 0, 3);
        module_->SetAreaByte(AreaCapture, 1, 0);
        // The second request fails with code 4, after mode 3 and lock 0 have arrived.
        module_->FailRequest(1, 4);
        data_->Config.CaptureHour = 17;
        auto form = Open<TNastavCasZachyt>(*data_);
        Click(form.get(), "Button2");
        QCOMPARE(Status(form.get()), QString(" Error 4"));
        QCOMPARE(form->FConfig.CaptureMode, uint8_t(3));
        QCOMPARE(form->FConfig.CaptureLock, uint8_t(0));
        QCOMPARE(Modes(form.get())->currentIndex(), 3);
        QVERIFY(LockBox(form.get())->isChecked());
        QCOMPARE(Edit(form.get(), 4)->text(), QString("17"));
        // The mix is shown with mode 3's enabling: only hour, minute and second.
        QCOMPARE(Enabling(form.get()), QString("10001110"));
    }

    // Values are stored as read: a mode above 5 leaves the list without a selection.
    void readUnknownMode() {
        ConnectModule();
        module_->SetAreaByte(AreaCapture, 0, 6);
        module_->SetAreaByte(AreaCapture, 1, 1);
        // Each byte from 4 to 11 holds its own offset, which exposes each field's place: reserved
        // 4, second 5, minute 6, hour 7, day 8, month 9, and the year from 10 (low) and 11 (high),
        // giving 0x0B0A.
        for (uint16_t a = 4; a < 12; ++a)
            module_->SetAreaByte(AreaCapture, a, uint8_t(a));
        auto form = Open<TNastavCasZachyt>(*data_);
        Click(form.get(), "Button2");
        QCOMPARE(Status(form.get()), ReadDone);
        QCOMPARE(Modes(form.get())->currentIndex(), -1);
        QCOMPARE(Enabling(form.get()), QString("11111110"));
        const TModuleConfig& c = form->FConfig;
        QCOMPARE(c.CaptureReserved, uint8_t(4));
        QCOMPARE(c.CaptureSecond, uint8_t(5));
        QCOMPARE(c.CaptureMinute, uint8_t(6));
        QCOMPARE(c.CaptureHour, uint8_t(7));
        QCOMPARE(c.CaptureDay, uint8_t(8));
        QCOMPARE(c.CaptureMonth, uint8_t(9));
        QCOMPARE(c.CaptureYear, uint16_t(0x0B0A));
        // The year is shown as read, 2826, without any range check.
        QCOMPARE(Edit(form.get(), 1)->text(), QString::number(0x0B0A));
    }
};

QTEST_MAIN(TestNastavCasZachyt)
#include "test_nastavcaszachyceni.moc"
