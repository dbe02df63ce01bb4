/*
 * TForm9 is the digital outputs window. It shows 32 check boxes in four columns of eight and
 * writes all of them to the module in one request. Zapsat packs the boxes into one 32-bit value
 * with DOUTn as bit n. It then sends the value as a write of the digital I/O register to the
 * address taken from FData at show, and puts the result text in the status bar.
 */
#include "OkamDOUT.h"

#include <QCheckBox>
#include <QPushButton>
#include <QShowEvent>

#include "Commands.h"
#include "Forms.h"
#include "QtText.h"
#include "Request.h"
#include "TStatusBar.h"

namespace {
// The layout of the boxes: box n goes in column n / 8 and row n % 8. Box 10 sits at x = 128, y =
// 32 + 16 × 2 = 64.
constexpr int PerColumn = 8;
constexpr int ColumnLefts[TForm9::Outputs / PerColumn] = {40, 128, 216, 304};
constexpr int FirstTop = 32;
constexpr int RowPitch = 16;
} // namespace

TForm9::TForm9(QWidget* owner) : QDialog(owner) {
    SetupDialog(this, QString::fromUtf8(" Zápis na digitální výstupy"), 410, 271);
    // The check boxes are as narrow as the form resource made them for its smaller font.
    setFont(FormFont(10));
    for (int n = 0; n < Outputs; ++n)
        CheckBoxes[n] = MakeCheckBox(this, QString("CheckBox%1").arg(n + 1).toLatin1().constData(),
                                     QString("DOUT%1").arg(n), ColumnLefts[n / PerColumn],
                                     FirstTop + RowPitch * (n % PerColumn), 65, 17);
    Button1 = MakeButton(this, "Button1", "Zapsat", 208, 200);
    Button2 = MakeButton(this, "Button2", "Cancel", 296, 200);
    StatusBar1 = new TStatusBar(this, {50});
    connect(Button1, &QPushButton::clicked, this, &TForm9::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm9::Button2Click);
    // The address is 0 until the window is shown with FData set.
    FormCreate();
}

void TForm9::FormCreate() {
    FAddress = 0;
}

void TForm9::FormShow() {
    if (FData) FAddress = FData->Address;
}

void TForm9::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only shows that the program makes (show, exec) take the address; shows that the window
    // system makes do not.
    if (!event->spontaneous()) FormShow();
}

// All 32 outputs, changed or not, as one value: DOUTn is bit n, D1 bit 0 = DOUT0.
void TForm9::Button1Click() {
    // Without FData the click does nothing.
    if (!FData) return;
    if (!IsConnected(FData)) {
        StatusBar1->SetText(0, QString::fromUtf8(NotConnectedText));
        return;
    }
    uint32_t outputs = 0;
    for (int n = 0; n < Outputs; ++n)
        if (CheckBoxes[n]->isChecked()) outputs |= uint32_t{1} << n;
    const TDataBytes d = SplitValue(outputs);
    TModuleRequest request = MakeRequest(CmdWriteIoRegister, RegDigitalIo, d.D1, d.D2, d.D3, d.D4);
    // SendRequest reports its outcome in request.Err. A nonzero Err shows ResultText's
    // Windows-1250 text; zero shows " Data zapsána".
    SendRequest(*FData, FData->Handle, FAddress, request);
    const std::string text = ResultText(FData->InterfaceType, request.Err);
    StatusBar1->SetText(0,
                        request.Err ? " " + FromCp1250(text) : QString::fromUtf8(" Data zapsána"));
}

void TForm9::Button2Click() {
    reject();
}
