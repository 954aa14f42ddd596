// Effect tasks on the kernel's task system: the eighteen-argument spawn with
// its byte arguments and the 33 free nodes it needs, the prepared effects by
// kind on their layers, the per-frame move, fall and fade on the task walk
// with its two ends, and the reset of the marker bytes.
#include <memory>

#include "effect_fixture.h"

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using namespace effect_test;

// Calls the section 11 effect functions on emulated guest memory and checks the fields they leave,
// going from the task through its object at +0x24 to the record at object +0x30. The table spawn
// tests share one argument list, in which TableEffect overrides the record index and the loop
// value. A test needs start() first, then a spawn, then walk() to run the task handlers for one
// frame. TableEffect does its start() in SetUp and lays recording fakes over the model and
// animation entries, so an effect's first run can be judged by the calls it makes.
class EffectTasks : public EffectTaskTest {
protected:
    // The eighteen arguments; the byte ones carry other bits above their low byte.
    std::vector<testbench::GuestArg> table_arguments() const {
        // The first two floats are typed F32 and the later ones go as raw words, because o32 uses
        // the FP registers only for floats that lead the argument list. Bits above a low byte,
        // such as 0xAB0000 over 0x11, expose a callee that forgets to narrow.
        return {testbench::F32{1.5f}, testbench::F32{-2.5f}, bits(3.25f), bits(0.5f), bits(-0.75f), bits(1.0f),
                bits(-0.125f), 0xAB000011u, 0xAB000022u, 0xAB000033u, 0xAB000044u, 0xAB000055u, 0xAB000066u,
                0xAB0000C8u, 0x123456F6u, bits(2.0f), 0xAB000009u, 0xAB000001u};
    }
};

TEST_F(EffectTasks, TheTableSpawnFillsEveryFieldFromItsArguments) {
    start(40);
    const auto r = testbench::call_guest(rdram(), &ctx, s11::spawn_task_from_table_75c40_address, table_arguments());
    ASSERT_EQ(r.v0_u32(), 1u);
    const uint32_t t = newest_child(effects_parent);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(mem.u32(t + 0x10), 0x4C40u) << "the descriptor's id";
    // No walk has run yet, so the spawn itself must have put this handler in place.
    EXPECT_EQ(mem.u32(t + 0x1C), fading);
    EXPECT_EQ(mem.u8(t + 0x34), 4u) << "layer 4";
    EXPECT_EQ(mem.f32(t + 0x98), 1.5f);
    EXPECT_EQ(mem.f32(t + 0x9C), -2.5f);
    EXPECT_EQ(mem.f32(t + 0xA0), 3.25f);
    EXPECT_EQ(mem.f32(t + 0x40), 0.5f);
    EXPECT_EQ(mem.f32(t + 0x44), -0.75f);
    EXPECT_EQ(mem.f32(t + 0x48), 1.0f);
    EXPECT_EQ(mem.f32(t + 0x94), -0.125f);
    // The fourth byte is the fourteenth argument, 0xC8, not the eleventh: 0x44, 0x55 and 0x66 come
    // earlier in the list but go to the second group at +0xAC.
    EXPECT_EQ(mem.bytes(t + 0xA8, 4), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0xC8}));
    EXPECT_EQ(mem.bytes(t + 0xAC, 3), (std::vector<uint8_t>{0x44, 0x55, 0x66}));
    // The low byte of 0x123456F6 is 0xF6 = 246, and 246 - 256 = -10. It is widened with its sign
    // to the halfword that the fade later adds to the alpha.
    EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x92)), -10) << "0xF6 as a signed byte";
    EXPECT_EQ(mem.f32(t + 0xA4), 2.0f);
    EXPECT_EQ(mem.u8(t + 0x90), 9u);
    EXPECT_EQ(mem.u8(t + 0x91), 1u);
    EXPECT_EQ(mem.u16(t + 0x3C), 0u);
}

