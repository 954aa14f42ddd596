// The singleton task's banners: the wait for resource 274, the pair's and
// the rows' sprites, the colour flash on the second and fourth run frames,
// the run lengths, the fade by 17 with its colour shift, and the end that
// frees the slot and releases 274; a row of another layout spawns nothing
// and ends on its first fade frame.
#include <gtest/gtest.h>

#include <vector>

#include "cut_in_fixture.h"

namespace {

using cut_in_fixture::CutInTest;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;

// The two banner sequences each have a start, a run and a fade handler. The current handler's
// address is kept at task + 0x1C, and that is how a sequence moves on.
constexpr uint32_t start_pair = 0x801FB374;
constexpr uint32_t run_pair = 0x801FB488;
constexpr uint32_t fade_pair = 0x801FB554;
constexpr uint32_t start_row = 0x801FB5F0;
constexpr uint32_t run_row = 0x801FB910;
constexpr uint32_t fade_row = 0x801FBA3C;
// The word that holds the singleton task's address while the banner lives; the fade clears it at
// the end.
constexpr uint32_t slot = 0x802170B4;
constexpr uint32_t array = 0x80548400;

class Banners : public CutInTest {
protected:
    void SetUp() override {
        // Set before the base set-up, so that the value is in force when that runs.
        pool_small_records = 8;
        CutInTest::SetUp();
        resource = std::make_unique<testbench::PatchedEntryFake>(0x80126A0C, s11::request_resource_load_checked);
        // An empty script with a fallback of 1: the resource counts as loaded from the first
        // request. The pair's test replaces this to make the start handler wait.
        resource->script_returns({}, 1);
        cam_start = std::make_unique<testbench::PatchedEntryFake>(0x80116E80, s11::start_camera_mode_task);
        bank = std::make_unique<testbench::PatchedEntryFake>(0x80146208, s11::spawn_bank_object);
        palette = std::make_unique<testbench::PatchedEntryFake>(0x80145310, s11::set_object_colors_from_palette);
        release = std::make_unique<testbench::PatchedEntryFake>(0x801FA624, s17::spawn_resource_release_task);
        // The handlers are called directly, so the slot is filled by hand; otherwise the fade's
        // clearing of it could not be seen.
        mem.write_u32(slot, task);
    }
    void TearDown() override {
        release.reset();
        palette.reset();
        bank.reset();
        cam_start.reset();
        resource.reset();
        CutInTest::TearDown();
    }
    // n kind-13 sprites of the task at alpha 255, visible, listed in the array.
    void build_sprites(uint32_t n) {
        // The sprite spawner is a fake and makes nothing, so the array is filled here with real
        // sprites before the start handler runs. All four words are cleared first, because a
        // handler may look at more entries than n and skips those that are 0.
        for (uint32_t i = 0; i < 4; ++i) mem.write_u32(array + 4 * i, 0);
        made.clear();
        records.clear();
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t o = make_screen_sprite(task);
            // A failed ASSERT leaves this helper but not the test that called it.
            ASSERT_NE(o, 0u);
            made.push_back(o);
            // The record's address is read now because the fade destroys the task, and the checks
            // still read the record after that.
            records.push_back(mem.u32(o + 0x30));
            mem.write_u8(kind(i) + 0x0B, 255);
            // Close to the top of the byte on purpose: the fade adds 15 a frame, so the first
            // sprite wraps at once, 250 + 15 = 265, stored as 9.
            mem.write_u8(kind(i) + 0x0A, static_cast<uint8_t>(250 + i));
            mem.write_u32(array + 4 * i, o);
        }
    }
    uint32_t sprite(uint32_t i) const { return made.at(i); }
    uint32_t kind(uint32_t i) const { return records.at(i); }
    uint32_t free_tasks() { return call_u32(s6::count_free_tasks_address); }
    // The palette calls of one frame as (object, first, second).
    std::vector<std::vector<uint32_t>> palette_rows() const {
        std::vector<std::vector<uint32_t>> rows;
        for (const auto& c : palette->calls()) rows.push_back({c.a0, c.a1, c.a2});
        return rows;
    }
    // The expected calls when each of n sprites, in array order, is given the same index as both
    // palette arguments.
    std::vector<std::vector<uint32_t>> rows_for(uint32_t n, uint32_t index) const {
        std::vector<std::vector<uint32_t>> rows;
        for (uint32_t i = 0; i < n; ++i) rows.push_back({sprite(i), index, index});
        return rows;
    }
    // Runs the run handler until it hands over; the frames run and the frames that flashed (1-based).
    int run_until(uint32_t run, uint32_t next, std::vector<std::pair<int, std::vector<std::vector<uint32_t>>>>& flashes) {
        int frames = 0;
        // The cap makes a handler that does not hand over fail the state check below instead of
        // hanging the test.
        while (state() == run && frames < 300) {
            // Cleared each frame, so that the calls found afterwards belong to this frame alone.
            palette->clear_calls();
            call(run, {task, array});
            ++frames;
            if (!palette->calls().empty()) flashes.emplace_back(frames, palette_rows());
        }
        EXPECT_EQ(state(), next);
        return frames;
    }
    // Runs the fade until the task is destroyed; the frames run.
    int fade_until_gone(uint32_t fade, uint32_t sprite_count, uint32_t copied_into) {
        // The end of the fade is seen as a rise in the number of free tasks. The release task's
        // spawner is a fake, so it cannot take up a task and hide that rise.
        const uint32_t free_before = free_tasks();
        int frames = 0;
        while (free_tasks() == free_before && frames < 40) {
            // The bytes are read before the call, because each check is on the change made by one
            // frame.
            std::vector<uint8_t> blue;
            for (uint32_t i = 0; i < sprite_count; ++i) blue.push_back(mem.u8(kind(i) + 0x0A));
            const uint8_t alpha = sprite_count == 0 ? 0 : mem.u8(kind(0) + 0x0B);
            call(fade, {task, array});
            ++frames;
            // With no sprites there is no record to look at, and kind(0) would throw.
            if (sprite_count == 0) continue;
            // The subtraction wraps. 255 is 15 * 17, so frame 15 leaves 0 and frame 16 leaves 239,
            // read from the record although the task is already gone.
            EXPECT_EQ(mem.u8(kind(0) + 0x0B), static_cast<uint8_t>(alpha - 17)) << "frame " << frames;
            for (uint32_t i = 0; i < sprite_count; ++i) {
                EXPECT_EQ(mem.u8(kind(i) + 0x0A), static_cast<uint8_t>(blue[i] + 15)) << "frame " << frames;
                // The copy is made after the addition, so both bytes hold the new value.
                EXPECT_EQ(mem.u8(kind(i) + copied_into), mem.u8(kind(i) + 0x0A));
            }
            if (free_tasks() == free_before) {
                EXPECT_EQ(mem.u32(slot), task) << "kept while the first sprite shows";
            }
        }
        EXPECT_EQ(free_tasks(), free_before + 1) << "the task is destroyed";
        EXPECT_EQ(mem.u32(slot), 0u);
        EXPECT_EQ(release->calls().size(), 1u);
        // EXPECT does not stop the test, so the index is guarded in case the release was not
        // called.
        if (!release->calls().empty()) {
            EXPECT_EQ(release->calls()[0].a0, 274u);
        }
        return frames;
    }

