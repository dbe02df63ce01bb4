/*
 * Runs the shared dialog flow around a private configuration image. Showing the dialog copies the
 * record's image into FConfig and the controls. "Zapsat" validates the controls into the image and
 * writes it, "Přečíst" reads the module into the image and the controls, and "Ok" validates and
 * copies the image back to the record. While a sequence runs, running_ blocks a second sequence
 * and turns a close request into a pending one, carried out once the sequence returns.
 */
#include "SettingsDialog.h"

#include <QPushButton>

#include "Forms.h"
#include "TStatusBar.h"

TSettingsDialog::TSettingsDialog(QWidget* owner, const QString& caption, int clientWidth,
                                 int clientHeight, int statusWidth)
    : QDialog(owner) {
    SetupDialog(this, caption, clientWidth, clientHeight);
    StatusBar1 = new TStatusBar(this, {statusWidth});
}

void TSettingsDialog::PlaceButtons(int x1, int x2, int x3, int x4, int y, int w, int h) {
    Button1 = MakeButton(this, "Button1", QStringLiteral("Zapsat"), x1, y, w, h);
    Button2 = MakeButton(this, "Button2", QStringLiteral("Přečíst"), x2, y, w, h);
    Button3 = MakeButton(this, "Button3", QStringLiteral("Ok"), x3, y, w, h);
    Button4 = MakeButton(this, "Button4", QStringLiteral("Cancel"), x4, y, w, h);
    connect(Button1, &QPushButton::clicked, this, &TSettingsDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TSettingsDialog::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TSettingsDialog::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TSettingsDialog::Button4Click);
}

void TSettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TSettingsDialog::FormShow() {
    if (!FData) return;
    // The image is taken afresh from the record, so edits left unsaved from an earlier opening are
    // dropped.
    FConfig = FData->Config;
    ShowEnabling();
    ZapisOkno(FConfig);
    SetStatus(QStringLiteral(" "));
}

void TSettingsDialog::Button1Click() {
    if (!CanStartSequence()) return;
    PrectiOkno(FConfig);
    // Validation reports only through the status text, so it is checked right after PrectiOkno has
    // set it.
    if (!ValidationPassed()) return;
    RunSequence([this] {
        SetLockedButtonsEnabled(false);
        ZapisData(FConfig);
        SetLockedButtonsEnabled(true);
    });
}

void TSettingsDialog::Button2Click() {
    if (!CanStartSequence()) return;
    RunSequence([this] {
        // Reads the module first, then shows what was read in the controls.
        PrectiData(FConfig);
        ZapisOkno(FConfig);
    });
}

void TSettingsDialog::Button3Click() {
    if (!FData) return;
    if (running_) {
        // Taken up when the sequence has ended, so it copies what the sequence read.
        if (pending_ == TPendingClose::None) pending_ = TPendingClose::Ok;
        return;
    }
    PrectiOkno(FConfig);
    // The dialog closes either way; the record takes the image only when validation passed.
    if (ValidationPassed()) FData->Config = FConfig;
    accept();
}

void TSettingsDialog::Button4Click() {
    reject();
}

void TSettingsDialog::done(int result) {
    if (running_) {
        // Only the first request made while a sequence runs is kept; an Ok already pending is not
        // replaced by a later Cancel.
        if (pending_ == TPendingClose::None) {
            pending_ = TPendingClose::Close;
            pendingResult_ = result;
        }
        return;
    }
    QDialog::done(result);
}

TSequence TSettingsDialog::NewSequence(TSequenceKind kind) const {
    return TSequence(FData, StatusBar1, kind);
}

void TSettingsDialog::SetStatus(const QString& text) {
    StatusBar1->SetText(0, text);
}

QString TSettingsDialog::StatusText() const {
    return StatusBar1->Text(0);
}

bool TSettingsDialog::ValidationPassed() const {
    // A one-character text such as " " passes; any longer message fails.
    return StatusText().size() == 1;
}

bool TSettingsDialog::CanStartSequence() {
    // A click let through by a running sequence must not start a second one on the link.
    if (!FData || running_) return false;
    if (IsConnected(FData)) return true;
    SetStatus(QString::fromUtf8(NotConnectedText));
    return false;
}

void TSettingsDialog::RunSequence(const std::function<void()>& sequence) {
    // The flag stays set across the whole sequence, during which let-through messages may deliver
    // clicks and close requests.
    running_ = true;
    sequence();
    running_ = false;
    CarryOutPendingClose();
}

void TSettingsDialog::CarryOutPendingClose() {
    const TPendingClose pending = pending_;
    // Cleared before acting, so the Ok handler sees no pending state and, with running_ false,
    // validates and closes at once.
    pending_ = TPendingClose::None;
    if (pending == TPendingClose::Ok) Button3Click();
    // Closes with the result saved when the close was first asked for.
    if (pending == TPendingClose::Close) QDialog::done(pendingResult_);
}

void TSettingsDialog::SetLockedButtonsEnabled(bool enabled) {
    // Dialogs that do not lock keep every button usable during a write.
    if (!LocksButtonsWhileWriting()) return;
    for (QPushButton* button : {Button2, Button3, Button4})
        button->setEnabled(enabled);
}
