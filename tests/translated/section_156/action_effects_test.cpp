// Item and strike effects: every item row's changes, pop-ups and markers with
// the worked amounts, the attack rows' damage, stun and hit class, the mode
// multiplier of the second record, the strike kinds; the amount routines; the
// reward suitability bounds and the item counts' copy.
#include <bit>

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

constexpr uint32_t action_effects = 0x80379904, strike_effect = 0x8037A884;
constexpr uint32_t attack_damage = 0x80379490, stun = 0x803795D8, health_amount = 0x803796EC, energy_amount = 0x803797F8;
constexpr uint32_t clear_a = 0x803796E4, clear_b = 0x803796D0, marker_hook = 0x803796C8;
constexpr uint32_t unsuitable = 0x80379230, copy_counts = 0x80379410;
constexpr uint32_t popup_descriptor = 0x802176F0, marker_descriptor = 0x803896DC;
constexpr uint32_t parent = task_a;
constexpr uint32_t task_free_list = 0x8008935C;

// A number pop-up's fields: amount, side, kind, +0x98.
struct Popup {
    int16_t amount;
    uint8_t side, kind, delay;
    bool operator==(const Popup&) const = default;
};

// Both records start alike, so either can act. Health 900 of 1000 and energy 250 of 300 leave room
// for 100 and 50, the figures a capped restore shows. The hit classifier is replaced by a
// recording fake, so a test can read what damage reached it.
class Effects : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        mem.write_words(popup_descriptor, {0x00017001, 0x40, 0, 0, 0});
        mem.write_words(marker_descriptor, {0x00156401, 0x40, 0, 0, 0});
        mem.write_f64(0x8038BA78, 0.5);   // item attacks on a state-13 target
        mem.write_f64(0x8038BB18, 0.25);  // strikes on a state-13 target
        mem.write_f64(0x8038BB40, 0.5);   // strike power factor
        mem.write_f32(0x8038BA70, 1.25f); // the second record's multiplier in mode byte 1
        for (uint32_t r : {record_a, record_b}) {
            mem.write_u16(r + 0x00, 1000);
            mem.write_u16(r + 0x02, 900);
            mem.write_u16(r + 0x08, 300);
            mem.write_u16(r + 0x0A, 250);
            mem.write_u16(r + 0x4A, 100);
            // Only the rate at +0xA3 is 100, which leaves a power unchanged; the other three take
            // 60 percent of it. Power 100 thus gives 100 or 60, depending on the rate used.
            for (uint32_t e = 0; e < 4; ++e) mem.write_u8(r + 0xA2 + e, static_cast<uint8_t>(e == 1 ? 100 : 60));
        }
        classify = std::make_unique<testbench::PatchedEntryFake>(velquora::section_20::classify_hit_severity_address,
                                                                 velquora::section_20::classify_hit_severity);
    }
    void TearDown() override {
        classify.reset();
        Section156Test::TearDown();
    }
    // The routine gets no item number as an argument; it reads the byte at +0x2D9 of the acting
    // record. That write counts as a change when a snapshot is taken before the call.
    uint32_t act(uint32_t actor, uint8_t k) {
        mem.write_u8(actor + 0x2D9, k);
        return testbench::call_guest(rdram(), &ctx, action_effects, {parent, actor}).v0_u32();
    }
    // Pending amounts are signed: a restore is stored negative and damage positive.
    int16_t s16(uint32_t address) const { return static_cast<int16_t>(mem.u16(address)); }
    std::vector<Popup> popups() const {
        std::vector<Popup> list;
        // Each child is read as a number pop-up without a check of its kind, so this fits tests
        // that create no markers; marker tests read +0x90 instead.
        for (uint32_t t : children_of(parent)) list.push_back({s16(t + 0x94), mem.u8(t + 0x96), mem.u8(t + 0x97), mem.u8(t + 0x98)});
        return list;
    }
    std::unique_ptr<testbench::PatchedEntryFake> classify;
};
std::ostream& operator<<(std::ostream& os, const Popup& p) {
    // GoogleTest prints mismatched pop-ups through this operator. The byte fields are widened to
    // int since a uint8_t would print as a character.
    return os << "{" << p.amount << ", side " << int{p.side} << ", kind " << int{p.kind} << ", +0x98 " << int{p.delay} << "}";
}

