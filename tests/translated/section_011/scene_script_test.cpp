// The scene resource script over the real loader: operations and their
// argument counts, the quiet modes and mode 24, the bank operations and a
// stop at a file that needs several frames, resumed at the same operation.
#include "bank_builder.h"
#include "mode_fixture.h"
#include "velquora/section_060.h"
#include "zephr/overlays.h"

namespace {

using namespace mode_test;

// The area number indexes the scene table, whose entry points to the scene record, and the word at
// +0x0C of that record points to the script.
constexpr uint32_t area = 31;
constexpr uint32_t scene_record = 0x80392000;  // above the heap
constexpr uint32_t script = 0x80392100;
constexpr uint32_t sound_queue_count = 0x800CBAD4;

// Places one script in guest memory for a test area and runs it through the real interpreter and
// loader. The tests then read the results from the game state, the loader's fields and the
// recorded loads.
class SceneScript : public ModeTest {
protected:
    void SetUp() override {
        ModeTest::SetUp();
        mem.write_u32(scene_table + 4 * area, scene_record);
        mem.write_u32(scene_record + 0x0C, script);
        mem.write_u16(game_state + 0x04, area);
    }
    // A script is a row of 16-bit values, each operation followed by its arguments. Negative
    // values are stored in two's complement, so the end marker -1 becomes 0xFFFF.
    void write_script(const std::vector<int32_t>& halves) {
        uint32_t at = script;
        for (int32_t h : halves) {
            mem.write_u16(at, static_cast<uint16_t>(h));
            at += 2;
        }
    }
    // Returns 1 when the script has reached its end and 0 when it stopped at a file still loading
    // and must be run again. The variants argument is the mask that operation 10 tests.
    uint32_t run(uint32_t variants = 0) { return call_u32(s11::run_scene_resource_script_address, {area, variants}); }
    void set_bank(uint32_t bank, uint16_t first, uint16_t second) {
        section11_test::write_bank(mem, 0x80393000, bank, first, second);  // above the heap
    }
};

TEST_F(SceneScript, AScriptOfOnlyTheEndMarkerEndsAtOnceAndClosesTheLoader) {
    write_script({-1});
    // Marked as open first, so that the 0 read afterwards shows that the script's end closed it.
    mem.write_u8(loader, 1);
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(mem.u8(loader), 0u);
}

TEST_F(SceneScript, TheLightCameraAndPositionOperationsStoreTheirArguments) {
    // Operations 0, 22 and 2 near the end take one argument each. Reading a wrong number of
    // arguments would make a value such as 99 count as the next operation.
    write_script({3, 10, -20, 30,  4, 1, 2, 3,  5, 4, 5, 6,  6, -1, -2, -3,  7, 7, 8, 9,  8, 10, 11, -12,
                  9, 13, 14, 15, 16,  11, 1, 2, 3, 40, 50, 60, 70, 80, -90,  18, 7, 900,  20, 1, 2, 3,
                  0, 99,  22, 98,  2, 97,  -1});
    // Nonzero starting values, so that the zeros expected below prove a store.
    mem.write_u16(game_state + 0x32, 55);
    mem.write_f32(game_state + 0x1128, 5.0f);
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(mem.f32(game_state + 0x198), 10.0f);
    EXPECT_EQ(mem.f32(game_state + 0x19C), -20.0f);
    EXPECT_EQ(mem.f32(game_state + 0x1A0), 30.0f);
    EXPECT_EQ(mem.u16(game_state + 0x32), 0u);
    // Operations 4 to 8 give three bytes each, in order from +0xF20, and a second copy goes to
    // +0xF36. Arguments are cut to their low byte, so -12 is stored as 0xF4.
    const uint8_t lights[] = {1, 2, 3, 4, 5, 6, 0xFF, 0xFE, 0xFD, 7, 8, 9, 10, 11, 0xF4};
    for (uint32_t i = 0; i < 15; ++i) {
        EXPECT_EQ(mem.u8(game_state + 0xF20 + i), lights[i]) << i;
        EXPECT_EQ(mem.u8(game_state + 0xF36 + i), lights[i]) << i;
    }
    // Operation 9's four arguments follow the same scheme, with copies at +0xF32 and +0xF45.
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mem.u8(game_state + 0xF32 + i), 13 + i);
        EXPECT_EQ(mem.u8(game_state + 0xF45 + i), 13 + i);
    }
    EXPECT_EQ(mem.u8(game_state + 0x2AD), 1u);
    EXPECT_EQ(mem.u8(game_state + 0x2AE), 2u);
    EXPECT_EQ(mem.u8(game_state + 0x2B5), 3u);
    EXPECT_EQ(mem.f32(game_state + 0x2C0), 40.0f);
    EXPECT_EQ(mem.f32(game_state + 0x2E8), 70.0f);
    EXPECT_EQ(mem.f32(game_state + 0x300), -90.0f);
    EXPECT_EQ(mem.u8(game_state + 0x298), 1u);
    EXPECT_EQ(mem.f32(game_state + 0x29C), 7.0f);
    EXPECT_EQ(mem.f32(game_state + 0x2A0), 900.0f);
    // Operation 18 writes its pair twice: to +0x29C and +0x2A0, and again to +0x2A4 and +0x2A8.
    EXPECT_EQ(mem.f32(game_state + 0x2A4), 7.0f);
    EXPECT_EQ(mem.f32(game_state + 0x2A8), 900.0f);
    EXPECT_EQ(mem.f32(game_state + 0x111C), 1.0f);
    EXPECT_EQ(mem.f32(game_state + 0x1124), 3.0f);
    EXPECT_EQ(mem.f32(game_state + 0x1128), 0.0f);
}

