/*
 * Edits how the module captures values: by external pulse or on a time pattern, with a date and
 * time and a lock flag shown as an "always unlocked" checkbox. ZapisOkno fills the six edits, the
 * mode list and the checkbox, then ApplyModeRule enables the controls that mode uses.
 * ComboBox1Change re-runs only that rule when the operator picks a mode. PrectiOkno validates the
 * year and then the five byte fields in order. Layout describes the same fields as area reads and
 * words for TAreaDialog.
 */
#include "NastavCasZachyceni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <utility>

#include "Conversions.h"
#include "Forms.h"
#include "QtText.h"

namespace {

constexpr int EditTop = 124;
constexpr int EditLabelTop = 108;
constexpr int EditWidth = 41;

// What the mode rule enables: Label2; year, month, day, hour, minute and second (each edit
// with its label); CheckBox1.
struct TModeEnabling {
    bool heading;
    std::array<bool, 6> fields;
    bool lock;
};

// Indexed by CaptureMode, which is also the list index. Hourly (2) enables only minute and second,
// and only the once-only row enables CheckBox1.
constexpr TModeEnabling ModeRules[] = {
    {false, {false, false, false, false, false, false}, false}, // external pulse
    {true, {true, true, true, true, true, true}, true},         // once, at date and time
    {true, {false, false, false, false, true, true}, false},    // hourly
    {true, {false, false, false, true, true, true}, false},     // daily
    {true, {false, false, true, true, true, true}, false},      // monthly
    {true, {false, true, true, true, true, true}, false},       // yearly
};
// A mode that the list does not know.
constexpr TModeEnabling OtherMode{true, {true, true, true, true, true, true}, false};

// A byte of the date or time: its edit's range and message.
struct TByteField {
    // Inclusive bounds passed to StrToByteRange.
    uint8_t Min, Max;
    // Member pointer that PrectiOkno stores through with configuration.*Field.
    uint8_t TModuleConfig::*Field;
    const char* Message;
};

const TByteField MonthField{1, 12, &TModuleConfig::CaptureMonth,
                            " Měsíc musí být v rozsahu 1 až 12"};
const TByteField DayField{1, 31, &TModuleConfig::CaptureDay, " Den musí být v rozsahu 1 až 31"};
const TByteField HourField{0, 23, &TModuleConfig::CaptureHour,
                           " Hodina musí být v rozsahu 0 až 23"};
const TByteField MinuteField{0, 59, &TModuleConfig::CaptureMinute,
                             " Minuta musí být v rozsahu 0 až 59"};
const TByteField SecondField{0, 59, &TModuleConfig::CaptureSecond,
                             " Sekunda musí být v rozsahu 0 až 59"};
// The year is a 16-bit word, so it is checked apart from the byte fields.
const char* const YearMessage = " Rok musí být v rozsahu 2000 až 2099";
constexpr uint16_t MinYear = 2000;
constexpr uint16_t MaxYear = 2099;

} // namespace

