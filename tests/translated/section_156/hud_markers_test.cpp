// The status label task and the fight HUD markers frame by frame: the label's
// place and its 31 frames, the status timer marker's record and place, the
// stance marker's 16-frame cycle and its hiding and ends, the gauge warning's
// fade and hand-back, the side marker's place, the icon row's 60 frames.
#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;
namespace s20 = velquora::section_20;

// Several of these are the second halves of chains begun in the indicator tests: stance_update
// follows the side marker's start, gauge_fade follows the warning pulse, and icon_fade follows the
// row panel.
constexpr uint32_t label_start = 0x8037AC58, label_wait = 0x8037ACCC;
constexpr uint32_t timer_start = 0x8037BA70, timer_update = 0x8037BB28;
constexpr uint32_t stance_update = 0x8037AED8, gauge_fade = 0x8037B530, gauge_pulse = 0x8037B23C;
constexpr uint32_t side_start = 0x8037B680, side_pulse = 0x8037B72C, icon_fade = 0x8037BEA4;
constexpr uint32_t descriptor = 0x80387FE0, objects = 0x8030D000, kinds = 0x8030D800;

uint32_t object(uint32_t i) { return objects + 0x40 * i; }
uint32_t kind(uint32_t i) { return kinds + 0x40 * i; }

// Runs marker handlers with faked spawners, random numbers and task end, so that each frame's
// result depends only on the fields a test writes.
class HudMarkers : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        destroy = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::destroy_task_address, velquora::section_6::destroy_task);
        flag = std::make_unique<testbench::PatchedEntryFake>(s20::overlay20_flag_23264_set_address, s20::overlay20_flag_23264_set);
        flag->script_returns({}, 1);
        // Random draws come from a script, which makes the stance marker's moves exact numbers.
        rng = std::make_unique<testbench::PatchedEntryFake>(s20::rng_next_u16_address, s20::rng_next_u16);
        label = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_status_label_sprite_address, s156::spawn_status_label_sprite);
        timer = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_timer_icon_sprite_address, s156::spawn_timer_icon_sprite);
        banner = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_flash_banner_sprite_address, s156::spawn_flash_banner_sprite);
        // The label spawner is left out on purpose: its test checks that almost no memory changes,
        // and a sprite laid out during the call would count as a change.
        for (testbench::PatchedEntryFake* f : {timer.get(), banner.get()})
            f->on_call([this](uint8_t*, zephr_context* c) { add_object(static_cast<uint32_t>(c->r4)); });
        mem.write_words(descriptor, {0x00157201, 0x40, 0, 0x80300FF0, 0});
        mem.write_u8(gs + 0x1031, 5);
    }
    void TearDown() override {
        banner.reset();
        timer.reset();
        label.reset();
        rng.reset();
        flag.reset();
        destroy.reset();
        Section156Test::TearDown();
    }
    // Making a marker starts the object numbering again at 0, so the sprites of an earlier marker
    // are laid out anew for this one.
    uint32_t marker(uint8_t side = 0) {
        const uint32_t t = new_task(task_a, descriptor);
        mem.write_u8(t + 0xA8, side);
        made = 0;
        return t;
    }
    // A sprite object of the task laid out by hand, colour A (1, 2, 3, 128).
    void add_object(uint32_t task) {
        add_sprite_object(task, object(made), kind(made));
        mem.write_u32(kind(made) + 8, 0x01020380);
        // Starts visible, so a test that expects a hidden marker proves that the handler cleared
        // the byte.
        mem.write_u8(object(made) + 0x22, 1);
        ++made;
    }
    bool destroyed(uint32_t t) const { return ended(*destroy, t); }
    std::unique_ptr<testbench::PatchedEntryFake> destroy, flag, rng, label, timer, banner;
    uint32_t made = 0;
};

