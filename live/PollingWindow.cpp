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
    connect(Timer1, &QTimer::timeout, this, &TPollingWindow::TimerFired);
    FormCreate();
    if (running) Timer1->start();
}

// A timer message came only when no other message waited. Qt serves a timer that fell due
// during a long tick before the input that came meanwhile: that tick waits behind the input,
// at low priority. Any other tick runs at once.
void TPollingWindow::TimerFired() {
    if (!late_) {
        RunTick();
        return;
    }
    if (tickQueued_) return;
    tickQueued_ = true;
    QCoreApplication::postEvent(this, new QEvent(TickEvent), Qt::LowEventPriority);
}

void TPollingWindow::RunTick() {
    Timer1Timer();
    late_ = Timer1->isActive() && Timer1->remainingTime() == 0;
}

bool TPollingWindow::event(QEvent* event) {
    if (event->type() != TickEvent) return QDialog::event(event);
    tickQueued_ = false;
    // The input before it may have stopped the timer or closed the window.
    if (Timer1->isActive() && isVisible()) RunTick();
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
