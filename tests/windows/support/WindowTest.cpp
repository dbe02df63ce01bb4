/*
 * Opens and closes links on a connection record through the scripted driver, and finds window
 * children by object name. A missing child or a failed scripted init stops the whole run through
 * qFatal. Status and StatusLog both read the bar named StatusBar1. Snapshot saves a PNG of the
 * window and returns its clipped texts.
 */
#include "WindowTest.h"

#include <QDir>

#include "ClippedTexts.h"
#include "Ravelxx.h"

namespace wintest {

std::unique_ptr<TData> NewRecord() {
    scripted::Reset();
    auto data = std::make_unique<TData>();
    InitData(data.get());
    return data;
}

void Connect(TData& data, uint8_t kind, uint32_t handle) {
    scripted::SetInit(0, handle);
    uint32_t h = 0;
    const uint32_t r = DriverInit(kind, h, data.InitParams);
    // A nonzero result ends the whole test run, not only the current test.
    if (r != 0) qFatal("scripted DriverInit failed: %u", r);
    data.InterfaceType = kind;
    data.Handle = h;
    data.Connected = 1;
    scripted::Reset();
}

void Disconnect(TData& data) {
    uint32_t h = data.Handle;
    DriverDone(data.InterfaceType, h);
    data.Handle = 0;
    data.Connected = 0;
}

void Click(QWidget* root, const char* buttonName) {
    QTest::mouseClick(Child<QPushButton>(root, buttonName), Qt::LeftButton);
}

QString Status(QWidget* root, int panel) {
    return Child<TStatusBar>(root, "StatusBar1")->Text(panel);
}

StatusLog::StatusLog(QWidget* root, int panel) {
    auto* bar = Child<TStatusBar>(root, "StatusBar1");
    connection_ =
        QObject::connect(bar, &TStatusBar::textSet, [this, panel](int p, const QString& t) {
            // textSet fires for every panel, so texts set on other panels are dropped here.
            if (p == panel) texts_ << t;
        });
}

QString Snapshot(QWidget* window, const QString& name) {
    const QString dir = QStringLiteral(VELKOR_SNAPSHOT_DIR);
    QDir().mkpath(dir);
    window->grab().save(dir + "/" + name + ".png");
    return ClippedTexts(window).join('\n');
}

} // namespace wintest
