// CPU of the program while a live window polls velkor-sim over UDP through the real LAN
// converter driver. Usage: live_cpu [seconds] [TForm11|TForm15 ...]; prints one line per window.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <time.h>

#include "LiveSim.h"
#include "OkamDIN.h"
#include "QtText.h"
#include "Request.h"
#include "StatReg.h"
#include "TStatusBar.h"

namespace {
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double WallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

std::unique_ptr<TPollingWindow> MakeWindow(const QString& name) {
    if (name == "TForm11") return std::make_unique<TForm11>();
    if (name == "TForm15") return std::make_unique<TForm15>();
    return nullptr;
}

// Runs the window modally for the given time and reports what it cost.
bool Measure(const QString& name, TData& data, int seconds) {
    std::unique_ptr<TPollingWindow> form = MakeWindow(name);
    if (!form) {
        std::fprintf(stderr, "unknown window %s\n", qPrintable(name));
        return false;
    }
    form->FData = &data;
    // A good poll ends with the driver's text for code 0; anything else is a failure.
    const QString okText = " " + FromCp1250(ResultText(data.InterfaceType, 0));
    int good = 0, other = 0;
    QObject::connect(form->StatusBar1, &TStatusBar::textSet, form.get(),
                     [&](int, const QString& text) { text == okText ? ++good : ++other; });
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, form.get(), &QDialog::accept);
    const double cpu0 = CpuSeconds(), wall0 = WallSeconds();
    form->exec();
    const double cpu = CpuSeconds() - cpu0, wall = WallSeconds() - wall0;
    std::printf("%s: %.1f s, cpu %.3f s = %.2f %% of one core, polls with \"%s\": %d, other "
                "texts: %d\n",
                qPrintable(name), wall, cpu, 100.0 * cpu / wall, qPrintable(okText), good, other);
    return good > 0 && other == 0;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int seconds = !args.isEmpty() && args.first().toInt() > 0 ? args.takeFirst().toInt() : 30;
    if (args.isEmpty()) args = {"TForm11", "TForm15"};

    SimProcess sim;
    const QString where = sim.StartUdp(VELKOR_SIM_PATH);
    if (where.isEmpty()) {
        std::fprintf(stderr, "velkor-sim did not start\n");
        return 2;
    }
    bool ok = true;
    for (const QString& name : args) {
        auto data = std::make_unique<TData>();
        InitData(data.get());
        if (const uint32_t r = OpenUdpLink(*data, where)) {
            std::fprintf(stderr, "link to %s failed: %u\n", qPrintable(where), r);
            return 2;
        }
        ok = Measure(name, *data, seconds) && ok;
        CloseLink(*data);
    }
    return ok ? 0 : 1;
}
