// The port's controller-pak probe and its natives: the result map from the
// patch data, the legacy answer, and the trace.
#include "../kernel/controller_pak_fixture.h"
#include "testbench/guest_call.h"
#include "velquora/natives.h"
#include "velquora/patch2.h"
#include "velquora/section_006.h"

namespace kernel_input_test {
namespace {

constexpr uint32_t probe_address = velquora::patch2::probe_controller_pak_address;
constexpr uint32_t replaced_address = 0x80002BE0;

class PakProbeTest : public KernelInputTest {
protected:
    int32_t probe(uint32_t channel) {
        return testbench::call_guest(rdram(), &ctx, probe_address, {channel}).v0_s32();
    }

    // Natives are reached through the native patch symbols the program registers.
    uint64_t call_native(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) {
        zephr_func_t* native = zephr::overlays::find_manual_patch_symbol(address);
        EXPECT_NE(native, nullptr);
        if (native == nullptr) return ~0ull;
        testbench::set_o32_args(rdram(), &ctx, args);
        native(rdram(), &ctx);
        return ctx.r2;
    }

    testbench::RecordingFake init_pak{0x80032FB0u};  // osPfsInitPak
    testbench::RecordingFake pfs_init{"osPfsInit_zephr"};
};

TEST_F(PakProbeTest, TheGameReachesTheProbeAtItsOwnFunctionsAddress) {
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(replaced_address)), velquora::patch2::probe_controller_pak);
    init_pak.script_returns({11});
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, replaced_address, {0u}).v0_s32(), 4);
}

TEST_F(PakProbeTest, TheResultMapComesWithThePatchData) {
    EXPECT_EQ(mem.bytes(vk::pak_probe_result_map, vk::pak_probe_result_count),
              (std::vector<uint8_t>{0, 1, 2, 0, 3, 0, 0, 0, 0, 0, 5, 4}));
}

struct ProbeCase {
    int32_t result;
    int32_t status;
};

