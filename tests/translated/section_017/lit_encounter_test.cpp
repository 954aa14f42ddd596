// The lit encounter type: the initialiser's variants and lights, the
// visibility watch of variant 0, the glow cut-in of variant 1 and the leap
// cut-in of variant 2, frame by frame on the task walk.
#include <gtest/gtest.h>

#include <vector>

#include "cut_in_fixture.h"

namespace {

using cut_in_fixture::CutInTest;
using cut_in_fixture::fight_start;
using cut_in_fixture::singleton_word;
using cut_in_fixture::Vec;
using encounter_fixture::model_record;
using encounter_fixture::objects;
using encounter_fixture::spawn_record;
namespace gs = velquora::section11::game_state;
namespace s11 = velquora::section_11;
namespace task_fields = velquora::kernel::game_task;

// The encounter's states are guest handlers. A test puts one in the task's state_handler word,
// walks the task tree frame by frame, and watches the handler replace itself with the next. The
// fixture plants the constants, descriptors and radius those handlers read, so a test can enter
// the chain at any state. Recording fakes stand in for the light, sound and fight routines and
// supply frame counts and arguments. Both cut-ins share the counter at task + 0x3C and the blend
// word at model_record + 0x78, and both end in fight_start.
constexpr uint32_t init_lit = 0x801F4AFC;
constexpr uint32_t idle_watch = 0x801F7554;
constexpr uint32_t glow_wait = 0x801F75B0;
constexpr uint32_t glow_approach = 0x801F7638;
constexpr uint32_t glow_rise = 0x801F7928;
constexpr uint32_t glow_hold = 0x801F7A5C;
constexpr uint32_t glow_countdown = 0x801F82D4;
constexpr uint32_t empty_handler = 0x801F8660;
constexpr uint32_t leap_wait = 0x801F832C;
constexpr uint32_t leap_approach = 0x801F83B8;
constexpr uint32_t leap_first_contact = 0x801F8668;
constexpr uint32_t leap_flight = 0x801F8760;
constexpr uint32_t leap_landing = 0x801F8900;
constexpr uint32_t leap_final = 0x801F8974;
constexpr uint32_t companion_word = 0x8021AFE4;
constexpr uint32_t last_encounter_word = 0x8021AFE0;
constexpr uint32_t companion_descriptor = 0x80216E68;

class LitEncounter : public CutInTest {
protected:
    // The base SetUp must come first, since it prepares the memory and the task that the writes
    // here go to.
    void SetUp() override {
        CutInTest::SetUp();
        mem.write_f32(0x80218CC8, 0.5f);   // the glow's camera ease rate
        mem.write_f64(0x80218CD0, 1.0);    // rise step factor
        mem.write_f64(0x80218CD8, 4.0);    // rise step divisor
        mem.write_f32(0x80218D08, 1.0f);   // the leap's camera ease rate
        mem.write_f32(model_record + 0x50, 20.0f);  // model height
        // The companion's descriptor names no start handler, so a fresh companion stays passive
        // until the glow hold gives it glow_countdown.
        write_descriptor(companion_descriptor, 0x0E68, 2, 0);
        mem.write_u32(companion_word, 0);
        // An arbitrary address, distinct from the task, so that the argument clear34 receives
        // shows which of the two was read.
        mem.write_u32(last_encounter_word, 0x80547A00);
        mem.write_words(0x80216F0C, {0x01680201, 0x00000000, 0x3F800000});
        mem.write_words(0x80216F18, {0x01680202, 0x00000000, 0x3F800000});
        // Tests that skip the initialiser still need a trigger radius. With 35, a player 10 away
        // is inside and one 100 away is outside.
        mem.write_u8(task + 0xAE, 35);
    }
    // Enters the chain at the given state. Whatever earlier states would have left in the task,
    // such as counters, must be written by the test itself.
    void start(uint32_t handler) { mem.write_u32(task + task_fields::state_handler, handler); }
};

TEST_F(LitEncounter, TheInitialiserPicksTheVariantItsLightsAndTheRadius) {
    // One initialiser run: the spawn variant, the radius byte before and after, the handler
    // expected at task + 0xB0, and the arguments of the calls to the three light routines.
    struct Row {
        uint8_t variant;
        uint8_t radius_in;
        uint8_t radius_out;
        uint32_t next;
        std::vector<std::vector<int32_t>> ambient, diffuse, direction;
    };
    // A radius of 0 is replaced by 35 whatever the variant, while 12, 7 and 9 are kept. Variants 3
    // and 255 lie outside the known range: they still get the radius rule, but no handler and no
    // lights.
    const std::vector<Row> rows = {
        {0, 0, 35, idle_watch, {}, {}, {}},
        {0, 12, 12, idle_watch, {}, {}, {}},
        {1, 0, 35, glow_wait, {{0, 32, 0, 0}}, {{0, 0, 0, 0}}, {{0, 67, -100, -67}}},
        {2, 7, 7, leap_wait, {{0, 60, 60, 60}}, {{0, 0, 0, 200}}, {{0, 0, -100, 0}}},
        {3, 0, 35, 0, {}, {}, {}},
        {255, 9, 9, 0, {}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int{r.variant});
        mem.write_u8(spawn_record + 0x19, r.variant);
        mem.write_u8(task + 0xAE, r.radius_in);
        // Zeroed for each row, otherwise the handler from the row before would hide that variants
        // 3 and 255 select none.
        mem.write_u32(task + 0xB0, 0);
        for (auto* f : {ambient.get(), diffuse.get(), direction.get(), model_lights.get()}) f->clear_calls();
        const testbench::MemorySnapshot before(rdram());
        call(init_lit, {task, objects});
        EXPECT_EQ(mem.u8(task + 0xAE), r.radius_out);
        EXPECT_EQ(mem.u32(task + 0xB0), r.next);
        EXPECT_EQ(light_rows(*ambient), r.ambient);
        EXPECT_EQ(light_rows(*diffuse), r.diffuse);
        EXPECT_EQ(light_rows(*direction), r.direction);
        const bool lit = r.variant == 1 || r.variant == 2;
        ASSERT_EQ(model_lights->calls().size(), lit ? 1u : 0u);
        if (lit) {
            EXPECT_EQ(model_lights->calls()[0].a0, task);
            EXPECT_EQ(model_lights->calls()[0].a1, 0u) << "light set 0";
        }
        // The radius byte and the handler word are the whole allowed footprint, so the light setup
        // has to go through the recorded calls.
        EXPECT_EQ(unexpected_changes(before, {{task + 0xAE, 1}, {task + 0xB0, 4}}), "");
    }
}

// The four section 11 queries are replaced by scripted fakes, so the decision depends on the row
// alone: the state bit gates the query, then the area word is masked with 4.
TEST_F(LitEncounter, TheIdleWatchHidesTheObjectWhileTheEntrysAreaWordHasBit4) {
    testbench::PatchedEntryFake bit(0x80150584, s11::get_state_bit_435);
    testbench::PatchedEntryFake slot(0x801505E4, s11::get_active_door_slot);
    testbench::PatchedEntryFake side(0x80150614, s11::get_active_door_side);
    testbench::PatchedEntryFake area(0x8015067C, s11::get_door_area_id);
    // With an empty script the second argument answers every call. Slot 3 and side 2 differ, so
    // swapped arguments to the area query would show.
    slot.script_returns({}, 3);
    side.script_returns({}, 2);
    struct Row {
        int32_t bit;
        int32_t area;
        uint8_t visible;
    };
    // Row by row: bit clear, so area 4 is never asked for; area 3 has bits 1 and 2 set but not 4;
    // area 4 hides the object; 0xFFFF0000 has high bits only, so a test for nonzero would wrongly
    // hide it.
    for (const Row& r : {Row{0, 0x4, 1}, Row{1, 0x3, 1}, Row{1, 0x4, 0}, Row{1, static_cast<int32_t>(0xFFFF0000), 1}}) {
        bit.script_returns({}, r.bit);
        area.script_returns({}, r.area);
        area.clear_calls();
        // Made visible again before each row, because the handler is expected to clear this byte
        // and the next row must not inherit the 0.
        mem.write_u8(object + 0x22, 1);
        start(idle_watch);
        walk();
        EXPECT_EQ(mem.u8(object + 0x22), r.visible) << r.bit << " " << r.area;
        EXPECT_EQ(state(), idle_watch) << "the watch never leaves";
        ASSERT_EQ(area.calls().size(), r.bit ? 1u : 0u);
        if (r.bit) {
            EXPECT_EQ(area.calls()[0].a0, 3u) << "the entry index";
            EXPECT_EQ(area.calls()[0].a1, 2u) << "the entry's kind";
        }
    }
}

TEST_F(LitEncounter, TheGlowCutInFromTheTriggerToTheFight) {
    place_object(0.0f, 0.0f, 0.0f, 0);
    set_player(0.0f, 0.0f, 100.0f, 0);
    camera_at({0.0f, 40.0f, 160.0f}, {0.0f, 0.0f, 0.0f});
    start(glow_wait);
    for (int i = 0; i < 5; ++i) walk();
    EXPECT_EQ(state(), glow_wait) << "the player is far";
    // A nonzero request word blocks the trigger even with the player at distance 10, inside the
    // radius of 35. Once it is 0 again, the same position triggers.
    mem.write_u16(gs::address + 0x190, 1);
    set_player(0.0f, 0.0f, 10.0f, 0);
    walk();
    EXPECT_EQ(state(), glow_wait) << "no trigger while a request runs";
    mem.write_u16(gs::address + 0x190, 0);
    // A stale value, so that the 0 read after the trigger proves the handler resets the light
    // level.
    mem.write_u16(task + 0x90, 55);
    walk();
    ASSERT_EQ(state(), glow_approach);
    EXPECT_EQ(mem.s16(task + 0x90), 0);
    EXPECT_EQ(mem.u16(gs::address + 0x190), 1) << "the encounter request";
    EXPECT_EQ(mem.u16(model_record + 0x78), 1) << "the model's blend armed";

    // Drops the calls made before the approach, so that index i in the recorded rows is frame i of
    // this state.
    diffuse->clear_calls();
    ambient->clear_calls();
    const int approach = walk_while(glow_approach);
    EXPECT_GT(approach, 8) << "the camera eases in over several frames";
    ASSERT_EQ(diffuse->calls().size(), static_cast<size_t>(approach));
    for (int i = 0; i < approach; ++i) {
        // The red level climbs by 10 a frame and is capped: frame 0 gives 10, frame 7 gives 80,
        // and later frames stay at 80. The same number is kept at task + 0x90.
        const int32_t level = i < 8 ? 10 * (i + 1) : 80;
        EXPECT_EQ(light_rows(*diffuse)[i], (std::vector<int32_t>{0, level, 0, 0})) << "frame " << i;
        EXPECT_EQ(light_rows(*ambient)[i], (std::vector<int32_t>{0, 20, 20, 50}));
    }
    EXPECT_EQ(mem.s16(task + 0x90), 80);
    ASSERT_EQ(state(), glow_rise);
    // The cut-in's camera beside the object.
    const Vec f = rotated(rotated({0.0f, 0.0f, 10.0f}, 0), 796);
    // The eye sits 10 units from the object, turned first by the object's yaw of 0 and then by
    // 796, and raised by 8.
    const Vec eye{0.0f + f.x, 0.0f + 8.0f + f.y, 0.0f + f.z};
    // Unturned, this vector would lead from the eye back to the point 8 above the object. Turning
    // it by 91 moves the aim sideways, and the goal then lowers the target by 2.
    const Vec d = rotated({0.0f - eye.x, 0.0f + 8.0f - eye.y, 0.0f - eye.z}, 91);
    const Vec target{eye.x + d.x, eye.y + d.y, eye.z + d.z};
    ASSERT_EQ(goals(1743).size(), 1u);
    expect_goal(goals(1743)[0], 0x80218958, 1743, task, 1, 3.0f, eye, 3.0f, {target.x, target.y - 2.0f, target.z}, 0.0f,
                35.0f);
    // The approach creates the companion as a child of the encounter task and publishes its
    // address in this word, where the later states find it.
    const uint32_t companion = mem.u32(companion_word);
    ASSERT_NE(companion, 0u);
    EXPECT_EQ(mem.u32(companion + task_fields::parent), task);
    EXPECT_EQ(mem.u32(companion + task_fields::id), 0x0E68u);

    // The rise: 5 units a frame (1.0 * 20 / 4.0) until the eye is above 0 + 20.
    const int rise = walk_while(glow_rise);
    // The eye starts at 8 and the height limit is 20: 8 + 5 = 13 and 18 are not above it, 23 is,
    // so the third frame ends the rise.
    EXPECT_EQ(rise, 3) << "the eye at 13, 18, then 23";
    ASSERT_EQ(goals(1757).size(), 3u);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(goals(1757)[2].stack[3]), 23.0f);
    ASSERT_EQ(state(), glow_hold);
    EXPECT_EQ(mem.u16(task + 0x3C), 0);