// ---- restores ------------------------------------------------------------------------------------

// {item, health, health pending, energy pending, energy level, pop-ups, v0}
struct RestoreCase {
    uint8_t k;
    int16_t health, health_pending, energy_pending, energy_level;
    std::vector<Popup> popups;
    uint32_t v0;
};
class Restores : public Effects, public testing::WithParamInterface<RestoreCase> {};
// The stored amount and the shown one differ: item 1 at health 900 stores -250 but shows 100, the
// room left, while at 600 the room is 400 and it shows the full 250. Items 4, 8, 12 and 15 store
// just the room. A combined item makes the health pop-up first, then the energy one with 20 at
// +0x98, and returns the energy figure. With no room left a pop-up of 0 still appears.
TEST_P(Restores, TheActingRecordIsRestoredAndTheRoomLeftShown) {
    const RestoreCase c = GetParam();
    mem.write_u16(record_b + 0x02, static_cast<uint16_t>(c.health));
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(act(record_b, c.k), c.v0);
    EXPECT_EQ(s16(record_b + 0x40), c.health_pending);
    EXPECT_EQ(s16(record_b + 0x42), c.energy_pending);
    EXPECT_EQ(s16(record_b + 0x4A), c.energy_level);
    EXPECT_EQ(popups(), c.popups) << "in the order created";
    EXPECT_TRUE(classify->calls().empty());
    // Record A is in none of the ranges, so an item used by the second record must leave the first
    // one as it was. The range at +0x2D9 is there for act's own write.
    EXPECT_EQ(unexpected_changes(before, {{record_b + 0x2D9, 1}, {record_b + 0x40, 4}, {record_b + 0x4A, 2}, {0x80400000, 0x80000}, {parent, 0x10}, {task_free_list, 4}}), "");
}
// health_max 1000, energy_max 300, energy 250, energy level 100; side 1: the second record restores itself
INSTANTIATE_TEST_SUITE_P(Items, Restores, testing::Values(
    // H(25, 100) of 1000 = 250, H(50, 500) = 500 (the minimum is not greater), H(75, 1000) = 1000 (the minimum)
    RestoreCase{1, 900, -250, 0, 100, {{100, 1, 1, 0}}, 100}, RestoreCase{2, 900, -500, 0, 100, {{100, 1, 1, 0}}, 100},
    RestoreCase{3, 900, -1000, 0, 100, {{100, 1, 1, 0}}, 100}, RestoreCase{1, 600, -250, 0, 100, {{250, 1, 1, 0}}, 250},
    RestoreCase{1, 1000, -250, 0, 100, {{0, 1, 1, 0}}, 0},
    RestoreCase{4, 900, -100, 0, 100, {{100, 1, 1, 0}}, 100}, RestoreCase{4, 1000, 0, 0, 100, {{0, 1, 1, 0}}, 0},
    // E(25, 100) of 300 = 100, E(50, 200) = 200, E(75, 300) = 300; the level capped at 300
    RestoreCase{5, 900, 0, -100, 200, {{50, 1, 2, 0}}, 50}, RestoreCase{6, 900, 0, -200, 300, {{50, 1, 2, 0}}, 50},
    RestoreCase{7, 900, 0, -300, 300, {{50, 1, 2, 0}}, 50}, RestoreCase{8, 900, 0, -50, 300, {{50, 1, 2, 0}}, 50},
    RestoreCase{9, 900, -250, -100, 200, {{100, 1, 1, 0}, {50, 1, 2, 20}}, 50},
    RestoreCase{10, 700, -500, -200, 300, {{300, 1, 1, 0}, {50, 1, 2, 20}}, 50},
    RestoreCase{11, 900, -1000, -300, 300, {{100, 1, 1, 0}, {50, 1, 2, 20}}, 50},
    RestoreCase{12, 900, -100, -50, 300, {{100, 1, 1, 0}, {50, 1, 2, 20}}, 50},
    RestoreCase{15, 950, -50, 0, 100, {{50, 1, 1, 0}}, 50},
    RestoreCase{16, 900, 0, 0, 100, {}, 0}, RestoreCase{19, 900, 0, 0, 100, {}, 0}, RestoreCase{0, 900, 0, 0, 100, {}, 0},
    RestoreCase{38, 900, 0, 0, 100, {}, 0}));

