// The consumable items and their display task: the share of the maximum with
// its floor, the effect of every item id (restoring items hand a capped
// amount to a new display task, raising items add 16 + rng_next_u16(5) at
// once), a failed task creation; the display task's five states frame by
// frame on the kernel's walk: the resource request, the wait for the combat
// layer's flag, the fourteen-piece window, the texts and the restore on the
// eleventh frame of its third state, the hold of 61 frames, an early drop of
// the flag and the end with the resource released.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "section153_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_153.h"

namespace {

using namespace section153_rig;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using testbench::PatchedEntryFake;

constexpr uint32_t percent_of_status_max = 0x803879D0, apply_item_effect = 0x80387A20;
// The first three states of the display task, followed by hold and finish on the next line. Each
// is a function address, and the task's word +0x1C holds the one that runs, so the tests tell the
// current state by comparing that word with these constants.
constexpr uint32_t item_display_load = 0x80387ED0, wait_ready = 0x80387F10, show = 0x80387F48;
constexpr uint32_t hold = 0x80388388, finish = 0x80388444, spawn_piece = 0x80387DDC;
constexpr uint32_t display_descriptor = 0x80388F00, piece_descriptor = 0x80388F14;
// The half-word at status +0 is the maximum and the one at +2 the current value. The three
// half-words that the raising items change lie further on in the same record, at +0x40, +0x42 and
// +0x46.
constexpr uint32_t status = 0x8017DC40, combat_flag = gs + 0x1035;
constexpr uint32_t bank_554 = 0x80541000, bank_554_ids = 0x80541010, bank_554_entries = 0x80541020;
constexpr uint32_t heap = 0x80400000, heap_size = 0x80000;

class ItemEffects : public Section153Test {
protected:
    void SetUp() override {
        Section153Test::SetUp();
        load_section(20);
        // A task made from this descriptor carries its first word at +0x10 and its fourth at
        // +0x1C. The first is therefore the mark by which displays() finds the task, and the
        // fourth its starting state.
        mem.write_words(display_descriptor, {0x00153F00, 0x30, 0, item_display_load, 0});
        // The last word starts at zero on purpose: making a piece fills it in, and the test of a
        // single piece checks that it has changed.
        mem.write_words(piece_descriptor, {0x00153F14, 0x80000100, 0x0001000D, 0});
        mem.write_u32(bank_table + 4 * 554, bank_554);
        // The bank's record points to its resource ids and to its entry words. The three entries
        // differ in one digit, so a piece shows whether it took the left end, the middle or the
        // right end.
        mem.write_words(bank_554, {bank_554_ids, bank_554_entries});
        mem.write_u16(bank_554_ids, 0x722A);
        mem.write_words(bank_554_entries, {0x0A554000, 0x0A554100, 0x0A554200});
        // The items are applied with this task as parent, so the displays they make are found
        // among its children.
        parent = call_u32(s6::create_task_address, {area_root, root_descriptor()});
        loader = std::make_unique<PatchedEntryFake>(s11::request_resource_load_checked_address, s11::request_resource_load_checked);
        // With no scripted answers left each request returns 1, which counts as loaded, so by
        // default the load state takes one frame. A test that wants a wait scripts zeros first.
        loader->script_returns({}, 1);
        release = std::make_unique<PatchedEntryFake>(s11::release_resource_id_address, s11::release_resource_id);
        names = std::make_unique<PatchedEntryFake>(s11::get_item_data_word_address, s11::get_item_data_word);
        names->on_call([](uint8_t*, zephr_context* c) { c->r2 = static_cast<int32_t>(0x80590000u + (static_cast<uint32_t>(c->r4) & 0xFF)); });
        texts = std::make_unique<PatchedEntryFake>(s6::print_text_address, s6::print_text);
        camera = std::make_unique<PatchedEntryFake>(s11::start_camera_mode_task_address, s11::start_camera_mode_task);
    }
    // The fakes are dropped here, last made first, because as members they would otherwise live
    // until the fixture is destroyed, which is after the base TearDown has run.
    void TearDown() override {
        camera.reset();
        texts.reset();
        names.reset();
        release.reset();
        loader.reset();
        Section153Test::TearDown();
    }
    // Rewrites the same five words at a fixed address on each call, so it can be called again for
    // another plain task. The handler word, the fourth, is zero.
    uint32_t root_descriptor() {
        mem.write_words(0x80570000, {0x00C0FFEE, 0x08, 0, 0, 0});
        return 0x80570000;
    }
    void set_status(uint16_t maximum, uint16_t current) {
        mem.write_u16(status, maximum);
        mem.write_u16(status + 2, current);
    }
    // Other tasks under the same parent are passed over: a child counts when its word +0x10 equals
    // the first word of the display descriptor.
    std::vector<uint32_t> displays() const {
        std::vector<uint32_t> out;
        for (uint32_t c : children_of(parent))
            if (mem.u32(c + 0x10) == 0x00153F00u) out.push_back(c);
        return out;
    }
    void clear_displays() {
        // displays() returns its own list, so destroying the tasks does not disturb the loop that
        // walks it.
        for (uint32_t t : displays()) call(s6::destroy_task_address, {t});
    }

