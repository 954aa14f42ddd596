// The main event actor: its set-up waits for the ready player and its bank,
// makes the task an actor, starts the module's script, fills event slots 0 to
// 2 and creates the glow actor and the light column, each with the next spawn
// serial (the counter rises by 2 even when a creation fails); its script state
// mirrors the actor's position in thousandths truncated toward zero and, at
// the script's end, resumes the saved sounds once and idles. The exit fade.
#include <gtest/gtest.h>

#include "scene53_fixture.h"

namespace {

using namespace scene53_test;

// SetUp writes task descriptors at the first two addresses, so the set-up under test takes its
// creation arguments from there; the third is compared with the argument handed to the script
// initialiser.
constexpr uint32_t glow_descriptor = 0x80248ADC;
constexpr uint32_t column_descriptor = 0x80248AF0;
constexpr uint32_t main_script = 0x80248D98;

class Scene53MainActor : public Scene53Test {
protected:
    // The parent tasks at +0x40 and +0x44 are distinct, so swapping them in the set-up shows up in
    // the checks. The glow actor is a parked task returned by the creation fake, while the light
    // column is really spawned and can be inspected in memory.
    void SetUp() override {
        Scene53Test::SetUp();
        partner = parked();
        column_parent = parked();
        mem.write_u32(game_state + 0x40, partner);
        mem.write_u32(game_state + 0x44, column_parent);
        data.task_descriptor(glow_descriptor, 0x31, 6, s53::scene53_glow_actor_load_address, 0x111, 0x222);
        data.task_descriptor(column_descriptor, 0x32, 7, s53::scene53_light_column_load_address);
        glow = parked();
        more->from_descriptor.script_returns({}, static_cast<int32_t>(glow));
        main = spawn(s53::scene53_main_actor_setup_address);
        mem.write_u16(spawn_record(main) + 0x02, 0x2A5);
        mem.write_u16(main + 0x72, 0x0777);
        // Starting at 0x01FE makes the two serials 0xFE and 0xFF, as the byte at +0x35 holds the
        // low half, and carries the counter to 0x0200, which proves it is advanced as a 16-bit
        // value.
        mem.write_u16(game_state + 0x104, 0x01FE);
    }
    uint32_t partner = 0, column_parent = 0, glow = 0, main = 0;
};

// Each call_state is one poll of the waiting state. The bank must not be asked before the player
// is ready, whether the player task is unready or its pointer is zero.
TEST_F(Scene53MainActor, SetupWaitsForTheReadyPlayerAndTheBank) {
    player_ready(false);
    call_state(s53::scene53_main_actor_setup_address, main);
    EXPECT_TRUE(services->bank.calls().empty());
    mem.write_u32(game_state + 0xDC, 0);  // no player task at all
    call_state(s53::scene53_main_actor_setup_address, main);
    EXPECT_TRUE(services->bank.calls().empty());
    mem.write_u32(game_state + 0xDC, player_task);
    player_ready();
    // The bank answers 0, 0 and then 1, so the first two polls keep waiting and the third goes
    // through.
    services->bank.script_returns({0, 0}, 1);
    call_state(s53::scene53_main_actor_setup_address, main);
    call_state(s53::scene53_main_actor_setup_address, main);
    EXPECT_EQ(services->bank.calls().size(), 2u);
    EXPECT_EQ(services->bank.calls()[0].a1, retire_actor);
    EXPECT_TRUE(services->actor.calls().empty());
    EXPECT_TRUE(more->from_descriptor.calls().empty());
    // The serial counter is still at its starting value, so waiting polls use up no serials.
    EXPECT_EQ(mem.u16(game_state + 0x104), 0x01FEu);
    call_state(s53::scene53_main_actor_setup_address, main);
    EXPECT_EQ(services->actor.calls().size(), 1u);
}

TEST_F(Scene53MainActor, SetupMakesTheActorStartsTheScriptAndCreatesBothSideTasks) {
    player_ready();
    call_state(s53::scene53_main_actor_setup_address, main);
    EXPECT_EQ(more->save_sounds.calls().size(), 1u);
    EXPECT_EQ(mem.u32(main + 0x18), actor_handler_a);
    EXPECT_EQ(mem.u32(main + 0x20), actor_handler_c);
    ASSERT_EQ(services->actor.calls().size(), 1u);
    const auto& a = services->actor.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{a.a0, a.a1, a.a2, a.a3, a.stack[0]}),
              (std::vector<uint32_t>{main, 0x2A5, 2, 4, s53::scene53_main_actor_wait_slots_address}));
    ASSERT_EQ(scripts->init.calls().size(), 1u);
    EXPECT_EQ(scripts->init.calls()[0].a0, main);
    EXPECT_EQ(scripts->init.calls()[0].a1, main_script);
    EXPECT_EQ(mem.u32(game_state + 0x1088), main);
    EXPECT_EQ(mem.u32(game_state + 0x10A0), partner);
    // The glow actor: the descriptor's five words by value, layer 3; slot 2; the first serial.
    ASSERT_EQ(more->from_descriptor.calls().size(), 1u);
    const auto& g = more->from_descriptor.calls()[0];
    // The first four values travel in registers and the last three on the stack; the layer 3
    // follows the descriptor's words and is not part of them.
    EXPECT_EQ((std::vector<uint32_t>{g.a0, g.a1, g.a2, g.a3, g.stack[0], g.stack[1], g.stack[2]}),
              (std::vector<uint32_t>{main, 0x31, 6, 0x111, s53::scene53_glow_actor_load_address, 0x222, 3}));
    EXPECT_EQ(mem.u32(game_state + 0x10B8), glow);
    EXPECT_EQ(mem.u16(glow + 0x90), 0x0777u);
    EXPECT_EQ(mem.u8(glow + 0x35), 0xFEu);
    // The light column: a child of game_state +0x44 from its descriptor, in +0x1100; the second serial.
    const uint32_t column = mem.u32(game_state + 0x1100);
    ASSERT_NE(column, 0u);
    EXPECT_EQ(mem.u32(column + 0x1C), s53::scene53_light_column_load_address);
    EXPECT_EQ(mem.u32(column + 0x0C), column_parent);
    EXPECT_EQ(mem.u16(column + 0x90), 0x0777u);
    EXPECT_EQ(mem.u8(column + 0x35), 0xFFu);
    EXPECT_EQ(mem.u32(game_state + 0x1104), main);
    EXPECT_EQ(mem.u16(game_state + 0x104), 0x0200u);
}

