// Model animation playback and blending on the test cartridge: gathering the
// distinct references, stepping a reference by its play flags, writing poses
// and references into the parts, whole models with their root motion, the
// flag family over a model's tree, and the cross-fade to a target animation.
#include "animation_fixture.h"

namespace drawing_test {
namespace {

// Drives the game's animation routines on small models whose poses can be worked out by hand.
// Gathering lists the distinct references of a model's parts and notes for each part which entry
// it uses; stepping then moves an entry's frame by its flags and writes it back to the parts that
// share it. Whole-model calls also sample the pose and run the root motion, while blending mixes
// the current pose with a target's until the duration is used up and the parts switch over. The
// later fixtures build on Playback, so they share its three animations.
constexpr uint32_t find_anim_ref = 0x8000FC60, append_anim_ref = 0x8000FCD0;
constexpr uint32_t gather_masked = 0x8000FD0C, gather = 0x8000FE48, gather_single = 0x8000FF80;
constexpr uint32_t step_anim_ref = 0x800101D8, animate_model_masked = 0x80010454, animate_model = 0x80010550;
constexpr uint32_t reset_model_part_values = 0x80011198;
constexpr uint32_t set_0100 = 0x800111E0, clear_0300 = 0x80011258, set_0002 = 0x800112B0, clear_0002 = 0x80011328;
constexpr uint32_t set_0001 = 0x80011380, clear_0001 = 0x800113D0, set_0010 = 0x80011428, clear_0010 = 0x80011478;
constexpr uint32_t get_anim_ref_frame = 0x800114D0, round_u16_scaled = 0x80011590;
constexpr uint32_t blend_model_animation = 0x80011140, blend_masked = 0x80010D08;
// The list holds 12-byte references. The slots are one halfword per part: the index of its entry
// in the list, or 0xFFFF for a part that has none, such as the root.
constexpr uint32_t ref_list = 0x800631F0, slots = 0x80063DF0;

// Animation 0: 2 keys over 5 frames (last frame 4), rotations key·0x100 + part;
// animation 1 the same with the loop flag in its header; animation 2: a
// target whose rotations are 400 at every key.
class Playback : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        mem.write_f64(0x8004C800, 1.0);
        mem.write_f64(0x8004C808, 1.0);
        // Three root keys for two animation keys: the third matches the extra key of frame data
        // that write_bank adds. Ground z rises by 4 a key, which the root motion test relies on.
        const std::vector<RootKey> roots = {{0, 0, 0, 0, 1, 0}, {0, 0, 4, 0, 1, 4}, {0, 0, 8, 0, 1, 8}};
        Animation target{.keys = 2, .length = 5, .parts = 3, .channels = 2, .roots = roots};
        // Scales count 256 as 1.0, so 512 is 2.0. The y rotation of 6000 is more than half of the
        // 8192 units in a turn, which forces the short way round in the blend.
        target.record = [](uint32_t, uint32_t, uint32_t c) { return c == 0 ? Record{400, 6000, 0} : Record{512, 512, 512}; };
        write_bank({Animation{.keys = 2, .length = 5, .parts = 3, .channels = 2, .roots = roots},
                    Animation{.keys = 2, .length = 5, .loop = true, .parts = 3, .channels = 2, .roots = roots}, target});
    }
    // The part's reference sits in its record from +0x5C: id, frame at +0x60, flags at +0x62 and
    // scale at +0x64.
    uint32_t part(const Model& m, uint32_t i) const { return record_of(m.objects[i]); }
    uint16_t frame_of(const Model& m, uint32_t i) const { return mem.u16(part(m, i) + 0x60); }
    uint16_t flags_of(const Model& m, uint32_t i) const { return mem.u16(part(m, i) + 0x62); }
};

