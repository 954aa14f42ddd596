// The lift scene: its set-up's eight objects, the trigger, the cut-scene's own
// states with the light column, and the whole chain on the walk to its rest.
#include <memory>

#include <gtest/gtest.h>

#include "scene32_fixture.h"
#include "velquora/section_014.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;
using testbench::PatchedEntryFake;

// These constants are state handler addresses, compared with handler(t), the word at task +0x1C.
// light_column is the exception: it is called as a routine with a task and the object array, and
// must leave the handler alone.
constexpr uint32_t setup = 0x80244C10;
constexpr uint32_t idle = 0x802453F0;
constexpr uint32_t wait_for_player = 0x802453FC;
constexpr uint32_t walk_in = 0x80245588;
constexpr uint32_t first_view = 0x80245758;
constexpr uint32_t pause_state = 0x80245988;
constexpr uint32_t view_back = 0x802459C8;
constexpr uint32_t wait_motion = 0x80245BCC;
constexpr uint32_t second_motion = 0x80245CE4;
constexpr uint32_t open_start = 0x80245E8C;
constexpr uint32_t rise = 0x802461CC;
constexpr uint32_t wait_rise_signal = 0x80246388;
constexpr uint32_t camera_behind = 0x802463EC;
constexpr uint32_t light_column = 0x80246598;
// child_a and child_b are addresses of memory words that hold child task addresses, so reaching a
// child's handler takes two reads: the word first, then +0x1C of the task it names.
constexpr uint32_t child_a = 0x8025A2A0;
constexpr uint32_t child_b = 0x8025A2A4;

// The base set-up runs first, then the banks, descriptors and floats below are written for the
// handlers to read. Values not written here are expected through synthetic(address), which ties a
// field to the data address it must come from.
class Scene32Lift : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        // The third number of each bank is the id that the set-up test expects at +0x2C of a
        // scenery record, for instance 0x1722 for object 0. The highest entry expected from bank
        // 649 is 8.
        write_bank(722, 0x0722, 0x1722);
        write_bank(724, 0x0724, 0x1724);
        write_bank(649, 0x0649, 0x1649, 9);
        // Both descriptors start their task in idle, so the children stay put while the parent's
        // states are tested.
        data.task_descriptor(0x80252924, 0x51, 4, idle);
        data.task_descriptor(0x80252938, 0x52, 4, idle);
        data.f32(0x80258A5C, 0.7f);  // the growth h
        data.f64(0x80258A70, 0.3);   // 0.3 * 0.7f rounds one way in double, another in single
        // The three trigger points: (-300, 350), (-320, 378), (-280, 400).
        data.floats(0x80258A78, {-300.0f, 350.0f, -320.0f, 378.0f, -280.0f, 400.0f});
        // The expected values further down repeat these doubles: 0.1 is the sideways step of
        // objects 6 and 7 in the rise, 20 and 10 multiply the growth h in the column's height, 0.3
        // scales the column and 0.01 is its growth per call. Changing one here means changing the
        // matching expectation.
        data.f64(0x80258B80, 0.1);
        data.f64(0x80258B88, 20.0);
        data.f64(0x80258B98, 10.0);
        data.f64(0x80258BA0, 0.3);
        data.f64(0x80258BA8, 0.01);
        // The doors' slide (0x80246020): start speed 8, halved each frame, done below 1.5.
        data.f32(0x80258B4C, 8.0f);
        data.f64(0x80258B50, 0.5);
        data.f64(0x80258B58, 1.5);
        data.f32(0x80258B78, 4.0f);
    }
    // Writes x and z and leaves the height at +0x08 as it was, since the trigger measures distance
    // in the ground plane.
    void place_player(float x, float z) {
        mem.write_f32(player_record + 0x04, x);
        mem.write_f32(player_record + 0x0C, z);
    }
};

