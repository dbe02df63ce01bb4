/*
 * Reports one configuration read or write in status panel 0. Begin checks the connection and fixes
 * the handle and address, Send runs each request on them and shows the result text when it fails,
 * and Progress and Finish show texts worded for the sequence kind.
 */
#include "Sequence.h"

#include "Pump.h"
#include "QtText.h"
#include "TStatusBar.h"

TSequence::TSequence(TData* data, TStatusBar* bar, TSequenceKind kind)
    : data_(data), bar_(bar), kind_(kind) {}

bool TSequence::Begin() {
    if (!IsConnected(data_)) return false;
    Show(ProgressPrefix() + "0 %)");
    // Captured once, so every request of the sequence goes to the same link even if the record
    // changes while messages are let through.
    handle_ = data_->Handle;
    address_ = data_->Address;
    return true;
}

bool TSequence::Send(TModuleRequest& request) {
    SendRequest(*data_, handle_, address_, request);
    if (request.Err == 0) return true;
    Show(" " + FromCp1250(ResultText(data_->InterfaceType, request.Err)));
    return false;
}

void TSequence::Progress(int step, int steps) {
    // Integer percent: step 3 of 8 shows 300 / 8 = 37 %.
    Show(ProgressPrefix() + QString::number(step * 100 / steps) + " %)");
}

void TSequence::Mismatch(const QString& text) {
    Show(text);
}

void TSequence::Finish() {
    Show(kind_ == TSequenceKind::Read ? QStringLiteral(" Konfigurace přečtena.")
                                      : QStringLiteral(" Konfigurace zapsána."));
}

void TSequence::Show(const QString& text) {
    bar_->SetText(0, text);
}

void TSequence::LetThrough(TLetThrough point) {
    if (point.Messages) ProcessMessages();
    if (point.Pause) Sleep(1);
}

QString TSequence::ProgressPrefix() const {
    return kind_ == TSequenceKind::Read ? QStringLiteral(" Probíhá čtení konfigurace z modulu (")
                                        : QStringLiteral(" Probíhá zápis konfigurace do modulu (");
}
