// Asks before restarting the module and sends the one guarded restart request.
#pragma once

#include <QDialog>

#include "Dekl.h"

class QLabel;
class QPushButton;
class TStatusBar;

class TFormRestartModulu : public QDialog {
    Q_OBJECT
  public:
    explicit TFormRestartModulu(QWidget* owner = nullptr);

    TData* FData = nullptr;

    void Button1Click(); // "Restartovat"
    void Button2Click(); // "Cancel"

    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
};
