// The status icons: hidden by the record's request or the fight layer's flag,
// coloured by condition, timers and flag with the pulse of the frame counter,
// the nine-step fade and the end (rebuild, or the task destroyed), a row with
// fewer icons than six, and the two entries that hide and show both rows.
#include <cmath>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_020.h"

namespace {

using namespace section156_rig;

constexpr uint32_t run = 0x8037C778, fade = 0x8037D088, setup = 0x8037C554, hide_both = 0x8037C50C, show_both = 0x8037C530;
constexpr uint32_t clear_timer_a0 = 0x803796D0;
constexpr uint32_t display_descriptor = 0x80387F80;
// Objects and kinds sit 0x40 apart. Six icons take 0x180 bytes, so the object block ends at
// 0x8030A180, well before the kinds begin at 0x8030A400.
constexpr uint32_t icon_objects = 0x8030A000, icon_kinds = 0x8030A400;

uint32_t icon_object(uint32_t i) { return icon_objects + 0x40 * i; }
uint32_t icon_kind(uint32_t i) { return icon_kinds + 0x40 * i; }

// The fixture builds display tasks by hand and drives their handlers one call at a time. The tests
// then read visibility from the icon object (byte 0x22) and colour and alpha from its kind (bytes
// 8 to 0xB).
class StatusIcons : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        flag = std::make_unique<testbench::PatchedEntryFake>(velquora::section_20::overlay20_flag_23264_set_address,
                                                             velquora::section_20::overlay20_flag_23264_set);
        // The default answer 1 means the fight layer does not hide the row. Only the hide test
        // scripts a 0, so elsewhere the record alone decides what is shown.
        flag->script_returns({}, 1);
        destroy_object = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::destroy_object_address,
                                                                       velquora::section_6::destroy_object);
        mem.write_words(display_descriptor, {0x00156901, 0x40, 0, run, 0});
        mem.write_u8(gs + 0x1031, 5);
        // The counter value 5 fixes the pulse angle at 5 * 128 = 640 for tests that do not advance
        // frames. pulse() reads the same halfword, so the two cannot drift apart.
        mem.write_u16(gs + 0x30, 5);
    }
    // The fakes patch guest entries, so they must go before the base fixture is torn down. Left to
    // the member destructors they would outlive it.
    void TearDown() override {
        destroy_object.reset();
        flag.reset();
        Section156Test::TearDown();
    }
    // The display task of a record under task a with n icons, each with colour (1, 2, 3, 200).
    uint32_t display(uint32_t record, uint32_t n = 6) {
        const uint32_t t = testbench::call_guest(rdram(), &ctx, velquora::section_6::create_task_address, {task_a, display_descriptor}).v0_u32();
        mem.write_u32(t + 0x94, record);
        for (uint32_t i = 0; i < n; ++i) {
            add_sprite_object(t, icon_object(i), icon_kind(i));
            mem.write_u32(icon_object(i) + 0x18, t);
            // Red, green and blue are bytes 8 to 0xA and 0xC8 (200) is the alpha at 0xB. None of
            // them is a value the colouring writes, so an untouched byte can be told from a
            // written one.
            mem.write_words(icon_kind(i) + 8, {0x010203C8});
        }
        return t;
    }
    // Destroys a display task whose icons were laid out by hand (not pool objects).
    void drop(uint32_t t) {
        // Clearing the object list head first leaves destroy_task no icons to release.
        mem.write_u32(t + 0x24, 0);
        testbench::call_guest(rdram(), &ctx, velquora::section_6::destroy_task_address, {t});
    }
    std::vector<uint32_t> visible() const {
        std::vector<uint32_t> v;
        for (uint32_t i = 0; i < 6; ++i) v.push_back(mem.u8(icon_object(i) + 0x22));
        return v;
    }
    std::vector<uint32_t> colour(uint32_t i) const { return {mem.u8(icon_kind(i) + 8), mem.u8(icon_kind(i) + 9), mem.u8(icon_kind(i) + 10)}; }
    std::vector<uint32_t> alphas() const {
        std::vector<uint32_t> v;
        for (uint32_t i = 0; i < 6; ++i) v.push_back(mem.u8(icon_kind(i) + 0xB));
        return v;
    }
    // The expected pulse comes from the guest's own sine entry, not from std::sin, so its rounding
    // matches the code under test. The absolute value keeps it between 0 and 1.
    float pulse() { return std::fabs(testbench::call_guest(rdram(), &ctx, 0x8001EAD0, {int32_t{mem.u16(gs + 0x30) * 128}}).f0); }
    std::unique_ptr<testbench::PatchedEntryFake> flag, destroy_object;
};

