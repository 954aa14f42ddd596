// The growing decorations of bank 549: the spinning one (the yaw's wrap, the
// middle factor's growth with the clamp replaced in the same frame, the scale
// from all three factors, the task's end on flag 123 after the frame's work)
// and the single one's set-up (no bank wait, its animation, place, scale and
// colours; nothing written when its object was not created).
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::PatchedEntryFake;

constexpr uint32_t spin = 0x80251884;
constexpr uint32_t single_setup = 0x80251978;

// The fixture puts small, hand-picked constants where the states read theirs, so each expected
// result can be worked out by hand. The replacement, 1.25, differs from the limit, 2.0, which lets
// a test tell "replaced" from "held at the limit".
class Scene32GrowingObjects : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        write_bank(549, 0x0549, 0x1549);
        data.f64(0x8025A218, 0.5);   // growth a frame
        data.f64(0x8025A220, 2.0);   // limit
        data.f32(0x8025A228, 1.25f);  // the replacement
        data.f64(0x8025A230, 2.5);   // the spin's scale constant
        data.f32(0x8025A238, 3.0f);  // the single object's middle factor
        data.f64(0x8025A240, 0.5);   // its scale constant
        // These two floats turn up as the single object's x and z. Its height, -128, is expected
        // without any value being seeded for it here.
        data.floats(0x8025A248, {11.0f, 12.0f});
    }
    std::vector<float> scale(uint32_t record) const {
        return {mem.f32(record + 0x18), mem.f32(record + 0x1C), mem.f32(record + 0x20)};
    }
    // The three factors live on the task and the resulting scale on the scenery record, so a test
    // can check the input and the output of the multiplication separately.
    std::vector<float> factors(uint32_t t) const { return {mem.f32(t + 0x90), mem.f32(t + 0x94), mem.f32(t + 0x98)}; }
};

TEST_F(Scene32GrowingObjects, TheSpinWrapsGrowsTheMiddleFactorWithTheClampInTheSameFrameAndScales) {
    struct Row {
        uint16_t yaw, yaw_after;
        float factor, factor_after;
    };
    // A frame adds 34 to the yaw, which wraps at 8192: 8180 + 34 = 8214, leaving 22. The factor
    // grows by 0.5 and is compared afterwards: 1.5 becomes 2.0 and stays, while 1.75 becomes 2.25,
    // passes the limit and is stored as 1.25.
    const std::vector<Row> rows{{100, 134, 1.0f, 1.5f},     // grown
                                {8180, 22, 1.5f, 2.0f},     // wrapped; at the limit, not past it
                                {0, 34, 1.75f, 1.25f},      // past the limit: replaced
                                {8191, 33, 4.0f, 1.25f}};  // far past it
    for (const Row& row : rows) {
        SCOPED_TRACE(row.yaw);
        const uint32_t t = with_scenery(spin, 1);
        const uint32_t r = scenery(t, 0);
        mem.write_u16(r + 0x12, row.yaw);
        // The outer factors, 1 and 3, differ from each other, so a scale written to the wrong axis
        // would show: 2.5 * 1 = 2.5 and 2.5 * 3 = 7.5.
        mem.write_f32(t + 0x90, 1.0f);
        mem.write_f32(t + 0x94, row.factor);
        mem.write_f32(t + 0x98, 3.0f);
        call(spin, {t, object_array});
        EXPECT_EQ(mem.u16(r + 0x12), row.yaw_after);
        EXPECT_EQ(factors(t), (std::vector<float>{1.0f, row.factor_after, 3.0f})) << "only the middle factor changes";
        // The middle scale uses the factor as it stands after growth and replacement, so a state
        // that scaled before growing would fail here.
        EXPECT_EQ(scale(r), (std::vector<float>{2.5f, 2.5f * row.factor_after, 7.5f}));
        EXPECT_EQ(handler(t), spin) << "never another state";
        EXPECT_EQ(object_count(t), 1u);
        retire(t);
    }
}

