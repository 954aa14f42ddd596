// The panel-wipe tasks on the kernel's task walk: a closing panel from 144
// to 0 in 36 frames and the draw hold after it, an opening one from 0 to
// -144, the fields of each variant, the extra object of variant 4, the
// transition flag until the first end, a retried set-up, and variants past 4.
#include "state_fixture.h"
#include "transition_fixture.h"

namespace {

using state_test::game_state;

// A panel's task starts in the handler 0x80131DD0, and each walk() runs one step of it: set-up,
// start, 36 slides, end. The bank with its ids and entries is a small table built in RAM by SetUp,
// from which the set-up fills the object's fields.
constexpr uint32_t extra_descriptor = 0x80178C94;
constexpr uint32_t draw_control = 0x80089354;
constexpr uint32_t bank = 0x80315000, ids = 0x80315100, entries = 0x80315200;

class PanelWipe : public state_test::TransitionTaskTest {
protected:
    void SetUp() override {
        state_test::TransitionTaskTest::SetUp();
        set_up_transitions({.tasks = 12, .objects = 12, .large_records = 4, .small_records = 12});
        mem.write_u32(extra_descriptor + kernel_test::object_descriptor::id, 0x99);
        mem.write_u16(extra_descriptor + kernel_test::object_descriptor::kind, 12);
        // The three scales differ so that a wrong pick shows: variants 1 and 3 take 1.25, variant
        // 0 takes 2.5 and variant 2 takes 3.75.
        mem.write_f32(0x8018D754, 1.25f);
        mem.write_f32(0x8018D758, 2.5f);
        mem.write_f32(0x8018D75C, 3.75f);
        mem.write_u32(0x80171CEC + 4 * 5, bank);
        mem.write_u32(bank + 0, ids);
        mem.write_u32(bank + 4, entries);
        mem.write_u16(ids + 0, 0x0310);
        mem.write_u16(ids + 2, 0x0311);
        // The words run 0x06000100, 0x06000110, 0x06000120, 0x06000130. Variants 0 to 3 are
        // expected to pick entries 0, 2, 1 and 3, so the order is not that of the variants.
        for (uint32_t e = 0; e < 4; ++e) mem.write_u32(entries + 4 * e, 0x06000100 + 0x10 * e);
        mem.write_u16(draw_control, 0);
    }
    // The variant and direction must be in the task before its first walk, since the set-up
    // depends on them. Direction 0 closes and 1 opens.
    uint32_t panel(int16_t variant, int16_t direction) {
        const uint32_t t = root_task(10 + static_cast<uint32_t>(tasks_.size()), 0x300, 0x80131DD0);
        mem.write_u16(t + 0x98, static_cast<uint16_t>(variant));
        mem.write_u16(t + 0x92, static_cast<uint16_t>(direction));
        tasks_.push_back(t);
        return t;
    }
    // Follows the task's object at +0x24 to its record at +0x30. It may be used only after a
    // set-up that linked an object; for variant 4 the first pointer stays 0.
    uint32_t kind_of(uint32_t task) const { return mem.u32(mem.u32(task + 0x24) + 0x30); }
    float x_of(uint32_t task) const { return mem.f32(kind_of(task) + 0x04); }
    std::vector<uint32_t> tasks_;
};

TEST_F(PanelWipe, ClosingVariantZeroSlidesFrom144ToZeroIn36FramesThenHoldsTheDrawing) {
    const uint32_t t = panel(0, 0);
    walk();  // set-up
    ASSERT_NE(mem.u32(t + 0x24), 0u);
    EXPECT_EQ(x_of(t), 144.0f);
    EXPECT_EQ(mem.u8(game_state + 0x164), 1);
    EXPECT_EQ(mem.u16(game_state + 0x168), 1u);
    walk();  // start
    // The counter runs through 0 down to -1, so a start value of 35 gives 36 slides of 4 each, and
    // 144 - 36 * 4 = 0. The task ends one walk after the last slide, not during it.
    EXPECT_EQ(mem.u16(t + 0x90), 35u);
    for (int frame = 1; frame <= 36; ++frame) {
        walk();
        EXPECT_EQ(x_of(t), 144.0f - 4.0f * static_cast<float>(frame)) << frame;
    }
    EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x90)), -1);
    EXPECT_TRUE(alive(t));
    walk();  // end
    EXPECT_FALSE(alive(t));
    EXPECT_EQ(mem.u8(game_state + 0x164), 0);
    EXPECT_EQ(mem.u16(draw_control), 2u);
}

TEST_F(PanelWipe, OpeningVariantTwoSlidesFromZeroToMinus144AndLeavesTheDrawing) {
    const uint32_t t = panel(2, 1);
    mem.write_u16(draw_control, 0);
    walk();
    EXPECT_EQ(x_of(t), 0.0f);
    walk();
    for (int frame = 1; frame <= 36; ++frame) {
        walk();
        EXPECT_EQ(x_of(t), -4.0f * static_cast<float>(frame)) << frame;
    }
    walk();
    EXPECT_FALSE(alive(t));
    EXPECT_EQ(mem.u16(draw_control), 0u);
}

