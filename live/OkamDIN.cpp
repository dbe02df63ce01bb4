/*
 * Makes the text of one bit, shared by the live windows, and runs the digital inputs window
 * TForm11. TForm11 builds one TBitColumn per entry of InputColumns. On each timer tick, PollOnce
 * reads the digital I/O register and hands the reply to every column, which writes its four bits
 * into its labels.
 */
#include "OkamDIN.h"

#include <QPushButton>

#include "Commands.h"
#include "Forms.h"

QString BitText(uint8_t value, uint8_t bit) {
    // A value of 0x05 gives "1" for bit 2 and "0" for bit 1.
    return bit < 8 && (value >> bit & 1) ? QStringLiteral("1") : QStringLiteral("0");
}

namespace {
// DIN0..DIN3 on the left, DIN4..DIN7 on the right, all from D1.
const TBitColumnSpec InputColumns[] = {
    {.PanelName = "Panel1",
     .CaptionLeft = 72,
     .PanelLeft = 112,
     .PanelHeight = 73,
     .DataByte = 1,
     .FirstBit = 0,
     .Rows = {{"Label1", "DIN0", "Label33"},
              {"Label2", "DIN1", "Label34"},
              {"Label3", "DIN2", "Label35"},
              {"Label4", "DIN3", "Label36"}}},
    {.PanelName = "Panel2",
     .CaptionLeft = 192,
     .PanelLeft = 232,
     .PanelHeight = 73,
     .DataByte = 1,
     .FirstBit = 4,
     .Rows = {{"Label8", "DIN4", "Label9"},
              {"Label5", "DIN5", "Label10"},
              {"Label6", "DIN6", "Label11"},
              {"Label7", "DIN7", "Label12"}}},
};
} // namespace

TForm11::TForm11(QWidget* owner)
    : TPollingWindow(owner, QString::fromUtf8(" Okamžité hodnoty digitálních vstupů"), 328, 195,
                     100) {
    for (const TBitColumnSpec& spec : InputColumns)
        columns_.emplace_back(this, spec);
    Button1 = MakeButton(this, "Button1", "Cancel", 128, 128);
    connect(Button1, &QPushButton::clicked, this, &TForm11::Button1Click);
}

void TForm11::Timer1Timer() {
    // The callback receives the reply of the read, and each column picks its byte and bits from
    // it.
    PollOnce(MakeRequest(CmdReadIoRegister, RegDigitalIo), [this](const TModuleRequest& reply) {
        for (const TBitColumn& column : columns_)
            column.Show(reply);
    });
}

void TForm11::Button1Click() {
    reject();
}
