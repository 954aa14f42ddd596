// The timed flicker on the task walk: the set-up of the parent and the two
// companions, the delay, the 60 pulse frames with the companions started on
// the 18th, the fade from v = 160 to 8 and the end that restores the parent;
// then the companions' own states, the null-task answers and a companion that
// could not be made.
#include <gtest/gtest.h>

#include <vector>

#include "cut_in_fixture.h"

namespace {

using cut_in_fixture::CutInTest;
using encounter_fixture::objects;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace task_fields = velquora::kernel::game_task;

// The first five addresses are the states of the flicker's child task, in the order it passes
// through them; those prefixed a_ and b_ are the companions' states. word_a and word_b hold the
// companions' task addresses, and phase holds the pulse's signed 16-bit angle.
constexpr uint32_t setup = 0x801F58AC;
constexpr uint32_t wait = 0x801F5960;
constexpr uint32_t pulse = 0x801F59B8;
constexpr uint32_t fade = 0x801F5BAC;
constexpr uint32_t end = 0x801F5EFC;
constexpr uint32_t spawn_byte_10 = 0x801FA600;
constexpr uint32_t spawn_companions = 0x801FA410;
constexpr uint32_t start_companions = 0x801FA51C;
constexpr uint32_t end_companions = 0x801FA570;
constexpr uint32_t a_pulse = 0x801FAAB8;
constexpr uint32_t a_hold = 0x801FAB94;
constexpr uint32_t a_shrink = 0x801FABC8;
constexpr uint32_t b_rise = 0x801FAE08;
constexpr uint32_t b_end = 0x801FAE34;
constexpr uint32_t word_a = 0x802170B8;
constexpr uint32_t word_b = 0x802170BC;
constexpr uint32_t phase = 0x8021B0C0;
constexpr uint32_t related_spawn = 0x80547400;

// Three tasks work together here. The encounter task owns the flickered object, the child under it
// runs the flicker's states, and the related task supplies the delay and keeps the companions'
// slots. SetUp creates the child but does not walk it, so a test can still change what the set-up
// state will read.
class FlickerEffect : public CutInTest {
protected:
    void SetUp() override {
        // The pool sizes are assigned before the base SetUp runs; set afterwards, they would come
        // too late for it.
        pool_tasks = 40;
        pool_objects = 40;
        pool_small_records = 8;
        CutInTest::SetUp();
        save = std::make_unique<testbench::PatchedEntryFake>(0x801473F4, s11::save_part_render_words);
        restore = std::make_unique<testbench::PatchedEntryFake>(0x80147450, s11::restore_part_render_words);
        word30 = std::make_unique<testbench::PatchedEntryFake>(0x8014753C, s11::set_task_objects_word30);
        colour = std::make_unique<testbench::PatchedEntryFake>(0x80147370, s11::set_task_objects_color1_rgba);
        level = std::make_unique<testbench::PatchedEntryFake>(0x801FCA4C, s17::set_sound_level_by_distance);
        pan = std::make_unique<testbench::PatchedEntryFake>(0x801FCAE0, s17::set_sound_pan_by_bearing);
        blend_colours = std::make_unique<testbench::PatchedEntryFake>(0x801453CC, s11::blend_object_colors);
        release = std::make_unique<testbench::PatchedEntryFake>(0x801FA624, s17::spawn_resource_release_task);
        rng = std::make_unique<testbench::PatchedEntryFake>(0x8012C6B4, s11::rng_next);
        // With no scripted list, the generator answers 77 each time, which makes the pulse's
        // random colour predictable as 77, 77, 77.
        rng->script_returns({}, 77);
        // K scales the pulse's alpha, K * (sin(phase) + 1) * 0.5, so 200 gives a range of 0 to
        // 200.
        mem.write_f64(0x80218CA8, 200.0);  // K
        mem.write_f64(0x80218CB0, 1.0);    // KR
        mem.write_f64(0x80218CB8, 0.25);   // KB
        mem.write_f64(0x80218E10, 0.5);
        mem.write_f64(0x80218E18, 0.5);
        // The floor for companion A's shrinking value: 0.25 is still above it and 0.125 ends the
        // task.
        mem.write_f64(0x80218E20, 0.2);
        // Companion B's rise per call: two calls take 3.0 to 6.0.
        mem.write_f64(0x80218E30, 1.5);
        write_descriptor(0x80217064, 0x7064, 1, 0);
        write_descriptor(0x80217078, 0x7078, 1, 0);
        mem.write_u32(word_a, 0);
        mem.write_u32(word_b, 0);
        // R: a root task with a spawn record whose delay byte is 2.
        mem.write_words(0x80547300, {0x0E6C, 1, 0, 0, 0});
        related = call_u32(s6::create_root_task_address, {uint32_t{0x80547300}});
        for (uint32_t i = 0; i < 0x20; i += 4) mem.write_u32(related_spawn + i, 0);
        mem.write_u8(related_spawn + 0x10, 2);
        // The delay is read through this pointer, so tests that want another delay rewrite the
        // record's byte and not the task.
        mem.write_u32(related + 0x38, related_spawn);
        // A marker value that the set-up must copy to the same field of both companions.
        mem.write_u16(related + 0x72, 0x0457);
        // The child reaches the related task through its parent's field at 0xA8, so this link has
        // to be in place before the first walk.
        mem.write_u32(task + 0xA8, related);  // P is the encounter task
        write_descriptor(0x80547320, 0x0E6D, 1, setup);
        child = call_u32(s6::create_task_address, {task, uint32_t{0x80547320}});
        place_object(10.0f, 2.0f, -4.0f, 0);
        set_player(10.0f, 0.0f, 40.0f, 0);
    }
    // The fakes are released in the reverse order of their creation and before the base TearDown,
    // so none outlives the fixture state it was installed in.
    void TearDown() override {
        rng.reset();
        release.reset();
        blend_colours.reset();
        pan.reset();
        level.reset();
        colour.reset();
        word30.reset();
        restore.reset();
        save.reset();
        CutInTest::TearDown();
    }
    // The colour call as (task, r, g, b, alpha).
    std::vector<uint32_t> colour_row(size_t i) const {
        // The first four arguments arrive in registers and the fifth on the stack, which is why
        // alpha comes from stack[0].
        const auto& c = colour->calls()[i];
        return {c.a0, c.a1, c.a2, c.a3, c.stack[0]};
    }
    uint32_t child_handler() const { return handler_of(child); }
    // Counts the walks spent in a state, including the one that leaves it. The limit stops a state
    // that never ends from hanging the test; the wrong count or handler then shows up in the
    // caller's checks.
    int walk_child_while(uint32_t handler, int limit = 200) {
        int frames = 0;
        while (child_handler() == handler && frames < limit) {
            walk();
            ++frames;
        }
        return frames;
    }

