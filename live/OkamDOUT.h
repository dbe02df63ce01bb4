// The digital outputs window: 32 boxes, written at once to the module's outputs.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "Dekl.h"

class QCheckBox;
class QPushButton;
class QShowEvent;
class TStatusBar;

class TForm9 : public QDialog {
    Q_OBJECT
  public:
    // Sizes CheckBoxes and sets the four columns of eight boxes.
    static constexpr int Outputs = 32;

    explicit TForm9(QWidget* owner = nullptr);

    void FormCreate();
    void FormShow();
    void Button1Click();
    void Button2Click();

    // The module's data, which the owner sets before the show; while it is null, Zapsat does
    // nothing.
    TData* FData = nullptr;
    // The module address, copied from FData on each show.
    uint8_t FAddress = 0;

    // CheckBox1..CheckBox32: DOUT0..DOUT31.
    std::array<QCheckBox*, Outputs> CheckBoxes{};
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    TStatusBar* StatusBar1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
};
