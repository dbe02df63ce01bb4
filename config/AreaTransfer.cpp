/*
 * Runs the read and the write of one configuration area as a TSequence of requests. A read gets
 * the lock flag from its first read and then takes every lockable value from the copy that flag
 * selects. A write opens the area with RegAreaBegin, sends the words and stores both copies. It
 * then reads both copies back against the bytes the words put in, the unlocked copy first. A
 * failed Send or a mismatch returns early, so Finish is reached only when every step succeeded.
 */
#include "AreaTransfer.h"

#include <QString>
#include <map>

namespace {

const QString UnlockedPrefix = QStringLiteral(" Probíhá verifikace dat odemčené části paměti (");
const QString LockedPrefix = QStringLiteral(" Probíhá verifikace dat uzamčené části paměti (");

// One verification phase: the copy read back, its texts.
struct TCopyCheck {
    uint16_t Selector;
    // Held by reference; it is always UnlockedPrefix or LockedPrefix, and both outlive every
    // check.
    const QString& Prefix;
    const char* MismatchText;
};

TModuleRequest ReadRequest(uint16_t address, uint16_t selector) {
    return MakeRequest(CmdReadConfig, CfgAreaRead, LowByte(address), HighByte(address),
                       LowByte(selector), HighByte(selector));
}

TModuleRequest WordRequest(const TAreaWord& word) {
    return MakeRequest(CmdWriteConfig, CfgAreaWrite, LowByte(word.Address), HighByte(word.Address),
                       LowByte(word.Value), HighByte(word.Value));
}

// RegAreaBegin with the area number, or RegAreaStore with a copy's selector.
TModuleRequest SpecialRequest(uint8_t reg, uint16_t value) {
    return MakeRequest(CmdWriteSpecialRegister, reg, LowByte(value), HighByte(value));
}

// After Send the request carries the reply, so D1..D4 are the four area bytes that the read's
// Store receives.
TDataBytes ReplyBytes(const TModuleRequest& request) {
    return {request.D1, request.D2, request.D3, request.D4};
}

template <typename T> int CountedSteps(const std::vector<T>& steps) {
    int n = 0;
    for (const T& step : steps)
        if (step.Counted) ++n;
    return n;
}

void ShowProgress(TSequence& sequence, const QString& prefix, int step, int steps) {
    // An integer percentage: step 3 of 7 shows 300 / 7 = 42 %.
    sequence.Show(prefix + QString::number(step * 100 / steps) + " %)");
}

void LetMessagesThrough() {
    TSequence::LetThrough({true, false});
}

// The bytes that the words put into the area, by address.
std::map<uint16_t, uint8_t> WrittenBytes(const std::vector<TAreaWord>& words) {
    std::map<uint16_t, uint8_t> bytes;
    for (const TAreaWord& word : words) {
        // The low byte goes to the word's address and the high byte to the next one, so {0x10,
        // 0x1234} gives 0x34 at 0x10 and 0x12 at 0x11. A later word at the same address overwrites
        // an earlier one, and a word at 0xFFFF puts its high byte at 0.
        bytes[word.Address] = LowByte(word.Value);
        bytes[uint16_t(word.Address + 1)] = HighByte(word.Value);
    }
    return bytes;
}

bool Matches(const TModuleRequest& reply, const TAreaRead& read,
             const std::map<uint16_t, uint8_t>& written) {
    const uint8_t got[] = {reply.D1, reply.D2, reply.D3, reply.D4};
    // Only the first Compared reply bytes are checked, and a compared byte at an address that no
    // word wrote counts as a mismatch.
    for (int i = 0; i < read.Compared; ++i) {
        const auto expected = written.find(uint16_t(read.Address + i));
        if (expected == written.end() || expected->second != got[i]) return false;
    }
    return true;
}

bool WriteWords(TSequence& sequence, const std::vector<TAreaWord>& words) {
    const int steps = CountedSteps(words);
    int step = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        TModuleRequest request = WordRequest(words[i]);
        if (!sequence.Send(request)) return false;
        if (words[i].Counted) sequence.Progress(++step, steps);
        // No messages follow the last word, so the store requests come straight after it.
        if (i + 1 < words.size()) LetMessagesThrough();
    }
    return true;
}

