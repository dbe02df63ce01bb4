// The live windows against velkor-sim through a real driver: the simulator as a child
// process, and a LAN converter link to where it listens.
#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>

#include "Dekl.h"
#include "Ravelxx.h"

// velkor-sim tells where it listens in lines of its standard output ("pty <path>",
// "udp <address:port>").

class SimProcess {
  public:
    SimProcess() = default;
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    ~SimProcess() { Stop(); }

    // Starts the program and waits (at most timeoutMs) for the line that begins with key
    // and a blank. Returns what follows, or an empty text when it never came.
    QString Start(const QString& program, const QStringList& args, const QString& key,
                  int timeoutMs = 10000) {
        process_.setProgram(program);
        process_.setArguments(args);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(timeoutMs)) return {};
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                if (line.startsWith(key + ' ')) {
                    DrainOutput();
                    return line.mid(key.size() + 1);
                }
            }
            if (process_.state() != QProcess::Running) return {};
            process_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        }
        return {};
    }

    void Stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    // Serves the module on a free UDP port of the loopback; returns "127.0.0.1:<port>".
    QString StartUdp(const QString& program) {
        return Start(program, {"--udp", "127.0.0.1:0"}, "udp");
    }

  private:
    // Whatever it prints later is dropped, so a full pipe never stalls it.
    void DrainOutput() {
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, &process_,
                         [this] { process_.readAllStandardOutput(); });
    }

    QProcess process_;
};

// Opens a LAN converter link (kind 4) to "<IPv4 address>:<port>" as the connection dialog
// would, and marks the record connected. Returns the driver's code of the first failure.
inline uint32_t OpenUdpLink(TData& data, const QString& where, uint32_t timeoutMs = 1000) {
    const qsizetype colon = where.lastIndexOf(':');
    data.InterfaceType = ikLanConverter;
    data.IpAddress = where.left(colon).toStdString();
    data.UdpPort = where.mid(colon + 1).toUInt();
    data.UdpTimeout = timeoutMs;
    data.IpVersion = 4;
    data.InitParams.fill(0);
    data.InitParams[0] = reinterpret_cast<uintptr_t>(data.IpAddress.c_str());
    data.InitParams[1] = data.UdpPort;
    data.InitParams[2] = data.UdpTimeout;
    data.InitParams[3] = static_cast<uint32_t>(data.IpVersion);
    uint32_t handle = 0;
    if (const uint32_t r = DriverInit(ikLanConverter, handle, data.InitParams)) return r;
    data.Handle = handle;
    data.Connected = 1;
    return DriverSetConfig(ikLanConverter, handle, data.Speed, timeoutMs, 2, 0);
}

inline void CloseLink(TData& data) {
    if (data.Connected) DriverDone(data.InterfaceType, data.Handle);
    data.Connected = 0;
    data.Handle = 0;
}
