// The configuration-area transfer as both area dialogs run it against a fake module with a
// locked and an unlocked copy: the requests in order, the copy that the lock flag chooses,
// the texts of every phase, differences in either copy, failures and the locked buttons.
#include <QTest>
#include <functional>
#include <memory>

#include "AreaTest.h"
#include "FakeModule.h"
#include "NastavCasZachyceni.h"
#include "NastavCitac.h"

using namespace wintest;
using namespace configtest;
using namespace areatest;

namespace {

// What differs between the two areas, as the tests see it.
struct AreaCase {
    uint16_t area;
    uint16_t unlocked;
    uint16_t lockByte; // the address of the lock-flag byte in each copy
    int words;         // counted word writes
    int reads;         // counted reads of one copy
    std::function<QStringList(uint16_t chosen, uint16_t locked)> reads_;
    std::function<QStringList(const TModuleConfig&)> words_;
    std::function<std::unique_ptr<TSettingsDialog>(TData&)> open;
};

const AreaCase& Case(const QString& dialog) {
    static const AreaCase counters{
        AreaCounters, AreaCountersUnlocked, 0xFF,         64,
        32,           CounterReads,         CounterWords, [](TData& d) { return Open<TForm5>(d); }};
    static const AreaCase capture{
        AreaCapture, AreaCaptureUnlocked, 1, 5, 3, CaptureReads, CaptureWords, [](TData& d) {
            return Open<TNastavCasZachyt>(d);
        }};
    return dialog == "TForm5" ? counters : capture;
}

// An image whose every counter and capture field differs from the defaults and passes
// validation, so what the dialog writes can be told apart byte by byte.
TModuleConfig WrittenImage(uint8_t lock) {
    TModuleConfig c = DefaultModuleConfig();
    for (int k = 0; k < 8; ++k) {
        c.ImpulseWhole[k] = uint32_t(1000 * k + 7);
        c.ImpulseFraction[k] = uint32_t(123456789 + 111111 * k);
        c.CalcInterval[k] = uint16_t(60 + 70 * k);
        c.ActiveEdge[k] = uint8_t(k & 1);
        c.InputFilter[k] = uint8_t(k >> 1 & 1);
        c.ResetAtPowerOn[k] = uint8_t(k >> 2 & 1);
        c.RunAtPowerOn[k] = uint8_t(k % 3);
    }
    c.CounterLock = lock;
    c.CaptureMode = 1;
    c.CaptureSecond = 9;
    c.CaptureMinute = 5;
    c.CaptureHour = 14;
    c.CaptureDay = 3;
    c.CaptureMonth = 3;
    c.CaptureYear = 2024;
    c.CaptureLock = lock;
    return c;
}

// The copy's bytes from the address on, as a little-endian value of n bytes.
uint32_t CopyValue(const FakeModule& m, uint16_t selector, uint16_t address, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | m.AreaByte(selector, uint16_t(address + i));
    return v;
}

// Two copies that differ in every value: the locked copy has `lock` as its lock flag.
void FillCopies(FakeModule& m, const AreaCase& area, uint8_t lock) {
    for (uint16_t a = 0; a < 0x100; ++a) {
        m.SetAreaByte(area.area, a, uint8_t(a % 7 + 1));
        m.SetAreaByte(area.unlocked, a, uint8_t(a % 5 + 10));
    }
    m.SetAreaByte(area.area, area.lockByte, lock);
    m.SetAreaByte(area.unlocked, area.lockByte, uint8_t(lock ^ 1));
}

void AddDialogs() {
    QTest::addColumn<QString>("dialog");
}

} // namespace

class TestAreaTransfer : public AreaFixture {
    Q_OBJECT

  private slots:

