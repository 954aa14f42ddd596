/*
 * Checks which microcode the audio hook gives the runtime, what is printed when a task fails, and
 * the warning and trace that go with running tasks. A test installs a fake microcode, writes a
 * task record and sometimes a command list into guest memory, then runs the task through the
 * runtime. The fake records what it was handed and returns a chosen exit code, while stderr is
 * captured for comparison. The hook's state and the fake's variables outlive a single test, so the
 * fixture resets the hook before and after each one.
 */
#include "audio_output_rsp.h"

#include <gtest/gtest.h>

#include "zephr/overlays.h"

#include <string>

#include "testbench/guest_memory.h"
#include "zephr/env_switch.h"
#include "zephr/guest_base.h"
#include "zephr/rsp.h"

namespace {

namespace audio = velquora::audio;

constexpr uint32_t task_address = 0x80200000;
constexpr uint32_t list_address = 0x80300000;

int microcode_calls = 0;
uint32_t seen_data_ptr = 0;
uint32_t seen_ucode = 0;
// With 1 the runtime reports success; the tests use 0 and 7 for failure.
int exit_code_to_give = 1;

int fake_audio_microcode(uint8_t*, uint32_t ucode) {
    ++microcode_calls;
    seen_ucode = ucode;
    // Word 12 is byte offset 0x30, the list pointer. Reading it from DMEM shows that the record
    // was copied there before the microcode started.
    seen_data_ptr = zephr::dmem_load_u32(zephr::dmem_task_offset + 12 * 4);
    return exit_code_to_give;
}

// At namespace scope so that the lambda in the overlay test can read it without a capture.
uint32_t loads_so_far = 0;

class RspHook : public testbench::GuestTest {
protected:
    void SetUp() override {
        audio::reset_rsp_hook_for_tests();
        zephr::set_rsp_microcode_hook(audio::get_rsp_microcode);
        // The two seen_ values are not cleared here, so they mean something only after a call
        // within the same test.
        microcode_calls = 0;
        exit_code_to_give = 1;
    }
    void TearDown() override {
        zephr::set_rsp_microcode_hook(nullptr);
        audio::reset_rsp_hook_for_tests();
    }

