// The struck combatant's first frame: the height of the strike on the body,
// the hit sound and impact effect, and the choice of the reaction sequence.
// Task a is the struck combatant (25 parts), task b the striker.
#include <gtest/gtest.h>

#include "combat_moves_rig.h"
#include "velquora/section_011.h"
#include "velquora/section_014/combatant_records.h"
#include "velquora/section_156.h"
#include "zephr/memory.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;
namespace rec = velquora::section14::combatant::record;

// Checks the path of a received hit from the bottom up: a point's height against two body parts,
// the striker's limb fed into that comparison, the start of the reaction, and the handler that
// joins them. SetUp fills the reaction and sound tables with words that spell out their own
// indexes, so a wrong row or column can be read from the failure. Fakes supply part and limb
// positions and record effects and special reactions. Tests that call start_reaction directly go
// through start(), which first fills the object array for the struck task.
constexpr uint32_t classify_point = 0x80364340, classify_height = 0x803643CC;
constexpr uint32_t start_reaction = 0x8036445C, receive_hit = 0x80364D2C, step_reaction = 0x803650AC;
constexpr uint32_t sound_table = 0x803869EC;
constexpr uint32_t level6_reaction = 0x8038691C, action_reaction = 0x80386660, held_reaction = 0x80386898;
// These two heights split the body into classes: below 10 is 2, from 10 to below 30 is 1, and 30
// or more is 0.
constexpr float part25_y = 10.0f, part6_y = 30.0f;

// Sentinel reaction descriptors: height, row and direction readable in the word.
uint32_t reaction(uint32_t height, uint32_t row, uint32_t direction) { return 0x80390000 | (height << 8) | (row << 4) | direction; }
// Row 1, column 2 gives 1012. The nine values differ from each other and from the fixed sound 553.
uint16_t table_sound(uint32_t row, uint32_t column) { return static_cast<uint16_t>(1000 + 10 * row + column); }

class HitReception : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        neighbours->hit_reaction.reset();  // the reaction itself runs here
        give_parts_to_a();
        mem.write_u8(gs + 0x1031, 5);
        // With the handler at 0, a test can tell whether a path chose a next handler or returned
        // without one.
        mem.write_u32(task_a + 0x1C, 0);
        stand_ins = std::make_unique<StandIns>();
        // One table per height class, each four rows of four words, so 0x40 bytes long. They lie
        // back to back, and the sound table follows directly after the third.
        const uint32_t tables[3] = {0x8038692C, 0x8038696C, 0x803869AC};
        // Height 1, row 2, direction 3 is written at 0x8038696C + 32 + 12 and holds 0x80390123.
        for (uint32_t h = 0; h < 3; ++h)
            for (uint32_t row = 0; row < 4; ++row)
                for (uint32_t d = 0; d < 4; ++d) mem.write_u32(tables[h] + 16 * row + 4 * d, reaction(h, row, d));
        // Entries are two bytes wide with three to a row, so row 1, column 1 lies 8 bytes into the
        // table.
        for (uint32_t row = 0; row < 3; ++row)
            for (uint32_t c = 0; c < 3; ++c) mem.write_u16(sound_table + 2 * (3 * row + c), table_sound(row, c));
        // Body parts of task a: part 25 at y 10, part 6 at y 30, any other part p at (p, 2p, -p).
        neighbours->part_position.on_call([](uint8_t* rdram, zephr_context* c) {
            // The part number is taken from the low half of the fourth argument register, and the
            // result goes to the address in the first. Part 28 gives (28, 56, -28), which the body
            // point check relies on.
            const auto part = static_cast<float>(c->r7 & 0xFFFF);
            const uint32_t out = static_cast<uint32_t>(c->r4);
            const float y = (c->r7 & 0xFFFF) == 25 ? part25_y : ((c->r7 & 0xFFFF) == 6 ? part6_y : 2 * part);
            zephr::store_f32(rdram, out, part);
            zephr::store_f32(rdram, out + 4, y);
            zephr::store_f32(rdram, out + 8, -part);
        });
        // The striker's limb at (1, limb_y, 3), with the object array's first word at the call.
        stand_ins->limb.on_call([this](uint8_t* rdram, zephr_context* c) {
            // Recorded during the call because the array is filled again with the struck task's
            // objects before the caller returns, so a later read could not show the exchange.
            limb_arrays.push_back(zephr::load_u32(rdram, object_array));
            const uint32_t out = static_cast<uint32_t>(c->r4);
            zephr::store_f32(rdram, out, 1.0f);
            zephr::store_f32(rdram, out + 4, limb_y);
            zephr::store_f32(rdram, out + 8, 3.0f);
        });
    }
    void TearDown() override {
        stand_ins.reset();
        CombatMovesTest::TearDown();
    }
    void set_level(uint8_t level) { mem.write_u8(record_a + 0x2F8, level); }
    // Bits 3 and 4 of the byte at 0x31 are bits 19 and 20 of the status word at 0x30.
    uint8_t stance() const { return (mem.u8(record_a + 0x31) >> 3) & 3; }
    uint8_t down() const { return (mem.u8(record_a + 0x30) >> 5) & 3; }
    testbench::CallResult start(uint32_t direction, uint32_t height) {
        // start_reaction is handed the object array, so the array must hold the struck task's
        // objects before the call.
        testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
        return testbench::call_guest(rdram(), &ctx, start_reaction, {task_a, object_array, direction, height});
    }

    struct StandIns {
        testbench::PatchedEntryFake limb{s156::get_strike_limb_position_address, s156::get_strike_limb_position};
        testbench::PatchedEntryFake effect{s156::spawn_combatant_effect_address, s156::spawn_combatant_effect};
        testbench::PatchedEntryFake from_table{velquora::section_11::set_objects_vec5c_from_table_address,
                                               velquora::section_11::set_objects_vec5c_from_table};
        testbench::PatchedEntryFake type285{s156::start_type285_hit_reaction_address, s156::start_type285_hit_reaction};
        testbench::PatchedEntryFake stance_fall{0x8036D30C, velquora::section_156::start_stance_fall};
        testbench::PatchedEntryFake detach{s156::detach_falling_part_address, s156::detach_falling_part};
    };
    std::unique_ptr<StandIns> stand_ins;
    float limb_y = 0.0f;
    std::vector<uint32_t> limb_arrays;
};

