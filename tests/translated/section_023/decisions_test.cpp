// The decisions of object type 41: the decision task's reset, choice and
// wait, and the decision function that the combat overlay's dispatcher calls
// for the type.
#include <bit>
#include <memory>

#include <gtest/gtest.h>

#include "scene23_fixture.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"

namespace {

using namespace scene23_test;

// Runs the decision states one call at a time on two combatant records in simulated memory, with
// scripted random draws and scripted answers from the routines they consult. Each test writes its
// inputs into the records, the task and gs, then reads the class at +0x2D8, the action at +0x2D9,
// the task's fields and its next handler. The reset leads to the choice, the choice stays on
// itself or moves to the wait, and the wait stays, returns to the choice or goes on to the commit
// handler. The last test enters through the dispatcher instead.
constexpr uint32_t record_a = 0x801BC03C, record_b = 0x801BC3D8;
constexpr uint32_t decide_reset = 0x80242328, decide = 0x80242364, decide_wait = 0x80242874;
constexpr uint32_t type41_decision = 0x80242B2C;
constexpr uint32_t commit_handler = 0x8022B3E0;
constexpr uint32_t dispatch_object_type_ai = 0x8022ABD8;
constexpr uint32_t list_9 = 0x80248F08, list_3 = 0x80248F14;

class Scene23Decisions : public Scene23Test {
protected:
    void SetUp() override {
        Scene23Test::SetUp();
        // With H0 at 100, test rows sit right against these fractions: H2 of 25 is exactly 0.25 of
        // it, 40 is exactly 0.4, and 59 is just under 0.6.
        data.f64(0x802491D8, 0.25);
        data.f64(0x802491E0, 0.4);
        data.f64(0x802491E8, 0.6);
        // The entries are distinct and the two lists do not overlap, so an action names both its
        // list and its index: 46 is entry 6 of this list, 52 is entry 2 of the other.
        for (uint32_t i = 0; i < 9; ++i) mem.write_u8(list_9 + i, static_cast<uint8_t>(40 + i));
        for (uint32_t i = 0; i < 3; ++i) mem.write_u8(list_3 + i, static_cast<uint8_t>(50 + i));
        // Clearing 0x2E0 bytes takes in the class and action bytes at +0x2D8 and +0x2D9. It has to
        // come before healthy, which fills in only six halfwords.
        for (uint32_t r : {record_a, record_b})
            for (uint32_t i = 0; i < 0x2E0; i += 4) mem.write_u32(r + i, 0);
        healthy(record_a);
        healthy(record_b);
        // In phase 5 the choice state may decide; a test below shows that in phase 6 it leaves the
        // record alone.
        mem.write_u8(gs + 0x1031, 5);
        mem.write_f32(gs + 0xB90, 12.0f);
        t = spawn(0);
        mem.write_u32(t + 0x0C, player_task);  // side 1: the own record is A
    }
    // H0 100, H2 100, H4 50, H6 150, H8 100, HA 100 and the four side values not negative.
    void healthy(uint32_t r) {
        // The four side values at +0x2BC to +0x2C2 are not written here, so a test that makes them
        // negative must zero them itself before its next row.
        for (auto [f, v] : {std::pair{0x0u, 100}, {0x2u, 100}, {0x4u, 50}, {0x6u, 150}, {0x8u, 100}, {0xAu, 100}})
            mem.write_u16(r + f, static_cast<uint16_t>(v));
    }
    // The cast keeps the bit pattern, so -1 is stored as 0xFFFF and is negative again when read as
    // a signed halfword.
    void set_h(uint32_t r, uint32_t field, int16_t v) { mem.write_u16(r + field, static_cast<uint16_t>(v)); }
    uint8_t cls() const { return mem.u8(record_a + 0x2D8); }
    uint8_t act() const { return mem.u8(record_a + 0x2D9); }
    int16_t kind() const { return static_cast<int16_t>(mem.u16(t + 0x9A)); }

