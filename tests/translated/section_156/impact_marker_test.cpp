// Impact markers: the kind tables, the projected target, the spawners, and
// the marker's own states (colours, start effects, landing, follow, end).
#include <bit>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "velquora/section_006.h"

namespace {

using namespace section156_rig;

// Guest address where the projection writes its three floats. The test reads them back from here,
// x first, four bytes apart.
constexpr uint32_t out = 0x80390500;
// Entry addresses of the marker's states. A task keeps its current state handler at +0x1C, so
// comparing that word with these shows which transition was taken.
constexpr uint32_t marker_begin = 0x8035AA44, marker_fly = 0x8035ABAC, marker_follow = 0x8035AF30;
// Guest calls take 32-bit words, so a float argument travels as its raw bit pattern. A plain
// conversion to uint32_t would pass 1 for 1.0f instead of 0x3F800000.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// ---- kinds --------------------------------------------------------------------------------------

struct KindCase {
    // The state class chooses the table, the action indexes it, and the kind is the expected
    // result.
    uint8_t state, action, kind;
};
class ImpactKind : public Section156Test, public testing::WithParamInterface<KindCase> {};
// Runs the lookup twice where possible: through the record, which has to choose the table from the
// class byte, and directly through that table's own function. A disagreement between the two
// points at the class dispatch rather than at the table.
TEST_P(ImpactKind, ByStateClassAndAction) {
    const KindCase c = GetParam();
    mem.write_u8(record_b + 0x2D8, c.state);
    mem.write_u8(record_b + 0x2D9, c.action);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, 0x8035A434, {record_b}).v0_u32(), c.kind);
    // Classes 12 and 19 have a lookup function of their own. For other classes the address stays 0
    // and the direct call is skipped.
    const uint32_t direct = c.state == 12 ? 0x8035A380u : c.state == 19 ? 0x8035A3D8u : 0u;
    if (direct != 0) {
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, direct, {uint32_t{c.action}}).v0_u32(), c.kind);
    }
}
// Class 12 gives a kind for actions 20 to 23 and 26 to 29, and class 19 for 0, 1 and 3 to 6; the
// other actions listed give 0. The last row uses actions that are nonzero in one of the tables,
// such as 22 (kind 2 in class 12), under classes that have no table, so a wrong dispatch would
// show.
INSTANTIATE_TEST_SUITE_P(Tables, ImpactKind, testing::Values(
    KindCase{12, 19, 0}, KindCase{12, 20, 1}, KindCase{12, 21, 1}, KindCase{12, 22, 2}, KindCase{12, 23, 2},
    KindCase{12, 24, 0}, KindCase{12, 25, 0}, KindCase{12, 26, 3}, KindCase{12, 27, 3}, KindCase{12, 28, 4},
    KindCase{12, 29, 4}, KindCase{12, 30, 0}, KindCase{12, 0, 0}, KindCase{12, 255, 0},
    KindCase{19, 0, 1}, KindCase{19, 1, 2}, KindCase{19, 2, 0}, KindCase{19, 3, 3}, KindCase{19, 4, 4},
    KindCase{19, 5, 1}, KindCase{19, 6, 2}, KindCase{19, 7, 0}, KindCase{19, 8, 0}, KindCase{19, 200, 0},
    KindCase{0, 22, 0}, KindCase{11, 28, 0}, KindCase{13, 0, 0}, KindCase{20, 4, 0}));

// ---- the projected target -------------------------------------------------------------------------

