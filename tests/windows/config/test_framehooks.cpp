// The frame's hooks for dialogs that lock buttons while writing and enable controls by more
// than the image, on a small dialog of one configuration byte.
#include <QTest>
#include <memory>

#include "ConfigByteDialog.h"
#include "ConfigTest.h"
#include "FakeModule.h"

using namespace wintest;
using namespace configtest;

namespace {
// A one-byte dialog (the address register) that logs its ZapisOkno and ShowEnabling calls and asks
// the frame to lock buttons while writing.
class LockingDialog : public TConfigByteDialog {
  public:
    LockingDialog() : TConfigByteDialog(nullptr, "Locking", 300, 100, 50, {}, {}) {
        PlaceButtons(0, 75, 150, 225, 40);
    }
    // It leaves the configuration unchanged and only sets a blank status.
    void PrectiOkno(TModuleConfig&) override { SetStatus(" "); }
    void ZapisOkno(TModuleConfig configuration) override {
        calls << "ZapisOkno " + QString::number(configuration.ModuleAddress);
    }
    QStringList calls;

  protected:
    // A single byte, so every read or write is one register.
    std::vector<TConfigByte> Bytes(TModuleConfig& configuration) const override {
        return {{RegCfgAddress, &configuration.ModuleAddress}};
    }
    void ShowEnabling() override {
        calls << "ShowEnabling " + QString::number(FConfig.ModuleAddress);
    }
    bool LocksButtonsWhileWriting() const override { return true; }
};

// "Přečíst", "Ok", "Cancel" and "Zapsat": which are enabled.
QString Enabled(QWidget* form) {
    QString out;
    for (const char* b : {"Button2", "Button3", "Button4", "Button1"})
        out += Child<QPushButton>(form, b)->isEnabled() ? "1" : "0";
    return out;
}
} // namespace

class TestFrameHooks : public QObject {
    Q_OBJECT

    std::unique_ptr<TData> data_;

  private slots:
    void init() { data_ = NewRecord(); }
    void cleanup() { Disconnect(*data_); }

    void showEnablingComesBeforeZapisOkno() {
        data_->Config.ModuleAddress = 9;
        LockingDialog form;
        form.FData = data_.get();
        form.show();
        // show() runs ShowEnabling before ZapisOkno, and both already see address 9 copied from
        // the record into FConfig.
        QCOMPARE(form.calls, (QStringList{"ShowEnabling 9", "ZapisOkno 9"}));
    }

    void buttonsLockedOnlyWhileWriting_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("failing"); // -1: none
        QTest::addColumn<QString>("during");
        // "0001" means only Zapsat stays enabled during a write, even one whose first request (the
        // write) or second request (the read-back) fails; a read locks nothing.
        QTest::newRow("write") << "Button1" << -1 << "0001";
        QTest::newRow("failed write") << "Button1" << 0 << "0001";
        QTest::newRow("failed read-back") << "Button1" << 1 << "0001";
        QTest::newRow("read") << "Button2" << -1 << "1111";
    }
    void buttonsLockedOnlyWhileWriting() {
        QFETCH(QString, button);
        QFETCH(int, failing);
        QFETCH(QString, during);
        Connect(*data_);
        FakeModule module;
        // FailRequest makes request number failing fail with code 4.
        if (failing >= 0) module.FailRequest(size_t(failing), 4);
        LockingDialog form;
        form.FData = data_.get();
        form.show();
        QStringList states;
        // The callback records the button states at each request, while the operation is still
        // running.
        module.OnRequest([&](size_t, const scripted::Frame&) { states << Enabled(&form); });
        Click(&form, qPrintable(button));
        QVERIFY(!states.isEmpty());
        for (const QString& s : states)
            QCOMPARE(s, during);
        // Once the click returns, all four buttons are enabled again, also after a failure.
        QCOMPARE(Enabled(&form), QString("1111"));
    }
};

QTEST_MAIN(TestFrameHooks)
#include "test_framehooks.moc"
