// The ring gauge: the enable byte and its two services, the start (full ring
// for a maximum of 0), the sprites and their failure, the eased shown value
// with the clamp, the pop-up and the visibility rules, the waiting task, and
// the pop-up's numbers, timer and fade.
#include <gtest/gtest.h>

#include <vector>

#include "cut_in_fixture.h"
#include "velquora/section_020.h"

namespace {

using cut_in_fixture::CutInTest;
namespace gs = velquora::section11::game_state;
namespace s11 = velquora::section_11;
namespace task_fields = velquora::kernel::game_task;

// start, spawn, update, wait_enable and popup are task states; the two flag functions take no
// arguments. shown is a float that trails the 16-bit value, popup_word holds the pop-up's task
// address, and array is the object array handed to the states.
constexpr uint32_t set_flag_fn = 0x801FBB20;
constexpr uint32_t clear_flag_fn = 0x801FBB30;
constexpr uint32_t start = 0x801FBB3C;
constexpr uint32_t spawn = 0x801FBC28;
constexpr uint32_t update = 0x801FBDF4;
constexpr uint32_t wait_enable = 0x801FC0E4;
constexpr uint32_t popup = 0x801FC160;
constexpr uint32_t enabled = 0x8021B0E4;
constexpr uint32_t shown = 0x8021B0E0;
constexpr uint32_t objects_shown = 0x802170F0;
constexpr uint32_t popup_word = 0x802170F4;
constexpr uint32_t maximum = 0x8017DC40;
constexpr uint32_t value = 0x8017DC42;
constexpr uint32_t array = 0x8008DA88;

// Replaces the drawing, spawning, camera and resource services with recording fakes, so the tests
// judge the gauge by the arguments it passes and the memory it changes. Most states are called
// directly; the start and the waiting task are walked.
class GaugeHud : public CutInTest {
protected:
    void SetUp() override {
        CutInTest::SetUp();
        arc = std::make_unique<testbench::PatchedEntryFake>(0x80146CD4, s11::build_arc_gauge_vertices);
        colour = std::make_unique<testbench::PatchedEntryFake>(0x80146BE0, s11::set_gauge_color_by_value);
        chain = std::make_unique<testbench::PatchedEntryFake>(0x80147148, s11::set_object_chain_visible);
        mode_check = std::make_unique<testbench::PatchedEntryFake>(0x80147598, s11::is_state_2c_10_or_11);
        bank = std::make_unique<testbench::PatchedEntryFake>(0x80146208, s11::spawn_bank_object);
        sprite = std::make_unique<testbench::PatchedEntryFake>(0x80146894, s11::spawn_kind12_sprite);
        // Both spawn services advance an object counter through a pointer. The fakes must do the
        // same, or the gauge would record the same index for all its sprites instead of 0, 1 and
        // 2.
        for (auto* f : {bank.get(), sprite.get()}) {
            const bool is_sprite = f == sprite.get();
            f->on_call([is_sprite](uint8_t* rdram, zephr_context* c) {
                // The counter's address is the third argument of the sprite service but the second
                // of the bank service.
                const uint32_t counter = static_cast<uint32_t>(is_sprite ? c->r6 : c->r5);
                zephr::store_u8(rdram, counter, static_cast<uint8_t>(zephr::load_u8(rdram, counter) + 1));
            });
        }
        palette = std::make_unique<testbench::PatchedEntryFake>(0x801451C0, s11::set_object_color1_from_palette);
        cam_start = std::make_unique<testbench::PatchedEntryFake>(0x80116E80, s11::start_camera_mode_task);
        cam_stop = std::make_unique<testbench::PatchedEntryFake>(0x801170DC, s11::stop_camera_mode_task);
        resource = std::make_unique<testbench::PatchedEntryFake>(0x80126A0C, s11::request_resource_load_checked);
        numbers = std::make_unique<testbench::PatchedEntryFake>(0x801465A0, s11::spawn_number_display);
        number_update = std::make_unique<testbench::PatchedEntryFake>(0x8014677C, s11::update_number_display);
        // Section 20's flag test is written: recorded on its patched entry.
        combat_flag = std::make_unique<testbench::PatchedEntryFake>(0x80236BA4, velquora::section_20::overlay20_flag_23264_set);
        // The flag reads as set unless a test scripts otherwise, so visibility then depends on the
        // enable byte alone.
        combat_flag->script_returns({}, 1);
        write_descriptor(0x8021710C, 0x710C, 1, 0);
        mem.write_u32(popup_word, 0);
        mem.write_u8(objects_shown, 0);
        // This byte selects the source of the numbers: 0 takes the global value and maximum, 1 a
        // combatant's record, and 2 draws nothing.
        mem.write_u8(gs::address + 0x3A0, 0);
    }
    // Released in reverse order of creation, ahead of the base TearDown.
    void TearDown() override {
        combat_flag.reset();
        number_update.reset();
        numbers.reset();
        resource.reset();
        cam_stop.reset();
        cam_start.reset();
        palette.reset();
        sprite.reset();
        bank.reset();
        mode_check.reset();
        chain.reset();
        colour.reset();
        arc.reset();
        CutInTest::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> arc, colour, chain, mode_check, bank, sprite, palette, cam_start,
        cam_stop, resource, numbers, number_update;
    std::unique_ptr<testbench::RecordingFake> combat_flag;
};

TEST_F(GaugeHud, TheEnableServicesSetAndClearTheByte) {
    call(set_flag_fn);
    EXPECT_EQ(mem.u8(enabled), 1);
    call(clear_flag_fn);
    EXPECT_EQ(mem.u8(enabled), 0);
}

TEST_F(GaugeHud, TheStartDrawsTheRingAtTheValueAndAFullRingForMaximumZero) {
    struct Row {
        uint16_t max, val;
        int16_t angle;
    };
    // The angle is value / maximum * 8192, with 8192 a full ring: 50 of 200 gives 2048. A maximum
    // of 0 cannot be divided by and is drawn as full.
    for (const Row& r : {Row{0, 30, 8192}, Row{200, 50, 2048}, Row{100, 100, 8192}}) {
        mem.write_u16(maximum, r.max);
        mem.write_u16(value, r.val);
        // A stale address left here must be cleared by the start, since update takes a non-zero
        // word to mean that a pop-up already exists.
        mem.write_u32(popup_word, 0x1234);
        arc->clear_calls();
        // The start moves the task on to spawn, so the handler is put back for each row.
        mem.write_u32(task + task_fields::state_handler, start);
        walk();
        ASSERT_EQ(arc->calls().size(), 1u);
        EXPECT_EQ(static_cast<int16_t>(arc->calls()[0].a0), r.angle) << r.max << " " << r.val;
        EXPECT_EQ(arc->calls()[0].a1, 0u);
        // The shown value begins at the real one, even when the maximum is 0, so the gauge does
        // not sweep up from zero on its first frames.
        EXPECT_FLOAT_EQ(mem.f32(shown), static_cast<float>(r.val));
        EXPECT_EQ(mem.u8(enabled), 1);
        EXPECT_EQ(mem.u32(popup_word), 0u);
        EXPECT_EQ(state(), spawn);
    }
    // The mode check answers 1 once and 0 from then on. The start then removes its own task, seen
    // as one more free task in the pool.
    mode_check->script_returns({1}, 0);
    const uint32_t free_before = call_u32(velquora::section_6::count_free_tasks_address);
    mem.write_u32(task + task_fields::state_handler, start);
    walk();
    EXPECT_EQ(call_u32(velquora::section_6::count_free_tasks_address), free_before + 1) << "game mode 10 or 11: gone";
}

TEST_F(GaugeHud, TheSpritesTakeTheirIndicesAndAFailedSpawnEndsTheTask) {
    call(spawn, {task, array});
    std::vector<uint32_t> modes;
    for (const auto& c : cam_start->calls()) modes.push_back(c.a0);
    EXPECT_EQ(modes, (std::vector<uint32_t>{0x100, 0x400, 0x800, 0x200}));
    // These three bytes keep the sprites' places in the object array; update later uses them to
    // find its objects.
    EXPECT_EQ(mem.u8(gs::address + 0x3082), 0);
    EXPECT_EQ(mem.u8(gs::address + 0x3083), 1);
    EXPECT_EQ(mem.u8(gs::address + 0x3084), 2);
    ASSERT_EQ(bank->calls().size(), 2u);
    const auto& b = bank->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{b.a2, b.a3, b.stack[0], b.stack[1], b.stack[2], b.stack[3], b.stack[4], b.stack[5],
                                     b.stack[6], b.stack[7]}),
              (std::vector<uint32_t>{38, 27, 19, 32, 32, 0, 0, 255, 521, 0}));
    EXPECT_EQ(bank->calls()[1].a2, 4u);
    EXPECT_EQ(bank->calls()[1].stack[7], 2u);
    ASSERT_EQ(sprite->calls().size(), 1u);
    EXPECT_EQ(sprite->calls()[0].a1, 1u);
    EXPECT_EQ(sprite->calls()[0].a3, std::bit_cast<uint32_t>(42.0f));
    EXPECT_EQ(sprite->calls()[0].stack[0], std::bit_cast<uint32_t>(35.0f));
    EXPECT_EQ(sprite->calls()[0].stack[1], 11u);
    EXPECT_EQ(state(), update);
    EXPECT_TRUE(cam_stop->calls().empty());