TEST_F(Scene32Lift, TheSetUpBuildsTheEightObjectTableAndBothChildTasks) {
    // Both flags are set beforehand so that the set-up has something to clear; otherwise the two
    // EXPECT_FALSE checks would pass without it doing anything.
    set_flag(0x73);
    set_flag(0x77);
    const uint32_t t = spawn(setup);
    frame();
    ASSERT_EQ(handler(t), wait_for_player);
    EXPECT_FALSE(flag(0x73));
    EXPECT_FALSE(flag(0x77));
    EXPECT_NE(mem.u32(child_a), 0u);
    EXPECT_NE(mem.u32(child_b), 0u);
    EXPECT_EQ(mem.u32(mem.u32(child_b) + 0x1C), idle) << "from the second descriptor";
    // The position at +0x94 to +0x9C is the origin that the object rows below repeat, and +0xA0
    // holds the growth h that scales the light column.
    EXPECT_EQ(mem.f32(t + 0x94), -300.0f);
    EXPECT_EQ(mem.f32(t + 0x98), -125.0f);
    EXPECT_EQ(mem.f32(t + 0x9C), 378.0f);
    EXPECT_EQ(mem.f32(t + 0xA0), 0.7f);
    ASSERT_EQ(object_count(t), 8u);

    // One row is what a single object must hold after the set-up: the key is read from the object
    // itself at +0x24, the rest from its scenery record.
    struct Row {
        uint32_t key;
        uint16_t resource;
        uint32_t entry;
        uint32_t setup_word;
        float x, y, z;
        float sx, sy, sz;
        uint16_t yaw;
    };
    const uint32_t drawn = render_setup;  // the render set-up lookup's answer
    // The product is formed in double and rounded to float once at the end. The assertion after it
    // guards the data: if 0.7f gave the same result in single precision, the table could not tell
    // the two calculations apart.
    const float column_y_scale = static_cast<float>(0.3 * static_cast<double>(0.7f));
    ASSERT_NE(column_y_scale, 0.3f * 0.7f) << "the case must tell double from single";
    const float door3_z = synthetic(0x80258A60);
    const float door4_z = synthetic(0x80258A64);
    const float column_xz = synthetic(0x80258A68);
    // Most rows share the origin (-300, -125, 378). The column in row 5 stands 9.5 higher, -125 +
    // 9.5 = -115.5, and objects 6 and 7 stand 2 to either side in x, at -298 and -302.
    const Row rows[8] = {
        {0x80000C00, 0x1722, 0, 0x8017AD28, -300.0f, -125.0f, 378.0f, 1.0f, 1.0f, 1.0f, 0},
        {0x80000C00, 0x1724, 5, 0x8017AD28, -300.0f, -125.0f, 378.0f, 1.0f, 1.0f, 1.0f, 0x1000},
        {0x80000C00, 0x1724, 6, 0x8017AD28, -300.0f, -125.0f, 378.0f, 1.0f, 1.0f, 1.0f, 0x1000},
        {0x80000C00, 0x1649, 7, drawn, -300.0f, -125.0f, door3_z, 1.0f, 1.0f, 1.0f, 0},
        {0x80000C00, 0x1649, 8, drawn, -300.0f, -125.0f, door4_z, 1.0f, 1.0f, 1.0f, 0},
        {0x80000600, 0x1724, 7, 0xC02529E0, -300.0f, -115.5f, 378.0f, column_xz, column_y_scale, column_xz, 0},
        {0x80000C00, 0x1724, 0, 0x8017AD28, -298.0f, -125.0f, 378.0f, 1.0f, 1.0f, 1.0f, 0},
        {0x80000C00, 0x1724, 1, 0x8017AD28, -302.0f, -125.0f, 378.0f, 1.0f, 1.0f, 1.0f, 0},
    };
    for (uint32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const Row& row = rows[i];
        const uint32_t o = object_of(t, i);
        const uint32_t r = scenery(t, i);
        EXPECT_EQ(mem.u32(o + 0x24), row.key);
        EXPECT_EQ(mem.u16(r + 0x2C), row.resource);
        // A bank entry is expected as an offset of 0x10 plus 0x100 per entry, so entry 5 gives
        // 0x510 and entry 0 gives 0x10.
        EXPECT_EQ(mem.u32(r + 0x28), 0x10u + 0x100u * row.entry);
        EXPECT_EQ(mem.u32(r + 0x30), row.setup_word);
        EXPECT_EQ(mem.f32(r + 0x04), row.x);
        EXPECT_EQ(mem.f32(r + 0x08), row.y);
        EXPECT_EQ(mem.f32(r + 0x0C), row.z);
        EXPECT_EQ(mem.f32(r + 0x18), row.sx);
        EXPECT_EQ(mem.f32(r + 0x1C), row.sy);
        EXPECT_EQ(mem.f32(r + 0x20), row.sz);
        EXPECT_EQ(mem.u16(r + 0x12), row.yaw);
    }
    // The doors: render type 19 with 0x400, the scenery colour; the column: 0x100, its colour, no rotation.
    for (uint32_t door : {3u, 4u}) {
        EXPECT_EQ(mem.u32(scenery(t, door) + 0x24), 19u | 0x400u);
        EXPECT_EQ(mem.u32(scenery(t, door) + 0x4C), 0x11223344u);
    }
    // The mask checks one bit and leaves the others open, unlike the doors, whose whole word is
    // compared.
    EXPECT_EQ(mem.u32(scenery(t, 5) + 0x24) & 0x100u, 0x100u);
    EXPECT_EQ(mem.u32(scenery(t, 5) + 0x48), 0x00FFFF80u);
    EXPECT_EQ(mem.u16(scenery(t, 5) + 0x10), 0);
    EXPECT_EQ(mem.u16(scenery(t, 5) + 0x14), 0);
}

