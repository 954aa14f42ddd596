// The landing of the target after a paired or engage action, its outcome,
// and the paired action table's lookup.
#include <bit>

#include <gtest/gtest.h>

#include "combat_moves_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_156.h"
#include "zephr/memory.h"

namespace {

using namespace section156_rig;

// paired_end and engage_end both finish by landing the target, but look up the actor's entry in
// different tables. settle is the landing they are tested against, called directly with a turn and
// a mode.
constexpr uint32_t find_entry = 0x803677B0, settle = 0x80368E58, paired_end = 0x80369094, engage_end = 0x8036B7EC;
constexpr uint32_t outcome = 0x803690F8;
constexpr uint32_t table = 0x80387010, landing_template = 0x80387258, landing_motions = 0x80387264;
constexpr uint32_t end_strike = 0x8036265C, return_to_neutral = 0x80222E84, exit_setup = 0x8036648C;
constexpr uint32_t recovery_motion = 0x80366090;

// Puts a three-entry action table and a landing template into guest memory. In the landing tests
// task a is the one that lands, and record_b supplies the actor's action.
class PairedLanding : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        mem.write_u8(gs + 0x1031, 5);
        // With the handler at 0, an expected next handler can only have been written by the call
        // under test.
        mem.write_u32(task_a + 0x1C, 0);
        // The template's motion is replaced by one of the four landing motions below, so
        // 0x01FE0000 must not turn up in a result. Its start frame 4 and flags 0x0040 do carry
        // over in modes 1 to 3.
        mem.write_u32(landing_template, 0x01FE0000);
        mem.write_u16(landing_template + 4, 4);
        mem.write_u16(landing_template + 6, 0x0040);
        mem.write_f32(landing_template + 8, 1.0f);
        for (uint32_t k = 0; k < 4; ++k) mem.write_u32(landing_motions + 4 * k, 0x01900100 + k);
        // Entries 40, 45 (turn 1024 at +0x08, landing mode 2 in bits 6-7), then the end.
        write_entry(0, 40, 0x00, 0);
        // The mode is 2 in bits 6-7, and the lower six bits are all set so that a lookup without
        // the proper shift gives a wrong stance.
        write_entry(1, 45, 0x80 | 0x3F, 1024);
        write_entry(2, 87, 0, 0);
        engage = std::make_unique<testbench::PatchedEntryFake>(0x803698D0, velquora::section_156::find_engage_entry);
    }
    void TearDown() override {
        // Removed before the base class teardown, as it was added after the base class setup.
        engage.reset();
        CombatMovesTest::TearDown();
    }
    void write_entry(uint32_t i, uint8_t key, uint8_t modes, int16_t target_turn) {
        const uint32_t e = table + 20 * i;
        for (uint32_t k = 0; k < 20; k += 4) mem.write_u32(e + k, 0);
        // Byte +0 is the lookup key, byte +1 holds the packed modes and +8 the target's turn,
        // stored as the 16-bit pattern of a signed value.
        mem.write_u8(e, key);
        mem.write_u8(e + 1, modes);
        mem.write_u16(e + 8, static_cast<uint16_t>(target_turn));
    }
    uint8_t stance() const { return (mem.u8(record_a + 0x31) >> 3) & 3; }
    uint8_t mirror() const { return (mem.u8(record_a + 0x31) >> 5) & 3; }
    std::unique_ptr<testbench::RecordingFake> engage;  // find_engage_entry, not written yet
};

TEST_F(PairedLanding, TheTableLookupEndsAtKey87) {
    const struct {
        uint32_t action, entry;
    } cases[] = {{40, table}, {45, table + 20}, {50, 0}, {87, 0}, {0x100 | 45, 0}, {0x10028, table}};
    for (const auto& c : cases) {
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, find_entry, {c.action}).v0_u32(), c.entry) << std::hex << c.action;
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
    // The end is tested before the first entry is taken, so an empty table gives 0 as well.
    write_entry(0, 87, 0, 0);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, find_entry, {40u}).v0_u32(), 0u) << "a table that starts with its end";
}