// One step of one reference. An ended step shows both in the return value and in the part's byte
// at +0x6A; toggles means that flag 0x10 is flipped.
struct StepCase {
    const char* name;
    uint16_t flags;
    bool header_loop;
    uint16_t frame;
    uint16_t frame_after;
    bool ended;
    bool toggles;
};
class Steps : public Playback, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, TheFlagsStepTheFrameCounter) {
    const StepCase& c = GetParam();
    const uint32_t anim = id(c.header_loop ? 1 : 0);
    const Model m = animated_model(2, [&](uint32_t) { return ref_words(anim, c.frame, c.flags); });
    // Gathering must come first: the step works on entry 0 of the list and finds the parts to
    // update through the slots.
    ASSERT_EQ(call_u32(gather, {m.array, 2u, ref_list, slots}), 1u);
    EXPECT_EQ(call_u32(step_anim_ref, {0u, m.array, 2u}), c.ended ? 1u : 0u);
    EXPECT_EQ(mem.u16(ref_list + 4), c.frame_after);
    EXPECT_EQ(mem.u16(ref_list + 6), c.toggles ? c.flags ^ 0x10 : c.flags);
    EXPECT_EQ(frame_of(m, 1), c.frame_after) << "the stepped reference is the part's";
    EXPECT_EQ(mem.u8(part(m, 1) + 0x6A), c.ended ? 1 : 0);
}

// With five frames the last is 4. A loop (0x100) goes from 4 to 0, but when the header is looped
// too it goes from 4 to 1, and backwards from 0 to 3 instead of 4. The mirrored loop (0x200) wraps
// likewise and flips 0x10, though only on the wrapping step: 3 to 4 flips nothing. A held frame is
// still brought into range, so 9 becomes 4.
INSTANTIATE_TEST_SUITE_P(
    Flags, Steps,
    ::testing::Values(StepCase{"Forwards", 0, false, 2, 3, false, false},
                      StepCase{"ForwardsEndStays", 0, false, 4, 4, true, false},
                      StepCase{"ForwardsPastTheEnd", 0, false, 9, 4, true, false},
                      StepCase{"ForwardsLoop", 0x100, false, 4, 0, false, false},
                      StepCase{"ForwardsLoopedHeader", 0x100, true, 4, 1, false, false},
                      StepCase{"ForwardsMirroredLoop", 0x200, true, 4, 1, false, true},
                      StepCase{"ForwardsLoopBeforeTheEnd", 0x200, true, 3, 4, false, false},
                      StepCase{"Backwards", 2, false, 2, 1, false, false},
                      StepCase{"BackwardsEndStays", 2, false, 0, 0, true, false},
                      StepCase{"BackwardsLoop", 0x102, false, 0, 4, false, false},
                      StepCase{"BackwardsLoopedHeader", 0x102, true, 0, 3, false, false},
                      StepCase{"BackwardsMirroredLoop", 0x202, false, 0, 4, false, true},
                      StepCase{"Hold", 1, false, 2, 2, false, false},
                      StepCase{"HoldPastTheEnd", 0x101, false, 9, 4, false, false},
                      StepCase{"HoldLoopedHeaderAtTheEnd", 3, true, 4, 3, false, false}),
    case_name<StepCase>);

TEST_F(Playback, PartsDifferingOnlyInScaleShareOneEntry) {
    const Model m = animated_model(3, [&](uint32_t i) { return ref_words(id(0), 1, 0, i == 1 ? 1.0f : 2.0f); });
    EXPECT_EQ(call_u32(gather, {m.array, 3u, ref_list, slots}), 1u);
    EXPECT_EQ(mem.u16(slots + 2), 0);
    EXPECT_EQ(mem.u16(slots + 4), 0);
    EXPECT_EQ(mem.u16(slots + 0), 0xFFFF);
    call(step_anim_ref, {0u, m.array, 3u});
    EXPECT_EQ(mem.f32(part(m, 2) + 0x64), 1.0f) << "the first part's scale is written to both";
    EXPECT_EQ(frame_of(m, 2), 2);
    // find and append on their own
    const uint32_t ref = anim_ref(0x80336000, id(0), 3, 0, 5.0f);
    // Not found is reported as the count itself, here 1. After the append the same result means
    // index 1, since the count passed is then 2.
    EXPECT_EQ(call_u32(find_anim_ref, {ref, 1u, ref_list}), 1u) << "frame 2 is listed, not frame 3";
    mem.write_u16(0x80336100, 1);
    call(append_anim_ref, {0x80336100u, ref, ref_list});
    EXPECT_EQ(mem.u16(0x80336100), 2);
    EXPECT_EQ(call_u32(find_anim_ref, {ref, 2u, ref_list}), 1u);
    EXPECT_EQ(mem.f32(ref_list + 12 + 8), 5.0f);
}

