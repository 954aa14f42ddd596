// The type-285 hit reaction, the knock-down with its motion events, and the
// falling body part's task from its start to its end.
#include <bit>
#include <tuple>

#include <gtest/gtest.h>

#include "combat_moves_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_156.h"
#include "zephr/memory.h"

namespace {

using namespace section156_rig;

// Start and step handlers of the two reactions. A start sets up the motion and installs its step,
// which then runs until the motion sequence reports its end.
constexpr uint32_t start_285 = 0x80366D28, step_285 = 0x80366EC0, start_knockdown = 0x80366F88, step_knockdown = 0x80367050;
constexpr uint32_t detach = 0x80367518, start_fall = 0x803675F8, step_fall = 0x803676B8, end_fall = 0x80367788;
constexpr uint32_t end_strike = 0x8036265C, return_to_neutral = 0x80222E84;
// The descriptor that creates the falling part's task, the one for its object, and the parameter
// block that is filled before the object is created.
constexpr uint32_t fall_descriptor = 0x803868E8, fall_object_descriptor = 0x803868FC, fall_params = 0x8038CC20;
// Top speed and gravity are doubles of eight bytes each, while the value between them is a single
// word.
constexpr uint32_t top_speed = 0x8038AA08, fall_word = 0x8038AA10, gravity = 0x8038AA18;

class Knockdown : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        mem.write_u8(gs + 0x1031, 5);
        // Clears the attacker's handler, so a handler found after a call was installed by that
        // call.
        mem.write_u32(task_a + 0x1C, 0);
        stand_ins = std::make_unique<StandIns>();
        // The lambda reads sequence_done when it is called, so a test can finish the motion simply
        // by changing the member between two steps. r2 is the register that carries the return
        // value.
        motion->combatant_sequence.on_call([this](uint8_t*, zephr_context* c) { c->r2 = sequence_done; });
        mem.write_u16(task_a + 0x36, 285);
    }
    void TearDown() override {
        stand_ins.reset();
        CombatMovesTest::TearDown();
    }
    // The two down bits are bits 5 and 6 of the record's byte +0x30. Guest memory is big-endian,
    // so in the word at +0x30 they are bits 29 and 30: writing 2 << 29 makes the byte 0x40, and
    // 0x40 >> 5 is 2.
    uint8_t down() const { return (mem.u8(record_a + 0x30) >> 5) & 3; }
    // start_type285_hit_reaction with the object array filled for task a.
    void start_285_from(uint32_t direction) {
        // The reaction reaches the model through the object array, so the array must hold this
        // task's objects before the call.
        testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
        testbench::call_guest(rdram(), &ctx, start_285, {task_a, object_array, direction});
    }
    struct StandIns {
        testbench::PatchedEntryFake burst{0x80371DF4, velquora::section_156::spawn_status_burst_task};
    };
    std::unique_ptr<StandIns> stand_ins;
    int32_t sequence_done = 0;
};

