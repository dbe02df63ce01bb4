// The live counters window through the real COM port driver against velkor-sim on a
// pseudo-terminal: the counters move, and stop, clear and start take effect; the one-second
// pauses are the real ones.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QRegularExpression>

#include "CounterLog.h"
#include "LiveSim.h"
#include "QtText.h"
#include "Ravelxx.h"
#include "Request.h"

using TickLog = cnttest::GridLog;

namespace {
constexpr int ComPort = 1;
constexpr int Timeout = 30000;
constexpr int CycleTicks = 59;

// The pulse count of input 0 and its total consumption, as the grid stood at tick i.
QString Count(const TickLog& log, int i) {
    return log.At(i).columns[3][0];
}
QString Total(const TickLog& log, int i) {
    return log.At(i).columns[5][0];
}
int IndexOf(const TickLog& log, const QString& text, int from = 0) {
    for (int i = from; i < log.Size(); ++i)
        if (log.At(i).status == text) return i;
    return -1;
}
} // namespace

class TestOkamCNTE2E : public QObject {
    Q_OBJECT

    SimProcess sim_;
    TData data_{};
    QString okText_;

    // Shows the window on the record and waits for a full cycle with input 0 counting.
    void ShowCounting(TForm6& form, const TickLog& log) {
        form.FData = &data_;
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(log.Size() > CycleTicks && Count(log, log.Size() - 1) != "0",
                                 Timeout);
    }

  private slots:
    void initTestCase() {
        const QString pty =
            sim_.Start(VELKOR_SIM_PATH, {"--pty", "--rates", "20,0,0,0,0,0,0,0"}, "pty");
        QVERIFY2(!pty.isEmpty(), "velkor-sim did not say where it listens");
        qputenv(("RAVEL_COM" + std::to_string(ComPort)).c_str(), pty.toLocal8Bit());
        InitData(&data_);
        data_.InitParams[0] = ComPort;
        uint32_t handle = 0;
        QCOMPARE(DriverInit(ikComNorlink, handle, data_.InitParams), 0u);
        data_.Handle = handle;
        data_.Connected = 1;
        QCOMPARE(DriverSetConfig(ikComNorlink, handle, 9600, 1000, 2, 0), 0u);
        data_.ModuleId = "VLK8C30A v.1.00"; // the simulator's default model
        okText_ = " " + FromCp1250(ResultText(ikComNorlink, 0));
    }
    void cleanupTestCase() {
        CloseLink(data_);
        sim_.Stop();
    }

    void countersMoveStopClearAndStart() {
        TForm6 form;
        form.FData = &data_;
        TickLog log(&form);
        form.show();

        // Counting: the count and the total of input 0 grow from cycle to cycle.
        QTRY_VERIFY_WITH_TIMEOUT(log.Size() > 3 * CycleTicks && Count(log, log.Size() - 1) != "0",
                                 Timeout);
        const int early = log.Size() - 1;
        QTRY_VERIFY_WITH_TIMEOUT(log.Size() > early + 2 * CycleTicks, Timeout);
        const int late = log.Size() - 1;
        QVERIFY(Count(log, late).toUInt() > Count(log, early).toUInt());
        QVERIFY(Total(log, late) != Total(log, early));
        QCOMPARE(log.At(late).status, okText_);

        // Stopped: the count stands still.
        QTest::mouseClick(form.Button10, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(IndexOf(log, QString::fromUtf8(" Čítač zastaven")) >= 0, Timeout);
        const int stopped = IndexOf(log, QString::fromUtf8(" Čítač zastaven"));
        QTRY_VERIFY_WITH_TIMEOUT(log.Size() > stopped + 3 * CycleTicks, Timeout);
        const QString still = Count(log, stopped + CycleTicks + 1);
        QVERIFY(still != "0");
        QCOMPARE(Count(log, log.Size() - 1), still);

        // Cleared: 0 from the next read of the count on.
        QTest::mouseClick(form.Button8, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(IndexOf(log, QString::fromUtf8(" Čítač vynulován")) >= 0, Timeout);
        const int cleared = IndexOf(log, QString::fromUtf8(" Čítač vynulován"));
        QTRY_VERIFY_WITH_TIMEOUT(log.Size() > cleared + 2 * CycleTicks, Timeout);
        for (int i = cleared + CycleTicks + 1; i < log.Size(); ++i)
            QCOMPARE(Count(log, i), QString("0"));

        // Started again: it counts from 0.
        QTest::mouseClick(form.Button9, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(IndexOf(log, QString::fromUtf8(" Čítač spuštěn")) >= 0, Timeout);
        QTRY_VERIFY_WITH_TIMEOUT(Count(log, log.Size() - 1) != "0", Timeout);
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }

    // Clearing everything brings every count and value of the module back to 0.
    void clearAll() {
        TForm6 form;
        TickLog log(&form);
        ShowCounting(form, log);
        // Input 0's counter stopped first, so nothing counts after the clear.
        QTest::mouseClick(form.Button10, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(IndexOf(log, QString::fromUtf8(" Čítač zastaven")) >= 0, Timeout);
        QTest::mouseClick(form.Button11, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(IndexOf(log, QString::fromUtf8(" Modul vynulován")) >= 0, Timeout);
        const int cleared = IndexOf(log, QString::fromUtf8(" Modul vynulován"));
        QTRY_VERIFY_WITH_TIMEOUT(log.Size() > cleared + CycleTicks + 2, Timeout);
        const int after = log.Size() - 1;
        QCOMPARE(Count(log, after), QString("0"));
        QCOMPARE(Total(log, after).remove(QRegularExpression("[.,]")), QString("0000000000"));
        QCOMPARE(log.At(after).status, okText_);
        // Start input 0 again for whoever comes next.
        QTest::mouseClick(form.Button9, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(IndexOf(log, QString::fromUtf8(" Čítač spuštěn")) >= 0, Timeout);
    }
    // A value confirmed with Enter in "Hodnota" changes nothing in the module.
    void enterInTheValueClearsNothing() {
        TForm6 form;
        TickLog log(&form);
        ShowCounting(form, log);
        const uint before = Count(log, log.Size() - 1).toUInt();
        form.Edit1->setFocus();
        form.Edit1->clear();
        QTest::keyClicks(form.Edit1, "1000");
        QTest::keyClick(form.Edit1, Qt::Key_Return);
        const int pressed = log.Size();
        QTRY_VERIFY_WITH_TIMEOUT(log.Size() > pressed + 2 * CycleTicks, Timeout);
        QCOMPARE(IndexOf(log, QString::fromUtf8(" Počet impulsů vynulován"), pressed), -1);
        for (int i = pressed; i < log.Size(); ++i)
            QVERIFY2(Count(log, i).toUInt() >= before, qPrintable(Count(log, i)));
        QVERIFY(form.isVisible());
    }
};

QTEST_MAIN(TestOkamCNTE2E)
#include "test_okamcnt_e2e.moc"
