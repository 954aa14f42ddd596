// Actor slots and creation: the record filled from the type, the task in
// place or as a child, the side kinds, the scene kinds that make actors move,
// running out of slots and types, releasing and clearing slots, and the
// handlers that make a running task an actor of its own type.
#include "actor_fixture.h"

namespace actor_test {
namespace {

// The pad pointers expected at task +0x68: sides 0 and 2 get pad_a, sides 1 and 3 pad_b, and the
// other sides tried here controller_0.
constexpr uint32_t pad_a = 0x801BBC8C, pad_b = 0x801BBCAC, controller_0 = 0x80089474;

TEST_F(ActorTest, CreationFillsTheRecordFromTheTypeAndKeepsTheFullIdThere) {
    // Stale bytes, so the zeros checked at +0x9C and +0x9D below must have been written by
    // creation.
    mem.write_bytes(record_of(0) + 0x9C, {9, 9});
    // 0x1029 has the low 12 bits 0x029, which is type 41. The extra bit 0x1000 plays no part in
    // finding the type and survives only in the record.
    const uint32_t task = create(0x1029, 0, 4, 0x80171234, 0x2222);
    ASSERT_EQ(task, owner) << "flags 0: the owner itself";
    const uint32_t r = record_of(0);
    const uint32_t t = type_table + 32;  // type 41, the second record
    EXPECT_EQ(mem.u16(task + 0x36), 0x029u) << "the task keeps the low 12 bits";
    EXPECT_EQ(mem.u16(r + 0x0E), 0x1029u) << "the record keeps all 16";
    EXPECT_EQ(mem.u16(r + 0x0C), 5u);
    EXPECT_EQ(mem.u32(r + 0x04), mem.u32(t + 0x00));
    EXPECT_EQ(mem.u32(r + 0x10), 21u);
    EXPECT_EQ(mem.u32(r + 0x14), 31u);
    EXPECT_EQ(mem.u8(r + 0x75), 0x01u) << "the character number's low byte";
    EXPECT_EQ(mem.u16(r + 0x1A), 8u);
    EXPECT_EQ(mem.bytes(r + 0x1C, 12), mem.bytes(default_values, 12));
    EXPECT_EQ(mem.u8(r + 0x9C), 0u);
    EXPECT_EQ(mem.u8(r + 0x9D), 0u);
    EXPECT_EQ(mem.u16(r + 0x9E), 1u);
    EXPECT_EQ(mem.u16(r + 0xA0), 1u);
    EXPECT_EQ(mem.u8(r + 0x74), 4u);
    EXPECT_EQ(mem.u32(task + 0x5C), r);
    EXPECT_EQ(mem.u8(task + 0x60), 0u);
    EXPECT_EQ(mem.u8(task + 0x61), 0u);
    EXPECT_EQ(mem.u8(task + 0x63), 0u);
    EXPECT_EQ(mem.bytes(task + 0x4C, 3), (std::vector<uint8_t>{10, 18, 10}));
    EXPECT_EQ(mem.u32(task + 0x64), 0x80171234u);
    EXPECT_EQ(mem.u16(task + 0x70), 0x2222u);
    // The task now runs the init handler, while the handler given to create is kept apart at
    // +0x64.
    EXPECT_EQ(mem.u32(task + 0x1C), init_handler);
    EXPECT_EQ(mem.u8(in_use), 1u);
}

TEST_F(ActorTest, OtherNibblesMakeAChildWithTheDescriptorOfBitSevenAndAFailedChildTakesNoSlot) {
    // A low nibble of 1 in the flags makes a new task under the owner, where flags 0 turned the
    // owner itself into the actor.
    const uint32_t child = create(40, 0x01, 4);
    ASSERT_NE(child, 0u);
    EXPECT_NE(child, owner);
    EXPECT_EQ(mem.u32(child + 0x10), 0xC0u);
    EXPECT_EQ(mem.u32(child + 0x0C), owner) << "under the owner";
    EXPECT_EQ(mem.u32(child + 0x1C), 0x80170000u) << "the child runs its descriptor's handler";
    // 0x83 has bit 7 set and so takes the second descriptor, 0xC1 in place of 0xC0. The whole
    // flags byte is kept at +0x61.
    const uint32_t alt = create(40, 0x83, 4);
    EXPECT_EQ(mem.u32(alt + 0x10), 0xC1u);
    EXPECT_EQ(mem.u8(alt + 0x61), 0x83u);
    EXPECT_EQ(mem.u8(alt + 0x60), 1u);
    // Task pool exhausted: no task, no slot.
    uint32_t made = 0;
    while (testbench::call_guest(rdram(), &ctx, s6::create_task_address, {owner, 0x80100000u}).v0_u32() != 0) ++made;
    // Makes sure this loop really used up the pool; otherwise the failed creation below would
    // prove nothing about it.
    ASSERT_GT(made, 0u);
    EXPECT_EQ(create(40, 0x01, 4), 0u);
    // Slots 0 and 1 belong to the two children above, so slot 2 is the one a failed creation would
    // have left taken.
    EXPECT_EQ(mem.u8(in_use + 2), 0u);
}

TEST_F(ActorTest, TwentySlotsThenNoneAndAReleaseFreesExactlyThatSlot) {
    std::vector<uint32_t> tasks;
    // Flags 1 makes each actor a child, so one owner can carry all twenty, and the slots are
    // handed out in rising order from 0.
    for (uint32_t i = 0; i < 20; ++i) {
        tasks.push_back(create(40, 1, 4));
        ASSERT_NE(tasks.back(), 0u) << i;
        EXPECT_EQ(mem.u8(tasks.back() + 0x60), i);
    }
    EXPECT_EQ(create(40, 1, 4), 0u);
    // 255 is the answer for no free slot; valid numbers run from 0 to 19.
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::find_free_actor_slot_address).v0_u32(), 255u);
    // A mark in the record, so the zero check below shows that releasing wipes the record as well
    // as the in-use byte.
    mem.write_u32(record_of(7) + 0x40, 0xABCDEF01);
    testbench::call_guest(rdram(), &ctx, s11::release_actor_slot_address, {tasks[7]});
    EXPECT_EQ(mem.u8(in_use + 7), 0u);
    EXPECT_EQ(mem.bytes(record_of(7), record_size), std::vector<uint8_t>(record_size, 0)) << "zeroed";
    // Slot 7 is the only free one, so the next actor has to land there.
    const uint32_t again = create(40, 1, 4);
    EXPECT_EQ(mem.u8(again + 0x60), 7u);
}