TEST_F(Playback, TheMaskedGatherTakesOnlySelectedParts) {
    // Part i starts on frame i, so every reference is distinct and the frame in the list tells
    // which part it came from. Mask bit i - 1 selects part i: 0b110 takes parts 2 and 3 and leaves
    // part 1's slot at 0xFFFF.
    const Model m = animated_model(4, [&](uint32_t i) { return ref_words(id(0), static_cast<uint16_t>(i), 0); });
    EXPECT_EQ(call_u32(gather_masked, {m.array, 4u, ref_list, slots, 0u}), 0u);
    EXPECT_EQ(call_u32(gather_masked, {m.array, 1u, ref_list, slots, 0xFFu}), 0u);
    EXPECT_EQ(call_u32(gather_masked, {m.array, 4u, ref_list, slots, 0b110u}), 2u);
    EXPECT_EQ(mem.u16(slots + 2), 0xFFFF);
    EXPECT_EQ(mem.u16(slots + 4), 0);
    EXPECT_EQ(mem.u16(slots + 6), 1);
    EXPECT_EQ(mem.u16(ref_list + 4), 2);
    // A mask selecting nothing steps nothing and moves nothing.
    mem.write_words(model_world_delta, {1, 2, 3});
    EXPECT_EQ(call_u32(animate_model_masked, {m.array, m.motion, 0u}), 0u);
    EXPECT_EQ(frame_of(m, 1), 1);
    EXPECT_EQ(mem.u32(model_world_delta), 1u);
    // Without bit 0 the root motion does not run.
    EXPECT_EQ(call_u32(animate_model_masked, {m.array, m.motion, 0b100u}), 0u);
    EXPECT_EQ(frame_of(m, 3), 4);
    EXPECT_EQ(frame_of(m, 2), 2);
    EXPECT_EQ(mem.u32(model_world_delta), 1u);
}

TEST_F(Playback, AModelIsAnimatedEndToEnd) {
    // The pose is sampled before the frame moves on. Part 2 is animation part 1, whose x rotation
    // goes from 0x001 to 0x101; halfway, at frame 2, that is 0x81, and only then does its counter
    // become 3.
    const Model m = animated_model(3, [&](uint32_t i) { return ref_words(id(0), i == 1 ? 4 : 2, 0); });
    anim_ref(m.motion + 0x1C, id(0), 4, 0);
    // The ground z remembered from the previous step. Key 1 has 4, so the movement must come out
    // as 4 - 6 = -2.
    mem.write_f32(m.motion + 0x28 + 8, 6.0f);
    EXPECT_EQ(call_u32(animate_model, {m.array, m.motion}), 1u) << "part 1 began on its last frame";
    // Part 1 samples key 1 (frame 4), part 2 half way (frame 2 of 4).
    EXPECT_EQ(mem.u16(part(m, 1) + 0x10), 0x100);
    EXPECT_EQ(mem.u16(part(m, 2) + 0x10), 0x81);
    EXPECT_EQ(mem.u16(part(m, 2) + 0x12), 0x08);
    EXPECT_EQ(mem.f32(part(m, 1) + 0x18), 1.0f);
    EXPECT_EQ(frame_of(m, 1), 4);
    EXPECT_EQ(frame_of(m, 2), 3);
    EXPECT_EQ(mem.u8(part(m, 1) + 0x6A), 1);
    EXPECT_EQ(mem.u8(part(m, 2) + 0x6A), 0);
    // Root motion: frame 4 is key 1, ground z 4 from the previous 6.
    EXPECT_EQ(mem.f32(m.motion + 0x44 + 8), -2.0f);
    EXPECT_EQ(mem.f32(model_world_delta + 8), -2.0f);
    EXPECT_EQ(mem.u32(m.motion + 0x1C), id(0));
    EXPECT_EQ(mem.u16(m.motion + 0x20), 4) << "the root part's reference for the next step";
}

