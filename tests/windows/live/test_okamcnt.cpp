// The live counters window's poll cycle against the scripted driver, on its own 5 ms timer:
// what each step reads, what the grid shows, how the model shapes both, and failures.
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "CounterTest.h"
#include "CounterTexts.h"
#include "LinkDown.h"
#include "QtText.h"
#include "Request.h"

using namespace wintest;
using namespace cnttest;

namespace {
// Each status text starts with one blank before the driver's text: Good is the text set for code 0
// and Refused the one for code 5, which is FakeModule's default FailCode.
const QString NotConnected = QString::fromUtf8(NotConnectedText);
const QString Good = QString::fromUtf8(" V pořádku");
const QString Refused = QString::fromUtf8(" Modul odmítl příkaz");

// Splits on '|' and keeps empty parts, so a text that starts with '|' gives an empty first entry:
// the twelve headers then line up with columns 0 to 11.
QStringList Split(const char* text) {
    return QString::fromUtf8(text).split('|');
}

// The regions of the paint events that a widget gets.
class PaintLog : public QObject {
  public:
    // The filter never consumes an event (it returns false), so the widget still paints; Regions
    // only grows, from the moment the log is made.
    explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
    QList<QRegion> Regions;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) Regions << static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// Whether any pixel of the rectangle is dark (text).
bool Dark(const QImage& image, const QRect& r) {
    // Both bounds are inclusive, as QRect's bottom() and right() are; lightness below 100 counts
    // as text, and an empty rectangle gives false.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (QColor(image.pixel(x, y)).lightness() < 100) return true;
    return false;
}

// One cycle's requests, from the table of steps: single registers, groups of eight, and
// groups of eight consumption values read whole part first.
QStringList CycleRequests(int inputs, bool metering) {
    // Tracing four inputs without metering gives "R 40", "R 50" to "R 53" and then "R 4F", six
    // requests. Eight inputs with metering give 1 + 8 + 8 + 16 + 1 + 4 × 16 + 1 = 99 requests.
    QStringList r;
    // With pair set, each input reads base + k and then base + k - 8. For 0x88 that is 0x88 (the
    // whole part) followed by 0x80 (its fraction).
    const auto group = [&](uint8_t base, bool pair) {
        for (int k = 0; k < inputs; ++k) {
            r << QString("R %1").arg(base + k, 2, 16, QChar('0')).toUpper();
            if (pair) r << QString("R %1").arg(base + k - 8, 2, 16, QChar('0')).toUpper();
        }
    };
    r << "R 40";
    if (metering) group(0x60, false);
    group(0x50, false);
    if (metering) group(0x88, true);
    r << "R 4F";
    if (metering) {
        group(0xA0, true);
        group(0xB8, true);
        group(0xD0, true);
        group(0xE0, true);
        r << "R 4E";
    }
    return r;
}
} // namespace

class TestOkamCNT : public QObject {
    Q_OBJECT

    std::unique_ptr<TData> data_;
    std::unique_ptr<TForm6> form_;
    FakeModule module_;

    // The identity is stored before the window is made and shown, because showing reads it.
    // Replacing form_ destroys any window that was already open.
    void Open(const char* moduleId = Metering8) {
        data_->ModuleId = moduleId;
        form_ = std::make_unique<TForm6>();
        form_->FData = data_.get();
        form_->show();
    }
    TStringGrid* Grid() { return form_->StringGrid1; }

  private slots:
    // A separator other than "." shows that the cells take the user's own.
    void initTestCase() { QVERIFY(QLocale::system().decimalPoint() != QString(".")); }
    // Each test gets a fresh record and a fake module with no registers and no Fails. Installing
    // the responder again makes it answer from this module.
    void init() {
        data_ = NewRecord();
        module_ = FakeModule();
    }
    // The window holds a raw pointer to the record, so it is destroyed before the record's link is
    // closed and before init replaces the record.
    void cleanup() {
        form_.reset();
        Disconnect(*data_);
    }