    // The lock flag from the locked copy picks where the lockable values come from; the
    // others always come from the locked copy.
    void readTakesLockableValuesFromTheChosenCopy_data() {
        AddDialogs();
        QTest::addColumn<int>("lock");
        QTest::addColumn<bool>("fromLocked");
        QTest::newRow("TForm5, locked") << "TForm5" << 1 << true;
        QTest::newRow("TForm5, unlocked") << "TForm5" << 0 << false;
        QTest::newRow("TForm5, bit 0 clear") << "TForm5" << 0xFE << false;
        QTest::newRow("TForm5, bit 0 set") << "TForm5" << 0x03 << true;
        QTest::newRow("capture, locked") << "TNastavCasZachyt" << 1 << true;
        QTest::newRow("capture, unlocked") << "TNastavCasZachyt" << 0 << false;
        QTest::newRow("capture, lock byte 3") << "TNastavCasZachyt" << 3 << true;
    }
    void readTakesLockableValuesFromTheChosenCopy() {
        QFETCH(QString, dialog);
        QFETCH(int, lock);
        QFETCH(bool, fromLocked);
        const AreaCase& area = Case(dialog);
        ConnectModule();
        FillCopies(*module_, area, uint8_t(lock));
        // Intervals that the counter dialog takes unclamped.
        for (uint16_t selector : {area.area, area.unlocked})
            for (uint16_t k = 0; k < 8; ++k)
                module_->SetAreaByte(selector, uint16_t(32 * k + 9), 0);
        const uint16_t chosen = fromLocked ? area.area : area.unlocked;
        const uint16_t other = fromLocked ? area.unlocked : area.area;
        auto form = area.open(*data_);
        StatusLog log(form.get());
        Click(form.get(), "Button2");

        QCOMPARE(SentRequests(), area.reads_(chosen, area.area));
        QStringList texts = ProgressTexts(false, area.reads, area.reads);
        QCOMPARE(log.Texts(), texts << ReadDone);
        const TModuleConfig& c = form->FConfig;
        if (dialog == "TForm5") {
            QCOMPARE(int(c.CounterLock), lock & 1);
            QCOMPARE(c.ImpulseFraction[1], CopyValue(*module_, chosen, 32, 4));
            QCOMPARE(c.ImpulseWhole[1], CopyValue(*module_, chosen, 36, 2));
            QCOMPARE(uint32_t(c.CalcInterval[1]), CopyValue(*module_, chosen, 40, 2));
            QCOMPARE(int(c.ActiveEdge[1]), module_->AreaByte(AreaCounters, 44) & 1);
            QCOMPARE(int(c.RunAtPowerOn[1]), module_->AreaByte(AreaCounters, 47) & 3);
            QVERIFY(c.CalcInterval[1] != CopyValue(*module_, other, 40, 2));
        } else {
            QCOMPARE(int(c.CaptureLock), lock & 1);
            QCOMPARE(int(c.CaptureMode), int(module_->AreaByte(AreaCapture, 0)));
            QCOMPARE(int(c.CaptureReserved), int(module_->AreaByte(chosen, 4)));
            QCOMPARE(int(c.CaptureHour), int(module_->AreaByte(chosen, 7)));
            QCOMPARE(uint32_t(c.CaptureYear), CopyValue(*module_, chosen, 10, 2));
            QVERIFY(c.CaptureHour != module_->AreaByte(other, 7));
        }
    }

    // Begin, the words, both stores, then the unlocked copy and the locked copy read back,
    // whatever the lock flag; both copies end up holding everything.
    void writeStoresAndVerifiesBothCopies_data() {
        AddDialogs();
        QTest::addColumn<int>("lock");
        QTest::newRow("TForm5, locked") << "TForm5" << 1;
        QTest::newRow("TForm5, unlocked") << "TForm5" << 0;
        QTest::newRow("capture, locked") << "TNastavCasZachyt" << 1;
        QTest::newRow("capture, unlocked") << "TNastavCasZachyt" << 0;
    }
    void writeStoresAndVerifiesBothCopies() {
        QFETCH(QString, dialog);
        QFETCH(int, lock);
        const AreaCase& area = Case(dialog);
        const TModuleConfig image = WrittenImage(uint8_t(lock));
        data_->Config = image;
        ConnectModule();
        auto form = area.open(*data_);
        StatusLog log(form.get());
        Click(form.get(), "Button1");

        QCOMPARE(SentRequests(), WriteRequests(area.area, area.unlocked, area.words_(image),
                                               area.reads_(area.unlocked, area.unlocked),
                                               area.reads_(area.area, area.area)));
        QCOMPARE(log.Texts(), WriteTexts(area.words, area.reads));
        for (uint16_t selector : {area.area, area.unlocked})
            QCOMPARE(int(module_->AreaByte(selector, area.lockByte)), lock);
        QCOMPARE(form->FConfig, image);
    }