TEST_F(Playback, AnAnimationWithoutAHeaderStepsNothing) {
    // Bank 9 has no entry in the bank table, so no header can be found. Frames, pose and root must
    // all keep their values, and no ROM transfer may start.
    const uint32_t none = uint32_t{9} << 16;
    const Model m = animated_model(3, [&](uint32_t) { return ref_words(none, 3, 0); });
    anim_ref(m.motion + 0x1C, none, 3);
    mem.write_u16(part(m, 1) + 0x10, 0x1234);
    mem.write_f32(record_of(m.objects[0]) + 0x04, 1.5f);
    EXPECT_EQ(call_u32(animate_model, {m.array, m.motion}), 0u);
    EXPECT_EQ(frame_of(m, 1), 3);
    EXPECT_EQ(frame_of(m, 2), 3);
    EXPECT_EQ(mem.u16(part(m, 1) + 0x10), 0x1234);
    EXPECT_EQ(mem.f32(record_of(m.objects[0]) + 0x04), 1.5f) << "no root motion either";
    EXPECT_TRUE(cartridge.transfers.empty());
}

TEST_F(Playback, ResettingClearsTheCountersAndSkipsTheNextRootStep) {
    const Model m = animated_model(3, [&](uint32_t) { return ref_words(id(0), 0); });
    // Nonzero counters in all three records, the root's included, so that the zeros afterwards
    // prove a write.
    for (uint32_t i = 0; i < 3; ++i) mem.write_f32(part(m, i) + 0x50, 3.0f);
    call(reset_model_part_values, {m.array, m.motion});
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(part(m, i) + 0x50), 0.0f);
    EXPECT_EQ(mem.u8(m.motion + 0x76), 1);
}

// The word is the flags halfword of the motion record's own reference, and it alone decides. If it
// already has the wanted state, the parts are left as they are, even where their flags disagree
// with it.
struct FlagCase {
    const char* name;
    uint32_t routine;
    uint16_t word_before, word_after;
    uint16_t part_before, part_after;
    int result;  // -1: no defined result
};
class FlagFamily : public Playback, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FlagFamily, TheWordAndTheWholeTreeChangeTogetherOrNotAtAll) {
    const FlagCase& c = GetParam();
    const Model m = animated_model(3, [&](uint32_t) { return ref_words(id(0), 0, c.part_before); });
    // The builder gives a reference only to the parts below the root, so the root's flags are set
    // by hand for the check over all three.
    mem.write_u16(part(m, 0) + 0x62, c.part_before);
    const uint32_t word = m.motion + 0x22;
    mem.write_u16(word, c.word_before);
    const uint32_t r = call_u32(c.routine, {m.array, word});
    EXPECT_EQ(mem.u16(word), c.word_after);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(flags_of(m, i), c.part_after) << "part " << i;
    if (c.result >= 0) {
        EXPECT_EQ(r, static_cast<uint32_t>(c.result));
    }
}

// Setting 0x0002 or 0x0100 also drops 0x0200 and keeps the other bits: 0x0210 becomes 0x0012. The
// clearing routines return 1 if the word had the bit and 0 if not; for the setters no result is
// checked.
INSTANTIATE_TEST_SUITE_P(
    Routines, FlagFamily,
    ::testing::Values(FlagCase{"Set0001", set_0001, 0x0000, 0x0001, 0x0100, 0x0101, -1},
                      FlagCase{"Set0001AlreadySet", set_0001, 0x0001, 0x0001, 0x0100, 0x0100, -1},
                      FlagCase{"Clear0001", clear_0001, 0x0011, 0x0010, 0x0001, 0x0000, 1},
                      FlagCase{"Clear0001NotSet", clear_0001, 0x0010, 0x0010, 0x0001, 0x0001, 0},
                      FlagCase{"Set0002ClearsTheMirroredLoop", set_0002, 0x0200, 0x0002, 0x0210, 0x0012, -1},
                      FlagCase{"Set0002AlreadySet", set_0002, 0x0202, 0x0202, 0x0200, 0x0200, -1},
                      FlagCase{"Clear0002", clear_0002, 0x0002, 0x0000, 0x0003, 0x0001, 1},
                      FlagCase{"Set0010", set_0010, 0x0000, 0x0010, 0x0000, 0x0010, -1},
                      FlagCase{"Clear0010", clear_0010, 0x0010, 0x0000, 0x0011, 0x0001, 1},
                      FlagCase{"Set0100ClearsTheMirroredLoop", set_0100, 0x0200, 0x0100, 0x0200, 0x0100, -1},
                      FlagCase{"Clear0300EitherLoop", clear_0300, 0x0201, 0x0001, 0x0300, 0x0000, 1},
                      FlagCase{"Clear0300Neither", clear_0300, 0x0001, 0x0001, 0x0300, 0x0300, 0}),
    case_name<FlagCase>);