    void layout() {
        TForm6 form;
        QCOMPARE(form.windowTitle(), QString::fromUtf8(" Okamžité hodnoty čítačů"));
        QCOMPARE(form.size(), QSize(1001, 323));
        QCOMPARE(form.Timer1->interval(), 5);
        QVERIFY(!form.Timer1->isActive());
        TStringGrid* grid = form.StringGrid1;
        QCOMPARE(grid->geometry(), QRect(6, 8, 987, 185));
        QCOMPARE(grid->ColCount(), 12);
        QCOMPARE(grid->RowCount(), 9);
        const int widths[] = {45, 38, 79, 80, 33, 129, 33, 104, 128, 129, 137, 39};
        for (int col = 0; col < 12; ++col)
            QCOMPARE(grid->CellRect(col, 0).width(), widths[col]);
        QCOMPARE(grid->CellRect(0, 0).height(), 31);
        QCOMPARE(grid->CellRect(0, 8).height(), 18);
        // One-pixel lines between the cells: the last column ends inside the grid.
        QCOMPARE(grid->CellRect(11, 8).bottomRight(), QPoint(984, 182));
        // The grid is disabled and takes no focus, so no click or key can move a selection onto
        // it.
        QVERIFY(!grid->isEnabled());
        QCOMPARE(grid->focusPolicy(), Qt::NoFocus);
        QVERIFY(grid->CellState(0, 1) & TStringGrid::gdFixed);
        QVERIFY(grid->CellState(1, 0) & TStringGrid::gdFixed);

        struct Control {
            const char* name;
            const char* text;
            QRect geometry; // within its group box
        };
        const Control buttons[] = {
            {"Button1", "Nulovat Počet impulsů", {8, 24, 121, 21}},
            {"Button4", "Nulovat OVFL impulsy", {136, 24, 121, 21}},
            {"Button11", "Nulovat vše", {264, 24, 121, 21}},
            {"Button3", "Nulovat Celkový odběr", {8, 56, 121, 21}},
            {"Button5", "Nulovat OVFL odběr", {136, 56, 121, 21}},
            {"Button7", "Nulovat Záchyt", {264, 56, 121, 21}},
            {"Button9", "Start", {256, 24, 57, 21}},
            {"Button10", "Stop", {320, 24, 57, 21}},
            {"Button6", "Nastavit", {256, 56, 57, 21}},
            {"Button8", "Nulovat", {320, 56, 57, 21}},
            {"Button2", "Cancel", {856, 264, 83, 21}},
        };
        for (const Control& c : buttons) {
            auto* b = Child<QPushButton>(&form, c.name);
            QCOMPARE(b->text(), QString::fromUtf8(c.text));
            QCOMPARE(b->geometry(), c.geometry);
        }
        // Buttons 1, 3, 4, 5, 7 and 11 belong to the common settings group (GroupBox2), and
        // buttons 6, 8, 9 and 10 to the individual one (GroupBox1); their geometries are relative
        // to those boxes.
        QCOMPARE(Child<QWidget>(&form, "Button1")->parentWidget()->objectName(),
                 QString("GroupBox2"));
        QCOMPARE(Child<QWidget>(&form, "Button9")->parentWidget()->objectName(),
                 QString("GroupBox1"));
        QCOMPARE(form.GroupBox2->geometry(), QRect(8, 208, 393, 89));
        QCOMPARE(form.GroupBox2->title(), QString::fromUtf8(" Společné nastavení "));
        QCOMPARE(form.GroupBox1->geometry(), QRect(408, 208, 385, 89));
        QCOMPARE(form.GroupBox1->title(), QString::fromUtf8(" Individuální nastavení "));
        QCOMPARE(form.RadioButton1->geometry(), QRect(8, 16, 89, 17));
        QCOMPARE(form.RadioButton1->text(), QString::fromUtf8("počet impulsů"));
        QVERIFY(form.RadioButton1->isChecked());
        QCOMPARE(form.RadioButton2->geometry(), QRect(8, 32, 89, 17));
        QCOMPARE(form.RadioButton2->text(), QString::fromUtf8("celkový odběr"));
        QCOMPARE(form.ComboBox1->geometry(), QRect(8, 56, 89, 21));
        QVERIFY(!form.ComboBox1->isEditable());
        QCOMPARE(form.ComboBox1->count(), 8);
        QCOMPARE(form.ComboBox1->itemText(7), QString("Vstup 7"));
        QCOMPARE(form.ComboBox1->currentIndex(), 0);
        QCOMPARE(form.Label1->pos(), QPoint(112, 40));
        QCOMPARE(form.Label1->text(), QString("Hodnota"));
        QCOMPARE(form.Edit1->geometry(), QRect(112, 56, 137, 21));
        // The status bar is 19 pixels high and sits flush with the bottom: 323 - 19 = 304.
        QCOMPARE(form.StatusBar1->geometry(), QRect(0, 323 - 19, 1001, 19));
        // Before it is shown the window has set no status text, since its timer is not running
        // yet.
        QCOMPARE(Status(&form), QString());
    }

