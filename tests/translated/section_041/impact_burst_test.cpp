// The impact burst, both members through one table each: the set-up at the
// landing point, the timeline (63..57 the core's steps only, 56 the column
// set up, 55..1 its growth with push radius 20, then fading and growing in
// turn with radii 10 and 20, the end when the column's opacity is 0), the
// second actor's byte (member A only), the flash, ring and core steps with
// their floors and limits, the smoke, the burst that ends on its first frame,
// and the memory each handler writes.
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;
using testbench::GuestRange;

// The test plants 42 in the first word and expects it back as the last argument of a push. The
// second is the byte member A sets when the other actor is near. The third chooses between the two
// groups of impact sounds.
constexpr uint32_t shot_push = 0x8025C7E0, burst_near = 0x8025C6FD, sound_set = 0x8025C7E8;

// The values planted in a member's constant block: each member its own,
// so that a member reading the other's column shows (all exact in float).
struct Constants {
    // The types follow how each constant is read from memory, single or double. They also set the
    // rounding of the expected results: a float is used as it stands, while a double takes part in
    // a double sum before the result is rounded.
    float splash;
    double core_limit, core_step, flash_0, ring_step, flash_2, smoke_rate;
    float smoke_scale;
    double column_limit, column_step;
    float column_width;
};
// A member: its handlers, its constant block (the addresses of its column in
// the module's table of constants) and the values planted there.
struct Member {
    // One row holds what differs between the two bursts, so each test runs the same checks over
    // both and a failure names the member through the trace.
    const char* name;
    uint32_t start, run;
    uint32_t splash, core_limit, core_step, flash_0, ring_step, flash_2, smoke_rate, smoke_scale, column_limit,
        column_step, column_width;
    // Whether this member writes the `burst_near` byte. The timeline test expects 1 for member A
    // and 0 for member B with the actors placed the same way.
    bool second_actor_test;
    uint32_t first_sound;  // the impact sound of variant 0 with the sound set off
    Constants values;
};
// The values are matched to the fields by position: name, two handlers, eleven addresses, the
// flag, the sound, then the planted constants in the same order as their addresses. Moving a field
// in either struct means moving it in both rows.
const Member members[] = {
    {"member A", 0x80249A58, 0x8024A168, 0x8025C5E8, 0x8025C5F0, 0x8025C5F8, 0x8025C600, 0x8025C608, 0x8025C610,
     0x8025C618, 0x8025C620, 0x8025C628, 0x8025C630, 0x8025C638, true, 1399,
     {0.75f, 0.35, 0.1, 0.25, 0.5, 0.125, 0.3, 1.5f, 1.0, 0.0625, 2.5f}},
    {"member B", 0x8024B5B0, 0x8024BCE4, 0x8025C644, 0x8025C648, 0x8025C650, 0x8025C658, 0x8025C660, 0x8025C668,
     0x8025C670, 0x8025C678, 0x8025C680, 0x8025C688, 0x8025C690, false, 1399,
     {0.625f, 0.45, 0.05, 0.375, 0.25, 0.0625, 0.2, 1.25f, 1.5, 0.125, 3.5f}},
};

