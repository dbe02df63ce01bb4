/*
 * TForm6 is the live counters window: a grid of every input's values, filled by one poll step per
 * timer tick, and buttons that queue counter commands for the tick. The buttons only set flags, so
 * requests go out only inside Timer1Timer while the timer is stopped. A tick first runs the
 * flagged commands in the order of the Commands table, then makes the step FPollStep names through
 * CounterPollStep and writes that cell's text. FormShow reads the module's model to pick how many
 * rows are filled and which columns stay empty. It also resets the flags and the poll step before
 * starting the timer.
 */
#include "OkamCNT.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>

#include "Commands.h"
#include "Conversions.h"
#include "CounterCommands.h"
#include "CounterPoll.h"
#include "CounterTexts.h"
#include "FixedPoint.h"
#include "Forms.h"
#include "OkamDIN.h"
#include "QtText.h"
#include "TStringGrid.h"

namespace {

// The column count, and the header row plus one row per possible input.
constexpr int Columns = 12;
constexpr int GridRows = 1 + MaxInputs;
const std::vector<int> ColumnWidths = {45, 38, 79, 80, 33, 129, 33, 104, 128, 129, 137, 39};
// Indexed by column. Column 0 has no header: it holds the input names.
const char* const Headers[Columns] = {"",
                                      "Stav vstupu",
                                      "Doba od posl. impulsu [m : s]",
                                      "Počet impulsů",
                                      "OVFL imp.",
                                      "Celkový odběr                [x]",
                                      "OVFL odběr",
                                      "Okamžitý odběr [x/hod]",
                                      "1/4hod. odběr aktuální  [x]",
                                      "1/4hod. odběr zachycený [x]",
                                      "Celkový odběr zachycený [x]",
                                      "Záchyt"};
// What a module without consumption metering leaves empty.
bool MeteringColumn(int col) {
    // FillGrid blanks these headers and cells on a module with only counters.
    return col == 2 || col >= 5;
}

// The names count from zero: the first row reads "Vstup 0".
QString InputName(int k) {
    return QString("Vstup %1").arg(k);
}

// A command that a button queues, with its flag and the text shown once it is done.
struct TQueuedCommand {
    // A pointer to the form's flag, so that one table serves both queuing and running.
    uint8_t TForm6::*Flag;
    const char* Done;
    bool (*Run)(TForm6& form, const TSendRequest& send);
};

// The order of the entries is the order in which a tick runs the queued commands.
const TQueuedCommand Commands[] = {
    {&TForm6::FClearPulseCount, " Počet impulsů vynulován",
     [](TForm6&, const TSendRequest& send) { return ClearPulseCount(send); }},
    {&TForm6::FClearPulseOverflow, " Přetečení impulsů vynulováno",
     [](TForm6&, const TSendRequest& send) { return ClearPulseOverflow(send); }},
    {&TForm6::FClearTotal, " Celkový odběr vynulován",
     [](TForm6&, const TSendRequest& send) { return ClearTotal(send); }},
    {&TForm6::FClearTotalOverflow, " Přetečení celkového odběru vynulováno",
     [](TForm6&, const TSendRequest& send) { return ClearTotalOverflow(send); }},
    {&TForm6::FClearCapture, " Příznaky zachycení vynulovány",
     [](TForm6&, const TSendRequest& send) { return ClearCapture(send); }},
    {&TForm6::FClearAll, " Modul vynulován",
     [](TForm6&, const TSendRequest& send) { return ClearAll(send); }},
    {&TForm6::FSetCounter, " Čítač nastaven",
     [](TForm6& f, const TSendRequest& send) {
         // The value and fraction are those that Button6Click stored after CheckSetEntry passed.
         // The first radio button picks the pulse count over the total.
         return SetCounter(send, f.SelectedInput(), f.RadioButton1->isChecked(), f.FSetValue,
                           f.FSetFraction);
     }},
    {&TForm6::FClearCounter, " Čítač vynulován",
     [](TForm6& f, const TSendRequest& send) {
         return ClearCounter(send, f.SelectedInput(), f.RadioButton1->isChecked());
     }},
    {&TForm6::FStartCounter, " Čítač spuštěn",
     [](TForm6& f, const TSendRequest& send) {
         return SetCounterRun(send, f.SelectedInput(), true);
     }},
    {&TForm6::FStopCounter, " Čítač zastaven",
     [](TForm6& f, const TSendRequest& send) {
         return SetCounterRun(send, f.SelectedInput(), false);
     }},
};

// The names for inputs 0 to count - 1.
QStringList InputNames(int count) {
    QStringList names;
    for (int k = 0; k < count; ++k)
        names << InputName(k);
    return names;
}

} // namespace