TEST_F(Scene32GrowingObjects, Flag123EndsTheSpinningTaskAfterTheFramesSpinGrowthAndScale) {
    PatchedEntryFake destroy{velquora::section_6::destroy_task_address, velquora::section_6::destroy_task};
    const uint32_t t = with_scenery(spin, 1);
    const uint32_t r = scenery(t, 0);
    mem.write_f32(t + 0x90, 1.0f);
    mem.write_f32(t + 0x94, 1.0f);
    mem.write_f32(t + 0x98, 1.0f);
    // Two frames take the middle factor from 1.0 to 1.5 and then to 2.0, exactly the limit, so the
    // flagged third frame is also the one that triggers the replacement.
    frames(2);
    EXPECT_TRUE(destroy.calls().empty());
    set_flag(123);
    frame();
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, t);
    EXPECT_EQ(mem.u16(r + 0x12), 3 * 34) << "spun in that frame too";
    EXPECT_EQ(mem.f32(t + 0x94), 1.25f) << "1.0 + 3 * 0.5 passed 2.0";
    EXPECT_EQ(scale(r), (std::vector<float>{2.5f, 2.5f * 1.25f, 2.5f}));
    // The flag is cleared before the task is retired, so it does not stay set beyond this test.
    set_flag(123, false);
    retire(t);
}

TEST_F(Scene32GrowingObjects, TheSingleSetUpMakesItsObjectAtOnceWithItsAnimationPlaceScaleAndColours) {
    PatchedEntryFake animation{velquora::section_11::start_task_animation_default_address,
                               velquora::section_11::start_task_animation_default};
    // The bank would answer 0 if asked. The set-up must still reach its next handler in one call
    // and leave the bank's call list empty.
    services->bank.script_returns({}, 0);  // not asked
    const uint32_t t = spawn(single_setup);
    call(single_setup, {t, object_array});
    EXPECT_EQ(handler(t), 0x80251B6Cu);
    EXPECT_TRUE(services->bank.calls().empty());
    ASSERT_EQ(object_count(t), 1u);
    EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000600u);
    const uint32_t r = scenery(t, 0);
    EXPECT_EQ((std::vector<uint32_t>{mem.u32(r + 0x28), mem.u16(r + 0x00), mem.u16(r + 0x2C)}),
              (std::vector<uint32_t>{0x110, 0x0549, 0x1549})) << "bank 549 entry 1";
    ASSERT_EQ(animation.calls().size(), 1u);
    const auto& a = animation.calls()[0];
    // The fourth argument is the bit pattern of 1.0f, since the fake records argument registers as
    // integers. The fifth is read from the stack.
    EXPECT_EQ((std::vector<uint32_t>{a.a0, a.a1, a.a2, a.a3, a.stack[0]}), (std::vector<uint32_t>{t, 549, 0, 0x3F800000, 1}));
    EXPECT_EQ(factors(t), (std::vector<float>{1.0f, 3.0f, 1.0f}));
    // Only these two bits are checked; the mask leaves the rest of the word open.
    EXPECT_EQ(mem.u32(r + 0x24) & 0x300u, 0x300u);
    EXPECT_EQ(mem.u32(r + 0x30), 0xC0254C78u);
    EXPECT_EQ((std::vector<float>{mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 0xC)}), (std::vector<float>{11.0f, -128.0f, 12.0f}));
    EXPECT_EQ(scale(r), (std::vector<float>{0.5f, 1.5f, 0.5f}));
    // The state is expected to supply seven colour bytes. The eighth gets a known value here so
    // that the whole eight-byte block can be compared at once.
    mem.write_u8(r + 0x4F, 0x5A);
    std::vector<uint8_t> colours;
    for (uint32_t i = 0; i < 8; ++i) colours.push_back(mem.u8(r + 0x48 + i));
    EXPECT_EQ(colours, (std::vector<uint8_t>{32, 255, 128, 0, 128, 255, 0, 0x5A}));
    retire(t);
}

TEST_F(Scene32GrowingObjects, TheSingleSetUpWritesNoObjectWhenNoneWasCreated) {
    PatchedEntryFake animation{velquora::section_11::start_task_animation_default_address,
                               velquora::section_11::start_task_animation_default};
    const uint32_t other = with_scenery(0x80244BF0, 1);  // the array's first entry names its object
    PatchedEntryFake refused{velquora::section_6::create_object_address, velquora::section_6::create_object};
    refused.script_returns({}, 0);
    const uint32_t t = spawn(single_setup);
    // Taken after both spawns and the refusal are in place, so the comparison below sees the
    // set-up's own writes and nothing from the preparation.
    testbench::MemorySnapshot before(rdram());
    call(single_setup, {t, object_array});
    // Even without an object the set-up stores its three factors (12 bytes) and its next handler.
    // A write through the object array would land on the other task's object and be reported.
    EXPECT_EQ(unexpected_changes(before, {{t + 0x90, 12}, {t + 0x1C, 4}}), "");
    EXPECT_EQ(animation.calls().size(), 1u);
    EXPECT_EQ(handler(t), 0x80251B6Cu);
    retire(t);
    retire(other);
}

}  // namespace