// The tests write raw offsets into the records, so this ties the named constants to the same
// numbers. A moved field fails here by name.
TEST(HitReceptionLayout, RecordFieldsOfTheReaction) {
    const struct {
        const char* name;
        uint32_t offset, expected;
    } rows[] = {{"hit level", rec::hit_level, 0x2F8},    {"hit direction", rec::hit_direction, 0x320},
                {"height class", rec::hit_height, 0x321}, {"push frames", rec::push_frames, 0x365},
                {"push vector", rec::push_vector, 0x368}, {"window", rec::window_open, 0x2DE},
                {"motion rate", rec::motion_rate, 0x2EC}, {"byte 375", rec::chain_count, 0x375},
                {"byte 376", rec::chain_length, 0x376},   {"byte 390", rec::mode_byte, 0x390}};
    for (const auto& r : rows) EXPECT_EQ(r.offset, r.expected) << r.name;
}

// A point level with a part counts as the higher class: y 10 gives 1 and y 30 gives 0, because the
// comparison is a strict less-than.
TEST_F(HitReception, APointsHeightOnTheBodyComparesStrictly) {
    const struct {
        float y;
        uint32_t expected;
    } cases[] = {{5.0f, 2}, {part25_y, 1}, {29.0f, 1}, {part6_y, 0}, {40.0f, 0}};
    for (const auto& c : cases) {
        const testbench::MemorySnapshot before(rdram());
        const auto r = testbench::call_guest(rdram(), &ctx, classify_point,
                                             {task_a, object_array, testbench::F32{7.0f}, testbench::F32{c.y}, testbench::F32{9.0f}});
        EXPECT_EQ(r.v0_u32(), c.expected) << c.y;
        // Four argument words travel in registers and the fifth is stored at sp + 0x10 by the call
        // itself, after the snapshot, so those four bytes are exempt.
        EXPECT_EQ(unexpected_changes(before, {{static_cast<uint32_t>(ctx.r29) + 0x10, 4}}), "") << "only the z argument's stack word";
    }
}