TEST_F(Effects, TheWorkedRestoreAmounts) {
    // {maximum, percent, minimum, amount}
    const std::tuple<int16_t, uint32_t, uint32_t, uint32_t> rows[] = {
        {1000, 25, 100, 250}, {300, 25, 100, 100}, {402, 25, 100, 100}, {402, 25, 101, 101}, {400, 25, 100, 100}, {0, 75, 0, 0}};
    for (const auto& [maximum, percent, minimum, amount] : rows) {
        mem.write_u16(record_a + 0x00, static_cast<uint16_t>(maximum));
        mem.write_u16(record_a + 0x08, static_cast<uint16_t>(maximum));
        // The extra 0x100 shows that only the percentage's low byte counts: 25 | 0x100 = 281 still
        // gives 25 percent. The share is truncated and then raised to the minimum: a quarter of
        // 402 is 100.5, giving 100, or 101 when the minimum is 101.
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, health_amount, {record_a, percent | 0x100, minimum}).v0_u32(), amount) << maximum;
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, energy_amount, {record_a, percent, minimum}).v0_u32(), amount) << maximum;
    }
}

TEST_F(Effects, StatusClearsOfItems13To15) {
    // The state is set afresh before each item, so one clear cannot hide another. In 0x25, bit
    // 0x20 belongs to status B, and the remaining 0x05 must survive.
    const auto set_status = [this] {
        mem.write_u16(record_a + 0x9E, 30);
        mem.write_u16(record_a + 0xA0, 40);
        mem.write_u8(record_a + 0xA6, 0x25);
    };
    set_status();
    EXPECT_EQ(act(record_a, 13), 0u);
    // Item 13 ends status B: its timer at +0xA0 and bit 0x20 go together, while the timer at +0x9E
    // keeps its 30. Item 14 does the reverse and leaves the flag byte alone.
    EXPECT_EQ((std::vector<uint32_t>{mem.u16(record_a + 0x9E), mem.u16(record_a + 0xA0), mem.u8(record_a + 0xA6)}), (std::vector<uint32_t>{30, 0, 0x05}));
    set_status();
    act(record_a, 14);
    EXPECT_EQ((std::vector<uint32_t>{mem.u16(record_a + 0x9E), mem.u16(record_a + 0xA0), mem.u8(record_a + 0xA6)}), (std::vector<uint32_t>{0, 40, 0x25}));
    set_status();
    EXPECT_EQ(act(record_a, 15), 100u);
    EXPECT_EQ((std::vector<uint32_t>{mem.u16(record_a + 0x9E), mem.u16(record_a + 0xA0), mem.u8(record_a + 0xA6)}), (std::vector<uint32_t>{0, 0, 0x05}));
    EXPECT_EQ(s16(record_a + 0x40), -100);
    // One pop-up after three items: 13 and 14 make none, and item 15 adds a full restore to both
    // clears, returning the 100 it shows.
    EXPECT_EQ(popups(), (std::vector<Popup>{{100, 0, 1, 0}}));
}

// ---- attacks ---------------------------------------------------------------------------------------

