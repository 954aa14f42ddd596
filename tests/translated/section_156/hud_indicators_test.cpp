// The fight's HUD indicators: the side marker's wait and place, the 32-frame
// lifetime, the warning banner's start, pulse, fade hand-over and hiding, the
// flash banner's 65 frames, the timer icon's fade and ends, and the row panel.
#include <cmath>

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

// Guest entry points of the task handlers. The first seven are called directly by the tests;
// marker_shown, warning_fade and row_panel_next are compared with the task's handler word to prove
// a hand-over. The same three are driven frame by frame in the marker tests.
constexpr uint32_t side_marker = 0x8037ADF8, lifetime = 0x8037ACCC, warning_start = 0x8037B188, warning_run = 0x8037B23C;
constexpr uint32_t flash_run = 0x8037B72C, timer_run = 0x8037BB28, row_panel = 0x8037BD64;
constexpr uint32_t marker_shown = 0x8037AED8, warning_fade = 0x8037B530, row_panel_next = 0x8037BEA4;
// Guest addresses where the fixture lays out its own data. Objects and kind records both step by
// 0x40, and kinds starts 0x800 after objects, so object 32 would be the first to run into kind 0.
constexpr uint32_t descriptor = 0x80387FE0, objects = 0x8030D000, kinds = 0x8030D800;

uint32_t object(uint32_t i) { return objects + 0x40 * i; }
uint32_t kind(uint32_t i) { return kinds + 0x40 * i; }

// Runs indicator handlers on a real child task of task_a while the functions around them are
// fakes. Spawner fakes hand back hand-made objects with known colours, so a changed byte can be
// traced to the handler under test.
class HudIndicators : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        // The fake only records the call, so a task that ended stays in guest memory and its
        // fields can still be read afterwards.
        destroy = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::destroy_task_address, velquora::section_6::destroy_task);
        flag = std::make_unique<testbench::PatchedEntryFake>(velquora::section_20::overlay20_flag_23264_set_address,
                                                             velquora::section_20::overlay20_flag_23264_set);
        // No scripted list, so the second value is the standing answer. 1 keeps the indicators
        // alive; the timer test scripts 0 and expects its icon to end.
        flag->script_returns({}, 1);
        marker = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_side_marker_sprite_address, s156::spawn_side_marker_sprite);
        warning = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_warning_sprite_address, s156::spawn_warning_sprite);
        rows = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_row_sprite_address, s156::spawn_row_sprite);
        // The handlers look for their sprite right after the spawner returns, so the fake must add
        // one during the call. r4 holds the first argument, which is the task.
        for (testbench::PatchedEntryFake* f : {marker.get(), warning.get(), rows.get()})
            f->on_call([this](uint8_t*, zephr_context* c) { add_object(static_cast<uint32_t>(c->r4)); });
        mem.write_words(descriptor, {0x00157201, 0x40, 0, 0x80300FF0, 0});
        // The phase byte. 5 is the neutral value here; the tests write others, such as 6, which
        // hides the warning banner, or 12, which ends the timer icon.
        mem.write_u8(gs + 0x1031, 5);
    }
    // The fakes go in the reverse order of their making, and before the base fixture that they
    // were installed on top of.
    void TearDown() override {
        rows.reset();
        warning.reset();
        marker.reset();
        flag.reset();
        destroy.reset();
        Section156Test::TearDown();
    }
    // Makes a child of task_a and writes its side byte. Setting made back to 0 means the next
    // sprite reuses object 0, so tests that loop over rows clear the old task's object list at
    // +0x24 first.
    uint32_t indicator(uint8_t side = 0) {
        const uint32_t t = testbench::call_guest(rdram(), &ctx, velquora::section_6::create_task_address, {task_a, descriptor}).v0_u32();
        mem.write_u8(t + 0xA8, side);
        made = 0;
        return t;
    }
    // A sprite object of the task laid out by hand, colour A (1, 2, 3, 128), colour B (4, 5, 6, 255).
    void add_object(uint32_t task) {
        add_sprite_object(task, object(made), kind(made));
        // The words land at +8 and +0xC, big end first: colour A's alpha is the byte at +0xB (0x80
        // = 128), and colour B's red is the byte at +0xC. The tests below read these offsets.
        mem.write_words(kind(made) + 8, {0x01020380, 0x040506FF});
        ++made;
    }
    // Looks through the recorded calls for the task as first argument. The calls are not cleared
    // between rows, so the answer holds for the whole test so far.
    bool destroyed(uint32_t t) const {
        for (const testbench::RecordedCall& c : destroy->calls())
            if (c.a0 == t) return true;
        return false;
    }
    // Turns a trig value into a colour byte: sign dropped, scaled to 255, rounded to nearest with
    // ties to even. For example -0.5 gives 127.5 and so 128.
    uint8_t n255(float v) const { return static_cast<uint8_t>(static_cast<int32_t>(std::nearbyint(255.0f * std::fabs(v)))); }
    // Asks the guest's own trig routine for the expected value, so the comparison does not depend
    // on how the host library rounds.
    float trig(uint32_t f, int32_t a) { return testbench::call_guest(rdram(), &ctx, f, {a}).f0; }
    std::unique_ptr<testbench::PatchedEntryFake> destroy, flag, marker, warning, rows;
    uint32_t made = 0;
};

