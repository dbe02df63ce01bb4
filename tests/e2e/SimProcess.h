// A velkor-sim child process for one test: started with its options, stopped when the object
// goes, also when the test fails; it dies with the test program too.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class SimProcess {
  public:
    explicit SimProcess(std::vector<std::string> options);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool Ready() const { return ready_; }
    const std::string& PtyPath() const { return ptyPath_; }
    uint16_t UdpPort() const { return udpPort_; }

    // Ends the process at once, as a pulled cable would.
    void Kill();
    // SIGTERM; true when it exited with status 0.
    bool Stop();

  private:
    void ReadBanner(int fd);

    pid_t pid_ = -1;
    bool ready_ = false;
    std::string ptyPath_;
    uint16_t udpPort_ = 0;
};
