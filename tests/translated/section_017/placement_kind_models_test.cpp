// The placement kinds' model set-up: each of the 38 routines gives the
// placement task its model object with its own bank entry and uniform scale,
// 2 units above the placement.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <ostream>

#include "section17_rig.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

using namespace section17_rig;
namespace task = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;

constexpr uint32_t model_object_descriptor = 0x80164F40;
constexpr uint32_t display_address = 0x8017AD28;

// One row for each routine. The scale_word field is an address, not a value, so a test reads the
// expected scale from guest memory after the fixture has filled it.
struct ModelRow {
    uint32_t address;
    uint32_t bank;
    uint32_t entry;
    uint32_t scale_word;
};
// GoogleTest prints a failing parameter through this operator, so a failure names the routine by
// its hex address instead of dumping the row's bytes.
std::ostream& operator<<(std::ostream& os, const ModelRow& r) { return os << std::hex << r.address; }

// Routine addresses step by 0xF0 and scale words by 4, both in row order: row 37 is 0x801FF9C0 +
// 37 * 0xF0 = 0x80201C70 with word 0x8021955C + 37 * 4 = 0x802195F0. Bank and entry follow no such
// rule; banks 532 and 533 alternate, for example, and some entries go up by two. A row added here
// also needs the loop bound of 38 in SetUp raised, or its scale word is not filled.
const ModelRow kModels[] = {
    {0x801FF9C0, 527, 0, 0x8021955C}, {0x801FFAB0, 527, 1, 0x80219560}, {0x801FFBA0, 527, 2, 0x80219564},
    {0x801FFC90, 527, 3, 0x80219568}, {0x801FFD80, 528, 0, 0x8021956C}, {0x801FFE70, 528, 1, 0x80219570},
    {0x801FFF60, 528, 2, 0x80219574}, {0x80200050, 528, 3, 0x80219578}, {0x80200140, 529, 0, 0x8021957C},
    {0x80200230, 529, 1, 0x80219580}, {0x80200320, 529, 2, 0x80219584}, {0x80200410, 529, 3, 0x80219588},
    {0x80200500, 530, 0, 0x8021958C}, {0x802005F0, 530, 2, 0x80219590}, {0x802006E0, 530, 4, 0x80219594},
    {0x802007D0, 531, 0, 0x80219598}, {0x802008C0, 531, 2, 0x8021959C}, {0x802009B0, 531, 4, 0x802195A0},
    {0x80200AA0, 531, 6, 0x802195A4}, {0x80200B90, 532, 0, 0x802195A8}, {0x80200C80, 533, 0, 0x802195AC},
    {0x80200D70, 532, 1, 0x802195B0}, {0x80200E60, 533, 1, 0x802195B4}, {0x80200F50, 532, 2, 0x802195B8},
    {0x80201040, 533, 2, 0x802195BC}, {0x80201130, 532, 3, 0x802195C0}, {0x80201220, 533, 3, 0x802195C4},
    {0x80201310, 532, 4, 0x802195C8}, {0x80201400, 533, 4, 0x802195CC}, {0x802014F0, 534, 0, 0x802195D0},
    {0x802015E0, 534, 2, 0x802195D4}, {0x802016D0, 534, 4, 0x802195D8}, {0x802017C0, 535, 0, 0x802195DC},
    {0x802018B0, 535, 2, 0x802195E0}, {0x802019A0, 536, 0, 0x802195E4}, {0x80201A90, 536, 1, 0x802195E8},
    {0x80201B80, 536, 2, 0x802195EC}, {0x80201C70, 539, 0, 0x802195F0},
};

