// The large actor's first states: the push values by level, the set-up that
// waits on its contact test and then scales, tints and starts the companion,
// the intro counted only from flag 319, the wait for flag 320 and the frame
// the fight begins.
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;
using testbench::CounterKind;
using testbench::CounterRow;

// Steps the actor's opening states and reads back the next handler and the fields each one wrote.
// They hand over in the order start, setup, await_319, intro, await_320, begin_fight, director,
// with the intro passing through the volley before await_320. The states share fields: setup
// stores the count of 144 that await_319 leaves alone and intro runs down, and the sound_set byte
// raised by the intro is cleared when flag 320 arrives. Some tests run whole frames and others
// call one state directly.
constexpr uint32_t start = 0x802450F8, setup = 0x802451EC, await_319 = 0x80245360, intro = 0x802453E0,
                   await_320 = 0x802454C4, begin_fight = 0x8024557C, director = 0x8024564C, volley_aim = 0x80247FEC,
                   remove_actor = 0x802488D0;
constexpr uint32_t shot_push = 0x8025C7E0, body_push = 0x8025C7E4, sound_set = 0x8025C7E8;

class Scene41ActorStart : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        // Companion creation is recorded instead of run, so the setup test can read its arguments
        // without a new task appearing.
        create = std::make_unique<PatchedEntryFake>(s6::create_task_address, s6::create_task);
        create->script_returns({}, 0);
        // Each word of the two records has its own value, so a recorded argument shows both which
        // record was read and which word of it.
        for (uint32_t i = 0; i < 3; ++i) mem.write_u32(0x80258F0C + 4 * i, 0x33330000 + i);
        for (uint32_t i = 0; i < 3; ++i) mem.write_u32(0x80258F3C + 4 * i, 0x44440000 + i);
        mem.write_f32(0x8025C590, 1.75f);
        mem.write_u32(game_state + 0x44, 0x80310000);
        place_player(1000.0f, 0.0f, 1000.0f);
    }
    void TearDown() override {
        create.reset();
        Scene41Test::TearDown();
    }
    std::unique_ptr<PatchedEntryFake> create;
};

TEST_F(Scene41ActorStart, TheStartWaitsForItsBankAndSetsThePushValuesByLevel) {
    struct Row {
        uint8_t level;
        uint32_t shots, body;
    };
    // Level 0 gives 100 and 150, level 1 doubles them, and level 2 doubles them again. Level 200
    // must give the same as 2, which also shows the byte is not taken as signed, where it would be
    // -56.
    for (const Row& r : std::vector<Row>{{0, 100, 150}, {1, 200, 300}, {2, 400, 600}, {200, 400, 600}}) {
        SCOPED_TRACE(int{r.level});
        mem.write_u8(game_state + 0x1D, r.level);
        // Neither 7 nor 0xA5A5A5A5 is a value the state writes, so finding them after the first
        // frame proves the waiting frame touched nothing.
        mem.write_u32(var::marker, 7);
        mem.write_u32(shot_push, 0xA5A5A5A5);
        const testbench::SceneActor a = actor(start, 3);
        mem.write_u16(a.model + 0x0E, 0x0012);
        // The bank answers 0 on the first frame and 1 afterwards, so the state waits exactly one
        // frame.
        services->bank.script_returns({0}, 1);
        frame();
        EXPECT_EQ(handler(a.task), start) << "waits for its bank";
        EXPECT_EQ(var_u32(shot_push), 0xA5A5A5A5u);
        EXPECT_EQ(var_u32(var::marker), 7u);
        frame();
        EXPECT_EQ(services->bank.calls().back().a1, remove_actor);
        EXPECT_EQ(var_u32(shot_push), r.shots);
        EXPECT_EQ(var_u32(body_push), r.body);
        EXPECT_EQ(var_u32(var::marker), 0u);
        EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, 0x80u);
        EXPECT_EQ(mem.u16(a.task + 0x28) & 1, 1) << "pausable";
        ASSERT_EQ(services->actor.calls().size(), 1u);
        const auto& c = services->actor.calls()[0];
        EXPECT_EQ(c.a0, a.task);
        EXPECT_EQ(c.a1, 248u);
        EXPECT_EQ(c.a2, 2u);
        EXPECT_EQ(c.a3, 4u);
        // The next state is passed to the actor service as an argument. The service is faked here,
        // so the task's own handler does not move on to setup.
        EXPECT_EQ(c.stack[0], setup);
        // Only the top bit is added: 0x0012 becomes 0x8012 and the low bits survive.
        EXPECT_EQ(mem.u16(a.model + 0x0E), 0x8012);
        EXPECT_EQ(mem.u16(a.model + 0x78), 1) << "armed";
        retire(a.task);
        services->actor.clear_calls();
    }
}