TEST_F(EffectTasks, TheTableSpawnNeedsThirtyThreeFreeTasks) {
    start(40);
    while (count_free_tasks() > 33) ASSERT_NE(child_task(area_root, 1), 0u);
    // Exactly at the limit the spawn still succeeds and takes one task. The second call then finds
    // 32 free and must refuse, which pins the limit from both sides.
    ASSERT_EQ(count_free_tasks(), 33u);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::spawn_task_from_table_75c40_address, table_arguments()).v0_u32(), 1u);
    ASSERT_EQ(count_free_tasks(), 32u);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::spawn_task_from_table_75c40_address, table_arguments()).v0_u32(), 0u);
    // The empty list permits no changed ranges, so a refused spawn may not leave a half-filled
    // task or a moved list link behind.
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29) + 0x100), "");
}

TEST_F(EffectTasks, PreparedEffectsTakeTheirKindsDescriptorLayerPositionSortKeyAndScale) {
    start(40);
    for (uint32_t kind = 0; kind < 8; ++kind) {
        // The scale differs for each kind, 0.5 up to 7.5, so a value left over from an earlier
        // effect cannot satisfy the check below.
        const uint32_t t = spawn_kind(kind, 0.5f + kind);
        ASSERT_NE(t, 0u) << kind;
        EXPECT_EQ(mem.u32(t + 0x10), 0x4B00u + kind);
        EXPECT_EQ(mem.u8(t + 0x34), kind == 3 || kind == 7 ? 6u : 4u) << kind;
        EXPECT_EQ(mem.u32(t + 0x0C), effects_parent) << "layers 4 and 6 share their parent; a0 is not used";
        const uint32_t obj = mem.u32(t + 0x24);
        const uint32_t rec = mem.u32(obj + 0x30);
        EXPECT_EQ(mem.f32(rec + 0x04), 10.0f);
        EXPECT_EQ(mem.f32(rec + 0x08), 20.0f);
        EXPECT_EQ(mem.f32(rec + 0x0C), 30.0f);
        EXPECT_EQ(mem.u32(obj + 0x24), 0x80000300u) << "the sort key";
        for (uint32_t axis = 0; axis < 3; ++axis) EXPECT_EQ(mem.f32(rec + 0x18 + 4 * axis), 0.5f + kind) << "the scale";
    }
    const uint32_t free_before = count_free_tasks();
    EXPECT_EQ(spawn_kind(8), 0u);
    // As a signed number this is -1, which would pass a signed test for less than 8; the kind has
    // to be compared unsigned.
    EXPECT_EQ(spawn_kind(0xFFFFFFFF), 0u);
    EXPECT_EQ(count_free_tasks(), free_before);
}

// One alpha step: the start value, the signed change per frame and the expected result. For a
// destroyed task the result is not compared, since the loop moves on first.
struct FadeCase {
    uint8_t alpha;
    int16_t change;
    uint8_t after;
    bool destroyed;
};

TEST_F(EffectTasks, OnTheWalkAnEffectMovesFallsFadesAndGoesAtTheEnd) {
    start(40);
    // The low end lies between 20 and 24: 30 - 10 = 20 destroys the task, while 34 - 10 = 24 and
    // an unchanged 24 keep it. At the top 250 + 10 = 260 is held at 255, and 100 - 200 goes below
    // zero without wrapping round to a visible alpha.
    for (const FadeCase& c : {FadeCase{30, -10, 0, true}, FadeCase{34, -10, 24, false}, FadeCase{250, 10, 255, false},
                              FadeCase{24, 0, 24, false}, FadeCase{100, -200, 0, true}}) {
        const uint32_t t = spawn_kind(0);
        const uint32_t rec = mem.u32(mem.u32(t + 0x24) + 0x30);
        mem.write_f32(t + 0x40, 1.0f);
        mem.write_f32(t + 0x44, 2.0f);
        mem.write_f32(t + 0x48, -3.0f);
        mem.write_f32(t + 0x94, -0.5f);
        mem.write_u16(t + 0x92, static_cast<uint16_t>(c.change));
        mem.write_u8(rec + 0x4B, c.alpha);
        walk();
        EXPECT_EQ(alive(t), !c.destroyed) << int{c.alpha} << " " << c.change;
        if (c.destroyed) continue;
        EXPECT_EQ(mem.u8(rec + 0x4B), c.after);
        EXPECT_EQ(mem.f32(rec + 0x04), 11.0f);
        EXPECT_EQ(mem.f32(rec + 0x08), 22.0f);
        EXPECT_EQ(mem.f32(rec + 0x0C), 27.0f);
        // The position takes the old speed before the fall changes it: y goes 20 + 2 = 22, then
        // the speed drops to 2 - 0.5 = 1.5, so the next walk gives 23.5.
        EXPECT_EQ(mem.f32(t + 0x44), 1.5f) << "the fall";
        walk();
        EXPECT_EQ(mem.f32(rec + 0x08), 23.5f);
        // The animation's end removes it whatever its alpha.
        mem.write_u32(t + 0x30, mem.u32(t + 0x30) | 0x20);
        walk();
        EXPECT_FALSE(alive(t));
    }
}

