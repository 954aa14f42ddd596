// The game's budgeted file loader over the kernel's real stepped transfers:
// the step function's stages with the loader closed and open, the budgeted
// wrapper, and the request functions' frame lock and single owner over
// frames (the frame's byte count zeroed and the request flags advanced at
// the start of each, as the main loop does).
#include "bank_builder.h"
#include "../kernel/file_loading_fixture.h"
#include "velquora/section_011.h"

namespace {

using namespace kernel_file_test;
namespace s11 = velquora::section_11;

constexpr uint32_t game_state = 0x801BBBF0;
constexpr uint32_t loader = 0x8008D550;
constexpr uint32_t frame_lock = game_state + 0x181;
constexpr uint32_t load_owner = game_state + 0x188;
constexpr uint32_t big_file = 5;     // 0x5000 bytes: two steps of 0x3000
constexpr uint32_t small_file = 7;   // 0x800 bytes: one step
constexpr uint32_t other_file = 9;   // 0x4000 bytes
constexpr uint32_t task_a = 0x80340000, task_b = 0x803400B4;
constexpr uint32_t retire = 0x80126EAC;

class BackgroundLoading : public FileLoadingTest {
protected:
    void SetUp() override {
        FileLoadingTest::SetUp();
        map_second_segment();
        add_file(big_file, pattern(0x5000, 0x11), 0x5000);
        add_file(small_file, pattern(0x800, 0x22), 0x800);
        add_file(other_file, pattern(0x4000, 0x33), 0x4000);
        set_segment_ranges({{625, 5}});  // every file in one segment, none with a group
    }
    int32_t step(uint32_t id) { return call(s11::load_file_step_address, {id}).v0_s32(); }
    uint32_t budgeted(uint32_t id, uint32_t limit = 0x3000) { return call_u32(s11::load_file_budgeted_address, {id, limit}); }
    uint32_t request(uint32_t owner, uint32_t id, uint32_t into_load_area = 0) {
        return call_u32(s11::request_resource_load_checked_address, {owner, id, into_load_area});
    }
    // The start of a frame as the main loop makes it.
    void next_frame() {
        mem.write_u32(loader + 0x30, 0);
        call(s11::advance_request_flags_address);
    }
    void open(uint32_t limit) { ASSERT_EQ(call_u32(s11::begin_background_loading_address, {limit}), 1u); }
    void set_bank(uint32_t bank, uint16_t first, uint16_t second) {
        section11_test::write_bank(mem, 0x80330000, bank, first, second);
    }
};

TEST_F(BackgroundLoading, WithTheLoaderClosedAFileLoadsAtOnceAndThenReadsAsResident) {
    EXPECT_EQ(step(big_file), 1);
    EXPECT_GE(find_slot(big_file), 0);
    const uint32_t block = mem.u32(loader + 0x24);
    EXPECT_EQ(mem.bytes(block, 0x5000), pattern(0x5000, 0x11));
    EXPECT_EQ(step(big_file), 2);
    EXPECT_EQ(step(0), 2);
}

TEST_F(BackgroundLoading, WithTheLoaderClosedAnExhaustedHeapReportsTheFileNotLoaded) {
    exhaust_heap();
    EXPECT_EQ(step(small_file), 0);
    EXPECT_EQ(find_slot(small_file), -1);
    EXPECT_EQ(mem.u32(loader + 0x24), 0u);
}

TEST_F(BackgroundLoading, OpenTheFileStreamsInStepsOfTheLimitThroughItsStages) {
    open(0x3000);
    EXPECT_EQ(mem.u32(loader + 0x2C), 0x3000u);
    EXPECT_EQ(step(big_file), 0);
    EXPECT_EQ(mem.u8(loader + 0x20), 1u);
    EXPECT_NE(mem.u32(loader + 0x08), 0u);  // the transfer has its destination
    EXPECT_EQ(step(big_file), 1);
    EXPECT_EQ(mem.u8(loader + 0x20), 0u);
    EXPECT_EQ(mem.bytes(mem.u32(loader + 0x24), 0x5000), pattern(0x5000, 0x11));
    EXPECT_EQ(step(big_file), 2);
    EXPECT_EQ(step(0), 1);
    EXPECT_EQ(step(625), 0);
}

TEST_F(BackgroundLoading, OpenWithAnExhaustedHeapTheFileStartsOverAndReportsNotLoaded) {
    open(0x3000);
    exhaust_heap();
    EXPECT_EQ(step(small_file), 0);
    EXPECT_EQ(mem.u8(loader + 0x20), 0u);
    EXPECT_EQ(find_slot(small_file), -1);
}

TEST_F(BackgroundLoading, EndingLeavesTheRecordResetWithLimitZero) {
    open(0xFFFFFFFF);
    EXPECT_EQ(call_u32(s11::begin_background_loading_address, {0x3000u}), 0u);  // already open
    mem.write_u8(loader + 0x21, 1);
    mem.write_u32(loader + 0x04, 0x80123456);
    call(s11::end_background_loading_address);
    EXPECT_EQ(mem.u8(loader + 0x00), 0u);
    EXPECT_EQ(mem.u32(loader + 0x2C), 0u);
    EXPECT_EQ(mem.u8(loader + 0x21), 0u);
    EXPECT_EQ(mem.u32(loader + 0x04), 0u);
}

TEST_F(BackgroundLoading, BudgetedLoadTakesFramesForANewFileAndAddsAReferenceForAResidentOne) {
    EXPECT_EQ(budgeted(big_file), 0u);
    EXPECT_EQ(mem.u8(loader), 1u);  // stays open with its stage
    EXPECT_EQ(budgeted(big_file), 1u);
    EXPECT_EQ(mem.u8(loader), 0u);
    const auto before = loaded_files();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(budgeted(big_file), 1u);
    const auto after = loaded_files();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.back().second, before.back().second + 1);
}