// Kind 0 goes to x 124 and kinds 1 to 3 to x 136. The last row has the spawner answer 1 instead of
// 0, and the label must still move on to its wait.
TEST_F(HudMarkers, TheStatusLabelIsPlacedByItsKindAndLives31FramesAfterItsStart) {
    // {kind, x, spawn result}
    const std::tuple<uint8_t, uint32_t, int32_t> rows[] = {{0, 124, 0}, {1, 136, 0}, {2, 136, 0}, {3, 136, 0}, {0, 124, 1}};
    // The sp of the entry handler's frame at its spawner call.
    uint32_t frame_sp = 0;
    // r29 is the stack pointer, read while the handler is inside its spawner call and its frame is
    // still in place.
    label->on_call([&](uint8_t*, zephr_context* c) { frame_sp = static_cast<uint32_t>(c->r29); });
    for (const auto& [k, x, result] : rows) {
        label->clear_calls();
        label->script_returns({}, result);
        const uint32_t t = marker();
        mem.write_u32(t + 0x1C, label_start);
        mem.write_u8(t + 0x90, k);
        mem.write_u16(t + 0xB0, 77);
        // The stack pointer before the handler runs. Its frame lies below this address, which
        // gives the upper limit for the local byte.
        const uint32_t entry_sp = static_cast<uint32_t>(ctx.r29);
        testbench::MemorySnapshot before(rdram());
        step_task(t);
        // The allowed changes are the handler word and the counter. Anything else the start step
        // touches is reported as text and fails.
        EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}, {t + 0xB0, 2}}), "") << int{k};
        ASSERT_EQ(label->calls().size(), 1u);
        const testbench::RecordedCall& c = label->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{t, x, 110, k}));
        // The fifth argument is the address of a counter byte local to the
        // handler: inside its own frame, above the five argument words it
        // passes on.
        EXPECT_GE(c.stack[0], frame_sp + 0x14) << "a local counter byte";
        EXPECT_LT(c.stack[0], entry_sp) << "a local counter byte";
        EXPECT_EQ(mem.u16(t + 0xB0), 0);
        EXPECT_EQ(handler_of(t), label_wait) << "also when the sprite was not made";
        // The start step set the counter to 0, so the wait runs its full length whatever value,
        // here 77, was there before.
        for (int i = 1; i <= 31; ++i) {
            step_task(t);
            ASSERT_FALSE(destroyed(t)) << i;
        }
        step_task(t);
        EXPECT_TRUE(destroyed(t)) << "the 32nd frame of the wait";
    }
}

// Selector 1 gives record_a and selector 0 gives record_b. Only record_b's place depends on the
// mode: (70, 160) in modes 10 and 11, and (260, 180) in mode 5.
TEST_F(HudMarkers, TheStatusTimerMarkerMarksTheRecordTheSelectorPointsAwayFrom) {
    // {selector, mode, record, x, y}
    const std::tuple<uint8_t, uint16_t, uint32_t, uint32_t, uint32_t> rows[] = {
        {1, 10, record_a, 214, 56}, {1, 5, record_a, 214, 56}, {0, 10, record_b, 70, 160}, {0, 11, record_b, 70, 160}, {0, 5, record_b, 260, 180}};
    for (const auto& [selector, mode, record, x, y] : rows) {
        timer->clear_calls();
        mem.write_u8(gs + 0x1030, selector);
        mem.write_u16(gs + 0x2C, mode);
        const uint32_t t = marker();
        // The choice byte, passed on to the spawner as its second argument. The update handler
        // later uses it to pick the timer it watches.
        mem.write_u8(t + 0x90, 1);
        call_handler(timer_start, t);
        // The start handler stores the record's address here for the update handler, which reads
        // its timers through it.
        EXPECT_EQ(mem.u32(t + 0xA4), record);
        ASSERT_EQ(timer->calls().size(), 1u);
        const testbench::RecordedCall& c = timer->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{t, 1, x, y}));
        EXPECT_EQ(mem.u32(object_array), object(0)) << "the objects collected";
        EXPECT_EQ(handler_of(t), timer_update);
    }
}

// The bit 0x00080000 alone is enough to show the marker. The base place is (220, 14), and at the
// start of a cycle one draw is added to x and another to y.
TEST_F(HudMarkers, TheStanceMarkerMovesEvery16FramesAndItsAlphaFallsOverEachCycle) {
    mem.write_u32(record_a + 0x30, 0x00080000);
    const uint32_t t = marker();
    add_object(t);
    mem.write_u16(t + 0xA4, 220);
    mem.write_u16(t + 0xA6, 14);
    mem.write_u32(t + 0x1C, stance_update);
    std::vector<int32_t> draws;
    // Queues x and y offsets in pairs: (1, 3), (2, 2), (3, 1). The expected places are therefore
    // (221, 17), (222, 16) and (223, 15).
    for (int i = 0; i < 3; ++i) draws.insert(draws.end(), {i + 1, 3 - i});
    rng->script_returns(draws, 0);
    // The place is cleared so that the first frame has to write it.
    mem.write_u16(kind(0), 0);
    mem.write_u16(kind(0) + 2, 0);
    // 255 at the start of each 16-frame cycle, 17 lower on each frame, 0 on its last.
    constexpr uint8_t alpha[16] = {255, 238, 221, 204, 187, 170, 153, 136, 119, 102, 85, 68, 51, 34, 17, 0};
    // 40 frames cover two full cycles and half of a third, so a draw at the wrong frame shows up
    // as a wrong place.
    for (int c = 0; c < 40; ++c) {
        step_task(t);
        const int cycle = c / 16;
        ASSERT_EQ(mem.u16(kind(0)), 221 + cycle) << c;
        ASSERT_EQ(mem.u16(kind(0) + 2), 17 - cycle) << c;
        // Alpha is 255 - 17 x (c mod 16). Frame 17 is the second of its cycle, so it has 238
        // again.
        ASSERT_EQ(mem.u8(kind(0) + 0xB), alpha[c % 16]) << c;
        ASSERT_EQ(mem.u8(object(0) + 0x22), 1) << c;
        ASSERT_EQ(mem.u16(t + 0xB0), c + 1);
    }
    ASSERT_EQ(rng->calls().size(), 6u);
    // Three cycles with two draws make six calls. The x draw is asked for with 8 and the y draw
    // with 4, in that order.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(rng->calls()[i].a0, i % 2 == 0 ? 8u : 4u);
    EXPECT_FALSE(destroyed(t));
}