TNastavCasZachyt::TNastavCasZachyt(QWidget* owner)
    : TAreaDialog(owner, QStringLiteral(" Zachycení hodnot"), 357, 254, 50) {
    // Created in the tab order, CheckBox1 last.
    Label1 = MakeLabel(this, "Label1", QStringLiteral("Zachycení"), 12, 20);
    // Entries 0..5 line up with the rows of ModeRules.
    ComboBox1 = MakeList(this, "ComboBox1",
                         {QStringLiteral("externím pulsem (vstupy CNT3 resp. CNT7)"),
                          QStringLiteral("časové, jednorázově k danému datu a času"),
                          QStringLiteral("časové, hodinově v danou minutu a sekundu"),
                          QStringLiteral("časové, denně v daném čase"),
                          QStringLiteral("časové, měsíčně v daném dni a čase"),
                          QStringLiteral("časové, ročně v daném měsíci, dni a čase")},
                         0, 72, 16, 277);
    Label2 = MakeLabel(this, "Label2", QStringLiteral("Datum a čas zachycení"), 16, 88);
    // Left to right: hour, minute, second, then day, month, year.
    Label3 = MakeLabel(this, "Label3", QStringLiteral("rok"), 298, EditLabelTop);
    Label4 = MakeLabel(this, "Label4", QStringLiteral("měsíc"), 244, EditLabelTop);
    Label5 = MakeLabel(this, "Label5", QStringLiteral("den"), 190, EditLabelTop);
    Label6 = MakeLabel(this, "Label6", QStringLiteral("hodina"), 16, EditLabelTop);
    Label7 = MakeLabel(this, "Label7", QStringLiteral("minuta"), 70, EditLabelTop);
    Label8 = MakeLabel(this, "Label8", QStringLiteral("sekunda"), 124, EditLabelTop);
    Edit1 = MakeEdit(this, "Edit1", QString(), 298, EditTop, EditWidth);
    Edit2 = MakeEdit(this, "Edit2", QString(), 244, EditTop, EditWidth);
    Edit3 = MakeEdit(this, "Edit3", QString(), 190, EditTop, EditWidth);
    Edit4 = MakeEdit(this, "Edit4", QString(), 16, EditTop, EditWidth);
    Edit5 = MakeEdit(this, "Edit5", QString(), 70, EditTop, EditWidth);
    Edit6 = MakeEdit(this, "Edit6", QString(), 124, EditTop, EditWidth);
    // Each date and time label is tied to the edit under it through Fields().
    LabelFor(Label1, ComboBox1);
    for (auto [label, edit] : Fields())
        LabelFor(label, edit);
    PlaceButtons(16, 96, 184, 264, 172);
    CheckBox1 = MakeCheckBox(this, "CheckBox1",
                             QStringLiteral("datum a čas jednorázového zachycení vždy odemčen"), 16,
                             52, 321);
    // activated reports operator picks only; ZapisOkno applies the rule itself.
    connect(ComboBox1, &QComboBox::activated, this, &TNastavCasZachyt::ComboBox1Change);
}

void TNastavCasZachyt::ZapisOkno(TModuleConfig configuration) {
    Edit1->setText(QString::number(configuration.CaptureYear));
    Edit2->setText(QString::number(configuration.CaptureMonth));
    Edit3->setText(QString::number(configuration.CaptureDay));
    Edit4->setText(QString::number(configuration.CaptureHour));
    Edit5->setText(QString::number(configuration.CaptureMinute));
    Edit6->setText(QString::number(configuration.CaptureSecond));
    const int mode = configuration.CaptureMode;
    // A stored mode past the six entries, such as 7, clears the selection, and ApplyModeRule(7)
    // then takes OtherMode.
    ComboBox1->setCurrentIndex(mode < ComboBox1->count() ? mode : -1);
    // Checked means unlocked: CaptureLock 0 ticks the box, and PrectiOkno maps it back.
    CheckBox1->setChecked(configuration.CaptureLock == 0);
    ApplyModeRule(mode);
}

void TNastavCasZachyt::ComboBox1Change() {
    // After a pick currentIndex is 0..5, so a known row applies here.
    ApplyModeRule(ComboBox1->currentIndex());
}

std::array<std::pair<QLabel*, QLineEdit*>, 6> TNastavCasZachyt::Fields() const {
    return {{{Label3, Edit1},
             {Label4, Edit2},
             {Label5, Edit3},
             {Label6, Edit4},
             {Label7, Edit5},
             {Label8, Edit6}}};
}

void TNastavCasZachyt::ApplyModeRule(int mode) {
    // ModeRules has six rows, so only 0..5 count as known.
    const bool known = mode >= 0 && mode < int(std::size(ModeRules));
    const TModeEnabling& rule = known ? ModeRules[mode] : OtherMode;
    Label2->setEnabled(rule.heading);
    const auto fields = Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        fields[i].first->setEnabled(rule.fields[i]);
        fields[i].second->setEnabled(rule.fields[i]);
    }
    CheckBox1->setEnabled(rule.lock);
}

