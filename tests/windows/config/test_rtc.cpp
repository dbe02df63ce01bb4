// The clock dialog against the scripted driver, on its own 200 ms timer: what each poll asks
// and shows, failures, the link down, and setting the clock from the PC clock.
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <array>
#include <map>
#include <memory>

#include "Commands.h"
#include "ConfigTest.h"
#include "LinkDown.h"
#include "LiveTest.h"
#include "QtText.h"
#include "RTC.h"
#include "Request.h"

using namespace wintest;
using configtest::RequestText;
using configtest::SentRequests;
using livetest::TickLog;

// D1..D4 of one register.
using TBytes = std::array<uint8_t, 4>;
Q_DECLARE_METATYPE(TBytes)

namespace {
// Outage start time and date, outage end time and date, module time and date.
const QStringList ValueLabels = {"Label4", "Label7", "Label5", "Label8", "Label6", "Label9"};
const QString NotConnected = QString::fromUtf8(NotConnectedText);
const QString ClockSet = QString::fromUtf8(" Čas nastaven");
// The driver's text for code 0, as the scripted driver is told to word it.
const QString GoodText = QString::fromUtf8("V pořádku");
const QString Good = " " + GoodText;

QString Shown(const QStringList& texts) {
    return texts.join("");
}

QString ReadOf(uint8_t reg) {
    return RequestText(CmdReadSpecialRegister, reg, 0, 0, 0, 0, 0);
}

// The requests of a first poll and of every later one.
const QStringList FirstPoll = {ReadOf(RegOutageStartTime), ReadOf(RegOutageStartDate),
                               ReadOf(RegOutageEndTime),   ReadOf(RegOutageEndDate),
                               ReadOf(RegClockTime),       ReadOf(RegClockDate)};
const QStringList LaterPoll = FirstPoll.mid(4);

// A module's special registers 1..6: reads give them, writes store D1..D4. Request number
// failAt (0 = the first the window sends) fails once with failCode.
struct FakeClock {
    std::map<uint8_t, TBytes> registers = {
        {RegOutageStartTime, {6, 3, 12, 0}}, {RegOutageStartDate, {3, 3, 0xE8, 0x07}},
        {RegOutageEndTime, {9, 5, 14, 0}},   {RegOutageEndDate, {4, 3, 0xE8, 0x07}},
        {RegClockTime, {7, 30, 9, 0}},       {RegClockDate, {29, 2, 0xE8, 0x07}}};
    int failAt = -1;
    uint32_t failCode = 0;
    int seen = 0;
    std::function<void(const scripted::Frame&)> onRequest;

    scripted::SendReply operator()(const scripted::Frame& f) {
        if (onRequest) onRequest(f);
        if (seen++ == failAt) return scripted::Fail(failCode);
        TBytes& r = registers[f.Index()];
        if (f.Command() == CmdWriteSpecialRegister) {
            r = {f.D(1), f.D(2), f.D(3), f.D(4)};
            return scripted::Ok();
        }
        return scripted::Ok(r[0], r[1], r[2], r[3]);
    }
};

// What FakeClock's registers show: the labels in ValueLabels' order.
const QString FakeShown =
    Shown({"12:03:06", "3.3.2024", "14:05:09", "4.3.2024", "9:30:07", "29.2.2024"});

QDateTime At(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}
} // namespace

class TestRTC : public QObject {
    Q_OBJECT

    std::unique_ptr<TData> data_;
    std::unique_ptr<TForm3> form_;
    std::shared_ptr<FakeClock> module_;
    std::unique_ptr<TickLog> log_;

    // A connected dialog on a fresh FakeClock, not yet shown.
    void Create() {
        Connect(*data_);
        scripted::SetErrorText(0, ToCp1250(GoodText));
        module_ = std::make_shared<FakeClock>();
        scripted::SetResponder([m = module_](const scripted::Frame& f) { return (*m)(f); });
        form_ = std::make_unique<TForm3>();
        form_->FData = data_.get();
    }
    // The dialog until its first completed poll; log_ holds its status texts from the start.
    bool OpenPolled() {
        Create();
        log_ = std::make_unique<TickLog>(form_.get(), ValueLabels);
        form_->show();
        return QTest::qWaitFor([this] { return log_->Size() >= 1; });
    }
    QString Value(const char* label) { return Child<QLabel>(form_.get(), label)->text(); }

  private slots:
    void init() { data_ = NewRecord(); }
    void cleanup() {
        log_.reset();
        form_.reset();
        Disconnect(*data_);
    }

