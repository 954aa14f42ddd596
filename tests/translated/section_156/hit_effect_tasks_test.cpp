// The hit, part-32 and fixed-colour effect tasks: the creators' work areas,
// every particle call word for word against the burst tables by level, the
// wave delays, and the shared end that waits for the particles and destroys
// the task.
#include <algorithm>
#include <array>
#include <bit>
#include <tuple>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"

namespace {

using namespace section156_rig;

constexpr uint32_t spawn_hit = 0x803709D0, first_wave = 0x80370AB4, second_wave = 0x80370E90;
constexpr uint32_t wait_children = 0x8037118C, destroy_effect = 0x803711C8;
constexpr uint32_t spawn_part32 = 0x80371930, part32_state = 0x80371994;
constexpr uint32_t spawn_fixed = 0x80371A40, fixed_first = 0x80371AF8, fixed_second = 0x80371D04;

// These ranges are passed to the memory comparison as permitted changes: new tasks are written
// inside the heap, and taking a node moves the free-list word.
constexpr uint32_t heap = 0x80400000, heap_size = 0x80000, task_free_list = 0x8008935C;

// Arguments are recorded as raw words, so floats are compared by bit pattern with no tolerance.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

using Colour = std::array<uint32_t, 4>;
// The words of one spawn_colored_effect_uniform_scale call after a0: kind, x, y, z, colours, P, N, scale, Q.
std::vector<uint32_t> uniform_words(uint32_t kind, float x, float y, float z, Colour c1, Colour c2, uint32_t p, uint32_t n,
                                    uint32_t scale_word, uint32_t q) {
    // The list has 16 words: kind, x and y match a1 to a3, and the other 13, from z on, match the
    // stack. The order must follow the call's, or each comparison built on it shifts.
    std::vector<uint32_t> w{kind, bits(x), bits(y), bits(z)};
    w.insert(w.end(), c1.begin(), c1.end());
    w.insert(w.end(), c2.begin(), c2.end());
    w.insert(w.end(), {p, n, bits(scale_at(scale_word)), q});
    return w;
}
std::vector<uint32_t> direct_words(uint32_t kind, float x, float y, float z, std::array<Colour, 4> c, uint32_t p, uint32_t n,
                                   std::array<uint32_t, 3> scales, float w_word, uint32_t q) {
    std::vector<uint32_t> w{kind, bits(x), bits(y), bits(z)};
    for (const Colour& colour : c) w.insert(w.end(), colour.begin(), colour.end());
    // Here the list has 27 words, three registers and 24 stack words. The four colours fill
    // stack[1] to [16], so the three scales land in stack[19] to [21] and Q in stack[23].
    w.insert(w.end(), {p, n, scales[0], scales[1], scales[2], bits(w_word), q});
    return w;
}
// Leaves out a0, the owning task, which has to be checked on its own. The caller gives the stack
// length, 13 for the uniform call and 24 for the direct one.
std::vector<uint32_t> recorded(const testbench::RecordedCall& call, size_t stack_words) {
    std::vector<uint32_t> w{call.a1, call.a2, call.a3};
    w.insert(w.end(), call.stack, call.stack + stack_words);
    return w;
}

class EffectTasks : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        mem.write_words(0x80387BB0, {0x00156101, 0x40, 0, first_wave, 0});
        mem.write_words(0x80387BD8, {0x00156102, 0x40, 0, part32_state, 0});
        mem.write_words(0x80387BEC, {0x00156103, 0x40, 0, fixed_first, 0});
        // Each constant in the range gets a value made from its own address, so the expected rows
        // can name the address a handler must read.
        for (uint32_t a = 0x8038B394; a <= 0x8038B41C; a += 4) mem.write_f32(a, scale_at(a));
        mem.write_f32(gs + 0x1038, 7.0f);
        mem.write_f32(gs + 0x103C, 8.0f);
        mem.write_f32(gs + 0x1040, 9.0f);
        // Effects under task_a take their scale at +0x88 from this field of the other record, so
        // the default is the 1.0 case.
        mem.write_f32(record_b + 0x2F4, 1.0f);
    }
    // Four arguments fill the registers, so k travels as the fifth, in the stack word at sp +
    // 0x10. That word shows up in each memory comparison around a spawn.
    uint32_t spawn(uint32_t task, float x, float y, float z, uint32_t k) {
        return testbench::call_guest(rdram(), &ctx, spawn_hit, {task, testbench::F32{x}, testbench::F32{y}, testbench::F32{z}, k}).v0_u32();
    }
    std::vector<std::vector<uint32_t>> uniform_calls() const {
        std::vector<std::vector<uint32_t>> calls;
        for (const auto& c : effects->uniform.calls()) calls.push_back(recorded(c, 13));
        return calls;
    }
    std::vector<std::vector<uint32_t>> direct_calls() const {
        std::vector<std::vector<uint32_t>> calls;
        for (const auto& c : effects->direct.calls()) calls.push_back(recorded(c, 24));
        return calls;
    }
    // Returns 0 for no child and also for two or more, so a test that asserts a non-zero result
    // also proves that a single task was made.
    uint32_t only_child(uint32_t task) const {
        const std::vector<uint32_t> children = children_of(task);
        return children.size() == 1 ? children[0] : 0;
    }
};