class Scene41ImpactBurst : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        write_bank(3, 0x0003, 0x1003, 8);
        write_bank(976, 0x03D0, 0x13D0, 12);
        // The value 0x2A is the 42 that the timeline test looks for in the last argument of each
        // push.
        mem.write_u32(shot_push, 0x0000002A);
        for (const Member& m : members) {
            const Constants& v = m.values;
            mem.write_f32(m.splash, v.splash);
            data.f64(m.core_limit, v.core_limit);
            data.f64(m.core_step, v.core_step);
            data.f64(m.flash_0, v.flash_0);
            data.f64(m.ring_step, v.ring_step);
            data.f64(m.flash_2, v.flash_2);
            data.f64(m.smoke_rate, v.smoke_rate);
            mem.write_f32(m.smoke_scale, v.smoke_scale);
            data.f64(m.column_limit, v.column_limit);
            data.f64(m.column_step, v.column_step);
            mem.write_f32(m.column_width, v.column_width);
        }
        more->rng.script_returns({}, 150);  // every offset (150 - 100) / 5 = 10
    }
    // A landed projectile of slot `n`: a task with eleven scenery objects, the core (object 1) at the landing
    // point (20, 200, -30) with rotation (1, 2, 3), object 5 there too, all opaque.
    uint32_t landed(uint32_t n, uint32_t state) {
        // A slot takes 20 bytes and its first byte is its state. 1 stands for a shot in use, the
        // set-up turns it into 2, and the end of the burst sets it to 0.
        mem.write_u8(var::projectile_slots + 20 * n, 1);
        const uint32_t t = spawn(state);
        for (int i = 0; i < 11; ++i) EXPECT_NE(call_u32(s6::create_object_wrapper_address, {t, 0x80164F40}), 0u);
        // The task keeps its slot number here. This is how the handlers find the slot whose state
        // they change.
        mem.write_u16(t + 0x90, static_cast<uint16_t>(n));
        // Clears values left by earlier users of the pool records, then plants opacity 255 and a 7
        // at +0x3A. The 7 makes it visible that the set-up writes 0 there.
        for (uint32_t i = 0; i < 11; ++i) {
            const uint32_t k = scenery(t, i);
            for (uint32_t off = 0; off < 0x50; off += 4) mem.write_u32(k + off, 0);
            mem.write_u8(k + 0x4B, 255);
            mem.write_u8(k + 0x3A, 7);
        }
        // Object 1 gives the landing point to the other pieces. Object 5 stands there as well
        // because it becomes the column, and the distance of the push is measured from it.
        for (uint32_t i : {1u, 5u}) {
            mem.write_f32(scenery(t, i) + 0x04, 20.0f);
            mem.write_f32(scenery(t, i) + 0x08, 200.0f);
            mem.write_f32(scenery(t, i) + 0x0C, -30.0f);
        }
        // Three different angles show which of them a piece has copied and which it has set to 0.
        mem.write_u16(scenery(t, 1) + 0x10, 1);
        mem.write_u16(scenery(t, 1) + 0x12, 2);
        mem.write_u16(scenery(t, 1) + 0x14, 3);
        return t;
    }
    uint8_t slot_state(uint32_t n) const { return mem.u8(var::projectile_slots + 20 * n); }
    // Adds in double and rounds once to float, the same order of work as the handler, so the
    // results can be compared exactly.
    float stepped(float v, double step) { return static_cast<float>(static_cast<double>(v) + step); }
};

