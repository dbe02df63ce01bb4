// A click that comes in while a polling window waits for a slow module is handled before the
// window's next tick: "Cancel" pressed during the last request of a tick closes the window
// before another request goes out, whether the reply took most of the interval or more, and
// whether the click comes from the window system or was posted to the button.
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <qpa/qwindowsysteminterface.h>
#include <thread>

#include "OkamCNT.h"
#include "OkamDIN.h"
#include "RTC.h"
#include "StatReg.h"
#include "WindowTest.h"

using namespace wintest;

namespace {

using MakeWindow = std::function<std::unique_ptr<TPollingWindow>()>;

template <typename W> MakeWindow Make() {
    return [] { return std::make_unique<W>(); };
}

QPushButton* CancelOf(QWidget* window) {
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == "Cancel") return button;
    qFatal("no Cancel in %s", window->metaObject()->className());
}

// Pressed and released over the button, queued: handled when the event loop next gets to it.
void PostClick(QPushButton* button) {
    const QPointF at = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(at);
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// The same click as the platform hands it over, through the window system's own queue.
void QueueSystemClick(QPushButton* button) {
    QWidget* window = button->window();
    const QPoint at = button->mapTo(window, button->rect().center());
    const QPointF global = window->mapToGlobal(at);
    using System = QWindowSystemInterface;
    System::handleMouseEvent<System::AsynchronousDelivery>(window->windowHandle(), at, global,
                                                           Qt::LeftButton, Qt::LeftButton,
                                                           QEvent::MouseButtonPress);
    System::handleMouseEvent<System::AsynchronousDelivery>(window->windowHandle(), at, global,
                                                           Qt::NoButton, Qt::LeftButton,
                                                           QEvent::MouseButtonRelease);
}

using Clicker = void (*)(QPushButton*);

struct Window {
    const char* name;
    MakeWindow make;
    int last;       // the request that ends a tick
    int intervalMs; // the timer's
};

} // namespace

Q_DECLARE_METATYPE(MakeWindow)
Q_DECLARE_METATYPE(Clicker)

class TestPollingInput : public QObject {
    Q_OBJECT

  private slots:
    void cancelDuringARequestClosesBeforeTheNext_data() {
        QTest::addColumn<MakeWindow>("make");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("replyMs"); // how long every reply takes
        QTest::addColumn<Clicker>("click");
        const Window windows[] = {
            // One request a tick.
            {"digital inputs", Make<TForm11>(), 3, 100},
            {"status register", Make<TForm15>(), 2, 500},
            // The first tick reads the four outage stamps and the clock.
            {"clock", Make<TForm3>(), 6, 200},
            // The timer runs 5 ms after each tick; steps 0 to 2 are one request each.
            {"live counters", Make<TForm6>(), 3, 5},
        };
        const struct {
            const char* name;
            Clicker click;
        } clicks[] = {{"window system", QueueSystemClick}, {"posted", PostClick}};
        for (const Window& w : windows)
            for (const auto& c : clicks)
                for (const auto& [reply, tenths] : {std::pair{"0.9 T", 9}, {"1.5 T", 15}})
                    QTest::addRow("%s, %s click, reply %s", w.name, c.name, reply)
                        << w.make << w.last << w.intervalMs * tenths / 10 << c.click;
    }
    void cancelDuringARequestClosesBeforeTheNext() {
        QFETCH(MakeWindow, make);
        QFETCH(int, last);
        QFETCH(int, replyMs);
        QFETCH(Clicker, click);
        std::unique_ptr<TData> data = NewRecord();
        Connect(*data);
        std::unique_ptr<TPollingWindow> form = make();
        form->FData = data.get();
        QPushButton* cancel = CancelOf(form.get());
        int sent = 0;
        scripted::SetResponder([&](const scripted::Frame&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(replyMs));
            if (++sent == last) click(cancel);
            return scripted::Ok();
        });
        size_t sentAtClose = 0;
        connect(form.get(), &QDialog::finished, [&] { sentAtClose = scripted::Frames().size(); });
        // Should the click be lost, the window still closes, and the counts tell.
        QTimer::singleShot(20000, form.get(), &QDialog::reject);
        const int result = form->exec();
        QCOMPARE(sentAtClose, size_t(last));
        QCOMPARE(scripted::Frames().size(), size_t(last));
        QCOMPARE(result, int(QDialog::Rejected));
        Disconnect(*data);
    }
};

QTEST_MAIN(TestPollingInput)
#include "test_polling_input.moc"
