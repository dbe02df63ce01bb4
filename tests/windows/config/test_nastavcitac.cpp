// The counter settings dialog: its layout, the impulse-number entry and text, validation,
// the rules by module model and what a read takes from the counter area.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <memory>

#include "AreaTest.h"
#include "FakeModule.h"
#include "NastavCitac.h"

using namespace wintest;
using namespace configtest;
using namespace areatest;

namespace {

// Tests the counter settings form TForm5 against a fake module through AreaFixture. Static tests
// check the layout and the Tab chain, and ParseImpulseNumber is called directly. The other tests
// open the form on data_, type into its edits and click its buttons: Button1 writes to the module,
// Button2 reads from it, and Button3 copies the form's FConfig back into data_->Config. They then
// compare the status text, the configuration and the requests the module received. Each input k
// owns a record at address 32*k in the counters area, and byte 0xFF of that area holds the lock
// flag.
const QString ImpulseMessage =
    QString::fromUtf8(" Impulsní číslo musí být v rozsahu 0.000000000 až 9999.999999999");
const QString IntervalMessage = QString::fromUtf8(" Interval výpočtu musí být v rozsahu 1 až 600s");

// Controls are found by the number in their object name, the same names the Tab-order test lists.
QLineEdit* Edit(QWidget* form, int number) {
    return Numbered<QLineEdit>(form, "Edit", number);
}
QComboBox* List(QWidget* form, int number) {
    return Numbered<QComboBox>(form, "ComboBox", number);
}
QLabel* Label(QWidget* form, int number) {
    return Numbered<QLabel>(form, "Label", number);
}
// The caption label of input k: Label1..Label4, Label6..Label9.
QLabel* InputLabel(QWidget* form, int k) {
    // Label5 is the impulse-number header, so the captions skip it: k=3 gives Label4, k=4 gives
    // Label6.
    return Label(form, k < 4 ? k + 1 : k + 2);
}

// The controls of input k's row, left to right.
QList<QWidget*> Row(QWidget* form, int k) {
    // Columns follow the headers' left edges: the impulse edit at 80, then edge (List k+1), filter
    // (List k+9), interval edit, reset (List k+17) and run (List k+33). Index 1 and index 4 are
    // the two edits.
    return {InputLabel(form, k), Edit(form, k + 1),  List(form, k + 1), List(form, k + 9),
            Edit(form, k + 9),   List(form, k + 17), List(form, k + 33)};
}

QString Separator() {
    // Expected texts follow the locale of the machine running the tests, so they are built with
    // this rather than a fixed character.
    return QLocale::system().decimalPoint();
}

// Module words at the given offset of each input's record, as sent by a write.
QStringList SentWordsAt(uint16_t offset) {
    // The space after the address makes the prefix exact, so address 4 never matches 40 or 44.
    // Results keep the order of the requests, so index k is input k when the write goes through
    // the inputs in order.
    QStringList out;
    for (const QString& r : SentRequests())
        for (int k = 0; k < 8; ++k)
            if (r.startsWith(QString("103 20 0 %1 0 ").arg(32 * k + offset))) out << r;
    return out;
}

} // namespace

class TestNastavCitac : public AreaFixture {
    Q_OBJECT

  private slots:

