// The port's controller-pak probe and its natives: the result map from the
// patch data, the legacy answer, and the trace.
#include <cstring>

#include "../kernel/controller_pak_fixture.h"
#include "image_differential.h"
#include "testbench/guest_call.h"
#include "velquora/natives.h"
#include "velquora/patch2.h"
#include "velquora/section_006.h"

namespace kernel_input_test {
namespace {

// The tests call the probe as guest code, with recording fakes in place of the library's
// osPfsInitPak and osPfsInit. A fake's scripted return goes through the result map to the status
// in v0, and its recorded arguments show which channel was asked. Natives are called directly for
// the switch and the trace text. The last tests run the same probes on the port's code and on the
// patch image and expect no difference.
constexpr uint32_t probe_address = velquora::patch2::probe_controller_pak_address;
constexpr uint32_t replaced_address = 0x80002BE0;

class PakProbeTest : public KernelInputTest {
protected:
    int32_t probe(uint32_t channel) {
        return testbench::call_guest(rdram(), &ctx, probe_address, {channel}).v0_s32();
    }

    // Natives are reached through the native patch symbols the program registers.
    uint64_t call_native(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) {
        // EXPECT_NE does not leave the function, so the null check below is needed before the
        // call. A missing native then answers ~0, which cannot pass for the switch's 0 or 1.
        zephr_func_t* native = zephr::overlays::find_manual_patch_symbol(address);
        EXPECT_NE(native, nullptr);
        if (native == nullptr) return ~0ull;
        testbench::set_o32_args(rdram(), &ctx, args);
        native(rdram(), &ctx);
        // r2 is v0, the return register, read here in its full 64 bits.
        return ctx.r2;
    }

    // One fake is set up by guest address and the other by symbol name. Only this one is given
    // scripted returns, since its result is what the map translates.
    testbench::RecordingFake init_pak{0x80032FB0u};  // osPfsInitPak
    testbench::RecordingFake pfs_init{"osPfsInit_zephr"};
};

TEST_F(PakProbeTest, TheGameReachesTheProbeAtItsOwnFunctionsAddress) {
    // The lookup shows that the game's address leads to the patch. The call then shows the whole
    // route working: result 11 becomes status 4, which the raw result could not give.
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(replaced_address)), velquora::patch2::probe_controller_pak);
    init_pak.script_returns({11});
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, replaced_address, {0u}).v0_s32(), 4);
}

TEST_F(PakProbeTest, TheResultMapComesWithThePatchData) {
    // The index is the library's result and the byte is the game's status: 4 gives 3, 10 gives 5
    // and 11 gives 4. Results 3 and 5 to 9 give 0, the same status as success.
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
    // The marks go in before the call, so that the check after it can tell whether the probe put
    // the callee-saved registers back.
    mark_callee_saved();
    EXPECT_EQ(probe(1), c.status);
    expect_callee_saved_kept();
    ASSERT_EQ(init_pak.calls().size(), 1u);
    EXPECT_EQ(init_pak.calls()[0].a0, vk::si_message_queue);
    EXPECT_EQ(init_pak.calls()[0].a1, vk::pfs_record(1));
    EXPECT_EQ(init_pak.calls()[0].a2, 1u);
    // Without the legacy switch, osPfsInit is not asked at all.
    EXPECT_TRUE(pfs_init.calls().empty());
}

// The values cross the map's end: 11 is its last entry and 12 the first result beyond it. Results
// outside the map give status 0, on the negative side too, so a bounds check must also catch -1.
INSTANTIATE_TEST_SUITE_P(
    Results, ProbeResults,
    ::testing::Values(ProbeCase{0, 0}, ProbeCase{1, 1}, ProbeCase{2, 2}, ProbeCase{3, 0}, ProbeCase{4, 3},
                      ProbeCase{5, 0}, ProbeCase{6, 0}, ProbeCase{7, 0}, ProbeCase{8, 0}, ProbeCase{9, 0},
                      ProbeCase{10, 5}, ProbeCase{11, 4}, ProbeCase{12, 0}, ProbeCase{0x7FFFFFFF, 0},
                      ProbeCase{-1, 0}),
    [](const ::testing::TestParamInfo<ProbeCase>& param_info) {
        // A test name may not hold a minus sign, so -1 becomes "result_minus1".
        const int32_t r = param_info.param.result;
        return "result_" + (r < 0 ? "minus" + std::to_string(-r) : std::to_string(r));
    });

TEST_F(PakProbeTest, TheMapIsReadFromGuestMemory) {
    // Entry 6 holds 0 in the patch data, so an answer of 7 can only come from the byte written
    // here.
    mem.write_u8(vk::pak_probe_result_map + 6, 7);
    init_pak.script_returns({6});
    EXPECT_EQ(probe(0), 7);
}