TEST_F(StatusIcons, AHideRequestOrTheFightLayersFlagHidesTheRowAndKeepsItsColours) {
    // A negative halfword makes condition slot 0 active. Without it the row would have nothing to
    // show and run would go to fade, which would mask the hiding under test.
    mem.write_u16(record_a + 0x2B8, static_cast<uint16_t>(-1));
    for (int hidden_by : {0, 1}) {
        const uint32_t t = display(record_a);
        // Each pass turns on exactly one cause: first bit 0x10 of the record with the flag at 1,
        // then a clear record with the flag at 0.
        mem.write_u8(record_a + 0x2D0, hidden_by == 0 ? 0x10 : 0);
        flag->script_returns({}, hidden_by == 0 ? 1 : 0);
        for (uint32_t i = 0; i < 6; ++i) mem.write_u8(icon_object(i) + 0x22, 1);
        testbench::MemorySnapshot before(rdram());
        call_handler(run, t);
        EXPECT_EQ(visible(), std::vector<uint32_t>(6, 0)) << hidden_by;
        // Only the six visibility bytes may change, which proves that a hidden row returns before
        // any colouring.
        std::vector<testbench::GuestRange> allowed;
        for (uint32_t i = 0; i < 6; ++i) allowed.push_back({icon_object(i) + 0x22, 1});
        EXPECT_EQ(unexpected_changes(before, allowed), "") << hidden_by;
        EXPECT_EQ(handler_of(t), run);
        drop(t);
    }
}

TEST_F(StatusIcons, AStanceAloneKeepsSixWhiteIcons) {
    // Bit 19 is set while all condition slots and timers are zero, so the stance bit alone has to
    // keep run from fading the row.
    mem.write_u32(record_a + 0x30, 1u << 19);
    const uint32_t t = display(record_a);
    call_handler(run, t);
    EXPECT_EQ(visible(), std::vector<uint32_t>(6, 1));
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(colour(i), (std::vector<uint32_t>{255, 255, 255})) << i;
    EXPECT_EQ(alphas(), std::vector<uint32_t>(6, 200)) << "the alpha is not the colouring's";
    EXPECT_EQ(handler_of(t), run);
}

// {timer 1, timer 2, flag 0x20}: an inactive slot's colour, and an active slot's by the pulse s
TEST_F(StatusIcons, TheColoursByConditionTimersAndFlag) {
    mem.write_u16(record_a + 0x2B8 + 2 * 2, static_cast<uint16_t>(-5));  // slot 2 active
    const float s = pulse();
    // The two roundings differ where a product has a fraction. With s = 0.5, 255 * s is 127.5,
    // which nearest turns into 128 and cut into 127. The timer and flag colours need the first,
    // the plain condition colour the second.
    const auto nearest = [](float v) { return static_cast<uint32_t>(std::nearbyint(v)); };
    const auto cut = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(v)); };
    // An active slot starts at red when s is 0 and moves to the row's inactive colour as s nears
    // 1. In the first row red runs from 255 to 127 and blue from 0 to 255. Timer 2 and flag 0x20
    // give the same colours, and white is left for when all three are clear.
    const std::tuple<uint16_t, uint16_t, uint8_t, std::vector<uint32_t>, std::vector<uint32_t>> rows[] = {
        {7, 3, 0x20, {128, 0, 255}, {nearest(255.0f - 128.0f * s), 0, nearest(255.0f * s)}},  // timer 1 wins
        {0, 3, 0, {0, 0, 255}, {nearest(255.0f - 255.0f * s), 0, nearest(255.0f * s)}},
        {0, 0, 0x20, {0, 0, 255}, {nearest(255.0f - 255.0f * s), 0, nearest(255.0f * s)}},
        {0, 0, 0, {255, 255, 255}, {255, cut(255.0f * s), cut(255.0f * s)}}};
    for (const auto& [t1, t2, flag_bits, inactive, active] : rows) {
        mem.write_u16(record_a + 0x9E, t1);
        mem.write_u16(record_a + 0xA0, t2);
        mem.write_u8(record_a + 0xA6, flag_bits);
        const uint32_t t = display(record_a);
        call_handler(run, t);
        EXPECT_EQ(colour(0), inactive) << t1 << " " << t2 << " " << int{flag_bits};
        EXPECT_EQ(colour(5), inactive);
        EXPECT_EQ(colour(2), active) << t1 << " " << t2 << " " << int{flag_bits};
        drop(t);
    }
}

