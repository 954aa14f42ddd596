// Actor 15's pose sequence over fixed-point matrix fixtures, the two matrix
// decompositions, actor 23's preparation and the uniform part colour of
// actors 23 and 24.
#include <unistd.h>

#include <bit>
#include <cmath>

#include "actor_harness.h"

namespace actor_test {
namespace {

// The update routine is a state machine driven by two words: state15 picks the step and counter15
// holds the frame within it. The states run 0 to 5 as preparation, colour ramp, freeze, glide,
// scaling and end. The tests write these words directly, call update15 once and read back what it
// left in guest memory. guard15 goes from 0 to 1 at the freeze, and owner15 must hold the task
// before a call.
constexpr uint32_t state15 = 0x801DB390, counter15 = 0x801E14D4, guard15 = 0x801DB388, owner15 = 0x801E14A0;
// parts15 is a list of 24 object indices. The freeze stores a three-float position in frozen15,
// and the glide moves from there to the three floats at point15.
constexpr uint32_t parts15 = 0x801DB394, point15 = 0x801E14C8, frozen15 = 0x801E14D8;
constexpr uint32_t update15 = 0x801D38B4;
constexpr uint32_t matrices = 0x805A0000;  // the fixed-point matrix of a listed part

// Stores the matrix row by row, so m[r][c] lands at 16 * r + 4 * c. The tests rely on this:
// m[1][1] is read at +0x14, m[2][2] at +0x28, and the translation row starts at +0x30.
void write_float_matrix(testbench::GuestMemory& mem, uint32_t at, const float (&m)[4][4]) {
    for (uint32_t k = 0; k < 16; ++k) mem.write_f32(at + 4 * k, m[k / 4][k % 4]);
}

class Sequence15 : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        mem.write_u32(owner15, task);
        // Listed parts: object 3 with a matrix, object 5 without one, the rest object 0 (no matrix either).
        for (uint32_t i = 0; i < 24; ++i) mem.write_u32(parts15 + 4 * i, i == 0 ? 3 : i == 1 ? 5 : 0);
        // Clears the matrix pointer at +0x1C of all objects first. Object 3 gets its pointer
        // afterwards, so swapping the two steps would leave no part with a matrix.
        for (uint32_t i = 0; i < part_count; ++i) mem.write_u32(object(i) + 0x1C, 0);
        mem.write_u32(object(3) + 0x1C, matrices);
        // A diagonal of 2 with translation (12, -4, 30). The diagonal differs from 1 so that a
        // pose scale taken from the matrix could be told from the freeze scale of 0.5 written
        // below.
        write_fixed_matrix(matrices, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 12, -4, 30, 1});
        mem.write_f32(0x801DD530, 0.5f);  // the freeze scale
        mem.write_f32(0x801DD534, 1.5f);  // final scale base
        mem.write_f32(0x801DD538, 0.25f);  // and growth
        mem.write_words(point15, {std::bit_cast<uint32_t>(100.0f), std::bit_cast<uint32_t>(50.0f),
                                  std::bit_cast<uint32_t>(-20.0f)});
        mem.write_u32(guard15, 0);
        // The low byte selects the display list in the colour pass, with 0x15 on part 2 as the odd
        // one out. The upper half 0x1234 is a marker: the colour pass must keep it, while the
        // freeze clears it.
        for (uint32_t i = 0; i < part_count; ++i) mem.write_u32(kind(i) + 0x24, i == 2 ? 0x12340015 : 0x12340003);
        // A recognisable x position for part 5, which has no matrix. It must still read 7 after
        // the glide.
        mem.write_f32(kind(5) + 0x04, 7.0f);
    }
    // Enters a state without playing the ones before it. A test that does so must itself provide
    // what the skipped states would have left, such as the frozen point for state 3.
    void at(uint32_t state, int32_t counter) {
        mem.write_u32(state15, state);
        mem.write_u32(counter15, static_cast<uint32_t>(counter));
    }
    // Runs one frame. The answer is 0 while the sequence is under way and 1 once it stands in
    // state 5.
    uint32_t step() { return call_u32(update15); }
    void call_to_the_end() {
        // A death test matches its pattern against stderr alone, so stdout is redirected there to
        // make the routine's printed message visible. This happens in the child process, and the
        // parent's stdout stays as it was.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        call(update15);
    }
};