    // What showing the window fills in, by the model of the identity.
    void shownByModel_data() {
        QTest::addColumn<QString>("moduleId");
        QTest::addColumn<int>("inputs");
        QTest::addColumn<bool>("metering");
        QTest::newRow("default identity ???") << "???" << 8 << true;
        QTest::newRow("8 inputs with metering") << Metering8 << 8 << true;
        QTest::newRow("4 inputs with metering") << Metering4 << 4 << true;
        QTest::newRow("8 inputs, counters only") << CountersOnly8 << 8 << false;
        QTest::newRow("4 inputs, counters only") << CountersOnly4 << 4 << false;
        QTest::newRow("third character 1") << "VLK8C10A v.1.00" << 8 << false;
        QTest::newRow("third character 6") << "VLK8C60A v.1.00" << 8 << true;
    }
    void shownByModel() {
        QFETCH(QString, moduleId);
        QFETCH(int, inputs);
        QFETCH(bool, metering);
        Open(moduleId.toLatin1().constData()); // never connected: nothing is read
        const QStringList headers =
            Split("|Stav vstupu|Doba od posl. impulsu [m : s]|Počet impulsů|OVFL imp."
                  "|Celkový odběr                [x]|OVFL odběr|Okamžitý odběr [x/hod]"
                  "|1/4hod. odběr aktuální  [x]|1/4hod. odběr zachycený [x]"
                  "|Celkový odběr zachycený [x]|Záchyt");
        // Without metering these eight columns are blanked, headers included, but not removed:
        // ColCount stays 12.
        const QList<int> meteringColumns = {2, 5, 6, 7, 8, 9, 10, 11};
        for (int col = 0; col < 12; ++col) {
            const bool shown = metering || !meteringColumns.contains(col);
            QCOMPARE(Grid()->Cells(col, 0), shown ? headers[col] : QString());
            for (int row = 1; row <= 8; ++row) {
                QString expected;
                // Rows past the input count stay empty. Column 0 names inputs from 0 ("Vstup 0" in
                // row 1), and every other shown cell starts at "0".
                if (row <= inputs) expected = col == 0 ? QString("Vstup %1").arg(row - 1) : "0";
                if (!shown) expected.clear();
                QCOMPARE(Grid()->Cells(col, row), expected);
            }
        }
        for (int col = 0; col < 12; ++col)
            for (int row = 0; row < 9; ++row)
                QVERIFY(!(Grid()->CellState(col, row) & TStringGrid::gdSelected));
        QCOMPARE(form_->Edit1->text(), QString("0"));
        // Only the controls for consumption values follow the model. The pulse buttons 1 and 11
        // stay enabled either way.
        for (QWidget* w :
             {static_cast<QWidget*>(form_->Button3), static_cast<QWidget*>(form_->Button5),
              static_cast<QWidget*>(form_->Button7), static_cast<QWidget*>(form_->RadioButton2)})
            QCOMPARE(w->isEnabled(), metering);
        QVERIFY(form_->Button1->isEnabled() && form_->Button11->isEnabled());
        QCOMPARE(form_->ComboBox1->count(), inputs);
        QCOMPARE(form_->ComboBox1->itemText(inputs - 1), QString("Vstup %1").arg(inputs - 1));
        QCOMPARE(form_->ComboBox1->currentIndex(), 0);
        QVERIFY(form_->Timer1->isActive());
    }

    // One whole cycle and the start of the next, request by request and tick by tick.
    void cycleByModel_data() {
        QTest::addColumn<QString>("moduleId");
        QTest::addColumn<int>("inputs");
        QTest::addColumn<bool>("metering");
        // Each digit is one tick's request count. A group always takes one tick per input. With
        // four inputs one extra tick sends nothing, giving "11110". Without metering each skipped
        // group still takes one silent tick, giving "0".
        QTest::addColumn<QString>("perTick"); // requests of each tick, blanks for reading
        QTest::newRow("8 inputs with metering")
            << Metering8 << 8 << true
            << "1 11111111 11111111 22222222 1 22222222 22222222 22222222 22222222 1";
        QTest::newRow("4 inputs with metering")
            << Metering4 << 4 << true << "1 11110 11110 22220 1 22220 22220 22220 22220 1";
        QTest::newRow("8 inputs, counters only")
            << CountersOnly8 << 8 << false << "1 0 11111111 0 1 0 0 0 0 0";
        QTest::newRow("4 inputs, counters only")
            << CountersOnly4 << 4 << false << "1 0 11110 0 1 0 0 0 0 0";
    }
    void cycleByModel() {
        QFETCH(QString, moduleId);
        QFETCH(int, inputs);
        QFETCH(bool, metering);
        QFETCH(QString, perTick);
        // Eight inputs with metering give 1 + 8 + 8 + 8 + 1 + 4 × 8 + 1 = 59 ticks, and four
        // inputs without metering give 1 + 1 + 5 + 1 + 1 + 5 = 14.
        perTick.remove(' ');
        const int ticks = int(perTick.size());
        Connect(*data_);
        scripted::SetErrorText(0, ToCp1250(QString::fromUtf8("V pořádku")));
        module_.Install();
        Open(moduleId.toLatin1().constData());
        TickLog log(form_.get());
        // One tick more than the cycle is waited for, so that the first tick of the next cycle is
        // in the log as well.
        QTRY_VERIFY(log.Size() >= ticks + 1);
        QCOMPARE(log.RequestsPerTick(ticks), perTick);
        const QStringList cycle = CycleRequests(inputs, metering);
        // By the cycle's last tick exactly the cycle's requests have been sent: 99 for Metering8
        // and 6 for CountersOnly4.
        QCOMPARE(int(log.At(ticks - 1).frames), int(cycle.size()));
        QCOMPARE(FrameTexts(0, int(cycle.size())), cycle);
        // The next cycle begins again with the digital inputs.
        QCOMPARE(FrameTexts(cycle.size(), 1), QStringList{"R 40"});
        // Every completed step, read or skipped, shows the driver's text for code 0.
        for (int i = 0; i <= ticks; ++i)
            QCOMPARE(log.At(i).status, Good);
        // Polling only reads, so no request carries a data byte: D(0) to D(4) are all zero.
        for (const scripted::Frame& f : scripted::Frames())
            for (int d = 0; d < 5; ++d)
                QCOMPARE(f.D(d), uint8_t(0));
    }