    // A copy that does not keep a word stops the transfer at the read that finds it.
    void differenceInACopyStopsTheWrite_data() {
        AddDialogs();
        QTest::addColumn<bool>("inLocked");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("readsPassed"); // counted reads of that copy before it
        QTest::newRow("TForm5, unlocked lock flag") << "TForm5" << false << 0xFF << 0;
        QTest::newRow("TForm5, unlocked input 3 interval") << "TForm5" << false << 104 << 14;
        QTest::newRow("TForm5, locked lock flag") << "TForm5" << true << 0xFF << 0;
        QTest::newRow("TForm5, locked input 7 power-on") << "TForm5" << true << 238 << 31;
        QTest::newRow("capture, unlocked reserved byte") << "TNastavCasZachyt" << false << 4 << 1;
        QTest::newRow("capture, unlocked mode") << "TNastavCasZachyt" << false << 0 << 0;
        QTest::newRow("capture, locked day") << "TNastavCasZachyt" << true << 8 << 2;
        QTest::newRow("capture, locked year") << "TNastavCasZachyt" << true << 10 << 2;
    }
    void differenceInACopyStopsTheWrite() {
        QFETCH(QString, dialog);
        QFETCH(bool, inLocked);
        QFETCH(int, address);
        QFETCH(int, readsPassed);
        const AreaCase& area = Case(dialog);
        data_->Config = WrittenImage(1);
        ConnectModule();
        module_->SpoilWord(inLocked ? area.area : area.unlocked, uint16_t(address));
        auto form = area.open(*data_);
        StatusLog log(form.get());
        Click(form.get(), "Button1");

        QStringList texts = ProgressTexts(true, area.words, area.words);
        if (inLocked)
            texts << PhaseTexts(UnlockedPrefix, area.reads)
                  << PhaseTexts(LockedPrefix, area.reads, readsPassed) << LockedMismatch;
        else
            texts << PhaseTexts(UnlockedPrefix, area.reads, readsPassed) << Mismatch;
        QCOMPARE(log.Texts(), texts);
        // Nothing is sent after the read that differs: the one that covers the spoiled byte.
        const QStringList all = WriteRequests(
            area.area, area.unlocked, area.words_(WrittenImage(1)),
            area.reads_(area.unlocked, area.unlocked), area.reads_(area.area, area.area));
        const uint16_t read = address == 0xFF ? 0xFF : uint16_t(address & ~3);
        const int last = int(all.indexOf(AreaReadText(read, inLocked ? area.area : area.unlocked)));
        QCOMPARE(SentRequests(), all.mid(0, last + 1));
    }