// ---- spawn_combatant_effect ----------------------------------------------------------------------

TEST_F(EffectTasks, TheHitEffectCreatorFillsItsWorkArea) {
    mem.write_f32(record_a + 0x2F4, 0.25f);  // the other record's scale is copied
    // Taken after the scale is written, so that the comparison holds only what the creator did.
    testbench::MemorySnapshot before(rdram());
    spawn(task_b, 1.0f, 2.0f, 3.0f, 0x104);
    const uint32_t e = only_child(task_b);
    ASSERT_NE(e, 0u);
    // The permitted changes are the new task in the heap, the parent's word at +0x08, the
    // free-list head and the caller's stack word for k.
    EXPECT_EQ(unexpected_changes(before, {{heap, heap_size}, {task_b + 0x08, 4}, {task_free_list, 4},
                                          {static_cast<uint32_t>(ctx.r29) + 0x10, 4}}), "");
    EXPECT_EQ(handler_of(e), first_wave);
    EXPECT_EQ(mem.u32(e + 0x68), record_b);
    EXPECT_EQ((std::vector<float>{mem.f32(e + 0x6C), mem.f32(e + 0x70), mem.f32(e + 0x74)}), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(mem.u8(e + 0x78), 4) << "the low byte of the stack word";
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(e + 0x79), mem.u8(e + 0x7A), mem.u8(e + 0x7B)}), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ((std::vector<float>{mem.f32(e + 0x7C), mem.f32(e + 0x80), mem.f32(e + 0x84)}), (std::vector<float>{7, 8, 9}));
    // The effect belongs to task_b, so 0.25 must come from record_a; record_b holds the fixture's
    // 1.0.
    EXPECT_EQ(mem.f32(e + 0x88), 0.25f);
}

TEST_F(EffectTasks, ALevelAbove5OrAFullPoolCreatesNothing) {
    testbench::MemorySnapshot before(rdram());
    // Level 5 is still accepted, as the wave cases show, so 6 is the first value refused. The
    // refusal comes before any node is taken: the free-list word is not among the permitted
    // changes.
    spawn(task_a, 1.0f, 2.0f, 3.0f, 6);
    EXPECT_TRUE(children_of(task_a).empty());
    const uint32_t argument_word = static_cast<uint32_t>(ctx.r29) + 0x10;  // k, on the caller's stack
    EXPECT_EQ(unexpected_changes(before, {{argument_word, 4}}), "");
    testbench::PatchedEntryFake create(velquora::section_6::create_task_address, velquora::section_6::create_task);
    // A creator that returns 0 plays the full pool. The spawner must ask once and then write
    // nothing through the null task.
    create.script_returns({}, 0);
    testbench::MemorySnapshot with_fake(rdram());
    spawn(task_a, 1.0f, 2.0f, 3.0f, 2);
    EXPECT_EQ(create.calls().size(), 1u);
    EXPECT_EQ(unexpected_changes(with_fake, {{argument_word, 4}}), "");
}