class PlacementKindModel : public Section17Test {
protected:
    void SetUp() override {
        // The base set-up has to run first: it builds the task and object pools that
        // make_placement draws on.
        Section17Test::SetUp();
        // The model object: kind 12 keeps its kind record at +0x30; its set-up routine is the drawing code's.
        mem.write_u32(model_object_descriptor + 0x0, 0x0527);
        mem.write_u32(model_object_descriptor + 0x4, 0x20);
        mem.write_u16(model_object_descriptor + 0x8, 0x0001);
        mem.write_u16(model_object_descriptor + 0xA, 12);
        mem.write_u32(model_object_descriptor + 0xC, 0);
        small_setup_ = std::make_unique<testbench::RecordingFake>(testbench::SectionAddress{6, 0x8000BAD8});
        // The bank entry routine is replaced by a recording patch, so the tests check the
        // arguments it was given and need no bank data in memory.
        bank_entry_ = std::make_unique<testbench::PatchedEntryFake>(
            0x8012C89C, velquora::section_11::set_indexed_object_bank_entry);
        bank_entry_->script_returns({}, 1);
        // Distinct scale words, none a multiple of another.
        for (uint32_t i = 0; i < 38; ++i) mem.write_f32(0x8021955C + 4 * i, 0.5f + 0.03125f * static_cast<float>(i));
        // Created last, so that it already exists when a test takes its memory snapshot and its
        // creation never counts as a change.
        placement = make_placement();
    }
    void TearDown() override {
        // The fakes are released in the reverse order of their creation, and before the base class
        // takes down the memory and sections they belong to.
        bank_entry_.reset();
        small_setup_.reset();
        Section17Test::TearDown();
    }
    // Builds the task the routines work on. The descriptor's five words are id, priority, zero,
    // state handler, zero; the handler is 0, which lets a test prove that a routine installs none.
    // The fields written afterwards are the inputs: position at +0x90 to +0x98, a halfword at
    // +0x9C that must reappear in the object's record, and flags at +0xA8.
    uint32_t make_placement() {
        mem.write_words(0x80541000, {0x0901, 3, 0, 0, 0});
        const uint32_t t = call_u32(velquora::section_6::create_root_task_address, {uint32_t{0x80541000}});
        EXPECT_NE(t, 0u);
        // These coordinates, and -7.25 + 2.0 = -5.25, are exact in binary floating point, so the
        // tests can compare with plain equality.
        mem.write_f32(t + 0x90, 12.5f);
        mem.write_f32(t + 0x94, -7.25f);
        mem.write_f32(t + 0x98, 300.75f);
        mem.write_u16(t + 0x9C, 0xF123);
        mem.write_u8(t + 0x9F, 5);
        // Bit 0x0001 is clear here, so the routines do their work. The idle test writes 0x0003,
        // which adds that one bit and keeps 0x0002.
        mem.write_u16(t + 0xA8, 0x0002);
        return t;
    }
    // Follows the placement's first object to its small record. It returns 0 when there is no
    // object, so a test can stop on an assertion instead of reading through a null object.
    uint32_t first_object_record() const {
        const uint32_t first = mem.u32(placement + task::first_object);
        return first == 0 ? 0 : mem.u32(first + object::small_record);
    }
    uint32_t placement = 0;
    std::unique_ptr<testbench::RecordingFake> small_setup_;
    std::unique_ptr<testbench::PatchedEntryFake> bank_entry_;
};

class EveryKindModel : public PlacementKindModel, public ::testing::WithParamInterface<ModelRow> {};

