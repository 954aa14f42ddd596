// Section 108's whole event played frame by frame on the event clock (33,333
// us a frame): all fourteen machines on their tracks, the services outside
// the event runtime recorded, the wait lists pointing at the parked
// pass-through machine. Every machine ends in its final state, object 2 is
// shown, the four rises end short of 178 units up, the camera
// float holds 5.0, sounds 620, 8 and 133 play once each, seventeen effects
// come before the spawn machine parks and both fades start at their times.
#include <gtest/gtest.h>

#include <vector>

#include "section108_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace section108 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using testbench::MachineStepper;

class Scenario108 : public Section108Actions {
protected:
    // The handlers from `first` to `last` in address order, routines left out: the states of one machine.
    std::vector<uint32_t> states(uint32_t first, uint32_t last, std::initializer_list<uint32_t> routines = {},
                                 std::initializer_list<uint32_t> before = {}) const {
        std::vector<uint32_t> out(before);
        const ::CodeSection& record = code_section(section);
        for (uint64_t i = 0; i < record.num_functions; ++i) {
            const uint32_t a = record.ram + record.functions[i].offset;
            if (a < first || a > last) continue;
            bool routine = false;
            for (uint32_t r : routines) routine = routine || r == a;
            if (!routine) out.push_back(a);
        }
        return out;
    }
};

