// The module's bus address, speed, protocol and parity.
#pragma once

#include <vector>

#include "ConfigByteDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

// Each of the four settings is one configuration byte; list indexes are the stored codes, except
// speed, which is offset by two.
class TForm12 : public TConfigByteDialog {
    Q_OBJECT
  public:
    explicit TForm12(QWidget* owner = nullptr);

    void PrectiOkno(TModuleConfig& configuration) override;
    void ZapisOkno(TModuleConfig configuration) override;

    // The operator picked a protocol.
    void ComboBox2Change();

  protected:
    std::vector<TConfigByte> Bytes(TModuleConfig& configuration) const override;

  private:
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    // Entry order matches the protocol codes: 0 Norlink-2, 1 Modbus RTU.
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
};
