// A reply whose bytes were all there before the deadline is taken when the reading thread
// gets to them only after it, as a busy machine may hold the thread: inside the wait that
// brings a part of the reply, or between two reads; in one part or in two.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "Codes.h"
#include "Exchange.h"
#include "SampleReplies.h"

namespace {

using namespace ravel;

// Where the thread is held until the deadline has passed: in the wait that brings a part of
// the reply (the part came in time), or once the read that brought it has returned.
enum class Held { InWait, AfterRead };

// Brings one part of the reply at each read and nothing after them.
class PartsLine final : public Line {
  public:
    PartsLine(std::vector<std::vector<uint8_t>> parts, size_t heldAt, Held held,
              Clock::time_point deadline)
        : parts_(std::move(parts)), heldAt_(heldAt), held_(held), deadline_(deadline) {}

    void Discard() override {}
    Io Write(std::span<const uint8_t>, Clock::time_point) override { return Io::Ok; }
    Io Read(std::vector<uint8_t>& buffer, Clock::time_point until) override {
        if (next_ == parts_.size()) {
            SleepUntil(until);
            return Io::Timeout;
        }
        const bool held = next_ == heldAt_;
        if (held && held_ == Held::InWait) SleepUntil(deadline_);
        buffer.insert(buffer.end(), parts_[next_].begin(), parts_[next_].end());
        ++next_;
        if (held && held_ == Held::AfterRead) SleepUntil(deadline_);
        return Io::Ok;
    }
    bool Configure(const LineSettings&) override { return true; }
    bool Datagrams() const override { return false; }

  private:
    std::vector<std::vector<uint8_t>> parts_;
    size_t heldAt_;
    Held held_;
    Clock::time_point deadline_;
    size_t next_ = 0;
};

struct FramingCase {
    const char* name;
    std::vector<uint8_t> reply;
    ReplyJudge judge;
    LineTiming timing;
};

// The times of 9600 Bd: the silence that ends a Modbus frame, the quiet after a damaged reply.
const auto Silence = std::chrono::microseconds(modbus::SilenceMicros(9600));
const auto Quiet = std::chrono::milliseconds(50);

const FramingCase Framings[] = {
    {"norlink", samples::NorlinkReply(), samples::JudgeNorlink, {{}, Quiet}},
    {"modbus", samples::ModbusReply(), samples::JudgeModbus, {Silence, Quiet}},
};

struct HoldCase {
    const char* name;
    bool split;    // the reply comes in two parts, one read each
    size_t heldAt; // the read at which the thread is held
    Held held;
};

const HoldCase Holds[] = {
    {"whole_held_in_wait", false, 0, Held::InWait},
    {"split_held_in_wait", true, 1, Held::InWait},
    {"split_held_between_reads", true, 0, Held::AfterRead},
};

std::vector<std::vector<uint8_t>> PartsOf(const std::vector<uint8_t>& reply, bool split) {
    if (!split) return {reply};
    const auto half = reply.begin() + ptrdiff_t(reply.size() / 2);
    return {{reply.begin(), half}, {half, reply.end()}};
}

using HeldParam = std::tuple<FramingCase, HoldCase>;

class HeldThread : public testing::TestWithParam<HeldParam> {};

TEST_P(HeldThread, TakesTheReplyThatCameInTime) {
    const auto& [framing, hold] = GetParam();
    // Far enough that the first read begins before it, also on a loaded machine.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(200);
    PartsLine line(PartsOf(framing.reply, hold.split), hold.heldAt, hold.held, deadline);
    const uint8_t request[] = {0};
    std::vector<uint8_t> frame;
    EXPECT_EQ(Exchange(line, request, framing.judge, framing.timing, deadline, frame), Ok);
    EXPECT_EQ(frame, framing.reply);
}

INSTANTIATE_TEST_SUITE_P(Framings, HeldThread,
                         testing::Combine(testing::ValuesIn(Framings), testing::ValuesIn(Holds)),
                         [](const testing::TestParamInfo<HeldParam>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
