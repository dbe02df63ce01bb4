/*
 * Edits the counter settings of eight inputs laid out as columns: impulse number, active edge,
 * filter, calculation interval and two power-on behaviours, plus a lock checkbox. ShowEnabling
 * disables what the module's model lacks. ZapisOkno fills the form, with placeholder values for
 * missing counters, and PrectiOkno checks every control in passes, column by column. Layout turns
 * the same fields into a one-byte lock-flag read and word, followed by one record per input whose
 * reads decode data bytes and whose words encode the values. ParseImpulseNumber splits typed
 * fixed-point text into a whole part and a nine-digit fraction.
 */
#include "NastavCitac.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Conversions.h"
#include "FixedPoint.h"
#include "Forms.h"
#include "QtText.h"

namespace {

// Largest whole part; the same bound rejects typed impulse numbers and those read from the module.
constexpr uint32_t MaxImpulseWhole = 9999;
constexpr uint32_t MinInterval = 1;
constexpr uint32_t MaxInterval = 600;
// Models with this many inputs lose inputs 4..7 in the form.
constexpr int FourInputs = 4;

constexpr int HeaderTop = 16;
constexpr int RowTop = 32;
// Rows are 24 apart: input 3's controls sit at y 104, and its label 8 lower, at 112.
constexpr int RowPitch = 24;
constexpr int InputLabelLeft = 24;
constexpr int InputLabelDrop = 8;

const char* const ImpulseMessage =
    " Impulsní číslo musí být v rozsahu 0.000000000 až 9999.999999999";
const char* const IntervalMessage = " Interval výpočtu musí být v rozsahu 1 až 600s";

// A column of one kind of control, one per input, below its header.
struct TColumn {
    const char* header;
    const char* headerText;
    int left;
    int width;
    int firstNumber; // the component number of input 0's control
};

constexpr TColumn ImpulseColumn{"Label5", "Impulsní číslo", 80, 105, 1};
constexpr TColumn EdgeColumn{"Label10", "Aktivní hrana", 192, 89, 1};
// FilterColumn starts at 9, so its lists are named ComboBox9..ComboBox16; RunColumn starts at 33.
constexpr TColumn FilterColumn{"Label11", "Filtr", 288, 89, 9};
constexpr TColumn IntervalColumn{"Label12", "Interval výpočtu [s]", 384, 97, 9};
constexpr TColumn ResetColumn{"Label13", "Čítače po zapnutí", 488, 121, 17};
constexpr TColumn RunColumn{"Label15", "Čítání po zapnutí", 616, 121, 33};

int RowY(int k) {
    return RowTop + RowPitch * k;
}

QByteArray Name(const char* kind, int number) {
    // Name("Edit", 9) gives "Edit9".
    return kind + QByteArray::number(number);
}

QLabel* MakeHeader(QWidget* parent, const TColumn& column) {
    return MakeLabel(parent, column.header, QString::fromUtf8(column.headerText), column.left,
                     HeaderTop);
}

std::array<QLineEdit*, 8> MakeEditColumn(QWidget* parent, const TColumn& column) {
    std::array<QLineEdit*, 8> edits{};
    for (int k = 0; k < 8; ++k)
        edits[k] = MakeEdit(parent, Name("Edit", column.firstNumber + k).constData(), QString(),
                            column.left, RowY(k), column.width);
    return edits;
}

// index is the entry each list of the column starts on.
std::array<QComboBox*, 8> MakeListColumn(QWidget* parent, const TColumn& column,
                                         const QStringList& items, int index) {
    std::array<QComboBox*, 8> lists{};
    for (int k = 0; k < 8; ++k)
        lists[k] = MakeList(parent, Name("ComboBox", column.firstNumber + k).constData(), items,
                            index, column.left, RowY(k), column.width);
    return lists;
}

// Each edit of a column speaks its heading and its row's input: "Impulsní číslo Vstup 3".
void NameColumn(const std::array<QLineEdit*, 8>& edits, const QLabel* header,
                const std::array<QLabel*, 8>& rows) {
    for (int k = 0; k < 8; ++k)
        edits[k]->setAccessibleName(header->text() + ' ' + rows[k]->text());
}

// Each list of a column is labelled by its heading and its row's input, and speaks its item.
void LabelColumn(const std::array<QComboBox*, 8>& lists, QLabel* header,
                 const std::array<QLabel*, 8>& rows) {
    for (int k = 0; k < 8; ++k)
        LabelsFor({header, rows[k]}, lists[k]);
}

// The entry of a value, or none when the list has no entry for it.
void Select(QComboBox* list, int value) {
    // Values come from bytes, so they are never negative. RunList has three entries, so a run
    // value of 3 leaves it empty.
    list->setCurrentIndex(value < list->count() ? value : -1);
}

// The value itself, also for a fraction that a read stopped before checking: a following
// "Zapsat" then writes this value, or refuses it when its whole part is too large.
QString ImpulseText(uint32_t whole, uint32_t fraction) {
    const std::string separator = UserDecimalSeparator().toStdString();
    return QString::fromStdString(FixedPointValueText(whole, fraction, separator));
}

uint8_t Bit0(int index) {
    // No selection (-1) gives 1 here, since -1 & 1 is 1.
    return uint8_t(index & 1);
}

uint16_t ClampedInterval(uint16_t seconds) {
    // Module values are pulled into 1..600: 0 becomes 1, 700 becomes 600, and 30 stays 30.
    if (seconds > MaxInterval) return MaxInterval;
    return seconds == 0 ? uint16_t(MinInterval) : seconds;
}

// The reads of input k's record, after the lock flag.
void AddInputReads(std::vector<TAreaRead>& reads, int k) {
    // Each offset is added to AreaCountersRecord*k, so input 2's interval is read at
    // 2*AreaCountersRecord + CntCalcInterval.
    const uint16_t base = uint16_t(AreaCountersRecord * k);
    reads.push_back({uint16_t(base + CntImpulseFractionLow), true, true, 4,
                     [k](TModuleConfig& c, TDataBytes d) {
                         // Four bytes spanning the low and high fraction words, joined into the
                         // fraction.
                         c.ImpulseFraction[k] = JoinValue(d.D1, d.D2, d.D3, d.D4);
                     }});
    reads.push_back(
        {uint16_t(base + CntImpulseWhole), true, true, 2,
         [k](TModuleConfig& c, TDataBytes d) { c.ImpulseWhole[k] = JoinWord(d.D1, d.D2); }});
    reads.push_back(
        {uint16_t(base + CntCalcInterval), true, true, 2, [k](TModuleConfig& c, TDataBytes d) {
             c.CalcInterval[k] = ClampedInterval(JoinWord(d.D1, d.D2));
         }});
    reads.push_back(
        {uint16_t(base + CntEdgeFilter), false, true, 4, [k](TModuleConfig& c, TDataBytes d) {
             c.ActiveEdge[k] = Bit0(d.D1);
             c.InputFilter[k] = Bit0(d.D2);
             c.ResetAtPowerOn[k] = Bit0(d.D3);
             // Run keeps two bits, so 3 can arrive; the other three settings keep bit 0 only.
             c.RunAtPowerOn[k] = uint8_t(d.D4 & 3);
             // An impulse number the module cannot hold is not taken at all.
             if (c.ImpulseWhole[k] > MaxImpulseWhole || c.ImpulseFraction[k] > MaxFraction) {
                 // The check sits in the record's last read and sees what the impulse reads
                 // stored. Both parts are cleared together, so a whole part of 12000 also drops
                 // its fraction.
                 c.ImpulseWhole[k] = 0;
                 c.ImpulseFraction[k] = 0;
             }
         }});
}

void AddInputWords(std::vector<TAreaWord>& words, const TModuleConfig& c, int k) {
    const uint16_t base = uint16_t(AreaCountersRecord * k);
    // The fraction splits into two words: 500000000 is 0x1DCD6500, written as 0x6500 low and
    // 0x1DCD high.
    const uint32_t fraction = c.ImpulseFraction[k];
    auto add = [&](uint16_t offset, uint16_t value) {
        words.push_back({uint16_t(base + offset), value, true});
    };
    add(CntImpulseFractionLow, uint16_t(fraction));
    add(CntImpulseFractionHigh, uint16_t(fraction >> 16));
    add(CntImpulseWhole, uint16_t(c.ImpulseWhole[k]));
    // Reserved words go out as 0.
    add(CntReserved1, 0);
    add(CntCalcInterval, c.CalcInterval[k]);
    add(CntReserved2, 0);
    // Two byte fields share each word, in the order the four-byte read takes them back.
    add(CntEdgeFilter, JoinWord(c.ActiveEdge[k], c.InputFilter[k]));
    add(CntPowerOn, JoinWord(c.ResetAtPowerOn[k], c.RunAtPowerOn[k]));
}

} // namespace