TEST_F(HitReception, TheStrikeHeightIsTheStrikersLimbOnTheStruckBody) {
    for (const auto& [y, expected] : {std::pair{5.0f, 2u}, {20.0f, 1u}, {35.0f, 0u}}) {
        limb_y = y;
        stand_ins->limb.clear_calls();
        limb_arrays.clear();
        // The array already holds the struck task's objects when the snapshot is taken, so a full
        // restore after the exchange leaves no difference.
        testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, classify_height, {task_a, object_array}).v0_u32(), expected) << y;
        ASSERT_EQ(stand_ins->limb.calls().size(), 1u);
        EXPECT_EQ(stand_ins->limb.calls()[0].a1, task_b) << "the striker's limb";
        EXPECT_EQ(limb_arrays, std::vector<uint32_t>{object_b}) << "the array holds the striker's objects at the call";
        EXPECT_EQ(mem.u32(object_array), object_a) << "and the struck task's again afterwards";
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
}

TEST_F(HitReception, NoPendingHitLeavesTheHandlerWaiting) {
    set_level(0);
    // The handler slot starts with receive_hit itself, so the unchanged image also shows that the
    // task stays on this handler and will look for a hit again.
    mem.write_u32(task_a + 0x1C, receive_hit);
    const testbench::MemorySnapshot before(rdram());
    call_handler(receive_hit, task_a);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_TRUE(neighbours->sound.calls().empty());
    EXPECT_TRUE(stand_ins->effect.calls().empty());
}

// The level picks the column: 1, 6 and 7 use 0, 2 uses 1, and 3 to 5 use 2. Striker action 14
// moves to row 1, or to row 2 when the struck type is 245. Striker types 244 and 246 give 553
// instead. In striker states 9 and 10 a count that has reached the length makes a level 1 hit
// sound and look like level 4.
TEST_F(HitReception, TheHitSoundByLevelTypesAndTheStrikersAction) {
    const struct {
        uint8_t level;
        uint16_t own_type, striker_type;
        uint8_t striker_action, striker_state, count, length;
        uint16_t sound;
        uint8_t effect_level;
    } cases[] = {
        {1, 80, 81, 0, 0, 0, 0, table_sound(0, 0), 1},   {2, 80, 81, 0, 0, 0, 0, table_sound(0, 1), 2},
        {3, 80, 81, 0, 0, 0, 0, table_sound(0, 2), 3},   {4, 80, 81, 0, 0, 0, 0, table_sound(0, 2), 4},
        {5, 80, 81, 0, 0, 0, 0, table_sound(0, 2), 5},   {6, 80, 81, 0, 0, 0, 0, table_sound(0, 0), 6},
        {7, 80, 81, 0, 0, 0, 0, table_sound(0, 0), 7},   {2, 80, 81, 13, 0, 0, 0, table_sound(0, 1), 2},
        {2, 80, 81, 14, 0, 0, 0, table_sound(1, 1), 2},  {2, 245, 81, 14, 0, 0, 0, table_sound(2, 1), 2},
        {1, 80, 244, 0, 0, 0, 0, 553, 1},                {6, 80, 246, 20, 0, 0, 0, 553, 6},
        {1, 80, 81, 0, 9, 2, 2, table_sound(0, 2), 4},   {1, 80, 81, 0, 10, 3, 2, table_sound(0, 2), 4},
        {1, 80, 81, 0, 9, 1, 2, table_sound(0, 0), 1},   {1, 80, 81, 0, 8, 3, 2, table_sound(0, 0), 1},
    };
    for (const auto& c : cases) {
        // Set again for each case because the reaction may rewrite the level, for instance from 5
        // to 4.
        set_level(c.level);
        mem.write_u16(task_a + 0x36, c.own_type);
        mem.write_u16(task_b + 0x36, c.striker_type);
        mem.write_u8(record_b + 0x2D9, c.striker_action);
        mem.write_u8(record_b + 0x2D8, c.striker_state);
        mem.write_u8(record_b + 0x375, c.count);
        mem.write_u8(record_b + 0x376, c.length);
        mem.write_u8(record_a + 0x320, 2);
        // A level 3 or 4 hit leaves a stance in this byte. Without the reset the next case would
        // enter as a hit on a combatant already in a stance and go another way.
        mem.write_u8(record_a + 0x31, 0);
        neighbours->sound.clear_calls();
        stand_ins->effect.clear_calls();
        call_handler(receive_hit, task_a);
        EXPECT_EQ(neighbours->sounds(), std::vector<uint32_t>{c.sound}) << int{c.level} << " " << c.own_type << " " << c.striker_type;
        ASSERT_EQ(stand_ins->effect.calls().size(), 1u);
        EXPECT_EQ(stand_ins->effect.calls()[0].a0, task_a);
        // Float arguments arrive here as bit patterns in integer registers, so they are cast back
        // before comparing. a2 carries the limb's y and a3 its z.
        EXPECT_EQ(std::bit_cast<float>(stand_ins->effect.calls()[0].a2), limb_y + 0.0f);
        EXPECT_EQ(std::bit_cast<float>(stand_ins->effect.calls()[0].a3), 3.0f);
        EXPECT_EQ(stand_ins->effect.calls()[0].stack[0] & 0xFF, c.effect_level) << "the effect at the limb with the hit level";
    }
}