    uint32_t related = 0;
    uint32_t child = 0;
    std::unique_ptr<testbench::PatchedEntryFake> save, restore, word30, colour, level, pan, blend_colours, release, rng;
};

TEST_F(FlickerEffect, TheFlickerFromItsSetUpToItsEnd) {
    ASSERT_NE(child, 0u);
    walk();  // the set-up
    EXPECT_EQ(mem.u8(task + 0xAD), 1);
    EXPECT_EQ(mem.u16(child + task_fields::flags) & 1, 1) << "pausable";
    ASSERT_EQ(save->calls().size(), 1u);
    EXPECT_EQ(save->calls()[0].a0, task);
    EXPECT_EQ(mem.u32(object + 0x24), 0x800002FEu);
    ASSERT_EQ(word30->calls().size(), 1u);
    EXPECT_EQ(word30->calls()[0].a0, task);
    EXPECT_EQ(word30->calls()[0].a1, 0xC0216DE0u);
    EXPECT_EQ(mem.u16(child + 0x3C), 60) << "30 frames a unit of the delay byte 2";
    // A full turn is 8192 units, so -2048 is a quarter turn below zero, where the sine is -1 and
    // the pulse starts fully transparent.
    EXPECT_EQ(mem.s16(phase), -2048);
    const uint32_t a = mem.u32(word_a);
    const uint32_t b = mem.u32(word_b);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    // Each companion is recorded twice, in its global word and in a slot of the related task.
    EXPECT_EQ(mem.u32(related + 0xAC), a);
    EXPECT_EQ(mem.u32(related + 0xB0), b);
    EXPECT_EQ(mem.u16(a + 0x72), 0x0457);
    EXPECT_EQ(mem.u16(b + 0x72), 0x0457);
    // The companions hang under the layer 1 parent and not under the encounter task, so they do
    // not count among its children at the end.
    EXPECT_EQ(mem.u32(a + task_fields::parent), parents.layer1);
    EXPECT_EQ(child_handler(), wait);

    sound->clear_calls();
    // A count of 60 holds the wait for 61 walks, because the walk that finds the delay used up is
    // one more. The pulse, also given 60, lasts exactly 60.
    EXPECT_EQ(walk_child_while(wait), 61) << "60 frames of delay, then the pulse";
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0, 472u);
    ASSERT_EQ(child_handler(), pulse);
    EXPECT_EQ(mem.u16(child + 0x3C), 60);

