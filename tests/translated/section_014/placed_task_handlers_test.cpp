// Placed tasks of the field: music zones (radius, game mode, a playing music,
// the first zone) and camera paths on the kernel's task walk with a recorder
// of the camera goals (the trigger distance, waits, timed moves and their
// speeds, cuts in the same frame, the release, a stop).
#include <bit>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/game_heap.h"
#include "testbench/section14.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace field_test {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t music_handler = 0x801C8C28, wait_handler = 0x801CB71C, path_handler = 0x801CB864;
// The record is a row of 32-byte entries. Music zones use them from entry 1 on, and camera paths
// keep the trigger in entry 0 and their commands behind it.
constexpr uint32_t record = 0x80320000;
constexpr uint32_t started_flag = 0x801BF1A0 + 0x21AE4;
constexpr uint32_t marker = 0x801BF1A0 + 0x24EBC;

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// The scene starts with the field active and the game mode at 4, which is what the music handler
// needs to act. Music tests call their handler directly on a bare task address, while the camera
// tests below build a real task and run it through the task tree.
class PlacedTasks : public testbench::Section14Test {
protected:
    void SetUp() override {
        Section14Test::SetUp();
        s = &scene();
        mem.write_u8(game_state + 0xF5, 1);
        mem.write_u16(game_state + 0x2C, 4);
        // Clearing sixteen entries keeps unused ones harmless, since a zone with a radius of 0
        // never triggers.
        for (uint32_t a = record; a < record + 0x200; a += 4) mem.write_u32(a, 0);
        music_ = std::make_unique<testbench::PatchedEntryFake>(s6::play_music_address, s6::play_music);
        playing_ = std::make_unique<testbench::PatchedEntryFake>(s6::sound_is_playing_address, s6::sound_is_playing);
        // By default no music is playing, so a zone is free to start its own.
        playing_->script_returns({}, 0);
    }
    // Entry k of the record: a point in tenths, its word, and the music id or target.
    void point(uint32_t k, int16_t x, int16_t y, int16_t z, uint16_t word) {
        // Coordinates are stored in tenths: 1000 stands for 100.0. The word at +0x0C is the radius
        // for a zone and the command with its count for a camera path.
        const uint32_t e = record + 32 * k;
        mem.write_u16(e + 0x06, static_cast<uint16_t>(x));
        mem.write_u16(e + 0x08, static_cast<uint16_t>(y));
        mem.write_u16(e + 0x0A, static_cast<uint16_t>(z));
        mem.write_u16(e + 0x0C, word);
    }
    // Unlike the centre, the radius is in whole units: in the first test a player 5 units away is
    // inside a radius of 30, which tenths would shrink to 3.
    void zone(uint32_t k, int16_t x, int16_t z, uint16_t radius, uint16_t music) {
        point(k, x, 0, z, radius);
        mem.write_u16(record + 32 * k + 0x12, music);
    }
    void player_at(float x, float y, float z) { place(s->player_record, x, y, z); }
    std::vector<uint32_t> musics() const {
        std::vector<uint32_t> out;
        for (const auto& c : music_->calls()) out.push_back(c.a0);
        return out;
    }
    void run_music() {
        // The handler finds its zones through this pointer, so it has to be set before the call.
        mem.write_u32(task + 0x38, record);
        call(music_handler, {task, 0x8008DA88u});
    }

    static constexpr uint32_t task = 0x80310000;
    const testbench::section14_fixture::FieldScene* s = nullptr;
    std::unique_ptr<testbench::PatchedEntryFake> music_, playing_;
};

TEST_F(PlacedTasks, AZoneStartsItsMusicOnceWhileThePlayerStaysAndLeavingClearsTheFlag) {
    zone(1, 1000, 0, 30, 77);  // centre (100, 0, 0)
    zone(2, 100, 5000, 20, 78);  // (10, 0, 500)
    player_at(105.0f, 0.0f, 0.0f);
    run_music();
    EXPECT_EQ(musics(), (std::vector<uint32_t>{77}));
    EXPECT_EQ(mem.u8(started_flag), 1u);
    // The player has not moved, and the flag from the first run is what keeps the music from
    // starting again.
    run_music();
    EXPECT_EQ(musics(), (std::vector<uint32_t>{77})) << "already started";
    EXPECT_EQ(mem.u8(started_flag), 1u);
    // One flag serves all zones. The player passes through open ground to clear it, and only then
    // does zone 2 start its music.
    player_at(300.0f, 0.0f, 0.0f);
    run_music();
    EXPECT_EQ(mem.u8(started_flag), 0u);
    player_at(10.0f, 0.0f, 495.0f);
    // The distance to zone 2's centre is 5, inside its radius of 20.
    run_music();
    EXPECT_EQ(musics(), (std::vector<uint32_t>{77, 78}));
}