TEST_F(HitReception, TheReceivedHitStartsTheReactionAtItsDirectionAndHeight) {
    set_level(1);
    mem.write_u8(record_a + 0x320, 1);
    // The handler takes the direction from the record and works out the height itself: y 20 lies
    // between 10 and 30, so class 1. With level 1 using row 0, the expected word is 0x80390101.
    limb_y = 20.0f;  // height class 1
    mem.write_u8(model_a + 0x76, 1);
    const testbench::MemorySnapshot before(rdram());
    call_handler(receive_hit, task_a);
    EXPECT_EQ(handler_of(task_a), step_reaction);
    EXPECT_EQ(mem.u32(model_a + 0x7C), reaction(1, 0, 1));
    EXPECT_EQ(mem.u8(record_a + 0x321), 1);
    // The two bytes from 0x320 are direction and height, and the twelve from 0x368 are the body
    // point. The striker's record is also written, at 0x2DE and 0x2EC.
    std::vector<testbench::GuestRange> allowed = {{task_a + 0x1C, 4},   {record_a + 0x30, 4},  {record_a + 0x320, 2},
                                                  {record_a + 0x365, 1}, {record_a + 0x368, 12}, {model_a + 0x7C, 8},
                                                  {record_b + 0x2DE, 1}, {record_b + 0x2EC, 4}, {gs + 0x230, 2}};
    for (uint32_t i = 0; i < part_count; ++i) allowed.push_back({part_kind_record(i) + 0x50, 4});
    EXPECT_EQ(unexpected_changes(before, allowed), "");
}

// A row is filled by position: the inputs run up to height, and the rest is the state expected
// after the call. final_level differs from level where the code changes the level before using it.
struct ReactionCase {
    const char* name;
    uint8_t level, substate = 0, mirror = 0, striker_action = 0, striker_state = 0;
    int16_t health = 100;
    uint32_t direction, height;
    // Expected.
    uint32_t descriptor;
    uint8_t stance, stored_direction, stored_height, final_level;
    int rumble_strength, rumble_frames;  // -1: no rumble
    bool starts_action, from_table;
};

