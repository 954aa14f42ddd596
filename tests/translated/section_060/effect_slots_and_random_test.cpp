// The effects' slot tables and their own random generator.
#include "effect_fixture.h"
#include "velquora/section_285.h"

namespace {

using namespace effect_test;

class EffectSlots : public EffectTest {
protected:
    // Guest address handed to the spawn calls as their first argument; a successful spawn writes
    // the index it handed out here.
    static constexpr uint32_t index_word = 0x80581800;
    // spawn_scripted_event_effect(&index, p0..p7 = 1.0..8.0, script, variant).
    uint32_t spawn_1(uint32_t script = 5, uint32_t variant = 6) {
        std::vector<testbench::GuestArg> args{index_word};
        for (int i = 1; i <= 8; ++i) args.push_back(bits(static_cast<float>(i)));
        // Script and variant carry a bit above their low byte on purpose: 5 goes in as 0x105, and
        // the tests expect just the low byte in the task's work area, so 0x107 must arrive as 7.
        args.push_back(0x100u | script);
        args.push_back(0x200u | variant);
        return call_u32(s60::spawn_scripted_event_effect_address, args);
    }
    uint32_t spawn_2() {
        std::vector<testbench::GuestArg> args{index_word};
        // Passes 10.0 to 80.0 and stops there: this spawn gets no script or variant, and the
        // table-2 test expects the bytes at +0xB1 to +0xB3 to be zero.
        for (int i = 1; i <= 8; ++i) args.push_back(bits(static_cast<float>(10 * i)));
        return call_u32(s60::spawn_event_effect_g_801C7F74_address, args);
    }
    uint32_t release(int32_t i) { return call_u32(s60::release_event_effect_slot_address, {i}); }
    uint32_t slot(uint32_t table, uint32_t i) const { return mem.u32(table + 4 * i); }
    // Counts the indices handed out, not the live slots: releasing or clearing a slot leaves it
    // alone, and a table reset brings it back to 0.
    uint32_t count() const { return mem.u32(g::event_effect_slot_count); }
};

TEST_F(EffectSlots, TwoSpawnsHandOutZeroAndOneWithTheirWorkAreas) {
    call(s60::reset_event_effect_table_address);
    // Taken after the reset, so that the comparison at the end covers the spawns and the refused
    // release but not the reset's own writes.
    const MemorySnapshot before(rdram());
    EXPECT_EQ(spawn_1(), 1u);
    EXPECT_EQ(mem.u32(index_word), 0u);
    mem.write_u32(index_word, 0xAAAA);
    EXPECT_EQ(spawn_1(7, 8), 1u);
    EXPECT_EQ(mem.u32(index_word), 1u);
    EXPECT_EQ(count(), 2u);
    EXPECT_EQ(slot(g::event_effect_slots, 0), 1u);
    EXPECT_EQ(slot(g::event_effect_slots, 1), 1u);
    const auto tasks = world.tasks();
    ASSERT_EQ(tasks.size(), 2u);
    // The order of the task list is not relied on. The byte at +0xB0 holds the effect's slot
    // index, so the task with 1 there is the second spawn.
    const uint32_t second = mem.u8(tasks[0] + 0xB0) == 1 ? tasks[0] : tasks[1];
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(mem.f32(second + 0x90 + 4 * i), static_cast<float>(i + 1));
    EXPECT_EQ(mem.u8(second + 0xB1), 7u);
    EXPECT_EQ(mem.u8(second + 0xB2), 8u);
    EXPECT_EQ(mem.u8(second + 0xB3), 0u);
    EXPECT_EQ(mem.u32(second + 0x10), 0x7112u);  // from the table-1 descriptor
    EXPECT_EQ(release(2), 0u);
    // Only the table, its counter, the index word, the heap's task nodes and the object array changed.
    EXPECT_EQ(unexpected(before, {{g::event_effect_slots, 8}, {g::event_effect_slot_count, 4}, {index_word, 4},
                                  {fx::heap, fx::heap_size}, {0x80089200, 0x200}}),
              "");
}

TEST_F(EffectSlots, ReleaseRefusesWhatWasNotHandedOutAndClearsTwice) {
    call(s60::reset_event_effect_table_address);
    spawn_1();
    const struct {
        int32_t index;
        uint32_t result;
    } cases[] = {{0, 1}, {0, 1}, {1, 0}, {-1, 0}, {32, 0}, {100, 0}};
    // The counter is 1 here, so index 0 is accepted, and accepted again although its slot is
    // already 0. Index 1 was not handed out yet, and -1, 32 and 100 lie outside the 32 slots;
    // these return 0.
    for (const auto& c : cases) EXPECT_EQ(release(c.index), c.result) << c.index;
    EXPECT_EQ(slot(g::event_effect_slots, 0), 0u);
    EXPECT_EQ(count(), 1u);
}

TEST_F(EffectSlots, ClearKeepsTheCounterSoTheNextSpawnTakesTheNextIndex) {
    call(s60::reset_event_effect_table_address);
    spawn_1();
    spawn_1();
    call(s60::clear_event_effect_slots_address);
    EXPECT_EQ(slot(g::event_effect_slots, 0) | slot(g::event_effect_slots, 1), 0u);
    // Slots 0 and 1 are free again, yet the spawn gets index 2, because the index comes from the
    // counter and not from a search for a zero slot.
    EXPECT_EQ(spawn_1(), 1u);
    EXPECT_EQ(mem.u32(index_word), 2u);
    EXPECT_EQ(slot(g::event_effect_slots, 2), 1u);
}

TEST_F(EffectSlots, AClearedSlotEndsItsEffectOnTheNextFrame) {
    call(s60::reset_event_effect_table_address);
    spawn_1();
    world.frame();
    // Proves that the effect survives a frame while its slot is set; without this, the empty list
    // below could come from an effect that ended by itself.
    ASSERT_EQ(world.tasks().size(), 1u);
    release(0);
    world.frame();
    EXPECT_TRUE(world.tasks().empty());
}

TEST_F(EffectSlots, AFailedCreateLeavesTheTableTheCounterAndTheIndexWord) {
    call(s60::reset_event_effect_table_address);
    mem.write_u32(fx::effect_parent_word, 0);  // create_task finds no parent: no task
    // A marker that is not a valid index. Zero would not do, since a first successful spawn writes
    // 0 here.
    mem.write_u32(index_word, 0x5555);
    EXPECT_EQ(spawn_1(), 0u);
    EXPECT_EQ(spawn_2(), 0u);
    EXPECT_EQ(mem.u32(index_word), 0x5555u);
    EXPECT_EQ(count(), 0u);
    EXPECT_EQ(mem.u32(g::event_effect_slot_count_b), 0u);
    EXPECT_EQ(slot(g::event_effect_slots, 0), 0u);
}

TEST_F(EffectSlots, AThirtyThirdSpawnIsRefusedAndWritesNothing) {
    call(s60::reset_event_effect_table_address);
    for (uint32_t i = 0; i < 32; ++i) ASSERT_EQ(spawn_1(), 1u) << i;
    mem.write_u32(index_word, 0x5555);
    // Taken after the marker is written. The empty list of allowed ranges below then means that
    // the refused spawn may change nothing: no slot, counter, index word or task.
    const MemorySnapshot before(rdram());
    EXPECT_EQ(spawn_1(), 0u);
    EXPECT_EQ(unexpected(before, {}), "");
    EXPECT_EQ(count(), 32u);
}

TEST_F(EffectSlots, TableTwoCountsApartAndRegistersEachEffect) {
    const auto push = patched(velquora::section_285::push_effect_entry_address);
    call(s60::reset_event_effect_table_address);
    call(s60::reset_event_effect_table_b_address);
    // One spawn from table 1 first, so its counter stands at 1. The next call must still hand out
    // 0, which shows that the two tables count apart.
    spawn_1();
    EXPECT_EQ(spawn_2(), 1u);
    EXPECT_EQ(mem.u32(index_word), 0u);
    EXPECT_EQ(spawn_2(), 1u);
    EXPECT_EQ(mem.u32(index_word), 1u);
    EXPECT_EQ(mem.u32(g::event_effect_slot_count_b), 2u);
    EXPECT_EQ(slot(g::event_effect_slots_b, 1), 1u);
    ASSERT_EQ(push->calls().size(), 2u);
    EXPECT_EQ(push->calls()[0].a0, 2u);
    EXPECT_EQ(push->calls()[0].a1, 0u);
    uint32_t task = 0;
    // Three tasks are alive by now, one from table 1 and two from table 2. The descriptor word at
    // +0x10 tells them apart, and either of the table-2 tasks will do for the check.
    for (uint32_t t : world.tasks())
        if (mem.u32(t + 0x10) == 0x7113) task = t;  // the table-2 descriptor's
    ASSERT_NE(task, 0u);
    EXPECT_EQ(mem.u8(task + 0xB1) | mem.u8(task + 0xB2) | mem.u8(task + 0xB3), 0u);
    call(s60::clear_event_effect_slots_b_address);
    EXPECT_EQ(slot(g::event_effect_slots_b, 0) | slot(g::event_effect_slots_b, 1), 0u);
    // Clearing zeroes the slots but keeps the counter at 2, as with table 1; the reset further
    // down is what returns it to 0.
    EXPECT_EQ(mem.u32(g::event_effect_slot_count_b), 2u);
    EXPECT_EQ(slot(g::event_effect_slots, 0), 1u);  // table 1 untouched
    call(s60::reset_event_effect_table_b_address);
    EXPECT_EQ(mem.u32(g::event_effect_slot_count_b), 0u);
}

using EffectRandom = EffectTest;

TEST_F(EffectRandom, TheFirstValuesAfterTheSeed) {
    call(s60::seed_event_effect_random_address);
    EXPECT_EQ(mem.u32(g::event_effect_random_state), 1u);
    // From state 1 the step gives 1 x 0x5D588B65 + 1 = 0x5D588B66. The unit value is the top byte
    // of that new state over 255: 0x5D is 93, hence 93/255.
    EXPECT_EQ(call_u32(s60::next_event_effect_random_address), 0x5D588B66u);
    call(s60::seed_event_effect_random_address);
    EXPECT_EQ(call(s60::event_effect_random_unit_address).f0, 93.0f / 255.0f);
    EXPECT_EQ(mem.u32(g::event_effect_random_state), 0x5D588B66u);
    // The step is state x 0x5D588B65 + 1 modulo 2^32.
    mem.write_u32(g::event_effect_random_state, 0xFFFFFFFF);
    // 0xFFFFFFFF acts as -1, so the product is 2^32 - 0x5D588B65 = 0xA2A7749B, and adding 1 gives
    // the value expected here.
    EXPECT_EQ(call_u32(s60::next_event_effect_random_address), 0xA2A7749Cu);
}

TEST_F(EffectRandom, UnitsReachExactlyZeroAndOne) {
    // The states whose next step's top byte is 0, 255 and 128.
    const struct {
        uint32_t next;
        float unit;
    } cases[] = {{0x00123456, 0.0f}, {0xFF123456, 1.0f}, {0x80000000, 128.0f / 255.0f}};
    for (const auto& c : cases) {
        // The state before a step to c.next: (c.next - 1) x m^-1 modulo 2^32.
        uint32_t inverse = 1;
        // Newton's iteration for the inverse of an odd number modulo a power of two. The
        // multiplier ends in the bits 01, so the start value 1 is right in two bits, and each pass
        // doubles that: 4, 8, 16, 32 bits. Five passes are therefore more than enough.
        for (int i = 0; i < 5; ++i) inverse *= 2 - 0x5D588B65u * inverse;
        mem.write_u32(g::event_effect_random_state, (c.next - 1) * inverse);
        EXPECT_EQ(call(s60::event_effect_random_unit_address).f0, c.unit) << std::hex << c.next;
        // Confirms that the computed start state really stepped to the wanted value, so the unit
        // check above tested the intended top byte.
        EXPECT_EQ(mem.u32(g::event_effect_random_state), c.next);
    }
}

TEST_F(EffectRandom, TheThreeReseedEntriesSeed) {
    for (uint32_t address : {s60::reseed_event_effect_random_a_address, s60::reseed_event_effect_random_b_address,
                             s60::reseed_event_effect_random_c_address}) {
        // A state other than the seed, so that an entry which does nothing would leave 0x1234 and
        // fail.
        mem.write_u32(g::event_effect_random_state, 0x1234);
        call(address);
        EXPECT_EQ(mem.u32(g::event_effect_random_state), 1u) << std::hex << address;
    }
}

}  // namespace
