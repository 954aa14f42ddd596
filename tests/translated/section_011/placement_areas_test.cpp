// Placements across areas: saving the current area's persistent placements,
// restoring them through the overlay's creators, dropping dynamic ones,
// removing marked ones, and the point search over shapes (rotation, margin,
// nearest origin, ties, skipped slots and the synthetic starting distance).
#include "records_fixture.h"

namespace records_test {
namespace {

class Areas : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        mem.write_u16(current_area, 0x0321);
    }
};

TEST_F(Areas, SavingWritesThePersistentPlacementsOfTheAreaReplacingTheirOldRecords) {
    const uint32_t t0 = put_task(0, -3.7f, 2.5f, 100.9f, 0x1234);
    const uint32_t t1 = put_task(1, 40000.0f, -1.0f, 0.99f, -2);
    put_slot(0, 0x0D, 0x8001, t0, 7, 2, 0x5A);
    put_slot(1, 0x01, 0x0005, t1);                 // dynamic: not saved
    put_slot(2, 0x03, 0x80F0, t1, 9, 1, 0x11);     // a dynamic id above 0x8000 is saved like a persistent one
    put_slot(3, 0x00, 0x8009, t1);                 // free
    put_saved(0, {0x01, 0, 0, 0, 0, 0, 0x7777, 0, 0, 1});   // another placement
    put_saved(1, {0x01, 0, 9, 9, 9, 9, 0x8001, 1, 1, 99});  // the old record of 0x8001

    call(0x8014B8DC, {}, {{record(1), 32}});
    EXPECT_EQ(mem.bytes(record(1), 16), (std::vector<uint8_t>{0x0D, 0x5A, 0xFF, 0xFD, 0x00, 0x02, 0x00, 0x64, 0x12,
                                                              0x34, 0x80, 0x01, 0x07, 0x02, 0x03, 0x21}))
        << "flags, extra, x -3, y 2, z 100, angle, id, type, variant, area";
    EXPECT_EQ(mem.bytes(record(2), 16), (std::vector<uint8_t>{0x03, 0x11, 0x9C, 0x40, 0xFF, 0xFF, 0x00, 0x00, 0xFF,
                                                              0xFE, 0x80, 0xF0, 0x09, 0x01, 0x03, 0x21}))
        << "x 40000 keeps its low 16 bits, y -1, z 0";
}

// Saving does not test the task word: a failed creation's slot is saved from the fields at the bottom of memory.
TEST_F(Areas, ASlotWithTaskZeroIsSavedFromTheFieldsAt80000090) {
    mem.write_f32(0x80000090, 12.0f);
    mem.write_f32(0x80000094, -7.0f);
    mem.write_f32(0x80000098, 3.0f);
    mem.write_u16(0x8000009C, 0x0444);
    put_slot(0, 0x01, 0x8123, 0, 4, 0, 0);
    call(0x8014B8DC, {}, {{record(0), 16}});
    EXPECT_EQ(mem.bytes(record(0), 12), (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x0C, 0xFF, 0xF9, 0x00, 0x03, 0x04,
                                                              0x44, 0x81, 0x23}));
}

TEST_F(Areas, AFullSavedTableSavesNothingMore) {
    for (uint32_t i = 0; i < 32; ++i) put_saved(i, {0x01, 0, 0, 0, 0, 0, static_cast<uint16_t>(0x9000 + i), 0, 0, 1});
    put_slot(0, 0x01, 0x8123, put_task(0, 1, 2, 3));
    call(0x8014B8DC, {}, {});
}

