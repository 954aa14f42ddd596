// The output filter's pull and parameter routines.
#include <gtest/gtest.h>

#include <memory>

#include "synth_fixture.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"

namespace {

using namespace synth_test;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;
using testbench::call_guest;
using testbench::RecordingFake;

constexpr uint32_t save = 0x80100600;
constexpr uint32_t source = 0x80100640;
constexpr uint32_t source_pull = 0x80400600;
constexpr uint32_t outp = 0x80760000;  // the output buffer's address, off the guest stack
constexpr uint32_t dramout = 0x80123450;
constexpr uint32_t source_marker = 0x5EED0000;

// A save filter whose source is a filter with a faked pull routine, so a test sees both what is
// passed upstream and which commands are added after the source's own.
class SavePull : public SynthTest {
protected:
    void SetUp() override {
        SynthTest::SetUp();
        mem.write_words(save, {source, s6::alSavePull_address, s6::alSaveParam_address, 0, filter_type::save,
                               dramout, 1});
        mem.write_words(source, {0, source_pull, 0, 0, filter_type::main_bus});
        pull_ = std::make_unique<RecordingFake>(source_pull);
        // The fake's command carries r6, the third argument, so the command list itself shows
        // which sample count reached the source.
        pull_appends_one_command(*pull_, [](const zephr_context* c, uint32_t) {
            return AudioCommand{source_marker, static_cast<uint32_t>(c->r6)};
        });
    }
    std::unique_ptr<RecordingFake> pull_;
};

TEST_F(SavePull, PullsTheSourceThenInterleavesAndStores) {
    const auto r = call_guest(rdram(), &ctx, s6::alSavePull_address, {save, outp, 160, 320, cmd_buffer});
    ASSERT_EQ(pull_->calls().size(), 1u);
    const auto& call = pull_->calls()[0];
    EXPECT_EQ(call.a0, source);
    EXPECT_EQ(call.a1, outp);
    EXPECT_EQ(call.a2, 160u);
    EXPECT_EQ(call.a3, 320u);
    // The fifth argument travels on the stack; the source has to get the same command pointer the
    // save filter was given.
    EXPECT_EQ(call.stack[0], cmd_buffer);
    // The source's command comes first because the later ones work on what it produced. The two
    // lengths follow from the count of 160: 160 * 2 = 320, then 160 * 4 = 640 once both channels
    // are interleaved.
    EXPECT_EQ(commands(cmd_buffer, 5), (std::vector<AudioCommand>{{source_marker, 160},
                                                                  {0x08000000, 320},
                                                                  {0x0D000000, 0x04400580},
                                                                  {0x08000000, 640},
                                                                  {0x06000000, dramout}}));
    // A command is 8 bytes, so the returned end lies past the source's one (8) and the filter's
    // own four (32).
    EXPECT_EQ(r.v0_u32(), cmd_buffer + 8 + 32);
}

// 0x4010 * 2 = 0x8020 still fits in sixteen bits, but 0x4010 * 4 = 0x10040 loses its top bit and
// becomes 0x0040.
TEST_F(SavePull, CountsAreCutToSixteenBits) {
    call_guest(rdram(), &ctx, s6::alSavePull_address, {save, outp, 0x4010, 0, cmd_buffer});
    EXPECT_EQ(commands(cmd_buffer + 8, 3)[0], (AudioCommand{0x08000000, 0x8020}));
    EXPECT_EQ(commands(cmd_buffer + 8, 3)[2], (AudioCommand{0x08000000, 0x0040}));
}

TEST_F(SavePull, WithoutASourceOnlyItsOwnCommands) {
    mem.write_u32(save + al_filter::source, 0);
    const auto r = call_guest(rdram(), &ctx, s6::alSavePull_address, {save, outp, 16, 0, cmd_buffer});
    EXPECT_TRUE(pull_->calls().empty());
    EXPECT_EQ(commands(cmd_buffer, 1)[0], (AudioCommand{0x08000000, 32}));
    // With nothing pulled, the filter's four commands start at the buffer itself: 4 * 8 = 32.
    EXPECT_EQ(r.v0_u32(), cmd_buffer + 32);
}

struct SaveParamCase {
    int32_t id;
    uint32_t source_after, dramout_after;
};

class SaveParam : public SynthTest, public ::testing::WithParamInterface<SaveParamCase> {};

TEST_P(SaveParam, SetsTheSourceOrTheOutputAddressOnly) {
    mem.write_words(save, {source, 0, 0, 0, filter_type::save, dramout, 1});
    testbench::MemorySnapshot before(rdram());
    // r2 is the return register v0; a nonzero value beforehand proves that the routine sets it to
    // 0 itself.
    ctx.r2 = 0x5555;
    const auto r = call_guest(rdram(), &ctx, s6::alSaveParam_address, {save, GetParam().id, 0x80777770u});
    EXPECT_EQ(r.v0, 0u);
    EXPECT_EQ(mem.u32(save + al_filter::source), GetParam().source_after);
    EXPECT_EQ(mem.u32(save + al_save::dramout), GetParam().dramout_after);
    // Both fields are allowed to change in each case because their exact values were checked just
    // above; this catches writes anywhere else.
    EXPECT_EQ(before.describe_unexpected({{save + al_filter::source, 4}, {save + al_save::dramout, 4}}, initial_sp), "");
}

// The last four ids are ones the routine does not handle: they must leave both fields alone and
// still return 0.
INSTANTIATE_TEST_SUITE_P(Ids, SaveParam,
                         ::testing::Values(SaveParamCase{filter_param::set_source, 0x80777770u, dramout},
                                           SaveParamCase{filter_param::set_dram, source, 0x80777770u},
                                           SaveParamCase{0, source, dramout}, SaveParamCase{2, source, dramout},
                                           SaveParamCase{3, source, dramout}, SaveParamCase{7, source, dramout}));

}  // namespace