TEST_F(Sequence15, TheFirstCallOnlyMovesToTheColourState) {
    // The counter starts at 77 so that the 0 read afterwards proves a write.
    at(0, 77);
    // Taken after the setup writes, so the comparison sees just the changes made by the call. An
    // empty string from unexpected() means nothing outside the listed ranges changed.
    const MemorySnapshot before(rdram());
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(mem.u32(state15), 1u);
    EXPECT_EQ(mem.s32(counter15), 0);
    EXPECT_EQ(unexpected(before, {{state15, 4}, {counter15, 4}}), "");
}

TEST_F(Sequence15, TheColourAtFrameSixtyIs127AndFrame120EndsTheStateWithoutAReset) {
    // Frame 60 is halfway up the ramp: 255 * 60 / 120 = 127.5, which must come out as 127 and not
    // 128. Frame 120 gives the full 255.
    at(1, 60);
    EXPECT_EQ(step(), 0u);
    for (uint32_t p = 1; p < part_count; ++p) {
        for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(mem.u8(kind(p) + 0x48 + c), 127u) << p;
        EXPECT_EQ(mem.u8(kind(p) + 0x4B), 255u);
        // The pass adds the 0x100 bit and leaves the rest of the word alone, including the 0x1234
        // marker.
        EXPECT_EQ(mem.u32(kind(p) + 0x24), (p == 2 ? 0x12340015u : 0x12340003u) | 0x100u);
        EXPECT_EQ(mem.u32(kind(p) + 0x30), p == 2 ? 0xC01D9360u : 0xC01D93B8u) << p;
    }
    EXPECT_EQ(mem.u32(kind(0) + 0x24), 0x12340003u);  // the root is no part of the pass
    EXPECT_EQ(mem.s32(counter15), 61);
    EXPECT_EQ(mem.u32(state15), 1u);
    at(1, 120);
    step();
    EXPECT_EQ(mem.u8(kind(1) + 0x48), 255u);
    EXPECT_EQ(mem.u32(state15), 2u);
    // The counter runs on to 121 across the state change, and the freeze is what sets it back to
    // 0. That is why the freeze test enters state 2 with 121.
    EXPECT_EQ(mem.s32(counter15), 121);
}

TEST_F(Sequence15, TheFreezeTakesTheMatrixPoseAndPartsWithoutAMatrixKeepTheirs) {
    at(2, 121);
    const MemorySnapshot before(rdram());
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(mem.u32(guard15), 1u);
    EXPECT_EQ(mem.u32(state15), 3u);
    EXPECT_EQ(mem.s32(counter15), 0);
    // The translation row of the fixed-point matrix. It goes both to the part's own position and
    // to frozen15, where the glide later finds its start.
    const float position[3] = {12.0f, -4.0f, 30.0f};
    for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(mem.f32(kind(3) + 0x04 + 4 * c), position[c]);
        EXPECT_EQ(mem.f32(frozen15 + 4 * c), position[c]);
        EXPECT_EQ(mem.f32(kind(3) + 0x18 + 4 * c), 0.5f);
        EXPECT_EQ(mem.u16(kind(3) + 0x10 + 2 * c), 0u);  // no rotation
    }
    // The word was 0x12340003, so the upper half is cleared and the low byte stays.
    EXPECT_EQ(mem.u32(kind(3) + 0x24), 0x00000003u);
    // Object 5 and object 0 are listed parts too, but neither has a matrix. Leaving their ranges
    // out of this list is what checks that the freeze passes them by.
    EXPECT_EQ(unexpected(before, {{guard15, 4}, {state15, 4}, {counter15, 4}, {frozen15, 12},
                                  {kind(3) + 0x04, 12}, {kind(3) + 0x10, 6}, {kind(3) + 0x18, 12}, {kind(3) + 0x24, 4}}),
              "");
}

