// Model animation: header lookup, lengths and key positions, single-part and
// whole-model sampling from the test cartridge (one or two keys, the short
// way round, 8.8 scales, mirroring, slots and clamps), and root motion.
#include "animation_fixture.h"

namespace drawing_test {
namespace {

constexpr uint32_t anim_rom_base = 0x8000E58C, load_anim_header = 0x8000E5D4, get_anim_last_frame = 0x8000E634;
constexpr uint32_t anim_frame_position = 0x8000E748, sample_part_pose = 0x8000E980, sample_model_pose = 0x8000EC9C;
constexpr uint32_t mirror_part_angles = 0x8000EB80, mirror_pose_angles = 0x8000EC64, anim_dma_read = 0x8000DDB0;
constexpr uint32_t snap_to_1024th = 0x8000F3D8, apply_root_motion = 0x8000F458;
// A pose takes 20 bytes: three 16-bit angles at +0, +2 and +4, and three float scales at +8, +12
// and +16.
constexpr uint32_t ref_at = 0x80335000, outputs = 0x80335100, poses = 0x80335200;

class Animations : public AnimationTest {
protected:
    // keys1 is the key count less one, returned in f0; the other four come back through pointers.
    // looped holds the scaled length with the loop flag as its top bit, and last is that length
    // less one, or 0 for an empty animation.
    struct Position {
        float position, fraction, keys1;
        uint16_t looped, last;
    };
    Position position_of(uint32_t ref) {
        const auto r = call(anim_frame_position, {ref, outputs, outputs + 4, outputs + 8, outputs + 10});
        return {mem.f32(outputs), mem.f32(outputs + 4), r.f0, mem.u16(outputs + 8), mem.u16(outputs + 10)};
    }
};

TEST_F(Animations, TheBankTableLeadsToTheFileAndTheHeader) {
    write_bank({Animation{.keys = 7, .length = 45, .loop = true, .parts = 9, .channels = 1}});
    const auto r = call(anim_rom_base, {id(0)});
    EXPECT_EQ(r.v0_u32(), 0u);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), file_rom());
    call(load_anim_header, {id(0)});
    EXPECT_EQ(mem.u16(header_copy + 0x8), 7);
    EXPECT_EQ(mem.u16(header_copy + 0xA), 0x8000 | 45);
    EXPECT_EQ(mem.u8(header_copy + 0xC), 9);
    EXPECT_EQ(mem.u8(header_copy + 0xD), 1);
    // A bank without a record, or an entry of 0: an empty header.
    mem.write_u32(bank_entries + 4, 0);
    call(load_anim_header, {id(1)});
    EXPECT_EQ(mem.u32(header_copy + 0x8), 0u);
    // A good header is loaded again first, so that the zeros checked after the next call cannot be
    // left over from the failed lookup before it.
    call(load_anim_header, {id(0)});
    call(load_anim_header, {uint32_t{7} << 16});
    EXPECT_EQ(mem.u32(header_copy + 0x8), 0u);
}

struct LengthCase {
    const char* name;
    uint16_t length;
    float scale;
    bool loop;
    uint16_t keys, frame;
    uint16_t last, looped;
    float position, fraction;
    uint32_t last_frame;  // get_anim_last_frame
};
class Lengths : public Animations, public ::testing::WithParamInterface<LengthCase> {};

// The position is (keys - 1) x frame / last, with the frame held at last. Nine frames and five
// keys give 4 x 3 / 8 = 1.5 at frame 3, so the fraction is 0.5.
TEST_P(Lengths, TheScaledLengthSpreadsTheKeysOverItsFrames) {
    const LengthCase& c = GetParam();
    write_bank({Animation{.keys = c.keys, .length = c.length, .loop = c.loop}});
    anim_ref(ref_at, id(0), c.frame, 0, c.scale);
    const Position p = position_of(ref_at);
    EXPECT_EQ(p.last, c.last);
    EXPECT_EQ(p.looped, c.looped);
    EXPECT_EQ(p.position, c.position);
    EXPECT_EQ(p.fraction, c.fraction);
    EXPECT_EQ(p.keys1, static_cast<float>(c.keys) - 1.0f);
    EXPECT_EQ(call_u32(get_anim_last_frame, {ref_at}), c.last_frame);
}

