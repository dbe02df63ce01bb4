// The main window: owner of the connection record, the menu of every function and the
// status bar with the connected module's identity, address and speed.
#pragma once

#include <QMainWindow>
#include <new>

#include "Dekl.h"

class QAction;
class QMenu;
class TStatusBar;

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Owned from creation to close; null when its allocation failed.
    TData* FData = nullptr;

    // How the record is allocated; null stands for a failed allocation.
    static inline TData* (*AllocateData)() = [] { return new (std::nothrow) TData(); };

    void FormCreate();
    void FormClose();

    void Pipojen1Click();
    void AdresaRychlost1Click();
    void NastavAIN1Click();
    void HodinovobvodRTC1Click();
    void NastavDIO1Click();
    void asovzachycen1Click();
    void R1Click();
    void OkamAIN2Click();
    void OkamDIN2Click();
    void OkamDOUT1Click();
    void Statusregistr1Click();
    void Konec2Click();
    void Oprogramu1Click();
    void Npovda2Click();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenu();
    QAction* AddItem(QWidget* menu, const char* name, const QString& caption,
                     void (TForm1::*handler)());
    void ShowModule();
    template <typename W> void OpenWindow();

    TStatusBar* StatusBar1;
    QAction* HodinovobvodRTC1;
    QAction* asovzachycen1;
};