void TNastavCasZachyt::PrectiOkno(TModuleConfig& configuration) {
    // Every edit is checked in every mode, enabled or not.
    uint16_t year = 0;
    // Fields are stored as they pass, so a failure keeps what came before. For example, hour "24"
    // leaves the new year, month and day in the configuration, while hour, minute, second, mode
    // and lock stay unchanged.
    if (!StrToWordRange(ToCp1250(Edit1->text()), MinYear, MaxYear, year))
        return SetStatus(QString::fromUtf8(YearMessage));
    configuration.CaptureYear = year;
    const std::pair<QLineEdit*, const TByteField*> fields[] = {{Edit2, &MonthField},
                                                               {Edit3, &DayField},
                                                               {Edit4, &HourField},
                                                               {Edit5, &MinuteField},
                                                               {Edit6, &SecondField}};
    for (const auto& [edit, field] : fields) {
        uint8_t value = 0;
        if (!StrToByteRange(ToCp1250(edit->text()), field->Min, field->Max, value))
            return SetStatus(QString::fromUtf8(field->Message));
        configuration.*field->Field = value;
    }
    // Reaching this point sets the reserved byte to 0, the value that the CapReservedSecond word
    // then carries.
    configuration.CaptureReserved = 0;
    // No selected mode (after one the list does not know) gives 255.
    configuration.CaptureMode = static_cast<uint8_t>(ComboBox1->currentIndex());
    configuration.CaptureLock = CheckBox1->isChecked() ? 0 : 1;
    SetStatus(QStringLiteral(" "));
}

TAreaLayout TNastavCasZachyt::Layout(const TModuleConfig& c) const {
    // The lock field named here is CaptureLock, the same byte the checkbox edits.
    TAreaLayout area{AreaCapture, AreaCaptureUnlocked, &TModuleConfig::CaptureLock, {}, {}, false};
    // The mode always comes from the locked copy, with the lock flag beside it.
    area.Reads = {{CapModeLock, false, true, 2,
                   [](TModuleConfig& m, TDataBytes d) {
                       m.CaptureMode = d.D1;
                       // Only bit 0 of the second byte is the lock; the other bits are dropped.
                       m.CaptureLock = uint8_t(d.D2 & 1);
                   }},
                  {CapReservedSecond, true, true, 4,
                   [](TModuleConfig& m, TDataBytes d) {
                       // This four-byte read fills the four fields that the CapReservedSecond and
                       // CapMinuteHour words write.
                       m.CaptureReserved = d.D1;
                       m.CaptureSecond = d.D2;
                       m.CaptureMinute = d.D3;
                       m.CaptureHour = d.D4;
                   }},
                  {CapDayMonth, true, true, 4, [](TModuleConfig& m, TDataBytes d) {
                       m.CaptureDay = d.D1;
                       m.CaptureMonth = d.D2;
                       // The four-byte read at CapDayMonth also takes the year from D3 and D4,
                       // which the separate CapYear word writes.
                       m.CaptureYear = JoinWord(d.D3, d.D4);
                   }}};
    // Byte pairs follow the order the reads take them in: mode before lock, reserved before
    // second, day before month.
    area.Words = {{CapModeLock, JoinWord(c.CaptureMode, c.CaptureLock), true},
                  {CapReservedSecond, JoinWord(c.CaptureReserved, c.CaptureSecond), true},
                  {CapMinuteHour, JoinWord(c.CaptureMinute, c.CaptureHour), true},
                  {CapDayMonth, JoinWord(c.CaptureDay, c.CaptureMonth), true},
                  {CapYear, c.CaptureYear, true}};
    return area;
}
