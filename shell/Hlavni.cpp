/*
 * Builds the main window: a menu whose items are actions connected to member handlers, and a
 * four-panel status bar. The window owns the TData record from FormCreate to FormClose. Each
 * settings or live-value window is created on demand, handed that record and run modally. After
 * the connection window closes, the status bar and the model-dependent menu items are refreshed.
 * Closing saves the settings, shuts the driver when a link is open and frees the record.
 */
#include "Hlavni.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <memory>

#include "About.h"
#include "Forms.h"
#include "OpenDocument.h"
#include "Pripojeni.h"
#include "QtText.h"
#include "Ravelxx.h"
#include "Settings.h"
#include "TStatusBar.h"

// The windows of the menu.
#include "NastavAdr.h"
#include "NastavCasZachyceni.h"
#include "NastavCitac.h"
#include "NastavDIN.h"
#include "OkamCNT.h"
#include "OkamDIN.h"
#include "OkamDOUT.h"
#include "RTC.h"
#include "RestartModulu.h"
#include "StatReg.h"

namespace {

// A fresh window owned by the main window, given the record (the About box takes none),
// shown modally and destroyed when it closes, also when its showing ends with an error.
template <typename W> void ShowModal(QWidget* owner, TData* data) {
    std::unique_ptr<W> window(new W(owner));
    // The requires-expression is checked at compile time, so a window without an FData member
    // compiles without the assignment.
    if constexpr (requires { window->FData; }) window->FData = data;
    window->exec();
}

template <typename Bar> QMenu* NewMenu(Bar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(name);
    // Both the menu and its action carry the name, so either one can be found by object name.
    menu->menuAction()->setObjectName(name);
    return menu;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(" Velkor-A,  Velkor-B,  Velkor-C  -  nastavení modulu");
    setFont(FormFont());
    resize(600, 400);
    CenterOnScreen(this);
    BuildMenu();
    // The fourth panel, 50 pixels at least, takes the rest of the width and shows the allocation
    // error from FormCreate.
    StatusBar1 = new TStatusBar(this, {140, 80, 120, 50});
    // One point smaller than the forms: the identity of 15 characters fits its 140 pixels.
    StatusBar1->setFont(FormFont(10));
    StatusBar1->SetText(0, " Modul");
    StatusBar1->SetText(1, " Adresa");
    StatusBar1->SetText(2, " Rychlost");
    // FormCreate runs after the status bar exists, because it may write to panel 3.
    FormCreate();
}

TForm1::~TForm1() {
    // FData is null after FormClose, so this frees only a record left when the window is destroyed
    // without a close event.
    delete FData;
}

void TForm1::BuildMenu() {
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    // Pipojen1 and Konec2 are actions on the bar itself and trigger without a submenu.
    AddItem(MainMenu1, "Pipojen1", "&Připojení", &TForm1::Pipojen1Click);

    QMenu* Nastaven1 = NewMenu(MainMenu1, "Nastaven1", "&Nastavení");
    AddItem(Nastaven1, "AdresaRychlost1", "Adresa, rychlost", &TForm1::AdresaRychlost1Click);
    AddItem(Nastaven1, "NastavAIN1", "Čítače", &TForm1::NastavAIN1Click);
    HodinovobvodRTC1 = AddItem(Nastaven1, "HodinovobvodRTC1", "Hodinový obvod RTC",
                               &TForm1::HodinovobvodRTC1Click);
    AddItem(Nastaven1, "NastavDIO1", "Digitální vstupy", &TForm1::NastavDIO1Click);
    asovzachycen1 =
        AddItem(Nastaven1, "asovzachycen1", "Zachycení hodnot", &TForm1::asovzachycen1Click);
    AddItem(Nastaven1, "R1", "Restart modulu", &TForm1::R1Click);

    QMenu* Okamithodnoty1 = NewMenu(MainMenu1, "Okamithodnoty1", "&Okamžité hodnoty");
    AddItem(Okamithodnoty1, "OkamAIN2", "Čítače", &TForm1::OkamAIN2Click);
    AddItem(Okamithodnoty1, "OkamDIN2", "Digitální vstupy", &TForm1::OkamDIN2Click);
    // The item stays connected while hidden, so making it visible is enough to use it.
    AddItem(Okamithodnoty1, "OkamDOUT1", "Digitální výstupy", &TForm1::OkamDOUT1Click)
        ->setVisible(false);
    AddItem(Okamithodnoty1, "Statusregistr1", "Status registr", &TForm1::Statusregistr1Click);

    AddItem(MainMenu1, "Konec2", "&Konec", &TForm1::Konec2Click);

    QMenu* Npovda1 = NewMenu(MainMenu1, "Npovda1", "Nápověda");
    AddItem(Npovda1, "Oprogramu1", "O programu", &TForm1::Oprogramu1Click);
    AddItem(Npovda1, "Npovda2", "Nápověda", &TForm1::Npovda2Click);
    RightJustifyFrom(MainMenu1, Npovda1->menuAction());
}

QAction* TForm1::AddItem(QWidget* menu, const char* name, const QString& caption,
                         void (TForm1::*handler)()) {
    auto* item = new QAction(caption, menu);
    item->setObjectName(name);
    menu->addAction(item);
    connect(item, &QAction::triggered, this, handler);
    return item;
}

void TForm1::FormCreate() {
    FData = AllocateData();
    // With no record, every handler that opens a record window returns at once, because each
    // checks FData.
    if (!FData) {
        StatusBar1->SetText(3, " Nelze vytvořit datové struktury programu");
        return;
    }
    InitData(FData);
    // The defaults are set before the saved settings are read.
    LoadIni(FData);
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose();
    // The close is always accepted, whatever FormClose met.
    event->accept();
}

void TForm1::FormClose() {
    if (!FData) return;
    // A failed write is shown, and the close goes on so that the program always ends.
    try {
        SaveIni(FData);
    } catch (const std::exception& failure) {
        ShowError(this, QFile::decodeName(failure.what()));
    }
    if (IsConnected(FData)) {
        uint32_t handle = FData->Handle;
        DriverDone(FData->InterfaceType, handle);
    }
    // Reset to null so the destructor does not free the record a second time.
    delete FData;
    FData = nullptr;
}

template <typename W> void TForm1::OpenWindow() {
    if (!FData) return;
    ShowModal<W>(this, FData);
}

void TForm1::Pipojen1Click() {
    if (!FData) return;
    ShowModal<TFormPripojeni>(this, FData);
    // Runs however the dialog ended, showing whatever the record holds after it.
    ShowModule();
}

// The module of the record, and the menu items that fit its model.
void TForm1::ShowModule() {
    // FromCp1250 ends the shown identity at its first zero byte.
    StatusBar1->SetText(0, " Modul  " + FromCp1250(FData->ModuleId));
    StatusBar1->SetText(1, " Adresa  " + QString::number(FData->Address));
    StatusBar1->SetText(2, " Rychlost  " + QString::number(FData->Speed) + "Bd");
    const std::string code = ModelCode(FData->ModuleId);
    HodinovobvodRTC1->setVisible(!NoClock(code));
    asovzachycen1->setVisible(!CountersOnly(code));
}

void TForm1::AdresaRychlost1Click() {
    OpenWindow<TForm12>();
}

void TForm1::NastavAIN1Click() {
    OpenWindow<TForm5>();
}

void TForm1::HodinovobvodRTC1Click() {
    OpenWindow<TForm3>();
}

void TForm1::NastavDIO1Click() {
    OpenWindow<TFormNastavDIN>();
}

void TForm1::asovzachycen1Click() {
    OpenWindow<TNastavCasZachyt>();
}

void TForm1::R1Click() {
    OpenWindow<TFormRestartModulu>();
}

void TForm1::OkamAIN2Click() {
    OpenWindow<TForm6>();
}

void TForm1::OkamDIN2Click() {
    OpenWindow<TForm11>();
}

void TForm1::OkamDOUT1Click() {
    OpenWindow<TForm9>();
}

void TForm1::Statusregistr1Click() {
    OpenWindow<TForm15>();
}

void TForm1::Konec2Click() {
    close();
}

void TForm1::Oprogramu1Click() {
    ShowModal<TFormOProgramu>(this, nullptr);
}

void TForm1::Npovda2Click() {
    // By its bare name: the current directory, not the program's own.
    const QFileInfo help(HelpFileName);
    // A directory of that name counts as a missing file.
    if (help.exists() && !help.isDir())
        OpenDocument(HelpFileName);
    else
        ShowMessage(this, QString("Nenalezen soubor ") + HelpFileName);
}