TEST_F(Scene53MainActor, TheSerialCounterRisesByTwoWhenTheGlowActorIsNotCreated) {
    player_ready();
    // This replaces the glow task that SetUp scripted. A result of 0 must be stored as it is, with
    // nothing written through it, and the column must still be created.
    more->from_descriptor.script_returns({}, 0);
    call_state(s53::scene53_main_actor_setup_address, main);
    EXPECT_EQ(mem.u32(game_state + 0x10B8), 0u);
    const uint32_t column = mem.u32(game_state + 0x1100);
    ASSERT_NE(column, 0u);
    EXPECT_EQ(mem.u8(column + 0x35), 0xFFu);  // the second number, the first one skipped
    EXPECT_EQ(mem.u16(game_state + 0x104), 0x0200u);
}

TEST_F(Scene53MainActor, RunScriptMirrorsThePositionInTruncatedThousandths) {
    const testbench::SceneActor a = actor(s53::scene53_main_actor_run_script_address, 1);
    struct Case {
        float v;
        int32_t mirrored;
    };
    // Truncation differs from flooring for negative values: -12.3456 becomes -12345.6 and then
    // -12345, where flooring would give -12346. The second coordinate is written negated, so each
    // case covers both signs.
    const Case cases[] = {{-12.3456f, -12345}, {0.0009f, 0}, {7.5f, 7500}, {-0.0009f, 0}, {250.25f, 250250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        mem.write_f32(a.records[0] + 0x04, c.v);
        mem.write_f32(a.records[0] + 0x08, -c.v);
        mem.write_f32(a.records[0] + 0x0C, c.v);
        call_state(s53::scene53_main_actor_run_script_address, a.task);
        EXPECT_EQ(static_cast<int32_t>(mem.u32(game_state + 0x1058)), c.mirrored);
        EXPECT_EQ(static_cast<int32_t>(mem.u32(game_state + 0x105C)), -c.mirrored);
        EXPECT_EQ(static_cast<int32_t>(mem.u32(game_state + 0x1060)), c.mirrored);
        EXPECT_EQ(handler(a.task), s53::scene53_main_actor_run_script_address);
    }
    EXPECT_TRUE(more->resume_sounds.calls().empty());
}

TEST_F(Scene53MainActor, AtTheScriptsEndTheSoundsResumeOnceAndTheActorIdles) {
    const testbench::SceneActor a = actor(s53::scene53_main_actor_run_script_address, 1);
    // The script reports its end on the third frame, so the sounds must resume in that same frame
    // and the state must move on to idle.
    scripts->run.script_returns({0, 0, 1}, 0);
    frames(3);
    EXPECT_EQ(more->resume_sounds.calls().size(), 1u);
    EXPECT_EQ(handler(a.task), s53::scene53_main_actor_idle_address);
    // The actor is moved and a marker placed in the mirrored word. If the idle state still
    // mirrored the position, 3.0 would overwrite the marker with 3000.
    mem.write_f32(a.records[0] + 0x04, 3.0f);
    mem.write_u32(game_state + 0x1058, 0x12345678);
    frames(4);
    EXPECT_EQ(scripts->run.calls().size(), 3u);
    EXPECT_EQ(mem.u32(game_state + 0x1058), 0x12345678u);
    EXPECT_EQ(more->resume_sounds.calls().size(), 1u);
}

TEST_F(Scene53MainActor, ExitFadeSetsTheExitKindPlaysSound7AndFadesUnderTheLightColumn) {
    // The fade should take its parent task from +0x1100, so a parked task stands there and its
    // address is expected as the first argument.
    const uint32_t column = parked();
    mem.write_u32(game_state + 0x1100, column);
    call(s53::scene53_exit_fade_address);
    EXPECT_EQ(mem.u16(game_state + 0x02), 2u);
    ASSERT_EQ(more->sound_alt.calls().size(), 1u);
    EXPECT_EQ(more->sound_alt.calls()[0].a0, 7u);
    ASSERT_EQ(more->fade.calls().size(), 1u);
    const auto& f = more->fade.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{f.a0, f.a1, f.a2, f.a3, f.stack[0], f.stack[1], f.stack[2], f.stack[3]}),
              (std::vector<uint32_t>{column, 0, 0, 0, 15, 0, 1, 0}));
}

// Two handlers are empty by design; each is checked to leave its surroundings unchanged.
TEST_F(Scene53MainActor, TheEmptyStatesChangeNothing) {
    expect_does_nothing(s53::scene53_main_actor_idle_address);
    expect_does_nothing(s53::scene53_noop_address);
}

}  // namespace
