// The objects of a coloured effect by kind group: the set-up records and
// descriptors in the section's BSS, the set-up word, display data and draw
// pass by the effect's flags, the clamp to 32, the roll-back of a partial
// failure, and the animation or bank-entry work of each group range.
#include "effect_fixture.h"
#include "velquora/section_011.h"

namespace effect_test {
namespace {

// The counter is a guest byte whose address is the routine's second argument. Tests clear it
// before the call, so what it holds afterwards is what that one call counted.
constexpr uint32_t setup_objects = 0x801CE0E8;
constexpr uint32_t counter = 0x80600000;

// Calls the set-up routine directly instead of running a frame, so records, objects and the
// handler word can be read before any later handler changes them. effect() builds the task and
// set_up() runs the one call under test.
class EffectObjects : public EffectTest {
protected:
    // An effect of `group` with the given objects and flags, its position,
    // scale and colours set; not run yet.
    uint32_t effect(uint8_t group, uint8_t count, uint8_t flags = 0, uint16_t lifetime = 10) {
        // The group number also serves as the kind, so one parameter picks both the table row and
        // the spawn request.
        fx->kinds({{group, group, hd::effect_setup_single}});
        testbench::EffectSpawn s;
        s.kind = group;
        s.count = count;
        s.lifetime = lifetime;
        s.flags = flags;
        s.position[0] = 4.0f, s.position[1] = -5.0f, s.position[2] = 6.5f;
        s.scale[0] = 0.5f, s.scale[1] = 2.0f, s.scale[2] = 3.0f;
        // Sixteen distinct bytes, 0x21 up to 0x4E, so a colour read from the wrong offset shows.
        // Byte 8 is 0x21 + 24 = 0x39, which is where the second start colour is expected to begin.
        for (uint32_t i = 0; i < 16; ++i) s.colours[i] = static_cast<uint8_t>(0x21 + 3 * i);
        return fx->spawn(s);
    }
    // Returns the routine's own result: 0 on success, nonzero when the effect was refused or
    // rolled back.
    uint32_t set_up(uint32_t task) {
        mem.write_u8(counter, 0);
        return call_u32(setup_objects, {task, counter});
    }
};

// One expected outcome for a group and flag byte. The display offset is relative to the section
// base 0x801BF1A0, like the other section addresses here.
struct FlagRow {
    uint8_t group, flags;
    uint32_t setup_word, display_offset;
    uint16_t pass;
};
class EffectObjectFlags : public EffectObjects, public ::testing::WithParamInterface<FlagRow> {};

TEST_P(EffectObjectFlags, RecordsDescriptorsAndObjectsFollowGroupAndFlags) {
    const auto row = GetParam();
    testbench::PatchedEntryFake resolve(velquora::section_11::resolve_bank_entry_address_address,
                                        velquora::section_11::resolve_bank_entry_address);
    // The fake stores a recognisable word through its second argument, so the test can see which
    // objects end up holding it.
    resolve.on_call([](uint8_t* rdram, zephr_context* c) { zephr::store_u32(rdram, static_cast<uint32_t>(c->r5), 0x80456780); });
    const uint32_t task = effect(row.group, 3, row.flags);
    ASSERT_EQ(set_up(task), 0u);
    EXPECT_EQ(mem.u8(counter), 3u);
    EXPECT_EQ(handler_of(task), hd::effect_setup_single) << "nothing installed on success";

    uint16_t bank;
    uint32_t entry_word;
    // The group picks one of three ranges: 0 to 5, 6 to 12, and 13 on. The last two count from
    // their own start and wrap the parameter word every four, so group 21 is animation bank 8 with
    // parameter word 0.
    if (row.group < 6) {
        bank = hd::model_bank(row.group);
        entry_word = hd::bank_entry_word(bank, row.group);
    } else if (row.group < 13) {
        bank = hd::entry_bank(row.group - 6u);
        entry_word = hd::param_word((row.group - 6u) % 4);
    } else {
        bank = hd::animation_bank(row.group - 13u);
        entry_word = hd::param_word((row.group - 13u) % 4);
    }
    const auto objects = objects_of(task);
    ASSERT_EQ(objects.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        // Records are 64 bytes apart and descriptors 16. The descriptors start 0x800 bytes after
        // the records, which is exactly 32 records, so a 33rd record would overwrite the first
        // descriptor.
        const uint32_t r = 0x801BF1A0 + 0x24EF0 + 64 * i, d = 0x801BF1A0 + 0x256F0 + 16 * i;
        EXPECT_EQ(mem.f32(r + 0x00), 4.0f);
        EXPECT_EQ(mem.f32(r + 0x04), -5.0f);
        EXPECT_EQ(mem.f32(r + 0x08), 6.5f);
        // Joining the three halfwords with OR lets one comparison prove that all of them are zero.
        EXPECT_EQ(mem.u16(r + 0x0C) | mem.u16(r + 0x0E) | mem.u16(r + 0x10), 0u);
        EXPECT_EQ(mem.u32(r + 0x14), row.setup_word) << "record " << i;
        EXPECT_EQ(mem.u16(r + 0x18), hd::resource_1(bank));
        EXPECT_EQ(mem.u32(r + 0x1C), entry_word);
        EXPECT_EQ(mem.u16(r + 0x20), hd::resource_2(bank));
        EXPECT_EQ(mem.f32(r + 0x30), 0.5f);
        EXPECT_EQ(mem.f32(r + 0x34), 2.0f);
        EXPECT_EQ(mem.f32(r + 0x38), 3.0f);
        EXPECT_EQ(mem.u32(d + 0x0), hd::template_id);
        EXPECT_EQ(mem.u32(d + 0x4), hd::template_key);
        EXPECT_EQ(mem.u16(d + 0x8), row.pass);
        EXPECT_EQ(mem.u16(d + 0xA), 12u);
        // Each descriptor must point at the record of the same index, otherwise objects would
        // share or swap their set-up.
        EXPECT_EQ(mem.u32(d + 0xC), r);

        const uint32_t o = objects[i], k = record_of(o);
        EXPECT_EQ(mem.u16(o + 0x28), row.pass);
        // The stored address carries an extra bit: offset 0x21C00 gives 0x801E0DA0, which is kept
        // as 0xC01E0DA0.
        EXPECT_EQ(mem.u32(k + 0x30), (0x801BF1A0 + row.display_offset) | 0x40000000u);
        EXPECT_EQ(mem.bytes(k + 0x48, 4), (std::vector<uint8_t>{0x21, 0x24, 0x27, 0x2A})) << "colour 1 start";
        EXPECT_EQ(mem.bytes(k + 0x4C, 4), (std::vector<uint8_t>{0x39, 0x3C, 0x3F, 0x42})) << "colour 2 start";
        EXPECT_EQ(mem.u32(hd::object_array + 4 * i), o) << "the array refilled with the task's objects";
    }
    if (row.group >= 6 && row.group < 13) {
        // The lookup happens once, into the first object's record, however many objects there are.
        // The others receive a copy of the resolved word.
        ASSERT_EQ(resolve.calls().size(), 1u);
        EXPECT_EQ(resolve.calls()[0].a0, task);
        EXPECT_EQ(resolve.calls()[0].a1, record_of(objects[0]) + 0x40);
        EXPECT_EQ(resolve.calls()[0].a2, bank);
        EXPECT_EQ(resolve.calls()[0].a3, row.group - 6u);
        for (uint32_t o : objects) EXPECT_EQ(mem.u32(record_of(o) + 0x40), 0x80456780u) << "copied to every object";
    } else {
        EXPECT_TRUE(resolve.calls().empty());
    }
}

// Flag bit 1 wins over bit 0 in the set-up word, as rows 0x02 and 0x03 give the same value. Bit 2
// moves the display data to 0x21C60 and bit 3 changes the pass from 4096 to 64, independently of
// each other. The groups cover all three ranges.
INSTANTIATE_TEST_SUITE_P(
    GroupsAndFlags, EffectObjectFlags,
    ::testing::Values(FlagRow{2, 0x00, 0x30F, 0x21C00, 4096}, FlagRow{2, 0x01, 0x6030F, 0x21C00, 4096},
                      FlagRow{2, 0x02, 0x8030F, 0x21C00, 4096}, FlagRow{2, 0x03, 0x8030F, 0x21C00, 4096},
                      FlagRow{8, 0x04, 0x30F, 0x21C60, 4096}, FlagRow{8, 0x08, 0x30F, 0x21C00, 64},
                      FlagRow{14, 0x0C, 0x30F, 0x21C60, 64}, FlagRow{21, 0x0F, 0x8030F, 0x21C60, 64}));

TEST_F(EffectObjects, FortyObjectsAreClampedToThirtyTwo) {
    const uint32_t task = effect(2, 40);
    ASSERT_EQ(set_up(task), 0u);
    // The clamp is written back into the task, so later readers of the count see 32 and not 40.
    EXPECT_EQ(mem.u8(task + 0x94), 32u);
    EXPECT_EQ(objects_of(task).size(), 32u);
    EXPECT_EQ(mem.u8(counter), 32u);
}

// A count of zero must not be mistaken for a failed creation, which would return nonzero.
TEST_F(EffectObjects, NoObjectsIsASuccess) {
    const uint32_t task = effect(2, 0);
    ASSERT_EQ(set_up(task), 0u);
    EXPECT_TRUE(objects_of(task).empty());
    EXPECT_EQ(mem.u8(counter), 0u);
}

class EffectObjectsShortPool : public EffectObjects {
protected:
    void SetUp() override {
        // Set ahead of the base set-up, because the limit has to be in place when the pool is
        // prepared.
        objects_wanted = 3;
        EffectObjects::SetUp();
    }
};

TEST_F(EffectObjectsShortPool, AFailureAtTheFourthObjectTakesBackTheFirstThree) {
    const uint32_t task = effect(2, 5);
    EXPECT_NE(set_up(task), 0u);
    // The roll-back does not take the counter down again; it still tells how many objects had been
    // made.
    EXPECT_EQ(mem.u8(counter), 3u) << "three were made";
    EXPECT_TRUE(objects_of(task).empty()) << "and destroyed again";
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);
    // The pool holds three free objects again: a second effect of three succeeds.
    const uint32_t again = effect(2, 3);
    EXPECT_EQ(set_up(again), 0u);
    EXPECT_EQ(objects_of(again).size(), 3u);
    // The frame runs the self-destroy handler that the failure installed, which removes the task
    // and reports it to the parent.
    fx->frame();
    EXPECT_FALSE(task_alive(task));
    EXPECT_EQ(mem.u16(parent + 0x4C), 1u) << "the failed effect still counts as finished";
}

// The expected arguments of the animation start, with the float kept as a number and compared by
// its bits.
struct AnimationRow {
    uint8_t group;
    uint16_t lifetime;
    uint32_t bank, entry;
    float value;
    uint32_t mode;
};
class EffectObjectAnimation : public EffectObjects, public ::testing::WithParamInterface<AnimationRow> {};

TEST_P(EffectObjectAnimation, EveryObjectStartsTheGroupsAnimation) {
    const auto row = GetParam();
    const uint32_t task = effect(row.group, 3, 0, row.lifetime);
    ASSERT_EQ(set_up(task), 0u);
    const auto& calls = fx->start_animation().calls();
    ASSERT_EQ(calls.size(), 3u);
    // One call an object, in index order, differing only in the last stack word.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].a0, task);
        EXPECT_EQ(calls[i].a1, row.bank);
        EXPECT_EQ(calls[i].a2, row.entry);
        EXPECT_EQ(calls[i].a3, bits(row.value));
        EXPECT_EQ(calls[i].stack[0], row.mode);
        EXPECT_EQ(calls[i].stack[1], i) << "object index";
    }
}

