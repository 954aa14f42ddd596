// The striking-part flags, the strike window's first frame, the strike's
// progress through its window, the follow-through and the miss sound.
#include <gtest/gtest.h>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

// Guest addresses of the strike's helper routines. They are called directly with their arguments,
// without a task handler around them.
constexpr uint32_t strike_landed_hook = 0x8035FEC0, play_strike_miss_sound = 0x80360020;
constexpr uint32_t mask_model_part_flags = 0x803602D4, mark_strike_limb_parts = 0x803605E4;
constexpr uint32_t get_strike_progress = 0x8036153C, get_combatant_strike_progress = 0x803618B0;
constexpr uint32_t open_strike_window = 0x80361910, end_strike_parts = 0x80361B50;
constexpr uint32_t start_strike_follow_through = 0x80361B7C;
constexpr uint32_t strike_motion = 0x01900040, recovery_motion = 0x01900041;

// Gives task a a model with parts and lets the tests read the flag word of each part at +0x6C of
// its kind record. Bit 0x0200 marks a part as striking; the other bits belong to other uses and
// must survive.
class StrikeParts : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        give_parts_to_a();
        testbench::call_guest(rdram(), &ctx, 0x80006214, {task_a});  // the object array of task a
        write_descriptor(1, strike_motion);
        write_descriptor(2, recovery_motion);
    }
    std::vector<uint32_t> flagged() const {
        std::vector<uint32_t> parts;
        for (uint32_t i = 0; i < part_count; ++i)
            if ((part_flags(i) & 0x0200) != 0) parts.push_back(i);
        return parts;
    }
    void flag_all() {
        // The extra low bit shows whether a routine clears just the striking bit or the whole
        // word.
        for (uint32_t i = 0; i < part_count; ++i) mem.write_u16(part_kind_record(i) + 0x6C, 0x0201);
    }
    float progress(uint32_t address = get_strike_progress) {
        return testbench::call_guest(rdram(), &ctx, address, {task_a}).f0;
    }
};

// The model's count at +0x0C limits the clearing: with 5, parts 0 to 4 go from 0x0201 to 0x0001
// and the later ones keep both bits.
TEST_F(StrikeParts, MaskClearsOnlyTheModelsPartCount) {
    flag_all();
    mem.write_u16(model_a + 0x0C, 5);
    // The snapshot is taken after the setup, so the comparison below sees the routine's own writes
    // and nothing else.
    const testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, mask_model_part_flags, {task_a, object_array});
    for (uint32_t i = 0; i < part_count; ++i) EXPECT_EQ(part_flags(i), i < 5 ? 0x0001 : 0x0201) << i;
    std::vector<testbench::GuestRange> allowed;
    for (uint32_t i = 0; i < 5; ++i) allowed.push_back({part_kind_record(i) + 0x6C, 2});
    EXPECT_EQ(unexpected_changes(before, allowed), "");
    mem.write_u16(model_a + 0x0C, 0);
    testbench::call_guest(rdram(), &ctx, mask_model_part_flags, {task_a, object_array});
    EXPECT_EQ(part_flags(5), 0x0201) << "a part count of 0 clears nothing";
}

// Mirroring swaps the two sides: slot 0 marks 8 and 9, mirrored 11 and 12. Actions 6 and 7 add one
// more part to slots 0 and 1, giving 7 to 9 or 10 to 12, but slot 2 stays at two parts with action
// 6. Slots 7 and 9 mark the single part 6.
TEST_F(StrikeParts, LimbSlotsMarkTheirParts) {
    const struct {
        uint32_t slot;
        bool mirror;
        uint8_t action;
        std::vector<uint32_t> parts;
    } cases[] = {
        {0, false, 1, {8, 9}},          {0, false, 6, {7, 8, 9}},  {1, false, 7, {10, 11, 12}}, {0, true, 1, {11, 12}},
        {0, true, 6, {10, 11, 12}},     {1, true, 7, {7, 8, 9}},   {2, false, 6, {14, 15}},     {2, true, 1, {17, 18}},
        {3, true, 1, {14, 15}},         {4, true, 6, {22, 23, 24}}, {5, true, 1, {1, 2, 3}},    {6, false, 1, {14, 15, 17, 18}},
        {7, false, 1, {6}},             {9, true, 1, {6}},
    };
    for (const auto& c : cases) {
        // Each part starts with an unrelated bit, so 0x0204 afterwards proves that the flag was
        // added and the word not overwritten.
        for (uint32_t i = 0; i < part_count; ++i) mem.write_u16(part_kind_record(i) + 0x6C, 0x0004);
        mem.write_u8(record_a + 0x31, c.mirror ? 0x60 : 0x00);
        mem.write_u8(record_a + 0x2D9, c.action);
        const testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, mark_strike_limb_parts, {object_array, record_a, c.slot});
        EXPECT_EQ(flagged(), c.parts) << "slot " << c.slot << " mirror " << c.mirror << " action " << int{c.action};
        EXPECT_EQ(part_flags(c.parts[0]), 0x0204) << "a read-modify-write";
        std::vector<testbench::GuestRange> allowed;
        for (uint32_t p : c.parts) allowed.push_back({part_kind_record(p) + 0x6C, 2});
        EXPECT_EQ(unexpected_changes(before, allowed), "");
    }
}