// A length of 31 at scale 0.5 is 15.5 and counts as 16. A length of 1 leaves last at 0, which
// cannot divide, and the position is 0. For length 0 get_anim_last_frame wraps to 0xFFFF while the
// position routine reports 0. A negative scale gives the length 0xFFFF.
INSTANTIATE_TEST_SUITE_P(
    Cases, Lengths,
    ::testing::Values(LengthCase{"ThirtyAtOne", 30, 1.0f, false, 30, 29, 29, 30, 29, 0, 29},
                      LengthCase{"ThirtyOneAtHalf", 31, 0.5f, true, 16, 15, 15, 0x8000 | 16, 15, 0, 15},
                      LengthCase{"NineFramesFiveKeys", 9, 1.0f, false, 5, 2, 8, 9, 1.0f, 0, 8},
                      LengthCase{"BetweenKeys", 9, 1.0f, false, 5, 3, 8, 9, 1.5f, 0.5f, 8},
                      LengthCase{"PastTheEnd", 9, 1.0f, false, 5, 40, 8, 9, 4.0f, 0, 8},
                      LengthCase{"LengthOne", 1, 1.0f, false, 3, 5, 0, 1, 0, 0, 0},
                      LengthCase{"LengthZero", 0, 1.0f, true, 3, 5, 0, 0x8000, 0, 0, 0xFFFF},
                      LengthCase{"NegativeScaleIsAllOnes", 10, -1.0f, false, 3, 0, 0xFFFE, 0xFFFF, 0, 0, 0xFFFE}),
    case_name<LengthCase>);

TEST_F(Animations, APartIsSampledAtTheKeyOfItsFrameFromTheCartridge) {
    Animation a{.keys = 4, .length = 31, .parts = 5, .channels = 2};
    a.record = [](uint32_t k, uint32_t p, uint32_t c) {
        return c == 0 ? Record{static_cast<int16_t>(100 * k + p), -7, 0x1FFF} : Record{512, -128, 1};
    };
    a.offset_top_byte = 0xAB;
    write_bank({a});
    std::vector<uint8_t> loading_seen;
    cartridge.on_transfer = [&](const testbench::CartTransfer& t) { loading_seen.push_back(t.loading_flag); };
    // Frame 20 of 31 frames over 4 keys: 3 x 20 / 30 = 2.
    testbench::call_guest(rdram(), &ctx, sample_part_pose, {id(0), uint32_t{20} << 16, std::bit_cast<uint32_t>(1.0f), 3u, poses});
    ASSERT_EQ(cartridge.transfers.size(), 1u);
    // Records of 6 bytes start 0x40 into the file, ordered by key, then part, then channel. Key 2,
    // part 3 begins at record (2 x 5 + 3) x 2 = 26, which is 156 bytes further on.
    EXPECT_EQ(cartridge.transfers[0].rom, file_rom() + 0x40 + ((2 * 5 + 3) * 2) * 6) << "the top byte is ignored";
    EXPECT_EQ(cartridge.transfers[0].size, 12u);
    EXPECT_EQ(cartridge.transfers[0].destination, frame_buffer);
    EXPECT_EQ(loading_seen, std::vector<uint8_t>{1});
    EXPECT_EQ(mem.u8(loading_byte), 0);
    EXPECT_EQ(mem.s16(poses + 0), 203);
    EXPECT_EQ(mem.s16(poses + 2), -7);
    EXPECT_EQ(mem.s16(poses + 4), 0x1FFF);
    // The scales are divided by 256: 512 gives 2, -128 gives -0.5 and 1 the smallest step. The 203
    // above is 100 x 2 + 3, so both the key and the part were right.
    EXPECT_EQ(mem.f32(poses + 8), 2.0f);
    EXPECT_EQ(mem.f32(poses + 12), -0.5f);
    EXPECT_EQ(mem.f32(poses + 16), 1.0f / 256.0f);
}

