// Helpers for window tests: a connection record linked to the scripted test driver, clicks
// on named buttons and the texts of status panels.
#pragma once

#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <memory>

#include "Dekl.h"
#include "ScriptedDriver.h"
#include "TStatusBar.h"

namespace wintest {

// A fresh record with its defaults and a clean script; nothing is loaded.
std::unique_ptr<TData> NewRecord();

// Opens a link of the kind through the scripted driver (DriverInit), as the connection
// dialog would: Handle and Connected set, InterfaceType stored. The script is reset after,
// so Calls() and Frames() hold only what the window under test does.
void Connect(TData& data, uint8_t kind = ikComNorlink, uint32_t handle = 1);
// Closes the driver so the next test starts unbound.
void Disconnect(TData& data);

template <typename W> W* Child(QWidget* root, const char* name) {
    W* w = root->findChild<W*>(name);
    if (!w) qFatal("no child %s", name);
    return w;
}

void Click(QWidget* root, const char* buttonName);
QString Status(QWidget* root, int panel = 0);

// The fixture of a window test: a record per test and the window under test, shown with
// the record as its FData.
template <typename W> class WindowCase : public QObject {
  protected:
    std::unique_ptr<TData> data_;
    std::unique_ptr<W> form_;

    void Open() {
        form_ = std::make_unique<W>();
        form_->FData = data_.get();
        form_->show();
    }
};

// Records every text set on panel 0 of a window's status bar, in order.
class StatusLog {
  public:
    explicit StatusLog(QWidget* root, int panel = 0);
    ~StatusLog() { QObject::disconnect(connection_); }
    StatusLog(const StatusLog&) = delete;
    StatusLog& operator=(const StatusLog&) = delete;
    QStringList Texts() const { return texts_; }
    void Clear() { texts_.clear(); }

  private:
    QStringList texts_;
    QMetaObject::Connection connection_;
};

// Writes a picture of the window into <build>/snapshots/<name>.png and gives the texts that
// the window cuts (ClippedTexts), one a line, for the test to compare with the cuts it expects.
[[nodiscard]] QString Snapshot(QWidget* window, const QString& name);

} // namespace wintest