    const int hold = walk_while(glow_hold);
    // The counter starts at 0 and the frame that finds it at 81 ends the hold, which makes 82
    // frames.
    EXPECT_EQ(hold, 82);
    EXPECT_EQ(state(), fight_start);
    EXPECT_EQ(handler_of(companion), glow_countdown);
    // This one walk runs both tasks: the encounter starts the fight, and the companion, whose
    // counter is already 0, clears its word and ends.
    walk();
    EXPECT_EQ(fight->calls().size(), 1u);
    EXPECT_EQ(mem.u32(companion_word), 0u) << "the companion counted from 0 and ended";
    ASSERT_EQ(clear34->calls().size(), 1u);
    EXPECT_EQ(clear34->calls()[0].a0, 0x80547A00u) << "the last encounter task's objects";
    EXPECT_TRUE(children_of(task).empty());
}

// The countdown is called directly on a root task that takes the companion's place, so its counter
// can start above 0.
TEST_F(LitEncounter, TheCompanionCountsDownBeforeItEnds) {
    mem.write_words(0x80547300, {0x0E69, 1, 0, 0, 0});
    const uint32_t companion = call_u32(velquora::section_6::create_root_task_address, {uint32_t{0x80547300}});
    ASSERT_NE(companion, 0u);
    mem.write_u32(companion_word, companion);
    mem.write_u16(companion + 0x3C, 3);
    // The counter goes 3, 2, 1, 0 in three calls while the companion stays registered. Only the
    // fourth call, which finds 0, ends it.
    for (int i = 0; i < 3; ++i) {
        call(glow_countdown, {companion, objects});
        EXPECT_EQ(mem.u16(companion + 0x3C), 2 - i);
        EXPECT_EQ(mem.u32(companion_word), companion);
    }
    EXPECT_TRUE(clear34->calls().empty());
    call(glow_countdown, {companion, objects});
    EXPECT_EQ(mem.u32(companion_word), 0u);
    EXPECT_EQ(clear34->calls().size(), 1u);
}

