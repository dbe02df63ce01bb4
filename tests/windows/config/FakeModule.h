// A fake module behind the scripted driver that keeps configuration bytes (a read returns
// what was last written, unless a byte is set not to keep writes) and the two configuration
// areas: each with a pending content that RegAreaBegin opens as a copy of the locked copy,
// that word writes fill and that RegAreaStore stores into the locked or the unlocked copy.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "ScriptedDriver.h"

class FakeModule {
  public:
    // Installs itself as the scripted driver's responder.
    FakeModule();

    void SetByte(uint8_t address, uint8_t value) { bytes_[address] = value; }
    uint8_t Byte(uint8_t address) const { return bytes_[address]; }
    // Writes to the byte are answered but not kept.
    void RefuseWrites(uint8_t address) { refused_.insert(address); }
    // A byte of the copy with this selector (an area number for the locked copy).
    void SetAreaByte(uint16_t selector, uint16_t address, uint8_t value);
    uint8_t AreaByte(uint16_t selector, uint16_t address) const;
    // The copy keeps the low byte of the word at the address inverted when it is stored.
    void SpoilWord(uint16_t selector, uint16_t address);

    // The request with this number (from 0) fails with the code.
    void FailRequest(size_t number, uint32_t code);
    // Called with each request before it is answered, with its number (from 0).
    void OnRequest(std::function<void(size_t, const scripted::Frame&)> hook);

  private:
    scripted::SendReply Answer(const scripted::Frame& frame);

    using TCopy = std::array<uint8_t, 0x10000>;

    scripted::SendReply AnswerByte(const scripted::Frame& frame);
    scripted::SendReply AnswerArea(const scripted::Frame& frame);
    scripted::SendReply Store(uint16_t selector);
    TCopy* Copy(uint16_t selector);

    std::array<uint8_t, 256> bytes_{};
    std::map<uint16_t, TCopy> copies_; // by selector
    std::set<std::pair<uint16_t, uint16_t>> spoiled_;
    uint16_t begun_ = 0; // the area whose pending content is open, 0: none
    TCopy pending_{};
    std::set<uint8_t> refused_;
    size_t count_ = 0;
    size_t failAt_ = SIZE_MAX;
    uint32_t failCode_ = 0;
    std::function<void(size_t, const scripted::Frame&)> hook_;
};