// In the mode 2 rows the value is the lifetime over 24: 48 gives 2.0 and 30 gives 1.25. The mode 1
// rows keep 1.0 for lifetimes 10 and 48. From group 13 on, the entry is the group less 13.
INSTANTIATE_TEST_SUITE_P(Groups, EffectObjectAnimation,
                         ::testing::Values(AnimationRow{5, 10, 881, 0, 1.0f, 1}, AnimationRow{16, 48, 923, 3, 1.0f, 1},
                                           AnimationRow{14, 48, 921, 1, 2.0f, 2},
                                           AnimationRow{13, 30, 920, 0, 1.25f, 2}));

TEST_F(EffectObjects, OtherModelGroupsStartNoAnimation) {
    ASSERT_EQ(set_up(effect(4, 2)), 0u);
    EXPECT_TRUE(fx->start_animation().calls().empty());
}

TEST_F(EffectObjects, CreateEffectObjectsTakesTheBankAndEntryWordItIsGiven) {
    const uint32_t task = effect(2, 2, 0x01);
    mem.write_u8(counter, 0);
    // The effect is of group 2 but the bank passed is that of group 4, so the resources checked
    // below can only come from the argument. The added 0x10000 must be dropped.
    EXPECT_EQ(call_u32(0x801CDA0C, {task, 0x10000u + hd::model_bank(4), 0x12345678u, counter}), 0u)
        << "the bank id is a halfword";
    EXPECT_EQ(mem.u8(counter), 2u);
    const uint32_t r = 0x801BF1A0 + 0x24EF0 + 64;
    EXPECT_EQ(mem.u32(r + 0x1C), 0x12345678u);
    EXPECT_EQ(mem.u16(r + 0x18), hd::resource_1(hd::model_bank(4)));
    EXPECT_EQ(mem.u32(r + 0x14), 0x6030Fu);
    EXPECT_EQ(handler_of(task), hd::effect_setup_single);
}

