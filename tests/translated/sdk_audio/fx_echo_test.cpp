// The effect's command lists run through the audio microcode: an impulse in
// the aux sends comes out of a one-section effect D samples later, at the
// Q15 product of the gains on its path (the mono fold, then the section's
// output gain), and nowhere else.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "fx_fixture.h"
#include "testbench/fakes.h"
#include "velquora/rsp/asp_main.h"
#include "velquora/sdk_audio/audio_commands.h"
#include "velquora/section_006.h"
#include "zephr/rsp.h"

namespace {

using namespace fx_test;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;
using synth_test::cmd_buffer;
using testbench::call_guest;
using testbench::RecordingFake;

constexpr uint32_t aux_bus = 0x80100B00;
constexpr uint32_t aux_pull = 0x80400800;
constexpr uint32_t outp = 0x80760000;  // the output buffer's address, off the guest stack
constexpr uint32_t task = 0x80102000;
constexpr uint32_t length = 64;
constexpr int32_t n = 16;  // samples a chunk
constexpr uint32_t aux_left = 0x6C0, aux_right = 0x800;

// A 16-bit sample of DMEM at an even byte address, in its byte-lane layout.
void set_dmem_sample(uint32_t k, int16_t value) {
    std::memcpy(zephr::rsp_dmem().data() + (k ^ 2), &value, 2);
}
int16_t dmem_sample(uint32_t k) {
    int16_t value;
    std::memcpy(&value, zephr::rsp_dmem().data() + (k ^ 2), 2);
    return value;
}

struct EchoCase {
    const char* name;
    uint32_t delay;  // the section's output tap, samples behind the write position
    int16_t gain;    // the section's output gain, Q15
    int16_t impulse;
};
void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

class FxEcho : public FxTest, public testing::WithParamInterface<EchoCase> {
protected:
    void SetUp() override {
        FxTest::SetUp();
        build({{0, GetParam().delay, 0, 0, GetParam().gain}}, length);
        mem.write_words(aux_bus, {0, aux_pull, 0, 0, filter_type::aux_bus});
        mem.write_u32(fx + al_filter::source, aux_bus);
        // The aux bus adds nothing to the list: the test puts the sends in DMEM itself.
        pull_ = std::make_unique<RecordingFake>(aux_pull);
        synth_test::pull_appends_one_command(*pull_, [](const zephr_context*, uint32_t) { return AudioCommand{0, 0}; });
    }

    // One chunk: the effect's list for the sends given, run by the microcode;
    // what the effect leaves in its output buffer.
    std::vector<int16_t> chunk(const std::vector<int16_t>& left) {
        const auto r = call_guest(rdram(), &ctx, s6::alFxPull_address, {fx, outp, n, 480, cmd_buffer});
        const uint32_t bytes = r.v0_u32() - cmd_buffer;
        for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
            set_dmem_sample(aux_left + 2 * i, left[i]);
            set_dmem_sample(aux_right + 2 * i, 0);
        }
        // OSTask: type 2 (audio), the list at +0x30/+0x34, copied to DMEM as the runtime does.
        const uint32_t fields[16] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, cmd_buffer, bytes, 0, 0};
        for (uint32_t i = 0; i < 16; ++i) {
            mem.write_u32(task + 4 * i, fields[i]);
            std::memcpy(zephr::rsp_dmem().data() + zephr::dmem_task_offset + 4 * i, &fields[i], 4);
        }
        EXPECT_EQ(velquora::rsp::aspMain(rdram(), 0), velquora::rsp::asp_exit::finished);
        std::vector<int16_t> out(n);
        for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) out[i] = dmem_sample(aux_left + 2 * i);
        return out;
    }

    std::unique_ptr<RecordingFake> pull_;
};

TEST_P(FxEcho, AnImpulseComesBackAfterTheTapDelayAtTheProductOfItsGains) {
    const EchoCase& c = GetParam();
    constexpr uint32_t impulse_at = 3;
    // The mono fold: left x (1 - 0.2929) through MIXER 0xDA83 into itself,
    // then the silent right at 0x5A82; then the section's output gain.
    const int32_t folded = c.impulse + ((int32_t{c.impulse} * static_cast<int16_t>(0xDA83)) >> 15);
    const int32_t echo = (folded * c.gain) >> 15;
    ASSERT_NE(echo, 0) << "a fixture whose echo would be silent shows nothing";

    std::vector<int16_t> heard;
    for (int k = 0; k < 4; ++k) {
        std::vector<int16_t> left(n, 0);
        if (k == 0) left[impulse_at] = c.impulse;
        const std::vector<int16_t> out = chunk(left);
        heard.insert(heard.end(), out.begin(), out.end());
    }
    for (uint32_t t = 0; t < heard.size(); ++t)
        EXPECT_EQ(heard[t], t == impulse_at + c.delay ? echo : 0) << "sample " << t;
}

INSTANTIATE_TEST_SUITE_P(
    Taps, FxEcho,
    testing::Values(EchoCase{"within_a_chunk", 5, 0x4000, 20000}, EchoCase{"past_a_chunk", 24, 0x7FFF, 12345},
                    EchoCase{"inverted_gain", 37, -0x3000, -30000}),
    [](const testing::TestParamInfo<EchoCase>& c) { return std::string(c.param.name); });

}  // namespace