    // A non-zero answer from the spawn service means failure. The task then ends itself and stops
    // camera modes 0x400 and 0x200, though four modes were started.
    sprite->script_returns({1}, 0);
    const uint32_t free_before = call_u32(velquora::section_6::count_free_tasks_address);
    call(spawn, {task, array});
    EXPECT_EQ(call_u32(velquora::section_6::count_free_tasks_address), free_before + 1);
    std::vector<uint32_t> stopped;
    for (const auto& c : cam_stop->calls()) stopped.push_back(c.a0);
    EXPECT_EQ(stopped, (std::vector<uint32_t>{0x400, 0x200}));
}

TEST_F(GaugeHud, TheShownValueEasesByAnEighthAndThePopUpComesWhileItMoves) {
    mem.write_u16(maximum, 80);
    mem.write_u16(value, 120);
    mem.write_f32(shown, 0.0f);
    mem.write_u8(enabled, 1);
    // Array entries are four bytes wide, so index 1 lies at offset 4. The index byte written next
    // must agree with it, because update looks the centre sprite up through that byte before
    // colouring it.
    mem.write_u32(array + 4, object);  // the centre sprite at index 1
    mem.write_u8(gs::address + 0x3083, 1);
    // The value is clamped before the easing, so the step is (80 - 0) / 8 = 10 and not 15. The
    // angle follows the shown value: 10 / 80 * 8192 = 1024.
    call(update, {task, array});
    EXPECT_EQ(mem.u16(value), 80) << "clamped to the maximum";
    EXPECT_FLOAT_EQ(mem.f32(shown), 10.0f);
    ASSERT_EQ(arc->calls().size(), 1u);
    EXPECT_EQ(static_cast<int16_t>(arc->calls()[0].a0), 1024);
    ASSERT_EQ(colour->calls().size(), 1u);
    EXPECT_EQ(colour->calls()[0].a1, object);
    const uint32_t made = mem.u32(popup_word);
    ASSERT_NE(made, 0u) << "the rounded 10 differs from 80";
    EXPECT_EQ(mem.u8(made + 0x90), 50);
    // A value the gauge would not write itself, so a refresh to 50 can be told from a timer left
    // alone.
    mem.write_u8(made + 0x90, 7);
    call(update, {task, array});
    // The next step is an eighth of what remains: 10 + 70 / 8 = 18.75.
    EXPECT_FLOAT_EQ(mem.f32(shown), 18.75f);
    EXPECT_EQ(mem.u32(popup_word), made) << "one pop-up";
    EXPECT_EQ(mem.u8(made + 0x90), 50) << "its timer refreshed";
    // Settled: no pop-up refresh.
    mem.write_f32(shown, 79.8f);
    mem.write_u8(made + 0x90, 7);
    // 79.8 eases to 79.825, which rounds to 80 and equals the value, so the gauge counts as
    // settled although the float has not arrived.
    call(update, {task, array});
    EXPECT_EQ(mem.u8(made + 0x90), 7);
}