TForm6::TForm6(QWidget* owner)
    : TPollingWindow(owner, QString::fromUtf8(" Okamžité hodnoty čítačů"), 1001, 323, 5, false),
      separator_(UserDecimalSeparator().toStdString()) {
    // The columns and buttons are as narrow as the form resource made them for its font.
    setFont(FormFont(9));
    BuildGrid();
    BuildCommonGroup();
    BuildIndividualGroup();
    Button2 = MakeButton(this, "Button2", "Cancel", 856, 264, 83, 21);
    connect(Button2, &QPushButton::clicked, this, &TForm6::Button2Click);
}

void TForm6::BuildGrid() {
    std::vector<int> rowHeights(GridRows, 18);
    // The header row is taller than the input rows.
    rowHeights[0] = 31;
    StringGrid1 = new TStringGrid(this, "StringGrid1", 6, 8, 987, 185, ColumnWidths, rowHeights);
    // Shows only: no focus, no click, no keystroke.
    StringGrid1->setEnabled(false);
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    // Every cell is drawn by StringGrid1DrawCell.
    StringGrid1->OnDrawCell = [this](TStringGrid* grid, int col, int row, const QRect& rect,
                                     int state) {
        StringGrid1DrawCell(grid, col, row, rect, state);
    };
}

void TForm6::BuildCommonGroup() {
    GroupBox2 =
        MakeGroup(this, "GroupBox2", QString::fromUtf8(" Společné nastavení "), 8, 208, 393, 89);
    // Each button of the group is 121 by 21 and calls its handler on a click.
    const auto button = [this](const char* name, const char* text, int x, int y,
                               void (TForm6::*handler)()) {
        QPushButton* b = MakeButton(GroupBox2, name, QString::fromUtf8(text), x, y, 121, 21);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    Button1 = button("Button1", "Nulovat Počet impulsů", 8, 24, &TForm6::Button1Click);
    Button4 = button("Button4", "Nulovat OVFL impulsy", 136, 24, &TForm6::Button4Click);
    Button11 = button("Button11", "Nulovat vše", 264, 24, &TForm6::Button11Click);
    Button3 = button("Button3", "Nulovat Celkový odběr", 8, 56, &TForm6::Button3Click);
    Button5 = button("Button5", "Nulovat OVFL odběr", 136, 56, &TForm6::Button5Click);
    Button7 = button("Button7", "Nulovat Záchyt", 264, 56, &TForm6::Button7Click);
}

void TForm6::BuildIndividualGroup() {
    GroupBox1 = MakeGroup(this, "GroupBox1", QString::fromUtf8(" Individuální nastavení "), 408,
                          208, 385, 89);
    RadioButton1 =
        MakeRadio(GroupBox1, "RadioButton1", QString::fromUtf8("počet impulsů"), 8, 16, 89, 17);
    RadioButton2 =
        MakeRadio(GroupBox1, "RadioButton2", QString::fromUtf8("celkový odběr"), 8, 32, 89, 17);
    // The pulse count is selected by default.
    RadioButton1->setChecked(true);
    // The list holds all eight inputs; FormShow replaces it on a four-input module.
    ComboBox1 = MakeList(GroupBox1, "ComboBox1", InputNames(MaxInputs), 0, 8, 56, 89);
    Label1 = MakeLabel(GroupBox1, "Label1", "Hodnota", 112, 40);
    Edit1 = MakeEdit(GroupBox1, "Edit1", "", 112, 56, 137);
    // Without it, the value would be named by the group's title, which labels the input list.
    LabelFor(Label1, Edit1);
    const auto button = [this](const char* name, const char* text, int x, int y,
                               void (TForm6::*handler)()) {
        QPushButton* b = MakeButton(GroupBox1, name, text, x, y, 57, 21);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    Button9 = button("Button9", "Start", 256, 24, &TForm6::Button9Click);
    Button10 = button("Button10", "Stop", 320, 24, &TForm6::Button10Click);
    Button6 = button("Button6", "Nastavit", 256, 56, &TForm6::Button6Click);
    Button8 = button("Button8", "Nulovat", 320, 56, &TForm6::Button8Click);
}

void TForm6::FormShow() {
    // Each show starts the poll cycle again from step 0.
    FAddress = 0;
    FPollStep = 0;
    TPollingWindow::FormShow();
    // Without FData an empty module id goes to ModelCode.
    const std::string code = ModelCode(FData ? FData->ModuleId : std::string());
    const int inputCount = InputCount(code);
    const bool countersOnly = CountersOnly(code);
    FillGrid(inputCount, countersOnly);
    // Outside the grid, so that no cell shows as selected.
    StringGrid1->SetSelection(Columns, 0);
    Edit1->setText("0");
    // A module with only counters has no consumption values, so the controls that act on them are
    // disabled.
    if (countersOnly)
        for (QWidget* w : std::initializer_list<QWidget*>{Button3, Button5, Button7, RadioButton2})
            w->setEnabled(false);
    if (inputCount == 4) {
        ComboBox1->clear();
        ComboBox1->addItems(InputNames(inputCount));
        ComboBox1->setCurrentIndex(0);
    }
    // No command queued before this show runs once the timer starts.
    for (const TQueuedCommand& command : Commands)
        this->*command.Flag = 0;
    Timer1->start();
}

void TForm6::FillGrid(int inputCount, bool countersOnly) {
    const auto shown = [countersOnly](int col) { return !countersOnly || !MeteringColumn(col); };
    for (int col = 1; col < Columns; ++col)
        StringGrid1->SetCells(col, 0, shown(col) ? QString::fromUtf8(Headers[col]) : QString());
    // Only the rows of the module's inputs get names and zeros.
    for (int row = 1; row <= inputCount; ++row) {
        StringGrid1->SetCells(0, row, InputName(row - 1));
        for (int col = 1; col < Columns; ++col)
            StringGrid1->SetCells(col, row, shown(col) ? "0" : "");
    }
}

void TForm6::StringGrid1DrawCell(TStringGrid* sender, int col, int row, const QRect& rect,
                                 int /*state*/) {
    QPainter* canvas = sender->Canvas();
    // The background is filled with the canvas brush before the text, which is drawn 2 pixels in
    // from each edge.
    canvas->fillRect(rect, canvas->brush());
    sender->DrawCellText(col, row, rect.adjusted(2, 2, -2, -2));
}

// The timer is off while a connected tick works, so ticks never pile up behind its requests
// and pauses.
void TForm6::Timer1Timer() {
    // Without a ready link the tick does nothing and the timer keeps running.
    if (!LinkReady()) return;
    const std::string code = ModelCode(FData->ModuleId);
    Timer1->stop();
    // The poll step runs only when every queued command succeeded.
    if (RunQueuedCommands()) MakePollStep(InputCount(code), CountersOnly(code));
    Timer1->start();
}

// Every set flag in order, each cleared before its requests go; the first failure ends the
// tick with its text, and the flags after it wait for the next tick.
bool TForm6::RunQueuedCommands() {
    // Request fills the request in place, as TSendRequest expects.
    const TSendRequest send = [this](TModuleRequest& request) { return Request(request); };
    for (const TQueuedCommand& command : Commands) {
        if (!(this->*command.Flag)) continue;
        // The flag is cleared before the run, so a failed command is dropped rather than retried.
        this->*command.Flag = 0;
        if (!command.Run(*this, send)) return false;
        ShowStatus(QString::fromUtf8(command.Done));
        Hold(1000);
    }
    return true;
}

// A failed read keeps the step, so the next tick makes it again from its first request.
void TForm6::MakePollStep(int inputCount, bool countersOnly) {
    const TPollStep step = CounterPollStep(FPollStep, inputCount, countersOnly);
    if (step.Skipped) {
        // FPollStep takes the group's last step, so NextPollStep moves the cycle past the whole
        // group.
        FetchResultText(0);
        FPollStep = step.Last;
    } else if (!ReadStep(step, inputCount)) {
        // The step is neither advanced nor reported.
        return;
    }
    FPollStep = NextPollStep(FPollStep);
    ShowRequestText();
}

bool TForm6::ReadStep(const TPollStep& step, int inputCount) {
    // The first request reads step.Index, which for a consumption value is its whole part.
    TModuleRequest value = MakeRequest(CmdReadIoRegister, step.Index);
    if (!Request(value)) return false;
    if (step.Text == TCellText::Bits) {
        for (int j = 0; j < inputCount; ++j) {
            // Row j + 1 shows bit j of D1, for each input of the module only.
            StringGrid1->SetCells(step.Column, j + 1, BitText(value.D1, uint8_t(j)));
            if (step.SecondColumn >= 0)
                StringGrid1->SetCells(step.SecondColumn, j + 1, BitText(value.D2, uint8_t(j)));
        }
        return true;
    }
    uint32_t fraction = 0;
    if (step.Consumption) {
        TModuleRequest part =
            MakeRequest(CmdReadIoRegister, uint8_t(step.Index - ConsumptionWholeOffset));
        if (!Request(part)) return false;
        fraction = PackBytes(part.D1, part.D2, part.D3, part.D4);
    }
    const uint32_t whole = PackBytes(value.D1, value.D2, value.D3, value.D4);
    StringGrid1->SetCells(step.Column, step.Input + 1,
                          QString::fromStdString(ValueText(step, whole, fraction)));
    return true;
}

// Bits steps never reach here, because ReadStep fills them itself, so the Bits case yields an
// empty text.
std::string TForm6::ValueText(const TPollStep& step, uint32_t whole, uint32_t fraction) const {
    switch (step.Text) {
    case TCellText::PulseAge:
        return PulseAgeText(whole);
    case TCellText::Count:
        return std::to_string(whole);
    case TCellText::FixedPoint:
        return FixedPointText(whole, fraction, separator_);
    case TCellText::Rate:
        return RateText(whole, fraction, separator_);
    case TCellText::Bits:
        break;
    }
    return {};
}

int TForm6::SelectedInput() const {
    // No selection (-1) becomes input 0, so InputMask and InputRegister always get 0..7.
    return std::clamp(ComboBox1->currentIndex(), 0, MaxInputs - 1);
}

void TForm6::Queue(uint8_t& flag) {
    // Clicks are ignored while the link is not ready.
    if (LinkReady()) flag = 1;
}

void TForm6::Button1Click() {
    Queue(FClearPulseCount);
}
void TForm6::Button4Click() {
    Queue(FClearPulseOverflow);
}
void TForm6::Button3Click() {
    Queue(FClearTotal);
}
void TForm6::Button5Click() {
    Queue(FClearTotalOverflow);
}
void TForm6::Button7Click() {
    Queue(FClearCapture);
}
void TForm6::Button11Click() {
    Queue(FClearAll);
}
void TForm6::Button8Click() {
    Queue(FClearCounter);
}
void TForm6::Button9Click() {
    Queue(FStartCounter);
}
void TForm6::Button10Click() {
    Queue(FStopCounter);
}

// "Nastavit" checks the value first; a rejection is shown and held for a second.
void TForm6::Button6Click() {
    if (!LinkReady()) return;
    const std::string code = ModelCode(FData->ModuleId);
    // The limits depend on the model. On a rejection FSetValue and FSetFraction are left untouched
    // and no command is queued.
    const char* rejection =
        CheckSetEntry(FixedPointEntry(Edit1->text()), CountersOnly(code), FSetValue, FSetFraction);
    if (!rejection) {
        FSetCounter = 1;
        return;
    }
    ShowStatus(QString::fromUtf8(rejection));
    Hold(1000);
}

void TForm6::Button2Click() {
    // The timer is stopped first, so no tick runs while the dialog closes.
    Timer1->stop();
    reject();
}
