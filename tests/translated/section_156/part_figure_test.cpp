// The part figure's wait: nothing while the record has nothing to show; then
// the side bit in the parent, the origin by record and mode, and six icons
// whose kind follows the precedence timer A over timer B (or flag 0x20) over a
// broken part.
#include <array>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

// The wait handler runs until the record has something to show, then creates the icons and hands
// the task over to the show handler.
constexpr uint32_t figure_wait = 0x8037C554, figure_show = 0x8037C778;
// Scratch areas for the sprite objects made by the tests. Six objects of 0x40 bytes take 0x180,
// well short of the 0x800 between the two areas.
constexpr uint32_t descriptor = 0x80387FE0, objects = 0x8030D000, kinds = 0x8030D800;

// One row holds the record's inputs and the icon kind expected for each of the six parts.
struct FigureCase {
    const char* name;
    uint16_t timer_a, timer_b;
    uint8_t flags;      // +0xA6
    uint8_t broken;     // bit i: part halfword i negative
    uint32_t status;    // +0x30
    std::array<uint32_t, 6> kinds;
};

class PartFigure : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        icon = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_part_icon_address, s156::spawn_part_icon);
        // The replaced spawn still links a sprite object to the figure task, which arrives as the
        // first argument in r4. Each call takes the next 0x40-byte slot, so the objects do not
        // overlap.
        icon->on_call([this](uint8_t*, zephr_context* c) {
            const auto t = static_cast<uint32_t>(c->r4);
            add_sprite_object(t, objects + 0x40 * made, kinds + 0x40 * made);
            ++made;
        });
        mem.write_words(descriptor, {0x00157201, 0x40, 0, 0x80300FF0, 0});
    }
    void TearDown() override {
        icon.reset();
        Section156Test::TearDown();
    }
    // The figure is a child of task a and finds its record through the word at +0x94. Resetting
    // the counter reuses the sprite slots for every new figure.
    uint32_t figure(uint32_t record) {
        const uint32_t t = new_task(task_a, descriptor);
        mem.write_u32(t + 0x94, record);
        made = 0;
        return t;
    }
    void give(uint32_t r, const FigureCase& c) {
        mem.write_u16(r + 0x9E, c.timer_a);
        mem.write_u16(r + 0xA0, c.timer_b);
        mem.write_u8(r + 0xA6, c.flags);
        // A negative half-word marks a broken part: 0x21 writes 0xFFFF at +0x2B8 and +0x2C2 for
        // parts 0 and 5, and the other parts get 3.
        for (uint32_t i = 0; i < 6; ++i) mem.write_u16(r + 0x2B8 + 2 * i, (c.broken >> i & 1) != 0 ? 0xFFFF : 3);
        mem.write_u32(r + 0x30, c.status);
    }
    std::unique_ptr<testbench::PatchedEntryFake> icon;
    uint32_t made = 0;
};

TEST_F(PartFigure, NothingToShowKeepsWaiting) {
    const uint32_t t = figure(record_a);
    // Everything that should not matter is set: 0xDF is each flag except 0x20, and 0xFFE7FFFF is
    // each status bit except 0x00080000 and 0x00100000.
    give(record_a, {"none", 0, 0, 0xDF, 0, 0xFFE7FFFF, {}});
    mem.write_u32(t + 0x1C, figure_wait);
    testbench::MemorySnapshot before(rdram());
    call_handler(figure_wait, t);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_TRUE(icon->calls().empty());
}

// Timer A gives kind 2 and timer B or the flag gives kind 3, each to all six icons. Only a broken
// part is judged singly, with kind 1 for it and 0 for the rest. A status bit alone is enough to
// end the wait, with every icon at kind 0.
TEST_F(PartFigure, TheIconKindsFollowTheirPrecedence) {
    const FigureCase cases[] = {
        {"timer A over everything", 5, 7, 0x20, 0x3F, 0x00080000, {2, 2, 2, 2, 2, 2}},
        {"timer B over broken parts", 0, 7, 0, 0x02, 0, {3, 3, 3, 3, 3, 3}},
        {"flag 0x20 like timer B", 0, 0, 0x20, 0x01, 0, {3, 3, 3, 3, 3, 3}},
        {"broken parts 0 and 5", 0, 0, 0, 0x21, 0, {1, 0, 0, 0, 0, 1}},
        {"stance bits only", 0, 0, 0, 0, 0x00100000, {0, 0, 0, 0, 0, 0}},
    };
    for (const FigureCase& c : cases) {
        icon->clear_calls();
        give(record_a, c);
        const uint32_t t = figure(record_a);
        call_handler(figure_wait, t);
        ASSERT_EQ(icon->calls().size(), 6u) << c.name;
        for (uint32_t i = 0; i < 6; ++i) {
            const testbench::RecordedCall& k = icon->calls()[i];
            EXPECT_EQ((std::vector<uint32_t>{k.a0, k.a1, k.a2, k.a3, k.stack[0]}), (std::vector<uint32_t>{t, 220, 22, i, c.kinds[i]}))
                << c.name << " part " << i;
            EXPECT_EQ(k.stack[1], icon->calls()[0].stack[1]) << "one counter";
        }
        // This byte keeps the kind of the last icon: with parts 0 and 5 broken it ends as 1
        // although parts 1 to 4 gave 0.
        EXPECT_EQ(mem.u8(t + 0x99), c.kinds[5]) << c.name;
        EXPECT_EQ(mem.u8(t + 0xAB), 6) << c.name;
        EXPECT_EQ(handler_of(t), figure_show) << c.name;
    }
}

// Record a sets bit 1 in the parent and record b sets bit 2. For b, modes 10 and 11 share one
// origin and mode 5 has another.
TEST_F(PartFigure, TheOriginAndSideBitFollowTheRecord) {
    // {record, mode, x, y, side bit}
    const std::tuple<uint32_t, uint16_t, uint32_t, uint32_t, uint8_t> rows[] = {
        {record_a, 10, 220, 22, 1}, {record_b, 10, 80, 180, 2}, {record_b, 11, 80, 180, 2}, {record_b, 5, 270, 190, 2}};
    for (const auto& [r, mode, x, y, bit] : rows) {
        icon->clear_calls();
        mem.write_u16(gs + 0x2C, mode);
        // Only part 2 is broken, which is enough to end the wait and gives icon 2 kind 1.
        give(r, {"", 0, 0, 0, 0x04, 0, {}});
        mem.write_u8(task_a + 0x9B, 0x40);
        const uint32_t t = figure(r);
        call_handler(figure_wait, t);
        ASSERT_EQ(icon->calls().size(), 6u);
        EXPECT_EQ(icon->calls()[2].a1, x);
        EXPECT_EQ(icon->calls()[2].a2, y);
        EXPECT_EQ(icon->calls()[2].stack[0], 1u);
        // The bit is added to what the parent byte held, so 0x40 becomes 0x41 or 0x42.
        EXPECT_EQ(mem.u8(task_a + 0x9B), 0x40 | bit);
        give(r, {"", 0, 0, 0, 0, 0, {}});
    }
}

}  // namespace
