// Section 114's camera, light, object set-up, object row and actor-1
// machines played on the family stepper until they park: track 7's first
// machine (the message machine, not among these) scripted to climb through
// its states once the timed part is over, with one armed wait that holds;
// tracks 3 and 4 copied by the row machine's and the actors' tests. The
// kernel's task system holds the actor tasks; stand-ins answer for what is
// not written yet (the actors' tests, the sounds, object creation).
#include <gtest/gtest.h>

#include <memory>

#include "section114_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_011.h"

namespace section114 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace g = velquora::globals;
using testbench::event_family::event_object;
using testbench::event_family::object_record;

constexpr uint32_t frame_us = 33333;
constexpr uint32_t light_block = 0x801E0BC0;

// State k of each machine is entry k: each handler sits at its own state.
const std::vector<uint32_t> camera = {
    0x801E1C00, 0x801E1C54, 0x801E1D28, 0x801E1D74, 0x801E1E48, 0x801E1E94, 0x801E1F50, 0x801E1F9C, 0x801E2070,
    0x801E20BC, 0x801E218C, 0x801E21D8, 0x801E22AC, 0x801E22F8, 0x801E23C8, 0x801E23D8, 0x801E23E8, 0x801E243C,
    0x801E2464, 0x801E2520, 0x801E2574, 0x801E25C8, 0x801E2630, 0x801E2684, 0x801E26D8, 0x801E2740, 0x801E2794,
    0x801E27E8, 0x801E2850, 0x801E28A4, 0x801E28F8, 0x801E2960, 0x801E29B4, 0x801E2A08, 0x801E2A70, 0x801E2AC4,
    0x801E2B18, 0x801E2B80, 0x801E2BD4, 0x801E2C28, 0x801E2C90, 0x801E2CE4, 0x801E2D38, 0x801E2DA0, 0x801E2DF4,
    0x801E2E48, 0x801E2EB0, 0x801E2F04, 0x801E2FEC, 0x801E30A8, 0x801E30FC, 0x801E3150, 0x801E31B0, 0x801E3204,
    0x801E3214, 0x801E325C, 0x801E3314, 0x801E3360, 0x801E3418, 0x801E3464, 0x801E3538};
const std::vector<uint32_t> lights = {0x801E3548, 0x801E35F0, 0x801E3684, 0x801E36D0, 0x801E375C,
                                      0x801E37A8, 0x801E3834, 0x801E3844, 0x801E3854, 0x801E3864,
                                      0x801E3874, 0x801E3884, 0x801E3894};
const std::vector<uint32_t> object_setup = {0x801E38A4, 0x801E38F8, 0x801E3C48, 0x801E3C58, 0x801E3C68, 0x801E3C78};
const std::vector<uint32_t> object_row = {0x801E3C88, 0x801E3CCC, 0x801E3D80, 0x801E3DD8, 0x801E3E88, 0x801E3FCC,
                                          0x801E4018, 0x801E4130, 0x801E4140, 0x801E41A0, 0x801E41B0};
const std::vector<uint32_t> actor1 = {
    0x801E41C0, 0x801E4254, 0x801E42BC, 0x801E4384, 0x801E4394, 0x801E43F8, 0x801E4428, 0x801E44FC, 0x801E4568,
    0x801E4624, 0x801E4634, 0x801E4644, 0x801E468C, 0x801E46E4, 0x801E46F4, 0x801E4748, 0x801E479C, 0x801E47E8,
    0x801E48EC, 0x801E48FC, 0x801E4950, 0x801E49A4, 0x801E49B4, 0x801E49C4, 0x801E49D4, 0x801E4A28, 0x801E4A7C,
    0x801E4AC4, 0x801E4B24, 0x801E4BE0, 0x801E4C34, 0x801E4C88, 0x801E4C98, 0x801E4CA8, 0x801E4CB8, 0x801E4D0C,
    0x801E4D60, 0x801E4DA8, 0x801E4E00, 0x801E4E58, 0x801E4EB0, 0x801E4EC0, 0x801E4F14, 0x801E4F68, 0x801E4FB0,
    0x801E5008, 0x801E5060, 0x801E50B8, 0x801E50C8, 0x801E511C, 0x801E512C, 0x801E513C, 0x801E519C, 0x801E51F4,
    0x801E5224};

