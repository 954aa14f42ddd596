// The barrier cue chains of rooms R1-R3, each room's chain played on the walk
// from its spawner's hand-over to its idle state from a table of the rooms'
// values; the trip line's points, the slide's direction, the closing without
// the action mode and the release count's edge cases; one waiting call of
// each state memory-diff checked.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene38_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/section_011.h"

namespace {

using namespace scene38_test;
using testbench::PatchedEntryFake;

// The five state addresses stand in the order in which the chain enters them: trip hands over to
// close, close to action1, action1 to release and release to idle. The word is where the spawner
// leaves its walk-up task's address, and the latch is the room's own memory of whether action 4
// has begun.
struct Room {
    const char* name;
    uint32_t spawner;
    uint32_t trip, close, action1, release, idle;
    uint32_t trigger_flag;
    uint32_t camera_angle;
    float eye_y, target_y;
    uint32_t trip_tag, trip_number, hold_tag, hold_number;
    uint32_t latch, word;
};

// These are the first barriers of their rooms, so a single one stands for the chain its neighbours
// share. Their yaws differ: R1 has 682, while R2 and R3 have 0, which the expected camera angles
// and slide directions depend on.
const Room rooms[] = {
    {"R1", 0x802450B0, 0x80245DCC, 0x80245F8C, 0x802461CC, 0x80246214, 0x80246284, 276, 7510, 2.0f, 15.0f, 0x8025C890,
     551, 0x8025C8C8, 587, 0x802588F0, 0x8025DDB0},
    {"R2", 0x80246EC0, 0x80247530, 0x802476F0, 0x80247930, 0x80247978, 0x802479E8, 286, 7510, -70.0f, -90.0f,
     0x8025C9D0, 334, 0x8025CA08, 370, 0x80258A88, 0x8025DDC0},
    {"R3", 0x80248620, 0x80248CAC, 0x80248E64, 0x802490A4, 0x802490EC, 0x8024915C, 292, 7965, -185.0f, -185.0f,
     0x8025CAF0, 334, 0x8025CB28, 370, 0x80258C18, 0x8025DDD0},
};

constexpr uint32_t stand_in_walkup = 0x80561000;  // a walk-up task record: only its trigger flag is read

class Scene38Cues : public Scene38Test {
protected:
    void SetUp() override {
        Scene38Test::SetUp();
        write_bank(778, 0x0778, 0x1778);
        music = std::make_unique<PatchedEntryFake>(velquora::section_6::play_music_address, velquora::section_6::play_music);
        entries = std::make_unique<PatchedEntryFake>(velquora::section_11::get_bank_entry_address_address,
                                                     velquora::section_11::get_bank_entry_address);
        // The fake encodes its arguments in the address it returns, so a check can tell which
        // entry was asked for: bank 778 (0x30A), entry 1 gives 0x80730A01. Results stay distinct
        // while entries are below 0x100.
        entries->on_call([](uint8_t*, zephr_context* c) { c->r2 = static_cast<int32_t>(entry_address(c->r4, c->r5)); });
    }
    static uint32_t entry_address(uint64_t bank, uint64_t entry) {
        return 0x80700000u + 0x100u * static_cast<uint32_t>(bank) + static_cast<uint32_t>(entry);
    }
    // The patches come off in the reverse order of their installation and before the base fixture
    // goes down, since they were put on top of a fixture that was already set up.
    void TearDown() override {
        entries.reset();
        music.reset();
        Scene38Test::TearDown();
    }
    // The room's barrier task as its spawner hands it over, the walk-up task replaced by a record of its trigger flag.
    uint32_t barrier(const Room& room) {
        // The spawner must run first, because it writes the closed position, yaw and trip centre
        // that the later states read. Its real walk-up task is destroyed before the room word is
        // overwritten, as that word is where its address is found. From then on the test alone
        // decides what the release state sees through the word.
        const uint32_t t = spawn(room.spawner);
        call_state(room.spawner, t);
        EXPECT_EQ(handler(t), room.trip);
        call(velquora::section_6::destroy_task_address, {mem.u32(room.word)});
        mem.write_u16(stand_in_walkup + 0xA2, static_cast<uint16_t>(room.trigger_flag));
        mem.write_u32(room.word, stand_in_walkup);
        return t;
    }
    // Point d of the trip line.
    void player_at_point(uint32_t t, int d, float off_x = 0.0f, float off_z = 0.0f) {
        // The line runs against the yaw from the centre at +0xA4 and +0xA8, so point d is (cx -
        // cos * d, cz + sin * d). With yaw 0, centre (0, 408) and d = 12 that is (-12, 408). The
        // offsets are added along the world's axes, not along the line.
        const uint32_t yaw = mem.u16(t + 0x9C);
        const float fd = static_cast<float>(d);
        write_point(player_record + 4, mem.f32(t + 0xA4) - cos13(yaw) * fd + off_x, 0.0f,
                    mem.f32(t + 0xA8) + sin13(yaw) * fd + off_z);
    }
    std::unique_ptr<PatchedEntryFake> music, entries;
};

TEST_F(Scene38Cues, EachRoomsChainClosesItsBarrierAndEndsAfterTheTrigger) {
    for (const Room& room : rooms) {
        SCOPED_TRACE(room.name);
        set_flag(room.trigger_flag, false);
        // The recorders outlive a room's pass through the loop, so they are emptied here;
        // otherwise the exact call counts below would include the room before.
        actions.clear();
        services->camera.clear_calls();
        services->sound.clear_calls();
        music->clear_calls();
        const uint32_t t = barrier(room);
        const uint32_t r = first_record(t);
        const float open_x = mem.f32(r + 4), open_z = mem.f32(r + 0xC);
        // The latch, the word at +0x2C and the counter at +0xA0 start with values the chain must
        // replace. Left at zero, a missing reset would look the same as a correct one, and an OR
        // into +0x2C could not be told from the plain store checked at the end of the slide.
        mem.write_u32(room.latch, 0xFFFFFFFF);
        mem.write_u32(t + 0x2C, 0x8002);  // bits of the bank load and the task's own
        mem.write_f32(t + 0xA0, 9.0f);

        write_point(player_record + 4, 900.0f, 0.0f, 900.0f);
        frames(2);
        EXPECT_EQ(handler(t), room.trip);
        player_at_point(t, 12);
        const float px = mem.f32(player_record + 4), pz = mem.f32(player_record + 0xC);
        frame();
        ASSERT_EQ(handler(t), room.close);
        EXPECT_EQ(mem.u16(gs + 0x190), 2);
        EXPECT_EQ(mem.u16(gs + 0x18E), 1);
        ASSERT_EQ(services->camera.calls().size(), 1u);
        // Angles have 13 bits, 8192 to a full turn, and the mask wraps the sum. For R1 the yaw of
        // 682 plus 7510 is 8192, which wraps to 0, so the eye is expected 30 units from the player
        // along positive z.
        const uint32_t a = (mem.u16(t + 0x9C) + room.camera_angle) & 0x1FFF;
        expect_camera(services->camera.calls()[0], room.trip_tag, room.trip_number, t, 0,
                      {px + 30.0f * sin13(a), room.eye_y, pz + 30.0f * cos13(a)}, {px, room.target_y, pz}, 35.0f);
        ASSERT_EQ(music->calls().size(), 1u);
        EXPECT_EQ(music->calls()[0].a0, 68u);
        ASSERT_EQ(services->sound.calls().size(), 1u);
        EXPECT_EQ(services->sound.calls()[0].a0, 303u);
        EXPECT_EQ(mem.u32(room.latch), 0u);
        EXPECT_EQ(mem.f32(t + 0xA0), 0.0f);

        // The slide: one unit a frame; action 4 on the first frame the action mode is ready.
        const uint32_t yaw = mem.u16(t + 0x9C);
        const double c = cos13(yaw), s = sin13(yaw);
        // The expected position is narrowed to float after every step, as the stored coordinate
        // is. Summing in double and narrowing once at the end could differ in the last bit, and
        // the comparisons in the loop are exact.
        double x = open_x, z = open_z;
        for (int f = 1; f <= 45; ++f) {
            // Two frames pass before the action mode is ready, which shows that the slide does not
            // wait for it. From frame 3 the latch is 1 and the number of actions stays at one, so
            // action 4 is not started again on later frames.
            if (f == 3) actions_ready();
            frame();
            x = static_cast<float>(x - c);
            z = static_cast<float>(z + s);
            ASSERT_EQ(handler(t), room.close) << f;
            EXPECT_EQ(mem.f32(r + 4), static_cast<float>(x)) << f;
            EXPECT_EQ(mem.f32(r + 0xC), static_cast<float>(z)) << f;
            EXPECT_EQ(mem.f32(t + 0xA0), static_cast<float>(f));
            EXPECT_EQ(actions.size(), f >= 3 ? 1u : 0u) << f;
            EXPECT_EQ(mem.u32(room.latch), f >= 3 ? 1u : 0u) << f;
        }
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0].id, 4u);
        EXPECT_EQ(actions[0].block, BlockBuilder{}.u16(0, 0x1000).u32(4, 0x03480042).f32(8, 3.0f).b);
        // The barrier began 46 units from its closed position, and this frame also leaves the
        // close state. Rounded steps need not add up to the exact end point, hence the exact
        // comparison with the position kept at +0x90 and +0x98.
        frame();  // the 46th
        EXPECT_EQ(handler(t), room.action1);
        EXPECT_EQ(mem.f32(r + 4), mem.f32(t + 0x90)) << "exactly on the closed position";
        EXPECT_EQ(mem.f32(r + 0xC), mem.f32(t + 0x98));
        EXPECT_EQ(mem.u32(t + 0x2C), 0x800u) << "a plain store";
        EXPECT_EQ(mem.u32(t + 0x74), entry_address(778, 1));
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(t + 0x78 + 4 * i), mem.f32(t + 0x90 + 4 * i)) << i;
        EXPECT_EQ(mem.u16(t + 0x84), 0);
        EXPECT_EQ(mem.u16(t + 0x86), yaw);
        EXPECT_EQ(mem.u16(t + 0x88), 0);
        ASSERT_EQ(services->camera.calls().size(), 2u);
        expect_camera(services->camera.calls()[1], room.hold_tag, room.hold_number, t, 2, {1.0f, 2.0f, 3.0f},
                      {4.0f, 5.0f, 6.0f}, 35.0f);
        ASSERT_EQ(actions.size(), 2u);
        EXPECT_EQ(actions[1].id, 3u);
        EXPECT_EQ(actions[1].block, BlockBuilder{}.u16(0, 0).u32(4, 0x01680041).f32(8, 1.0f).u16(0x0C, 20).b);

        // Action 1 once no action runs.
        action_running(3);
        // The value 44 is junk for the release counter. It shows that the counter is cleared on
        // the way into the release state, without which the count would start past the 31 frames
        // it has to wait.
        mem.write_u16(t + 0x3C, 44);
        frame();
        EXPECT_EQ(handler(t), room.action1);
        action_running(0);
        frame();
        EXPECT_EQ(handler(t), room.release);
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        ASSERT_EQ(actions.size(), 3u);
        EXPECT_EQ(actions[2].id, 1u);
        EXPECT_EQ(actions[2].block_address, 0u);

        // 31 frames with the trigger set outside a fight; frames that fail neither count nor reset.
        frames(3);
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        set_flag(room.trigger_flag);
        frames(10);
        EXPECT_EQ(mem.u16(t + 0x3C), 10);
        // A nonzero byte here holds the count at 10 for four frames although the trigger is set.
        // With the 20 frames after it the count is 30, still one short, and the next frame reaches
        // 31 and goes idle.
        mem.write_u8(gs + 0x3A0, 1);
        frames(4);
        EXPECT_EQ(mem.u16(t + 0x3C), 10);
        mem.write_u8(gs + 0x3A0, 0);
        frames(20);
        EXPECT_EQ(handler(t), room.release);
        frame();
        EXPECT_EQ(handler(t), room.idle);
        EXPECT_EQ(mem.u16(t + 0x3C), 31);
        testbench::MemorySnapshot before(rdram());
        call_state(room.idle, t);
        EXPECT_EQ(unexpected_changes(before, {}), "");
        retire(t);
    }
}