struct ProjectCase {
    // Where the line to the body part starts, in the ground plane. Height is no part of a case,
    // because the result does not depend on it.
    float x, z;
    bool odd_frame;
    float out[3];
};
class ProjectPoint : public Section156Test, public testing::WithParamInterface<ProjectCase> {};
// The point lies m to the side of part 1, at a right angle to the line from the start to the part.
// From (1, 0) to (1, 39) the line runs along +z, so the whole offset of 8 goes to x: 1 + 8 = 9, or
// 1 - 8 = -7 when the side is flipped.
TEST_P(ProjectPoint, StandsBesideBodyPart1AcrossTheLine) {
    const ProjectCase c = GetParam();
    // task_b's root is at (0, 0, 40): its part 1 at (1, 2, 39); byte +0x4C 3 gives m = 8.
    mem.write_u8(task_b + 0x4C, 3);
    // The two counter values differ in bit 0 alone, so a change of side can come from nothing
    // else.
    mem.write_u16(0x80089358, c.odd_frame ? 0x0011 : 0x0010);
    // The start height of 99 is deliberately far from the part's. The expected y of 2 in each case
    // shows that the part's height is used and the start's is ignored.
    testbench::call_guest(rdram(), &ctx, 0x8035A490, {out, task_b, object_array, bits(c.x), bits(99.0f), bits(c.z)});
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(out + 4 * i), c.out[i]) << i;
}
// In the last case the start is directly above the part, so the line has no direction and its
// length is 0. The result must then be the part itself and not a division by zero.
INSTANTIATE_TEST_SUITE_P(AxisAligned, ProjectPoint, testing::Values(
    ProjectCase{1.0f, 0.0f, false, {9.0f, 2.0f, 39.0f}},     // from -z: m to +x
    ProjectCase{1.0f, 0.0f, true, {-7.0f, 2.0f, 39.0f}},     // the frame counter's bit 0 flips the side
    ProjectCase{-9.0f, 39.0f, false, {1.0f, 2.0f, 31.0f}},   // from -x: m to -z
    ProjectCase{11.0f, 39.0f, true, {1.0f, 2.0f, 31.0f}},    // from +x, flipped
    ProjectCase{1.0f, 39.0f, false, {1.0f, 2.0f, 39.0f}}));  // d = 0: the part itself

// ---- the spawners ------------------------------------------------------------------------------------

class Markers : public Section156Test {
protected:
    // Puts the attacker at the origin and keeps the byte that gives m = 8. Byte +0x2FA starts at
    // 9, a value the tests do not expect from the code, so both a reset to 0 and an untouched byte
    // can be recognised.
    void SetUp() override {
        Section156Test::SetUp();
        place(kind_a, 0.0f, 0.0f, 0.0f, 0);
        mem.write_u8(task_b + 0x4C, 3);
        mem.write_u8(record_a + 0x2FA, 9);
    }
    // Calls the common spawner with a start point and a kind. It returns the new marker's address,
    // or 0 when no task could be created.
    uint32_t spawn(float x, float y, float z, uint8_t kind) {
        return testbench::call_guest(rdram(), &ctx, 0x8035A5B0, {task_a, object_array, bits(x), bits(y), bits(z), uint32_t{kind}}).v0_u32();
    }
};

TEST_F(Markers, TheMarkerCarriesStartTargetKindAndBothTasks) {
    // Both flag values run in one fixture without destroying the first marker. The second pass
    // therefore also shows that the global word moves on to the newest marker.
    for (uint8_t flag : {0, 1}) {
        mem.write_u8(record_a + 0x2DA, flag);
        const uint32_t marker = spawn(1.0f, 5.0f, 0.0f, 3);
        ASSERT_NE(marker, 0u);
        EXPECT_EQ(mem.u32(marker + 0x0C), task_a);
        EXPECT_EQ(mem.u32(marker + 0x1C), marker_begin);
        EXPECT_EQ(mem.u32(current_action_effect_task), marker);
        EXPECT_EQ(mem.u8(marker + 0x40), 3);
        EXPECT_EQ(mem.f32(marker + 0x70), 5.0f);
        // With the actor flag the target is the opponent's part 26, else the point beside its part 1.
        const float target[3] = {flag ? 26.0f : 9.0f, flag ? 52.0f : 2.0f, flag ? 14.0f : 39.0f};
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(marker + 0x80 + 4 * i), target[i]) << i;
        EXPECT_EQ(mem.u32(marker + 0x8C), task_a);
        EXPECT_EQ(mem.u32(marker + 0x90), task_b);
        EXPECT_EQ(mem.u8(marker + 0x7C), flag);
        EXPECT_EQ(mem.u16(marker + 0x3C), 0);
        // Spawning resets this byte; a later landing sets it to 1. It goes back to 9 below so that
        // the second pass can see the reset as well.
        EXPECT_EQ(mem.u8(record_a + 0x2FA), 0);
        EXPECT_EQ(mem.u32(object_array), fight_test::object_a) << "the array is the attacker's again";
        mem.write_u8(record_a + 0x2FA, 9);
    }
}