TEST_F(Scene41ActorStart, TheSetupWaitsOnItsContactTestThenScalesTintsAndStartsTheIntro) {
    struct Row {
        const char* name;
        uint16_t parts;
    };
    // With one part there is only object 0, so the loop over the other objects must do nothing and
    // must not run past the end.
    for (const Row& r : std::vector<Row>{{"thirteen parts", 13}, {"one part", 1}}) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor a = actor(setup, r.parts);
        for (uint32_t rec : a.records) mem.write_u32(rec + 0x48, 0x01020304);
        // Two frames are held and the third goes through. The checks between them prove that
        // scale, count and companion wait for the release.
        more->contact.script_returns({1, 1}, 0);
        mem.write_u32(var::actor_task, 0);
        frames(2);
        EXPECT_EQ(handler(a.task), setup);
        EXPECT_EQ(var_u32(var::actor_task), a.task) << "kept current while the contact test holds";
        EXPECT_TRUE(create->calls().empty());
        EXPECT_EQ(mem.u16(a.task + 0x94), 0);
        EXPECT_EQ(mem.f32(a.records[0] + 0x18), 0.0f);
        const auto& first = more->contact.calls()[0];
        // The record is passed by value in three words: the first in a2 and the third as the first
        // stack word, with the 10 after it.
        EXPECT_EQ(first.a2, 0x33330000u);  // the record at 0x80258F0C
        EXPECT_EQ(first.stack[0], 0x33330002u);
        EXPECT_EQ(first.stack[1], 10u);
        frame();
        ASSERT_EQ(handler(a.task), await_319);
        // The scale's three axes all take the one float that SetUp wrote at 0x8025C590.
        for (uint32_t off : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(a.records[0] + off), 1.75f);
        EXPECT_EQ(mem.u32(a.records[0] + 0x48), 0x01020304u) << "object 0 keeps its colour";
        for (size_t i = 1; i < a.records.size(); ++i) {
            EXPECT_EQ(mem.u32(a.records[i] + 0x48), 0xFF9696FFu) << i;
            // The part's address word carries an extra bit: 0x80258F88 | 0x40000000 = 0xC0258F88.
            EXPECT_EQ(mem.u32(a.records[i] + 0x30), 0x80258F88u | 0x40000000u) << i;
            EXPECT_EQ(mem.u32(a.records[i] + 0x24) & 0x100, 0x100u) << i;
        }
        ASSERT_EQ(create->calls().size(), 1u);
        // The first argument is the word SetUp placed at game_state + 0x44.
        EXPECT_EQ(create->calls()[0].a0, 0x80310000u);
        EXPECT_EQ(create->calls()[0].a1, 0x80258E90u);
        EXPECT_EQ(mem.u16(a.task + 0x94), 144);
        EXPECT_EQ(mem.u16(a.model + 0x78), 1);
        retire(a.task);
        create->clear_calls();
        more->contact.clear_calls();
    }
}