TEST_F(Scene38Cues, TheTripLineIsAChainOfCirclesTestedFromMinus40AndTheFirstPointWins) {
    struct Case {
        const char* name;
        int d;
        float off_along, off_across;  // along the line (yaw 0: x) and across it (z)
        bool trips;
        size_t tests;  // point tests of the frame
    };
    // Yaw 0: point d lies at (cx - d, cz).
    const Case cases[] = {
        {"on point -40", -40, 0.0f, 0.0f, true, 1},
        {"on point 12", 12, 0.0f, 0.0f, true, 14},
        {"2.5 off, level with point 12", 12, 0.0f, 2.5f, true, 14},
        {"2.5 off, half-way between points 12 and 16", 12, -2.0f, 2.5f, false, 21},
        {"within 3 of points 0 and 4: the first wins", 0, -2.0f, 0.0f, true, 11},
        {"4 past point 40", 40, -4.0f, 0.0f, false, 21},
    };
    PatchedEntryFake within(velquora::section_14::player_within_xz_radius_address,
                            velquora::section_14::player_within_xz_radius);
    // The fake does the distance test itself, so the points and radius passed to it can be
    // recorded. The player's position is reached through the pointer at gs + 0xE0, the centre
    // comes in f12 and f14, and the radius arrives as float bits in an integer register. A
    // distance equal to the radius counts as inside.
    within.on_call([](uint8_t* rdram, zephr_context* c) {
        const uint32_t p = zephr::load_u32(rdram, zephr::load_u32(rdram, gs + 0xE0) + 0x2C);
        const double dx = zephr::load_f32(rdram, p + 4) - c->f12.fl;
        const double dz = zephr::load_f32(rdram, p + 0xC) - c->f14.fl;
        c->r2 = std::sqrt(dx * dx + dz * dz) <= static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(c->r6))) ? 1 : 0;
    });
    const Room& room = rooms[1];  // R2a: yaw 0, centre (0, 408)
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A tripped barrier has left its trip state, so the cases cannot share one and a new
        // barrier is made for each.
        const uint32_t t = barrier(room);
        ASSERT_EQ(mem.u16(t + 0x9C), 0);
        write_point(player_record + 4, 0.0f - static_cast<float>(k.d) + k.off_along, 0.0f, 408.0f + k.off_across);
        within.clear_calls();
        frame();
        // The 21 points lie 4 apart from -40 to 40, so point 12 is the 14th test. A player 2 units
        // along and 2.5 across from it is about 3.2 away from points 12 and 16, outside both
        // circles of radius 3, and all 21 tests run without a hit.
        EXPECT_EQ(handler(t), k.trips ? room.close : room.trip);
        ASSERT_EQ(within.calls().size(), k.tests);
        for (size_t i = 0; i < k.tests; ++i) {
            EXPECT_EQ(within.calls()[i].f12, 40.0f - 4.0f * static_cast<float>(i)) << i;
            EXPECT_EQ(within.calls()[i].f14, 408.0f) << i;
            EXPECT_EQ(std::bit_cast<float>(within.calls()[i].a2), 3.0f);
        }
        retire(t);
    }
}