TEST_F(PairedLanding, TheLandingTurnsTakesTheStanceAndItsMotion) {
    const struct {
        int16_t turn;
        uint32_t mode;
        uint8_t mirror_bits;
        uint16_t yaw_after;
        uint32_t motion;
        uint16_t flags;
        uint8_t mirror_after;
        uint32_t next;
    } cases[] = {
        {0, 0, 0, 1000, 0x01A00000, 0x0000, 0, end_strike},
        {512, 0, 3, 1000 - 512, 0x01A00000, 0x0010, 3, end_strike},
        {-2048, 1, 3, 1000 + 2048, 0x01900101, 0x0050, 0, outcome},
        {-2048, 2, 0, (1000 - 2048) & 0x1FFF, 0x01900102, 0x0040, 0, outcome},
        {4096, 3, 2, 5096, 0x01900103, 0x0040, 0, outcome},
    };
    for (const auto& c : cases) {
        mem.write_u32(record_a + 0x30, 0);
        set_status(record_a, 21, 2, c.mirror_bits);
        mem.write_u16(kind_a + 0x12, 1000);
        combat->rotate_bounds.clear_calls();
        testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
        // The turn is passed zero-extended, -2048 as 0xF800, so the landing has to sign-extend it
        // itself. The check on rotate_bounds compares the full 32-bit value and would catch a
        // missing extension.
        testbench::call_guest(rdram(), &ctx, settle, {task_a, object_array, static_cast<uint32_t>(static_cast<uint16_t>(c.turn)), c.mode});
        EXPECT_EQ(mem.u16(kind_a + 0x12), c.yaw_after) << c.turn << " " << c.mode << " " << int{c.mirror_bits};
        ASSERT_EQ(combat->rotate_bounds.calls().size(), 1u);
        EXPECT_EQ(static_cast<int32_t>(combat->rotate_bounds.calls()[0].a1), c.mirror_bits == 3 ? -c.turn : c.turn);
        EXPECT_EQ(stance(), c.mode);
        EXPECT_EQ(mem.u32(model_a + 0x1C), c.motion);
        EXPECT_EQ(mem.u16(model_a + 0x22), c.flags);
        // One step past the start: template frame 4 gives 5, the neutral motion starts at 0 and
        // gives 1.
        EXPECT_EQ(mem.u16(model_a + 0x20), c.mode == 0 ? 1 : 5) << "stepped once";
        EXPECT_EQ(mirror(), c.mirror_after);
        EXPECT_EQ(handler_of(task_a), c.next);
    }
}

TEST_F(PairedLanding, TheEndHandlersReadTheActorsEntry) {
    // The action is read from the opponent's record, not from that of the landing task. Entry 45
    // turns by 1024, so yaw 1000 becomes 2024.
    mem.write_u8(record_b + 0x2D9, 45);
    mem.write_u16(kind_a + 0x12, 1000);
    call_handler(paired_end, task_a);
    EXPECT_EQ(mem.u16(kind_a + 0x12), 2024) << "the target's turn at +0x08";
    EXPECT_EQ(stance(), 2) << "the landing mode of bits 6-7";
    EXPECT_EQ(handler_of(task_a), outcome);
    // No entry: no turn, the neutral motion.
    mem.write_u32(record_a + 0x30, 0);
    // Action 50 has no entry, so the yaw stays at 2024, which is also where the engage case below
    // starts: 2024 - 1000 = 1024.
    mem.write_u8(record_b + 0x2D9, 50);
    call_handler(paired_end, task_a);
    EXPECT_EQ(mem.u16(kind_a + 0x12), 2024);
    EXPECT_EQ(handler_of(task_a), end_strike);
    // The engage entry: the turn at +0x0C, the mode in bits 1-2.
    const uint32_t e = 0x80302400;
    mem.write_u8(e + 1, 0xFF);  // landing mode 3 in bits 1-2
    mem.write_u16(e + 0x0C, static_cast<uint16_t>(-1000));
    // The lookup is scripted to return this address, so the engage end is tested on its use of the
    // entry, not on the search.
    engage->script_returns({static_cast<int32_t>(e)});
    mem.write_u32(record_a + 0x30, 0);
    call_handler(engage_end, task_a);
    ASSERT_EQ(engage->calls().size(), 1u);
    EXPECT_EQ(engage->calls()[0].a0, record_b);
    EXPECT_EQ(mem.u16(kind_a + 0x12), 1024);
    EXPECT_EQ(stance(), 3);
}