    void layout() {
        TForm3 form;
        QCOMPARE(form.windowTitle(), QString::fromUtf8(" Nastavení hodinového obvodu RTC"));
        QCOMPARE(form.size(), QSize(403, 233));
        QCOMPARE(form.Timer1->interval(), 200);
        QVERIFY(form.Timer1->isActive()); // from creation on
        QCOMPARE(Status(&form), QString());
        const struct {
            const char* name;
            const char* text;
            QPoint at;
        } captions[] = {{"Label1", "Začátek výpadku napájení", {32, 32}},
                        {"Label2", "Konec výpadku napájení", {32, 56}},
                        {"Label3", "Čas a datum modulu", {32, 104}}};
        for (const auto& c : captions) {
            QCOMPARE(Child<QLabel>(&form, c.name)->text(), QString::fromUtf8(c.text));
            QCOMPARE(Child<QLabel>(&form, c.name)->pos(), c.at);
        }
        QCOMPARE(Child<QFrame>(&form, "Panel1")->geometry(), QRect(184, 24, 185, 52));
        QCOMPARE(Child<QFrame>(&form, "Panel2")->geometry(), QRect(184, 96, 185, 28));
        const struct {
            const char* name;
            const char* panel;
            QPoint at;
        } values[] = {{"Label4", "Panel1", {16, 8}},  {"Label7", "Panel1", {104, 8}},
                      {"Label5", "Panel1", {16, 32}}, {"Label8", "Panel1", {104, 32}},
                      {"Label6", "Panel2", {16, 8}},  {"Label9", "Panel2", {104, 8}}};
        for (const auto& v : values) {
            auto* label = Child<QLabel>(&form, v.name);
            QCOMPARE(label->parentWidget()->objectName(), QString(v.panel));
            QCOMPARE(label->pos(), v.at);
            QCOMPARE(label->text(), QString("0"));
        }
        QCOMPARE(Child<QPushButton>(&form, "Button1")->text(), QString::fromUtf8("Nastavit čas"));
        QCOMPARE(Child<QPushButton>(&form, "Button1")->geometry(), QRect(32, 160, 97, 25));
        QCOMPARE(Child<QPushButton>(&form, "Button2")->text(), QString("Cancel"));
        QCOMPARE(Child<QPushButton>(&form, "Button2")->geometry(), QRect(296, 160, 75, 25));
    }

    void focusAndTabOrder() {
        TForm3 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), Child<QWidget>(&form, "Button1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Child<QWidget>(&form, "Button2"));
    }

