// The windows the main menu opens, one after the other, for a reader on the accessibility bus
// (accessible_bus.py, orca_speech.py). For each one it prints "@window <class>\t<caption>" once
// the window is on the screen and then answers the reader's lines on stdin, each with "@done":
// "change" moves every shown list to its next item, "up" presses Up on every enabled one,
// "popup" opens every enabled one and takes its next item there with Down and Return, "click"
// opens every enabled one and clicks the item before the one it shows, "focus
// <name>" puts the focus on the control of that name, and "next" closes the window. Test
// function arguments pick the windows (window:Pipojen1).
#include <QAbstractItemView>
#include <QAbstractNativeEventFilter>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenuBar>
#include <QProcess>
#include <QSocketNotifier>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "Hlavni.h"
#include "MenuWindows.h"

using namespace shelltest;

namespace {

void Say(const QString& line) {
    std::fputs(qPrintable("@" + line + "\n"), stdout);
    std::fflush(stdout);
}

// The reader's next line; empty when it is gone. The window's events run meanwhile, so it
// answers the bus.
QString ReaderLine() {
    QSocketNotifier readable(fileno(stdin), QSocketNotifier::Read);
    QEventLoop loop;
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    loop.exec();
    char line[64] = {};
    if (!std::fgets(line, sizeof line, stdin)) return {};
    return QString::fromLatin1(line).trimmed();
}

QList<QComboBox*> ShownLists(QWidget* window) {
    QList<QComboBox*> lists;
    for (QComboBox* list : window->findChildren<QComboBox*>())
        if (list->isVisible()) lists << list;
    return lists;
}

void NextItems(QWidget* window) {
    for (QComboBox* list : ShownLists(window))
        list->setCurrentIndex((list->currentIndex() + 1) % list->count());
}

// The lists that take keys; a change of one may enable another, which then waits for the next
// command. Last first: a list that enables or disables others (the protocol list) stands
// before them, so none is disabled before its turn.
QList<QComboBox*> EnabledLists(QWidget* window) {
    QList<QComboBox*> lists;
    for (QComboBox* list : ShownLists(window))
        if (list->isEnabled()) lists.prepend(list);
    return lists;
}

void PressUp(QWidget* window) {
    for (QComboBox* list : EnabledLists(window))
        QTest::keyClick(list, Qt::Key_Up);
}

// Keys or the mouse on the X server (xdotool), which gives them to the window as it gives the
// operator's; then the window's events run until done() holds.
bool OnXServer(const QStringList& what, const std::function<bool()>& done) {
    return QProcess::execute("xdotool", what) == 0 && QTest::qWaitFor(done);
}

bool PressKey(const QString& key, const std::function<bool()>& done) {
    return OnXServer({"key", key}, done);
}

// Alt+Down opens the list, as the operator opens it.
bool OpenPopup(QComboBox* list) {
    list->setFocus(Qt::OtherFocusReason);
    const QAbstractItemView* view = list->view();
    return PressKey("alt+Down", [&] { return view->isVisible() && view->hasFocus(); });
}

// In the open list, Down and Return take the next item.
bool ChooseNextInPopup(QComboBox* list) {
    QAbstractItemView* view = list->view();
    const int next = list->currentIndex() + 1;
    return PressKey("Down", [&] { return view->currentIndex().row() == next; }) &&
           PressKey("Return", [&] { return !view->isVisible() && list->currentIndex() == next; });
}

// In the open list, a click takes the item before.
bool ClickPreviousInPopup(QComboBox* list) {
    QAbstractItemView* view = list->view();
    const int previous = list->currentIndex() - 1;
    const QRect item = view->visualRect(view->model()->index(previous, list->modelColumn()));
    const QPoint at = view->viewport()->mapToGlobal(item.center());
    return OnXServer(
        {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"},
        [&] { return !view->isVisible() && list->currentIndex() == previous; });
}

bool InPopups(QWidget* window, bool (*pick)(QComboBox*)) {
    for (QComboBox* list : EnabledLists(window))
        if (!OpenPopup(list) || !pick(list)) return false;
    return true;
}

bool Focus(QWidget* window, const QString& name) {
    auto* control = window->findChild<QWidget*>(name);
    if (!control) return false;
    control->setFocus(Qt::OtherFocusReason);
    return control->hasFocus();
}

bool Obey(QWidget* window, const QString& line) {
    if (line == "change")
        NextItems(window);
    else if (line == "up")
        PressUp(window);
    else if (line == "popup")
        return InPopups(window, ChooseNextInPopup);
    else if (line == "click")
        return InPopups(window, ClickPreviousInPopup);
    else if (line.startsWith("focus "))
        return Focus(window, line.mid(6));
    else
        return false;
    return true;
}

// While a screen reader listens, Qt's bridge holds each key until the reader has answered it
// or 100 ms have passed, and leaks the key when its window is gone by then or the program
// ends. So a window closes only once the last key from the X server is that old.
class KeyWatch : public QAbstractNativeEventFilter {
  public:
    KeyWatch() { last_.start(); }

    bool nativeEventFilter(const QByteArray& type, void* event, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        // The first byte of an xcb event is its kind, 2 a key press and 3 a key release;
        // the top bit marks events sent by another client.
        const int kind = static_cast<const unsigned char*>(event)[0] & 0x7f;
        if (kind == 2 || kind == 3) last_.restart();
        return false;
    }

    void WaitUntilAnswered() {
        constexpr int kQuiet = 500;
        while (last_.elapsed() < kQuiet)
            QTest::qWait(int(kQuiet - last_.elapsed()));
        QCoreApplication::processEvents(); // the bridge's timeout, if it fell due meanwhile
    }

  private:
    QElapsedTimer last_;
};

KeyWatch& Keys() {
    static KeyWatch watch;
    return watch;
}

// Shows the window to the reader until it asks for the next one.
void ShowToReader(QWidget* window) {
    QVERIFY(QTest::qWaitForWindowActive(window));
    Say(QString("window %1\t%2").arg(window->metaObject()->className(), window->windowTitle()));
    for (QString line = ReaderLine(); line != "next"; line = ReaderLine()) {
        QVERIFY2(Obey(window, line), qPrintable("reader said: " + line));
        Say("done");
    }
    Keys().WaitUntilAnswered();
}

} // namespace

class AccessibleBusWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> main_;

  private slots:
    void initTestCase() {
        // Unbuffered, so that a line read leaves the next one for the socket notifier to see.
        std::setvbuf(stdin, nullptr, _IONBF, 0);
        qApp->installNativeEventFilter(&Keys());
        main_ = ShowMainWindow();
        QVERIFY(main_);
    }
    void cleanupTestCase() { CloseMainWindow(main_); }

    void window_data() { AddFormRows(main_->menuBar()); }
    void window() {
        QFETCH(QString, command);
        InFormOf(*main_, command, ShowToReader);
    }
};

QTEST_MAIN(AccessibleBusWindows)
#include "accessible_bus_windows.moc"