TEST_F(Scenario108, WholeEventEndsEveryMachineInItsFinalState) {
    load_section(11);
    build_event_records(2, 15);
    for (uint32_t a : {s60::load_bank_resources_address, s60::load_bank_resource_into_buffer_address,
                       s60::init_event_light_object_address, s60::next_actor_slot_ok_address,
                       s60::bind_actor_motion_mailbox_address, s60::bind_actor_timed_motion_mailbox_address,
                       s60::release_event_actors_address, 0x801CEDBC, 0x801CEDC8, 0x801CED5C,
                       s60::post_actor_motion_address, s60::post_actor_timed_motion_address, 0x801CE274, 0x801CEDD4,
                       s60::spawn_three_part_model_address, s60::start_transform_blend_timer_address,
                       s60::stop_keyed_path_effect_address, s60::spawn_event_cycling_sprite_address,
                       s60::stop_event_cycling_sprites_address})
        world->record(60, a);
    for (uint32_t a : {0x801CE284u, 0x801CEDE4u, s60::spawn_event_effect_a_address, s60::step_transform_blend_address})
        world->record(60, a, 1);
    for (uint32_t a : {s285::count_bank_record_address, s285::next_effect_slot_ok_address,
                       s285::start_event_screen_fade_address, 0x8038BE98u, 0x8038BD50u, 0x8038BD88u})
        world->record(285, a);
    world->record(285, s285::interpolate_camera_shot_scalar_address, 1);
    world->record(6, s6::create_object_address);
    world->record(6, s6::create_task_address);
    world->record(6, s6::collect_task_objects_address, 15);
    world->record(11, s11::set_indexed_object_bank_entry_address);
    world->set_message_length(30);
    // Every wait list: twice the parked pass-through machine (track 3, slot 6, state 4).
    for (uint32_t w = 0; w < 9 * 6; w += 3) {
        mem.write_u32(at(0x6734) + 4 * w, 3);
        mem.write_u32(at(0x6734) + 4 * w + 4, 6);
        mem.write_u32(at(0x6734) + 4 * w + 8, 4);
    }
    mem.write_f32(0x801BBE8C, 0.0f);

    MachineStepper stepper(*world, rdram(), &ctx);
    const struct {
        uint32_t track, slot;
        std::vector<uint32_t> handlers;
        int32_t final_state;
    } machines[] = {
        {0, 0, states(0x801E1BE0, 0x801E2B94), 34},                         // camera
        {1, 0, states(0x801E2BA4, 0x801E2D6C, {0x801E2BE0}), 5},            // lights
        {3, 0, states(0x801E2D94, 0x801E35CC), 8},                          // object set-up
        {3, 1, states(0x801E35DC, 0x801E381C), 8},                          // object 1
        {3, 2, states(0x801E382C, 0x801E3924), 6},                          // object 2
        {3, 3, states(0x801E3934, 0x801E3C4C, {0x801E3B04}), 5},            // column
        {3, 4, states(0x801E3C74, 0x801E48FC), 21},                         // effect spawns
        {3, 5, states(0x801E4950, 0x801E4FCC, {}, {0x801E490C}), 12},       // three-model effect
        {3, 6, states(0x801E4FDC, 0x801E5050), 4},                          // pass-through
        {3, 7, states(0x801E5060, 0x801E5900), 9},                          // sprite bursts
        {4, 0, states(0x801E5910, 0x801E5F30), 20},                         // actor 1
        {4, 1, states(0x801E5F40, 0x801E71B0), 45},                         // actor 2
        {6, 0, states(0x801E71C0, 0x801E7368), 8},                          // screen fades
        {7, 0, states(0x801E7378, 0x801E7C54), 39},                         // messages
    };
    const size_t sizes[] = {41, 6, 11, 11, 9, 6, 28, 13, 5, 10, 21, 46, 9, 40};
    for (size_t m = 0; m < std::size(machines); ++m) {
        ASSERT_EQ(machines[m].handlers.size(), sizes[m]) << m;
        stepper.add({machines[m].track, machines[m].slot, machines[m].handlers});
    }
    std::vector<uint32_t> sounds, fades;
    std::vector<uint64_t> fade_clocks;
    uint32_t effects = 0, sprites = 0;
    for (int frame = 0; frame < 800; ++frame) {
        const uint64_t clock = world->clock_us();
        ASSERT_TRUE(stepper.frame()) << frame;
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == s60::spawn_event_effect_a_address) ++effects;
            if (c.address == s60::spawn_event_cycling_sprite_address) ++sprites;
            if (c.address == s285::start_event_screen_fade_address) {
                fades.push_back(c.a1 << 16 | c.a2 << 8 | c.a3);
                fade_clocks.push_back(clock);
            }
        }
        for (uint32_t id : world->sounds()) sounds.push_back(id);
        world->clear_log();
    }
    for (size_t m = 0; m < std::size(machines); ++m)
        EXPECT_EQ(world->state(machines[m].track, machines[m].slot), machines[m].final_state) << "machine " << m;
    EXPECT_EQ(mem.f32(0x801BBE8C), 5.0f);
    // Object 2 shown; the four rises stopped short of H + 178 (their last write on the frame before 5 s).
    EXPECT_EQ(mem.u8(testbench::event_family::event_object(2) + 0x22), 1u);
    const struct {
        uint32_t record, start;
    } rises[] = {{testbench::event_family::object_record(0), 0x6C70}, {testbench::event_family::object_record(1), 0x6C88},
                 {testbench::event_family::actor_record(0), 0x6D38}, {testbench::event_family::actor_record(1), 0x6D78}};
    for (const auto& r : rises) {
        EXPECT_LT(mem.f32(r.record + 8), float_at(r.start) + 178.0f) << std::hex << r.start;
        EXPECT_GT(mem.f32(r.record + 8), float_at(r.start) + 176.0f) << std::hex << r.start;
    }
    // Sound 133 follows the camera's last wait on track 7 (state 36), after the fourth message's sound 8.
    EXPECT_EQ(sounds, (std::vector<uint32_t>{620, 8, 133}));
    EXPECT_EQ(effects, 17u);
    EXPECT_EQ(sprites, 20u);
    EXPECT_EQ(fades, (std::vector<uint32_t>{0xFFFFFF, 0}));
    ASSERT_EQ(fade_clocks.size(), 2u);
    EXPECT_GE(fade_clocks[0], 1'000'000u);
    EXPECT_LT(fade_clocks[0], 1'033'333u);
    EXPECT_GE(fade_clocks[1], 22'000'000u);
    EXPECT_LT(fade_clocks[1], 22'033'333u);
}

}  // namespace
}  // namespace section108
