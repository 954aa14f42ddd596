// A scenario of section 117's object machines through the runtime's own
// track step: O2 loads its banks and, once track 2's first machine reaches
// state 2, sets up the ten event objects; once track 3's first machine
// reaches state 2, G2 pulses object 2's alpha for good, G4 moves object 4
// over ten frames at 6,789,999 us and puts it back, and G7 shows object 7
// when track 0's first machine reaches 17, fades it out over five frames and
// runs on through series A.
#include <algorithm>

#include <gtest/gtest.h>

#include "section117_fixture.h"
#include "testbench/event_runtime_stepper.h"

namespace section117 {
namespace {

namespace g = velquora::globals;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using namespace testbench::event_family;

std::vector<uint32_t> range(uint32_t first, uint32_t count) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(first + 0x10 * i);
    return out;
}
std::vector<uint32_t> join(std::initializer_list<std::vector<uint32_t>> parts) {
    std::vector<uint32_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class ObjectsScenario : public Section117Test {
protected:
    void SetUp() override {
        Section117Test::SetUp();
        load_section(11);
        for (uint32_t a : {0x80005E44u, 0x80006214u}) world->record(6, a);  // create_object, collect_task_objects
        for (uint32_t a : {0x8012C89Cu, 0x8012CF8Cu}) world->record(11, a);  // the bank entries
        for (uint32_t a : {s60::load_bank_resources_address, s60::load_bank_resource_into_buffer_address}) world->record(60, a);
        for (uint32_t a : {s285::count_bank_record_address, s285::next_effect_slot_ok_address}) world->record(285, a);
        mem.write_u32(g::track3_task_word, 0x80520000);
        build_event_records(0, 10);
        free_frame_counters(mem);
        mem.write_u32(event_frame_number, 0);
    }
    void frames(testbench::RuntimeTrackStepper& stepper, int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(stepper.frame());
            mem.write_u32(event_frame_number, mem.u32(event_frame_number) + 1);
        }
    }
};

TEST_F(ObjectsScenario, TheObjectMachinesFollowTracksTwoThreeAndZeroAndTheClock) {
    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, 0x80740000);
    const uint32_t o2 = stepper.add(5, join({{0x801E379C, 0x801E38B4}, range(0x801E4384, 12)}));
    std::vector<uint32_t> pulses;  // the pulse steps lie 0x28 apart
    for (uint32_t i = 0; i < 12; ++i) pulses.push_back(0x801E4710 + 0x28 * i);
    const uint32_t g2 = stepper.add(5, join({{0x801E4574, 0x801E46EC}, pulses}));
    const uint32_t g4 = stepper.add(5, join({{0x801E49F4}, range(0x801E4A38, 4), {0x801E4A78, 0x801E4AD0},
                                             range(0x801E4B70, 5), {0x801E4BC0}, range(0x801E4C14, 4)}));
    const uint32_t g7 = stepper.add(5, join({{0x801E4E5C}, range(0x801E4EA0, 4), {0x801E4EE0, 0x801E4FB8},
                                             range(0x801E50F8, 8), {0x801E5178, 0x801E524C}, range(0x801E538C, 4)}));
    const uint32_t alpha2 = object_record(2) + 0x4B, z4 = object_record(4) + 0xC;
    const uint32_t visible7 = event_object(7) + 0x22;

    world->set_clock_us(0);
    frames(stepper, 3);
    EXPECT_EQ(world->state(5, o2), 1) << "the banks are loaded, the objects wait for track 2";
    EXPECT_EQ(world->state(5, g2), 0);
    world->set_state(2, 0, 2);
    frames(stepper, 1);
    EXPECT_EQ(world->state(5, o2), 2);
    EXPECT_EQ(mem.f32(object_record(4) + 4), -145.0f);
    EXPECT_EQ(mem.u8(event_object(5) + 0x22), 1u);
    frames(stepper, 11);
    EXPECT_EQ(world->state(5, o2), 13) << "parked";

    world->set_state(3, 0, 2);
    frames(stepper, 6);
    EXPECT_EQ(world->state(5, g4), 5) << "waits for 6,789,999 us";
    EXPECT_EQ(world->state(5, g7), 5) << "waits for track 0";
    std::vector<uint32_t> alphas;
    for (int i = 0; i < 60; ++i) {
        frames(stepper, 1);
        alphas.push_back(mem.u8(alpha2));
    }
    EXPECT_EQ(world->state(5, g2), 13);
    EXPECT_EQ(*std::max_element(alphas.begin(), alphas.end()), 246u) << "the pulse never reaches 255";
    EXPECT_EQ(std::count(alphas.begin(), alphas.end(), 246u), 2) << "each extreme twice a period";

    world->set_clock_us(6'789'999);
    frames(stepper, 1);
    EXPECT_EQ(world->state(5, g4), 6);
    EXPECT_EQ(frame_counter_start(mem, 3, 4), mem.u32(event_frame_number) - 1);
    // The event frame number moves on once a frame, so the running steps see
    // the counts 1 to 9 and the tenth frame passes.
    std::vector<float> zs;
    for (int i = 0; i < 9; ++i) {
        frames(stepper, 1);
        zs.push_back(mem.f32(z4));
    }
    EXPECT_EQ(zs.front(), 1.7f);
    EXPECT_NEAR(zs.back(), 15.3, 1e-5);
    frames(stepper, 1);
    EXPECT_EQ(world->state(5, g4), 7);
    EXPECT_NEAR(mem.f32(z4), 15.3, 1e-5) << "the frame that passes writes nothing";
    EXPECT_EQ(frame_counter_start(mem, 3, 4), 0xFFFFFFFFu);
    frames(stepper, 6);
    EXPECT_EQ(world->state(5, g4), 13);
    EXPECT_EQ(mem.f32(z4), 0.0f) << "object 4 back at (-145, 0, 0)";
    frames(stepper, 3);
    EXPECT_EQ(world->state(5, g4), 16);

    world->set_state(0, 0, 17);
    frames(stepper, 1);
    EXPECT_EQ(world->state(5, g7), 6);
    EXPECT_EQ(mem.u8(visible7), 1u);
    EXPECT_EQ(mem.u16(object_record(7) + 0x12), 6999u);
    std::vector<uint32_t> fade;
    for (int i = 0; i < 4; ++i) {
        frames(stepper, 1);
        fade.push_back(mem.u8(object_record(7) + 0x4B));
    }
    EXPECT_EQ(fade, (std::vector<uint32_t>{204, 153, 102, 51}));
    frames(stepper, 1);
    EXPECT_EQ(world->state(5, g7), 7);
    EXPECT_EQ(mem.u8(visible7), 0u);
    frames(stepper, 9);
    EXPECT_EQ(world->state(5, g7), 16) << "the clock is past 1,149,999 us: object 7 is shown again at once";
    EXPECT_EQ(mem.u16(object_record(7) + 0x12), 2168u);
    EXPECT_EQ(mem.u8(visible7), 1u);
    frames(stepper, 5);
    EXPECT_EQ(world->state(5, g7), 17);
    EXPECT_EQ(mem.u8(visible7), 0u);
    frames(stepper, 3);
    EXPECT_EQ(world->state(5, g7), 17) << "state 17 holds";
    EXPECT_EQ(world->state(5, g2), 13);
}

}  // namespace
}  // namespace section117