TImpulseNumber ParseImpulseNumber(std::string_view text) {
    // An empty edit is refused, so PrectiOkno shows ImpulseMessage for it.
    if (text.empty()) return {};
    const TFixedPointTexts parts = SplitFixedPoint(text);
    int32_t fraction = 0;
    int32_t whole = 0;
    if (!TryStrToInt(parts.Fraction, fraction) || !TryStrToInt(parts.Whole, whole)) return {};
    // A signed or hexadecimal fraction can leave the nine digits; the module would not keep it.
    if (uint32_t(whole) > MaxImpulseWhole || uint32_t(fraction) > MaxFraction) return {};
    return {true, uint32_t(whole), uint32_t(fraction)};
}

TForm5::TForm5(QWidget* owner)
    : TAreaDialog(owner, QStringLiteral(" Nastavení čítačů"), 760, 333, 50) {
    // The columns are as narrow as the form resource made them for its smaller font.
    setFont(FormFont(9));
    for (int k = 0; k < Inputs; ++k) {
        // Label5 is the impulse header, so inputs 0..3 use Label1..Label4 and inputs 4..7 use
        // Label6..Label9; input 4 gets Label6.
        const int number = k < FourInputs ? k + 1 : k + 2;
        InputLabel[k] =
            MakeLabel(this, Name("Label", number).constData(), "Vstup " + QString::number(k),
                      InputLabelLeft, RowY(k) + InputLabelDrop);
    }
    Label5 = MakeHeader(this, ImpulseColumn);
    Label10 = MakeHeader(this, EdgeColumn);
    Label11 = MakeHeader(this, FilterColumn);
    Label12 = MakeHeader(this, IntervalColumn);
    Label13 = MakeHeader(this, ResetColumn);
    Label15 = MakeHeader(this, RunColumn);
    // Created in the tab order: the impulse numbers, the buttons, then column by column.
    ImpulseEdit = MakeEditColumn(this, ImpulseColumn);
    PlaceButtons(24, 104, 592, 672, 280, 65, 21);
    EdgeList = MakeListColumn(this, EdgeColumn,
                              {QStringLiteral("sestupná"), QStringLiteral("náběžná")}, 0);
    FilterList = MakeListColumn(this, FilterColumn, {"vypnut", "zapnut"}, 0);
    IntervalEdit = MakeEditColumn(this, IntervalColumn);
    ResetList =
        MakeListColumn(this, ResetColumn, {QStringLiteral("pokračovat v čítání"), "vynulovat"}, 0);
    // The run lists start on entry 1, "povoleno".
    RunList = MakeListColumn(this, RunColumn,
                             {"zastaveno", "povoleno", QStringLiteral("stav před vypnutím")}, 1);
    CheckBox1 = MakeCheckBox(this, "CheckBox1",
                             QStringLiteral("impulsní čísla a intervaly výpočtu vždy odemčené"), 24,
                             240, 273);
    // Runs after every column and header exists, since both the header and row texts are read.
    NameColumn(ImpulseEdit, Label5, InputLabel);
    LabelColumn(EdgeList, Label10, InputLabel);
    LabelColumn(FilterList, Label11, InputLabel);
    NameColumn(IntervalEdit, Label12, InputLabel);
    LabelColumn(ResetList, Label13, InputLabel);
    LabelColumn(RunList, Label15, InputLabel);
}

