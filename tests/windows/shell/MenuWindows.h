// For the tests that go through every window the main menu opens: the menu's commands, one
// test row for each command that opens a form, and the main window they start from.
#pragma once

#include <QAction>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <memory>

#include "Dekl.h"
#include "Forms.h"
#include "Hlavni.h"
#include "OkamCNT.h"
#include "Settings.h"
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

} // namespace shelltest