TEST_F(PlacedTasks, TheFirstZoneWinsARadiusOfZeroNeverTriggersAndAPlayingMusicBlocks) {
    zone(1, 500, 0, 0, 70);  // radius 0 at the player's very spot
    zone(2, 500, 0, 50, 71);
    zone(3, 500, 0, 50, 72);
    player_at(50.0f, 0.0f, 0.0f);
    // The script answers 1 once and then falls back to 0, so the music blocks the first run but
    // not the second.
    playing_->script_returns({1});
    run_music();
    EXPECT_TRUE(musics().empty()) << "music 71 is playing";
    EXPECT_EQ(playing_->calls().back().a0, 71u);
    // A blocked start leaves the flag clear, which is what lets the next run try again. If it were
    // set here, music 71 would never start while the player stayed.
    EXPECT_EQ(mem.u8(started_flag), 0u);
    run_music();
    // Zone 3 covers the same spot, but the search stops at the first match, so 72 is neither
    // started nor added.
    EXPECT_EQ(musics(), (std::vector<uint32_t>{71}));
}

TEST_F(PlacedTasks, OutsideTheFieldModeOnlyTheFlagClearsAndWithoutTheFieldNothingIsWritten) {
    zone(1, 500, 0, 50, 71);
    player_at(50.0f, 0.0f, 0.0f);
    mem.write_u8(started_flag, 1);
    // The player stands inside a zone, so the game mode of 3 is the sole reason that nothing
    // starts.
    mem.write_u16(game_state + 0x2C, 3);
    run_music();
    EXPECT_TRUE(musics().empty());
    EXPECT_EQ(mem.u8(started_flag), 0u);
    mem.write_u8(started_flag, 1);
    // With the field gone the handler leaves before it touches the flag, even though the mode is
    // back at 4 and the player is in the zone.
    mem.write_u8(game_state + 0xF5, 0);
    mem.write_u16(game_state + 0x2C, 4);
    run_music();
    EXPECT_EQ(mem.u8(started_flag), 1u) << "kept";
    EXPECT_TRUE(musics().empty());
}

// ---- camera paths over the task walk -------------------------------------------------------

class CameraPaths : public PlacedTasks {
protected:
    // Order matters: the heap has to exist before the task system is set up, and the system before
    // the root task is made. The task then gets its record and waits in wait_handler until a frame
    // finds the player near the trigger.
    void SetUp() override {
        PlacedTasks::SetUp();
        mem.write_u32(0x80089378 + 0x14, 0xFFFFFFFF);
        mem.write_u32(0x8008942C + 0x24, 0xFFFFFFFF);
        testbench::init_game_heap(rdram(), &ctx, 0x80200000 - 16, 0x100000);
        call(s6::init_task_system_address, {10u, 100u, 10u, 10u, 10u});
        mem.write_words(0x80330000, {0x77, 1, 0, wait_handler, 0});
        path = call(s6::create_root_task_address, {0x80330000u}).v0_u32();
        mem.write_u32(path + 0x38, record);
        goal = std::make_unique<testbench::PatchedEntryFake>(s11::set_camera_goal_address, s11::set_camera_goal);
        // An answer of 0 means the camera has arrived and nonzero that it is still moving. With 0
        // as the default, a move ends on its first call unless a test scripts otherwise.
        goal->script_returns({}, 0);
        mem.write_u8(game_state + 0xEF5, 0);
        mem.write_u32(game_state + 0xEF8, 1);
        // Bit 0x20 has to be set for a path to start.
        mem.write_u16(game_state + 0xEF0, 0x20);
        camera({0, 0, -100}, {0, 0, 0});
        point(0, 0, 0, 0, 0);  // the trigger at the origin
    }
    void camera(std::array<float, 3> eye, std::array<float, 3> target) {
        for (uint32_t i = 0; i < 3; ++i) {
            mem.write_f32(s->camera_record + 0x30 + 4 * i, eye[i]);
            mem.write_f32(s->camera_record + 0x3C + 4 * i, target[i]);
        }
    }
    // A move entry: command and count, the eye point and the target, in tenths.
    void move(uint32_t k, uint32_t command, uint32_t count, std::array<int16_t, 3> eye = {100, 200, 300},
              std::array<int32_t, 3> target = {400, 500, 600}) {
        // The command takes the top four bits and the count the lower twelve: command 2 with count
        // 10 is 0x200A. The tests use 0 for release, 1 for a cut, 2 for a timed move, 3 for a wait
        // and 4 for a stop.
        point(k, eye[0], eye[1], eye[2], static_cast<uint16_t>(command << 12 | count));
        // The target is stored as three 32-bit words, the eye point as three halfwords, both in
        // tenths.
        for (uint32_t i = 0; i < 3; ++i) mem.write_u32(record + 32 * k + 0x10 + 4 * i, static_cast<uint32_t>(target[i]));
    }
    void frame() { call(s6::run_task_tree_address); }
    uint32_t handler() const { return mem.u32(path + 0x1C); }
    uint8_t entry() const { return mem.u8(path + 0x98); }
    // Triggers the path: the player inside the trigger distance for one frame.
    void trigger() {
        player_at(39.0f, 0.0f, 0.0f);
        frame();
        // A failed assertion here leaves just this helper, and the calling test would go on.
        ASSERT_EQ(handler(), path_handler);
        // The player is moved far away so that the path has to run on its own and cannot start
        // again by accident.
        player_at(500.0f, 0.0f, 0.0f);
    }
    // The thirteen words are the mode word, the eye's speed and goal, the target's speed and goal,
    // and four closing values that are the same in the calls checked here.
    std::vector<uint32_t> stack_of(size_t call_index) const {
        const auto& c = goal->calls().at(call_index);
        return std::vector<uint32_t>(c.stack, c.stack + 13);
    }

