// Section 102's track-3 machines played frame by frame on the event clock
// (33,333 us a frame): the object set-up runs on the first two frames, the
// followers leave their predicates on the second, the counting machines park
// in state 8; the column scrolls and is stacked again at 12,099,999 us, the
// pulse starts at 14,099,999 us, the bursts and glows come on their times
// and the set of sixteen on the frame after the clearing at 15,699,999 us.
#include <gtest/gtest.h>

#include <vector>

#include "section102_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace section102 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using testbench::EventCast;
using testbench::MachineStepper;

class Scenario : public Section102Test {};

std::vector<uint32_t> handlers(std::initializer_list<uint32_t> list) { return list; }

TEST_F(Scenario, TrackThreeMachinesFollowTheSetUpAndTheClock) {
    load_section(11);
    for (uint32_t a : {s60::load_bank_resources_address, s60::load_bank_resource_into_buffer_address,
                       s60::spawn_scripted_event_effect_address, s60::spawn_event_effect_c_address,
                       s60::reset_event_effect_table_address, s60::clear_event_effect_slots_address})
        world->record(60, a);
    for (uint32_t a : {s285::count_bank_record_address, s285::next_effect_slot_ok_address}) world->record(285, a);
    world->record(6, s6::create_object_address);
    world->record(6, s6::collect_task_objects_address, 20);
    world->record(11, s11::set_indexed_object_bank_entry_address);

    // Column heights of a real column: stacked from 0, restarting at -1170, stacked again from 100.
    mem.write_f32(at(0x977C), 0.0f);
    mem.write_f32(at(0x9780), -1170.0f);
    mem.write_f32(at(0x9784), 100.0f);
    MachineStepper stepper(*world, rdram(), &ctx);
    stepper.add({3, 0, handlers({0x801E3DCC, 0x801E3ED4, 0x801E4778, 0x801E4788, 0x801E4798, 0x801E47A8, 0x801E47B8,
                                 0x801E47C8, 0x801E47D8, 0x801E47E8})});
    const uint32_t counting[6][9] = {
        {0x801E47F8, 0x801E483C, 0x801E484C, 0x801E485C, 0x801E486C, 0x801E487C, 0x801E488C, 0x801E489C, 0x801E48AC},
        {0x801E48BC, 0x801E4900, 0x801E4910, 0x801E4920, 0x801E4930, 0x801E4940, 0x801E4950, 0x801E4960, 0x801E4970},
        {0x801E4D24, 0x801E4D68, 0x801E4D78, 0x801E4D88, 0x801E4D98, 0x801E4DA8, 0x801E4DB8, 0x801E4DC8, 0x801E4DD8},
        {0x801E4DE8, 0x801E4E2C, 0x801E4E3C, 0x801E4E4C, 0x801E4E5C, 0x801E4E6C, 0x801E4E7C, 0x801E4E8C, 0x801E4E9C},
        {0x801E4EAC, 0x801E4EF0, 0x801E4F00, 0x801E4F10, 0x801E4F20, 0x801E4F30, 0x801E4F40, 0x801E4F50, 0x801E4F60},
        {0x801E4F70, 0x801E4FB4, 0x801E4FC4, 0x801E4FD4, 0x801E4FE4, 0x801E4FF4, 0x801E5004, 0x801E5014, 0x801E5024}};
    for (uint32_t m = 0; m < 6; ++m)
        stepper.add({3, 1 + m, std::vector<uint32_t>(std::begin(counting[m]), std::end(counting[m]))});
    constexpr uint32_t pulse = 7, column = 8, burst = 9, glow = 10;
    stepper.add({3, pulse, handlers({0x801E4980, 0x801E49C4, 0x801E49D4, 0x801E49E4, 0x801E49F4, 0x801E4C38, 0x801E4C84,
                                     0x801E4CAC, 0x801E4CD4, 0x801E4CFC})});
    stepper.add({3, column, handlers({0x801E5034, 0x801E5078, 0x801E52D4, 0x801E52FC, 0x801E5324, 0x801E534C, 0x801E5374,
                                      0x801E5538, 0x801E5548, 0x801E5558, 0x801E5568})});
    stepper.add({3, burst, handlers({0x801E5578, 0x801E55BC, 0x801E55CC, 0x801E55DC, 0x801E55EC, 0x801E561C, 0x801E5858,
                                     0x801E58B4, 0x801E5D50, 0x801E5D60, 0x801E5D70, 0x801E5D80, 0x801E5D90})});
    stepper.add({3, glow, handlers({0x801E5DA0, 0x801E5DE4, 0x801E5DF4, 0x801E5E04, 0x801E5E1C, 0x801E5F78, 0x801E5F88,
                                    0x801E5F98, 0x801E5FA8})});

    const uint32_t bottom = EventCast::record(8) + 8;
    std::vector<int> spawn_frames, glow_frames, sound_frames;
    std::vector<uint32_t> sounds;
    int left_predicates = -1, counted = -1, restacked = -1, pulsing = -1;
    float bottom_before_restack = 0.0f;
    for (int frame = 0; frame < 480; ++frame) {
        const float bottom_y = mem.f32(bottom);
        ASSERT_TRUE(stepper.frame()) << frame;
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == s60::spawn_scripted_event_effect_address) spawn_frames.push_back(frame);
            if (c.address == s60::spawn_event_effect_c_address) glow_frames.push_back(frame);
        }
        for (uint32_t id : world->sounds()) {
            sounds.push_back(id);
            sound_frames.push_back(frame);
        }
        world->clear_log();
        if (left_predicates < 0 && world->state(3, 1) == 1) left_predicates = frame;
        if (counted < 0 && world->state(3, 1) == 8) counted = frame;
        if (restacked < 0 && world->state(3, column) == 7) {
            restacked = frame;
            bottom_before_restack = bottom_y;
        }
        if (pulsing < 0 && world->state(3, pulse) == 6) pulsing = frame;
    }
    EXPECT_EQ(left_predicates, 1);
    EXPECT_EQ(counted, 8);
    for (uint32_t m = 1; m <= 6; ++m) EXPECT_EQ(world->state(3, m), 8) << m;
    // 364 x 33,333 us is the first frame time at 12,099,999 us or later.
    EXPECT_EQ(restacked, 364);
    EXPECT_EQ(bottom_before_restack, 361.0f) << "stacked at frame 2, one unit up each frame 3 to 363";
    EXPECT_EQ(mem.f32(bottom), 100.0f);
    EXPECT_EQ(mem.f32(EventCast::record(19) + 8), 100.0f + 11 * 195.0f);
    EXPECT_EQ(world->state(3, column), 10);
    EXPECT_EQ(pulsing, 424);
    EXPECT_EQ(world->state(3, pulse), 9);
    // Bursts at 10.1, 10.5, 11.0 and 11.5 s, the set on the frame after 15,699,999 us.
    std::vector<int> expected_spawns = {304, 316, 331, 346};
    expected_spawns.insert(expected_spawns.end(), 16, 473);
    EXPECT_EQ(spawn_frames, expected_spawns);
    EXPECT_EQ(glow_frames, (std::vector<int>{357, 361}));
    EXPECT_EQ(sounds, (std::vector<uint32_t>{598, 599, 602}));
    EXPECT_EQ(sound_frames, (std::vector<int>{304, 357, 472}));
    EXPECT_EQ(world->state(3, burst), 12);
    EXPECT_EQ(world->state(3, glow), 8);
    EXPECT_EQ(world->state(3, 0), 9);
}

}  // namespace
}  // namespace section102
