// The platform set piece's entry: the scatter pieces and the platform point,
// the idle path, the ride's set-up with its objects, player, camera and
// colour preset, and the per-frame sync.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene38_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/section_011.h"

namespace {

using namespace scene38_test;
using testbench::PatchedEntryFake;

namespace pl {
// Steps a spawned task through its handlers by frame() or call_state() and compares guest memory
// and the recorded service calls with expected values. The path forks on flag 317 during the first
// frame, so a test has to set the flag before that frame. The fixture plants recognisable numbers
// in the module's data and replaces two bank lookups with fakes, so an expected height or address
// can be traced back to its source. The ride test carries its state on: its sync checks work on
// the task that the set-up has just built.
constexpr uint32_t start = 0x80241A60;
constexpr uint32_t setup_idle = 0x80241BC4;
constexpr uint32_t idle = 0x80241C28;
constexpr uint32_t setup = 0x80241C34;
constexpr uint32_t intro = 0x8024245C;
constexpr uint32_t sync = 0x80243CC0;
constexpr uint32_t point = 0x8025DDA0;
}  // namespace pl

constexpr uint32_t overlay17_flag = 0x8021B0E4;

class Scene38Platform : public Scene38Test {
protected:
    void SetUp() override {
        Scene38Test::SetUp();
        mem.write_u32(gs + 0x44, parent);  // the layer-3 parent of the scatter pieces
        data.task_descriptor(base + 0x17CE4, 0x3C0, 5, m38::walkup_idle);
        for (uint32_t b : {771u, 772u, 762u, 760u}) write_bank(b, static_cast<uint16_t>(b), static_cast<uint16_t>(b + 1), 20);
        // Eleven different heights, 100.0 to 110.0, make a read from the wrong word visible.
        // Module offset 0x1BDE4 is word 7 and so gives 107.0, and placed object i is expected at
        // 101 + i, the value of word i + 1.
        for (uint32_t i = 0; i < 11; ++i) data.f32(base + 0x1BDC8 + 4 * i, 100.0f + static_cast<float>(i));
        data.u32(base + 0x1BEAC, 0x43E10000);
        // Distinct bytes that the set-up must copy into object 0's record before the preset
        // overwrites them.
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(gs + 0xF32 + i, static_cast<uint8_t>(0x31 + i));
        entries = std::make_unique<PatchedEntryFake>(velquora::section_11::get_bank_entry_address_address,
                                                     velquora::section_11::get_bank_entry_address);
        // The fake returns an address made from its arguments, bank in r4 and entry in r5. Bank
        // 762 with entry 8 gives 0x80700000 + 0x2FA00 + 8 = 0x8072FA08, so the stored word tells
        // which pair was asked for.
        entries->on_call([](uint8_t*, zephr_context* x) {
            x->r2 = static_cast<int32_t>(0x80700000u + 0x100u * static_cast<uint32_t>(x->r4) + static_cast<uint32_t>(x->r5));
        });
        resolve = std::make_unique<PatchedEntryFake>(velquora::section_11::resolve_bank_entry_address_address,
                                                     velquora::section_11::resolve_bank_entry_address);
        // This lookup delivers its result through the pointer in r5 instead of r2, with the bank
        // in r6 and the entry in r7. It uses the same formula, so both fakes agree on an address.
        resolve->on_call([](uint8_t* rdram, zephr_context* x) {
            zephr::store_u32(rdram, static_cast<uint32_t>(x->r5),
                             0x80700000u + 0x100u * static_cast<uint32_t>(x->r6) + static_cast<uint32_t>(x->r7));
        });
    }
    // The fakes go in reverse order of creation and before the base teardown. Left to the member
    // destructors, they would last until after it, because GoogleTest destroys the fixture after
    // TearDown.
    void TearDown() override {
        resolve.reset();
        entries.reset();
        Scene38Test::TearDown();
    }
    std::unique_ptr<PatchedEntryFake> entries, resolve;
};

TEST_F(Scene38Platform, WithFlag317ClearTheEntryMakesItsScatterPiecesAndTheIdlePath) {
    const uint32_t t = spawn(pl::start);
    frame();
    EXPECT_EQ(handler(t), pl::setup_idle);
    EXPECT_EQ(mem.f32(pl::point), 0.0f);
    EXPECT_EQ(mem.f32(pl::point + 4), 100.0f);
    EXPECT_EQ(mem.f32(pl::point + 8), 0.0f);
    // Pairs of x and z; the height is 95.0 for each piece.
    const float points[11][2] = {{-182, 0}, {-140, 40}, {-102, 80}, {-22, 80}, {-2, 40}, {30, 0},
                                 {55, -40}, {75, -80},  {155, -80}, {195, -40}, {234, 0}};
    std::vector<uint32_t> pieces;
    // Walks the parent's child list, from the head at +8 through the link at +0 to a null link,
    // and picks out the pieces by their id 0x3C0.
    for (uint32_t c = mem.u32(parent + 8); c != 0; c = mem.u32(c))
        if (mem.u32(c + 0x10) == 0x3C0) pieces.push_back(c);
    ASSERT_EQ(pieces.size(), 11u);
    // The search ignores list order. With eleven pieces and eleven different points, finding every
    // point also means that no two pieces share one.
    for (const auto& p : points) {
        bool found = false;
        for (uint32_t c : pieces)
            found = found || (mem.f32(c + 0x90) == p[0] && mem.f32(c + 0x94) == 95.0f && mem.f32(c + 0x98) == p[1]);
        EXPECT_TRUE(found) << p[0] << ", " << p[1];
    }
    EXPECT_EQ(mem.u8(pieces[0] + 0x34), 3) << "layer 3";
    frame();
    EXPECT_EQ(handler(t), pl::idle);
    EXPECT_EQ(mem.u32(first_object(t) + 0x24), 0x20u) << "the descriptor's own key";
    EXPECT_EQ(object_at(t, 1), 0u) << "one object only";
    EXPECT_EQ(mem.u32(t + 0x2C), 0xC00u);
    EXPECT_EQ(mem.u32(t + 0x74), 0x80700000u + 0x100u * 762 + 8);
    EXPECT_EQ(mem.f32(pl::point + 4), 100.0f);
    // The empty list of allowed ranges means that an idle call may not change any guest memory.
    testbench::MemorySnapshot before(rdram());
    call_state(pl::idle, t);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

TEST_F(Scene38Platform, WithFlag317SetTheRideSetsUpItsObjectsThePlayerTheViewAndTheColours) {
    set_flag(317);
    // Starts at 1 so that the set-up's clearing of it can be seen.
    mem.write_u8(overlay17_flag, 1);
    // Marks the three bytes between the preset, which ends at 0xF2E, and the four bytes from
    // 0xF32, to show that neither write runs over.
    for (uint32_t o = 0xF2F; o < 0xF32; ++o) mem.write_u8(gs + o, 0x77);
    const uint32_t t = spawn(pl::start);
    frame();
    ASSERT_EQ(handler(t), pl::setup);
    call_state(pl::setup, t);
    EXPECT_EQ(handler(t), pl::intro);
    const struct {
        uint32_t key, entry, render, display;
        bool placed;
    } table[8] = {{0x80000900, 0x10 + 0x100 * 0, 0x400, 0xC017AF90, true},  {0x80000900, 0x10 + 0x100 * 1, 0x400, 0xC017AF90, true},
                  {0x80000900, 0x10 + 0x100 * 3, 0x400, 0xC017AF90, true},  {0x80000900, 0x10 + 0x100 * 4, 0x4000, 0xC02585E8, true},
                  {0x80000300, 0x10, 0x4100, 0xC0258688, true},             {0x80000900, 0x10 + 0x100 * 13, 0x400, 0xC017AD28, true},
                  {0x80000900, 0x10 + 0x100 * 9, 0x400, 0xC017AD28, false}, {0x80000600, 0x10 + 0x100 * 11, 0x100, 0xC017B5A8, false}};
    for (uint32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mem.u32(object_at(t, i) + 0x24), table[i].key);
        const uint32_t r = record_at(t, i);
        EXPECT_EQ(mem.u32(r + 0x28), table[i].entry);
        // Only the listed bits are required; other render bits may be set as well.
        EXPECT_EQ(mem.u32(r + 0x24) & table[i].render, table[i].render);
        EXPECT_EQ(mem.u32(r + 0x30), table[i].display);
        // The last two objects take no height from the planted table; object 7's own position is
        // checked further down.
        if (table[i].placed) {
            EXPECT_EQ(mem.f32(r + 8), 101.0f + static_cast<float>(i));
        }
        EXPECT_EQ(mem.u8(object_at(t, i) + 0x22), i >= 6 ? 0 : 1);
    }
    // These are the bytes from before the preset. By the end of the set-up the same four bytes at
    // 0xF32 hold 0, 0, 0 and 185, so the copy has to come first.
    EXPECT_EQ(mem.u32(record_at(t, 0) + 0x4C), 0x31323334u);
    EXPECT_EQ(mem.u32(record_at(t, 3) + 0x4C), 0x0000FFFFu);
    EXPECT_EQ(mem.u32(record_at(t, 3) + 0x40), 0x80700000u + 0x100u * 760 + 15);
    EXPECT_EQ(mem.u32(record_at(t, 4) + 0x40), 0x80700000u + 0x100u * 760 + 18);
    EXPECT_EQ(mem.u32(record_at(t, 4) + 0x48), 0xFFFFFF9Au);
    EXPECT_EQ(mem.u32(record_at(t, 7) + 0x48), 0xFFAF0080u);
    EXPECT_EQ(mem.f32(record_at(t, 7) + 4), 162.0f);
    EXPECT_EQ(mem.f32(record_at(t, 7) + 8), -1.0f);
    EXPECT_EQ(mem.f32(pl::point + 4), 107.0f) << "module offset 0x1BDE4";
    EXPECT_EQ(mem.u32(t + 0x2C), 0xC00u);
    EXPECT_EQ(mem.u32(t + 0x74), 0x80700000u + 0x100u * 771 + 2);
    EXPECT_EQ(mem.f32(player_record + 4), -76.0f);
    EXPECT_EQ(mem.f32(player_record + 8), 108.0f);
    EXPECT_EQ(mem.u16(player_record + 0x12), 2048);
    EXPECT_EQ(mem.u16(gs + 0x190), 2);
    EXPECT_EQ(mem.u16(gs + 0x18E), 1);
    ASSERT_EQ(services->camera.calls().size(), 1u);
    expect_camera(services->camera.calls()[0], base + 0x1BA34, 532, t, 0, {-65.0f, 109.0f, 15.0f}, {-76.0f, 110.0f, 0.0f}, 35.0f);
    // Negative entries are compared as bytes in two's complement, so -30 is stored as 226 and -70
    // as 186.
    const int preset[15] = {0, 0, 0, 255, 180, 220, 20, 30, -30, 20, 250, 20, 110, 80, -70};
    for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(mem.u8(gs + 0xF20 + i), static_cast<uint8_t>(preset[i])) << i;
    for (uint32_t o = 0xF2F; o < 0xF32; ++o) EXPECT_EQ(mem.u8(gs + o), 0x77) << "untouched";
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u8(gs + 0xF32 + i), i == 3 ? 185 : 0) << i;
    EXPECT_EQ(mem.f32(gs + 0x29C), 5.0f);
    EXPECT_EQ(mem.u32(gs + 0x2A0), 0x43E10000u);
    EXPECT_EQ(mem.u8(overlay17_flag), 0);
    ASSERT_EQ(services->sound.calls().size(), 2u);
    EXPECT_EQ(services->sound.calls()[0].a0, 404u);
    EXPECT_EQ(services->sound.calls()[1].a0, 1734u);

