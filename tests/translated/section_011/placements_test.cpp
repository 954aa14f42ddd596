// Placements by slot and by id: emptying the slots and records, the free-slot
// searches, the lookups by id (hidden tasks, a failed creation's task 0), the
// dynamic ids and their wrap, adding live and saved placements with every
// refusal, removing them, and the accessors by id with their refusals.
#include "records_fixture.h"

namespace records_test {
namespace {

using Placements = RecordsTest;

// Filling the table with 0xAB first makes untouched bytes visible: bytes 0 to 9 of a slot must
// come back as 0, while bytes 10 and 11 must still hold 0xAB. A slot has its flags at 0, an extra
// byte at 1, the id at 2, the task address at 4, the type at 8 and the variant at 9.
TEST_F(Placements, ResetEmptiesEverySlotButItsLastTwoBytesAndRestartsTheIds) {
    for (uint32_t i = 0; i < 48 * 12; ++i) mem.write_u8(live_slots + i, 0xAB);
    mem.write_u16(next_id, 0x4444);
    mem.write_u16(ids_wrapped, 1);
    call(0x8014AD20, {}, {{live_slots, 48 * 12}, {next_id, 4}});
    EXPECT_EQ(mem.u16(next_id), 1);
    EXPECT_EQ(mem.u16(ids_wrapped), 0);
    for (uint32_t i = 0; i < 48; ++i) {
        EXPECT_EQ(mem.bytes(slot(i), 12), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB, 0xAB})) << i;
    }
}

TEST_F(Placements, ClearingTheSavedRecordsZeroesTheWholeBlock) {
    // The low byte of i | 1 is never zero (0 gives 1, 254 gives 255, 256 gives 1 again), so a byte
    // that the call skipped cannot pass as a cleared one.
    for (uint32_t i = 0; i < 512; ++i) mem.write_u8(saved_records + i, static_cast<uint8_t>(i | 1));
    call(0x8014AC60, {}, {{saved_records, 512}});
    for (uint32_t i = 0; i < 512; ++i) ASSERT_EQ(mem.u8(saved_records + i), 0) << i;
}

TEST_F(Placements, TheFreeSearchesAnswerTheFirstRecordWithoutFlagOne) {
    for (uint32_t i = 0; i < 5; ++i) put_slot(i, 0xFF, 0, 0);
    // 0xFE holds all the flag bits except 0x01. A search that wanted the flags to be zero would
    // pass over slot 5, so the answer shows that bit 0x01 alone decides.
    put_slot(5, 0xFE, 0, 0);
    EXPECT_EQ(call(0x8014B670, {}, {}).v0_u32(), slot(5)) << "any flags but 0x01 count as free";
    for (uint32_t i = 0; i < 48; ++i) put_slot(i, 0x01, 0, 0);
    EXPECT_EQ(call(0x8014B670, {}, {}).v0, 0u) << "all 48 in use";

    // The ten values follow the record's own order: flags, extra byte, x, y, z, angle, id, type,
    // variant, area. Flags 0x03 include 0x01, so record 0 is in use and the search must move on to
    // record 1.
    put_saved(0, {0x03, 0, 0, 0, 0, 0, 0x8000, 0, 0, 0});
    EXPECT_EQ(call(0x8014B5E8, {}, {}).v0_u32(), record(1));
    for (uint32_t i = 0; i < 32; ++i) mem.write_u8(record(i), 0x01);
    EXPECT_EQ(call(0x8014B5E8, {}, {}).v0, 0u) << "all 32 in use";
}

TEST_F(Placements, FindLiveSkipsFreeSlotsAndHiddenTasks) {
    // The last argument is the task's flag halfword, kept at task + 0xA8. 0x0004 is the hiding bit
    // and 0xFFFB is every bit but that one, so the second task shows that no other flag hides a
    // placement.
    const uint32_t hidden = put_task(0, 0, 0, 0, 0, 0x0004);
    const uint32_t shown = put_task(1, 0, 0, 0, 0, 0xFFFB);
    put_slot(0, 0x00, 0x8123, shown);   // free
    put_slot(1, 0x01, 0x8123, hidden);  // hidden from every lookup by id
    put_slot(2, 0x01, 0x8123, shown);
    // Slots 0 and 1 hold the same id and come first, so answering slot 2 means that the search
    // goes on after a match that is free or hidden.
    EXPECT_EQ(call(0x8014B7CC, {uint32_t{0xFFFF8123}}, {}).v0_u32(), slot(2)) << "the low 16 bits are the id";
    EXPECT_EQ(call(0x8014B7CC, {uint32_t{0x8124}}, {}).v0, 0u);
}