    uint32_t parent = 0;
    std::unique_ptr<PatchedEntryFake> loader, release, names, texts, camera;
};

// The result is the larger of maximum * percent / 100 and the floor, cut to 16 bits. For 300 at 25
// percent the share is 75 and the floor of 100 wins; for 1000 at 25 percent the share of 250
// stands. 65535 * 255 / 100 gives 167114, or 0x28CCA, of which 0x8CCA is left.
TEST_F(ItemEffects, TheShareOfTheMaximumHasAFloorAndIsAHalfWord) {
    struct Case {
        uint16_t maximum;
        uint32_t percent, floor, result;
    };
    const Case cases[] = {{1000, 25, 100, 250}, {300, 25, 100, 100}, {300, 75, 1000, 1000}, {1000, 50, 500, 500},
                          {65535, 255, 0, 0x8CCA},  // 167114 masked to 16 bits
                          {1000, 0x119, 0x10064, 250}};  // only the low byte and the low half count
    for (const Case& c : cases) {
        set_status(c.maximum, 0);
        // The snapshot is taken after the status is set, so the empty diff below proves that the
        // calculation itself writes nothing.
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call_u32(percent_of_status_max, {c.percent, c.floor}), c.result) << c.maximum << " " << c.percent;
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
}

// The amount is capped at what is missing: item 1 at 990 of 1000 gives 10, and at 500 of 500 it
// still makes a display, with amount 0. Items 4 and 12 store 0xFFFF whatever is missing, as a mark
// for a full restore. Item 0x101 acts as item 1 because the low byte of the id counts.
TEST_F(ItemEffects, EveryItemIdHasItsEffect) {
    struct Case {
        uint32_t item;
        uint16_t maximum, current;
        bool task;
        uint16_t amount, restored;
        uint8_t kind;
    };
    const Case cases[] = {
        {0, 1000, 990, false, 0, 0, 0},     {1, 1000, 990, true, 10, 1, 0},      {1, 300, 0, true, 100, 1, 0},
        {3, 300, 0, true, 300, 3, 0},       {2, 1000, 0, true, 500, 2, 0},       {2, 1000, 600, true, 400, 2, 0},
        {1, 500, 500, true, 0, 1, 0},       {4, 500, 100, true, 0xFFFF, 4, 0},   {4, 500, 500, true, 0xFFFF, 4, 0},
        {9, 1000, 990, true, 10, 9, 0},     {10, 1000, 0, true, 500, 10, 0},     {11, 300, 0, true, 300, 11, 0},
        {12, 500, 100, true, 0xFFFF, 12, 0}, {5, 500, 0, false, 0, 0, 0},        {8, 500, 0, false, 0, 0, 0},
        {13, 500, 0, false, 0, 0, 0},       {15, 500, 0, false, 0, 0, 0},        {19, 500, 0, false, 0, 0, 0},
        {255, 500, 0, false, 0, 0, 0},      {0x101, 1000, 990, true, 10, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << ", " << c.maximum << "/" << c.current);
        // The display of the case before would otherwise still be among the children, and made[0]
        // and the count of one below would not belong to this case.
        clear_displays();
        set_status(c.maximum, c.current);
        const testbench::MemorySnapshot before(rdram());
        call(apply_item_effect, {parent, c.item});
        EXPECT_EQ(mem.u16(status), c.maximum);
        EXPECT_EQ(mem.u16(status + 2), c.current) << "the restore waits for the display";
        const std::vector<uint32_t> made = displays();
        ASSERT_EQ(made.size(), c.task ? 1u : 0u);
        if (!c.task) {
            // An id without an effect must leave memory as it was, not merely make no display.
            EXPECT_EQ(unexpected_changes(before, {}), "");
            continue;
        }
        EXPECT_EQ(mem.u32(made[0] + 0x1C), item_display_load);
        // The task's fields as the item leaves them: +0x90 the amount to restore, +0x92 the id of
        // the restoring item, +0x98 the kind of text, +0x9A the amount of a raise. A restoring
        // item leaves the last at zero and takes no random draw.
        EXPECT_EQ(mem.u16(made[0] + 0x90), c.amount);
        EXPECT_EQ(mem.u16(made[0] + 0x92), c.restored);
        EXPECT_EQ(mem.u8(made[0] + 0x98), c.kind);
        EXPECT_EQ(mem.u16(made[0] + 0x9A), 0u);
        EXPECT_EQ(rng->draws(), 0u);
    }
}

// Items 16, 17 and 18 raise the half-words at +0x40, +0x42 and +0x46, and the one at +0x44 stays
// as it is. With a draw of 4 item 17 takes 200 to 200 + 16 + 4 = 220. From 65530 the sum is 65546,
// which is stored as 10.
TEST_F(ItemEffects, RaisingItemsAddSixteenAndADrawAtOnce) {
    struct Case {
        uint32_t item, field;
        uint16_t before;
        uint32_t draw;
        uint16_t after;
        uint8_t kind;
    };
    const Case cases[] = {{16, 0x40, 100, 0, 116, 1}, {17, 0x42, 200, 4, 220, 2}, {18, 0x46, 300, 2, 318, 3},
                          {17, 0x42, 65530, 0, 10, 2}};  // no upper limit: the half-word wraps
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item);
        clear_displays();
        // All four half-words get the value 7 first, so a raise that lands on a wrong neighbour
        // shows up in the loop after the call.
        for (uint32_t f = 0x40; f <= 0x46; f += 2) mem.write_u16(status + f, 7);
        mem.write_u16(status + c.field, c.before);
        rng->ranges.clear();
        rng->script({c.draw});
        call(apply_item_effect, {parent, c.item});
        // Exactly one draw is taken, with a range of 5, so the raise lies between 16 and 20.
        ASSERT_EQ(rng->ranges, std::vector<uint32_t>{5});
        EXPECT_EQ(mem.u16(status + c.field), c.after);
        for (uint32_t f = 0x40; f <= 0x46; f += 2)
            if (f != c.field) {
                EXPECT_EQ(mem.u16(status + f), 7u) << "field " << f;
            }
        const std::vector<uint32_t> made = displays();
        ASSERT_EQ(made.size(), 1u);
        // Amount and restoring id are both zero here, which sets a raise apart from a restore in
        // the display task. The kind runs from 1 to 3 and does not equal the item id.
        EXPECT_EQ(mem.u16(made[0] + 0x90), 0u);
        EXPECT_EQ(mem.u16(made[0] + 0x92), 0u);
        EXPECT_EQ(mem.u8(made[0] + 0x98), c.kind);
        EXPECT_EQ(mem.u16(made[0] + 0x9A), 16u + c.draw);
    }
}

