// velkor-sim itself: its usage, and its Modbus framing after a broken request.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "Commands.h"
#include "ModuleLink.h"

namespace {

TEST(Usage, HelpPrintsTheUsageOnStdoutAndSucceeds) {
    FILE* out = popen(VELKOR_SIM_PATH " --help 2>/dev/null", "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char chunk[256];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, out)) > 0;)
        text.append(chunk, n);
    const int status = pclose(out);
    EXPECT_EQ(text.rfind("usage: velkor-sim [--pty]", 0), 0u) << text;
    EXPECT_NE(text.find("[--help]"), std::string::npos);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A client broke off its request after the function code and went. That costs at most the
// next request, never the line: a silence ends every Modbus frame.
TEST(ModbusFraming, ABrokenRequestCostsOneRequestNotTheLine) {
    SimProcess sim({"--pty", "--protocol", "modbus"});
    ASSERT_TRUE(sim.Ready());
    const int fd = open(sim.PtyPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    const uint8_t broken[] = {0x01, 0x45};
    EXPECT_EQ(write(fd, broken, sizeof broken), ssize_t(sizeof broken));
    close(fd);

    // Requests close together, well inside any time the simulator might wait for the rest.
    ModuleLink link(ikComModbus, sim, 50);
    ASSERT_TRUE(link.Open());
    link.Request(CmdIdentify, 0);
    for (int i = 0; i < 5; ++i) {
        const ModuleReply r = link.Request(CmdIdentify, 1);
        EXPECT_EQ(r.err, 0) << "request " << i << ": " << link.Text(r.err);
        EXPECT_EQ(r.D1, 'C');
    }
}

} // namespace
