// Which of the digital inputs DIN0..DIN7 the module negates.
#pragma once

#include <array>
#include <vector>

#include "ConfigBytes.h"
#include "SettingsDialog.h"

class QCheckBox;
class QGroupBox;

class TFormNastavDIN : public TSettingsDialog {
    Q_OBJECT
  public:
    explicit TFormNastavDIN(QWidget* owner = nullptr);

    void PrectiData(TModuleConfig& configuration) override;
    void ZapisData(TModuleConfig configuration) override;
    void PrectiOkno(TModuleConfig& configuration) override;
    void ZapisOkno(TModuleConfig configuration) override;

  private:
    static std::vector<TConfigByte> Bytes(TModuleConfig& configuration);

    QGroupBox* GroupBox1 = nullptr;
    std::array<QCheckBox*, 8> CheckBox{}; // CheckBox1..CheckBox8: bit 0..7 of byte 0
};