TEST_F(Scene32Lift, TheSetUpWaitsForTheBankAndWithFlag0x74CreatesNothing) {
    // Recognisable nonzero values make both a cleared and an overwritten child word show up at the
    // end of the test.
    mem.write_u32(child_a, 0x11111111);
    mem.write_u32(child_b, 0x22222222);
    // The bank refuses twice and would then answer 1. After two frames the task must still be in
    // the set-up without objects, and it is retired before a third frame could let it through.
    services->bank.script_returns({0, 0}, 1);
    const uint32_t waiting = spawn(setup);
    frames(2);
    EXPECT_EQ(handler(waiting), setup);
    EXPECT_EQ(object_count(waiting), 0u);
    retire(waiting);

    set_flag(0x74);
    const uint32_t t = spawn(setup);
    // The snapshot is taken after the spawn, so the spawn's own writes do not count. The allowed
    // list then names one range, the four bytes of the handler word, and an empty string means
    // nothing else changed.
    testbench::MemorySnapshot before(rdram());
    call_state(setup, t);
    EXPECT_EQ(handler(t), idle);
    EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}}), "");
    EXPECT_EQ(object_count(t), 0u);
    EXPECT_EQ(mem.u32(child_a), 0x11111111u);
    EXPECT_EQ(mem.u32(child_b), 0x22222222u);
}

TEST_F(Scene32Lift, WithTheObjectPoolNearlyExhaustedTheSetUpFillsOnlyTheObjectsItGotAndGoesOn) {
    // A task holding 13 of the 16 scenery records; its collection leaves its objects in the array.
    const uint32_t hog = with_scenery(idle, 13);
    // Records 3 to 7 of the other task are copied, 0x50 bytes or 20 words each. Their objects are
    // still named by the shared array, so a set-up that filled eight entries without regard to its
    // real count would write into them.
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> stale;
    for (uint32_t i = 3; i < 8; ++i) {
        std::vector<uint32_t> words;
        for (uint32_t k = 0; k < 0x50; k += 4) words.push_back(mem.u32(scenery(hog, i) + k));
        stale.emplace_back(scenery(hog, i), words);
    }
    const uint32_t t = spawn(setup);
    frame();
    EXPECT_EQ(handler(t), wait_for_player);
    // With 13 of 16 records taken, three are left. The scene still moves on, and its last object,
    // number 2, must be filled as completely as in the full table.
    EXPECT_EQ(object_count(t), 3u);
    EXPECT_EQ(mem.u32(scenery(t, 2) + 0x30), 0x8017AD28u);
    EXPECT_EQ(mem.u16(scenery(t, 2) + 0x12), 0x1000);
    for (const auto& [record, words] : stale)
        for (uint32_t k = 0; k < 0x50; k += 4) EXPECT_EQ(mem.u32(record + k), words[k / 4]) << "another task's record";
}