    // Requests go to the address taken when the window was shown, on the record's link.
    void addressAndHandle() {
        // The record's link is made with handle 7, and every Send call must pass that handle as
        // its first argument.
        Connect(*data_, ikComNorlink, 7);
        data_->Address = 12;
        module_.Install();
        Open();
        // The address is changed after showing, so frames that still go to 12 prove that it was
        // taken once, when the window was shown.
        data_->Address = 13;
        TickLog log(form_.get());
        QTRY_VERIFY(log.Size() >= 3);
        for (const scripted::Frame& f : scripted::Frames())
            QCOMPARE(f.Address(), uint8_t(12));
        for (const scripted::Call& c : scripted::CallsOf("Send"))
            QCOMPARE(c.args[0], uintptr_t(7));
    }

    // After one cycle each column shows its registers' values as its texts.
    void cellTexts_data() {
        QTest::addColumn<QString>("moduleId");
        QTest::addColumn<int>("column");
        QTest::addColumn<QList<uint32_t>>("registers"); // register, value, register, value...
        QTest::addColumn<QString>("shown");             // rows 1 to 8
        using R = QList<uint32_t>;
        // The low byte of register 0x40 gives inputs 0 to 7, least significant bit first: 0x81
        // sets rows 1 and 8. The 0xFFFFFF00 row shows that the higher bytes are ignored.
        QTest::newRow("input states 0x81") << Metering8 << 1 << R{0x40, 0x81} << "1|0|0|0|0|0|0|1";
        QTest::newRow("input states, 4 inputs") << Metering4 << 1 << R{0x40, 0x81} << "1|0|0|0||||";
        QTest::newRow("input states: only D1")
            << Metering8 << 1 << R{0x40, 0xFFFFFF00} << "0|0|0|0|0|0|0|0";
        // Ages are milliseconds shown as whole minutes and seconds, cut down and never wrapped
        // into hours. For example, 61000 gives 1:01, and 4294967295 ms = 4294967 s gives 71582:47.
        QTest::newRow("pulse ages")
            << Metering8 << 2 << R{0x60, 0,       0x61, 999,        0x62, 59999, 0x63, 61000,
                                   0x64, 3600000, 0x65, 4294967295, 0x66, 1000,  0x67, 60000}
            << "0:00|0:00|0:59|1:01|60:00|71582:47|0:01|1:00";
        QTest::newRow("pulse counts")
            << Metering8 << 3 << R{0x50, 0,     0x51, 1,        0x52, 255,        0x53, 256,
                                   0x54, 65536, 0x55, 16777216, 0x56, 4294967295, 0x57, 1000}
            << "0|1|255|256|65536|16777216|4294967295|1000";
        QTest::newRow("pulse counts, 4 inputs")
            << Metering4 << 3 << R{0x50, 10, 0x53, 13, 0x54, 14} << "10|0|0|13||||";
        // Register 0x4F holds pulse overflows in D1 (0x05: inputs 0 and 2) and consumption
        // overflows in D2 (0x0A: inputs 1 and 3). Without metering the consumption column stays
        // blank.
        QTest::newRow("overflow flags: pulses from D1")
            << Metering8 << 4 << R{0x4F, 0x0A05} << "1|0|1|0|0|0|0|0";
        QTest::newRow("overflow flags: consumption from D2")
            << Metering8 << 6 << R{0x4F, 0x0A05} << "0|1|0|1|0|0|0|0";
        QTest::newRow("overflow flags, counters only: D1")
            << CountersOnly8 << 4 << R{0x4F, 0x0A05} << "1|0|1|0|0|0|0|0";
        QTest::newRow("overflow flags, counters only: no D2")
            << CountersOnly8 << 6 << R{0x4F, 0x0A05} << "|||||||";
        // The whole part of input k is 0x88 + k and its fraction is 0x80 + k, shown with nine
        // digits. A fraction of 1000000000 or more never carries into the whole part: 3 with
        // 4294967295 shows 3,294967295.
        QTest::newRow("total consumption")
            << Metering8 << 5
            << R{0x88, 0, 0x80, 0, 0x89, 12, 0x81, 5000000,    0x8A, 4294967295, 0x82, 999999999,
                 0x8B, 0, 0x83, 7, 0x8C, 1,  0x84, 1000000000, 0x8D, 3,          0x85, 4294967295}
            << "0,000000000|12,005000000|4294967295,999999999|0,000000007|1,000000000|"
               "3,294967295|0,000000000|0,000000000";
        // Here the fraction does carry into the whole part: 1 with 4294967295 shows 5,294967295.
        // At most 18 significant digits appear, so 4294967295 with 999999999 rounds to
        // 4294967296,000000000.
        QTest::newRow("rate per hour")
            << Metering8 << 7
            << R{0xA0, 3, 0x98, 250000000,  0xA1, 123456789,  0x99, 123456789, 0xA2, 0,
                 0x9A, 7, 0xA3, 4294967295, 0x9B, 999999999,  0xA4, 999999999, 0x9C, 999999999,
                 0xA5, 1, 0x9D, 4294967295, 0xA6, 1000000000, 0x9E, 1}
            << "3,250000000|123456789,123456789|0,000000007|4294967296,000000000|"
               "999999999,999999999|5,294967295|1000000000,000000000|0,000000000";
        QTest::newRow("current quarter-hour")
            << Metering8 << 8 << R{0xB8, 2, 0xB0, 1, 0xBF, 9, 0xB7, 900000000}
            << "2,000000001|0,000000000|0,000000000|0,000000000|0,000000000|0,000000000|"
               "0,000000000|9,900000000";
        QTest::newRow("captured quarter-hour")
            << Metering8 << 9 << R{0xD0, 3, 0xC8, 2, 0xD7, 8, 0xCF, 1}
            << "3,000000002|0,000000000|0,000000000|0,000000000|0,000000000|0,000000000|"
               "0,000000000|8,000000001";
        QTest::newRow("captured total")
            << Metering8 << 10 << R{0xE0, 4, 0xD8, 3, 0xE7, 7, 0xDF, 6}
            << "4,000000003|0,000000000|0,000000000|0,000000000|0,000000000|0,000000000|"
               "0,000000000|7,000000006";
        // Register 0x4E holds the capture flags in its low byte: 0x30 sets inputs 4 and 5.
        QTest::newRow("capture flags") << Metering8 << 11 << R{0x4E, 0x30} << "0|0|0|0|1|1|0|0";
        QTest::newRow("capture flags, 4 inputs")
            << Metering4 << 11 << R{0x4E, 0xFF} << "1|1|1|1||||";
    }
    void cellTexts() {
        QFETCH(QString, moduleId);
        QFETCH(int, column);
        QFETCH(QList<uint32_t>, registers);
        QFETCH(QString, shown);
        // The list is read as pairs of register and value; an odd value left at the end would be
        // ignored.
        for (qsizetype i = 0; i + 1 < registers.size(); i += 2)
            module_.Registers[uint8_t(registers[i])] = registers[i + 1];
        Connect(*data_);
        module_.Install();
        Open(moduleId.toLatin1().constData());
        TickLog log(form_.get());
        // 59 ticks are a whole cycle for eight inputs with metering, and every other model used
        // here needs fewer.
        QTRY_VERIFY(log.Size() >= 59);
        // The rows are written with a comma, which is replaced by the separator the cells really
        // use.
        QCOMPARE(Column(Grid(), column).join('|'),
                 QString(shown).replace(',', QLocale::system().decimalPoint()));
    }