TEST_F(Scene41ImpactBurst, TheSetUpPlacesEveryPieceAtTheLandingPoint) {
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        // Runs the whole set-up once for each sound group, since only the sound should depend on
        // this byte.
        for (uint8_t set : {uint8_t{0}, uint8_t{1}}) {
            mem.write_u8(sound_set, set);
            const uint32_t t = landed(4, m.start);
            // The variant is added to the group's first sound: with the set off, 1399 + 2 = 1401.
            // With the set on, variant 2 gives 1486.
            mem.write_u16(t + 0x98, 2);
            more->sound_alt.clear_calls();
            more->animation.clear_calls();
            // Calls the handler directly and not through a frame, so nothing but the set-up has
            // acted on the objects checked below.
            call_state(m.start, t);
            ASSERT_EQ(handler(t), m.run);
            EXPECT_EQ(mem.u16(t + 0x92), 64);
            EXPECT_EQ(mem.u16(t + 0x96), 6);
            EXPECT_EQ(slot_state(4), 2);
            EXPECT_EQ(a0s(more->sound_alt), (std::vector<uint32_t>{set ? 1486u : 1401u})) << "variant 2";
            struct Piece {
                uint32_t i, model, flags, display, key;
                bool visible;
            };
            // The pieces start at scale 0 and grow in the run. A `false` in the last field does
            // not mean that the piece is hidden, only that its visible byte is not checked.
            for (const Piece& p : {Piece{1, 0x410, 0x300, 0x80259098, 0x80000A00, false},
                                   Piece{0, 0x110, 0x300, 0x80258FE0, 0x800005EF, false},
                                   Piece{2, 0x110, 0x300, 0x80258FE0, 0x800005F0, true},
                                   Piece{3, 0x210, 0x300, 0x80259098, 0x80000A00, true}}) {
                SCOPED_TRACE(p.i);
                const uint32_t k = scenery(t, p.i);
                EXPECT_EQ(mem.u32(k + 0x28), p.model);
                EXPECT_NE(mem.u32(k + 0x40), 0u) << "a bank-976 entry resolved";
                EXPECT_EQ(mem.u8(k + 0x3A), 0);
                EXPECT_EQ(mem.u32(k + 0x24), p.flags);
                EXPECT_EQ(mem.u32(k + 0x30), p.display | 0x40000000u);
                EXPECT_EQ(mem.u32(object_of(t, p.i) + 0x24), p.key);
                for (uint32_t off : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(k + off), 0.0f);
                EXPECT_EQ(mem.u32(k + 0x48), 0xFFFFFFFFu);
                EXPECT_EQ(mem.u32(k + 0x4C) >> 8, 0xFF0000u);
                EXPECT_EQ(mem.f32(k + 0x04), 20.0f);
                EXPECT_EQ(mem.f32(k + 0x0C), -30.0f);
                if (p.visible) {
                    EXPECT_EQ(mem.u8(object_of(t, p.i) + 0x22), 1);
                }
            }
            // The flashes keep only the core's yaw; the ring takes all three angles.
            EXPECT_EQ(mem.u16(scenery(t, 0) + 0x10), 0);
            EXPECT_EQ(mem.u16(scenery(t, 0) + 0x12), 2);
            EXPECT_EQ(mem.u16(scenery(t, 2) + 0x14), 0);
            EXPECT_EQ(mem.u16(scenery(t, 3) + 0x10), 1);
            EXPECT_EQ(mem.u16(scenery(t, 3) + 0x14), 3);
            // The entries resolved for +0x40: bank 976 entries 5, 2, 3 and 4 (entry words 0x10 + 0x100 * n).
            const uint32_t base = mem.u32(scenery(t, 0) + 0x40) - 0x200;
            // Flash 0 uses entry 2, so taking 0x200 off its resolved address gives the place of
            // entry 0. The others are then checked by their distance from it, without a need to
            // know where the bank lies.
            EXPECT_EQ(mem.u32(scenery(t, 1) + 0x40), base + 0x500);
            EXPECT_EQ(mem.u32(scenery(t, 2) + 0x40), base + 0x300);
            EXPECT_EQ(mem.u32(scenery(t, 3) + 0x40), base + 0x400);
            const uint32_t s = scenery(t, 4);
            EXPECT_EQ(mem.u32(s + 0x28), 0x210u);
            EXPECT_EQ(mem.u32(s + 0x24), 0x80300u);
            EXPECT_EQ(mem.u32(object_of(t, 4) + 0x24), 0x80000600u);
            // The splash has its full size from the start, unlike the pieces above, and the two
            // members' planted values differ (0.75 and 0.625).
            for (uint32_t off : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(s + off), m.values.splash) << off;
            EXPECT_EQ(mem.f32(s + 0x08), 213.0f) << "13 above the core";
            ASSERT_EQ(more->animation.calls().size(), 1u);
            const auto& an = more->animation.calls()[0];
            EXPECT_EQ(an.a1, 976u);
            EXPECT_EQ(an.a2, 9u);
            // The float travels in an integer argument, so the test compares its bit pattern.
            EXPECT_EQ(an.a3, std::bit_cast<uint32_t>(0.5f));
            EXPECT_EQ(an.stack[0], 2u);
            EXPECT_EQ(an.stack[1], 4u);
            // Returns the eleven scenery objects before the next pass. The pool holds sixteen
            // records, so a second burst beside this one could not get its own.
            retire(t);
        }
    }
    mem.write_u8(sound_set, 0);
}