TEST_F(BackgroundLoading, TwoTasksOverFramesTheFirstThatWaitsOwnsTheLoaderAndLocksTheFrame) {
    next_frame();
    EXPECT_EQ(request(task_a, big_file), 0u);
    EXPECT_EQ(mem.u8(frame_lock), 1u);
    EXPECT_EQ(mem.u32(load_owner), task_a);
    EXPECT_EQ(request(task_b, small_file), 0u);  // locked and not the owner
    EXPECT_EQ(find_slot(small_file), -1);

    next_frame();  // the lock of the last frame makes a scene change read as pending
    EXPECT_EQ(call_u32(s11::scene_change_pending_address), 1u);
    EXPECT_EQ(request(task_b, small_file), 0u);  // the owner word keeps B out
    EXPECT_EQ(request(task_a, big_file), 1u);
    EXPECT_EQ(mem.u32(load_owner), 0u);
    EXPECT_EQ(mem.u32(loader + 0x30), 0x5000u);     // the finished file counts against this frame
    EXPECT_EQ(request(task_b, small_file), 0u);     // so B waits one more frame
    EXPECT_EQ(mem.u32(load_owner), 0u);

    next_frame();
    EXPECT_EQ(call_u32(s11::scene_change_pending_address), 1u);
    EXPECT_EQ(request(task_b, small_file), 1u);
    next_frame();
    EXPECT_EQ(call_u32(s11::scene_change_pending_address), 0u);
}

TEST_F(BackgroundLoading, AFrameWhoseByteCountPassedTheBudgetRefusesEvenAResidentFile) {
    ASSERT_EQ(step(small_file), 1);
    next_frame();
    mem.write_u32(loader + 0x30, 0x3001);
    EXPECT_EQ(request(task_a, small_file), 0u);
    EXPECT_EQ(mem.u8(frame_lock), 1u);
    EXPECT_EQ(mem.u32(load_owner), 0u);
    next_frame();
    mem.write_u32(loader + 0x30, 0x3000);  // at the budget a step still starts
    EXPECT_EQ(request(task_a, small_file), 1u);
}

TEST_F(BackgroundLoading, AnOwnerThatNeverComesBackBlocksOthersUntilTheAreaStartClearsTheWord) {
    next_frame();
    EXPECT_EQ(request(task_a, big_file), 0u);
    for (int frame = 0; frame < 5; ++frame) {
        next_frame();
        EXPECT_EQ(request(task_b, small_file), 0u);
    }
    call(s11::clear_request_flags_address);
    EXPECT_EQ(request(task_b, small_file), 1u);
}

TEST_F(BackgroundLoading, IntoTheLoadAreaTheFileLandsAtTheLoadAreaAndTheSelectorIsCleared) {
    mem.write_u32(game_state + 0x20, 0x80310000);
    next_frame();
    EXPECT_EQ(request(task_a, small_file, 1), 1u);
    EXPECT_EQ(mem.bytes(0x80310000, 0x800), pattern(0x800, 0x22));
    EXPECT_EQ(mem.u8(loader + 0x5F), 0u);
}

