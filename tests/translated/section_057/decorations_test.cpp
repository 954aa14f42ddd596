// The title's decoration tasks on the task walk: the glow trio and its
// colour cycle, the pulse set behind its resource load, the scrolling
// columns and the panels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "testbench/section57.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;

constexpr uint32_t game_state = 0x801BBBF0;

// Fixture that boots the task system and loads what the set-ups read: two banks and seven
// constants. Its helpers follow a task to its drawn objects and from each object to the record
// holding position, scale and colours.
class Decorations : public testbench::Section57Test {
protected:
    void SetUp() override {
        Section57Test::SetUp();
        boot();
        // The glow trio and the panels take their entries from bank 552, and the pulse pieces come
        // from bank 3.
        bank(552, 55, 56);
        bank(3, 30, 31);
        // All seven values differ, so an expected scale shows which constant was read: the glow
        // uses the first five, the pulse set 7.5 and the columns 8.75. Each is a multiple of a
        // quarter, so comparing with == is exact.
        const float k[] = {1.25f, 2.5f, 3.75f, 5.0f, 6.25f, 7.5f, 8.75f};
        for (uint32_t i = 0; i < 7; ++i) mem.write_f32(0x801CF27C + 4 * i, k[i]);
    }
    std::vector<uint32_t> objects(uint32_t task) const {
        std::vector<uint32_t> p;
        // Walks the list that starts at task +0x24 and links through +0x10. The limit of 64 ends
        // the walk if a damaged list loops back on itself.
        for (uint32_t o = mem.u32(task + 0x24); o != 0 && p.size() < 64; o = mem.u32(o + 0x10)) p.push_back(o);
        return p;
    }
    uint32_t record(uint32_t o) const { return mem.u32(o + 0x30); }
    std::vector<float> vec(uint32_t at) const { return {mem.f32(at), mem.f32(at + 4), mem.f32(at + 8)}; }
};

TEST_F(Decorations, GlowTrioAndItsColourCycle) {
    const uint32_t t = create_root_task(s57::deco_glow_setup_address);
    frame();
    ASSERT_EQ(handler_of(t), s57::deco_glow_cycle_address);
    const auto o = objects(t);
    ASSERT_EQ(o.size(), 3u);
    EXPECT_EQ(mem.u32(record(o[0]) + 0x24) & 0xFF, 20u) << "the render set-up's code";
    // The word packs the bank in the upper half and the entry in the next byte: 552 is 0x228 and
    // 43 is 0x2B, giving 0x02282B00.
    EXPECT_EQ(mem.u32(record(o[0]) + 0x28), 0x10000u * 552 + 0x100 * 43) << "bank 552 entry 43";
    EXPECT_EQ(vec(record(o[0]) + 0x18), (std::vector<float>{1.25f, 1.25f, 1.25f}));
    EXPECT_EQ(vec(record(o[1]) + 0x04), (std::vector<float>{-500.0f, 200.0f, 0.0f}));
    EXPECT_EQ(vec(record(o[1]) + 0x18), (std::vector<float>{2.5f, 3.75f, 2.5f}));
    EXPECT_EQ(mem.u16(record(o[1]) + 0x12), 6144u);
    const uint32_t r2 = record(o[2]);
    // Only these two bits are tested; the mask hides the others, so the check does not depend on
    // them.
    EXPECT_EQ(mem.u32(r2 + 0x24) & 0x4100, 0x4100u);
    EXPECT_EQ(mem.u32(r2 + 0x30), 0xC01CC8D8u);
    EXPECT_EQ(vec(r2 + 0x04), (std::vector<float>{-500.0f, 190.0f, 0.0f}));
    EXPECT_EQ(vec(r2 + 0x18), (std::vector<float>{5.0f, 6.25f, 5.0f}));
    EXPECT_EQ(mem.u32(r2 + 0x48), 0x904030FFu);
    EXPECT_EQ(mem.u32(r2 + 0x4C), 0x0000FFFFu);
    std::vector<uint32_t> greens;
    // The green byte goes up by one on every third frame. From 254 it reaches 255 on frame 3,
    // wraps to 0 on frame 6 and becomes 1 on frame 9, so nine frames cover the wrap.
    mem.write_u8(r2 + 0x4D, 254);
    for (int i = 1; i <= 9; ++i) {
        frame();
        greens.push_back(mem.u8(r2 + 0x4D));
    }
    EXPECT_EQ(greens, (std::vector<uint32_t>{254, 254, 255, 255, 255, 0, 0, 0, 1}));
}

