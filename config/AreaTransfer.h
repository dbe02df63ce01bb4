// Reading and writing a configuration area that the module keeps in a locked and an unlocked
// copy: a read takes the lockable values from the copy that the area's lock flag chooses; a
// write stores both copies and reads both back, the unlocked one first.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Commands.h"
#include "SettingsDialog.h"

// One read of an area: the four bytes from the address on (D1..D4), as a read stores them
// and as a verification compares them.
struct TAreaRead {
    uint16_t Address;
    bool Lockable;                                         // from the chosen copy
    bool Counted;                                          // a progress step
    int Compared;                                          // reply bytes verified
    std::function<void(TModuleConfig&, TDataBytes)> Store; // the reply into the image
};

// One word written into the area's pending content.
struct TAreaWord {
    uint16_t Address;
    uint16_t Value;
    bool Counted; // a progress step
};

struct TAreaLayout {
    uint16_t Area;                    // the area number, also the selector of the locked copy
    uint16_t Unlocked;                // the selector of the unlocked copy
    uint8_t TModuleConfig::*LockFlag; // 1: the lockable values come from the locked copy
    // The first read carries the lock flag and is taken from the locked copy; verification
    // reads both copies with the same list.
    std::vector<TAreaRead> Reads;
    std::vector<TAreaWord> Words;
    bool LetThroughAfterLastRead; // in a read; a verification always lets messages through
};

inline constexpr const char* LockedMismatchText = " Chyba zápisu dat do uzamčené části paměti.";

void ReadArea(TSequence& sequence, const TAreaLayout& area, TModuleConfig& configuration);
void WriteArea(TSequence& sequence, const TAreaLayout& area);

// A settings dialog whose fields live in one configuration area; "Přečíst", "Ok" and
// "Cancel" stay disabled while it writes.
class TAreaDialog : public TSettingsDialog {
    Q_OBJECT
  public:
    void PrectiData(TModuleConfig& configuration) override;
    void ZapisData(TModuleConfig configuration) override;

  protected:
    using TSettingsDialog::TSettingsDialog;

    // The area's reads, and the words that the image gives.
    virtual TAreaLayout Layout(const TModuleConfig& configuration) const = 0;

    bool LocksButtonsWhileWriting() const override { return true; }
};
