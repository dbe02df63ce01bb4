// The main window: menu, status panels after the connection dialog, the windows it opens,
// help, and what the close writes and calls. The only program that touches tests/bin's INI file.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#include "About.h"
#include "Cp1250.h"
#include "Forms.h"
#include "Hlavni.h"
#include "LibraryMapped.h"
#include "Pripojeni.h"
#include "Ravelxx.h"
#include "Settings.h"
#include "ShellTest.h"
#include "UrlRecorder.h"

using namespace wintest;
using namespace shelltest;

namespace {

// Turns the program's INI path, held as std::string, into a QString using Qt's file-name encoding.
QString IniPath() {
    return QFile::decodeName(IniFilePath().c_str());
}

// Clears whatever a test left in place of the INI file: remove handles a file, link or FIFO, rmdir
// an empty folder, and each one's failure when its kind is absent is ignored.
void RemoveIni() {
    QFile::remove(IniPath());
    QDir().rmdir(IniPath());
}

QAction* Item(TForm1& w, const char* name) {
    return Child<QAction>(&w, name);
}

QString Panel(TForm1& w, int panel) {
    return Status(&w, panel);
}

// Three identification replies whose second part is "x<c>yz": c is the sixth character.
void QueueIdentity(char sixth) {
    scripted::QueueReply(scripted::Ok('V', 'L', 'K', '8'));
    scripted::QueueReply(scripted::Ok('x', uint8_t(sixth), 'y', 'z'));
    scripted::QueueReply(scripted::Ok('1', '.', '0', '8'));
}

// Opens the connection dialog from the menu and presses "Inicializace připojení" in it.
void ConnectThroughMenu(TForm1& w) {
    // The second function presses the dialog's Button1 while the dialog is modal, so the
    // connection runs on the queued replies.
    RunModal([&] { Item(w, "Pipojen1")->trigger(); },
             [](QWidget* dialog) { Click(dialog, "Button1"); });
}

// The main window's geometry of a menu-bar item, wherever its bar stands.
QRect ItemRect(TForm1& w, const char* name) {
    QAction* action = Item(w, name);
    // Every menu bar of the window is searched; if none holds the action the rectangle is invalid,
    // and callers check that.
    for (QMenuBar* bar : w.findChildren<QMenuBar*>())
        if (bar->actions().contains(action)) {
            const QRect r = bar->actionGeometry(action);
            // The action's geometry is relative to its bar, so it is mapped into the main window's
            // coordinates.
            return QRect(bar->mapTo(&w, r.topLeft()), r.size());
        }
    return {};
}

// The menu items that open a window.
QStringList Built() {
    // Items whose window exists; menuWindowsAreOwnedAndDestroyed expects a modal window from
    // exactly these.
    QStringList built = {"Oprogramu1"};
    built << "AdresaRychlost1";
    built << "NastavAIN1";
    built << "HodinovobvodRTC1";
    built << "NastavDIO1";
    built << "asovzachycen1";
    built << "R1";
    built << "OkamAIN2";
    built << "OkamDIN2";
    built << "OkamDOUT1";
    built << "Statusregistr1";
    return built;
}

struct MenuRow {
    const char* name;
    const char* caption;
};

} // namespace