// Hiding and ending are separate. Missing stance bits, the bit 0x10 at +0x2D0 or a flag of 0 hide
// the marker but keep the task. Phase 10 ends it on side 1, and so does status 0x60100000, while
// side 0 survives that same status and 0x20100000 is not enough.
TEST_F(HudMarkers, TheStanceMarkerHidesAndEnds) {
    // {side, status, byte +0x2D0, flag, phase, visible, ends}
    const std::tuple<uint8_t, uint32_t, uint8_t, int32_t, uint8_t, uint8_t, bool> rows[] = {
        {0, 0x00100000, 0, 1, 5, 1, false}, {0, 0, 0, 1, 5, 0, false},    {0, 0x00100000, 0x10, 1, 5, 0, false},
        {0, 0x00100000, 0, 0, 5, 0, false}, {1, 0x00180000, 0, 1, 9, 1, false}, {1, 0x00100000, 0, 1, 15, 1, false},
        {1, 0x00100000, 0, 1, 10, 1, true}, {1, 0x60100000, 0, 1, 5, 1, true},  {0, 0x60100000, 0, 1, 5, 1, false},
        {1, 0x20100000, 0, 1, 5, 1, false}};
    for (const auto& [side, status, hud, shown, phase, visible, ends] : rows) {
        const uint32_t r = side == 0 ? record_a : record_b;
        mem.write_u32(r + 0x30, status);
        mem.write_u8(r + 0x2D0, hud);
        mem.write_u8(gs + 0x1031, phase);
        flag->script_returns({}, shown);
        const uint32_t t = marker(side);
        add_object(t);
        // 5 lies inside a 16-frame cycle, so the frame needs no random draw and the rows differ
        // only in their conditions.
        mem.write_u16(t + 0xB0, 5);
        call_handler(stance_update, t);
        EXPECT_EQ(mem.u8(object(0) + 0x22), visible) << std::hex << status;
        EXPECT_EQ(destroyed(t), ends) << std::hex << status << " phase " << int{phase};
        // The records outlive the row, so the status and the hiding byte are put back before the
        // other side is tried.
        mem.write_u32(r + 0x30, 0);
        mem.write_u8(r + 0x2D0, 0);
    }
}

// Starts from the counter of 20 that the pulse handler leaves when the gauge reaches 30. Alpha is
// 255 x (c - 1) / 20 with the fraction cut off: 255 x 19 / 20 = 242.25 gives 242 on the first
// frame.
TEST_F(HudMarkers, TheGaugeWarningFadesOver20FramesAndHandsBackOnThe21st) {
    const uint32_t t = marker();
    add_object(t);
    mem.write_u32(t + 0x1C, gauge_fade);
    mem.write_u16(t + 0xB0, 20);
    constexpr uint8_t alpha[20] = {242, 229, 216, 204, 191, 178, 165, 153, 140, 127,
                                   114, 102, 89,  76,  63,  51,  38,  25,  12,  0};
    for (int i = 0; i < 20; ++i) {
        step_task(t);
        ASSERT_EQ(mem.u8(kind(0) + 0xB), alpha[i]) << i;
        ASSERT_EQ(handler_of(t), gauge_fade) << i;
    }
    EXPECT_EQ(mem.u8(kind(0) + 0xB), 0) << "alpha 0 on the 20th frame";
    step_task(t);
    // The counter reached 0 on the 20th frame, and the step below zero is the signal to hand back.
    // Alpha keeps its 0 until the pulse handler writes it again.
    EXPECT_EQ(mem.s16(t + 0xB0), -1);
    EXPECT_EQ(handler_of(t), gauge_pulse);
    EXPECT_EQ(mem.u8(kind(0) + 0xB), 0);
}