struct RoutineRow {
    uint32_t routine;
    uint8_t group;
    uint32_t animations;
};
class EffectObjectRoutines : public EffectObjects, public ::testing::WithParamInterface<RoutineRow> {};

// Bypasses the choice by group and enters each range's routine itself. Handler changes belong to
// the caller, so the handler must be untouched here.
TEST_P(EffectObjectRoutines, EachGroupRoutineMakesTheObjectsAndInstallsNothing) {
    const auto row = GetParam();
    testbench::PatchedEntryFake resolve(velquora::section_11::resolve_bank_entry_address_address,
                                        velquora::section_11::resolve_bank_entry_address);
    const uint32_t task = effect(row.group, 2);
    mem.write_u8(counter, 0);
    EXPECT_EQ(call_u32(row.routine, {task, counter}), 0u);
    EXPECT_EQ(objects_of(task).size(), 2u);
    EXPECT_EQ(fx->start_animation().calls().size(), row.animations);
    EXPECT_EQ(handler_of(task), hd::effect_setup_single);
}

INSTANTIATE_TEST_SUITE_P(Routines, EffectObjectRoutines,
                         ::testing::Values(RoutineRow{0x801CDCE4, 5, 2}, RoutineRow{0x801CDE00, 9, 0},
                                           RoutineRow{0x801CDF5C, 18, 2}));

// Group 21 is accepted in the flag table above and 22 is the first refused. The refusal comes
// before any object is made, hence the counter of 0, yet the task is still set to destroy itself.
TEST_F(EffectObjects, AGroupPastTheAnimationTableIsRefused) {
    const uint32_t task = effect(22, 2);
    EXPECT_NE(set_up(task), 0u);
    EXPECT_TRUE(objects_of(task).empty());
    EXPECT_EQ(mem.u8(counter), 0u);
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);
}

}  // namespace
}  // namespace effect_test