    colour->clear_calls();
    level->clear_calls();
    int frames = 0;
    int started = 0;
    while (child_handler() == pulse && frames < 100) {
        walk();
        ++frames;
        // Only the first sighting is kept. Companion A's pulse lasts 17 calls, so it has left that
        // state well before the 60 frames are over and could not be checked after the loop.
        if (started == 0 && handler_of(a) == a_pulse) started = frames;
    }
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(started, 18) << "the companions start on the pulse's 18th frame";
    // B's rise has no end of its own; it goes on until the flicker's end state moves it to b_end.
    EXPECT_EQ(handler_of(b), b_rise);
    ASSERT_EQ(colour->calls().size(), 60u);
    EXPECT_EQ(colour_row(0), (std::vector<uint32_t>{task, 77, 77, 77, 0})) << "alpha 0 at the phase -2048";
    for (size_t i = 0; i < 60; ++i) EXPECT_LE(colour_row(i)[4], 200u);
    // The angle moves 68 a frame and finishes at 2032, just short of the sine's peak at 2048.
    EXPECT_EQ(mem.s16(phase), -2048 + 60 * 68);
    ASSERT_EQ(level->calls().size(), 60u);
    // The float arguments are recorded as raw register bits, so they are cast back, or the
    // expected value is cast to bits, before comparing.
    EXPECT_EQ(std::bit_cast<float>(level->calls()[0].a2), -4.0f) << "the object's z";
    EXPECT_EQ(level->calls()[0].a3, std::bit_cast<uint32_t>(300.0f));
    EXPECT_EQ(level->calls()[0].stack[0], 472u);
    EXPECT_EQ(pan->calls().size(), 60u);
    EXPECT_EQ(mem.u8(object + 0x22), 1);

    ASSERT_EQ(child_handler(), fade);
    colour->clear_calls();
    EXPECT_EQ(walk_child_while(fade), 20);
    ASSERT_EQ(colour->calls().size(), 20u);
    for (uint32_t i = 0; i < 20; ++i) {
        // v runs 160, 152 and so on down to 8; the first row is 160, 80, 40 and the last 8, 4, 2.
        const uint32_t v = 8 * (20 - i);
        EXPECT_EQ(colour_row(i), (std::vector<uint32_t>{task, v, v / 2, v / 4, 255})) << "v = " << v;
    }
    ASSERT_EQ(child_handler(), end);
    // One walk of the end state does the whole clean-up: it moves both companions to their closing
    // states, restores the parent and removes the child.
    walk();
    EXPECT_EQ(handler_of(a), a_shrink);
    EXPECT_EQ(handler_of(b), b_end);
    EXPECT_EQ(mem.u32(object + 0x24), 0x80000900u);
    ASSERT_EQ(restore->calls().size(), 1u);
    EXPECT_EQ(restore->calls()[0].a0, task);
    EXPECT_EQ(mem.u8(task + 0xAD), 0);
    EXPECT_TRUE(children_of(task).empty()) << "the child destroyed itself";
}

