#include "RestartModulu.h"

#include <QLabel>
#include <QPushButton>

#include "Commands.h"
#include "Forms.h"
#include "QtText.h"
#include "Request.h"
#include "TStatusBar.h"

TFormRestartModulu::TFormRestartModulu(QWidget* owner) : QDialog(owner) {
    SetupDialog(this, " Restart modulu", 329, 144);
    Label1 = MakeLabel(this, "Label1", "Opravdu chcete restartovat modul?", 48, 32);
    Label1->setFont(FormFont(13, true));
    Label1->adjustSize();
    // "Cancel" first, so it has the focus and Enter closes the dialog without a request.
    Button2 = MakeButton(this, "Button2", "Cancel", 200, 80);
    Button1 = MakeButton(this, "Button1", "Restartovat", 56, 80);
    SetTabOrder({Button2, Button1});
    StatusBar1 = new TStatusBar(this, {50});
    connect(Button1, &QPushButton::clicked, this, &TFormRestartModulu::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormRestartModulu::Button2Click);
}

// The request goes to the record's address as it is now; the link stays as it was.
void TFormRestartModulu::Button1Click() {
    if (!FData) return;
    if (!IsConnected(FData)) {
        StatusBar1->SetText(0, QString::fromUtf8(NotConnectedText));
        return;
    }
    const TDataBytes guard = SplitValue(RestartGuard);
    TModuleRequest request =
        MakeRequest(CmdWriteIoRegister, RegRestart, guard.D1, guard.D2, guard.D3, guard.D4);
    SendRequest(*FData, FData->Handle, FData->Address, request);
    const std::string text = ResultText(FData->InterfaceType, request.Err);
    StatusBar1->SetText(0, request.Err ? " " + FromCp1250(text)
                                       : QString::fromUtf8(" Modul restartován."));
}

void TFormRestartModulu::Button2Click() {
    reject();
}