TEST_F(Scene41ImpactBurst, TheTimelineOfBothMembers) {
    // Per run frame: the timer after it, the column set up (its model bank 976 entry 11), its growth, the push.
    struct Phase {
        const char* name;
        int first, last;  // run frames, 1-based
        // The player stands 15 away, between the two push radii. A push therefore means that the
        // frame used radius 20, and no push means radius 10.
        bool column_set_up, grows, pushed_at_15;
    };
    // Run frame n leaves the timer at 64 - n until it reaches 0: frame 7 gives 57, frame 8 gives
    // 56 and frame 64 gives 0. After that, fade and growth frames take turns.
    const std::vector<Phase> phases{
        {"timer 63..57: no column yet", 1, 7, false, false, true},
        {"timer 56: the column set up", 8, 8, true, false, true},
        {"timer 55..0: growth, radius 20", 9, 64, true, true, true},
        {"timer 0: fade, radius 10", 65, 65, true, false, false},
        {"timer 1: growth, radius 20", 66, 66, true, true, true},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        const uint32_t t = landed(2, m.start);
        frame();  // the set-up
        ASSERT_EQ(handler(t), m.run);
        const uint32_t column = scenery(t, 5);
        place_player(35.0f, 0.0f, -30.0f);  // 15 from the column in x
        // This actor stands 25 from the column, outside the push radius used for the player, and
        // is there only for the `burst_near` byte.
        const testbench::SceneActor second = actor(0x80240C38, 1);
        mem.write_u32(var::creature_task, second.task);
        mem.write_f32(second.records[0] + 0x04, 20.0f);
        mem.write_f32(second.records[0] + 0x0C, -5.0f);  // 25 from the column
        // Cleared first, so a 1 found at the end must come from this member's own run.
        mem.write_u8(burst_near, 0);
        // Counts on through all phases and is not reset, so each phase begins where the one before
        // it ended.
        int run_frame = 0;
        for (const Phase& p : phases) {
            SCOPED_TRACE(p.name);
            for (; run_frame < p.last;) {
                ++run_frame;
                const float scale_y = mem.f32(column + 0x1C);
                const size_t pushes = push->calls().size();
                frame();
                ASSERT_EQ(handler(t), m.run) << run_frame;
                // The landed shot has 0 as the model of object 5, so the word can only become
                // 0xB10 through the column's set-up.
                EXPECT_EQ(mem.u32(column + 0x28) == 0xB10u, p.column_set_up) << run_frame;
                // The frame that sets the column up does not grow it yet. Growth starts from
                // height 0 on frame 9.
                if (run_frame == 8) {
                    EXPECT_EQ(mem.f32(column + 0x1C), 0.0f);
                    EXPECT_EQ(mem.f32(column + 0x18), m.values.column_width);
                    EXPECT_EQ(mem.f32(column + 0x20), m.values.column_width);
                    EXPECT_EQ(mem.u32(column + 0x24), 0x80300u);
                    EXPECT_EQ(mem.u32(object_of(t, 5) + 0x24), 0x80000600u);
                    EXPECT_EQ(mem.u8(column + 0x4B), 255);
                    const auto& an = more->animation.calls().back();
                    EXPECT_EQ(an.a2, 10u);
                    EXPECT_EQ(an.stack[0], 1u) << "mode 1";
                    EXPECT_EQ(an.stack[1], 5u);
                } else if (p.grows) {
                    // The limit is tested before the step. Member A needs 16 frames of 0.0625 to
                    // reach 1.0 and member B 12 frames of 0.125 to reach 1.5, so both stand still
                    // well before frame 64.
                    const float expected = static_cast<double>(scale_y) < m.values.column_limit
                                               ? stepped(scale_y, m.values.column_step)
                                               : scale_y;
                    EXPECT_EQ(mem.f32(column + 0x1C), expected) << run_frame;
                } else {
                    EXPECT_EQ(mem.f32(column + 0x1C), scale_y) << run_frame;
                }
                EXPECT_EQ(push->calls().size() - pushes, p.pushed_at_15 ? 1u : 0u) << run_frame;
                // Reads the last call only if this frame made one. On a fade frame the last call
                // would belong to an earlier frame.
                if (push->calls().size() != pushes) {
                    EXPECT_EQ(push->calls().back().a3, 42u);
                }
            }
        }
        EXPECT_EQ(mem.f32(column + 0x1C), static_cast<float>(m.values.column_limit)) << "grown to the limit and no further";
        EXPECT_EQ(mem.u8(column + 0x4B), 251) << "one fade of 4";
        EXPECT_EQ(mem.u8(scenery(t, 1) + 0x4B), 251) << "the core fades with the column";
        EXPECT_EQ(var_u8(burst_near), m.second_actor_test ? 1 : 0);
        // From here on the frames alternate; the burst ends on the fade frame that finds the column below 33.
        int frames_to_end = 0;
        // The bound of 200 keeps a burst that fails to end from hanging the test. The count check
        // below then reports it.
        while (slot_state(2) != 0 && frames_to_end < 200) {
            frame();
            ++frames_to_end;
        }
        // The next frame is a fade, so fades fall on frames 1, 3, 5 and so on. After 55 of them
        // the opacity is 251 - 220 = 31, and the 56th, on frame 111, finds it below 33 and sets it
        // to 0.
        EXPECT_EQ(frames_to_end, 2 * 55 + 1) << "55 more fades of 4 from 251 to 31, then 0";
        EXPECT_EQ(slot_state(2), 0);
        EXPECT_EQ(mem.u32(t + 0x24), 0u) << "the task destroyed with its objects";
        // The burst has destroyed its own task, but the second actor has not gone. It and the word
        // that points to it are removed before the next member's pass.
        retire(second.task);
        mem.write_u32(var::creature_task, 0);
    }
}