TEST_F(EffectTasks, TheEffectFollowsThePauseSettingEveryFrame) {
    start(40);
    const uint32_t t = spawn_kind(1);
    // Starts the effect far above the low alpha that destroys a task, so it is still there to be
    // read after both walks.
    mem.write_u8(mem.u32(mem.u32(t + 0x24) + 0x30) + 0x4B, 200);
    mem.write_u16(game_state + 0xEF0, 0x10);
    walk();
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1u) << "pausable";
    // Clearing bit 0x10 has to clear bit 0 of the task again, so the handler must copy the setting
    // each frame and not just set the bit once.
    mem.write_u16(game_state + 0xEF0, 0);
    walk();
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 0u);
}

class TableEffect : public EffectTasks {
protected:
    static constexpr uint32_t records = 0x80175D98, table_init = 0x80129C20;
    void SetUp() override {
        EffectTasks::SetUp();
        start(40);
        // The fourth word is the handler a new task begins with, so the first walk after a spawn
        // runs table_init instead of the fade.
        mem.write_words(table_descriptor, {0x4C40, 7, 0, table_init, 0});
        mem.write_u32(object_b + 4, 0x11111111);  // the sort key the record replaces
        // Record 2: model (0x21, 0x22), animation (0x23, 0x24), extra model (0x25, 0x26).
        mem.write_words(records + 28 * 2, {0x00000021, 0x00220023, 0x00240025, 0x00260000, 0x80000500, 0x0000ABCD, 0x00123456});
        // A record is 28 bytes, seven words, with the ids packed as halfwords across word borders:
        // 0x00220023 ends the model pair and begins the animation pair. Record 3 leaves the
        // animation and extra model ids at zero, which means there are none to bind.
        mem.write_words(records + 28 * 3, {0x00000031, 0x00320000, 0, 0, 0x80000600, 0x1, 0x2});
    }
    // Entries 16 and 17 are the last two arguments, which the spawn stores at task +0x90 and +0x91
    // for the first run to read.
    uint32_t spawn(uint32_t record, uint32_t loop) {
        auto args = table_arguments();
        args[16] = record;
        args[17] = loop;
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::spawn_task_from_table_75c40_address, args).v0_u32(), 1u);
        return newest_child(effects_parent);
    }
    testbench::PatchedEntryFake bank{s11::set_indexed_object_bank_entry_address, s11::set_indexed_object_bank_entry};
    testbench::PatchedEntryFake animation{s11::start_task_animation_address, s11::start_task_animation};
    testbench::PatchedEntryFake extra{s11::set_indexed_object_model_address_address, s11::set_indexed_object_model_address};
};

