// The About box: the program's name, version and the maker's web address.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TFormOProgramu : public QDialog {
    Q_OBJECT
  public:
    explicit TFormOProgramu(QWidget* owner = nullptr);

    void FormCreate();
    void Label5Click();
    void Button1Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* Label2;
    QLabel* Label5;
    QPushButton* Button1;
};
