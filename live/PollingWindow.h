// What every live window shares: the connection test, one request with its result text after
// every request, and the status texts of a poll (not connected, an error, the driver's text).
#pragma once

#include <QDialog>
#include <string>

#include "Dekl.h"
#include "Request.h"

class QEvent;
class QShowEvent;
class QTimer;
class TStatusBar;

class TPollingWindow : public QDialog {
    Q_OBJECT
  public:
    TData* FData = nullptr;
    uint8_t FAddress = 0;

    TStatusBar* StatusBar1 = nullptr;
    QTimer* Timer1 = nullptr;

    void FormCreate();
    // Takes the module address; windows with more to prepare extend it.
    virtual void FormShow();
    virtual void Timer1Timer() = 0;

  protected:
    // A fixed-size dialog with a one-panel status bar and Timer1 at the interval, running from
    // now on when running is set.
    TPollingWindow(QWidget* owner, const QString& caption, int clientWidth, int clientHeight,
                   int intervalMs, bool running = true);

    // No record: false in silence. No link: the not-connected text, false.
    bool LinkReady();
    // One request with the record's kind and handle and FAddress; the text of its result is
    // fetched after every request. A failure shows " " + that text and gives false.
    bool Request(TModuleRequest& request);
    // The text of a result code, fetched as after a request, but with no request made.
    void FetchResultText(uint8_t code);
    // " " + the text of the last request, after a completed poll.
    void ShowRequestText();
    // A whole one-request poll: LinkReady, Request, then show(reply) and the driver's text.
    template <typename Show> void PollOnce(TModuleRequest request, Show show) {
        if (!LinkReady() || !Request(request)) return;
        show(request);
        ShowRequestText();
    }

    void ShowStatus(const QString& text);
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void TimerFired();
    void RunTick();
    bool late_ = false; // the last tick left the timer due at once
    bool tickQueued_ = false;

    std::string requestText_;
    // " " + requestText_ as last shown, and the text it was made from.
    std::string statusSource_;
    QString requestStatus_;
};
