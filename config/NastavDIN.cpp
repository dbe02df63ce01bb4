/*
 * Edits which of the eight digital inputs the module negates, with one checkbox per bit of
 * DinNegation[0]. PrectiOkno packs the boxes into that byte and ZapisOkno unpacks it. Bytes lists
 * every negation byte, DinNegationBytes of them, with its register address.
 */
#include "NastavDIN.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "Commands.h"
#include "Forms.h"

namespace {
constexpr TLetThrough MessagesAndPause{true, true};
constexpr TByteSequencePoints ReadPoints{{}, MessagesAndPause, MessagesAndPause};
constexpr TByteSequencePoints WritePoints{MessagesAndPause, MessagesAndPause, MessagesAndPause};
} // namespace

TFormNastavDIN::TFormNastavDIN(QWidget* owner)
    : TConfigByteDialog(owner, QStringLiteral(" Nastavení digitálních vstupů"), 354, 228, 50,
                        ReadPoints, WritePoints) {
    GroupBox1 = MakeGroup(this, "GroupBox1", QStringLiteral(" Negace DIN "), 16, 8, 321, 137);
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "CheckBox" + QByteArray::number(i + 1);
        // DIN0..DIN3 fill the left column and DIN4..DIN7 the right one, at y 32, 56, 80 and 104.
        const int x = i < 4 ? 72 : 200;
        const int y = 32 + 24 * (i % 4);
        CheckBox[i] = MakeCheckBox(GroupBox1, name.constData(), "DIN" + QString::number(i), x, y);
    }
    PlaceButtons(16, 96, 184, 264, 168);
    SetTabOrder({GroupBox1, CheckBox[0], CheckBox[1], CheckBox[2], CheckBox[3], CheckBox[4],
                 CheckBox[5], CheckBox[6], CheckBox[7], Button1, Button2, Button3, Button4});
}

std::vector<TConfigByte> TFormNastavDIN::Bytes(TModuleConfig& configuration) const {
    std::vector<TConfigByte> bytes;
    for (int i = 0; i < DinNegationBytes; ++i)
        bytes.push_back({DinNegationAddress(i), &configuration.DinNegation[i]});
    return bytes;
}

void TFormNastavDIN::PrectiOkno(TModuleConfig& configuration) {
    uint8_t negation = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (CheckBox[bit]->isChecked()) negation |= uint8_t(1u << bit);
    // Only byte 0 comes from the form; any other negation bytes keep their values.
    configuration.DinNegation[0] = negation;
    SetStatus(QStringLiteral(" "));
}

void TFormNastavDIN::ZapisOkno(TModuleConfig configuration) {
    for (int bit = 0; bit < 8; ++bit)
        CheckBox[bit]->setChecked((configuration.DinNegation[0] >> bit & 1) != 0);
}