// Side 0 keeps one place in both modes tried, while side 1 stands at (80, 172) in modes 10 and 11
// and at (270, 182) in mode 5. Until the bit 0x00100000 is set in its own side's record, the
// handler must write nothing at all.
TEST_F(HudIndicators, TheSideMarkerWaitsForTheStanceBitsThenTakesItsPlace) {
    // {side, mode, x, y}
    const std::tuple<uint8_t, uint16_t, int16_t, int16_t> rows_[] = {{0, 5, 220, 14}, {0, 10, 220, 14}, {1, 10, 80, 172}, {1, 11, 80, 172}, {1, 5, 270, 182}};
    for (const auto& [side, mode, x, y] : rows_) {
        marker->clear_calls();
        mem.write_u16(gs + 0x2C, mode);
        const uint32_t t = indicator(side);
        const uint32_t record = side == 0 ? record_a : record_b;
        mem.write_u32(record + 0x30, 0x00600000);  // other bits only
        // Taken after the test's own writes, so a difference found below can only come from the
        // handler.
        testbench::MemorySnapshot before(rdram());
        call_handler(side_marker, t);
        EXPECT_EQ(unexpected_changes(before, {}), "") << "no stance: it waits";
        mem.write_u32(record + 0x30, 0x00100000);
        // A counter that is not zero, so the check for 0 below proves that the handler resets it.
        mem.write_u16(t + 0xB0, 9);
        call_handler(side_marker, t);
        ASSERT_EQ(marker->calls().size(), 1u);
        const testbench::RecordedCall& c = marker->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{t, static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0}));
        // The place is also kept in the task at +0xA4 and +0xA6. The stance marker adds its random
        // offsets to these two values later on.
        EXPECT_EQ(mem.u16(t + 0xA4), static_cast<uint16_t>(x));
        EXPECT_EQ(mem.u16(t + 0xA6), static_cast<uint16_t>(y));
        EXPECT_EQ(mem.u16(t + 0xB0), 0);
        EXPECT_EQ(mem.u32(object_array), object(0)) << "the array refilled";
        EXPECT_EQ(handler_of(t), marker_shown);
        mem.write_u32(record + 0x30, 0);
        // Unlinks the hand-made object. The next row lays out object 0 again for a new task, and
        // this one must not still point at it.
        mem.write_u32(t + 0x24, 0);
    }
}

// No counter is written here, so the count starts from what task creation leaves. Calls 1 to 31
// must keep the task, which pins the end to one exact frame.
TEST_F(HudIndicators, TheLifetimeEndsOnThe32ndCall) {
    const uint32_t t = indicator();
    for (int i = 1; i <= 31; ++i) call_handler(lifetime, t);
    EXPECT_FALSE(destroyed(t));
    call_handler(lifetime, t);
    EXPECT_TRUE(destroyed(t));
}