// {item, target state byte, damage, stun frames}
struct AttackCase { uint8_t k, target_state; int16_t damage; uint8_t stun; };
class Attacks : public Effects, public testing::WithParamInterface<AttackCase> {};
// The same figure must reach +0x40 and +0x9A of the target, the pop-up, the classifier and the
// return value. State 13 halves the stun along with the damage: item 22 drops from 80 with 80
// frames to 40 with 40.
TEST_P(Attacks, TheTargetTakesTheDamageAndThePopupShowsIt) {
    const AttackCase c = GetParam();
    mem.write_u8(record_b + 0x2D8, c.target_state);
    // All bits are set so that the cleared field shows: 0xFF & 0xE1 = 0xE1, then code 4 shifted up
    // by one is 0x08, giving 0xE9.
    mem.write_u8(record_b + 0x30, 0xFF);
    // act stores this byte again; writing it before the snapshot keeps that write from counting as
    // a change.
    mem.write_u8(record_a + 0x2D9, c.k);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(act(record_a, c.k), static_cast<uint16_t>(c.damage));
    EXPECT_EQ(unexpected_changes(before, {{record_b + 0x40, 2}, {record_b + 0x9A, 2}, {record_b + 0x396, 1}, {record_b + 0x30, 1},
                                          {0x80400000, 0x80000}, {parent, 0x10}, {task_free_list, 4}}),
              "");
    EXPECT_EQ(s16(record_b + 0x40), c.damage);
    EXPECT_EQ(s16(record_b + 0x9A), c.damage);
    EXPECT_EQ(popups(), (std::vector<Popup>{{c.damage, 1, 0, 0}}));
    ASSERT_EQ(classify->calls().size(), 1u);
    EXPECT_EQ(classify->calls()[0].a0, static_cast<uint16_t>(c.damage));
    EXPECT_EQ(classify->calls()[0].a1, record_b);
    EXPECT_EQ(mem.u8(record_b + 0x396), c.stun);
    EXPECT_EQ(mem.u8(record_b + 0x30), c.stun != 0 ? 0xE9 : 0xFF) << "a stun sets the reaction code to 4";
    EXPECT_EQ(s16(record_a + 0x40), 0);
}
// rates +0xA2 60, +0xA3 100, +0xA5 60
INSTANTIATE_TEST_SUITE_P(Items, Attacks, testing::Values(
    AttackCase{20, 0, 60, 0}, AttackCase{21, 0, 60, 0}, AttackCase{22, 0, 80, 80}, AttackCase{23, 0, 70, 240},
    AttackCase{26, 0, 150, 0}, AttackCase{27, 0, 90, 0}, AttackCase{28, 0, 400, 0}, AttackCase{29, 0, 250, 0},
    // a state-13 target scales item attacks by the double at 0x8038BA78 (0.5), but not items 28 and 29
    AttackCase{20, 13, 30, 0}, AttackCase{22, 13, 40, 40}, AttackCase{28, 13, 400, 0}, AttackCase{29, 13, 250, 0}));

// {mode byte +0x1D, halfword +0x2C, selector +0x1030, damage of item 20 by the second record}
struct MultiplierCase { uint8_t mode; uint16_t game_mode; uint8_t selector; int16_t damage; };
class Multiplier : public Effects, public testing::WithParamInterface<MultiplierCase> {};
TEST_P(Multiplier, TheSecondRecordsAttacksByMode) {
    const MultiplierCase c = GetParam();
    mem.write_u8(gs + 0x1D, c.mode);
    mem.write_u16(gs + 0x2C, c.game_mode);
    mem.write_u8(gs + 0x1030, c.selector);
    EXPECT_EQ(act(record_b, 20), static_cast<uint16_t>(c.damage));
    EXPECT_EQ(s16(record_a + 0x40), c.damage);
    EXPECT_EQ(popups(), (std::vector<Popup>{{c.damage, 0, 0, 0}}));
    ASSERT_EQ(classify->calls().size(), 1u);
    EXPECT_EQ(classify->calls()[0].a0, static_cast<uint16_t>(c.damage));
    EXPECT_EQ(classify->calls()[0].a1, record_a);
    // the first record's attack is never scaled
    classify->clear_calls();
    EXPECT_EQ(act(record_a, 20), 60u);
}
INSTANTIATE_TEST_SUITE_P(Modes, Multiplier, testing::Values(
    MultiplierCase{0, 0, 0, 60}, MultiplierCase{2, 0, 0, 90}, MultiplierCase{1, 0, 0, 75}, MultiplierCase{3, 0, 0, 60},
    MultiplierCase{2, 10, 0, 60}, MultiplierCase{2, 11, 0, 90}, MultiplierCase{2, 0, 0x08, 0}, MultiplierCase{0, 0, 0x09, 0},
    MultiplierCase{2, 0, 0x01, 90}));