// Progress is (frame - start) / (end - start) with both limits scaled by the speed. For the window
// 4 to 8, frame 6 gives 2 / 4 = 0.5; at speed 0.5 the window is 2 to 4 and frame 3 gives the same.
// One frame before the start the result is negative, -0.25, earlier it is 0, and past the end it
// stays 1.
TEST_F(StrikeParts, ProgressThroughTheWindow) {
    write_strike_table({{.action = 0, .start = 4, .end = 8, .strike = descriptor(1), .recovery = descriptor(2)},
                        {.action = 1, .start = 5, .end = 5, .strike = descriptor(1), .recovery = descriptor(2)},
                        {.action = 2, .start = 6, .end = 4, .strike = descriptor(1), .recovery = descriptor(2)}});
    const struct {
        uint8_t action;
        uint32_t motion;
        uint16_t frame;
        float speed, expected;
    } cases[] = {
        {0, strike_motion, 0, 1.0f, 0.0f},      {0, strike_motion, 2, 1.0f, 0.0f},   {0, strike_motion, 3, 1.0f, -0.25f},
        {0, strike_motion, 4, 1.0f, 0.0f},      {0, strike_motion, 6, 1.0f, 0.5f},   {0, strike_motion, 7, 1.0f, 0.75f},
        {0, strike_motion, 8, 1.0f, 1.0f},      {0, strike_motion, 30, 1.0f, 1.0f},  {0, strike_motion, 1, 0.5f, -0.5f},
        {0, strike_motion, 3, 0.5f, 0.5f},      {0, strike_motion, 4, 0.5f, 1.0f},   {1, strike_motion, 4, 1.0f, 0.5f},
        {1, strike_motion, 3, 1.0f, 0.0f},      {1, strike_motion, 5, 1.0f, 1.0f},   {2, strike_motion, 4, 1.0f, 0.0f},   {2, strike_motion, 5, 1.0f, 1.0f},
        {0, recovery_motion, 0, 1.0f, 2.0f / 3.0f}, {0, recovery_motion, 1, 1.0f, 1.0f / 3.0f},
        {0, recovery_motion, 2, 1.0f, 0.0f},    {0, 0x01900099, 5, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        mem.write_u8(record_a + 0x2D9, c.action);
        set_motion(model_a, c.motion, c.frame, c.speed);
        // A value that no row expects, so a result of 0 also has to be stored to pass.
        mem.write_f32(record_a + 0x2F4, 9.0f);
        const testbench::MemorySnapshot before(rdram());
        EXPECT_FLOAT_EQ(progress(), c.expected) << int{c.action} << " frame " << c.frame << " speed " << c.speed;
        EXPECT_EQ(mem.f32(record_a + 0x2F4), progress());
        EXPECT_EQ(unexpected_changes(before, {{record_a + 0x2F4, 4}}), "");
    }
}

// Outside a grapple the routine gives the ordinary progress, (6 - 4) / 4 = 0.5. In state 8 it
// calls the grapple's own contact window with the task instead.
TEST_F(StrikeParts, TheCombatantsProgressOfAGrappleComesFromItsContactWindow) {
    testbench::PatchedEntryFake grapple_window(0x8036CA40, velquora::section_156::update_grapple_contact_window);
    write_strike_table({{.action = 0, .start = 4, .end = 8, .strike = descriptor(1)}});
    set_motion(model_a, strike_motion, 6);
    EXPECT_FLOAT_EQ(progress(get_combatant_strike_progress), 0.5f);
    mem.write_u8(record_a + 0x2D8, 8);
    progress(get_combatant_strike_progress);
    ASSERT_EQ(grapple_window.calls().size(), 1u);
    EXPECT_EQ(grapple_window.calls()[0].a0, task_a);
}

// The opening is tied to one frame, the start scaled by the speed: frame 4 at speed 1.0 and frame
// 2 at 0.5. It also requires that no sequence start is pending and that the model still holds the
// strike's descriptor.
TEST_F(StrikeParts, TheWindowOpensOnItsFirstFrameOnly) {
    write_strike_table({{.action = 0, .start = 4, .end = 8, .strike = descriptor(1)}});
    const uint32_t entry = strike_table;
    mem.write_u32(model_a + 0x7C, descriptor(1));
    mem.write_u16(model_a + 0x80, 0);
    mem.write_u16(record_a + 0x300, 50);
    const auto open_at = [&](uint16_t frame, float speed) {
        set_motion(model_a, strike_motion, frame, speed);
        // The open mark is cleared before each try, so the result is that of this call alone.
        mem.write_u8(record_a + 0x2DE, 0);
        mem.write_u8(record_a + 0x2E8, 3);
        testbench::call_guest(rdram(), &ctx, open_strike_window, {task_a, object_array, entry, record_a, record_b});
        return mem.u8(record_a + 0x2DE) == 1;
    };
    EXPECT_FALSE(open_at(3, 1.0f));
    EXPECT_TRUE(open_at(4, 1.0f));
    EXPECT_FALSE(open_at(5, 1.0f));
    EXPECT_TRUE(open_at(2, 0.5f));
    mem.write_u16(model_a + 0x80, 3);
    EXPECT_FALSE(open_at(4, 1.0f)) << "a sequence start pending";
    mem.write_u16(model_a + 0x80, 0);
    mem.write_u32(model_a + 0x7C, descriptor(2));
    EXPECT_FALSE(open_at(4, 1.0f)) << "the descriptor was replaced";
    // Two of the six tries opened the window, and the part models were set up for those two only.
    EXPECT_EQ(neighbours->action_part_models.calls().size(), 2u);
}

// A chain in state 9 or 10 asks for action 4 when the count has reached the length and for 1
// before that. Otherwise a gauge of at least 100 is needed, and the input is compared with the
// strength: equal gives 4, at least 0.75 of it gives 1, so with 40 the limit is 30 and 29 gives
// none.
TEST_F(StrikeParts, OpeningTheWindowResetsTheStrikeAndStartsTheActorAction) {
    write_strike_table({{.action = 0, .start = 4, .end = 8, .strike = descriptor(1)}});
    mem.write_u32(model_a + 0x7C, descriptor(1));
    mem.write_f64(gauge_ratio, 0.75);
    // (state, chain count, length, gauge copy, strength +0x08, input +0x302, opponent health) -> actor action (0 none)
    const struct {
        uint8_t state, count, length;
        uint16_t gauge;
        int16_t strength;
        uint16_t input;
        int16_t opponent_health;
        uint32_t action;
    } cases[] = {
        {9, 1, 3, 0, 0, 0, 100, 1},      {10, 3, 3, 0, 0, 0, 100, 4},    {1, 0, 0, 99, 40, 40, 100, 0},
        {1, 0, 0, 100, 40, 40, 100, 4},  {1, 0, 0, 100, 40, 30, 100, 1}, {1, 0, 0, 100, 40, 29, 100, 0},
        {0, 0, 0, 300, -1, 65535, 0, 1} /* s16 -1 is not the u16 65535 */,
    };
    for (const auto& c : cases) {
        set_motion(model_a, strike_motion, 4);
        mem.write_u8(record_a + 0x2D8, c.state);
        mem.write_u8(record_a + 0x375, c.count);
        mem.write_u8(record_a + 0x376, c.length);
        mem.write_u16(record_a + 0x300, c.gauge);
        mem.write_u16(record_a + 0x08, static_cast<uint16_t>(c.strength));
        mem.write_u16(record_a + 0x302, c.input);
        mem.write_u16(record_b + 0x02, static_cast<uint16_t>(c.opponent_health));
        // Starts at 5 so that both outcomes can be seen: 0 for an opponent with health left, an
        // untouched 5 for one without.
        mem.write_u8(record_b + 0x2F8, 5);
        // The fields that opening the window resets all start nonzero, otherwise the zeros checked
        // below would prove nothing.
        mem.write_u8(record_a + 0x2E8, 2);
        mem.write_u8(record_a + 0x32C, 1);
        mem.write_u8(record_a + 0x394, 1);
        mem.write_f32(record_a + 0x2F4, 0.5f);
        neighbours->actor_action.clear_calls();
        const testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, open_strike_window, {task_a, object_array, strike_table, record_a, record_b});
        EXPECT_EQ(mem.u8(record_a + 0x2DE), 1);
        EXPECT_EQ(mem.u8(record_a + 0x2E8), 0);
        EXPECT_EQ(mem.u8(record_a + 0x32C), 0);
        EXPECT_EQ(mem.u8(record_a + 0x394), 0);
        EXPECT_EQ(mem.f32(record_a + 0x2F4), 0.0f);
        EXPECT_EQ(mem.u8(record_b + 0x2F8), c.opponent_health > 0 ? 0 : 5);
        const auto& calls = neighbours->actor_action.calls();
        ASSERT_EQ(calls.size(), c.action != 0 ? 1u : 0u) << int{c.state} << " " << c.gauge << " " << c.input;
        if (c.action != 0) {
            EXPECT_EQ(calls[0].a2, c.action);
        }
        // The last range is on the guest stack: the call has five arguments, and the fifth is
        // passed in memory at +0x10 from the stack pointer.
        EXPECT_EQ(unexpected_changes(before, {{record_a + 0x2DE, 1}, {record_a + 0x2E8, 1}, {record_a + 0x32C, 1},
                                              {record_a + 0x394, 1}, {record_a + 0x2F4, 4}, {record_b + 0x2F8, 1},
                                              {static_cast<uint32_t>(ctx.r29) + 0x10, 4}}),
                  "");
    }
}

