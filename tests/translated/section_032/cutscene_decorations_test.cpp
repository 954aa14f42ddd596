// The cut-scene's decorations: the pulsing object's set-up, the spinning
// object's fade to 250 and its end on flag 0x7B, the drifting object (with
// and without the expansion option; 255 frames with a zero step), and the
// random effect with every argument word of its spawn.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::PatchedEntryFake;

// Supplies the resource banks and the constants that the decorations read. Entry n of a bank is
// expected at offset 0x10 + 0x100 * n, so entry 1 gives 0x110 and entry 5 gives 0x510.
class Scene32Decorations : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        write_bank(549, 0x0549, 0x1549);
        write_bank(3, 0x0003, 0x1003);
        // The fill must come before the three doubles, since each of them replaces two of these
        // words. Words left alone keep a value tied to their address.
        for (uint32_t a = 0x8025A200; a < 0x8025A270; a += 4) data.f32(a, synthetic(a));
        data.f64(0x8025A208, 1.5);
        data.f64(0x8025A258, 100.0);
        data.f64(0x8025A260, -200.0);
    }
};

// One frame runs the whole set-up and moves on to the next handler. The unscaled base stays in the
// task at +0x90 to +0x98, while the record gets the base times 1.5.
TEST_F(Scene32Decorations, ThePulsingObjectStartsItsAnimationWithItsScaledBaseAndColours) {
    PatchedEntryFake animation{velquora::section_11::start_task_animation_default_address,
                               velquora::section_11::start_task_animation_default};
    const uint32_t t = spawn(0x80251688);
    frame();
    EXPECT_EQ(handler(t), 0x80251884u);
    // The third component uses the same data word as the first, so there are two source values for
    // three fields.
    EXPECT_EQ((std::vector<float>{mem.f32(t + 0x90), mem.f32(t + 0x94), mem.f32(t + 0x98)}),
              (std::vector<float>{synthetic(0x8025A200), synthetic(0x8025A204), synthetic(0x8025A200)}));
    const auto& a = animation.calls().at(0);
    EXPECT_EQ((std::vector<uint32_t>{a.a0, a.a1, a.a2, a.a3}), (std::vector<uint32_t>{t, 549, 0, bits_of(1.0f)}));
    const uint32_t r = scenery(t, 0);
    EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000600u);
    EXPECT_EQ(mem.u32(r + 0x28), 0x10u + 0x100u) << "bank 549 entry 1";
    // Only the two bits under the mask are required; the rest of the word is left open.
    EXPECT_EQ(mem.u32(r + 0x24) & 0x300, 0x300u);
    EXPECT_EQ(mem.u32(r + 0x30), 0xC0254C78u);
    EXPECT_EQ((std::vector<float>{mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 0xC)}),
              (std::vector<float>{synthetic(0x8025A210), -128.0f, synthetic(0x8025A214)}));
    // The product is formed in double and then rounded to float, and the expected value repeats
    // this so that exact equality holds.
    EXPECT_EQ((std::vector<float>{mem.f32(r + 0x18), mem.f32(r + 0x1C), mem.f32(r + 0x20)}),
              (std::vector<float>{static_cast<float>(static_cast<double>(synthetic(0x8025A200)) * 1.5),
                                  static_cast<float>(static_cast<double>(synthetic(0x8025A204)) * 1.5),
                                  static_cast<float>(static_cast<double>(synthetic(0x8025A200)) * 1.5)}));
    // The byte at +0x4B, which the fades in the other tests change, lies inside this word.
    EXPECT_EQ(mem.u32(r + 0x48), 0x2040C0FFu);
    EXPECT_EQ((std::vector<uint8_t>{mem.u8(r + 0x4C), mem.u8(r + 0x4D), mem.u8(r + 0x4E)}), (std::vector<uint8_t>{32, 128, 255}));
}

TEST_F(Scene32Decorations, TheSpinningObjectTurnsWithinThirteenBitsSettlesAt250AndEndsOnFlag0x7B) {
    PatchedEntryFake destroy{velquora::section_6::destroy_task_address, velquora::section_6::destroy_task};
    const uint32_t t = with_scenery(0x80251B6C, 1);
    const uint32_t r = scenery(t, 0);
    mem.write_u16(r + 0x12, 0);
    // Starting at 244 with a step of 3 reaches 250 exactly on the second frame, so the third frame
    // tests the limit: 253 is brought back to 250.
    mem.write_u8(r + 0x4B, 244);
    frame();
    // 0 - 45 wraps to 8147 within 13 bits, unlike the actor's turns, which keep the full halfword.
    EXPECT_EQ(mem.u16(r + 0x12), 8192 - 45);
    EXPECT_EQ(mem.u8(r + 0x4B), 247);
    frames(2);  // 250, then 253 held at 250
    EXPECT_EQ(mem.u8(r + 0x4B), 250);
    frame();
    EXPECT_EQ(mem.u8(r + 0x4B), 250);
    EXPECT_TRUE(destroy.calls().empty());
    // The object does not end by itself once its fade has settled; it lasts until the actor raises
    // this flag.
    set_flag(0x7B);
    frame();
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, t);
}

