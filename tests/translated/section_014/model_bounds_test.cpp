// Model part bounds on a 28-part model whose part positions come from a
// table: which parts and kind-record points widen which box, the abandoned
// rebuild, the combat notification; the swept push-back's probes and the
// kept hit; the model variant words.
#include <bit>
#include <cmath>
#include <deque>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/section14.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace {

// The fixture lays out one model with 28 objects and records in guest memory and answers part
// position calls from a table the test fills. A bounds test sets table entries and record points,
// runs the rebuild and reads the twelve box floats back from the model. The push-back fixture
// builds on the same model but presets box A and replaces the raycast with a queue of scripted
// hits, so the sweep's probes and its correction of object 0 can be checked without any level
// geometry.
constexpr uint32_t widen = 0x801DB74C, add_point = 0x801DB788, update_bounds = 0x801DB868, variant_word = 0x801DBE94,
                   sweep = 0x801DBEE4;
constexpr uint32_t gs = 0x801BBBF0, base14 = 0x801BF1A0;
constexpr uint32_t task = 0x80300000, model = 0x80303000, objects = 0x80340000, object_base = 0x80341000,
                   record_base = 0x80350000;
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

class ModelBounds : public testbench::Section14Test {
protected:
    void SetUp() override {
        testbench::Section14Test::SetUp();
        mem.write_u32(task + 0x5C, model);
        // Covers the origin at 0xA4 and both boxes at 0xB0 to 0xDC, so a test starts with the
        // model at the origin and empty boxes.
        for (uint32_t i = 0; i < 0xE0; i += 4) mem.write_u32(model + i, 0);
        for (uint32_t i = 0; i < 28; ++i) {
            const uint32_t o = object_base + 0x40 * i, r = record_base + 0xB8 * i;
            mem.write_u32(objects + 4 * i, o);
            mem.write_u8(o + 0x22, 1);
            // Any non-zero word counts as having a matrix; a zero here on a visible part ends the
            // rebuild.
            mem.write_u32(o + 0x1C, 0x80600000);
            mem.write_u32(o + 0x18, task);
            mem.write_u32(o + 0x2C, r);
            // Clears the whole record, including the yaw at 0x12 and the point at 0xA4, so yaw is
            // 0 and u, v equal x, z unless a test changes them.
            for (uint32_t k = 0; k < 0xB8; k += 4) mem.write_u32(r + k, 0);
        }
        parts(28);
        part = std::make_unique<testbench::PatchedEntryFake>(0x8013A334, velquora::section_11::get_part_world_position);
        part->on_call([this](uint8_t* rdram, zephr_context* c) {
            // The part number indexes the table directly, so it has to stay below 28.
            const uint32_t out = static_cast<uint32_t>(c->r4), i = static_cast<uint32_t>(c->r7);
            for (uint32_t k = 0; k < 3; ++k) zephr::store_f32(rdram, out + 4 * k, positions[i][k]);
        });
        for (auto& p : positions) p = {0.0f, 0.0f, 0.0f};
    }
    void parts(uint16_t n) { mem.write_u16(model + 0x0C, n); }
    // Sets the point kept in an object's own record, which the rebuild reads without a part
    // position call.
    void kind_point(uint32_t i, float x, float y, float z) {
        const uint32_t r = record_base + 0xB8 * i;
        mem.write_f32(r + 0xA4, x);
        mem.write_f32(r + 0xA8, y);
        mem.write_f32(r + 0xAC, z);
    }
    // Twelve floats in four triples: box A's minimum and maximum, then box B's. The middle value
    // of each box A triple is the height, which stays 0.
    std::vector<float> boxes() const {
        std::vector<float> out;
        for (uint32_t o = 0xB0; o < 0xE0; o += 4) out.push_back(mem.f32(model + o));
        return out;
    }
    std::vector<uint32_t> parts_asked() const {
        std::vector<uint32_t> out;
        for (const auto& c : part->calls()) out.push_back(c.a3);
        return out;
    }
    void rebuild() { call(update_bounds, {objects, model}); }

    std::array<std::array<float, 3>, 28> positions{};
    std::unique_ptr<testbench::PatchedEntryFake> part;
};