TEST_F(Sequence15, TheGlideStartsAtTheFrozenPointAndLandsExactlyOnTheTargetAtFrame255) {
    // State 2 is skipped here, so the start point it would have stored is written by hand.
    mem.write_words(frozen15, {std::bit_cast<uint32_t>(12.0f), std::bit_cast<uint32_t>(-4.0f),
                               std::bit_cast<uint32_t>(30.0f)});
    // At counter 0 none of the way is covered, and x must equal the frozen 12.
    at(3, 0);
    step();
    EXPECT_EQ(mem.f32(kind(3) + 0x04), 12.0f);
    EXPECT_EQ(mem.f32(kind(5) + 0x04), 7.0f);  // no matrix: never moves
    // The last of the 256 glide frames, counted 0 to 255. The comparisons below are exact, so the
    // end position may not carry a rounding error.
    at(3, 255);
    step();
    EXPECT_EQ(mem.f32(kind(3) + 0x04), 100.0f);
    EXPECT_EQ(mem.f32(kind(3) + 0x08), 50.0f);
    EXPECT_EQ(mem.f32(kind(3) + 0x0C), -20.0f);
    EXPECT_EQ(mem.u32(state15), 4u);
    EXPECT_EQ(mem.s32(counter15), 0);
    EXPECT_EQ(mem.f32(kind(5) + 0x04), 7.0f);
}

TEST_F(Sequence15, TheLastScalingFrameGivesBasePlusGrowthAndTheEndKeepsAnsweringOne) {
    // The scaling state counts 0 to 30. On its last frame the whole growth is added to the base:
    // 1.5 + 0.25 = 1.75.
    at(4, 30);
    EXPECT_EQ(step(), 0u);
    for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(mem.f32(kind(3) + 0x18 + 4 * c), 1.75f);
    EXPECT_EQ(mem.u32(state15), 5u);
    // Taken once state 5 is reached, to show that further calls answer 1 and write nothing, not
    // even the counter.
    const MemorySnapshot before(rdram());
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(unexpected(before, {}), "");
}

TEST_F(Sequence15, FromThePreparationTheSequenceEndsAfter410Frames) {
    at(0, 0);
    // Counts the calls that answer 0. The limit of 1000 makes a sequence that never ends fail
    // instead of hanging the run.
    int frames = 0;
    while (step() == 0) ASSERT_LT(++frames, 1000);
    // One preparation frame, 121 colour frames (0 to 120), one freeze, 256 glide frames (0 to 255)
    // and 31 scaling frames (0 to 30) make 410. The next call answers 1 and is not counted.
    EXPECT_EQ(frames, 1 + 121 + 1 + 256 + 31);
    EXPECT_EQ(mem.f32(kind(3) + 0x04), 100.0f);
    EXPECT_EQ(mem.f32(kind(3) + 0x18), 1.75f);
}

TEST_F(Sequence15, AStateAboveFiveEndsTheProgramThroughTheJumpTableCheck) {
    // The jump table serves states 0 to 5, so 6 is the first value past its end. EXPECT_EXIT runs
    // the call in a child process because the check ends the whole program.
    at(6, 0);
    EXPECT_EXIT(call_to_the_end(), testing::ExitedWithCode(1),
                "Switch-case out of bounds in func_801D38B4_6C6E24 at 0x801D38FC for jump table at 0x801DD518");
}

class Decompose : public ActorTest {};

