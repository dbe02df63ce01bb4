// Which of the digital inputs DIN0..DIN7 the module negates.
#pragma once

#include <array>
#include <vector>

#include "ConfigByteDialog.h"

class QCheckBox;
class QGroupBox;

class TFormNastavDIN : public TConfigByteDialog {
    Q_OBJECT
  public:
    explicit TFormNastavDIN(QWidget* owner = nullptr);

    void PrectiOkno(TModuleConfig& configuration) override;
    void ZapisOkno(TModuleConfig configuration) override;

  protected:
    std::vector<TConfigByte> Bytes(TModuleConfig& configuration) const override;

  private:
    QGroupBox* GroupBox1 = nullptr;
    std::array<QCheckBox*, 8> CheckBox{}; // CheckBox1..CheckBox8: bit 0..7 of byte 0
};
