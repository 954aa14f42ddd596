// The fight hit detection: which drawn parts become volumes and in which
// group, the points of each volume type (chains with their 8-bit count
// wrap and bounds), the contact threshold, the fighter's hit state over a
// frame, the hit records of the parts, and the three geometry routines.
#include <cmath>

#include "drawing_fixture.h"

namespace drawing_test {
namespace {

// The bases lie 0x1EF0 = 7920 bytes apart, which is 60 entries of 132 bytes, and the counts start
// right where the third list ends. A 61st entry would land on the next group's first entry or, in
// the last group, on the counts.
constexpr uint32_t lists[3] = {0x8005D050, 0x8005EF40, 0x80060E30};
constexpr uint32_t counts = 0x80062D20;
constexpr uint32_t fighters[2] = {0x801BC03C, 0x801BC3D8};
// An entry holds the object's address at +0, ten points of 12 bytes from +4, the chain length at
// +0x7C and the point count at +0x80.
constexpr uint32_t entry_size = 132;
constexpr uint32_t sine_table = 0x80044930;

struct Vec {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec&) const = default;
};
void PrintTo(const Vec& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

// A part's fields, set by name: part(Part().flags(0x0232).radius(2.0f)).
struct Part {
    // As the tests use them, bits 1 and 2 choose side 0 or side 1, bits 4 to 7 hold the volume
    // type, 0x0100 marks a part that can be hit and 0x0200 one that hits. 0x0232 is thus a hitting
    // part of side 0 with type 3.
    uint16_t flags_ = 0;
    float radius_ = 1.0f;
    Vec a_, b_, position_;
    uint8_t part_number_ = 0;
    // One set bit puts the part in one drawing pass and so gives it one entry; 0xFFFF gives 16
    // entries and 0 none.
    uint16_t mask_ = 0x8000;
    Part& flags(uint16_t v) { flags_ = v; return *this; }
    Part& radius(float v) { radius_ = v; return *this; }
    Part& a(Vec v) { a_ = v; return *this; }
    Part& b(Vec v) { b_ = v; return *this; }
    Part& position(Vec v) { position_ = v; return *this; }
    Part& part_number(uint8_t v) { part_number_ = v; return *this; }
    Part& mask(uint16_t v) { mask_ = v; return *this; }
};

class HitDetection : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        screen_view(0xFFFFFFFF, 0xFFFF);
        // Both sides start enabled (+0x2DE), with no part numbers listed (+0x2DF), hit state 0
        // (+0x2E8) and a radius factor of 1 (+0x2EC), so a test writes only the fields it is
        // about.
        for (uint32_t f : fighters) {
            mem.write_u8(f + 0x2DE, 1);
            mem.write_u8(f + 0x2DF, 0);
            mem.write_u8(f + 0x2E8, 0);
            mem.write_f32(f + 0x2EC, 1.0f);
        }
    }
    void write_vec(uint32_t at, const Vec& v) {
        mem.write_f32(at, v.x);
        mem.write_f32(at + 4, v.y);
        mem.write_f32(at + 8, v.z);
    }
    Vec vec_at(uint32_t at) const { return {mem.f32(at), mem.f32(at + 4), mem.f32(at + 8)}; }
    // Each part gets a key one lower than the part before it. The tests rely on parts being
    // collected in the order they were created.
    uint32_t part(const Part& p) {
        const uint32_t o = plain_object(0x100 - next_key_++, p.mask_, 6);
        const uint32_t r = record_of(o);
        mem.write_u16(r + 0x6C, p.flags_);
        mem.write_f32(r + 0x70, p.radius_);
        mem.write_u16(r + 0x74, 0);
        mem.write_u8(r + 0x68, p.part_number_);
        write_vec(r + 0x98, p.a_);
        write_vec(r + 0xA4, p.b_);
        write_vec(r + 0x04, p.position_);
        return o;
    }
    void run() { call(s6::run_hit_detection_address); }
    uint32_t entry(uint32_t group, uint32_t i) const { return lists[group] + i * entry_size; }
    uint8_t count(uint32_t group) const { return mem.u8(counts + group); }
    int8_t points_of(uint32_t e) const { return static_cast<int8_t>(mem.u8(e + 0x80)); }
    Vec point(uint32_t e, uint32_t k) const { return vec_at(e + 4 + 12 * k); }
    // The high byte becomes 2 on a contact and the low byte counts the contacts, so 0x0203 means
    // three. The objects hit follow from +0x78.
    uint16_t hit_record(uint32_t object) const { return mem.u16(record_of(object) + 0x74); }

private:
    uint32_t next_key_ = 0;
};

