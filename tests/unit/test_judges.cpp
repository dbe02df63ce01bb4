// The reply judges take input of any length, none at all too, and read nothing past its end:
// every prefix of a reply is judged from a buffer of exactly that size.
#include <gtest/gtest.h>

#include <vector>

#include "Judges.h"
#include "Modbus.h"
#include "Norlink.h"

namespace {

using namespace ravel;

struct JudgeCase {
    const char* name;
    std::vector<uint8_t> reply;
    size_t header; // bytes that name the request
    ReplyJudge judge;
};

const norlink::Frame SentNorlink{7, 1, 0x10, 2, 0, {1, 2, 3, 4}};
const std::vector<uint8_t> SentModbus{1, modbus::Function, 0, 8, 1, 0x10, 2, 0, 1, 2, 3, 4};

std::vector<uint8_t> NorlinkReply() {
    const auto bytes = norlink::Encode(norlink::ReplyStart, {7, 1, 0x10, 2, 0, {9, 8, 7, 6}});
    return {bytes.begin(), bytes.end()};
}

const uint8_t Data[] = {9, 8, 7, 6};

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
    testing::Values(
        JudgeCase{"norlink", NorlinkReply(), 5,
                  [](std::span<const uint8_t> b) { return JudgeNorlink(b, SentNorlink); }},
        JudgeCase{"modbus", modbus::EncodeReply(1, 0x10, 2, 0, Data, 4), 7,
                  [](std::span<const uint8_t> b) { return JudgeModbus(b, SentModbus); }},
        JudgeCase{"modbus_exception", modbus::EncodeException(1, 2), 2,
                  [](std::span<const uint8_t> b) { return JudgeModbus(b, SentModbus); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