TEST_F(Scene38Cues, TheSlideRunsAgainstTheYawAndClosesWithoutTheActionModeWithoutAction4) {
    struct Case {
        uint16_t yaw;
        float dx, dz;  // a frame's step
    };
    for (const Case& k : {Case{0, -1.0f, 0.0f}, Case{2048, 0.0f, 1.0f}}) {
        SCOPED_TRACE(k.yaw);
        actions.clear();
        const uint32_t t = barrier(rooms[0]);
        // The yaw is replaced after the spawner has run and the handler is set straight to the
        // close state, so the trip state's work is skipped. The start position below is not 46
        // units from the closed one either, which shows that frames, not distance, end the slide.
        mem.write_u16(t + 0x9C, k.yaw);
        mem.write_u32(t + 0x1C, rooms[0].close);
        const uint32_t r = first_record(t);
        write_point(r + 4, 100.0f, 0.0f, 200.0f);
        frame();
        EXPECT_NEAR(mem.f32(r + 4), 100.0f + k.dx, 1e-6);
        EXPECT_NEAR(mem.f32(r + 0xC), 200.0f + k.dz, 1e-6);
        frames(45);
        EXPECT_EQ(handler(t), rooms[0].action1) << "closed after 46 frames";
        EXPECT_EQ(mem.u32(t + 0x2C), 0x800u);
        ASSERT_EQ(actions.size(), 1u) << "action 4 never started";
        EXPECT_EQ(actions[0].id, 3u);
        retire(t);
    }
}

