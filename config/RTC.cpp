/*
 * Runs the module clock dialog on a polling timer. Each tick, once the link is ready, it reads the
 * four outage stamp registers until one full pass succeeds in this opening, then the two clock
 * registers, turning each reply's four data bytes into label text through the reading's text
 * function. "Nastavit čas" stops the timer, writes the PC's time register and then its date
 * register, and restarts the timer. "Cancel" stops the timer and rejects. FormShow clears the
 * stamp flag and the labels, so each opening starts again from the stamps.
 */
#include "RTC.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "Commands.h"
#include "Conversions.h"
#include "Forms.h"

namespace {
// Tick period in milliseconds, handed to the polling base as its timer interval.
constexpr int PollIntervalMs = 200;

// A value label grows with its text, as the form's auto-sized labels do.
void ShowValue(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}
} // namespace

TForm3::TForm3(QWidget* owner)
    : TPollingWindow(owner, QString::fromUtf8(" Nastavení hodinového obvodu RTC"), 403, 233,
                     PollIntervalMs) {
    MakeLabel(this, "Label1", QString::fromUtf8("Začátek výpadku napájení"), 32, 32);
    MakeLabel(this, "Label2", QString::fromUtf8("Konec výpadku napájení"), 32, 56);
    MakeLabel(this, "Label3", QString::fromUtf8("Čas a datum modulu"), 32, 104);
    QFrame* Panel1 = MakeWhitePanel(this, "Panel1", 184, 24, 185, 52);
    QFrame* Panel2 = MakeWhitePanel(this, "Panel2", 184, 96, 185, 28);
    // Panel1 holds the outage stamps in two rows, with the time at x 16 and the date at x 104;
    // Panel2 holds the module clock in one row laid out the same way.
    Label4 = MakeLabel(Panel1, "Label4", "0", 16, 8);
    Label7 = MakeLabel(Panel1, "Label7", "0", 104, 8);
    Label5 = MakeLabel(Panel1, "Label5", "0", 16, 32);
    Label8 = MakeLabel(Panel1, "Label8", "0", 104, 32);
    Label6 = MakeLabel(Panel2, "Label6", "0", 16, 8);
    Label9 = MakeLabel(Panel2, "Label9", "0", 104, 8);
    // Each group is read in this vector order, so a failure on a later register leaves the earlier
    // labels already updated on that tick.
    stamps_ = {{RegOutageStartTime, Label4, TimeToText},
               {RegOutageStartDate, Label7, DateToText},
               {RegOutageEndTime, Label5, TimeToText},
               {RegOutageEndDate, Label8, DateToText}};
    clock_ = {{RegClockTime, Label6, TimeToText}, {RegClockDate, Label9, DateToText}};

    Button1 = MakeButton(this, "Button1", QString::fromUtf8("Nastavit čas"), 32, 160, 97, 25);
    Button2 = MakeButton(this, "Button2", "Cancel", 296, 160);
    SetTabOrder({Button1, Button2});
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
}

void TForm3::FormShow() {
    FAddress = 0;
    TPollingWindow::FormShow();
    // Cleared after the base FormShow so every opening reads the stamps again, even when an
    // earlier opening had read them.
    FStampsRead = false;
    for (QLabel* label : {Label4, Label5, Label6, Label7, Label8, Label9})
        ShowValue(label, "0");
    Timer1->start();
}

// The outage stamps until they have been read in this opening, then the clock.
void TForm3::Timer1Timer() {
    if (!LinkReady()) return;
    if (!FStampsRead) {
        // A failed pass leaves the flag false, so the next tick starts again with the first stamp
        // register.
        if (!Read(stamps_)) return;
        FStampsRead = true;
    }
    // ShowRequestText is reached only when every register read in this tick succeeded.
    if (!Read(clock_)) return;
    ShowRequestText();
}

bool TForm3::Read(const std::vector<TReading>& readings) {
    for (const TReading& reading : readings) {
        TModuleRequest request = MakeRequest(CmdReadSpecialRegister, reading.Register);
        if (!Request(request)) return false;
        // The text is built from D1 to D4 of the request as they stand after Request returned.
        ShowValue(reading.Label, QString::fromStdString(
                                     reading.Text(request.D1, request.D2, request.D3, request.D4)));
    }
    return true;
}

// No tick runs between the two writes, and polling goes on after either outcome.
void TForm3::Button1Click() {
    if (!LinkReady()) return;
    Timer1->stop();
    if (WriteClock(PcClock())) ShowStatus(QString::fromUtf8(" Čas nastaven"));
    Timer1->start();
}

bool TForm3::WriteClock(const QDateTime& now) {
    const QTime time = now.time();
    const QDate date = now.date();
    const auto year = static_cast<uint16_t>(date.year());
    // The time goes as seconds, minutes, hours and a zero fourth byte; 14:05:09 sends 9, 5, 14, 0.
    TModuleRequest timeRequest =
        MakeRequest(CmdWriteSpecialRegister, RegClockTime, uint8_t(time.second()),
                    uint8_t(time.minute()), uint8_t(time.hour()), 0);
    if (!Request(timeRequest)) return false;
    // Sent only when the time write succeeded; a failure here leaves the new time written but not
    // the date.
    TModuleRequest dateRequest =
        MakeRequest(CmdWriteSpecialRegister, RegClockDate, uint8_t(date.day()),
                    uint8_t(date.month()), LowByte(year), HighByte(year));
    return Request(dateRequest);
}

void TForm3::Button2Click() {
    // Stopped first so no tick sends a request after the dialog has been rejected.
    Timer1->stop();
    reject();
}