TEST_F(BackgroundLoading, BankLoadersArmTheRetireHandlerOnceBothFilesAreIn) {
    set_bank(40, small_file, other_file);
    set_bank(41, 0, 0);
    next_frame();
    // Type 0: no files, armed at once.
    EXPECT_EQ(call_u32(s11::set_task_type_and_load_bank_address, {task_a, retire, 0x0004u, 0u}), 1u);
    EXPECT_EQ(mem.u32(task_a + 0x8C), retire);
    EXPECT_EQ(mem.u16(task_a + 0x72), 0x0004u);
    EXPECT_EQ(mem.u32(task_a + 0x2C) & 0x8000, 0x8000u);
    // A bank without files is ready on the first call.
    EXPECT_EQ(call_u32(s11::set_task_type_and_load_bank_address, {task_b, retire, 0x0002u, 41u}), 1u);
    EXPECT_EQ(mem.u16(task_b + 0x36), 41u);

    const uint32_t task_c = 0x80340168;
    uint32_t frames = 0;
    for (; frames < 10; ++frames) {
        next_frame();
        if (call_u32(s11::set_task_type_and_load_bank_address, {task_c, retire, 0x0008u, 40u}) == 1) break;
        if (frames == 0) {
            EXPECT_EQ(mem.u32(task_c + 0x8C), retire);  // the first file was done at once
        }
    }
    EXPECT_EQ(frames, 1u);  // the second file needs a second step
    EXPECT_GE(find_slot(small_file), 0);
    EXPECT_GE(find_slot(other_file), 0);
    EXPECT_EQ(mem.u32(task_c + 0x2C) & 0x8000, 0x8000u);
}

TEST_F(BackgroundLoading, LoadTaskBankOfASpawnRecordWithoutMaskIsReadyAndChangesNothing) {
    const uint32_t record = 0x80338000;
    mem.write_u32(task_a + 0x38, record);
    mem.write_u16(record + 0x1E, 0);
    mem.write_u16(task_a + 0x36, 40);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(s11::load_task_bank_address, {task_a, retire}), 1u);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29) + 0x100), "");

    mem.write_u16(record + 0x1E, 0x0010);
    mem.write_u16(task_a + 0x36, 0);
    EXPECT_EQ(call_u32(s11::load_task_bank_address, {task_a, retire}), 1u);
    EXPECT_EQ(mem.u16(task_a + 0x72), 0x0010u);
    EXPECT_EQ(mem.u32(task_a + 0x8C), retire);
}

TEST_F(BackgroundLoading, ReleaseDropsOneReference) {
    ASSERT_EQ(budgeted(small_file), 1u);  // streamed in: one reference
    ASSERT_EQ(budgeted(small_file), 1u);  // resident: one more
    ASSERT_FALSE(loaded_files().empty());
    ASSERT_EQ(loaded_files().back(), (std::pair<uint16_t, int16_t>{small_file, 2})) << loaded_files().back().second;
    call(s11::release_resource_id_address, {0x10000u | small_file});
    EXPECT_GE(find_slot(small_file), 0);
    call(s11::release_resource_id_address, {uint32_t{small_file}});
    EXPECT_EQ(find_slot(small_file), -1);
}

// The preload of a bank: its first file, then the companion file of the
// character banks; each file loads at once with the loader closed.
struct PreloadCase {
    uint32_t bank;
    std::vector<uint32_t> files;
};
class PreloadBankFiles : public BackgroundLoading, public ::testing::WithParamInterface<PreloadCase> {};
TEST_P(PreloadBankFiles, TheBanksFirstFileAndTheCompanionOfTheCharacterBanks) {
    const PreloadCase c = GetParam();
    for (uint32_t id : {143u, 248u, 260u, 0x71u, 0x72u}) add_file(id, pattern(0x100, 0x44), 0x100);
    set_bank(c.bank & 0xFFF, 0x71, 0x72);
    call(s11::preload_bank_files_address, {c.bank});
    std::vector<uint32_t> loaded;
    for (const kernel_file_test::Load& l : loads) loaded.push_back(l.id);
    EXPECT_EQ(loaded, c.files);
}
INSTANTIATE_TEST_SUITE_P(Banks, PreloadBankFiles,
                         ::testing::Values(PreloadCase{0x1029, {0x71, 143}}, PreloadCase{46, {0x71}},
                                           PreloadCase{284, {0x71, 248}}, PreloadCase{321, {0x71, 260}}));

}  // namespace