TEST_F(GaugeHud, VisibilityNeedsBothFlagsAndIsShownOnce) {
    // Value, maximum and shown value agree, so neither easing nor a pop-up interferes with the
    // visibility checks.
    mem.write_u16(maximum, 10);
    mem.write_u16(value, 10);
    mem.write_f32(shown, 10.0f);
    struct Row {
        int32_t combat;
        uint8_t enable;
        uint8_t shown_before;
        std::vector<uint32_t> chain_calls;
        uint8_t shown_after;
    };
    // The objects are shown only when both flags are set and hidden when either is clear.
    // objects_shown remembers the last state, so the chain service is called on a change and not
    // on each frame, as the second row proves.
    for (const Row& r : {Row{1, 1, 0, {1}, 1}, Row{1, 1, 1, {}, 1}, Row{0, 1, 1, {0}, 0}, Row{1, 0, 1, {0}, 0}}) {
        combat_flag->script_returns({}, r.combat);
        mem.write_u8(enabled, r.enable);
        mem.write_u8(objects_shown, r.shown_before);
        chain->clear_calls();
        call(update, {task, array});
        std::vector<uint32_t> got;
        for (const auto& c : chain->calls()) got.push_back(c.a1);
        EXPECT_EQ(got, r.chain_calls) << r.combat << int{r.enable} << int{r.shown_before};
        EXPECT_EQ(mem.u8(objects_shown), r.shown_after);
    }
}