TEST_F(PakProbeTest, TheChannelIsTakenModulo256) {
    // 0x102 is 258, which leaves channel 2. Both the pak record's address and the channel argument
    // must use the reduced value.
    probe(0x102);
    ASSERT_EQ(init_pak.calls().size(), 1u);
    EXPECT_EQ(init_pak.calls()[0].a1, vk::pfs_record(2));
    EXPECT_EQ(init_pak.calls()[0].a2, 2u);
}

TEST_F(PakProbeTest, TheLegacySwitchAnswers15WhateverThePakSaysAndStillAsksBothCalls) {
    set_switch("VQ_PAK_LEGACY_PROBE");
    // Through the map these results would give 0, 1 and 4, so three answers of 15 show that the
    // result is ignored.
    init_pak.script_returns({0, 1, 11});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(probe(3), 15);
    ASSERT_EQ(init_pak.calls().size(), 3u);
    ASSERT_EQ(pfs_init.calls().size(), 3u);
    // osPfsInit gets the same queue, record and channel as osPfsInitPak does on the normal path.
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
    // Four probes print three lines. The second repeats status 1 on channel 0 and is silent, the
    // third changes it to 0, and the fourth is the first one on channel 1.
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
    // The status is 15 again, so the second probe adds no line.
    probe(2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[pfs] slot probe ch 2 -> code 0xF: unmapped  (legacy path, osPfsInitPak not consulted)\n");
}

TEST_F(PakProbeTest, WithoutTheTraceSwitchNothingIsPrinted) {
    testing::internal::CaptureStderr();
    probe(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The status is given separately from the result, because the native is called without the probe.
// That reaches statuses such as 6 and 7, which the map in the patch data does not produce.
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

// The wording follows the status, not the result. Channels 4 and -1 print nothing, as the trace
// covers channels 0 to 3 only.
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


// ---- the patch image's code agrees with the port's ----------------------------------------

struct ImageCase {
    // Used as the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // One result per entry in channels, as each probe asks osPfsInitPak once.
    std::vector<int32_t> results;  // what osPfsInitPak answers, in order
    std::vector<uint32_t> channels;  // one probe each, alternately at the game's address and the patch's
    bool legacy;
};

class ImageAgreement : public PakProbeTest, public ::testing::WithParamInterface<ImageCase> {
protected:
    // The probes of the case, and what the two library calls saw.
    std::vector<patch_image_test::Differential::Step> steps() {
        std::vector<patch_image_test::Differential::Step> out;
        for (std::size_t i = 0; i < GetParam().channels.size(); ++i) {
            const uint32_t channel = GetParam().channels[i];
            const uint32_t address = i % 2 == 0 ? probe_address : replaced_address;
            // Channel and address are captured by value, because the step runs after the loop has
            // ended.
            out.push_back([this, channel, address] {
                const auto result = testbench::call_guest(rdram(), &ctx, address, {channel});
                // The calls are not cleared between steps, so a step's text also holds the calls
                // of the steps before it in the same run.
                return "status " + std::to_string(result.v0_s32()) + ", calls " + calls_text();
            });
        }
        return out;
    }
    std::string calls_text() const {
        std::string text;
        // Calls are grouped by fake, so the text keeps the order within one fake but not the order
        // between the two.
        for (const auto* fake : {&init_pak, &pfs_init})
            for (const auto& call : fake->calls())
                text += std::to_string(call.a0) + "," + std::to_string(call.a1) + "," + std::to_string(call.a2) + ";";
        return text;
    }
    // Puts both runs at the same start. The trace prints only changes, so without its reset the
    // second run would begin with the statuses the first had left and could print fewer lines.
    void reset() {
        init_pak.clear_calls();
        pfs_init.clear_calls();
        init_pak.script_returns(GetParam().results);
        velquora::game::reset_pak_probe_trace_for_tests();
    }
};

TEST_P(ImageAgreement, TheImagesProbeAnswersAndCallsAsThePortsDoes) {
    // The trace is on so that the printed text is compared along with the answers.
    set_switch("VQ_TRACE_PFS");
    if (GetParam().legacy) set_switch("VQ_PAK_LEGACY_PROBE");
    patch_image_test::Differential differential(rdram(), &ctx, stack_begin, stack_end);
    EXPECT_EQ(differential.compare([this] { reset(); }, steps()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageAgreement,
    ::testing::Values(ImageCase{"every_result", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, 0x7FFFFFFF},
                                {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2}, false},
                      ImageCase{"channel_modulo_256", {4, 11}, {0x102, 0x1FF}, false},
                      ImageCase{"legacy", {0, 1, 11}, {3, 3, 0}, true}),
    [](const ::testing::TestParamInfo<ImageCase>& param_info) { return std::string(param_info.param.name); });

// The check itself: each thing it compares, changed for the image's run only,
// is reported; a change on the stack is not.
class ImageAgreementCheck : public PakProbeTest {
protected:
    // Compares a single probe of channel 2, scripted to result 1, after letting the caller disturb
    // one of the two runs.
    std::string compare_with(const std::function<void(bool image_run)>& plant) {
        patch_image_test::Differential differential(rdram(), &ctx, stack_begin, stack_end);
        int runs = 0;
        return differential.compare(
            [&] {
                init_pak.clear_calls();
                init_pak.script_returns({1});
                velquora::game::reset_pak_probe_trace_for_tests();
                // The preparation runs once before each run, the port's first, so the count is 1
                // for the image's. Planting comes last, or the resets above would undo an extra
                // call or a new script.
                plant(runs++ == 1);
            },
            {[this] {
                const auto result = testbench::call_guest(rdram(), &ctx, probe_address, {2u});
                return "status " + std::to_string(result.v0_s32()) + ", calls " + std::to_string(init_pak.calls().size());
            }});
    }
};

TEST_F(ImageAgreementCheck, ReportsEveryPlantedDifference) {
    EXPECT_EQ(compare_with([](bool) {}), "");
    // The scripted result is 1, so changing map entry 1 makes the image answer 9.
    EXPECT_NE(compare_with([this](bool image) { if (image) mem.write_u8(vk::pak_probe_result_map + 1, 9); })
                  .find("the image left\nstatus 9"),
              std::string::npos);
    // Memory is reported by word: a changed byte at 0x80400003 appears under 0x80400000.
    EXPECT_NE(compare_with([this](bool image) { if (image) mem.write_u8(0x80400003, 1); })
                  .find("the guest word at 0x80400000"),
              std::string::npos);
    // r16 is s0, a register that a called function must preserve.
    EXPECT_NE(compare_with([this](bool image) { if (image) ctx.r16 = 77; }).find("callee-saved"), std::string::npos);
    EXPECT_NE(compare_with([](bool image) {
                  if (image) zephr::map_function(static_cast<int32_t>(0x80600000), velquora::patch2::load_file);
              }).find("the registry differs"),
              std::string::npos);
    const std::string one_more_call = compare_with([this](bool image) {
        if (!image) return;
        init_pak.invoke(rdram(), &ctx);  // one more call seen
        // The return is scripted again after the extra call, so the status stays 1 and only the
        // call count differs.
        init_pak.script_returns({1});
    });
    EXPECT_NE(one_more_call.find("the image left\nstatus 1, calls 2"), std::string::npos) << one_more_call;
    EXPECT_NE(compare_with([this](bool image) {
                  if (image) init_pak.on_call([](uint8_t*, zephr_context*) { std::fputs("planted\n", stderr); });
              }).find("the image printed\nplanted"),
              std::string::npos);
    // The callback is removed so that it does not print during the last comparison.
    init_pak.on_call(nullptr);
    // The stack is the runs' own.
    EXPECT_EQ(compare_with([this](bool image) { if (image) zephr::store_u32(rdram(), initial_sp - 0x100, 5); }), "");
}

TEST_F(ImageAgreementCheck, ReportsAChangedInstructionOfTheImage) {
    // The legacy answer's constants (addiu r, zero, 15) in the probe's code, changed to 14.
    const auto [bytes, length] = zephr::get_patch_data();
    // A copy is edited, which leaves the program's own patch data as it was.
    std::vector<uint8_t> image(bytes, bytes + length);
    const SectionFunction* probe_entry = zephr::find_patch_function(1, probe_address - 0x80801970);
    ASSERT_NE(probe_entry, nullptr);
    // The image begins at guest address 0x80801000 and this section at 0x80801970, so the
    // section's bytes start at 0x970.
    const uint32_t first = 0x970 + probe_entry->offset;
    bool changed = false;
    for (uint32_t at = first; at < first + probe_entry->rom_size; at += 4) {
        // Instructions are stored big-endian, so the last byte of the four is the low byte of the
        // immediate.
        const uint32_t word = static_cast<uint32_t>(image[at]) << 24 | image[at + 1] << 16 | image[at + 2] << 8 | image[at + 3];
        // The mask drops the destination register's bits, so an addiu of 15 from zero matches
        // whichever register it loads.
        if ((word & 0xFFE0FFFF) == 0x2400000F) {
            image[at + 3] = 14;
            changed = true;
        }
    }
    // Without a match the image would be unchanged and the comparison below would prove nothing.
    ASSERT_TRUE(changed) << "no addiu of 15 in the probe's code";
    zephr::register_patch_sections(image.data(), image.size(), velquora_patch_sections, velquora_patch_section_count);
    // The changed constant is the legacy answer, so the probe must take that path for the image to
    // give 14 against the port's 15.
    set_switch("VQ_PAK_LEGACY_PROBE");
    EXPECT_NE(compare_with([](bool) {}).find("the image left\nstatus 14"), std::string::npos);
}

}  // namespace
}  // namespace kernel_input_test