std::string TForm5::Model() const {
    // Without FData, ModelCode gets an empty module id.
    return ModelCode(FData ? FData->ModuleId : std::string());
}

void TForm5::ShowEnabling() {
    const std::string model = Model();
    // Disables the impulse and interval edits that ZapisOkno fills with the placeholder 1 for such
    // a model, along with their headers and the lock checkbox.
    if (CountersOnly(model)) {
        for (int k = 0; k < Inputs; ++k) {
            ImpulseEdit[k]->setEnabled(false);
            IntervalEdit[k]->setEnabled(false);
        }
        Label5->setEnabled(false);
        Label12->setEnabled(false);
        CheckBox1->setEnabled(false);
    }
    if (InputCount(model) == FourInputs)
        for (int k = FourInputs; k < Inputs; ++k)
            DisableInput(k);
}

void TForm5::DisableInput(int k) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{InputLabel[k], ImpulseEdit[k], EdgeList[k], FilterList[k],
                                         IntervalEdit[k], ResetList[k], RunList[k]})
        w->setEnabled(false);
}

void TForm5::ZapisOkno(TModuleConfig configuration) {
    const std::string model = Model();
    // Four-input models show inputs 0..3; any other count shows all eight.
    const int shown = InputCount(model) == FourInputs ? FourInputs : Inputs;
    for (int k = 0; k < Inputs; ++k) {
        // What a model without them writes: impulse number 1, interval 1 s.
        const bool none = CountersOnly(model) || k >= shown;
        ImpulseEdit[k]->setText(
            none ? QStringLiteral("1")
                 : ImpulseText(configuration.ImpulseWhole[k], configuration.ImpulseFraction[k]));
        IntervalEdit[k]->setText(none ? QStringLiteral("1")
                                      : QString::number(configuration.CalcInterval[k]));
        // The lists of missing inputs keep the form's defaults.
        if (k < shown) ShowInputLists(configuration, k);
    }
    // A counters-only model leaves the checkbox as it was.
    if (!CountersOnly(model)) CheckBox1->setChecked(configuration.CounterLock == 0);
}