TEST_F(Scene32Lift, APlayerWithin20OfATriggerPointIncludingTheBoundStartsTheScene) {
    // The rows sit on both sides of the radius. From (-320, 378), 12 and 16 give 144 + 256 = 400,
    // exactly 20 squared, which starts the scene; 12.1 and 16.1 give 405.62, which does not. The
    // third row stands on point 1 itself and the fourth is 19.5 from point 3.
    struct Row {
        float x, z;
        bool starts;
    };
    // Trigger point 2 is (-320, 378): 12 and 16 away make exactly 20.
    for (const Row& row : {Row{-308.0f, 394.0f, true}, Row{-307.9f, 394.1f, false}, Row{-300.0f, 350.0f, true},
                           Row{-280.0f, 419.5f, true}, Row{0.0f, 0.0f, false}}) {
        SCOPED_TRACE(testing::Message() << row.x << ", " << row.z);
        place_player(row.x, row.z);
        // A row that starts the scene sets flag 0x74, so it is cleared for the next row; a
        // leftover flag would fail the rows that must not start.
        set_flag(0x74, false);
        const uint32_t t = spawn(wait_for_player);
        // The counter begins at 7 so that its reset to 0 on the hit can be seen.
        mem.write_u16(t + 0x3C, 7);
        frame();
        EXPECT_EQ(handler(t), row.starts ? walk_in : wait_for_player);
        EXPECT_EQ(flag(0x74), row.starts);
        if (row.starts) {
            EXPECT_EQ(mem.u16(t + 0x3C), 0);
            EXPECT_EQ(mem.u16(game_state + 0x190), 2);
            EXPECT_EQ(mem.u16(game_state + 0x18E), 1);
            EXPECT_EQ(mem.u8(overlay17_flag), 0);
            // The requests of earlier rows stay in the call list, so the latest one is taken.
            const auto r = camera_request(services->camera.calls().back());
            EXPECT_EQ(r.tag, 0x80258780u);
            EXPECT_EQ(r.number, 536u);
            EXPECT_EQ(r.kind, 1u);
            EXPECT_EQ(r.mode, 0u);
            EXPECT_EQ(r.owner, t);
            EXPECT_EQ(r.eye[0], synthetic(0x80258A90));
            EXPECT_EQ(r.target[2], synthetic(0x80258AA4));
            // The camera block holds eye x, y, z and then target x, y, z, so index 3 is the
            // target's x, read from 0x80258A9C, three floats after the eye's x at 0x80258A90.
            EXPECT_EQ(camera_block(3), synthetic(0x80258A9C));
        }
        // Retiring the task keeps it from running in the next row's frame, where it could react to
        // the new player position.
        retire(t);
    }
}

TEST_F(Scene32Lift, TheTriggerTestsItsThreePointsInOrderAndStopsAtTheFirstHit) {
    PatchedEntryFake within{velquora::section_14::player_within_xz_radius_address,
                            velquora::section_14::player_within_xz_radius};
    // The answers cover two frames: three misses in the first, then a miss and a hit. Exactly five
    // calls show that the third point is not tested after the second one hits.
    within.script_returns({0, 0, 0, 0, 1});
    const uint32_t t = spawn(wait_for_player);
    frames(2);
    ASSERT_EQ(within.calls().size(), 5u);
    const float xs[3] = {-300.0f, -320.0f, -280.0f};
    const float zs[3] = {350.0f, 378.0f, 400.0f};
    for (size_t i = 0; i < 5; ++i) {
        // The index modulo 3 makes calls 3 and 4 start again at the first point, as each frame
        // tests the list from its beginning. The two coordinates arrive in float registers and the
        // radius as raw bits in a2.
        EXPECT_EQ(within.calls()[i].f12, xs[i % 3]) << i;
        EXPECT_EQ(within.calls()[i].f14, zs[i % 3]) << i;
        EXPECT_EQ(within.calls()[i].a2, bits_of(20.0f)) << i;
    }
    EXPECT_EQ(handler(t), walk_in);
    EXPECT_EQ(mem.f32(player_task + 0x40), 0.0f);
    EXPECT_EQ(mem.f32(player_task + 0x48), 0.0f);
}

