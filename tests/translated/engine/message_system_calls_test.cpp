// The message system calls: the pak sub-codes run the kernel's pak routines
// and the port's pak probe over the emulated controller pak (the save image
// in a test folder); the save screens' routines of the second segment are
// written, so their entries are patched with recorders; the layout sub-code
// loads a box layout row.
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "message_fixture.h"
#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "testbench/save_game.h"
#include "testbench/temp_folder.h"
#include "velquora/section_011.h"
#include "zephr/game_entry.h"
#include "zephr/save_memory.h"

namespace message_test {
namespace {

namespace s11 = velquora::section_11;

// Drives message_system_call by sub-code and checks what reaches registers 2 and 3 of the message
// system, which carry both the arguments and the results. Three routines of the second segment are
// replaced by recorders, while the other sub-codes run on into the kernel's pak routines and the
// emulated pak. For failures, single library routines are replaced by fakes with scripted results,
// and the status in r2 is compared. The saving state must be set up before the calls and taken
// down after each test, since it lives outside the fixture.
constexpr uint32_t save_to_pak = 0x801414B0, load_from_pak = 0x80141934, menu_routine = 0x80141108;
constexpr uint32_t probe_controller_pak = 0x80803038;
constexpr uint32_t pak_free_space = 0x80003118;
constexpr uint32_t save_file_identity = 0x80037790;
constexpr uint32_t caller_byte = 0x80390000;

class SystemCalls : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        copy_patch_data();
        // The game and its folder are chosen before saving is initialized, because that step sizes
        // the image for the selected game.
        testbench::select_save_test_game(folder.path(), 5);
        zephr::init_saving(rdram(), [] { return true; });  // sizes the image; the thread ends at once
        // Joining here means no saving thread is still at work when a test starts to compare
        // memory.
        zephr::join_saving_thread();
        mem.write_bytes(save_file_identity, {0x00, 0x00, 0x35, 0x00, 'N', 'X', 'K', 'E', 0x41, 0x34, 0x00, 0x31, 0x32,
                                             0x33, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A,
                                             0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x00, 0x00});
        save = std::make_unique<testbench::PatchedEntryFake>(save_to_pak, s11::create_save_file_on_pak);
        load = std::make_unique<testbench::PatchedEntryFake>(load_from_pak, s11::check_pak_listing);
        menu = std::make_unique<testbench::PatchedEntryFake>(menu_routine, s11::redraw_listing_at_selection);
        // The two results differ from each other and from the register values used in the tests,
        // so a number found in r2 names the routine it came from.
        save->script_returns({}, 0x71);
        load->script_returns({}, 0x72);
    }
    void TearDown() override {
        // The fakes are released while the base fixture still stands. The folder is a member and
        // is destroyed only after TearDown has run, so it still exists while the saving state is
        // reset.
        save.reset();
        load.reset();
        menu.reset();
        zephr::reset_saving_for_tests();
        zephr::reset_games_for_tests();
        MessageTest::TearDown();
    }
    // message_system_call with r2 = c and r3 = f (their low bytes are the arguments).
    void system(uint32_t s, uint16_t c, uint16_t f = 0) {
        mem.write_u16(reg(2), c);
        mem.write_u16(reg(3), f);
        // The OR sets the top twelve bits of the word, whatever op_system put there; the sub-code
        // has to be found in the twenty bits below.
        call(system_call, {op_system(s) | 0xFFF00000u});
    }
    int32_t direct(uint32_t address, const std::vector<testbench::GuestArg>& args) { return call(address, args).v0_s32(); }

    testbench::TempFolder folder;
    // Held by pointer so that they can be created after the base set-up and released in a fixed
    // order before the base tear-down.
    std::unique_ptr<testbench::PatchedEntryFake> save, load, menu;
};

struct RecorderCase {
    const char* name;
    uint32_t s;
    int recorder;           // 0 save_to_pak, 1 load_from_pak, 2 the menu routine
    int32_t argument;       // a0 expected, -1 for none
    // True when the routine's result replaces r2; otherwise r2 must still hold 0x0305.
    bool stores;
};

class Recorders : public SystemCalls, public ::testing::WithParamInterface<RecorderCase> {};