TEST_F(TableEffect, TheFirstRunBuildsTheObjectFromItsRecordAndHandsOverToTheFade) {
    const uint32_t t = spawn(2, 3);
    walk();
    const uint32_t obj = mem.u32(t + 0x24);
    ASSERT_NE(obj, 0u);
    EXPECT_EQ(mem.u32(obj + 0x24), 0x80000500u) << "the record's sort key";
    const uint32_t rec = mem.u32(obj + 0x30);
    EXPECT_EQ(mem.f32(rec + 0x04), 1.5f);
    EXPECT_EQ(mem.f32(rec + 0x08), -2.5f);
    EXPECT_EQ(mem.f32(rec + 0x0C), 3.25f);
    for (uint32_t axis = 0; axis < 3; ++axis) EXPECT_EQ(mem.f32(rec + 0x18 + 4 * axis), 2.0f);
    // The two byte groups of the task, four at +0xA8 and three at +0xAC, become seven adjacent
    // bytes here; 0xC8 lands on the alpha at +0x4B.
    EXPECT_EQ(mem.bytes(rec + 0x48, 7), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0xC8, 0x44, 0x55, 0x66}));
    EXPECT_EQ(mem.u32(rec + 0x24), 0xABCDu);
    // The record holds 0x00123456, and the first run adds the bit 0x40000000 to it.
    EXPECT_EQ(mem.u32(rec + 0x30), 0x40123456u);
    ASSERT_EQ(bank.calls().size(), 1u);
    EXPECT_EQ(bank.calls()[0].a1, 0u);
    EXPECT_EQ(bank.calls()[0].a2, 0x21u);
    EXPECT_EQ(bank.calls()[0].a3, 0x22u);
    ASSERT_EQ(animation.calls().size(), 1u);
    EXPECT_EQ(animation.calls()[0].a0, t);
    EXPECT_EQ(animation.calls()[0].a1, 0x23u);
    EXPECT_EQ(animation.calls()[0].a2, 0x24u);
    EXPECT_EQ(animation.calls()[0].a3, bits(1.0f));
    EXPECT_EQ(animation.calls()[0].stack[0], 1u) << "3 loops: bit 0";
    EXPECT_EQ(animation.calls()[0].stack[1], 0u) << "object 0";
    ASSERT_EQ(extra.calls().size(), 1u);
    EXPECT_EQ(extra.calls()[0].a1, 0x25u);
    EXPECT_EQ(extra.calls()[0].a2, 0x26u);
    EXPECT_EQ(extra.calls()[0].a3, 0u);
    EXPECT_EQ(extra.calls()[0].stack[0], 0u);
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1u) << "pausable";
    EXPECT_EQ(mem.u32(t + 0x1C), fading);
    mem.write_u16(t + 0x92, 0);
    walk();
    // 1.5 plus the x speed 0.5. The first walk left x at 1.5, so building the object does not also
    // move it.
    EXPECT_EQ(mem.f32(rec + 0x04), 2.0f) << "the fade handler moves it now";
}

TEST_F(TableEffect, ARecordWithoutAnimationOrExtraModelBindsOnlyItsModelAndLoopTwoPlaysOnce) {
    spawn(3, 2);
    walk();
    EXPECT_EQ(bank.calls().size(), 1u);
    EXPECT_TRUE(animation.calls().empty());
    EXPECT_TRUE(extra.calls().empty());
    spawn(2, 2);
    walk();
    ASSERT_EQ(animation.calls().size(), 1u);
    // Only bit 0 of the loop value is passed on: 2 & 1 = 0, where 3 gave 1.
    EXPECT_EQ(animation.calls()[0].stack[0], 0u) << "2: plays once";
}

TEST_F(TableEffect, WithoutAFreeObjectTheTaskDestroysItself) {
    // The spawn must come before the objects run out: it needs only a task, and the object is
    // first asked for when the handler runs.
    const uint32_t t = spawn(2, 1);
    // Spend every object, so that the effect's own cannot be made.
    while (testbench::call_guest(rdram(), &ctx, s6::create_object_address, {area_root, object_b}).v0_u32() != 0) {
    }
    const uint32_t free_before = count_free_tasks();
    walk();
    EXPECT_FALSE(alive(t));
    // The one extra free task is the effect's own, handed back in the same walk that failed to get
    // an object.
    EXPECT_EQ(count_free_tasks(), free_before + 1);
    EXPECT_TRUE(bank.calls().empty());
}

TEST_F(EffectTasks, TheMarkerResetWritesOnlyTheFirstByteOfEachEntry) {
    start(10);
    for (uint32_t i = 0; i < 8; ++i) mem.write_u32(markers + 4 * i, 0x11223344);
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, s11::reset_table_75d78_address);
    std::vector<testbench::GuestRange> firsts;
    for (uint32_t i = 0; i < 8; ++i) firsts.push_back({markers + 4 * i, 1});
    EXPECT_EQ(before.describe_unexpected(firsts, static_cast<uint32_t>(ctx.r29) + 0x100), "");
    // Guest words are big-endian, so the first byte is the top one: 0x11223344 becomes 0xFF223344.
    // The eighth entry gets 0x00 instead of 0xFF.
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(mem.u32(markers + 4 * i), 0xFF223344u) << i;
    EXPECT_EQ(mem.u32(markers + 28), 0x00223344u);
}

}  // namespace
