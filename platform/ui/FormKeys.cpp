#include "FormKeys.h"

#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace {

bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Alt+key goes to the menu and the access keys, never into the text, as a Windows edit has it,
// nor to a list, which would pick the item it begins. Qt tries the shortcuts before the key
// reaches the control, so only the typing is left out.
bool IsTypedWithAlt(const QObject* watched, const QKeyEvent* key) {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    const bool types = widget && (widget->testAttribute(Qt::WA_InputMethodEnabled) ||
                                  qobject_cast<const QComboBox*>(widget));
    return types && (key->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) &&
           !key->text().isEmpty();
}

// Installed on the dialog and on each of its controls when it is shown.
class TFormKeys : public QObject {
  public:
    explicit TFormKeys(QDialog* dialog) : QObject(dialog), dialog_(dialog) {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == dialog_ && event->type() == QEvent::Show) TakeControls();
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsTypedWithAlt(watched, key)) return true;
        if (auto* button = qobject_cast<QPushButton*>(watched)) return ButtonKey(button, key);
        // What reaches the form itself was left by its controls: it presses no button.
        return watched == dialog_ && (IsEnter(key) || key->key() == Qt::Key_Escape);
    }

  private:
    // Before QDialog picks an implicit default: no button is the default, even for a moment.
    void TakeControls() {
        for (QPushButton* button : dialog_->findChildren<QPushButton*>()) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
        for (QWidget* control : dialog_->findChildren<QWidget*>())
            control->installEventFilter(this);
    }

    static bool ButtonKey(QPushButton* button, const QKeyEvent* key) {
        if (!IsEnter(key) || (key->modifiers() & ~Qt::KeypadModifier)) return false;
        button->click();
        return true;
    }

    QDialog* dialog_;
};

} // namespace

void InstallFormKeys(QDialog* dialog) {
    new TFormKeys(dialog);
}