// The game reads a failed creation's task flags at guest 0x800000A8.
TEST_F(Placements, ASlotWithTaskZeroIsTestedAgainstTheHalfwordAt800000A8) {
    put_slot(0, 0x01, 0x0042, 0);
    // A task address of 0 plus the flag offset 0xA8 lands on this halfword. With bit 0x0004 set
    // there, the slot counts as hidden although its id matches; with the bit clear, the same slot
    // is found.
    mem.write_u16(null_task_flags, 0x0004);
    EXPECT_EQ(call(0x8014B7CC, {uint32_t{0x42}}, {}).v0, 0u);
    mem.write_u16(null_task_flags, 0x0000);
    EXPECT_EQ(call(0x8014B7CC, {uint32_t{0x42}}, {}).v0_u32(), slot(0));
}

TEST_F(Placements, FindSavedAnswersPersistentIdsInAnyArea) {
    // Record 3 is in use and holds exactly the id asked for below, yet the answer is 0: an id
    // under 0x8000 is refused whatever the records hold. Record 4 carries the same id as record 5
    // but lacks flag 0x01, so it must be skipped.
    put_saved(3, {0x01, 0, 0, 0, 0, 0, 0x7FFF, 0, 0, 9});
    put_saved(4, {0x02, 0, 0, 0, 0, 0, 0x8001, 0, 0, 9});  // not in use
    put_saved(5, {0x01, 0, 0, 0, 0, 0, 0x8001, 0, 0, 77});
    EXPECT_EQ(call(0x8014B6F8, {uint32_t{0x7FFF}}, {}).v0, 0u) << "dynamic ids have no record";
    EXPECT_EQ(call(0x8014B6F8, {uint32_t{0x8001}}, {}).v0_u32(), record(5));
    EXPECT_EQ(call(0x8014B6F8, {uint32_t{0x8002}}, {}).v0, 0u);
}

TEST_F(Placements, DynamicIdsCountFromOneThenWrapSkippingIdsInUse) {
    // The reset puts the counter at 1 and clears the wrap mark, which the exact ids below depend
    // on.
    call(0x8014AD20, {}, {{live_slots, 48 * 12}, {next_id, 4}});
    for (uint32_t expected : {1u, 2u, 3u}) EXPECT_EQ(call(0x8014B518, {}, {{next_id, 4}}).v0, expected);

    mem.write_u16(next_id, 0x80F6);
    EXPECT_EQ(call(0x8014B518, {}, {{next_id, 4}}).v0, 0x80F6u) << "the last id before the wrap";
    EXPECT_EQ(mem.u16(ids_wrapped), 0);
    // The counter now stands past 0x80F6, so the next call starts again from 1. Id 1 is in use in
    // slot 7 and id 2 in slot 3, so both are skipped; id 3 belongs only to a free slot, so it is
    // handed out and the counter moves to 4.
    put_slot(7, 0x01, 1, 0);
    put_slot(3, 0x01, 2, 0);
    put_slot(9, 0x00, 3, 0);  // free: its id does not count
    EXPECT_EQ(call(0x8014B518, {}, {{next_id, 4}}).v0, 3u);
    EXPECT_EQ(mem.u16(ids_wrapped), 1);
    EXPECT_EQ(mem.u16(next_id), 4);
    mem.write_u16(next_id, 0x9000);
    EXPECT_EQ(call(0x8014B518, {}, {{next_id, 4}}).v0, 0x9000u) << "no bound after the wrap";
}