    uint32_t t = 0;
    // The facing, axis and half-arc fakes return what a row scripts, so a test picks the outcome
    // directly instead of laying out positions that would produce it.
    testbench::PatchedEntryFake faces{velquora::section_156::opponent_faces_side_direction_address,
                                      velquora::section_156::opponent_faces_side_direction};
    testbench::PatchedEntryFake axis{velquora::section_20::update_negative_axis_mask_address,
                                     velquora::section_20::update_negative_axis_mask};
    testbench::PatchedEntryFake half_arc{velquora::section_20::combatant_facing_within_half_arc_address,
                                         velquora::section_20::combatant_facing_within_half_arc};
    testbench::PatchedEntryFake by_stats{velquora::section_20::ai_choose_action_by_opponent_stats_address,
                                         velquora::section_20::ai_choose_action_by_opponent_stats};
};

TEST_F(Scene23Decisions, TheResetArmsThreeSpecialsInModeThree) {
    // Nonzero values go in first, so the zeros expected below prove that the reset stores them.
    mem.write_u8(t + 0x93, 9);
    mem.write_u16(t + 0x9A, 8);
    call_state(decide_reset, t);
    EXPECT_EQ(mem.u8(t + 0x92), 3u);
    EXPECT_EQ(mem.u8(t + 0x93), 0u);
    EXPECT_EQ(kind(), 0);
    EXPECT_EQ(mem.u8(t + 0xA0), 3u);
    EXPECT_EQ(handler(t), decide);
}

TEST_F(Scene23Decisions, TheChoiceTable) {
    struct Row {
        const char* name;
        std::function<void()> arrange;
        std::vector<int32_t> draws;
        uint8_t cls, action;
        int16_t kind;
        uint32_t next;
    };
    // The stance sits in bits 19 and up of the status word: stance 1 gives 0x00080000, 2 gives
    // 0x00100000 and 3 gives 0x00180000.
    const auto stance = [&](uint32_t k) { mem.write_u32(record_b + 0x30, k << 19); };
    // An empty draw list means that the row must decide without a random number. The flagged rows
    // turn on the word at +0x38: 0x80000000 with draw 6 takes entry 6 of the nine, 46, and
    // 0x94000000 with draw 2 takes entry 2 of the three, 52. With 0x98000000 nothing is drawn and
    // the action stays at the 99 written beforehand.
    const Row rows[] = {
        {"low health with specials", [&] { set_h(record_a, 2, 25); }, {}, 11, 10, 32, decide_wait},
        {"low health without specials", [&] { set_h(record_a, 2, 25); mem.write_u8(t + 0xA0, 0); }, {1}, 10, 1, 0, decide_wait},
        {"stance, low HA", [&] { stance(1); set_h(record_a, 0xA, 25); }, {}, 8, 62, 8, decide},
        {"stance 1, faced", [&] { stance(1); faces.script_returns({1}); }, {}, 5, 70, 8, decide},
        {"stance 1, not faced", [&] { stance(1); }, {}, 4, 65, 8, decide},
        {"stance 2, faced", [&] { stance(2); faces.script_returns({1}); }, {}, 6, 68, 8, decide},
        {"stance 3, not faced", [&] { stance(3); }, {}, 7, 76, 8, decide},
        {"flagged, list of 9", [&] { mem.write_u32(record_a + 0x38, 0x80000000); }, {6}, 2, 46, 2, decide_wait},
        {"flagged scripted, list of 3", [&] { mem.write_u32(record_a + 0x38, 0x94000000); }, {2}, 2, 52, 4, decide_wait},
        {"flagged scripted, other bits: action left", [&] { mem.write_u32(record_a + 0x38, 0x98000000); mem.write_u8(record_a + 0x2D9, 99); }, {}, 2, 99, 0, decide_wait},
        {"near, class 1 (2BC, 2BE negative), 2C0 negative: odd", [&] { mem.write_f32(gs + 0xB90, 5.0f); set_h(record_a, 0x2BC, -1); set_h(record_a, 0x2BE, -1); set_h(record_a, 0x2C0, -1); }, {4}, 1, 19, 0, decide_wait},
        {"near, class 0", [&] { mem.write_f32(gs + 0xB90, 5.0f); set_h(record_a, 0x2BC, -1); }, {3}, 0, 11, 0, decide_wait},
        {"far, class 1, 2C2 negative: even", [&] { mem.write_f32(gs + 0xB90, 10.0f); set_h(record_a, 0x2C2, -1); }, {5}, 1, 18, 0, decide_wait},
        {"far, class 0 (2C0, 2C2 negative)", [&] { set_h(record_a, 0x2C0, -1); set_h(record_a, 0x2C2, -1); }, {5}, 0, 13, 0, decide_wait},
        {"class 10, H6 400", [&] { set_h(record_a, 6, 400); }, {6}, 10, 3, 0, decide_wait},
        {"class 10, H6 400, r 1", [&] { set_h(record_a, 6, 400); }, {5}, 10, 1, 0, decide_wait},
        {"class 10, H6 300, r 2", [&] { set_h(record_a, 6, 300); }, {2}, 10, 4, 0, decide_wait},
        {"class 10, H6 250", [&] { set_h(record_a, 6, 250); }, {1}, 10, 1, 0, decide_wait},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The choice writes to the record and the task, so each row starts by restoring the inputs
        // that an earlier row or the state itself may have changed.
        healthy(record_a);
        for (uint32_t f : {0x2BCu, 0x2BEu, 0x2C0u, 0x2C2u}) set_h(record_a, f, 0);
        mem.write_u32(record_a + 0x38, 0);
        mem.write_u32(record_b + 0x30, 0);
        mem.write_u8(t + 0xA0, 3);
        mem.write_u16(t + 0x9A, 0);
        mem.write_f32(gs + 0xB90, 12.0f);
        set_h(record_a, 6, 250);  // H6 >= 200 unless a row says otherwise
        // Zero is the answer unless a row scripts another; the rows named "not faced" rely on it.
        faces.script_returns({}, 0);
        rng.clear_calls();
        // This runs after the resets so that a row's own values win over the defaults.
        row.arrange();
        rng.script_returns(row.draws);
        call_state(decide, t);
        // Comparing the counts catches an extra draw as well as a missing one.
        EXPECT_EQ(rng.calls().size(), row.draws.size());
        EXPECT_EQ(cls(), row.cls);
        EXPECT_EQ(act(), row.action);
        EXPECT_EQ(kind(), row.kind);
        // The task keeps its own copy of the class and action, which must match the record.
        EXPECT_EQ(mem.u8(t + 0xA1), row.cls);
        EXPECT_EQ(mem.u8(t + 0xA2), row.action);
        // The rows that end in classes 4 to 8 expect the choice state to stay in place, while the
        // others move on to the wait.
        EXPECT_EQ(handler(t), row.next);
    }
}

TEST_F(Scene23Decisions, NineDrawsModSixGiveTheClassTenActionsWhenH6EqualsH4) {
    // H4 is raised along with H6, because the draw-to-action mapping tested here belongs to the
    // case where the two are equal.
    set_h(record_a, 6, 250);
    set_h(record_a, 4, 250);
    std::vector<uint32_t> actions;
    for (int32_t v = 0; v < 9; ++v) {
        rng.clear_calls();
        rng.script_returns({v});
        call_state(decide, t);
        ASSERT_EQ(rng.calls().size(), 1u);
        EXPECT_EQ(rng.calls()[0].a0, 9u);
        EXPECT_EQ(cls(), 10u);
        actions.push_back(act());
    }
    // Draws 6, 7 and 8 wrap to remainders 0, 1 and 2, and remainder 5 gives the same action as
    // remainder 2. Action 2 therefore comes from three of the nine draws (2, 5 and 8), but actions
    // 3 and 4 from one each.
    EXPECT_EQ(actions, (std::vector<uint32_t>{0, 1, 2, 3, 4, 2, 0, 1, 2}));
}

TEST_F(Scene23Decisions, NoDecisionWhileTheStatusBusyOrAfterPhaseFive) {
    // 77 is no class that the choice table yields, so finding it afterwards shows that no decision
    // was stored.
    mem.write_u8(record_a + 0x2D8, 77);
    mem.write_u32(record_a + 0x30, 0x00040000);  // u16 +0x30 bit 0x4
    call_state(decide, t);
    EXPECT_EQ(cls(), 77u);
    EXPECT_EQ(handler(t), decide);
    // The status bit is cleared again so that the phase alone can hold the choice back.
    mem.write_u32(record_a + 0x30, 0);
    mem.write_u8(gs + 0x1031, 6);
    call_state(decide, t);
    EXPECT_EQ(cls(), 77u);
    EXPECT_EQ(rng.calls().size(), 0u);
}

TEST_F(Scene23Decisions, TheWaitMarksPhaseSixAndCommitsInPhaseSeven) {
    mem.write_u8(gs + 0x1031, 6);
    call_state(decide_wait, t);
    EXPECT_EQ(mem.u8(t + 0xA8), 1u);
    EXPECT_EQ(handler(t), decide_wait);
    // In phase 6 the wait sets its mark without consulting the axis mask, which is one of its
    // reasons for deciding again.
    EXPECT_EQ(axis.calls().size(), 0u);
    mem.write_u8(gs + 0x1031, 7);
    call_state(decide_wait, t);
    EXPECT_EQ(mem.u8(t + 0xA8), 0u);
    // Both the wait and the choice are stored in the task before the commit handler takes over.
    EXPECT_EQ(mem.u32(t + 0xAC), decide_wait);
    EXPECT_EQ(mem.u32(t + 0xB0), decide);
    EXPECT_EQ(handler(t), commit_handler);
}

TEST_F(Scene23Decisions, TheWaitDecidesAgainWhenTheFightAsks) {
    struct Row {
        const char* name;
        std::function<void()> arrange;
        bool again;
        int16_t kind_after;
    };
    // Kind is tested by bits: 0x22 holds both 0x20 and 0x2, so it neither reopens the low-health
    // decision nor the flagged one, while 4 lacks 0x2 and does reopen it. Kind 2 is enough under
    // 0x80000000 but not under 0x90000000. The rows with H6 at 50 match the H4 that healthy
    // writes.
    const Row rows[] = {
        {"nothing asks", [] {}, false, 0},
        {"low health, specials left", [&] { set_h(record_a, 2, 40); }, true, 0},
        {"low health after a kind-32 decision", [&] { set_h(record_a, 2, 40); mem.write_u32(record_a + 0x38, 0x80000000); mem.write_u16(t + 0x9A, 0x22); }, false, 0x22},
        {"axis mask moved", [&] { axis.script_returns({1}); }, true, 0},
        {"flagged, kind without bit 2", [&] { mem.write_u32(record_a + 0x38, 0x80000000); mem.write_u16(t + 0x9A, 4); }, true, 4},
        {"flagged, kind 2: stays", [&] { mem.write_u32(record_a + 0x38, 0x80000000); mem.write_u16(t + 0x9A, 2); }, false, 2},
        {"flagged scripted, kind 2", [&] { mem.write_u32(record_a + 0x38, 0x90000000); mem.write_u16(t + 0x9A, 2); }, true, 2},
        {"flagged, opponent's stance", [&] { mem.write_u32(record_a + 0x38, 0x80000000); mem.write_u16(t + 0x9A, 2); mem.write_u32(record_b + 0x30, 1u << 19); }, true, 2},
        {"opponent's stance", [&] { mem.write_u32(record_b + 0x30, 2u << 19); }, true, 0},
        {"a kind set: the mode comes back", [&] { mem.write_u16(t + 0x9A, 2); mem.write_u8(t + 0x93, 4); }, true, 0},
        {"H6 equals H4 outside class 10", [&] { set_h(record_a, 6, 50); }, true, 0},
        {"H6 equals H4 in class 10", [&] { set_h(record_a, 6, 50); mem.write_u8(record_a + 0x2D8, 10); }, false, 0},
        {"H6 200 and a zero draw", [&] { set_h(record_a, 6, 200); rng.script_returns({0}); }, true, 0},
        {"H6 200 and another draw", [&] { set_h(record_a, 6, 200); rng.script_returns({3}); }, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        healthy(record_a);
        mem.write_u32(record_a + 0x38, 0);
        mem.write_u32(record_b + 0x30, 0);
        mem.write_u8(record_a + 0x2D8, 0);
        mem.write_u16(t + 0x9A, 0);
        mem.write_u8(t + 0x92, 9);
        mem.write_u8(t + 0x93, 9);
        mem.write_u8(t + 0xA0, 3);
        axis.script_returns({}, 0);
        // A zero draw is what makes the H6 200 row decide again, so the default answer is 1 to
        // keep chance out of the other rows.
        rng.script_returns({}, 1);
        row.arrange();
        // The phase is still the 5 from SetUp, so neither the marking nor the committing of phases
        // 6 and 7 comes into play.
        call_state(decide_wait, t);
        EXPECT_EQ(handler(t), row.again ? decide : decide_wait);
        EXPECT_EQ(kind(), row.kind_after);
    }
}

TEST_F(Scene23Decisions, TheDispatcherReachesTheTypeFortyOneDecision) {
    struct Row {
        const char* name;
        uint32_t flags, status;
        int16_t h2, h6;
        int32_t half_arc;
        float d;
        uint8_t decision;
        int action;  // -1: left as it was (99), -2: chosen by the opponent's stats
    };
    // Values sit on both sides of the limits: H2 49 and 50, H6 99 and 100, distance 21.9 and 22.0.
    // The motion rows use 30.0, farther than the row named "far", so their action 0 comes from the
    // status bits and not from nearness. Status 0x80 is the lowest byte of a big-endian word,
    // hence the byte at +0x33.
    const Row rows[] = {
        {"flagged, weak", 0x80000000, 0, 49, 150, 1, 12.0f, 0, -1},
        {"flagged, H6 100", 0x80000000, 0, 50, 100, 1, 12.0f, 1, -1},
        {"flagged, H6 99", 0x80000000, 0, 50, 99, 1, 12.0f, 2, -1},
        {"stance, weak, H6 100", 0, 0x00080000, 49, 100, 1, 12.0f, 1, -1},
        {"stance, weak, H6 99", 0, 0x00100000, 49, 99, 1, 12.0f, 2, -1},
        {"stance, not weak", 0, 0x00080000, 50, 150, 1, 12.0f, 2, -1},
        {"motion 1", 0, 1u << 25, 100, 150, 1, 30.0f, 2, 0},
        {"motion 4", 0, 4u << 25, 100, 150, 1, 30.0f, 2, 0},
        {"byte +0x33 bit 7", 0, 0x80, 100, 150, 1, 30.0f, 2, 0},
        {"not facing", 0, 0, 100, 150, 0, 30.0f, 2, 0},
        {"open: below the constant, H6 100, 0x600000", 0, 0x00200000, 59, 100, 1, 30.0f, 1, -1},
        {"weak", 0, 0, 49, 150, 1, 30.0f, 0, -1},
        {"near", 0, 0, 50, 150, 1, 14.9f, 2, 0},
        {"middle", 0, 0, 50, 150, 1, 21.9f, 2, 4},
        {"far", 0, 0, 50, 150, 1, 22.0f, 2, -2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The dispatcher picks the decision function by this type number, so 41 must be in place
        // before the call.
        mem.write_u16(player_task + 0x36, 41);
        healthy(record_a);
        set_h(record_a, 2, row.h2);
        set_h(record_a, 6, row.h6);
        mem.write_u32(record_a + 0x38, row.flags);
        mem.write_u32(record_a + 0x30, row.status);
        // 99 and 77 are results that no row expects from the decision, so an untouched byte can be
        // told from a written one.
        mem.write_u8(record_a + 0x2D9, 99);
        mem.write_u8(t + 0xA5, 77);
        mem.write_f32(gs + 0xB90, row.d);
        half_arc.script_returns({row.half_arc});
        half_arc.clear_calls();
        by_stats.clear_calls();
        call(dispatch_object_type_ai, {t, record_a});
        EXPECT_EQ(mem.u8(t + 0xA5), row.decision);
        if (row.action == -2) {
            // The routine is replaced by a fake, so this branch checks the call and its arguments,
            // not an action byte.
            ASSERT_EQ(by_stats.calls().size(), 1u);
            EXPECT_EQ(by_stats.calls()[0].a0, t);
            EXPECT_EQ(by_stats.calls()[0].a1, record_a);
        } else {
            EXPECT_EQ(by_stats.calls().size(), 0u);
            EXPECT_EQ(mem.u8(record_a + 0x2D9), row.action == -1 ? 99 : row.action);
        }
        // Some rows may settle before the facing check, so its argument is looked at only when a
        // call was recorded.
        if (!half_arc.calls().empty()) {
            EXPECT_EQ(half_arc.calls()[0].a0, player_task);
        }
    }
}

}  // namespace