    // The first failed request shows its text and ends the transfer at once.
    void failedRequestEndsTheTransfer_data() {
        AddDialogs();
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("failing"); // request number, from 0
        QTest::addColumn<QString>("before");
        const QString w0 = WritePrefix + "0 %)";
        const QString w100 = WritePrefix + "100 %)";
        QTest::newRow("TForm5, begin") << "TForm5"
                                       << "Button1" << 0 << w0;
        QTest::newRow("TForm5, lock-flag word") << "TForm5"
                                                << "Button1" << 1 << w0;
        QTest::newRow("TForm5, first counted word") << "TForm5"
                                                    << "Button1" << 2 << w0;
        QTest::newRow("TForm5, last word") << "TForm5"
                                           << "Button1" << 65 << WritePrefix + "98 %)";
        QTest::newRow("TForm5, store locked") << "TForm5"
                                              << "Button1" << 66 << w100;
        QTest::newRow("TForm5, store unlocked") << "TForm5"
                                                << "Button1" << 67 << w100;
        QTest::newRow("TForm5, first verification") << "TForm5"
                                                    << "Button1" << 68 << UnlockedPrefix + "0 %)";
        QTest::newRow("TForm5, first locked read") << "TForm5"
                                                   << "Button1" << 101 << LockedPrefix + "0 %)";
        QTest::newRow("TForm5, last locked read") << "TForm5"
                                                  << "Button1" << 133 << LockedPrefix + "96 %)";
        QTest::newRow("TForm5, lock-flag read") << "TForm5"
                                                << "Button2" << 0 << ReadPrefix + "0 %)";
        QTest::newRow("TForm5, second input read") << "TForm5"
                                                   << "Button2" << 2 << ReadPrefix + "3 %)";
        QTest::newRow("capture, begin") << "TNastavCasZachyt"
                                        << "Button1" << 0 << w0;
        QTest::newRow("capture, word at 0") << "TNastavCasZachyt"
                                            << "Button1" << 1 << w0;
        QTest::newRow("capture, year word") << "TNastavCasZachyt"
                                            << "Button1" << 5 << WritePrefix + "80 %)";
        QTest::newRow("capture, store locked") << "TNastavCasZachyt"
                                               << "Button1" << 6 << w100;
        QTest::newRow("capture, store unlocked") << "TNastavCasZachyt"
                                                 << "Button1" << 7 << w100;
        QTest::newRow("capture, unlocked read") << "TNastavCasZachyt"
                                                << "Button1" << 9 << UnlockedPrefix + "33 %)";
        QTest::newRow("capture, first locked read") << "TNastavCasZachyt"
                                                    << "Button1" << 11 << LockedPrefix + "0 %)";
        QTest::newRow("capture, first read") << "TNastavCasZachyt"
                                             << "Button2" << 0 << ReadPrefix + "0 %)";
        QTest::newRow("capture, last read") << "TNastavCasZachyt"
                                            << "Button2" << 2 << ReadPrefix + "66 %)";
    }
    void failedRequestEndsTheTransfer() {
        QFETCH(QString, dialog);
        QFETCH(QString, button);
        QFETCH(int, failing);
        QFETCH(QString, before);
        const AreaCase& area = Case(dialog);
        data_->Config = WrittenImage(1);
        ConnectModule();
        module_->FailRequest(size_t(failing), 4);
        auto form = area.open(*data_);
        StatusLog log(form.get());
        Click(form.get(), qPrintable(button));

        QCOMPARE(int(scripted::Frames().size()), failing + 1);
        const QStringList texts = log.Texts();
        QCOMPARE(texts.last(), QString(" Error 4"));
        QCOMPARE(texts[texts.size() - 2], before);
    }

    // "Přečíst", "Ok" and "Cancel" are disabled for the whole of a write, whatever its end,
    // and never during a read; "Zapsat" stays enabled.
    void buttonsLockedWhileWriting_data() {
        AddDialogs();
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("failing"); // -1: none
        QTest::addColumn<QString>("during");
        for (const char* dialog : {"TForm5", "TNastavCasZachyt"}) {
            QTest::addRow("%s, write", dialog) << dialog << "Button1" << -1 << "0001";
            QTest::addRow("%s, failed store", dialog) << dialog << "Button1" << 3 << "0001";
            QTest::addRow("%s, read", dialog) << dialog << "Button2" << -1 << "1111";
        }
    }
    void buttonsLockedWhileWriting() {
        QFETCH(QString, dialog);
        QFETCH(QString, button);
        QFETCH(int, failing);
        QFETCH(QString, during);
        ConnectModule();
        if (failing >= 0) module_->FailRequest(size_t(failing), 4);
        auto form = Case(dialog).open(*data_);
        QStringList states;
        module_->OnRequest(
            [&](size_t, const scripted::Frame&) { states << ButtonStates(form.get()); });
        Click(form.get(), qPrintable(button));
        QVERIFY(!states.isEmpty());
        QCOMPARE(states, QStringList(states.size(), during));
        QCOMPARE(ButtonStates(form.get()), QString("1111"));
    }