TEST_F(Decorations, PulseSetWaitsForItsResourceAndCreatesItsPiecesOnce) {
    auto load = patched(s11::request_resource_load_checked_address);
    // The set-up asks again each frame while it gets 0. Two frames therefore leave it without
    // objects and the third, answered with 1, creates the pieces, which makes three calls in all.
    load->script_returns({0, 0}, 1);
    // The table holds seven rows of five floats. Piece 2 reads row 2, from index 10: position
    // 10.5, 11.5, 12.5 and scales 13.5, 14.5, while its third scale comes from the fixture's
    // constants.
    for (uint32_t i = 0; i < 35; ++i) mem.write_f32(0x801CCA48 + 4 * i, static_cast<float>(i) + 0.5f);
    const uint32_t t = create_root_task(s57::deco_pulse_setup_address);
    frame();
    frame();
    EXPECT_TRUE(objects(t).empty());
    EXPECT_EQ(handler_of(t), s57::deco_pulse_setup_address);
    frame();
    EXPECT_EQ(handler_of(t), s57::deco_pulse_update_address);
    ASSERT_EQ(load->calls().size(), 3u);
    EXPECT_EQ((std::vector<uint32_t>{load->calls()[0].a0, load->calls()[0].a1, load->calls()[0].a2}),
              (std::vector<uint32_t>{t, 116, 0}));
    const auto o = objects(t);
    ASSERT_EQ(o.size(), 7u);
    for (uint32_t i = 0; i < 7; ++i) {
        const uint32_t r = record(o[i]);
        const float b = 5.0f * static_cast<float>(i) + 0.5f;
        EXPECT_EQ(vec(r + 0x04), (std::vector<float>{b, b + 1, b + 2})) << i;
        EXPECT_EQ(vec(r + 0x18), (std::vector<float>{b + 3, b + 4, 7.5f})) << i;
        EXPECT_EQ(mem.u32(r + 0x24) & 0xFF, 18u);
        EXPECT_EQ(mem.u16(r + 0x12), 2048u);
        EXPECT_EQ(mem.u32(r + 0x28), 0x10000u * 3 + 0x100 * 4) << "bank 3 entry 4";
    }
    // The update: one blend and six alpha pulses.
    auto blend = patched(s11::blend_object_colors_address);
    auto pulse = patched(s11::pulse_object_alpha_address);
    frame();
    ASSERT_EQ(blend->calls().size(), 1u);
    const auto& b = blend->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{b.a0, b.a1, b.a2, b.a3, b.stack[0], b.stack[1], b.stack[2]}),
              (std::vector<uint32_t>{o[0], 416, 0, 3, 33, 34, 34}));
    ASSERT_EQ(pulse->calls().size(), 6u);
    // Each row gives the object's index, then the second and third arguments of the pulse call.
    // Object 0 is absent because it gets the blend instead.
    const uint32_t expected[6][3] = {{1, 192, 1}, {2, 160, 2}, {3, 0, 2}, {4, 128, 3}, {5, 0, 3}, {6, 0, 3}};
    for (uint32_t i = 0; i < 6; ++i) {
        const auto& p = pulse->calls()[i];
        EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1 & 0xFFFF, p.a2}),
                  (std::vector<uint32_t>{o[expected[i][0]], expected[i][1], expected[i][2]}));
    }
    pulse.reset();
    blend.reset();
}

