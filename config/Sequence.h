// One read or write sequence of a settings dialog: the connected test, the progress and
// completion texts of status panel 0, and requests that stop the sequence at the first failure.
#pragma once

#include <QString>
#include <cstdint>

#include "Dekl.h"
#include "Request.h"

class TStatusBar;

enum class TSequenceKind { Read, Write };

// A point between requests where pending window messages are let through, and whether a
// 1 ms pause follows them.
struct TLetThrough {
    bool Messages = false;
    bool Pause = false;
};

class TSequence {
  public:
    TSequence(TData* data, TStatusBar* bar, TSequenceKind kind);

    // The connected test, then the 0 % text; takes the handle and the address for the whole
    // sequence. False: not connected, nothing shown.
    bool Begin();
    // Sends one request; false when Err is not 0, after showing " " and the result text.
    bool Send(TModuleRequest& request);
    // Step of steps done: the progress text with step * 100 / steps.
    void Progress(int step, int steps);
    // A read-back that differs.
    void Mismatch(const QString& text);
    void Finish();
    void Show(const QString& text);

    static void LetThrough(TLetThrough point);

  private:
    QString ProgressPrefix() const;

    TData* data_;
    TStatusBar* bar_;
    TSequenceKind kind_;
    uint32_t handle_ = 0;
    uint8_t address_ = 0;
};

// The mismatch text of a configuration byte or of an area's unlocked copy.
inline constexpr const char* WriteMismatchText = " Chyba zápisu dat.";
