// Actor 1's machine of section 63 played frame by frame on the event world
// and the kernel's own task pool: its cast bound and created, then its motion
// and placement cues and clock gates in their frames, to 0x801E4F28, which
// keeps it in state 11. The runtime's bind, count, post and option routines
// run; the bank loads and the one option routine not written yet are recorded.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "testbench/frame_stepper.h"
#include "velquora/event_overlay/ordered_gate_motion.h"
#include "velquora/section_060.h"

namespace section63 {
namespace {

constexpr uint64_t frame_us = 33'333;
constexpr int first_frame_at(uint64_t threshold) { return static_cast<int>((threshold + frame_us - 1) / frame_us); }
constexpr uint32_t actor_root_word = 0x801DAB14;
constexpr uint32_t actor8_mailbox = 0x801DB144, slot0_message = 0x801E0660;

std::vector<uint32_t> actor1_machine() {
    std::vector<uint32_t> table;
    for (uint32_t handler : {0x801E48A8u, 0x801E497Cu, 0x801E4A38u, 0x801E4AB4u, 0x801E4BFCu, 0x801E4C0Cu, 0x801E4D24u,
                             0x801E4DF8u, 0x801E4E64u, 0x801E4EDCu, 0x801E4F18u, 0x801E4F28u})
        table.push_back(here(handler));
    return table;
}

class CastScenario : public Section63Test {
protected:
    void SetUp() override {
        Section63Test::SetUp();
        frames.boot();
        mem.write_u32(actor_root_word, frames.create_task());
        for (uint32_t block : {0x801DB130u, 0x801DAD14u, 0x801DADE8u, 0x801DAF04u}) mem.write_words(block, {block, 1, 0, 0, 0});
        world->record(60, velquora::section_60::load_bank_resources_address, 1);
        world->record(60, 0x801D048C);  // event_actor05_set_option3
        world->record(60, 0x801D1720);  // event_actor08_motion_is: actor 8 is in no motion of the pair
    }
    testbench::FrameStepper frames{mem, ctx};
};

TEST_F(CastScenario, ActorOnesMachineReachesStateElevenThroughItsCuesInTheirFrames) {
    testbench::MachineStepper stepper(*world, rdram(), &ctx, frame_us);
    stepper.add({4, 0, actor1_machine()});
    world->set_state(0, 0, 11);  // track 0's first machine is past the state the track gate waits for
    constexpr uint32_t object = 0x80576000, record = 0x80576100;
    std::vector<std::pair<int, int32_t>> changes;
    int32_t state = 0;
    for (int frame = 0; frame < 4600; ++frame) {
        ASSERT_TRUE(stepper.frame());
        if (world->state(4, 0) != state) changes.emplace_back(frame, state = world->state(4, 0));
        // Once the chain exists its first actor's model comes up (the actor's own work, not run here).
        if (frame == 1) {
            const uint32_t first = velquora::event_overlay::chain_actor_task(rdram(), 1);
            ASSERT_NE(first, 0u);
            mem.write_u32(first + 0x24, object);
            mem.write_u32(object + 0x2C, record);
        }
    }
    const std::vector<std::pair<int, int32_t>> expected = {
        {0, 1}, {1, 2}, {first_frame_at(3'500'000), 3}, {first_frame_at(47'000'000), 4}, {first_frame_at(47'000'000) + 1, 5},
        {first_frame_at(50'800'000), 6}, {first_frame_at(66'300'000), 7}, {first_frame_at(66'300'000) + 1, 8},
        {first_frame_at(148'570'000), 9}, {first_frame_at(151'719'999), 10}, {first_frame_at(151'719'999) + 1, 11}};
    EXPECT_EQ(changes, expected);
    // Chain actors 1 to 4 are actors 8, 2, 3 and 5; slot 0 is actor 8's.
    const uint32_t blocks[] = {0x801DB130, 0x801DAD14, 0x801DADE8, 0x801DAF04};
    for (uint32_t k = 1; k <= 4; ++k)
        EXPECT_EQ(mem.u32(velquora::event_overlay::chain_actor_task(rdram(), k) + 0x10), blocks[k - 1]) << k;
    EXPECT_EQ(mem.u32(0x801DAAC8), 1u);  // released
    // The last post to slot 0 (0x801E4E64's) waits in actor 8's mailbox: nothing reads it here.
    EXPECT_EQ(mem.u32(actor8_mailbox), slot0_message);
    EXPECT_EQ(mem.u32(slot0_message), 0x01B80015u);
    EXPECT_EQ(mem.f32(slot0_message + 8), 1.5f);
    // 0x801E4D24's placement stays: x and z from the module words, yaw 6144.
    EXPECT_EQ(mem.f32(record + 4), mem.f32(data(0x1A3F4)));
    EXPECT_EQ(mem.f32(record + 0xC), mem.f32(data(0x1A3F8)));
    EXPECT_EQ(mem.u16(record + 0x12), 6144u);
}

}  // namespace
}  // namespace section63