void TForm5::ShowInputLists(const TModuleConfig& configuration, int k) {
    Select(EdgeList[k], configuration.ActiveEdge[k]);
    Select(FilterList[k], configuration.InputFilter[k]);
    Select(ResetList[k], configuration.ResetAtPowerOn[k]);
    Select(RunList[k], configuration.RunAtPowerOn[k]);
}

void TForm5::PrectiOkno(TModuleConfig& configuration) {
    // Disabled controls are taken and checked like the others.
    for (int k = 0; k < Inputs; ++k) {
        // Passes stop at the first bad value and keep what earlier passes stored. A bad interval
        // on input 2 leaves every impulse number, edge and filter, and the intervals of inputs 0
        // and 1, stored, while resets, runs and the lock keep their old values.
        const TImpulseNumber number = ParseImpulseNumber(FixedPointEntry(ImpulseEdit[k]->text()));
        if (!number.Ok) return SetStatus(QString::fromUtf8(ImpulseMessage));
        configuration.ImpulseWhole[k] = number.Whole;
        configuration.ImpulseFraction[k] = number.Fraction;
    }
    for (int k = 0; k < Inputs; ++k) {
        configuration.ActiveEdge[k] = Bit0(EdgeList[k]->currentIndex());
        configuration.InputFilter[k] = Bit0(FilterList[k]->currentIndex());
    }
    for (int k = 0; k < Inputs; ++k) {
        uint32_t seconds = 0;
        if (!StrToCardinalRange(ToCp1250(IntervalEdit[k]->text()), MinInterval, MaxInterval,
                                seconds))
            return SetStatus(QString::fromUtf8(IntervalMessage));
        // Bounded by 600, so the cast to 16 bits loses nothing.
        configuration.CalcInterval[k] = uint16_t(seconds);
    }
    for (int k = 0; k < Inputs; ++k) {
        configuration.ResetAtPowerOn[k] = Bit0(ResetList[k]->currentIndex());
        // No selection (-1) keeps both bits: a value of 3 read from the module is written again.
        configuration.RunAtPowerOn[k] = uint8_t(RunList[k]->currentIndex() & 3);
    }
    // Checked means unlocked, the inverse of ZapisOkno's test.
    configuration.CounterLock = CheckBox1->isChecked() ? 0 : 1;
    SetStatus(QStringLiteral(" "));
}

TAreaLayout TForm5::Layout(const TModuleConfig& configuration) const {
    TAreaLayout area{AreaCounters, AreaCountersUnlocked, &TModuleConfig::CounterLock, {}, {}, true};
    // One byte whose bit 0 is the lock flag, added before the per-input records.
    area.Reads.push_back({AreaCountersLockFlag, false, false, 1,
                          [](TModuleConfig& c, TDataBytes d) { c.CounterLock = Bit0(d.D1); }});
    // The lock flag's word has high byte 0 and is not a progress step.
    area.Words.push_back({AreaCountersLockFlag, configuration.CounterLock, false});
    // Each input adds four reads and eight words, in input order.
    for (int k = 0; k < Inputs; ++k) {
        AddInputReads(area.Reads, k);
        AddInputWords(area.Words, configuration, k);
    }
    return area;
}