// The table row is the final level minus 1. Level 5 becomes 4, level 6 in substate 1 or 4 becomes
// 1, and striker action 36 raises 2 to 3. Mirror value 3 swaps directions 1 and 3 for the lookup,
// but the record keeps the direction passed in. Rumble strength is 7 x (level - 1) for as many
// frames as the level, so level 3 gives 14 for 3. A beaten combatant gets 30 for 7, and striker
// states 12 and 19 give none.
TEST_F(HitReception, TheReactionSequenceByLevelDirectionAndHeight) {
    const ReactionCase cases[] = {
        {"level 1", 1, 0, 0, 0, 0, 100, 0, 0, reaction(0, 0, 0), 0, 0, 0, 1, 0, 1, false, false},
        {"level 2 side", 2, 0, 0, 0, 0, 100, 1, 1, reaction(1, 1, 1), 0, 1, 1, 2, 7, 2, false, false},
        {"level 3 low front", 3, 0, 0, 0, 0, 100, 0, 1, reaction(1, 2, 0), 3, 0, 1, 3, 14, 3, true, true},
        {"level 3 low back", 3, 0, 0, 0, 0, 100, 2, 0, reaction(0, 2, 2), 1, 2, 0, 3, 14, 3, true, true},
        {"level 4 high side", 4, 0, 0, 0, 0, 100, 1, 2, reaction(2, 3, 1), 1, 1, 2, 4, 21, 4, true, true},
        {"level 4 high back", 4, 0, 0, 0, 0, 100, 3, 2, reaction(2, 3, 3), 3, 3, 2, 4, 21, 4, true, true},
        {"level 5 is 4", 5, 0, 0, 0, 0, 100, 2, 2, reaction(2, 3, 2), 3, 2, 2, 4, 21, 4, true, true},
        {"mirrored 1 uses 3", 1, 0, 3, 0, 0, 100, 1, 0, reaction(0, 0, 3), 0, 1, 0, 1, 0, 1, false, false},
        {"mirrored 3 uses 1", 1, 0, 3, 0, 0, 100, 3, 0, reaction(0, 0, 1), 0, 3, 0, 1, 0, 1, false, false},
        {"mirrored 2 stays", 1, 0, 3, 0, 0, 100, 2, 0, reaction(0, 0, 2), 0, 2, 0, 1, 0, 1, false, false},
        {"level 6 in wait 1", 6, 1, 0, 0, 0, 100, 2, 1, reaction(1, 0, 2), 0, 2, 1, 1, 0, 1, false, false},
        {"level 6 in wait 4", 6, 4, 0, 0, 0, 100, 0, 0, reaction(0, 0, 0), 0, 0, 0, 1, 0, 1, false, false},
        {"action 36 lifts 2", 2, 0, 0, 36, 0, 100, 0, 0, reaction(0, 2, 0), 3, 0, 0, 3, 14, 3, true, true},
        {"action 36 keeps 4", 4, 0, 0, 36, 0, 100, 0, 0, reaction(0, 3, 0), 3, 0, 0, 4, 21, 4, true, true},
        {"beaten", 1, 0, 0, 0, 0, 0, 0, 0, reaction(0, 0, 0), 0, 0, 0, 1, 30, 7, true, false},
        {"striker state 12", 1, 0, 0, 0, 12, 100, 0, 0, reaction(0, 0, 0), 0, 0, 0, 1, -1, 0, false, false},
        {"striker state 19", 3, 0, 0, 0, 19, 100, 0, 0, reaction(0, 2, 0), 3, 0, 0, 3, -1, 0, true, true},
    };
    for (const ReactionCase& c : cases) {
        set_level(c.level);
        // Writes the whole status word, clearing the previous case's stance and down bits. It has
        // to come before set_status, or it would wipe the mirror value.
        mem.write_u32(record_a + 0x30, uint32_t{c.substate} << 25);
        set_status(record_a, 21, 2, c.mirror);
        mem.write_u16(record_a + 0x02, static_cast<uint16_t>(c.health));
        mem.write_u8(record_b + 0x2D9, c.striker_action);
        mem.write_u8(record_b + 0x2D8, c.striker_state);
        // This byte, the rate of 0.25 and the 9 push frames start away from their expected values
        // of 0, 1.0 and 0, so a reset that did not happen would show.
        mem.write_u8(record_b + 0x2DE, 1);
        mem.write_f32(record_b + 0x2EC, 0.25f);
        mem.write_u8(record_a + 0x365, 9);
        // An id outside the held motions 0x03200061 and 0x03200062, which would replace the table
        // reaction with held_reaction.
        mem.write_u32(model_a + 0x1C, 0x01900001);
        neighbours->rumble->clear_calls();
        neighbours->actor_action.clear_calls();
        stand_ins->from_table.clear_calls();
        start(c.direction, c.height);
        EXPECT_EQ(handler_of(task_a), step_reaction) << c.name;
        EXPECT_EQ(mem.u32(model_a + 0x7C), c.descriptor) << c.name;
        EXPECT_EQ(mem.u16(model_a + 0x80), 3) << c.name;
        EXPECT_EQ(mem.u16(model_a + 0x82), 3) << c.name;
        EXPECT_EQ(stance(), c.stance) << c.name;
        EXPECT_EQ(mem.u8(record_a + 0x320), c.stored_direction) << c.name;
        EXPECT_EQ(mem.u8(record_a + 0x321), c.stored_height) << c.name;
        EXPECT_EQ(mem.u8(record_a + 0x2F8), c.final_level) << c.name;
        EXPECT_EQ(down(), c.health < 1 ? 1 : 0) << c.name;
        EXPECT_EQ(mem.u8(record_a + 0x30) & 1, 1) << c.name;
        EXPECT_EQ(mem.u8(record_b + 0x2DE), 0) << c.name;
        EXPECT_EQ(mem.f32(record_b + 0x2EC), 1.0f) << c.name;
        EXPECT_EQ(mem.u8(record_a + 0x365), 0) << c.name << ": the push ends";
        // The body point is part 28 for height class 2 and part 32 otherwise. The position fake
        // returns twice the part number as y, hence 56 or 64.
        const float part = c.height == 2 ? 28.0f : 32.0f;
        EXPECT_EQ(mem.f32(record_a + 0x368), part) << c.name << ": the body point";
        EXPECT_EQ(mem.f32(record_a + 0x36C), 2 * part) << c.name;
        if (c.rumble_strength < 0) {
            EXPECT_TRUE(neighbours->rumble->calls().empty()) << c.name;
        } else {
            ASSERT_EQ(neighbours->rumble->calls().size(), 1u) << c.name;
            EXPECT_EQ(neighbours->rumble->calls()[0].a1, static_cast<uint32_t>(c.rumble_strength)) << c.name;
            EXPECT_EQ(neighbours->rumble->calls()[0].a2, static_cast<uint32_t>(c.rumble_frames)) << c.name;
        }
        ASSERT_EQ(neighbours->actor_action.calls().size(), c.starts_action ? 1u : 0u) << c.name;
        if (c.starts_action) {
            EXPECT_EQ(neighbours->actor_action.calls()[0].a2, 5u) << c.name;
        }
        EXPECT_EQ(stand_ins->from_table.calls().size(), c.from_table ? 1u : 0u) << c.name;
    }
}

