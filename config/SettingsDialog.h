// The frame that the settings dialogs share: the private copy of the configuration image,
// the four buttons and their handlers, status panel 0, and one read or write sequence at a
// time. Each dialog adds its layout, its fields, its requests and its validation.
#pragma once

#include <QDialog>
#include <functional>

#include "Dekl.h"
#include "Sequence.h"

class QPushButton;
class QShowEvent;
class TStatusBar;

class TSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    TData* FData = nullptr;
    TModuleConfig FConfig{};

    // Module to the image, with progress in status panel 0; needs a connection.
    virtual void PrectiData(TModuleConfig& configuration) = 0;
    // The image to the module, each value verified; works from its own copy.
    virtual void ZapisData(TModuleConfig configuration) = 0;
    // Controls to the image; the outcome is only the text of status panel 0 (" " = passed).
    virtual void PrectiOkno(TModuleConfig& configuration) = 0;
    // The image to the controls, with the dialog's enabling rules; sends nothing.
    virtual void ZapisOkno(TModuleConfig configuration) = 0;

    void FormShow();
    void Button1Click(); // "Zapsat"
    void Button2Click(); // "Přečíst"
    void Button3Click(); // "Ok"
    void Button4Click(); // "Cancel"

    // True while "Zapsat" or "Přečíst" runs its sequence.
    bool SequenceRunning() const { return running_; }

    // A close request ("Cancel", the close box, Escape) waits for a running sequence to end.
    void done(int result) override;

  protected:
    // statusWidth: the width of the one panel of the status bar.
    TSettingsDialog(QWidget* owner, const QString& caption, int clientWidth, int clientHeight,
                    int statusWidth);

    // The four buttons at the dialog's positions, all of one size.
    void PlaceButtons(int x1, int x2, int x3, int x4, int y, int w = 75, int h = 25);

    // Enabling that depends on more than the image, done in FormShow before ZapisOkno.
    virtual void ShowEnabling() {}
    // Whether "Přečíst", "Ok" and "Cancel" stay disabled while ZapisData runs.
    virtual bool LocksButtonsWhileWriting() const { return false; }

    // A sequence that reports in status panel 0 of this dialog.
    TSequence NewSequence(TSequenceKind kind) const;

    void SetStatus(const QString& text);
    QString StatusText() const;
    // Status panel 0 holds exactly one character: the last validation passed.
    bool ValidationPassed() const;

    void showEvent(QShowEvent* event) override;

    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    TStatusBar* StatusBar1 = nullptr;

  private:
    // What was asked while a sequence ran and is carried out when it has ended.
    enum class TPendingClose { None, Ok, Close };

    bool CanStartSequence();
    void RunSequence(const std::function<void()>& sequence);
    void CarryOutPendingClose();
    void SetLockedButtonsEnabled(bool enabled);

    bool running_ = false;
    TPendingClose pending_ = TPendingClose::None;
    int pendingResult_ = Rejected;
};
