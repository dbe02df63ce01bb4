// The parameters of the module's counter inputs, in the counter area.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "AreaTransfer.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// An impulse number typed with "." or "," before its fraction: whole part 0..9999, fraction
// in units of 10^-9.
struct TImpulseNumber {
    bool Ok = false;
    uint32_t Whole = 0;
    uint32_t Fraction = 0;
};
TImpulseNumber ParseImpulseNumber(std::string_view text);

class TForm5 : public TAreaDialog {
    Q_OBJECT
  public:
    explicit TForm5(QWidget* owner = nullptr);

    void PrectiOkno(TModuleConfig& configuration) override;
    void ZapisOkno(TModuleConfig configuration) override;

  protected:
    TAreaLayout Layout(const TModuleConfig& configuration) const override;
    // The rules of the module's model; nothing is enabled again.
    void ShowEnabling() override;

  private:
    static constexpr int Inputs = 8;
    template <typename T> using PerInput = std::array<T*, Inputs>;

    std::string Model() const;
    void ShowInputLists(const TModuleConfig& configuration, int k);
    void DisableInput(int k);

    PerInput<QLabel> InputLabel{};      // Label1..Label4, Label6..Label9
    PerInput<QLineEdit> ImpulseEdit{};  // Edit1..Edit8
    PerInput<QComboBox> EdgeList{};     // ComboBox1..ComboBox8
    PerInput<QComboBox> FilterList{};   // ComboBox9..ComboBox16
    PerInput<QLineEdit> IntervalEdit{}; // Edit9..Edit16
    PerInput<QComboBox> ResetList{};    // ComboBox17..ComboBox24
    PerInput<QComboBox> RunList{};      // ComboBox33..ComboBox40
    QLabel* Label5 = nullptr;           // "Impulsní číslo"
    QLabel* Label10 = nullptr;          // "Aktivní hrana"
    QLabel* Label11 = nullptr;          // "Filtr"
    QLabel* Label12 = nullptr;          // "Interval výpočtu [s]"
    QLabel* Label13 = nullptr;          // "Čítače po zapnutí"
    QLabel* Label15 = nullptr;          // "Čítání po zapnutí"
    QCheckBox* CheckBox1 = nullptr;
};
