// The animation viewer: START steps through the animation list (wrapping, and
// from a key the list does not hold), the two text lines, variants up and
// down with their wrap, the three mode toggles, frame stepping while the hold
// bit is set, the rate buttons, the handler's three steps, and the stick walk
// relative to the camera with its dead zone.
#include <memory>

#include "actor_parts_fixture.h"

namespace actor_parts_test {
namespace {

// Ten entries of six bytes: a key, a variant count and a third half-word. The last one starts at
// 0x801636B0 + 9 x 6 = 0x801636E6, so this constant and the ten rounds of the loop in SetUp have
// to change together.
constexpr uint32_t list = 0x801636B0, last_entry = 0x801636E6;
// The two controller records lie 0x20 bytes apart. The tests use the buttons at +4, the stick's x
// at +6 and its y at +8.
constexpr uint32_t pad0 = 0x80089474, pad1 = 0x80089494;
constexpr uint32_t key_format = 0x8018DF54, frame_format = 0x8018DF68;
// Twelve bytes inside the record: key at +0, variant at +2, frame at +4, mode bits at +6 and the
// rate as a float at +8.
constexpr uint32_t values = record + 0x1C;

// Distinct for each entry, from 0x0100 to 0x0199, so 0x7777 can serve as a key outside the list.
uint16_t key(uint32_t i) { return static_cast<uint16_t>(0x0100 + 0x11 * i); }
// A different count for each entry, 3 to 12, so the count printed on screen tells which entry was
// found.
uint16_t variants(uint32_t i) { return static_cast<uint16_t>(3 + i); }

// The 13-bit sine and cosine at the quarter turns the tests use.
void quarter_sin(uint8_t*, zephr_context* c) {
    // A full turn is 8192 units, and the mask also folds negative angles: -4096 becomes 4096. A
    // new stick case has to land on 0, 2048, 4096 or 6144 to get a meaningful answer here.
    const uint32_t a = static_cast<uint32_t>(c->r4) & 0x1FFF;
    c->f0.fl = a == 2048 ? 1.0f : a == 6144 ? -1.0f : 0.0f;
}
void quarter_cos(uint8_t*, zephr_context* c) {
    const uint32_t a = static_cast<uint32_t>(c->r4) & 0x1FFF;
    c->f0.fl = a == 0 ? 1.0f : a == 4096 ? -1.0f : 0.0f;
}

class AnimationViewer : public ActorPartsTest {
protected:
    void SetUp() override {
        ActorPartsTest::SetUp();
        for (uint32_t i = 0; i < 10; ++i) {
            mem.write_u16(list + 6 * i, key(i));
            mem.write_u16(list + 6 * i + 2, variants(i));
            // The third half-word matches no key or count, so taking it for either would break the
            // comparisons.
            mem.write_u16(list + 6 * i + 4, 0xDEAD);
        }
        // The 0x40 bytes cover both controller records, so no button is held and both sticks rest.
        for (uint32_t a = pad0; a < pad0 + 0x40; a += 4) mem.write_u32(a, 0);
        v(key(3), 1, 7, 0, 0.5f);
        sin.on_call(quarter_sin);
        cos.on_call(quarter_cos);
    }
    void v(uint16_t k, uint16_t variant, uint16_t frame, uint16_t mode, float rate) {
        // Guest memory is big-endian: the key fills the upper half of the word, so a 16-bit read
        // at +0 gives the key and one at +2 the variant.
        mem.write_u32(values, static_cast<uint32_t>(k) << 16 | variant);
        mem.write_u16(values + 4, frame);
        mem.write_u16(values + 6, mode);
        mem.write_f32(values + 8, rate);
    }
    uint16_t variant() const { return mem.u16(values + 2); }
    uint16_t frame() const { return mem.u16(values + 4); }
    uint16_t mode() const { return mem.u16(values + 6); }
    float rate() const { return mem.f32(values + 8); }
    // Runs the controls once with exactly these buttons. The values carry over from one press to
    // the next, but the four fakes forget their calls, so a count read afterwards belongs to the
    // last press alone.
    void press(uint16_t buttons) {
        mem.write_u16(pad0 + 4, buttons);
        for (testbench::RecordingFake* f : std::initializer_list<testbench::RecordingFake*>{&all, &mask, &flags, &text})
            f->clear_calls();
        call(s11::run_animation_viewer_controls_address, {parts, values, record}, {{values, 12}});
    }
    // Checks how often the values were handed to the parts. The arguments are compared as whole
    // words, so a1 covers key and variant, a2 frame and mode, and a3 the bits of the rate.
    void expect_applied(size_t times) {
        ASSERT_EQ(mask.calls().size(), times);
        // With no calls there is no last element, and back() on an empty vector is undefined.
        if (times == 0) return;
        const auto& c = mask.calls().back();  // the last one carries the values as they end
        EXPECT_EQ(c.a0, parts);
        EXPECT_EQ(c.a1, mem.u32(values));
        EXPECT_EQ(c.a2, mem.u32(values + 4));
        EXPECT_EQ(c.a3, mem.u32(values + 8));
    }