class ProbeResults : public PakProbeTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeResults, MapTheLibraryResultToTheGamesStatus) {
    const ProbeCase c = GetParam();
    init_pak.script_returns({c.result});
    mark_callee_saved();
    EXPECT_EQ(probe(1), c.status);
    expect_callee_saved_kept();
    ASSERT_EQ(init_pak.calls().size(), 1u);
    EXPECT_EQ(init_pak.calls()[0].a0, vk::si_message_queue);
    EXPECT_EQ(init_pak.calls()[0].a1, vk::pfs_record(1));
    EXPECT_EQ(init_pak.calls()[0].a2, 1u);
    EXPECT_TRUE(pfs_init.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Results, ProbeResults,
    ::testing::Values(ProbeCase{0, 0}, ProbeCase{1, 1}, ProbeCase{2, 2}, ProbeCase{3, 0}, ProbeCase{4, 3},
                      ProbeCase{5, 0}, ProbeCase{6, 0}, ProbeCase{7, 0}, ProbeCase{8, 0}, ProbeCase{9, 0},
                      ProbeCase{10, 5}, ProbeCase{11, 4}, ProbeCase{12, 0}, ProbeCase{0x7FFFFFFF, 0},
                      ProbeCase{-1, 0}),
    [](const ::testing::TestParamInfo<ProbeCase>& param_info) {
        const int32_t r = param_info.param.result;
        return "result_" + (r < 0 ? "minus" + std::to_string(-r) : std::to_string(r));
    });

TEST_F(PakProbeTest, TheMapIsReadFromGuestMemory) {
    mem.write_u8(vk::pak_probe_result_map + 6, 7);
    init_pak.script_returns({6});
    EXPECT_EQ(probe(0), 7);
}

TEST_F(PakProbeTest, TheChannelIsTakenModulo256) {
    probe(0x102);
    ASSERT_EQ(init_pak.calls().size(), 1u);
    EXPECT_EQ(init_pak.calls()[0].a1, vk::pfs_record(2));
    EXPECT_EQ(init_pak.calls()[0].a2, 2u);
}

TEST_F(PakProbeTest, TheLegacySwitchAnswers15WhateverThePakSaysAndStillAsksBothCalls) {
    set_switch("VQ_PAK_LEGACY_PROBE");
    init_pak.script_returns({0, 1, 11});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(probe(3), 15);
    ASSERT_EQ(init_pak.calls().size(), 3u);
    ASSERT_EQ(pfs_init.calls().size(), 3u);
    for (const auto& call : pfs_init.calls()) {
        EXPECT_EQ(call.a0, vk::si_message_queue);
        EXPECT_EQ(call.a1, vk::pfs_record(3));
        EXPECT_EQ(call.a2, 3u);
    }
}

TEST_F(PakProbeTest, TheLegacySwitchNativeAnswersWhetherTheVariableIsPresent) {
    EXPECT_EQ(call_native(zephr::natives::pak_legacy_probe_enabled_address), 0u);
    set_switch("VQ_PAK_LEGACY_PROBE");
    EXPECT_EQ(call_native(zephr::natives::pak_legacy_probe_enabled_address), 1u);
}

TEST_F(PakProbeTest, TheTracePrintsAChannelsStatusWhenItChanges) {
    set_switch("VQ_TRACE_PFS");
    init_pak.script_returns({1, 1, 0, 4});
    testing::internal::CaptureStderr();
    probe(0);
    probe(0);
    probe(0);
    probe(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[pfs] slot probe ch 0: osPfsInitPak -> 1, code 0x1: no pak (message 3)\n"
              "[pfs] slot probe ch 0: osPfsInitPak -> 0, code 0x0: pak present and healthy -- saving can proceed\n"
              "[pfs] slot probe ch 1: osPfsInitPak -> 4, code 0x3: controller comms failure (message 5)\n");
}

TEST_F(PakProbeTest, TheLegacyPathHasItsOwnTraceLine) {
    set_switch("VQ_TRACE_PFS");
    set_switch("VQ_PAK_LEGACY_PROBE");
    testing::internal::CaptureStderr();
    probe(2);
    probe(2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[pfs] slot probe ch 2 -> code 0xF: unmapped  (legacy path, osPfsInitPak not consulted)\n");
}

TEST_F(PakProbeTest, WithoutTheTraceSwitchNothingIsPrinted) {
    testing::internal::CaptureStderr();
    probe(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

struct TraceCase {
    int32_t channel;
    int32_t result;
    uint32_t status;
    const char* line;
};

class ProbeTrace : public PakProbeTest, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(ProbeTrace, NamesEachStatus) {
    const TraceCase c = GetParam();
    set_switch("VQ_TRACE_PFS");
    testing::internal::CaptureStderr();
    call_native(zephr::natives::trace_pak_probe_address, {c.channel, c.result, c.status});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, ProbeTrace,
    ::testing::Values(
        TraceCase{0, 0, 0, "[pfs] slot probe ch 0: osPfsInitPak -> 0, code 0x0: pak present and healthy -- saving can proceed\n"},
        TraceCase{1, 1, 1, "[pfs] slot probe ch 1: osPfsInitPak -> 1, code 0x1: no pak (message 3)\n"},
        TraceCase{2, 2, 2, "[pfs] slot probe ch 2: osPfsInitPak -> 2, code 0x2: pak changed; the caller re-probes\n"},
        TraceCase{3, 4, 3, "[pfs] slot probe ch 3: osPfsInitPak -> 4, code 0x3: controller comms failure (message 5)\n"},
        TraceCase{0, 11, 4, "[pfs] slot probe ch 0: osPfsInitPak -> 11, code 0x4: wrong device type (message 9)\n"},
        TraceCase{0, 10, 5, "[pfs] slot probe ch 0: osPfsInitPak -> 10, code 0x5: dead pak id (message 9)\n"},
        TraceCase{0, 7, 7, "[pfs] slot probe ch 0: osPfsInitPak -> 7, code 0x7: the bank-0xFE device probe said yes (message 8)\n"},
        TraceCase{0, 6, 6, "[pfs] slot probe ch 0: osPfsInitPak -> 6, code 0x6: unmapped\n"},
        TraceCase{0, 12, 0x1C, "[pfs] slot probe ch 0: osPfsInitPak -> 12, code 0x1C: unmapped\n"},
        TraceCase{4, 1, 1, ""}, TraceCase{-1, 1, 1, ""}));

}  // namespace
}  // namespace kernel_input_test