// ---- the two waves by level -----------------------------------------------------------------------

// The first wave's particles by level k from the burst table (record not down, +0x88 = 1.0).
std::vector<std::vector<uint32_t>> first_wave_table(uint32_t k, bool down, bool scale_one) {
    const float x = 1.0f, y = 2.0f, z = 3.0f;
    std::vector<std::vector<uint32_t>> rows;
    if (down) rows.push_back(uniform_words(0, x, y, z, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0x00, 0xFF}, 10, 10, 0x8038B394, 0));
    // Levels 4 and 5 fire this row at any scale, levels 1 to 3 only at a scale of exactly 1.0, and
    // level 0 not at all. Level 2 with the record down and a scale of 0.5 thus fires kinds 0, 13
    // and 17.
    if (k >= 4 || (k >= 1 && scale_one))
        rows.push_back(uniform_words(15, x, y, z, {0xFF, 0xFF, 0x00, 0xFF}, {0xFF, 0x00, 0x00, 0xFF}, 20, 20, 0x8038B398, 1));
    const Colour c1 = k == 0 ? Colour{0x00, 0xCF, 0xFF, 0xFF} : Colour{0xFF, 0xFF, 0xFF, 0xFF};
    const Colour c2 = k == 0 ? Colour{0x00, 0xCF, 0xFF, 0xFF} : k == 1 ? Colour{0xFF, 0x00, 0x00, 0xFF} : Colour{0xFF, 0xFF, 0xFF, 0xFF};
    rows.push_back(uniform_words(13, x, y, z, c1, c2, 1, 24, 0x8038B39C, 1));
    // The particle count grows with the level, from 8 at level 2 to 20 at level 5.
    if (k >= 2) rows.push_back(uniform_words(17, x, y, z, {0xFF, 0xE0, 0x00, 0xFF}, {0xFF, 0xE0, 0x00, 0x00}, 4 * k, 30, 0x8038B3A0, 1));
    if (k >= 3) rows.push_back(uniform_words(16, x, y, z, {0xFF, 0x50, 0x50, 0x80}, {0xFF, 0x50, 0x50, 0x00}, 1, 30, 0x8038B3A4, 1));
    return rows;
}
std::vector<std::vector<uint32_t>> second_wave_table(uint32_t k) {
    const float x = 1.0f, y = 2.0f, z = 3.0f;
    const uint32_t a[5] = {0, 255, 255, 255, 255}, b[5] = {207, 111, 170, 170, 170}, c[5] = {255, 0, 0, 0, 0}, d[5] = {128, 128, 192, 192, 192};
    const Colour none{0, 0, 0, 0};
    std::vector<std::vector<uint32_t>> rows;
    // Level 5 has no second wave. The return must come before the rows are built, because the
    // arrays above have entries for levels 0 to 4 only.
    if (k > 4) return rows;
    const auto s = [](uint32_t word) { return std::array<uint32_t, 3>{bits(scale_at(word)), bits(scale_at(word)), bits(scale_at(word))}; };
    // The first pair of colours differs only in the second channel, which drops to zero in the end
    // colour. Higher levels add rows to this one: level 3 fires three, with counts 4, 6 and 8.
    rows.push_back(direct_words(14, x, y, z, {Colour{a[k], b[k], c[k], d[k]}, Colour{a[k], 0, c[k], d[k]}, none, none}, 4, 24, s(0x8038B3BC), 1.5f, 1));
    if (k >= 2) rows.push_back(direct_words(14, x, y, z, {Colour{0xFF, 0x5F, 0, 0x80}, Colour{0xFF, 0, 0, 0x80}, none, none}, 6, 24, s(0x8038B3C0), 3.0f, 1));
    if (k >= 3) rows.push_back(direct_words(14, x, y, z, {Colour{0xE0, 0, 0, 0x80}, Colour{0xFF, 0, 0, 0x80}, none, none}, 8, 24, s(0x8038B3C4), 5.0f, 1));
    return rows;
}

