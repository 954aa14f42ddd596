// Section 111's scene played on the family stepper: the machines of the
// module's chains (handler tables built here as test data, the binding being
// the ROM image's), the kernel's task system for the actor tasks, the
// runtime's timers, lights and actor mailboxes, the shared module's camera,
// and stand-ins for what is not written yet (effects, the actors' tests,
// sounds, the screen fade) or lies outside (object creation, bank files).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "section111_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_011.h"

namespace section111 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace g = velquora::globals;
using testbench::event_family::bits;

constexpr uint32_t frame_us = 33333;
constexpr uint32_t actor_objects = 0x80720000;  // the objects the actors' own tasks would create
constexpr uint32_t light_block = 0x801E0BC0;

class Scene111 : public Section111Test {
protected:
    void SetUp() override {
        Section111Test::SetUp();
        // Scenario data: the divisors are one second's microseconds, the last move lasts 2 s.
        for (uint32_t d : {0x3430u, 0x3438u, 0x3470u, 0x34A0u}) mem.write_f64(at(d), 1'000'000.0);
        mem.write_f32(at(0x3404), 2.0f);

        for (uint32_t a : {s60::spawn_event_effect_c_address, s60::event_actor01_busy_address,
                           s60::event_actor01_is_ready_address, s60::event_actor01_motion_is_address,
                           s60::event_actor02_busy_address, s60::event_actor02_is_ready_address,
                           s60::event_actor02_motion_is_address, s60::event_actor02_set_option1_address,
                           s60::event_actor02_set_option2_address, s60::clear_scene_tint_bytes_address,
                           s60::init_event_light_object_address, s60::load_bank_resources_address,
                           s60::load_bank_resource_into_buffer_address, s60::next_actor_slot_ok_address})
            world->record(60, a);
        for (uint32_t a : {s285::start_event_screen_fade_address, s285::play_positional_sound_address})
            world->record(285, a);
        world->record(6, s6::create_object_address);
        world->record(6, s6::collect_task_objects_address);
        load_section(11);
        world->record(11, s11::set_indexed_object_bank_entry_address);
        world->set_answer(s60::event_actor01_is_ready_address, 1);
        world->set_answer(s60::event_actor02_is_ready_address, 1);
        world->set_answer(s60::event_actor01_motion_is_address, 1);
        world->set_answer(s60::event_actor02_motion_is_address, 1);

        mem.write_words(0x801DAC5C, {0x401, 0x30, 0, 0, 0});  // event actor 1's task descriptor
        mem.write_words(0x801DAD14, {0x402, 0x20, 0, 0, 0});  // event actor 2's
        set_up_camera();
        build_event_records(0, 4);  // the four objects the set-up's create_object calls would give
        track4 = start_task_system();
        ASSERT_NE(track4, 0u);
        mem.write_u32(g::track3_task_word, 0x80512000);
        mem.write_u32(g::event_task_word, 0x80520000);
        mem.write_u8(g::screen_fade_busy_byte, 0);

        stepper = std::make_unique<testbench::MachineStepper>(*world, rdram(), &ctx, frame_us);
        stepper->add({0, 0, {0x801E1BE0, 0x801E1C34, 0x801E1CF8, 0x801E1D44, 0x801E1E18, 0x801E1E64, 0x801E1F40,
                             0x801E1F8C, 0x801E2060}});
        stepper->add({1, 0, {0x801E2090, 0x801E2124, 0x801E21B8}});
        stepper->add({3, 0, {0x801E21E0, 0x801E22A4, 0x801E25F8, 0x801E2644, 0x801E26F8}});
        stepper->add({3, 1, {0x801E2708, 0x801E274C, 0x801E2798, 0x801E2844}});
        stepper->add({3, 2, {0x801E28FC, 0x801E2940, 0x801E2990, 0x801E3064}});
        stepper->add({3, 3, {0x801E2854, 0x801E2898}});
        stepper->add({3, 4, {0x801E28A8, 0x801E28EC}});
        stepper->add({4, 0, {0x801E3074, 0x801E3108, 0x801E3170, 0x801E323C, 0x801E3288, 0x801E3338, 0x801E340C,
                             0x801E3464, 0x801E3474, 0x801E3548, 0x801E3584, 0x801E3830, 0x801E3840, 0x801E3850,
                             0x801E3860, 0x801E3860}});
        stepper->add({4, 1, {0x801E3870, 0x801E38B4, 0x801E3990, 0x801E39DC, 0x801E3A90, 0x801E3B74, 0x801E3BCC,
                             0x801E3BDC, 0x801E3CC0, 0x801E3CFC, 0x801E3FA4}});
        stepper->add({6, 0, {0x801E3FB4, 0x801E403C, 0x801E406C, 0x801E40A8, 0x801E4114, 0x801E413C}});
    }
    void TearDown() override {
        stepper.reset();
        Section111Test::TearDown();
    }

    // The actors' tasks make their objects when they first run; here every
    // task under the track-4 task gets its object after the frame it appeared in.
    void give_actor_tasks_objects() {
        for (uint32_t task = mem.u32(track4 + 8); task != 0; task = mem.u32(task + 0)) {
            if (mem.u32(task + 0x24) != 0) continue;
            const uint32_t object = actor_objects + 0x200 * objects_given++;
            mem.write_u32(task + 0x24, object);
            mem.write_u32(object + 0x2C, object + 0x100);
        }
    }

