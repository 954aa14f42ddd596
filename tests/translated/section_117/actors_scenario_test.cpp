// A scenario of section 117's second-half machines through the runtime's own
// track step: series H (actor 1), I/J (actor 2), K (actor 15), L (the screen
// fades) and M (the messages, on track 7's first machine, whose states the
// gates of H, J and K read) run together with the clock, the tracks 0 and 4
// and the waits M arms, until each is parked: H at 59, J at 54, K at 68,
// L at 16, M at 74. The actors' routines answer free and ready at once.
#include <gtest/gtest.h>

#include "section117_fixture.h"
#include "testbench/event_runtime_stepper.h"

namespace section117 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using namespace testbench::event_family;

class ActorsScenario : public Section117Test {
protected:
    void SetUp() override {
        Section117Test::SetUp();
        build_event_records(3, 10);
        free_frame_counters(mem);
        mem.write_u32(event_frame_number, 0);
        record_actor_services();
        for (uint32_t a : {s285::set_camera_scalar_address, s285::set_camera_eye_address, s285::set_camera_target_address})
            record_once(a);
        // Every triple M arms names machine 0 of track 1 at state 5, which the test sets when it releases M.
        for (uint32_t t = 0; t < 27; ++t) mem.write_words(at(0xB69C + 12 * t), {1, 0, 5});
        world->set_message_length(3);
        mem.write_u32(at(0xB304), 20);  // the frames of actor 1's arc jump
    }
};

TEST_F(ActorsScenario, TheActorFadeAndMessageMachinesRunToTheirParkedStates) {
    const std::vector<uint32_t> h = functions_between(0x801E6948, 0x801E80F4), ij = functions_between(0x801E8104, 0x801E9790),
                                k = functions_between(0x801E97A0, 0x801EAEDC), l = functions_between(0x801EAEEC, 0x801EB11C),
                                m = functions_between(0x801EB12C, 0x801EC008);
    ASSERT_EQ((std::vector<size_t>{h.size(), ij.size(), k.size(), l.size(), m.size()}),
              (std::vector<size_t>{61, 61, 71, 17, 75}));
    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, 0x80740000);
    const uint32_t mh = stepper.add(5, h), mj = stepper.add(5, ij), mk = stepper.add(5, k), ml = stepper.add(6, l);
    ASSERT_EQ(stepper.add(7, m), 0u);
    world->set_clock_us(10'000'000);  // past every clock gate of the series
    world->set_state(0, 0, 17);
    world->set_state(4, 0, 58);
    world->set_state(4, 1, 50);
    const auto states = [&] {
        return std::vector<int32_t>{world->state(5, mh), world->state(5, mj), world->state(5, mk), world->state(6, ml),
                                    world->state(7, 0)};
    };
    // M holds at each wait test until the test reaches its triples; it does so
    // once every machine has been still for 60 frames (the longest frame count
    // of the series is 30), for one frame, in which the gates of H, J and K
    // that wait on M see the waits reached too.
    int frames = 0, still = 0, releases = 0;
    std::vector<int32_t> last = states();
    for (; frames < 20000 && states() != std::vector<int32_t>{59, 54, 68, 16, 74}; ++frames) {
        const bool release = still >= 60;
        world->set_state(1, 0, release ? 5 : 0);
        releases += release ? 1 : 0;
        ASSERT_TRUE(stepper.frame()) << frames;
        mem.write_u32(event_frame_number, mem.u32(event_frame_number) + 1);
        still = states() == last ? still + 1 : 0;
        last = states();
    }
    world->set_state(1, 0, 0);
    EXPECT_EQ(releases, 16) << "one release per wait test of M";
    EXPECT_EQ((std::vector<int32_t>{world->state(5, mh), world->state(5, mj), world->state(5, mk), world->state(6, ml),
                                    world->state(7, 0)}),
              (std::vector<int32_t>{59, 54, 68, 16, 74}))
        << "after " << frames << " frames";
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ((std::vector<int32_t>{world->state(5, mh), world->state(5, mj), world->state(5, mk), world->state(6, ml),
                                    world->state(7, 0)}),
              (std::vector<int32_t>{59, 54, 68, 16, 74}))
        << "parked";
}

}  // namespace
}  // namespace section117