TEST_F(StatusIcons, NothingToShowFadesNineStepsThenRebuildsTheRow) {
    // Both side bits start set, so the later check can see that only record A's bit 0x01 changes
    // and 0x02 survives.
    mem.write_u8(task_a + 0x9B, 0x03);
    const uint32_t t = display(record_a);
    call_handler(run, t);
    EXPECT_EQ(handler_of(t), fade);
    EXPECT_EQ(mem.u16(t + 0xB0), 8);
    std::vector<uint32_t> steps;
    for (int i = 0; i < 9; ++i) {
        // The returned condition must not stop or reverse the fade: this step still gives 159 and
        // the next 127.
        if (i == 3) mem.write_u16(record_a + 0x2B8, static_cast<uint16_t>(-1));  // a condition back during the fade
        call_handler(fade, t);
        steps.push_back(alphas()[0]);
        EXPECT_EQ(alphas(), std::vector<uint32_t>(6, steps.back()));
    }
    // The counter starts at 8 and the alphas follow 32 * count - 1: 8 gives 255, 7 gives 223, 1
    // gives 31. The ninth step, at count 0, gives 0 instead of -1.
    EXPECT_EQ(steps, (std::vector<uint32_t>{255, 223, 191, 159, 127, 95, 63, 31, 0}));
    EXPECT_TRUE(destroy_object->calls().empty());
    // Nine calls only dim the icons. The tenth does the clean-up, releasing them from last to
    // first, and hands the task to setup instead of destroying it.
    call_handler(fade, t);
    std::vector<uint32_t> destroyed;
    for (const testbench::RecordedCall& c : destroy_object->calls()) destroyed.push_back(c.a0);
    EXPECT_EQ(destroyed, (std::vector<uint32_t>{icon_object(5), icon_object(4), icon_object(3), icon_object(2), icon_object(1), icon_object(0)}));
    EXPECT_EQ(mem.u8(task_a + 0x9B), 0x02) << "the side's bit is toggled";
    EXPECT_EQ(handler_of(t), setup);
}