TEST_F(Knockdown, TheType285ReactionByDirectionAndPosture) {
    // Descriptor 0x803868A8 appears where mode 2 meets a nonzero posture. With posture 0, mode 2
    // changes nothing and direction 0 still gives 0x80386878, while direction 2 gives 0x80386888.
    const struct {
        uint32_t direction;
        uint8_t posture, mode;
        uint32_t descriptor;
    } cases[] = {{0, 0, 2, 0x80386878}, {1, 0, 0, 0x80386878}, {2, 0, 0, 0x80386888}, {3, 1, 1, 0x80386888},
                 {3, 2, 2, 0x803868A8}, {0, 1, 2, 0x803868A8}};
    for (const auto& c : cases) {
        // Posture occupies bits 3 and 4 of the word. Writing the whole word also clears the down
        // bits and the reaction bit left by the case before.
        mem.write_u32(record_a + 0x30, uint32_t{c.posture} << 3);
        mem.write_u8(record_a + 0x390, c.mode);
        mem.write_u8(record_b + 0x2DE, 1);
        neighbours->actor_action.clear_calls();
        // The extra 0x100 shows that only the low byte of the direction counts: 0x102 must behave
        // as 2, and 2 is what the record stores.
        start_285_from(c.direction | 0x100);
        EXPECT_EQ(mem.u32(model_a + 0x7C), c.descriptor) << c.direction << " " << int{c.posture} << " " << int{c.mode};
        EXPECT_EQ(mem.u16(model_a + 0x82), 5);
        EXPECT_EQ(mem.u16(model_a + 0x80), 3);
        EXPECT_EQ(mem.u8(record_a + 0x320), c.direction);
        // Bit 0 of this byte, bit 24 of the word, is set while the reaction lasts; the step that
        // ends it clears it again.
        EXPECT_EQ(mem.u8(record_a + 0x30) & 1, 1);
        EXPECT_EQ(mem.u8(record_b + 0x2DE), 0);
        EXPECT_EQ(mem.f32(record_b + 0x2EC), 1.0f);
        ASSERT_EQ(neighbours->actor_action.calls().size(), 1u);
        EXPECT_EQ(neighbours->actor_action.calls()[0].a2, 2u);
        EXPECT_EQ(handler_of(task_a), step_285);
    }
}

TEST_F(Knockdown, AType285CombatantWithoutHealthGoesStraightToTheKnockdown) {
    // The 16-bit value at +0x02 is the health. At 0 the start hands over to the knock-down at
    // once, so the model gets the knock-down's descriptor and never the reaction's.
    mem.write_u16(record_a + 0x02, 0);
    start_285_from(1);
    EXPECT_EQ(down(), 1);
    EXPECT_EQ(mem.u32(model_a + 0x7C), 0x803868D8);
    EXPECT_EQ(handler_of(task_a), step_knockdown);
    EXPECT_TRUE(neighbours->actor_action.calls().empty()) << "no hit sequence";
}

TEST_F(Knockdown, TheType285ReactionEndsStandingOrKnockedDown) {
    // Standing again needs both health and clear down bits. Health 0 is enough for the knock-down,
    // and so are down bits of 2 with health 50.
    for (const auto& [health, down_bits, next] : {std::tuple{100, 0, end_strike}, {0, 0, step_knockdown}, {50, 2, step_knockdown}}) {
        // The case before left another handler installed, so the step is put back first.
        mem.write_u32(task_a + 0x1C, step_285);
        mem.write_u16(record_a + 0x02, static_cast<uint16_t>(health));
        mem.write_u32(record_a + 0x30, (static_cast<uint32_t>(down_bits) << 29) | (1u << 24));
        mem.write_u8(record_a + 0x392, 1);
        // The first call runs with the motion unfinished: the handler stays, yet byte +0x392 is
        // already cleared. That clearing therefore belongs to each step and not to the end.
        sequence_done = 0;
        call_handler(step_285, task_a);
        EXPECT_EQ(handler_of(task_a), step_285);
        EXPECT_EQ(mem.u8(record_a + 0x392), 0);
        sequence_done = 1;
        // Cleared just before the finishing call, so the single recorded stop belongs to the end
        // of the reaction.
        combat->stop_rumble.clear_calls();
        call_handler(step_285, task_a);
        EXPECT_EQ(handler_of(task_a), next) << health << " " << down_bits;
        EXPECT_EQ(mem.u8(record_a + 0x30) & 1, 0);
        // The third case enters with down bits 2 and must leave with 1, so the value is replaced
        // rather than kept or combined.
        EXPECT_EQ(down(), next == end_strike ? 0 : 1) << "down bits 01 on the way to the knock-down";
        EXPECT_EQ(combat->stop_rumble.calls().size(), 1u);
    }
}

