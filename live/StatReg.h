// The status register window: the 32 bits live, and clearing the register.
#pragma once

#include <vector>

#include "BitPanel.h"
#include "PollingWindow.h"

class QPushButton;

class TForm15 : public TPollingWindow {
    Q_OBJECT
  public:
    explicit TForm15(QWidget* owner = nullptr);

    void Timer1Timer() override;
    void Button1Click();
    void Button2Click();

    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

  private:
    std::vector<TBitColumn> columns_;
};
