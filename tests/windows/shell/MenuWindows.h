// For the tests that go through every window the main menu opens: the menu's commands, one
// test row for each command that opens a form, the main window they start from, and the form
// of one command opened on a fresh record.
#pragma once

#include <QAction>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <functional>
#include <memory>

#include "Dekl.h"
#include "Forms.h"
#include "Hlavni.h"
#include "OkamCNT.h"
#include "Settings.h"
#include "ShellTest.h"
#include "WindowTest.h"

namespace shelltest {

// Menu commands that open no form of the program: the end and the help document.
inline const QStringList OpensNoForm = {"Konec2", "Npovda2"};

// The menu items that carry out a command, in menu order, hidden ones included.
inline QList<QAction*> MenuCommands(QMenuBar* bar) {
    QList<QAction*> commands;
    for (QAction* item : bar->actions()) {
        if (item->isSeparator()) continue;
        if (!item->menu())
            commands << item;
        else
            for (QAction* sub : item->menu()->actions())
                if (!sub->isSeparator()) commands << sub;
    }
    return commands;
}

// The commands that open a form.
inline QList<QAction*> FormCommands(QMenuBar* bar) {
    QList<QAction*> commands;
    for (QAction* item : MenuCommands(bar))
        if (!OpensNoForm.contains(item->objectName())) commands << item;
    return commands;
}

// A data row "command" for each of them.
inline void AddFormRows(QMenuBar* bar) {
    QTest::addColumn<QString>("command");
    for (QAction* item : FormCommands(bar))
        QTest::newRow(qPrintable(item->objectName())) << item->objectName();
}

// The main window, shown, with the live counters' one-second holds taken out.
inline std::unique_ptr<TForm1> ShowMainWindow() {
    SetApplicationTitle(ApplicationTitleText);
    TForm6::Hold = [](int) {};
    auto main = std::make_unique<TForm1>();
    main->show();
    if (!QTest::qWaitForWindowExposed(main.get())) return nullptr;
    return main;
}

inline void CloseMainWindow(std::unique_ptr<TForm1>& main) {
    if (main && IsConnected(main->FData)) wintest::Disconnect(*main->FData);
    main.reset();
}

// The main window's record in its defaults, connected to the scripted driver.
inline void PrepareRecord(TForm1& main) {
    TData& d = *main.FData;
    if (IsConnected(&d)) wintest::Disconnect(d);
    InitData(&d);
    wintest::Connect(d);
}

// Opens the form of a menu command on a prepared record and hands it to inspect inside its
// modal loop.
inline void InFormOf(TForm1& main, const QString& command,
                     const std::function<void(QWidget*)>& inspect) {
    PrepareRecord(main);
    const ModalSeen seen =
        RunModal([&] { wintest::Child<QAction>(&main, qPrintable(command))->trigger(); }, inspect);
    QVERIFY2(!seen.className.isEmpty(), qPrintable(command + " opened no window"));
}

} // namespace shelltest