TEST_F(Scene32Lift, TheFirstViewPlacesThePlayerCutsOnFrame51AndMovesTheCameraFromFrame111UntilItArrives) {
    const uint32_t t = spawn(first_view);
    services->camera.script_returns({0, 1, 1, 0});  // the cut, then the move: two frames short, then there
    frame();
    EXPECT_EQ(mem.f32(player_record + 0x04), synthetic(0x80258AC8));
    EXPECT_EQ(mem.f32(player_record + 0x0C), synthetic(0x80258ACC));
    EXPECT_EQ(mem.u16(player_record + 0x12), 4096);
    // One frame has run already, so these bring the total to 50, the last frame without a camera
    // request.
    frames(49);
    EXPECT_TRUE(services->camera.calls().empty());
    frame();
    ASSERT_EQ(services->camera.calls().size(), 1u);
    const auto cut = camera_request(services->camera.calls()[0]);
    EXPECT_EQ(cut.tag, 0x80258800u);
    EXPECT_EQ(cut.number, 625u);
    EXPECT_EQ(cut.kind, 1u);
    EXPECT_EQ(cut.target[0], -278.0f);
    EXPECT_EQ(cut.eye[2], synthetic(0x80258AD8));
    EXPECT_EQ(cut.target[2], synthetic(0x80258AE0));
    EXPECT_EQ(services->sound.calls().at(0).a0, 437u);
    EXPECT_EQ(events->music.calls().at(0).a0, 124u);
    EXPECT_TRUE(flag(0x77));
    frames(59);
    EXPECT_EQ(services->camera.calls().size(), 1u) << "nothing until frame 111";
    // The block is copied after the cut and before the move, for the comparison at the end.
    const auto block = std::array<float, 3>{camera_block(0), camera_block(1), camera_block(2)};
    // Frames 111 to 113 each request the move. The first two answers are 1 and keep the state; the
    // third is 0, which moves on to the pause and clears the counter.
    frames(3);
    ASSERT_EQ(services->camera.calls().size(), 4u);
    const auto move = camera_request(services->camera.calls()[3]);
    EXPECT_EQ(move.tag, 0x80258840u);
    EXPECT_EQ(move.number, 637u);
    EXPECT_EQ(move.kind, 2u);
    // The move reads eight consecutive floats from 0x80258AE4: eye time, eye x, y, z, target time,
    // target x, y, z. That puts the target time at 0x80258AF4 and the target's z at 0x80258B00.
    EXPECT_EQ(move.eye_time, synthetic(0x80258AE4));
    EXPECT_EQ(move.eye[0], synthetic(0x80258AE8));
    EXPECT_EQ(move.target_time, synthetic(0x80258AF4));
    EXPECT_EQ(move.target[2], synthetic(0x80258B00));
    EXPECT_EQ(camera_block(0), block[0]) << "the block is not written by the move";
    EXPECT_EQ(handler(t), pause_state);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
}

TEST_F(Scene32Lift, ThePauseSwitchesOnTheCallWhoseOldCounterIs160) {
    // Counting from 0, the old values 0 to 160 take 161 calls. The second half starts at 160 and
    // must leave on its first frame, which fixes the same bound from the other side.
    run_counter({"pause", pause_state, 0x3C, testbench::CounterKind::up_u16, 0, 161, view_back});
    const uint32_t t = spawn(pause_state);
    mem.write_u16(t + 0x3C, 160);
    frame();
    EXPECT_EQ(handler(t), view_back);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
}

TEST_F(Scene32Lift, TheViewBackRequestsTheMoveEveryFrameSignalsOnFrame31AndCutsOnFrame181) {
    // The camera block is filled with 1 to 6, so the move's eye x of 1 and target z of 6 prove
    // that it aims at the block's contents.
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(game_state + 0x1E8 + 4 * i, 1.0f + static_cast<float>(i));
    actions_ready();
    action_result(4);
    const uint32_t t = spawn(view_back);
    frames(30);
    EXPECT_FALSE(flag(0x73));
    frame();
    EXPECT_TRUE(flag(0x73));
    set_flag(0x73, false);
    // 31 frames have run, so these bring the total to 180, with one camera request for each frame.
    frames(149);
    EXPECT_EQ(services->camera.calls().size(), 180u);
    EXPECT_EQ(handler(t), view_back);
    EXPECT_EQ(mem.u16(game_state + 0x1A4), 4) << "the result is left until the cut";
    frame();
    ASSERT_EQ(services->camera.calls().size(), 182u);
    // Frame 181 makes two requests, and their order matters: the last move still uses the old
    // block values, and the cut follows it.
    const auto move = camera_request(services->camera.calls()[180]);
    EXPECT_EQ(move.tag, 0x80258880u);
    EXPECT_EQ(move.number, 674u);
    EXPECT_EQ(move.kind, 2u);
    EXPECT_EQ(move.eye_time, synthetic(0x80258B04));
    EXPECT_EQ(move.target_time, synthetic(0x80258B08));
    EXPECT_EQ(move.eye[0], 1.0f) << "the block as it stood";
    EXPECT_EQ(move.target[2], 6.0f);
    const auto cut = camera_request(services->camera.calls()[181]);
    EXPECT_EQ(cut.tag, 0x802588C0u);
    EXPECT_EQ(cut.number, 689u);
    EXPECT_EQ(cut.kind, 1u);
    EXPECT_EQ(cut.eye[0], synthetic(0x80258B0C));
    EXPECT_EQ(running_action(), 4);
    EXPECT_EQ(block_u16(0x00), 0);
    EXPECT_EQ(block_u32(0x04), 0x04100043u);
    EXPECT_EQ(block_f32(0x08), 4.0f);
    // Starting action 4 clears the old result. A stale 4 left here would look like a finished
    // motion to a state that polls it.
    EXPECT_EQ(mem.u16(game_state + 0x1A4), 0);
    EXPECT_EQ(services->sound.calls().back().a0, 1639u);
    EXPECT_EQ(handler(t), wait_motion);
    EXPECT_EQ(mem.u16(t + 0x3C), 181) << "not reset";
}