    std::unique_ptr<testbench::PatchedEntryFake> resource, cam_start, bank, palette, release;
    std::vector<uint32_t> made, records;  // the sprites and their kind records, kept past the task
};

TEST_F(Banners, ThePairWaitsForItsResourceThenShowsTwoSpritesFlashesAndFades) {
    build_sprites(2);
    // Two answers of 0 and then 1 from there on: two frames of waiting, with the third call going
    // ahead.
    resource->script_returns({0, 0}, 1);
    mem.write_u32(task + 0x1C, start_pair);
    for (int i = 0; i < 2; ++i) {
        call(start_pair, {task, array});
        EXPECT_EQ(state(), start_pair);
    }
    EXPECT_TRUE(bank->calls().empty()) << "nothing before 274 is loaded";
    ASSERT_EQ(resource->calls().size(), 2u);
    EXPECT_EQ((std::vector<uint32_t>{resource->calls()[0].a0, resource->calls()[0].a1, resource->calls()[0].a2}),
              (std::vector<uint32_t>{task, 274, 0}));
    // A nonzero value, so that the start handler's reset to 0 can be seen. Judging by the checks
    // below, the reset happens on the call that spawns.
    mem.write_u8(task + 0x90, 9);
    call(start_pair, {task, array});
    ASSERT_EQ(cam_start->calls().size(), 1u);
    EXPECT_EQ(cam_start->calls()[0].a0, 0x200u);
    ASSERT_EQ(bank->calls().size(), 2u);
    // The second sprite starts where the first ends: 120 + 64 = 184.
    const uint32_t xs[2] = {120, 184}, widths[2] = {64, 16};
    for (uint32_t i = 0; i < 2; ++i) {
        const auto& c = bank->calls()[i];
        EXPECT_EQ(c.a0, task);
        EXPECT_EQ(c.a1, bank->calls()[0].a1) << "one counter";
        EXPECT_EQ(c.a2, 102u);
        EXPECT_EQ(c.a3, xs[i]);
        EXPECT_EQ((std::vector<uint32_t>(c.stack, c.stack + 8)),
                  (std::vector<uint32_t>{150, widths[i], 32, 0, 0, 255, 525, i}));
    }
    EXPECT_EQ(palette_rows(), rows_for(2, 0));
    EXPECT_EQ(mem.u8(task + 0x90), 0);
    EXPECT_EQ(state(), run_pair);

    std::vector<std::pair<int, std::vector<std::vector<uint32_t>>>> flashes;
    // The count includes the frame that hands over to the fade. The sprites start on palette index
    // 0, take 1 on frame 2 and 3 on frame 4, and no other frame makes a palette call.
    EXPECT_EQ(run_until(run_pair, fade_pair, flashes), 61);
    ASSERT_EQ(flashes.size(), 2u);
    EXPECT_EQ(flashes[0].first, 2);
    EXPECT_EQ(flashes[0].second, rows_for(2, 1));
    EXPECT_EQ(flashes[1].first, 4);
    EXPECT_EQ(flashes[1].second, rows_for(2, 3));

    // 255 down by 17: 0 after 15 frames, hidden on the 16th.
    EXPECT_EQ(fade_until_gone(fade_pair, 2, 0x09), 16);
}