TEST_F(LitEncounter, WithoutACompanionTheHoldStillStartsTheFight) {
    // No free task node: the companion cannot be made.
    std::vector<uint32_t> filler;
    mem.write_words(0x80547300, {0x0E6A, 1, 0, 0, 0});
    // Takes nodes until creation answers 0. The limit of 64 keeps the loop finite.
    for (int i = 0; i < 64; ++i) {
        const uint32_t t = call_u32(velquora::section_6::create_root_task_address, {uint32_t{0x80547300}});
        if (t == 0) break;
        filler.push_back(t);
    }
    start(glow_approach);
    mem.write_u16(task + 0x90, 0);
    camera_at({0.0f, 5.0f, 0.0f}, {0.0f, 5.0f, 0.0f});
    mem.write_f32(character.camera_record(mem) + 0x1C, 30.0f);
    set_player(0.0f, -20.0f, 0.0f, 0);  // eye and target are where the ease wants them
    walk();
    ASSERT_EQ(state(), glow_rise);
    EXPECT_EQ(mem.u32(companion_word), 0u);
    // Skips the rise and the first 81 frames of the hold, so the next walk is the one that ends it
    // with the companion word still 0.
    mem.write_u32(task + task_fields::state_handler, glow_hold);
    mem.write_u16(task + 0x3C, 81);
    walk();
    EXPECT_EQ(state(), fight_start);
}