TEST_F(Scene41ActorStart, TheIntroIsCountedOnlyFromFlag319AndTheVolleyPointFollowsPart6) {
    // Thirteen parts, so that part 6, whose position is copied to the volley point, exists.
    const testbench::SceneActor a = actor(await_319, 13);
    mem.write_u16(a.task + 0x94, 144);
    part_point[0] = 1.0f;
    part_point[1] = 2.0f;
    part_point[2] = 3.0f;
    frames(30);
    EXPECT_EQ(handler(a.task), await_319);
    EXPECT_EQ(mem.u16(a.task + 0x94), 144) << "no count before the flag";
    EXPECT_EQ(mem.f32(var::volley), 1.0f);
    EXPECT_EQ(mem.f32(var::volley + 8), 3.0f);
    EXPECT_EQ(more->part_position.calls().back().a3, 6u);
    EXPECT_TRUE(more->contact.calls().empty()) << "no contact test while waiting for 319";
    set_flag(319);
    // A new x on the frame the flag is seen shows that the volley point is refreshed on the
    // handover frame too.
    part_point[0] = -9.0f;
    frame();
    EXPECT_EQ(handler(a.task), intro) << "flag 319 seen on the first frame it is set";
    EXPECT_EQ(mem.u16(a.task + 0x94), 144);
    EXPECT_EQ(mem.f32(var::volley), -9.0f);
    retire(a.task);
    // 144 counted frames, then the volley with the volley sound set.
    run_counter(CounterRow{"intro", intro, 0x94, CounterKind::countdown_s16, 144, 145, volley_aim, true});
    // The byte stays 1 after the handover to volley_aim. The throwing states read it as "the intro
    // is running" until await_320 clears it.
    EXPECT_EQ(var_u8(sound_set), 1);
    EXPECT_EQ(more->contact.calls().back().a2, 0x44440000u);  // the record at 0x80258F3C
}

TEST_F(Scene41ActorStart, Flag320BeginsTheFightAndHandsTheActorToTheDirector) {
    const testbench::SceneActor a = actor(await_320, 3);
    mem.write_u8(sound_set, 1);
    // Set beforehand to show that the bit is still there at the end: the expected 0x1E1 is 0x100
    // plus 0xE1.
    mem.write_u32(a.task + 0x54, 0x100);
    frames(3);
    EXPECT_EQ(handler(a.task), await_320);
    // Angles have 13 bits, 8192 to a full turn, so 4096 is half a turn.
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), 4096);
    EXPECT_EQ(var_u8(sound_set), 1);
    EXPECT_EQ(var_u8(var::follow_camera), 0);
    set_flag(320);
    frame();
    ASSERT_EQ(handler(a.task), begin_fight);
    EXPECT_EQ(var_u8(sound_set), 0);
    EXPECT_EQ(mem.u8(game_state + 0x39C), 1);
    EXPECT_EQ(var_u8(var::follow_camera), 1);
    // Cleared by hand so that the 1 checked below must come from begin_fight.
    mem.write_u16(a.model + 0x78, 0);
    call_state(begin_fight, a.task);
    ASSERT_EQ(handler(a.task), director);
    EXPECT_EQ(mem.u32(a.model + 0x1C), 0x44440000u);
    EXPECT_EQ(mem.u32(a.model + 0x20), 0x44440001u);
    EXPECT_EQ(mem.u32(a.model + 0x24), 0x44440002u);
    EXPECT_EQ(mem.u16(a.model + 0x78), 1);
    EXPECT_EQ(mem.u8(game_state + 0xBA2), 1);
    // The mask is compared with itself: every bit in it must be set, while other bits of the word
    // are left open.
    EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x23E0, 0x23E0u);
    EXPECT_EQ(mem.u32(a.task + 0x4C), 0x1B1B1B00u);
    EXPECT_EQ(mem.u8(a.task + 0x50), 10);
    EXPECT_EQ(mem.u32(a.task + 0x54), 0x1E1u);
    bool found = false;
    // Looks through three entries of 16 bytes, since the actor may land in any of them. An entry
    // holds the object and the addresses of its x and z, not copies, so it follows the actor as it
    // moves.
    for (uint32_t s = 0x801BEB50; s < 0x801BEB50 + 3 * 16; s += 16) {
        if (mem.u32(s) != a.parts[0]) continue;
        found = true;
        EXPECT_EQ(mem.u32(s + 4), a.records[0] + 0x04);
        EXPECT_EQ(mem.u32(s + 12), a.records[0] + 0x0C);
    }
    EXPECT_TRUE(found);
    retire(a.task);
}