// 29 and 30 sit on either side of the limit. The gauge is the signed half-word at +0x06 of the
// banner's own side, and the side alone picks the place.
TEST_F(HudIndicators, TheWarningBannerStartsHiddenAtAGaugeOf30OrMore) {
    // {side, gauge, x, y, alpha}
    const std::tuple<uint8_t, int16_t, uint32_t, uint32_t, uint8_t> rows_[] = {
        {0, 29, 160, 40, 128}, {0, 30, 160, 40, 0}, {1, 500, 100, 186, 0}, {1, 0, 100, 186, 128}};
    for (const auto& [side, gauge, x, y, a] : rows_) {
        warning->clear_calls();
        const uint32_t t = indicator(side);
        mem.write_u16((side == 0 ? record_a : record_b) + 0x06, static_cast<uint16_t>(gauge));
        mem.write_u16(t + 0xB0, 9);
        call_handler(warning_start, t);
        ASSERT_EQ(warning->calls().size(), 1u);
        EXPECT_EQ((std::vector<uint32_t>{warning->calls()[0].a1, warning->calls()[0].a2}), (std::vector<uint32_t>{x, y}));
        // 128 is the alpha laid down by add_object, so it means the handler left it alone. 0 means
        // it hid the banner because the gauge was 30 or more.
        EXPECT_EQ(mem.u8(kind(0) + 0xB), a) << gauge;
        EXPECT_EQ(mem.u16(t + 0xB0), 0);
        EXPECT_EQ(handler_of(t), warning_run);
        mem.write_u32(t + 0x24, 0);
    }
}

// Below 30 the banner keeps its red, gets green and blue from one wave and full alpha, and colour
// B's red follows a second wave.
TEST_F(HudIndicators, TheWarningBannerPulsesBelow30) {
    const uint32_t t = indicator();
    add_object(t);
    mem.write_u16(record_a + 0x06, 12);
    for (int16_t c : {0, 5, 37}) {
        mem.write_u16(t + 0xB0, static_cast<uint16_t>(c));
        call_handler(warning_run, t);
        // The angle uses the counter as it was before the call, 128 units a frame. With c = 5 the
        // two angles are 640 + 2048 = 2688 and 640 + 4096 = 4736.
        const uint8_t s = n255(trig(0x8001EAD0, 128 * c + 2048)), k = n255(trig(0x8001EB64, 128 * c + 4096));
        EXPECT_EQ((std::vector<uint32_t>{mem.u8(kind(0) + 8), mem.u8(kind(0) + 9), mem.u8(kind(0) + 10), mem.u8(kind(0) + 11)}),
                  (std::vector<uint32_t>{1, s, s, 255})) << c;
        EXPECT_EQ(mem.u8(kind(0) + 12), k);
        EXPECT_EQ(mem.u8(object(0) + 0x22), 1);
        EXPECT_EQ(mem.u16(t + 0xB0), c + 1);
    }
    // The pulse repeats every 32 frames.
    mem.write_u16(t + 0xB0, 3);
    // Counters 3 and 35 give angles 2432 and 6528, which are 4096 apart. The wave with its sign
    // dropped must repeat over that distance, so all four bytes of colour A agree.
    call_handler(warning_run, t);
    const uint32_t at_3 = mem.u32(kind(0) + 8);
    mem.write_u16(t + 0xB0, 35);
    call_handler(warning_run, t);
    EXPECT_EQ(mem.u32(kind(0) + 8), at_3);
}

// One task goes through three states in turn: gauge 31 holds, phase 6 hides, and gauge 30 in phase
// 5 starts the fade. The order matters because the counter value 4 is carried from step to step.
TEST_F(HudIndicators, TheWarningBannerAt30FadesAbove30HoldsAndInPhase6Hides) {
    const uint32_t t = indicator();
    add_object(t);
    mem.write_u32(t + 0x1C, warning_run);
    mem.write_u16(record_a + 0x06, 31);
    mem.write_u16(t + 0xB0, 4);
    testbench::MemorySnapshot before(rdram());
    call_handler(warning_run, t);
    EXPECT_EQ(unexpected_changes(before, {{object(0) + 0x22, 1}}), "") << "above 30 nothing changes";
    mem.write_u8(gs + 0x1031, 6);
    // A gauge of 3 would pulse in phase 5, so the hidden banner shows that the phase is stronger
    // than the gauge.
    mem.write_u16(record_a + 0x06, 3);
    call_handler(warning_run, t);
    EXPECT_EQ(mem.u8(object(0) + 0x22), 0);
    EXPECT_EQ(mem.u16(t + 0xB0), 4) << "the counter waits while hidden";
    mem.write_u8(gs + 0x1031, 5);
    mem.write_u16(record_a + 0x06, 30);
    call_handler(warning_run, t);
    // The counter jumps from 4 to 20, the number of frames that the fade handler then counts down.
    EXPECT_EQ(mem.u16(t + 0xB0), 20);
    EXPECT_EQ(handler_of(t), warning_fade);
}

