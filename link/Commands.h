// The module's command set: commands, registers, configuration bytes and areas.
#pragma once

#include <cstdint>

// Commands
constexpr uint8_t CmdReadIoRegister = 0;
constexpr uint8_t CmdWriteIoRegister = 1;
constexpr uint8_t CmdReadSpecialRegister = 100;
constexpr uint8_t CmdWriteSpecialRegister = 101;
constexpr uint8_t CmdReadConfig = 102;
constexpr uint8_t CmdWriteConfig = 103;
constexpr uint8_t CmdIdentify = 200;

constexpr int MaxInputs = 8;

// I/O registers (commands 0 and 1); k = input 0..7
constexpr uint8_t RegDigitalIo = 0x40;
constexpr uint8_t RegClearAllStep = 0x4D;
constexpr uint8_t RegCaptureFlags = 0x4E;
constexpr uint8_t RegOverflowFlags = 0x4F;
constexpr uint8_t RegPulseCount = 0x50;
constexpr uint8_t RegPulseOverflow = 0x58;
constexpr uint8_t RegPulseAge = 0x60;
constexpr uint8_t RegCounterRun = 0x70;
constexpr uint8_t RegClearMask = 0x71;
constexpr uint8_t RegTotalFraction = 0x80;
constexpr uint8_t RegTotalWhole = 0x88;
constexpr uint8_t RegTotalOverflow = 0x90;
constexpr uint8_t RegRateFraction = 0x98;
constexpr uint8_t RegRateWhole = 0xA0;
constexpr uint8_t RegQuarterFraction = 0xB0;
constexpr uint8_t RegQuarterWhole = 0xB8;
constexpr uint8_t RegQuarterCapturedFraction = 0xC8;
constexpr uint8_t RegQuarterCapturedWhole = 0xD0;
constexpr uint8_t RegTotalCapturedFraction = 0xD8;
constexpr uint8_t RegTotalCapturedWhole = 0xE0;
constexpr uint8_t RegRestart = 0xFF;

// A consumption value's whole-part register lies this far above its fraction register.
constexpr uint8_t ConsumptionWholeOffset = 8;

// Register of input k in a per-input block (RegPulseCount, RegTotalWhole, ...).
constexpr uint8_t InputRegister(uint8_t base, int k) {
    return static_cast<uint8_t>(base + k);
}

// The guard that every restart request carries in D1..D4 (low byte first).
constexpr uint32_t RestartGuard = 0x5A3CC3A5;

// Special registers (commands 100 and 101)
constexpr uint8_t RegStatus = 0;
constexpr uint8_t RegClockTime = 1;
constexpr uint8_t RegClockDate = 2;
constexpr uint8_t RegOutageStartTime = 3;
constexpr uint8_t RegOutageStartDate = 4;
constexpr uint8_t RegOutageEndTime = 5;
constexpr uint8_t RegOutageEndDate = 6;
constexpr uint8_t RegAreaStore = 0x16;
constexpr uint8_t RegAreaBegin = 0x18;

// Status register bits
constexpr int StatusBitFN = 1;
constexpr int StatusBitPRF = 2;
constexpr int StatusBitPWR = 4;
constexpr int StatusBitRST = 5;
constexpr int StatusBitERR24 = 6;

// Configuration memory (commands 102 and 103): the Index
constexpr uint8_t CfgByte = 0;
constexpr uint8_t CfgAreaWrite = 0x14;
constexpr uint8_t CfgAreaRead = 0x16;

// Configuration bytes
constexpr uint8_t RegCfgAddress = 63;
constexpr uint8_t RegCfgSpeed = 62;
constexpr uint8_t RegCfgParity = 60;
constexpr uint8_t RegCfgProtocol = 59;
constexpr uint8_t RegCfgDinNegation = 0x21; // byte i at 0x21 + 3i, i = 0..3
constexpr int DinNegationBytes = 4;
constexpr uint8_t DinNegationAddress(int i) {
    return static_cast<uint8_t>(RegCfgDinNegation + 3 * i);
}

// Configuration areas: the area number is also the selector of its locked copy.
constexpr uint16_t AreaCounters = 0x0003;
constexpr uint16_t AreaCountersUnlocked = 0x0101;
constexpr uint16_t AreaCountersLockFlag = 0x00FF;
constexpr uint16_t AreaCountersRecord = 32; // bytes per input
constexpr uint16_t AreaCapture = 0x0004;
constexpr uint16_t AreaCaptureUnlocked = 0x0102;

// Offsets within one input's record of AreaCounters
constexpr uint16_t CntImpulseFractionLow = 0;
constexpr uint16_t CntImpulseFractionHigh = 2;
constexpr uint16_t CntImpulseWhole = 4;
constexpr uint16_t CntReserved1 = 6;
constexpr uint16_t CntCalcInterval = 8;
constexpr uint16_t CntReserved2 = 10;
constexpr uint16_t CntEdgeFilter = 12;
constexpr uint16_t CntPowerOn = 14;

// Addresses within AreaCapture
constexpr uint16_t CapModeLock = 0;
constexpr uint16_t CapReservedSecond = 4;
constexpr uint16_t CapMinuteHour = 6;
constexpr uint16_t CapDayMonth = 8;
constexpr uint16_t CapYear = 10;

// Identification parts (Index of CmdIdentify)
constexpr int IdentifyParts = 3;

// A 32-bit value in D1..D4, least significant byte first.
struct TDataBytes {
    uint8_t D1 = 0, D2 = 0, D3 = 0, D4 = 0;
};

constexpr TDataBytes SplitValue(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

constexpr uint32_t JoinValue(uint8_t D1, uint8_t D2, uint8_t D3, uint8_t D4) {
    return uint32_t(D1) | uint32_t(D2) << 8 | uint32_t(D3) << 16 | uint32_t(D4) << 24;
}

constexpr uint8_t LowByte(uint16_t w) {
    return static_cast<uint8_t>(w);
}
constexpr uint8_t HighByte(uint16_t w) {
    return static_cast<uint8_t>(w >> 8);
}
constexpr uint16_t JoinWord(uint8_t low, uint8_t high) {
    return uint16_t(low | high << 8);
}