TEST_F(Scene32Lift, TheSecondMotionStartsAction4OnFrame6AndPollsTheResultOnlyFromFrame17) {
    // The column routine is replaced because this task is spawned without scenery records for it
    // to write to. Its recorded calls also give the frame count at the end.
    PatchedEntryFake column{velquora::section_32::scene32_lift_grow_light_column_address,
                            velquora::section_32::scene32_lift_grow_light_column};
    actions_ready();
    action_result(4);
    const uint32_t t = spawn(second_motion);
    // Counts 0 to 4 pass without an action, and the next frame, count 5, starts it.
    frames(5);
    EXPECT_EQ(running_action(), 0);
    frame();
    EXPECT_EQ(running_action(), 4);
    EXPECT_EQ(block_u16(0x00), 0x1000);
    EXPECT_EQ(block_u32(0x04), 0x04100023u);
    EXPECT_EQ(block_f32(0x08), 1.0f);
    action_result(4);  // the start cleared it
    // These are counts 6 to 15. The finished result 4 is already waiting, so a poll in this span
    // would leave the state too early.
    frames(10);
    EXPECT_EQ(handler(t), second_motion) << "counts 6 to 15 never poll";
    EXPECT_EQ(mem.u16(game_state + 0x1A4), 4);
    EXPECT_EQ(services->sound.calls().size(), 0u);
    // A 3 does not end the state when it is polled, which lets the counter run on to both sounds;
    // the 4 written later ends it at once.
    action_result(3);
    frames(5);  // count 16 polls a 3; counts 17 to 20, with sound 440 at 20
    EXPECT_EQ(handler(t), second_motion);
    ASSERT_EQ(services->sound.calls().size(), 1u);
    EXPECT_EQ(services->sound.calls()[0].a0, 440u);
    frames(12);
    EXPECT_EQ(services->sound.calls().size(), 2u) << "440 again at 32";
    action_result(4);
    frame();
    EXPECT_EQ(handler(t), open_start);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(services->sound.calls().back().a0, 437u);
    const auto cut = camera_request(services->camera.calls().back());
    EXPECT_EQ(cut.tag, 0x80258900u);
    EXPECT_EQ(cut.number, 777u);
    EXPECT_EQ(cut.target[0], -278.0f);
    EXPECT_EQ(cut.eye[0], synthetic(0x80258B24));
    EXPECT_EQ(cut.target[2], synthetic(0x80258B34));
    // The frames add up as 5 + 1 + 10 + 5 + 12 + 1 = 34, including the one that leaves the state.
    EXPECT_EQ(column.calls().size(), 34u) << "the column grows every frame";
    EXPECT_EQ(column.calls().back().a0, t);
    EXPECT_EQ(column.calls().back().a1, object_array);
}