// Adding needs the two creators replaced by fakes, whose recorded calls show what would have been
// created, and an empty table, so that the first placement goes to slot 0 and the first dynamic id
// is 1. The base SetUp runs before both steps.
class AddLive : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        install_task_creators();
        call(0x8014AD20, {}, {{live_slots, 48 * 12}, {next_id, 4}});
    }
    // Adds at a fixed position, so that tests vary only what they check. Both add routines take
    // the same arguments, and the ranges cover the slots, the id counter and eight tasks of 0xB4
    // bytes each.
    testbench::CallResult add(uint32_t address, uint32_t id, uint32_t type, uint32_t variant, uint32_t angle = 0x40) {
        return call(address, {F32{1.5f}, F32{-2.25f}, F32{96.0f}, angle, id, type, variant},
                    {{live_slots, 48 * 12}, {next_id, 4}, {placement_tasks, 0xB4 * 8}});
    }
};

TEST_F(AddLive, APlainPlacementGetsASlotAndATaskFromThePlainCreator) {
    // The arguments are wider than the fields on purpose: variant 0x10003 must arrive as 3 and
    // angle 0x1C000 as 0xC000, which is negative as a signed halfword. An id from 0x8000 up is
    // kept as given.
    const auto r = add(0x8014ADB4, 0x8055, 45, 0x10003, 0x1C000);
    EXPECT_EQ(r.v0, 0x8055u);
    EXPECT_EQ(mem.bytes(slot(0), 4), (std::vector<uint8_t>{0x01, 0x00, 0x80, 0x55}));
    EXPECT_EQ(mem.u32(slot(0) + 4), placement_tasks);
    EXPECT_EQ(mem.u8(slot(0) + 8), 45);
    EXPECT_EQ(mem.u8(slot(0) + 9), 3);
    ASSERT_EQ(plain_creator->calls().size(), 1u);
    ASSERT_TRUE(staged_creator->calls().empty());
    // The creator's first two floats travel in f12 and f14, the third as raw bits in a2 and the
    // angle in a3. The slot address, the type and the variant follow on the stack.
    const testbench::RecordedCall& c = plain_creator->calls()[0];
    EXPECT_EQ(c.f12, 1.5f);
    EXPECT_EQ(c.f14, -2.25f);
    EXPECT_EQ(c.a2, 0x42C00000u) << "z as float bits";
    EXPECT_EQ(c.a3, 0xFFFFC000u) << "the angle's low 16 bits, sign-extended";
    EXPECT_EQ(c.stack[0], slot(0));
    EXPECT_EQ(c.stack[1], 45u);
    EXPECT_EQ(c.stack[2], 3u) << "the variant's 16 bits";
}

TEST_F(AddLive, AStagedPlacementStartsWithFlags3AndUsesTheStagedCreator) {
    put_slot(0, 0x01, 0x0001, 0);  // in use: the next one is slot 1
    mem.write_u16(next_id, 7);
    // 0x0123 is below 0x8000, so it is not used as the id but only asks for a dynamic one. The
    // returned value is therefore the one way for the caller to learn the id.
    EXPECT_EQ(add(0x8014AEF4, 0x0123, 2, 2).v0, 7u) << "a dynamic id comes from the counter";
    EXPECT_EQ(mem.u8(slot(1)), 0x03);
    EXPECT_EQ(mem.u16(slot(1) + 2), 7);
    ASSERT_EQ(staged_creator->calls().size(), 1u);
    EXPECT_TRUE(plain_creator->calls().empty());
}

// One add call that must be refused. Each case breaks a single rule and keeps the other arguments
// acceptable, so a failure points to the check that is wrong.
struct Refusal {
    const char* name;
    uint32_t address, id, type, variant;
};
// GoogleTest prints a parameter through this operator, so a failing case shows its name and not
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Refusal& r) { return os << r.name; }

class AddLiveRefusals : public AddLive, public ::testing::WithParamInterface<Refusal> {};

TEST_P(AddLiveRefusals, ReturnZeroAndMakeNothing) {
    const Refusal& r = GetParam();
    EXPECT_EQ(add(r.address, r.id, r.type, r.variant).v0, 0u);
    // The table was just reset, so slot 0 is the one an accepted add would have taken. Its zero
    // flags show that a refusal leaves no slot in use.
    EXPECT_EQ(mem.u8(slot(0)), 0);
    EXPECT_TRUE(plain_creator->calls().empty());
    EXPECT_TRUE(staged_creator->calls().empty());
}

