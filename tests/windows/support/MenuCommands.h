// The commands of a menu bar, for tests that go through every window the menu opens.
#pragma once

#include <QAction>
#include <QList>
#include <QMenu>
#include <QMenuBar>

namespace wintest {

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

} // namespace wintest