// A restore is carried out by the display task, so it is lost when no task can be made. A raise is
// written before that matters: 100 + 16 + 3 = 119 although nothing will be shown.
TEST_F(ItemEffects, WithoutAFreeTaskOnlyTheRaiseHappens) {
    exhaust_tasks(0);
    set_status(300, 0);
    mem.write_u16(status + 0x40, 100);
    const testbench::MemorySnapshot before(rdram());
    call(apply_item_effect, {parent, 1u});
    call(apply_item_effect, {parent, 4u});
    EXPECT_EQ(unexpected_changes(before, {}), "") << "no display, no write";
    rng->script({3});
    call(apply_item_effect, {parent, 16u});
    EXPECT_EQ(mem.u16(status + 0x40), 119u);
    // The same snapshot serves both checks, so this one also covers the two restoring items: the
    // raised half-word is the one change since before all three calls.
    EXPECT_EQ(unexpected_changes(before, {{status + 0x40, 2}}), "");
}

// ---- the display task -------------------------------------------------------------------------

class ItemDisplay : public ItemEffects {
protected:
    // A display task as apply_item_effect leaves it.
    uint32_t display(uint32_t item, uint16_t maximum, uint16_t current) {
        set_status(maximum, current);
        // A restoring item leaves this draw unused. For a raising item it fixes the raise at 16 +
        // 1 = 17, the number the text tests expect.
        rng->script({1});
        call(apply_item_effect, {parent, item});
        const std::vector<uint32_t> made = displays();
        // Zero stands for no display made, which callers can test before they read from the task's
        // address.
        return made.empty() ? 0 : made.back();
    }
    uint32_t handler(uint32_t task) const { return mem.u32(task + 0x1C); }
    // Frames until the task leaves `state` (at most `limit`), counting the one that leaves.
    int frames_in(uint32_t task, uint32_t state, int limit = 200) {
        for (int n = 1; n <= limit; ++n) {
            frame();
            // The list is looked at first because a task that has ended must not be read any more.
            // A handler that has changed and a task that is gone both count as having left the
            // state. The test is on the whole list, so it holds while there is one display at a
            // time.
            if (displays().empty() || handler(task) != state) return n;
        }
        // A state that is not left within the limit gives -1, which no expected frame count
        // equals.
        return -1;
    }
};

