#include "FakeModule.h"

#include "Commands.h"

FakeModule::FakeModule() {
    scripted::SetResponder([this](const scripted::Frame& frame) { return Answer(frame); });
}

void FakeModule::FailRequest(size_t number, uint32_t code) {
    failAt_ = number;
    failCode_ = code;
}

void FakeModule::OnRequest(std::function<void(size_t, const scripted::Frame&)> hook) {
    hook_ = std::move(hook);
}

scripted::SendReply FakeModule::Answer(const scripted::Frame& frame) {
    const size_t number = count_++;
    if (hook_) hook_(number, frame);
    if (number == failAt_) return scripted::Fail(failCode_);
    // Only configuration bytes live here; the address travels in D1 and again in D2.
    if (frame.Index() != CfgByte || frame.D(1) != frame.D(2)) return scripted::Fail(1);
    const uint8_t address = frame.D(1);
    if (frame.Command() == CmdWriteConfig) {
        if (!refused_.count(address)) bytes_[address] = frame.D(3);
        return scripted::Ok();
    }
    if (frame.Command() == CmdReadConfig) return scripted::Ok(0, 0, bytes_[address], 0);
    return scripted::Fail(1);
}