// Side 0 gets its banner at (146, 32) in both modes tried. Side 1 in mode 5 has no place, so its
// task must end without calling the spawner.
TEST_F(HudMarkers, TheSideMarkerOfTheSecondSideOnlyInModes10And11) {
    // {side, mode, made, x, y}
    const std::tuple<uint8_t, uint16_t, bool, uint32_t, uint32_t> rows[] = {
        {0, 5, true, 146, 32}, {0, 10, true, 146, 32}, {1, 10, true, 139, 201}, {1, 11, true, 139, 201}, {1, 5, false, 0, 0}};
    for (const auto& [side, mode, shown, x, y] : rows) {
        banner->clear_calls();
        mem.write_u16(gs + 0x2C, mode);
        const uint32_t t = marker(side);
        mem.write_u16(t + 0xB0, 9);
        call_handler(side_start, t);
        EXPECT_EQ(destroyed(t), !shown);
        if (!shown) {
            EXPECT_TRUE(banner->calls().empty());
            // An ended task has no sprite and no next handler, so the remaining checks do not
            // apply.
            continue;
        }
        ASSERT_EQ(banner->calls().size(), 1u);
        EXPECT_EQ((std::vector<uint32_t>{banner->calls()[0].a0, banner->calls()[0].a1, banner->calls()[0].a2}), (std::vector<uint32_t>{t, x, y}));
        EXPECT_EQ(mem.u16(t + 0xB0), 0);
        EXPECT_EQ(mem.u32(object_array), object(0));
        EXPECT_EQ(handler_of(t), side_pulse);
    }
}

// The counter starts at 60. Alpha stays at 128 down to a counter of 41, then jumps up to 248 as
// the formula takes over at 40.
TEST_F(HudMarkers, TheIconRowKeeps20FramesFades40AndEndsOnThe61st) {
    // The last 40 frames: 255 x (c - 1) / 40 for c - 1 = 39 .. 0.
    constexpr uint8_t fade[40] = {248, 242, 235, 229, 223, 216, 210, 204, 197, 191, 184, 178, 172, 165,
                                  159, 153, 146, 140, 133, 127, 121, 114, 108, 102, 95,  89,  82,  76,
                                  70,  63,  57,  51,  44,  38,  31,  25,  19,  12,  6,   0};
    // Two pairs cover the four objects. With no pairs the loop over the sprites has nothing to do,
    // so alpha stays at 128, yet the task must last just as long.
    for (uint8_t pairs : {uint8_t{2}, uint8_t{0}}) {
        const uint32_t t = marker();
        for (int i = 0; i < 4; ++i) add_object(t);
        mem.write_u8(t + 0xAD, pairs);
        // The parent's byte that says a panel is up. The row panel sets it, and it must stay 1
        // until the panel's last frame clears it.
        mem.write_u8(task_a + 0xAF, 1);
        mem.write_u32(t + 0x1C, icon_fade);
        mem.write_u16(t + 0xB0, 60);
        for (int f = 1; f <= 60; ++f) {
            step_task(t);
            // Frame 21 has counter 40, so index 0 holds 255 x 39 / 40 = 248.6, cut to 248.
            const uint32_t a = pairs == 0 || f <= 20 ? 128u : fade[f - 21];
            for (uint32_t k = 0; k < 4; ++k) ASSERT_EQ(mem.u8(kind(k) + 0xB), a) << f << " object " << k;
            ASSERT_FALSE(destroyed(t)) << f;
        }
        if (pairs != 0) {
            EXPECT_EQ(mem.u8(kind(0) + 0xB), 0);
        }
        EXPECT_EQ(mem.u8(task_a + 0xAF), 1);
        step_task(t);
        EXPECT_TRUE(destroyed(t));
        EXPECT_EQ(mem.u8(task_a + 0xAF), 0);
    }
}

// The early end must also clear the parent's byte, or the parent would go on believing that a
// panel is up.
TEST_F(HudMarkers, TheIconRowEndsAtOnceWhenTheFightLayerHidesTheHud) {
    const uint32_t t = marker();
    add_object(t);
    mem.write_u8(t + 0xAD, 1);
    mem.write_u8(task_a + 0xAF, 1);
    // A counter of 30 is in the middle of the fade and would give alpha 255 x 29 / 40 = 184. The
    // 128 found at the end shows that the flag is checked before the fade.
    mem.write_u16(t + 0xB0, 30);
    flag->script_returns({}, 0);
    call_handler(icon_fade, t);
    EXPECT_TRUE(destroyed(t));
    EXPECT_EQ(mem.u8(task_a + 0xAF), 0);
    EXPECT_EQ(mem.u8(kind(0) + 0xB), 128);
}

}  // namespace