// Both copies, the locked one first, with no messages let through in between.
bool StoreCopies(TSequence& sequence, const TAreaLayout& area) {
    for (uint16_t selector : {area.Area, area.Unlocked}) {
        TModuleRequest request = SpecialRequest(RegAreaStore, selector);
        if (!sequence.Send(request)) return false;
    }
    return true;
}

bool VerifyCopy(TSequence& sequence, const TAreaLayout& area, const TCopyCheck& copy) {
    const std::map<uint16_t, uint8_t> written = WrittenBytes(area.Words);
    const int steps = CountedSteps(area.Reads);
    int step = 0;
    // The 0 % text is shown before the first read, so the phase is visible even if that read
    // fails.
    ShowProgress(sequence, copy.Prefix, 0, steps);
    for (const TAreaRead& read : area.Reads) {
        TModuleRequest request = ReadRequest(read.Address, copy.Selector);
        if (!sequence.Send(request)) return false;
        if (!Matches(request, read, written)) {
            sequence.Mismatch(QString::fromUtf8(copy.MismatchText));
            return false;
        }
        if (read.Counted) ShowProgress(sequence, copy.Prefix, ++step, steps);
        LetMessagesThrough();
    }
    return true;
}

} // namespace

void ReadArea(TSequence& sequence, const TAreaLayout& area, TModuleConfig& configuration) {
    if (!sequence.Begin()) return;
    const int steps = CountedSteps(area.Reads);
    int step = 0;
    // Until the lock flag has come, and for the values that are never unlocked.
    uint16_t chosen = area.Area;
    for (size_t i = 0; i < area.Reads.size(); ++i) {
        const TAreaRead& read = area.Reads[i];
        TModuleRequest request = ReadRequest(read.Address, read.Lockable ? chosen : area.Area);
        if (!sequence.Send(request)) return;
        read.Store(configuration, ReplyBytes(request));
        // The first read's Store has just filled the lock flag. Nonzero keeps later lockable reads
        // on the locked copy (area.Area), and zero moves them to area.Unlocked.
        if (i == 0) chosen = configuration.*area.LockFlag != 0 ? area.Area : area.Unlocked;
        if (read.Counted) sequence.Progress(++step, steps);
        if (i + 1 < area.Reads.size() || area.LetThroughAfterLastRead) LetMessagesThrough();
    }
    sequence.Finish();
}

void WriteArea(TSequence& sequence, const TAreaLayout& area) {
    if (!sequence.Begin()) return;
    TModuleRequest begin = SpecialRequest(RegAreaBegin, area.Area);
    if (!sequence.Send(begin)) return;
    LetMessagesThrough();
    // Because of short-circuit order, the copies are stored only after every word went through.
    if (!WriteWords(sequence, area.Words) || !StoreCopies(sequence, area)) return;
    // A mismatch in the unlocked copy ends the write before the locked copy is read.
    if (!VerifyCopy(sequence, area, {area.Unlocked, UnlockedPrefix, WriteMismatchText})) return;
    if (!VerifyCopy(sequence, area, {area.Area, LockedPrefix, LockedMismatchText})) return;
    sequence.Finish();
}

void TAreaDialog::PrectiData(TModuleConfig& configuration) {
    TSequence sequence = NewSequence(TSequenceKind::Read);
    ReadArea(sequence, Layout(configuration), configuration);
}

void TAreaDialog::ZapisData(TModuleConfig configuration) {
    // The words are taken from this copy now, so a change of FConfig meanwhile alters nothing.
    TSequence sequence = NewSequence(TSequenceKind::Write);
    WriteArea(sequence, Layout(configuration));
}