TEST_F(Knockdown, TheKnockdownsEventsAndItsEndWithDownBits01) {
    // Posture 3 with mode 2 selects descriptor 0x803868C8, where the case without health above got
    // 0x803868D8.
    mem.write_u32(record_a + 0x30, 3u << 3);
    mem.write_u8(record_a + 0x390, 2);
    call_handler(start_knockdown, task_a);
    EXPECT_EQ(mem.u32(model_a + 0x7C), 0x803868C8);
    EXPECT_EQ(handler_of(task_a), step_knockdown);
    // An event needs model state 0, the right motion and frame 1 together. The first two rows
    // fire; each of the others spoils one condition, so a dropped check would show as an
    // unexpected action, burst or sound.
    const struct {
        uint16_t state;
        uint32_t motion;
        uint16_t frame;
        uint32_t action;  // 0: none
        bool lands;
    } cases[] = {{0, 0x0191009F, 1, 2, false}, {0, 0x019100A5, 1, 5, true},  {0, 0x019100A5, 2, 0, false},
                 {3, 0x019100A5, 1, 0, false}, {0, 0x0191009F, 0, 0, false}, {0, 0x01910001, 1, 0, false}};
    for (const auto& c : cases) {
        mem.write_u16(model_a + 0x80, c.state);
        set_motion(model_a, c.motion, c.frame);
        // Reset for each case, so that a 3 can come only from the landing in that case.
        mem.write_u8(record_a + 0x2F8, 0);
        neighbours->actor_action.clear_calls();
        stand_ins->burst.clear_calls();
        testbench::clear_queued_sounds(mem);
        call_handler(step_knockdown, task_a);
        ASSERT_EQ(neighbours->actor_action.calls().size(), c.action != 0 ? 1u : 0u) << std::hex << c.motion << " " << c.frame;
        if (c.action != 0) {
            EXPECT_EQ(neighbours->actor_action.calls()[0].a2, c.action);
        }
        EXPECT_EQ(stand_ins->burst.calls().size(), c.lands ? 1u : 0u);
        // The landing sound at the fighter, 10 from the camera's eye: level 200 x 1.0.
        if (c.lands) {
            EXPECT_EQ(queued_sounds(), (std::vector<testbench::QueuedSound>{{610, 64, 200}}));
        } else {
            EXPECT_TRUE(queued_sounds().empty());
        }
        EXPECT_EQ(mem.u8(record_a + 0x2F8), c.lands ? 3 : 0);
    }
    // A combatant with health left still ends with the down bits 01.
    mem.write_u16(record_a + 0x02, 100);
    mem.write_u32(record_a + 0x30, (2u << 29) | 1u << 24);
    // The motion now reports its end. The down bits go in as 2 and come out as 1, even with health
    // 100.
    sequence_done = 1;
    call_handler(step_knockdown, task_a);
    EXPECT_EQ(down(), 1);
    EXPECT_EQ(mem.u8(record_a + 0x30) & 1, 0);
    EXPECT_EQ(handler_of(task_a), return_to_neutral);
}

class FallingPart : public Knockdown {
protected:
    void SetUp() override {
        Knockdown::SetUp();
        give_parts_to_a();
        // The task descriptor {id, priority, A, state handler, C}.
        for (uint32_t i = 0; i < 20; i += 4) mem.write_u32(fall_descriptor + i, 0);
        // Offset +0xC of the descriptor holds the first state handler, so a task created from it
        // begins in start_fall.
        mem.write_u32(fall_descriptor + 0xC, start_fall);
        // Values chosen by the test. Both are exact in binary, so the limit and the summed speeds
        // bring in no rounding of their own.
        mem.write_f64(top_speed, 6.0);
        mem.write_f64(gravity, 0.75);
        mem.write_u32(fall_word, 0x12345678);
        // Each source field gets a different value, so a swapped copy cannot pass: +0x00 goes to
        // the task's +0x38, +0x2C to +0x3A, +0x28 to +0x40 and +0x24 to +0x44.
        const uint32_t part19 = part_kind_record(19);
        mem.write_u16(part19 + 0x00, 0x0A0B);
        mem.write_u16(part19 + 0x2C, 0x0C0D);
        mem.write_u32(part19 + 0x28, 0x80401000);
        mem.write_u32(part19 + 0x24, 0x80402000);
        place(kind_a, 0.0f, 0.0f, 0.0f, 0);
    }
    // The last child of the attacker's task, or 0 when it has none.
    uint32_t detached() {
        const std::vector<uint32_t> kids = children_of(task_a);
        return kids.empty() ? 0 : kids.back();
    }
};