TEST_F(ActorTest, AnUnknownTypeOrASlotNumberOfTwentyOrMoreChangesNothing) {
    const uint32_t handler = mem.u32(owner + 0x1C);
    EXPECT_EQ(create(999, 0, 4), 0u);
    EXPECT_EQ(mem.u32(owner + 0x1C), handler) << "the owner keeps its handler";
    EXPECT_EQ(mem.u8(in_use), 0u);
    // 0x7029 is cut to 0x029, type 41, which is the second row and so index 1. 0x2A, type 42, has
    // no row and gives 255.
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::find_actor_type_index_address, {0x7029u}).v0_u32(), 1u);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::find_actor_type_index_address, {0x2Au}).v0_u32(), 255u);

    // 20 is the first number past the last slot. Slot 19 is marked in use so that a release which
    // fell back to the last slot would show in the memory diff.
    mem.write_u8(owner + 0x60, 20);
    mem.write_u8(in_use + 19, 1);
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, s11::release_actor_slot_address, {owner});
    EXPECT_EQ(before.describe_unexpected({}, sp()), "");
}

TEST_F(ActorTest, ClearingTheSlotsLeavesTheRecordsStale) {
    const uint32_t task = create(41, 1, 4);
    mem.write_u32(record_of(0) + 0x40, 0xFEEDFACE);
    mem.write_u16(record_of(0) + 0x18, 0x1234);
    // Clearing resets the in-use bytes but not the records, unlike a release, which zeroes the
    // record too. The next actor in slot 0 therefore inherits whatever creation does not write,
    // here +0x18 and +0x40.
    testbench::call_guest(rdram(), &ctx, s11::clear_actor_slots_address);
    EXPECT_EQ(mem.u8(in_use), 0u);
    EXPECT_EQ(mem.u32(record_of(0) + 0x40), 0xFEEDFACEu);
    const uint32_t next = create(40, 1, 4);
    EXPECT_EQ(mem.u32(next + 0x5C), record_of(0));
    EXPECT_EQ(mem.u32(record_of(0) + 0x40), 0xFEEDFACEu) << "creation does not write it";
    EXPECT_EQ(mem.u16(record_of(0) + 0x18), 0x1234u);
    // The first task was not destroyed by the clearing, so the new actor gets a different task
    // even though it takes over the same record.
    EXPECT_NE(task, next);
}