TEST_F(Effects, TheWorkedDamageAndStunAmounts) {
    // {power, rate, scale, damage}
    const std::tuple<uint32_t, uint32_t, float, uint32_t> damage_rows[] = {
        {100, 60, 1.0f, 60}, {250, 60, 1.0f, 150}, {100, 0, 1.0f, 0}, {1000, 255, 1.0f, 2550}, {100, 3, 0.5f, 1},
        {7, 10, 2.0f, 1}, {0x10064, 0x13C, 1.0f, 60} /* the low 16 and 8 bits */, {65535, 255, 1.0f, 36042} /* 167114 in 16 bits */};
    // Damage is power x rate / 100 x scale, truncated at the end: 7 x 10 / 100 is 0.7, doubled
    // 1.4, so 1; truncating before the scale would give 0. The result is kept to 16 bits: 167114 -
    // 2 x 65536 = 36042.
    for (const auto& [power, rate, scale, damage] : damage_rows)
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, attack_damage, {record_a, power, rate, testbench::F32{scale}}).v0_u32(), damage)
            << power << " " << rate;
    // {level, rate, scale, stun frames}
    const std::tuple<uint32_t, uint32_t, float, uint8_t> stun_rows[] = {
        {1, 100, 1.0f, 80}, {3, 100, 1.0f, 240}, {3, 255, 1.0f, 100}, {2, 100, 1.0f, 160}, {1, 1, 1.0f, 0}, {1, 100, 0.5f, 40}};
    // Stun is 80 frames a level, times rate / 100 and scale, kept as a byte: level 3 at rate 255
    // is 612, and less 512 that leaves 100. Level 1 at rate 1 is 0.8 and truncates to 0.
    for (const auto& [level, rate, scale, frames] : stun_rows) {
        // The leftover 9 shows that even a stun of 0 is written. The reaction bits change only for
        // a nonzero stun: 0x37 & 0xE1 = 0x21, and with 0x08 set 0x29.
        mem.write_u8(record_b + 0x396, 9);
        mem.write_u8(record_b + 0x30, 0x37);
        testbench::call_guest(rdram(), &ctx, stun, {record_b, level, rate, testbench::F32{scale}});
        EXPECT_EQ(mem.u8(record_b + 0x396), frames) << level << " " << rate;
        EXPECT_EQ(mem.u8(record_b + 0x30), frames != 0 ? ((0x37 & 0xE1) | 0x08) : 0x37);
    }
}

// ---- status and flag rows ---------------------------------------------------------------------------

TEST_F(Effects, StatusTimersNeedTheTargetsRateAndCreateAMarker) {
    testbench::PatchedEntryFake hook(marker_hook, velquora::section_156::status_marker_hook);
    // A rate of 0 blocks the status completely: no timer, no marker, and the one change allowed is
    // the item byte that act wrote.
    mem.write_u8(record_b + 0xA4, 0);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(act(record_a, 24), 0u);
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0x2D9, 1}}), "");
    EXPECT_TRUE(children_of(parent).empty());
    // The rate opens the gate but does not scale the timer: 1 already gives the full 80 and 240.
    // The second item overwrites the running timer and still gets a marker of its own.
    mem.write_u8(record_b + 0xA4, 1);
    for (const auto& [k, timer] : std::vector<std::pair<uint8_t, uint16_t>>{{24, 80}, {25, 240}}) {
        EXPECT_EQ(act(record_a, k), 0u);
        EXPECT_EQ(mem.u16(record_b + 0x9E), timer);
        EXPECT_EQ(mem.u8(children_of(parent).front() + 0x90), 0);
        EXPECT_EQ(hook.calls().back().a0, record_b);
    }
    EXPECT_EQ(children_of(parent).size(), 2u);
    EXPECT_EQ(mem.u32(children_of(parent).front() + 0x1C), 0u) << "the marker's descriptor";
}