TEST_F(FallingPart, TheDetachedPartStartsAtPart19AlongTheStrikeWithItsRiseLimited) {
    // Below the limit, exactly on it and above it: 2.5 and 6 pass unchanged, and 9 is cut to 6.
    for (const auto& [vy, expected] : {std::pair{2.5f, 2.5f}, {6.0f, 6.0f}, {9.0f, 6.0f}}) {
        mem.write_f32(gs + 0x1038, 1.5f);
        mem.write_f32(gs + 0x103C, vy);
        mem.write_f32(gs + 0x1040, -2.5f);
        call_handler(detach, task_a);
        const uint32_t t = detached();
        ASSERT_NE(t, 0u);
        EXPECT_EQ(mem.u32(t + 0x0C), task_a);
        EXPECT_EQ(handler_of(t), start_fall);
        EXPECT_EQ(mem.f32(t + 0x2C), 19.0f) << "part 19's position (19, 38, -19)";
        EXPECT_EQ(mem.f32(t + 0x30), 38.0f);
        EXPECT_EQ(mem.f32(t + 0x34), -19.0f);
        EXPECT_EQ(mem.u16(t + 0x38), 0x0A0B);
        EXPECT_EQ(mem.u16(t + 0x3A), 0x0C0D);
        EXPECT_EQ(mem.u32(t + 0x40), 0x80401000u);
        EXPECT_EQ(mem.u32(t + 0x44), 0x80402000u);
        EXPECT_EQ(mem.f32(t + 0x48), 1.5f);
        EXPECT_EQ(mem.f32(t + 0x4C), expected) << vy;
        EXPECT_EQ(mem.f32(t + 0x50), -2.5f);
        // Removes the part before the next case, so that detached() cannot return an old one.
        testbench::call_guest(rdram(), &ctx, velquora::section_6::destroy_task_address, {t});
    }
}

TEST_F(FallingPart, TheObjectsParametersAndAFailedCreate) {
    call_handler(detach, task_a);
    const uint32_t t = detached();
    ASSERT_NE(t, 0u);
    testbench::PatchedEntryFake create(velquora::section_6::create_object_address, velquora::section_6::create_object);
    // The first creation yields an object address and the second yields 0, so both outcomes are
    // covered by running the start state twice on one task.
    create.script_returns({static_cast<int32_t>(0x80320000u), 0});
    call_handler(start_fall, t);
    ASSERT_EQ(create.calls().size(), 1u);
    EXPECT_EQ(create.calls()[0].a0, t);
    EXPECT_EQ(create.calls()[0].a1, fall_object_descriptor);
    EXPECT_EQ(mem.f32(fall_params + 0x00), 19.0f);
    EXPECT_EQ(mem.f32(fall_params + 0x04), 38.0f);
    EXPECT_EQ(mem.f32(fall_params + 0x08), -19.0f);
    EXPECT_EQ(mem.u16(fall_params + 0x0C), 0);
    EXPECT_EQ(mem.u32(fall_params + 0x14), 21u);
    // This value has travelled from part 19's record through the task's +0x38 into the parameter
    // block.
    EXPECT_EQ(mem.u16(fall_params + 0x18), 0x0A0B);
    EXPECT_EQ(mem.u32(fall_params + 0x1C), 0x80401000u);
    EXPECT_EQ(mem.u16(fall_params + 0x20), 0x0C0D);
    // One stored word is used for all three components.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u32(fall_params + 0x30 + 4 * i), 0x12345678u);
    EXPECT_EQ(handler_of(t), step_fall);
    // The frame counter starts at 0; the falling step counts up to its limit with it.
    EXPECT_EQ(mem.u8(t + 0x54), 0);
    call_handler(start_fall, t);
    EXPECT_EQ(handler_of(t), end_fall) << "no object: the task ends on its next frame";
    call_handler(end_fall, t);
    EXPECT_TRUE(children_of(task_a).empty());
}

