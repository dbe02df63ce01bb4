/*
 * Holds the connection record's defaults, its round trip through the INI file, and the feature
 * tests on a module's model code. Loading reads the keys of every interface kind whatever kind the
 * file names, then sets the kind last from its name. Saving writes the kind name, the keys of that
 * kind only, then address and speed. Integer keys pass through TryStrToInt and are cut to their
 * field's width. The model-code tests read single characters, and positions past the end count as
 * blanks.
 */
#include "Dekl.h"

#include "Conversions.h"
#include "Cp1250.h"
#include "ExecutableFolder.h"
#include "IniFile.h"

const char* const DefaultIpAddress = "192.168.1.100";

namespace {

// Section and key names of the INI file, in Windows-1250.
struct IniNames {
    std::string connection = W1250("Připojení");
    std::string kind = W1250("Rozhraní");
    std::string address = W1250("Adresa");
    std::string speed = W1250("Rychlost");
    std::string parity = W1250("Parita");
    std::string isaCard = W1250("Ostra-B");
    std::string baseAddress = W1250("Bázová adresa");
    std::string comPort = W1250("COMx");
    std::string portNumber = W1250("Číslo portu");
    std::string lanConverter = W1250("Ostra-E");
    std::string ipAddress = W1250("IP adresa");
    std::string udpPort = W1250("UDP port");
    std::string udpTimeout = W1250("UDP timeout");
    std::string euartCard = W1250("Ostra-G");
    std::string euartIndex = W1250("Řadič EUART");
};

// Built on the first call as a function-local static, so the W1250 conversions run once and never
// during static initialization.
const IniNames& Names() {
    static const IniNames names;
    return names;
}

// The value of "Rozhraní" when the key or the file is missing.
const char* const NoInterface = "jkl";

// An integer key: "0x" before at least one more character becomes "$"; a text that does
// not convert leaves the field; the field keeps the low bits of its width.
template <typename T>
void ReadInteger(const platform::IniFile& ini, const std::string& section, const std::string& key,
                 T& field) {
    std::string text = ini.ReadString(section, key, "");
    // "0x1F" becomes "$1F" and converts to 31; a bare "0x" is left as it is.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.replace(0, 2, "$");
    int32_t number = 0;
    // The cast keeps the low bits: "300" stored into the 8-bit Address gives 44, and "-1" into the
    // 16-bit BaseAddress gives 65535.
    if (TryStrToInt(text, number)) field = static_cast<T>(number);
}

void WriteInteger(platform::IniFile& ini, const std::string& section, const std::string& key,
                  uint32_t value) {
    // Written as signed, so 4294967295 appears as "-1", which ReadInteger turns back into the same
    // 32-bit pattern.
    ini.WriteString(section, key, std::to_string(static_cast<int32_t>(value)));
}

// The seven names are distinct, so at most one kind matches; an unknown name leaves the kind as it
// was.
void ReadKind(const std::string& name, uint8_t& kind) {
    for (int k = 0; k < InterfaceKinds; ++k)
        if (name == InterfaceName(static_cast<uint8_t>(k))) kind = static_cast<uint8_t>(k);
}

// The keys that belong to the interface kind, in the order they are written.
void WriteKindKeys(platform::IniFile& ini, const TData& data, uint8_t kind) {
    const IniNames& n = Names();
    ini.WriteString(n.connection, n.kind, InterfaceName(kind));
    // Kinds 2 and 3 fall to the default and write only the kind name; both COM kinds use the same
    // port key.
    switch (kind) {
    case ikComNorlink:
        WriteInteger(ini, n.comPort, n.portNumber, data.ComPort);
        break;
    case ikIsaCard:
        WriteInteger(ini, n.isaCard, n.baseAddress, data.BaseAddress);
        break;
    case ikLanConverter:
        ini.WriteString(n.lanConverter, n.ipAddress, data.IpAddress);
        WriteInteger(ini, n.lanConverter, n.udpPort, data.UdpPort);
        WriteInteger(ini, n.lanConverter, n.udpTimeout, data.UdpTimeout);
        break;
    case ikComModbus:
        WriteInteger(ini, n.comPort, n.portNumber, data.ComPort);
        WriteInteger(ini, n.connection, n.parity, data.Parity);
        break;
    case ikPciEuartCard:
        WriteInteger(ini, n.euartCard, n.euartIndex, data.EuartIndex);
        break;
    default:
        break;
    }
}

char CodeChar(const std::string& code, size_t position) {
    // A blank for a missing position lets short or empty codes go through the tests below without
    // a range check.
    return position < code.size() ? code[position] : ' ';
}

} // namespace

const std::string& InterfaceName(uint8_t kind) {
    static const std::string names[InterfaceKinds] = {
        W1250("COMx"),    W1250("Ostra-B"),     W1250("Ostra-C"), W1250("Ostra-D"),
        W1250("Ostra-E"), W1250("Modbus COMx"), W1250("Ostra-G")};
    static const std::string none;
    // The empty static string keeps the returned reference valid for kinds above 6.
    return kind < InterfaceKinds ? names[kind] : none;
}