TEST_F(Effects, EffectFlagsAndStatusB) {
    // {item, record whose flags change, bit}
    const std::tuple<uint8_t, uint32_t, uint8_t> rows[] = {{30, record_a, 0x01}, {31, record_a, 0x04}, {32, record_a, 0x10}, {33, record_a, 0x80},
                                                           {34, record_a, 0x40}, {35, record_b, 0x02}, {36, record_b, 0x08}};
    // Items 30 to 34 mark the acting record, 35 and 36 its opponent. Both flag bytes are cleared
    // for each row, so a bit on the wrong side shows. The second use checks that the bit is set
    // and not toggled.
    for (const auto& [k, record, bit] : rows) {
        mem.write_u8(record_a + 0xA6, 0);
        mem.write_u8(record_b + 0xA6, 0);
        EXPECT_EQ(act(record_a, k), 0u);
        EXPECT_EQ(mem.u8(record + 0xA6), bit) << int{k};
        EXPECT_EQ(mem.u8((record == record_a ? record_b : record_a) + 0xA6), 0) << int{k};
        act(record_a, k);
        EXPECT_EQ(mem.u8(record + 0xA6), bit) << "already set";
    }
    EXPECT_TRUE(children_of(parent).empty());
    mem.write_u8(record_b + 0xA6, 0x01);
    EXPECT_EQ(act(record_a, 37), 0u);
    EXPECT_EQ(mem.u8(record_b + 0xA6), 0x21);
    EXPECT_EQ(mem.u16(record_b + 0xA0), 50);
    // A timer of 12 differs from the starting 50, so a restart would show. With bit 0x20 already
    // set, another use leaves the timer alone, yet a second marker is created.
    mem.write_u16(record_b + 0xA0, 12);
    act(record_a, 37);
    EXPECT_EQ(mem.u16(record_b + 0xA0), 12) << "already under status B";
    ASSERT_EQ(children_of(parent).size(), 2u);
    for (uint32_t t : children_of(parent)) EXPECT_EQ(mem.u8(t + 0x90), 1);
}

TEST_F(Effects, WithoutAFreeNodeTheChangesStayAndTheHitIsStillClassified) {
    testbench::PatchedEntryFake create(velquora::section_6::create_task_address, velquora::section_6::create_task);
    // From here create_task returns 0. The attack and the restore then return 0 in place of 60 and
    // 100, while the pending amounts and the status timer come out as they would with a task.
    create.script_returns({}, 0);
    EXPECT_EQ(act(record_a, 20), 0u);
    EXPECT_EQ(s16(record_b + 0x40), 60);
    EXPECT_EQ(s16(record_b + 0x9A), 60);
    ASSERT_EQ(classify->calls().size(), 1u);
    EXPECT_EQ(classify->calls()[0].a0, 60u);
    EXPECT_EQ(act(record_a, 1), 0u);
    EXPECT_EQ(s16(record_a + 0x40), -250);
    mem.write_u8(record_b + 0xA4, 1);
    EXPECT_EQ(act(record_a, 24), 0u);
    EXPECT_EQ(mem.u16(record_b + 0x9E), 80);
}

// ---- strikes -----------------------------------------------------------------------------------------

// {kind, damage (-1: none), stun, status A timer}
struct StrikeCase { uint8_t s; int32_t damage; uint8_t stun; uint16_t timer; };
class Strikes : public Effects, public testing::WithParamInterface<StrikeCase> {};
// The strike kind sits in the same byte +0x2D9 the items use, but the power is half the actor's
// halfword at +0x4E. act is not used here, as it calls the item routine.
TEST_P(Strikes, TheEightStrikeKinds) {
    const StrikeCase c = GetParam();
    mem.write_u16(record_a + 0x4E, 201);  // power trunc(201 x 0.5) = 100
    mem.write_u8(record_a + 0x2D9, c.s);
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, strike_effect, {parent, record_a});
    EXPECT_EQ(unexpected_changes(before, {{record_b + 0x40, 2}, {record_b + 0x9A, 2}, {record_b + 0x9E, 2}, {record_b + 0x396, 1},
                                          {record_b + 0x30, 1}, {0x80400000, 0x80000}, {parent, 0x10}, {task_free_list, 4}}),
              "");
    EXPECT_EQ(mem.u8(record_b + 0x396), c.stun);
    EXPECT_EQ(mem.u16(record_b + 0x9E), c.timer);
    // Kinds 2 and 7 just start the timer at +0x9E. Their one child is a marker, which popups()
    // would misread, so the check ends here.
    if (c.damage < 0) {
        EXPECT_TRUE(classify->calls().empty());
        ASSERT_EQ(children_of(parent).size(), 1u);
        EXPECT_EQ(mem.u8(children_of(parent)[0] + 0x90), 0) << "a status A marker";
        return;
    }
    EXPECT_EQ(s16(record_b + 0x40), c.damage);
    EXPECT_EQ(s16(record_b + 0x9A), c.damage);
    EXPECT_EQ(popups(), (std::vector<Popup>{{static_cast<int16_t>(c.damage), 1, 0, 0}}));
    ASSERT_EQ(classify->calls().size(), 1u);
    EXPECT_EQ(classify->calls()[0].a0, static_cast<uint32_t>(c.damage));
}
// With power 100 the damage equals the rate used, 60 or 100. Kinds 5, 6 and 7 repeat 0, 1 and 2; 1
// and 6 add a stun of 160 frames, what level 2 gives at rate 100. Kinds 8 and 255 still show a
// pop-up of 0 and are still classified.
INSTANTIATE_TEST_SUITE_P(Kinds, Strikes, testing::Values(
    StrikeCase{0, 60, 0, 0}, StrikeCase{5, 60, 0, 0}, StrikeCase{1, 100, 160, 0}, StrikeCase{6, 100, 160, 0},
    StrikeCase{2, -1, 0, 160}, StrikeCase{7, -1, 0, 160}, StrikeCase{3, 60, 0, 0}, StrikeCase{4, 100, 0, 0},
    // kinds without a rate do no damage
    StrikeCase{8, 0, 0, 0}, StrikeCase{255, 0, 0, 0}));