// With one channel a part is a single 6-byte record of angles, so nothing is read for the scales
// and each is set to 1.
TEST_F(Animations, OneChannelGivesUnitScales) {
    write_bank({Animation{.keys = 2, .length = 10, .parts = 2, .channels = 1}});
    testbench::call_guest(rdram(), &ctx, sample_part_pose, {id(0), 0u, std::bit_cast<uint32_t>(1.0f), 1u, poses});
    EXPECT_EQ(cartridge.transfers.at(0).size, 6u);
    for (uint32_t a = 0; a < 3; ++a) EXPECT_EQ(mem.f32(poses + 8 + 4 * a), 1.0f);
    EXPECT_EQ(mem.s16(poses), 1);
}

// ---- whole-model sampling ---------------------------------------------------------

class ModelPoses : public Animations {
protected:
    // sample_model_pose over parts 0..count-1 of `m` with slot 0 for every part.
    uint32_t sample(const Model& m, uint32_t ref_id, uint16_t flags, float weight, uint16_t key, uint32_t count,
                    uint32_t slots = 0x80335800, uint16_t slot = 0) {
        // A part is sampled only if its entry equals the slot passed in. The root's 0xFFFF matches
        // neither slot used in these tests, 0 or 1.
        for (uint32_t i = 0; i < 48; ++i) mem.write_u16(slots + 2 * i, i == 0 ? 0xFFFF : 0);
        return testbench::call_guest(rdram(), &ctx, sample_model_pose,
                                     {ref_id, uint32_t{flags}, std::bit_cast<uint32_t>(1.0f), testbench::F32{weight}, poses,
                                      uint32_t{key}, count, m.array, slots, uint32_t{slot}})
            .v0_u32();
    }
    // Eight poses get a pattern, so that a pose left alone can be told from one written as 0.
    void fill_poses() { mem.write_bytes(poses, std::vector<uint8_t>(20 * 8, 0x5A)); }
};

// A turn is 0x2000 units. From 0x1FF0 to 0x0010 the short way is +32, and half of it gives 0x2000,
// stored without wrapping to 0. From -4000 to 4000 it is 8000 - 8192 = -192, so half way is -4096.
// The scales 1 and 2 give 1.5, and -1 and 1 give 0.
TEST_F(ModelPoses, HalfWayBetweenKeysTakesTheShortWayAndMixesScalesInDouble) {
    Animation a{.keys = 2, .length = 10, .parts = 2, .channels = 2};
    a.record = [](uint32_t k, uint32_t, uint32_t c) {
        if (c == 1) return k == 0 ? Record{256, 300, -256} : Record{512, 301, 256};
        return k == 0 ? Record{0x1FF0, 100, -4000} : Record{0x0010, 300, 4000};
    };
    write_bank({a});
    const Model m = animated_model(3, [](uint32_t) { return ref_words(id(0), 0); });
    EXPECT_EQ(sample(m, id(0), 0, 0.5f, 0, 3), 3u);
    EXPECT_EQ(cartridge.transfers.at(0).size, 2u * 2 * 2 * 6) << "two keys of all parts";
    EXPECT_EQ(mem.u16(poses + 0), 0x2000) << "0x1FF0 + 16, not the long way";
    EXPECT_EQ(mem.s16(poses + 2), 200);
    EXPECT_EQ(mem.s16(poses + 4), -4000 - 96) << "-4000 to 4000 is the short way of -192";
    EXPECT_EQ(mem.f32(poses + 8), 1.5f);
    EXPECT_EQ(mem.f32(poses + 12), static_cast<float>(300.0 / 256 + (301.0 / 256 - 300.0 / 256) * 0.5));
    EXPECT_EQ(mem.f32(poses + 16), 0.0f);
}