TEST_F(Decompose, DegreesBecomeTruncatedUnitsAndAZeroRowStaysUnscaled) {
    constexpr uint32_t m = 0x80580000, out = 0x80581000;
    // The first three rows have lengths 0, 3 and 4, which become the scales. The last row is the
    // position (1, 2, 3).
    const float matrix[4][4] = {{0, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 2, 3, 1}};
    write_float_matrix(mem, m, matrix);
    const auto euler = patched(s60::matrix_to_euler_degrees_address);
    // Stands in for the Euler routine and writes chosen degrees through its three output pointers,
    // so the unit conversion is tested apart from the trigonometry.
    euler->on_call([this](uint8_t*, zephr_context* c) {
        mem.write_f32(static_cast<uint32_t>(c->r5), 90.0f);
        mem.write_f32(static_cast<uint32_t>(c->r6), -45.0f);
        mem.write_f32(static_cast<uint32_t>(c->r7), 30.1f);
    });
    // The outputs are three position floats at out, three 16-bit angles from +0x10 and three scale
    // floats from +0x20. The matrix comes last.
    call(s60::decompose_part_matrix_address,
         {out, out + 4, out + 8, out + 0x10, out + 0x12, out + 0x14, out + 0x20, out + 0x24, out + 0x28, m});
    EXPECT_EQ(mem.f32(out), 1.0f);
    EXPECT_EQ(mem.f32(out + 4), 2.0f);
    EXPECT_EQ(mem.f32(out + 8), 3.0f);
    EXPECT_EQ(mem.f32(out + 0x20), 0.0f);
    EXPECT_EQ(mem.f32(out + 0x24), 3.0f);
    EXPECT_EQ(mem.f32(out + 0x28), 4.0f);
    // A row of length 0 is not divided and stays all zero. The other rows are normalised in place,
    // so the caller's matrix is changed: 3 and 4 on the diagonal both become 1.
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(mem.f32(m + 4 * k), 0.0f);
    EXPECT_EQ(mem.f32(m + 0x14), 1.0f);
    EXPECT_EQ(mem.f32(m + 0x28), 1.0f);
    ASSERT_EQ(euler->calls().size(), 1u);
    EXPECT_EQ(euler->calls()[0].a0, m);
    // A full turn is 8192 units, so 90 degrees is 8192 / 4 = 2048. Negative angles are stored as
    // 16-bit two's complement.
    EXPECT_EQ(mem.u16(out + 0x10), 2048u);
    EXPECT_EQ(mem.u16(out + 0x12), 0xFC00u);  // -1024
    EXPECT_EQ(mem.u16(out + 0x14), 684u);     // 684.97 truncated
}

TEST_F(Decompose, EulerDegreesAskTheArctangentForYThenXThenZ) {
    constexpr uint32_t m = 0x80580000, out = 0x80581000;
    // The entries differ from one another so that each recorded argument points to the element it
    // came from. The first row's xy length is sqrt(0.36 + 0.64), about 1.
    const float matrix[4][4] = {{0.6f, 0.8f, 0.0f, 0}, {0.1f, 0.2f, 0.3f, 0}, {0.4f, 0.5f, 0.7f, 0}, {0, 0, 0, 1}};
    write_float_matrix(mem, m, matrix);
    mem.write_f32(0x801DD554, 2.0f);  // the half turn in the arctangent's units
    const auto arctangent = patched(s60::angle_from_tangent_table_address);
    int n = 0;
    // Answers 1, 2, 3 in call order, so each output shows which call it was made from. With a half
    // turn of 2, one unit is 180 / 2 = 90 degrees.
    arctangent->on_call([&n](uint8_t*, zephr_context* c) { c->f0.fl = static_cast<float>(++n); });
    call(s60::matrix_to_euler_degrees_address, {m, out, out + 4, out + 8});
    ASSERT_EQ(arctangent->calls().size(), 3u);
    const auto& a = arctangent->calls();
    // y is asked first, from -m[0][2] and the first row's xy length. -0.0f compares equal to 0.0f,
    // so the sign of the zero is not part of the check.
    EXPECT_EQ(a[0].f12, -0.0f);
    EXPECT_EQ(a[0].f14, std::sqrt(0.6f * 0.6f + 0.8f * 0.8f));
    EXPECT_EQ(a[1].f12, 0.3f);
    EXPECT_EQ(a[1].f14, 0.7f);
    EXPECT_EQ(a[2].f12, 0.8f);
    EXPECT_EQ(a[2].f14, 0.6f);
    EXPECT_EQ(mem.f32(out), 180.0f);      // x: the second answer, 2 x 180 / 2
    EXPECT_EQ(mem.f32(out + 4), 90.0f);   // y: the first
    EXPECT_EQ(mem.f32(out + 8), 270.0f);  // z: the third
}