TEST_F(Markers, WithoutAFreeNodeNothingButTheWordChanges) {
    testbench::PatchedEntryFake create(velquora::section_6::create_task_address, velquora::section_6::create_task);
    // The scripted return of 0 stands for a full task pool.
    create.script_returns({}, 0);
    // A leftover address makes the clearing visible: the word must become 0 even though no marker
    // replaces it.
    mem.write_u32(current_action_effect_task, 0x80309990);
    EXPECT_EQ(spawn(1.0f, 5.0f, 0.0f, 3), 0u);
    EXPECT_EQ(mem.u32(current_action_effect_task), 0u);
    EXPECT_EQ(mem.u8(record_a + 0x2FA), 9);
    // No part position is asked for, so the failure is noticed before the target is worked out.
    EXPECT_TRUE(neighbours->part_position.calls().empty());
}

// The kind is not an argument here but comes from the attacker's record: class 12 with action 22
// gives 2. The start is part 29 of a root at x = 100, hence 100 + 29 = 129.
TEST_F(Markers, FromOnePartWithTheRecordsKind) {
    mem.write_u8(record_a + 0x2D8, 12);
    mem.write_u8(record_a + 0x2D9, 22);
    place(kind_a, 100.0f, 0.0f, 0.0f, 0);
    testbench::call_guest(rdram(), &ctx, 0x8035A7D4, {task_a, object_array});
    const uint32_t marker = mem.u32(current_action_effect_task);
    EXPECT_EQ(mem.u8(marker + 0x40), 2);
    EXPECT_EQ(mem.f32(marker + 0x6C), 129.0f) << "part 29";
    EXPECT_EQ(mem.f32(marker + 0x70), 58.0f);
    EXPECT_EQ(mem.f32(marker + 0x74), -29.0f);
}

// One spawner and the midpoint it starts from. With part i at (i, 2i, -i), an x of 10.5 means two
// parts whose numbers add up to 21, and 19 means a sum of 38.
struct BetweenCase {
    uint32_t address;
    float mid[3];
};
class MarkersBetween : public Markers, public testing::WithParamInterface<BetweenCase> {};
TEST_P(MarkersBetween, FromTheMidpointWithTheClass19TableWhateverTheClass) {
    mem.write_u8(record_a + 0x2D8, 12);  // the class-12 table would give 0 for action 4
    mem.write_u8(record_a + 0x2D9, 4);
    testbench::call_guest(rdram(), &ctx, GetParam().address, {task_a, object_array});
    const uint32_t marker = mem.u32(current_action_effect_task);
    EXPECT_EQ(mem.u8(marker + 0x40), 4);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(marker + 0x6C + 4 * i), GetParam().mid[i]) << i;
}
INSTANTIATE_TEST_SUITE_P(Parts, MarkersBetween, testing::Values(BetweenCase{0x8035A8F0, {10.5f, 21.0f, -10.5f}},
                                                                BetweenCase{0x8035A914, {19.0f, 38.0f, -19.0f}}));

// ---- the marker's states -------------------------------------------------------------------------------

struct ColourCase {
    // The kind with its two four-byte colours, which the marker holds at +0x34 and +0x38.
    uint8_t kind;
    uint8_t a[4], b[4];
};
class MarkerColours : public Markers, public testing::WithParamInterface<ColourCase> {};
TEST_P(MarkerColours, ByImpactKind) {
    const ColourCase c = GetParam();
    // The kind reaches the colour function through the marker's byte +0x40, so a spawned marker is
    // the only argument it needs.
    const uint32_t marker = spawn(0, 0, 0, c.kind);
    testbench::call_guest(rdram(), &ctx, 0x8035A938, {marker});
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mem.u8(marker + 0x34 + i), c.a[i]) << i;
        EXPECT_EQ(mem.u8(marker + 0x38 + i), c.b[i]) << i;
    }
}
// Kind 5 is past the last kind the tables produce and gets the same colours as kind 0, so kind 0's
// pair also serves as the fallback.
INSTANTIATE_TEST_SUITE_P(Kinds, MarkerColours, testing::Values(
    ColourCase{0, {255, 160, 255, 255}, {190, 0, 255, 0}}, ColourCase{1, {255, 255, 255, 255}, {255, 0, 0, 0}},
    ColourCase{2, {255, 255, 255, 255}, {0, 160, 255, 0}}, ColourCase{3, {255, 255, 255, 255}, {77, 115, 165, 0}},
    ColourCase{4, {255, 255, 255, 255}, {255, 160, 0, 0}}, ColourCase{5, {255, 160, 255, 255}, {190, 0, 255, 0}}));