TEST_F(ItemDisplay, ARestoringItemIsAppliedOnTheEleventhFrameOfTheShowState) {
    const uint32_t task = display(1, 500, 480);
    ASSERT_NE(task, 0u);
    EXPECT_EQ(mem.u16(task + 0x90), 20u);
    // Two answers of 0 and then 1: the load state repeats its request each frame and moves on in
    // the frame of the third.
    loader->script_returns({0, 0}, 1);
    EXPECT_EQ(frames_in(task, item_display_load), 3) << "asked again until loaded";
    ASSERT_EQ(loader->calls().size(), 3u);
    EXPECT_EQ(loader->calls()[0].a0, task);
    EXPECT_EQ(loader->calls()[0].a1, 303u);
    EXPECT_EQ(loader->calls()[0].a2, 0u);
    EXPECT_EQ(handler(task), wait_ready);

    mem.write_u8(combat_flag, 2);
    frames(5);
    EXPECT_EQ(handler(task), wait_ready) << "only the value 1 starts the display";
    mem.write_u8(combat_flag, 1);
    frame();
    EXPECT_EQ(handler(task), show);
    // For ten frames the show state changes nothing that can be seen. Restore, window, texts,
    // camera call and the change to the hold all fall into the single frame after them.
    frames(10);
    EXPECT_EQ(mem.u16(status + 2), 480u);
    EXPECT_EQ(object_count(task), 0u);
    EXPECT_TRUE(texts->calls().empty());
    frame();  // the eleventh
    EXPECT_EQ(mem.u16(status + 2), 500u);
    EXPECT_EQ(handler(task), hold);
    EXPECT_EQ(mem.u32(task + 0xB0), 60u);
    EXPECT_EQ(camera->calls().size(), 1u);
    EXPECT_EQ(camera->calls()[0].a0, 16u);

    // The window: fourteen pieces at y 51 from x 46 to 254, left end, twelve middles, right end.
    ASSERT_EQ(object_count(task), 14u);
    for (uint32_t i = 0; i < 14; ++i) {
        const uint32_t r = object_record(task, i);
        SCOPED_TRACE(i);
        // Each piece is 16 wide and stands directly beside the one before: piece 0 at 46, piece 13
        // at 46 + 208 = 254.
        EXPECT_EQ(mem.u16(r + 0x00), 46u + 16u * i);
        EXPECT_EQ(mem.u16(r + 0x02), 51u);
        EXPECT_EQ(mem.u16(r + 0x04), 16u);
        EXPECT_EQ(mem.u16(r + 0x06), 48u);
        EXPECT_EQ(mem.bytes(r + 0x08, 8), (std::vector<uint8_t>{160, 160, 160, 255, 0, 0, 0, 255}));
        EXPECT_EQ(mem.u16(r + 0x10), 102u);
        EXPECT_EQ(mem.u16(r + 0x18), 0x722Au);
        EXPECT_EQ(mem.u32(r + 0x1C), i == 0 ? 0x0A554000u : (i == 13 ? 0x0A554200u : 0x0A554100u));
        EXPECT_EQ(mem.u16(r + 0x28), 16u);
        EXPECT_EQ(mem.u16(r + 0x2A), 48u);
        EXPECT_EQ(mem.u16(r + 0x30), 16u);
        EXPECT_EQ(mem.u16(r + 0x32), 48u);
        EXPECT_EQ(mem.f32(r + 0x34), 1.0f);
    }
    // The texts: the item's data word in slot 3, the amount in slot 4.
    ASSERT_EQ(texts->calls().size(), 2u);
    const auto& name = texts->calls()[0];
    EXPECT_EQ(std::vector<uint32_t>({name.a0, name.a1, name.a2, name.a3, name.stack[0], name.stack[1]}),
              std::vector<uint32_t>({3, 58, 63, 0x80389E44, 4, 0x80590001}));
    const auto& amount = texts->calls()[1];
    EXPECT_EQ(std::vector<uint32_t>({amount.a0, amount.a1, amount.a2, amount.a3, amount.stack[0], amount.stack[1], amount.stack[2]}),
              std::vector<uint32_t>({4, 58, 75, 0x80389E70, 4, 2, 20}));

    // The hold: the window stays 61 frames; the countdown from 60 passes below 0 on the 62nd.
    EXPECT_EQ(frames_in(task, hold), 62);
    EXPECT_EQ(handler(task), finish);
    EXPECT_EQ(object_count(task), 0u);
    ASSERT_EQ(texts->calls().size(), 4u);
    // On leaving the hold both slots are printed once more, at position 0, 0 and with other
    // strings, in the same frame in which the pieces go.
    EXPECT_EQ(std::vector<uint32_t>({texts->calls()[2].a0, texts->calls()[2].a1, texts->calls()[2].a2, texts->calls()[2].a3}),
              std::vector<uint32_t>({3, 0, 0, 0x80389E90}));
    EXPECT_EQ(std::vector<uint32_t>({texts->calls()[3].a0, texts->calls()[3].a1, texts->calls()[3].a2, texts->calls()[3].a3}),
              std::vector<uint32_t>({4, 0, 0, 0x80389E94}));
    // The resource outlives the window. It is released in the last state, with the same id 303
    // that the load state asked for.
    EXPECT_TRUE(release->calls().empty());
    EXPECT_EQ(frames_in(task, finish), 7) << "destroyed on the seventh frame of the last state";
    EXPECT_TRUE(displays().empty());
    ASSERT_EQ(release->calls().size(), 1u);
    EXPECT_EQ(release->calls()[0].a0, 303u);
}

