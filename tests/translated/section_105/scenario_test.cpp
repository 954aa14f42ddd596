// The whole of section 105's event played frame by frame (33,333 us a
// frame) for 43.3 s: every machine on a track of its own choosing (the
// handler tables come from the ROM; here the set-up stands first on track 3
// and actor 1's machine first on track 4, as the predicates require), on
// section 285's own shot timer and shot routines, with the actors always
// idle and ready. Each machine ends in its terminal state and the sounds
// come in the order of the event's times.
#include <gtest/gtest.h>

#include <vector>

#include "section105_fixture.h"

namespace section105 {
namespace {

using testbench::MachineStepper;

class Scenario : public Section105Actions {};

// A machine's handler table, state 0 first.
std::vector<uint32_t> table(std::initializer_list<uint32_t> handlers) { return handlers; }

TEST_F(Scenario, EveryMachineReachesItsEndAndTheSoundsFollowTheClock) {
    set_up_camera();
    build_event_records(2, 7);
    load_section(11);
    stand_in_event_services(*world);
    // Shot lengths of a real event: 1.5 s for each shot whose length is a data word.
    for (uint32_t o : {0x6914u, 0x6938u, 0x6968u, 0x6988u, 0x6A14u, 0x6A30u, 0x6A6Cu, 0x6A84u, 0x6AACu, 0x6AD0u, 0x6B04u,
                       0x6B28u})
        mem.write_f32(at(o), 1.5f);

    MachineStepper stepper(*world, rdram(), &ctx);
    stepper.add({1, 0, functions_between(0x801E1BE0, 0x801E2D78)});  // the camera, 25 states
    stepper.add({1, 1, table({0x801E2D88, 0x801E2E1C, 0x801E2ED8})});
    stepper.add({2, 0, table({0x801E2F00, 0x801E2F34, 0x801E302C})});
    stepper.add({3, 0, table({0x801E303C, 0x801E3114, 0x801E3690, 0x801E36E4, 0x801E3730, 0x801E37E0, 0x801E382C,
                              0x801E38E4, 0x801E3990})});
    stepper.add({3, 1, table({0x801E39A0, 0x801E39E4, 0x801E3A38, 0x801E3A90, 0x801E3B48, 0x801E3BA0, 0x801E3C58,
                              0x801E3D04})});
    const uint32_t waiting[4][4] = {{0x801E3D14, 0x801E3D58, 0x801E3D68, 0x801E3D78},
                                    {0x801E3D88, 0x801E3DCC, 0x801E3DDC, 0x801E3DEC},
                                    {0x801E3DFC, 0x801E3E40, 0x801E3E50, 0x801E3E60},
                                    {0x801E3E70, 0x801E3EB4, 0x801E3EC4, 0x801E3ED4}};
    for (uint32_t m = 0; m < 4; ++m)
        stepper.add({3, 2 + m, std::vector<uint32_t>(std::begin(waiting[m]), std::end(waiting[m]))});
    stepper.add({3, 6, table({0x801E3EE4, 0x801E415C, 0x801E4184, 0x801E41AC})});
    std::vector<uint32_t> effect = {0x801E41BC};
    for (uint32_t a : functions_between(0x801E4200, 0x801E564C)) effect.push_back(a);
    ASSERT_EQ(effect.size(), 21u);
    stepper.add({3, 7, effect});
    stepper.add({3, 8, functions_between(0x801E565C, 0x801E5BB8)});
    stepper.add({3, 9, table({0x801E5BC8, 0x801E5C0C, 0x801E5C1C, 0x801E5C2C})});
    const std::vector<uint32_t> actor1 = functions_between(0x801E5C3C, 0x801E6D88);
    ASSERT_EQ(actor1.size(), 41u);
    stepper.add({4, 0, actor1});
    stepper.add({4, 1, functions_between(0x801E6D98, 0x801E73F0)});
    stepper.add({5, 0, functions_between(0x801E7400, 0x801E7508)});

    std::vector<uint32_t> sounds;
    std::vector<int> sound_frames;
    for (int frame = 0; frame < 1300; ++frame) {
        ASSERT_TRUE(stepper.frame()) << frame;
        for (uint32_t id : world->sounds()) {
            sounds.push_back(id);
            sound_frames.push_back(frame);
        }
        world->clear_log();
    }
    EXPECT_EQ(world->state(1, 0), 24);
    EXPECT_EQ(world->state(1, 1), 2);
    EXPECT_EQ(world->state(2, 0), 2);
    EXPECT_EQ(world->state(3, 0), 8);
    EXPECT_EQ(world->state(3, 1), 7);
    EXPECT_EQ(world->state(3, 2), 1);
    EXPECT_EQ(world->state(3, 3), 1);
    EXPECT_EQ(world->state(3, 4), 3);
    EXPECT_EQ(world->state(3, 5), 3);
    EXPECT_EQ(world->state(3, 6), 2);
    EXPECT_EQ(world->state(3, 7), 15);
    EXPECT_EQ(world->state(3, 8), 3);
    EXPECT_EQ(world->state(3, 9), 3);
    EXPECT_EQ(world->state(4, 0), 40);
    EXPECT_EQ(world->state(4, 1), 8);
    EXPECT_EQ(world->state(5, 0), 5);
    EXPECT_EQ(sounds, (std::vector<uint32_t>{131, 1719, 576, 577, 1414, 578, 579, 581, 582}));
    // Frame f runs at f x 33,333 us: 13,966,667 us is first reached at frame
    // 420, 21,933,334 us at 659, 32,966,667 us at 990, 36,466,667 us at 1095.
    ASSERT_EQ(sound_frames.size(), 9u);
    EXPECT_EQ(sound_frames[0], 0);
    EXPECT_EQ(sound_frames[1], 1);
    EXPECT_EQ(sound_frames[2], 2);
    EXPECT_EQ(sound_frames[3], 420);
    EXPECT_EQ(sound_frames[5], 659);
    EXPECT_EQ(sound_frames[7], 990);
    EXPECT_EQ(sound_frames[8], 1095);
}

}  // namespace
}  // namespace section105