// In striker states 9 and 10 a count below the length holds the victim: levels 3 and 4 drop to 2,
// and level 1 stays. If the victim is beaten in state 9, the length is cut to the count and the
// hold ends, while in state 10 it goes on. A count equal to the length raises the level to 4.
TEST_F(HitReception, TheStrikersHoldInStates9And10) {
    const struct {
        const char* name;
        uint8_t state, count, length, level;
        int16_t health;
        uint8_t final_level, final_length;
        bool held;  // a held motion then keeps the table reaction
    } cases[] = {
        {"state 9 below the length, level 3", 9, 1, 3, 3, 100, 2, 3, true},
        {"state 10 below the length, level 4", 10, 1, 3, 4, 100, 2, 3, true},
        {"state 9 below the length, level 1", 9, 1, 3, 1, 100, 1, 3, true},
        {"state 9, down: the length follows the count", 9, 1, 3, 1, 0, 1, 1, false},
        {"state 10, down: the hold stays", 10, 1, 3, 1, 0, 1, 3, true},
        {"at the length: level 4", 9, 3, 3, 1, 100, 4, 3, false},
        {"state 8: no hold", 8, 1, 3, 1, 100, 1, 3, false},
    };
    for (const auto& c : cases) {
        set_level(c.level);
        mem.write_u32(record_a + 0x30, 0);
        mem.write_u16(record_a + 0x02, static_cast<uint16_t>(c.health));
        mem.write_u8(record_b + 0x2D8, c.state);
        mem.write_u8(record_b + 0x375, c.count);
        mem.write_u8(record_b + 0x376, c.length);
        // One of the two held motions. Under a hold the table reaction is still used and the yaw
        // stays at 100. Without one, held_reaction takes over and direction 1 turns the body by
        // 2048.
        mem.write_u32(model_a + 0x1C, 0x03200062);
        mem.write_u16(kind_a + 0x12, 100);
        start(1, 0);
        EXPECT_EQ(mem.u8(record_a + 0x2F8), c.final_level) << c.name;
        EXPECT_EQ(mem.u8(record_b + 0x376), c.final_length) << c.name;
        // The lookup uses the changed level: level 3 under a hold becomes 2, so row 1 and the word
        // 0x80390011.
        const uint32_t row = c.final_level - 1u;
        EXPECT_EQ(mem.u32(model_a + 0x7C), c.held ? reaction(0, row, 1) : held_reaction) << c.name;
        EXPECT_EQ(mem.u16(kind_a + 0x12), c.held ? 100 : 100 + 2048) << c.name;
    }
}