// The mark 0xFFFF sets the current value to the maximum and picks another string, with 0 as its
// number. An amount that is really 0, as for item 1 at 500 of 500, keeps the ordinary string, so
// the choice hangs on the mark and not on the number shown. An ordinary amount is added: 100 + 500
// = 600.
TEST_F(ItemDisplay, TheRestoreAndItsTextFollowTheAmount) {
    struct Case {
        uint32_t item;
        uint16_t maximum, current, amount;
        uint16_t after;
        uint32_t format, shown;
    };
    const Case cases[] = {{1, 500, 480, 20, 500, 0x80389E70, 20}, {4, 500, 480, 0xFFFF, 500, 0x80389E4C, 0},
                          {12, 500, 100, 0xFFFF, 500, 0x80389E4C, 0}, {1, 500, 500, 0, 500, 0x80389E70, 0},
                          {2, 1000, 100, 500, 600, 0x80389E70, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " amount " << c.amount);
        clear_displays();
        texts->clear_calls();
        const uint32_t task = display(c.item, c.maximum, c.current);
        ASSERT_EQ(mem.u16(task + 0x90), c.amount);
        mem.write_u8(combat_flag, 1);
        // One frame loads, one sees the flag and eleven belong to the show state, so the task has
        // just entered the hold.
        frames(2 + 11);
        EXPECT_EQ(handler(task), hold);
        EXPECT_EQ(mem.u16(status + 2), c.after);
        ASSERT_EQ(texts->calls().size(), 2u);
        EXPECT_EQ(texts->calls()[0].stack[1], 0x80590000u + c.item) << "the data word of the item";
        EXPECT_EQ(texts->calls()[1].a3, c.format);
        EXPECT_EQ(texts->calls()[1].stack[2], c.shown);
    }
}