    // Rows sit 24 px apart: input k's edits and lists are at y = 32 + 24k and its caption at 40 +
    // 24k. Input 7's controls are therefore at 200, above the check box at 240.
    void layout() {
        TForm5 form;
        QCOMPARE(form.windowTitle(), QString::fromUtf8(" Nastavení čítačů"));
        QCOMPARE(form.size(), QSize(760, 333));
        const struct {
            int label;
            const char* text;
            int left;
        } headers[] = {{5, "Impulsní číslo", 80},
                       {10, "Aktivní hrana", 192},
                       {11, "Filtr", 288},
                       {12, "Interval výpočtu [s]", 384},
                       {13, "Čítače po zapnutí", 488},
                       {15, "Čítání po zapnutí", 616}};
        for (const auto& h : headers) {
            QCOMPARE(Label(&form, h.label)->text(), QString::fromUtf8(h.text));
            QCOMPARE(Label(&form, h.label)->pos(), QPoint(h.left, 16));
        }
        // These are the same left edges as the six headers, so each column lines up under its
        // header.
        const int lefts[] = {80, 192, 288, 384, 488, 616};
        const int widths[] = {105, 89, 89, 97, 121, 121};
        for (int k = 0; k < 8; ++k) {
            const QList<QWidget*> row = Row(&form, k);
            QCOMPARE(InputLabel(&form, k)->text(), QString("Vstup %1").arg(k));
            QCOMPARE(row[0]->pos(), QPoint(24, 40 + 24 * k));
            for (int c = 0; c < 6; ++c)
                QCOMPARE(row[c + 1]->geometry(), QRect(lefts[c], 32 + 24 * k, widths[c], 21));
        }
        const struct {
            int first;
            QStringList items;
            int index;
        } lists[] = {{1, {QString::fromUtf8("sestupná"), QString::fromUtf8("náběžná")}, 0},
                     {9, {"vypnut", "zapnut"}, 0},
                     {17, {QString::fromUtf8("pokračovat v čítání"), "vynulovat"}, 0},
                     {33, {"zastaveno", "povoleno", QString::fromUtf8("stav před vypnutím")}, 1}};
        // Every list of a group is checked for eight inputs. The run lists (33 and up) start at
        // index 1, and all the others start at index 0.
        for (const auto& l : lists)
            for (int k = 0; k < 8; ++k) {
                QComboBox* list = List(&form, l.first + k);
                QCOMPARE(list->isEditable(), false);
                QStringList items;
                for (int i = 0; i < list->count(); ++i)
                    items << list->itemText(i);
                QCOMPARE(items, l.items);
                QCOMPARE(list->currentIndex(), l.index);
            }
        auto* box = Child<QCheckBox>(&form, "CheckBox1");
        QCOMPARE(box->text(),
                 QString::fromUtf8("impulsní čísla a intervaly výpočtu vždy odemčené"));
        QCOMPARE(box->geometry(), QRect(24, 240, 273, 17));
        QVERIFY(!box->isChecked());
        const int buttonLefts[] = {24, 104, 592, 672};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(
                Child<QPushButton>(&form, qPrintable(QString("Button%1").arg(i + 1)))->geometry(),
                QRect(buttonLefts[i], 280, 65, 21));
        // QRect::bottom() is top + height - 1, so 332 means the status bar reaches the last row of
        // the 333-pixel-high form.
        QCOMPARE(Child<TStatusBar>(&form, "StatusBar1")->geometry().bottom(), 332);
    }

    // Walks the focus chain from Edit1 until it returns to Edit1, keeping only the widgets that
    // take Tab focus. After the buttons, ComboBox1 to ComboBox16 cover the edge lists and then the
    // filter lists.
    void tabOrder() {
        TForm5 form;
        QStringList expected;
        for (int i = 1; i <= 8; ++i)
            expected << QString("Edit%1").arg(i);
        expected << "Button1"
                 << "Button2"
                 << "Button3"
                 << "Button4";
        for (int i = 1; i <= 16; ++i)
            expected << QString("ComboBox%1").arg(i);
        for (int i = 9; i <= 16; ++i)
            expected << QString("Edit%1").arg(i);
        for (int i = 17; i <= 24; ++i)
            expected << QString("ComboBox%1").arg(i);
        for (int i = 33; i <= 40; ++i)
            expected << QString("ComboBox%1").arg(i);
        expected << "CheckBox1";
        QStringList chain;
        QWidget* w = Edit(&form, 1);
        do {
            // Widgets without Tab focus, such as the labels, are walked past but not listed.
            if (w->focusPolicy() & Qt::TabFocus) chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != Edit(&form, 1));
        QCOMPARE(chain, expected);
    }

