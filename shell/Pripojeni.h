// The connection dialog: interface kind and its settings, module address and speed; opens
// the link and identifies the module.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "Dekl.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The unit's conversion tables.
uint32_t SpeedFromIndex(uint8_t index);
uint8_t IndexFromSpeed(int32_t baud);
uint32_t TimeoutForSpeed(uint8_t index);
uint32_t ParityCode(int32_t index);

class TFormPripojeni : public QDialog {
    Q_OBJECT
  public:
    explicit TFormPripojeni(QWidget* owner = nullptr);

    TData* FData = nullptr;

    void FormShow();
    void ComboBox2Change();
    void Button1Click();
    void Button2Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void HideSettings();
    void ShowRow(QLabel* label, const QString& caption, QWidget* control);
    void ApplyKindLayout(uint8_t kind);
    void SetPanel(const QString& text, bool repaintNow = false);

    // The steps of the connection sequence; false ends the click (its text is in Panel1).
    uint8_t ReadModuleAddress();
    bool StoreKindSettings(uint8_t kind, int euartIndex);
    bool StoreLanSettings();
    bool OpenLink(uint8_t kind, uint32_t& handle, uint8_t speedIndex, int parityIndex);
    bool Identify(uint8_t kind, uint32_t& handle, uint8_t address, std::string& moduleId);
    void CloseAfterFailure(uint8_t kind, uint32_t& handle);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QLabel* Panel1;
    QPushButton* Button1;
    QPushButton* Button2;
};