// {level k, the record down, +0x88 == 1.0}
struct WaveCase { uint32_t k; bool down; bool scale_one; };
class HitWaves : public EffectTasks, public testing::WithParamInterface<WaveCase> {};
TEST_P(HitWaves, EachWaveFiresItsTableRowsInOrder) {
    const WaveCase c = GetParam();
    if (c.down) mem.write_u32(record_a + 0x30, 1u << 29);
    // The scale is set on record_b because the effect under task_a reads the other record, and it
    // must be set before the spawn, which copies it into the task.
    mem.write_f32(record_b + 0x2F4, c.scale_one ? 1.0f : 0.5f);
    mem.write_u8(record_a + 0x2F8, 2);  // the first wave goes at once
    spawn(task_a, 1.0f, 2.0f, 3.0f, c.k);
    const uint32_t e = only_child(task_a);
    ASSERT_NE(e, 0u);
    testbench::MemorySnapshot before(rdram());
    call_handler(first_wave, e);
    EXPECT_EQ(uniform_calls(), first_wave_table(c.k, c.down, c.scale_one));
    for (const auto& call : effects->uniform.calls()) EXPECT_EQ(call.a0, e);
    EXPECT_EQ(handler_of(e), second_wave);
    EXPECT_EQ(mem.u8(e + 0x79), 0) << "no delay counted";
    // The effect task itself lies in the heap, so permitting that whole range leaves this check to
    // guard what is outside it. The second wave's comparison names single fields and is the
    // stricter one.
    EXPECT_EQ(unexpected_changes(before, {{e + 0x1C, 4}, {e + 0x4C, 4}, {0x80400000, 0x80000}}), "");
    // Five frames pass in silence and the sixth fires. The delay has its own counter at +0x7A,
    // apart from the first wave's at +0x79.
    for (int frame = 1; frame <= 5; ++frame) {
        call_handler(second_wave, e);
        EXPECT_TRUE(effects->direct.calls().empty()) << frame;
    }
    const uint16_t spawned = mem.u16(e + 0x4E);
    testbench::MemorySnapshot second(rdram());
    call_handler(second_wave, e);
    EXPECT_EQ(unexpected_changes(second, {{e + 0x1C, 4}, {e + 0x4C, 4}, {e + 0x7A, 1}}), "");
    EXPECT_EQ(direct_calls(), second_wave_table(c.k));
    EXPECT_EQ(handler_of(e), wait_children);
    EXPECT_EQ(mem.u16(e + 0x4E), spawned + second_wave_table(c.k).size()) << "the second wave keeps the counters";
    if (c.k == 5) {
        // With no second wave the ended word still reads 0x8000. The wait compares it as an
        // unsigned number, so it passes at once for any spawned count up to 0x8000.
        EXPECT_EQ(mem.u16(e + 0x4C), 0x8000);
    }
}
// The two level 1 cases differ only in scale, which isolates the kind 15 row, and the two level 0
// cases differ only in the down bit, which isolates kind 0.
INSTANTIATE_TEST_SUITE_P(Levels, HitWaves, testing::Values(
    WaveCase{0, false, true}, WaveCase{0, true, true}, WaveCase{1, false, true}, WaveCase{1, false, false},
    WaveCase{2, false, true}, WaveCase{2, true, false}, WaveCase{3, false, false}, WaveCase{4, false, false},
    WaveCase{5, true, false}, WaveCase{5, false, true}));

TEST_F(EffectTasks, WithoutAHitLevelTheFirstWaveWaitsFiveFramesClearingTheCounters) {
    spawn(task_a, 1.0f, 2.0f, 3.0f, 1);
    const uint32_t e = only_child(task_a);
    for (int frame = 1; frame <= 4; ++frame) {
        // The counters are dirtied again before each call, which proves that every waiting frame
        // clears them and not just the first.
        mem.write_u16(e + 0x4C, 9);
        mem.write_u16(e + 0x4E, 9);
        call_handler(first_wave, e);
        EXPECT_EQ(mem.u8(e + 0x79), frame);
        EXPECT_EQ(mem.u16(e + 0x4C), 0);
        EXPECT_EQ(mem.u16(e + 0x4E), 0);
        EXPECT_TRUE(effects->uniform.calls().empty());
    }
    call_handler(first_wave, e);
    // Level 1 at scale 1.0 with the record not down gives two rows, kinds 15 and 13.
    EXPECT_EQ(uniform_calls().size(), 2u);
    EXPECT_EQ(handler_of(e), second_wave);
}

