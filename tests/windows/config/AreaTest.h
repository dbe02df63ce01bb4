// What the tests of the area dialogs share: the requests of an area transfer written as text,
// the status texts of its phases, the dialogs opened on a record, and a fixture with a record
// and a fake module.
#pragma once

#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <memory>

#include "ConfigTest.h"
#include "Dekl.h"
#include "FakeModule.h"

namespace areatest {

using configtest::RequestText;

inline QString AreaReadText(uint16_t address, uint16_t selector) {
    return RequestText(CmdReadConfig, CfgAreaRead, 0, LowByte(address), HighByte(address),
                       LowByte(selector), HighByte(selector));
}
inline QString AreaWordText(uint16_t address, uint8_t low, uint8_t high) {
    return RequestText(CmdWriteConfig, CfgAreaWrite, 0, LowByte(address), HighByte(address), low,
                       high);
}
inline QString SpecialText(uint8_t reg, uint16_t value) {
    return RequestText(CmdWriteSpecialRegister, reg, 0, LowByte(value), HighByte(value), 0, 0);
}

inline const QString UnlockedPrefix =
    QString::fromUtf8(" Probíhá verifikace dat odemčené části paměti (");
inline const QString LockedPrefix =
    QString::fromUtf8(" Probíhá verifikace dat uzamčené části paměti (");
inline const QString LockedMismatch =
    QString::fromUtf8(" Chyba zápisu dat do uzamčené části paměti.");

// The 0 % text of a phase and the texts of its first `done` of `steps` steps.
inline QStringList PhaseTexts(const QString& prefix, int steps, int done = -1) {
    if (done < 0) done = steps;
    QStringList out{prefix + "0 %)"};
    for (int i = 1; i <= done; ++i)
        out << prefix + QString::number(i * 100 / steps) + " %)";
    return out;
}

// The counter area: the lock flag from the locked copy, then per input its impulse number
// and interval from `chosen` and its settings from the locked copy.
inline QStringList CounterReads(uint16_t chosen, uint16_t locked = AreaCounters) {
    QStringList out{AreaReadText(0xFF, locked)};
    for (int k = 0; k < 8; ++k)
        out << AreaReadText(uint16_t(32 * k), chosen) << AreaReadText(uint16_t(32 * k + 4), chosen)
            << AreaReadText(uint16_t(32 * k + 8), chosen)
            << AreaReadText(uint16_t(32 * k + 12), locked);
    return out;
}

inline QStringList CounterWords(const TModuleConfig& c) {
    QStringList out{AreaWordText(0xFF, c.CounterLock, 0)};
    for (int k = 0; k < 8; ++k) {
        const uint32_t f = c.ImpulseFraction[k];
        const uint16_t base = uint16_t(32 * k);
        out << AreaWordText(base, uint8_t(f), uint8_t(f >> 8))
            << AreaWordText(base + 2, uint8_t(f >> 16), uint8_t(f >> 24))
            << AreaWordText(base + 4, uint8_t(c.ImpulseWhole[k]), uint8_t(c.ImpulseWhole[k] >> 8))
            << AreaWordText(base + 6, 0, 0)
            << AreaWordText(base + 8, uint8_t(c.CalcInterval[k]), uint8_t(c.CalcInterval[k] >> 8))
            << AreaWordText(base + 10, 0, 0)
            << AreaWordText(base + 12, c.ActiveEdge[k], c.InputFilter[k])
            << AreaWordText(base + 14, c.ResetAtPowerOn[k], c.RunAtPowerOn[k]);
    }
    return out;
}

inline QStringList CaptureReads(uint16_t chosen, uint16_t locked = AreaCapture) {
    return {AreaReadText(0, locked), AreaReadText(4, chosen), AreaReadText(8, chosen)};
}

inline QStringList CaptureWords(const TModuleConfig& c) {
    return {AreaWordText(0, c.CaptureMode, c.CaptureLock),
            AreaWordText(4, c.CaptureReserved, c.CaptureSecond),
            AreaWordText(6, c.CaptureMinute, c.CaptureHour),
            AreaWordText(8, c.CaptureDay, c.CaptureMonth),
            AreaWordText(10, uint8_t(c.CaptureYear), uint8_t(c.CaptureYear >> 8))};
}

// A whole write: begin, the words, both stores, the unlocked copy read back, then the locked.
inline QStringList WriteRequests(uint16_t area, uint16_t unlocked, const QStringList& words,
                                 const QStringList& unlockedReads, const QStringList& lockedReads) {
    QStringList out{SpecialText(RegAreaBegin, area)};
    out << words << SpecialText(RegAreaStore, area) << SpecialText(RegAreaStore, unlocked)
        << unlockedReads << lockedReads;
    return out;
}

// Every text of a write that passes: validation, write phase, both verification phases.
inline QStringList WriteTexts(int words, int reads) {
    QStringList out = configtest::ProgressTexts(true, words, words);
    out << PhaseTexts(UnlockedPrefix, reads) << PhaseTexts(LockedPrefix, reads)
        << configtest::WriteDone;
    return out;
}

template <typename Dialog> std::unique_ptr<Dialog> Open(TData& data) {
    auto form = std::make_unique<Dialog>();
    form->FData = &data;
    form->show();
    return form;
}

// A control named by its kind and number ("Edit", 3 is Edit3).
template <typename W> W* Numbered(QWidget* root, const char* kind, int number) {
    return wintest::Child<W>(root, qPrintable(QString("%1%2").arg(kind).arg(number)));
}

// Replaces an edit's text by typing.
inline void Type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

// "Přečíst", "Ok", "Cancel" and "Zapsat": 1 for each enabled one.
inline QString ButtonStates(QWidget* form) {
    QString out;
    for (const char* b : {"Button2", "Button3", "Button4", "Button1"})
        out += wintest::Child<QPushButton>(form, b)->isEnabled() ? "1" : "0";
    return out;
}

// "Zapsat": an empty message means the entry passes and the write completes; else only the
// message shows and nothing is sent.
inline void ClickWrite(QWidget* form, const QString& message) {
    wintest::Click(form, "Button1");
    if (message.isEmpty()) {
        QCOMPARE(wintest::Status(form), configtest::WriteDone);
        return;
    }
    QCOMPARE(wintest::Status(form), message);
    QVERIFY(scripted::Frames().empty());
}

// A fresh record for each test, and a fake module behind the scripted driver on demand.
class AreaFixture : public QObject {
    Q_OBJECT

  protected:
    std::unique_ptr<TData> data_;
    std::unique_ptr<FakeModule> module_;

    void ConnectModule() {
        wintest::Connect(*data_);
        module_ = std::make_unique<FakeModule>();
    }

  private slots:
    void init() { data_ = wintest::NewRecord(); }
    void cleanup() {
        module_.reset();
        wintest::Disconnect(*data_);
    }
};

} // namespace areatest
