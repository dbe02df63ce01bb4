/*
 * Builds the text the _Error entry gives for a code and writes it into 32-bit cells, one byte per
 * cell. A known code gets its fixed Czech text, converted with W1250, followed by the detail last
 * stored for that code after a colon. The details sit in one process-wide map: SetDetail
 * overwrites an entry and ClearDetail removes it, so a text repeats the latest detail until it is
 * cleared.
 */
#include "ErrorText.h"

#include <algorithm>
#include <map>

#include "Codes.h"
#include "Cp1250.h"

namespace ravel {
namespace {

// 99 characters plus the terminating zero cell.
constexpr size_t TextCells = 100;

std::map<uint32_t, std::string>& Details() {
    // A function-local static is built on first use, whichever file calls first.
    static std::map<uint32_t, std::string> details;
    return details;
}

const char* BaseText(uint32_t code) {
    switch (code) {
    case Ok:
        return "V pořádku";
    case ErrOpen:
        return "Nelze otevřít komunikační linku";
    case ErrTimeout:
        return "Modul neodpověděl v nastaveném čase";
    case ErrChecksum:
        return "Chybný kontrolní součet odpovědi";
    case ErrMismatch:
        return "Odpověď nepatří k odeslanému požadavku";
    case ErrRefused:
        return "Modul příkaz odmítl";
    case ErrLineLost:
        return "Spojení s modulem bylo přerušeno";
    case ErrHandle:
        return "Neplatný identifikátor připojení";
    case ErrParam:
        return "Neplatný parametr připojení";
    case ProgramErrRequest:
        return "Chyba sestavení požadavku";
    case ProgramErrNoDriver:
        return "Chybí vstupní bod ovladače nebo neznámý typ rozhraní";
    case ErrIncomplete:
        return "Neúplná odpověď modulu";
    // nullptr marks an unknown code, which ErrorText reports with its number.
    default:
        return nullptr;
    }
}

} // namespace

void SetDetail(uint32_t code, std::string detail) {
    Details()[code] = std::move(detail);
}

void ClearDetail(uint32_t code) {
    Details().erase(code);
}

std::string ErrorText(uint32_t code) {
    const char* base = BaseText(code);
    // For example, code 999 yields the unknown-code text followed by "999". No detail is appended,
    // even if one was set.
    if (!base) return W1250("Neznámý chybový kód ovladače ") + std::to_string(code);
    std::string text = W1250(base);
    const auto found = Details().find(code);
    // An empty detail counts as none, so no bare colon appears.
    if (found != Details().end() && !found->second.empty()) text += ": " + found->second;
    return text;
}

void WriteTextCells(const std::string& text, uint32_t* cells) {
    // A 150-byte text gives count 99: cells 0 to 98 hold bytes and cell 99 holds zero, so the
    // caller's array needs 100 cells. The unsigned char cast keeps Windows-1250 bytes of 0x80 and
    // above from sign-extending.
    const size_t count = std::min(text.size(), TextCells - 1);
    for (size_t i = 0; i < count; ++i)
        cells[i] = static_cast<unsigned char>(text[i]);
    cells[count] = 0;
}

} // namespace ravel