// ---- collection ---------------------------------------------------------------

TEST_F(HitDetection, DrawnKindSixPartsWithTypeBitsGoToTheirSidesGroup) {
    const uint32_t side0 = part(Part().flags(0x0312).mask(0xFFFF));
    const uint32_t side1 = part(Part().flags(0x0114).mask(0xFFFF));
    const uint32_t both = part(Part().flags(0x0116).mask(0xFFFF));  // bit 1 wins
    const uint32_t neutral = part(Part().flags(0x0130).mask(0xFFFF));
    part(Part().flags(0x0206).mask(0xFFFF));                     // hits, side 0, no type bits: not a volume
    part(Part().flags(0x0312).mask(0x0000));     // not in any pass
    const uint32_t hidden = part(Part().flags(0x0312).mask(0xFFFF));
    mem.write_u8(hidden + 0x22, 0);
    const uint32_t other_kind = part(Part().flags(0x0312).mask(0xFFFF));
    mem.write_u16(other_kind + 0x2A, 12);
    run();
    ASSERT_EQ(count(0), 32u) << "16 passes collect each part of side 0 twice over";
    EXPECT_EQ(mem.u32(entry(0, 0)), side0);
    EXPECT_EQ(mem.u32(entry(0, 1)), both);
    EXPECT_EQ(mem.u32(entry(0, 2)), side0) << "the second pass collects again";
    EXPECT_EQ(count(1), 16u);
    EXPECT_EQ(mem.u32(entry(1, 0)), side1);
    EXPECT_EQ(count(2), 16u);
    EXPECT_EQ(mem.u32(entry(2, 0)), neutral);
}

TEST_F(HitDetection, APartWithoutItsRecordIsNoVolume) {
    const uint32_t p = part(Part().flags(0x0312));
    mem.write_u32(p + 0x2C, 0);
    run();
    EXPECT_EQ(count(0), 0u);
}

TEST_F(HitDetection, AGroupStopsAtSixtyEntriesAndTheCountsStayIntact) {
    for (int i = 0; i < 5; ++i) part(Part().flags(0x0114).mask(0xFFFF));  // 5 x 16 passes = 80 for side 1
    part(Part().flags(0x0130).mask(0x8000));
    run();
    EXPECT_EQ(count(1), 60u);
    EXPECT_EQ(count(0), 0u);
    EXPECT_EQ(count(2), 1u);
}

TEST_F(HitDetection, BothEnablesZeroTouchNothing) {
    const uint32_t p = part(Part().flags(0x0312).mask(0x8000));
    mem.write_u16(record_of(p) + 0x74, 0x0203);
    mem.write_u8(counts, 7);
    mem.write_u8(fighters[0] + 0x2DE, 0);
    mem.write_u8(fighters[1] + 0x2DE, 0);
    testbench::MemorySnapshot before(rdram());
    run();
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
    EXPECT_EQ(hit_record(p), 0x0203);
}