TEST_F(Scene32Lift, TheRiseMovesTheLiftFromCount30AndEndsAtCount60HidingObject0) {
    PatchedEntryFake orbit{velquora::section_14::camera_orbit_target_address, velquora::section_14::camera_orbit_target};
    const uint32_t t = with_scenery(rise, 8);
    // The second child's word is pointed at a separate actor, whose record the rise must move by
    // the same step as the lift.
    const uint32_t side = actor(idle, 1).task;
    mem.write_u32(child_b, side);
    // The path to the record goes from the task's first object at +0x24 to that object's record at
    // +0x2C.
    const uint32_t side_record = mem.u32(mem.u32(side + 0x24) + 0x2C);
    mem.write_f32(side_record + 0x08, 10.0f);
    mem.write_f32(t + 0x98, -125.0f);
    mem.write_f32(t + 0x44, 4.0f);
    mem.write_f32(t + 0xA0, 0.7f);
    mem.write_f32(scenery(t, 6) + 0x04, -298.0f);
    mem.write_f32(scenery(t, 7) + 0x04, -302.0f);
    mem.write_u8(object_of(t, 0) + 0x22, 1);
    // Counts 0 to 29 turn the camera each frame but leave the lift where it is.
    frames(30);
    EXPECT_EQ(mem.f32(t + 0x98), -125.0f);
    EXPECT_EQ(orbit.calls().size(), 30u);
    EXPECT_EQ(orbit.calls()[0].a0, t);
    EXPECT_EQ(orbit.calls()[0].a1, bits_of(0.0f));
    EXPECT_EQ(orbit.calls()[0].a2, bits_of(0.0f));
    EXPECT_EQ(orbit.calls()[0].a3, 11u);
    EXPECT_TRUE(services->sound.calls().empty());
    frame();  // count 30: the sound and the first move
    ASSERT_EQ(services->sound.calls().size(), 1u);
    EXPECT_EQ(services->sound.calls()[0].a0, 442u);
    // The move uses the speed before lowering it: -125 + 4 = -121, and then 4 - 0.5 = 3.5. The
    // other actor gets the same 4, from 10 to 14.
    EXPECT_EQ(mem.f32(t + 0x98), -121.0f);
    EXPECT_EQ(mem.f32(t + 0x44), 3.5f);
    EXPECT_EQ(mem.f32(side_record + 0x08), 14.0f);
    for (uint32_t i : {0u, 1u, 2u, 6u, 7u}) EXPECT_EQ(mem.f32(scenery(t, i) + 0x08), -121.0f) << i;
    // The column keeps its own height above the lift, 9.5 plus 20 times h, calculated in double
    // and rounded once.
    EXPECT_EQ(mem.f32(scenery(t, 5) + 0x08), static_cast<float>(-121.0 + 9.5 + 20.0 * static_cast<double>(0.7f)));
    EXPECT_EQ(mem.f32(scenery(t, 6) + 0x04), static_cast<float>(-298.0 - 0.1));
    EXPECT_EQ(mem.f32(scenery(t, 7) + 0x04), static_cast<float>(-302.0 + 0.1));
    // Speeds 3.5, 3.0, ... for counts 31 to 60: 30 more moves, the last in the frame that ends the rise.
    float y = -121.0f;
    // The speed passes through 0 and turns negative: y climbs from -121 to -107 over the first
    // seven moves, stands still for one, then falls to -233.5. These steps are exact in float, so
    // the comparison can be exact too.
    for (int k = 0; k < 30; ++k) y += 3.5f - 0.5f * static_cast<float>(k);
    // These are counts 31 to 59, after which object 0 must still be shown. Count 60 then makes its
    // move, hides the object, sets the flag and changes state in a single frame.
    frames(29);
    EXPECT_EQ(handler(t), rise);
    EXPECT_EQ(mem.u8(object_of(t, 0) + 0x22), 1);
    frame();
    EXPECT_EQ(mem.f32(t + 0x98), y);
    EXPECT_EQ(mem.f32(scenery(t, 0) + 0x08), y);
    EXPECT_EQ(mem.u8(object_of(t, 0) + 0x22), 0);
    EXPECT_EQ(mem.u8(object_of(t, 1) + 0x22), 1) << "only object 0 hides";
    EXPECT_TRUE(flag(0x73));
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(handler(t), wait_rise_signal);
    retire(side);
}

TEST_F(Scene32Lift, TheRiseSignalIsNotTestedInTheFirstTwoFrames) {
    // The flag is set from the start, as the rise leaves it, so the two-frame delay is the one
    // thing holding the state back.
    set_flag(0x73);
    const uint32_t t = spawn(wait_rise_signal);
    frames(2);
    EXPECT_EQ(handler(t), wait_rise_signal);
    EXPECT_TRUE(services->sound.calls().empty());
    frame();
    EXPECT_EQ(handler(t), camera_behind);
    EXPECT_EQ(services->sound.calls().at(0).a0, 7u);
    EXPECT_TRUE(flag(0x73)) << "left for the next state";
}