TEST_F(Scene41ImpactBurst, TheFlashesRingAndCoreFadeToTheirFloorsAndStopAtTheirLimits) {
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        const Constants& v = m.values;
        const uint32_t t = landed(0, m.start);
        call_state(m.start, t);
        struct Row {
            const char* name;
            uint32_t object;
            uint8_t alpha_before, alpha_after;
            uint16_t yaw_before, yaw_after;
        };
        // The rows stand on both sides of each floor. The flashes lose 16 (17 gives 1, 16 gives 0)
        // and the ring loses 7 (9 gives 2, 8 gives 0). The yaw of flash 0 goes down by 0x300 and
        // wraps from 0x100 to 0xFE00, while that of flash 2 goes up by 0x800. On the frame that
        // reaches 0 by the floor, the yaw stays.
        const std::vector<Row> rows{
            {"flash 0 at 17", 0, 17, 1, 0x100, static_cast<uint16_t>(0x100 - 0x300)},
            {"flash 0 at 16", 0, 16, 0, 0x100, 0x100},
            {"flash 2 at 255", 2, 255, 239, 0x100, 0x900},
            {"flash 2 at 16", 2, 16, 0, 0x100, 0x100},
            {"ring at 9", 3, 9, 2, 0x100, 0x100},
            {"ring at 8", 3, 8, 0, 0x100, 0x100},
        };
        // All rows share one burst, and each call also moves the timer and the other objects.
        // Every row therefore writes its own inputs just before the call.
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            const uint32_t k = scenery(t, r.object);
            mem.write_u8(k + 0x4B, r.alpha_before);
            mem.write_u16(k + 0x12, r.yaw_before);
            // A tilt of 5 is planted so that the 0 expected for a fading flash 2 shows a real
            // write.
            mem.write_u16(k + 0x10, 5);
            call_state(m.run, t);
            EXPECT_EQ(mem.u8(k + 0x4B), r.alpha_after);
            EXPECT_EQ(mem.u16(k + 0x12), r.yaw_after);
            if (r.object == 2 && r.alpha_before >= 17) {
                EXPECT_EQ(mem.u16(k + 0x10), 0) << "levelled while it fades";
            }
        }
        // Growth: flash 0 and flash 2 every frame; the ring below 3.0; the core
        // below its limit (0.35 or 0.45, whose floats widened lie below the
        // doubles, so a core at the float still grows).
        struct Grow {
            uint32_t object;
            float before, after;
        };
        const float limit = static_cast<float>(v.core_limit);
        // The core is compared in double. Member A's limit as a float lies just under 0.35, so it
        // still takes a step of 0.1 to about 0.45. At 0.5 both members are past their limits and
        // nothing changes.
        for (const Grow& g : {Grow{0, 9.0f, stepped(9.0f, v.flash_0)}, Grow{2, 9.0f, stepped(9.0f, v.flash_2)},
                              Grow{3, 2.75f, stepped(2.75f, v.ring_step)}, Grow{3, 3.0f, 3.0f},
                              Grow{1, 0.3f, stepped(0.3f, v.core_step)}, Grow{1, limit, stepped(limit, v.core_step)},
                              Grow{1, 0.5f, 0.5f}}) {
            SCOPED_TRACE(g.object);
            const uint32_t k = scenery(t, g.object);
            // Opacity is left as the rows above set it. Flash 0 is at 0 by now and is still
            // expected to grow, so in this burst the growth does not depend on the fade.
            for (uint32_t off : {0x18u, 0x1Cu, 0x20u}) mem.write_f32(k + off, g.before);
            call_state(m.run, t);
            for (uint32_t off : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(k + off), g.after) << off;
        }
        // The column at 32 on a fade frame goes to 0 with the core, and the burst ends.
        mem.write_u16(t + 0x92, 0);
        // 32 is the highest opacity that a fade frame turns straight into 0, because the test is
        // for a value below 33.
        mem.write_u8(scenery(t, 5) + 0x4B, 32);
        call_state(m.run, t);
        EXPECT_EQ(slot_state(0), 0);
        EXPECT_EQ(mem.u32(t + 0x24), 0u) << "the task destroyed with its objects";
    }
}

