// The restart dialog against the scripted driver: the one guarded request, its texts, the link
// down, and that Enter or "Cancel" close it without a request.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <memory>

#include "Commands.h"
#include "ConfigTest.h"
#include "LinkDown.h"
#include "QtText.h"
#include "Request.h"
#include "RestartModulu.h"

using namespace wintest;
using configtest::RequestText;
using configtest::SentRequests;

namespace {
// Expected status after a successful request; it is compared whole, so the leading space is part
// of the text.
const QString Restarted = QString::fromUtf8(" Modul restartován.");
// The guard value split into four data bytes, which the write carries as D1 to D4.
const TDataBytes Guard = SplitValue(RestartGuard);
// The one request text every click must produce: a write of the guard bytes to the restart
// register. The text carries no address, so frames are checked for that separately.
const QString RestartRequest =
    RequestText(CmdWriteIoRegister, RegRestart, 0, Guard.D1, Guard.D2, Guard.D3, Guard.D4);
} // namespace

// Each slot runs between init and cleanup, so every test starts on a new record and an unconnected
// link.
class TestRestart : public WindowCase<TFormRestartModulu> {
    Q_OBJECT

  private slots:
    // A new record per test keeps address, handle and connected flag from leaking between tests.
    void init() { data_ = NewRecord(); }
    void cleanup() {
        // The form is destroyed first, while the record it was opened on is still connected.
        form_.reset();
        Disconnect(*data_);
    }

    // Built without a record or link: only texts, geometry and fonts are checked.
    void layout() {
        TFormRestartModulu form;
        QCOMPARE(form.windowTitle(), QString(" Restart modulu"));
        QCOMPARE(form.size(), QSize(329, 144));
        auto* label = Child<QLabel>(&form, "Label1");
        QCOMPARE(label->text(), QString("Opravdu chcete restartovat modul?"));
        QCOMPARE(label->pos(), QPoint(48, 32));
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().pixelSize(), 13);
        // The bold label must be at least as wide as its text needs, so no character is cut.
        QVERIFY(label->width() >= label->sizeHint().width());
        auto* restart = Child<QPushButton>(&form, "Button1");
        auto* cancel = Child<QPushButton>(&form, "Button2");
        QCOMPARE(restart->text(), QString("Restartovat"));
        QCOMPARE(restart->geometry(), QRect(56, 80, 75, 25));
        QCOMPARE(cancel->text(), QString("Cancel"));
        QCOMPARE(cancel->geometry(), QRect(200, 80, 75, 25));
        // Neither button is default, so Enter acts only on the button holding the focus, which
        // enterCloses relies on.
        QVERIFY(!restart->isDefault());
        QVERIFY(!cancel->isDefault());
        // A new form shows no status text.
        QCOMPARE(Status(&form), QString());
    }

    // "Cancel" holds the focus: Enter closes the dialog and sends nothing.
    void enterCloses() {
        Connect(*data_);
        Open();
        // Focus is only meaningful once the window is active; without this wait the focus check
        // could see no widget.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QCOMPARE(QApplication::focusWidget(), Child<QWidget>(form_.get(), "Button2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!form_->isVisible());
        // Enter on "Cancel" rejects the dialog rather than accepting it.
        QCOMPARE(form_->result(), int(QDialog::Rejected));
        QVERIFY(scripted::Frames().empty());
    }

    // Each click sends the guarded request to the record's address at that moment and the
    // dialog stays open with the link as it was.
    void restartRequest() {
        // Interface and handle 5 are set here so that the unchanged link can be checked after both
        // clicks.
        Connect(*data_, ikComNorlink, 5);
        data_->Address = 9;
        Open();
        Click(form_.get(), "Button1");
        // The address changes between the clicks, so the second frame shows whether the address is
        // read per click or once at opening.
        data_->Address = 30;
        Click(form_.get(), "Button1");
        QCOMPARE(SentRequests(), QStringList({RestartRequest, RestartRequest}));
        QCOMPARE(scripted::Frames().at(0).Address(), uint8_t(9));
        QCOMPARE(scripted::Frames().at(1).Address(), uint8_t(30));
        // Error is called once for each request, even though both succeeded.
        QCOMPARE(scripted::CallsOf("Error").size(), size_t(2)); // its text also on success
        QCOMPARE(Status(form_.get()), Restarted);
        QVERIFY(form_->isVisible());
        QCOMPARE(data_->Connected, uint8_t(1));
        // The handle is still the one Connect set: a request neither reconnects nor closes the
        // link.
        QCOMPARE(data_->Handle, 5u);
        QVERIFY(scripted::CallsOf("Done").empty());
    }

    // The guard also travels inside a Modbus frame.
    void restartOverModbus() {
        // The same request routed over Modbus instead of COM.
        Connect(*data_, ikComModbus);
        Open();
        Click(form_.get(), "Button1");
        // Modbus frames are tagged with library 'F'; the request text inside is unchanged.
        QCOMPARE(scripted::Frames().at(0).library, 'F');
        QCOMPARE(SentRequests(), QStringList{RestartRequest});
        QCOMPARE(Status(form_.get()), Restarted);
    }

    void failure_data() {
        QTest::addColumn<uint>("code");
        // An empty text means no error text is set for this code.
        QTest::addColumn<QString>("text"); // the driver's text, empty: left unset
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused") << 3u << QString::fromUtf8("Modul odmítl příkaz")
                                 << QString::fromUtf8(" Modul odmítl příkaz");
        // Without a driver text, the status falls back to " Error " followed by the code, giving "
        // Error 2".
        QTest::newRow("time-out, no text of its own") << 2u << QString() << " Error 2";
    }
    void failure() {
        QFETCH(uint, code);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Connect(*data_);
        if (!text.isEmpty()) scripted::SetErrorText(code, ToCp1250(text));
        // Only one reply is queued, so just the first request fails and the second click gets a
        // normal success.
        scripted::QueueReply(scripted::Fail(code));
        Open();
        // The log records only texts set after it is made, so it holds just what the click shows.
        StatusLog log(form_.get());
        Click(form_.get(), "Button1");
        QCOMPARE(log.Texts(), QStringList{shown});
        QCOMPARE(SentRequests(), QStringList{RestartRequest}); // nothing retried
        QVERIFY(form_->isVisible());
        QCOMPARE(data_->Connected, uint8_t(1));
        // A second click tries again.
        Click(form_.get(), "Button1");
        QCOMPARE(Status(form_.get()), Restarted);
    }

    void notConnected_data() { linkdown::AddRows(); }
    void notConnected() {
        Connect(*data_);
        // Takes the link down in the way the current row from AddRows describes.
        linkdown::TakenDown down(*data_);
        Open();
        Click(form_.get(), "Button1");
        QCOMPARE(Status(form_.get()), QString::fromUtf8(NotConnectedText));
        // Not even Error is called: the link check happens before any driver call.
        QVERIFY(scripted::Calls().empty());
    }

    // The form has no record, so a click shows nothing and calls nothing.
    void noRecord() {
        form_ = std::make_unique<TFormRestartModulu>();
        form_->show();
        Click(form_.get(), "Button1");
        QCOMPARE(Status(form_.get()), QString());
        QVERIFY(scripted::Calls().empty());
    }

    void cancelCloses() {
        Connect(*data_);
        Open();
        Click(form_.get(), "Button2");
        QVERIFY(!form_->isVisible());
        QCOMPARE(form_->result(), int(QDialog::Rejected));
        // "Cancel" rejects the dialog and sends no frame.
        QVERIFY(scripted::Frames().empty());
    }
};

QTEST_MAIN(TestRestart)
#include "test_restart.moc"