TEST_F(Playback, TheConversionsGiveTheValueBack) {
    anim_ref(0x80336000, id(0), 0xFFFE);
    EXPECT_EQ(call_u32(get_anim_ref_frame, {0x80336000u}), 0xFFFEu);
    // Only the low halfword counts: the 0x1234 above it is dropped.
    EXPECT_EQ(call_u32(round_u16_scaled, {0x1234FFFFu}), 0xFFFFu);
    EXPECT_EQ(call_u32(round_u16_scaled, {7u}), 7u);
}

TEST_F(Playback, TheSingleGatherGivesEveryPartTheOneReference) {
    const Model m = animated_model(4, [&](uint32_t) { return ref_words(id(0), 0); });
    // The reference goes in as three words, with the frame in the upper half of the second and the
    // flags in the lower. The parts' own animation 0 is ignored.
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, gather_single,
                                    {m.array, 4u, ref_list, slots, id(2), uint32_t{3} << 16 | 0x10, std::bit_cast<uint32_t>(0.5f)})
                  .v0_u32(),
              1u);
    EXPECT_EQ(mem.u32(ref_list), id(2));
    EXPECT_EQ(mem.u16(ref_list + 4), 3);
    EXPECT_EQ(mem.f32(ref_list + 8), 0.5f);
    EXPECT_EQ(mem.u16(slots), 0xFFFF);
    for (uint32_t i = 1; i < 4; ++i) EXPECT_EQ(mem.u16(slots + 2 * i), 0);
    // The slot after the last part is set to 0xFFFF as well, so the slots need room for one more
    // than the part count.
    EXPECT_EQ(mem.u16(slots + 8), 0xFFFF);
}

// ---- blending -----------------------------------------------------------------

class Blending : public Playback {
protected:
    // The default mask selects the unmasked routine and isn't passed on; any other value goes to
    // blend_masked. The target starts at frame 0.
    uint32_t blend(const Model& m, uint16_t duration, uint32_t mask = 0x00FFFFFF, uint16_t target_flags = 0) {
        const auto t = ref_words(id(2), 0, target_flags);
        if (mask == 0x00FFFFFF) {
            return testbench::call_guest(rdram(), &ctx, blend_model_animation, {m.array, m.motion, t[0], t[1], t[2], uint32_t{duration}})
                .v0_u32();
        }
        return testbench::call_guest(rdram(), &ctx, blend_masked, {m.array, m.motion, t[0], t[1], t[2], uint32_t{duration}, mask})
            .v0_u32();
    }
    // The motion record needs the same reference as the parts, because the builder leaves it
    // zeroed.
    Model blend_model(uint16_t flags = 0) {
        const Model m = animated_model(3, [&](uint32_t) { return ref_words(id(0), 0, flags); });
        anim_ref(m.motion + 0x1C, id(0), 0, flags);
        return m;
    }
};

