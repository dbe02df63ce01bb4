/*
 * Edits the module's bus address, baud rate, protocol and parity, each held as one configuration
 * byte. ZapisOkno fills the address edit and three lists from a TModuleConfig. PrectiOkno
 * validates the address and copies the form back. Bytes pairs each register code with the field it
 * belongs to. When FData is set, picking a protocol runs a read-then-show round trip on FConfig,
 * so parity is editable only for Modbus RTU.
 */
#include "NastavAdr.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Commands.h"
#include "Conversions.h"
#include "Forms.h"
#include "QtText.h"

namespace {
// The speed list starts at code 2 (2400 Bd).
constexpr int FirstListedSpeed = 2;
// Index of "Modbus RTU" in ComboBox2; PrectiOkno stores the list index itself as the protocol
// code.
constexpr uint8_t ProtocolModbus = 1;

constexpr TByteSequencePoints ReadPoints{{}, {true, true}, {}};
constexpr TByteSequencePoints WritePoints{{true, false}, {true, false}, {}};

// The entry of a code, or none (-1) when the list has no entry for it.
int ListIndex(const QComboBox* list, int code) {
    // Example: SpeedCode 4 gives code 2, "9600 Bd". SpeedCode 1 gives -1, and SpeedCode 9 gives 7,
    // past the seven entries, so both clear the selection.
    return code >= 0 && code < list->count() ? code : -1;
}
} // namespace

TForm12::TForm12(QWidget* owner)
    : TConfigByteDialog(owner, QStringLiteral(" Nastavení komunikační adresy a rychlosti"), 393,
                        240, 250, ReadPoints, WritePoints) {
    Label3 = MakeLabel(this, "Label3", QStringLiteral("Komunikační protokol"), 48, 32);
    ComboBox2 = MakeList(this, "ComboBox2", {"Norlink-2", "Modbus RTU"}, 0, 200, 24, 121);
    Label1 = MakeLabel(this, "Label1", QStringLiteral("Adresa modulu"), 48, 80);
    Edit1 = MakeEdit(this, "Edit1", QStringLiteral("Edit1"), 200, 72, 121);
    Label2 = MakeLabel(this, "Label2", QStringLiteral("Komunikační rychlost"), 48, 104);
    // Starts on entry 2, "9600 Bd", which is speed code 4.
    ComboBox1 =
        MakeList(this, "ComboBox1",
                 {"2400 Bd", "4800 Bd", "9600 Bd", "19200 Bd", "38400 Bd", "57600 Bd", "115200 Bd"},
                 2, 200, 96, 121);
    Label4 = MakeLabel(this, "Label4", QStringLiteral("Parita"), 48, 128);
    ComboBox3 = MakeList(this, "ComboBox3",
                         {QStringLiteral("sudá"), QStringLiteral("lichá"), QStringLiteral("žádná")},
                         0, 200, 120, 121);
    LabelFor(Label3, ComboBox2);
    LabelFor(Label1, Edit1);
    LabelFor(Label2, ComboBox1);
    LabelFor(Label4, ComboBox3);
    PlaceButtons(32, 112, 200, 280, 176);
    // The protocol and parity lists come after the buttons in the tab order.
    SetTabOrder({Edit1, ComboBox1, Button1, Button2, Button3, Button4, ComboBox2, ComboBox3});
    // activated fires only on the operator's pick, so setCurrentIndex in ZapisOkno does not
    // re-enter ComboBox2Change.
    connect(ComboBox2, &QComboBox::activated, this, &TForm12::ComboBox2Change);
}

std::vector<TConfigByte> TForm12::Bytes(TModuleConfig& configuration) const {
    return {{RegCfgAddress, &configuration.ModuleAddress},
            {RegCfgSpeed, &configuration.SpeedCode},
            {RegCfgParity, &configuration.ModuleParity},
            {RegCfgProtocol, &configuration.ModuleProtocol}};
}

void TForm12::PrectiOkno(TModuleConfig& configuration) {
    uint8_t address = 0;
    // On an invalid address nothing is stored, so speed, protocol and parity also keep their old
    // values.
    if (!StrToByteRange(ToCp1250(Edit1->text()), 0, 255, address)) {
        SetStatus(QStringLiteral(" Adresa modulu musí být v rozsahu 0-255."));
        return;
    }
    configuration.ModuleAddress = address;
    // A list without a selected entry gives -1: speed code 1, protocol and parity 255.
    configuration.SpeedCode = static_cast<uint8_t>(ComboBox1->currentIndex() + FirstListedSpeed);
    configuration.ModuleProtocol = static_cast<uint8_t>(ComboBox2->currentIndex());
    configuration.ModuleParity = static_cast<uint8_t>(ComboBox3->currentIndex());
    SetStatus(QStringLiteral(" "));
}

void TForm12::ZapisOkno(TModuleConfig configuration) {
    Edit1->setText(QString::number(configuration.ModuleAddress));
    ComboBox1->setCurrentIndex(ListIndex(ComboBox1, configuration.SpeedCode - FirstListedSpeed));
    ComboBox2->setCurrentIndex(ListIndex(ComboBox2, configuration.ModuleProtocol));
    ComboBox3->setCurrentIndex(ListIndex(ComboBox3, configuration.ModuleParity));
    // Tested on the configuration, not the list, so a protocol code the list lacks also disables
    // parity.
    const bool modbus = configuration.ModuleProtocol == ProtocolModbus;
    Label4->setEnabled(modbus);
    ComboBox3->setEnabled(modbus);
}

void TForm12::ComboBox2Change() {
    if (!FData) return;
    // With an invalid address PrectiOkno leaves FConfig as it was. The next line then puts back
    // the stored address and protocol, undoing the pick while the range message stays shown.
    PrectiOkno(FConfig);
    ZapisOkno(FConfig);
}