// Types stop at 45 and only the low byte is tested: 0x12E has the low byte 0x2E, which is 46. The
// variant limit depends on the routine, with 3 the highest for a plain placement and 2 for a
// staged one.
const Refusal kRefusals[] = {
    {"type_46", 0x8014ADB4, 0x8000, 46, 0},
    {"type_low_byte_46", 0x8014ADB4, 0x8000, 0x12E, 0},
    {"plain_variant_4", 0x8014ADB4, 0x8000, 0, 4},
    {"staged_variant_3", 0x8014AEF4, 0x8000, 0, 3},
};
INSTANTIATE_TEST_SUITE_P(Cases, AddLiveRefusals, ::testing::ValuesIn(kRefusals));

TEST_F(AddLive, APersistentIdAlreadyLiveOrSavedInAnyAreaIsRefused) {
    put_slot(5, 0x01, 0x8100, put_task(6, 0, 0, 0));
    EXPECT_EQ(add(0x8014ADB4, 0x8100, 1, 0).v0, 0u) << "live";
    put_saved(9, {0x01, 0, 0, 0, 0, 0, 0x8200, 0, 0, 1234});
    EXPECT_EQ(add(0x8014AEF4, 0x8200, 1, 0).v0, 0u) << "saved for another area";
    EXPECT_TRUE(plain_creator->calls().empty());
    EXPECT_TRUE(staged_creator->calls().empty());

    // Setting bit 0x0004 in task 6 makes the lookup by id miss slot 5, and no saved record holds
    // 0x8100, so neither duplicate check objects. The new placement takes slot 0, the first free
    // one.
    mem.write_u16(placement_tasks + 0xB4 * 6 + 0xA8, 0x0004);  // the live one hidden: the id can be added again
    EXPECT_EQ(add(0x8014ADB4, 0x8100, 1, 0).v0, 0x8100u);
    EXPECT_EQ(mem.u16(slot(0) + 2), 0x8100) << "a second slot with the same id";
}

TEST_F(AddLive, AFullTableIsRefusedAndAFailedCreationKeepsTheSlotWithTaskZero) {
    // The ids run from 100 to 147, so none equals 0x8001 and the refusal can only come from the
    // full table.
    for (uint32_t i = 0; i < 48; ++i) put_slot(i, 0x01, static_cast<uint16_t>(100 + i), 0);
    EXPECT_EQ(add(0x8014ADB4, 0x8001, 0, 0).v0, 0u);
    EXPECT_TRUE(plain_creator->calls().empty());

    mem.write_u8(slot(20), 0x00);
    // r2 is the register that carries the return value, so this creator reports failure. The add
    // then returns 0 as a refusal does, but the slot stays taken with its id, so a 0 does not
    // prove that the table is unchanged.
    plain_creator->on_call([](uint8_t*, zephr_context* c) { c->r2 = 0; });
    EXPECT_EQ(add(0x8014ADB4, 0x8001, 0, 0).v0, 0u);
    EXPECT_EQ(mem.u8(slot(20)), 0x01) << "still in use";
    EXPECT_EQ(mem.u16(slot(20) + 2), 0x8001);
    EXPECT_EQ(mem.u32(slot(20) + 4), 0u);
}

TEST_F(Placements, RemovingEmptiesTheSlotReplacesItsTaskAndFreesItsSavedRecord) {
    testbench::RecordingFake replace(replace_task);
    const uint32_t task = put_task(0, 0, 0, 0);
    put_slot(4, 0x0F, 0x8400, task);
    put_saved(2, {0x05, 0, 0, 0, 0, 0, 0x8400, 0, 0, 3});
    // Only the flag byte of the slot and of the record is listed as written: clearing it is enough
    // to free them, and the other fields keep their old values.
    EXPECT_EQ(call(0x8014B034, {uint32_t{0x8400}, uint32_t{0x12345}}, {{slot(4), 1}, {record(2), 1}}).v0, 1u);
    EXPECT_EQ(mem.u8(slot(4)), 0);
    EXPECT_EQ(mem.u8(record(2)), 0);
    ASSERT_EQ(replace.calls().size(), 1u);
    EXPECT_EQ(replace.calls()[0].a0, task);
    EXPECT_EQ(replace.calls()[0].a1, 0x2345u) << "the value's low 16 bits";

    // With task 0 the removal still succeeds and skips the replacement call. The second removal of
    // id 9 then returns 0, because the slot's flags were cleared.
    put_slot(6, 0x01, 0x0009, 0);
    EXPECT_EQ(call(0x8014B034, {uint32_t{9}, uint32_t{0}}, {{slot(6), 1}}).v0, 1u);
    EXPECT_EQ(replace.calls().size(), 1u) << "no task to replace";
    EXPECT_EQ(call(0x8014B034, {uint32_t{9}, uint32_t{0}}, {}).v0, 0u) << "gone";
}