TEST_F(Effects, StrikesOnAState13TargetUseTheirOwnScale) {
    mem.write_u16(record_b + 0x4E, 200);
    mem.write_u8(record_b + 0x2D9, 4);
    mem.write_u8(record_a + 0x2D8, 13);
    testbench::call_guest(rdram(), &ctx, strike_effect, {parent, record_b});
    EXPECT_EQ(s16(record_a + 0x40), 25) << "100 x 100 / 100 x 0.25";
    EXPECT_EQ(popups(), (std::vector<Popup>{{25, 0, 0, 0}}));
}

// ---- reward suitability and item counts -----------------------------------------------------------------

// {kind, health_max, energy_max, unsuitable}
struct RewardCase { uint32_t kind; int16_t h, e; uint32_t v0; };
class Reward : public Effects, public testing::WithParamInterface<RewardCase> {};
// The result is inverted: 0 means the reward suits the record and 1 that it does not. The routine
// only reads, so the snapshot must show no change.
TEST_P(Reward, SuitabilityByMaximumHealthOrEnergy) {
    const RewardCase c = GetParam();
    mem.write_u16(record_a + 0x00, static_cast<uint16_t>(c.h));
    mem.write_u16(record_a + 0x08, static_cast<uint16_t>(c.e));
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, unsuitable, {record_a, c.kind}).v0_u32(), c.v0);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}
// Bounds are inclusive: kind 2 accepts 300 and 1200 and refuses 299 and 1201. Kinds 5 to 8 go by
// energy instead of health. Kinds 16 to 18, 21, 23 and 25 to 29 are refused at the maxima given,
// while 13 is accepted even at -1 for both. Only the low byte of the kind counts, so 0x101 acts as
// kind 1. As an unsigned halfword -1 is 65535, above 1200.
INSTANTIATE_TEST_SUITE_P(Kinds, Reward, testing::Values(
    RewardCase{1, 400, 0, 0}, RewardCase{1, 401, 0, 1},
    RewardCase{2, 299, 0, 1}, RewardCase{2, 300, 0, 0}, RewardCase{2, 1200, 0, 0}, RewardCase{2, 1201, 0, 1},
    RewardCase{3, 699, 0, 1}, RewardCase{3, 700, 0, 0}, RewardCase{4, 1199, 0, 1}, RewardCase{4, 1200, 0, 0},
    RewardCase{5, 0, 300, 0}, RewardCase{5, 0, 301, 1}, RewardCase{6, 0, 500, 0}, RewardCase{6, 0, 501, 1},
    RewardCase{7, 0, 299, 1}, RewardCase{7, 0, 300, 0}, RewardCase{8, 0, 499, 1}, RewardCase{8, 0, 500, 0},
    RewardCase{9, 199, 0, 1}, RewardCase{9, 200, 0, 0}, RewardCase{9, 600, 0, 0}, RewardCase{9, 601, 0, 1},
    RewardCase{10, 399, 0, 1}, RewardCase{10, 400, 0, 0}, RewardCase{10, 1200, 0, 0}, RewardCase{10, 1201, 0, 1},
    RewardCase{11, 799, 0, 1}, RewardCase{11, 800, 0, 0}, RewardCase{12, 1499, 0, 1}, RewardCase{12, 1500, 0, 0},
    RewardCase{15, 299, 0, 1}, RewardCase{15, 300, 0, 0}, RewardCase{20, 500, 0, 0}, RewardCase{20, 501, 0, 1},
    RewardCase{22, 700, 0, 0}, RewardCase{22, 701, 0, 1}, RewardCase{24, 900, 0, 0}, RewardCase{24, 901, 0, 1},
    RewardCase{16, 1000, 300, 1}, RewardCase{17, 1000, 300, 1}, RewardCase{18, 1000, 300, 1}, RewardCase{21, 0, 0, 1},
    RewardCase{23, 0, 0, 1}, RewardCase{25, 0, 0, 1}, RewardCase{26, 0, 0, 1}, RewardCase{27, 0, 0, 1}, RewardCase{28, 0, 0, 1},
    RewardCase{29, 0, 0, 1}, RewardCase{13, -1, -1, 0}, RewardCase{14, 0, 0, 0}, RewardCase{19, 0, 0, 0}, RewardCase{30, 0, 0, 0},
    RewardCase{37, 0, 0, 0}, RewardCase{0, 0, 0, 0}, RewardCase{38, 0, 0, 0}, RewardCase{0x101, 401, 0, 1}, RewardCase{255, 0, 0, 0},
    // the upper bounds compare as unsigned halfwords
    RewardCase{2, -1, 0, 1}, RewardCase{9, 32767, 0, 1}));