    void rateTextWithPoint_data() {
        QTest::addColumn<uint>("whole");
        QTest::addColumn<uint>("fraction");
        QTest::addColumn<QString>("text");
        // RateText is given "." as its separator here. The 18th-digit row shows rounding:
        // 1234567890.123456789 becomes 1234567890.123456790.
        QTest::newRow("3.25") << 3u << 250000000u << "3.250000000";
        QTest::newRow("nine whole digits") << 123456789u << 123456789u << "123456789.123456789";
        QTest::newRow("ten whole digits") << 4294967295u << 1u << "4294967295.000000000";
        QTest::newRow("ten whole digits, 18th digit")
            << 1234567890u << 123456789u << "1234567890.123456790";
        QTest::newRow("zero") << 0u << 0u << "0.000000000";
    }
    void rateTextWithPoint() {
        QFETCH(uint, whole);
        QFETCH(uint, fraction);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(RateText(whole, fraction, ".")), text);
    }

    // A request that fails ends the tick with its text; the step is made again next tick,
    // from its first request, and the cells keep their texts meanwhile.
    void failedPoll_data() {
        QTest::addColumn<int>("failing");  // register
        QTest::addColumn<int>("failures"); // how many of its reads fail
        QTest::addColumn<int>("before");   // requests before its first read
        // before is the failing register's place in the cycle. 0x62 follows "R 40", "R 60" and "R
        // 61", so it is 3. 0x53 is 1 + 8 + 3 = 12. 0x80 is 1 + 8 + 8 + 1 = 18, after "R 88".
        QTest::addColumn<QString>("next"); // the requests from the first of its step on
        QTest::newRow("digital inputs, once") << 0x40 << 1 << 0 << "R 40|R 40|R 60|R 61";
        QTest::newRow("age of input 2, twice") << 0x62 << 2 << 3 << "R 62|R 62|R 62|R 63";
        // The whole part read before the failing fraction is dropped and read again.
        QTest::newRow("fraction of total 0, once") << 0x80 << 1 << 18 << "R 88|R 80|R 88|R 80|R 89";
        QTest::newRow("pulse count 3, keeps failing")
            << 0x53 << 1000 << 12 << "R 53|R 53|R 53|R 53|R 53";
    }
    void failedPoll() {
        QFETCH(int, failing);
        QFETCH(int, failures);
        QFETCH(int, before);
        QFETCH(QString, next);
        Connect(*data_);
        scripted::SetErrorText(0, ToCp1250(QString::fromUtf8("V pořádku")));
        scripted::SetErrorText(5, ToCp1250(QString::fromUtf8("Modul odmítl příkaz")));
        // Every register holds 1, so cells that are already read differ from the initial "0". The
        // check that cells are unchanged at the failure would then catch any cell changed by it.
        for (uint8_t r = 0x40; r < 0xF0; ++r)
            module_.Registers[r] = 1;
        int failed = 0;
        // The && keeps the counter from moving for other registers, so only reads of the failing
        // register use up the failures.
        module_.Fails = [&](const scripted::Frame& f) {
            return f.Index() == failing && failed++ < failures;
        };
        module_.Install();
        Open();
        TickLog log(form_.get());
        const int shown = int(next.count('|')) + 1;
        QTRY_VERIFY(scripted::Frames().size() >= size_t(before + shown));
        // The fraction's read comes after its whole part: the step starts one earlier.
        const int stepStart = failing == 0x80 ? before - 1 : before;
        QCOMPARE(FrameTexts(stepStart, shown).join('|'), next);
        // This finds the first tick whose sent count reaches the failing request, which is the
        // tick that the first failure ended.
        int firstFailure = 0;
        while (log.At(firstFailure).frames < size_t(before + 1))
            ++firstFailure;
        QCOMPARE(log.At(firstFailure).status, Refused);
        // The cells stand as the tick before left them.
        if (firstFailure > 0)
            QCOMPARE(log.At(firstFailure).columns, log.At(firstFailure - 1).columns);
        // No other request follows the refused one in the same tick.
        QCOMPARE(log.At(firstFailure).frames, size_t(before + 1));
        QVERIFY(form_->isVisible());
        QVERIFY(form_->Timer1->isActive());
    }

    // The cell of a value whose fraction read failed keeps its text until both are read.
    void failedFractionKeepsCell() {
        Connect(*data_);
        module_.Registers[0x88] = 12;
        module_.Registers[0x80] = 5000000;
        int failed = 0;
        // Only the first read of 0x80 fails; every later read succeeds.
        module_.Fails = [&](const scripted::Frame& f) { return f.Index() == 0x80 && !failed++; };
        module_.Install();
        Open();
        TickLog log(form_.get());
        QTRY_VERIFY(log.Size() >= 20);
        // No text is set for code 5 here, so the status shows " Error 5". Tick 17 is the one for
        // input 0's whole part and fraction, after 1 + 8 + 8 earlier ticks.
        QCOMPARE(log.At(17).status, QString(" Error 5"));
        QCOMPARE(log.At(17).columns[5][0], QString("0"));
        // Tick 18 repeats the pair from "R 88", and only then does the cell show 12 and 5000000
        // joined.
        QCOMPARE(log.At(18).columns[5][0], "12" + QLocale::system().decimalPoint() + "005000000");
    }

    // The rows from linkdown set the ways the link can go down, one per row.
    void notConnected_data() { linkdown::AddRows(); }
    // The link goes down under the open window: the text on every tick, nothing sent, the
    // cells as they were.
    void notConnected() {
        Connect(*data_);
        module_.Registers[0x40] = 0xFF;
        module_.Install();
        Open();
        TickLog log(form_.get());
        QTRY_VERIFY(log.Size() >= 1);
        const linkdown::TakenDown down(*data_);
        const size_t sent = scripted::Frames().size();
        const int from = log.Size();
        QTRY_VERIFY(log.Size() >= from + 3);
        for (int i = from; i < log.Size(); ++i) {
            QCOMPARE(log.At(i).status, NotConnected);
            QCOMPARE(log.At(i).columns, log.At(from - 1).columns);
        }
        // Register 0x40 held 0xFF, so the kept cells hold values that were read, not the initial
        // texts.
        QCOMPARE(log.At(from - 1).columns[1][0], QString("1"));
        QCOMPARE(scripted::Frames().size(), sent);
        QVERIFY(form_->Timer1->isActive());
    }

    // No record link was ever made. The cells keep their initial "0", and not a single driver call
    // is made.
    void neverConnected() {
        Open();
        TickLog log(form_.get());
        QTRY_VERIFY(log.Size() >= 3);
        for (int i = 0; i < log.Size(); ++i)
            QCOMPARE(log.At(i).status, NotConnected);
        QCOMPARE(Column(Grid(), 3), QStringList(8, "0"));
        QVERIFY(scripted::Calls().empty());
    }

    // Without a record the ticks do nothing at all.
    void noRecord() {
        // FData is never set. The timer still fires, as the spy counts, but no tick sets a status
        // text or calls the driver.
        form_ = std::make_unique<TForm6>();
        form_->show();
        QSignalSpy ticks(form_->Timer1, &QTimer::timeout);
        TickLog log(form_.get());
        QTRY_VERIFY(ticks.count() >= 3);
        QCOMPARE(log.Size(), 0);
        QVERIFY(scripted::Calls().empty());
    }

    void cancelStopsAndCloses() {
        Connect(*data_);
        module_.Install();
        Open();
        TickLog log(form_.get());
        QTRY_VERIFY(log.Size() >= 1);
        const size_t sent = scripted::Frames().size();
        Click(form_.get(), "Button2");
        QVERIFY(!form_->isVisible());
        QVERIFY(!form_->Timer1->isActive());
        QCOMPARE(form_->result(), int(QDialog::Rejected));
        // 30 ms are six timer intervals of 5 ms; none of them may send a request.
        QTest::qWait(30);
        QCOMPARE(scripted::Frames().size(), sent);
    }

    // The main window's way: exec() polls until "Cancel"; a fresh window starts anew.
    void modalRunsFromStepZeroEachTime() {
        Connect(*data_);
        // The module keeps 77 for input 0's pulse count across both runs, while each fresh window
        // starts with "0" in its cells.
        module_.Registers[0x50] = 77;
        module_.Install();
        data_->ModuleId = Metering8;
        for (int run = 0; run < 2; ++run) {
            TForm6 form;
            form.FData = data_.get();
            const size_t first = scripted::Frames().size();
            TickLog log(&form);
            // This connection is made after the log's own, so it runs second and log.Size()
            // already counts the current tick. Clicking Cancel at the 12th tick ends exec().
            QObject::connect(form.StatusBar1, &TStatusBar::textSet, &form, [&] {
                if (log.Size() == 12) Click(&form, "Button2");
            });
            QCOMPARE(form.exec(), int(QDialog::Rejected));
            QCOMPARE(FrameTexts(first, 1), QStringList{"R 40"});
            QCOMPARE(log.At(0).columns[3][0], QString("0"));
            // Tick 9 reads 0x50 (after "R 40" and eight ages), so by tick 11 the count shows 77.
            QCOMPARE(log.At(11).columns[3][0], QString("77"));
        }
    }

    // A tick paints only what changed: a cell or a status text that stays the same is not
    // painted again, a new value paints its own cell, and a new status text shows at once.
    void paintsOnlyWhatChanged() {
        Connect(*data_);
        scripted::SetErrorText(0, ToCp1250(QString::fromUtf8("V pořádku")));
        scripted::SetErrorText(5, ToCp1250(QString::fromUtf8("Modul odmítl příkaz")));
        module_.Install();
        Open(Metering8);
        TickLog log(form_.get());
        // The paint logs start only after a whole cycle. The next 59 ticks then set the same texts
        // and must paint neither the grid nor the status panel.
        QTRY_VERIFY(log.Size() > 59); // every cell has its value now
        PaintLog grid(Grid());
        PaintLog panel(Child<QWidget>(form_->StatusBar1, "Panel0"));
        const int start = log.Size();
        QTRY_VERIFY(log.Size() > start + 59);
        QCOMPARE(grid.Regions.size(), qsizetype(0));
        QCOMPARE(panel.Regions.size(), qsizetype(0));

        // Register 0x51 is input 1's pulse count, which means column 3, row 2. That cell's
        // rectangle must be the only region painted.
        module_.Registers[0x51] = 77;
        QTRY_COMPARE(Grid()->Cells(3, 2), QString("77"));
        QTRY_VERIFY(!grid.Regions.isEmpty());
        for (const QRegion& region : grid.Regions)
            QCOMPARE(region, QRegion(Grid()->CellRect(3, 2)));

        // paintsAtText records the panel paints made by the time the first Refused text is set,
        // which shows whether the panel was painted before the signal.
        qsizetype paintsAtText = -1;
        QObject::connect(form_->StatusBar1, &TStatusBar::textSet, form_.get(),
                         [&](int, const QString& text) {
                             if (text == Refused && paintsAtText < 0)
                                 paintsAtText = panel.Regions.size();
                         });
        module_.Fails = [](const scripted::Frame&) { return true; };
        const int failing = log.Size();
        QTRY_VERIFY(log.Size() > failing + 5);
        // The panel was painted once when the text changed, and not again for the repeated Refused
        // texts that followed.
        QCOMPARE(paintsAtText, qsizetype(1));
        QCOMPARE(panel.Regions.size(), qsizetype(1));
    }

    // Each cell: its fill, its text from 2 pixels in, wrapped at blanks, nothing selected.
    void drawnCells() {
        Open(Metering8);
        Grid()->SetCells(3, 1, "8");
        const QImage image = Grid()->grab().toImage();
        const QColor normal = Grid()->Color;
        const QColor fixed = Grid()->FixedColor;
        const auto dark = [&](const QRect& r) { return Dark(image, r); };
        const QRect value = Grid()->CellRect(3, 1);
        // Value cells use Color, while the fixed column 0 and the header row use FixedColor.
        QCOMPARE(QColor(image.pixel(value.topLeft())), normal);
        QCOMPARE(QColor(image.pixel(Grid()->CellRect(0, 1).topLeft())), fixed);
        QCOMPARE(QColor(image.pixel(Grid()->CellRect(5, 0).topLeft())), fixed);
        // The text starts inside the 2-pixel inset, at the top left.
        QVERIFY(!dark(QRect(value.left(), value.top(), value.width(), 2)));
        QVERIFY(!dark(QRect(value.left(), value.top(), 2, value.height())));
        // A single "8" fits within 10 pixels of the inset, so nothing dark lies 12 pixels or more
        // from the cell's left edge.
        QVERIFY(dark(QRect(value.left() + 2, value.top() + 2, 10, value.height() - 4)));
        QVERIFY(!dark(value.adjusted(12, 0, 0, 0)));
        // The header of column 2 wraps onto the second line of its row.
        const QRect header = Grid()->CellRect(2, 0);
        // The column 2 header is 79 pixels wide, so its text has to wrap onto a second line.
        const int lineHeight = QFontMetrics(Grid()->font()).height();
        QVERIFY(dark(QRect(header.left() + 2, header.top() + 2 + lineHeight, header.width() - 4,
                           header.height() - 4 - lineHeight)));
        // No cell in the highlight colour.
        const QColor highlight = Grid()->palette().color(QPalette::Active, QPalette::Highlight);
        // Any pixel in the highlight colour would mean that some cell was drawn as selected.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QVERIFY(QColor(image.pixel(x, y)) != highlight);
    }

    // A cell drawn once shows its next text, however many lines each takes.
    void drawnCellsFollowTheirTexts() {
        Open(Metering8);
        // The rectangle leaves out the 2-pixel inset on each side, so only text can be dark inside
        // it.
        const QRect value = Grid()->CellRect(3, 1).adjusted(2, 2, -2, -2);
        const int lineHeight = QFontMetrics(Grid()->font()).height();
        const QRect secondLine(value.left(), value.top() + lineHeight, value.width(),
                               value.height() - lineHeight);
        QVERIFY(Dark(Grid()->grab().toImage(), value));
        QVERIFY(!Dark(Grid()->grab().toImage(), secondLine));
        // Sixteen numbers separated by blanks cannot fit on one line, so the text wraps onto the
        // second line.
        Grid()->SetCells(3, 1, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16");
        QVERIFY(Dark(Grid()->grab().toImage(), secondLine));
        Grid()->SetCells(3, 1, "");
        // Drawing an empty text must leave nothing behind from the earlier texts.
        QVERIFY(!Dark(Grid()->grab().toImage(), value));
    }
};

// main is written out so that the environment is set before QApplication exists. If a run sets
// LC_ALL to a locale whose separator is ".", initTestCase fails.
int main(int argc, char** argv) {
    // The decimal separator of the user's regional settings: a comma unless the run sets one.
    if (qEnvironmentVariableIsEmpty("LC_ALL")) qputenv("LC_ALL", "cs_CZ.UTF-8");
    QApplication app(argc, argv);
    TestOkamCNT test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_okamcnt.moc"