TEST_F(ItemDisplay, ARaisingItemShowsItsAmountAndRestoresNothing) {
    // One row for each raising item, 16 to 18: the string of the name line, then that of the
    // amount line.
    const uint32_t formats[3][2] = {{0x80389DD0, 0x80389DD8}, {0x80389DF8, 0x80389E00}, {0x80389E20, 0x80389E28}};
    for (uint32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        clear_displays();
        texts->clear_calls();
        const uint32_t task = display(16 + k, 500, 100);
        mem.write_u8(combat_flag, 1);
        frames(2 + 11);
        // The current value stays although 400 are missing, since the task carries no amount to
        // restore.
        EXPECT_EQ(mem.u16(status + 2), 100u);
        ASSERT_EQ(texts->calls().size(), 2u);
        const auto& name = texts->calls()[0];
        EXPECT_EQ(std::vector<uint32_t>({name.a0, name.a1, name.a2, name.a3, name.stack[0], name.stack[1]}),
                  std::vector<uint32_t>({3, 58, 63, formats[k][0], 4, 0x80590000 + 16 + k}));
        const auto& amount = texts->calls()[1];
        EXPECT_EQ(std::vector<uint32_t>({amount.a0, amount.a1, amount.a2, amount.a3, amount.stack[0], amount.stack[1], amount.stack[2]}),
                  std::vector<uint32_t>({4, 58, 75, formats[k][1], 4, 2, 17}));
        EXPECT_EQ(object_count(task), 14u);
    }
}

TEST_F(ItemDisplay, WithoutTheFlagNothingIsShown) {
    const uint32_t task = display(1, 500, 400);
    mem.write_u8(combat_flag, 0);
    // The load takes the first of these frames; in the others the task waits, without a time limit
    // that would show within them.
    frames(40);
    EXPECT_EQ(handler(task), wait_ready);
    EXPECT_EQ(mem.u16(status + 2), 400u);
    EXPECT_TRUE(texts->calls().empty());
    EXPECT_EQ(object_count(task), 0u);
}

