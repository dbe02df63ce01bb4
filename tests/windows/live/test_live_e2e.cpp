// Both live windows through the real LAN converter driver against velkor-sim over UDP.
#include <QSet>
#include <QTest>
#include <memory>

#include "LiveSim.h"
#include "LiveTest.h"
#include "OkamDIN.h"
#include "QtText.h"
#include "Request.h"
#include "StatReg.h"

using livetest::TickLog;

namespace {
const QStringList InputLabels = {"Label33", "Label34", "Label35", "Label36",
                                 "Label9",  "Label10", "Label11", "Label12"};
const QStringList StatusLabels = livetest::LabelRange(33, 32);
} // namespace

class TestLiveE2E : public QObject {
    Q_OBJECT

    SimProcess sim_;
    TData data_{};
    QString okText_;

  private slots:
    void initTestCase() {
        const QString where = sim_.StartUdp(VELKOR_SIM_PATH);
        QVERIFY2(!where.isEmpty(), "velkor-sim did not say where it listens");
        InitData(&data_);
        QCOMPARE(OpenUdpLink(data_, where), 0u);
        okText_ = " " + FromCp1250(ResultText(data_.InterfaceType, 0));
    }
    void cleanupTestCase() {
        CloseLink(data_);
        sim_.Stop();
    }

    // The module's inputs change over time: the window shows more than one state of them.
    void inputsChange() {
        TForm11 form;
        form.FData = &data_;
        TickLog log(&form, InputLabels);
        form.show();
        QSet<QString> seen;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (int i = 0; i < log.Size(); ++i)
                    seen.insert(log.At(i).values);
                return seen.size() >= 2;
            }(),
            20000);
        for (int i = 0; i < log.Size(); ++i)
            QCOMPARE(log.At(i).status, okText_);
    }

    void statusRegisterPollsAndClears() {
        TForm15 form;
        form.FData = &data_;
        TickLog log(&form, StatusLabels);
        form.show();
        QTRY_VERIFY(log.Size() >= 1);
        QCOMPARE(log.At(0).status, okText_);
        // A module fresh from power-on holds PWR (bit 4) until the register is cleared.
        const int pwr = 4;
        QCOMPARE(log.At(0).values.at(pwr), QChar('1'));
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QCOMPARE(log.Size(), 1);
        QTRY_VERIFY(log.Size() >= 2);
        QCOMPARE(log.At(1).status, okText_);
        QCOMPARE(log.At(1).values.at(pwr), QChar('0'));
    }
};

QTEST_MAIN(TestLiveE2E)
#include "test_live_e2e.moc"
