// The title logo and banner on the task walk with the real sprite spawner:
// the pieces' layout, the fade-ins, the flash, the slide and the final layout.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "testbench/section57.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"

namespace {

namespace f = testbench::section57_fixture;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;

// The tests work in two ways. To check the layout, a setup handler is called on a bare address
// while the spawner is recorded. To check the movement, a root task runs on the walk with the real
// spawner, and the positions and alphas are read back from its pieces.
class TitleLogo : public testbench::Section57Test {
protected:
    void SetUp() override {
        Section57Test::SetUp();
        boot();
    }
    // The pieces of a task in list order.
    std::vector<uint32_t> pieces(uint32_t task) const {
        std::vector<uint32_t> p;
        // The list starts at offset 0x24 of the task and is linked through offset 0x10 of each
        // piece. The limit of 64 ends the walk if the links form a loop.
        for (uint32_t o = mem.u32(task + 0x24); o != 0 && p.size() < 64; o = mem.u32(o + 0x10)) p.push_back(o);
        return p;
    }
    // The draw record starts with x and y as signed halfwords. Its first colour is the word at 8,
    // so the alpha, the last byte of that word, is at 0x0B.
    uint32_t record(uint32_t piece) const { return mem.u32(piece + 0x30); }
    int16_t x(uint32_t piece) const { return static_cast<int16_t>(mem.u16(record(piece))); }
    int16_t y(uint32_t piece) const { return static_cast<int16_t>(mem.u16(record(piece) + 2)); }
    uint32_t alpha(uint32_t piece) const { return mem.u8(record(piece) + 0x0B); }
};

TEST_F(TitleLogo, SetUpSpawnsTheGridAndTheStripHidden) {
    auto spawn = patched(s11::spawn_bank_object_address);
    auto colours = patched(s11::set_indexed_object_colors_address);
    call(s57::logo_setup_address, {uint32_t{0x803B0000}, uint32_t{0x8008DA88}});
    // Twelve grid pieces come first, then nine strip pieces. Later code finds both groups by their
    // first piece, so this order matters.
    ASSERT_EQ(spawn->calls().size(), 21u);
    ASSERT_EQ(colours->calls().size(), 21u);
    for (uint32_t i = 0; i < 21; ++i) {
        const auto& c = spawn->calls()[i];
        const bool grid = i < 12;
        const uint32_t k = grid ? i : i - 12;
        const std::vector<uint32_t> expected =
            grid ? std::vector<uint32_t>{0x66, 24 + 64 * (k % 4), 56 + 32 * (k / 4), 64, 32, 0, 0, 255, 552, 9 + k}
                 : std::vector<uint32_t>{0x66, 24 + 32 * k, 72, k == 8 ? 16u : 32u, 64, 0, 0, 0, 552, k};
        EXPECT_EQ((std::vector<uint32_t>{c.a2, c.a3, c.stack[0], c.stack[1], c.stack[2], c.stack[3], c.stack[4],
                                         c.stack[5], c.stack[6], c.stack[7]}),
                  expected)
            << i;
        EXPECT_EQ(c.a0, 0x803B0000u);
        EXPECT_EQ(colours->calls()[i].a1, grid ? 1u : 13u);
        EXPECT_EQ(colours->calls()[i].a2, grid ? 31u : 13u);
    }
    EXPECT_EQ(handler_of(0x803B0000), s57::logo_fade_in_address);
}

TEST_F(TitleLogo, TheStripAppearsOnThe182ndFrameAndTheGridWithTheFlash) {
    const uint32_t logo = create_root_task(s57::logo_setup_address);
    // start_logo_flash is called further down without a task argument, so the logo has to be named
    // in this word beforehand.
    mem.write_u32(f::title_logo_task, logo);
    frame();
    const auto p = pieces(logo);
    ASSERT_EQ(p.size(), 21u);
    // Index 12 is the first strip piece, because the list keeps the order of spawning.
    EXPECT_EQ(mem.u32(f::logo_grid_first), p[0]);
    EXPECT_EQ(mem.u32(f::logo_strip_first), p[12]);
    for (uint32_t o : p) {
        EXPECT_EQ(alpha(o), 0u);
        EXPECT_EQ(mem.u16(o + 0x28), 0x100u);
    }
    int first_visible = 0;
    // Counts the frames after the one that ran the setup, and stops at the first in which the
    // strip shows.
    for (int i = 1; i <= 300 && first_visible == 0; ++i) {
        frame();
        if (alpha(p[12]) != 0) first_visible = i;
    }
    EXPECT_EQ(first_visible, 182);
    EXPECT_EQ(alpha(p[20]), 3u);
    // The first visible frame brought alpha 3. With 84 more steps of 3 it reaches 85 * 3 = 255.
    for (int i = 0; i < 84; ++i) frame();
    EXPECT_EQ(alpha(p[12]), 255u) << "opaque 85 frames after it appeared";
    EXPECT_EQ(alpha(p[0]), 0u) << "the grid waits for the flash";
    // The flash: 16 frames of +12 on the grid and the first four strip pieces, then the settle.
    EXPECT_EQ(call_u32(s57::start_logo_flash_address), 1u);
    for (int i = 0; i < 16; ++i) frame();
    // 16 * 12 = 192, reached by the first and the last grid piece together.
    EXPECT_EQ(alpha(p[0]), 192u);
    EXPECT_EQ(alpha(p[11]), 192u);
    EXPECT_EQ(handler_of(logo), s57::logo_flash_settle_address);
    for (int i = 0; i < 32; ++i) frame();
    EXPECT_EQ(handler_of(logo), s57::logo_flash_done_address);
}

TEST_F(TitleLogo, TheSlideTakesNineFramesFrom56To20ThenTheFinalLayout) {
    const uint32_t logo = create_root_task(s57::logo_setup_address);
    frame();
    const auto p = pieces(logo);
    // Palette entries 13, 29, 30 and 31 as sentinels {index, index + 1, index + 2, index + 3}.
    for (uint8_t e : {uint8_t{13}, uint8_t{29}, uint8_t{30}, uint8_t{31}})
        mem.write_bytes(0x801819E8 + 4 * e, {e, static_cast<uint8_t>(e + 1), static_cast<uint8_t>(e + 2), static_cast<uint8_t>(e + 3)});
    // Skips the fades and starts the slide from the positions the setup gave: 56 for the top grid
    // line and 72 for the strip.
    call(s6::set_task_handler_address, {logo, s57::logo_slide_up_address});
    std::vector<int> tops;
    for (int i = 0; i < 9; ++i) {
        frame();
        tops.push_back(y(p[0]));
    }
    // Each frame takes off 4, so nine frames take off 36: the grid goes from 56 to 20 and the
    // strip from 72 to 36.
    EXPECT_EQ(tops, (std::vector<int>{52, 48, 44, 40, 36, 32, 28, 24, 20}));
    EXPECT_EQ(y(p[4]), 52);
    EXPECT_EQ(y(p[12]), 36);
    // Reaching 20 doesn't end the slide at once. The tenth frame switches the handler and the
    // eleventh writes the final layout.
    EXPECT_EQ(handler_of(logo), s57::logo_slide_up_address);
    frame();
    EXPECT_EQ(handler_of(logo), s57::logo_final_layout_address);
    frame();
    EXPECT_EQ(handler_of(logo), s57::logo_layout_done_address);
    for (uint32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(x(p[i]), static_cast<int>(24 + 64 * (i % 4))) << i;
        EXPECT_EQ(y(p[i]), static_cast<int>(20 + 32 * (i / 4))) << i;
    }
    for (uint32_t k = 0; k < 9; ++k) {
        EXPECT_EQ(x(p[12 + k]), static_cast<int>(24 + 32 * k));
        EXPECT_EQ(y(p[12 + k]), 36);
    }
    // Colours 1 and 2 of the grid from palette 31 and 13, of the strip from 29 and 30.
    EXPECT_EQ(mem.u32(record(p[5]) + 0x08), 0x1F202122u);
    // Each sentinel reads back as one big-endian word: entry 13 holds the bytes 13, 14, 15 and 16,
    // which give 0x0D0E0F10. A wrong index would show in the first byte.
    EXPECT_EQ(mem.u32(record(p[5]) + 0x0C), 0x0D0E0F10u);
    EXPECT_EQ(mem.u32(record(p[13]) + 0x08), 0x1D1E1F20u);
    EXPECT_EQ(mem.u32(record(p[13]) + 0x0C), 0x1E1F2021u);
}

TEST_F(TitleLogo, TheBannerAppearsOnIts52ndFrameAndStaysOpaque) {
    auto spawn = patched(s11::spawn_bank_object_address);
    auto colours = patched(s11::set_indexed_object_colors_address);
    call(s57::banner_setup_address, {uint32_t{0x803B0000}, uint32_t{0x8008DA88}});
    ASSERT_EQ(spawn->calls().size(), 5u);
    for (uint32_t k = 0; k < 5; ++k) {
        const auto& c = spawn->calls()[k];
        // Five pieces side by side from x = 16, the last half as wide: k = 4 is at 16 + 256 = 272
        // and 32 wide.
        EXPECT_EQ((std::vector<uint32_t>{c.a3, c.stack[0], c.stack[1], c.stack[2], c.stack[6], c.stack[7]}),
                  (std::vector<uint32_t>{16 + 64 * k, 188, k == 4 ? 32u : 64u, 32, 552, 21 + k}));
    }
    for (uint32_t k = 0; k < 5; ++k)
        EXPECT_EQ((std::vector<uint32_t>{colours->calls()[k].a1, colours->calls()[k].a2}), (std::vector<uint32_t>{1, 0}));
    colours.reset();  // patched entries go back in the reverse order
    spawn.reset();
    const uint32_t banner = create_root_task(s57::banner_setup_address);
    frame();
    const auto p = pieces(banner);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(mem.u32(f::logo_banner_first), p[0]);
    int first_visible = 0;
    for (int i = 1; i <= 200 && first_visible == 0; ++i) {
        frame();
        if (alpha(p[4]) != 0) first_visible = i;
    }
    EXPECT_EQ(first_visible, 52);
    // Long enough for an alpha that didn't stop at 255 to wrap, or for the counter to run well
    // past 51.
    for (int i = 0; i < 200; ++i) frame();
    EXPECT_EQ(alpha(p[0]), 255u);
    EXPECT_EQ(mem.u16(banner + 0x3C), 51u) << "the count stops once past 50";
}

}  // namespace
