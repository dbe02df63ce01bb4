// The keyboard in every window of the program: Enter in a control presses nothing, a focused
// button takes Enter and Space as a click, Escape does nothing, Alt+key types nothing into a
// field and picks no item of a list, and the main menu is reached by keys alone. The windows are
// the ones the main menu opens, and their controls are found by walking their children, so a new
// window or control is covered without touching this file.
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "Commands.h"
#include "Dekl.h"
#include "Forms.h"
#include "Hlavni.h"
#include "MenuWindows.h"
#include "OkamCNT.h"
#include "ShellTest.h"

using namespace wintest;
using namespace shelltest;

namespace {

// What a window shows of itself: its status panel, or the connection dialog's Panel1.
QString StatusOf(QWidget* window) {
    if (auto* bar = window->findChild<TStatusBar*>("StatusBar1")) return bar->Text(0);
    if (auto* panel = window->findChild<QLabel*>("Panel1")) return panel->text();
    return {};
}

bool Usable(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

QList<QPushButton*> Buttons(QWidget* window) {
    QList<QPushButton*> buttons;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (Usable(b)) buttons << b;
    return buttons;
}

// Edits, lists, check boxes, radio buttons: every control that takes the focus but a button.
QList<QWidget*> Controls(QWidget* window) {
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (Usable(w) && !qobject_cast<QPushButton*>(w)) controls << w;
    return controls;
}

// Controls that take typed text: edits, spin boxes and lists that can be typed into.
QList<QWidget*> Fields(QWidget* window) {
    QList<QWidget*> fields;
    for (QWidget* w : Controls(window)) {
        const auto* list = qobject_cast<QComboBox*>(w);
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            (list && list->isEditable()))
            fields << w;
    }
    return fields;
}

// Lists that pick an item by the letter typed: the ones not typed into.
QList<QComboBox*> PickingLists(QWidget* window) {
    QList<QComboBox*> lists;
    for (QWidget* w : Controls(window))
        if (auto* list = qobject_cast<QComboBox*>(w); list && !list->isEditable()) lists << list;
    return lists;
}

// The letter an item begins with, as typed without Shift; none for no item.
QString LetterOf(const QComboBox* list, int index) {
    return list->itemText(index).left(1).toLower();
}

// The item that typing a letter should pick: the first after the shown one that begins with
// another letter, or the next one when all begin alike (the search skips the shown one).
int LetterTarget(const QComboBox* list) {
    const int shown = list->currentIndex();
    const int count = list->count();
    for (int step = 1; step < count; ++step)
        if (const int i = (shown + step) % count; LetterOf(list, i) != LetterOf(list, shown))
            return i;
    return (shown + 1) % count;
}

// A key with the text it types, which may be a letter that no Qt::Key names ("ž").
void TypeLetter(QWidget* w, const QString& letter, Qt::KeyboardModifiers modifiers) {
    const auto key = Qt::Key(letter.toUpper().at(0).unicode());
    QTest::sendKeyEvent(QTest::Click, w, key, letter, modifiers);
}

QString TextOf(const QWidget* field) {
    if (const auto* list = qobject_cast<const QComboBox*>(field)) return list->currentText();
    return field->property("text").toString();
}

// Into the field with Tab, which selects its whole text, so a typed key would replace it.
void TabInto(QWidget* field) {
    field->clearFocus();
    field->setFocus(Qt::TabFocusReason);
}

// Keys that an operator guessing an access key presses.
const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
} AltKeys[] = {
    {"Alt+I", Qt::Key_I, Qt::AltModifier},
    {"Alt+Z", Qt::Key_Z, Qt::AltModifier},
    {"Alt+K", Qt::Key_K, Qt::AltModifier},
    {"Alt+1", Qt::Key_1, Qt::AltModifier},
    {"Alt+5", Qt::Key_5, Qt::AltModifier},
    {"Alt+Shift+I", Qt::Key_I, Qt::AltModifier | Qt::ShiftModifier},
    {"Meta+K", Qt::Key_K, Qt::MetaModifier},
};

// Modifiers that make a letter an access key, not a pick in a list.
const struct {
    const char* name;
    Qt::KeyboardModifiers modifiers;
} AccessModifiers[] = {
    {"Alt", Qt::AltModifier},
    {"Meta", Qt::MetaModifier},
};

// Keys that type: a digit, and "$" (a hexadecimal number's mark) as AltGr gives it on a Czech
// keyboard, where the X keyboard reports AltGr as the group switch.
const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* typed;
} TypingKeys[] = {
    {Qt::Key_7, Qt::NoModifier, "7"},
    {Qt::Key_Dollar, Qt::GroupSwitchModifier, "$"},
};