TEST_F(Decompose, TheThirteenBitFormPassesTheNormalisedFirstRowsLength) {
    constexpr uint32_t m = 0x80580000, out = 0x80581000;
    // The first row points along -z, so its xy length is 0. The rows already have length 1, and
    // normalising leaves them as they are.
    const float matrix[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {5, 6, 7, 1}};
    write_float_matrix(mem, m, matrix);
    mem.write_f32(0x801DD660, 0.001f);
    const auto euler = patched(s60::matrix_to_euler_13bit_address);
    // Through the decomposition: c is the first row's xy length after normalising, 0 here.
    call(s60::decompose_part_matrix_13bit_address,
         {out, out + 4, out + 8, out + 0x10, out + 0x12, out + 0x14, out + 0x20, out + 0x24, out + 0x28, m});
    ASSERT_EQ(euler->calls().size(), 1u);
    EXPECT_EQ(euler->calls()[0].a0, out + 0x10);
    // The length is a float argument passed in an integer register, so its raw bits are compared,
    // and 0.0f has the bits 0. The matrix is the fifth argument and therefore the first stack
    // word.
    EXPECT_EQ(euler->calls()[0].a3, 0u);
    EXPECT_EQ(euler->calls()[0].stack[0], m);
    EXPECT_EQ(mem.f32(out + 0x20), 1.0f);
    EXPECT_EQ(mem.f32(out + 8), 7.0f);
}

TEST_F(Decompose, BelowTheThresholdTheXAngleIsZero) {
    constexpr uint32_t m = 0x80580000, out = 0x80581000;
    const float matrix[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}};
    write_float_matrix(mem, m, matrix);
    mem.write_f32(0x801DD660, 0.001f);
    // Fills the angle outputs with ones, so a zero read later must have been written.
    mem.write_words(out, {0xFFFFFFFF, 0xFFFFFFFF});
    const auto atan = patched(s6::atan2_13bit_address);
    int n = 0;
    // Returns 0x10000 plus 100, 200 and so on. The extra high bit shows that the stored angle
    // keeps the low 16 bits.
    atan->on_call([&n](uint8_t*, zephr_context* c) { c->r2 = 0x10000 + 100 * ++n; });
    call(s60::matrix_to_euler_13bit_address, {out, out + 2, out + 4, 0u, m});
    // With c = 0, under the 0.001 threshold, x is set to 0 without asking the arctangent, leaving
    // one call for y and one for z.
    ASSERT_EQ(atan->calls().size(), 2u);
    EXPECT_EQ(atan->calls()[0].f12, 1.0f);  // y = A(-m[0][2], c)
    EXPECT_EQ(atan->calls()[0].f14, 0.0f);
    EXPECT_EQ(atan->calls()[1].f12, -0.0f);  // z = A(-m[1][0], m[1][1])
    EXPECT_EQ(atan->calls()[1].f14, 1.0f);
    EXPECT_EQ(mem.u16(out), 0u);
    EXPECT_EQ(mem.u16(out + 2), 100u);  // the low 16 bits
    EXPECT_EQ(mem.u16(out + 4), 200u);
    // Above it: x = A(m[1][2] / c, m[2][2] / c), z = A(m[0][1] / c, m[0][0] / c).
    const float tilted[4][4] = {{0.5f, 0.5f, 0, 0}, {0, 1, 0.25f, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    write_float_matrix(mem, m, tilted);
    // Forgets the recorded calls but not n, which stands at 2. The next answers are therefore 300,
    // 400 and 500.
    atan->clear_calls();
    // The caller passes c = 0.5 although the first row's xy length is about 0.707. The quotients
    // below come out as 0.25 / 0.5 = 0.5 and 1 / 0.5 = 2, so the routine divides by the value it
    // is given.
    call(s60::matrix_to_euler_13bit_address, {out, out + 2, out + 4, std::bit_cast<uint32_t>(0.5f), m});
    ASSERT_EQ(atan->calls().size(), 3u);
    EXPECT_EQ(atan->calls()[1].f12, 0.5f);
    EXPECT_EQ(atan->calls()[1].f14, 2.0f);
    EXPECT_EQ(atan->calls()[2].f12, 1.0f);
    EXPECT_EQ(atan->calls()[2].f14, 1.0f);
    // x comes from the second call of this round, the fourth overall, hence 400.
    EXPECT_EQ(mem.u16(out), 400u);
}

TEST_F(Decompose, TheRealArctangentGivesAQuarterTurnForY) {
    constexpr uint32_t m = 0x80580000, out = 0x80581000;
    const float matrix[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}};
    write_float_matrix(mem, m, matrix);
    mem.write_f32(0x801DD660, 0.001f);
    // The arctangent is not replaced here: y is the angle of (1, 0), a quarter turn, and x is 0
    // because c is below the threshold.
    call(s60::matrix_to_euler_13bit_address, {out, out + 2, out + 4, 0u, m});
    EXPECT_EQ(mem.u16(out), 0u);
    EXPECT_EQ(mem.u16(out + 2), 2048u);  // a quarter of 8192
    EXPECT_EQ(mem.u16(out + 4), 0u);
}