TEST_F(EffectTasks, TheTaskWaitsForEveryParticleOfBothWavesThenGoes) {
    mem.write_u8(record_a + 0x2F8, 1);
    spawn(task_a, 1.0f, 2.0f, 3.0f, 3);
    const uint32_t e = only_child(task_a);
    std::vector<uint32_t> handlers;
    int frames_run = 0;
    // The handler is noted before each frame, so the list names the state that ran in it. The
    // limit of 80 ends the loop if the task never goes.
    for (; frames_run < 80 && !children_of(task_a).empty(); ++frames_run) {
        handlers.push_back(handler_of(e));
        frame();
    }
    EXPECT_TRUE(children_of(task_a).empty());
    // first wave (1 frame), second wave (6 frames), the wait until the last
    // particle (N = 30 of the first wave, N = 24 of the second) ends, destroy.
    EXPECT_EQ(std::count(handlers.begin(), handlers.end(), first_wave), 1);
    EXPECT_EQ(std::count(handlers.begin(), handlers.end(), second_wave), 6);
    EXPECT_EQ(std::count(handlers.begin(), handlers.end(), wait_children), 24)
        << "the particles of both waves end on the 30th frame (N = 30 from frame 1, N = 24 from frame 7)";
    EXPECT_EQ(handlers.back(), destroy_effect);
    EXPECT_EQ(frames_run, 32);
}

TEST_F(EffectTasks, TheWaitPassesWhenTheEndedCountReachesTheSpawnedOne) {
    spawn(task_a, 1.0f, 2.0f, 3.0f, 0);
    const uint32_t e = only_child(task_a);
    // {ended, spawned, passes}
    const std::tuple<uint16_t, uint16_t, bool> rows[] = {{0, 0, true}, {2, 3, false}, {3, 3, true}, {4, 3, true}, {0x8000, 0xFFFF, false}, {0x8000, 9, true}};
    for (const auto& [ended, spawned, passes] : rows) {
        // A row that passed has moved the task on, so the state is put back before the next one.
        mem.write_u32(e + 0x1C, wait_children);
        mem.write_u16(e + 0x4C, ended);
        mem.write_u16(e + 0x4E, spawned);
        testbench::MemorySnapshot before(rdram());
        call_handler(wait_children, e);
        EXPECT_EQ(handler_of(e), passes ? destroy_effect : wait_children) << ended << " " << spawned;
        EXPECT_EQ(unexpected_changes(before, {{e + 0x1C, 4}}), "");
    }
    // The last row passed, so the task is ready for its final state, which takes it off the
    // parent's list.
    call_handler(destroy_effect, e);
    EXPECT_TRUE(children_of(task_a).empty());
}

// ---- part 32 and fixed colour -----------------------------------------------------------------------

TEST_F(EffectTasks, ThePart32EffectFiresOneParticleAtPart32) {
    place(kind_a, 10.0f, 20.0f, 30.0f);
    // The last argument is wider than a byte on purpose: 0x1A7 must be stored as 0xA7.
    testbench::call_guest(rdram(), &ctx, spawn_part32, {task_a, object_array, uint32_t{0x1A7}});
    const uint32_t e = only_child(task_a);
    ASSERT_NE(e, 0u);
    EXPECT_EQ(mem.u8(e + 0x78), 0xA7) << "the low byte";
    // the rig's part positions: root + (p, 2p, -p)
    EXPECT_EQ((std::vector<float>{mem.f32(e + 0x6C), mem.f32(e + 0x70), mem.f32(e + 0x74)}), (std::vector<float>{42, 84, -2}));
    EXPECT_EQ(neighbours->part_position.calls().back().a3, 32u);
    testbench::MemorySnapshot before(rdram());
    call_handler(part32_state, e);
    // Only the spawned half-word may change here. The ended half-word at +0x4C is left alone,
    // unlike in the first hit wave, which clears both.
    EXPECT_EQ(unexpected_changes(before, {{e + 0x1C, 4}, {e + 0x4E, 2}}), "");
    EXPECT_EQ(uniform_calls(), (std::vector<std::vector<uint32_t>>{
                                   uniform_words(51, 42, 84, -2, {0xFF, 0xFF, 0, 0xFF}, {0x1E, 0x90, 0, 0x80}, 1, 20, 0x8038B410, 2)}));
    EXPECT_EQ(handler_of(e), wait_children);
}

