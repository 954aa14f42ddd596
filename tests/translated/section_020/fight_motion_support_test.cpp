// The fight layer's motion and placement services: the distance and side
// facing of the two fighters, the ten character motion tables (sentinel
// words in section 20's data), the motion request by index, the bounds
// footprint, the action starter with the opponent's wait, the multi-impact
// starter, the end of an action that clears its status bits and steps on,
// and the wait on the sparkle effect that breaks a combatant's model.
#include <bit>
#include <cmath>
#include <memory>
#include <tuple>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "two_fighters_fixture.h"
#include "velquora/section_020.h"

ZEPHR_FUNC void func_8022559C_5D63FC(uint8_t* rdram, zephr_context* ctx);

namespace {

using namespace fight_test;
constexpr uint32_t model_a = 0x80303400;
constexpr uint32_t request = 0x80305000, out = 0x80305100;
constexpr uint32_t motion_tables = 0x8023C8D0;

// The sentinel motion word of entry i of character c's table.
uint32_t motion_word(uint32_t c, uint32_t i) { return 0x01680000u + c * 0x100u + i; }
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class FightMotion : public TwoFightersTest {
protected:
    void SetUp() override {
        TwoFightersTest::SetUp();
        mem.write_u32(task_a + 0x5C, model_a);
        write_tables(motion_tables);
    }
    void write_tables(uint32_t base) {
        for (uint32_t c = 0; c < 10; ++c)
            for (uint32_t i = 0; i < 38; ++i) mem.write_u32(base + (c * 38 + i) * 4, motion_word(c, i));
    }
    void place(uint32_t kind, float x, float y, float z) {
        mem.write_f32(kind + 4, x);
        mem.write_f32(kind + 8, y);
        mem.write_f32(kind + 0xC, z);
    }
};

// ---- distance and side facing ---------------------------------------------------------------------

struct DistanceCase {
    float ax, ay, az, bx, by, bz;
    float dx, dy, dz, d3, dxz;
    uint16_t facing;
};
class CombatantDistance : public FightMotion, public testing::WithParamInterface<DistanceCase> {};
TEST_P(CombatantDistance, WritesTheOtherMinusTheFirstItsDistancesAndTheSideFacing) {
    const DistanceCase c = GetParam();
    place(kind_a, c.ax, c.ay, c.az);
    place(kind_b, c.bx, c.by, c.bz);
    testbench::MemorySnapshot before(rdram());
    call(0x8021B790, {});
    EXPECT_EQ(before.describe_unexpected({{gs + 0xB84, 0x16}}, static_cast<uint32_t>(ctx.r29)), "");
    EXPECT_EQ(mem.f32(gs + 0xB84), c.dx);
    EXPECT_EQ(mem.f32(gs + 0xB88), c.dy);
    EXPECT_EQ(mem.f32(gs + 0xB8C), c.dz);
    EXPECT_EQ(mem.f32(gs + 0xB90), c.d3);
    EXPECT_EQ(mem.f32(gs + 0xB94), c.dxz);
    EXPECT_EQ(mem.u16(gs + 0xB98), c.facing);
}
INSTANTIATE_TEST_SUITE_P(Triangles, CombatantDistance, testing::Values(
    // 3-4-5 on the floor: the side facing is atan2 of (dx, dz), so +x alone is a quarter turn.
    DistanceCase{1, 2, 3, 4, 2, 7, 3, 0, 4, 5, 5, 839},
    DistanceCase{0, 0, 0, 10, 0, 0, 10, 0, 0, 10, 10, 2048},
    DistanceCase{0, 0, 0, 0, 0, 10, 0, 0, 10, 10, 10, 0},
    // 3-4-5 upright: 5 apart, 3 of it on the floor.
    DistanceCase{5, 1, 5, 2, 5, 5, -3, 4, 0, 5, 3, 6144}));

TEST_F(FightMotion, DistanceWithoutTheOpponentsObjectWritesNothing) {
    mem.write_u32(task_b + 0x24, 0);
    testbench::MemorySnapshot before(rdram());
    call(0x8021B790, {});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

// ---- motion tables ------------------------------------------------------------------------------------

struct FindCase {
    uint32_t motion;
    int32_t index;
};
class FindInMotionTables : public FightMotion, public testing::WithParamInterface<FindCase> {};
TEST_P(FindInMotionTables, FindsTheIndexInAnyCharactersTable) {
    EXPECT_EQ(call(0x8022559C, {GetParam().motion}).v0_s32(), GetParam().index);
}
INSTANTIATE_TEST_SUITE_P(Words, FindInMotionTables, testing::Values(
    FindCase{motion_word(0, 0), 0}, FindCase{motion_word(0, 37), 37}, FindCase{motion_word(9, 37), 37},
    FindCase{motion_word(3, 5), 5}, FindCase{0x0168FFFF, 255}, FindCase{0, 255}));

struct CharacterCase {
    uint8_t character;
    uint32_t motion;
    int32_t index;
};
class FindCharacterMotion : public FightMotion, public testing::WithParamInterface<CharacterCase> {};
TEST_P(FindCharacterMotion, FindsTheIndexOnlyInTheModelsOwnTable) {
    mem.write_u8(model_a + 0x75, GetParam().character);
    mem.write_u32(model_a + 0x1C, GetParam().motion);
    EXPECT_EQ(call(0x8022560C, {model_a}).v0_s32(), GetParam().index);
}
INSTANTIATE_TEST_SUITE_P(Models, FindCharacterMotion, testing::Values(
    CharacterCase{2, motion_word(2, 0), 0}, CharacterCase{2, motion_word(2, 37), 37},
    CharacterCase{2, motion_word(3, 5), 255},  // another character's motion
    CharacterCase{2, 0x0168FFFF, 255}, CharacterCase{9, motion_word(9, 12), 12},
    CharacterCase{10, motion_word(0, 0), 255}));  // no eleventh table

TEST_F(FightMotion, MotionTablesFollowTheSectionToASecondLoadAddress) {
    constexpr uint32_t second_base = 0x80500000;
    const uint32_t offset = 0x8022559C - velquora::section_20::link_address;
    zephr::evict_load_range(velquora::section_20::link_address, velquora::section_20::size);
    zephr::set_relocate_sections(true);
    zephr::announce_load(velquora::section_20::rom, second_base, velquora::section_20::size);
    const uint32_t moved = second_base + (motion_tables - velquora::section_20::link_address);
    write_tables(moved);
    mem.write_u32(moved + (4 * 38 + 20) * 4, 0x7777);  // only the moved copy holds this word
    ASSERT_EQ(zephr::get_function(static_cast<int32_t>(second_base + offset)), &func_8022559C_5D63FC);
    EXPECT_EQ(call(second_base + offset, {uint32_t{0x7777}}).v0_s32(), 20);
    EXPECT_EQ(call(second_base + offset, {motion_word(4, 20)}).v0_s32(), 255) << "the link-address copy is not read";
    zephr::evict_load_range(second_base, velquora::section_20::size);
    zephr::set_relocate_sections(false);
}

TEST_F(FightMotion, CharacterMotionRequestUsesTheTasksCharacterTable) {
    mem.write_u8(model_a + 0x75, 4);
    mem.write_u32(record_a + 0x30, 3u << 21);  // mirrored
    mem.write_f32(record_a + 0x10, 1.25f);
    call(0x802256E4, {request, task_a, uint32_t{7}});
    EXPECT_EQ(mem.u32(request), motion_word(4, 7));
    EXPECT_EQ(mem.u16(request + 4), 0);
    EXPECT_EQ(mem.u16(request + 6), 0x0010);
    EXPECT_EQ(mem.f32(request + 8), 1.25f);
}

// ---- bounds footprint ------------------------------------------------------------------------------------

struct FootprintCase {
    uint16_t yaw, type;
    uint8_t variant, posture;
    float out[4];
};
class Footprint : public FightMotion, public testing::WithParamInterface<FootprintCase> {};
TEST_P(Footprint, TurnsTheCentreByTheYawAndHalvesTheExtents) {
    const FootprintCase c = GetParam();
    mem.write_u16(kind_a + 0x12, c.yaw);
    mem.write_u16(task_a + 0x36, c.type);
    mem.write_u8(record_a + 0x390, c.variant);
    mem.write_u8(record_a + 0x33, c.posture);
    mem.write_f64(0x8023EF70, 2.0);
    mem.write_f64(0x8023EF78, 3.0);
    const uint32_t never_read = 0x7FC00000;  // p2 and p5
    call(0x80223B2C, {task_a, out, bits(10.0f), never_read, bits(4.0f), bits(-6.0f), never_read, bits(-2.0f)});
    for (uint32_t i = 0; i < 4; ++i) EXPECT_NEAR(mem.f32(out + 4 * i), c.out[i], 1e-5f) << i;
}
INSTANTIATE_TEST_SUITE_P(Yaws, Footprint, testing::Values(
    // p1 10, p4 -6, p3 4, p6 -2: centre (2, 1), half extents 8 and 3.
    FootprintCase{0, 80, 0, 0, {2, 1, 8, 3}},
    FootprintCase{2048, 80, 0, 0, {1, -2, 8, 3}},
    FootprintCase{4096, 80, 0, 0, {-2, -1, 8, 3}},
    // Type 285, variant 2, posture phase 2 (bits 3-4): p1, p4 x 2.0 and p3 x 3.0.
    FootprintCase{0, 285, 2, 0x10, {4, 5, 16, 7}},
    FootprintCase{0, 285, 2, 0x08, {2, 1, 8, 3}},   // posture phase 1
    FootprintCase{0, 285, 1, 0x10, {2, 1, 8, 3}},   // another variant
    FootprintCase{0, 284, 2, 0x10, {2, 1, 8, 3}})); // another type

// ---- action starter and the opponent's wait ------------------------------------------------------------

class ActionStarter : public FightMotion {
protected:
    void SetUp() override {
        FightMotion::SetUp();
        load_section(156);
    }
};

TEST_F(ActionStarter, StartsTheActionAndPutsTheOpponentOnItsWait) {
    // The real start_combatant_action: an unrouted action number (0) ends at
    // once, so it installs finish_combatant_action on the actor.
    mem.write_u8(gs + 0x1031, 5);
    mem.write_u8(record_a + 0x2D9, 0);
    mem.write_u8(record_b + 0x2D9, 38);
    mem.write_u32(task_b + 0x1C, 0x80390000);
    call(0x80220F60, {task_a, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u32(task_a + 0x1C), 0x80359858u);
    EXPECT_EQ(mem.u32(task_b + 0x1C), 0x80220FC0u);
    // The second side's action puts the first side on the wait.
    call(0x80220F60, {task_b, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u32(task_b + 0x1C), 0x80359858u);
    EXPECT_EQ(mem.u32(task_a + 0x1C), 0x80220FC0u);
}

TEST_F(ActionStarter, InPhase15NothingStartsAndNoHandlerChanges) {
    mem.write_u8(gs + 0x1031, 15);
    testbench::MemorySnapshot before(rdram());
    call(0x80220F60, {task_a, uint32_t{0x8008DA88}});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(ActionStarter, TheWaitRestoresTheSavedHandlerOnceThePresentationEnds) {
    mem.write_u32(record_b + 0x324, 0x8021D8D0);
    mem.write_u32(record_a + 0x324, 0x8021E59C);
    mem.write_u32(task_b + 0x1C, 0x80220FC0);
    mem.write_u8(gs + 0x1035, 1);
    call(0x80220FC0, {task_b, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u32(task_b + 0x1C), 0x80220FC0u);  // still presenting
    mem.write_u8(gs + 0x1035, 0);
    call(0x80220FC0, {task_b, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u32(task_b + 0x1C), 0x8021D8D0u);  // the opponent's own saved handler
    mem.write_u32(task_a + 0x1C, 0x80220FC0);
    call(0x80220FC0, {task_a, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u32(task_a + 0x1C), 0x8021E59Cu);
}

// ---- the multi-impact starter ---------------------------------------------------------------------------

TEST_F(ActionStarter, TheMultiImpactStarterHandsTheCombatantToTheMultiImpactAction) {
    // The real start_multi_impact_action on fighters that face their side
    // facing (the second a half turn round), so its turn has nothing to do.
    mem.write_u8(gs + 0x1031, 5);
    mem.write_u16(gs + 0xB98, 0x0300);
    mem.write_u16(kind_a + 0x12, 0x0300);
    mem.write_u16(kind_b + 0x12, 0x1300);
    for (const auto& [task, record] : {std::pair{task_a, record_a}, std::pair{task_b, record_b}}) {
        mem.write_u8(gs + 0x1035, 1);
        mem.write_u8(record + 0x30, 0x10);
        mem.write_u8(record + 0x31, 0x47);
        mem.write_u32(task + 0x1C, 0x80390000);
        call(0x80221040, {task, uint32_t{0x8008DA88}});
        EXPECT_EQ(mem.u32(task + 0x1C), 0x8035C11Cu) << "begin_multi_impact_motion";
        EXPECT_EQ(mem.u8(record + 0x30), 0x91);
        EXPECT_EQ(mem.u8(record + 0x31), 0xC0);
        EXPECT_EQ(mem.u8(gs + 0x1035), 0) << "the presentation flag";
    }
    EXPECT_EQ(mem.u32(task_b + 0x1C), 0x8035C11Cu) << "no wait on the opponent";
}

TEST_F(ActionStarter, TheMultiImpactStarterDoesNothingInPhase15) {
    mem.write_u8(gs + 0x1031, 15);
    mem.write_u8(gs + 0x1035, 1);
    testbench::MemorySnapshot before(rdram());
    call(0x80221040, {task_a, uint32_t{0x8008DA88}});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

// ---- reaction sub-state 4 ---------------------------------------------------------------------------

constexpr uint32_t substate4_handler = 0x80221070;
constexpr uint32_t hold_combatant_stance = 0x80366278, hold_wait_state_4 = 0x80366BF4;

// With a stance the handler holds it; without one it starts the wait of
// sub-state 4 on the real start_combatant_wait_state_4: the side byte 0, the
// status bits 31, 24 and 23 and the high half of +0x38 cleared, bytes +0x2F1,
// +0x391 and +0x393 cleared, the wait's hold installed.
TEST_F(ActionStarter, SubState4HoldsAStanceOrStartsTheWait) {
    for (const auto& [task, record] : {std::pair{task_a, record_a}, std::pair{task_b, record_b}}) {
        for (const uint32_t stance : {0u, 1u, 3u}) {
            SCOPED_TRACE(testing::Message() << std::hex << task << " stance " << stance);
            mem.write_u32(record + 0x30, 0x80000000u | 4u << 25 | 1u << 24 | 1u << 23 | stance << 19 | 0x5A5A);
            mem.write_u8(record + 0x38, 0xFF);
            for (uint32_t b : {0x2F1u, 0x391u, 0x393u}) mem.write_u8(record + b, 7);
            mem.write_u8(gs + 0x230, 1);
            mem.write_u8(gs + 0x231, 1);
            mem.write_u32(task + 0x1C, 0x80390000);
            const testbench::MemorySnapshot before(rdram());
            call(substate4_handler, {task, uint32_t{0x8008DA88}});
            if (stance != 0) {
                EXPECT_EQ(mem.u32(task + 0x1C), hold_combatant_stance);
                EXPECT_EQ(before.describe_unexpected({{task + 0x1C, 4}}, static_cast<uint32_t>(ctx.r29)), "");
                continue;
            }
            EXPECT_EQ(mem.u32(task + 0x1C), hold_wait_state_4);
            EXPECT_EQ(mem.u32(record + 0x30), 4u << 25 | 0x5A5Au);
            EXPECT_EQ(mem.u8(record + 0x38), 0x0F);
            for (uint32_t b : {0x2F1u, 0x391u, 0x393u}) EXPECT_EQ(mem.u8(record + b), 0) << std::hex << b;
            // The model's kind byte +0x74 is 0: the side byte is the first.
            EXPECT_EQ(mem.u8(gs + 0x230), 0);
            EXPECT_EQ(mem.u8(gs + 0x231), 1);
        }
    }
}

TEST_F(ActionStarter, OutsideSubState4TheHandlerEndsInItsTrap) {
    for (const uint32_t substate : {0u, 1u, 2u, 3u, 12u}) {
        SCOPED_TRACE(substate);
        mem.write_u32(record_a + 0x30, substate << 25 | 2u << 19);
        EXPECT_EXIT(call_to_the_end(substate4_handler, {task_a, uint32_t{0x8008DA88}}), testing::ExitedWithCode(1),
                    "^Translated function func_80221070_5D1ED0 at 0x80221070 is not translated: what it does for a "
                    "combatant outside reaction sub-state 4 is not described\n$");
    }
}

// ---- the wait on the sparkle effect that breaks a model ------------------------------------------------

constexpr uint32_t sparkle_wait = 0x80222FD8;
constexpr uint32_t effect_descriptor = 0x803897CC, effect_owner = 0x8038CFB0, effect_handler = 0x80300FF0;
constexpr const char* sparkle_wait_trap =
    "^Translated function func_80222FD8_5D3E38 at 0x80222FD8 is not translated: what it does once "
    "start_sparkle_effect reports the end of the effect, and for a combatant whose model record's type half-word "
    "\\+0x0E is not 244, 245 or 246, are not described\n$";

// Section 156's real start_sparkle_effect on the kernel's task pool: its
// effect task is made from the descriptor at 0x803897CC under the combatant,
// and the state half-word game_state+0xB9A goes 0 (idle), 1 (running), 2 (ended).
class SparkleWait : public ActionStarter {
protected:
    void SetUp() override {
        ActionStarter::SetUp();
        start_task_pool();
        mem.write_u32(0x80089378 + 0x14, 0xFFFFFFFF);  // the task root sentinel's priority
        mem.write_words(effect_descriptor, {0x00157101, 0x40, 0, effect_handler, 0});
        mem.write_u16(gs + 0xB9A, 0);
    }
};

TEST_F(SparkleWait, ACombatantOfTypes244To246StartsTheEffectThenWaitsForItsEnd) {
    for (const auto& [task, model] : {std::pair{task_a, model_a}, std::pair{task_b, fighter_model_b}}) {
        for (const uint16_t type : {244, 245, 246}) {
            SCOPED_TRACE(testing::Message() << std::hex << task << std::dec << " type " << type);
            mem.write_u16(gs + 0xB9A, 0);
            mem.write_u32(task + 0x08, 0);
            mem.write_u16(model + 0x0E, type);
            call(sparkle_wait, {task, uint32_t{0x8008DA88}});
            EXPECT_EQ(mem.u16(gs + 0xB9A), 1) << "the effect runs";
            EXPECT_EQ(mem.u32(effect_owner), task);
            const uint32_t effect = mem.u32(task + 0x08);
            ASSERT_NE(effect, 0u) << "the effect task, a child of the combatant";
            EXPECT_EQ(mem.u32(effect + 0x1C), effect_handler);
            // While it runs, each frame's poll changes nothing.
            const testbench::MemorySnapshot before(rdram());
            call(sparkle_wait, {task, uint32_t{0x8008DA88}});
            call(sparkle_wait, {task, uint32_t{0x8008DA88}});
            EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
        }
    }
}

TEST_F(SparkleWait, OnceTheEffectReportsItsEndTheHandlerEndsInItsTrap) {
    mem.write_u16(model_a + 0x0E, 245);
    mem.write_u16(gs + 0xB9A, 2);
    EXPECT_EXIT(call_to_the_end(sparkle_wait, {task_a, uint32_t{0x8008DA88}}), testing::ExitedWithCode(1),
                sparkle_wait_trap);
}

// The type is the whole half-word: 0x10F4 is not 244. A combatant without a
// model record has no type.
TEST_F(SparkleWait, ACombatantOfAnyOtherTypeEndsInTheTrap) {
    for (const uint16_t type : {0, 243, 247, 0x10F4, 0xF400}) {
        SCOPED_TRACE(type);
        mem.write_u16(model_a + 0x0E, type);
        EXPECT_EXIT(call_to_the_end(sparkle_wait, {task_a, uint32_t{0x8008DA88}}), testing::ExitedWithCode(1),
                    sparkle_wait_trap);
    }
    mem.write_u32(task_a + 0x5C, 0);
    EXPECT_EXIT(call_to_the_end(sparkle_wait, {task_a, uint32_t{0x8008DA88}}), testing::ExitedWithCode(1),
                sparkle_wait_trap);
}

// ---- the end of an action: status bits cleared, then the step --------------------------------------------

class ClearStatusAndStep : public FightMotion {
protected:
    void SetUp() override {
        FightMotion::SetUp();
        // The step that picks the next state is not translated: a stand-in of
        // this test, mapped on the section's entry, takes its call.
        step = std::make_unique<testbench::RecordingFake>(testbench::SectionAddress{20, 0x80222450});
    }
    void TearDown() override {
        step.reset();
        FightMotion::TearDown();
    }
    std::unique_ptr<testbench::RecordingFake> step;
};

// {model kind byte +0x74, side byte written (game_state +0x230 or +0x231)}
struct SideByteCase { uint8_t kind; uint32_t side_byte; };
class ClearStatusSides : public ClearStatusAndStep, public testing::WithParamInterface<SideByteCase> {};
TEST_P(ClearStatusSides, ClearsTheSideByteAndTheActionsStatusBitsThenSteps) {
    const SideByteCase c = GetParam();
    for (const auto& [task, record, model] :
         {std::tuple{task_a, record_a, model_a}, std::tuple{task_b, record_b, fighter_model_b}}) {
        mem.write_u32(task + 0x5C, model);
        mem.write_u8(model + 0x74, c.kind);
        mem.write_u8(gs + 0x230, 0xAA);
        mem.write_u8(gs + 0x231, 0xBB);
        mem.write_u32(record + 0x30, 0xFFFFFFFF);
        mem.write_u32(record + 0x38, 0xFFFFFFFF);
        step->clear_calls();
        const testbench::MemorySnapshot before(rdram());
        call(0x80222708, {task, uint32_t{0x8008DA88}});
        EXPECT_EQ(mem.u8(c.side_byte), 0) << std::hex << task;
        EXPECT_EQ(mem.u8(c.side_byte == gs + 0x230 ? gs + 0x231 : gs + 0x230), c.side_byte == gs + 0x230 ? 0xBB : 0xAA);
        EXPECT_EQ(mem.u32(record + 0x30), 0x7E7FFFFFu) << "byte +0x30 bits 0 and 7, byte +0x31 bit 7";
        EXPECT_EQ(mem.u32(record + 0x38), 0x0FFFFFFFu) << "byte +0x38 bits 4-7";
        ASSERT_EQ(step->calls().size(), 1u);
        EXPECT_EQ(step->calls()[0].a0, task);
        EXPECT_EQ(step->calls()[0].a1, 0x8008DA88u);
        EXPECT_EQ(before.describe_unexpected({{c.side_byte, 1}, {record + 0x30, 2}, {record + 0x38, 1}},
                                             static_cast<uint32_t>(ctx.r29)),
                  "");
    }
}
INSTANTIATE_TEST_SUITE_P(Kinds, ClearStatusSides, testing::Values(
    SideByteCase{0, gs + 0x230}, SideByteCase{2, gs + 0x230}, SideByteCase{1, gs + 0x231}, SideByteCase{3, gs + 0x231}));

TEST_F(ClearStatusAndStep, WithoutTheStepsStandInTheProgramEndsInTheStepsTrap) {
    step.reset();
    EXPECT_EXIT(call_to_the_end(0x80222708, {task_a, uint32_t{0x8008DA88}}), testing::ExitedWithCode(1),
                "\\(combatant_step_action_state\\) at 0x80222450 is not translated: it starts the reaction waits of "
                "sub-states 1 and 4 ");
}

}  // namespace