    // After which requests pending messages are let through: everywhere but after the last
    // word write and the two stores, and after the last read of the capture area.
    void messagesLetThroughBetweenRequests_data() {
        AddDialogs();
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<int>>("quietAfter"); // requests after which nothing runs
        QTest::newRow("TForm5, read") << "TForm5"
                                      << "Button2" << QList<int>{};
        QTest::newRow("TForm5, write") << "TForm5"
                                       << "Button1" << QList<int>{65, 66, 67};
        QTest::newRow("capture, read") << "TNastavCasZachyt"
                                       << "Button2" << QList<int>{2};
        QTest::newRow("capture, write") << "TNastavCasZachyt"
                                        << "Button1" << QList<int>{5, 6, 7};
    }
    void messagesLetThroughBetweenRequests() {
        QFETCH(QString, dialog);
        QFETCH(QString, button);
        QFETCH(QList<int>, quietAfter);
        data_->Config = WrittenImage(1);
        ConnectModule();
        auto form = Case(dialog).open(*data_);
        // A message posted during request n runs before request n + 1 only when messages
        // are let through after n; the completion text ends the sequence.
        int current = -1;
        bool ended = false;
        QList<int> letThrough;
        connect(Child<TStatusBar>(form.get(), "StatusBar1"), &TStatusBar::textSet,
                [&](int, const QString& text) {
                    ended = ended || text == ReadDone || text == WriteDone;
                });
        module_->OnRequest([&](size_t number, const scripted::Frame&) {
            current = int(number);
            Later(form.get(), [&, number] {
                if (!ended && current == int(number)) letThrough << int(number);
            });
        });
        Click(form.get(), qPrintable(button));
        Settle();
        QVERIFY(ended);
        QList<int> expected;
        for (int n = 0; n <= current; ++n)
            if (!quietAfter.contains(n)) expected << n;
        QCOMPARE(letThrough, expected);
    }

    // A write sends and expects the image it started with, whatever changes meanwhile.
    void writeKeepsItsOwnCopy_data() {
        AddDialogs();
        QTest::newRow("TForm5") << "TForm5";
        QTest::newRow("capture") << "TNastavCasZachyt";
    }
    void writeKeepsItsOwnCopy() {
        QFETCH(QString, dialog);
        const AreaCase& area = Case(dialog);
        const TModuleConfig image = WrittenImage(1);
        data_->Config = image;
        ConnectModule();
        auto form = area.open(*data_);
        module_->OnRequest([&](size_t number, const scripted::Frame&) {
            if (number == 2) form->FConfig = WrittenImage(0);
        });
        Click(form.get(), "Button1");
        QCOMPARE(Status(form.get()), WriteDone);
        QCOMPARE(SentRequests(), WriteRequests(area.area, area.unlocked, area.words_(image),
                                               area.reads_(area.unlocked, area.unlocked),
                                               area.reads_(area.area, area.area)));
    }

    // Without a link the transfer sends nothing and leaves the status panel alone.
    void notConnectedSendsNothing_data() {
        AddDialogs();
        QTest::newRow("TForm5") << "TForm5";
        QTest::newRow("capture") << "TNastavCasZachyt";
    }
    void notConnectedSendsNothing() {
        QFETCH(QString, dialog);
        auto form = Case(dialog).open(*data_);
        form->PrectiData(form->FConfig);
        form->ZapisData(form->FConfig);
        QCOMPARE(Status(form.get()), QString(" "));
        QVERIFY(scripted::Calls().empty());
    }
};

QTEST_MAIN(TestAreaTransfer)
#include "test_areatransfer.moc"