struct VariantCase {
    int16_t variant;
    uint32_t key, display_data, entry_word;
    float scale, x, z;
    uint32_t render_word;  // after set-up, from 0x21
};
class PanelVariants : public PanelWipe, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(PanelVariants, SetUpWritesTheVariantsFields) {
    const VariantCase& c = GetParam();
    const uint32_t t = panel(c.variant, 0);
    walk();
    const uint32_t object = mem.u32(t + 0x24);
    const uint32_t kind = mem.u32(object + 0x30);
    EXPECT_EQ(mem.u16(object + 0x28), 1u);
    EXPECT_EQ(mem.u32(object + 0x24), c.key);
    for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(kind + o), c.scale) << o;
    EXPECT_EQ(mem.u32(kind + 0x28), c.entry_word);
    EXPECT_EQ(mem.u16(kind + 0x2C), 0x0311u);
    EXPECT_EQ(mem.u32(kind + 0x30), c.display_data);
    EXPECT_EQ(mem.f32(kind + 0x04), c.x);
    EXPECT_EQ(mem.f32(kind + 0x08), 7.0f);
    EXPECT_EQ(mem.f32(kind + 0x0C), c.z);
    EXPECT_EQ(mem.u16(kind + 0x12), 0x1000u);
    // For a nonzero render_word only bit 0x1000 is compared; for 0 the whole word must be 0.
    EXPECT_EQ(mem.u32(kind + 0x24) & 0x1000, c.render_word & 0x1000);
    if (c.render_word == 0) {
        EXPECT_EQ(mem.u32(kind + 0x24), 0u);
    }
    EXPECT_EQ(mem.u32(t + 0x2C) & 0x20, 0x20u);
    // The task's own position and step are the same in all four cases, 144 and -4. For variants 2
    // and 3 the object's x has the opposite sign, -144.
    EXPECT_EQ(mem.u16(t + 0x94), 144u);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x96)), -4);
    EXPECT_EQ(mem.u32(t + 0x1C), 0x8013222Cu);
}
INSTANTIATE_TEST_SUITE_P(
    Variants, PanelVariants,
    ::testing::Values(VariantCase{0, 0x80000000, 0xC017B2A0, 0x06000100, 2.5f, 144.0f, 60.0f, 0x1000},
                      VariantCase{1, 0x80000100, 0xC017AE58, 0x06000120, 1.25f, 144.0f, 110.0f, 0},
                      VariantCase{2, 0x80000000, 0xC017B2A0, 0x06000110, 3.75f, -144.0f, 60.0f, 0x1000},
                      VariantCase{3, 0x80000100, 0xC017AE58, 0x06000130, 1.25f, -144.0f, 110.0f, 0}));

// The object goes to the task stored at game_state + 0x54, so the panel's own object pointer stays
// 0. The 40 further walks outlast the 39 that a sliding panel takes from set-up to end, which
// shows that this one neither ends nor raises the flag.
TEST_F(PanelWipe, VariantFourAddsItsObjectElsewhereAndNeverSlides) {
    const uint32_t host = root_task(5, 0x400);
    mem.write_u32(game_state + 0x54, host);
    const uint32_t t = panel(4, 0);
    walk();
    EXPECT_EQ(mem.u32(t + 0x24), 0u);
    ASSERT_NE(mem.u32(host + 0x24), 0u);
    EXPECT_EQ(mem.u16(mem.u32(host + 0x24) + 0x20), 0x99u);
    EXPECT_EQ(mem.u32(t + 0x1C), 0x8013234Cu);
    EXPECT_EQ(mem.u8(game_state + 0x164), 0);
    for (int i = 0; i < 40; ++i) walk();
    EXPECT_TRUE(alive(t));
    EXPECT_EQ(mem.u8(game_state + 0x164), 0);
}

TEST_F(PanelWipe, TheTransitionFlagStaysUntilTheFirstEnd) {
    const uint32_t a = panel(0, 0);
    walk();
    const uint32_t b = panel(1, 0);
    // The 37 walks are a's start and 36 slides, and for b its set-up, start and 35 slides. The
    // next walk ends a while b makes its last slide, so the flag drops although b is still alive.
    for (int i = 0; i < 37; ++i) {  // a's start and slides, b's set-up, start and slides
        walk();
        EXPECT_EQ(mem.u8(game_state + 0x164), 1) << i;
    }
    walk();  // a ends
    EXPECT_FALSE(alive(a));
    EXPECT_TRUE(alive(b));
    EXPECT_EQ(mem.u8(game_state + 0x164), 0) << "cleared by the first end";
}

TEST_F(PanelWipe, WithoutAFreeObjectTheSetUpRunsAgainNextFrame) {
    std::vector<uint32_t> fillers;
    const uint32_t holder = root_task(2, 0x500);
    // Takes objects until none is left, so the set-up cannot get one. It must then keep its
    // handler and leave the flag at 0; freeing a single object is enough for the next walk to
    // succeed.
    for (uint32_t o; (o = object(holder, 1, 12)) != 0;) fillers.push_back(o);
    const uint32_t t = panel(1, 0);
    walk();
    EXPECT_EQ(mem.u32(t + 0x1C), 0x80131DD0u);
    EXPECT_EQ(mem.u8(game_state + 0x164), 0);
    destroy_object(fillers.back());
    walk();
    EXPECT_EQ(mem.u32(t + 0x1C), 0x8013222Cu);
}

// 5 is the first value past the known variants. The task ends in its first walk and never raises
// the transition flag.
TEST_F(PanelWipe, AVariantPastFourEndsItsTask) {
    const uint32_t t = panel(5, 0);
    walk();
    EXPECT_FALSE(alive(t));
    EXPECT_EQ(mem.u8(game_state + 0x164), 0);
}

}  // namespace