TEST_F(GaugeHud, TheCombatantsValuesAreEasedIntoItsRecord) {
    mem.write_u8(gs::address + 0x3A0, 1);
    mem.write_u8(gs::address + 0x1031, 1);
    // The record holds its maximum at 0x44C and its value at 0x44E. The first step is 32 / 8 = 4,
    // giving an angle of 4 / 64 * 8192 = 512, and the eased 4 is also written back to the record
    // at 0x492.
    mem.write_u16(gs::address + 0x44C, 64);
    mem.write_u16(gs::address + 0x44E, 32);
    mem.write_f32(shown, 0.0f);
    call(update, {task, array});
    EXPECT_FLOAT_EQ(mem.f32(shown), 4.0f);
    EXPECT_EQ(mem.s16(gs::address + 0x492), 4);
    EXPECT_EQ(static_cast<int16_t>(arc->calls().back().a0), 512);
    EXPECT_EQ(mem.u32(popup_word), 0u) << "no pop-up for combatant values";
    // Clearing the byte at 0x1031 marks the record as not live, and update then returns without
    // drawing the ring.
    mem.write_u8(gs::address + 0x1031, 0);
    arc->clear_calls();
    call(update, {task, array});
    EXPECT_TRUE(arc->calls().empty()) << "no live record: nothing this frame";
    mem.write_u8(gs::address + 0x3A0, 2);
    call(update, {task, array});
    EXPECT_TRUE(arc->calls().empty()) << "another source byte: nothing drawn";
}

TEST_F(GaugeHud, TheWaitingTaskLatchesTheEnableAndWaitsForItsResource) {
    mem.write_u8(enabled, 0);
    mem.write_u32(task + task_fields::state_handler, wait_enable);
    walk();
    EXPECT_TRUE(resource->calls().empty());
    mem.write_u8(enabled, 1);
    // The first request answers 0, not ready, and later ones 1, so the task has to stay in its
    // waiting state for one more walk.
    resource->script_returns({0}, 1);
    walk();
    EXPECT_EQ(mem.u8(task + 0x91), 1);
    ASSERT_EQ(resource->calls().size(), 1u);
    EXPECT_EQ(resource->calls()[0].a1, 270u);
    EXPECT_EQ(state(), wait_enable);
    // The enable is withdrawn while the resource is pending. The task goes on regardless, because
    // the byte at 0x91 has already recorded the request; on the move to update it makes the
    // objects visible.
    mem.write_u8(enabled, 0);
    walk();
    EXPECT_EQ(state(), update) << "the latch holds";
    EXPECT_EQ(chain->calls().back().a1, 1u);
}

