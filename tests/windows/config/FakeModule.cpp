/*
 * Acts as the scripted driver's responder, numbering each request from 0, passing it to an
 * optional hook, failing the chosen one, and otherwise answering configuration-byte requests from
 * a 256-byte table and area requests from per-selector copies of 0x10000 bytes. An area write must
 * begin with RegAreaBegin on a known area, which opens pending_ as a copy of that area's locked
 * copy. Word writes then fill pending_, and RegAreaStore copies it into the begun area's locked or
 * unlocked selector, inverting any spoiled bytes. Area reads take their copy from the selector in
 * D3 and D4 and return four bytes from the address.
 */
#include "FakeModule.h"

#include "Commands.h"

FakeModule::FakeModule() {
    // The responder captures this, so the module has to outlive every request answered while it is
    // installed.
    scripted::SetResponder([this](const scripted::Frame& frame) { return Answer(frame); });
}

void FakeModule::FailRequest(size_t number, uint32_t code) {
    failAt_ = number;
    failCode_ = code;
}

void FakeModule::OnRequest(std::function<void(size_t, const scripted::Frame&)> hook) {
    hook_ = std::move(hook);
}

scripted::SendReply FakeModule::Answer(const scripted::Frame& frame) {
    // The count advances for every request, failed or hooked ones too, so the numbers seen by
    // FailRequest and by the hook always agree.
    const size_t number = count_++;
    if (hook_) hook_(number, frame);
    if (number == failAt_) return scripted::Fail(failCode_);
    if (frame.Index() == CfgByte) return AnswerByte(frame);
    return AnswerArea(frame);
}

scripted::SendReply FakeModule::AnswerByte(const scripted::Frame& frame) {
    // The address travels in D1 and again in D2.
    if (frame.D(1) != frame.D(2)) return scripted::Fail(1);
    const uint8_t address = frame.D(1);
    if (frame.Command() == CmdWriteConfig) {
        // A refused address still gets a success reply, so only a later read-back shows that the
        // write was not kept.
        if (!refused_.count(address)) bytes_[address] = frame.D(3);
        return scripted::Ok();
    }
    // The stored byte comes back as the third reply data value; an address never written reads 0.
    if (frame.Command() == CmdReadConfig) return scripted::Ok(0, 0, bytes_[address], 0);
    return scripted::Fail(1);
}

namespace {
constexpr uint32_t Refused = 2; // an unknown area or copy, or no area begun

uint16_t Word(const scripted::Frame& frame, int first) {
    return JoinWord(frame.D(first), frame.D(first + 1));
}

// The unlocked copy's selector of an area, 0 for an unknown area.
uint16_t UnlockedOf(uint16_t area) {
    if (area == AreaCounters) return AreaCountersUnlocked;
    if (area == AreaCapture) return AreaCaptureUnlocked;
    return 0;
}
} // namespace

void FakeModule::SetAreaByte(uint16_t selector, uint16_t address, uint8_t value) {
    copies_[selector][address] = value;
}

uint8_t FakeModule::AreaByte(uint16_t selector, uint16_t address) const {
    const auto copy = copies_.find(selector);
    return copy == copies_.end() ? 0 : copy->second[address];
}

void FakeModule::SpoilWord(uint16_t selector, uint16_t address) {
    spoiled_.insert({selector, address});
}

FakeModule::TCopy* FakeModule::Copy(uint16_t selector) {
    for (uint16_t area : {AreaCounters, AreaCapture})
        if (selector == area || selector == UnlockedOf(area)) return &copies_[selector];
    return nullptr;
}

scripted::SendReply FakeModule::AnswerArea(const scripted::Frame& frame) {
    const uint16_t address = Word(frame, 1);
    if (frame.Command() == CmdWriteSpecialRegister && frame.Index() == RegAreaBegin) {
        if (!UnlockedOf(address)) return scripted::Fail(Refused);
        begun_ = address;
        // Begin drops any earlier pending words and restarts from the locked copy.
        pending_ = *Copy(address);
        return scripted::Ok();
    }
    if (frame.Command() == CmdWriteSpecialRegister && frame.Index() == RegAreaStore)
        return Store(address);
    if (frame.Command() == CmdWriteConfig && frame.Index() == CfgAreaWrite) {
        if (!begun_) return scripted::Fail(Refused);
        pending_[address] = frame.D(3);
        // Each word write sets two bytes, D3 at the address and D4 at the next; the address wraps
        // at 0xFFFF.
        pending_[uint16_t(address + 1)] = frame.D(4);
        return scripted::Ok();
    }
    if (frame.Command() == CmdReadConfig && frame.Index() == CfgAreaRead) {
        const TCopy* copy = Copy(Word(frame, 3));
        if (!copy) return scripted::Fail(Refused);
        auto at = [&](int i) { return (*copy)[uint16_t(address + i)]; };
        return scripted::Ok(at(0), at(1), at(2), at(3));
    }
    return scripted::Fail(1);
}

scripted::SendReply FakeModule::Store(uint16_t selector) {
    // Only the begun area or its unlocked selector is accepted; begun_ stays set afterwards, so
    // one pending content can be stored into both copies.
    if (!begun_ || (selector != begun_ && selector != UnlockedOf(begun_)))
        return scripted::Fail(Refused);
    TCopy& copy = *Copy(selector);
    copy = pending_;
    for (const auto& [spoiledCopy, address] : spoiled_)
        if (spoiledCopy == selector) copy[address] = uint8_t(~copy[address]);
    return scripted::Ok();
}
