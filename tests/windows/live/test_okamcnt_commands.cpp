// The counter commands of the live counters window against the scripted driver: what each
// button queues, the requests the next tick sends for it, its texts and pauses, rejected
// entries of "Nastavit", and failures.
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "CounterTest.h"
#include "QtText.h"
#include "Request.h"

using namespace wintest;
using namespace cnttest;

namespace {
// Built once from the shared constant so that buttonsWithoutLink can compare it directly with the
// status texts the log records.
const QString NotConnected = QString::fromUtf8(NotConnectedText);

// One pause asked for by the window, together with what the window showed and whether its timer
// ran at the moment the pause began.
struct Hold {
    int milliseconds;
    QString status; // status panel 0 when the pause began
    bool timerOn;   // the window's timer then
};
// Every pause since the last init(), in the order they were asked for; init() clears it before
// each test function.
QList<Hold> holds;
// The window whose status and timer RecordHold samples; it is null between tests and whenever the
// test builds a window without Open.
TForm6* holding = nullptr;

// Installed as TForm6::Hold, so each pause the window requests is recorded here with its length
// and a snapshot of the window at that moment.
void RecordHold(int milliseconds) {
    holds << Hold{milliseconds, holding ? Status(holding) : QString(),
                  holding && holding->Timer1->isActive()};
}

// Eight writes of zero, to base + 0 .. base + 7.
QStringList ZeroEach(uint8_t base) {
    // For example, base 0x58 gives "W 58 00 00 00 00" through "W 5F 00 00 00 00". The register is
    // printed as two upper-case hex digits, so 0x5A becomes "5A".
    QStringList writes;
    for (int i = 0; i < 8; ++i)
        writes << QString("W %1 00 00 00 00").arg(base + i, 2, 16, QChar('0')).toUpper();
    return writes;
}

// Lets a long list of expected requests be written as one '|'-joined string.
QStringList Split(const QString& text) {
    return text.split('|');
}

// The ten command buttons. The tests with no link and with no record click all of them.
const char* const AllButtons[] = {"Button1",  "Button4", "Button3", "Button5", "Button7",
                                  "Button11", "Button6", "Button8", "Button9", "Button10"};
} // namespace

