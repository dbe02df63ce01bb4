// What the settings-dialog tests share: requests written as text, the expected status texts
// of a configuration-byte sequence, and events that arrive while a sequence runs.
#pragma once

#include <QCheckBox>
#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <functional>
#include <vector>

#include "Commands.h"
#include "ScriptedDriver.h"
#include "WindowTest.h"

namespace configtest {

// "Command Index D0 D1 D2 D3 D4"
inline QString RequestText(int command, int index, int d0, int d1, int d2, int d3, int d4) {
    return QString("%1 %2 %3 %4 %5 %6 %7")
        .arg(command)
        .arg(index)
        .arg(d0)
        .arg(d1)
        .arg(d2)
        .arg(d3)
        .arg(d4);
}
inline QString ReadText(uint8_t address) {
    return RequestText(CmdReadConfig, CfgByte, 0, address, address, 0, 0);
}
inline QString WriteText(uint8_t address, uint8_t value) {
    return RequestText(CmdWriteConfig, CfgByte, 0, address, address, value, value);
}

inline QStringList SentRequests() {
    QStringList out;
    for (const scripted::Frame& f : scripted::Frames())
        out << RequestText(f.Command(), f.Index(), f.D(0), f.D(1), f.D(2), f.D(3), f.D(4));
    return out;
}

inline QStringList ReadRequests(const std::vector<uint8_t>& addresses) {
    QStringList out;
    for (uint8_t a : addresses)
        out << ReadText(a);
    return out;
}

// Each byte's write followed by its read-back.
inline QStringList WriteRequests(const std::vector<uint8_t>& addresses,
                                 const std::vector<uint8_t>& values) {
    QStringList out;
    for (size_t i = 0; i < addresses.size(); ++i)
        out << WriteText(addresses[i], values[i]) << ReadText(addresses[i]);
    return out;
}

inline const QString ReadPrefix = QString::fromUtf8(" Probíhá čtení konfigurace z modulu (");
inline const QString WritePrefix = QString::fromUtf8(" Probíhá zápis konfigurace do modulu (");
inline const QString ReadDone = QString::fromUtf8(" Konfigurace přečtena.");
inline const QString WriteDone = QString::fromUtf8(" Konfigurace zapsána.");
inline const QString Mismatch = QString::fromUtf8(" Chyba zápisu dat.");

// The texts of "Přečíst" or "Zapsat" up to the progress text of step `done` of `steps`: a
// write starts with the " " of the validation that passed, then the 0 % text.
inline QStringList ProgressTexts(bool write, int done, int steps) {
    const QString prefix = write ? WritePrefix : ReadPrefix;
    QStringList out;
    if (write) out << " ";
    out << prefix + "0 %)";
    for (int i = 1; i <= done; ++i)
        out << prefix + QString::number(i * 100 / steps) + " %)";
    return out;
}

// Runs fn when pending messages are next let through.
inline void Later(QObject* context, std::function<void()> fn) {
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

// A click on the named button that arrives while a request blocks.
inline void LaterClick(QWidget* root, const char* button) {
    Later(root, [root, button] { wintest::Click(root, button); });
}

// Lets everything that is still pending through, after a sequence.
inline void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The negation dialog's box of input bit.
inline QCheckBox* NegationBox(QWidget* form, int bit) {
    return wintest::Child<QCheckBox>(form, qPrintable(QString("CheckBox%1").arg(bit + 1)));
}

// The byte that the ticked boxes make.
inline uint8_t Ticked(QWidget* form) {
    uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (NegationBox(form, bit)->isChecked()) value |= uint8_t(1 << bit);
    return value;
}

// Ticks the boxes of the set bits, and only those, with real clicks.
inline void Tick(QWidget* form, uint8_t value) {
    for (int bit = 0; bit < 8; ++bit) {
        QCheckBox* box = NegationBox(form, bit);
        if (box->isChecked() != ((value >> bit & 1) != 0)) QTest::mouseClick(box, Qt::LeftButton);
    }
}

} // namespace configtest