TEST_F(Scene32Lift, TheLightColumnGrowsToAtMost1WrapsItsYawAndScalesInDouble) {
    // The height and scale are expected from h as it was before the call, while +0xA0 holds the
    // grown value. The yaw gains 22 and wraps at 8192: 8180 + 22 = 8202 becomes 10, and 8170 + 22
    // becomes 0. For h, 0.995 + 0.01 would pass 1 and is held there.
    struct Row {
        float h;
        uint16_t yaw, yaw_after;
        float h_after;
    };
    // The column is object 5, so the task needs at least six objects.
    const uint32_t t = with_scenery(idle, 6);
    mem.write_f32(t + 0x98, -121.0f);
    for (const Row& row : {Row{0.7f, 100, 122, static_cast<float>(static_cast<double>(0.7f) + 0.01)},
                           Row{0.995f, 8180, 10, 1.0f}, Row{1.0f, 8170, 0, 1.0f}}) {
        SCOPED_TRACE(row.h);
        const uint32_t column = scenery(t, 5);
        mem.write_f32(t + 0xA0, row.h);
        mem.write_u16(column + 0x12, row.yaw);
        // The routine reads the shared object array, so this task's objects are collected into it
        // first. Doing that before the snapshot keeps the collection's writes out of the
        // comparison.
        call(velquora::section_6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        call(light_column, {t, object_array});
        EXPECT_EQ(unexpected_changes(before, {{t + 0xA0, 4}, {column + 0x08, 4}, {column + 0x12, 2}, {column + 0x1C, 4}}), "");
        EXPECT_EQ(mem.f32(t + 0xA0), row.h_after);
        EXPECT_EQ(mem.u16(column + 0x12), row.yaw_after);
        EXPECT_EQ(mem.f32(column + 0x1C), static_cast<float>(0.3 * static_cast<double>(row.h)));
        EXPECT_EQ(mem.f32(column + 0x08), static_cast<float>(-121.0 + 9.5 + 10.0 * static_cast<double>(row.h)));
        EXPECT_EQ(handler(t), idle) << "a routine, not a state";
    }
    EXPECT_NE(static_cast<float>(0.3 * static_cast<double>(0.7f)), 0.3f * 0.7f);
}

// The whole cut-scene on the walk: every action finishes at once, every camera move arrives at once.
TEST_F(Scene32Lift, TheChainRunsFromTheSetUpThroughEveryStateAndParksInTheIdleState) {
    events->camera_move.script_returns({}, 0);
    PatchedEntryFake orbit{velquora::section_14::camera_orbit_target_address, velquora::section_14::camera_orbit_target};
    // The player stands on the first trigger point, so the waiting state starts the scene without
    // any walking.
    place_player(-300.0f, 350.0f);
    const uint32_t t = spawn(setup);
    // The limit of 2000 frames turns a chain that gets stuck into a failed comparison below
    // instead of an endless loop.
    for (int f = 0; f < 2000 && handler(t) != idle; ++f) {
        // The result is written again before each frame because starting an action clears it.
        actions_ready();  // section 14 answers the take-over
        action_result(4);
        frame();
    }
    // Repeated handlers next to each other are folded into one, so the comparison checks the order
    // of the states and not how long each lasts. A return to an earlier state would still show up.
    std::vector<uint32_t> states;
    for (uint32_t h : trace(t))
        if (states.empty() || states.back() != h) states.push_back(h);
    const std::vector<uint32_t> expected{wait_for_player, walk_in,    first_view, pause_state,  view_back,
                                         wait_motion,     0x80245C60, second_motion, open_start, 0x80246020,
                                         rise,            wait_rise_signal, camera_behind, idle};
    EXPECT_EQ(states, expected);
    EXPECT_TRUE(flag(0x74));
    EXPECT_EQ(mem.u8(object_of(t, 0) + 0x22), 0);
    EXPECT_EQ(handler(mem.u32(child_b)), 0x8024770Cu) << "the second child task sent to the actor's last state";
    EXPECT_EQ(mem.u8(overlay17_flag), 1) << "control back to the player";
}

}  // namespace