// The drop ends the hold long before its countdown would. The rest of the way is the same as after
// a full hold: two more text calls and seven frames in the last state.
TEST_F(ItemDisplay, TheWindowGoesAtOnceWhenTheFlagDrops) {
    const uint32_t task = display(1, 500, 400);
    mem.write_u8(combat_flag, 1);
    frames(2 + 11);
    ASSERT_EQ(handler(task), hold);
    frames(5);
    EXPECT_EQ(object_count(task), 14u);
    mem.write_u8(combat_flag, 0);
    frame();
    EXPECT_EQ(handler(task), finish);
    EXPECT_EQ(object_count(task), 0u);
    EXPECT_EQ(texts->calls().size(), 4u);
    EXPECT_EQ(frames_in(task, finish), 7);
    EXPECT_TRUE(displays().empty());
}

TEST_F(ItemDisplay, AShortWindowIsRemovedWithoutTouchingOtherObjects) {
    // Room for five pieces only: the hold removes those five and nothing of the other tasks.
    const uint32_t task = display(1, 500, 400);
    mem.write_u8(combat_flag, 1);
    // Stops one frame short of the one that makes the window, so the object pool can be filled up
    // in between.
    frames(2 + 10);
    const uint32_t d = 0x80570040;
    mem.write_words(d, {0x0D0, 0x10, 0x0000000C, 0});
    const uint32_t other = call_u32(s6::create_object_address, {holder, d});
    ASSERT_NE(other, 0u);
    std::vector<uint32_t> spare;
    // Takes objects until the pool returns 0; five of them are then given back, which leaves room
    // for exactly five pieces.
    for (uint32_t o; (o = call_u32(s6::create_object_address, {holder, d})) != 0;) spare.push_back(o);
    for (size_t i = 0; i < 5 && i < spare.size(); ++i) call(s6::destroy_object_address, {spare[spare.size() - 1 - i]});
    frame();  // the show frame: five pieces
    EXPECT_EQ(object_count(task), 5u);
    // The removal must go by the number of pieces really made. Counting on fourteen would reach
    // past the five that exist.
    mem.write_u8(combat_flag, 0);
    frame();
    EXPECT_EQ(object_count(task), 0u);
    EXPECT_EQ(mem.u32(other + 0x18), holder) << "another task's object stays";
    // The holder keeps its first object and all the fillers but the five given back by the test
    // itself.
    EXPECT_EQ(object_count(holder), 1u + spare.size() - 5);
}

TEST_F(ItemDisplay, APieceIsMadeFromItsBlockThroughTheFunctionMap) {
    // A task of its own, with no objects yet, so the count of one below is the piece just made.
    const uint32_t task = call_u32(s6::create_task_address, {area_root, root_descriptor()});
    const uint32_t counter = 0x80570080;
    mem.write_u8(counter, 7);
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    // The fifth argument lies at +0x10 of the caller's stack: the address of a byte that goes up
    // by one for the piece made, here from 7 to 8.
    mem.write_stack_u32(sp + 0x10, counter);
    // 0x12345 is cut to x 0x2345, 0xFFF0 is read as y -16, and 0x102 is cut to entry 2, the right
    // end.
    call(spawn_piece, {task, 0x12345u, 0xFFF0u, 0x102u});  // the low half-words and the low byte count
    EXPECT_EQ(mem.u8(counter), 8u);
    ASSERT_EQ(object_count(task), 1u);
    const uint32_t r = object_record(task, 0);
    EXPECT_EQ(mem.u16(r + 0x00), 0x2345u);
    EXPECT_EQ(mem.s16(r + 0x02), -16);
    EXPECT_EQ(mem.u32(r + 0x1C), 0x0A554200u);
    EXPECT_NE(mem.u32(piece_descriptor + 0x0C), 0u) << "the descriptor names the block of the call";
}

}  // namespace