// Collects the effect kinds, passed in a1, in call order. Comparing the whole list checks order
// and number together.
std::vector<uint32_t> kinds_of(const testbench::RecordingFake& spawner) {
    std::vector<uint32_t> kinds;
    for (const testbench::RecordedCall& c : spawner.calls()) kinds.push_back(c.a1);
    return kinds;
}

TEST_F(Markers, BeginEmitsTheFlashAndTheTravellingEffectAtTheStart) {
    // Type 328 leaves out the flash, kind 13. The travelling effect, kind 27, is started for both
    // types.
    for (uint16_t type : {80, 328}) {
        mem.write_u16(task_a + 0x36, type);
        effects->full.clear_calls();
        const uint32_t marker = spawn(1.0f, 5.0f, 7.0f, 2);
        // A nonzero count, so that the reset to 0 checked below is the work of the begin state.
        mem.write_u16(marker + 0x4C, 4);
        call_handler(marker_begin, marker);
        EXPECT_EQ(kinds_of(effects->full), (type == 328 ? std::vector<uint32_t>{27} : std::vector<uint32_t>{13, 27}));
        // The travelling effect is started last, so back() finds it whether or not the flash came
        // first.
        const testbench::RecordedCall& travel = effects->full.calls().back();
        EXPECT_EQ(travel.a0, marker);
        EXPECT_EQ(travel.a2, bits(1.0f));
        EXPECT_EQ(travel.stack[0], bits(7.0f));
        EXPECT_EQ((std::vector<uint32_t>{travel.stack[1], travel.stack[2], travel.stack[3], travel.stack[4], travel.stack[5]}),
                  (std::vector<uint32_t>{255, 255, 255, 255, 0}));
        // The second colour of kind 2, {0, 160, 255, 0}, appears here as its first three bytes.
        // The 255 after them is not the marker's fourth byte, which is 0.
        EXPECT_EQ((std::vector<uint32_t>{travel.stack[6], travel.stack[7], travel.stack[8], travel.stack[9], travel.stack[10]}),
                  (std::vector<uint32_t>{0, 160, 255, 255, 0}));
        EXPECT_EQ(travel.stack[11], 1u);
        EXPECT_EQ(travel.stack[12], 10u);
        EXPECT_EQ(travel.stack[13], bits(scale_at(0x8038A038)));
        EXPECT_EQ(travel.stack[14], 5u);
        EXPECT_EQ(mem.u16(marker + 0x4C), 0);
        // This is the landing flag the next state waits for. It must start at 0, or the marker
        // would land on its first frame of flight.
        EXPECT_EQ(mem.u8(marker + 0x7D), 0);
        EXPECT_EQ(handler_of(marker), marker_fly);
    }
}

TEST_F(Markers, ALandingStartsTheHitEffectAndTheKnockBack) {
    // The flag has to be set before the spawn, because the marker takes its own copy at +0x7C
    // then.
    mem.write_u8(record_a + 0x2DA, 1);
    const uint32_t marker = spawn(1.0f, 5.0f, 7.0f, 4);
    call_handler(marker_begin, marker);
    effects->full.clear_calls();
    // With +0x7D still 0 the flying state must leave its handler alone.
    call_handler(marker_fly, marker);
    EXPECT_EQ(handler_of(marker), marker_fly) << "still travelling";
    // The test raises the landing flag by hand in place of the effect's journey.
    mem.write_u8(marker + 0x7D, 1);
    call_handler(marker_fly, marker);
    EXPECT_EQ(mem.u8(record_a + 0x2FA), 1);
    // The hit effect is found through its global word and must hang under the struck task, with
    // the marker's kind handed on at +0x40.
    const uint32_t hit = mem.u32(current_hit_effect_task);
    ASSERT_NE(hit, 0u);
    EXPECT_EQ(mem.u32(hit + 0x0C), task_b);
    EXPECT_EQ(mem.u8(hit + 0x40), 4);
    EXPECT_EQ(handler_of(task_b), 0x8035C7E8u) << "knockback_hit_level on the struck task";
    EXPECT_EQ(kinds_of(effects->full), (std::vector<uint32_t>{17, 29, 30}));
    EXPECT_EQ(effects->full.calls()[0].stack[4], 192u);
    EXPECT_EQ(effects->full.calls()[0].stack[11], 10u);
    // Compares raw bits: a2 carries the x coordinate as a word, so the marker's target is read as
    // a word too.
    EXPECT_EQ(effects->full.calls()[0].a2, mem.u32(marker + 0x80)) << "at the target";
    EXPECT_EQ(handler_of(marker), marker_follow);
}