TEST_F(SceneScript, InModeTwentyFourThePositionOperationsOnlySkipTheirArguments) {
    mem.write_u8(game_state + 0x17C, 24);
    // 5.0 differs from all the script's arguments, so a stored argument cannot be mistaken for an
    // untouched field.
    for (uint32_t o : {0x198u, 0x111Cu, 0x1128u}) mem.write_f32(game_state + o, 5.0f);
    // The arguments must still be consumed. If operation 3 stored nothing and also failed to step
    // over its 1, 2, 3, the interpreter would take the 1 for a load operation.
    write_script({3, 1, 2, 3,  17, 1, 2, 3, 4,  20, 1, 2, 3,  21, 1, 2, 3, 4,  14, 6,  -1});
    EXPECT_EQ(run(), 1u);
    for (uint32_t o : {0x198u, 0x111Cu, 0x1128u}) EXPECT_EQ(mem.f32(game_state + o), 5.0f);
    EXPECT_EQ(mem.u16(game_state + 0x06), 0u);  // mode 24 is quiet too
}

TEST_F(SceneScript, QuietModesReadTheSoundListAndPlayNothing) {
    // Operation 13's list ends at 0 and has no count, so a quiet mode must read through to the 0
    // to find operation 14 behind it.
    write_script({13, 21, 22, 23, 0,  14, 6,  -1});
    mem.write_u8(game_state + 0x17C, 29);
    const uint8_t queued = mem.u8(sound_queue_count);
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(mem.u8(sound_queue_count), queued);
    EXPECT_EQ(mem.u16(game_state + 0x06), 0u);
    // The same script in a mode that is not quiet queues the three sounds and stores 6, which
    // shows that the mode alone made the difference.
    mem.write_u8(game_state + 0x17C, 5);
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(mem.u8(sound_queue_count), queued + 3);
    EXPECT_EQ(mem.u16(game_state + 0x06), 6u);
}

TEST_F(SceneScript, OperationSixteenCopiesTheDistancesEvenWhenTheMaskDoesNotMatch) {
    // The arguments are two distances and a mask that is tested against the halfword at +0x06.
    // With 0 there, 0x4 does not match, so 11 and 22 are not stored, yet the current pair is still
    // copied to +0x2A4 and +0x2A8.
    write_script({16, 11, 22, 0x4, -1});
    mem.write_f32(game_state + 0x29C, 1.0f);
    mem.write_f32(game_state + 0x2A0, 2.0f);
    mem.write_u16(game_state + 0x06, 0);
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(mem.f32(game_state + 0x29C), 1.0f);
    EXPECT_EQ(mem.f32(game_state + 0x2A4), 1.0f);
    EXPECT_EQ(mem.f32(game_state + 0x2A8), 2.0f);
    // 0x6 & 0x4 is nonzero, so the new distances are stored first and then copied.
    mem.write_u16(game_state + 0x06, 0x6);
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(mem.f32(game_state + 0x29C), 11.0f);
    EXPECT_EQ(mem.f32(game_state + 0x2A8), 22.0f);
}

// With the event runtime loaded in its slot, operation 12's mode and event
// number reach section 60's own set_event_mode and set_event_number.
TEST_F(SceneScript, TheEventNumberReachesTheEventRuntimeInItsSlot) {
    namespace s60 = velquora::section_60;
    // Must come before the run: with the section announced at its link address, the calls go to
    // its own code and not to the fakes, as the empty call lists below confirm.
    zephr::announce_load(s60::rom, s60::link_address, s60::size);
    constexpr uint32_t event_mode_word = 0x801DE828, event_number_word = 0x801D8CE4;
    mem.write_u32(event_mode_word, 0xDEAD);
    write_script({12, 1, 7, -1});
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(mem.u32(event_mode_word), 1u);
    EXPECT_EQ(mem.u32(event_number_word), 7u);
    EXPECT_TRUE(fakes->event_mode.calls().empty());
    EXPECT_TRUE(fakes->event_number.calls().empty());
}