    // The rows show the rules. A comma or a point is accepted as the separator, and the fraction
    // is padded to nine digits, so "12,5" gives 500000000. Digits past the ninth are dropped, as
    // in "0.1234567891", and a leading blank is allowed but a trailing one is not. "$" reads the
    // whole part in hexadecimal, so "$10" gives 16, and a whole part of 10000 or more is refused.
    void parseImpulseNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("whole");
        QTest::addColumn<uint>("fraction");
        QTest::newRow("12,5") << "12,5" << true << 12u << 500000000u;
        QTest::newRow(".25") << ".25" << true << 0u << 250000000u;
        QTest::newRow("7") << "7" << true << 7u << 0u;
        QTest::newRow("ten decimals") << "0.1234567891" << true << 0u << 123456789u;
        QTest::newRow("1.2.3") << "1.2.3" << true << 1u << 230000000u;
        QTest::newRow("largest") << "9999.999999999" << true << 9999u << 999999999u;
        QTest::newRow("leading blank") << " 5,5" << true << 5u << 500000000u;
        QTest::newRow("hexadecimal whole") << "$10" << true << 16u << 0u;
        QTest::newRow("10000") << "10000" << false << 0u << 0u;
        QTest::newRow("-1") << "-1" << false << 0u << 0u;
        QTest::newRow("empty") << "" << false << 0u << 0u;
        QTest::newRow("trailing blank") << "1.5 " << false << 0u << 0u;
        QTest::newRow("letters") << "1,5a" << false << 0u << 0u;
        // A fraction beyond nine digits' range (a sign or a hexadecimal prefix in it).
        QTest::newRow("negative fraction") << "1.-5" << false << 0u << 0u;
        QTest::newRow("hexadecimal fraction") << "1.$3B9ACA00" << false << 0u << 0u;
        // 999999999 is the largest fraction accepted; the row above, one higher, is refused.
        QTest::newRow("hexadecimal fraction in range") << "1.$3B9AC9FF" << true << 1u << 999999999u;
    }
    void parseImpulseNumber() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(uint, whole);
        QFETCH(uint, fraction);
        const TImpulseNumber n = ParseImpulseNumber(text.toStdString());
        QCOMPARE(n.Ok, ok);
        // Whole and Fraction are only compared when the text is accepted.
        if (!ok) return;
        QCOMPARE(n.Whole, uint32_t(whole));
        QCOMPARE(n.Fraction, uint32_t(fraction));
    }

    // Nine decimals after the system's separator; an entry comes back in that form.
    void impulseNumberText() {
        // A fraction of 5000000 must come out zero-padded to nine digits as "005000000", not as
        // "5000000".
        data_->Config.ImpulseWhole[0] = 1;
        data_->Config.ImpulseFraction[0] = 0;
        data_->Config.ImpulseWhole[1] = 12;
        data_->Config.ImpulseFraction[1] = 5000000;
        auto form = Open<TForm5>(*data_);
        QCOMPARE(Edit(form.get(), 1)->text(), "1" + Separator() + "000000000");
        QCOMPARE(Edit(form.get(), 2)->text(), "12" + Separator() + "005000000");
        // A comma is typed whatever the system separator is, yet the edit reads it back with the
        // system separator after Ok and a fresh open.
        Type(Edit(form.get(), 1), "3,75");
        Type(Edit(form.get(), 2), "9999.999999999");
        Click(form.get(), "Button3");
        QCOMPARE(data_->Config.ImpulseWhole[0], 3u);
        QCOMPARE(data_->Config.ImpulseFraction[0], 750000000u);
        auto again = Open<TForm5>(*data_);
        QCOMPARE(Edit(again.get(), 1)->text(), "3" + Separator() + "750000000");
        QCOMPARE(Edit(again.get(), 2)->text(), "9999" + Separator() + "999999999");
    }

    void validation_data() {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: passes
        // Edits 1 to 8 hold impulse numbers and edits 9 to 16 hold intervals. The edit number
        // picks which of the two messages a bad entry brings.
        QTest::newRow("impulse 10000") << 1 << "10000" << ImpulseMessage;
        QTest::newRow("impulse -1") << 8 << "-1" << ImpulseMessage;
        QTest::newRow("impulse empty") << 3 << "" << ImpulseMessage;
        QTest::newRow("impulse trailing blank") << 2 << "1.5 " << ImpulseMessage;
        QTest::newRow("impulse negative fraction") << 4 << "2,-1" << ImpulseMessage;
        QTest::newRow("impulse largest") << 1 << "9999,999999999" << QString();
        QTest::newRow("interval 0") << 9 << "0" << IntervalMessage;
        QTest::newRow("interval 601") << 16 << "601" << IntervalMessage;
        QTest::newRow("interval -5") << 12 << "-5" << IntervalMessage;
        QTest::newRow("interval empty") << 10 << "" << IntervalMessage;
        QTest::newRow("interval 1") << 9 << "1" << QString();
        QTest::newRow("interval 600") << 16 << "600" << QString();
        // "$258" is hexadecimal 600, the upper bound, so the "$" prefix also works for intervals.
        QTest::newRow("interval $258") << 11 << "$258" << QString();
    }
    void validation() {
        QFETCH(int, edit);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ConnectModule();
        auto form = Open<TForm5>(*data_);
        // Only one edit is changed, so every other field keeps the value the form opened with.
        Type(Edit(form.get(), edit), text);
        ClickWrite(form.get(), message);
    }

    // The checks stop at the first bad edit; what passed before it is taken.
    void validationStopsAtTheFirstBadEdit() {
        ConnectModule();
        auto form = Open<TForm5>(*data_);
        // Edit3 is the first bad impulse edit. Edits 1 and 2 are taken before it, and the interval
        // edits and lists, checked later, are not reached.
        Type(Edit(form.get(), 1), "2,5");
        Type(Edit(form.get(), 2), "3");
        Type(Edit(form.get(), 3), "x");
        Type(Edit(form.get(), 9), "0");
        Type(Edit(form.get(), 10), "77");
        List(form.get(), 1)->setCurrentIndex(1);
        Click(form.get(), "Button1");
        QCOMPARE(Status(form.get()), ImpulseMessage);
        // FConfig is the form's working copy, filled field by field as the checks pass.
        const TModuleConfig& c = form->FConfig;
        QCOMPARE(c.ImpulseWhole[0], 2u);
        QCOMPARE(c.ImpulseFraction[0], 500000000u);
        QCOMPARE(c.ImpulseWhole[1], 3u);
        // Input 2 keeps the 1 it opened with, because the bad "x" is never stored.
        QCOMPARE(c.ImpulseWhole[2], 1u);
        // List1 was set to index 1, but the lists come after the failing edit, so the edge stays
        // 0.
        QCOMPARE(c.ActiveEdge[0], uint8_t(0));
        QCOMPARE(c.CalcInterval[1], uint16_t(1));
        // A failed check sends nothing to the module.
        QVERIFY(scripted::Frames().empty());
        // "Ok" after a failed check copies nothing back.
        Click(form.get(), "Button3");
        QCOMPARE(data_->Config, DefaultModuleConfig());
    }

    // Counters-only models lose the impulse numbers and intervals, four-input models the rows
    // of inputs 4 to 7; what they then write is 1, 1 s and the lists' form defaults.
    void modelRules_data() {
        QTest::addColumn<QString>("moduleId");
        QTest::addColumn<bool>("countersOnly");
        QTest::addColumn<bool>("fourInputs");
        QTest::newRow("8 inputs with metering") << "VLK8C30A v.1.00" << false << false;
        QTest::newRow("counters only") << "VLK8C10A v.1.00" << true << false;
        QTest::newRow("counters only, code 2") << "VLK8C20A v.1.00" << true << false;
        QTest::newRow("4 inputs") << "VLK4C30A v.1.00" << false << true;
        QTest::newRow("4 inputs, counters only") << "VLK4C20A v.1.00" << true << true;
        QTest::newRow("no clock only") << "VLK8C60A v.1.00" << false << false;
    }
    // Each input gets its own values, so a field showing the form default stands out. For example,
    // input 3 has impulse number 5 and interval 33. CounterLock is 0, so any lock the dialog shows
    // comes from the model.
    void modelRules() {
        QFETCH(QString, moduleId);
        QFETCH(bool, countersOnly);
        QFETCH(bool, fourInputs);
        data_->ModuleId = moduleId.toStdString();
        TModuleConfig& c = data_->Config;
        for (int k = 0; k < 8; ++k) {
            c.ImpulseWhole[k] = uint32_t(k + 2);
            c.CalcInterval[k] = uint16_t(k + 30);
            c.ActiveEdge[k] = 1;
            c.InputFilter[k] = 1;
            c.ResetAtPowerOn[k] = 1;
            c.RunAtPowerOn[k] = 2;
        }
        c.CounterLock = 0;
        ConnectModule();
        auto form = Open<TForm5>(*data_);
        for (int k = 0; k < 8; ++k) {
            // On four-input models the whole row of inputs 4 to 7 is disabled. Counters-only
            // models disable just the two edits of the rows still enabled.
            const bool rowOn = !(fourInputs && k >= 4);
            const QList<QWidget*> row = Row(form.get(), k);
            for (QWidget* w : row) {
                const bool edit = w == row[1] || w == row[4];
                QCOMPARE(w->isEnabled(), rowOn && !(edit && countersOnly));
            }
            const bool shown = rowOn && !countersOnly;
            QCOMPARE(Edit(form.get(), k + 1)->text(),
                     shown ? QString::number(k + 2) + Separator() + "000000000" : "1");
            QCOMPARE(Edit(form.get(), k + 9)->text(), shown ? QString::number(k + 30) : "1");
            // Enabled rows show the record's run value 2, and disabled rows fall back to the list
            // default 1.
            QCOMPARE(List(form.get(), k + 33)->currentIndex(), rowOn ? 2 : 1);
        }
        QCOMPARE(Label(form.get(), 5)->isEnabled(), !countersOnly);
        QCOMPARE(Label(form.get(), 12)->isEnabled(), !countersOnly);
        QCOMPARE(Child<QCheckBox>(form.get(), "CheckBox1")->isEnabled(), !countersOnly);
        // With CounterLock 0 the box would be ticked, but counters-only models clear and disable
        // it.
        QCOMPARE(Child<QCheckBox>(form.get(), "CheckBox1")->isChecked(), !countersOnly);

        Click(form.get(), "Button1");
        QCOMPARE(Status(form.get()), WriteDone);
        const QStringList sent = SentRequests();
        // The second request writes the lock byte at 0xFF: 1 for counters-only models even though
        // the record held 0, otherwise 0.
        QCOMPARE(sent[1], AreaWordText(0xFF, countersOnly ? 1 : 0, 0));
        const QStringList whole = SentWordsAt(4), interval = SentWordsAt(8);
        const QStringList edge = SentWordsAt(12), power = SentWordsAt(14);
        for (int k = 0; k < 8; ++k) {
            const bool rowOn = !(fourInputs && k >= 4);
            const bool shown = rowOn && !countersOnly;
            const uint16_t base = uint16_t(32 * k);
            // Input 2 on a full model, for example, sends word 68 with low byte 4; a counters-only
            // model sends 1 there.
            QCOMPARE(whole[k], AreaWordText(base + 4, shown ? uint8_t(k + 2) : 1, 0));
            QCOMPARE(interval[k], AreaWordText(base + 8, shown ? uint8_t(k + 30) : 1, 0));
            // The word at 12 carries edge and filter, and the word at 14 carries reset and run.
            // Disabled rows send the list defaults 0,0 and 0,1 rather than the record's 1,1 and
            // 1,2.
            QCOMPARE(edge[k], AreaWordText(base + 12, rowOn ? 1 : 0, rowOn ? 1 : 0));
            QCOMPARE(power[k], AreaWordText(base + 14, rowOn ? 1 : 0, rowOn ? 2 : 1));
        }
    }

    // What a read takes from the module: intervals clamped, impulse numbers out of range
    // dropped whole, one bit of each list value but two of the power-on counting.
    void readValues_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QList<int>>("bytes"); // written from the offset on
        QTest::addColumn<QString>("impulse");  // the edit's text, separator as ","
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QList<int>>("lists"); // edge, filter, reset, run list indexes
        // Intervals are two bytes, low byte first, so {0x59, 0x02} is 601. Intervals below 1
        // become 1 and those above 600 become 600, which includes 65535.
        QTest::newRow("interval 0") << 8 << QList<int>{0, 0} << "1,000000000"
                                    << "1" << QList<int>{0, 0, 0, 1};
        QTest::newRow("interval 601") << 8 << QList<int>{0x59, 0x02} << "1,000000000"
                                      << "600" << QList<int>{0, 0, 0, 1};
        QTest::newRow("interval 65535") << 8 << QList<int>{0xFF, 0xFF} << "1,000000000"
                                        << "600" << QList<int>{0, 0, 0, 1};
        // A whole part of 10000 (0x2710) drops the entire impulse number to 0,000000000, while
        // 9999 is kept.
        QTest::newRow("whole 10000") << 4 << QList<int>{0x10, 0x27} << "0,000000000"
                                     << "60" << QList<int>{0, 0, 0, 1};
        QTest::newRow("whole 9999") << 4 << QList<int>{0x0F, 0x27} << "9999,000000000"
                                    << "60" << QList<int>{0, 0, 0, 1};
        // A fraction of 10^9 zeroes the number, including its whole part 1, while 10^9 - 1 is kept
        // beside it.
        QTest::newRow("fraction 10^9") << 0 << QList<int>{0x00, 0xCA, 0x9A, 0x3B} << "0,000000000"
                                       << "60" << QList<int>{0, 0, 0, 1};
        QTest::newRow("fraction 10^9 - 1")
            << 0 << QList<int>{0xFF, 0xC9, 0x9A, 0x3B} << "1,999999999"
            << "60" << QList<int>{0, 0, 0, 1};
        // Only the lowest bit of the edge, filter and reset bytes picks the index, so 0x03 gives
        // 1, 0xFE gives 0 and 0x81 gives 1. The run byte uses two bits, so 0x06 gives 2.
        QTest::newRow("list bytes") << 12 << QList<int>{0x03, 0xFE, 0x81, 0x06} << "1,000000000"
                                    << "60" << QList<int>{1, 0, 1, 2};
        // Run value 3 has no item in the three-item list, so the list is left with no current
        // index (-1).
        QTest::newRow("power-on counting 3") << 12 << QList<int>{0, 0, 0, 3} << "1,000000000"
                                             << "60" << QList<int>{0, 0, 0, -1};
    }
    void readValues() {
        QFETCH(int, offset);
        QFETCH(QList<int>, bytes);
        QFETCH(QString, impulse);
        QFETCH(QString, interval);
        QFETCH(QList<int>, lists);
        ConnectModule();
        // Input 2 of the locked copy, impulse number 1, interval 60 s, run 1, lock flag 1.
        const uint16_t base = 64;
        module_->SetAreaByte(AreaCounters, 0xFF, 1);
        module_->SetAreaByte(AreaCounters, base + 4, 1);
        module_->SetAreaByte(AreaCounters, base + 8, 60);
        module_->SetAreaByte(AreaCounters, base + 15, 1);
        // The case's bytes are written over this baseline, starting at base + offset.
        for (int i = 0; i < bytes.size(); ++i)
            module_->SetAreaByte(AreaCounters, uint16_t(base + offset + i), uint8_t(bytes[i]));
        auto form = Open<TForm5>(*data_);
        Click(form.get(), "Button2");
        QCOMPARE(Status(form.get()), ReadDone);
        QCOMPARE(Edit(form.get(), 3)->text(), QString(impulse).replace(",", Separator()));
        QCOMPARE(Edit(form.get(), 11)->text(), interval);
        const int firsts[] = {1, 9, 17, 33};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(List(form.get(), firsts[i] + 2)->currentIndex(), lists[i]);
        // A value that the list does not show is written back as it came.
        Click(form.get(), "Button1");
        QCOMPARE(Status(form.get()), WriteDone);
        // The reset byte goes back as its list index, so 0x81 is written as 1. The run value goes
        // back as its two bits, so -1 & 3 = 3 keeps the 3 that was read.
        QCOMPARE(SentWordsAt(14)[2],
                 AreaWordText(base + 14, uint8_t(lists[2]), uint8_t(lists[3] & 3)));
    }

    // A read that stops before input 0's last step leaves its impulse number unchecked: the
    // edit shows its true value, and "Zapsat" writes that value or refuses it.
    void interruptedRead_data() {
        QTest::addColumn<int>("whole");
        QTest::addColumn<uint>("fraction");
        QTest::addColumn<QString>("impulse");  // the edit's text, separator as ","
        QTest::addColumn<int>("writtenWhole"); // -1: "Zapsat" refuses
        QTest::addColumn<uint>("writtenFraction");
        // The fraction is not reduced below 10^9 but carried into the whole part. 0xFFFFFFFF is
        // 4294967295, which is 4 × 10^9 + 294967295, so whole 1 becomes 5.
        QTest::newRow("carried") << 1 << 0xFFFFFFFFu << "5,294967295" << 5 << 294967295u;
        QTest::newRow("one whole") << 0 << 1000000000u << "1,000000000" << 1 << 0u;
        // 9999 plus the carried 4 is 10003, above 9999, so the write is refused.
        QTest::newRow("beyond 9999") << 9999 << 0xFFFFFFFFu << "10003,294967295" << -1 << 0u;
    }
    void interruptedRead() {
        QFETCH(int, whole);
        QFETCH(uint, fraction);
        QFETCH(QString, impulse);
        QFETCH(int, writtenWhole);
        QFETCH(uint, writtenFraction);
        ConnectModule();
        module_->SetAreaByte(AreaCounters, 0xFF, 1);
        // Input 0's fraction is stored in bytes 0 to 3, low byte first, and its whole part in
        // bytes 4 and 5.
        for (int i = 0; i < 4; ++i)
            module_->SetAreaByte(AreaCounters, uint16_t(i), uint8_t(fraction >> (8 * i)));
        module_->SetAreaByte(AreaCounters, 4, uint8_t(whole));
        module_->SetAreaByte(AreaCounters, 5, uint8_t(whole >> 8));
        module_->FailRequest(4, 31); // input 0's edge, filter and power-on step
        auto form = Open<TForm5>(*data_);
        Click(form.get(), "Button2");
        QCOMPARE(Status(form.get()), QString(" Error 31"));
        QCOMPARE(Edit(form.get(), 1)->text(), QString(impulse).replace(",", Separator()));
        // The frame count is kept to prove that a refused write sends nothing.
        const size_t sent = scripted::Frames().size();
        Click(form.get(), "Button1");
        if (writtenWhole < 0) {
            QCOMPARE(Status(form.get()), ImpulseMessage);
            QCOMPARE(scripted::Frames().size(), sent);
            return;
        }
        QCOMPARE(Status(form.get()), WriteDone);
        const uint32_t f = writtenFraction;
        // The written fraction goes out as two words, the low half at address 0 and the high half
        // at 2.
        QCOMPARE(SentWordsAt(0)[0], AreaWordText(0, uint8_t(f), uint8_t(f >> 8)));
        QCOMPARE(SentWordsAt(2)[0], AreaWordText(2, uint8_t(f >> 16), uint8_t(f >> 24)));
        QCOMPARE(SentWordsAt(4)[0], AreaWordText(4, uint8_t(writtenWhole), 0));
    }

    // The check box is ticked when the impulse numbers and intervals are always unlocked.
    void checkBoxIsTheLockFlag_data() {
        QTest::addColumn<int>("lock");
        QTest::addColumn<bool>("click");
        QTest::addColumn<int>("after");
        QTest::newRow("locked") << 1 << false << 1;
        QTest::newRow("locked, ticked") << 1 << true << 0;
        QTest::newRow("unlocked") << 0 << false << 0;
        QTest::newRow("unlocked, cleared") << 0 << true << 1;
    }
    void checkBoxIsTheLockFlag() {
        QFETCH(int, lock);
        QFETCH(bool, click);
        QFETCH(int, after);
        data_->Config.CounterLock = uint8_t(lock);
        auto form = Open<TForm5>(*data_);
        auto* box = Child<QCheckBox>(form.get(), "CheckBox1");
        // The box is ticked exactly when CounterLock is 0, so Ok stores the inverse of the box.
        QCOMPARE(box->isChecked(), lock == 0);
        // One click toggles the box, and Ok then stores the flipped flag.
        if (click) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        Click(form.get(), "Button3");
        QCOMPARE(int(data_->Config.CounterLock), after);
    }
};

QTEST_MAIN(TestNastavCitac)
#include "test_nastavcitac.moc"