TModuleConfig DefaultModuleConfig() {
    TModuleConfig c{};
    c.ModuleAddress = 1;
    c.SpeedCode = 4;
    c.ModuleParity = 0;
    c.ModuleProtocol = 0;
    // Impulse number 1 with fraction 0, that is 1.000000000 in the FixedPoint form.
    c.ImpulseWhole.fill(1);
    c.ImpulseFraction.fill(0);
    c.CalcInterval.fill(1);
    c.CounterLock = 1;
    c.ActiveEdge.fill(0);
    c.InputFilter.fill(0);
    c.ResetAtPowerOn.fill(0);
    c.RunAtPowerOn.fill(1);
    // 0xFF sets every bit of the four bytes.
    c.DinNegation.fill(0xFF);
    c.CaptureMode = 0;
    c.CaptureReserved = 0;
    c.CaptureSecond = 0;
    c.CaptureMinute = 0;
    c.CaptureHour = 0;
    c.CaptureDay = 1;
    c.CaptureMonth = 1;
    c.CaptureYear = 2000;
    c.CaptureLock = 1;
    return c;
}

void InitData(TData* record) {
    if (record == nullptr) return;
    TData& d = *record;
    d.InterfaceType = ikComNorlink;
    d.Address = 1;
    d.Speed = 9600;
    d.Parity = 0;
    d.BaseAddress = 0x300;
    d.ComPort = 1;
    d.IpAddress = DefaultIpAddress;
    d.UdpPort = 5000;
    d.UdpTimeout = 2000;
    d.IpVersion = 4;
    d.EuartIndex = 0;
    d.StatusText = W1250("Připojení modulu dosud neinicializováno");
    d.Handle = 0;
    // Handle 0 and Connected 0 make IsConnected false until a link is made.
    d.Connected = 0;
    d.ModuleId = "???";
    d.InitParams.fill(0);
    d.Config = DefaultModuleConfig();
}

bool LoadIniFrom(TData* record, const std::string& path) {
    if (record == nullptr) return false;
    const platform::IniFile ini(path);
    const IniNames& n = Names();
    const std::string kindName = ini.ReadString(n.connection, n.kind, NoInterface);
    // Only a missing kind key (or a null record) fails, and the record is then untouched; a file
    // whose kind text is literally "jkl" fails the same way.
    if (kindName == NoInterface) return false;
    TData& d = *record;
    ReadInteger(ini, n.connection, n.address, d.Address);
    ReadInteger(ini, n.connection, n.speed, d.Speed);
    ReadInteger(ini, n.connection, n.parity, d.Parity);
    ReadInteger(ini, n.isaCard, n.baseAddress, d.BaseAddress);
    ReadInteger(ini, n.comPort, n.portNumber, d.ComPort);
    // The current address is the fallback, so a missing key keeps it.
    d.IpAddress = ini.ReadString(n.lanConverter, n.ipAddress, d.IpAddress);
    ReadInteger(ini, n.lanConverter, n.udpPort, d.UdpPort);
    ReadInteger(ini, n.lanConverter, n.udpTimeout, d.UdpTimeout);
    ReadInteger(ini, n.euartCard, n.euartIndex, d.EuartIndex);
    // The kind is read last, so an unknown kind name still leaves all the other loaded fields in
    // place.
    ReadKind(kindName, d.InterfaceType);
    return true;
}

bool SaveIniTo(TData* record, const std::string& path) {
    if (record == nullptr) return false;
    platform::IniFile ini(path);
    const IniNames& n = Names();
    // A kind above 6 is saved as kind 0; the record itself keeps its value.
    const uint8_t kind = record->InterfaceType < InterfaceKinds ? record->InterfaceType : 0;
    WriteKindKeys(ini, *record, kind);
    WriteInteger(ini, n.connection, n.address, record->Address);
    WriteInteger(ini, n.connection, n.speed, record->Speed);
    return true;
}

bool LoadIni(TData* record) {
    return LoadIniFrom(record, IniFilePath());
}

bool SaveIni(TData* record) {
    return SaveIniTo(record, IniFilePath());
}

std::string IniFilePath() {
    // No separator is added here, so the folder text must end with one.
    return platform::ExecutableFolder() + "W_Velkor.ini";
}

std::string ModelCode(const std::string& moduleId) {
    // Padding with seven blanks keeps substr in range: "ABCDEFGH" gives "DEF", and an empty id
    // gives three blanks.
    return (moduleId + std::string(7, ' ')).substr(3, 3);
}

int InputCount(const std::string& code) {
    // Only a leading '4' gives 4 inputs; any other character, a blank included, gives 8.
    return CodeChar(code, 0) == '4' ? 4 : 8;
}

bool CountersOnly(const std::string& code) {
    const char c = CodeChar(code, 2);
    return c == '1' || c == '2';
}

bool NoClock(const std::string& code) {
    const char c = CodeChar(code, 2);
    return c == '1' || c == '6';
}
