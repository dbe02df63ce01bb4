#include "PollingWindow.h"

#include <QCoreApplication>
#include <QShowEvent>
#include <QTimer>

#include "Forms.h"
#include "QtText.h"
#include "TStatusBar.h"

namespace {
const QEvent::Type TickEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
} // namespace

TPollingWindow::TPollingWindow(QWidget* owner, const QString& caption, int clientWidth,
                               int clientHeight, int intervalMs, bool running)
    : QDialog(owner) {
    SetupDialog(this, caption, clientWidth, clientHeight);
    StatusBar1 = new TStatusBar(this, {50});
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(intervalMs);
    connect(Timer1, &QTimer::timeout, this, &TPollingWindow::QueueTick);
    // A stopped timer takes back the tick it queued, as no message comes from a killed timer.
    timerStopped_ = Timer1->bindableActive().addNotifier([this] {
        if (!Timer1->isActive()) tickQueued_ = false;
    });
    FormCreate();
    if (running) Timer1->start();
}

// Low priority: behind every event already posted, clicks included. Qt would otherwise serve a
// timer that fell due during a long tick before the input that came meanwhile.
void TPollingWindow::QueueTick() {
    if (tickQueued_) return;
    tickQueued_ = true;
    QCoreApplication::postEvent(this, new QEvent(TickEvent), Qt::LowEventPriority);
}

// A window that the queued input closed polls no more.
void TPollingWindow::RunQueuedTick() {
    if (!tickQueued_) return;
    tickQueued_ = false;
    if (isVisible()) Timer1Timer();
}

bool TPollingWindow::event(QEvent* event) {
    if (event->type() != TickEvent) return QDialog::event(event);
    RunQueuedTick();
    return true;
}

void TPollingWindow::FormCreate() {
    FAddress = 0;
}

void TPollingWindow::FormShow() {
    if (FData) FAddress = FData->Address;
}

bool TPollingWindow::LinkReady() {
    if (!FData) return false;
    if (IsConnected(FData)) return true;
    ShowStatus(QString::fromUtf8(NotConnectedText));
    return false;
}

bool TPollingWindow::Request(TModuleRequest& request) {
    SendRequest(*FData, FData->Handle, FAddress, request);
    FetchResultText(request.Err);
    if (request.Err == 0) return true;
    ShowRequestText();
    return false;
}

void TPollingWindow::FetchResultText(uint8_t code) {
    requestText_ = ResultText(FData->InterfaceType, code);
}

// Polls show the same driver text tick after tick: it is converted only when it changes.
void TPollingWindow::ShowRequestText() {
    if (requestStatus_.isNull() || requestText_ != statusSource_) {
        statusSource_ = requestText_;
        requestStatus_ = " " + FromCp1250(requestText_);
    }
    ShowStatus(requestStatus_);
}

void TPollingWindow::ShowStatus(const QString& text) {
    StatusBar1->SetText(0, text);
}

void TPollingWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored from the task bar is not shown anew.
    if (!event->spontaneous()) FormShow();
}