TEST_F(PairedLanding, TheOutcomeOfALanding) {
    testbench::PatchedEntryFake recovery(velquora::section_156::start_combatant_stance_recovery_address,
                                         velquora::section_156::start_combatant_stance_recovery);
    const struct {
        // The landing combatant is judged first: health 0 sets its down bits to 1, existing down
        // bits stay as they are, and both lead to return_to_neutral. Only if it stands does the
        // opponent's state choose between the exit setup and the recovery.
        const char* name;
        int16_t own_health, other_health;
        uint8_t own_down, other_down;
        uint32_t next;
        bool recovers;
        uint8_t down_after;
    } cases[] = {
        {"both standing", 100, 100, 0, 0, 0, true, 0},
        {"opponent beaten", 100, 0, 0, 0, exit_setup, false, 0},
        {"opponent down", 100, 100, 0, 2, exit_setup, false, 0},
        {"own health 0", 0, 100, 0, 0, return_to_neutral, false, 1},
        {"own down 10 kept", 100, 100, 2, 0, return_to_neutral, false, 2},
    };
    for (const auto& c : cases) {
        // The recovery is a recorder that sets no handler, so in the case with both standing the 0
        // written here must remain.
        mem.write_u32(task_a + 0x1C, 0);
        // The down bits are 29-30 of the big-endian word, bits 5-6 of the byte at +0x30. Bit 24 is
        // that byte's lowest bit, set beforehand to show that it is cleared only for a standing
        // combatant.
        mem.write_u32(record_a + 0x30, (uint32_t{c.own_down} << 29) | (1u << 24));
        mem.write_u32(record_b + 0x30, uint32_t{c.other_down} << 29);
        mem.write_u16(record_a + 0x02, static_cast<uint16_t>(c.own_health));
        mem.write_u16(record_b + 0x02, static_cast<uint16_t>(c.other_health));
        mem.write_u8(record_a + 0x2FA, 1);
        recovery.clear_calls();
        combat->stop_rumble.clear_calls();
        call_handler(outcome, task_a);
        EXPECT_EQ(handler_of(task_a), c.next) << c.name;
        EXPECT_EQ(recovery.calls().size(), c.recovers ? 1u : 0u) << c.name;
        EXPECT_EQ((mem.u8(record_a + 0x30) >> 5) & 3, c.down_after) << c.name;
        const bool standing = c.own_health > 0 && c.own_down == 0;
        EXPECT_EQ(mem.u8(record_a + 0x2FA), standing ? 0 : 1) << c.name;
        EXPECT_EQ(mem.u8(record_a + 0x30) & 1, standing ? 0 : 1) << c.name;
        // The rumble is stopped once in all five cases, whichever way the landing goes.
        EXPECT_EQ(combat->stop_rumble.calls().size(), 1u);
    }
}

}  // namespace

namespace {

using namespace section156_rig;

constexpr uint32_t idle = 0x80367C24, begin_impact = 0x8036780C, setup_count = 0x80387254;
constexpr uint32_t impact_handler = 0x80368374, hold_handler = 0x8036920C;

TEST_F(PairedLanding, TheImpactPhaseStartsOnBothTasks) {
    const struct {
        uint8_t actor_flag, target_state;
        uint32_t handler;
        bool shot;
    } cases[] = {{0, 0, hold_handler, false}, {1, 0, impact_handler, true}, {0, 18, impact_handler, true}, {0, 17, hold_handler, false}};
    // The impact handler is chosen when the actor's flag is set or the target's state is 18; 17
    // tests the neighbouring value. Otherwise both tasks get the hold handler and no reaction is
    // started.
    for (const auto& c : cases) {
        mem.write_u8(setup_count, 3);
        mem.write_u8(record_a + 0x32, 0xFF);
        mem.write_u8(record_b + 0x32, 0xE5);
        mem.write_u8(record_a + 0x2DA, c.actor_flag);
        mem.write_u8(record_b + 0x2D8, c.target_state);
        combat->reaction.clear_calls();
        const testbench::MemorySnapshot before(rdram());
        // One call on the actor's task switches both tasks, so the target needs no call of its own
        // to enter the phase.
        call_handler(begin_impact, task_a);
        EXPECT_EQ(handler_of(task_a), c.handler);
        EXPECT_EQ(handler_of(task_b), c.handler);
        EXPECT_EQ(mem.u8(setup_count), 0);
        EXPECT_EQ(mem.u8(record_a + 0x32), 0x1F) << "bits 5-7 clear on both";
        // 0xE5 keeps its low five bits and becomes 0x05, which shows that the byte is masked and
        // not simply set to a fixed value.
        EXPECT_EQ(mem.u8(record_b + 0x32), 0x05);
        ASSERT_EQ(combat->reaction.calls().size(), c.shot ? 1u : 0u);
        if (c.shot) {
            EXPECT_EQ(combat->reaction.calls()[0].a0, task_a);
            EXPECT_EQ(std::bit_cast<float>(combat->reaction.calls()[0].a1), 1.0f);
        }
        EXPECT_EQ(unexpected_changes(before, {{setup_count, 1}, {record_a + 0x32, 1}, {record_b + 0x32, 1}, {task_a + 0x1C, 4},
                                              {task_b + 0x1C, 4}}),
                  "");
    }
    const testbench::MemorySnapshot before(rdram());
    call_handler(idle, task_b);
    EXPECT_EQ(unexpected_changes(before, {}), "") << "the idle state does nothing";
}

}  // namespace