TEST_F(GaugeHud, ThePopUpShowsBothNumbersAndFadesOverItsLast15Frames) {
    mem.write_u16(maximum, 90);
    mem.write_u16(value, 40);
    // 39.6 rounds to 40, the real value, so the pop-up counts as settled and its timer may run
    // down.
    mem.write_f32(shown, 39.6f);
    mem.write_words(0x80547300, {0x0E6E, 1, 0, 0, 0});
    const uint32_t p = call_u32(velquora::section_6::create_root_task_address, {uint32_t{0x80547300}});
    // The word is set by hand because the pop-up clears it when its timer runs out, which the last
    // step checks.
    mem.write_u32(popup_word, p);
    // The pop-up's objects stand in for what the number displays make: three sprites.
    numbers->on_call([this](uint8_t*, zephr_context* c) {
        mem.write_words(0x80547340, {0x0E01, 0x10, 0x0003000C, 0});
        call(velquora::section_6::create_object_address, {static_cast<uint32_t>(c->r4), uint32_t{0x80547340}});
    });
    // The timer is lowered before the alpha is chosen: 42 becomes 41, the last count that sets
    // full alpha.
    mem.write_u8(p + 0x90, 42);
    call(popup, {p, array});
    ASSERT_EQ(numbers->calls().size(), 2u);
    EXPECT_EQ((std::vector<uint32_t>{numbers->calls()[0].a2, numbers->calls()[0].a3, numbers->calls()[0].stack[0]}),
              (std::vector<uint32_t>{40, 85, 25}));
    EXPECT_EQ(numbers->calls()[1].a2, 90u);
    EXPECT_EQ(numbers->calls()[1].a3, 124u);
    ASSERT_EQ(bank->calls().size(), 1u) << "the separator";
    EXPECT_EQ(bank->calls()[0].a3, 94u);
    EXPECT_EQ(number_update->calls()[0].a2, 40u) << "trunc(39.6 + 0.5)";
    EXPECT_EQ(number_update->calls()[1].a1, 5u);
    EXPECT_EQ(number_update->calls()[1].a2, 90u);
    EXPECT_EQ(mem.u8(p + 0x90), 41) << "settled: the timer runs";
    // The task's first object is at 0x24, its record at 0x30 of that object, and the alpha byte at
    // 0x0B of the record.
    const uint32_t first = mem.u32(p + 0x24);
    ASSERT_NE(first, 0u);
    const uint32_t k = mem.u32(first + 0x30);
    EXPECT_EQ(mem.u8(k + 0x0B), 255) << "41: full alpha";
    // 16 becomes 15, the lowest count that leaves the alpha alone; the next call reaches 14 and
    // begins the fade.
    mem.write_u8(p + 0x90, 16);
    call(popup, {p, array});
    EXPECT_EQ(mem.u8(k + 0x0B), 255) << "15..40 keep their alpha";
    // Each fading call takes 20 off, so 30 gives 10 and then stops at 0 instead of wrapping to a
    // large byte. From 255 the fade needs 13 calls, which fits in the frames that remain.
    mem.write_u8(k + 0x0B, 30);
    call(popup, {p, array});
    EXPECT_EQ(mem.u8(k + 0x0B), 10);
    call(popup, {p, array});
    EXPECT_EQ(mem.u8(k + 0x0B), 0) << "not below 0";
    // 1 becomes 0, which ends the pop-up. Clearing the word is what lets update create a new one
    // later.
    mem.write_u8(p + 0x90, 1);
    call(popup, {p, array});
    EXPECT_EQ(mem.u32(popup_word), 0u);
}

}  // namespace
