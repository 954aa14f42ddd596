// The scene-84 departure played on the real neighbours: the event task starts
// its script on section 17's interpreter with its three side tasks (the light
// column made from the module's descriptor by the real task creation), the
// script's callback signals the column, which plays its stages and signals
// the slot-3 task; the script ends and the mode request is issued every frame,
// refused while the loader is busy and taken after; a second signal through the
// callback ends the ring loop, the slot-3 task is signalled again and the
// column fades out and holds its alpha at 0.
#include <gtest/gtest.h>

#include "scene50_fixture.h"

namespace {

using namespace scene50_test;

constexpr uint32_t call_command = 0x12340038;
constexpr uint32_t end_command = 0x12340015;

class Scene50DepartureScenario : public Scene50Test {
protected:
    Scene50DepartureScenario() { real_scripts = true; }
    // A parked task that counts as ready in the event slots.
    uint32_t ready_task() {
        const uint32_t t = parked();
        mem.write_u8(t + 0x63, 1);
        return t;
    }
};

TEST_F(Scene50DepartureScenario, TheScene84EventSignalsItsColumnAndLeaves) {
    PatchedEntryFake type_bank{s11::set_task_type_and_load_bank_address, s11::set_task_type_and_load_bank};
    type_bank.script_returns({}, 1);
    write_bank(9, 0x0009, 0x1009, 8);
    data.floats(0x80256FB0, {40.5f, 2.0f, 0.5f, 1.5f});
    data.f64(0x80256FC0, 0.05);
    data.f64(0x80256FC8, 0.025);
    // The script: one call of the side-task signal, then its end.
    mem.write_u32(0x8024823C, call_command);
    mem.write_u32(0x8024823C + 20, s50::scene50_signal_side_task_address);
    mem.write_u32(0x8024823C + 40, end_command);
    data.task_descriptor(0x8024F258, 0xC3, 5, s50::scene50_light_column_load_address);
    const uint32_t partner = ready_task();
    mem.write_u32(game_state + 0x40, partner);
    mem.write_u32(game_state + 0x44, parked());
    const uint32_t a = ready_task();
    const uint32_t b = ready_task();
    more->from_descriptor.script_returns({static_cast<int32_t>(a), static_cast<int32_t>(b)}, 0);
    mem.write_u16(game_state + 0x104, 0x40);

    const uint32_t t = placed(s50::scene50_scene84_event_load_address);
    mem.write_u16(mem.u32(t + 0x38) + 0x02, 0x5E);
    frame();
    ASSERT_EQ(services->actor.calls().size(), 1u);
    EXPECT_EQ(a0s(more->sound_alt), (std::vector<uint32_t>{1476}));
    // The gameplay module's preparation (a stand-in here) readies the actor and installs its behaviour.
    mem.write_u8(t + 0x63, 1);
    mem.write_u32(t + 0x1C, services->actor.calls()[0].stack[0]);
    frame();
    const uint32_t column = mem.u32(game_state + 0x1100);
    ASSERT_NE(column, 0u);
    watch(column);
    EXPECT_EQ(handler(column), s50::scene50_light_column_load_address);
    EXPECT_EQ(mem.u16(game_state + 0x104), 0x43);
    EXPECT_EQ(handler(t), s50::scene50_scene84_event_wait_slots_address);

    mem.write_u8(loader_busy, 1);
    int f = 0;
    bool departed = false;
    while (handler(column) != s50::scene50_light_column_rings_address) {
        ASSERT_LT(++f, 200);
        frame();
        departed = departed || handler(t) == s50::scene50_scene84_event_depart_address;
    }
    EXPECT_TRUE(departed) << "the script has ended";
    EXPECT_EQ(mem.u16(b + 0x92), 1) << "the widened column signals the slot-3 task";
    EXPECT_EQ(object_count(column), 7u);
    EXPECT_EQ(mem.u8(game_state + 0x17D), 0) << "refused while the loader is busy";
    EXPECT_EQ(mem.u16(game_state + 0x06), 1);
    mem.write_u8(loader_busy, 0);
    frame();
    EXPECT_EQ(mem.u8(game_state + 0x17C), 30);
    EXPECT_EQ(mem.u16(game_state + 0x04), 84);
    EXPECT_EQ(mem.u8(game_state + 0x165), 6);
    EXPECT_EQ(mem.u8(game_state + 0x166), 1);
    EXPECT_EQ(mem.u8(game_state + 0x180), 1);

    mem.write_u16(b + 0x92, 0);
    call(s50::scene50_signal_side_task_address);  // the next script's signal
    frame();
    EXPECT_EQ(handler(column), s50::scene50_light_column_fade_out_address);
    EXPECT_EQ(mem.u16(b + 0x92), 1) << "the second signal of the slot-3 task";
    frames(25);
    EXPECT_EQ(mem.u8(scenery(column, 5) + 0x4B), 0);
    EXPECT_EQ(mem.u8(scenery(column, 6) + 0x4B), 0);
    EXPECT_EQ(handler(column), s50::scene50_light_column_fade_out_address);
    EXPECT_EQ(a0s(more->sound_alt), (std::vector<uint32_t>{1476, 563, 564, 1615}));
}

}  // namespace
