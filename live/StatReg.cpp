#include "StatReg.h"

#include <QPushButton>

#include "Commands.h"
#include "Forms.h"

namespace {
constexpr int BitsPerColumn = 8;
constexpr int Columns = 4;
constexpr int CaptionLefts[Columns] = {24, 136, 224, 320};
constexpr int PanelLefts[Columns] = {72, 160, 248, 344};
constexpr int PanelHeight = 145;
constexpr int FirstValueLabel = 33;

// Register bit n of the first column: its caption; the other 24 bits have no name.
QString CaptionOf(int bit) {
    switch (bit) {
    case StatusBitFN:
        return "FN";
    case StatusBitPRF:
        return "PRF";
    case StatusBitPWR:
        return "PWR";
    case StatusBitRST:
        return "RST";
    case StatusBitERR24:
        return "ERR24";
    default:
        return "---";
    }
}

// Column c shows D(c + 1), register bits 8c..8c + 7 from the top.
TBitColumnSpec StatusColumn(int c) {
    TBitColumnSpec spec{
        QString("Panel%1").arg(c + 1), CaptionLefts[c], PanelLefts[c], PanelHeight, c + 1, 0, {}};
    for (int k = 0; k < BitsPerColumn; ++k) {
        const int bit = c * BitsPerColumn + k;
        spec.Rows.push_back({QString("Label%1").arg(bit + 1), CaptionOf(bit),
                             QString("Label%1").arg(FirstValueLabel + bit)});
    }
    return spec;
}
} // namespace

TForm15::TForm15(QWidget* owner)
    : TPollingWindow(owner, QString::fromUtf8(" Status registr"), 400, 276, 500) {
    for (int c = 0; c < Columns; ++c)
        columns_.emplace_back(this, StatusColumn(c));
    // "Cancel" first in the tab order, so it has the focus when the window opens.
    Button1 = MakeButton(this, "Button1", "Cancel", 296, 208);
    Button2 = MakeButton(this, "Button2", "Vynulovat", 24, 208);
    SetTabOrder({Button1, Button2});
    connect(Button1, &QPushButton::clicked, this, &TForm15::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm15::Button2Click);
}

void TForm15::Timer1Timer() {
    PollOnce(MakeRequest(CmdReadSpecialRegister, RegStatus), [this](const TModuleRequest& reply) {
        for (const TBitColumn& column : columns_)
            column.Show(reply);
    });
}

// A successful clear shows nothing: the next poll shows the register as it is now.
void TForm15::Button2Click() {
    if (!LinkReady()) return;
    TModuleRequest request = MakeRequest(CmdWriteSpecialRegister, RegStatus);
    Request(request);
}

void TForm15::Button1Click() {
    reject();
}