class PartColours : public ActorTest {};

TEST_F(PartColours, ColourRoutinesLightEveryPartButTheRootWithTheAlphasLowByte) {
    // Each of the two routines finds its task through its own owner word, so both are set.
    for (const uint32_t owner : {0x801E17B0u, 0x801E1BB0u}) mem.write_u32(owner, task);
    mem.write_u32(part_list + 4 * 4, 0xFFFFFFFF);  // part 4 has no object of its own
    for (const uint32_t routine : {0x801D82B8u, 0x801D8ADCu}) {
        // Resets the words before each routine. Otherwise the 0x100 bit left by the first would
        // hide a second routine that did not set it.
        for (uint32_t p = 0; p < part_count; ++p) mem.write_u32(kind(p) + 0x24, 0x00000003);
        const MemorySnapshot before(rdram());
        // 0x1FF does not fit a byte, and its low byte 0xFF becomes the alpha. The call with 0x180
        // further down gives 0x80 in the same way.
        call(routine, {0x1FFu});
        EXPECT_EQ(collect.calls().back().a0, task);
        std::vector<GuestRange> allowed;
        for (uint32_t p = 1; p < part_count; ++p) {
            if (p == 4) continue;
            EXPECT_EQ(mem.u32(kind(p) + 0x24), 0x103u);
            EXPECT_EQ(mem.u32(kind(p) + 0x30), 0xC01DA138u);
            EXPECT_EQ(mem.u32(kind(p) + 0x48), 0xFFFFFFFFu) << p;
            allowed.push_back({kind(p) + 0x24, 4});
            allowed.push_back({kind(p) + 0x30, 4});
            allowed.push_back({kind(p) + 0x48, 4});
        }
        EXPECT_EQ(unexpected(before, allowed), "");  // part 0 and part 4 untouched
    }
    call(0x801D82B8, {0x180u});
    EXPECT_EQ(mem.u8(kind(1) + 0x4B), 0x80u);
}

TEST_F(PartColours, ActorTwentyThreesPreparationStoresThePointAndTheGlowModesByKind) {
    mem.write_u32(0x801E17B0, task);
    // Starts at 4 so that the preparation's reset to 0 can be seen.
    mem.write_u32(0x801DBAF0, 4);
    for (uint32_t p = 0; p < part_count; ++p) mem.write_u32(kind(p) + 0x24, p == 6 ? 0x00000015 : 0x00000007);
    // The first two floats travel in float registers and the third in an integer register, so it
    // is passed as its bit pattern. All three must arrive as plain floats.
    call(0x801D766C, {testbench::F32{1.5f}, testbench::F32{-2.0f}, std::bit_cast<uint32_t>(95.0f)});
    EXPECT_EQ(mem.f32(0x801E17D8), 1.5f);
    EXPECT_EQ(mem.f32(0x801E17DC), -2.0f);
    EXPECT_EQ(mem.f32(0x801E17E0), 95.0f);
    EXPECT_EQ(mem.u32(0x801DBAF0), 0u);
    for (uint32_t p = 1; p < part_count; ++p) {
        EXPECT_EQ(mem.u32(kind(p) + 0x30), p == 6 ? 0xC01D9360u : 0xC01D93B8u) << p;
        // The colour bytes are 0 and the alpha is 255, so the parts start out black and opaque.
        EXPECT_EQ(mem.u32(kind(p) + 0x48), 0x000000FFu) << p;
        EXPECT_EQ(mem.u32(kind(p) + 0x24) & 0x100u, 0x100u);
    }
    EXPECT_EQ(mem.u32(kind(0) + 0x24), 0x7u);
}

}  // namespace
}  // namespace actor_test