    uint32_t path = 0;
    std::unique_ptr<testbench::PatchedEntryFake> goal;
};

TEST_F(CameraPaths, ThePathStartsOnlyStrictlyInsideFortyAndOnlyWhileTheFieldAllowsIt) {
    move(1, 4, 0);
    player_at(40.0f, 0.0f, 0.0f);
    frame();
    EXPECT_EQ(handler(), wait_handler) << "40.0 is not inside";
    // The player is now well inside, so the missing bit alone holds the path back.
    mem.write_u16(game_state + 0xEF0, 0);
    player_at(10.0f, 0.0f, 0.0f);
    frame();
    EXPECT_EQ(handler(), wait_handler) << "the combatant mode lacks bit 0x20";
    mem.write_u16(game_state + 0xEF0, 0x20);
    // A nonzero marker shows that starting the path clears it.
    mem.write_u16(marker, 9);
    frame();
    EXPECT_EQ(handler(), path_handler);
    EXPECT_EQ(entry(), 1u);
    EXPECT_EQ(mem.u16(marker), 0u);
}

TEST_F(CameraPaths, AWaitOfFiveEndsOnItsSixthRun) {
    move(1, 3, 5);
    move(2, 4, 0);
    trigger();
    std::vector<uint16_t> counts;
    for (int i = 0; i < 6; ++i) {
        frame();
        counts.push_back(mem.u16(path + 0x9C));
    }
    // Five runs count up, and the sixth resets the counter and moves on to the next entry.
    EXPECT_EQ(counts, (std::vector<uint16_t>{1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(entry(), 2u);
    EXPECT_TRUE(goal->calls().empty());
}

TEST_F(CameraPaths, ATimedMoveKeepsItsFirstSpeedsAndACutAfterItGoesInTheSameFrame) {
    move(1, 2, 10, {0, 0, 500}, {0, 0, 200});  // eye goal (0, 0, 50), target goal (0, 0, 20)
    move(2, 1, 0, {10, 20, 30}, {40, 50, 60});
    move(3, 4, 0);
    trigger();
    // The first three answers belong to the move, which arrives on the third, and the last one to
    // the cut.
    goal->script_returns({1, 1, 0, 1}, 0);
    frame();  // speeds from the camera: eye 150 / 10, target 20 / 10
    // From here the eye is 10 units from its goal, so a speed worked out anew would be 10 / 10 =
    // 1. The 15 in all three calls shows that the first value is kept.
    camera({0, 0, 40}, {0, 0, 10});  // the camera is pushed meanwhile
    frame();
    frame();  // the move answers 0: the cut follows at once
    ASSERT_EQ(goal->calls().size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        const std::vector<uint32_t> w = stack_of(i);
        EXPECT_EQ(w[0], 2u) << "the mode word of command 2";
        EXPECT_EQ(w[1], bits(15.0f)) << "call " << i;
        EXPECT_EQ(w[5], bits(2.0f)) << "call " << i;
        EXPECT_EQ((std::vector<uint32_t>(w.begin() + 2, w.begin() + 5)),
                  (std::vector<uint32_t>{bits(0.0f), bits(0.0f), bits(50.0f)}));
        EXPECT_EQ((std::vector<uint32_t>(w.begin() + 6, w.begin() + 9)),
                  (std::vector<uint32_t>{bits(0.0f), bits(0.0f), bits(20.0f)}));
        EXPECT_EQ((std::vector<uint32_t>(w.begin() + 9, w.end())),
                  (std::vector<uint32_t>{bits(0.0f), bits(35.0f), 0xFFFFFFFF, 0xFFFFFFFF}));
    }
    const std::vector<uint32_t> cut = stack_of(3);
    // A cut uses a speed of 1.0 for eye and target instead of dividing a distance by a count. Its
    // goals are the entry's tenths as units: 10, 20, 30 become 1, 2, 3.
    EXPECT_EQ(cut, (std::vector<uint32_t>{1, bits(1.0f), bits(1.0f), bits(2.0f), bits(3.0f), bits(1.0f), bits(4.0f),
                                          bits(5.0f), bits(6.0f), bits(0.0f), bits(35.0f), 0xFFFFFFFF, 0xFFFFFFFF}));
    const auto& c = goal->calls().back();
    EXPECT_EQ(c.a0, 0x801BF1A0u + 0x23E04);
    EXPECT_EQ(c.a1, 892u);
    EXPECT_EQ(c.a2, path);
    EXPECT_EQ(c.a3, 0u);
    EXPECT_EQ(entry(), 2u) << "the cut is still moving";
}

TEST_F(CameraPaths, ATimedMoveAfterATimedMoveWaitsForTheNextFrame) {
    move(1, 2, 4);
    move(2, 2, 4);
    move(3, 4, 0);
    trigger();
    // The first move arrives at once, yet the second does not run in the same frame as a cut
    // would; the entry index advances and the goal is not called again until the next frame.
    frame();
    EXPECT_EQ(goal->calls().size(), 1u);
    EXPECT_EQ(entry(), 2u);
    frame();
    EXPECT_EQ(goal->calls().size(), 2u);
    EXPECT_EQ(entry(), 3u);
}

TEST_F(CameraPaths, TheReleaseHandsTheCurrentCameraBackAndReturnsToWaitingAndAStopFreezes) {
    move(1, 0, 0);
    trigger();
    // The entry's own points are not used: the release passes on wherever the camera is at that
    // moment.
    camera({1, 2, 3}, {4, 5, 6});
    // The first answer keeps the path in its handler for another frame, and the 0 sends it back to
    // waiting.
    goal->script_returns({1, 0}, 0);
    frame();
    EXPECT_EQ(handler(), path_handler) << "still handing back";
    frame();
    EXPECT_EQ(handler(), wait_handler);
    const auto& c = goal->calls().back();
    EXPECT_EQ(c.a0, 0x801BF1A0u + 0x23E48);
    EXPECT_EQ(c.a1, 904u);
    EXPECT_EQ(c.a3, 2u);
    EXPECT_EQ(stack_of(1), (std::vector<uint32_t>{1, bits(1.0f), bits(1.0f), bits(2.0f), bits(3.0f), bits(1.0f),
                                                  bits(4.0f), bits(5.0f), bits(6.0f), bits(0.0f), bits(35.0f),
                                                  0xFFFFFFFF, 0xFFFFFFFF}));
    // The player is still at 500, so this frame resets the index without starting the path again.
    frame();  // waiting again: the entry index is reset
    EXPECT_EQ(entry(), 0u);

    // Entry 1 is rewritten as a stop, and the same task is triggered a second time. It then stays
    // on that entry without asking for a camera goal.
    move(1, 4, 0);
    trigger();
    const size_t calls = goal->calls().size();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(goal->calls().size(), calls);
    EXPECT_EQ(handler(), path_handler);
    EXPECT_EQ(entry(), 1u);
}

TEST_F(CameraPaths, ACommandWordWithBit15SetRunsAsACutWithTheShiftsLowByteAsItsModeWord) {
    move(1, 0xA, 3);
    move(2, 4, 0);
    trigger();
    frame();
    ASSERT_EQ(goal->calls().size(), 1u);
    // The word is 0xA003. Its top bit makes it negative as a signed halfword, so shifting right by
    // 12 gives 0xFFFFFFFA, whose low byte is 0xFA.
    EXPECT_EQ(stack_of(0)[0], 0xFAu);
    EXPECT_EQ(stack_of(0)[1], bits(1.0f));
    EXPECT_EQ(entry(), 2u);
}

}  // namespace
}  // namespace field_test
