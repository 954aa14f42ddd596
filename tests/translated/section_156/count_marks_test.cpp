// The count marks: the first mark, the count byte of the task's side shown as
// tens marks flashing together for 8 frames and unit marks made one by one,
// each flashing 4 frames and settling on the fifth; the wait for phase 14.
#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "velquora/section_006.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

// Steps the count marks' handlers frame by frame and checks when marks appear, how bright they are
// and when the last handler is reached. Two fakes replace mark creation and task destruction; the
// first also attaches a sprite object to the task, because the handlers go on to write colours
// into the marks they asked for. The handlers pass control on through the task's handler word, so
// the tests read it again before each frame. frame_no must be set by the test, since the fake
// stamps it on each recorded spawn.
constexpr uint32_t marks_start = 0x8037E780, step_1 = 0x8037E7E4, show_count = 0x8037EBD0, tens_flash = 0x8037EEC4;
constexpr uint32_t units_step = 0x8037F170, wait_end = 0x8037F3D4;
constexpr uint32_t descriptor = 0x80387FE0, objects = 0x8030D000, kinds = 0x8030D800, counts = 0x8017DD7C;
// trunc(|sin(n x 22.5 degrees)| x 255), n = 0..8.
constexpr uint8_t flash_8[9] = {0, 97, 180, 235, 255, 235, 180, 97, 0};

// Objects and their kind records are both 0x40 apart and share an index, the order in which the
// marks were made.
uint32_t object(uint32_t i) { return objects + 0x40 * i; }
uint32_t kind(uint32_t i) { return kinds + 0x40 * i; }

struct Spawn {
    int frame;
    uint32_t kind, sub;
    bool operator==(const Spawn&) const = default;
};

class CountMarks : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        destroy = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::destroy_task_address, velquora::section_6::destroy_task);
        mark = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_result_sprite_address, s156::spawn_result_sprite);
        // Reads the guest call's registers and stack: r4 is the task, r7 the side, and the fifth
        // and seventh arguments at sp + 0x10 and sp + 0x18 are the mark's kind and sub.
        mark->on_call([this](uint8_t*, zephr_context* c) {
            spawns.push_back({frame_no, mem.u32(static_cast<uint32_t>(c->r29) + 0x10), mem.u32(static_cast<uint32_t>(c->r29) + 0x18)});
            sides.push_back(static_cast<uint32_t>(c->r7));
            add_object(static_cast<uint32_t>(c->r4));
        });
        mem.write_words(descriptor, {0x00157401, 0x40, 0, step_1, 0});
    }
    void TearDown() override {
        mark.reset();
        destroy.reset();
        Section156Test::TearDown();
    }
    // Makes a new task for a side and restarts the object index, so each task's marks begin again
    // at object 0.
    uint32_t marks(uint8_t side) {
        const uint32_t t = new_task(task_a, descriptor);
        mem.write_u8(t + 0xA8, side);
        made = 0;
        return t;
    }
    void add_object(uint32_t task) {
        add_sprite_object(task, object(made), kind(made));
        // The colour bytes start unequal (0x55, 0x66, 0x77), so even_grey() holds only once the
        // handler has written all three. The fourth byte must stay 0xFF.
        mem.write_words(kind(made) + 8, {0x11223344, 0x556677FF});
        ++made;
    }
    uint8_t grey(uint32_t i) const { return mem.u8(kind(i) + 12); }
    bool even_grey(uint32_t i) const { return mem.u8(kind(i) + 13) == grey(i) && mem.u8(kind(i) + 14) == grey(i) && mem.u8(kind(i) + 15) == 0xFF; }
    std::unique_ptr<testbench::PatchedEntryFake> destroy, mark;
    std::vector<Spawn> spawns;
    std::vector<uint32_t> sides;
    int frame_no = 0;
    uint32_t made = 0;
};

TEST_F(CountMarks, TheStartMakesTheFirstMark) {
    const uint32_t t = marks(1);
    // A nonzero value, so that the check for 0 below proves the start handler clears it.
    mem.write_u16(t + 0xB0, 9);
    frame_no = 1;
    call_handler(marks_start, t);
    EXPECT_EQ(spawns, (std::vector<Spawn>{{1, 8, 0}}));
    EXPECT_EQ(sides, (std::vector<uint32_t>{1}));
    EXPECT_EQ(mark->calls()[0].a1, 50u);
    EXPECT_EQ(mark->calls()[0].a2, 80u);
    EXPECT_EQ(mem.u32(object_array), object(0));
    EXPECT_EQ(mem.u16(t + 0xB0), 0);
    EXPECT_EQ(handler_of(t), step_1);
}

// other_count is set for the opposite side and differs from count, so reading the wrong side's
// byte gives wrong spawns.
struct CountCase {
    uint8_t side, count, other_count;
    std::vector<Spawn> spawns;  // from frame 1 of count_marks_show_count
    int wait_from;              // the first frame in count_marks_wait_end
};

