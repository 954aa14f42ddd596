// The effects at a combatant's model parts: the move effect's points by move
// kind, the part-9/12 midpoint, the part-28 burst and its flags, the body
// glow that follows its combatant while the strike phase lasts, and the body
// effect's middle state.
#include <array>
#include <bit>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"

namespace {

using namespace section156_rig;

// These are guest code addresses. Some are called directly as functions; the others are compared
// with the handler word of an effect, which is how a test tells the state the effect is in.
constexpr uint32_t spawn_move = 0x803711E8, midpoint = 0x80372654, spawn_part28 = 0x80372388, part28_state = 0x803724C4;
constexpr uint32_t glow_first = 0x80372784, glow_follow = 0x8037296C, body_second = 0x80372094, body_third = 0x80372198;
constexpr uint32_t wait_children = 0x8037118C, destroy_effect = 0x803711C8, move_first = 0x803714B4;
// Each descriptor is five words, filled in SetUp. Its fourth word is the handler a task created
// from it starts with, so a test picks the first state by what it writes there.
constexpr uint32_t glow_descriptor = 0x80387C28, body_descriptor = 0x80387C00;

// Creating a task may write inside this heap range and may move the head of the free list. Tests
// that spawn something allow for both and treat other changes as failures.
constexpr uint32_t heap = 0x80400000, heap_size = 0x80000, task_free_list = 0x8008935C;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
using Colour = std::array<uint32_t, 4>;

// Equality is exact on the three floats, with no tolerance, so an expected point has to be
// computed to the same rounding as the guest's result.
struct Vec {
    float x, y, z;
    bool operator==(const Vec&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Vec& v) { return os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

class BodyEffects : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        // The first two descriptors have no constant of their own: 0x80387BC4 is the one
        // spawn_move creates from, and 0x80387C14 serves spawn_part28 and the test that builds the
        // part-28 state directly.
        mem.write_words(0x80387BC4, {0x00156201, 0x40, 0, move_first, 0});
        mem.write_words(0x80387C14, {0x00156202, 0x40, 0, part28_state, 0});
        mem.write_words(glow_descriptor, {0x00156203, 0x40, 0, glow_first, 0});
        mem.write_words(body_descriptor, {0x00156204, 0x40, 0, body_second, 0});
        // Six floats, 0x8038B430 to 0x8038B444 inclusive. Each holds a value made from its own
        // address, so an expectation written as scale_at(address) also says which word the guest
        // must have read.
        for (uint32_t a = 0x8038B430; a <= 0x8038B444; a += 4) mem.write_f32(a, scale_at(a));
        place(kind_a, 1.0f, 2.0f, 3.0f);
        // The two roots differ on every axis, so a point taken from the wrong combatant shows up.
        // The 2048 is the same angle that the kind 3 expectation passes to trig.
        place(kind_b, 5.0f, 6.0f, 47.0f, 2048);
    }
    // The rig's part positions: the fighter's root + (p, 2p, -p).
    Vec part(uint32_t task, float p) const {
        // Any task other than task_a is taken as the second combatant. With the roots from SetUp,
        // part 12 of task_a is (1 + 12, 2 + 24, 3 - 12) = (13, 26, -9).
        const uint32_t kind = task == task_a ? kind_a : kind_b;
        return {mem.f32(kind + 4) + p, mem.f32(kind + 8) + 2 * p, mem.f32(kind + 0xC) - p};
    }
    Vec at(uint32_t address) const { return {mem.f32(address), mem.f32(address + 4), mem.f32(address + 8)}; }
    // Returns 0 both for no child and for more than one, so the callers' check against 0 also
    // catches an effect that was spawned twice.
    uint32_t only_child(uint32_t task) const {
        const std::vector<uint32_t> children = children_of(task);
        return children.size() == 1 ? children[0] : 0;
    }
    uint32_t create(uint32_t parent, uint32_t descriptor) {
        return testbench::call_guest(rdram(), &ctx, velquora::section_6::create_task_address, {parent, descriptor}).v0_u32();
    }
    // Runs the guest's own routine and reads the float result from f0. The expected direction is
    // then bit for bit what the guest code computes, which a host sine or cosine might not give.
    float trig(uint32_t address, int32_t angle) { return testbench::call_guest(rdram(), &ctx, address, {angle}).f0; }
};

// ---- spawn_move_effect -------------------------------------------------------------------------

// {kind, second set bit}
struct MoveCase { uint32_t kind; bool second_set; };
class MoveEffect : public BodyEffects, public testing::WithParamInterface<MoveCase> {};
TEST_P(MoveEffect, PointsByMoveKind) {
    const MoveCase c = GetParam();
    // Bit 28 of the word at +0x38 swaps parts 26 and 27 for kinds 0 and 3. The row {2, true} shows
    // that kind 2 keeps its points with the bit set.
    if (c.second_set) mem.write_u32(record_a + 0x38, 1u << 28);
    // The object array has to describe the combatant before the spawn. This is done ahead of the
    // snapshot so that its own writes are not counted as changes made by the spawn.
    testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
    testbench::MemorySnapshot before(rdram());
    // The extra 0x100 checks that just the low byte of the kind counts: kind 3 is passed as 0x103
    // and must still behave, and be stored at +0x78, as 3.
    testbench::call_guest(rdram(), &ctx, spawn_move, {task_a, object_array, c.kind | 0x100});
    const uint32_t e = only_child(task_a);
    ASSERT_NE(e, 0u);
    // The object array is not among the allowed ranges, so whatever the spawn does with it on the
    // way, it must hold its old contents when the call returns.
    EXPECT_EQ(unexpected_changes(before, {{heap, heap_size}, {task_a + 0x08, 4}, {task_free_list, 4}}), "");
    EXPECT_EQ(handler_of(e), move_first);
    EXPECT_EQ(mem.u8(e + 0x78), c.kind);
    EXPECT_EQ(mem.u32(object_array), object_a) << "the array is the combatant's again";
    const float cy = trig(0x8001EB64, 2048), sy = trig(0x8001EAD0, 2048);
    Vec p{}, q{};
    switch (c.kind) {
    case 0: p = part(task_b, c.second_set ? 27 : 26); break;
    case 1:
    case 2: p = part(task_a, 12), q = part(task_a, 9); break;
    case 3:
        // Kind 3 uses the two parts the other way round from kind 0. Its second vector is a unit
        // direction from the angle 2048 rather than a position, and the set bit flips its sign.
        p = part(task_b, c.second_set ? 26 : 27);
        q = c.second_set ? Vec{cy, 0.0f, sy} : Vec{-cy, 0.0f, -sy};
        break;
    // Only kind 4 of the listed cases gets here. Part 32 is (33, 66, -29) on the first side and
    // (37, 70, 15) on the second, so the first point is (35, 68, -7) and the second point is the
    // opponent's part itself.
    default: {
        const Vec a = part(task_a, 32), b = part(task_b, 32);
        p = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
        q = b;
    }
    }
    EXPECT_EQ(at(e + 0x6C), p);
    // For kind 0 the expected second point was left at its default, so the words at +0x7C are not
    // compared.
    if (c.kind != 0) {
        EXPECT_EQ(at(e + 0x7C), q);
    }
}
INSTANTIATE_TEST_SUITE_P(Kinds, MoveEffect, testing::Values(
    MoveCase{0, false}, MoveCase{0, true}, MoveCase{1, false}, MoveCase{2, true}, MoveCase{3, false}, MoveCase{3, true},
    MoveCase{4, false}));

TEST_F(BodyEffects, TheMoveEffectForTheSecondSideReadsTheFirstAndKind5CreatesNothing) {
    testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_b});
    testbench::call_guest(rdram(), &ctx, spawn_move, {task_b, object_array, uint32_t{0}});
    const uint32_t e = only_child(task_b);
    ASSERT_NE(e, 0u);
    // The effect belongs to task_b but its point is on the other combatant: part 26 of task_a,
    // which is (27, 54, -23).
    EXPECT_EQ(at(e + 0x6C), part(task_a, 26));
    EXPECT_EQ(mem.u32(object_array), object_b);
    // A fresh snapshot is taken because the first spawn has already changed memory. Kind 5 must
    // then leave everything as it was, the free list included, and the one child counted below is
    // the kind 0 effect.
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, spawn_move, {task_b, object_array, uint32_t{5}});
    EXPECT_EQ(children_of(task_b).size(), 1u);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