TEST_F(Scene38Cues, WithoutAWalkUpTaskTheReleaseNeverCounts) {
    const uint32_t t = barrier(rooms[2]);
    // With a zero room word there is no record to take a trigger flag from. The real flag is set
    // and 40 frames exceed the 31 needed, so a counter still at 0 shows that the missing task
    // itself blocks the count.
    mem.write_u32(rooms[2].word, 0);
    mem.write_u32(t + 0x1C, rooms[2].release);
    set_flag(rooms[2].trigger_flag);
    frames(40);
    EXPECT_EQ(handler(t), rooms[2].release);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
}

TEST_F(Scene38Cues, EachWaitingStateWritesNothingAndASlideFrameOnlyItsPositionAndCounter) {
    for (const Room& room : rooms) {
        SCOPED_TRACE(room.name);
        const uint32_t t = barrier(room);
        // These three conditions keep the three states waiting: a player far from the line holds
        // trip, a running action holds action1, and a clear trigger flag holds release.
        write_point(player_record + 4, 900.0f, 0.0f, 900.0f);
        action_running(3);
        set_flag(room.trigger_flag, false);
        for (uint32_t state : {room.trip, room.action1, room.release}) {
            SCOPED_TRACE(testing::Message() << std::hex << state);
            testbench::MemorySnapshot before(rdram());
            call_state(state, t);
            EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}}), "");
            EXPECT_EQ(handler(t), state);
        }
        // With the latch already at 1 the slide has no action 4 to start and no latch to write,
        // which leaves the position and the counter as its outputs. The handler word is permitted
        // too, because running a state through the fixture sets it.
        mem.write_u32(room.latch, 1);
        testbench::MemorySnapshot before(rdram());
        call_state(room.close, t);
        const uint32_t r = first_record(t);
        EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}, {t + 0xA0, 4}, {r + 4, 4}, {r + 0xC, 4}}), "");
        action_running(0);
        retire(t);
    }
}

}  // namespace