    // The sync: the collision copy, the point and the heights follow object 0; object 3's picture by parity.
    const uint32_t r0 = record_at(t, 0);
    write_point(r0 + 4, 3.0f, 44.0f, 5.0f);
    // A value other than zero, so that the sync's reset of this halfword shows.
    mem.write_u16(t + 0x84, 9);
    // 255 is the highest value a byte holds, so one step up must land on 0.
    mem.write_u8(record_at(t, 4) + 0x4C, 255);
    call_state(pl::sync, t);
    EXPECT_EQ(mem.f32(t + 0x78), 3.0f);
    EXPECT_EQ(mem.f32(t + 0x7C), 44.0f);
    EXPECT_EQ(mem.f32(t + 0x80), 5.0f);
    EXPECT_EQ(mem.u16(t + 0x84), 0);
    EXPECT_EQ(mem.f32(pl::point), 3.0f);
    EXPECT_EQ(mem.f32(pl::point + 4), 44.0f);
    EXPECT_EQ(mem.f32(pl::point + 8), 5.0f);
    // Object 0 is the source of the height and objects 1 to 4 are overwritten with it, whatever
    // height the set-up gave them.
    for (uint32_t i = 1; i <= 4; ++i) EXPECT_EQ(mem.f32(record_at(t, i) + 8), 44.0f) << i;
    EXPECT_EQ(mem.f32(record_at(t, 5) + 8), 106.0f) << "object 5 keeps its height";
    EXPECT_EQ(mem.u32(record_at(t, 3) + 0x40), 0x80700000u + 0x100u * 760 + 15);
    EXPECT_EQ(mem.u8(record_at(t, 4) + 0x4C), 0) << "wraps";
    EXPECT_EQ(mem.u8(record_at(t, 4) + 0x4D), 1);
    // An odd count selects entry 14 in place of entry 15.
    mem.write_u16(t + 0x90, 91);  // 91 mod 90 = 1: odd
    call_state(pl::sync, t);
    EXPECT_EQ(mem.u32(record_at(t, 3) + 0x40), 0x80700000u + 0x100u * 760 + 14);
    retire(t);
}

}  // namespace