TEST_F(HitDetection, EveryCollectedPartsHitRecordIsClearedEvenWithoutHitBits) {
    const uint32_t plain = part(Part().flags(0x0030).mask(0x8000));
    const uint32_t hittable = part(Part().flags(0x0134).mask(0x8000));
    mem.write_u16(record_of(plain) + 0x74, 0x0203);
    mem.write_u16(record_of(hittable) + 0x74, 0x0201);
    // The plain part has neither side bit, so it is entry 0 of group 2. The marker in its count
    // byte shows whether the points step wrote there.
    mem.write_u8(entry(2, 0) + 0x80, 0x55);
    run();
    EXPECT_EQ(hit_record(plain), 0);
    EXPECT_EQ(hit_record(hittable), 0);
    EXPECT_EQ(mem.u8(entry(2, 0) + 0x80), 0x55) << "no hit bits: no points computed";
}

TEST_F(HitDetection, TheFrameStepsRunItInTheFightModeOnly) {
    // The fake records the draw calls of kind 6. The part is drawn in both frames, so the count of
    // 0 after the first comes from the mode byte alone.
    testbench::PatchedEntryFake models(builder_of[6], s6::draw_model_object);
    part(Part().flags(0x0312));
    frames.step();
    EXPECT_EQ(count(0), 0u);
    mem.write_u8(fight_byte, 1);
    frames.step();
    EXPECT_EQ(count(0), 1u);
    EXPECT_EQ(models.calls().size(), 2u) << "drawn in both frames";
}

// ---- points ---------------------------------------------------------------------

struct ChainCase {
    const char* name;
    Vec b, a;
    float radius;
    int8_t expected_count;
    float length;
};
class HitChains : public HitDetection, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(HitChains, DivideTheSegmentFromPointBToPointAIntoCountPlusOneParts) {
    const ChainCase& c = GetParam();
    part(Part().flags(0x02A2).radius(c.radius).a(c.a).b(c.b).mask(0x8000));
    run();
    ASSERT_EQ(count(0), 1u);
    const uint32_t e = entry(0, 0);
    EXPECT_EQ(mem.f32(e + 0x7C), c.length);
    ASSERT_EQ(points_of(e), c.expected_count);
    // The points cut the segment into count + 1 parts and leave out both ends. For length 10 and
    // count 4 the step is 2, with points at z = 2, 4, 6 and 8.
    const float parts = static_cast<float>(c.expected_count + 1);
    const Vec step{(c.a.x - c.b.x) / parts, (c.a.y - c.b.y) / parts, (c.a.z - c.b.z) / parts};
    for (int k = 1; k <= c.expected_count; ++k) {
        const float f = static_cast<float>(k);
        // The comparison is exact, so the expected value is built in a fixed order, step first and
        // then times k. Dividing last could round differently.
        EXPECT_EQ(point(e, static_cast<uint32_t>(k - 1)),
                  (Vec{c.b.x + step.x * f, c.b.y + step.y * f, c.b.z + step.z * f}))
            << "point " << k;
    }
}

// The count is length / radius - 1 kept in a signed byte, then brought into 1 to 10. 10 / 2 - 1 =
// 4; 0.9 / 2 drops to 0 and gives -1, raised to 1; 100 / 2 - 1 = 49 is cut to 10. For 514, 257 - 1
// = 256 wraps to 0, and for 400, 199 reads as -57, so both end as 1.
INSTANTIATE_TEST_SUITE_P(
    Chains, HitChains,
    ::testing::Values(ChainCase{"LengthTenRadiusTwoGivesFourPoints", {0, 0, 0}, {0, 0, 10}, 2.0f, 4, 10.0f},
                      ChainCase{"ShortChainWrapsToOneMidpoint", {0, 0, 0}, {0, 0.9f, 0}, 2.0f, 1, 0.9f},
                      ChainCase{"LongChainStopsAtTen", {1, 1, 1}, {1, 1, 101}, 2.0f, 10, 100.0f},
                      ChainCase{"RadiusZeroGivesOnePoint", {0, 0, 0}, {6, 8, 0}, 0.0f, 1, 10.0f},
                      ChainCase{"CountWrapsPastTheByte", {0, 0, 0}, {0, 0, 514}, 2.0f, 1, 514.0f},
                      ChainCase{"CountWrapsNegative", {0, 0, 0}, {0, 0, 400}, 2.0f, 1, 400.0f}),
    case_name<ChainCase>);