TEST_F(Areas, RestoringReCreatesTheAreasRecordsAndPutsTheirFlagsBack) {
    install_task_creators(4);
    call(0x8014AD20, {}, {{live_slots, 48 * 12}, {next_id, 4}});
    put_saved(0, {0x0F, 0x66, -3, 25, 700, -100, 0x8002, 5, 2, 0x0321});  // staged
    put_saved(1, {0x11, 0x77, 1, 2, 3, 4, 0x8003, 6, 3, 0x0999});         // another area
    put_saved(2, {0x01, 0x88, 1, 2, 3, 4, 0x0000, 6, 3, 0x0321});         // id 0 is skipped
    put_saved(3, {0x02, 0x99, 1, 2, 3, 4, 0x8004, 6, 3, 0x0321});         // not in use
    put_saved(4, {0x21, 0x44, 8, -9, 10, 0x1000, 0x8005, 44, 3, 0x0321});  // plain

    call(0x8014B9FC, {}, {{live_slots, 24}, {next_id, 4}, {placement_tasks, 0xB4 * 8}});
    ASSERT_EQ(staged_creator->calls().size(), 1u);
    ASSERT_EQ(plain_creator->calls().size(), 1u);
    const testbench::RecordedCall& s = staged_creator->calls()[0];
    EXPECT_EQ(s.f12, -3.0f);
    EXPECT_EQ(s.f14, 25.0f);
    EXPECT_EQ(s.a2, 0x442F0000u) << "700.0f as bits";
    EXPECT_EQ(s.a3, 0xFFFFFF9Cu) << "the angle sign-extended";
    EXPECT_EQ(s.stack[0], slot(0));
    EXPECT_EQ(s.stack[1], 5u);
    EXPECT_EQ(s.stack[2], 2u);
    EXPECT_EQ(plain_creator->calls()[0].stack[0], slot(1));

    EXPECT_EQ(mem.bytes(slot(0), 4), (std::vector<uint8_t>{0x0F, 0x66, 0x80, 0x02})) << "flags and extra byte back";
    EXPECT_EQ(mem.bytes(slot(1), 4), (std::vector<uint8_t>{0x21, 0x44, 0x80, 0x05}));
    EXPECT_EQ(mem.u8(record(0)), 0x0F) << "the record stays in use";
    EXPECT_EQ(mem.u8(record(4)), 0x21);
}

TEST_F(Areas, ARefusedReCreationKeepsTheRecordAndSetsNoFlags) {
    install_task_creators();
    call(0x8014AD20, {}, {{live_slots, 48 * 12}, {next_id, 4}});
    put_saved(0, {0x03, 0x66, 0, 0, 0, 0, 0x8002, 5, 3, 0x0321});  // variant 3 is too high for a staged one
    call(0x8014B9FC, {}, {});
    EXPECT_TRUE(staged_creator->calls().empty());
}

TEST_F(Areas, DroppingDynamicPlacementsEmptiesIds1To7FFFOnly) {
    const uint16_t ids[] = {0, 1, 0x7FFF, 0x8000, 0x1234};
    for (uint32_t i = 0; i < 5; ++i) put_slot(i, 0x0B, ids[i], 0x80300000 + i);
    put_slot(5, 0x0A, 0x0010, 0);  // not in use: left as it is
    call(0x8014BB50, {}, {{slot(1), 1}, {slot(2), 1}, {slot(4), 1}});
    const uint8_t expected[] = {0x0B, 0, 0, 0x0B, 0, 0x0A};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem.u8(slot(i)), expected[i]) << i;
}

TEST_F(Areas, MarkedPlacementsAreRemovedWithValueZero) {
    testbench::RecordingFake replace(replace_task);
    const uint32_t t = put_task(0, 0, 0, 0);
    put_slot(0, 0x11, 0x0021, t);
    put_slot(1, 0x01, 0x0022, t);
    put_slot(2, 0x10, 0x0023, t);  // marked but free
    call(0x8014BC18, {}, {{slot(0), 1}});
    EXPECT_EQ(mem.u8(slot(0)), 0);
    ASSERT_EQ(replace.calls().size(), 1u);
    EXPECT_EQ(replace.calls()[0].a1, 0u);
}

// The point search. Shapes live in a scratch area; the tables point at them.
class PointSearch : public RecordsTest {
protected:
    static constexpr uint32_t plain_shapes = 0x80181E40, staged_shapes = 0x80181F94, start_distance = 0x8019026C;
    static constexpr uint32_t shapes = 0x80410000;