TEST_F(ModelBounds, WidenKeepsTheRange) {
    const uint32_t low = 0x80610000, high = 0x80610004;
    mem.write_f32(low, -1.0f);
    mem.write_f32(high, 1.0f);
    // A value inside the range moves neither end; the two calls after it each move one end.
    call(widen, {testbench::F32{0.5f}, low, high});
    EXPECT_EQ(mem.f32(low), -1.0f);
    EXPECT_EQ(mem.f32(high), 1.0f);
    call(widen, {testbench::F32{-3.0f}, low, high});
    call(widen, {testbench::F32{4.0f}, low, high});
    EXPECT_EQ(mem.f32(low), -3.0f);
    EXPECT_EQ(mem.f32(high), 4.0f);
}

TEST_F(ModelBounds, APointWidensBoxAOrBothInTheModelsFrame) {
    // The model's origin in x and z. The first point, 13 and 25, is then dx 3 and dz 5.
    mem.write_f32(model + 0xA4, 10.0f);
    mem.write_f32(model + 0xAC, 20.0f);
    // s = 1, c = 0 (a quarter turn): u = dz, v = -dx.
    call(add_point, {bits(13.0f), bits(7.0f), bits(25.0f), model, bits(1.0f), bits(0.0f), 0x100u});
    // The flag 0x100 has a zero low byte and leaves box B alone, so the flag is taken as a byte.
    // The zeros remain because widening starts from the existing range.
    EXPECT_EQ(boxes(), (std::vector<float>{0, 0, -3, 5, 0, 0, 0, 0, 0, 0, 0, 0})) << "box A only: u 5, v -3";
    // Here dx is -2 and dz is 1, so u is 1 and v is 2, and the flag 1 includes box B.
    call(add_point, {bits(8.0f), bits(7.0f), bits(21.0f), model, bits(1.0f), bits(0.0f), 1u});
    EXPECT_EQ(mem.f32(model + 0xD8), 7.0f) << "box B's y is the world height";
    EXPECT_EQ(mem.f32(model + 0xD4), 1.0f);
    EXPECT_EQ(mem.f32(model + 0xDC), 2.0f);
}

TEST_F(ModelBounds, PartsSevenOnAndTheFixedPointsBuildBothBoxes) {
    // Its height of 50 would raise the top of box B above 40 if the part were counted there.
    positions[9] = {-9.0f, 50.0f, 0.0f};   // box A only
    positions[10] = {0.0f, 40.0f, 6.0f};   // both boxes
    positions[26] = {2.0f, -3.0f, 0.0f};
    kind_point(24, 0.0f, 0.0f, -8.0f);     // box A only
    kind_point(1, 0.0f, 12.0f, 0.0f);
    rebuild();
    std::vector<uint32_t> expected;
    for (uint32_t i = 7; i < 28; ++i) expected.push_back(i);
    // Parts 26 and 27 are asked for twice, once in the run from part 7 and once as fixed points,
    // 23 lookups in all.
    expected.push_back(26);
    expected.push_back(27);
    EXPECT_EQ(parts_asked(), expected);
    // box A: u -9..2, v -8..6; box B: u 0..2, y -3..40, v 0..6.
    EXPECT_EQ(boxes(), (std::vector<float>{-9, 0, -8, 2, 0, 6, 0, -3, 0, 2, 40, 6}));
}

TEST_F(ModelBounds, AShortModelMeasuresOnlyPartsTwentySixAndTwentySeven) {
    // With seven parts the run that starts at part 7 is empty, and only the fixed points are left.
    parts(7);
    kind_point(24, 50.0f, 0.0f, 0.0f);
    kind_point(18, 0.0f, 0.0f, -4.0f);
    rebuild();
    EXPECT_EQ(parts_asked(), (std::vector<uint32_t>{26, 27}));
    EXPECT_EQ(mem.f32(model + 0xBC), 0.0f) << "object 24 is not measured";
    EXPECT_EQ(mem.f32(model + 0xB8), -4.0f);
}

TEST_F(ModelBounds, AVisiblePartWithoutAMatrixAbandonsTheRebuild) {
    // Filled with 9 so that the zeros at the end show that the boxes were cleared and not merely
    // left alone.
    for (uint32_t o = 0xB0; o < 0xE0; o += 4) mem.write_f32(model + o, 9.0f);
    mem.write_u8(object_base + 0x40 * 8 + 0x22, 0);
    mem.write_u32(object_base + 0x40 * 8 + 0x1C, 0);  // hidden: skipped
    mem.write_u32(object_base + 0x40 * 11 + 0x1C, 0);  // visible: the end
    // Part 10 is measured before part 11 ends the rebuild, so zeros also show that what was
    // gathered is not kept.
    positions[10] = {5.0f, 5.0f, 5.0f};
    rebuild();
    EXPECT_EQ(parts_asked(), (std::vector<uint32_t>{7, 9, 10}));
    EXPECT_EQ(boxes(), std::vector<float>(12, 0.0f));
}