struct PointCase {
    const char* name;
    uint16_t type;
    Vec expected;
};
class OnePointTypes : public HitDetection, public ::testing::WithParamInterface<PointCase> {};

TEST_P(OnePointTypes, PlaceTheirPointByTheType) {
    const PointCase& c = GetParam();
    // The type goes into bits 4 to 7, so type 9 gives 0x0292. Point A, point B and the position
    // all differ, so the result tells which source was used; the midpoint of A and B is (3, 6, 8).
    part(Part().flags(static_cast<uint16_t>(0x0202 | c.type << 4)).a(Vec{2, 4, 6}).b(Vec{4, 8, 10}).position(Vec{7, 8, 9}).mask(0x8000));
    mem.write_u8(entry(0, 0) + 0x80, 5);
    run();
    EXPECT_EQ(points_of(entry(0, 0)), 1);
    EXPECT_EQ(point(entry(0, 0), 0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Types, OnePointTypes,
                         ::testing::Values(PointCase{"Position", 1, {7, 8, 9}}, PointCase{"PointA", 3, {2, 4, 6}},
                                           PointCase{"Midpoint4", 4, {3, 6, 8}}, PointCase{"Midpoint9", 9, {3, 6, 8}},
                                           PointCase{"LastChainToNextIsItsOwnPointA", 2, {2, 4, 6}}),
                         case_name<PointCase>);

// The next entry's point A takes the place of point B, so creation order matters. From (0, 3, 0)
// to (0, 0, 0) the length is 3, and 3 / 1 - 1 = 2 points follow, at y = 2 and then y = 1.
TEST_F(HitDetection, TypeTwoChainsFromTheNextEntrysPointA) {
    part(Part().flags(0x0222).radius(1.0f).a(Vec{0, 0, 0}).mask(0x8000));
    part(Part().flags(0x0232).a(Vec{0, 3, 0}).mask(0x8000));
    run();
    ASSERT_EQ(count(0), 2u);
    EXPECT_EQ(mem.f32(entry(0, 0) + 0x7C), 3.0f);
    ASSERT_EQ(points_of(entry(0, 0)), 2) << "n = 3, count n - 1";
    EXPECT_EQ(point(entry(0, 0), 0), (Vec{0, 2, 0}));
    EXPECT_EQ(point(entry(0, 0), 1), (Vec{0, 1, 0}));
}

TEST_F(HitDetection, TypesOutsideOneToTenComputeNoPoints) {
    part(Part().flags(0x02B2).mask(0x8000));
    mem.write_u8(entry(0, 0) + 0x80, 0x33);
    run();
    EXPECT_EQ(mem.u8(entry(0, 0) + 0x80), 0x33);
}

// ---- contacts --------------------------------------------------------------------

struct ThresholdCase {
    const char* name;
    float distance;
    bool contact;
};
class ContactThreshold : public HitDetection, public ::testing::WithParamInterface<ThresholdCase> {};

// With factor 1.5 and radii 2 and 1 the threshold is 1 + 1.5 x 2 = 4. The distance must be below
// it, so 4.0 is already a miss. The factor is that of the hitting side's fighter.
TEST_P(ContactThreshold, IsTheTargetRadiusPlusTheFactorTimesTheHittingRadius) {
    const ThresholdCase& c = GetParam();
    mem.write_f32(fighters[0] + 0x2EC, 1.5f);
    const uint32_t h = part(Part().flags(0x0232).radius(2.0f).a(Vec{0, 0, 0}).mask(0x8000));
    const uint32_t t = part(Part().flags(0x0134).radius(1.0f).a(Vec{c.distance, 0, 0}).part_number(4).mask(0x8000));
    run();
    EXPECT_EQ(hit_record(h), c.contact ? 0x0201 : 0);
    EXPECT_EQ(mem.u8(fighters[0] + 0x2E8), c.contact ? 1 : 0);
    if (c.contact) {
        EXPECT_EQ(mem.u32(record_of(h) + 0x78), t);
        EXPECT_EQ(mem.u8(fighters[0] + 0x2DF), 1);
        EXPECT_EQ(mem.u8(fighters[0] + 0x2E0), 5) << "part number + 1";
    }
    EXPECT_EQ(hit_record(t), 0) << "the target's record is not written";
}

INSTANTIATE_TEST_SUITE_P(Distances, ContactThreshold,
                         ::testing::Values(ThresholdCase{"Below", 3.99f, true}, ThresholdCase{"AtFour", 4.0f, false},
                                           ThresholdCase{"Above", 4.5f, false}),
                         case_name<ThresholdCase>);

// With radii and factor 1, contact means a distance below 2. The targets are tested in order: t1
// at 1 moves the state from 0 to 1, the one at 50 moves it to 2 and clears the enable, and t3 at 1
// then reaches only the part's own record.
TEST_F(HitDetection, FirstContactStartsThePartListAndTheNextMissEndsTheHitWithinTheFrame) {
    mem.write_u8(fighters[0] + 0x2DF, 6);  // a stale count the first contact resets
    const uint32_t h = part(Part().flags(0x0232).radius(1.0f).mask(0x8000));
    const uint32_t t1 = part(Part().flags(0x0134).a(Vec{1, 0, 0}).part_number(2).mask(0x8000));
    part(Part().flags(0x0134).a(Vec{50, 0, 0}).part_number(3).mask(0x8000));
    const uint32_t t3 = part(Part().flags(0x0134).a(Vec{0, 1, 0}).part_number(7).mask(0x8000));
    run();
    EXPECT_EQ(mem.u8(fighters[0] + 0x2E8), 2) << "contact, then ended";
    EXPECT_EQ(mem.u8(fighters[0] + 0x2DE), 0) << "the enable is cleared";
    EXPECT_EQ(mem.u8(fighters[0] + 0x2DF), 1);
    EXPECT_EQ(mem.u8(fighters[0] + 0x2E0), 3);
    EXPECT_EQ(hit_record(h), 0x0202) << "the later contact still counts on the part";
    EXPECT_EQ(mem.u32(record_of(h) + 0x78), t1);
    EXPECT_EQ(mem.u32(record_of(h) + 0x7C), t3);
    EXPECT_EQ(mem.u8(fighters[0] + 0x2E1), 0) << "but adds no part number";

    // Fighter 1 is still enabled, so the routine runs and clears the record; with both off it
    // would have stayed at 0x0202.
    run();  // next frame: the side is off
    EXPECT_EQ(hit_record(h), 0);
}

TEST_F(HitDetection, NineContactsCountNineAndStoreEightObjects) {
    const uint32_t h = part(Part().flags(0x0232).radius(1.0f).a(Vec{0, 0, 0}).mask(0x8000));
    std::vector<uint32_t> targets;
    for (uint8_t i = 0; i < 9; ++i)
        targets.push_back(part(Part().flags(0x0134).a(Vec{0.1f * static_cast<float>(i), 0, 0}).part_number(i).mask(0x8000)));
    const Vec point_a_before = vec_at(record_of(h) + 0x98);
    run();
    EXPECT_EQ(hit_record(h), 0x0209);
    for (uint32_t n = 1; n <= 8; ++n) EXPECT_EQ(mem.u32(record_of(h) + 0x74 + 4 * n), targets[n - 1]) << n;
    // Object n is stored at +0x74 + 4n, so a ninth would fall on +0x98, the x of point A. In the
    // fighter, part numbers fill +0x2E0 to +0x2E7, and a ninth would overwrite the hit state at
    // +0x2E8.
    EXPECT_EQ(vec_at(record_of(h) + 0x98), point_a_before) << "nothing stored past the eighth";
    EXPECT_EQ(mem.u8(fighters[0] + 0x2DF), 8);
    for (uint32_t n = 0; n < 8; ++n) EXPECT_EQ(mem.u8(fighters[0] + 0x2E0 + n), n + 1);
    EXPECT_EQ(mem.u8(fighters[0] + 0x2E8), 1);
}

// All four parts have point A at the origin, so distance rules nothing out. own0 coincides with h0
// but shares its group and is not counted.
TEST_F(HitDetection, EachSideTestsItsHittingPartsAgainstTheOtherGroupsOnly) {
    const uint32_t h0 = part(Part().flags(0x0332).radius(1.0f).mask(0x8000));
    const uint32_t h1 = part(Part().flags(0x0334).radius(1.0f).mask(0x8000));
    const uint32_t own0 = part(Part().flags(0x0132).mask(0x8000));
    const uint32_t neutral = part(Part().flags(0x0130).mask(0x8000));
    mem.write_u8(fighters[1] + 0x2DE, 0);
    run();
    EXPECT_EQ(hit_record(h0), 0x0202) << "side 1's part, then the neutral one";
    EXPECT_EQ(mem.u32(record_of(h0) + 0x78), h1);
    EXPECT_EQ(mem.u32(record_of(h0) + 0x7C), neutral);
    EXPECT_EQ(hit_record(h1), 0) << "side 1 is not enabled";
    EXPECT_EQ(hit_record(own0), 0);
}

// ---- geometry --------------------------------------------------------------------

TEST_F(HitDetection, DistanceBetweenPointsTakesItsSecondPointFromA3AndTheStack) {
    // The six words are the first point's x, y and z, then the second's, passed as raw float bits.
    // The differences 3, 4 and -12 give the square root of 9 + 16 + 144 = 169, which is 13.
    const testbench::CallResult r = call(s6::distance_between_points_address,
                                         {std::bit_cast<uint32_t>(1.0f), std::bit_cast<uint32_t>(2.0f),
                                          std::bit_cast<uint32_t>(3.0f), std::bit_cast<uint32_t>(4.0f),
                                          std::bit_cast<uint32_t>(6.0f), std::bit_cast<uint32_t>(-9.0f)});
    EXPECT_EQ(r.f0, 13.0f);
}

struct RotationCase {
    const char* name;
    uint32_t function;
    int32_t angle;
    Vec expected;
};
class Rotations : public HitDetection, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(Rotations, TurnTwoComponentsBySineAndCosine) {
    const RotationCase& c = GetParam();
    // Entries chosen exact: sin(512) = entry 512 = 0.25, cos(512) = entry 1536 = 0.75.
    mem.write_f32(sine_table + 4 * 512, 0.25f);
    mem.write_f32(sine_table + 4 * 1536, 0.75f);
    write_vec(data_area, {4, 8, 16});
    call(c.function, {data_area, c.angle});
    EXPECT_EQ(vec_at(data_area), c.expected);
}

// About X, (4, 8, 16) turns into y = 6 - 4 = 2 and z = 12 + 2 = 14; the negative angle flips only
// the sine, giving 10 and 10. 0x10200 keeps 0x0200 = 512 in its low half. About Z, x = 3 - 2 = 1
// and y = 6 + 1 = 7.
INSTANTIATE_TEST_SUITE_P(
    Angles, Rotations,
    ::testing::Values(RotationCase{"AboutX", 0x80007618, 512, {4, 8 * 0.75f - 16 * 0.25f, 16 * 0.75f + 0.25f * 8}},
                      RotationCase{"AboutXNegative", 0x80007618, -512, {4, 8 * 0.75f + 16 * 0.25f, 16 * 0.75f - 0.25f * 8}},
                      RotationCase{"AboutXLow16Bits", 0x80007618, 0x10200, {4, 8 * 0.75f - 16 * 0.25f, 16 * 0.75f + 0.25f * 8}},
                      RotationCase{"AboutZ", 0x800076B0, 512, {4 * 0.75f - 8 * 0.25f, 8 * 0.75f + 0.25f * 4, 16}}),
    case_name<RotationCase>);

}  // namespace
}  // namespace drawing_test
