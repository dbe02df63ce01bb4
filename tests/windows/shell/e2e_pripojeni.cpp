// The connection dialog through the real drivers to velkor-sim: RavelA on a pseudo-terminal
// seen as COM1, RavelE over UDP on loopback. Lives beside the real drivers in build/bin.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "LibraryMapped.h"
#include "Pripojeni.h"
#include "Ravelxx.h"

namespace {

// The success text that Panel1 shows ahead of the module's identity; the tests compare the panel
// with this text plus the identity, and treat a panel that does not start with it as a failed
// connection.
const QString Connected = QString::fromUtf8("Připojení úspěšně inicializováno. Připojen modul   ");

// Looks up a named descendant of type W; a missing widget stops the whole run through qFatal
// instead of returning null, so callers use the result without checks.
template <typename W> W* Child(QWidget* root, const char* name) {
    W* w = root->findChild<W*>(name);
    if (!w) qFatal("no child %s", name);
    return w;
}

} // namespace

class E2eConnection : public QObject {
    Q_OBJECT
  private slots:
    // Runs once for all tests: the simulator is started and its output read up to "ready", then
    // the pseudo-terminal is published as RAVEL_COM1 before any test presses the connect button.
    void initTestCase() {
        sim_.setProgram(VELKOR_SIM);
        // Port 0 lets the system choose a free UDP port, so the real port has to be read back from
        // the simulator's output instead of being fixed here.
        sim_.setArguments(
            {"--pty", "--udp", "127.0.0.1:0", "--model", "VLK4C20A", "--version", "2.31"});
        // The simulator's stderr goes straight to the test's stderr, while its stdout stays
        // readable for the lines parsed below.
        sim_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sim_.start();
        QVERIFY2(sim_.waitForStarted(), qPrintable(sim_.errorString()));
        // It prints where it listens, then "ready".
        for (QString line; line != "ready";) {
            // A line can arrive in pieces, so the loop waits until a whole one is buffered; each
            // wait may last 10 s, and a timeout fails the test case.
            while (!sim_.canReadLine())
                QVERIFY2(sim_.waitForReadyRead(10000), "velkor-sim did not get ready");
            line = QString::fromLocal8Bit(sim_.readLine()).trimmed();
            if (line.startsWith("pty ")) pty_ = line.mid(4);
            if (line.startsWith("udp ")) udpPort_ = line.section(':', -1);
        }
        QVERIFY(!pty_.isEmpty() && !udpPort_.isEmpty());
        qputenv("RAVEL_COM1", pty_.toLocal8Bit());

        // The dialog writes into data_, a member that outlives it, so each test can read the
        // record after pressing the button.
        InitData(&data_);
        dialog_ = std::make_unique<TFormPripojeni>();
        dialog_->FData = &data_;
        dialog_->show();
    }

    // The dialog goes first, then a link left open by the last test is closed through its driver
    // while the simulator still runs, then the simulator is stopped.
    void cleanupTestCase() {
        dialog_.reset();
        if (IsConnected(&data_)) DriverDone(data_.InterfaceType, data_.Handle);
        sim_.terminate();
        sim_.waitForFinished(5000);
    }

    // The defaults of a first start reach the module at once.
    void comPortWithTheDefaults() {
        QCOMPARE(Child<QComboBox>(dialog_.get(), "ComboBox2")->currentIndex(), 0);
        QCOMPARE(Child<QLineEdit>(dialog_.get(), "Edit2")->text(), QString("1"));
        QTest::mouseClick(Child<QPushButton>(dialog_.get(), "Button1"), Qt::LeftButton);
        QCOMPARE(Child<QLabel>(dialog_.get(), "Panel1")->text(), Connected + "VLK4C20A v.2.31");
        QCOMPARE(data_.ModuleId, std::string("VLK4C20A v.2.31"));
        QCOMPARE(data_.Connected, uint8_t(1));
        QVERIFY(data_.Handle != 0);
    }

    // No module answers at address 7: the driver's own text, and the link is closed again.
    void noModuleAtTheAddress() {
        Child<QLineEdit>(dialog_.get(), "Edit1")->setText("7");
        QTest::mouseClick(Child<QPushButton>(dialog_.get(), "Button1"), Qt::LeftButton);
        const QString panel = Child<QLabel>(dialog_.get(), "Panel1")->text();
        QVERIFY2(!panel.isEmpty() && !panel.startsWith(Connected), qPrintable(panel));
        QCOMPARE(data_.Connected, uint8_t(0));
        // The failed attempt leaves the address of the earlier successful connection in the
        // record.
        QCOMPARE(data_.Address, uint8_t(1));
        QVERIFY(!DriverBound());
        QVERIFY(!scripted::LibraryMapped("RavelA.DLL"));
    }

    void lanConverterOverUdp() {
        auto* kinds = Child<QComboBox>(dialog_.get(), "ComboBox2");
        // setCurrentIndex does not emit activated, which Qt emits only for user interaction, so
        // the signal is sent by hand to make the dialog switch its rows to the LAN converter.
        kinds->setCurrentIndex(ikLanConverter);
        emit kinds->activated(ikLanConverter);
        Child<QLineEdit>(dialog_.get(), "Edit1")->setText("1");
        Child<QLineEdit>(dialog_.get(), "Edit2")->setText("127.0.0.1");
        Child<QLineEdit>(dialog_.get(), "Edit3")->setText(udpPort_);
        Child<QLineEdit>(dialog_.get(), "Edit4")->setText("1000");
        QTest::mouseClick(Child<QPushButton>(dialog_.get(), "Button1"), Qt::LeftButton);
        QCOMPARE(Child<QLabel>(dialog_.get(), "Panel1")->text(), Connected + "VLK4C20A v.2.31");
        QCOMPARE(data_.InterfaceType, ikLanConverter);
        QCOMPARE(data_.Connected, uint8_t(1));
    }

  private:
    QProcess sim_;
    QString pty_, udpPort_;
    TData data_{};
    std::unique_ptr<TFormPripojeni> dialog_;
};

QTEST_MAIN(E2eConnection)
#include "e2e_pripojeni.moc"
