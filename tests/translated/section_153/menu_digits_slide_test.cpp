// The sub-screens' number digits and category slide: four digit sprites per
// number in both styles with the leading zeros hidden (0, 7, 1000, 65535,
// 12345), the highlighted box and the chosen label made at a point, and the
// slide's height traces with their trails (75 to 40, 165 to 40, 40 to 165)
// and a slide already at its target.
#include "menu_screen_fixture.h"

namespace {

using namespace menu_screens;

constexpr uint32_t spawn_number_digits = 0x8037D5C4, spawn_box_at = 0x8037DC30, spawn_label_at = 0x8037DCC8;
constexpr uint32_t slide = 0x8037DD6C;
// Three words in memory that hold object addresses: the current box, the current label and the
// object the slide is anchored to.
constexpr uint32_t box_word = 0x8038A9B0, label_word = 0x8038A9B4, anchor_word = 0x8038A9C4;
constexpr uint32_t label_entries = 0x80388C00;

class MenuDigits : public MenuScreenTest {};

// The value is split by its last four decimal digits, so 65535 shows 5535 and 12345 shows 2345.
// Zeros are hidden from the left up to the first other digit: 105 shows three digits with its
// inner zero, and 0 still shows its ones digit.
TEST_F(MenuDigits, ANumberIsFourDigitsWithItsLeadingZerosHidden) {
    struct Case {
        uint32_t value;
        uint32_t style;
        std::vector<uint32_t> digits;  // ones first
        uint32_t shown;
    };
    const Case cases[] = {{0, 0, {0, 0, 0, 0}, 1},    {7, 1, {7, 0, 0, 0}, 1},    {1000, 0, {0, 0, 0, 1}, 4},
                          {65535, 1, {5, 3, 5, 5}, 4}, {12345, 0, {5, 4, 3, 2}, 4}, {105, 1, {5, 0, 1, 0}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " style " << c.style);
        // Word +0x10 of an object links to the next, so this removes everything behind the dark
        // rectangle and each case starts with that one object.
        call(s11::destroy_object_chain_address, {mem.u32(dark + 0x10)});
        sprites->calls.clear();
        const testbench::MemorySnapshot before(rdram());
        // The registers carry x 200; the stack carries y 50, the palette entries 7 and 9 and the
        // style.
        call_with_stack(spawn_number_digits, {task, object_array, c.value, 200u}, {50u, 7u, 9u, c.style});
        EXPECT_EQ(screen_changes(before, {{static_cast<uint32_t>(ctx.r29) + 0x10, 0x10}}), "") << "the stack arguments aside";
        const std::vector<uint32_t> made = objects();
        ASSERT_EQ(made.size(), 5u) << "the dark rectangle and four digits";
        ASSERT_EQ(sprites->calls.size(), 4u);
        for (uint32_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            // The ones digit stands at x 200 and the others go left from it, by 8 in style 1 and
            // by 6 in the other. The digit picks its column in the sheet: a 7 in style 1 starts at
            // 7 * 8 = 56.
            const SpriteCall expected = c.style == 1
                                            ? SpriteCall{102, 200 - 8 * static_cast<int32_t>(i), 50, 8, 12, 8 * c.digits[i], 0, 255, 541, 9}
                                            : SpriteCall{38, 200 - 6 * static_cast<int32_t>(i), 50, 7, 8, 7 * c.digits[i], 0, 255, 541, 8};
            EXPECT_EQ(sprites->calls[i], expected);
            const ShownObject o = shown(made[1 + i]);
            EXPECT_EQ(o.colour1, 7u);
            EXPECT_EQ(o.colour2, 9u);
            // A leading zero is made like the other digits and then hidden, so the object count is
            // the same for every number.
            EXPECT_EQ(o.visible, i < c.shown);
        }
    }
}

TEST_F(MenuDigits, TheBoxAndTheLabelAreMadeAtAPoint) {
    mem.write_bytes(label_entries, {11, 12, 13, 14});
    // The byte at +0x97 of the task is the chosen category and indexes the four label entries: 2
    // picks 13.
    mem.write_u8(task + 0x97, 2);
    const uint32_t box = call_u32(spawn_box_at, {task, 120u, 0x10000u + 77u});  // the low half-word counts
    const uint32_t label = call_u32(spawn_label_at, {task, 120u, 77u});
    ASSERT_EQ(objects(), (std::vector<uint32_t>{dark, box, label}));
    EXPECT_EQ(sprites->calls[0], (SpriteCall{102, 120, 77, 80, 16, 0, 0, 255, 542, 1}));
    EXPECT_EQ(sprites->calls[1], (SpriteCall{102, 120, 77, 80, 16, 0, 0, 255, 542, 13}));
    EXPECT_EQ(shown(box).colour1, 16u);
    EXPECT_EQ(shown(box).colour2, 17u);
    EXPECT_EQ(shown(label).colour1, 1u);
    EXPECT_EQ(shown(label).colour2, 0u);
    exhaust_objects();
    EXPECT_EQ(call_u32(spawn_box_at, {task, 120u, 77u}), 0u) << "no object: none is returned";
}

class CategorySlide : public MenuScreenTest {
protected:
    // Sets up what the slide expects to find: the anchor, and a box and a label at the starting
    // height with their addresses in the two words.
    void start_at(int32_t y) {
        mem.write_bytes(label_entries, {11, 12, 13, 14});
        mem.write_u32(anchor_word, dark);
        mem.write_u32(box_word, call_u32(spawn_box_at, {task, 120u, static_cast<uint32_t>(y)}));
        mem.write_u32(label_word, call_u32(spawn_label_at, {task, 120u, static_cast<uint32_t>(y)}));
    }
    // Box and label are read from their words for each call, because a slide makes the pair anew
    // and an address kept from an earlier call would be stale.
    uint32_t slide_once(int32_t target) {
        return call_u32(slide, {task, mem.u32(box_word), mem.u32(label_word), static_cast<uint32_t>(target)});
    }
    int32_t box_height() const { return mem.s16(mem.u32(mem.u32(box_word) + 0x30) + 2); }
};

// Each call moves to the midpoint of height and target, rounded down: 75 to 57, then 48, 44. The
// last step up differs, since the midpoint of 164 and 165 would stay at 164. Moves of 4 or more
// leave a trail copy, those of 2 or less do not. The copy of call 3 goes on call 14, and call 15
// is the first to return 0.
TEST_F(CategorySlide, TheHeightsTheTrailAndTheEndOfEachSlide) {
    struct Case {
        int32_t from, to;
        std::vector<int32_t> heights;
        uint32_t trail_calls, zero_on;
    };
    const Case cases[] = {{75, 40, {57, 48, 44, 42, 41, 40}, 3, 15},
                          {165, 40, {102, 71, 55, 47, 43, 41, 40}, 5, 17},
                          {40, 165, {102, 133, 149, 157, 161, 163, 164, 165}, 5, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        call(s11::destroy_object_chain_address, {mem.u32(dark + 0x10)});
        mem.write_u8(task + 0x97, 3);
        start_at(c.from);
        std::vector<int32_t> heights;
        uint32_t calls = 0, first_zero = 0;
        // The limit of 30 calls keeps a slide that does not end from hanging the test; first_zero
        // then stays 0 and fails the check.
        for (uint32_t n = 1; n <= 30 && first_zero == 0; ++n) {
            sprites->calls.clear();
            const testbench::MemorySnapshot before(rdram());
            const uint32_t r = slide_once(c.to);
            EXPECT_EQ(screen_changes(before), "");
            ++calls;
            // The pair reaches its target before the trail has faded, so the later calls, which no
            // longer move it, are left out of the trace.
            if (heights.size() < c.heights.size()) heights.push_back(box_height());
            // A trail copy is a box and a label made before the pair itself.
            const uint32_t made = static_cast<uint32_t>(sprites->calls.size());
            EXPECT_EQ(made, n <= c.trail_calls ? 4u : 2u) << "call " << n;
            if (r == 0) first_zero = n;
            const std::vector<uint32_t> list = objects();
            ASSERT_GE(list.size(), 3u);
            EXPECT_EQ(list[list.size() - 2], mem.u32(box_word)) << "the pair is made after the trail";
            EXPECT_EQ(list.back(), mem.u32(label_word));
            EXPECT_EQ(shown(mem.u32(box_word)).y, box_height());
        }
        EXPECT_EQ(heights, c.heights);
        EXPECT_EQ(first_zero, c.zero_on) << "the copies of the last trail call fade on twelve calls";
        EXPECT_EQ(objects().size(), 3u) << "the trail is gone at the end";
        EXPECT_EQ(box_height(), c.to);
    }
}

// One call fades a copy by 20: 255 to 235 at once, and 255 - 11 * 20 = 35 after eleven. The
// twelfth would leave 15, and the copy is removed instead.
TEST_F(CategorySlide, TheTrailFadesByTwentyAndGoesBelowTwenty) {
    mem.write_u8(task + 0x97, 0);
    start_at(75);
    slide_once(40);
    std::vector<uint32_t> list = objects();
    // The order is the dark rectangle, the copy's box and label, then the pair, so index 1 is the
    // copy and index 3 the current box.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(mem.u8(mem.u32(list[1] + 0x30) + 0xB), 235u) << "the copy is faded in the call that made it";
    EXPECT_EQ(mem.u8(mem.u32(list[3] + 0x30) + 0xB), 255u) << "the pair is not faded";
    for (int i = 0; i < 10; ++i) slide_once(40);
    list = objects();
    EXPECT_EQ(mem.u8(mem.u32(list[1] + 0x30) + 0xB), 35u) << "the first copy after eleven fades";
    slide_once(40);
    EXPECT_NE(objects()[1], list[1]) << "gone on its twelfth fade";
}

// Without a distance to cover no trail is made, so there is nothing to fade and the first call
// already returns 0. The pair is still made anew, and its label takes entry 12 for category 1.
TEST_F(CategorySlide, ASlideAtItsTargetEndsAtOnce) {
    mem.write_u8(task + 0x97, 1);
    start_at(40);
    EXPECT_EQ(slide_once(40), 0u);
    EXPECT_EQ(box_height(), 40);
    EXPECT_EQ(objects().size(), 3u);
    EXPECT_EQ(sprites->calls.size(), 4u) << "two for the start, the pair rebuilt in place";
    EXPECT_EQ(sprites->calls[3].entry, 12u);
}

}  // namespace