// Calls 1 to 65 pulse and call 66 ends the task. The angle moves 256 units a frame, twice the
// warning banner's speed, so this pulse repeats every 16 frames.
TEST_F(HudIndicators, TheFlashBannerPulses65FramesThenEnds) {
    const uint32_t t = indicator();
    add_object(t);
    for (int i = 0; i < 65; ++i) {
        call_handler(flash_run, t);
        // This handler counts first and draws afterwards, unlike the warning pulse. The first
        // frame therefore uses c = 1 and an angle of 256 + 2048 = 2304.
        const int32_t c = i + 1;
        const uint8_t s = n255(trig(0x8001EAD0, 256 * c + 2048)), k = n255(trig(0x8001EB64, 256 * c + 4096));
        ASSERT_EQ((std::vector<uint32_t>{mem.u8(kind(0) + 9), mem.u8(kind(0) + 10), mem.u8(kind(0) + 12)}), (std::vector<uint32_t>{s, s, k})) << i;
        ASSERT_FALSE(destroyed(t)) << i;
    }
    call_handler(flash_run, t);
    EXPECT_TRUE(destroyed(t));
}

// Choice 0 watches the timer at +0x9E and choice 1 the one at +0xA0. If that timer is 0, the icon
// ends with its alpha untouched; otherwise alpha drops by 1 before the other end conditions count,
// so phase 12 still shows 50 becoming 49. A start of 0 wraps to 255 and also ends the icon.
TEST_F(HudIndicators, TheTimerIconFadesWhileItsTimerRuns) {
    // {choice byte, timer 1, timer 2, phase, fight-layer flag, start alpha, alpha after, ends}
    const std::tuple<uint8_t, uint16_t, uint16_t, uint8_t, int32_t, uint8_t, uint8_t, bool> rows_[] = {
        {0, 5, 0, 5, 1, 128, 127, false}, {1, 0, 5, 5, 1, 128, 127, false}, {0, 0, 5, 5, 1, 128, 128, true},
        {1, 5, 0, 5, 1, 128, 128, true}, {0, 5, 0, 5, 1, 0, 255, true}, {0, 5, 0, 12, 1, 50, 49, true},
        {0, 5, 0, 15, 1, 50, 49, false}, {0, 5, 0, 9, 0, 50, 49, true}};
    for (const auto& [choice, t1, t2, phase, shown, a, after, ends] : rows_) {
        const uint32_t t = indicator();
        add_object(t);
        // For the timer icon the word at +0xA4 is the address of the watched record, whereas the
        // side marker keeps its x and y in the same bytes.
        mem.write_u32(t + 0xA4, record_b);
        mem.write_u8(t + 0x90, choice);
        mem.write_u16(record_b + 0x9E, t1);
        mem.write_u16(record_b + 0xA0, t2);
        mem.write_u8(gs + 0x1031, phase);
        flag->script_returns({}, shown);
        mem.write_u8(kind(0) + 0xB, a);
        call_handler(timer_run, t);
        EXPECT_EQ(mem.u8(kind(0) + 0xB), after) << int{choice} << " " << int{phase} << " " << int{a};
        EXPECT_EQ(destroyed(t), ends) << int{choice} << " " << int{phase} << " " << int{a};
        mem.write_u32(t + 0x24, 0);
    }
}