// Model part i reads animation record i - 1 and writes pose i - 1, since the root has neither.
// Part 2 therefore owns the pose at +20 and part 3 the one at +40.
TEST_F(ModelPoses, CountIsClampedSlotsAndPartsWithoutGeometryAreSkipped) {
    write_bank({Animation{.keys = 3, .length = 10, .parts = 3, .channels = 2}});
    const Model m = animated_model(6, [](uint32_t) { return ref_words(id(0), 0); });
    fill_poses();
    mem.write_u32(record_of(m.objects[2]) + 0x28, 0);  // part 2: no geometry
    const uint32_t slots = 0x80335800;
    EXPECT_EQ(sample(m, id(0), 0, 0.0f, 1, 6, slots), 4u) << "three animated parts and the root";
    EXPECT_EQ(cartridge.transfers.at(0).size, 3u * 2 * 6) << "one key";
    EXPECT_EQ(cartridge.transfers.at(0).rom, file_rom() + 0x40 + 1 * 3 * 2 * 6);
    EXPECT_EQ(mem.s16(poses + 0), 0x100 + 0);   // part 1 reads record 0 of key 1
    EXPECT_EQ(mem.u32(poses + 20), 0x5A5A5A5Au) << "part 2 is skipped";
    EXPECT_EQ(mem.s16(poses + 40), 0x100 + 2);
    EXPECT_EQ(mem.u32(poses + 60), 0x5A5A5A5Au) << "past the covered count";
    // Another slot's parts keep their poses.
    fill_poses();
    // Now only part 3 belongs to slot 1. Key 0 is asked for, so its x angle is 2 rather than
    // 0x102, and the pose of part 1 keeps the pattern.
    for (uint32_t i = 0; i < 48; ++i) mem.write_u16(slots + 2 * i, i == 3 ? 1 : 0);
    testbench::call_guest(rdram(), &ctx, sample_model_pose,
                          {id(0), 0u, 0u, testbench::F32{0.0f}, poses, 0u, 6u, m.array, slots, 1u});
    EXPECT_EQ(mem.u32(poses + 0), 0x5A5A5A5Au);
    EXPECT_EQ(mem.s16(poses + 40), 2);
}

struct MirrorCase {
    const char* name;
    uint8_t mirror_part;
    Record expected;
};
class PoseMirrors : public ModelPoses, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(PoseMirrors, MirroredSamplingReadsTheOtherSidesPartAndMirrorsItsAngles) {
    Animation a{.keys = 2, .length = 10, .parts = 7, .channels = 1};
    // The x angle is 0x100 plus the part number, so the expected value shows which part was read.
    // Seven parts are needed for part 6 to exist.
    a.record = [](uint32_t, uint32_t p, uint32_t) { return Record{static_cast<int16_t>(0x100 + p), 0x40, 0x80}; };
    write_bank({a});
    const Model m = animated_model(2, [](uint32_t) { return ref_words(id(0), 0); });
    mem.write_u8(record_of(m.objects[1]) + 0x69, GetParam().mirror_part);
    sample(m, id(0), 0x0010, 0.0f, 0, 2);
    EXPECT_EQ((Record{mem.s16(poses), mem.s16(poses + 2), mem.s16(poses + 4)}), GetParam().expected);
}

// The rule depends on the part read. Part 0 turns x and z into 0x3000 minus the angle and keeps y;
// parts 5 and 6 mirror x and y and keep z, with 0x200A for x in part 5 and 0x2000 in part 6.
INSTANTIATE_TEST_SUITE_P(Parts, PoseMirrors,
                         ::testing::Values(MirrorCase{"PartZero", 0, {0x3000 - 0x100, 0x40, 0x3000 - 0x80}},
                                           MirrorCase{"PartFive", 5, {0x200A - 0x105, 0x2000 - 0x40, 0x80}},
                                           MirrorCase{"PartSix", 6, {0x2000 - 0x106, 0x2000 - 0x40, 0x80}}),
                         case_name<MirrorCase>);