// The turn is (2 - direction) x 2048 on a circle of 8192, so direction 2 needs none and direction
// 3 gives 6144. Mirror value 3 makes direction 1 turn like 3. The sum wraps: 7000 + 6144 = 13144
// becomes 4952.
TEST_F(HitReception, AHitDuringTheHeldMotionTurnsTheBodyToFaceItsBack) {
    const struct {
        uint32_t direction;
        uint8_t mirror;
        uint16_t yaw, turned;
    } cases[] = {{0, 0, 100, 4196}, {1, 0, 100, 2148}, {2, 0, 100, 100}, {3, 0, 100, 6244},
                 {1, 3, 100, 6244}, {3, 0, 7000, (7000 + 6144) & 0x1FFF}};
    for (const auto& c : cases) {
        set_level(1);
        mem.write_u32(record_a + 0x30, 0);
        set_status(record_a, 21, 2, c.mirror);
        mem.write_u32(model_a + 0x1C, 0x03200061);
        mem.write_u16(kind_a + 0x12, c.yaw);
        start(c.direction, 1);
        EXPECT_EQ(mem.u16(kind_a + 0x12), c.turned) << c.direction << " " << int{c.mirror};
        EXPECT_EQ(mem.u32(model_a + 0x7C), held_reaction);
        // Direction 2 and height 2 are stored whatever was passed in, since after the turn the hit
        // counts as coming from that side.
        EXPECT_EQ(mem.u8(record_a + 0x320), 2);
        EXPECT_EQ(mem.u8(record_a + 0x321), 2);
        EXPECT_EQ(stance(), 1);
    }
}

// The special reaction needs three things together: striker action 4, 5, 12 or 84, a level of at
// least 3, and a direction other than 0. The last three rows each break one of them and fall back
// to the table.
TEST_F(HitReception, TheStrikersSpecialActionsAndThePartThatFallsOffOnce) {
    const struct {
        uint8_t action, level;
        uint32_t direction;
        bool special;
    } cases[] = {{4, 3, 1, true}, {5, 4, 2, true}, {12, 3, 3, true}, {84, 3, 1, true}, {4, 3, 0, false},
                 {4, 2, 1, false}, {6, 3, 1, false}};
    for (const auto& c : cases) {
        set_level(c.level);
        mem.write_u32(record_a + 0x30, 0);
        mem.write_u8(record_b + 0x2D9, c.action);
        mem.write_u16(task_a + 0x36, 80);
        start(c.direction, 0);
        const uint32_t row = c.level - 1u;
        EXPECT_EQ(mem.u32(model_a + 0x7C), c.special ? action_reaction : reaction(0, row, c.direction)) << int{c.action};
        if (c.special) {
            EXPECT_EQ(mem.u8(record_a + 0x320), 2);
            EXPECT_EQ(mem.u8(record_a + 0x321), 4);
            EXPECT_EQ(stance(), 1);
        }
    }
    EXPECT_TRUE(stand_ins->detach.calls().empty()) << "only type 87 loses a part";
    mem.write_u16(task_a + 0x36, 87);
    // The count of 20 makes part 19 the last one. The first hit lowers the count to 19, and the
    // second hit then finds nothing to detach.
    mem.write_u16(model_a + 0x0C, 20);
    const uint32_t part19 = 0x80310000 + 0x40 * 19;  // the object of part 19 (give_parts_to_a)
    mem.write_u8(part19 + 0x22, 1);
    mem.write_u8(record_b + 0x2D9, 4);
    for (int hit = 0; hit < 2; ++hit) {
        set_level(3);
        // Clears the stance left by the first hit. Otherwise the second would take the stance fall
        // and prove nothing about the part count.
        mem.write_u32(record_a + 0x30, 0);
        start(1, 0);
    }
    EXPECT_EQ(mem.u16(model_a + 0x0C), 19);
    EXPECT_EQ(mem.u8(part19 + 0x22), 0) << "part 19 hidden";
    ASSERT_EQ(stand_ins->detach.calls().size(), 1u) << "20 parts become 19 once";
    EXPECT_EQ(stand_ins->detach.calls()[0].a0, task_a);
}