// The parent's byte +0x95 is its next free row. It starts at 2, two rows are used, and it ends at
// 4, so a later panel would go below this one.
TEST_F(HudIndicators, TheRowPanelMakesAFrameAndAnImagePerRowAtTheParentsNextRows) {
    mem.write_u8(task_a + 0x95, 2);
    mem.write_u8(task_a + 0xAF, 0);
    const uint32_t t = indicator();
    // Bits 0 and 5 are set in 0x21, which matches the expected images 0 and 5, with one row for
    // each set bit.
    mem.write_u8(t + 0xAC, 0x21);
    call_handler(row_panel, t);
    std::vector<std::vector<uint32_t>> calls;
    for (const testbench::RecordedCall& c : rows->calls()) calls.push_back({c.a1, c.a2, c.a3, c.stack[0]});
    // The fifth argument is 6 for the frame and the bit number for the image. Row 2 is at y 124
    // and row 3 at 148, 24 apart.
    EXPECT_EQ(calls, (std::vector<std::vector<uint32_t>>{{40, 124, 32, 6}, {40, 124, 32, 0}, {40, 148, 32, 6}, {40, 148, 32, 5}}));
    EXPECT_EQ(rows->calls()[0].stack[1], rows->calls()[3].stack[1]) << "one counter";
    EXPECT_EQ(mem.u8(task_a + 0x95), 4);
    EXPECT_EQ(mem.u8(t + 0xAB), 4);
    // The number of frame and image pairs, which tells the next handler how many sprites to fade.
    EXPECT_EQ(mem.u8(t + 0xAD), 2);
    EXPECT_EQ(mem.u8(task_a + 0xAF), 1);
    EXPECT_EQ(mem.u16(t + 0xB0), 60);
    EXPECT_EQ(handler_of(t), row_panel_next);
}

// The warning banner made by its own spawner through the resident object
// spawner and the kernel's kind-13 set-up: a screen rectangle keeps its
// record at object word +0x30 (+0x2C stays 0), and the banner's pulse writes
// there.
class HudIndicatorSprites : public HudIndicators {
protected:
    void SetUp() override {
        HudIndicators::SetUp();
        // The base TearDown resets this pointer again, which does nothing on an empty one.
        warning.reset();  // the banner's own spawner runs
        // The kind-13 template: id, key, draw passes, kind.
        mem.write_u32(0x80181A84, 0x77);
        mem.write_u32(0x80181A84 + 0x04, 0x1000);
        mem.write_u16(0x80181A84 + 0x08, 0x0002);
        mem.write_u16(0x80181A84 + 0x0A, 13);
        // The image banks 262, 273 and 274: a resource id and an entry list each.
        for (uint32_t bank : {0x8017251Cu, 0x80172574u, 0x8017257Cu}) mem.write_words(bank, {0x80309A00, 0x80309A10});
        mem.write_u16(0x80309A00, 0x1111);
        // Entries that differ from one another, shared by the three banks.
        for (uint32_t n = 0; n < 32; ++n) mem.write_u32(0x80309A10 + 4 * n, 0xE0000000 + n);
    }
};

TEST_F(HudIndicatorSprites, TheBannerFromItsSpawnerIsPulsedInItsSmallRecord) {
    const uint32_t t = indicator(0);
    ASSERT_NE(t, 0u);
    mem.write_u16(record_a + 0x06, 10);  // the gauge below 30: the banner pulses
    call_handler(warning_start, t);
    const uint32_t banner = mem.u32(t + 0x24);
    ASSERT_NE(banner, 0u) << "the spawner made the banner";
    EXPECT_EQ(mem.u16(banner + 0x2A), 13u);
    EXPECT_EQ(mem.u32(banner + 0x2C), 0u);
    const uint32_t record = mem.u32(banner + 0x30);
    ASSERT_NE(record, 0u);
    EXPECT_EQ((std::vector<int16_t>{mem.s16(record), mem.s16(record + 2)}), (std::vector<int16_t>{160, 40}));
    // Wrong values on purpose: alpha 9 and a cleared visible byte. Only a handler that finds the
    // record through +0x30 can turn them into 255 and 1.
    mem.write_u8(record + 0x0B, 9);
    mem.write_u8(banner + 0x22, 0);
    call_handler(warning_run, t);
    EXPECT_EQ(mem.u8(banner + 0x22), 1);
    EXPECT_EQ(mem.u8(record + 0x0B), 255) << "the pulse's alpha, in the record at +0x30";
}

}  // namespace