bool IsWrite(const scripted::Frame& f) {
    return f.Command() == CmdWriteIoRegister || f.Command() == CmdWriteSpecialRegister ||
           f.Command() == CmdWriteConfig;
}

QStringList Requests(bool writesOnly) {
    QStringList requests;
    for (const scripted::Frame& f : scripted::Frames())
        if (!writesOnly || IsWrite(f)) requests << QString("%1/%2").arg(f.Command()).arg(f.Index());
    return requests;
}

QStringList Entries() {
    QStringList entries;
    for (const scripted::Call& c : scripted::Calls())
        entries << QString::fromStdString(c.entry);
    return entries;
}

// A window's own timers, held while keys are pressed so that only the keys send anything.
class TimerHold {
  public:
    explicit TimerHold(QWidget* window) {
        for (QTimer* t : window->findChildren<QTimer*>())
            if (t->isActive()) {
                t->stop();
                held_ << t;
            }
    }
    // Lets the timers run until each has fired n more times (a window may stop them itself).
    // A window may run its tick a little after the timeout, behind what is queued: every
    // timeout's tick has run before the timers are held again.
    bool RunTicks(int n) {
        int fired = 0;
        std::vector<QMetaObject::Connection> counted;
        for (QTimer* t : held_) {
            counted.push_back(QObject::connect(t, &QTimer::timeout, [&] { ++fired; }));
            t->start();
        }
        const auto ticked = [&] {
            QCoreApplication::sendPostedEvents();
            return fired >= n;
        };
        const bool ran = held_.isEmpty() || QTest::qWaitFor(ticked, 5000);
        for (const auto& c : counted)
            QObject::disconnect(c);
        for (QTimer* t : held_)
            t->stop();
        return ran;
    }

  private:
    QList<QTimer*> held_;
};

// Counts the clicks of every button of a window.
class ClickLog {
  public:
    explicit ClickLog(QWidget* window) {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            spies_.push_back(
                {b->objectName(), std::make_unique<QSignalSpy>(b, &QPushButton::clicked)});
    }
    QStringList Clicked() const {
        QStringList clicked;
        for (const auto& [name, spy] : spies_)
            for (int i = 0; i < spy->count(); ++i)
                clicked << name;
        return clicked;
    }

  private:
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies_;
};

enum class Press { Mouse, Return, Enter, Space };

void PressOn(QPushButton* button, Press press) {
    switch (press) {
    case Press::Mouse:
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    case Press::Return:
        QTest::keyClick(button, Qt::Key_Return);
        break;
    case Press::Enter:
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case Press::Space:
        QTest::keyClick(button, Qt::Key_Space);
        break;
    }
}

// A control of the window by its object name and class, for messages.
QString NameOf(const QWidget* w) {
    return QString("%1 %2").arg(w->metaObject()->className(), w->objectName());
}

// Alt or Meta with the letter of another item leaves the list on the item it shows.
void AccessLettersPickNothing(QComboBox* list) {
    const int shown = list->currentIndex();
    const int target = LetterTarget(list);
    QVERIFY2(target != shown, qPrintable(NameOf(list) + " has one item"));
    const QString letter = LetterOf(list, target);
    QSignalSpy activated(list, &QComboBox::activated);
    for (const auto& press : AccessModifiers) {
        TabInto(list);
        QVERIFY2(list->hasFocus(), qPrintable(NameOf(list)));
        TypeLetter(list, letter, press.modifiers);
        const QString pressed = QString("%1 %2+%3").arg(NameOf(list), press.name, letter);
        QVERIFY2(list->currentIndex() == shown, qPrintable(pressed + ": " + list->currentText()));
    }
    QVERIFY2(activated.isEmpty(), qPrintable(NameOf(list)));
}