TEST_F(FallingPart, ThePartFallsUntilTheCombatantsHeightOrThe151stFrame) {
    // The task, object array, object and its position record are laid out by hand, so the step can
    // run without the scheduler. It finds the record through array[0] and the object's +0x30.
    const uint32_t t = 0x80302C00, array = 0x80302B00, object = 0x80302A00, r = 0x80302900;
    for (uint32_t i = 0; i < 0x60; i += 4) mem.write_u32(t + i, 0);
    // The parent link at +0x0C leads to the combatant, whose height decides where the fall ends.
    mem.write_u32(t + 0x0C, task_a);
    mem.write_u32(array, object);
    mem.write_u32(object + 0x30, r);
    // A frames value of 0 means the test works out the end itself. The second case puts the ground
    // at -1e9, out of reach, so only the frame limit can stop the part.
    const struct {
        float ground, start_y, vy;
        int frames;  // the frame on which end_falling_part is installed
    } cases[] = {{0.0f, 10.0f, 2.0f, 0}, {-1e9f, 0.0f, 0.0f, 151}, {5.0f, 10.0f, 0.0f, 0}};
    for (const auto& c : cases) {
        place(kind_a, 0.0f, c.ground, 0.0f, 0);
        for (uint32_t i = 0; i < 0x20; i += 4) mem.write_u32(r + i, 0);
        mem.write_f32(r + 0x08, c.start_y);
        mem.write_f32(t + 0x48, 0.5f);
        mem.write_f32(t + 0x4C, c.vy);
        mem.write_f32(t + 0x50, -0.25f);
        mem.write_u8(t + 0x54, 0);
        mem.write_u32(t + 0x1C, step_fall);
        // The expected drop: v0 - 0.75 k on frame k; y after k frames = y0 + k v0 - 0.75 k(k+1)/2.
        int k = 0;
        float y = c.start_y, v = c.vy;
        int expected_end = c.frames;
        if (expected_end == 0) {
            // Speed changes before position, as in the step. From height 10 with no speed over
            // ground at 5, y runs 9.25, 7.75, 5.5, 2.5, so the fall ends on frame 4. The first
            // case, with 2 upwards, ends on frame 8 at -1.
            for (int n = 1; n < 1000; ++n) {
                v -= 0.75f;
                y += v;
                if (y <= c.ground) {
                    expected_end = n;
                    break;
                }
            }
        }
        // The bound of 400 keeps a step that never ends from hanging the test; the count would
        // then fail the comparison below.
        while (mem.u32(t + 0x1C) == step_fall && k < 400) {
            testbench::call_guest(rdram(), &ctx, step_fall, {t, array});
            ++k;
        }
        EXPECT_EQ(k, expected_end) << c.ground << " " << c.start_y;
        EXPECT_EQ(mem.u32(t + 0x1C), end_fall);
        // Sideways speed is constant, and the move is made on the last frame too, so the distance
        // is exactly k steps.
        EXPECT_FLOAT_EQ(mem.f32(r + 0x04), 0.5f * static_cast<float>(k));
        EXPECT_FLOAT_EQ(mem.f32(r + 0x0C), -0.25f * static_cast<float>(k));
        // The two angles advance by 80 and 112 a frame in 16 bits; the cast gives the expected
        // value the same wrap-around.
        EXPECT_EQ(mem.u16(r + 0x10), static_cast<uint16_t>(80 * k));
        EXPECT_EQ(mem.u16(r + 0x12), static_cast<uint16_t>(112 * k));
        // y is simulated only in the cases whose end is worked out here. In the frame-limit case
        // it still holds the start height and says nothing.
        if (c.frames == 0) {
            EXPECT_FLOAT_EQ(mem.f32(r + 0x08), y);
        }
    }
}

}  // namespace