TEST_F(LitEncounter, TheEmptyHandlerChangesNothing) {
    // An empty list of allowed ranges makes any changed byte a failure.
    const testbench::MemorySnapshot before(rdram());
    call(empty_handler, {task, objects});
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

// The leap triggers the other way round from the glow: the player must be outside the radius, so
// distance 10 waits and distance 100 starts it.
TEST_F(LitEncounter, TheLeapCutInFromTheTriggerToTheFight) {
    place_object(0.0f, 30.0f, 0.0f, 0);
    // The landing camera later aims at x 10 and z -20, a tenth of these values. Its height comes
    // from the player, not from the 300 here.
    spawn_at(100, 300, -200);
    camera_at({0.0f, 40.0f, 160.0f}, {0.0f, 0.0f, 0.0f});
    start(leap_wait);
    set_player(0.0f, 0.0f, 10.0f, 0);
    for (int i = 0; i < 3; ++i) walk();
    EXPECT_EQ(state(), leap_wait) << "the player stands inside the radius";
    set_player(0.0f, 0.0f, 100.0f, 0);
    walk();
    ASSERT_EQ(state(), leap_approach);
    EXPECT_EQ(mem.u32(task + 0x54), 1u) << "the encounter task flags";
    EXPECT_EQ(mem.u16(gs::address + 0x190), 1);

    // Cleared so that the 1 found after the approach must have been written by the approach
    // itself.
    mem.write_u16(model_record + 0x78, 0);
    const int approach = walk_while(leap_approach);
    EXPECT_EQ(approach, 2) << "a rate of 1.0 arrives on the second call";
    ASSERT_EQ(state(), leap_first_contact);
    EXPECT_EQ(mem.u16(model_record + 0x78), 1);
    // The eye is 17 units out, turned by 3413 and raised 14 above the object at height 30. The
    // target lies 15 units along the object's facing, at the object's own height.
    const Vec f = rotated(rotated({0.0f, 0.0f, 17.0f}, 0), 3413);
    const Vec d = rotated({0.0f, 0.0f, 15.0f}, 0);
    ASSERT_EQ(goals(1920).size(), 1u);
    expect_goal(goals(1920)[0], 0x802189D0, 1920, task, 1, 3.0f, {f.x, 30.0f + 14.0f + f.y, f.z}, 3.0f,
                {d.x, 30.0f + d.y, d.z}, 0.0f, 35.0f);

    const int blend_frames = walk_while(leap_first_contact);
    EXPECT_EQ(blend_frames, 10) << "the blend completes on its tenth call";
    ASSERT_EQ(state(), leap_flight);
    EXPECT_EQ(mem.u8(task + 0x3E), 3);
    EXPECT_FLOAT_EQ(mem.f32(task + 0x44), 2.0f);
    EXPECT_FLOAT_EQ(mem.f32(task + 0x48), 1.5f);
    EXPECT_EQ(mem.u16(task + 0x3C), 10);

    // A height unlike the object's 30, so the goal shows whose height is used: the target is at -4
    // - 2 = -6, and the eye is 6 above the turned offset.
    set_player(0.0f, -4.0f, 100.0f, 0);
    const int flight = walk_while(leap_flight);
    EXPECT_EQ(flight, 11) << "ten frames of flight, then the camera";
    ASSERT_EQ(state(), leap_landing);
    // The counter was 10 and is lowered on eleven frames, the last of which sets the camera: 10 -
    // 11 wraps to 0xFFFF in 16 bits.
    EXPECT_EQ(mem.u16(task + 0x3C), 0xFFFF);
    const Vec g = rotated(rotated({0.0f, 0.0f, 90.0f}, 0), -68);
    ASSERT_EQ(goals(1970).size(), 1u);
    Vec eye{10.0f + g.x, -4.0f + g.y, -20.0f + g.z};
    eye.y += 6.0f;
    expect_goal(goals(1970)[0], 0x80218A0C, 1970, task, 1, 3.0f, eye, 3.0f, {10.0f, -6.0f, -20.0f}, 0.0f, 50.0f);
    ASSERT_EQ(clear34->calls().size(), 1u);
    EXPECT_EQ(clear34->calls()[0].a0, task);

    for (int i = 0; i < 4; ++i) walk();
    EXPECT_EQ(state(), leap_landing) << "in the air";
    // Bit 4 of this word ends the landing state. The four walks before it show that time alone
    // does not.
    mem.write_u32(task + 0x30, 0x4);
    walk();
    ASSERT_EQ(state(), leap_final);
    EXPECT_EQ(mem.u16(model_record + 0x78), 1);
    EXPECT_EQ(mem.u16(task + 0x3C), 0);
    EXPECT_FLOAT_EQ(mem.f32(task + 0x40), 0.0f);
    EXPECT_FLOAT_EQ(mem.f32(task + 0x48), 0.0f);
    EXPECT_FLOAT_EQ(mem.f32(task + 0x44), 2.0f) << "the vertical speed is left to the movement pass";

    // The final state plays its sound only at condition 3, so this value makes the sound count
    // equal the frame count.
    mem.write_u16(task + 0x70, 3);
    sound->clear_calls();
    int frames = 0;
    int singleton_frame = 0;
    // The bound of 100 lets the test fail rather than hang if the state never leaves.
    while (state() == leap_final && frames < 100) {
        walk();
        ++frames;
        if (singleton_frame == 0 && mem.u32(singleton_word) != 0) singleton_frame = frames;
    }
    EXPECT_EQ(frames, 28);
    EXPECT_EQ(singleton_frame, 10);
    EXPECT_EQ(state(), fight_start);
    ASSERT_EQ(sound->calls().size(), 28u);
    for (const auto& c : sound->calls()) EXPECT_EQ(c.a0, 316u);
}

TEST_F(LitEncounter, TheLeapsVerticalSpeedIsTwoWhateverTheFacing) {
    for (uint16_t yaw : {uint16_t{0}, uint16_t{2048}, uint16_t{5000}}) {
        place_object(0.0f, 0.0f, 0.0f, yaw);
        // With the blend word at 0 a single call is enough to set the speeds, so no walk is
        // needed.
        mem.write_u16(model_record + 0x78, 0);
        call(leap_first_contact, {task, objects});
        // Only the forward speed of 1.5 is turned by the yaw. The upward 2.0 is not part of the
        // turned vector.
        const Vec v = rotated({0.0f, 0.0f, 1.5f}, yaw);
        EXPECT_FLOAT_EQ(mem.f32(task + 0x40), v.x) << yaw;
        EXPECT_FLOAT_EQ(mem.f32(task + 0x44), 2.0f) << yaw;
        EXPECT_FLOAT_EQ(mem.f32(task + 0x48), v.z) << yaw;
    }
}

TEST_F(LitEncounter, TheFinalHoldPlaysTheSoundOnlyWhileTheConditionIs3) {
    mem.write_u16(model_record + 0x78, 0);
    mem.write_u16(task + 0x3C, 0);
    // 2 and 4 on either side of 3 rule out a threshold, and the second 3 shows that the sound
    // resumes. The counter ends at 4, so it also advances on the silent frames.
    for (uint16_t condition : {uint16_t{2}, uint16_t{3}, uint16_t{4}, uint16_t{3}}) {
        mem.write_u16(task + 0x70, condition);
        sound->clear_calls();
        call(leap_final, {task, objects});
        EXPECT_EQ(sound->calls().size(), condition == 3 ? 1u : 0u) << condition;
    }
    EXPECT_EQ(mem.u16(task + 0x3C), 4);
}

}  // namespace
