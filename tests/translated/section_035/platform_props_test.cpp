// The platform scene's props: the glow and its pulse, the platform's second
// copy that is passable during the fight and ends after the ride, and the
// backdrop that scrolls from the fight on in a 200-unit cycle.
#include <gtest/gtest.h>

#include "platform_fixture.h"

namespace {

using namespace scene35_test;
namespace pf = platform;

namespace prop {
// Each prop has a set-up state that waits, builds its objects and then hands the task to the
// second address. The tests hold the set-up back by clearing a task pointer in the game state,
// restore the pointer, check the hand-over through handler(t), and then drive the second state
// with chosen counters, phases and positions.
constexpr uint32_t glow_setup = 0x80246830, glow_pulse = 0x80246914;
constexpr uint32_t fight_platform_setup = 0x802473E0, fight_platform_update = 0x80247634;
constexpr uint32_t backdrop_setup = 0x802476B0, backdrop_update = 0x802477BC;
}  // namespace prop

class Scene35PlatformProps : public Scene35Platform {
protected:
    void SetUp() override {
        Scene35Platform::SetUp();
        // The glow takes its graphics from bank 0x39F, which the platform fixture does not fill.
        write_bank(0x39F, 0x039F, 0x139F);
    }
};

TEST_F(Scene35PlatformProps, TheGlowWaitsForThePlayerTaskThenPulsesItsAlphaWithTheSineOfItsCounter) {
    mem.write_u32(gs + 0xDC, 0);
    const uint32_t t = spawn(prop::glow_setup);
    // A nonzero start, so that the 0 expected after the set-up proves that the counter is reset.
    mem.write_u16(t + 0x3C, 9);
    frame();
    EXPECT_EQ(mem.u32(t + 0x24), 0u);
    mem.write_u32(gs + 0xDC, player_task);
    frame();
    EXPECT_EQ(handler(t), prop::glow_pulse);
    const uint32_t r = first_record(t);
    EXPECT_EQ(mem.u32(mem.u32(t + 0x24) + 0x24), 0x80000C00u);
    EXPECT_EQ(mem.u32(r + 0x28), 0x410u) << "bank 0x39F entry 4";
    EXPECT_EQ(mem.u32(r + 0x24) & 0x100, 0x100u);
    EXPECT_EQ(mem.u32(r + 0x30), 0xC0249B28u);
    EXPECT_EQ(mem.u8(r + 0x4B), 255);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    struct Row {
        uint16_t counter;
        uint8_t alpha;
    };
    // Angles (80 n) & 0x1FF0: 0, a quarter turn at n = 128, three quarters at n = 384, 5120 at n = 64.
    for (const Row& row : {Row{0, 128}, Row{128, 255}, Row{384, 1}, Row{64, 38}}) {
        SCOPED_TRACE(row.counter);
        mem.write_u16(t + 0x3C, row.counter);
        frame();
        EXPECT_EQ(mem.u8(r + 0x4B), row.alpha);
        // The alpha belongs to the counter before this step: counter 0 gives exactly 128, and the
        // increment shows only in the next frame.
        EXPECT_EQ(mem.u16(t + 0x3C), row.counter + 1);
    }
}

TEST_F(Scene35PlatformProps, TheSecondPlatformIsBuiltLikeThePlatformWithItsGateBesideIt) {
    const uint32_t player = mem.u32(gs + 0xE0);
    mem.write_u32(gs + 0xE0, 0);
    const uint32_t t = platform_task(prop::fight_platform_setup, 100, -400, 200, 0x1800);
    // Phase and shot index get values of their own because the first platform's set-up writes
    // both. This one must leave them as they are.
    phase(5);
    mem.write_u8(pf::shot_index, 3);
    frame();
    EXPECT_EQ(mem.u32(t + 0x24), 0u);
    mem.write_u32(gs + 0xE0, player);
    frame();
    EXPECT_EQ(handler(t), prop::fight_platform_update);
    // The mask checks two things at once: the 0x0C00 bits are set and 0x20 is clear.
    EXPECT_EQ(mem.u32(t + 0x2C) & 0x0C20, 0x0C00u);
    const uint32_t r0 = record_of(t, 0), r1 = record_of(t, 1);
    // The spawn position is (10, -40, 20) after the division by ten, so the gate stands 60 units
    // along x with y and z unchanged.
    EXPECT_EQ(mem.f32(r1 + 4), 70.0f);
    EXPECT_EQ(mem.f32(r1 + 8), -40.0f);
    EXPECT_EQ(mem.f32(r1 + 0xC), 20.0f) << "no z offset";
    EXPECT_EQ(mem.u16(r1 + 0x12), 0x1800);
    EXPECT_EQ(mem.u32(t + 0x74), pf::collision_resource);
    for (uint32_t r : {r0, r1}) {
        EXPECT_EQ(mem.u32(r + 0x24), 19u);
        EXPECT_EQ(mem.u32(r + 0x30), pf::render_setup);
        EXPECT_EQ(mem.u32(r + 0x4C), 0x51525354u);
    }
    EXPECT_EQ(phase(), 5u);
    EXPECT_EQ(mem.u8(pf::shot_index), 3) << "the shot list is not touched";
}

TEST_F(Scene35PlatformProps, TheSecondPlatformIsPassableOnlyDuringTheFightAndEndsAfterTheRide) {
    struct Row {
        const char* name;
        uint32_t phase;
        uint8_t byte_3a0;
        uint32_t flags_before, flags_after;
        bool destroyed;
    };
    // Except for phase 10, which checks that the platform outlasts the fight without being
    // destroyed, the rows pair a change of one condition with its effect. flags_before holds the
    // opposite of the expected 0x0C00 bits, so a handler that left the word alone would fail. The
    // low bits 0x21 must survive both ways.
    const Row rows[] = {
        {"fight running", 8, 1, 0x0C21, 0x0021, false},
        {"phase 8, byte 0", 8, 0, 0x0021, 0x0C21, false},
        {"phase 7, byte 1", 7, 1, 0x0021, 0x0C21, false},
        {"phase 10", 10, 1, 0x0021, 0x0C21, false},
        {"phase 11", 11, 0, 0x0021, 0x0C21, true},
        {"phase 14", 14, 0, 0x0021, 0x0C21, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const uint32_t t = spawn(prop::fight_platform_update);
        mem.write_u32(t + 0x2C, row.flags_before);
        phase(row.phase);
        mem.write_u8(gs + 0x3A0, row.byte_3a0);
        testbench::PatchedEntryFake destroy(velquora::section_6::destroy_task_address, velquora::section_6::destroy_task);
        call_state(prop::fight_platform_update, t);
        EXPECT_EQ(mem.u32(t + 0x2C), row.flags_after);
        EXPECT_EQ(destroy.calls().size(), row.destroyed ? 1u : 0u);
        if (row.destroyed) {
            EXPECT_EQ(destroy.calls()[0].a0, t);
        }
    }
}

TEST_F(Scene35PlatformProps, TheBackdropTakesTheSpawnEntryAndScrollsFromTheFightInA200UnitCycle) {
    const uint32_t player = mem.u32(gs + 0xE0);
    mem.write_u32(gs + 0xE0, 0);
    const uint32_t t = platform_task(prop::backdrop_setup, 100, 1500, 200, 0x0200);
    // The entry number lies right behind the bank number at +0x18 of the spawn record.
    mem.write_u16(mem.u32(t + 0x38) + 0x1A, 3);  // entry 3 of the spawn bank
    frame();
    EXPECT_EQ(mem.u32(t + 0x24), 0u);
    mem.write_u32(gs + 0xE0, player);
    frame();
    EXPECT_EQ(handler(t), prop::backdrop_update);
    EXPECT_EQ(mem.u32(t + 0x2C) & 0x20, 0x20u);
    const uint32_t r = first_record(t);
    EXPECT_EQ(mem.u32(mem.u32(t + 0x24) + 0x24), 0x80000C00u);
    EXPECT_EQ(mem.u32(r + 0x28), 0x310u) << "bank 210 entry 3";
    EXPECT_EQ(mem.f32(r + 8), 150.0f);
    EXPECT_EQ(mem.u32(r + 0x24), 19u);
    EXPECT_EQ(mem.u32(r + 0x30), pf::render_setup);
    EXPECT_EQ(mem.u32(r + 0x4C), 0x51525354u);

    // Before phase 8: the colours follow, nothing moves.
    phase(7);
    for (uint32_t i = 0; i < 4; ++i) mem.write_u8(gs + 0xF32 + i, static_cast<uint8_t>(i + 1));
    frame();
    EXPECT_EQ(mem.u32(r + 0x4C), 0x01020304u);
    EXPECT_EQ(mem.f32(r + 8), 150.0f);
    // From phase 8: y + 1, z - 1, and at 160.0 exactly the wrap first: -40 + 1 = -39, z + 200 - 1.
    phase(8);
    // One unit below the limit. The wrap is tested before the step, so the first frame reaches 160
    // unwrapped and the second takes off 200 and then adds 1. Over the two frames z goes from 20
    // to 19 and then to 218.
    write_point(r + 4, 10.0f, 159.0f, 20.0f);
    frame();
    EXPECT_EQ(mem.f32(r + 8), 160.0f);
    EXPECT_EQ(mem.f32(r + 0xC), 19.0f);
    frame();
    EXPECT_EQ(mem.f32(r + 8), -39.0f);
    EXPECT_EQ(mem.f32(r + 0xC), 218.0f);
    phase(11);
    testbench::PatchedEntryFake destroy(velquora::section_6::destroy_task_address, velquora::section_6::destroy_task);
    // Called directly with destroy replaced, so the position written in the final step, -39 + 1,
    // can still be read.
    call_state(prop::backdrop_update, t);
    EXPECT_EQ(mem.f32(r + 8), -38.0f) << "the last frame still steps";
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, t);
}

}  // namespace
