// The module's value capture: the mode and the date and time that the timed modes use, in the
// capture area.
#pragma once

#include <array>
#include <utility>

#include "AreaTransfer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class TNastavCasZachyt : public TAreaDialog {
    Q_OBJECT
  public:
    explicit TNastavCasZachyt(QWidget* owner = nullptr);

    void PrectiOkno(TModuleConfig& configuration) override;
    void ZapisOkno(TModuleConfig configuration) override;

    // The operator picked a mode: only what is enabled changes.
    void ComboBox1Change();

  protected:
    TAreaLayout Layout(const TModuleConfig& configuration) const override;

  private:
    void ApplyModeRule(int mode);
    // Year, month, day, hour, minute and second: each edit with the label above it.
    std::array<std::pair<QLabel*, QLineEdit*>, 6> Fields() const;

    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr; // year
    QLabel* Label4 = nullptr; // month
    QLabel* Label5 = nullptr; // day
    QLabel* Label6 = nullptr; // hour
    QLabel* Label7 = nullptr; // minute
    QLabel* Label8 = nullptr; // second
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
};