TEST_F(Scene41ImpactBurst, TheSmokeRisesAroundTheCoreInTurnAndSinks) {
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        const uint32_t t = landed(1, m.start);
        call_state(m.start, t);
        mem.write_u16(t + 0x94, 6);  // continues from the flight: a multiple of 3
        // The smoke takes over the ring's opacity, and the ring's fade comes first in the frame:
        // 200 - 7 = 193, which is the 0xC1 in the word checked below.
        mem.write_u8(scenery(t, 3) + 0x4B, 200);
        // The three scripted numbers are used for x, y and z in that order, and every later draw
        // gives 150. With (r - 100) / 5 they become 0, 19.8 and -20.
        more->rng.script_returns({100, 199, 0}, 150);
        more->animation.clear_calls();
        call_state(m.run, t);
        EXPECT_EQ(mem.u16(t + 0x94), 7);
        EXPECT_EQ(mem.u16(t + 0x96), 7);
        const uint32_t k = scenery(t, 6);
        EXPECT_EQ(mem.u32(k + 0x28), 0x410u);
        EXPECT_EQ(mem.u32(k + 0x24), 0x60300u);
        EXPECT_EQ(mem.u32(object_of(t, 6) + 0x24), 0x800005FFu);
        for (uint32_t off : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(k + off), m.values.smoke_scale) << off;
        EXPECT_EQ(mem.u32(k + 0x48), 0xFFFFFFC1u) << "the ring's opacity after its own fade (200 - 7)";
        EXPECT_EQ(mem.f32(k + 0x04), 20.0f) << "(100 - 100) / 5";
        // The brackets matter for an exact comparison: the lift of 10 and the offset are added
        // first, and the core's height after that.
        EXPECT_EQ(mem.f32(k + 0x08), 200.0f + (10.0f + 19.8f)) << "(199 - 100) / 5";
        EXPECT_EQ(mem.f32(k + 0x0C), -30.0f - 20.0f) << "(0 - 100) / 5";
        ASSERT_EQ(more->animation.calls().size(), 1u);
        EXPECT_EQ(more->animation.calls()[0].a2, 7u);
        // The start frame comes from the counter before it is raised, so it is 6 times the rate:
        // 1.8 for member A and 1.2 for member B.
        EXPECT_EQ(more->animation.calls()[0].a3, std::bit_cast<uint32_t>(static_cast<float>(6 * m.values.smoke_rate)));
        EXPECT_EQ(more->animation.calls()[0].stack[1], 6u);
        // Every third frame the next object: 7, 8, 9, 10, then 6 again; all five sink 0.5 a frame.
        std::vector<uint16_t> used;
        // The counter stands at 7, so these 15 calls see 7 to 21 and a puff is due at 9, 12, 15,
        // 18 and 21. That is one puff for each of the five smoke objects.
        for (int f = 0; f < 15; ++f) {
            const float y7 = mem.f32(scenery(t, 7) + 0x08);
            const uint16_t next = mem.u16(t + 0x96);
            call_state(m.run, t);
            // A change of the next-object number is the sign that a puff was made in this call.
            // Object 7's sinking is checked only on the other calls, because a puff may place that
            // object anew.
            if (mem.u16(t + 0x96) != next) {
                used.push_back(next);
            } else {
                EXPECT_EQ(mem.f32(scenery(t, 7) + 0x08), y7 - 0.5f);
            }
        }
        EXPECT_EQ(used, (std::vector<uint16_t>{7, 8, 9, 10, 6}));
        retire(t);
    }
}