TEST_F(ModelBounds, TheYawTurnsTheLocalFrame) {
    // 2048 is a quarter of the 8192-step turn and is read from object 0's record. With dx 3, v = 0
    // x 0 + 1 x 3 = 3, the upper v of box A.
    mem.write_u16(record_base + 0x12, 2048);  // s = sin(-2048) = -1, c = 0
    positions[26] = {3.0f, 0.0f, 0.0f};
    rebuild();
    EXPECT_NEAR(mem.f32(model + 0xC4), 3.0f, 1e-6) << "v = c dz - s dx";
}

struct NotifyRow {
    uint8_t combat, kind, stage;
    bool notified;
};
class BoundsNotify : public ModelBounds, public ::testing::WithParamInterface<NotifyRow> {};

TEST_P(BoundsNotify, OnlyInCombatForOtherModelKindsAtStagesOneToThirteen) {
    const auto row = GetParam();
    testbench::RecordingFake notify(0x802261CC);
    mem.write_u8(gs + 0x3A0, row.combat);
    mem.write_u8(model + 0x74, row.kind);
    mem.write_u8(gs + 0x1031, row.stage);
    mem.write_u32(gs + 0xDC, task);
    // Cleared first, since the notification is also marked by a 6 in this byte.
    mem.write_u8(gs + 0x44C + 0x392, 0);
    rebuild();
    ASSERT_EQ(notify.calls().size(), row.notified ? 1u : 0u);
    EXPECT_EQ(mem.u8(gs + 0x44C + 0x392), row.notified ? 6u : 0u);
    if (row.notified) {
        EXPECT_EQ(notify.calls()[0].a0, task);
        EXPECT_EQ(notify.calls()[0].a1, objects);
    }
}

// Stages 1 and 13 are the inclusive ends and 0 and 14 lie just outside; the other two refusals
// come from kind 4 and from combat being off.
INSTANTIATE_TEST_SUITE_P(Stages, BoundsNotify,
                         ::testing::Values(NotifyRow{1, 0, 1, true}, NotifyRow{1, 2, 13, true}, NotifyRow{1, 4, 5, false},
                                           NotifyRow{0, 0, 5, false}, NotifyRow{1, 0, 0, false},
                                           NotifyRow{1, 0, 14, false}));

// One scripted raycast answer. The point is stored for a miss too, but then the return value is 0.
struct Hit {
    bool hit;
    float point[3];
};
class PushBack : public ModelBounds {
protected:
    void SetUp() override {
        ModelBounds::SetUp();
        mem.write_u32(task + 0x24, object_base);
        // Stage 5 is the lowest at which the sweep casts.
        mem.write_u8(gs + 0x1031, 5);
        // Box A u -1..1, v -2..2; the origin (0, 0, 0), object 0 now at (0, 0, 4).
        mem.write_f32(model + 0xB0, -1.0f);
        mem.write_f32(model + 0xBC, 1.0f);
        mem.write_f32(model + 0xB8, -2.0f);
        mem.write_f32(model + 0xC4, 2.0f);
        mem.write_f32(record_base + 0x0C, 4.0f);
        // The smallest distance used as divisor, followed by the gap of 0.5 kept in front of a
        // hit.
        s14.f32(0x24B70, 2.0f);
        s14.f64(0x24B78, 0.5);
        cast = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::raycast_nearest_skip_surfaces_1_address,
                                                             velquora::section_11::raycast_nearest_skip_surfaces_1);
        cast->on_call([this](uint8_t* rdram, zephr_context* c) {
            // An empty queue answers with a miss, so a test lists just the leading probes that
            // hit.
            const Hit h = hits.empty() ? Hit{false, {}} : hits.front();
            if (!hits.empty()) hits.pop_front();
            for (uint32_t k = 0; k < 3; ++k) zephr::store_f32(rdram, gs + 0x380 + 4 * k, h.point[k]);
            c->r2 = h.hit ? 1 : 0;
        });
    }
    uint32_t run() { return call_u32(sweep, {task, objects}); }
    std::unique_ptr<testbench::PatchedEntryFake> cast;
    std::deque<Hit> hits;
};