TEST_F(Scene32Decorations, TheDriftingObjectTakesItsStartAndItsXScaleFromTheExpansionOption) {
    PatchedEntryFake resolve{velquora::section_11::resolve_bank_entry_address_address, velquora::section_11::resolve_bank_entry_address};
    PatchedEntryFake option{velquora::section_11::is_expanded_and_option_1_address, velquora::section_11::is_expanded_and_option_1};
    for (const bool expanded : {false, true}) {
        SCOPED_TRACE(expanded);
        option.script_returns({}, expanded ? 1 : 0);
        // resolve keeps its calls across both rounds, and at(0) below must be this round's call.
        resolve.clear_calls();
        const uint32_t t = spawn(0x80251BEC);
        // The start position is handed over in the task, so it has to be written after the spawn
        // and before the first frame copies it to the record.
        mem.write_f32(t + 0x90, 1.0f);
        mem.write_f32(t + 0x94, 2.0f);
        mem.write_f32(t + 0x98, 3.0f);
        frame();
        EXPECT_EQ(handler(t), 0x80251DB4u);
        const uint32_t r = scenery(t, 0);
        EXPECT_EQ(mem.u32(r + 0x28), 0x10u + 0x100u * 5) << "bank 3 entry 5";
        // A second lookup, with bank number 652 and entry 2, is given the address of the record's
        // own field at +0x40.
        const auto& c = resolve.calls().at(0);
        EXPECT_EQ((std::vector<uint32_t>{c.a1, c.a2, c.a3}), (std::vector<uint32_t>{r + 0x40, 652, 2}));
        EXPECT_EQ(mem.u32(r + 0x24) & 0x60300, 0x60300u);
        EXPECT_EQ(mem.u32(r + 0x30), 0xC0254C18u);
        EXPECT_EQ((std::vector<float>{mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 0xC)}), (std::vector<float>{1.0f, 2.0f, 3.0f}));
        EXPECT_EQ(mem.u32(r + 0x48), 0xFFFFFFFFu);
        EXPECT_EQ((std::vector<uint8_t>{mem.u8(r + 0x4C), mem.u8(r + 0x4D), mem.u8(r + 0x4E)}), (std::vector<uint8_t>{128, 128, 128}));
        // The option changes x alone, to 0.25; y and z share one data word in both cases.
        EXPECT_EQ((std::vector<float>{mem.f32(r + 0x18), mem.f32(r + 0x1C), mem.f32(r + 0x20)}),
                  (std::vector<float>{expanded ? 0.25f : synthetic(0x8025A254), synthetic(0x8025A250), synthetic(0x8025A250)}));
        retire(t);
    }
}

// The fade decides how long the object lives, not its movement: from 255 it loses 1 a frame,
// stands at 1 after 254 frames and ends on the next. The zero step shows that an object that never
// moves lasts just as long.
TEST_F(Scene32Decorations, ADriftingObjectMovesByItsStepFadesByOneAndEndsAfter255Frames) {
    PatchedEntryFake destroy{velquora::section_6::destroy_task_address, velquora::section_6::destroy_task};
    struct Case {
        float step;
    };
    for (const Case& k : {Case{0.0f}, Case{0.5f}}) {
        SCOPED_TRACE(k.step);
        destroy.clear_calls();
        const uint32_t t = with_scenery(0x80251DB4, 1);
        const uint32_t r = scenery(t, 0);
        place(r, 10.0f, 20.0f, 30.0f);
        mem.write_u8(r + 0x4B, 255);
        mem.write_f32(t + 0x40, k.step);
        mem.write_f32(t + 0x44, 0.0f);
        mem.write_f32(t + 0x48, -k.step);
        frames(254);
        EXPECT_TRUE(destroy.calls().empty());
        EXPECT_EQ(mem.u8(r + 0x4B), 1);
        // With a step of 0.5 the object travels 127, so x reaches 137 and z reaches -97. These
        // sums are exact in float, which allows a plain equality check.
        EXPECT_EQ(mem.f32(r + 4), 10.0f + 254 * k.step);
        EXPECT_EQ(mem.f32(r + 0xC), 30.0f - 254 * k.step);
        frame();
        ASSERT_EQ(destroy.calls().size(), 1u);
        EXPECT_EQ(destroy.calls()[0].a0, t);
        retire(t);
    }
}

// Each offset is (number - 50) / 10 added to a base held as a double in the data: 73 gives 100 +
// 2.3 for x, and 20 gives -200 - 3.0 for z.
TEST_F(Scene32Decorations, TheRandomEffectTakesTwoNumbersInOrderAndDecodesAllItsArgumentWords) {
    PatchedEntryFake rng{velquora::section_11::rng_next_address, velquora::section_11::rng_next};
    PatchedEntryFake effect{velquora::section_11::spawn_task_from_table_75c40_address, velquora::section_11::spawn_task_from_table_75c40};
    rng.script_returns({73, 20});
    call(0x80251EF8);
    ASSERT_EQ(rng.calls().size(), 2u);
    EXPECT_EQ(rng.calls()[0].a0, 100u);
    ASSERT_EQ(effect.calls().size(), 1u);
    const auto& c = effect.calls()[0];
    EXPECT_EQ(c.f12, static_cast<float>(23 / 10.0 + 100.0));
    EXPECT_EQ(c.f14, -130.0f);
    EXPECT_EQ(c.a2, bits_of(static_cast<float>(-30 / 10.0 + -200.0)));
    EXPECT_EQ(c.a3, 0u);
    // Fourteen words follow the four register arguments. Floats among them are compared by their
    // bits, and -7 as its unsigned 32-bit pattern.
    const std::vector<uint32_t> stack(c.stack, c.stack + 14);
    EXPECT_EQ(stack, (std::vector<uint32_t>{bits_of(1.0f), bits_of(0.0f), bits_of(0.0f), 255, 255, 255, 20, 255, 118, 220,
                                            static_cast<uint32_t>(-7), bits_of(synthetic(0x8025A268)), 21, 0}));
}

}  // namespace