TEST_F(ModelPoses, TheMirrorRoutinesWorkInSixteenBits) {
    mem.write_u16(ref_at, 0x0100);
    mem.write_u16(ref_at + 2, 0xF000);
    mem.write_u16(ref_at + 4, 0x0300);
    call(mirror_part_angles, {ref_at, ref_at + 2, ref_at + 4, 0x10005u});  // only the low half counts
    EXPECT_EQ(mem.u16(ref_at), 0x200A - 0x100);
    // 0x2000 - 0xF000 is negative and becomes 0x3000 in 16 bits.
    EXPECT_EQ(mem.u16(ref_at + 2), static_cast<uint16_t>(0x2000 - 0xF000));
    EXPECT_EQ(mem.u16(ref_at + 4), 0x0300);
    const uint32_t record = 0x80335400;
    mem.write_u16(record + 0x10, 0x0100);
    mem.write_u16(record + 0x14, 0x0200);
    // The angles at +0x10 and +0x14 of the record follow the rule of part 0: 0x3000 - 0x100 =
    // 0x2F00.
    call(mirror_pose_angles, {record, 0u});
    EXPECT_EQ(mem.u16(record + 0x10), 0x3000 - 0x100);
    EXPECT_EQ(mem.u16(record + 0x14), 0x3000 - 0x200);
}

// Two keys of 60 parts and two channels would take 2 x 60 x 2 x 6 = 1440 bytes, but the read is
// cut to 1152. The marker in root_buffer shows that nothing ran over into it.
TEST_F(ModelPoses, ATooLargeAnimationIsReadOnlyUpToTheBuffersEnd) {
    write_bank({Animation{.keys = 2, .length = 10, .parts = 60, .channels = 2}});
    const Model m = animated_model(2, [](uint32_t) { return ref_words(id(0), 0); });
    mem.write_u32(root_buffer, 0x600DF00D);
    sample(m, id(0), 0, 0.5f, 0, 2);
    EXPECT_EQ(cartridge.transfers.at(0).size, 1152u);
    EXPECT_EQ(mem.u32(root_buffer), 0x600DF00Du);
}

// Without a header there are no animated parts, so only the root is covered and the result is 1.
TEST_F(ModelPoses, AnIdWithoutAHeaderSamplesNothing) {
    write_bank({Animation{}});
    const Model m = animated_model(3, [](uint32_t) { return ref_words(id(0), 0); });
    fill_poses();
    EXPECT_EQ(sample(m, uint32_t{9} << 16, 0, 0.5f, 0, 3), 1u);
    EXPECT_TRUE(cartridge.transfers.empty());
    EXPECT_EQ(mem.u32(poses), 0x5A5A5A5Au);
}

TEST_F(Animations, TheTransferSetsTheLoadingByteAroundIt) {
    write_bank({Animation{}});
    uint8_t seen = 0;
    cartridge.on_transfer = [&](const testbench::CartTransfer& t) { seen = t.loading_flag; };
    call(anim_dma_read, {file_rom() + 0x40, 0x80336000u, 16u});
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(mem.u8(loading_byte), 0);
    EXPECT_EQ(mem.u16(0x80336000), 0);  // key 0, part 0: rotation x 0
    EXPECT_EQ(mem.u16(0x80336002), 0);
    EXPECT_EQ(mem.u16(0x8033600C), 1);  // part 1's rotation x
}

// ---- root motion ------------------------------------------------------------------------

