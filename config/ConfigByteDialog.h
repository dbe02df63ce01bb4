// A settings dialog whose fields are configuration bytes: it reads them, writes them and
// reads each one back, at the message points that the dialog gives.
#pragma once

#include <vector>

#include "ConfigBytes.h"
#include "SettingsDialog.h"

class TConfigByteDialog : public TSettingsDialog {
    Q_OBJECT
  public:
    void PrectiData(TModuleConfig& configuration) override;
    void ZapisData(TModuleConfig configuration) override;

  protected:
    TConfigByteDialog(QWidget* owner, const QString& caption, int clientWidth, int clientHeight,
                      int statusWidth, const TByteSequencePoints& readPoints,
                      const TByteSequencePoints& writePoints);

    // The dialog's bytes in the order of transfer, each with its field of the image.
    virtual std::vector<TConfigByte> Bytes(TModuleConfig& configuration) const = 0;

  private:
    TByteSequencePoints readPoints_;
    TByteSequencePoints writePoints_;
};
