// The clock and restart dialogs through the real COM-port driver to velkor-sim on a
// pseudo-terminal: a module clock that stands still, setting it, and the guarded restart.
#include <QTest>
#include <memory>

#include "Commands.h"
#include "LiveTest.h"
#include "ModuleLink.h"
#include "QtText.h"
#include "RTC.h"
#include "Request.h"
#include "RestartModulu.h"
#include "WindowTest.h"

using namespace wintest;

namespace {
const QStringList ValueLabels = {"Label4", "Label7", "Label5", "Label8", "Label6", "Label9"};

QString Shown(const QStringList& texts) {
    return texts.join("");
}

QString TextOf(uint32_t code) {
    return " " + FromCp1250(ResultText(ikComNorlink, code));
}

constexpr uint32_t Refused = 5; // the driver's code of a module's refusal
} // namespace

class TestClockRestartE2E : public QObject {
    Q_OBJECT

    TData data_{};
    std::unique_ptr<SimProcess> sim_;
    std::unique_ptr<ModuleLink> link_;

    // velkor-sim with the options, and the record connected to it as the connection dialog
    // leaves it.
    bool StartModule(std::vector<std::string> options) {
        options.push_back("--pty");
        sim_ = std::make_unique<SimProcess>(std::move(options));
        if (!sim_->Ready()) return false;
        link_ = std::make_unique<ModuleLink>(ikComNorlink, *sim_);
        if (!link_->Open()) return false;
        data_.InterfaceType = ikComNorlink;
        data_.Handle = link_->handle;
        data_.Connected = 1;
        return true;
    }

  private slots:
    void init() { InitData(&data_); }
    void cleanup() {
        link_.reset();
        sim_.reset();
        QVERIFY(scripted::Calls().empty()); // only the real driver was spoken to
    }

    void clock() {
        QVERIFY(StartModule({"--clock", "2024-03-03 14:05:09"}));
        TForm3 form;
        form.FData = &data_;
        livetest::TickLog log(&form, ValueLabels);
        form.show();
        QTRY_VERIFY(log.Size() >= 1);
        // The outage began 1 h 2 min 3 s before the module started and ended when it started.
        QCOMPARE(log.At(0).status, TextOf(0));
        QCOMPARE(log.At(0).values,
                 Shown({"13:03:06", "3.3.2024", "14:05:09", "3.3.2024", "14:05:09", "3.3.2024"}));

        form.PcClock = [] { return QDateTime(QDate(2031, 7, 19), QTime(8, 30, 0)); };
        Click(&form, "Button1");
        QCOMPARE(Status(&form), QString::fromUtf8(" Čas nastaven"));
        int next = log.Size();
        QTRY_VERIFY(log.Size() > next);
        QCOMPARE(log.At(next).status, TextOf(0));
        QCOMPARE(log.At(next).values,
                 Shown({"13:03:06", "3.3.2024", "14:05:09", "3.3.2024", "8:30:00", "19.7.2031"}));

        // The module takes no year beyond 2099: the time is written, the date is refused.
        form.PcClock = [] { return QDateTime(QDate(2100, 1, 2), QTime(6, 7, 8)); };
        Click(&form, "Button1");
        QCOMPARE(Status(&form), TextOf(Refused));
        next = log.Size();
        QTRY_VERIFY(log.Size() > next);
        QCOMPARE(log.At(next).values,
                 Shown({"13:03:06", "3.3.2024", "14:05:09", "3.3.2024", "6:07:08", "19.7.2031"}));
    }

    // The module takes the guard and restarts; one that refuses the restart shows why.
    void restart_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("restarts") << false;
        QTest::newRow("restart refused") << true;
    }
    void restart() {
        QFETCH(bool, refused);
        std::vector<std::string> options;
        if (refused) options = {"--refuse", "1:255"};
        QVERIFY(StartModule(options));
        TFormRestartModulu form;
        form.FData = &data_;
        form.show();
        Click(&form, "Button1");
        QCOMPARE(Status(&form),
                 refused ? TextOf(Refused) : QString::fromUtf8(" Modul restartován."));
        QVERIFY(form.isVisible());
        const ModuleReply status = link_->Request(CmdReadSpecialRegister, RegStatus);
        QCOMPARE(status.err, uint8_t(0));
        QCOMPARE(bool(status.Value() >> StatusBitRST & 1), !refused);
    }
};

QTEST_MAIN(TestClockRestartE2E)
#include "test_clock_restart_e2e.moc"