TEST_F(Placements, ASavedRecordKeepsTruncatedCoordinatesAndTheGivenFields) {
    // Every integer here except the id has bits above its field. Coordinates are cut toward zero,
    // not rounded: -3.7 gives -3, 5.9 gives 5 and -0.5 gives 0. Flags 0x1C4 keep the low byte 0xC4
    // and gain 0x01, giving 0xC5; area 0x10042 becomes 0x0042.
    const std::vector<testbench::GuestArg> args{F32{-3.7f}, F32{5.9f}, F32{-0.5f}, uint32_t{0x1F123}, uint32_t{0x8777},
                                                uint32_t{0x145}, uint32_t{0x1234}, uint32_t{0x10042}, uint32_t{0x1C4},
                                                uint32_t{0x2A5}};
    EXPECT_EQ(call(0x8014B0BC, args, {{record(0), 16}}).v0, 1u);
    EXPECT_EQ(mem.bytes(record(0), 16), (std::vector<uint8_t>{0xC5, 0xA5, 0xFF, 0xFD, 0x00, 0x05, 0x00, 0x00, 0xF1,
                                                              0x23, 0x87, 0x77, 0x45, 0x34, 0x00, 0x42}))
        << "flags | 1, extra, x -3, y 5, z 0, angle, id, type, variant low byte, area";
    EXPECT_EQ(call(0x8014B0BC, args, {}).v0, 0u) << "the id has a record";

    // Index 4 is the id and index 8 the flags. A new id is needed because 0x8777 already has a
    // record, and that record is also why this one goes to record 1.
    std::vector<testbench::GuestArg> staged = args;
    staged[4] = uint32_t{0x8778};
    staged[8] = uint32_t{0x40};
    EXPECT_EQ(call(0x8014B1A4, staged, {{record(1), 16}}).v0, 1u);
    EXPECT_EQ(mem.u8(record(1)), 0x43) << "flags | 3";

    staged[4] = uint32_t{0x7FFF};
    EXPECT_EQ(call(0x8014B1A4, staged, {}).v0, 0u) << "dynamic ids are not saved";
    for (uint32_t i = 0; i < 32; ++i) mem.write_u8(record(i), 0x01);
    // 0x8900 is persistent and was not saved above, so only the lack of a free record can refuse
    // it.
    staged[4] = uint32_t{0x8900};
    EXPECT_EQ(call(0x8014B0BC, staged, {}).v0, 0u) << "all 32 in use";
}

// Three placements cover the cases that the accessors tell apart: id 0x33 is plain with a task,
// 0x8044 is staged with the same task, and 0x55 is staged (flag 0x02) but has task 0.
class ById : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        task = put_task(0, 11.0f, -12.5f, 13.25f, -300);
        put_slot(3, 0x01, 0x0033, task, 21, 2, 0x5C);
        put_slot(4, 0x03, 0x8044, task, 22, 1, 0x6D);
        put_slot(5, 0x03, 0x0055, 0, 23, 2);
    }
    uint32_t task = 0;
};

// A setter, its getter and the offset in the slot of the byte that both work on, so that one test
// body serves all three fields.
struct ByteField {
    const char* name;
    uint32_t set, get, offset;
};
std::ostream& operator<<(std::ostream& os, const ByteField& f) { return os << f.name; }
class SlotBytes : public ById, public ::testing::WithParamInterface<ByteField> {};