struct SnapCase {
    const char* name;
    float value, snapped;
};
class Snaps : public Animations, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(Snaps, ToTheNearestThousandTwentyFourthHalvesAwayFromZero) {
    EXPECT_EQ(call(snap_to_1024th, {testbench::F32{GetParam().value}}).f0, GetParam().snapped);
}

// In units of 1/1024, 0.5 goes to 1 and -0.5 to -1, while -0.4 gives 0. 1.00049 x 1024 is about
// 1024.502, so it becomes 1025.
INSTANTIATE_TEST_SUITE_P(Values, Snaps,
                         ::testing::Values(SnapCase{"HalfUp", 0.5f / 1024, 1.0f / 1024}, SnapCase{"SmallNegative", -0.4f / 1024, 0.0f},
                                           SnapCase{"HalfDown", -0.5f / 1024, -1.0f / 1024},
                                           SnapCase{"JustAboveOne", 1.00049f, 1025.0f / 1024}, SnapCase{"Exact", 3.25f, 3.25f}),
                         case_name<SnapCase>);

class RootMotion : public Animations {
protected:
    // A looping or plain animation of 3 keys over 21 frames whose ground point
    // walks 10 along z per key and whose body stands at (1, height, 2) off it.
    void SetUp() override {
        Animations::SetUp();
        mem.write_f64(0x8004C800, 4.0);
    }
    void bank(bool loop) {
        Animation a{.keys = 3, .length = 21, .loop = loop, .parts = 2, .channels = 1};
        // Each row is the ground point and then the body. The body's x and z stay 1 and 2 away
        // from the ground point, while its heights are 8, 12 and 16. The 20 steps between 21
        // frames span two key intervals, so one key is ten frames.
        a.roots = {{0, 0, 0, 1, 8, 2}, {0, 1, 10, 1, 12, 12}, {0, 2, 20, 1, 16, 22}};
        write_bank({a});
    }
    Model root_model(uint16_t frame, uint16_t flags, int16_t yaw = 0) {
        const Model m = animated_model(2, [&](uint32_t) { return ref_words(id(0), frame, flags); });
        anim_ref(m.motion + 0x1C, id(0), frame, flags);
        mem.write_u16(record_of(m.objects[0]) + 0x12, static_cast<uint16_t>(yaw));
        mem.write_f32(record_of(m.objects[0]) + 0x04, 100.0f);
        return m;
    }
    void step(const Model& m) { call(apply_root_motion, {m.array, m.motion}); }
    std::array<float, 3> at(uint32_t address) const { return {mem.f32(address), mem.f32(address + 4), mem.f32(address + 8)}; }
};

TEST_F(RootMotion, TheGroundPointsMovementIsTurnedByTheYawIntoTheWorld) {
    bank(false);
    for (int16_t yaw : {int16_t{0}, int16_t{0x800}}) {
        const Model m = root_model(15, 0, yaw);  // frame 15 of 20: key 1.5
        // Frame 15 puts the ground point at (0, 1.5, 15), and less (0, 1, 10) the movement is (0,
        // 0.5, 5). Yaw 0x800 is a quarter of 0x2000 and turns 5 along z into 5 along x. +0x38
        // holds the movement before the turn, +0x44 after it.
        mem.write_f32(m.motion + 0x28 + 8, 10.0f);  // the previous ground point at key 1
        mem.write_f32(m.motion + 0x28 + 4, 1.0f);
        step(m);
        const uint32_t r0 = record_of(m.objects[0]), r1 = record_of(m.objects[1]);
        EXPECT_EQ(at(m.motion + 0x38), (std::array<float, 3>{0, 0.5f, 5})) << yaw;
        EXPECT_EQ(at(m.motion + 0x28), (std::array<float, 3>{0, 1.5f, 15})) << "the previous ground point is G";
        if (yaw == 0) {
            EXPECT_EQ(at(m.motion + 0x44), (std::array<float, 3>{0, 0.5f, 5}));
            EXPECT_EQ(at(r0 + 0x04), (std::array<float, 3>{100, 0.5f, 5}));
        } else {
            EXPECT_EQ(at(m.motion + 0x44), (std::array<float, 3>{5, 0.5f, 0})) << "world x = D z, world z = -D x";
            EXPECT_EQ(at(r0 + 0x04), (std::array<float, 3>{105, 0.5f, 0}));
        }
        // At key 1.5 the body's height is 14, stored as 3.5; x and z are its distance from the
        // ground point.
        EXPECT_EQ(at(r1 + 0x04), (std::array<float, 3>{1, 14.0f / 4, 2})) << "the body from the ground point, height / 4";
        EXPECT_EQ(mem.u32(r0 + 0x5C), id(0));
        EXPECT_EQ(mem.u16(m.motion + 0x20), 15);
    }
}