    // Plays frames until `until_us`, noting when each service call was made.
    void play(uint64_t until_us) {
        while (world->clock_us() < until_us) {
            const uint64_t now = world->clock_us();
            const size_t before = world->calls().size();
            ASSERT_TRUE(stepper->frame()) << "a state without a handler at " << now;
            for (size_t i = before; i < world->calls().size(); ++i) timeline.push_back({world->calls()[i], now});
            give_actor_tasks_objects();
        }
    }
    struct Timed {
        testbench::ServiceCall call;
        uint64_t at;
    };
    std::vector<Timed> calls_to(uint32_t address) const {
        std::vector<Timed> out;
        for (const Timed& t : timeline)
            if (t.call.address == address) out.push_back(t);
        return out;
    }

    std::unique_ptr<testbench::MachineStepper> stepper;
    std::vector<Timed> timeline;
    uint32_t track4 = 0;
    uint32_t objects_given = 0;
};

TEST_F(Scene111, TheScenePlaysToItsEndStates) {
    world->set_clock_us(0);
    play(10'000'000);

    // The camera runs its four moves and parks in 8.
    EXPECT_EQ(world->state(0, 0), 8);
    // The light set stays in its sweep, which has moved light 0.
    EXPECT_EQ(world->state(1, 0), 2);
    EXPECT_NE(static_cast<int8_t>(mem.u8(light_block + 16)), 16);
    EXPECT_EQ(mem.u8(light_block + 17), 1u);

    // Both rising objects climb from -32 to just below -19 and stay there.
    EXPECT_EQ(world->state(3, 0), 4);
    EXPECT_EQ(world->state(3, 1), 3);
    for (uint32_t k : {0u, 1u}) {
        const float y = mem.f32(testbench::event_family::object_record(k) + 8);
        EXPECT_GT(y, -19.2f) << k;
        EXPECT_LT(y, -19.0f) << k;
    }
    EXPECT_EQ(std::count(world->sounds().begin(), world->sounds().end(), 595u), 1);

    // Twelve effects in order, each in the frame its time falls into.
    EXPECT_EQ(world->state(3, 2), 3);
    const std::vector<Timed> effects = calls_to(s60::spawn_event_effect_c_address);
    ASSERT_EQ(effects.size(), 12u);
    const uint32_t times[12] = {5300000, 5500000, 5800000, 6000000, 6300000, 6500000,
                                6800000, 7000000, 7300000, 7500000, 7800000, 8000000};
    const float xs[12] = {432, 352, 292, 252, 244, 234, 218, 200, 188, 176, 168, 156};
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_GE(effects[i].at, times[i]) << i;
        EXPECT_LT(effects[i].at, times[i] + frame_us) << i;
        EXPECT_EQ(effects[i].call.a1, bits(xs[i])) << i;
    }

    // Event actor 1 is placed, raised, placed again, walked with footsteps and parks.
    EXPECT_EQ(world->state(4, 0), 15);
    const uint32_t actor1 = mem.u32(mem.u32(track4 + 8) + 0x24);
    const uint32_t record = mem.u32(actor1 + 0x2C);
    EXPECT_EQ(mem.f32(record + 4), float_at(0x3478));
    EXPECT_EQ(mem.f32(record + 8), 0.0f);
    EXPECT_EQ(mem.f32(record + 0xC), -7.0f);
    EXPECT_EQ(mem.u16(record + 0x12), 0x1800u);
    EXPECT_GE(calls_to(s285::play_positional_sound_address).size(), 3u);
    EXPECT_EQ(mem.u32(0x801E0660 + 4 * 0), 0x0348004Cu) << "actor 1's last motion message";

    // Both tasks sit under the track-4 task: slot 1's chain (actor 1's task,
    // then its first child) finds no task, so actor 2's placement keeps waiting.
    uint32_t children = 0;
    for (uint32_t task = mem.u32(track4 + 8); task != 0; task = mem.u32(task)) ++children;
    EXPECT_EQ(children, 2u);
    EXPECT_EQ(mem.u32(mem.u32(track4 + 8) + 8), 0u);
    EXPECT_EQ(world->state(4, 1), 1);

    // A black fade at 0.5 s, a white one after 8.0 s; the fade machine parks in 5.
    const std::vector<Timed> fades = calls_to(s285::start_event_screen_fade_address);
    ASSERT_EQ(fades.size(), 2u);
    EXPECT_GE(fades[0].at, 500000u);
    EXPECT_LT(fades[0].at, 500000u + frame_us);
    EXPECT_EQ((std::vector<uint32_t>{fades[0].call.a1, fades[0].call.a2, fades[0].call.a3}), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_GE(fades[1].at, 8000000u);
    EXPECT_EQ((std::vector<uint32_t>{fades[1].call.a1, fades[1].call.a2, fades[1].call.a3}),
              (std::vector<uint32_t>{255, 255, 255}));
    EXPECT_EQ(world->state(6, 0), 5);
}

}  // namespace
}  // namespace section111