// One row per side: task_a and task_b say which pair of game state pointers, task and record, must
// be published, and pad is the value expected at task +0x68.
struct SideCase {
    uint8_t side;
    bool task_a, task_b;
    uint32_t pad;
    uint32_t flags, mask;  // task +0x2C and +0x54 bits set
};

TEST_F(ActorTest, EachSideKindPublishesItsTaskAndRecordAndPicksItsPad) {
    mem.write_u16(game_state + 0x2C, 3);  // a scene kind without moving actors
    for (const SideCase& c : {SideCase{0, true, false, pad_a, 0x3E0, 0}, SideCase{1, false, true, pad_b, 0, 0x1E1},
                              SideCase{2, true, false, pad_a, 0, 0x1E1}, SideCase{3, false, true, pad_b, 0, 0x1E1},
                              SideCase{4, false, false, controller_0, 0, 0x1E1},
                              SideCase{7, false, false, controller_0, 0, 0x1E1}}) {
        // The rows share the game state, so pointers published by an earlier side would otherwise
        // pass for this one's.
        mem.write_u32(game_state + 0xDC, 0);
        mem.write_u32(game_state + 0xEC, 0);
        mem.write_u32(game_state + 0x444, 0);
        mem.write_u32(game_state + 0x448, 0);
        // Side 2 sets work flags on the owner, so each row needs a fresh one for the check on its
        // +0x2C to mean anything.
        const uint32_t owner_task = new_owner();
        owner = owner_task;
        const uint32_t task = create(40, 0x01, c.side);
        ASSERT_NE(task, 0u);
        const uint32_t record = mem.u32(task + 0x5C);
        EXPECT_EQ(mem.u32(game_state + 0xDC), c.task_a ? task : 0u) << int{c.side};
        EXPECT_EQ(mem.u32(game_state + 0x444), c.task_a ? record : 0u) << int{c.side};
        EXPECT_EQ(mem.u32(game_state + 0xEC), c.task_b ? task : 0u) << int{c.side};
        EXPECT_EQ(mem.u32(game_state + 0x448), c.task_b ? record : 0u) << int{c.side};
        EXPECT_EQ(mem.u32(task + 0x68), c.pad) << int{c.side};
        EXPECT_EQ(mem.u32(task + 0x2C), c.flags) << int{c.side};
        EXPECT_EQ(mem.u32(task + 0x54), c.mask) << int{c.side};
        EXPECT_EQ(mem.u32(owner_task + 0x2C), c.side == 2 ? 0x3E0u : 0u) << "side 2 marks the owner";
        testbench::call_guest(rdram(), &ctx, s11::clear_actor_slots_address);
    }
}

// Kinds 5, 10, 11 and 15 set the moving flags even with the byte at +0x3A0 zero. Kind 4 does so
// only when that byte is set, and kind 3 does not even then. The moving flags 0x3E0 include 0x40,
// the bit that gravity needs.
TEST_F(ActorTest, ActorsOtherThanSideAMoveByThemselvesInSomeSceneKinds) {
    mem.write_u8(game_state + 0x3A0, 0);
    for (const auto& [kind, byte, moving] : std::vector<std::tuple<uint16_t, uint8_t, bool>>{
             {5, 0, true}, {10, 0, true}, {11, 0, true}, {15, 0, true}, {4, 0, false}, {4, 1, true}, {3, 1, false}}) {
        mem.write_u16(game_state + 0x2C, kind);
        mem.write_u8(game_state + 0x3A0, byte);
        const uint32_t task = create(40, 0x01, 4);
        EXPECT_EQ(mem.u32(task + 0x2C) & 0x3E0, moving ? 0x3E0u : 0u) << "scene kind " << kind;
        testbench::call_guest(rdram(), &ctx, s11::clear_actor_slots_address);
    }
}

