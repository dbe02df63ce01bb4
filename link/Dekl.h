// The connection record, the module configuration image, their defaults and the INI file.
// Texts are Windows-1250 byte strings, as the INI file and the driver cells carry them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Interface kinds
constexpr uint8_t ikComNorlink = 0;
constexpr uint8_t ikIsaCard = 1;
constexpr uint8_t ikPciCard = 2;
constexpr uint8_t ikUsbConverter = 3;
constexpr uint8_t ikLanConverter = 4;
constexpr uint8_t ikComModbus = 5;
constexpr uint8_t ikPciEuartCard = 6;
constexpr int InterfaceKinds = 7;

// Pointer-sized, because element 0 carries the address of the IP text for the LAN converter.
using TInitParams = std::array<uintptr_t, 16>;

struct TModuleConfig {
    uint8_t ModuleAddress;
    uint8_t SpeedCode;
    uint8_t ModuleParity;
    uint8_t ModuleProtocol;
    std::array<uint32_t, 8> ImpulseWhole;
    std::array<uint32_t, 8> ImpulseFraction;
    std::array<uint16_t, 8> CalcInterval;
    uint8_t CounterLock;
    std::array<uint8_t, 8> ActiveEdge;
    std::array<uint8_t, 8> InputFilter;
    std::array<uint8_t, 8> ResetAtPowerOn;
    std::array<uint8_t, 8> RunAtPowerOn;
    std::array<uint8_t, 4> DinNegation;
    uint8_t CaptureMode;
    uint8_t CaptureReserved;
    uint8_t CaptureSecond;
    uint8_t CaptureMinute;
    uint8_t CaptureHour;
    uint8_t CaptureDay;
    uint8_t CaptureMonth;
    uint16_t CaptureYear;
    uint8_t CaptureLock;

    bool operator==(const TModuleConfig&) const = default;
};

struct TData {
    uint8_t InterfaceType;
    uint8_t Address;
    uint32_t Speed;
    uint8_t Parity;
    uint16_t BaseAddress;
    uint8_t ComPort;
    std::string IpAddress;
    uint32_t UdpPort;
    uint32_t UdpTimeout;
    int32_t IpVersion;
    uint32_t EuartIndex;
    std::string StatusText;
    uint32_t Handle;
    uint8_t Connected;
    std::string ModuleId;
    TInitParams InitParams;
    TModuleConfig Config;
};

// The default address of the LAN converter (a private-range address).
extern const char* const DefaultIpAddress;

// The value of "Rozhraní" for kinds 0..6 ("COMx", "Ostra-B", ...), Windows-1250.
const std::string& InterfaceName(uint8_t kind);

TModuleConfig DefaultModuleConfig();
void InitData(TData* record);
bool LoadIni(TData* record);
// A failed write throws std::runtime_error("Unable to write to <path>").
bool SaveIni(TData* record);

// The INI file's full path: the executable's directory followed by "W_Velkor.ini".
std::string IniFilePath();

// LoadIni and SaveIni on the INI file at path.
bool LoadIniFrom(TData* record, const std::string& path);
bool SaveIniTo(TData* record, const std::string& path);

// The model code: characters 4 to 6 of the module identity, blank-padded.
std::string ModelCode(const std::string& moduleId);
int InputCount(const std::string& code);
bool CountersOnly(const std::string& code);
bool NoClock(const std::string& code);

// The connected test made before every request.
inline bool IsConnected(const TData* data) {
    return data != nullptr && data->Connected != 0 && data->Handle != 0;
}