TEST_F(FlickerEffect, ADelayOfZeroPulsesOnTheSecondFrame) {
    // The byte is changed before the first walk because the set-up turns it into the frame count.
    // A count of 0 still costs one walk in the wait state, just as 60 costs 61.
    mem.write_u8(related_spawn + 0x10, 0);
    walk();
    EXPECT_EQ(child_handler(), wait);
    walk();
    EXPECT_EQ(child_handler(), pulse);
}

TEST_F(FlickerEffect, ANegativeAlphaIsTakenAs0xFF) {
    // A negative K turns the alpha negative as soon as the sine leaves -1. The second call is at
    // phase -1980, where the product is about -6, and that is replaced by 0xFF rather than 0.
    mem.write_f64(0x80218CA8, -10000.0);
    // The set-up state is not run here, so the phase and the frame count it would leave are
    // written by hand. A count of 50 keeps both calls inside the pulse and ahead of the
    // companions' start.
    mem.write_u16(phase, static_cast<uint16_t>(-2048));
    mem.write_u16(child + 0x3C, 50);
    call(pulse, {child, objects});
    call(pulse, {child, objects});
    ASSERT_EQ(colour->calls().size(), 2u);
    EXPECT_EQ(colour_row(0)[4], 0u) << "trunc(-10000 * 0 * 0.5)";
    EXPECT_EQ(colour_row(1)[4], 0xFFu);
}

TEST_F(FlickerEffect, CompanionAPulsesHoldsAndShrinks) {
    // The descriptor has handler 0, so this companion does nothing by itself and its states are
    // called directly with the task and its object array.
    const uint32_t a = call_u32(s6::create_task_address, {task, uint32_t{0x80547300}});
    mem.write_words(0x80547340, {0x0E01, 0x10, 0x0003000C, 0});
    const uint32_t obj = call_u32(s6::create_object_address, {a, uint32_t{0x80547340}});
    ASSERT_NE(obj, 0u);
    // The object points to this record at 0x30; companion A changes its value at 0x1C and its
    // alpha at 0x4B.
    const uint32_t small = mem.u32(obj + 0x30);
    ASSERT_NE(small, 0u);
    mem.write_u32(0x80547360, obj);  // the companion's object array
    mem.write_u32(word_a, a);
    mem.write_u8(obj + 0x22, 0);
    int frames = 0;
    mem.write_u32(a + task_fields::state_handler, a_pulse);
    while (handler_of(a) == a_pulse && frames < 40) {
        call(a_pulse, {a, uint32_t{0x80547360}});
        ++frames;
        // The angle starts at 0 and is 2048 eight calls later, a step of 256. The 17th call
        // therefore stands at 4096, half a turn, where the pulse ends.
        if (frames == 1) {
            EXPECT_FLOAT_EQ(mem.f32(small + 0x1C), 0.5f) << "0.5 * (sin 0 + 1)";
        }
        if (frames == 9) {
            EXPECT_FLOAT_EQ(mem.f32(small + 0x1C), 1.0f) << "0.5 * (sin 2048 + 1)";
        }
    }
    EXPECT_EQ(frames, 17);
    EXPECT_EQ(mem.u8(obj + 0x22), 1);
    EXPECT_EQ(blend_colours->calls().size(), 16u);
    const auto& c = blend_colours->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3, c.stack[0], c.stack[1], c.stack[2]}),
              (std::vector<uint32_t>{obj, 0x100, 0, 3, 1, 3, 5}));
    EXPECT_EQ(handler_of(a), a_hold);

    // The hold takes 10 off the alpha on each call and stops at 100, so five calls bring 150 down
    // and the last two change nothing.
    mem.write_u8(small + 0x4B, 150);
    std::vector<uint32_t> alphas;
    for (int i = 0; i < 7; ++i) {
        call(a_hold, {a, uint32_t{0x80547360}});
        alphas.push_back(mem.u8(small + 0x4B));
    }
    EXPECT_EQ(alphas, (std::vector<uint32_t>{140, 130, 120, 110, 100, 100, 100}));

    // Each call halves the value: 1.0, 0.5, 0.25, then 0.125. The call that falls under the floor
    // also clears the global word, spawns the release of resource 300 and removes the task.
    mem.write_f32(small + 0x1C, 1.0f);
    call(a_shrink, {a, uint32_t{0x80547360}});
    EXPECT_FLOAT_EQ(mem.f32(small + 0x1C), 0.5f);
    call(a_shrink, {a, uint32_t{0x80547360}});
    EXPECT_FLOAT_EQ(mem.f32(small + 0x1C), 0.25f);
    EXPECT_TRUE(release->calls().empty());
    call(a_shrink, {a, uint32_t{0x80547360}});
    EXPECT_EQ(mem.u32(word_a), 0u) << "0.125 is below the minimum 0.2";
    ASSERT_EQ(release->calls().size(), 1u);
    EXPECT_EQ(release->calls()[0].a0, 300u);
    EXPECT_TRUE(children_of(task).size() == 1u) << "only the flicker's child is left";
}

