// What the live counters window tests share: a fake module behind the scripted driver, the
// requests as short texts, and what every tick left behind (its status text, the requests
// sent so far and the grid as it stood).
#pragma once

#include <QList>
#include <QStringList>
#include <functional>
#include <map>

#include "Commands.h"
#include "CounterLog.h"
#include "OkamCNT.h"
#include "ScriptedDriver.h"
#include "TStatusBar.h"
#include "TStringGrid.h"
#include "WindowTest.h"

namespace cnttest {

// Identities whose model codes are 8C3, 4C3, 8C2 and 4C2.
inline const char* const Metering8 = "VLK8C30A v.1.00";
inline const char* const Metering4 = "VLK4C30A v.1.00";
inline const char* const CountersOnly8 = "VLK8C20A v.1.00";
inline const char* const CountersOnly4 = "VLK4C20A v.1.00";

// Registers that reads answer from and writes store into; a request that Fails matches is
// refused with FailCode.
struct FakeModule {
    std::map<uint8_t, uint32_t> Registers;
    std::function<bool(const scripted::Frame&)> Fails;
    uint32_t FailCode = 5;

    void Install() {
        scripted::SetResponder([this](const scripted::Frame& f) {
            if (Fails && Fails(f)) return scripted::Fail(FailCode);
            if (f.Command() == CmdWriteIoRegister)
                Registers[f.Index()] = JoinValue(f.D(1), f.D(2), f.D(3), f.D(4));
            return f.Command() == CmdReadIoRegister ? scripted::OkValue(Registers[f.Index()])
                                                    : scripted::Ok();
        });
    }
};

// "R 40" for a read, "W 50 E8 03 00 00" for a write (hexadecimal).
inline QString FrameText(const scripted::Frame& f) {
    const auto hex = [](uint8_t b) { return QString("%1").arg(b, 2, 16, QChar('0')).toUpper(); };
    if (f.Command() == CmdReadIoRegister) return "R " + hex(f.Index());
    QString text = (f.Command() == CmdWriteIoRegister ? "W " : "? ") + hex(f.Index());
    for (int d = 1; d <= 4; ++d)
        text += " " + hex(f.D(d));
    return text;
}

// The requests sent from the first one on (count -1: all of them).
inline QStringList FrameTexts(size_t first = 0, int count = -1) {
    QStringList texts;
    const auto& frames = scripted::Frames();
    for (size_t i = first; i < frames.size() && (count < 0 || texts.size() < count); ++i)
        texts << FrameText(frames[i]);
    return texts;
}

class TickLog : public GridLog {
  public:
    explicit TickLog(TForm6* form) : GridLog(form, [] { return scripted::Frames().size(); }) {}
};

} // namespace cnttest