TEST_F(BodyEffects, TheMidpointOfParts9And12) {
    const uint32_t out = 0x80305000;
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, midpoint, {out, task_b, object_array});
    // Worked out for the second side: part 9 is (14, 24, 38) and part 12 is (17, 30, 35), which
    // gives (15.5, 27, 36.5). Dividing by 2 and multiplying by 0.5 give the same float, so the
    // mixed forms below do not matter.
    const Vec a = part(task_b, 9), b = part(task_b, 12);
    EXPECT_EQ(at(out), (Vec{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) / 2.0f}));
    EXPECT_EQ(unexpected_changes(before, {{out, 12}}), "");
}

// ---- the part-28 burst ---------------------------------------------------------------------------

// {mirror bits 21-22, health_max, last_damage, part, heavy flag}
struct Part28Case { uint32_t mirror; int16_t health_max; uint16_t last_damage; float part; uint8_t heavy; };
class Part28 : public BodyEffects, public testing::WithParamInterface<Part28Case> {};
TEST_P(Part28, TheCreatorPicksThePartAndTheHeavyFlag) {
    const Part28Case c = GetParam();
    // Both mirror bits must be set to change the part: the value 3 moves the burst to part 29,
    // while 0, 1 and 2 keep part 28.
    mem.write_u32(record_a + 0x30, c.mirror << 21);
    // The maximum is stored as a signed halfword and the rows include -80. Read as signed, an
    // eighth of it is -10 and a damage of 0 reaches it; read as unsigned it would be 8182 and the
    // heavy flag would stay 0.
    mem.write_u16(record_a + 0x00, static_cast<uint16_t>(c.health_max));
    mem.write_u16(record_a + 0x9A, c.last_damage);
    testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, spawn_part28, {task_a, object_array});
    EXPECT_EQ(neighbours->sounds(), (std::vector<uint32_t>{314}));
    const uint32_t e = only_child(task_a);
    ASSERT_NE(e, 0u);
    EXPECT_EQ(unexpected_changes(before, {{heap, heap_size}, {task_a + 0x08, 4}, {task_free_list, 4}}), "");
    const Vec p = part(task_a, c.part);
    // The burst sits 10 below the part. For part 28 of task_a, (29, 58, -25), the stored point is
    // (29, 48, -25).
    EXPECT_EQ(at(e + 0x6C), (Vec{p.x, p.y - 10.0f, p.z}));
    EXPECT_EQ(mem.u32(e + 0x78), 0u);
    EXPECT_EQ(mem.u8(e + 0x7C), c.heavy);
    EXPECT_EQ(mem.f32(e + 0x80), 2.0f) << "the root object's height";
}
// The rows pin the heavy flag to last_damage >= health_max / 8 with the quotient truncated: 80
// gives 10, so 10 is heavy and 9 is not; 87 still gives 10; 88 gives 11, so 10 falls short; 7
// gives 0, which even a damage of 0 reaches.
INSTANTIATE_TEST_SUITE_P(Cases, Part28, testing::Values(
    Part28Case{0, 80, 10, 28, 1}, Part28Case{0, 80, 9, 28, 0}, Part28Case{3, 80, 10, 29, 1}, Part28Case{1, 80, 0, 28, 0},
    Part28Case{2, 87, 10, 28, 1}, Part28Case{0, 88, 10, 28, 0}, Part28Case{0, -80, 0, 28, 1}, Part28Case{0, 7, 0, 28, 1}));