// The letter alone picks the first item after the shown one that begins with it.
void LetterPicksItsItem(QComboBox* list) {
    const int target = LetterTarget(list);
    const QString letter = LetterOf(list, target);
    TabInto(list);
    TypeLetter(list, letter, Qt::NoModifier);
    const QString pressed = NameOf(list) + " " + letter;
    QVERIFY2(list->currentIndex() == target, qPrintable(pressed + ": " + list->currentText()));
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> main_;

    // Opens the window of a menu command on a prepared record, makes it the active window
    // with its timers held and the script cleared, and hands it to use inside its modal loop.
    void InWindow(const QString& command, const std::function<void(QWidget*, TimerHold&)>& use) {
        InFormOf(*main_, command, [&](QWidget* w) {
            QVERIFY(QTest::qWaitForWindowActive(w));
            // The widgets learn of it a little later.
            QTRY_COMPARE(QApplication::activeWindow(), w);
            TimerHold hold(w);
            // Whether a tick ran before the hold or not, every use starts after one.
            QVERIFY(hold.RunTicks(1));
            scripted::Reset();
            use(w, hold);
        });
    }

    // Everything a press on a button did, with the window's timers running afterwards.
    QStringList Outcome(const QString& command, const QString& button, Press press) {
        QStringList outcome;
        InWindow(command, [&](QWidget* w, TimerHold& hold) {
            auto* b = Child<QPushButton>(w, qPrintable(button));
            b->setFocus(Qt::TabFocusReason);
            QVERIFY(b->hasFocus());
            ClickLog clicks(w);
            PressOn(b, press);
            QCoreApplication::processEvents();
            outcome << "clicked " + clicks.Clicked().join(',')
                    << "open " + QString::number(w->isVisible()) << "status " + StatusOf(w)
                    << "calls " + Entries().join(',') << "requests " + Requests(false).join(',');
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && !dialog->isVisible())
                outcome << "result " + QString::number(dialog->result());
            if (w->isVisible()) {
                scripted::Reset();
                QVERIFY(hold.RunTicks(1));
                outcome << "writes after " + Requests(true).join(',');
            }
        });
        return outcome;
    }

    // The main window active again, as it is when a modal window has closed.
    static bool Activate(QWidget* window) {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    // Alt pressed and released alone, as the operator does to reach the menu bar.
    void PressAlt() {
        QTest::keyPress(main_.get(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(main_.get(), Qt::Key_Alt, Qt::AltModifier);
    }

  private slots:
    void initTestCase() {
        main_ = ShowMainWindow();
        QVERIFY(main_);
    }
    void cleanupTestCase() { CloseMainWindow(main_); }

    void windows_data() { AddFormRows(main_->menuBar()); }
    // Each command of the menu opens a window with something to press.
    void windows() {
        QFETCH(QString, command);
        InWindow(command, [](QWidget* w, TimerHold&) { QVERIFY(!Buttons(w).isEmpty()); });
    }

    void enterInAControlPressesNothing_data() { windows_data(); }
    void enterInAControlPressesNothing() {
        QFETCH(QString, command);
        InWindow(command, [](QWidget* w, TimerHold& hold) {
            const QString status = StatusOf(w);
            ClickLog clicks(w);
            for (QWidget* control : Controls(w)) {
                control->setFocus(Qt::TabFocusReason);
                QVERIFY2(control->hasFocus(), qPrintable(NameOf(control)));
                QTest::keyClick(control, Qt::Key_Return);
                QTest::keyClick(control, Qt::Key_Enter, Qt::KeypadModifier);
                QCoreApplication::processEvents();
                QVERIFY2(w->isVisible(), qPrintable(NameOf(control)));
                QVERIFY2(clicks.Clicked().isEmpty(), qPrintable(NameOf(control)));
                QVERIFY2(scripted::Calls().empty(), qPrintable(NameOf(control)));
                QCOMPARE(StatusOf(w), status);
            }
            // Nothing was queued for the timers either.
            QVERIFY(hold.RunTicks(1));
            QCOMPARE(Requests(true), QStringList());
        });
    }

    void enterAndSpaceOnAButtonClickIt_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("button");
        for (QAction* item : FormCommands(main_->menuBar())) {
            QStringList names;
            InWindow(item->objectName(), [&](QWidget* w, TimerHold&) {
                for (QPushButton* b : Buttons(w))
                    names << b->objectName();
            });
            for (const QString& b : names)
                QTest::newRow(qPrintable(item->objectName() + " " + b)) << item->objectName() << b;
        }
    }
    void enterAndSpaceOnAButtonClickIt() {
        QFETCH(QString, command);
        QFETCH(QString, button);
        const QStringList click = Outcome(command, button, Press::Mouse);
        QVERIFY2(click.first() == "clicked " + button, qPrintable(click.join('|')));
        for (Press press : {Press::Return, Press::Enter, Press::Space})
            QCOMPARE(Outcome(command, button, press), click);
    }

    // Alt+letter or Alt+digit leaves a field's text as it was and sends nothing. A key alone or
    // with AltGr replaces the text, and Ctrl+Z takes that back, so the keys do reach the field.
    void altKeyTypesNothing_data() { windows_data(); }
    void altKeyTypesNothing() {
        QFETCH(QString, command);
        InWindow(command, [](QWidget* w, TimerHold& hold) {
            for (QWidget* field : Fields(w)) {
                const QString text = TextOf(field);
                for (const auto& press : AltKeys) {
                    TabInto(field);
                    QVERIFY2(field->hasFocus(), qPrintable(NameOf(field)));
                    QTest::keyClick(field, press.key, press.modifiers);
                    QVERIFY2(TextOf(field) == text,
                             qPrintable(NameOf(field) + " " + press.name + ": " + TextOf(field)));
                }
                QVERIFY2(scripted::Calls().empty(), qPrintable(NameOf(field)));
                for (const auto& press : TypingKeys) {
                    TabInto(field);
                    QTest::keyClick(field, press.key, press.modifiers);
                    QCOMPARE(TextOf(field), QString(press.typed));
                    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
                    QCOMPARE(TextOf(field), text);
                }
            }
            QVERIFY(hold.RunTicks(1));
            QCOMPARE(Requests(true), QStringList());
        });
    }

    // Alt or Meta with a letter picks no item of a list and sends nothing, though a list
    // picks the item a letter begins; the letter alone then picks it, so the keys do reach
    // the list.
    void altKeyPicksNoItem_data() { windows_data(); }
    void altKeyPicksNoItem() {
        QFETCH(QString, command);
        InWindow(command, [](QWidget* w, TimerHold& hold) {
            const QList<QComboBox*> lists = PickingLists(w);
            ClickLog clicks(w);
            for (QComboBox* list : lists)
                AccessLettersPickNothing(list);
            // A list that took a letter already would not pick with it as told.
            if (QTest::currentTestFailed()) return;
            QCOMPARE(clicks.Clicked(), QStringList());
            QVERIFY(scripted::Calls().empty());
            QVERIFY(hold.RunTicks(1));
            QCOMPARE(Requests(true), QStringList());
            for (QComboBox* list : lists)
                LetterPicksItsItem(list);
        });
    }

    void escapeDoesNothing_data() { windows_data(); }
    void escapeDoesNothing() {
        QFETCH(QString, command);
        InWindow(command, [](QWidget* w, TimerHold&) {
            const QString status = StatusOf(w);
            ClickLog clicks(w);
            QList<QWidget*> focused = Controls(w);
            for (QPushButton* b : Buttons(w))
                focused << b;
            for (QWidget* control : focused) {
                control->setFocus(Qt::TabFocusReason);
                QTest::keyClick(control, Qt::Key_Escape);
                QCoreApplication::processEvents();
                QVERIFY2(w->isVisible(), qPrintable(NameOf(control)));
            }
            QTest::keyClick(w, Qt::Key_Escape);
            QVERIFY(w->isVisible());
            QCOMPARE(clicks.Clicked(), QStringList());
            QVERIFY(scripted::Calls().empty());
            QCOMPARE(StatusOf(w), status);
        });
    }

    // The close box closes every window, and sends nothing.
    void closeBoxCloses_data() { windows_data(); }
    void closeBoxCloses() {
        QFETCH(QString, command);
        InWindow(command, [](QWidget* w, TimerHold&) {
            w->close();
            QVERIFY(!w->isVisible());
            QCOMPARE(qobject_cast<QDialog*>(w)->result(), int(QDialog::Rejected));
            QVERIFY(scripted::Frames().empty());
        });
    }

    // The main window has no default or cancel button either.
    void mainWindowIgnoresEnterAndEscape() {
        PrepareRecord(*main_);
        QVERIFY(Activate(main_.get()));
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space})
            QTest::keyClick(main_.get(), key);
        QVERIFY(main_->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(scripted::Calls().empty());
    }

    // Alt puts the menu bar under the keyboard; the arrows go round all five items, with
    // "Nápověda" last, so Left from "Připojení" reaches it.
    void arrowsGoRoundTheWholeMenuBar() {
        QMenuBar* bar = main_->menuBar();
        QVERIFY(Activate(main_.get()));
        PressAlt();
        QVERIFY(bar->activeAction());
        QCOMPARE(bar->activeAction()->objectName(), QString("Pipojen1"));
        for (const char* next : {"Nastaven1", "Okamithodnoty1", "Konec2", "Npovda1", "Pipojen1"}) {
            QTest::keyClick(bar, Qt::Key_Right);
            QCOMPARE(bar->activeAction()->objectName(), QString(next));
        }
        QTest::keyClick(bar, Qt::Key_Left);
        QCOMPARE(bar->activeAction()->objectName(), QString("Npovda1"));
        QTest::keyClick(bar, Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
    }

    // Keys alone: Alt, Left to "Nápověda", Down opens it on "O programu", Enter opens the box.
    void keysAloneOpenTheAboutBox() {
        QMenuBar* bar = main_->menuBar();
        QVERIFY(Activate(main_.get()));
        PressAlt();
        QTest::keyClick(bar, Qt::Key_Left);
        QTest::keyClick(bar, Qt::Key_Down);
        auto* help = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(help);
        QCOMPARE(help->objectName(), QString("Npovda1"));
        QVERIFY(help->activeAction());
        QCOMPARE(help->activeAction()->objectName(), QString("Oprogramu1"));
        const ModalSeen seen = RunModal([&] { QTest::keyClick(help, Qt::Key_Return); });
        QCOMPARE(seen.className, QString("TFormOProgramu"));
    }

    // The access keys of the captions: a menu opens, "Připojení" opens its dialog.
    void accessKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("opens");
        QTest::newRow("Alt+N") << int(Qt::Key_N) << "Nastaven1";
        QTest::newRow("Alt+O") << int(Qt::Key_O) << "Okamithodnoty1";
        QTest::newRow("Alt+P") << int(Qt::Key_P) << "TFormPripojeni";
    }
    void accessKeys() {
        QFETCH(int, key);
        QFETCH(QString, opens);
        PrepareRecord(*main_);
        QVERIFY(Activate(main_.get()));
        const ModalSeen seen =
            RunModal([&] { QTest::keyClick(main_.get(), Qt::Key(key), Qt::AltModifier); });
        if (opens.startsWith('T')) {
            QCOMPARE(seen.className, opens);
            return;
        }
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        QCOMPARE(popup->objectName(), opens);
        popup->close();
    }

    // The whole menu is in the accessibility tree, "Nápověda" with its two items included.
    void menuInTheAccessibilityTree() {
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(main_->menuBar());
        QVERIFY(bar);
        QStringList items;
        QAccessibleInterface* help = nullptr;
        for (int i = 0; i < bar->childCount(); ++i) {
            QAccessibleInterface* item = bar->child(i);
            if (item->role() == QAccessible::Separator) continue;
            items << item->text(QAccessible::Name);
            if (item->text(QAccessible::Name) == QString::fromUtf8("Nápověda")) help = item;
        }
        QCOMPARE(
            items,
            QString::fromUtf8("Připojení|Nastavení|Okamžité hodnoty|Konec|Nápověda").split('|'));
        QVERIFY(help);
        QCOMPARE(help->childCount(), 1);
        QAccessibleInterface* menu = help->child(0);
        QStringList helpItems;
        for (int i = 0; i < menu->childCount(); ++i)
            helpItems << menu->child(i)->text(QAccessible::Name);
        QCOMPARE(helpItems, QString::fromUtf8("O programu|Nápověda").split('|'));
    }

    // Typing a value into "Hodnota" and confirming it with Enter clears no count.
    void enterInTheCounterValueSendsNothing() {
        InWindow("OkamAIN2", [](QWidget* w, TimerHold& hold) {
            auto* value = Child<QLineEdit>(w, "Edit1");
            value->setFocus();
            value->clear();
            QTest::keyClicks(value, "1000");
            QTest::keyClick(value, Qt::Key_Return);
            QVERIFY(hold.RunTicks(2));
            QCOMPARE(Requests(true), QStringList());
            QVERIFY(StatusOf(w) != QString::fromUtf8(" Počet impulsů vynulován"));
            QCOMPARE(value->text(), QString("1000"));
        });
    }

    // Enter on the focused "Inicializace připojení" connects as its click does.
    void enterOnTheFocusedConnectButtonConnects() {
        InWindow("Pipojen1", [this](QWidget* w, TimerHold&) {
            auto* connect = Child<QPushButton>(w, "Button1");
            connect->setFocus(Qt::TabFocusReason);
            QTest::keyClick(connect, Qt::Key_Return);
            QCOMPARE(main_->FData->Connected, uint8_t(1));
            QCOMPARE(int(scripted::CallsOf("Init").size()), 1);
            QVERIFY(StatusOf(w).startsWith(
                QString::fromUtf8("Připojení úspěšně inicializováno. Připojen modul   ")));
            QVERIFY(w->isVisible());
        });
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