TEST_F(SceneScript, EventAndPlaySetUpOperationsCallTheirServices) {
    write_script({12, 5, -6,  19, 0x101, 2,  -1});
    mem.write_u16(game_state + 0x2C, 5);
    const uint8_t queued = mem.u8(sound_queue_count);
    EXPECT_EQ(run(), 1u);
    ASSERT_EQ(fakes->event_mode.calls().size(), 1u);
    EXPECT_EQ(fakes->event_mode.calls()[0].a0, 5u);
    // The event number is passed sign-extended, so -6 arrives as 0xFFFFFFFA.
    EXPECT_EQ(fakes->event_number.calls()[0].a0, 0xFFFFFFFAu);
    EXPECT_EQ(mem.u8(game_state + 0x16A), 2u);  // the next play mode
    EXPECT_EQ(mem.u8(game_state + 0x16C), 1u);  // play-mode byte B: the low byte of 0x101
    EXPECT_EQ(mem.u8(game_state + 0x16D), 2u);  // byte C
    EXPECT_EQ(mem.u16(0x8017DC40), 1365u);
    EXPECT_EQ(mem.u16(0x8017DC42), 1365u);
    EXPECT_EQ(mem.u8(sound_queue_count), queued);  // byte B set: no sound
    // Byte B 0 in scene kind 5: sound 110.
    write_script({19, 0, 1,  -1});
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(mem.u8(sound_queue_count), queued + 1);
}

TEST_F(SceneScript, ABankWithoutAMatchingMaskIsSkippedWithBothArguments) {
    add_files({40, 41});
    set_bank(7, 40, 41);
    // Mask 0x4, then bank 7. Variants 0x3 share no bit with 0x4, so the bank is skipped, while 0x5
    // does and loads both files. If only the mask were skipped, the 7 would run as an operation.
    write_script({10, 0x4, 7,  -1});
    EXPECT_EQ(run(0x3), 1u);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(run(0x5), 1u);
    EXPECT_EQ(loaded_ids(), (std::vector<uint32_t>{40, 41}));
}

TEST_F(SceneScript, ABankStreamsOverFramesAndResumesAtItsSecondFile) {
    add_file(40, pattern(0x40, 1), 0x40);
    add_file(41, pattern(0x9002, 2), 0x9002);  // four steps of at most 0x3000
    add_file(42, pattern(0x40, 3), 0x40);
    set_bank(7, 40, 41);
    // Loaded before background loading begins, so the bank's first file costs no frame and the
    // script stops at the second.
    ASSERT_EQ(call(s11::load_file_step_address, {40u}).v0_s32(), 1);  // the first file is resident
    write_script({4, 1, 2, 3,  1, 7,  15, 42,  -1});
    call(s11::begin_background_loading_address, {0x3000u});
    std::vector<uint32_t> results;
    // The limit of 6 frames keeps a script that never finishes from hanging the test.
    for (int frame = 0; frame < 6 && (results.empty() || results.back() == 0); ++frame) {
        results.push_back(run());
        if (results.back() == 0) {
            // The light operation and its three arguments fill 4 halfwords, or 8 bytes. The saved
            // position stays on the bank operation itself, and the file index at +0x0C tells the
            // next run where to go on within the bank.
            EXPECT_EQ(mem.u32(loader + 0x04), script + 8);  // the bank operation
            EXPECT_EQ(mem.u8(loader + 0x0C), 1u);            // the second file next
            EXPECT_EQ(mem.u8(loader + 0x21), 1u);
        }
    }
    // 0x9002 is three steps of 0x3000 and a rest of 2 bytes. The fourth run loads that rest, then
    // file 42, and reaches the end marker.
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 0, 1}));
    EXPECT_EQ(mem.u8(loader + 0x0C), 0u);
    EXPECT_EQ(mem.u8(loader), 0u);  // closed at the end
    EXPECT_GE(find_slot(41), 0);
    EXPECT_GE(find_slot(42), 0);
}

TEST_F(SceneScript, WithAFullResourceTableTheLoadOperationsAreSkipped) {
    add_files({40, 41, 42});
    set_bank(7, 40, 41);
    fill_resource_table_to_its_end_marker();
    write_script({1, 7,  15, 42,  -1});
    // The skipped operations count as done. Returning 0 here would make a caller wait for files
    // that have no slot to go to.
    EXPECT_EQ(run(), 1u);
    EXPECT_TRUE(loads.empty());
}

}  // namespace
