// The windows the main menu opens, one after the other, for a reader on the accessibility bus
// (accessible_bus.py). For each one it prints "@window <class>\t<caption>" once the window is
// on the screen and then answers the reader's lines on stdin: "change" moves every shown list
// to its next item and prints "@changed", "next" closes the window.
#include <QComboBox>
#include <QEventLoop>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QTest>
#include <cstdio>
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

void NextItems(QWidget* window) {
    for (QComboBox* list : window->findChildren<QComboBox*>())
        if (list->isVisible()) list->setCurrentIndex((list->currentIndex() + 1) % list->count());
}

// Shows the window to the reader until it asks for the next one.
void ShowToReader(QWidget* window) {
    QVERIFY(QTest::qWaitForWindowExposed(window));
    Say(QString("window %1\t%2").arg(window->metaObject()->className(), window->windowTitle()));
    for (QString line = ReaderLine(); line != "next"; line = ReaderLine()) {
        QVERIFY2(line == "change", qPrintable("reader said: " + line));
        NextItems(window);
        Say("changed");
    }
}

} // namespace

class AccessibleBusWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> main_;

  private slots:
    void initTestCase() {
        // Unbuffered, so that a line read leaves the next one for the socket notifier to see.
        std::setvbuf(stdin, nullptr, _IONBF, 0);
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