class Machines114 : public Section114Test {
protected:
    void SetUp() override {
        Section114Test::SetUp();
        for (uint32_t d : {0x8600u, 0x8610u}) mem.write_f64(at(d), 1'000'000.0);
        mem.write_f32(at(0x8608), 1.25f);
        mem.write_f32(at(0x8618), 7.6f);
        for (uint32_t end : {0x8428u, 0x8460u, 0x84ACu, 0x85C8u}) mem.write_f32(at(end), 2.0f);  // the moves' end times
        mem.write_f64(0x801DD3F0, 1'000'000.0);  // the light fade's microseconds per second

        for (uint32_t a : {s60::event_actor01_busy_address, s60::event_actor01_is_ready_address,
                           s60::event_actor02_set_option1_address, s60::event_actor02_set_option2_address,
                           s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address,
                           s60::load_bank_resources_address, s60::next_actor_slot_ok_address})
            world->record(60, a);
        world->record(6, s6::create_object_address);
        world->record(6, s6::collect_task_objects_address);
        load_section(11);
        world->record(11, s11::set_indexed_object_bank_entry_address);
        world->set_answer(s60::event_actor01_is_ready_address, 1);

        mem.write_words(0x801DAC5C, {0x401, 0x30, 0, 0, 0});
        mem.write_words(0x801DAD14, {0x402, 0x20, 0, 0, 0});

        set_up_camera();
        build_event_records(0, 5);
        track4 = start_task_system();
        mem.write_u32(g::track3_task_word, 0x80512000);
        world->arm({{8, 0, 0}});  // one wait, held throughout

        stepper = std::make_unique<testbench::MachineStepper>(*world, rdram(), &ctx, frame_us);
        stepper->add({0, 0, camera});
        stepper->add({1, 0, lights});
        stepper->add({3, 0, object_setup});
        stepper->add({3, 1, object_row});
        stepper->add({4, 0, actor1});
    }
    void TearDown() override {
        stepper.reset();
        Section114Test::TearDown();
    }
    // Every task of the tree under the track-4 task gets the object its own
    // handler would make.
    void give_objects(uint32_t parent) {
        for (uint32_t task = mem.u32(parent + 8); task != 0; task = mem.u32(task)) {
            if (mem.u32(task + 0x24) == 0) {
                const uint32_t object = 0x80720000 + 0x200 * given++;
                mem.write_u32(task + 0x24, object);
                mem.write_u32(object + 0x2C, object + 0x100);
            }
            give_objects(task);
        }
    }

    std::unique_ptr<testbench::MachineStepper> stepper;
    uint32_t track4 = 0, given = 0;
};

TEST_F(Machines114, TheMachinesParkWithTrackSevenScripted) {
    world->set_clock_us(0);
    int track7 = 0;
    for (int frame = 0; frame < 2400 && world->state(0, 0) != 60; ++frame) {
        // Past the timed part, track 7's first machine climbs one state every three frames.
        if (world->clock_us() >= 17'000'000 && frame % 3 == 0 && track7 < 100) world->set_state(7, 0, ++track7);
        ASSERT_TRUE(stepper->frame()) << "a state without a handler at frame " << frame;
        give_objects(track4);
    }
    EXPECT_EQ(world->state(0, 0), 60);
    EXPECT_EQ(world->state(1, 0), 12);
    EXPECT_EQ(world->state(3, 0), 5);
    EXPECT_EQ(world->state(3, 1), 10);
    EXPECT_EQ(world->state(4, 0), 54);

    // At 16.7 s light 0 went black and light 1 orange from (30, 30, 30).
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(light_block + 8), mem.u8(light_block + 9), mem.u8(light_block + 10)}),
              (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(light_block + 24), mem.u8(light_block + 25), mem.u8(light_block + 26)}),
              (std::vector<uint32_t>{255, 153, 0}));
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(light_block + 32), mem.u8(light_block + 33), mem.u8(light_block + 34)}),
              (std::vector<uint32_t>{30, 30, 30}));
    EXPECT_NE(std::find(world->sounds().begin(), world->sounds().end(), 1617u), world->sounds().end());
    EXPECT_NE(std::find(world->sounds().begin(), world->sounds().end(), 588u), world->sounds().end());

    // The row slid by -889 and was hidden.
    const float d = float_at(0x7ADC);
    for (uint32_t k = 1; k <= 4; ++k) {
        EXPECT_EQ(mem.u8(event_object(k) + 0x22), 0u) << k;
        EXPECT_NEAR(mem.f32(object_record(k) + 4), -940.0f + d * static_cast<float>(k - 1), 8.0f) << k;
    }
    // Actor 2's task is actor 1's first child, so the state-47 nudge found it.
    const uint32_t actor1_task = mem.u32(track4 + 8);
    const uint32_t actor2_task = mem.u32(actor1_task + 8);
    ASSERT_NE(actor2_task, 0u);
    const uint32_t actor2_record = mem.u32(mem.u32(actor2_task + 0x24) + 0x2C);
    EXPECT_EQ(mem.u16(actor2_record + 0x12), 3185u);
    EXPECT_EQ(mem.f32(actor2_record + 8), 1.0f);
}

}  // namespace
}  // namespace section114