TEST_F(EffectTasks, TheFixedEffectMarksTheModelAndFiresItsTable) {
    // The creator lifts a model byte of 1 or 2 to 3 and leaves 0, 3 and 4 as they are. Each pass
    // also makes a task, which is why five children are expected below.
    for (const auto& [before_byte, after_byte] : std::vector<std::pair<uint8_t, uint8_t>>{{0, 0}, {1, 3}, {2, 3}, {3, 3}, {4, 4}}) {
        mem.write_u8(model_a + 0x9C, before_byte);
        testbench::call_guest(rdram(), &ctx, spawn_fixed, {task_a, testbench::F32{1.0f}, testbench::F32{2.0f}, testbench::F32{3.0f}});
        EXPECT_EQ(mem.u8(model_a + 0x9C), after_byte) << int{before_byte};
    }
    const std::vector<uint32_t> made = children_of(task_a);
    ASSERT_EQ(made.size(), 5u);
    const uint32_t e = made.back();
    EXPECT_EQ(handler_of(e), fixed_first);
    EXPECT_EQ(mem.u32(e + 0x68), record_a);
    // The hit effect copies three globals and a scale into these fields; this creator zeroes them.
    for (uint32_t at : {0x7Cu, 0x80u, 0x84u, 0x88u}) EXPECT_EQ(mem.f32(e + at), 0.0f);
    // This task takes bit 30 of the status word as down, where the hit waves were tested with bit
    // 29.
    mem.write_u32(record_a + 0x30, 1u << 30);
    for (int frame = 1; frame <= 4; ++frame) call_handler(fixed_first, e);
    EXPECT_TRUE(effects->uniform.calls().empty());
    // A count of 5 is planted before the firing frame. The result of 8 shows that the three new
    // particles are added to it and that it is not cleared first.
    mem.write_u16(e + 0x4E, 5);
    testbench::MemorySnapshot before(rdram());
    call_handler(fixed_first, e);
    EXPECT_EQ(unexpected_changes(before, {{e + 0x1C, 4}, {e + 0x4C, 4}, {e + 0x79, 1}, {record_a + 0x2F8, 1}}), "");
    EXPECT_EQ(uniform_calls(), (std::vector<std::vector<uint32_t>>{
                                   uniform_words(0, 1, 2, 3, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0, 0xFF}, 10, 10, 0x8038B414, 0),
                                   uniform_words(13, 1, 2, 3, {0xFF, 0, 0, 0xFF}, {0xFF, 0xE0, 0, 0xFF}, 1, 24, 0x8038B418, 1),
                                   uniform_words(17, 1, 2, 3, {0xFF, 0xE0, 0, 0xFF}, {0xFF, 0xE0, 0, 0}, 20, 30, 0x8038B41C, 1)}));
    EXPECT_EQ(mem.u16(e + 0x4E), 5 + 3) << "+0x4E keeps its count";
    EXPECT_EQ(mem.u16(e + 0x4C), 0);
    EXPECT_EQ(handler_of(e), fixed_second);
    mem.write_u8(record_a + 0x2F8, 3);
    mem.write_u32(record_a + 0x30, 0);
    // The task has already moved to its second state, so the first one is set again for a run with
    // a hit level.
    mem.write_u32(e + 0x1C, fixed_first);
    call_handler(fixed_first, e);
    EXPECT_EQ(mem.u8(record_a + 0x2F8), 0) << "the level is used up";
    // The total is cumulative: three calls from the first run and two from this one, which lacks
    // the kind 0 row.
    EXPECT_EQ(uniform_calls().size(), 5u) << "a set level fires at once; a record that is not down fires two";
}

}  // namespace