TEST_F(BodyEffects, WithoutAFreeNodeThePart28SoundStillPlays) {
    testbench::PatchedEntryFake create_fake(velquora::section_6::create_task_address, velquora::section_6::create_task);
    // Task creation is replaced by a fake that returns 0. The empty list of allowed changes then
    // shows that no effect fields are written when there is no task to hold them.
    create_fake.script_returns({}, 0);
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, spawn_part28, {task_a, object_array});
    EXPECT_EQ(neighbours->sounds(), (std::vector<uint32_t>{314}));
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

TEST_F(BodyEffects, ThePart28StateFiresTwoBurstsAndWaits) {
    const uint32_t e = create(task_a, 0x80387C14);
    mem.write_f32(e + 0x6C, 1.0f);
    mem.write_f32(e + 0x70, 2.0f);
    mem.write_f32(e + 0x74, 3.0f);
    // The second height differs from the one at +0x70 so that the two bursts can be told apart:
    // the direct one must use 2 and the axis one must use -4, both with the same x and z.
    mem.write_f32(e + 0x80, -4.0f);
    call_handler(part28_state, e);
    ASSERT_EQ(effects->direct.calls().size(), 1u);
    ASSERT_EQ(effects->axis.calls().size(), 1u);
    const testbench::RecordedCall& d = effects->direct.calls()[0];
    // The parent, kind, x and y travel in the four argument registers and the rest on the stack, z
    // first. Floats are compared by their bits, so the whole call can be checked as a list of
    // words.
    const std::vector<uint32_t> direct_words(d.stack, d.stack + 24);
    EXPECT_EQ((std::vector<uint32_t>{d.a0, d.a1, d.a2, d.a3}), (std::vector<uint32_t>{e, 44, bits(1.0f), bits(2.0f)}));
    EXPECT_EQ(direct_words, (std::vector<uint32_t>{bits(3.0f), 0xFF, 0xFF, 0xFF, 0x80, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0xFF, 0x80, 0x00,
                                                   0x00, 0xFF, 0x80, 0x00, 1, 10, bits(scale_at(0x8038B430)), bits(scale_at(0x8038B434)),
                                                   bits(scale_at(0x8038B438)), bits(0.0f), 5}));
    const testbench::RecordedCall& a = effects->axis.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{a.a0, a.a1, a.a2, a.a3}), (std::vector<uint32_t>{e, 46, bits(1.0f), bits(-4.0f)}));
    EXPECT_EQ(std::vector<uint32_t>(a.stack, a.stack + 13),
              (std::vector<uint32_t>{bits(3.0f), 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x80, 0x20, 1, 12, bits(scale_at(0x8038B43C)), 1}));
    EXPECT_EQ(handler_of(e), wait_children);
}