// Each state is prepared so that one call finishes it, then memory is compared with a snapshot.
// The allowed list is shared by all the rows, so it bounds the states together rather than one by
// one.
TEST_F(Scene41ActorStart, EveryStartStateWritesOnlyItsFields) {
    using testbench::GuestRange;
    struct Row {
        const char* name;
        uint32_t state;
        uint32_t flag;  // set before the call, 0 for none
        uint32_t successor;
        bool real_create;  // the companion task really created
    };
    const Row rows[] = {{"start", start, 0, 0, false},          {"setup", setup, 0, await_319, true},
                        {"await 319", await_319, 319, intro, false}, {"intro", intro, 0, volley_aim, false},
                        {"await 320", await_320, 320, begin_fight, false}, {"begin fight", begin_fight, 0, director, false}};
    // The setup row runs the real creation with this word, so it must name a live task and not the
    // bare number from SetUp.
    mem.write_u32(game_state + 0x44, spawn(0x80240C38, 50));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Dropping the fake puts the real routine back, and it stays back for the later rows.
        // TearDown then resets an already empty pointer, which does nothing.
        if (r.real_create) create.reset();
        const testbench::SceneActor a = actor(r.state, 3);
        if (r.flag != 0) set_flag(r.flag);
        // The state is called directly, not through the scheduler, so its handler word and object
        // list are filled in by hand. Both come before the snapshot, or their own writes would
        // count as the state's.
        mem.write_u32(a.task + 0x1C, r.state);
        call(s6::collect_task_objects_address, {a.task});
        testbench::MemorySnapshot before(rdram());
        call(r.state, {a.task, object_array});
        std::vector<GuestRange> allowed{{a.task + 0x1C, 4},       {a.task + 0x28, 2},    {a.task + 0x2C, 4},
                                        {a.task + 0x4C, 5},       {a.task + 0x54, 4},    {a.task + 0x94, 2},
                                        {a.model + 0x0E, 2},      {a.model + 0x1C, 12},  {a.model + 0x78, 2},
                                        {var::actor_task, 4},     {var::marker, 4},      {var::volley, 12},
                                        {var::follow_camera, 1},  {shot_push, 8},        {sound_set, 1},
                                        {game_state + 0x39C, 1},  {game_state + 0xBA2, 1}, {0x801BEB50, 48},
                                        {0x8021B0E4, 4}};  // the registry; section 17's fight flag
        // Object 0 may change only its yaw and scale, while the others may change their flags,
        // address word and colour. A tint on object 0 would therefore fail here.
        allowed.push_back({a.records[0] + 0x12, 2});
        allowed.push_back({a.records[0] + 0x18, 12});
        for (size_t i = 1; i < a.records.size(); ++i)
            for (uint32_t off : {0x24u, 0x30u, 0x48u}) allowed.push_back({a.records[i] + off, 4});
        // A real creation also takes memory from the pool, links the kernel's lists and changes a
        // halfword of the game state.
        if (r.real_create) {
            allowed.push_back(pool_heap);
            allowed.push_back(kernel_lists);
            allowed.push_back({game_state + 0x104, 2});
        }
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        EXPECT_EQ(handler(a.task), r.successor == 0 ? r.state : r.successor);
        retire(a.task);
        // Flags outlive the actor, so each is cleared before the next row.
        if (r.flag != 0) set_flag(r.flag, false);
    }
}

}  // namespace
