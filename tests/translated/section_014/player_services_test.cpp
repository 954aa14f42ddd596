// The player task services: the control handler by the model's control bits,
// the saved combatant state, the part-point markers on the real task and
// object core, the draw pass of the model's objects and the exit from the
// lit model view.
#include <bit>
#include <memory>

#include "action_fixture.h"
#include "testbench/game_heap.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace field_test {
namespace {

namespace s6 = velquora::section_6;
constexpr uint32_t resume = 0x801C8608, save_state = 0x801C88BC, markers = 0x801C8A94, draw_mask = 0x801CBDBC,
                   leave_view = 0x801CBE90;

using PlayerServices = FieldTaskTest;

// Two input words and the handler expected after the run. With 0x1000 and 0x2000 both clear in the
// control bits, flag 0x0040 picks between two handlers; once either control bit is set, the pair
// of them picks the row's result.
struct ControlRow {
    uint16_t control_bits;
    uint16_t flags;  // game_state+0xEF0
    uint32_t next;   // 0: the handler stays
};
class ResumeControl : public PlayerServices, public ::testing::WithParamInterface<ControlRow> {};

TEST_P(ResumeControl, InstallsTheHandlerOfTheControlBits) {
    const auto row = GetParam();
    mem.write_u16(s->model + 0x18, row.control_bits);
    mem.write_u16(game_state + 0xEF0, row.flags);
    run(resume);
    // A next of 0 is turned into 0xDEAD0000, which no other row expects, so a handler left alone
    // can't be mistaken for an installed one.
    EXPECT_EQ(handler(), row.next == 0 ? 0xDEAD0000u : row.next);
}

// 0xCFFF with 0xFFBF sets every bit except 0x1000, 0x2000 and 0x0040, yet must give the same
// handler as two zero words, so the other bits have no say. 0x7000 adds 0x4000 to 0x3000 and
// clears the flag, and the handler is still 0x801C1970.
INSTANTIATE_TEST_SUITE_P(Bits, ResumeControl,
                         ::testing::Values(ControlRow{0x0000, 0x0000, 0x801E5010}, ControlRow{0x0000, 0x0040, 0x801EFBEC},
                                           ControlRow{0xCFFF, 0xFFBF, 0x801E5010}, ControlRow{0x1000, 0x0040, 0x8021D8D0},
                                           ControlRow{0x2000, 0x0000, 0}, ControlRow{0x3000, 0x0040, 0x801C1970},
                                           ControlRow{0x7000, 0x0000, 0x801C1970}));

// Each source holds a different value, so a swapped or repeated copy fails. The two task words
// land in reverse order: task+0x54 goes to 0x801E4054 and task+0x2C to 0x801E4058 after it.
TEST_F(PlayerServices, SavesTheCombatantStateAndAnswersItsModel) {
    mem.write_u32(s->task + 0x2C, 0x11111111);
    mem.write_u32(s->task + 0x54, 0x22222222);
    mem.write_u16(game_state + 0xEF0, 0x3333);
    mem.write_words(s->model + 0x1C, {0x44444444, 0x55555555, 0x66666666});
    EXPECT_EQ(call(save_state).v0_u32(), s->model);
    EXPECT_EQ(mem.u16(0x801E4040), 0x3333u);
    EXPECT_EQ(mem.u32(0x801E4048), 0x44444444u);
    EXPECT_EQ(mem.u32(0x801E404C), 0x55555555u);
    EXPECT_EQ(mem.u32(0x801E4050), 0x66666666u);
    EXPECT_EQ(mem.u32(0x801E4054), 0x22222222u);
    EXPECT_EQ(mem.u32(0x801E4058), 0x11111111u);
}

// The list holds four objects while the model counts three, so the untouched fourth proves that
// the count in the model bounds the loop.
TEST_F(PlayerServices, TheDrawMaskGoesOnEveryModelObjectAndNoneForAnEmptyModel) {
    const uint32_t list = 0x80310000;
    for (uint32_t i = 0; i < 4; ++i) {
        mem.write_u32(list + 4 * i, 0x80311000 + 0x40 * i);
        mem.write_u16(0x80311000 + 0x40 * i + 0x28, 0x0003);
    }
    mem.write_u16(s->model + 0x0C, 3);
    // The mask is stored as a halfword, so 0x12000 arrives as 0x2000. It replaces the old 0x0003
    // instead of being ORed into it, which would have left 0x2003.
    EXPECT_EQ(call(draw_mask, {s->task, list, uint32_t{0x12000}}).v0_u32(), s->model);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u16(0x80311000 + 0x40 * i + 0x28), 0x2000u) << i;
    EXPECT_EQ(mem.u16(0x80311000 + 0xC0 + 0x28), 0x0003u);
    // With a count of 0 the second call must write nothing: the first object keeps 0x2000 and does
    // not become 0x4000.
    mem.write_u16(s->model + 0x0C, 0);
    call(draw_mask, {s->task, list, uint32_t{0x4000}});
    EXPECT_EQ(mem.u16(0x80311000 + 0x28), 0x2000u);
}