// The arguments carry junk in their upper bits to show the narrowing: 0xFFFF0028 becomes type 40,
// 0x301 becomes flags 1 and 0x104 becomes side 4.
TEST_F(ActorTest, TheDefaultEntryPassesDescriptorValue4096AndTheDefaultNextHandler) {
    const uint32_t task =
        testbench::call_guest(rdram(), &ctx, s11::create_actor_task_default_address, {owner, 0xFFFF0028u, 0x301u, 0x104u, 0u})
            .v0_u32();
    ASSERT_NE(task, 0u);
    EXPECT_EQ(mem.u16(task + 0x70), 4096u);
    EXPECT_EQ(mem.u32(task + 0x64), default_next);
    EXPECT_EQ(mem.u8(task + 0x61), 0x01u) << "the flags' low byte";
    EXPECT_EQ(mem.u8(mem.u32(task + 0x5C) + 0x74), 4u) << "the side's low byte";
    EXPECT_EQ(mem.u16(mem.u32(task + 0x5C) + 0x0E), 0x0028u);
}

TEST_F(ActorTest, DestroyingAnActorTaskReleasesItsSlotAndTheTypesPartValuesAreCopied) {
    const uint32_t task = create(41, 1, 4);
    const uint32_t out = 0x80380000;
    testbench::call_guest(rdram(), &ctx, s11::get_actor_type_part_values_address, {out, task});
    EXPECT_EQ(mem.bytes(out, 12), mem.bytes(part_values_a, 12));
    // Destroying the task must also give up its slot; no separate release call is made here.
    testbench::call_guest(rdram(), &ctx, s11::destroy_actor_task_address, {task});
    EXPECT_EQ(mem.u8(in_use), 0u);
    EXPECT_EQ(mem.u32(owner + 0x08), 0u) << "the child is gone from its owner";
}

TEST_F(ActorTest, TheBecomeActorHandlersMakeTheTaskAnActorOfItsOwnType) {
    struct Case {
        uint32_t handler;
        uint16_t scene_kind;
        uint8_t side;
        uint32_t next;
        uint32_t flags;  // task +0x2C after
    };
    // 0x8013BE20 appears twice because it picks its side by scene kind: side 1 in kind 10, side 3
    // in kind 3. Kind 10 is also one in which actors move by themselves, hence its 0x3E0. The side
    // 2 row ends with 0x3E0 as well, as side 2 marks the owner and here the task is turned into
    // the actor in place.
    for (const Case& c : {Case{0x8013BDD8, 3, 4, default_next, 0}, Case{0x8013BE20, 10, 1, default_next, 0x3E0},
                          Case{0x8013BE20, 3, 3, default_next, 0}, Case{0x8013BE9C, 3, 2, default_next, 0x3E0},
                          Case{0x8013BF04, 3, 0, fighter_next, 0x3E0}}) {
        mem.write_u16(game_state + 0x2C, c.scene_kind);
        const uint32_t task = new_owner();
        // These handlers get no type argument; they read it from the task's own +0x36, so it must
        // be set before the call.
        mem.write_u16(task + 0x36, 285);
        // Bit 0 is set beforehand to tell clearing the flags from adding to them. The common check
        // masks it out, and the first handler is then held to exactly zero.
        mem.write_u32(task + 0x2C, 0x1);
        testbench::call_guest(rdram(), &ctx, c.handler, {task, 0x8008DA88u});
        const uint32_t record = mem.u32(task + 0x5C);
        EXPECT_EQ(mem.u16(record + 0x0E), 285u) << std::hex << c.handler;
        EXPECT_EQ(mem.u8(record + 0x74), c.side) << std::hex << c.handler;
        EXPECT_EQ(mem.u32(task + 0x64), c.next) << std::hex << c.handler;
        EXPECT_EQ(mem.u32(task + 0x1C), init_handler);
        EXPECT_EQ(mem.u32(task + 0x2C) & ~0x1u, c.flags) << std::hex << c.handler;
        if (c.handler != 0x8013BDD8) {
            // +0x3E is the gravity divisor, so these actors fall with the step of 0.2 seen in the
            // motion tests.
            EXPECT_EQ(mem.u8(task + 0x3E), 5u);
            EXPECT_EQ(mem.u8(task + 0x4F), 1u);
        } else {
            EXPECT_EQ(mem.u32(task + 0x2C), 0u) << "kind 4 clears the work flags";
        }
        testbench::call_guest(rdram(), &ctx, s11::clear_actor_slots_address);
    }
}

}  // namespace
}  // namespace actor_test