TEST_F(HitReception, TheEarlyWaysOut) {
    // Fight phase 15: nothing at all.
    set_level(3);
    mem.write_u8(gs + 0x1031, 15);
    // Starts at 1 so that both outcomes show: phase 15 must leave it alone, and hit level 0 must
    // raise it to 3.
    mem.write_u8(model_a + 0x9C, 1);
    {
        const testbench::MemorySnapshot before(rdram());
        start(1, 0);
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
    mem.write_u8(gs + 0x1031, 5);
    // Hit level 0: only the model's hold state is raised.
    set_level(0);
    {
        const testbench::MemorySnapshot before(rdram());
        start(1, 0);
        EXPECT_EQ(mem.u8(model_a + 0x9C), 3);
        EXPECT_EQ(unexpected_changes(before, {{model_a + 0x9C, 1}}), "");
    }
    // Type 285: its own reaction with the direction.
    set_level(2);
    mem.write_u16(task_a + 0x36, 285);
    start(3, 1);
    ASSERT_EQ(stand_ins->type285.calls().size(), 1u);
    EXPECT_EQ(stand_ins->type285.calls()[0].a2, 3u);
    EXPECT_EQ(handler_of(task_a), 0u);
    // Back to an ordinary type, because type 285 would divert the remaining hits to its own
    // reaction.
    mem.write_u16(task_a + 0x36, 80);
    // In a stance: the stance fall, unless the striker is in posture mode 1.
    set_status(record_a, 19, 2, 2);
    start(1, 0);
    EXPECT_EQ(stand_ins->stance_fall.calls().size(), 1u);
    EXPECT_EQ(handler_of(task_a), 0u);
    mem.write_u8(record_b + 0x390, 1);
    // 0x08 puts 1 into the posture bits 3 and 4 of this byte. Together with the mode byte at 1 it
    // makes the second hit skip the stance fall, whose call count stays at 1.
    mem.write_u8(record_b + 0x33, 0x08);
    start(1, 0);
    EXPECT_EQ(stand_ins->stance_fall.calls().size(), 1u);
    EXPECT_EQ(handler_of(task_a), step_reaction);
    // Level 6 outside the waits: the level-6 sequence alone.
    mem.write_u32(task_a + 0x1C, 0);
    mem.write_u32(record_a + 0x30, 0);
    // Starts at 3 while the call passes 1, so the expected 0 can come from neither the old value
    // nor the argument.
    mem.write_u8(record_a + 0x320, 3);
    set_level(6);
    neighbours->rumble->clear_calls();
    start(1, 0);
    EXPECT_EQ(mem.u32(model_a + 0x7C), level6_reaction);
    EXPECT_EQ(mem.u8(record_a + 0x320), 0);
    EXPECT_EQ(handler_of(task_a), step_reaction);
    EXPECT_TRUE(neighbours->rumble->calls().empty());
}

// With mode 1, postures 1 and 2 end as 2 and the mode stays. With mode 2 or 0, a nonzero posture
// is cleared together with the mode. Posture 0 leaves mode 2 as it was.
TEST_F(HitReception, ThePostureBitsAfterAHit) {
    const struct {
        uint8_t posture, mode, posture_after, mode_after;
    } cases[] = {{1, 1, 2, 1}, {2, 1, 2, 1}, {1, 2, 0, 0}, {3, 0, 0, 0}, {0, 2, 0, 2}};
    for (const auto& c : cases) {
        set_level(1);
        // A shift of 3 in the big-endian word reaches the byte at 0x33, so posture 3 is stored as
        // 0x18. The rest of the word becomes 0, which also removes a stance from the previous
        // case.
        mem.write_u32(record_a + 0x30, c.posture << 3);
        mem.write_u8(record_a + 0x390, c.mode);
        start(0, 0);
        EXPECT_EQ((mem.u8(record_a + 0x33) >> 3) & 3, c.posture_after) << int{c.posture} << " " << int{c.mode};
        EXPECT_EQ(mem.u8(record_a + 0x390), c.mode_after);
    }
}

}  // namespace
