/*
 * Runs the connection dialog. The interface list decides which setting rows show, each filled from
 * the shared TData record, and Button1 turns the typed settings into a live link. Connecting
 * closes any open link, then checks and stores the settings of the chosen kind in InitParams,
 * opens and configures the driver, and sends three identification requests. Any failure shows its
 * text in the status panel, leaves the link closed and keeps the record's address and speed. Only
 * full success writes the identity, address, speed, parity and status text back. FormShow refills
 * the dialog from the record whenever the program shows it.
 */
#include "Pripojeni.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <algorithm>

#include "Commands.h"
#include "Conversions.h"
#include "Forms.h"
#include "QtText.h"
#include "Ravelxx.h"
#include "Request.h"

namespace {

// DefaultSpeedIndex 4 selects 9600 Bd.
constexpr uint32_t Speeds[] = {600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr uint8_t DefaultSpeedIndex = 4;
constexpr uint32_t LowestUdpTimeout = 1000;
constexpr uint32_t UdpLimit = 65535;

// An item's position is the interface kind stored in the record and passed to the driver, so
// inserting an item would shift every kind after it.
const QStringList& InterfaceItems() {
    static const QStringList items = {"Standardní COMx   (protokol Norlink-2)",
                                      "ISA karta Ostra-B   (protokol Norlink-2)",
                                      "PCI karta Ostra-C   (protokol Norlink-2)",
                                      "USB konvertor Ostra-D   (protokol Norlink-2)",
                                      "LAN konvertor Ostra-E   (protokol Norlink-2)",
                                      "Standardní COMx   (protokol Modbus RTU)",
                                      "PCI karta Ostra-G   (protokol Norlink-2)"};
    return items;
}

QStringList SpeedItems() {
    QStringList items;
    for (uint32_t baud : Speeds)
        items << QString("%1 Bd").arg(baud);
    return items;
}

// The ISA base address as shown: at least three upper-case hexadecimal digits and "h".
QString BaseAddressText(uint16_t base) {
    // For example 0x300 gives "300h", 0x2a8 gives "2A8h" and 0x1000 gives "1000h".
    return QString("%1").arg(base, 3, 16, QChar('0')).toUpper() + "h";
}

// The integer of an edit's text by the integer-text rule, or fallback when it is invalid.
int32_t IntegerOr(const QLineEdit* edit, int32_t fallback) {
    int32_t value = fallback;
    return TryStrToInt(ToCp1250(edit->text()), value) ? value : fallback;
}

// An edit's text as a value 0..65535 (its 32-bit pattern read unsigned); no default applies.
bool UdpValue(const QLineEdit* edit, uint32_t& value) {
    int32_t number = 0;
    if (!TryStrToInt(ToCp1250(edit->text()), number)) return false;
    // A negative number becomes a large unsigned value and fails the limit: -1 gives 4294967295.
    value = static_cast<uint32_t>(number);
    return value <= UdpLimit;
}

// The four characters D1..D4 of one identification reply; a zero byte is a character too.
std::string IdentityPart(const TModuleRequest& r) {
    return {char(r.D1), char(r.D2), char(r.D3), char(r.D4)};
}

QLabel* MakeStatusPanel(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setGeometry(x, y, w, h);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(2);
    panel->setTextFormat(Qt::PlainText);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    panel->setIndent(4);
    // Without autofill, the white Window colour would not be painted behind the text.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

} // namespace

uint32_t SpeedFromIndex(uint8_t index) {
    // An index past the table falls back to 9600 Bd.
    return index < std::size(Speeds) ? Speeds[index] : Speeds[DefaultSpeedIndex];
}

uint8_t IndexFromSpeed(int32_t baud) {
    for (size_t i = 0; i < std::size(Speeds); ++i)
        if (static_cast<int64_t>(Speeds[i]) == baud) return static_cast<uint8_t>(i);
    return DefaultSpeedIndex;
}

uint32_t TimeoutForSpeed(uint8_t index) {
    // Indices 0 and 1, the 600 and 1200 Bd speeds, get 1000; every faster speed gets 500.
    return index <= 1 ? 1000 : 500;
}

// The parity list shows even, odd and none, in that order; an unknown index gives the code for
// even.
uint32_t ParityCode(int32_t index) {
    switch (index) {
    case 0:
        return 1; // even
    case 1:
        return 2; // odd
    case 2:
        return 0; // none
    default:
        return 1;
    }
}

TFormPripojeni::TFormPripojeni(QWidget* owner) : QDialog(owner) {
    SetupDialog(this, " Připojení modulu", 592, 366);
    // Centres the dialog over its owner.
    if (owner) move(owner->geometry().center() - QPoint(width() / 2, height() / 2));

    Label5 = MakeLabel(this, "Label5", "Komunikační rozhraní", 32, 40);
    ComboBox2 = MakeList(this, "ComboBox2", InterfaceItems(), -1, 208, 32, 289);
    Label3 = MakeLabel(this, "Label3", "", 32, 64);
    Edit2 = MakeEdit(this, "Edit2", "", 208, 56, 169);
    ComboBox4 =
        MakeList(this, "ComboBox4", {"EUART1", "EUART2", "EUART3", "EUART4"}, 0, 208, 56, 169);
    RadioButton1 = MakeRadio(this, "RadioButton1", "IPv4", 392, 58, 49);
    RadioButton2 = MakeRadio(this, "RadioButton2", "IPv6", 448, 58, 49);
    Label6 = MakeLabel(this, "Label6", "", 32, 88);
    Edit3 = MakeEdit(this, "Edit3", "", 208, 80, 169);
    ComboBox3 = MakeList(this, "ComboBox3", {"sudá", "lichá", "žádná"}, -1, 208, 80, 169);
    Label7 = MakeLabel(this, "Label7", "", 32, 112);
    Edit4 = MakeEdit(this, "Edit4", "", 208, 104, 169);
    Label1 = MakeLabel(this, "Label1", "Adresa připojeného modulu", 32, 160);
    Edit1 = MakeEdit(this, "Edit1", "", 208, 152, 169);
    Label2 = MakeLabel(this, "Label2", "Komunikační rychlost", 32, 184);
    ComboBox1 = MakeList(this, "ComboBox1", SpeedItems(), DefaultSpeedIndex, 208, 176, 169);
    Label4 = MakeLabel(this, "Label4", "Status připojení", 32, 232);
    Panel1 = MakeStatusPanel(this, "Panel1", 32, 248, 521, 22);
    Button1 = MakeButton(this, "Button1", "Inicializace připojení", 32, 304, 129, 25);
    Button2 = MakeButton(this, "Button2", "Cancel", 480, 304, 75, 25);
    // Only StoreLanSettings sets the IP version, and it always sets 4, so the two choices stay
    // hidden.
    RadioButton1->hide();
    RadioButton2->hide();
    LabelFor(Label5, ComboBox2);
    LabelFor(Label1, Edit1);
    LabelFor(Label2, ComboBox1);

    SetTabOrder({Edit1, Edit2, ComboBox1, Panel1, Button1, Button2, ComboBox2, Edit3, Edit4,
                 ComboBox3, RadioButton1, RadioButton2, ComboBox4});
    Edit1->setFocus();

    // activated fires only on the user's choice, not on setCurrentIndex, so FormShow calls
    // ApplyKindLayout itself.
    connect(ComboBox2, &QComboBox::activated, this, [this] { ComboBox2Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TFormPripojeni::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show by exec is not spontaneous; a system re-show, such as after minimising, is, and does
    // not overwrite what the user typed.
    if (!event->spontaneous()) FormShow();
}

void TFormPripojeni::FormShow() {
    if (!FData) return;
    TData& d = *FData;
    Edit1->setText(QString::number(d.Address));
    ComboBox1->setCurrentIndex(IndexFromSpeed(static_cast<int32_t>(d.Speed)));
    // The mask keeps the kind in 0..7; 7 has no list item, so the list then shows no selection.
    d.InterfaceType &= 7;
    // An index outside a list's items leaves it without selection.
    auto select = [](QComboBox* list, int64_t index) {
        list->setCurrentIndex(index >= 0 && index < list->count() ? int(index) : -1);
    };
    select(ComboBox2, d.InterfaceType);
    select(ComboBox3, d.Parity);
    select(ComboBox4, d.EuartIndex);
    ApplyKindLayout(d.InterfaceType);
    SetPanel(FromCp1250(d.StatusText));
}

void TFormPripojeni::ComboBox2Change() {
    // With no selection, -1 becomes 255.
    const uint8_t kind = static_cast<uint8_t>(ComboBox2->currentIndex());
    if (kind < InterfaceKinds) {
        ApplyKindLayout(kind);
        return;
    }
    SetPanel("Neznámý typ rozhraní");
    HideSettings();
    // Keeps whatever caption Label3 had and shows the free edit under it.
    ShowRow(Label3, Label3->text(), Edit2);
}

void TFormPripojeni::Button2Click() {
    reject();
}

void TFormPripojeni::HideSettings() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label3, Label6, Label7, Edit2, Edit3, Edit4, ComboBox3,
                                         ComboBox4, RadioButton1, RadioButton2})
        w->hide();
}

// The row's caption names the control shown in it: the first and second rows hold one of two.
void TFormPripojeni::ShowRow(QLabel* label, const QString& caption, QWidget* control) {
    label->setText(caption);
    LabelFor(label, control);
    label->adjustSize();
    label->show();
    control->show();
}

// Shows the rows of the kind, filled from the record; edits of hidden rows keep their text.
void TFormPripojeni::ApplyKindLayout(uint8_t kind) {
    HideSettings();
    // With no record, no setting row is shown.
    if (!FData) return;
    const TData& d = *FData;
    switch (kind) {
    case ikComNorlink:
    case ikComModbus:
        ShowRow(Label3, "Číslo portu COMx", Edit2);
        Edit2->setText(QString::number(d.ComPort));
        // Only the Modbus kind adds the parity row.
        if (kind == ikComModbus) ShowRow(Label6, "Parita", ComboBox3);
        break;
    case ikIsaCard:
        ShowRow(Label3, "Bázová adresa Ostra-B", Edit2);
        Edit2->setText(BaseAddressText(d.BaseAddress));
        break;
    case ikLanConverter:
        ShowRow(Label3, "IP adresa", Edit2);
        Edit2->setText(FromCp1250(d.IpAddress));
        ShowRow(Label6, "UDP port", Edit3);
        Edit3->setText(QString::number(d.UdpPort));
        ShowRow(Label7, "UDP timeout", Edit4);
        Edit4->setText(QString::number(d.UdpTimeout));
        break;
    case ikPciEuartCard:
        ShowRow(Label3, "Řadič EUART", ComboBox4);
        ComboBox4->setCurrentIndex(d.EuartIndex < uint32_t(ComboBox4->count()) ? int(d.EuartIndex)
                                                                               : -1);
        break;
    default:
        break;
    }
}

void TFormPripojeni::SetPanel(const QString& text, bool repaintNow) {
    Panel1->setText(text);
    // The driver calls that follow block the thread, so the text is painted at once when asked.
    if (repaintNow) Panel1->repaint();
}

void TFormPripojeni::Button1Click() {
    if (!FData) return;
    TData& d = *FData;
    uint32_t handle = d.Handle;
    // An open link is shut first, and its handle and state are written back to the record.
    if (IsConnected(FData)) {
        DriverDone(d.InterfaceType, handle);
        d.Handle = handle;
        d.Connected = 0;
    }
    // The driver calls below block without letting messages through: show the text now.
    SetPanel("Probíhá inicializace připojení", true);

    // Read first: this also rewrites the edit with the value that is used.
    const uint8_t address = ReadModuleAddress();
    const auto speedIndex = static_cast<uint8_t>(ComboBox1->currentIndex());
    const auto kind = static_cast<uint8_t>(ComboBox2->currentIndex());
    const int parityIndex = ComboBox3->currentIndex();
    const int euartIndex = ComboBox4->currentIndex();
    // The kind is stored before checking, and InitParams is cleared so values of another kind are
    // not handed to the driver.
    d.InterfaceType = kind;
    d.InitParams.fill(0);

    // Each step shows its own error text and ends the attempt; OpenLink and Identify also close
    // the link they opened.
    if (!StoreKindSettings(kind, euartIndex)) return;
    if (!OpenLink(kind, handle, speedIndex, parityIndex)) return;
    std::string moduleId;
    if (!Identify(kind, handle, address, moduleId)) return;

    d.ModuleId = moduleId;
    // The identity is stored and shown before the other values are written back.
    SetPanel("Připojení úspěšně inicializováno. Připojen modul   " + FromCp1250(moduleId), true);
    d.Address = address;
    d.Speed = SpeedFromIndex(speedIndex);
    d.Parity = static_cast<uint8_t>(parityIndex);
    d.StatusText = ToCp1250("V pořádku");
    d.Handle = handle;
}

uint8_t TFormPripojeni::ReadModuleAddress() {
    // Invalid text gives 0, and the cast keeps the low byte: 300 becomes 44, which the edit then
    // shows.
    const auto address = static_cast<uint8_t>(IntegerOr(Edit1, 0));
    Edit1->setText(QString::number(address));
    return address;
}

bool TFormPripojeni::StoreKindSettings(uint8_t kind, int euartIndex) {
    TData& d = *FData;
    switch (kind) {
    case ikComNorlink:
    case ikComModbus: {
        // Invalid text gives port 1, and the edit then shows the value used.
        const auto port = static_cast<uint16_t>(IntegerOr(Edit2, 1));
        Edit2->setText(QString::number(port));
        d.ComPort = static_cast<uint8_t>(port);
        d.InitParams[0] = port;
        return true;
    }
    case ikIsaCard: {
        // The fourth character, normally "h", is not looked at.
        const std::string typed = ToCp1250(Edit2->text());
        // Only a four-character text is parsed, as "$" and its first three characters read as
        // hexadecimal; "2A8h" gives 0x2A8, and any other length gives 0x300.
        const std::string hex = typed.size() == 4 ? "$" + typed.substr(0, 3) : "$300";
        int32_t base = 0x300;
        if (!TryStrToInt(hex, base)) base = 0x300;
        d.BaseAddress = static_cast<uint16_t>(base);
        Edit2->setText(BaseAddressText(d.BaseAddress));
        d.InitParams[0] = d.BaseAddress;
        return true;
    }
    case ikPciCard:
    case ikUsbConverter:
        return true;
    case ikLanConverter:
        return StoreLanSettings();
    case ikPciEuartCard:
        // With no controller selected, -1 becomes 65535.
        d.EuartIndex = static_cast<uint16_t>(euartIndex);
        d.InitParams[3] = d.EuartIndex;
        return true;
    default:
        SetPanel("Neznámý typ rozhraní");
        return false;
    }
}

bool TFormPripojeni::StoreLanSettings() {
    TData& d = *FData;
    // Only an empty address is refused here; its form is not checked.
    if (Edit2->text().isEmpty()) {
        SetPanel("Neplatná IP adresa");
        return false;
    }
    d.IpAddress = ToCp1250(Edit2->text());
    uint32_t port = 0;
    if (!UdpValue(Edit3, port)) {
        SetPanel("Neplatný UDP port");
        return false;
    }
    d.UdpPort = port;
    uint32_t timeout = 0;
    if (!UdpValue(Edit4, timeout)) {
        SetPanel("Neplatný UDP timeout");
        return false;
    }
    // A timeout below the floor is raised: 200 becomes 1000.
    d.UdpTimeout = std::max(timeout, LowestUdpTimeout);
    d.IpVersion = 4;
    // The driver keeps this address; TData keeps the text unchanged while the link is open.
    d.InitParams[0] = reinterpret_cast<uintptr_t>(d.IpAddress.c_str());
    d.InitParams[1] = d.UdpPort;
    d.InitParams[2] = d.UdpTimeout;
    d.InitParams[3] = static_cast<uint32_t>(d.IpVersion);
    return true;
}

bool TFormPripojeni::OpenLink(uint8_t kind, uint32_t& handle, uint8_t speedIndex, int parityIndex) {
    TData& d = *FData;
    // DriverInit may set the handle, which then reaches the later calls and the record.
    const uint32_t init = DriverInit(kind, handle, d.InitParams);
    const std::string initText = ResultText(kind, init);
    if (init != 0) {
        SetPanel("Chyba inicializace připojení - " + FromCp1250(initText));
        d.Connected = 0;
        return false;
    }
    // Marked connected once init succeeds, so every later failure has to close the link.
    d.Connected = 1;
    const uint32_t config =
        DriverSetConfig(kind, handle, SpeedFromIndex(speedIndex), TimeoutForSpeed(speedIndex), 2,
                        ParityCode(parityIndex));
    const std::string configText = ResultText(kind, config);
    if (config != 0) {
        SetPanel("Chyba inicializace připojení - " + FromCp1250(configText));
        CloseAfterFailure(kind, handle);
        return false;
    }
    return true;
}

// Three identification requests; the second and third carry the status before in D0.
bool TFormPripojeni::Identify(uint8_t kind, uint32_t& handle, uint8_t address,
                              std::string& moduleId) {
    std::string parts[IdentifyParts];
    uint8_t status = 0;
    for (int index = 0; index < IdentifyParts; ++index) {
        TModuleRequest r = MakeRequest(CmdIdentify, static_cast<uint8_t>(index));
        // The first request carries 0 in D0.
        r.D0 = status;
        SendRequest(*FData, handle, address, r);
        const std::string text = ResultText(kind, r.Err);
        if (r.Err != 0) {
            SetPanel(FromCp1250(text));
            CloseAfterFailure(kind, handle);
            return false;
        }
        status = r.D0;
        parts[index] = IdentityPart(r);
    }
    // Four bytes from each reply plus " v." give 15 characters, for example "ABCDEFGH v.1.00". A
    // zero byte is kept in ModuleId but ends the displayed text there.
    moduleId = parts[0] + parts[1] + " v." + parts[2];
    return true;
}

void TFormPripojeni::CloseAfterFailure(uint8_t kind, uint32_t& handle) {
    DriverDone(kind, handle);
    // Writes back the handle as DriverDone left it, and marks the link closed.
    FData->Handle = handle;
    FData->Connected = 0;
}
