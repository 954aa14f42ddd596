// The effect tasks: the set-up builds one object keyed 0x80000600 at the
// spawner's place with scale (s, s, 1.0), the effect colours and display, the
// model of bank 3 entry 2 and bank 733's first model address (entry 0 for the
// one-shot kind, 20 for the loop), then installs the animation with its
// counter at 0; the loop shows entry n mod 8 of its list on frame n.
#include <gtest/gtest.h>

#include "scene147_fixture.h"

namespace {

using namespace scene147_test;

class Scene147Effects : public Scene147Test {};

TEST_F(Scene147Effects, SetupsBuildTheEffectObject) {
    struct Case {
        uint32_t setup, first_entry, next;
    };
    const Case cases[] = {{s147::scene147_setup_effect_once_address, 0, s147::scene147_effect_frame_step_address},
                          {s147::scene147_setup_effect_loop_address, 20, s147::scene147_effect_loop_frames_address}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_entry);
        more->bank_entry.clear_calls();
        more->model_address.clear_calls();
        const uint32_t t = spawn(c.setup);
        mem.write_f32(t + 0x90, 12.5f);
        mem.write_f32(t + 0x94, -3.0f);
        mem.write_f32(t + 0x98, 40.25f);
        mem.write_f32(t + 0x9C, 0.3f);
        mem.write_u16(t + 0x3C, 77);
        frame();
        ASSERT_EQ(object_count(t), 1u);
        EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000600u);
        const uint32_t r = scenery(t, 0);
        EXPECT_EQ(mem.u32(r + 0x24), 0x60300u);
        EXPECT_EQ(mem.u32(r + 0x30), 0x80246990u | 0x40000000u);
        EXPECT_EQ((std::vector<float>{mem.f32(r + 0x04), mem.f32(r + 0x08), mem.f32(r + 0x0C)}),
                  (std::vector<float>{12.5f, -3.0f, 40.25f}));
        EXPECT_EQ((std::vector<float>{mem.f32(r + 0x18), mem.f32(r + 0x1C), mem.f32(r + 0x20)}),
                  (std::vector<float>{0.3f, 0.3f, 1.0f}));
        EXPECT_EQ(mem.u32(r + 0x48), 0xFFFF0CFFu);
        EXPECT_EQ(mem.u8(r + 0x4C), 216u);
        EXPECT_EQ(mem.u8(r + 0x4D), 32u);
        EXPECT_EQ(mem.u8(r + 0x4E), 0u);
        ASSERT_EQ(more->bank_entry.calls().size(), 1u);
        const auto& b = more->bank_entry.calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{b.a0, b.a1, b.a2, b.a3}), (std::vector<uint32_t>{t, 0, 3, 2}));
        ASSERT_EQ(more->model_address.calls().size(), 1u);
        const auto& m = more->model_address.calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a2, m.a3, m.stack[0]}),
                  (std::vector<uint32_t>{t, 733, c.first_entry, 0, 0}));
        EXPECT_EQ(mem.u16(t + 0x3C), 0u);
        EXPECT_EQ(handler(t), c.next);
        retire(t);
    }
}

TEST_F(Scene147Effects, TheLoopShowsItsEightEntriesInTurn) {
    const int16_t list[8] = {21, 22, 23, -1, 25, 26, 27, 28};
    for (uint32_t i = 0; i < 8; ++i) mem.write_u16(0x802473F0 + 2 * i, static_cast<uint16_t>(list[i]));
    const uint32_t t = spawn(s147::scene147_effect_loop_frames_address);
    frames(18);
    ASSERT_EQ(more->model_address.calls().size(), 18u);
    for (uint32_t n = 0; n < 18; ++n) {
        const auto& m = more->model_address.calls()[n];
        EXPECT_EQ(m.a0, t);
        EXPECT_EQ(m.a1, 733u);
        EXPECT_EQ(static_cast<int32_t>(m.a2), list[n % 8]) << n;
        EXPECT_EQ(m.a3, 0u);
        EXPECT_EQ(m.stack[0], 0u);
    }
    EXPECT_EQ(mem.u16(t + 0x3C), 18u);
    EXPECT_EQ(handler(t), s147::scene147_effect_loop_frames_address);  // never destroyed by the module
    retire(t);
}

}  // namespace