    void write_task(uint32_t type, uint32_t data_size) {
        // Clears all 16 words first, so fields not set below read as zero.
        for (uint32_t i = 0; i < 16; ++i) mem.write_u32(task_address + i * 4, 0);
        mem.write_u32(task_address, type);
        mem.write_u32(task_address + 0x04, 0x2);          // flags
        mem.write_u32(task_address + 0x10, 0x80011000);   // ucode
        mem.write_u32(task_address + 0x18, 0x80012000);   // ucode_data
        mem.write_u32(task_address + 0x30, list_address);  // data_ptr
        mem.write_u32(task_address + 0x34, data_size);
    }
    void write_commands(uint32_t count, int invalid_at) {
        for (uint32_t i = 0; i < count; ++i) {
            // The top byte is the opcode: 0x04 passes as valid, 0x17 does not. The index in the
            // low bits makes each listed line distinct, and an invalid_at of -1 matches no index,
            // leaving the whole list valid.
            mem.write_u32(list_address + i * 8, static_cast<int>(i) == invalid_at ? 0x17000000 : 0x04000000 + i);
            mem.write_u32(list_address + i * 8 + 4, 0x100 + i);
        }
    }
    std::string run_capturing(bool expected) {
        testing::internal::CaptureStderr();
        // EXPECT rather than ASSERT lets a mismatch continue to the next line, which ends the
        // capture and returns the text.
        EXPECT_EQ(zephr::run_rsp_task(rdram(), task_address), expected);
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(RspHook, AnAudioTaskRunsTheAudioMicrocodeOverDmem) {
    audio::set_audio_microcode(fake_audio_microcode);
    write_task(zephr::rsp_task_type_audio, 0x40);
    EXPECT_EQ(run_capturing(true), "");
    EXPECT_EQ(microcode_calls, 1);
    EXPECT_EQ(seen_ucode, 0x80011000u);
    EXPECT_EQ(seen_data_ptr, list_address);
}

TEST_F(RspHook, AnUnknownTaskTypePrintsBothLinesAndFails) {
    audio::set_audio_microcode(fake_audio_microcode);
    write_task(3, 0x40);
    EXPECT_EQ(run_capturing(false), "Unhandled RSP task type: 3\nNo registered RSP ucode for 3 (returned `nullptr`)\n");
    EXPECT_EQ(microcode_calls, 0);
}

TEST_F(RspHook, AFailedAudioTaskListsTheCommandsAroundTheFirstInvalidOne) {
    audio::set_audio_microcode(fake_audio_microcode);
    exit_code_to_give = 0;
    // 20 commands of 8 bytes are 160 bytes, printed as 000000A0.
    write_task(zephr::rsp_task_type_audio, 20 * 8);
    write_commands(20, 6);
    std::string expected =
        "[rsp] audio task failed: ucode=80011000 ucode_data=80012000 data_ptr=80300000 data_size=000000A0 flags=00000002\n"
        "[rsp] first invalid opcode 0x17 at command 6 of 20 (byte offset 0x30)\n";
    // The listing runs from four commands before the invalid one to seven after it: 2 to 13 for
    // command 6, whose byte offset is 6 * 8 = 0x30.
    for (uint32_t i = 2; i < 14; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "[rsp]   %08X: %08X %08X%s\n", list_address + i * 8,
                      i == 6 ? 0x17000000u : 0x04000000u + i, 0x100 + i, i == 6 ? "   <-- here" : "");
        expected += line;
    }
    expected += "RSP ucode 2 exited unexpectedly. exit_reason: 0\n";
    EXPECT_EQ(run_capturing(false), expected);
}

TEST_F(RspHook, AFailedTaskWithAValidListSaysSoAndListsFromTheStart) {
    exit_code_to_give = 7;
    audio::set_audio_microcode(fake_audio_microcode);
    write_task(zephr::rsp_task_type_audio, 2 * 8);
    // With no invalid command to centre on, the listing begins at command 0 and stops at the end
    // of the two-command list.
    write_commands(2, -1);
    EXPECT_EQ(run_capturing(false),
              "[rsp] audio task failed: ucode=80011000 ucode_data=80012000 data_ptr=80300000 data_size=00000010 flags=00000002\n"
              "[rsp] every opcode in the list is valid (2 commands)\n"
              "[rsp]   80300000: 04000000 00000100\n"
              "[rsp]   80300008: 04000001 00000101\n"
              "RSP ucode 2 exited unexpectedly. exit_reason: 7\n");
}

TEST_F(RspHook, AListOutsideTheCachedSegmentIsNotScanned) {
    exit_code_to_give = 0;
    audio::set_audio_microcode(fake_audio_microcode);
    write_task(zephr::rsp_task_type_audio, 0x10);
    // Without the 0x80000000 base the pointer gets only the summary line, with no opcode verdict
    // and no listing.
    mem.write_u32(task_address + 0x30, 0x00300000);
    EXPECT_EQ(run_capturing(false),
              "[rsp] audio task failed: ucode=80011000 ucode_data=80012000 data_ptr=00300000 data_size=00000010 flags=00000002\n"
              "RSP ucode 2 exited unexpectedly. exit_reason: 0\n");
}

struct OverlayCheckCase {
    uint32_t loads;
    std::string expected;
};

class OverlayCheck : public RspHook, public ::testing::WithParamInterface<OverlayCheckCase> {};

TEST_P(OverlayCheck, WarnsOnceAfterSixtyTasksOnlyWhenNoOverlayWasLoaded) {
    audio::set_audio_microcode(fake_audio_microcode);
    audio::set_overlay_load_count_source([] { return loads_so_far; });
    loads_so_far = GetParam().loads;
    write_task(zephr::rsp_task_type_audio, 0x10);
    std::string all;
    // The warning names task 61, so 62 runs go one past it and show that it is not repeated.
    for (int i = 0; i < 62; ++i) all += run_capturing(true);
    EXPECT_EQ(all, GetParam().expected);
}

// In the program the check reads the runtime's own count of announced loads.
TEST_F(RspHook, TheOverlayCheckReadsTheRuntimesCountOfAnnouncedLoads) {
    audio::set_audio_microcode(fake_audio_microcode);
    zephr::reset_overlays_for_tests();
    write_task(zephr::rsp_task_type_audio, 0x10);
    std::string quiet_run;
    // Stops short of the check, so the load announced next is already counted when task 61 runs.
    for (int i = 0; i < 59; ++i) quiet_run += run_capturing(true);
    EXPECT_EQ(quiet_run, "");
    zephr::announce_load(0, 0x80400000, 0);  // a load that holds no section still counts
    std::string after_a_load;
    for (int i = 0; i < 3; ++i) after_a_load += run_capturing(true);
    EXPECT_EQ(after_a_load, "");

    // Both resets are needed: one restarts the task count, the other takes the load count back to
    // zero. Otherwise the second half would not reach the error at its own task 61.
    audio::reset_rsp_hook_for_tests();
    zephr::reset_overlays_for_tests();
    audio::set_audio_microcode(fake_audio_microcode);
    std::string without_a_load;
    for (int i = 0; i < 61; ++i) without_a_load += run_capturing(true);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the later lines open.
    EXPECT_EQ(without_a_load.rfind("[patches] ERROR: 61 RSP tasks in and the overlay loader hook has never run.\n", 0),
              0u)
        << without_a_load;
}

INSTANTIATE_TEST_SUITE_P(
    Loads, OverlayCheck,
    ::testing::Values(OverlayCheckCase{0,
                                       "[patches] ERROR: 61 RSP tasks in and the overlay loader hook has never run.\n"
                                       "[patches] The patches are not overriding the base zephrilation. Check that "
                                       "tools/n64zephr-gcc-weak-zephr-func.patch is applied to "
                                       "lib/Kestrelcore/N64Zephr.\n"},
                      OverlayCheckCase{3, ""}));

TEST_F(RspHook, TheTraceGivesOneLinePerTaskWithTheGamesPacingWords) {
    setenv("VQ_TRACE_RSP", "1", 1);
    zephr::reset_env_switches_for_tests();
    audio::reset_rsp_hook_for_tests();
    audio::set_audio_microcode(fake_audio_microcode);
    mem.write_u32(0x80096340, 736);
    mem.write_u32(0x8009633C, 720);
    // Points the process-wide base at this test's memory while the task runs, so the trace finds
    // the two words written above: 736 as target, 720 as floor. The former base is put back
    // afterwards.
    uint8_t* previous = zephr::exchange_host_rdram_base(rdram());
    write_task(zephr::rsp_task_type_audio, 0x10);
    const std::string line = run_capturing(true);
    zephr::exchange_host_rdram_base(previous);
    unsetenv("VQ_TRACE_RSP");
    zephr::reset_env_switches_for_tests();
    EXPECT_EQ(line, "[rsp] task type=2 data_ptr=80300000 data_size=00000010 frames_remaining=0 target=736 floor=720\n");
}

}  // namespace
