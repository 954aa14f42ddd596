// Section 63's step handlers with a fixed action, on hand rows: the nine
// bank loads in order, each counted in section 285's pool; the clearing of
// a scenery object's position fields, each store after walking the chain
// again; the start angle that whichever copy runs last sets.
#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "velquora/game_globals.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section63 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

constexpr uint32_t service_frames = 0x40;
constexpr uint32_t bank_count_word = 0x8038D870;  // section 285's used bank records

class StepHandlers : public Section63Test {};

TEST_F(StepHandlers, NineBanksLoadInOrderEachFollowedByItsCount) {
    world->record(60, s60::load_bank_resources_address, 1);
    world->record(285, s285::count_bank_record_address, 1);
    const struct {
        uint32_t bank, record;
    } loads[] = {{611, 0x8038DD90}, {612, 0x8038DDA8}, {614, 0x8038DDC0}, {615, 0x8038DDD8}, {616, 0x8038DDF0},
                 {617, 0x8038DE08}, {613, 0x8038DE20}, {132, 0x8038DE38}, {3, 0x8038DE50}};
    const HandlerOutcome out = run_handler(here(0x801F57D8), 24);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(out.calls.size(), 18u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(out.calls[2 * i].address, s60::load_bank_resources_address) << i;
        EXPECT_EQ(out.calls[2 * i].a0, loads[i].bank) << i;
        EXPECT_EQ(out.calls[2 * i].a1, loads[i].record) << i;
        EXPECT_EQ(out.calls[2 * i + 1].address, s285::count_bank_record_address) << i;
    }
}

TEST_F(StepHandlers, TheBankLoadsCountInSectionTwoEightyFivesPoolWhateverTheyReturn) {
    // The loads answer 0; the real count runs (its result ignored even past 20 records).
    world->record(60, s60::load_bank_resources_address, 0);
    for (const uint32_t start : {0u, 15u}) {
        mem.write_u32(bank_count_word, start);
        const HandlerOutcome out =
            run_handler(here(0x801F57D8), 24, {{bank_count_word, 4}, {sp() - 24 - service_frames, service_frames}});
        EXPECT_EQ(out.v0, 1) << start;
        EXPECT_EQ(mem.u32(bank_count_word), start + 9) << start;
    }
}

class ScenePositionClear : public Section63Test {
protected:
    uint32_t record = 0;
    void SetUp() override {
        Section63Test::SetUp();
        record = install_entry_kind_record(velquora::globals::track3_objects_word, 1);
        for (uint32_t i = 0; i < 0x50; i += 4) mem.write_u32(record + i, 0x5A000000u | i);
        mem.write_f32(record + 8, -12.5f);
        mem.write_f32(record + 0xC, 300.0f);
    }
};

TEST_F(ScenePositionClear, ZeroesPositionWordsAndTheYawHalfOfEntryOne) {
    const HandlerOutcome out = run_handler(here(0x801F6144), 0, {{record + 4, 12}, {record + 0x12, 2}});
    EXPECT_EQ(out.v0, 2);
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(mem.u32(record + 4), 0u);
    EXPECT_EQ(mem.f32(record + 8), 0.0f);
    EXPECT_EQ(mem.u32(record + 0xC), 0u);  // +0.0, not -0.0
    EXPECT_EQ(mem.u16(record + 0x12), 0u);
    EXPECT_EQ(mem.u16(record + 0x10), 0x5A00u);  // the half before the yaw stays
    EXPECT_EQ(mem.u32(record + 0x14), 0x5A000014u);
}

TEST_F(ScenePositionClear, AMissingArrayObjectOrRecordSkipsTheStoresAndKeepsTheState) {
    const uint32_t object = mem.u32(object_arrays + 4);
    const uint32_t links[] = {velquora::globals::track3_objects_word, object_arrays + 4, object + 0x30};
    for (const uint32_t link : links) {
        const uint32_t kept = mem.u32(link);
        mem.write_u32(link, 0);
        const HandlerOutcome out = run_handler(here(0x801F6144), 0);
        EXPECT_EQ(out.v0, 2) << std::hex << link;
        mem.write_u32(link, kept);
    }
}

TEST_F(StepHandlers, WhicheverSpinCopyRunsLastSetsTheStartAngle) {
    const uint32_t angle = data(0x1B8D0);
    call(here(0x801EA4BC));
    call(here(0x801EB2C8));
    EXPECT_EQ(mem.f32(angle), mem.f32(data(0x1AC3C)));
    call(here(0x801EA4BC));
    EXPECT_EQ(mem.f32(angle), mem.f32(data(0x1AC14)));
    EXPECT_NE(mem.f32(data(0x1AC14)), mem.f32(data(0x1AC3C)));
}

}  // namespace
}  // namespace section63