// What differs between the layouts: flash is the palette index of frame 4, and copied_into is the
// offset in the sprite's record that receives the shifted byte from 0x0A during the fade.
struct RowCase {
    uint8_t layout;
    std::vector<std::pair<uint32_t, uint32_t>> spawns;  // (x, frame)
    uint32_t flash;
    uint32_t copied_into;
};

class RowBanner : public Banners, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowBanner, LayoutsPlaceFourSpritesFlashAndFade) {
    const RowCase& r = GetParam();
    build_sprites(4);
    mem.write_u8(task + 0xAF, r.layout);
    mem.write_u32(task + 0x1C, start_row);
    // The fallback of 1 from SetUp is in force, so one call is enough to get past the resource
    // request.
    call(start_row, {task, array});
    ASSERT_EQ(bank->calls().size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        const auto& c = bank->calls()[i];
        EXPECT_EQ(c.a2, 102u);
        EXPECT_EQ(c.a3, r.spawns[i].first);
        EXPECT_EQ((std::vector<uint32_t>(c.stack, c.stack + 8)),
                  (std::vector<uint32_t>{150, 64, 32, 0, 0, 255, 525, r.spawns[i].second}));
    }
    EXPECT_EQ(palette_rows(), rows_for(4, 0));
    EXPECT_EQ(state(), run_row);
    std::vector<std::pair<int, std::vector<std::vector<uint32_t>>>> flashes;
    // A row runs 20 frames longer than the pair but flashes on the same two frames.
    EXPECT_EQ(run_until(run_row, fade_row, flashes), 81);
    ASSERT_EQ(flashes.size(), 2u);
    EXPECT_EQ(flashes[0].first, 2);
    EXPECT_EQ(flashes[0].second, rows_for(4, 1));
    EXPECT_EQ(flashes[1].first, 4);
    EXPECT_EQ(flashes[1].second, rows_for(4, r.flash));
    EXPECT_EQ(fade_until_gone(fade_row, 4, r.copied_into), 16);
}

// In both layouts the sprites lie 64 apart, which is their width, so they form an unbroken strip
// from x 32 or x 60.
INSTANTIATE_TEST_SUITE_P(Layouts, RowBanner,
                         ::testing::Values(RowCase{1, {{32, 6}, {96, 7}, {160, 8}, {224, 9}}, 3, 0x09},
                                           RowCase{2, {{60, 2}, {124, 3}, {188, 4}, {252, 5}}, 27, 0x08}));

TEST_F(Banners, ARowOfAnotherLayoutSpawnsNothingAndEndsOnItsFirstFadeFrame) {
    // No sprites are made, but the call still matters: it clears the array, so the handlers find
    // four absent entries.
    build_sprites(0);
    mem.write_u8(task + 0xAF, 3);
    mem.write_u32(task + 0x1C, start_row);
    call(start_row, {task, array});
    EXPECT_TRUE(bank->calls().empty());
    EXPECT_TRUE(palette->calls().empty()) << "absent sprites are skipped";
    EXPECT_EQ(state(), run_row);
    std::vector<std::pair<int, std::vector<std::vector<uint32_t>>>> flashes;
    // The run length does not depend on the sprites; an empty row still takes its 81 frames.
    EXPECT_EQ(run_until(run_row, fade_row, flashes), 81);
    EXPECT_TRUE(flashes.empty());
    // The fade tests the first sprite to decide when to end, so with none it clears the slot,
    // releases 274 and destroys the task in a single call.
    EXPECT_EQ(fade_until_gone(fade_row, 0, 0x08), 1) << "a missing first sprite counts as hidden";
}

}  // namespace
