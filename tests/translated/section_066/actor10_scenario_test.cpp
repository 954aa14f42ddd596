// Actor 10's machine of section 66 played to its end on the machine stepper:
// the cast set-up step binds the slots on the runtime's own services, a
// stand-in actor takes the posted motions from its real mailboxes (ready two
// frames after each, its timed motion ending three frames after it took it,
// walking once it has taken its walk), and track 7's first machine climbs one
// state every three frames with the armed waits satisfied.
#include <gtest/gtest.h>

#include <vector>

#include "cast_fixture.h"

namespace section66::cast {
namespace {

using testbench::EventCast;
using Taken = StandInActor::Taken;

// Actor 10's machine: the handler of state s is the s-th of its stretch.
const std::vector<uint32_t> actor10_machine = {
    0x801E5624, 0x801E5670, 0x801E587C, 0x801E588C, 0x801E58C8, 0x801E58D8, 0x801E592C, 0x801E597C, 0x801E59BC,
    0x801E5A10, 0x801E5A60, 0x801E5AA0, 0x801E5AF4, 0x801E5B48, 0x801E5B98, 0x801E5BD8, 0x801E5C2C, 0x801E5C80,
    0x801E5CD0, 0x801E5D10, 0x801E5D64, 0x801E5DB4, 0x801E5DF4, 0x801E5E48, 0x801E5E9C, 0x801E5EEC, 0x801E5F2C,
    0x801E5F80, 0x801E5FD4, 0x801E6024, 0x801E6064, 0x801E60B8, 0x801E6110, 0x801E61CC, 0x801E6264, 0x801E62B8,
    0x801E631C, 0x801E632C, 0x801E633C, 0x801E634C, 0x801E635C, 0x801E636C, 0x801E637C};
constexpr int32_t end_state = 42;  // 0x801E637C returns 42 again

class Actor10Scenario : public CastRuntime {
protected:
    void SetUp() override {
        CastRuntime::SetUp();
        // The slots bound by the cast's own set-up step.
        ASSERT_EQ(call(0x801E4D90, {0xBEEF, 0}).v0_s32(), 1);
        cast.build_chain(6);
        // The places and the walk-off threshold, as floats the scene could hold.
        mem.write_f32(0x801F5888, -14.0f);
        mem.write_f32(0x801F588C, -3.0f);
        mem.write_f32(0x801F5890, -9.0f);
        mem.write_f32(0x801F5894, -2.0f);
        mem.write_f64(0x801F5898, 12.0);
        mem.write_u32(0x801F3E38, 0x7777);  // the start gate clears the phase word
        world->set_state(4, 0, 2);
        world->arm({{5, 0, 0}});
        world->set_state(5, 0, 0);
        world->set_state(4, 2, 0);
    }
    EventCast cast{mem};
};

TEST_F(Actor10Scenario, TheMachineEntersStepsAndWalksOffToItsEndState) {
    testbench::MachineStepper stepper(*world, rdram(), &ctx);
    stepper.add({4, 2, actor10_machine});
    StandInActor actor(mem, actor10, 2, 3);
    const uint32_t z = EventCast::kind(2) + 0xC;
    std::vector<uint32_t> sound_frames;
    int walk_frames = -1;
    int frame = 0;
    for (; frame < 900 && world->state(4, 2) != end_state; ++frame) {
        world->set_state(7, 0, frame / 3);
        world->clear_log();
        ASSERT_TRUE(stepper.frame()) << "state " << world->state(4, 2);
        for (uint32_t s : world->sounds()) {
            EXPECT_EQ(s, 1635u);
            sound_frames.push_back(static_cast<uint32_t>(walk_frames));
        }
        const size_t before = actor.taken().size();
        actor.frame();
        if (walk_frames >= 0) {
            mem.write_f32(z, mem.f32(z) + 0.25f);
            ++walk_frames;
        }
        if (actor.taken().size() > before && actor.taken().back() == Taken{0x01680003, 0, 256, 1.0f, false}) walk_frames = 0;
    }
    EXPECT_EQ(world->state(4, 2), end_state) << "after " << frame << " frames";
    EXPECT_EQ(actor.taken(), (std::vector<Taken>{{0x0348008F, 0, 4097, 1.0f, false},
                                                 {0x0348008F, 0, 4096, 1.0f, false},
                                                 {0x03480000, 0, 4097, 1.0f, false},
                                                 {0x03480007, 0, 0, 6.0f, false},
                                                 {0x03480007, 0, 0, 6.0f, false},
                                                 {0x03480007, 0, 0, 6.0f, false},
                                                 {0x03480004, 0, 0, 1.0f, false},
                                                 {0x0348000B, 0, 0, 2.5f, false},
                                                 {0x03480006, 0, 0, 3.0f, false},
                                                 {0x03480005, 0, 0, 5.0f, false},
                                                 {0x01680003, 0, 0, 15.0f, true},
                                                 {0x01680003, 0, 256, 1.0f, false}}));
    // The exit's sound as the walk is posted (before the walk), then a footstep in the frames
    // whose motion record counts 20 and 40 (the walk's frames so far equal the count read).
    EXPECT_EQ(sound_frames, (std::vector<uint32_t>{static_cast<uint32_t>(-1), 20, 40}));
    // Far along x once past z = 20; the actor's target back to 0 after its last release; the entrance left the phase at 1 after the exit.
    EXPECT_EQ(mem.f32(EventCast::kind(2) + 4), 5120.0f);
    EXPECT_GT(mem.f32(z), 20.0f);
    EXPECT_EQ(mem.u32(actor10.target), 0u);
    EXPECT_EQ(mem.u32(0x801F3E38), 1u);
    // Staying at the end.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(4, 2), end_state);
}

}  // namespace
}  // namespace section66::cast
