// Reading and writing a list of configuration bytes as one sequence, each written byte read
// back and compared right after its write.
#pragma once

#include <cstdint>
#include <vector>

#include "Sequence.h"

// One configuration byte and the field of the image that it belongs to.
struct TConfigByte {
    uint8_t Address;
    uint8_t* Value;
};

// Where a byte sequence lets messages through (and pauses).
struct TByteSequencePoints {
    TLetThrough AfterWrite;    // after each write request
    TLetThrough AfterStep;     // after the progress text of each byte but the last
    TLetThrough AfterLastStep; // after the progress text of the last byte
};

// Each byte read into its field as soon as its request succeeded.
void ReadConfigBytes(TSequence& sequence, const std::vector<TConfigByte>& bytes,
                     const TByteSequencePoints& points);
// Each byte written from its field, then read back; a different value ends the sequence.
void WriteConfigBytes(TSequence& sequence, const std::vector<TConfigByte>& bytes,
                      const TByteSequencePoints& points);