TEST_F(Effects, ItemCountsMoveBothWays) {
    // The item records: 8 bytes per item id from 0x8017DFFC, the count at +4 (item n's count at 0x8017E000 + 8 n).
    for (uint32_t n = 1; n <= 46; ++n) mem.write_u8(0x8017E000 + 8 * n, static_cast<uint8_t>(0x80 + n));
    mem.write_u8(record_a + 0x337, 0x5A);
    mem.write_u8(record_a + 0x365, 0x5B);
    testbench::MemorySnapshot before(rdram());
    // The low byte of the second argument picks the direction: 1 copies the global counts into the
    // record, and 0, given as 0x100 below, copies them back.
    testbench::call_guest(rdram(), &ctx, copy_counts, {record_a, uint32_t{0x101}});
    for (uint32_t n = 1; n <= 45; ++n) EXPECT_EQ(mem.u8(record_a + 0x337 + n), 0x80 + n) << n;
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0x338, 45}}), "");
    // Bits 7 and 6 are set above the number, which is at most 45 = 0x2D. The way back drops bit 7
    // and keeps bit 6: item 1 goes from 0xC1 to 0x41.
    for (uint32_t n = 1; n <= 45; ++n) mem.write_u8(record_a + 0x337 + n, static_cast<uint8_t>(0xC0 | n));
    testbench::MemorySnapshot back(rdram());
    testbench::call_guest(rdram(), &ctx, copy_counts, {record_a, uint32_t{0x100}});
    for (uint32_t n = 1; n <= 45; ++n) EXPECT_EQ(mem.u8(0x8017E000 + 8 * n), 0x40 | n) << "bit 7 cleared";
    EXPECT_EQ(mem.u8(0x8017E000 + 8 * 46), 0x80 + 46);
    std::vector<testbench::GuestRange> counts;
    for (uint32_t n = 1; n <= 45; ++n) counts.push_back({0x8017E000 + 8 * n, 1});
    EXPECT_EQ(unexpected_changes(back, counts), "");
}

TEST_F(Effects, TheTimerClearsThemselves) {
    mem.write_u16(record_a + 0x9E, 5);
    mem.write_u16(record_a + 0xA0, 6);
    mem.write_u8(record_a + 0xA6, 0xFF);
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, clear_a, {record_a});
    testbench::call_guest(rdram(), &ctx, clear_b, {record_a});
    testbench::call_guest(rdram(), &ctx, marker_hook, {record_a});
    EXPECT_EQ(mem.u16(record_a + 0x9E), 0);
    EXPECT_EQ(mem.u16(record_a + 0xA0), 0);
    EXPECT_EQ(mem.u8(record_a + 0xA6), 0xDF);
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0x9E, 4}, {record_a + 0xA6, 1}}), "");
}

}  // namespace