TEST_F(Markers, ASecondLandingMarksTheLivingHitEffect) {
    mem.write_u8(record_a + 0x2DA, 1);
    mem.write_u16(task_a + 0x36, 328);
    const uint32_t marker = spawn(1.0f, 5.0f, 7.0f, 1);
    // A planted address that was never created as a task. The code should see the word as
    // occupied, set byte +0x31 there and create no second hit effect under the opponent.
    mem.write_u32(current_hit_effect_task, 0x80309990);
    mem.write_u8(0x80309990 + 0x31, 0);
    mem.write_u8(marker + 0x7D, 1);
    // The begin state is skipped here, so the recorder holds only what the landing starts and
    // needs no clearing.
    call_handler(marker_fly, marker);
    EXPECT_EQ(mem.u8(0x80309990 + 0x31), 1);
    EXPECT_TRUE(children_of(task_b).empty());
    EXPECT_EQ(kinds_of(effects->full), (std::vector<uint32_t>{17, 31, 32}));
}

TEST_F(Markers, WithoutTheActorFlagTheMarkerOnlyFollowsTheOpponentsSide) {
    const uint32_t marker = spawn(1.0f, 5.0f, 0.0f, 0);
    mem.write_u8(marker + 0x7D, 1);
    call_handler(marker_fly, marker);
    EXPECT_EQ(handler_of(marker), marker_follow);
    EXPECT_EQ(mem.u32(current_hit_effect_task), 0u);
    EXPECT_NE(handler_of(task_b), 0x8035C7E8u);
    // With a limit of 2 at +0x4E, a count of 1 at +0x4C keeps the marker going and a count of 2
    // ends it.
    mem.write_u16(marker + 0x4E, 2);
    mem.write_u16(marker + 0x4C, 1);
    place(kind_b, 0.0f, 0.0f, 50.0f, 0);  // the opponent stepped back
    call_handler(marker_follow, marker);
    // The target is worked out anew from the moved opponent. Part 1 is now at (1, 2, 49), and the
    // start still shares its x, so the point becomes x = 1 + 8 = 9 and z = 49.
    EXPECT_EQ(mem.f32(marker + 0x80), 9.0f);
    EXPECT_EQ(mem.f32(marker + 0x88), 49.0f);
    mem.write_u16(marker + 0x4C, 2);
    call_handler(marker_follow, marker);
    EXPECT_TRUE(children_of(task_a).empty());
    // The word still named this marker, so ending it also clears the word.
    EXPECT_EQ(mem.u32(current_action_effect_task), 0u);
}

TEST_F(Markers, TheEndLeavesANewerTaskInTheWord) {
    mem.write_u8(record_a + 0x2DA, 1);
    const uint32_t marker = spawn(1.0f, 5.0f, 0.0f, 0);
    place(kind_b, 0.0f, 0.0f, 50.0f, 0);
    mem.write_u16(marker + 0x4E, 2);
    mem.write_u16(marker + 0x4C, 1);
    // Part 26 was at z = 14 when the marker was spawned. The opponent has since moved to z = 50,
    // so following it would give 50 - 26 = 24 and the comparison would fail.
    const float kept = mem.f32(marker + 0x88);
    call_handler(marker_follow, marker);
    EXPECT_EQ(mem.f32(marker + 0x88), kept) << "a marker with the actor flag keeps its target";
    // Another task now owns the word. The ending marker must compare before clearing, otherwise
    // the newer task would be lost from it.
    mem.write_u32(current_action_effect_task, 0x80309990);
    // A count past the limit ends the marker just as an equal one does.
    mem.write_u16(marker + 0x4C, 3);
    call_handler(marker_follow, marker);
    EXPECT_TRUE(children_of(task_a).empty());
    EXPECT_EQ(mem.u32(current_action_effect_task), 0x80309990u);
}

}  // namespace