// Both registers hold different high and low bytes, so a wrong register or the wrong half is
// visible. Sub-code 10 must pass 5, the low byte of 0x0305, whereas sub-codes 2, 7 and 8 pass the
// fixed values 1, 0 and 2 and ignore r2.
TEST_P(Recorders, TakeTheirSelectorAndStoreTheirResult) {
    const RecorderCase c = GetParam();
    mem.write_u16(reg(2), 0x0305);
    mem.write_u16(reg(3), 0x0409);
    testbench::MemorySnapshot before(rdram());
    call(system_call, {op_system(c.s)});
    EXPECT_EQ(before.describe_unexpected({{reg(2), 2}}, static_cast<uint32_t>(ctx.r29)), "");
    const testbench::RecordingFake* fakes[] = {save.get(), load.get(), menu.get()};
    for (int k = 0; k < 3; ++k) {
        // The assertion stops the test here if a call is absent, which protects the later access
        // to calls()[0]. It also fails when a second routine was entered as well.
        ASSERT_EQ(fakes[k]->calls().size(), k == c.recorder ? 1u : 0u) << k;
    }
    if (c.argument >= 0) {
        // Only the low byte is compared, so the upper bits of the argument register are left open.
        EXPECT_EQ(fakes[c.recorder]->calls()[0].a0 & 0xFF, static_cast<uint32_t>(c.argument));
    }
    // The menu routine also lands on 0x72 here, but its case does not store and the value goes
    // unused.
    const uint16_t result = c.recorder == 0 ? 0x71 : 0x72;
    EXPECT_EQ(mem.u16(reg(2)), c.stores ? result : 0x0305);
    EXPECT_EQ(mem.u16(reg(3)), 0x0409u);
}

INSTANTIATE_TEST_SUITE_P(Subcodes, Recorders,
                         ::testing::Values(RecorderCase{"SaveChannel0", 2, 0, 1, true},
                                           RecorderCase{"MenuPanel", 6, 2, -1, false},
                                           RecorderCase{"SaveSelector0", 7, 0, 0, false},
                                           RecorderCase{"SaveChannel1", 8, 0, 2, true},
                                           RecorderCase{"LoadWithTheLowByteOfR2", 10, 1, 5, true}),
                         engine_test::case_name<RecorderCase>);

TEST_F(SystemCalls, SubCodesPast10DoNothing) {
    mem.write_u16(reg(2), 0x0305);
    testbench::MemorySnapshot before(rdram());
    // These go through one snapshot, so a change by one of the five sub-codes is enough to fail.
    for (uint32_t s = 11; s <= 15; ++s) call(system_call, {op_system(s)});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
    EXPECT_TRUE(save->calls().empty() && load->calls().empty() && menu->calls().empty());
}

TEST_F(SystemCalls, TheLayoutSubCodeLoadsTheRowR2Names) {
    // Row 2 starts at 0x100 + 9 * 2 = 0x112; the line count is its seventh half-word (+6) and the
    // font its ninth (+8).
    system(5, 2);
    EXPECT_EQ(mem.u16(frame_x), 0x100 + 18u);
    EXPECT_EQ(mem.u16(lines), 0x100 + 24u);
    EXPECT_EQ(mem.u16(font), 0x100 + 26u);
}

TEST_F(SystemCalls, TheProbeAndOpenAnswerThePaksStatus) {
    // Taken as a whole, 0x0100 would be channel 256; the low byte gives channel 0.
    system(0, 0x0100);  // channel 0: the low byte
    EXPECT_EQ(mem.u16(reg(2)), 0u) << "an emulated pak is present";
    EXPECT_EQ(mem.u16(reg(3)), 0u);
    system(1, 0x0100);
    EXPECT_EQ(mem.u16(reg(2)), 0u);
    // For the other channels the expected status is not written down but taken from the probe
    // itself, so the test only demands that the sub-code hands it through.
    for (uint16_t channel : {uint16_t{1}, uint16_t{3}}) {
        system(0, channel);
        EXPECT_EQ(mem.u16(reg(2)), static_cast<uint16_t>(direct(probe_controller_pak, {uint32_t{channel}}))) << channel;
    }
}

