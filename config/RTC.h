// The clock dialog: the module clock live, the last supply outage once per opening, and
// setting the module clock from the PC clock.
#pragma once

#include <QDateTime>
#include <functional>
#include <string>
#include <vector>

#include "PollingWindow.h"

class QLabel;
class QPushButton;

class TForm3 : public TPollingWindow {
    Q_OBJECT
  public:
    explicit TForm3(QWidget* owner = nullptr);

    void FormShow() override;
    void Timer1Timer() override;
    void Button1Click(); // "Nastavit čas"
    void Button2Click(); // "Cancel"

    // The PC's local date and time, read once per "Nastavit čas".
    std::function<QDateTime()> PcClock = [] { return QDateTime::currentDateTime(); };

    bool FStampsRead = false;

    QLabel* Label4 = nullptr; // outage start: time
    QLabel* Label5 = nullptr; // outage end: time
    QLabel* Label6 = nullptr; // module clock: time
    QLabel* Label7 = nullptr; // outage start: date
    QLabel* Label8 = nullptr; // outage end: date
    QLabel* Label9 = nullptr; // module clock: date
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

  private:
    using TValueText = std::string (*)(uint8_t, uint8_t, uint8_t, uint8_t);
    // One special register and the label that shows its value.
    struct TReading {
        uint8_t Register;
        QLabel* Label;
        TValueText Text;
    };

    // Reads the registers in order; false at the first failure.
    bool Read(const std::vector<TReading>& readings);
    // Writes the PC clock's time, then its date; false at the first failure.
    bool WriteClock(const QDateTime& now);

    std::vector<TReading> stamps_;
    std::vector<TReading> clock_;
};
