/*
 * Moves configuration bytes through a TSequence with one request per byte and takes each byte's
 * value from the reply's D3. When writing, each byte is read back right after its write. Messages
 * are let through at the points the caller gives. A failed Send or a read-back mismatch returns
 * before Finish.
 */
#include "ConfigBytes.h"

#include "Commands.h"

namespace {
TModuleRequest ReadRequest(uint8_t address) {
    return MakeRequest(CmdReadConfig, CfgByte, address, address);
}

TModuleRequest WriteRequest(uint8_t address, uint8_t value) {
    return MakeRequest(CmdWriteConfig, CfgByte, address, address, value, value);
}

// The progress text of byte k (from 1) and the point that follows it.
void StepDone(TSequence& sequence, size_t k, size_t count, const TByteSequencePoints& points) {
    sequence.Progress(int(k), int(count));
    // With three bytes, bytes 1 and 2 are followed by AfterStep and byte 3 by AfterLastStep. A
    // write also gets AfterWrite between the write and its read-back.
    TSequence::LetThrough(k < count ? points.AfterStep : points.AfterLastStep);
}

// Writes one byte and reads it back; false when the sequence has ended.
bool WriteAndVerify(TSequence& sequence, uint8_t address, uint8_t value,
                    const TByteSequencePoints& points) {
    TModuleRequest write = WriteRequest(address, value);
    if (!sequence.Send(write)) return false;
    TSequence::LetThrough(points.AfterWrite);
    TModuleRequest read = ReadRequest(address);
    if (!sequence.Send(read)) return false;
    if (read.D3 == value) return true;
    sequence.Mismatch(WriteMismatchText);
    return false;
}
} // namespace

void ReadConfigBytes(TSequence& sequence, const std::vector<TConfigByte>& bytes,
                     const TByteSequencePoints& points) {
    if (!sequence.Begin()) return;
    for (size_t k = 1; k <= bytes.size(); ++k) {
        const TConfigByte& byte = bytes[k - 1];
        TModuleRequest read = ReadRequest(byte.Address);
        if (!sequence.Send(read)) return;
        *byte.Value = read.D3;
        StepDone(sequence, k, bytes.size(), points);
    }
    sequence.Finish();
}

void WriteConfigBytes(TSequence& sequence, const std::vector<TConfigByte>& bytes,
                      const TByteSequencePoints& points) {
    if (!sequence.Begin()) return;
    for (size_t k = 1; k <= bytes.size(); ++k) {
        const TConfigByte& byte = bytes[k - 1];
        if (!WriteAndVerify(sequence, byte.Address, *byte.Value, points)) return;
        StepDone(sequence, k, bytes.size(), points);
    }
    sequence.Finish();
}
