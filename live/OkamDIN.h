// The digital inputs window, and the text of one bit that the live windows share.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "BitPanel.h"
#include "PollingWindow.h"

// "1" when the bit (0 = least significant) of the value is set, else "0"; bits above 7 are "0".
QString BitText(uint8_t value, uint8_t bit);

class QPushButton;

class TForm11 : public TPollingWindow {
    Q_OBJECT
  public:
    explicit TForm11(QWidget* owner = nullptr);

    void Timer1Timer() override;
    void Button1Click();

    QPushButton* Button1 = nullptr;

  private:
    std::vector<TBitColumn> columns_;
};