    testbench::PatchedEntryFake all{s11::set_objects_vec5c_all_address, s11::set_objects_vec5c_all};
    testbench::PatchedEntryFake mask{s11::set_objects_vec5c_mask_address, s11::set_objects_vec5c_mask};
    testbench::PatchedEntryFake flags{s6::apply_object_flags_address, s6::apply_object_flags};
    testbench::PatchedEntryFake text{s6::print_text_ex_address, s6::print_text_ex};
    testbench::PatchedEntryFake atan{s6::atan2_13bit_address, s6::atan2_13bit};
    testbench::PatchedEntryFake sin{s6::sin_13bit_address, s6::sin_13bit};
    testbench::PatchedEntryFake cos{s6::cos_13bit_address, s6::cos_13bit};
};

TEST_F(AnimationViewer, StartTakesTheNextListEntryWrapsAtTheEndAndStartsOverForAnUnknownKey) {
    press(0x1000);
    // Comparing the whole word checks two things at once: the key moved from entry 3 to entry 4,
    // and the variant went from 1 to 0.
    EXPECT_EQ(mem.u32(values), static_cast<uint32_t>(key(4)) << 16) << "variant 0";
    EXPECT_EQ(frame(), 0u);
    ASSERT_EQ(all.calls().size(), 1u);
    EXPECT_EQ(all.calls()[0].a0, parts);
    EXPECT_EQ(all.calls()[0].a1, mem.u32(values));
    EXPECT_EQ(all.calls()[0].a3, bits(0.5f));
    v(mem.u16(last_entry), 2, 5, 0, 0.5f);
    press(0x1000);
    EXPECT_EQ(mem.u32(values), static_cast<uint32_t>(key(0)) << 16) << "the last entry wraps";
    v(0x7777, 2, 5, 0, 0.5f);
    press(0x1000);
    EXPECT_EQ(mem.u32(values), static_cast<uint32_t>(key(0)) << 16) << "a key outside the list";
}

TEST_F(AnimationViewer, TwoLinesShowTheKeyWithItsVariantCountAndTheFrameWithTheRateInHundredths) {
    // The rate is printed in hundredths: -0.5 x 100 = -50. A negative rate shows that the number
    // is cut to 16 bits on its way to the stack.
    v(key(5), 2, 0x1234, 0, -0.5f);
    press(0);
    ASSERT_EQ(text.calls().size(), 2u);
    const auto& first = text.calls()[0];
    EXPECT_EQ(first.a0, 9u);
    EXPECT_EQ(first.a1, 20u);
    EXPECT_EQ(first.a2, 160u);
    EXPECT_EQ(first.a3, key_format);
    EXPECT_EQ(first.stack[0], static_cast<uint32_t>(key(5)) << 16 | 2);
    EXPECT_EQ(first.stack[1], variants(5));
    const auto& second = text.calls()[1];
    EXPECT_EQ(second.a0, 10u);
    EXPECT_EQ(second.a1, 20u);
    EXPECT_EQ(second.a2, 170u);
    EXPECT_EQ(second.a3, frame_format);
    EXPECT_EQ(second.stack[0], 0x1234u);
    EXPECT_EQ(second.stack[1], 0xFFCEu) << "-50, low 16 bits";
    EXPECT_TRUE(mask.calls().empty()) << "no button, nothing applied";
    v(0x7777, 2, 0, 0, 1.0f);
    press(0);
    EXPECT_EQ(text.calls()[0].stack[1], variants(0)) << "a key outside the list shows the first entry";
}

struct VariantCase {
    uint16_t buttons, from, to;
};

TEST_F(AnimationViewer, DirectionUpAndDownStepTheVariantAndWrapAtBothEnds) {
    const uint16_t n = variants(3);  // 6
    // With six variants, 0x800 counts down (0 to 5, 2 to 1) and 0x400 counts up (4 to 5, 5 to 0).
    // With both held, 2 goes to 1, so 0x800 wins. Each case starts at frame 9 to show that the
    // frame returns to 0.
    for (const VariantCase& c : {VariantCase{0x800, 0, static_cast<uint16_t>(n - 1)}, VariantCase{0x800, 2, 1},
                                 VariantCase{0x400, static_cast<uint16_t>(n - 2), static_cast<uint16_t>(n - 1)},
                                 VariantCase{0x400, static_cast<uint16_t>(n - 1), 0}, VariantCase{0xC00, 2, 1}}) {
        v(key(3), c.from, 9, 0, 0.5f);
        press(c.buttons);
        EXPECT_EQ(variant(), c.to) << std::hex << c.buttons << " from " << c.from;
        EXPECT_EQ(mem.u16(values), key(3)) << "the key stays";
        EXPECT_EQ(frame(), 0u);
        expect_applied(1);
    }
}

TEST_F(AnimationViewer, RBAndAToggleTheirModeBitsInTheValuesAndThePartsInThatOrder) {
    // Bit 0x2 starts set so that one toggle has to clear while the other two set: 0x02 ^ 0x02 ^
    // 0x10 ^ 0x01 = 0x11.
    v(key(3), 0, 0, 0x2, 0.5f);
    press(0x10 | 0x4000 | 0x8000);
    EXPECT_EQ(mode(), 0x11u);
    ASSERT_EQ(flags.calls().size(), 3u);
    const uint32_t expected_bits[] = {0x2, 0x10, 0x1};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(flags.calls()[i].a0, object_of(0)) << "the root";
        EXPECT_EQ(flags.calls()[i].a1, expected_bits[i]);
        EXPECT_EQ(flags.calls()[i].a2, 3u) << "exclusive or";
        EXPECT_EQ(flags.calls()[i].a3, 0u);
    }
}

TEST_F(AnimationViewer, WhileTheHoldBitIsSetTheFrameFollowsPartOneAndStepsByOne) {
    // Part one's own frame is 4, while the values say 9. Nothing in this test advances it, so each
    // press starts again from 4: one step down gives 3 and one step up gives 5, whatever the
    // previous press left in the values.
    mem.write_u16(kind_of(1) + 0x60, 4);
    v(key(3), 0, 9, 0x1, 0.5f);
    press(0x200);
    EXPECT_EQ(frame(), 3u);
    expect_applied(1);
    press(0x100);
    EXPECT_EQ(frame(), 5u);
    press(0x300);
    EXPECT_EQ(frame(), 3u) << "left wins";
    // Without a step button the part's frame is still copied into the values and applied once.
    press(0);
    EXPECT_EQ(frame(), 4u);
    expect_applied(1);
    mem.write_u16(kind_of(1) + 0x60, 0);
    press(0x200);
    EXPECT_EQ(frame(), 0u) << "not below 0";
    v(key(3), 0, 9, 0, 0.5f);
    press(0x200);
    EXPECT_EQ(frame(), 9u) << "no hold bit: no frame step";
    expect_applied(0);
}

struct RateCase {
    uint16_t buttons;
    float from, to;
    size_t applied;
};

TEST_F(AnimationViewer, TheRateButtonsStepHalveDoubleAndResetTheRate) {
    // Steps are 1/64: 1.0 to 0.984375 down, 0.5 to 0.515625 up. Down leaves 0 and negative rates
    // alone, and up or doubling from 0 starts at 1/256. Down wins over up, halving over doubling.
    // With 0x9 both changes happen in turn, (0.5 + 1/64) / 2 = 0.2578125, and are applied twice.
    // All these fractions are exact in binary, so plain equality works.
    for (const RateCase& c : {RateCase{0x2, 1.0f, 0.984375f, 1}, RateCase{0x2, 0.0f, 0.0f, 1}, RateCase{0x2, -1.0f, -1.0f, 1},
                              RateCase{0x1, 0.0f, 0.00390625f, 1}, RateCase{0x1, -2.0f, 0.00390625f, 1},
                              RateCase{0x1, 0.5f, 0.515625f, 1}, RateCase{0x3, 0.5f, 0.484375f, 1},
                              RateCase{0x8, 0.5f, 0.25f, 1}, RateCase{0x8, -1.0f, -1.0f, 1}, RateCase{0x4, 0.0f, 0.00390625f, 1},
                              RateCase{0x4, 0.25f, 0.5f, 1}, RateCase{0xC, 0.5f, 0.25f, 1}, RateCase{0x2000, 7.0f, 1.0f, 1},
                              RateCase{0x2001, 0.5f, 1.0f, 2}, RateCase{0x9, 0.5f, 0.2578125f, 2}}) {
        v(key(3), 0, 0, 0, c.from);
        press(c.buttons);
        EXPECT_EQ(rate(), c.to) << std::hex << c.buttons << " from " << c.from;
        expect_applied(c.applied);
    }
}

TEST_F(AnimationViewer, TheHandlerStepsTheAnimationsRunsTheControlsAndWalksByControllerZero) {
    // These three fakes are local to this test because press() has to reach the real controls, and
    // the stick test the real walk.
    testbench::PatchedEntryFake step(s6::animate_model_address, s6::animate_model);
    testbench::PatchedEntryFake controls(s11::run_animation_viewer_controls_address, s11::run_animation_viewer_controls);
    testbench::PatchedEntryFake walk(s11::move_root_by_stick_address, s11::move_root_by_stick);
    step.script_returns({1});
    call(s11::animation_viewer_handler_address, {task, parts}, {});
    ASSERT_EQ(step.calls().size(), 1u);
    EXPECT_EQ(step.calls()[0].a0, parts);
    EXPECT_EQ(step.calls()[0].a1, record);
    ASSERT_EQ(controls.calls().size(), 1u);
    EXPECT_EQ(controls.calls()[0].a0, parts);
    EXPECT_EQ(controls.calls()[0].a1, record + 0x1C);
    EXPECT_EQ(controls.calls()[0].a2, record);
    ASSERT_EQ(walk.calls().size(), 1u);
    EXPECT_EQ(walk.calls()[0].a0, parts);
    EXPECT_EQ(walk.calls()[0].a1, 0u);
}

struct StickCase {
    uint32_t pad;
    uint16_t controller;
    int16_t x, y, camera;
    bool moves;
    float arg_x, arg_y;  // what atan2 sees
    float dx, dz;
    uint16_t yaw;
};

TEST_F(AnimationViewer, TheStickWalksTheRootRelativeToTheCameraBeyondItsDeadZone) {
    // The stick is divided by 20 in whole numbers, with x negated: (40, -25) gives (-2, -1), and
    // 19 gives 0, which is the dead zone. The turn is a = 2048 - camera. Then dx = x cos a + y sin
    // a and dz = y cos a - x sin a, so (-1, 3) at a = 2048 moves by (3, 1). The new yaw is the
    // arctangent's answer plus a.
    const StickCase cases[] = {
        {pad0, 0, 19, -19, 2048, false, 0, 0, 0, 0, 0x1111},
        {pad0, 0, 40, -25, 2048, true, -2.0f, -1.0f, -2.0f, -1.0f, 100},       // a = 0: straight
        {pad1, 1, 20, 60, 0, true, -1.0f, 3.0f, 3.0f, 1.0f, 100 + 2048},       // a = 2048: a quarter turn
        {pad0, 0, -20, 0, 2048 + 4096, true, 1.0f, 0.0f, -1.0f, 0.0f, 100 + 4096},  // a = 4096: a half turn
    };
    for (const StickCase& c : cases) {
        // Clears both records, so a case for one controller can't be moved by the stick left over
        // from an earlier case on the other.
        for (uint32_t a = pad0; a < pad0 + 0x40; a += 4) mem.write_u32(a, 0);
        mem.write_u16(c.pad + 6, static_cast<uint16_t>(c.x));
        mem.write_u16(c.pad + 8, static_cast<uint16_t>(c.y));
        mem.write_u16(game_state + 0x232, static_cast<uint16_t>(c.camera));
        mem.write_f32(kind_of(0) + 0x04, 10.0f);
        mem.write_f32(kind_of(0) + 0x08, 20.0f);
        mem.write_f32(kind_of(0) + 0x0C, 30.0f);
        mem.write_u16(kind_of(0) + 0x12, 0x1111);
        atan.clear_calls();
        atan.script_returns({100});
        // The bit above the low 16 has to be ignored: 0x10001 must still select controller 1. The
        // ranges name the position and the yaw as the memory the walk may change.
        call(s11::move_root_by_stick_address, {parts, uint32_t{c.controller} | 0x10000},
             {{kind_of(0) + 0x04, 12}, {kind_of(0) + 0x12, 2}});
        ASSERT_EQ(atan.calls().size(), c.moves ? 1u : 0u) << c.x << " " << c.y;
        if (c.moves) {
            EXPECT_EQ(atan.calls()[0].f12, c.arg_x);
            EXPECT_EQ(atan.calls()[0].f14, c.arg_y);
        }
        EXPECT_EQ(mem.f32(kind_of(0) + 0x04), 10.0f + c.dx) << c.x << " " << c.y;
        EXPECT_EQ(mem.f32(kind_of(0) + 0x08), 20.0f);
        EXPECT_EQ(mem.f32(kind_of(0) + 0x0C), 30.0f + c.dz) << c.x << " " << c.y;
        EXPECT_EQ(mem.u16(kind_of(0) + 0x12), c.yaw);
    }
}

}  // namespace
}  // namespace actor_parts_test
