// The module's configuration areas, each kept in a locked and an unlocked copy, and the one
// pending content that RegAreaBegin opens, word writes fill and RegAreaStore copies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "Refusal.h"

namespace sim {

using ravel::Refusal;

struct ConfigArea {
    uint16_t number = 0; // also the selector of the locked copy
    uint16_t unlockedSelector = 0;
    std::vector<uint8_t> locked;
    std::vector<uint8_t> unlocked;

    uint16_t Word(bool fromLocked, uint16_t address) const;
    uint32_t Long(bool fromLocked, uint16_t address) const;
    // Sets a word in both copies (the module's own defaults).
    void SetBoth(uint16_t address, uint16_t word);
};

class ConfigAreas {
  public:
    void Add(ConfigArea area);
    // Copies that do not keep a word: the word stored there keeps its low byte inverted.
    void AddStuckWord(uint16_t selector, uint16_t address);

    Refusal Begin(uint16_t number);
    Refusal WriteWord(uint16_t address, uint16_t word);
    Refusal Store(uint16_t selector);
    Refusal Read(uint16_t address, uint16_t selector, std::array<uint8_t, 4>& bytes) const;
    void DropPending();

    const ConfigArea* Find(uint16_t number) const;
    // Counts the stores, so that users of an area see when it changed.
    uint64_t Stores() const { return stores_; }

  private:
    const std::vector<uint8_t>* CopyOf(uint16_t selector) const;

    std::vector<ConfigArea> areas_;
    std::set<std::pair<uint16_t, uint16_t>> stuck_;
    int pending_ = -1;
    std::vector<uint8_t> pendingBytes_;
    uint64_t stores_ = 0;
};

} // namespace sim