TEST_F(PlayerServices, LeavingTheLitViewStopsCameraModeSixtyFourAndClearsTheFirstAndLastRenderWords) {
    // The fake takes over the patched entry for this scope, so the stop request is recorded with
    // its argument and can be checked below.
    testbench::PatchedEntryFake stop(0x801170DC, velquora::section_11::stop_camera_mode_task);
    const uint32_t list = s->object_array;
    const uint32_t last_record = 0x80312000;
    mem.write_u32(list, s->object);
    mem.write_u32(list + 4, 0x80311040);
    mem.write_u32(0x80311040 + 0x2C, last_record);
    // A count of 2 makes index 1 the last object. Its render record is found through the pointer
    // at +0x2C, which is why that link is written above.
    mem.write_u16(s->model + 0x0C, 2);
    // Both words start non-zero, otherwise the checks for 0 would pass without anything being
    // cleared.
    mem.write_u32(s->record + 0x34, 0xFFFF);
    mem.write_u32(last_record + 0x34, 0xFFFF);
    run(leave_view);
    ASSERT_EQ(stop.calls().size(), 1u);
    EXPECT_EQ(stop.calls()[0].a0, 64u);
    EXPECT_EQ(mem.u16(s->object + 0x28), 0x1000u);
    EXPECT_EQ(mem.u16(0x80311040 + 0x28), 0x1000u);
    EXPECT_EQ(mem.u32(s->record + 0x34), 0u);
    EXPECT_EQ(mem.u32(last_record + 0x34), 0u);
}

// The markers on the game's own task and object core (the kind set-up of kind 12 stands in).
class PartMarkers : public PlayerServices {
protected:
    void SetUp() override {
        PlayerServices::SetUp();
        // The task comes from the real task core, so a failed start returns 0 and stops the set-up
        // before any marker data is written.
        task = start_task_core();
        ASSERT_NE(task, 0u);
        // The marker descriptor: kind 12, and the sixteen bank pairs {bank i, entry 2i}.
        s14.words(0x21A44, {0x00050001, 0x40, 0x00010000 | 12, 0x80130000});
        // Each pair takes six bytes, of which the first four are written here. Bank record i
        // points to a table of four-byte words, so entry 2i lies 8i bytes in: bank 3 uses entry 6,
        // at byte 24, which holds 0x06000003. A wrong bank or entry therefore reads a different
        // word.
        for (uint32_t i = 0; i < 16; ++i) {
            s14.u16(0x21A84 + 6 * i, static_cast<uint16_t>(i));
            s14.u16(0x21A84 + 6 * i + 2, static_cast<uint16_t>(2 * i));
            mem.write_u32(0x80171CEC + 4 * i, 0x80380000 + 0x10 * i);  // bank record i
            mem.write_u32(0x80380000 + 0x10 * i, 0x80381000 + 0x10 * i);
            mem.write_u32(0x80380000 + 0x10 * i + 4, 0x80382000 + 0x100 * i);
            mem.write_u16(0x80381000 + 0x10 * i, static_cast<uint16_t>(0x700 + i));
            mem.write_u16(0x80381000 + 0x10 * i + 2, static_cast<uint16_t>(0x800 + i));
            mem.write_u32(0x80382000 + 0x100 * i + 8 * i, 0x06000000 + i);
        }
        s14.f32(0x23E80, 0.625f);
    }
    uint32_t task = 0;
};

// The second argument is the array that receives the sixteen object pointers in marker order, so
// slot i must carry the data of bank i.
TEST_F(PartMarkers, SixteenMarkersWithTheirBanksScaleAndNoYaw) {
    call(markers, {task, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u32(task + 0x1C), 0x801C8BC0u);
    for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t object = mem.u32(0x8008DA88 + 4 * i);
        ASSERT_NE(object, 0u) << i;
        EXPECT_EQ(mem.u16(object + 0x2A), 12u);
        EXPECT_EQ(mem.u8(object + 0x22), 1u) << "shown by the kind-12 set-up";
        // Scale, yaw and bank word are read from the record behind object+0x30, so that pointer
        // has to be non-zero before the checks that follow.
        const uint32_t r = mem.u32(object + 0x30);
        ASSERT_NE(r, 0u);
        EXPECT_EQ(mem.f32(r + 0x18), 0.625f);
        EXPECT_EQ(mem.f32(r + 0x1C), 0.625f);
        EXPECT_EQ(mem.f32(r + 0x20), 0.625f);
        EXPECT_EQ(mem.u16(r + 0x12), 0u);
        EXPECT_EQ(mem.u32(r + 0x28), 0x06000000u + i) << "entry 2i of bank i";
    }
}

}  // namespace
}  // namespace field_test