TEST_F(StatusIcons, ThePhaseOrRecordBsKnockOutEndsTheTask) {
    // {record, fight phase, record B's down bits, fades at once, task destroyed at the end}
    const std::tuple<uint32_t, uint8_t, uint32_t, bool, bool> rows[] = {
        {record_a, 15, 0, false, false}, {record_a, 9, 0, false, false}, {record_a, 10, 0, true, true},
        {record_a, 14, 0, true, true}, {record_b, 5, 3, true, true}, {record_b, 5, 1, false, false}, {record_a, 5, 3, false, false}};
    testbench::PatchedEntryFake destroy_task(velquora::section_6::destroy_task_address, velquora::section_6::destroy_task);
    destroy_task.on_call([this](uint8_t*, zephr_context* c) {
        const auto t = static_cast<uint32_t>(c->r4);
        if (mem.u32(task_a + 0x08) == t) mem.write_u32(task_a + 0x08, mem.u32(t + 0x00));
    });
    for (const auto& [record, phase, down, fades, destroyed] : rows) {
        mem.write_u8(gs + 0x1031, phase);
        mem.write_u32(record_b + 0x30, down << 29);
        // With an empty record every row would fade for lack of anything to show, and the phase
        // and down bits would prove nothing.
        mem.write_u16(record + 0x2B8, static_cast<uint16_t>(-1));  // something to show
        mem.write_u8(task_a + 0x9B, 0x03);
        const uint32_t t = display(record);
        call_handler(run, t);
        EXPECT_EQ(handler_of(t), fades ? fade : run) << int{phase} << " " << down;
        if (fades) {
            // Ten frames cover the nine alpha steps and the closing call. The loop stops early
            // once the child is gone, so a destroyed task is not run again.
            for (int i = 0; i < 10 && children_of(task_a).size() == 1; ++i) frame();
            EXPECT_EQ(children_of(task_a).empty(), destroyed) << int{phase} << " " << down;
            EXPECT_EQ(mem.u8(task_a + 0x9B), record == record_a ? 0x02 : 0x01);
        }
        mem.write_u32(task_a + 0x08, 0);  // the display leaves task a's children either way
        // The next row may use the other record, so this slot is cleared to leave no active
        // condition behind.
        mem.write_u16(record + 0x2B8, 0);
    }
}

TEST_F(StatusIcons, ARowWithFewerIconsTouchesOnlyItsOwn) {
    mem.write_u32(record_a + 0x30, 1u << 19);
    const uint32_t t = display(record_a, 3);
    // The array's later entries still name other objects.
    testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_b});
    // Entry 3 is the first one past the three icons. A handler that always walked six entries
    // would write into object_b, and the snapshot would show it.
    mem.write_u32(object_array + 12, object_b);
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {t});
    testbench::call_guest(rdram(), &ctx, run, {t, object_array});
    std::vector<testbench::GuestRange> allowed;
    // Each icon may change its visibility byte and three colour bytes. The alpha at 0xB is left
    // out, so a write to it fails the test.
    for (uint32_t i = 0; i < 3; ++i) allowed.push_back({icon_object(i) + 0x22, 1}), allowed.push_back({icon_kind(i) + 8, 3});
    EXPECT_EQ(unexpected_changes(before, allowed), "");
    EXPECT_EQ(colour(2), (std::vector<uint32_t>{255, 255, 255}));
}

TEST_F(StatusIcons, BothRowsAreHiddenAndShownTogether) {
    // Both bytes start with bit 0x10 clear and different neighbours set. Hiding gives 0x0F | 0x10
    // = 0x1F and 0xE1 | 0x10 = 0xF1, so an entry that stored a whole byte would be caught.
    mem.write_u8(record_a + 0x2D0, 0x0F);
    mem.write_u8(record_b + 0x2D0, 0xE1);
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, hide_both, {});
    EXPECT_EQ(mem.u8(record_a + 0x2D0), 0x1F);
    EXPECT_EQ(mem.u8(record_b + 0x2D0), 0xF1);
    testbench::call_guest(rdram(), &ctx, show_both, {});
    EXPECT_EQ(mem.u8(record_a + 0x2D0), 0x0F);
    EXPECT_EQ(mem.u8(record_b + 0x2D0), 0xE1);
    // Hide followed by show must leave memory exactly as it was, so neither entry may touch
    // anything beyond that one bit.
    EXPECT_EQ(unexpected_changes(before, {}), "");
    mem.write_u16(record_a + 0xA0, 9);
    // All bits are set beforehand to show that clearing the timer also clears just flag 0x20: 0xFF
    // becomes 0xDF.
    mem.write_u8(record_a + 0xA6, 0xFF);
    testbench::call_guest(rdram(), &ctx, clear_timer_a0, {record_a});
    EXPECT_EQ(mem.u16(record_a + 0xA0), 0);
    EXPECT_EQ(mem.u8(record_a + 0xA6), 0xDF);
}

}  // namespace