TEST_F(FlickerEffect, CompanionBRisesThenEndsAtOnce) {
    const uint32_t b = call_u32(s6::create_task_address, {task, uint32_t{0x80547300}});
    mem.write_words(0x80547340, {0x0E01, 0x10, 0x0003000C, 0});
    const uint32_t obj = call_u32(s6::create_object_address, {b, uint32_t{0x80547340}});
    const uint32_t small = mem.u32(obj + 0x30);
    mem.write_u32(0x80547360, obj);
    mem.write_f32(small + 8, 3.0f);
    call(b_rise, {b, uint32_t{0x80547360}});
    call(b_rise, {b, uint32_t{0x80547360}});
    EXPECT_FLOAT_EQ(mem.f32(small + 8), 6.0f);
    mem.write_u32(word_b, b);
    // Unlike A, which needs several calls to shrink away, B clears its word and asks for the
    // release on the first call.
    call(b_end, {b, uint32_t{0x80547360}});
    EXPECT_EQ(mem.u32(word_b), 0u);
    ASSERT_EQ(release->calls().size(), 1u);
    EXPECT_EQ(release->calls()[0].a0, 300u);
}

TEST_F(FlickerEffect, NullTasksAnswerZero) {
    for (uint32_t f : {spawn_byte_10, spawn_companions, start_companions, end_companions})
        EXPECT_EQ(call_u32(f, {uint32_t{0}}), 0u) << std::hex << f;
    EXPECT_EQ(call_u32(spawn_byte_10, {related}), 2u);
    // The set-up has not run, so no companion exists yet, but the answer for a real task is still
    // 1.
    EXPECT_EQ(call_u32(start_companions, {related}), 1u);
}

TEST_F(FlickerEffect, ACompanionThatCannotBeMadeLeavesItsSlotAndIsSkipped) {
    mem.write_u32(gs::address + 0x4C, 0);  // layer 1 has no parent: both creations are refused
    // A stale non-zero word makes it visible that a refused creation stores 0 over it.
    mem.write_u32(word_a, 0x12345678);
    mem.write_u32(related + 0xAC, 0);
    mem.write_u32(related + 0xB0, 0);
    EXPECT_EQ(call_u32(spawn_companions, {related}), 1u);
    EXPECT_EQ(mem.u32(word_a), 0u);
    EXPECT_EQ(mem.u32(word_b), 0u);
    EXPECT_EQ(mem.u32(related + 0xAC), 0u) << "the slot is left as it was";
    // The snapshot is taken after the spawn attempt, so it covers just the start and end calls;
    // the empty list allows no changed memory at all.
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(start_companions, {related}), 1u);
    EXPECT_EQ(call_u32(end_companions, {related}), 1u);
    EXPECT_EQ(unexpected_changes(before, {}), "") << "nothing written through an empty slot";
}

}  // namespace