TEST_F(Decorations, ScrollingColumnsRiseWrapAndTurn) {
    // The three bytes become the upper bytes of the colour word: 11, 22 and 33 are 0x0B, 0x16 and
    // 0x21. The last byte, 0x61, does not come from them.
    mem.write_bytes(game_state + 0xF32, {11, 22, 33});
    const uint32_t t = create_root_task(s57::deco_scroll_setup_address);
    frame();
    ASSERT_EQ(handler_of(t), s57::deco_scroll_update_address);
    const auto o = objects(t);
    ASSERT_EQ(o.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(vec(record(o[i]) + 0x04), (std::vector<float>{0.0f, -160.0f * static_cast<float>(i), 0.0f}));
        EXPECT_EQ(vec(record(o[i]) + 0x18), (std::vector<float>{8.75f, 8.75f, 8.75f}));
        EXPECT_EQ(mem.u32(record(o[i]) + 0x4C), 0x0B162161u);
        EXPECT_EQ(mem.u32(record(o[i]) + 0x24) & 0xFF, 21u);
    }
    // One frame adds 0.625, which gives 170.125 and passes the upper limit. The column is then
    // placed at exactly -310, so the overshoot is dropped and not carried over; the column at 100
    // merely rises to 100.625.
    mem.write_f32(record(o[0]) + 0x08, 169.5f);
    // The halfword grows by 16 a frame and wraps as a signed value: 32760 + 16 is 32776, which
    // reads back as -32760.
    mem.write_u16(record(o[0]) + 0x12, 32760);
    mem.write_f32(record(o[1]) + 0x08, 100.0f);
    frame();
    EXPECT_EQ(mem.f32(record(o[0]) + 0x08), -310.0f);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(record(o[0]) + 0x12)), -32760);
    EXPECT_EQ(mem.f32(record(o[1]) + 0x08), 100.625f);
    EXPECT_EQ(mem.u16(record(o[1]) + 0x12), 16u);
}

TEST_F(Decorations, PanelsAreTwelveSpritesInTwoColumns) {
    auto spawn = patched(s11::spawn_bank_object_address);
    auto colours = patched(s11::set_indexed_object_colors_address);
    // The task is created without a handler and the set-up is called directly, so the handler read
    // afterwards can only be the one that the set-up installed.
    const uint32_t t = create_root_task(0);
    call(s57::deco_panels_setup_address, {t, uint32_t{0x8008DA88}});
    ASSERT_EQ(spawn->calls().size(), 12u);
    const uint32_t entries[] = {39, 39, 39, 39, 40, 41};
    for (uint32_t i = 0; i < 12; ++i) {
        const auto& c = spawn->calls()[i];
        // The first six panels stand at x 29 and the other six at x 163, both columns stepping
        // down by 16 from y 64. Panel 7, for example, is at x 163, y 80 with entry 39.
        EXPECT_EQ((std::vector<uint32_t>{c.a2, c.a3, c.stack[0], c.stack[1], c.stack[2], c.stack[5], c.stack[6], c.stack[7]}),
                  (std::vector<uint32_t>{102, i < 6 ? 29u : 163u, 64 + 16 * (i % 6), 128, 16, 255, 552, entries[i % 6]}))
            << i;
        EXPECT_EQ((std::vector<uint32_t>{colours->calls()[i].a1, colours->calls()[i].a2}), (std::vector<uint32_t>{2, 15}));
    }
    EXPECT_EQ(handler_of(t), s57::menu_idle_handler_801C3934_address);
    // Both patches have to go before the second half, since a patched spawner only records its
    // calls and would leave the new task with no objects to count.
    colours.reset();
    spawn.reset();
    // With the real spawner the twelve panels are drawn in pass 256.
    const uint32_t real = create_root_task(s57::deco_panels_setup_address, 0x803400A0);
    frame();
    const auto o = objects(real);
    ASSERT_EQ(o.size(), 12u);
    for (uint32_t p : o) EXPECT_EQ(mem.u16(p + 0x28), 256u);
}

}  // namespace