// ---- the body glow ---------------------------------------------------------------------------------

TEST_F(BodyEffects, TheGlowFiresAtTheMidpointAndFollowsWhileTheStrikePhaseLasts) {
    mem.write_u32(record_a + 0x30, 1u << 3);
    const uint32_t e = create(task_a, glow_descriptor);
    ASSERT_NE(e, 0u);
    testbench::MemorySnapshot before(rdram());
    frame();
    // While the strike bit is set, one frame may change the handler, the halfword at +0x4E and the
    // point. The halfword at +0x4C is not allowed for, so the end mark must not appear yet.
    EXPECT_EQ(unexpected_changes(before, {{e + 0x1C, 4}, {e + 0x4E, 2}, {e + 0x6C, 12}}), "");
    const Vec a = part(task_a, 9), b = part(task_a, 12);
    const Vec mid{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
    EXPECT_EQ(at(e + 0x6C), mid);
    ASSERT_EQ(effects->direct.calls().size(), 2u);
    // Leaves out a0 and joins the other three registers with 24 stack words, giving 27 words per
    // particle in the order the spawner receives them.
    const auto words = [](const testbench::RecordedCall& call) {
        std::vector<uint32_t> w{call.a1, call.a2, call.a3};
        w.insert(w.end(), call.stack, call.stack + 24);
        return w;
    };
    const auto s = [](uint32_t word) { return bits(scale_at(word)); };
    EXPECT_EQ(words(effects->direct.calls()[0]),
              (std::vector<uint32_t>{50, bits(mid.x), bits(mid.y), bits(mid.z), 0xFF, 0, 0xFF, 0, 0xFF, 0xFF, 0, 0x80, 0, 0xFF, 0xFF, 0,
                                     0xFF, 0, 0xFF, 0x80, 2, 24, s(0x8038B440), s(0x8038B440), s(0x8038B440), bits(0.0f), 4}));
    EXPECT_EQ(words(effects->direct.calls()[1]),
              (std::vector<uint32_t>{49, bits(mid.x), bits(mid.y), bits(mid.z), 0xFF, 0, 0xFF, 0x40, 0xFF, 0xFF, 0, 0x80, 0, 0xFF, 0xFF,
                                     0xC0, 0xFF, 0, 0xFF, 0x40, 1, 24, s(0x8038B444), s(0x8038B444), s(0x8038B444), bits(0.0f), 5}));
    EXPECT_EQ(handler_of(e), glow_follow);
    // Both particles end after 24 frames; the glow stays while bit 3 or 4 is set, following its combatant.
    frames(40);
    EXPECT_EQ(handler_of(e), glow_follow);
    // Swapping bit 3 for bit 4 shows that either one keeps the glow alive. The root moves by 10 on
    // x in the same step, so the midpoint must go from 11.5 to 21.5.
    mem.write_u32(record_a + 0x30, 1u << 4);
    place(kind_a, 11.0f, 2.0f, 3.0f);
    frame();
    EXPECT_EQ(at(e + 0x6C).x, mid.x + 10.0f);
    EXPECT_EQ(handler_of(e), glow_follow);
    mem.write_u32(record_a + 0x30, 0);
    // With both bits clear and the particles long finished, a single frame sets the mark at +0x4C
    // and moves on to the destroy state. The task itself is gone one frame later.
    frame();
    EXPECT_EQ(mem.u16(e + 0x4C), 0x8002);
    EXPECT_EQ(handler_of(e), destroy_effect);
    frame();
    EXPECT_TRUE(children_of(task_a).empty());
}

TEST_F(BodyEffects, WithTheStrikePhaseOverTheGlowStillWaitsForItsParticles) {
    const uint32_t e = create(task_a, glow_descriptor);
    frame();
    frames(10);
    EXPECT_EQ(mem.u16(e + 0x4C) & 0x8000, 0x8000);
    EXPECT_EQ(handler_of(e), glow_follow) << "two particles still alive";
    // The particles last 24 frames. 1 + 10 + 13 frames have run after this, and the glow must
    // still be waiting; the 25th frame lets it go, although bit 15 of +0x4C was already set by the
    // 11th.
    frames(13);
    EXPECT_EQ(handler_of(e), glow_follow);
    frame();
    EXPECT_EQ(handler_of(e), destroy_effect);
}

// ---- the body effect's second state ------------------------------------------------------------------

// {effect level, colour byte, fires, colour 1, colour 2}
struct BodyCase { uint8_t level, colour; bool fires; Colour c1, c2; };
class BodySecond : public BodyEffects, public testing::WithParamInterface<BodyCase> {};
TEST_P(BodySecond, OnTheFourthFrameAParticleForAStrongHit) {
    const BodyCase c = GetParam();
    const uint32_t e = create(task_a, body_descriptor);
    mem.write_u32(e + 0x68, record_a);
    mem.write_f32(e + 0x6C, 1.0f);
    mem.write_f32(e + 0x70, 2.0f);
    mem.write_f32(e + 0x74, 3.0f);
    mem.write_u8(e + 0x78, c.colour);
    // The 7 is a marker. It must survive the first three calls, which shows that +0x7C is written
    // on the fourth call and not before.
    mem.write_u8(e + 0x7C, 7);
    mem.write_u8(record_a + 0x2F8, c.level);
    // The byte at +0x7A counts the calls 1, 2, 3. The fourth call acts, puts the counter back to 0
    // and changes state.
    for (int frame = 1; frame <= 3; ++frame) {
        call_handler(body_second, e);
        EXPECT_EQ(mem.u8(e + 0x7A), frame);
    }
    EXPECT_EQ(mem.u8(e + 0x7C), 7);
    testbench::MemorySnapshot before(rdram());
    call_handler(body_second, e);
    EXPECT_EQ(unexpected_changes(before, {{e + 0x1C, 4}, {e + 0x4E, 2}, {e + 0x7A, 1}, {e + 0x7C, 1}}), "");
    // The byte ends as 0 when a particle was fired and as 1 when none was, so the following state
    // can tell the two apart.
    EXPECT_EQ(mem.u8(e + 0x7C), c.fires ? 0 : 1);
    EXPECT_EQ(mem.u8(e + 0x7A), 0);
    EXPECT_EQ(handler_of(e), body_third);
    ASSERT_EQ(effects->uniform.calls().size(), c.fires ? 1u : 0u);
    if (!c.fires) return;
    const testbench::RecordedCall& u = effects->uniform.calls()[0];
    // The particle is raised by 1: the stored point is (1, 2, 3) and the call carries (1, 3, 3).
    // Four registers and 13 stack words make the 17 words compared.
    std::vector<uint32_t> expected{e, 18, bits(1.0f), bits(3.0f), bits(3.0f)};
    expected.insert(expected.end(), c.c1.begin(), c.c1.end());
    expected.insert(expected.end(), c.c2.begin(), c.c2.end());
    expected.insert(expected.end(), {1, 20, bits(0.15625f), 4});
    std::vector<uint32_t> got{u.a0, u.a1, u.a2, u.a3};
    got.insert(got.end(), u.stack, u.stack + 13);
    EXPECT_EQ(got, expected);
}
// Levels 0 and 2 fire nothing, while 3, 4 and 6 do. The colour byte is tested for zero only: 0
// takes the first pair of colours, and 1 and 9 share the second.
INSTANTIATE_TEST_SUITE_P(Levels, BodySecond, testing::Values(
    BodyCase{2, 0, false, {}, {}}, BodyCase{0, 1, false, {}, {}},
    BodyCase{3, 0, true, {0xFF, 0x90, 0x00, 0xFF}, {0xFF, 0x90, 0x00, 0x00}},
    BodyCase{4, 1, true, {0x00, 0xE0, 0x00, 0xFF}, {0x00, 0xE0, 0x00, 0x00}},
    BodyCase{6, 9, true, {0x00, 0xE0, 0x00, 0xFF}, {0x00, 0xE0, 0x00, 0x00}}));

}  // namespace
