/*
 * Keeps each configuration area as two byte copies, locked and unlocked, plus one pending buffer
 * shared by all areas. Begin picks an area and seeds the buffer from its locked copy, WriteWord
 * fills words into it, and Store copies it into whichever copy the selector names. Read serves
 * four bytes from either copy, and DropPending forgets the buffer. Stores counts every successful
 * store, and stuck entries spoil chosen bytes after a store.
 */
#include "ConfigAreas.h"

namespace sim {

uint16_t ConfigArea::Word(bool fromLocked, uint16_t address) const {
    const auto& copy = fromLocked ? locked : unlocked;
    // Words are little-endian, so bytes 0x34 then 0x12 give 0x1234; at() throws std::out_of_range
    // past the end.
    return static_cast<uint16_t>(copy.at(address) | copy.at(address + 1) << 8);
}

uint32_t ConfigArea::Long(bool fromLocked, uint16_t address) const {
    // The low word comes first, so a long takes four bytes starting at the address.
    return Word(fromLocked, address) | uint32_t(Word(fromLocked, address + 2)) << 16;
}

void ConfigArea::SetBoth(uint16_t address, uint16_t word) {
    for (auto* copy : {&locked, &unlocked}) {
        copy->at(address) = static_cast<uint8_t>(word);
        copy->at(address + 1) = static_cast<uint8_t>(word >> 8);
    }
}

void ConfigAreas::Add(ConfigArea area) {
    areas_.push_back(std::move(area));
}

void ConfigAreas::AddStuckWord(uint16_t selector, uint16_t address) {
    stuck_.insert({selector, address});
}

Refusal ConfigAreas::Begin(uint16_t number) {
    for (size_t i = 0; i < areas_.size(); ++i) {
        if (areas_[i].number != number) continue;
        // Only one transfer can be pending, so a later Begin replaces an earlier one.
        pending_ = static_cast<int>(i);
        // Words that the transfer does not write keep what the locked copy holds.
        pendingBytes_ = areas_[i].locked;
        return Refusal::None;
    }
    return Refusal::UnknownRegister;
}

Refusal ConfigAreas::WriteWord(uint16_t address, uint16_t word) {
    // The sum is taken in size_t so that 0xFFFF cannot wrap; a 16-byte area accepts word addresses
    // 0 to 14.
    if (pending_ < 0 || size_t(address) + 2 > pendingBytes_.size()) return Refusal::UnknownRegister;
    pendingBytes_[address] = static_cast<uint8_t>(word);
    pendingBytes_[address + 1] = static_cast<uint8_t>(word >> 8);
    return Refusal::None;
}

Refusal ConfigAreas::Store(uint16_t selector) {
    if (pending_ < 0) return Refusal::UnknownRegister;
    ConfigArea& area = areas_[static_cast<size_t>(pending_)];
    // The locked selector is checked first, so it wins if an area uses one value for both.
    std::vector<uint8_t>* copy = selector == area.number             ? &area.locked
                                 : selector == area.unlockedSelector ? &area.unlocked
                                                                     : nullptr;
    if (!copy) return Refusal::UnknownRegister;
    *copy = pendingBytes_;
    for (const auto& [stuckSelector, address] : stuck_)
        if (stuckSelector == selector && address < copy->size()) (*copy)[address] ^= 0xFF;
    ++stores_;
    return Refusal::None;
}

Refusal ConfigAreas::Read(uint16_t address, uint16_t selector,
                          std::array<uint8_t, 4>& bytes) const {
    const std::vector<uint8_t>* copy = CopyOf(selector);
    // Four bytes must fit, so a 16-byte copy can be read from addresses 0 to 12.
    if (!copy || size_t(address) + bytes.size() > copy->size()) return Refusal::UnknownRegister;
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (*copy)[address + i];
    return Refusal::None;
}

void ConfigAreas::DropPending() {
    pending_ = -1;
    pendingBytes_.clear();
}

const ConfigArea* ConfigAreas::Find(uint16_t number) const {
    for (const auto& area : areas_)
        if (area.number == number) return &area;
    return nullptr;
}

const std::vector<uint8_t>* ConfigAreas::CopyOf(uint16_t selector) const {
    // Areas are searched in the order they were added, and the first match wins.
    for (const auto& area : areas_) {
        if (selector == area.number) return &area.locked;
        if (selector == area.unlockedSelector) return &area.unlocked;
    }
    return nullptr;
}

} // namespace sim