TEST_F(RootMotion, ALoopGoingForwardMeasuresItsFirstFrameFromKeyZero) {
    bank(true);
    const Model m = root_model(1, 0);
    // Frame 1 has its ground point at z = 1. Measured from this old point at 20, the movement
    // would be -19, a jump back over nearly the whole walk.
    mem.write_f32(m.motion + 0x28 + 8, 20.0f);  // the last key's ground point, from before the wrap
    step(m);
    EXPECT_FLOAT_EQ(mem.f32(m.motion + 0x38 + 8), 1.0f) << "frame 1 of 20 at 10 a key, from key 0";
}

TEST_F(RootMotion, TheSkipFlagMovesNothingOnceButTakesTheGroundPoint) {
    bank(false);
    const Model m = root_model(10, 0);
    // With this flag set the movement is dropped, but the ground point is still brought up to (0,
    // 1, 10), so the next step measures from there and does not make up for the dropped part. The
    // flag is cleared as it is used.
    mem.write_u8(m.motion + 0x76, 1);
    step(m);
    EXPECT_EQ(at(m.motion + 0x38), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(mem.u8(m.motion + 0x76), 0);
    EXPECT_EQ(at(m.motion + 0x28), (std::array<float, 3>{0, 1, 10}));
    EXPECT_EQ(mem.f32(record_of(m.objects[0]) + 0x0C), 0.0f);
}

struct RootFlagCase {
    const char* name;
    uint16_t flags;
    std::array<float, 3> place;
    float body_x;
};
class RootFlags : public RootMotion, public ::testing::WithParamInterface<RootFlagCase> {};

TEST_P(RootFlags, FlagsStopMovementButTheDeltasAreStored) {
    bank(false);
    const Model m = root_model(10, GetParam().flags);
    mem.write_f32(m.motion + 0x28 + 4, 0.5f);
    mem.write_f32(m.motion + 0x28 + 8, 5.0f);
    step(m);
    // The stored movement is the same for each flag, (0, 1, 10) - (0, 0.5, 5) = (0, 0.5, 5); only
    // what reaches the root's place differs.
    EXPECT_EQ(at(m.motion + 0x38), (std::array<float, 3>{0, 0.5f, 5}));
    EXPECT_EQ(at(record_of(m.objects[0]) + 0x04), GetParam().place);
    EXPECT_EQ(mem.f32(record_of(m.objects[1]) + 0x04), GetParam().body_x);
}

// The bank's ground x is 0 throughout, so the mirrored case shows its sign change only in the
// body's x.
INSTANTIATE_TEST_SUITE_P(Flags, RootFlags,
                         ::testing::Values(RootFlagCase{"None", 0, {100, 0.5f, 5}, 1},
                                           RootFlagCase{"NoMovement", 0x1000, {100, 0, 0}, 1},
                                           RootFlagCase{"NoVerticalMovement", 0x2000, {100, 0, 5}, 1},
                                           RootFlagCase{"MirroredNegatesX", 0x0010, {100, 0.5f, 5}, -1}),
                         case_name<RootFlagCase>);

}  // namespace
}  // namespace drawing_test