TEST_F(Blending, DurationZeroEndsInOneCallKeepingThePose) {
    const Model m = blend_model();
    // Zero is a case of its own: the weight is 0, so nothing of the target's 400 shows, yet this
    // call already reports the end and switches the parts over.
    EXPECT_EQ(blend(m, 0), 1u);
    EXPECT_EQ(mem.u16(part(m, 1) + 0x10), 0) << "the current pose at weight 0";
    EXPECT_EQ(mem.u32(part(m, 1) + 0x5C), id(2)) << "the target is played from now on";
    EXPECT_EQ(mem.u32(part(m, 2) + 0x5C), id(2));
    EXPECT_EQ(mem.f32(part(m, 1) + 0x50), 0.0f);
    EXPECT_EQ(mem.u8(m.motion + 0x76), 1);
}

TEST_F(Blending, WeightsGrowOverTheDurationAndTheLastCallSwitches) {
    const Model m = blend_model();
    std::vector<uint32_t> ended;
    std::vector<uint16_t> x;
    // Each call blends from the source pose, not from the last result: the second gives 400 x 2/4
    // = 200, where going on from 100 would give 250. The blend ends at 3/4, and the target itself
    // is played only afterwards.
    for (int call_number = 0; call_number < 3; ++call_number) {
        ended.push_back(blend(m, 3));
        x.push_back(mem.u16(part(m, 1) + 0x10));
        if (call_number < 2) {
            EXPECT_EQ(mem.u32(part(m, 1) + 0x5C), id(0));
        }
    }
    EXPECT_EQ(ended, (std::vector<uint32_t>{0, 0, 1}));
    EXPECT_EQ(x, (std::vector<uint16_t>{100, 200, 300})) << "weights 1/4, 2/4, 3/4 towards 400";
    EXPECT_EQ(mem.u32(part(m, 1) + 0x5C), id(2));
    EXPECT_EQ(mem.f32(part(m, 2) + 0x50), 0.0f);
    EXPECT_EQ(mem.f32(part(m, 1) + 0x18), 1.75f) << "scale 1 towards 2 at 3/4";
}

TEST_F(Blending, AHoldingReferencePartFreezesTheCounter) {
    const Model m = blend_model(0x0001);
    // Two calls more than the duration, and still no end: while the parts hold, each call repeats
    // weight 1/4, which keeps x at 100.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(blend(m, 3), 0u);
    EXPECT_EQ(mem.u16(part(m, 1) + 0x10), 100);
    EXPECT_EQ(mem.f32(part(m, 1) + 0x50), 0.0f);
}

TEST_F(Blending, RotationsTakeTheShortWayRound) {
    const Model m = blend_model();
    // Duration 1 gives the single weight 1/2. As 6000 - 8192 = -2192, half of it is -1096; the
    // long way round would have given 3000.
    EXPECT_EQ(blend(m, 1), 1u);
    EXPECT_EQ(mem.s16(part(m, 1) + 0x12), -1096) << "6000 is taken as -2192, at weight 1/2";
}

TEST_F(Blending, OnlyBitZeroBlendsTheRoot) {
    const Model m = blend_model();
    mem.write_words(model_world_delta, {1, 2, 3});
    mem.write_f32(m.motion + 0x44, 9.0f);
    // Bit 1 selects part 2 alone. Its x starts at 1, so a quarter of the way to 400 adds 99, and
    // the markers in the root's fields must survive. Adding bit 0 in the second call brings in
    // part 1 and the root, and both markers turn to 0.
    EXPECT_EQ(blend(m, 3, 0b10), 0u);
    EXPECT_EQ(mem.u16(part(m, 1) + 0x10), 0) << "part 1 is not selected";
    EXPECT_EQ(mem.u16(part(m, 2) + 0x10), 100) << "1 + trunc(399 / 4)";
    EXPECT_EQ(mem.u32(model_world_delta), 1u);
    EXPECT_EQ(mem.f32(m.motion + 0x44), 9.0f);
    EXPECT_EQ(blend(m, 3, 0b11), 0u);
    EXPECT_EQ(mem.f32(model_world_delta), 0.0f);
    EXPECT_EQ(mem.f32(m.motion + 0x44), 0.0f);
    EXPECT_EQ(mem.f32(part(m, 1) + 0x08), 1.0f) << "the body height over the divisor";
}

}  // namespace
}  // namespace drawing_test