class TestHlavni : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { SetApplicationTitle(ApplicationTitleText); }
    void init() {
        // Each test starts with no queued replies or recorded calls and with no INI file, so a new
        // window sees first-start defaults.
        scripted::Reset();
        RemoveIni();
    }
    void cleanupTestCase() { RemoveIni(); }

    void windowAndStatusBarAtStart() {
        TForm1 w;
        QCOMPARE(w.windowTitle(),
                 QString::fromUtf8(" Velkor-A,  Velkor-B,  Velkor-C  -  nastavení modulu"));
        QCOMPARE(w.size(), QSize(600, 400));
        QCOMPARE(Panel(w, 0), QString(" Modul"));
        QCOMPARE(Panel(w, 1), QString(" Adresa"));
        QCOMPARE(Panel(w, 2), QString(" Rychlost"));
        QCOMPARE(Panel(w, 3), QString());
        QVERIFY(w.FData != nullptr);
        QCOMPARE(w.FData->ModuleId, std::string("???"));
    }

    void menuItems() {
        TForm1 w;
        // One bar; the separator before "Nápověda" only puts it at the right end.
        const MenuRow top[] = {{"Pipojen1", "&Připojení"},
                               {"Nastaven1", "&Nastavení"},
                               {"Okamithodnoty1", "&Okamžité hodnoty"},
                               {"Konec2", "&Konec"},
                               {"", ""},
                               {"Npovda1", "Nápověda"}};
        QCOMPARE(w.findChildren<QMenuBar*>().size(), 1);
        const QList<QAction*> bar = w.menuBar()->actions();
        QCOMPARE(bar.size(), int(std::size(top)));
        for (int i = 0; i < bar.size(); ++i) {
            // A row with an empty name stands for the separator, which has no name and no caption.
            QCOMPARE(bar[i]->isSeparator(), !*top[i].name);
            QCOMPARE(bar[i]->objectName(), QString(top[i].name));
            QCOMPARE(bar[i]->text(), QString::fromUtf8(top[i].caption));
        }

        const struct {
            const char* menu;
            std::vector<MenuRow> items;
        } menus[] = {{"Nastaven1",
                      {{"AdresaRychlost1", "Adresa, rychlost"},
                       {"NastavAIN1", "Čítače"},
                       {"HodinovobvodRTC1", "Hodinový obvod RTC"},
                       {"NastavDIO1", "Digitální vstupy"},
                       {"asovzachycen1", "Zachycení hodnot"},
                       {"R1", "Restart modulu"}}},
                     {"Okamithodnoty1",
                      {{"OkamAIN2", "Čítače"},
                       {"OkamDIN2", "Digitální vstupy"},
                       {"OkamDOUT1", "Digitální výstupy"},
                       {"Statusregistr1", "Status registr"}}},
                     {"Npovda1", {{"Oprogramu1", "O programu"}, {"Npovda2", "Nápověda"}}}};
        for (const auto& m : menus) {
            const QList<QAction*> items = Child<QMenu>(&w, m.menu)->actions();
            QCOMPARE(items.size(), int(m.items.size()));
            for (size_t i = 0; i < m.items.size(); ++i) {
                QCOMPARE(items[int(i)]->objectName(), QString(m.items[i].name));
                QCOMPARE(items[int(i)]->text(), QString::fromUtf8(m.items[i].caption));
                // Every submenu item is visible except OkamDOUT1.
                QCOMPARE(items[int(i)]->isVisible(), QString(m.items[i].name) != "OkamDOUT1");
            }
        }
    }

    void helpStandsAtTheRightEnd() {
        TForm1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect help = ItemRect(w, "Npovda1");
        QVERIFY(help.isValid());
        // The help item ends within 12 px of the window's right edge and stands in the bar's row.
        QVERIFY2(help.right() >= w.width() - 12, qPrintable(QString::number(help.right())));
        QVERIFY(help.top() < w.menuBar()->height());
        int leftEnd = 0;
        // The four left items follow each other left to right and all end in the left half of the
        // window.
        for (const char* name : {"Pipojen1", "Nastaven1", "Okamithodnoty1", "Konec2"}) {
            const QRect r = ItemRect(w, name);
            QVERIFY(r.isValid());
            QVERIFY(r.left() >= leftEnd);
            leftEnd = r.right();
        }
        QVERIFY(leftEnd < w.width() / 2);
        QVERIFY(help.left() > w.width() / 2);
    }

    void firstStartThenDialogClosedWithoutConnecting() {
        TForm1 w;
        // The check runs while the dialog is modal: it must be a TFormPripojeni that works on the
        // main window's own record.
        const ModalSeen seen = RunModal([&] { Item(w, "Pipojen1")->trigger(); },
                                        [&](QWidget* dialog) {
                                            auto* d = qobject_cast<TFormPripojeni*>(dialog);
                                            QVERIFY(d);
                                            QCOMPARE(d->FData, w.FData);
                                        });
        QCOMPARE(seen.className, QString("TFormPripojeni"));
        QCOMPARE(seen.parent, &w);
        // A null window after RunModal means the dialog was deleted once it closed.
        QVERIFY(!seen.window); // destroyed
        // Closing without connecting still refreshes the panels from the record: no identity,
        // address 1, 9600 Bd.
        QCOMPARE(Panel(w, 0), QString(" Modul  ???"));
        QCOMPARE(Panel(w, 1), QString(" Adresa  1"));
        QCOMPARE(Panel(w, 2), QString(" Rychlost  9600Bd"));
        QVERIFY(Item(w, "HodinovobvodRTC1")->isVisible());
        QVERIFY(Item(w, "asovzachycen1")->isVisible());
    }

    void settingsComeFromTheIniFile() {
        TData saved{};
        InitData(&saved);
        saved.InterfaceType = ikLanConverter;
        saved.Address = 7;
        saved.Speed = 19200;
        // The file is written before TForm1 is built, so the settings reach the record through the
        // window's constructor.
        QVERIFY(SaveIniTo(&saved, IniFilePath()));
        TForm1 w;
        // Stays -1 if the dialog never comes up, which fails the comparison below.
        int kindShown = -1;
        RunModal([&] { Item(w, "Pipojen1")->trigger(); },
                 [&](QWidget* d) { kindShown = List(d, "ComboBox2")->currentIndex(); });
        QCOMPARE(kindShown, int(ikLanConverter));
        QCOMPARE(Panel(w, 1), QString(" Adresa  7"));
        QCOMPARE(Panel(w, 2), QString(" Rychlost  19200Bd"));
    }

    void itemsFitTheModel() {
        TForm1 w;
        const struct {
            char sixth;
            // The sixth character of the identity decides which items are shown: '2' shows the
            // clock but not the capture, '6' the reverse, and '0' and '7' show both.
            bool clock, capture;
        } models[] = {{'1', false, false},
                      {'7', true, true},
                      {'2', true, false},
                      {'6', false, true},
                      {'0', true, true}};
        for (const auto& m : models) {
            QueueIdentity(m.sixth);
            // Every row connects again on the same window, so the visibility is decided anew at
            // each connection.
            ConnectThroughMenu(w);
            // The identity starts with "VLK8" and then 'x', so index 5 is the character queued.
            QCOMPARE(w.FData->ModuleId[5], m.sixth);
            QCOMPARE(Item(w, "HodinovobvodRTC1")->isVisible(), m.clock);
            QCOMPARE(Item(w, "asovzachycen1")->isVisible(), m.capture);
            QVERIFY(!Item(w, "OkamDOUT1")->isVisible());
        }
        w.close();
    }

    // ModuleId keeps its zero bytes; the panel's text ends at the first of them.
    void identityShowsUpToItsFirstZeroByte() {
        TForm1 w;
        scripted::QueueReply(scripted::Ok('A', 'B', 0, 0));
        scripted::QueueReply(scripted::Ok(0, 0, 0, 0));
        scripted::QueueReply(scripted::Ok(0, 0, 0, 0));
        ConnectThroughMenu(w);
        // The identity keeps its zero bytes: 4 + 4 characters, " v." and the last 4 give 15.
        QCOMPARE(w.FData->ModuleId.size(), size_t(15));
        QCOMPARE(Panel(w, 0), QString(" Modul  AB"));
        w.close();
    }

    void failedReconnectionKeepsTheEarlierModule() {
        TForm1 w;
        QueueIdentity('1');
        RunModal([&] { Item(w, "Pipojen1")->trigger(); },
                 [](QWidget* d) {
                     Edit(d, "Edit1")->setText("5");
                     // List index 5 is the speed that the panel later shows as 19200 Bd.
                     List(d, "ComboBox1")->setCurrentIndex(5);
                     Click(d, "Button1");
                 });
        QCOMPARE(Panel(w, 0), QString(" Modul  VLK8x1yz v.1.08"));
        scripted::QueueReply(scripted::Fail(31));
        RunModal([&] { Item(w, "Pipojen1")->trigger(); },
                 [](QWidget* d) {
                     // Address 9 and the first speed are typed in, but the connection fails, so
                     // the panels below still show 5 and 19200 Bd.
                     Edit(d, "Edit1")->setText("9");
                     List(d, "ComboBox1")->setCurrentIndex(0);
                     Click(d, "Button1");
                     QCOMPARE(Panel1(d), QString("Error 31"));
                 });
        QCOMPARE(w.FData->Connected, uint8_t(0));
        QCOMPARE(Panel(w, 0), QString(" Modul  VLK8x1yz v.1.08"));
        QCOMPARE(Panel(w, 1), QString(" Adresa  5"));
        QCOMPARE(Panel(w, 2), QString(" Rychlost  19200Bd"));
        // The clock item stays as it was for the earlier module with sixth '1', which has no
        // clock.
        QVERIFY(!Item(w, "HodinovobvodRTC1")->isVisible());
    }

    // Every opening is a fresh window: nothing typed survives its close.
    void eachOpeningIsAFreshWindow() {
        TForm1 w;
        // The first opening types 123 and closes without connecting; the second shows the default
        // 1 again.
        RunModal([&] { Item(w, "Pipojen1")->trigger(); },
                 [](QWidget* d) { Edit(d, "Edit1")->setText("123"); });
        QString shown;
        RunModal([&] { Item(w, "Pipojen1")->trigger(); },
                 [&](QWidget* d) { shown = Edit(d, "Edit1")->text(); });
        QCOMPARE(shown, QString("1"));
    }

    // Whatever window a menu command opens is owned by the main window and destroyed after.
    void menuWindowsAreOwnedAndDestroyed() {
        TForm1 w;
        for (const char* name :
             {"AdresaRychlost1", "NastavAIN1", "HodinovobvodRTC1", "NastavDIO1", "asovzachycen1",
              "R1", "OkamAIN2", "OkamDIN2", "OkamDOUT1", "Statusregistr1", "Oprogramu1"}) {
            // With no second function the window is only observed; an empty class name means no
            // modal window appeared.
            const ModalSeen seen = RunModal([&] { Item(w, name)->trigger(); });
            QCOMPARE(seen.className.isEmpty(), !Built().contains(name));
            if (seen.className.isEmpty()) continue; // its window is not built yet
            QCOMPARE(seen.parent, &w);
            QVERIFY2(!seen.window, name);
        }
        // No opening sent a frame, because no connection was made.
        QVERIFY(scripted::Frames().empty()); // nothing is connected
    }

    void withoutRecord() {
        // The allocator returns null so the constructor runs without a record; it is restored just
        // after, so windows built later get a record again.
        TForm1::AllocateData = [] { return static_cast<TData*>(nullptr); };
        TForm1 w;
        TForm1::AllocateData = [] { return new (std::nothrow) TData(); };
        QCOMPARE(Panel(w, 3), QString::fromUtf8(" Nelze vytvořit datové struktury programu"));
        for (const char* name :
             {"Pipojen1", "AdresaRychlost1", "NastavDIO1", "OkamDIN2", "Statusregistr1"})
            QVERIFY2(RunModal([&] { Item(w, name)->trigger(); }).className.isEmpty(), name);
        QCOMPARE(Panel(w, 0), QString(" Modul"));
        // The About box needs no record, so it still opens.
        const ModalSeen about = RunModal([&] { Item(w, "Oprogramu1")->trigger(); });
        QCOMPARE(about.className, QString("TFormOProgramu"));
        Item(w, "Konec2")->trigger();
        QVERIFY(!w.isVisible());
        // A close without a record writes no INI and calls no driver.
        QVERIFY(!QFile::exists(IniPath()));
        QVERIFY(scripted::Calls().empty());
    }

    void helpDocument_data() {
        QTest::addColumn<bool>("inCurrentDir");
        QTest::addColumn<bool>("inProgramDir");
        QTest::addColumn<bool>("asFolder");
        QTest::newRow("in the current directory") << true << false << false;
        QTest::newRow("missing") << false << false << false;
        QTest::newRow("only beside the program") << false << true << false;
        QTest::newRow("a folder of that name") << false << false << true;
    }
    void helpDocument() {
        QFETCH(bool, inCurrentDir);
        QFETCH(bool, inProgramDir);
        QFETCH(bool, asFolder);
        QTemporaryDir current;
        const QString previous = QDir::currentPath();
        // The current directory is switched to an empty temporary one, so only files created below
        // decide where the help is found.
        QDir::setCurrent(current.path());
        const QString beside = QCoreApplication::applicationDirPath() + "/" + HelpFileName;
        // Opening for writing creates an empty file, which is closed again at the end of the
        // statement.
        if (inCurrentDir) QFile(HelpFileName).open(QIODevice::WriteOnly);
        if (inProgramDir) QFile(beside).open(QIODevice::WriteOnly);
        // A folder with the help file's name counts as no file: a message is expected, not an
        // open.
        if (asFolder) QDir().mkdir(HelpFileName);

        UrlRecorder opened({"file"});
        TForm1 w;
        QString text, title;
        const ModalSeen seen = RunModal([&] { Item(w, "Npovda2")->trigger(); },
                                        [&](QWidget* box) {
                                            text = qobject_cast<QMessageBox*>(box)->text();
                                            title = box->windowTitle();
                                        });
        // The directory is restored and the copy beside the program removed before any check, so a
        // failing check cannot leave them behind for later tests.
        QDir::setCurrent(previous);
        QFile::remove(beside);
        if (inCurrentDir) {
            QVERIFY(seen.className.isEmpty());
            // Only a help file in the current directory is opened, by its absolute path; one
            // beside the program alone gives the message.
            QCOMPARE(opened.urls,
                     QList<QUrl>{QUrl::fromLocalFile(current.path() + "/" + HelpFileName)});
        } else {
            QVERIFY(opened.urls.isEmpty());
            QCOMPARE(text, QString("Nenalezen soubor W_Velkor_Napoveda.pdf"));
            QCOMPARE(title, QString::fromUtf8("Velkor - nastavení modulu"));
        }
    }

    void closeWritesTheIniAndClosesAnOpenLink_data() {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("connected, Konec") << true << true;
        QTest::newRow("connected, close box") << true << false;
        QTest::newRow("not connected") << false << true;
    }
    void closeWritesTheIniAndClosesAnOpenLink() {
        QFETCH(bool, connected);
        QFETCH(bool, byMenu);
        TForm1 w;
        w.show();
        // Set before the close so the written INI can be told apart from the defaults.
        w.FData->ComPort = 4;
        // The link is made as interface ikComModbus with 9, the value the close must pass to Done.
        if (connected) Connect(*w.FData, ikComModbus, 9);
        if (byMenu)
            Item(w, "Konec2")->trigger();
        else
            w.close();
        QVERIFY(!w.isVisible());
        // The close frees the record and leaves FData null.
        QVERIFY(w.FData == nullptr);
        const std::vector<scripted::Call> done = scripted::CallsOf("Done");
        if (connected) {
            QCOMPARE(done.size(), size_t(1));
            // Done is called once, on the library tagged 'F', with 9, and that library is no
            // longer mapped afterwards.
            QCOMPARE(done[0].library, 'F');
            QCOMPARE(done[0].args, std::vector<uintptr_t>{9});
            QVERIFY(!scripted::LibraryMapped("RavelF.DLL"));
        } else {
            QVERIFY(scripted::Calls().empty());
        }
        TData read{};
        InitData(&read);
        QVERIFY(LoadIniFrom(&read, IniFilePath()));
        // The interface kind written is the connected one, or the default ikComNorlink when there
        // was no link.
        QCOMPARE(read.InterfaceType, connected ? ikComModbus : ikComNorlink);
        QCOMPARE(read.ComPort, uint8_t(4));
    }

    // A user keeps the INI file elsewhere and links it beside the program.
    void closeWritesThroughALinkedIni() {
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("W_Velkor.ini");
        // The INI path is a symbolic link to a file in a temporary directory.
        QVERIFY(QFile::link(target, IniPath()));
        {
            TForm1 w;
            w.FData->ComPort = 3;
            w.close();
        }
        // The path is still a link to the same target, so the close wrote through the link instead
        // of replacing it.
        QCOMPARE(QFileInfo(IniPath()).symLinkTarget(), target);
        TData read{};
        InitData(&read);
        QVERIFY(LoadIniFrom(&read, target.toStdString()));
        QCOMPARE(read.ComPort, uint8_t(3));
    }

    void failedIniWriteIsShownAndTheCloseFinishes_data() {
        QTest::addColumn<QString>("inPlace");
        QTest::newRow("a folder in its place") << "folder";
        QTest::newRow("a read-only file") << "read-only file";
        QTest::newRow("a FIFO in its place") << "FIFO";
        QTest::newRow("a link to /dev/zero in its place") << "link to /dev/zero";
    }
    // The error is shown before the link is closed, and the close still finishes. A read-only
    // file keeps every byte. What is no regular file reads as no file: the defaults apply.
    void failedIniWriteIsShownAndTheCloseFinishes() {
        QFETCH(QString, inPlace);
        const bool readOnlyFile = inPlace == "read-only file";
        // Holds Windows-1250 bytes with address 9, which the window reads only when they stand in
        // a readable regular file.
        const QByteArray before = W1250("[Připojení]\r\nRozhraní=COMx\r\nAdresa=0x9\r\n").c_str();
        if (readOnlyFile) {
            QFile file(IniPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
            file.close();
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ReadOther));
        } else if (inPlace == "FIFO") {
            QCOMPARE(mkfifo(IniFilePath().c_str(), 0644), 0);
        } else if (inPlace == "link to /dev/zero") {
            QVERIFY(QFile::link("/dev/zero", IniPath()));
        } else {
            QVERIFY(QDir().mkdir(IniPath()));
        }
        TForm1 w;
        w.show();
        // Only the read-only file supplies address 9; a folder, a FIFO or /dev/zero gives the
        // default 1.
        QCOMPARE(w.FData->Address, uint8_t(readOnlyFile ? 9 : 1));
        // A link is opened so that the close has a link to close after showing the error.
        Connect(*w.FData, ikComNorlink, 6);
        QString text, title;
        // 99 stays if the message box never appears, which fails the check below.
        size_t doneWhileShown = 99;
        const ModalSeen box = RunModal([&] { w.close(); },
                                       [&](QWidget* b) {
                                           text = qobject_cast<QMessageBox*>(b)->text();
                                           title = b->windowTitle();
                                           // Counted while the box is still shown: 0 proves the
                                           // error appears before the link is closed.
                                           doneWhileShown = scripted::CallsOf("Done").size();
                                       });
        QCOMPARE(box.className, QString("QMessageBox"));
        QCOMPARE(text, "Unable to write to " + IniPath());
        QCOMPARE(title, QString::fromUtf8("Velkor - nastavení modulu"));
        QCOMPARE(doneWhileShown, size_t(0));
        QCOMPARE(scripted::CallsOf("Done").size(), size_t(1));
        QVERIFY(!w.isVisible());
        QVERIFY(w.FData == nullptr);
        QVERIFY(!DriverBound());
        QVERIFY(!scripted::LibraryMapped("RavelA.DLL"));
        if (readOnlyFile) {
            QFile file(IniPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The read-only file is left byte for byte as it was.
            QCOMPARE(file.readAll(), before);
        }
    }
};

QTEST_MAIN(TestHlavni)
#include "test_hlavni.moc"