    // The first poll reads the four outage stamps and the clock, every later one the clock only,
    // all at the address copied when the dialog was shown.
    void pollRequestsAndLabels() {
        data_->Address = 17;
        QVERIFY(OpenPolled());
        data_->Address = 18;
        QTRY_VERIFY(log_->Size() >= 3);
        QCOMPARE(SentRequests().mid(0, 10), FirstPoll + LaterPoll + LaterPoll);
        for (const scripted::Frame& f : scripted::Frames())
            QCOMPARE(f.Address(), uint8_t(17));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(log_->At(i).status, Good);
            QCOMPARE(log_->At(i).values, FakeShown);
        }
    }

    // Each row: the bytes of the module's time and date registers, and what the labels show.
    void valueTexts_data() {
        QTest::addColumn<TBytes>("time");
        QTest::addColumn<TBytes>("date");
        QTest::addColumn<QString>("timeText");
        QTest::addColumn<QString>("dateText");
        QTest::newRow("one-digit hour, two-digit minute and second")
            << TBytes{5, 7, 9, 0} << TBytes{1, 2, 0xE8, 0x07} << "9:07:05"
            << "1.2.2024";
        QTest::newRow("midnight, fourth time byte ignored")
            << TBytes{0, 0, 0, 0xAA} << TBytes{31, 12, 0xD0, 0x07} << "0:00:00"
            << "31.12.2000";
        QTest::newRow("hour 25 clamped")
            << TBytes{0, 0, 25, 0} << TBytes{9, 9, 0x33, 0x08} << "23:00:00"
            << "9.9.2099";
        QTest::newRow("everything beyond its range")
            << TBytes{60, 75, 24, 0} << TBytes{45, 13, 0xE8, 0x07} << "23:59:59"
            << "31.12.2024";
        QTest::newRow("day and month 0, year 0")
            << TBytes{255, 255, 255, 255} << TBytes{0, 0, 0, 0} << "23:59:59"
            << "0.0.0";
        QTest::newRow("largest year")
            << TBytes{59, 59, 23, 0} << TBytes{32, 12, 0xFF, 0xFF} << "23:59:59"
            << "31.12.65535";
    }
    void valueTexts() {
        QFETCH(TBytes, time);
        QFETCH(TBytes, date);
        QFETCH(QString, timeText);
        QFETCH(QString, dateText);
        Create();
        // The stamps and the clock all read the row's bytes.
        for (uint8_t reg : {RegOutageStartTime, RegOutageEndTime, RegClockTime})
            module_->registers[reg] = time;
        for (uint8_t reg : {RegOutageStartDate, RegOutageEndDate, RegClockDate})
            module_->registers[reg] = date;
        TickLog log(form_.get(), ValueLabels);
        form_->show();
        QTRY_VERIFY(log.Size() >= 1);
        QCOMPARE(log.At(0).values,
                 Shown({timeText, dateText, timeText, dateText, timeText, dateText}));
        // Each value label grows with its text, so nothing of it is cut.
        for (const QString& name : ValueLabels) {
            auto* label = Child<QLabel>(form_.get(), name.toLatin1());
            QVERIFY(label->width() >= label->sizeHint().width());
        }
    }

    // A failed request ends its poll there: labels reached keep their new texts, the rest
    // theirs; the next poll starts from the first stamp until all four have been read.
    void failureEndsThePoll_data() {
        QTest::addColumn<int>("failAt");
        QTest::addColumn<QString>("shownAtFailure");
        QTest::addColumn<QStringList>("nextPoll");
        QTest::newRow("first stamp") << 0 << Shown({"0", "0", "0", "0", "0", "0"}) << FirstPoll;
        QTest::newRow("second stamp")
            << 1 << Shown({"12:03:06", "0", "0", "0", "0", "0"}) << FirstPoll;
        QTest::newRow("last stamp")
            << 3 << Shown({"12:03:06", "3.3.2024", "14:05:09", "0", "0", "0"}) << FirstPoll;
        QTest::newRow("clock time")
            << 4 << Shown({"12:03:06", "3.3.2024", "14:05:09", "4.3.2024", "0", "0"}) << LaterPoll;
        QTest::newRow("clock date")
            << 5 << Shown({"12:03:06", "3.3.2024", "14:05:09", "4.3.2024", "9:30:07", "0"})
            << LaterPoll;
    }
    void failureEndsThePoll() {
        QFETCH(int, failAt);
        QFETCH(QString, shownAtFailure);
        QFETCH(QStringList, nextPoll);
        Create();
        module_->failAt = failAt;
        module_->failCode = 4;
        scripted::SetErrorText(4, ToCp1250(QString::fromUtf8("Modul neodpovídá")));
        TickLog log(form_.get(), ValueLabels);
        form_->show();
        QTRY_VERIFY(log.Size() >= 2);
        QCOMPARE(log.At(0).status, QString::fromUtf8(" Modul neodpovídá"));
        QCOMPARE(log.At(0).values, shownAtFailure);
        QCOMPARE(log.At(1).status, Good);
        QCOMPARE(log.At(1).values, FakeShown);
        QCOMPARE(SentRequests().mid(0, failAt + 1 + int(nextPoll.size())),
                 FirstPoll.mid(0, failAt + 1) + nextPoll);
        // Every request had its text fetched, the failed one and the good ones alike.
        QCOMPARE(scripted::CallsOf("Error").size(), scripted::Frames().size());
    }

    // The stamps are read once per opening: a later outage shows only when it is shown anew,
    // which starts from "0" again.
    void stampsOncePerOpening() {
        QVERIFY(OpenPolled());
        module_->registers[RegOutageEndTime] = {0, 0, 20, 0};
        QTRY_VERIFY(log_->Size() >= 3);
        QCOMPARE(log_->At(2).values, FakeShown);
        form_->hide();
        form_->show();
        for (const QString& name : ValueLabels)
            QCOMPARE(Child<QLabel>(form_.get(), name.toLatin1())->text(), QString("0"));
        QVERIFY(!form_->FStampsRead);
        const int shownBefore = log_->Size();
        QTRY_VERIFY(log_->Size() > shownBefore);
        QCOMPARE(log_->At(shownBefore).values,
                 Shown({"12:03:06", "3.3.2024", "20:00:00", "4.3.2024", "9:30:07", "29.2.2024"}));
    }

    // "Nastavit čas" writes the PC clock's one reading, time first, with the timer off.
    void setClock_data() {
        QTest::addColumn<QDateTime>("pc");
        QTest::addColumn<QStringList>("requests");
        const auto write = [](uint8_t reg, int d1, int d2, int d3, int d4) {
            return RequestText(CmdWriteSpecialRegister, reg, 0, d1, d2, d3, d4);
        };
        QTest::newRow("14:05:09 on 3 March 2024")
            << At(2024, 3, 3, 14, 5, 9)
            << QStringList{write(RegClockTime, 9, 5, 14, 0), write(RegClockDate, 3, 3, 0xE8, 7)};
        QTest::newRow("milliseconds dropped")
            << At(2024, 3, 3, 14, 5, 9, 999)
            << QStringList{write(RegClockTime, 9, 5, 14, 0), write(RegClockDate, 3, 3, 0xE8, 7)};
        QTest::newRow("year 2000")
            << At(2000, 1, 1, 0, 0, 0)
            << QStringList{write(RegClockTime, 0, 0, 0, 0), write(RegClockDate, 1, 1, 0xD0, 0x07)};
        QTest::newRow("last second of 2099") << At(2099, 12, 31, 23, 59, 59)
                                             << QStringList{write(RegClockTime, 59, 59, 23, 0),
                                                            write(RegClockDate, 31, 12, 0x33, 8)};
    }
    void setClock() {
        QFETCH(QDateTime, pc);
        QFETCH(QStringList, requests);
        QVERIFY(OpenPolled());
        int readings = 0;
        form_->PcClock = [&] {
            ++readings;
            return pc;
        };
        QList<bool> timerDuringWrites;
        module_->onRequest = [&](const scripted::Frame&) {
            timerDuringWrites << form_->Timer1->isActive();
        };
        StatusLog status(form_.get());
        const qsizetype sent = scripted::Frames().size();
        Click(form_.get(), "Button1");
        QCOMPARE(SentRequests().mid(sent), requests);
        QCOMPARE(readings, 1);
        QCOMPARE(timerDuringWrites, QList<bool>({false, false}));
        QCOMPARE(status.Texts(), QStringList{ClockSet});
        QVERIFY(form_->Timer1->isActive());
        // The next poll replaces the text and shows the clock as written.
        QTRY_VERIFY(status.Texts().size() >= 2);
        QCOMPARE(status.Texts().at(1), Good);
        QCOMPARE(Value("Label6"), pc.time().toString("H:mm:ss"));
        QCOMPARE(Value("Label9"), pc.date().toString("d.M.yyyy"));
    }

    // A failed time write sends no date; a failed date write leaves the time written. Either
    // way the failure's text shows and polling goes on.
    void setClockFails_data() {
        QTest::addColumn<int>("failing"); // 0: the time write, 1: the date write
        QTest::newRow("time refused") << 0;
        QTest::newRow("date refused") << 1;
    }
    void setClockFails() {
        QFETCH(int, failing);
        QVERIFY(OpenPolled());
        form_->PcClock = [] { return At(2024, 3, 3, 14, 5, 9); };
        scripted::SetErrorText(7, ToCp1250(QString::fromUtf8("Příkaz odmítnut")));
        const int sent = int(scripted::Frames().size());
        module_->failAt = sent + failing;
        module_->failCode = 7;
        StatusLog status(form_.get());
        Click(form_.get(), "Button1");
        QCOMPARE(SentRequests().mid(sent).size(), failing + 1);
        QCOMPARE(status.Texts(), QStringList{QString::fromUtf8(" Příkaz odmítnut")});
        QVERIFY(form_->Timer1->isActive());
        QTRY_VERIFY(status.Texts().size() >= 2);
        QCOMPARE(status.Texts().at(1), Good);
        QCOMPARE(Value("Label6"), failing ? QString("14:05:09") : QString("9:30:07"));
        QCOMPARE(Value("Label9"), QString("29.2.2024"));
    }

    // With the link down every tick and "Nastavit čas" show the not-connected text, nothing is
    // sent, the labels keep "0" and the button leaves the timer running.
    void notConnected_data() { linkdown::AddRows(); }
    void notConnected() {
        Create();
        linkdown::TakenDown down(*data_);
        TickLog log(form_.get(), ValueLabels);
        form_->show();
        QTRY_VERIFY(log.Size() >= 2);
        Click(form_.get(), "Button1");
        QVERIFY(form_->Timer1->isActive());
        QTRY_VERIFY(log.Size() >= 4);
        for (int i = 0; i < log.Size(); ++i) {
            QCOMPARE(log.At(i).status, NotConnected);
            QCOMPARE(log.At(i).values, Shown({"0", "0", "0", "0", "0", "0"}));
        }
        QVERIFY(scripted::Frames().empty());
    }

    void noRecord() {
        form_ = std::make_unique<TForm3>();
        form_->show();
        QSignalSpy ticks(form_->Timer1, &QTimer::timeout);
        StatusLog status(form_.get());
        Click(form_.get(), "Button1");
        QTRY_VERIFY(ticks.count() >= 2);
        QVERIFY(status.Texts().isEmpty());
        QVERIFY(scripted::Calls().empty());
    }

    void cancelStopsTheTimerAndCloses() {
        QVERIFY(OpenPolled());
        const qsizetype sent = scripted::Frames().size();
        Click(form_.get(), "Button2");
        QVERIFY(!form_->isVisible());
        QVERIFY(!form_->Timer1->isActive());
        QCOMPARE(form_->result(), int(QDialog::Rejected));
        QCOMPARE(scripted::Frames().size(), sent);
    }
};

QTEST_MAIN(TestRTC)
#include "test_rtc.moc"