TEST_F(PushBack, BeforeStageFiveNothingIsCast) {
    mem.write_u8(gs + 0x1031, 4);
    EXPECT_EQ(run(), 0u);
    EXPECT_TRUE(cast->calls().empty());
}

TEST_F(PushBack, FourProbesOnTheEdgeOfBoxA) {
    EXPECT_EQ(run(), 0u);
    ASSERT_EQ(cast->calls().size(), 4u);
    // yaw 0: world offset (u, v); the probes (-1, 0), (1, 0), (0, -2), (0, 2), 5 up.
    const float ox[4] = {-1, 1, 0, 0}, oz[4] = {0, 0, -2, 2};
    for (uint32_t i = 0; i < 4; ++i) {
        // The start is passed as two float registers and a raw word, the end as a raw word and two
        // stack words. Probe 2 goes from (0, 5, -2) to (0, 5, 2), the 4 units object 0 has moved.
        const auto& c = cast->calls()[i];
        EXPECT_EQ(c.f12, ox[i]);
        EXPECT_EQ(c.f14, 5.0f);
        EXPECT_EQ(c.a2, bits(oz[i]));
        EXPECT_EQ(c.a3, bits(ox[i]));
        EXPECT_EQ(c.stack[0], bits(5.0f));
        EXPECT_EQ(c.stack[1], bits(4.0f + oz[i]));
    }
}

TEST_F(PushBack, TheLongestHitIsKeptAndObjectZeroStopsShortOfIt) {
    // Probe 0 starts at (-1, 5, 0): hits 2 and then 3 along z.
    hits = {{true, {-1, 5, 2}}, {true, {1, 5, 3}}};
    EXPECT_EQ(run(), 1u);
    // d = (0, 0, 3), dist 3, k = 1 - 0.5 / 3.
    const float k = static_cast<float>(1.0 - 0.5 / 3.0);
    // 3 x (1 - 0.5 / 3) is 2.5, half a unit short of the hit. The hit is measured from its probe's
    // start and applied from the origin, so x and y stay 0.
    EXPECT_EQ(mem.f32(record_base + 0x0C), 3.0f * k);
    EXPECT_EQ(mem.f32(record_base + 0x04), 0.0f);
    EXPECT_EQ(mem.f32(record_base + 0x08), 0.0f);
    hits = {{true, {-1, 5, 3}}, {true, {1, 5, 2}}};
    // The first run moved object 0, so its position is put back to sweep the same 4 units.
    mem.write_f32(record_base + 0x0C, 4.0f);
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(mem.f32(record_base + 0x0C), 3.0f * k) << "the first, longer hit is kept";
}

TEST_F(PushBack, AShortHitUsesTheSectionsDistance) {
    hits = {{true, {-1, 5, 0.5f}}};
    EXPECT_EQ(run(), 1u);
    // The hit is 0.5 long, below the minimum of 2, so the factor is 1 - 0.5 / 2 = 0.75 and z is
    // 0.375. Dividing by its own length would give 0.
    EXPECT_EQ(mem.f32(record_base + 0x0C), 0.5f * static_cast<float>(1.0 - 0.5 / 2.0));
}

TEST_F(ModelBounds, TheVariantRowsRepairTheirByteAndColumn) {
    // Ten row pointers, each to three words holding 100 x row + column, so a returned word names
    // the cell it came from.
    for (uint32_t n = 0; n < 10; ++n) {
        s14.u32(0x22418 + 4 * n, 0x80620000 + 0x10 * n);
        for (uint32_t c = 0; c < 3; ++c) mem.write_u32(0x80620000 + 0x10 * n + 4 * c, 100 * n + c);
    }
    mem.write_u8(model + 0x75, 4);
    // The column is taken from the low byte: 0x102 reads column 2 of row 4.
    EXPECT_EQ(call_u32(variant_word, {task, 0x102u}), 402u);
    EXPECT_EQ(call_u32(variant_word, {task, 5u}), 400u) << "column 5 reads column 0";
    // Row 12 is past the ten rows: the call reads row 0 and also writes 0 back to the model's
    // byte.
    mem.write_u8(model + 0x75, 12);
    EXPECT_EQ(call_u32(variant_word, {task, 1u}), 1u);
    EXPECT_EQ(mem.u8(model + 0x75), 0u);
}

}  // namespace