    void SetUp() override {
        RecordsTest::SetUp();
        write_sine_table();
        mem.write_f32(start_distance, 37.5f);
    }
    // Shape n: the spheres and the ending entry; the plain table's entry `type` points at it.
    uint32_t shape(uint32_t n, const std::vector<std::vector<float>>& spheres) {
        const uint32_t at = shapes + 0x100 * n;
        for (uint32_t i = 0; i < spheres.size(); ++i)
            for (uint32_t k = 0; k < 4; ++k) mem.write_f32(at + 16 * i + 4 * k, spheres[i][k]);
        mem.write_f32(at + 16 * spheres.size() + 12, 0.0f);
        return at;
    }
    uint32_t at_point(float x, float y, float z, float margin) {
        return call(0x8014BC78, {F32{x}, F32{y}, F32{z}, F32{margin}}, {}).v0_u32();
    }
};

TEST_F(PointSearch, AQuarterTurnTakesTheSphereAtZPlusTenToXPlusTen) {
    mem.write_u32(plain_shapes + 4 * 3, shape(0, {{0, 0, 10, 1}}));
    put_slot(0, 0x01, 0x0101, put_task(0, 0, 0, 0, 2048), 3);
    EXPECT_EQ(at_point(10, 0, 0, 0), 0x0101u);
    EXPECT_EQ(at_point(0, 0, 10, 0), 0u) << "where the sphere was before the turn";
}

TEST_F(PointSearch, APointAtMarginPlusRadiusHits) {
    mem.write_u32(plain_shapes + 4 * 1, shape(0, {{2, 0, 0, 1}}));
    put_slot(0, 0x01, 0x0202, put_task(0, 10, 20, 30), 1);
    EXPECT_EQ(at_point(15, 20, 30, 2.0f), 0x0202u) << "d = 3 = margin + r";
    EXPECT_EQ(at_point(15, 20, 30, 1.5f), 0u);
    EXPECT_EQ(at_point(12, 24, 30, 3.0f), 0x0202u) << "y counts too: d = 4";
}

TEST_F(PointSearch, TheNearerTaskOriginWinsAndTiesKeepTheEarlierSlot) {
    const uint32_t big = shape(0, {{0, 0, 0, 0.5f}, {0, 0, 0, 50}});  // the second sphere decides
    mem.write_u32(plain_shapes + 4 * 1, big);
    put_slot(0, 0x01, 0x0301, put_task(0, 6, 0, 0), 1);
    put_slot(1, 0x01, 0x0302, put_task(1, 3, 0, 0), 1);
    put_slot(2, 0x01, 0x0303, put_task(2, -3, 0, 0), 1);
    EXPECT_EQ(at_point(0, 0, 0, 0), 0x0302u) << "3 beats 6, and the tie with -3 keeps slot 1";
    mem.write_f32(start_distance, 3.0f);
    EXPECT_EQ(at_point(0, 0, 0, 0), 0u) << "a distance equal to the starting one does not count";
}

TEST_F(PointSearch, StagedSlotsUseTheVariantTableAndEmptyShapesAndTasksAreSkipped) {
    const uint32_t s = shape(0, {{0, 0, 0, 5}});
    mem.write_u32(staged_shapes + 4 * 2, s);
    mem.write_u32(plain_shapes + 4 * 2, 0);                  // plain type 2: no shape
    mem.write_u32(plain_shapes + 4 * 4, shape(1, {}));       // an empty first entry
    put_slot(0, 0x01, 0x0401, put_task(0, 0, 0, 0), 2, 0);   // no shape
    put_slot(1, 0x01, 0x0402, put_task(1, 0, 0, 0), 4, 0);   // empty shape
    put_slot(2, 0x00, 0x0403, put_task(2, 0, 0, 0), 0, 2);   // free
    put_slot(3, 0x03, 0x0404, 0, 0, 2);                      // task 0
    put_slot(4, 0x03, 0x0405, put_task(4, 1, 0, 0), 99, 2);  // staged: by variant 2
    EXPECT_EQ(at_point(0, 0, 0, 0), 0x0405u);
}

}  // namespace
}  // namespace records_test