TEST_P(SlotBytes, SetAndGetByIdWithTheirRefusals) {
    const ByteField& f = GetParam();
    // Only the low byte of 0x1C7 is stored. 0xC7 still contains bit 0x01, which matters when the
    // field is the flags: without it the slot would become free and the getter could no longer
    // find the id.
    EXPECT_EQ(call(f.set, {uint32_t{0x33}, uint32_t{0x1C7}}, {{slot(3) + f.offset, 1}}).v0, 1u);
    EXPECT_EQ(mem.u8(slot(3) + f.offset), 0xC7);
    EXPECT_EQ(call(f.get, {uint32_t{0x33}}, {}).v0, 0xC7u);
    EXPECT_EQ(call(f.set, {uint32_t{0x34}, uint32_t{1}}, {}).v0, 0u);
    // The getter reports a missing placement as 0xFF00, which no stored byte can equal, so callers
    // can tell it from a real 0 or 0xFF.
    EXPECT_EQ(call(f.get, {uint32_t{0x34}}, {}).v0, 0xFF00u);
    mem.write_u16(task + 0xA8, 0x0004);
    EXPECT_EQ(call(f.get, {uint32_t{0x33}}, {}).v0, 0xFF00u) << "a hidden task hides its placement";
    EXPECT_EQ(call(f.set, {uint32_t{0x33}, uint32_t{1}}, {}).v0, 0u);
}

const ByteField kByteFields[] = {
    {"extra_byte", 0x8014B28C, 0x8014B2CC, 1},
    {"flags", 0x8014B2FC, 0x8014B33C, 0},
    {"type", 0x8014B3B0, 0x8014B3F0, 8},
};
INSTANTIATE_TEST_SUITE_P(Fields, SlotBytes, ::testing::ValuesIn(kByteFields));

TEST_F(ById, MarkingSetsFlag10) {
    EXPECT_EQ(call(0x8014B36C, {uint32_t{0x8044}}, {{slot(4), 1}}).v0, 1u);
    // Flag 0x10 is added to the 0x03 already there; the in-use and staged bits must survive.
    EXPECT_EQ(mem.u8(slot(4)), 0x13);
    EXPECT_EQ(call(0x8014B36C, {uint32_t{0x8045}}, {}).v0, 0u);
}

TEST_F(ById, PositionsMoveThroughTheTaskAndNeedOne) {
    const uint32_t out = 0x80400000;
    // The 0xEE fill shows where the write ends: three floats and the angle halfword take 14 bytes,
    // so the last two must stay as they were.
    mem.write_words(out, {0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE});
    EXPECT_EQ(call(0x8014B4A0, {uint32_t{0x33}, out}, {{out, 14}}).v0, 1u);
    EXPECT_EQ(mem.f32(out), 11.0f);
    EXPECT_EQ(mem.f32(out + 4), -12.5f);
    EXPECT_EQ(mem.f32(out + 8), 13.25f);
    EXPECT_EQ(mem.s16(out + 12), -300);
    EXPECT_EQ(mem.u16(out + 14), 0xEEEE) << "14 bytes only";

    // Floats after an integer travel as their bits in a1..a3; the angle is the stack word.
    const std::vector<testbench::GuestArg> move{uint32_t{0x33}, F32{1.0f}, F32{2.0f}, F32{3.0f}, uint32_t{0x2ABCD}};
    EXPECT_EQ(call(0x8014B420, move, {{task + 0x90, 14}}).v0, 1u);
    EXPECT_EQ(mem.f32(task + 0x90), 1.0f);
    EXPECT_EQ(mem.f32(task + 0x94), 2.0f);
    EXPECT_EQ(mem.f32(task + 0x98), 3.0f);
    EXPECT_EQ(mem.u16(task + 0x9C), 0xABCD) << "the angle's low 16 bits";
    // The same call with the floats given as raw words: 0x40800000 is 4.0, 0x40A00000 is 5.0 and
    // 0x40C00000 is 6.0. Both forms must reach the task alike.
    std::vector<testbench::GuestArg> words{uint32_t{0x33}, uint32_t{0x40800000}, uint32_t{0x40A00000},
                                           uint32_t{0x40C00000}, uint32_t{0x0123}};
    EXPECT_EQ(call(0x8014B420, words, {{task + 0x90, 14}}).v0, 1u);
    EXPECT_EQ(mem.f32(task + 0x90), 4.0f);
    EXPECT_EQ(mem.f32(task + 0x98), 6.0f);
    EXPECT_EQ(mem.u16(task + 0x9C), 0x0123);

    words[0] = uint32_t{0x55};  // found, but its task is 0
    EXPECT_EQ(call(0x8014B420, words, {}).v0, 0u);
    EXPECT_EQ(call(0x8014B4A0, {uint32_t{0x55}, out}, {}).v0, 0u);
    EXPECT_EQ(call(0x8014B4A0, {uint32_t{0x56}, out}, {}).v0, 0u);
}

