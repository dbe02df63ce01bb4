// The live counters window: the counters and consumption values of every input in a grid,
// polled one step per tick, and the counter commands that its buttons queue for the tick.
#pragma once

#include <cstdint>
#include <string>

#include "PollingWindow.h"
#include "Pump.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QRect;
class TStringGrid;
struct TPollStep;

class TForm6 : public TPollingWindow {
    Q_OBJECT
  public:
    explicit TForm6(QWidget* owner = nullptr);

    void FormShow() override;
    void Timer1Timer() override;
    void StringGrid1DrawCell(TStringGrid* sender, int col, int row, const QRect& rect, int state);
    void Button2Click();

    void Button1Click();
    void Button4Click();
    void Button3Click();
    void Button5Click();
    void Button7Click();
    void Button11Click();
    void Button6Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();

    // The pause after each completed command and each rejected entry (Sleep).
    static inline void (*Hold)(int milliseconds) = Sleep;

    // Queued commands, in the order a tick runs them.
    uint8_t FClearPulseCount = 0, FClearPulseOverflow = 0, FClearTotal = 0, FClearTotalOverflow = 0,
            FClearCapture = 0, FClearAll = 0, FSetCounter = 0, FClearCounter = 0, FStartCounter = 0,
            FStopCounter = 0;
    int64_t FSetValue = 0;
    uint32_t FSetFraction = 0;
    uint8_t FPollStep = 0;

    TStringGrid* StringGrid1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button11 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button7 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button2 = nullptr;

    // The input that the individual commands act on.
    int SelectedInput() const;

  private:
    void BuildGrid();
    void BuildCommonGroup();
    void BuildIndividualGroup();
    void FillGrid(int inputCount, bool countersOnly);
    void Queue(uint8_t& flag);
    bool RunQueuedCommands();
    void MakePollStep(int inputCount, bool countersOnly);
    bool ReadStep(const TPollStep& step, int inputCount);
    // Digits and the user's decimal separator, in UTF-8: the separator need not exist in
    // Windows-1250.
    std::string ValueText(const TPollStep& step, uint32_t whole, uint32_t fraction) const;

    std::string separator_;
};
