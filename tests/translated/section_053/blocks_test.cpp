// The flag-driven blocks: the standard prop set-up with its bank entry; the
// rising block on flag 493 rises 1.0 a frame, sets flag 494 only above 210.0,
// stops at its top, and lowers to 210.0 once 493 is clear (even a clear while
// rising waits for the top); the sinking block takes flag 496 and entry 4 for
// variant 0, 495 and entry 3 otherwise, and sinks by the module's step from the
// second frame until a result at most -500.0, without a clamp.
#include <gtest/gtest.h>

#include "scene53_fixture.h"

namespace {

using namespace scene53_test;

constexpr uint32_t sinking_step = 0x80252578;

class Scene53Blocks : public Scene53Test {
protected:
    // A block task whose set-up has run.
    uint32_t built(uint32_t setup, uint8_t variant = 0) {
        const uint32_t t = spawn(setup);
        mem.write_u8(spawn_record(t) + 0x10, variant);
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(game_state + 0xF32 + i, static_cast<uint8_t>(0x61 + i));
        frame();
        return t;
    }
    float y(uint32_t t) const { return mem.f32(scenery(t, 0) + 0x08); }
    void set_y(uint32_t t, float v) { mem.write_f32(scenery(t, 0) + 0x08, v); }
};

TEST_F(Scene53Blocks, SetupsBuildTheStandardPropWithTheirModels) {
    struct Case {
        const char* name;
        uint32_t setup;
        uint8_t variant;
        uint32_t model;  // the rig's bank entry words: 0x10 + 0x100 * entry
        uint32_t next;
    };
    const Case cases[] = {
        {"rising", s53::scene53_rising_block_setup_address, 0, 0x110, s53::scene53_rising_block_wait_flag_address},
        {"sinking variant 0", s53::scene53_sinking_block_setup_address, 0, 0x410,
         s53::scene53_sinking_block_wait_flag_address},
        {"sinking variant 2", s53::scene53_sinking_block_setup_address, 2, 0x310,
         s53::scene53_sinking_block_wait_flag_address},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t t = built(c.setup, c.variant);
        ASSERT_EQ(object_count(t), 1u);
        const uint32_t r = scenery(t, 0);
        EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000C00u);  // the sort key
        EXPECT_EQ(mem.u32(r + 0x30), 0x8017AF38u);
        EXPECT_EQ(mem.u32(r + 0x24), 0x400u);
        EXPECT_EQ(mem.u32(r + 0x4C), 0x61626364u);
        EXPECT_EQ(mem.u32(r + 0x28), c.model);
        EXPECT_EQ(mem.f32(r + 0x18), 1.0f);
        EXPECT_EQ(mem.f32(r + 0x1C), 1.0f);
        EXPECT_EQ(mem.f32(r + 0x20), 1.0f);
        EXPECT_EQ(handler(t), c.next);
        retire(t);
    }
}

TEST_F(Scene53Blocks, RisingBlockWaitsForFlag493) {
    const uint32_t t = built(s53::scene53_rising_block_setup_address);
    mem.write_u32(t + 0x1C, s53::scene53_rising_block_wait_flag_address);
    frames(3);
    EXPECT_EQ(handler(t), s53::scene53_rising_block_wait_flag_address);
    set_flag(493);
    frame();
    EXPECT_EQ(handler(t), s53::scene53_rising_block_rise_address);
}

TEST_F(Scene53Blocks, RisingBlockLowersOneUnitAFrameToTheRestHeightAndIdles) {
    const uint32_t t = built(s53::scene53_rising_block_setup_address);
    mem.write_u32(t + 0x1C, s53::scene53_rising_block_lower_address);
    set_y(t, 212.5f);
    frame();  // 211.5
    frame();  // 210.5
    EXPECT_EQ(y(t), 210.5f);
    EXPECT_EQ(handler(t), s53::scene53_rising_block_lower_address);
    frame();  // 209.5 is below: held at 210 and idle
    EXPECT_EQ(y(t), 210.0f);
    EXPECT_EQ(handler(t), s53::scene53_rising_block_idle_address);
    set_flag(493);
    frames(3);  // it rises only once
    EXPECT_EQ(y(t), 210.0f);
    EXPECT_EQ(handler(t), s53::scene53_rising_block_idle_address);
    // Exactly 211 lowers to 210, which is not below: one more frame, then 209 -> 210 and idle.
    mem.write_u32(t + 0x1C, s53::scene53_rising_block_lower_address);
    set_y(t, 211.0f);
    frame();
    EXPECT_EQ(y(t), 210.0f);
    EXPECT_EQ(handler(t), s53::scene53_rising_block_lower_address);
}

TEST_F(Scene53Blocks, SinkingBlockWaitsForItsVariantsFlag) {
    for (uint8_t variant : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(variant);
        const uint32_t own_flag = variant == 0 ? 496 : 495;
        const uint32_t other = variant == 0 ? 495 : 496;
        set_flag(495, false);
        set_flag(496, false);
        const uint32_t t = built(s53::scene53_sinking_block_setup_address, variant);
        set_flag(other);
        frames(2);
        EXPECT_EQ(handler(t), s53::scene53_sinking_block_wait_flag_address);
        set_flag(own_flag);
        frame();
        EXPECT_EQ(handler(t), s53::scene53_sinking_block_sink_address);
        retire(t);
    }
}

TEST_F(Scene53Blocks, SinkingBlockSinksByTheModulesStepFromTheSecondFrameAndStopsBelowMinus500) {
    data.f32(sinking_step, 150.0f);
    const uint32_t t = built(s53::scene53_sinking_block_setup_address);
    mem.write_u32(t + 0x1C, s53::scene53_sinking_block_sink_address);
    set_y(t, -40.0f);
    frame();  // the task's step starts at 0
    EXPECT_EQ(y(t), -40.0f);
    EXPECT_EQ(mem.f32(t + 0x90), 150.0f);
    frames(3);  // -190, -340, -490
    EXPECT_EQ(y(t), -490.0f);
    EXPECT_EQ(handler(t), s53::scene53_sinking_block_sink_address);
    frame();  // -640: at most -500, no clamp
    EXPECT_EQ(y(t), -640.0f);
    EXPECT_EQ(handler(t), s53::scene53_sinking_block_idle_address);
}

TEST_F(Scene53Blocks, TheRisingBlocksIdleChangesNothing) { expect_does_nothing(s53::scene53_rising_block_idle_address); }

}  // namespace