// The old marks flash in frames 1 to 8 and the first new mark comes on frame 9. For 13, the ten
// flashes in frames 10 to 17; frame 18 settles it and makes the first unit. Units then follow
// every 5 frames, at 23 and 28, the last settles on 33, and frame 34 starts in the wait. A count
// of 0 still shows one unit mark with sub 0, and 20 shows no unit.
TEST_F(CountMarks, TheCountComesOutAsTensAndUnits) {
    const CountCase cases[] = {
        {0, 0, 9, {{9, 11, 0}}, 15},
        {1, 7, 0, {{9, 11, 0}, {14, 11, 1}, {19, 11, 2}, {24, 11, 3}, {29, 11, 4}, {34, 11, 5}, {39, 11, 6}}, 45},
        {0, 20, 7, {{9, 10, 0}, {9, 10, 1}}, 19},
        {0, 13, 0, {{9, 10, 0}, {18, 11, 0}, {23, 11, 1}, {28, 11, 2}}, 34},
    };
    for (const CountCase& c : cases) {
        spawns.clear();
        mem.write_u8(counts + c.side, c.count);
        mem.write_u8(counts + (c.side ^ 1), c.other_count);
        mem.write_u8(gs + 0x1031, 5);
        const uint32_t t = marks(c.side);
        // These take indices 0 to 2, so the first mark of the count is object 3 and grey(2) is the
        // last of the old ones.
        for (int i = 0; i < 3; ++i) add_object(t);  // the marks of the flashes before
        mem.write_u32(t + 0x1C, show_count);
        int first_wait = 0;
        for (frame_no = 1; frame_no <= 60; ++frame_no) {
            const uint32_t h = handler_of(t);
            // Checked before the call, so this is the first frame that begins in the wait, one
            // after the frame that switched to it.
            if (h == wait_end && first_wait == 0) first_wait = frame_no;
            call_handler(h, t);
            if (frame_no <= 8) {
                ASSERT_EQ(grey(2), flash_8[frame_no - 1]) << int{c.count} << " frame " << frame_no;
            }
        }
        EXPECT_EQ(spawns, c.spawns) << int{c.count};
        EXPECT_EQ(first_wait, c.wait_from) << int{c.count};
        // The task's count includes the three old marks: for 13 it is 3 + 1 + 3 = 7.
        EXPECT_EQ(mem.u8(t + 0xAB), made) << int{c.count};
        for (uint32_t i = 2; i < made; ++i) EXPECT_TRUE(grey(i) == 0 && even_grey(i)) << int{c.count} << " mark " << i << " settled";
        // The list of calls grows over the cases, so its last entry may belong to an earlier task;
        // hence the comparison with this one. In phase 5 the wait must not end the task.
        EXPECT_FALSE(destroy->calls().size() > 0 && destroy->calls().back().a0 == t);
        mem.write_u8(gs + 0x1031, 14);
        call_handler(wait_end, t);
        ASSERT_FALSE(destroy->calls().empty());
        EXPECT_EQ(destroy->calls().back().a0, t);
    }
}

// A count of 21 makes two tens, objects 3 and 4, and then one unit, object 5.
TEST_F(CountMarks, TheTensFlashTogetherAndEachUnitFlashesFourFrames) {
    mem.write_u8(counts, 21);
    const uint32_t t = marks(0);
    for (int i = 0; i < 3; ++i) add_object(t);
    mem.write_u32(t + 0x1C, show_count);
    // Eight frames of the old marks' flash, and a ninth that makes both tens and switches handler.
    for (frame_no = 1; frame_no <= 9; ++frame_no) call_handler(handler_of(t), t);
    ASSERT_EQ(handler_of(t), tens_flash);
    for (int o = 0; o < 8; ++o) {
        ++frame_no;
        call_handler(tens_flash, t);
        EXPECT_EQ(grey(3), flash_8[o]) << o;
        EXPECT_EQ(grey(4), flash_8[o]) << o;
        EXPECT_TRUE(even_grey(3) && even_grey(4));
    }
    ++frame_no;
    // The ninth call settles the tens and makes the unit mark, which the next handler then
    // flashes.
    call_handler(tens_flash, t);
    EXPECT_EQ(grey(3), 0);
    ASSERT_EQ(handler_of(t), units_step);
    // A unit advances by 45 degrees a frame, twice the step of the tens: trunc(sin 45 x 255) =
    // 180.
    const uint8_t flash_4[4] = {0, 180, 255, 180};
    for (int g = 0; g < 4; ++g) {
        call_handler(units_step, t);
        EXPECT_EQ(grey(5), flash_4[g]) << g;
    }
    // The fifth call settles the only unit, and with none left it switches to the wait.
    call_handler(units_step, t);
    EXPECT_EQ(grey(5), 0);
    EXPECT_EQ(handler_of(t), wait_end);
}

}  // namespace