// Ending the parts closes the window mark, sets +0x2EC back to 1.0 and removes the striking bit
// from the parts. Starting the follow-through then picks the counter only if the opponent is in
// state 13 and has 1 at +0x2DB; either one alone gives the normal follow-through in mode 1.
TEST_F(StrikeParts, EndingTheStrikesPartsAndStartingTheFollowThrough) {
    flag_all();
    mem.write_u8(record_a + 0x2DE, 1);
    mem.write_f32(record_a + 0x2EC, 1.5f);
    testbench::call_guest(rdram(), &ctx, end_strike_parts, {task_a, object_array, record_a});
    EXPECT_EQ(mem.u8(record_a + 0x2DE), 0);
    EXPECT_EQ(mem.f32(record_a + 0x2EC), 1.0f);
    EXPECT_TRUE(flagged().empty());

    write_strike_table({{.action = 0, .follow_through = descriptor(3), .counter = descriptor(4)}});
    const struct {
        uint8_t state, target;
        uint8_t mode;
        uint32_t descriptor;
    } cases[] = {{13, 1, 4, descriptor(4)}, {13, 0, 1, descriptor(3)}, {12, 1, 1, descriptor(3)}};
    for (const auto& c : cases) {
        mem.write_u8(record_b + 0x2D8, c.state);
        mem.write_u8(record_b + 0x2DB, c.target);
        const testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, start_strike_follow_through, {record_b, model_a, strike_table});
        EXPECT_EQ(mem.u16(model_a + 0x80), 2);
        EXPECT_EQ(mem.u8(model_a + 0x84), c.mode);
        EXPECT_EQ(mem.u32(model_a + 0x7C), c.descriptor);
        EXPECT_EQ(unexpected_changes(before, {{model_a + 0x80, 2}, {model_a + 0x84, 1}, {model_a + 0x7C, 4}}), "");
    }
}

