// The reply judges take input of any length, none at all too, and read nothing past its end:
// every prefix of a reply is judged from a buffer of exactly that size.
#include <gtest/gtest.h>

#include <vector>

#include "SampleReplies.h"

namespace {

using namespace ravel;

struct JudgeCase {
    const char* name;
    std::vector<uint8_t> reply;
    size_t header; // bytes that name the request
    ReplyJudge judge;
};

class EveryLength : public testing::TestWithParam<JudgeCase> {};

TEST_P(EveryLength, AReplyIsBegunThenTakenWhole) {
    const JudgeCase& c = GetParam();
    for (size_t n = 0; n <= c.reply.size(); ++n) {
        const std::vector<uint8_t> prefix(c.reply.begin(), c.reply.begin() + ptrdiff_t(n));
        const Judgement j = c.judge(prefix);
        if (n == c.reply.size()) {
            EXPECT_EQ(j.verdict, Verdict::Reply);
            EXPECT_EQ(j.length, n);
        } else {
            EXPECT_EQ(j.verdict, n >= c.header ? Verdict::Begun : Verdict::NeedMore) << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Judges, EveryLength,
    testing::Values(JudgeCase{"norlink", samples::NorlinkReply(), 5, samples::JudgeNorlink},
                    JudgeCase{"modbus", samples::ModbusReply(), 7, samples::JudgeModbus},
                    JudgeCase{"modbus_exception", modbus::EncodeException(1, 2), 2,
                              samples::JudgeModbus}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