TEST_F(Scene41ImpactBurst, ABurstWhoseColumnIsClearOnItsFirstFrameEndsThere) {
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        const uint32_t t = landed(3, m.start);
        // The burst ends when object 5's opacity is 0, and the set-up leaves that byte alone, so
        // the first run frame already meets the end condition.
        mem.write_u8(scenery(t, 5) + 0x4B, 0);  // the flight never used object 5
        frame();
        ASSERT_EQ(handler(t), m.run);
        // Drops the splash animation started by the set-up, so the loop below looks only at what
        // the run frame started.
        more->animation.clear_calls();
        frame();
        EXPECT_EQ(slot_state(3), 0);
        EXPECT_EQ(mem.u32(t + 0x24), 0u) << "destroyed on its first run frame";
        for (const auto& c : more->animation.calls()) EXPECT_NE(c.a2, 10u) << "no column set up";
    }
}

TEST_F(Scene41ImpactBurst, EachHandlerWritesOnlyItsTaskSlotObjectsAndTheByte) {
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        const uint32_t t = landed(5, m.start);
        // Ten units from the column, inside radius 20, so the run call below also takes the path
        // that pushes the player.
        place_player(30.0f, 0.0f, -30.0f);
        const testbench::SceneActor second = actor(0x80240C38, 1);
        mem.write_u32(var::creature_task, second.task);
        mem.write_f32(second.records[0] + 0x04, 20.0f);
        mem.write_f32(second.records[0] + 0x0C, -30.0f);
        for (uint32_t state : {m.start, m.run}) {
            SCOPED_TRACE(state);
            // One step before 56, so this single call sets up the column as well.
            if (state == m.run) mem.write_u16(t + 0x92, 57);  // the column's set-up is due
            mem.write_u32(t + 0x1C, state);
            call(s6::collect_task_objects_address, {t});
            testbench::MemorySnapshot before(rdram());
            call(state, {t, object_array});
            // Neither the pool heap nor the task's list head is listed. These handlers reuse the
            // eleven objects of the shot and may not create any, unlike the fixed burst's set-up.
            std::vector<GuestRange> allowed{{t + 0x1C, 4},    {t + 0x90, 0x10},   {var::projectile_slots + 100, 1},
                                            {burst_near, 1},  {0x800CBAF0, 0x40},  // the steered sound's parameters
                                            kernel_lists};                        // the object tree's root links
            for (uint32_t i = 0; i < 11; ++i) {
                allowed.push_back({scenery(t, i), 0x50});
                allowed.push_back({object_of(t, i), 0x34});  // the visible byte, the sort key and the links it moves
            }
            EXPECT_EQ(unexpected_changes(before, allowed), "");
            EXPECT_EQ(handler(t), m.run);
        }
        // Makes sure the push was really exercised. Without it, the memory check could pass on a
        // run that skipped that path.
        EXPECT_EQ(push->calls().empty(), false);
        retire(second.task);
        retire(t);
        mem.write_u32(var::creature_task, 0);
    }
}

}  // namespace
