// CPU of the program while a live window polls velkor-sim over UDP through the real LAN
// converter driver, against a floor: a timer of the window's own period that sends one request
// per tick and draws nothing. Floor and window take turns, round by round, in the same run.
// Usage: live_cpu [seconds per round] [rounds] [TForm6|TForm11|TForm15 ...]
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <time.h>
#include <vector>

#include "Commands.h"
#include "LiveSim.h"
#include "OkamCNT.h"
#include "OkamDIN.h"
#include "QtText.h"
#include "Request.h"
#include "StatReg.h"
#include "TStatusBar.h"

namespace {
// What a window does first (showing, fonts, the first paint and poll) is left out of every
// sample: the first this long after the start plus one period.
constexpr int WarmUpMs = 300;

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

struct TSample {
    double Cpu = 0, Wall = 0;
    int Ticks = 0;
    double Share() const { return Wall > 0 ? Cpu / Wall : 0; }
    double MicrosPerTick() const { return Ticks > 0 ? 1e6 * Cpu / Ticks : 0; }
    void Add(const TSample& s) {
        Cpu += s.Cpu;
        Wall += s.Wall;
        Ticks += s.Ticks;
    }
};

// Samples the running event loop from the end of the warm-up for the given time, then calls
// done; ticks count only inside the sample.
class TSampler {
  public:
    TSampler(QObject* context, int periodMs, int ms, std::function<void()> done) {
        const int warmUp = WarmUpMs + periodMs;
        QTimer::singleShot(warmUp, Qt::PreciseTimer, context, [this] {
            cpu0_ = CpuSeconds();
            wall0_ = WallSeconds();
            running_ = true;
        });
        QTimer::singleShot(warmUp + ms, Qt::PreciseTimer, context, [this, done] {
            running_ = false;
            Result.Cpu = CpuSeconds() - cpu0_;
            Result.Wall = WallSeconds() - wall0_;
            done();
        });
    }
    void Tick() {
        if (running_) ++Result.Ticks;
    }
    TSample Result;

  private:
    double cpu0_ = 0, wall0_ = 0;
    bool running_ = false;
};

struct TWindowKind {
    const char* Name;
    int PeriodMs;
    uint8_t Command; // of the floor's one request
    uint8_t Index;
    double Goal; // the highest ratio allowed; 0: none set
    std::function<std::unique_ptr<TPollingWindow>()> Make;
};

const TWindowKind Kinds[] = {
    {"TForm6", 5, CmdReadIoRegister, RegDigitalIo, 1.5, [] { return std::make_unique<TForm6>(); }},
    {"TForm11", 100, CmdReadIoRegister, RegDigitalIo, 0,
     [] { return std::make_unique<TForm11>(); }},
    {"TForm15", 500, CmdReadSpecialRegister, RegStatus, 0,
     [] { return std::make_unique<TForm15>(); }},
};

const TWindowKind* FindKind(const QString& name) {
    for (const TWindowKind& kind : Kinds)
        if (name == kind.Name) return &kind;
    return nullptr;
}

// The window's timer rule without the window: off while its request runs, so the next tick
// comes no sooner than one period after the last one ended.
TSample MeasureFloor(const TWindowKind& kind, const TData& data, int ms, int& failures) {
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(kind.PeriodMs);
    TSampler sampler(&loop, kind.PeriodMs, ms, [&] { loop.quit(); });
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timer.stop();
        TModuleRequest request = MakeRequest(kind.Command, kind.Index);
        SendRequest(data, data.Handle, data.Address, request);
        if (request.Err) ++failures;
        sampler.Tick();
        timer.start();
    });
    timer.start();
    loop.exec();
    return sampler.Result;
}

// Runs a fresh window modally; a tick is a status text, and any text but the driver's text
// for code 0 is a failure.
TSample MeasureWindow(const TWindowKind& kind, TData& data, int ms, int& failures) {
    std::unique_ptr<TPollingWindow> form = kind.Make();
    form->FData = &data;
    const QString okText = " " + FromCp1250(ResultText(data.InterfaceType, 0));
    TSampler sampler(form.get(), kind.PeriodMs, ms, [&] { form->accept(); });
    QObject::connect(form->StatusBar1, &TStatusBar::textSet, form.get(),
                     [&](int, const QString& text) {
                         if (text != okText) ++failures;
                         sampler.Tick();
                     });
    form->exec();
    return sampler.Result;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintSample(const char* what, const TSample& s) {
    std::printf("  %-7s %6.2f %% of one core, %7.1f ticks/s, %6.1f us CPU a tick\n", what,
                100 * s.Share(), s.Ticks / s.Wall, s.MicrosPerTick());
}

// Alternating rounds, each starting with the other of the two; prints every round's ratio
// and the whole run's.
bool Compare(const TWindowKind& kind, TData& data, int seconds, int rounds) {
    TSample floor, window;
    std::vector<double> ratios;
    int failures = 0;
    std::printf("%s (%d ms) against a %d ms request-only timer, %d rounds of %d s\n", kind.Name,
                kind.PeriodMs, kind.PeriodMs, rounds, seconds);
    for (int r = 0; r < rounds; ++r) {
        TSample f, w;
        if (r % 2 == 0) f = MeasureFloor(kind, data, seconds * 1000, failures);
        w = MeasureWindow(kind, data, seconds * 1000, failures);
        if (r % 2 == 1) f = MeasureFloor(kind, data, seconds * 1000, failures);
        floor.Add(f);
        window.Add(w);
        ratios.push_back(f.Share() > 0 ? w.Share() / f.Share() : 0);
        std::printf("  round %d: window/floor CPU %.2f\n", r + 1, ratios.back());
    }
    PrintSample("floor", floor);
    PrintSample("window", window);
    // The median stands for the run: a burst of load in one round moves it least.
    const double ratio = Median(ratios);
    std::printf("%s: window CPU / floor CPU = %.2f (median of %d rounds; whole run %.2f)",
                kind.Name, ratio, rounds, floor.Share() > 0 ? window.Share() / floor.Share() : 0);
    if (kind.Goal > 0)
        std::printf(", goal <= %.2f %s", kind.Goal, ratio <= kind.Goal ? "met" : "MISSED");
    std::printf("%s\n", failures ? ", with failed polls" : "");
    return failures == 0 && window.Ticks > 0 && floor.Ticks > 0;
}

bool TakeNumber(QStringList& args, int& value) {
    if (args.isEmpty() || args.first().toInt() <= 0) return false;
    value = args.takeFirst().toInt();
    return true;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int seconds = 3, rounds = 8;
    if (TakeNumber(args, seconds)) TakeNumber(args, rounds);
    if (args.isEmpty()) args = {"TForm6", "TForm11", "TForm15"};

    SimProcess sim;
    const QString where = sim.StartUdp(VELKOR_SIM_PATH);
    if (where.isEmpty()) {
        std::fprintf(stderr, "velkor-sim did not start\n");
        return 2;
    }
    bool ok = true;
    for (const QString& name : args) {
        const TWindowKind* kind = FindKind(name);
        if (!kind) {
            std::fprintf(stderr, "unknown window %s\n", qPrintable(name));
            return 2;
        }
        auto data = std::make_unique<TData>();
        InitData(data.get());
        if (const uint32_t r = OpenUdpLink(*data, where)) {
            std::fprintf(stderr, "link to %s failed: %u\n", qPrintable(where), r);
            return 2;
        }
        ok = Compare(*kind, *data, seconds, rounds) && ok;
        CloseLink(*data);
    }
    return ok ? 0 : 1;
}