// Drives the counters window against the scripted driver and the fake module. It checks which
// requests each command makes on the tick after its click, and which texts and pauses it produces.
class TestOkamCNTCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<TData> data_;
    // Rebuilt by Open in every test function and destroyed in cleanup() before the link is closed.
    std::unique_ptr<TForm6> form_;
    // Reset in init(), so registers, failure rules and failure codes set by one test do not carry
    // over to the next.
    FakeModule module_;

    // A connected window that has made its first poll step.
    void Open(const char* moduleId = Metering8) {
        // The link and the fake module are set up before the window exists, so the window's first
        // timer tick already finds a connected record.
        Connect(*data_);
        module_.Install();
        data_->ModuleId = moduleId;
        form_ = std::make_unique<TForm6>();
        form_->FData = data_.get();
        // From here on RecordHold samples this window.
        holding = form_.get();
        form_->show();
        // Waits until the first poll step has written a status text, so a test's clicks always
        // fall after that first step.
        QTRY_VERIFY(!Status(form_.get()).isEmpty());
    }
    // Sets the input in ComboBox1 and chooses RadioButton1 (pulse count) or RadioButton2 by a real
    // mouse click, so the window reacts as it would to a user.
    void Choose(int input, bool pulseCount) {
        form_->ComboBox1->setCurrentIndex(input);
        QTest::mouseClick(pulseCount ? form_->RadioButton1 : form_->RadioButton2, Qt::LeftButton,
                          {}, QPoint(5, 8));
    }
    // The requests of the ticks to come, until status panel 0 has shown `texts` texts.
    QStringList RunTicks(int texts, StatusLog& log) {
        // Only frames sent after this point are returned. Frames from earlier ticks or from Open
        // are excluded.
        const size_t first = scripted::Frames().size();
        // On a five-second timeout the list is empty. Any later compare against expected requests
        // then fails instead of hanging.
        if (!QTest::qWaitFor([&] { return log.Texts().size() >= texts; }, 5000)) return {};
        return FrameTexts(first);
    }
    // True while any command is still queued. The tests use it to check that a finished, failed,
    // refused or disabled command leaves no flag behind.
    bool AnyFlag() const {
        const TForm6& f = *form_;
        return f.FClearPulseCount || f.FClearPulseOverflow || f.FClearTotal ||
               f.FClearTotalOverflow || f.FClearCapture || f.FClearAll || f.FSetCounter ||
               f.FClearCounter || f.FStartCounter || f.FStopCounter;
    }

  private slots:
    // Set once for the whole test case, since every test function measures pauses through the same
    // hook.
    void initTestCase() { TForm6::Hold = RecordHold; }
    void init() {
        data_ = NewRecord();
        // A default-built module replaces the previous one, so register values such as
        // RegCounterRun start fresh in each test.
        module_ = FakeModule();
        holds.clear();
    }
    void cleanup() {
        // The window is destroyed before holding is cleared, so RecordHold can never sample a
        // destroyed window.
        form_.reset();
        holding = nullptr;
        Disconnect(*data_);
    }

    // Each button: the requests of the next tick, its text held for a second, then the tick's
    // poll step and the driver's text.
    void commands_data() {
        QTest::addColumn<QString>("moduleId");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("input");
        QTest::addColumn<bool>("pulseCount"); // RadioButton1 rather than RadioButton2
        QTest::addColumn<QString>("entry");   // Edit1 for "Nastavit"
        // Preloaded before Open. Start and stop read register 0x70 and write back a value derived
        // from this one.
        QTest::addColumn<uint>("run");        // RegCounterRun as the module holds it
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QString>("done");
        // Register 0x50 is written first, then each following register up to 0x57.
        QTest::newRow("Nulovat Počet impulsů") << Metering8 << "Button1" << 0 << true << "" << 0u
                                               << ZeroEach(0x50) << " Počet impulsů vynulován";
        // A four-input module still gets all eight zero writes, the same as the eight-input
        // module.
        QTest::newRow("Nulovat Počet impulsů, 4 inputs: all eight")
            << Metering4 << "Button1" << 0 << true << "" << 0u << ZeroEach(0x50)
            << " Počet impulsů vynulován";
        QTest::newRow("Nulovat OVFL impulsy") << Metering8 << "Button4" << 0 << true << "" << 0u
                                              << ZeroEach(0x58) << " Přetečení impulsů vynulováno";
        // The total uses a pair of registers for each input, 0x80+i and 0x88+i. Both are zeroed
        // for input 0 before moving on to input 1.
        QTest::newRow("Nulovat Celkový odběr")
            << Metering8 << "Button3" << 0 << true << "" << 0u
            << Split("W 80 00 00 00 00|W 88 00 00 00 00|W 81 00 00 00 00|W 89 00 00 00 00|"
                     "W 82 00 00 00 00|W 8A 00 00 00 00|W 83 00 00 00 00|W 8B 00 00 00 00|"
                     "W 84 00 00 00 00|W 8C 00 00 00 00|W 85 00 00 00 00|W 8D 00 00 00 00|"
                     "W 86 00 00 00 00|W 8E 00 00 00 00|W 87 00 00 00 00|W 8F 00 00 00 00")
            << " Celkový odběr vynulován";
        QTest::newRow("Nulovat OVFL odběr")
            << Metering8 << "Button5" << 0 << true << "" << 0u << ZeroEach(0x90)
            << " Přetečení celkového odběru vynulováno";
        QTest::newRow("Nulovat Záchyt")
            << Metering8 << "Button7" << 0 << true << "" << 0u << QStringList{"W 4E FF 00 00 00"}
            << " Příznaky zachycení vynulovány";
        QTest::newRow("Nulovat vše")
            << Metering8 << "Button11" << 0 << true << "" << 0u
            << Split("W 71 FF FF FF FF|W 4D 01 00 00 00|W 71 FF FF FF FF|W 4E FF 00 00 00")
            << " Modul vynulován";
        QTest::newRow("Nulovat vše, counters only")
            << CountersOnly8 << "Button11" << 0 << true << "" << 0u
            << Split("W 71 FF FF FF FF|W 4D 01 00 00 00|W 71 FF FF FF FF|W 4E FF 00 00 00")
            << " Modul vynulován";
        // 1000 is 0x03E8, sent low byte first as E8 03 00 00 to register 0x50 + 3.
        QTest::newRow("Nastavit count 1000 of input 3")
            << Metering8 << "Button6" << 3 << true << "1000" << 0u
            << QStringList{"W 53 E8 03 00 00"} << " Čítač nastaven";
        // "7,5" as a pulse count sends only the whole part 7 to 0x51. The fraction is not sent.
        QTest::newRow("Nastavit count: the fraction is not sent")
            << Metering8 << "Button6" << 1 << true << "7,5" << 0u << QStringList{"W 51 07 00 00 00"}
            << " Čítač nastaven";
        // 12,5 splits into a whole part 12 (0x0C), written to 0x88, and a fraction of 500000000
        // billionths (0x1DCD6500). The fraction goes to 0x80 as 00 65 CD 1D and is written first.
        QTest::newRow("Nastavit total 12,5 of input 0")
            << Metering8 << "Button6" << 0 << false << "12,5" << 0u
            << Split("W 80 00 65 CD 1D|W 88 0C 00 00 00") << " Čítač nastaven";
        // The separator the system locale reports is accepted as well as ',' and '.'.
        QTest::newRow("Nastavit total 12,5 with the user's separator")
            << Metering8 << "Button6" << 0 << false << "12" + QLocale::system().decimalPoint() + "5"
            << 0u << Split("W 80 00 65 CD 1D|W 88 0C 00 00 00") << " Čítač nastaven";
        // One billionth is the smallest step: fraction 1 to 0x87 and whole part 0 to 0x8F.
        QTest::newRow("Nastavit total 0.000000001")
            << Metering8 << "Button6" << 7 << false << "0.000000001" << 0u
            << Split("W 87 01 00 00 00|W 8F 00 00 00 00") << " Čítač nastaven";
        // Only nine fractional digits count, so .1234567899 sends 123456789 (0x075BCD15) to 0x82
        // and the final 9 is ignored.
        QTest::newRow("Nastavit total: the tenth decimal dropped")
            << Metering8 << "Button6" << 2 << false << "1.1234567899" << 0u
            << Split("W 82 15 CD 5B 07|W 8A 01 00 00 00") << " Čítač nastaven";
        // In "1.2.3" the second '.' is dropped and the fraction digits "23" give 230000000
        // (0x0DB58580). The whole part stays 1.
        QTest::newRow("Nastavit total: further separators dropped")
            << Metering8 << "Button6" << 2 << false << "1.2.3" << 0u
            << Split("W 82 80 85 B5 0D|W 8A 01 00 00 00") << " Čítač nastaven";
        // An empty whole part counts as zero, so ",5" sends only the half.
        QTest::newRow("Nastavit total ,5")
            << Metering8 << "Button6" << 4 << false << ",5" << 0u
            << Split("W 84 00 65 CD 1D|W 8C 00 00 00 00") << " Čítač nastaven";
        // 999999999 is 0x3B9AC9FF, the largest value each of the two registers takes.
        QTest::newRow("Nastavit the metering maximum")
            << Metering8 << "Button6" << 0 << false << "999999999.999999999" << 0u
            << Split("W 80 FF C9 9A 3B|W 88 FF C9 9A 3B") << " Čítač nastaven";
        // A counters-only module takes the full 32-bit range in one register: 4294967295 is FF FF
        // FF FF at 0x56.
        QTest::newRow("Nastavit the counters-only maximum")
            << CountersOnly8 << "Button6" << 6 << true << "4294967295" << 0u
            << QStringList{"W 56 FF FF FF FF"} << " Čítač nastaven";
        // The whole part accepts a '$' hexadecimal prefix: "$1F" sends 0x1F.
        QTest::newRow("Nastavit hexadecimal whole part")
            << Metering8 << "Button6" << 0 << true << "$1F" << 0u << QStringList{"W 50 1F 00 00 00"}
            << " Čítač nastaven";
        // Leading blanks are skipped; "42" sends 0x2A. Trailing blanks are rejected in
        // rejectedEntries.
        QTest::newRow("Nastavit with leading blanks")
            << Metering8 << "Button6" << 0 << true << "  42" << 0u
            << QStringList{"W 50 2A 00 00 00"} << " Čítač nastaven";
        // Register 0x71 gets one bit per input: bit 5 (0x20) in the first byte clears the pulse
        // count of input 5.
        QTest::newRow("Nulovat count of input 5")
            << Metering8 << "Button8" << 5 << true << "" << 0u << QStringList{"W 71 20 00 00 00"}
            << " Čítač vynulován";
        // The same bit in the second byte clears the total instead.
        QTest::newRow("Nulovat total of input 5")
            << Metering8 << "Button8" << 5 << false << "" << 0u << QStringList{"W 71 00 20 00 00"}
            << " Čítač vynulován";
        // Start reads 0x70 and writes it back with the input's bit set: 0x01 | (1 << 2) = 0x05.
        QTest::newRow("Start input 2 from 0x01")
            << Metering8 << "Button9" << 2 << true << "" << 0x01u << Split("R 70|W 70 05 00 00 00")
            << " Čítač spuštěn";
        // Of the value 0xCCBBAA01 read, only the low byte is kept. Setting bit 7 gives 0x81, and
        // the three upper bytes go out as zero.
        QTest::newRow("Start: the upper bytes read are written as 0")
            << Metering8 << "Button9" << 7 << true << "" << 0xCCBBAA01u
            << Split("R 70|W 70 81 00 00 00") << " Čítač spuštěn";
        // With the bit already set, the write repeats 0x01 unchanged. The radio button does not
        // affect start.
        QTest::newRow("Start a running counter")
            << Metering8 << "Button9" << 0 << false << "" << 0x01u << Split("R 70|W 70 01 00 00 00")
            << " Čítač spuštěn";
        // Stop clears the input's bit: 0x05 with bit 0 cleared is 0x04.
        QTest::newRow("Stop input 0 from 0x05")
            << Metering8 << "Button10" << 0 << true << "" << 0x05u << Split("R 70|W 70 04 00 00 00")
            << " Čítač zastaven";
        QTest::newRow("Stop a stopped counter")
            << Metering8 << "Button10" << 0 << true << "" << 0x04u << Split("R 70|W 70 04 00 00 00")
            << " Čítač zastaven";
        // 0xFF with bit 7 cleared is 0x7F.
        QTest::newRow("Stop input 7 from 0xFF")
            << Metering8 << "Button10" << 7 << true << "" << 0xFFu << Split("R 70|W 70 7F 00 00 00")
            << " Čítač zastaven";
        // 0x0F with bit 3 cleared is 0x07, the same rule on a module with four inputs.
        QTest::newRow("Stop input 3 of a 4-input module")
            << Metering4 << "Button10" << 3 << true << "" << 0x0Fu << Split("R 70|W 70 07 00 00 00")
            << " Čítač zastaven";
    }
    void commands() {
        QFETCH(QString, moduleId);
        QFETCH(QString, button);
        QFETCH(int, input);
        QFETCH(bool, pulseCount);
        QFETCH(QString, entry);
        QFETCH(uint, run);
        QFETCH(QStringList, requests);
        QFETCH(QString, done);
        // Must be set before Open, so the start or stop read of register 0x70 returns this value.
        module_.Registers[RegCounterRun] = run;
        Open(moduleId.toLatin1().constData());
        Choose(input, pulseCount);
        form_->Edit1->setText(entry);
        StatusLog log(form_.get());
        Click(form_.get(), button.toLatin1().constData());
        // A click only queues its command. Its requests and text come from the next tick.
        QVERIFY(log.Texts().isEmpty()); // the click itself sends and shows nothing
        QVERIFY(holds.isEmpty());
        // Two texts are expected: the command's own text, then the " OK" of the poll step in the
        // same tick.
        const QStringList sent = RunTicks(2, log);
        QCOMPARE(sent.mid(0, requests.size()), requests);
        // The same tick goes on to its poll step: reads only.
        for (const QString& request : sent.mid(requests.size()))
            QVERIFY2(request.startsWith("R "), qPrintable(request));
        QCOMPARE(log.Texts().mid(0, 2), (QStringList{done, " OK"}));
        // Only the command text is held, for 1000 ms. The poll step that follows asks for no
        // pause.
        QCOMPARE(holds.size(), 1);
        QCOMPARE(holds[0].milliseconds, 1000);
        QCOMPARE(holds[0].status, done);
        // A tick works with the timer off and switches it on again when it ends.
        QVERIFY(!holds[0].timerOn);
        QVERIFY(form_->Timer1->isActive());
        QVERIFY(!AnyFlag());
        // A successful "Nastavit" leaves Edit1 as typed, not cleared or reformatted.
        QCOMPARE(form_->Edit1->text(), entry);
        for (const scripted::Frame& f : scripted::Frames())
            QCOMPARE(f.D(0), uint8_t(0));
    }

    // Rejected entries: the text, held for a second, nothing queued, the edit as typed.
    void rejectedEntries_data() {
        QTest::addColumn<QString>("moduleId");
        QTest::addColumn<bool>("pulseCount");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        // Three texts: a general rejection, and two that state the limit for counters-only modules
        // and for metering modules.
        const QString invalid = QString::fromUtf8(" Chyba zadané hodnoty");
        const QString maxCount = QString::fromUtf8(" Chyba zadané hodnoty (max. 4 294 967 295)");
        const QString maxWhole =
            QString::fromUtf8(" Chyba zadané hodnoty (max. 999 999 999.999 999 999)");
        QTest::newRow("empty") << Metering8 << true << "" << invalid;
        QTest::newRow("12a") << Metering8 << true << "12a" << invalid;
        QTest::newRow("a trailing blank") << Metering8 << true << "12 " << invalid;
        QTest::newRow("a blank before the separator") << Metering8 << false << "1 ,5" << invalid;
        QTest::newRow("a letter in the fraction") << Metering8 << false << "1,5a" << invalid;
        // Twenty digits get the general text, not a maximum text, on either kind of module.
        QTest::newRow("twenty nines") << Metering8 << true << "99999999999999999999" << invalid;
        QTest::newRow("twenty nines, counters only")
            << CountersOnly8 << true << "99999999999999999999" << invalid;
        // Ten nines exceed the metering whole-part limit of 999999999, so the metering maximum
        // text is shown.
        QTest::newRow("ten nines") << Metering8 << true << "9999999999" << maxWhole;
        QTest::newRow("ten nines, counters only")
            << CountersOnly8 << true << "9999999999" << maxCount;
        // 1000000000 is one past the whole-part limit, for a pulse count and for a total alike.
        QTest::newRow("1000000000, pulse count") << Metering8 << true << "1000000000" << maxWhole;
        QTest::newRow("1000000000, total") << Metering8 << false << "1000000000,5" << maxWhole;
        // 4294967296 is 2^32, one past the largest value a counters-only register takes.
        QTest::newRow("4294967296, counters only")
            << CountersOnly8 << true << "4294967296" << maxCount;
        // The registers are unsigned: signs and prefixes that would change the value sent.
        QTest::newRow("negative whole part") << Metering8 << true << "-1" << invalid;
        QTest::newRow("negative, counters only") << CountersOnly8 << true << "-5" << invalid;
        QTest::newRow("a sign in the fraction") << Metering8 << false << "1.-5" << invalid;
        QTest::newRow("a hexadecimal fraction") << Metering8 << false << "1.$5" << invalid;
        QTest::newRow("an x fraction") << Metering8 << false << "1.x5" << invalid;
        QTest::newRow("a blank in the fraction") << Metering8 << false << "1. 5" << invalid;
    }
    void rejectedEntries() {
        QFETCH(QString, moduleId);
        QFETCH(bool, pulseCount);
        QFETCH(QString, entry);
        QFETCH(QString, text);
        Open(moduleId.toLatin1().constData());
        Choose(0, pulseCount);
        form_->Edit1->setText(entry);
        StatusLog log(form_.get());
        Click(form_.get(), "Button6");
        // A rejected entry shows its text during the click itself, unlike an accepted one, which
        // waits for the tick.
        QCOMPARE(log.Texts(), QStringList{text});
        QCOMPARE(holds.size(), 1);
        QCOMPARE(holds[0].milliseconds, 1000);
        QCOMPARE(holds[0].status, text);
        QCOMPARE(form_->FSetCounter, uint8_t(0));
        // Four texts pass while only reads go out, so the refused value is never sent on any later
        // tick.
        for (const QString& request : RunTicks(4, log))
            QVERIFY2(request.startsWith("R "), qPrintable(request));
        QCOMPARE(form_->Edit1->text(), entry);
    }

    // An entry rejected after an accepted one that still waits leaves the accepted value.
    void rejectedEntryKeepsTheQueuedValue() {
        Open();
        form_->Edit1->setText("5");
        Click(form_.get(), "Button6");
        // 1000000000,25 is over the metering limit, so this second click is refused and the 5
        // queued by the first click stays queued.
        form_->Edit1->setText("1000000000,25");
        Click(form_.get(), "Button6");
        StatusLog log(form_.get());
        // Input 0 with the default selection is register 0x50, and 5 is its value.
        QCOMPARE(RunTicks(1, log).mid(0, 1), QStringList{"W 50 05 00 00 00"});
    }

    // A flag is one bit of intent: three clicks give one command.
    void clicksBeforeATickGiveOneCommand() {
        Open();
        Choose(1, true);
        StatusLog log(form_.get());
        for (int i = 0; i < 3; ++i)
            Click(form_.get(), "Button8");
        // Three texts are waited for, so any repeat of the command on a later tick would be
        // counted as well.
        const QStringList sent = RunTicks(3, log);
        QCOMPARE(sent.count("W 71 02 00 00 00"), 1);
    }

    // The selected input and the radio button are read when the command runs.
    void selectionReadWhenTheCommandRuns() {
        Open();
        Choose(1, true);
        Click(form_.get(), "Button8");
        Choose(6, false);
        StatusLog log(form_.get());
        // The click was made with input 1 and pulse count chosen. The request follows the later
        // choice, input 6 total: bit 6 in the second byte, 00 40.
        QCOMPARE(RunTicks(1, log).mid(0, 1), QStringList{"W 71 00 40 00 00"});
    }

    // Commands queued together run in the table's order in one tick, each with its text and
    // pause, before one poll step.
    void queuedCommandsRunInOrder() {
        // Inputs 0 and 1 run. Stopping input 1 writes 0x03 with bit 1 cleared, which is 0x01.
        module_.Registers[RegCounterRun] = 0x03;
        Open();
        Choose(1, true);
        StatusLog log(form_.get());
        // Clicked in the order stop, overflow clear, clear all. The tick runs them in the table's
        // order: overflow clear, clear all, then stop.
        Click(form_.get(), "Button10"); // Stop
        Click(form_.get(), "Button4");  // Nulovat OVFL impulsy
        Click(form_.get(), "Button11"); // Nulovat vše
        const QStringList sent = RunTicks(4, log);
        QCOMPARE(sent.mid(0, 8), ZeroEach(0x58));
        QCOMPARE(sent.mid(8, 4), Split("W 71 FF FF FF FF|W 4D 01 00 00 00|W 71 FF FF FF FF|"
                                       "W 4E FF 00 00 00"));
        QCOMPARE(sent.mid(12, 2), Split("R 70|W 70 01 00 00 00"));
        // The poll step starts only after all three commands.
        QVERIFY(sent[14].startsWith("R "));
        const QStringList texts = {QString::fromUtf8(" Přetečení impulsů vynulováno"),
                                   QString::fromUtf8(" Modul vynulován"),
                                   QString::fromUtf8(" Čítač zastaven"), " OK"};
        QCOMPARE(log.Texts().mid(0, 4), texts);
        // Each command holds its own text once. The final " OK" adds no pause.
        QCOMPARE(holds.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(holds[i].status, texts[i]);
    }

    // The first failing request ends its command and the tick: no pause, no poll step; the
    // commands after it run at the start of the next tick, the failed one never again.
    void failedCommand_data() {
        // Register 0x5B is the fourth write of the overflow clear. Register 0x70 is the write of
        // the stop.
        QTest::addColumn<int>("failing"); // the register whose write fails
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("next");
        QTest::newRow("in the loop over the inputs")
            << 0x5B << "W 58 00 00 00 00|W 59 00 00 00 00|W 5A 00 00 00 00|W 5B 00 00 00 00"
            << "R 70|W 70 00 00 00 00";
        QTest::newRow("the write of a start-stop")
            << 0x70
            << "W 58 00 00 00 00|W 59 00 00 00 00|W 5A 00 00 00 00|W 5B 00 00 00 00|"
               "W 5C 00 00 00 00|W 5D 00 00 00 00|W 5E 00 00 00 00|W 5F 00 00 00 00|"
               "R 70|W 70 00 00 00 00"
            << "R ";
    }
    void failedCommand() {
        QFETCH(int, failing);
        QFETCH(QString, first);
        QFETCH(QString, next);
        // With input 0 running, the stop writes 0x01 with bit 0 cleared, which is 0x00.
        module_.Registers[RegCounterRun] = 0x01;
        Open();
        // Code 7 is given this text in the driver, so a failing write shows it as the status.
        scripted::SetErrorText(7, ToCp1250(QString::fromUtf8("Modul odmítl hodnotu")));
        module_.Fails = [failing](const scripted::Frame& f) {
            return f.Command() == CmdWriteIoRegister && f.Index() == failing;
        };
        module_.FailCode = 7;
        StatusLog log(form_.get());
        Click(form_.get(), "Button4");  // Nulovat OVFL impulsy
        Click(form_.get(), "Button10"); // Stop input 0
        // Frames are counted from here, after both clicks, so only the ticks of the queued
        // commands are seen.
        const size_t start = scripted::Frames().size();
        QTRY_VERIFY(log.Texts().size() >= 1);
        // The wait may let the next tick run too: what follows the first tick is checked below.
        const QStringList firstTick = FrameTexts(start, int(Split(first).size()));
        const QString failed = QString::fromUtf8(" Modul odmítl hodnotu");
        if (failing == 0x70) {
            // The clear completed; the stop failed at its write.
            QCOMPARE(log.Texts().mid(0, 2),
                     (QStringList{QString::fromUtf8(" Přetečení impulsů vynulováno"), failed}));
            QCOMPARE(firstTick, Split(first));
            QCOMPARE(holds.size(), 1);
            QTRY_VERIFY(log.Texts().size() >= 3);
            QCOMPARE(log.Texts()[2], QString(" OK"));
            // The failed stop is not repeated: the next tick begins with a read, its poll step.
            QVERIFY(FrameTexts(start + size_t(firstTick.size()), 1)[0].startsWith(next));
        } else {
            // The clear failed at 0x5B, so its first text is the driver's error and the clear's
            // own text is never shown.
            QCOMPARE(log.Texts()[0], failed);
            QCOMPARE(firstTick, Split(first));
            QTRY_VERIFY(log.Texts().size() >= 3);
            QCOMPARE(log.Texts().mid(1, 2),
                     (QStringList{QString::fromUtf8(" Čítač zastaven"), " OK"}));
            // The failed clear held nothing; the stop, left queued, held once.
            QCOMPARE(holds.size(), 1);
            QCOMPARE(holds[0].status, QString::fromUtf8(" Čítač zastaven"));
            // The stop runs at the start of the second tick, before its poll step. The failed
            // clear is not resent.
            const QStringList secondTick = FrameTexts(start + size_t(firstTick.size()), 3);
            QCOMPARE(secondTick.mid(0, 2), Split(next));
            QVERIFY(secondTick[2].startsWith("R "));
        }
        QVERIFY(!AnyFlag());
    }

    // One row per button, named after it.
    void buttonsWithoutLink_data() {
        QTest::addColumn<QString>("button");
        for (const char* name : AllButtons)
            QTest::newRow(name) << name;
    }
    // Every button shows the not-connected text and queues nothing; there is no pause.
    void buttonsWithoutLink() {
        QFETCH(QString, button);
        Open();
        // Set after Open, so the window exists and has polled once, but the link is gone at the
        // moment of the click.
        data_->Connected = 0;
        StatusLog log(form_.get());
        Click(form_.get(), button.toLatin1().constData());
        QCOMPARE(log.Texts(), QStringList{NotConnected});
        QVERIFY(!AnyFlag());
        QVERIFY(holds.isEmpty());
        const size_t sent = scripted::Frames().size();
        // Once the link is back, four texts are waited for and only reads must appear, so nothing
        // from the refused click was kept.
        data_->Connected = 1;
        QTRY_VERIFY(log.Texts().size() >= 4);
        for (const QString& request : FrameTexts(sent))
            QVERIFY(request.startsWith("R "));
    }

    // Without a record the buttons do nothing at all.
    void buttonsWithoutRecord() {
        // FData is never set and holding stays null, so this window has no record.
        form_ = std::make_unique<TForm6>();
        form_->show();
        StatusLog log(form_.get());
        for (const char* name : AllButtons)
            Click(form_.get(), name);
        // Not even the not-connected text is shown.
        QCOMPARE(log.Texts(), QStringList{});
        QVERIFY(!AnyFlag());
        QVERIFY(holds.isEmpty());
    }

    // The metering commands of a counters-only module cannot be clicked.
    void meteringCommandsDisabled() {
        Open(CountersOnly8);
        StatusLog log(form_.get());
        // Clicking these buttons on a counters-only module queues nothing.
        for (const char* name : {"Button3", "Button5", "Button7"})
            Click(form_.get(), name);
        // RadioButton2 cannot be chosen there either: RadioButton1 stays checked after the click.
        QTest::mouseClick(form_->RadioButton2, Qt::LeftButton, {}, QPoint(5, 8));
        QVERIFY(form_->RadioButton1->isChecked());
        QVERIFY(!AnyFlag());
        // Three texts pass with reads only, which confirms that nothing from the clicks was
        // queued.
        for (const QString& request : RunTicks(3, log))
            QVERIFY(request.startsWith("R "));
    }
};

QTEST_MAIN(TestOkamCNTCommands)
#include "test_okamcnt_commands.moc"