// Types 244 to 246 use 553 whatever the action. For type 80 the rows sit on the borders between
// the groups: 13 gives 954, 14 and 83 give 950, 84 and 85 give 954 again, and 86 gives 950.
TEST_F(StrikeParts, MissSoundsByTypeAndAction) {
    const struct {
        uint16_t type;
        uint8_t action;
        uint32_t sound;
    } cases[] = {{244, 20, 553}, {245, 1, 553}, {246, 84, 553}, {80, 13, 954}, {80, 14, 950},
                 {80, 83, 950},  {80, 84, 954}, {80, 85, 954},  {80, 86, 950}};
    for (const auto& c : cases) {
        mem.write_u16(task_a + 0x36, c.type);
        // The action is read from the record passed as second argument, here the opponent's, while
        // the type comes from the task.
        mem.write_u8(record_b + 0x2D9, c.action);
        neighbours->sound.clear_calls();
        testbench::call_guest(rdram(), &ctx, play_strike_miss_sound, {task_a, record_b});
        EXPECT_EQ(neighbours->sounds(), std::vector<uint32_t>{c.sound}) << c.type << " " << int{c.action};
    }
    // The hook is called for its lack of effect: guest memory must be the same before and after.
    const testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, strike_landed_hook, {task_a});
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

}  // namespace