// The emulated pak answers every library call with success: the save file is
// found as file 0 and the free space is the pak's.
TEST_F(SystemCalls, FindFreeSpaceAndDeleteGoThroughTheKernelsPakRoutines) {
    system(9, 0);
    EXPECT_EQ(mem.u16(reg(2)), 0u) << "the save file is found";
    // The high byte 2 must be ignored again, leaving channel 0. Status and page count come back
    // separately, in r2 and r3.
    system(4, 0x0200);
    EXPECT_EQ(mem.u16(reg(2)), 0u);
    const uint16_t free_pages = mem.u16(reg(3));
    EXPECT_GT(free_pages, 0u);
    // The same kernel routine is called directly with an address for its byte. Deletion follows
    // only after both readings, so it cannot disturb the comparison.
    EXPECT_EQ(direct(pak_free_space, {0u, caller_byte}), 0);
    EXPECT_EQ(free_pages, mem.u8(caller_byte)) << "r3 is the routine's byte";
    system(3, 0, 0x0A00);  // F is the low byte of r3
    EXPECT_EQ(mem.u16(reg(2)), 0u);
}

// One library failure: the value a library routine is made to return and the status that the
// sub-code must leave in r2.
struct FailureCase {
    const char* name;
    uint32_t s;
    uint32_t library;  // the console library routine whose result is scripted
    int32_t result;
    uint16_t status;   // the game's status in r2
};

class LibraryFailures : public SystemCalls, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LibraryFailures, ReachR2AsTheKernelMapsThem) {
    const FailureCase c = GetParam();
    testbench::RecordingFake library(c.library);
    library.script_returns({c.result});
    // r2 starts as 0x0101, which is none of the expected statuses, so a sub-code that forgets to
    // store its result fails.
    system(c.s, 0x0101, 0x0203);
    EXPECT_EQ(mem.u16(reg(2)), c.status);
    // Proves that the status came by way of the replaced routine and not from an earlier exit.
    ASSERT_FALSE(library.calls().empty());
}

// The kernel translates the library's numbers: 4 from the pak's initialization becomes 3, 3 from
// the free-block count becomes 8, and 5 becomes 9 for both the file state and the search.
INSTANTIATE_TEST_SUITE_P(
    Subcodes, LibraryFailures,
    ::testing::Values(FailureCase{"ProbeNoPak", 0, 0x80032FB0, 1, 1},          // osPfsInitPak
                      FailureCase{"OpenNewPak", 1, 0x80032FB0, 4, 3},
                      FailureCase{"DeleteStateFails", 3, 0x80032DD0, 5, 9},    // osPfsFileState
                      FailureCase{"FreeSpaceFails", 4, 0x80026450, 3, 8},      // osPfsFreeBlocks
                      FailureCase{"FindFails", 9, 0x8002EE40, 5, 9}),          // osPfsFindFile
    engine_test::case_name<FailureCase>);

TEST_F(SystemCalls, TheCallsTakeTheLowBytesOfR2AndR3) {
    testbench::RecordingFake file_state(0x80032DD0), init(0x80032FB0);
    // Result 5 is the failure that ends sub-code 3 with status 9 in the cases above; here only the
    // arguments matter.
    file_state.script_returns({5});
    system(3, 0x0102, 0x0307);
    ASSERT_EQ(file_state.calls().size(), 1u);
    EXPECT_EQ(file_state.calls()[0].a1, 7u) << "the file number F";
    ASSERT_FALSE(init.calls().empty());
    // osPfsInitPak takes the channel as its third argument, hence a2.
    EXPECT_EQ(init.calls()[0].a2, 2u) << "the channel C";
}

TEST_F(SystemCalls, AScriptCallsThroughOpcode2) {
    start_tasks();
    // The register instruction puts 1 into r2 before the system call reads it, and a single step
    // runs the whole script. Row 1 starts at 0x109, and text_y is its sixth half-word, 0x10E.
    run_script({op_register(0, 2, 1), op_system(5), op_end});
    step();
    EXPECT_EQ(mem.u16(frame_x), 0x100 + 9u) << "row 1";
    EXPECT_EQ(mem.u16(text_y), 0x100 + 14u);
}

}  // namespace
}  // namespace message_test