// Runs one routine on an active placement and follows its results: the object from the descriptor,
// the arguments of the bank entry call, then the new record's scale, display address, position and
// angle halfword.
TEST_P(EveryKindModel, GivesThePlacementItsModelWithItsBankEntryAndScale) {
    const ModelRow& row = GetParam();
    call(row.address, {placement, uint32_t{velquora::kernel::task_globals::task_object_array}});
    const uint32_t k = first_object_record();
    ASSERT_NE(k, 0u) << "one object, from the model descriptor";
    // The id matches the one SetUp wrote to the descriptor, which ties the new object to that
    // descriptor.
    EXPECT_EQ(mem.u16(mem.u32(placement + task::first_object) + object::id), 0x0527);
    // An ASSERT, because the lines below index calls()[0], which does not exist if the call was
    // never made.
    ASSERT_EQ(bank_entry_->calls().size(), 1u);
    EXPECT_EQ(bank_entry_->calls()[0].a0, placement);
    EXPECT_EQ(bank_entry_->calls()[0].a1, 0u);
    EXPECT_EQ(bank_entry_->calls()[0].a2, row.bank);
    EXPECT_EQ(bank_entry_->calls()[0].a3, row.entry);
    // The scale is compared as raw words, so all three axes must hold the very bits of this row's
    // word. As the fixture gives each word a different value, a routine that read its neighbour's
    // word would fail.
    const uint32_t scale = mem.u32(row.scale_word);
    EXPECT_EQ(mem.u32(k + 0x18), scale);
    EXPECT_EQ(mem.u32(k + 0x1C), scale);
    EXPECT_EQ(mem.u32(k + 0x20), scale);
    EXPECT_EQ(mem.u32(k + 0x30), display_address);
    EXPECT_EQ(mem.f32(k + 0x04), 12.5f);
    EXPECT_EQ(mem.f32(k + 0x08), -5.25f) << "y + 2.0";
    EXPECT_EQ(mem.f32(k + 0x0C), 300.75f);
    EXPECT_EQ(mem.u16(k + 0x12), 0xF123);
    EXPECT_EQ(mem.u16(placement + 0xA8), 0x0002) << "the flags stay";
    EXPECT_EQ(mem.u32(placement + task::state_handler), 0u) << "no handler installed";
}

// With the idle bit set a routine must return without writing: no object, no bank entry call and
// no change in memory outside the ranges the rig always allows.
TEST_P(EveryKindModel, AnIdlePlacementGetsNoObject) {
    mem.write_u16(placement + 0xA8, 0x0003);
    // Taken after the flag is written, so the test's own write is not reported as a change.
    const testbench::MemorySnapshot before(rdram());
    call(GetParam().address, {placement, uint32_t{velquora::kernel::task_globals::task_object_array}});
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_EQ(mem.u32(placement + task::first_object), 0u);
    EXPECT_EQ(bank_entry_->calls().size(), 0u);
}

// Both parameterised tests run for all 38 rows, which makes 76 cases, each with a freshly built
// placement.
INSTANTIATE_TEST_SUITE_P(Kinds, EveryKindModel, ::testing::ValuesIn(kModels));

TEST_F(PlacementKindModel, TheLastKindUsesBank539AndTheLastScaleWordForAllThreeAxes) {
    // Replaces the fixture's value for this word, 0.5 + 37 * 0.03125 = 1.65625, so the 3.75 found
    // later can only have been read from this address during the call. It is written before the
    // snapshot.
    mem.write_u32(0x802195F0, std::bit_cast<uint32_t>(3.75f));
    const testbench::MemorySnapshot before(rdram());
    call(0x80201C70, {placement, uint32_t{velquora::kernel::task_globals::task_object_array}});
    const uint32_t first = mem.u32(placement + task::first_object);
    const uint32_t k = first_object_record();
    ASSERT_NE(k, 0u);
    EXPECT_EQ(bank_entry_->calls().at(0).a2, 539u);
    EXPECT_EQ(bank_entry_->calls().at(0).a3, 0u);
    for (uint32_t at : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(k + at), 3.75f);
    // Beside the new object and its record (the pools' bookkeeping, and the
    // sibling it was linked in front of), nothing changes.
    const uint32_t sibling = mem.u32(first + object::next);
    // The whole object (0x34 bytes) and its whole record (0x50 bytes) may change, but of the
    // sibling only its back link. The last range is found through a pointer: small_record_in_use
    // holds the address of the word that changes, so it is read first.
    EXPECT_EQ(unexpected_changes(before, {{first, 0x34},
                                          {sibling + object::prev, 4},
                                          {k, 0x50},
                                          {placement + task::first_object, 4},
                                          {velquora::kernel::task_globals::task_system_state, 0x1C0},
                                          {mem.u32(velquora::kernel::task_globals::small_record_in_use), 4}}),
              "");
}

}  // namespace