TEST_F(ById, TheFlagTestsAnswerOneOnlyWithEveryBit) {
    EXPECT_EQ(call(0x8014C068, {uint32_t{0x8044}}, {}).v0, 1u);
    EXPECT_EQ(call(0x8014C068, {uint32_t{0x33}}, {}).v0, 0u);
    EXPECT_EQ(call(0x8014C068, {uint32_t{0x99}}, {}).v0, 0u);
    // All the values keep bit 0x01 so that the slot stays findable. 0x07 passes only the first
    // test, 0x0B only the second and 0x0F both; 0x03 and 0x05 pass neither, and 0x05 shows that
    // 0x04 without 0x02 is not enough.
    for (uint8_t flags : {0x03, 0x07, 0x0B, 0x0F, 0x05}) {
        mem.write_u8(slot(4), flags);
        EXPECT_EQ(call(0x8014C0A8, {uint32_t{0x8044}}, {}).v0, (flags & 0x06) == 0x06 ? 1u : 0u) << int{flags};
        EXPECT_EQ(call(0x8014C0F0, {uint32_t{0x8044}}, {}).v0, (flags & 0x0A) == 0x0A ? 1u : 0u) << int{flags};
    }
}

TEST_F(ById, StageCallsGoToTheOverlayOnlyForAStagedPlacementWithATask) {
    testbench::RecordingFake start(start_stage), finish(finish_stage);
    // The two answers differ so that each can be traced to its own fake. A 0 is also what a
    // refusal returns, so the recorded call is what shows that finish was reached.
    start.script_returns({1});
    finish.script_returns({0});
    EXPECT_EQ(call(0x8014C138, {uint32_t{0x8044}}, {}).v0, 1u);
    EXPECT_EQ(call(0x8014C194, {uint32_t{0x8044}}, {}).v0, 0u) << "the overlay's answer";
    ASSERT_EQ(start.calls().size(), 1u);
    ASSERT_EQ(finish.calls().size(), 1u);
    EXPECT_EQ(start.calls()[0].a0, task);
    EXPECT_EQ(finish.calls()[0].a0, task);
    for (uint32_t id : {0x33u, 0x55u, 0x99u}) {  // not staged, task 0, not found
        EXPECT_EQ(call(0x8014C138, {id}, {}).v0, 0u) << id;
        EXPECT_EQ(call(0x8014C194, {id}, {}).v0, 0u) << id;
    }
    EXPECT_EQ(start.calls().size(), 1u);
    EXPECT_EQ(finish.calls().size(), 1u);
}

TEST_F(ById, TheVariantAndTaskFlag8NeedAStagedPlacementWithATask) {
    EXPECT_EQ(call(0x8014C1F0, {uint32_t{0x8044}}, {}).v0, 1u);
    for (uint32_t id : {0x33u, 0x55u, 0x99u}) EXPECT_EQ(call(0x8014C1F0, {id}, {}).v0, 0xFF00u) << id;

    // 0x0011 with 0x0008 added is 0x0019, and the other bits stay. The routine returns 0 on
    // success as well as on refusal, so only the halfword shows whether it acted.
    mem.write_u16(task + 0xA8, 0x0011);
    EXPECT_EQ(call(0x8014C23C, {uint32_t{0x8044}}, {{task + 0xA8, 2}}).v0, 0u);
    EXPECT_EQ(mem.u16(task + 0xA8), 0x0019);
    for (uint32_t id : {0x33u, 0x55u, 0x99u}) EXPECT_EQ(call(0x8014C23C, {id}, {}).v0, 0u) << id;
}

TEST_F(Placements, TheSavedBlockIsItsAddressAndSize) {
    EXPECT_EQ(call(0x8014C294, {}, {}).v0_u32(), 0x801BED38u);
    // 512 bytes are 32 records of 16 bytes, the same size that the clearing call covers.
    EXPECT_EQ(call(0x8014C2A0, {}, {}).v0, 512u);
}

}  // namespace
}  // namespace records_test
