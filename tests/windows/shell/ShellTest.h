// What the shell's window tests share: the connection dialog's controls by name, and a probe
// for the modal window that a command opens.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "ScriptedDriver.h"
#include "WindowTest.h"

namespace shelltest {

inline QString Panel1(QWidget* dialog) {
    return wintest::Child<QLabel>(dialog, "Panel1")->text();
}

inline QLineEdit* Edit(QWidget* dialog, const char* name) {
    return wintest::Child<QLineEdit>(dialog, name);
}

inline QComboBox* List(QWidget* dialog, const char* name) {
    return wintest::Child<QComboBox>(dialog, name);
}

// Picks an item of a list as the operator does.
inline void Pick(QWidget* dialog, const char* name, int index) {
    QComboBox* list = List(dialog, name);
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// What a command showed modally: the window (null when nothing opened) while it was open.
struct ModalSeen {
    QString className;
    QObject* parent = nullptr;
    QPointer<QWidget> window; // null again once the window is destroyed
};

// Runs command; the modal window it opens is handed to inspect inside its modal loop and then
// closed (if inspect did not close it). Nothing opened: inspect is not called.
inline ModalSeen RunModal(const std::function<void()>& command,
                          const std::function<void(QWidget*)>& inspect = {}) {
    ModalSeen seen;
    bool probed = false;
    QTimer::singleShot(0, [&] {
        probed = true;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        seen.className = modal->metaObject()->className();
        seen.parent = modal->parent();
        seen.window = modal;
        if (inspect) inspect(modal);
        if (seen.window && seen.window->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(seen.window.data()))
                dialog->reject();
            else
                seen.window->close();
        }
    });
    command();
    while (!probed)
        QCoreApplication::processEvents();
    return seen;
}

} // namespace shelltest
