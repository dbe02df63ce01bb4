// A fake module behind the scripted driver that keeps configuration bytes: a read returns
// what was last written, unless a byte is set not to keep writes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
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
    // The request with this number (from 0) fails with the code.
    void FailRequest(size_t number, uint32_t code);
    // Called with each request before it is answered, with its number (from 0).
    void OnRequest(std::function<void(size_t, const scripted::Frame&)> hook);

  private:
    scripted::SendReply Answer(const scripted::Frame& frame);

    std::array<uint8_t, 256> bytes_{};
    std::set<uint8_t> refused_;
    size_t count_ = 0;
    size_t failAt_ = SIZE_MAX;
    uint32_t failCode_ = 0;
    std::function<void(size_t, const scripted::Frame&)> hook_;
};
