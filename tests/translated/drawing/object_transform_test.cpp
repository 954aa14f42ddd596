// Object transforms: the float matrix library (the position-rotation-scale
// constructor on the real sine and cosine, the affine product, the fixed-point
// conversions both ways), the billboard angles from the last view, and the
// object matrix by transform mode with its G_MTX and segment commands, the
// parent product and the recorded world position.
#include <array>

#include "model_fixture.h"

namespace drawing_test {
namespace {

// Entry addresses of the guest routines; the tests reach the code under test only by calling
// these, so a wrong value would run something else entirely.
constexpr uint32_t make_pos_rot_scale_matrix = 0x8000AFE0, compose_object_local_matrix = 0x8000B1E8;
constexpr uint32_t mtx_mul_affine_f = 0x8000B258, apply_parent_matrix = 0x8000B578;
constexpr uint32_t mtx_float_to_fixed = 0x8000B5AC, mtx_fixed_to_float = 0x8000B67C;
constexpr uint32_t face_view_full = 0x8000B83C, face_view_yaw = 0x8000B8F0, build_object_matrix = 0x8000C4A8;
// Four scratch matrices packed 0x40 apart. A matrix is sixteen 4-byte words, exactly 64 bytes, so
// a longer one would run into its neighbour.
constexpr uint32_t float_a = 0x80318000, float_b = 0x80318040, fixed_m = 0x80318080, fixed_parent = 0x803180C0;
// Guest word that holds the view object used for facing. last_view fills it, and zero stands for
// no view drawn yet.
constexpr uint32_t current_view = 0x800892B0 + 0x1B0;

using Rows = std::array<std::array<float, 4>, 4>;

// Works on row-vector matrices: rows 0 to 2 are the images of the x, y and z axes and row 3 is the
// position. A product A x B therefore applies A first and B second.
class Transform : public ModelTest {
protected:
    // Stores row by row, so element (r, c) is at 16r + 4c; the x position, element (3, 0), lands
    // at +0x30.
    void write_float(uint32_t at, const Rows& m) {
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 4; ++c) mem.write_f32(at + 16 * r + 4 * c, m[r][c]);
    }
    // Inverse of write_float with the same layout. Nothing is rounded on the way, which lets the
    // tests compare whole matrices for equality.
    Rows read_float(uint32_t at) const {
        Rows m{};
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 4; ++c) m[r][c] = mem.f32(at + 16 * r + 4 * c);
        return m;
    }
    // The position goes in row 3, not in the last column, to match the row-vector layout.
    static Rows translation(float x, float y, float z) { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}}; }
    // The fixed-point matrix at `at` as floats.
    std::array<float, 16> fixed(uint32_t at) const { return testbench::fixed_matrix(mem, at + 0x80000000u); }
    // A view object that drew last, with its eye and target.
    void last_view(std::array<float, 3> eye, std::array<float, 3> target) {
        // The view is a real object, because the eye and target are read from its record and not
        // from the object itself.
        const uint32_t v = screen_view(0xFFFFFFFF, 0x8000);
        for (uint32_t i = 0; i < 3; ++i) {
            mem.write_f32(record_of(v) + 0x30 + 4 * i, eye[i]);
            mem.write_f32(record_of(v) + 0x3C + 4 * i, target[i]);
        }
        // The object's address is stored, not its record's. This comes last, once the eye and
        // target are in place.
        mem.write_u32(current_view, v);
    }
};

// ---- fixed-point conversions ---------------------------------------------------------

TEST_F(Transform, AnIdentityWithTranslationConvertsToTheConsolesMatrixWords) {
    // The fixed-point form keeps the sixteen integer halves in the first eight words, two to a
    // word, and the fractions in the last eight. Row 3 (1, 2, 3, 1) therefore fills words 6 and 7
    // as 0x00010002 and 0x00030001, and whole numbers leave the fraction words zero.
    write_float(float_a, translation(1, 2, 3));
    call(mtx_float_to_fixed, {float_a, fixed_m});
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < 16; ++i) words.push_back(mem.u32(fixed_m + 4 * i));
    EXPECT_EQ(words, (std::vector<uint32_t>{0x00010000, 0x00000000, 0x00000001, 0x00000000, 0x00000000, 0x00010000,
                                            0x00010002, 0x00030001, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Transform, FractionsAndNegativesSplitIntoHalvesAndOutOfRangeIsIndefinite) {
    Rows m{};
    // Row 0 and row 3 are the first and last rows of both halves, so a wrong offset in either half
    // shows. 40000 exceeds the signed 16.16 range, which ends just below 32768.
    m[0] = {-0.5f, 0.25f, 40000.0f, -1.0f / 65536.0f};
    m[3] = {1.75f, -2.999f, 0, 0};
    write_float(float_a, m);
    call(mtx_float_to_fixed, {float_a, fixed_m});
    // -0.5 is 0xFFFF8000 and 0.25 is 0x00004000: integer halves FFFF and 0000, fractions 8000 and 4000.
    EXPECT_EQ(mem.u32(fixed_m + 0x00), 0xFFFF0000u);
    // Fractions sit 0x20 bytes after the integer halves of the same pair of elements, hence +0x00
    // goes with +0x20, +0x04 with +0x24 and +0x18 with +0x38.
    EXPECT_EQ(mem.u32(fixed_m + 0x20), 0x80004000u);
    // 40000 is out of range (0x80000000), -1/65536 is 0xFFFFFFFF.
    EXPECT_EQ(mem.u32(fixed_m + 0x04), 0x8000FFFFu);
    EXPECT_EQ(mem.u32(fixed_m + 0x24), 0x0000FFFFu);
    // 1.75 is 0x0001C000; -2.999 truncates toward zero to 0xFFFD0042.
    EXPECT_EQ(mem.u32(fixed_m + 0x18), 0x0001FFFDu);
    // -2.999 x 65536 is about -196542.5. Truncating gives -196542, which is 0xFFFD0042; rounding
    // down would end in 0041.
    EXPECT_EQ(mem.u32(fixed_m + 0x38), 0xC0000042u);
    // The way back joins the halves into a signed word and divides by 65536, so it returns what
    // the fixed form held, not what was first written.
    call(mtx_fixed_to_float, {fixed_m, float_b});
    EXPECT_EQ(mem.f32(float_b + 0x00), -0.5f);
    EXPECT_EQ(mem.f32(float_b + 0x04), 0.25f);
    // The out-of-range word 0x80000000 reads back as -2147483648 / 65536 = -32768, so 40000 does
    // not survive the round trip.
    EXPECT_EQ(mem.f32(float_b + 0x08), -32768.0f);
    EXPECT_EQ(mem.f32(float_b + 0x0C), -1.0f / 65536.0f);
    EXPECT_EQ(mem.f32(float_b + 0x30), 1.75f);
    // The expected value is rebuilt from the fixed word, because the part of -2.999 below 1/65536
    // was lost in truncation.
    EXPECT_EQ(mem.f32(float_b + 0x34), static_cast<float>(static_cast<int32_t>(0xFFFD0042u)) / 65536.0f);
}

// ---- the float library -------------------------------------------------------------

struct RotationCase {
    const char* name;
    // Angles count 8192 to the full circle, so 2048 is a quarter turn.
    int16_t rx, ry, rz;
    std::array<float, 3> scale;
    // Expected upper 3 x 3 part with the scale already multiplied in.
    std::array<std::array<float, 3>, 3> rows;
};
class MatrixRotations : public Transform, public ::testing::WithParamInterface<RotationCase> {};

// A scale factor multiplies a whole row, after the rotation is known. With a quarter turn about z
// and x scale 2, row 0 goes from (0, 1, 0) to (0, 2, 0) and row 1 stays (-1, 0, 0); scaling
// columns would have changed row 1 instead.
TEST_P(MatrixRotations, RotateAboutXThenYThenZAndScaleRows) {
    const RotationCase& c = GetParam();
    // Angles are cast through uint16_t, so a negative one arrives zero-extended: -6144 is passed
    // as 0xE800, whose low 13 bits are 0x0800, again a quarter turn.
    testbench::call_guest(rdram(), &ctx, make_pos_rot_scale_matrix,
                          {float_a, F32{5.0f}, F32{-6.0f}, F32{7.5f}, uint32_t{static_cast<uint16_t>(c.rx)},
                           uint32_t{static_cast<uint16_t>(c.ry)}, uint32_t{static_cast<uint16_t>(c.rz)}, F32{c.scale[0]},
                           F32{c.scale[1]}, F32{c.scale[2]}});
    const Rows m = read_float(float_a);
    for (int r = 0; r < 3; ++r) {
        // The comparison is exact, so sine and cosine must come out as exactly 0 and 1 or -1 at
        // quarter turns. A negative zero passes, since it compares equal to zero.
        for (int col = 0; col < 3; ++col) EXPECT_EQ(m[r][col], c.rows[r][col]) << "row " << r << " column " << col;
        EXPECT_EQ(m[r][3], 0.0f);
    }
    // The position is neither rotated nor scaled.
    EXPECT_EQ(m[3], (std::array<float, 4>{5.0f, -6.0f, 7.5f, 1.0f}));
}

INSTANTIATE_TEST_SUITE_P(
    QuarterTurns, MatrixRotations,
    ::testing::Values(RotationCase{"None", 0, 0, 0, {1, 1, 1}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
                      RotationCase{"AboutX", 2048, 0, 0, {1, 1, 1}, {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}}},
                      RotationCase{"AboutY", 0, 2048, 0, {1, 1, 1}, {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}}},
                      RotationCase{"AboutZ", 0, 0, 2048, {1, 1, 1}, {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}},
                      // x first, then z: x goes to y, y to z, z to x (z first would send y to -x).
                      RotationCase{"XThenZ", 2048, 0, 2048, {1, 1, 1}, {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}},
                      RotationCase{"AngleLowSixteenBits", static_cast<int16_t>(-6144), 0, 0, {1, 1, 1},
                                   {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}}},
                      RotationCase{"ScaleXOnly", 0, 0, 2048, {2, 1, 1}, {{{0, 2, 0}, {-1, 0, 0}, {0, 0, 1}}}},
                      RotationCase{"ScaleEachRow", 0, 0, 0, {2, 3, 0.5f}, {{{2, 0, 0}, {0, 3, 0}, {0, 0, 0.5f}}}}),
    case_name<RotationCase>);

// The result replaces the first matrix. The 9s and 7s in the last columns are bait: a full 4 x 4
// product would make element (0, 0) 1 + 9 x 1 = 10 instead of 1. In row 3, A[3][3] = 2 does count,
// so x is 10 x 1 + 2 x 1 = 12.
TEST_F(Transform, TheAffineProductUsesTheOldRowsAndSetsTheLastColumn) {
    write_float(float_a, {{{1, 2, 3, 9}, {4, 5, 6, 9}, {7, 8, 9, 9}, {10, 11, 12, 2}}});
    write_float(float_b, {{{1, 0, 0, 7}, {0, 2, 0, 7}, {0, 0, 3, 7}, {1, 1, 1, 7}}});
    call(mtx_mul_affine_f, {float_a, float_b});
    EXPECT_EQ(read_float(float_a), (Rows{{{1, 4, 9, 0}, {4, 10, 18, 0}, {7, 16, 27, 0}, {12, 24, 38, 1}}}))
        << "row 3 adds A[3][3] x B[3]";
}

// The parent turns a quarter about z and moves by (10, 20, 30). The local position (1, 2, 3) turns
// to (-2, 1, 3) and then moves to (8, 21, 33); the opposite order would give (11, 22, 33).
TEST_F(Transform, TheParentsFixedMatrixIsAppliedAfterTheLocalOne) {
    const uint32_t parent = model(ModelData{});
    write_float(float_b, {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {10, 20, 30, 1}}});
    call(mtx_float_to_fixed, {float_b, fixed_parent});
    // Word +0x1C of an object points to its fixed-point matrix for the frame, and zero means it
    // has none.
    mem.write_u32(parent + 0x1C, fixed_parent);
    write_float(float_a, translation(1, 2, 3));
    call(apply_parent_matrix, {float_a, parent});
    EXPECT_EQ(read_float(float_a)[3], (std::array<float, 4>{8, 21, 33, 1}));
    EXPECT_EQ(read_float(float_a)[0], (std::array<float, 4>{0, 1, 0, 0}));
    // Without a matrix of the frame, or without a parent, nothing changes.
    mem.write_u32(parent + 0x1C, 0);
    // The earlier call overwrote float_a, so it is set again. Both calls that follow must leave it
    // alone, one for the zero matrix pointer and one for the zero parent.
    write_float(float_a, translation(1, 2, 3));
    call(apply_parent_matrix, {float_a, parent});
    call(apply_parent_matrix, {float_a, 0u});
    EXPECT_EQ(read_float(float_a), translation(1, 2, 3));
}

TEST_F(Transform, TheLocalMatrixComesFromEitherRecordForm) {
    ModelData m;
    m.position = {4, 5, 6};
    m.rotation = {0, 0, 2048};
    m.scale = {2, 2, 2};
    // Kinds 6 and 12 keep their transform in different record forms, so the same data must give
    // the same matrix through both.
    for (uint16_t kind : {uint16_t{6}, uint16_t{12}}) {
        call(compose_object_local_matrix, {float_a, model(m, kind)});
        EXPECT_EQ(read_float(float_a), (Rows{{{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 2, 0}, {4, 5, 6, 1}}})) << kind;
    }
}

// ---- billboards ---------------------------------------------------------------------

TEST_F(Transform, FacingTheViewTurnsTheYawHalfACircleFromItsHeading) {
    // Three distinct angles tell a kept field from one that was rewritten.
    const uint32_t o = model(ModelData{.rotation = {0x123, 0x456, 0x789}});
    last_view({0, 0, 0}, {-1, 0, 0});  // heading atan2(-1, 0) = 0x1800
    call(face_view_yaw, {o});
    // 0x1800 plus half a circle, 0x1000, is 0x2800, which wraps at 0x2000 to 0x0800. The yaw-only
    // routine also clears the pitch and leaves the roll.
    EXPECT_EQ(mem.u16(record_of(o) + 0x12), 0x0800);
    EXPECT_EQ(mem.u16(record_of(o) + 0x10), 0);
    EXPECT_EQ(mem.u16(record_of(o) + 0x14), 0x789);
    last_view({1, 1, 0}, {-2, 4, 0});  // heading 0x1800, 45 degrees up
    call(face_view_full, {o});
    EXPECT_EQ(mem.u16(record_of(o) + 0x12), 0x0800);
    // The direction is (-3, 3, 0), with rise equal to run, so the pitch is 45 degrees, or 8192 / 8
    // = 1024.
    EXPECT_EQ(mem.u16(record_of(o) + 0x10), 1024);
}

// A zero view pointer must make both routines return before they touch pitch or yaw.
TEST_F(Transform, WithoutAViewDrawnTheAnglesStay) {
    const uint32_t o = model(ModelData{.rotation = {0x123, 0x456, 0x789}});
    mem.write_u32(current_view, 0);
    call(face_view_full, {o});
    call(face_view_yaw, {o});
    EXPECT_EQ(mem.u16(record_of(o) + 0x10), 0x123);
    EXPECT_EQ(mem.u16(record_of(o) + 0x12), 0x456);
}

// ---- the object matrix by mode ----------------------------------------------------------

struct ModeCase {
    const char* name;
    // Passed in the top 16 bits of the second argument of build_object_matrix.
    uint32_t mode;
    bool loads;              // G_MTX first
    bool segments;           // segments 6 and 7
    bool relative;           // built on the parent's matrix
    bool faces;              // a billboard: the angles changed
    bool computes = true;    // the matrix is written
};
class TransformModes : public Transform, public ::testing::WithParamInterface<ModeCase> {
protected:
    // The parent's matrix is a pure translation, so a parent product shows as a plain sum in the
    // position. The view looks along -x, which gives facing modes the yaw 0x0800.
    void SetUp() override {
        Transform::SetUp();
        parent = model(ModelData{});
        write_float(float_b, translation(10, 20, 30));
        call(mtx_float_to_fixed, {float_b, fixed_parent});
        mem.write_u32(parent + 0x1C, fixed_parent);
        last_view({0, 0, 0}, {-1, 0, 0});
    }
    uint32_t parent = 0;
};

TEST_P(TransformModes, TheModeChoosesCommandsParentAndFacing) {
    const ModeCase& c = GetParam();
    for (uint16_t kind : {uint16_t{6}, uint16_t{12}}) {
        const uint32_t o = model(ModelData{.position = {1, 2, 3}, .rotation = {0x100, 0, 0}}, kind, parent);
        const uint32_t r = model_record(o);
        // A marker pattern, so that a mode that must not write the matrix can be told from one
        // that does.
        for (uint32_t i = 0; i < 16; ++i) mem.write_u32(fixed_m + 4 * i, 0x5A5A5A5A);
        // Marks the recorded world position, which only the segment modes may replace.
        if (kind == 6) mem.write_f32(r + 0x98, -1.0f);
        call(s6::begin_frame_block_address);
        // Read after the frame block has begun, so the list holds just what the one call appends.
        const uint32_t start = mem.u32(gfx_write_pointer);
        call(build_object_matrix, {o, c.mode << 16 | 0x0000810F, fixed_m});
        std::vector<DisplayCommand> expected;
        // Adding 0x80000000 wraps in 32 bits and clears the top bit, turning 0x80318080 into the
        // physical address 0x00318080.
        if (c.loads) expected.push_back({0xDA380003, fixed_m + 0x80000000});
        if (c.segments) {
            // The low half of the command is the segment number times four: 0x18 is segment 6, the
            // object's own matrix, and 0x1C is segment 7, the parent's.
            expected.push_back({0xDB060018, fixed_m + 0x80000000});
            expected.push_back({0xDB06001C, fixed_parent + 0x80000000});
        }
        EXPECT_EQ(testbench::read_display_list(mem, start, mem.u32(gfx_write_pointer)), expected) << kind;
        // For these modes the expected list is empty as well, and that was checked just above.
        if (!c.computes) {
            EXPECT_EQ(mem.u32(fixed_m), 0x5A5A5A5Au) << "the matrix keeps what it held";
            continue;
        }
        const auto m = fixed(fixed_m);
        // Relative modes give (1 + 10, 2 + 20, 3 + 30) = (11, 22, 33); the others keep (1, 2, 3).
        const float offset = c.relative ? 10.0f : 0.0f;
        EXPECT_EQ(m[12], 1 + offset) << kind;
        EXPECT_EQ(m[13], 2 + 2 * offset) << kind;
        EXPECT_EQ(m[14], 3 + 3 * offset) << kind;
        EXPECT_EQ(mem.u16(r + 0x12), c.faces ? 0x0800 : 0) << kind;
        // The facing modes in this table, 8 and 9, turn the yaw alone and zero the pitch; the
        // others keep 0x100.
        EXPECT_EQ(mem.u16(r + 0x10), c.faces && c.mode >= 8 ? 0 : 0x100) << kind << ": pitch";
        if (kind == 6) {
            EXPECT_EQ(mem.f32(r + 0x98), c.segments ? 11.0f : -1.0f) << "point A of a large record";
        }
    }
}

// Among the modes that compute, an even one loads its matrix with G_MTX and the odd one after it
// builds the same matrix without the load.
INSTANTIATE_TEST_SUITE_P(
    All, TransformModes,
    ::testing::Values(ModeCase{"Mode0", 0, true, false, false, false}, ModeCase{"Mode1", 1, false, false, false, false},
                      ModeCase{"Mode2", 2, true, false, true, false}, ModeCase{"Mode3", 3, false, false, true, false},
                      ModeCase{"Mode4", 4, true, true, true, false}, ModeCase{"Mode5", 5, false, true, true, false},
                      ModeCase{"Mode8", 8, true, false, false, true}, ModeCase{"Mode9", 9, false, false, false, true},
                      ModeCase{"Mode10", 10, false, false, false, false, false},
                      ModeCase{"Mode12", 12, false, false, false, false, false},
                      ModeCase{"Mode255", 255, false, false, false, false, false}),
    case_name<ModeCase>);

// TransformModes 6 and 7: the view is straight ahead at (-1, 0, 0), so the pitch is 0 too.
TEST_F(Transform, FullBillboardModesFaceTheViewBeforeTheMatrix) {
    // The view looks along -x and rises as much as it runs, so the yaw becomes 0x0800 and the
    // pitch 1024.
    last_view({0, 0, 0}, {-1, 1, 0});
    for (uint32_t mode : {6u, 7u}) {
        const uint32_t o = model(ModelData{.rotation = {0x100, 0x200, 0}});
        call(s6::begin_frame_block_address);
        const uint32_t start = mem.u32(gfx_write_pointer);
        call(build_object_matrix, {o, mode << 16, fixed_m});
        EXPECT_EQ(testbench::read_display_list(mem, start, mem.u32(gfx_write_pointer)).size(), mode == 6 ? 1u : 0u);
        EXPECT_EQ(mem.u16(record_of(o) + 0x12), 0x0800);
        EXPECT_EQ(mem.u16(record_of(o) + 0x10), 1024);
        // Pitch 45 degrees about x, then yaw a quarter turn about y: the z axis row.
        const auto m = fixed(fixed_m);
        // Row 2, column 0 is cos(pitch) x sin(yaw) = 0.7071 x 1. The angles the object started
        // with would give about 0.375, so this also shows that facing comes before the matrix is
        // built.
        EXPECT_NEAR(m[8], 0.7071f, 1e-3) << mode;
    }
}

// Two ways to lack a parent matrix: the top object has no parent, and the child's parent has a
// zero matrix pointer. Segment 7 must still get an address, and it falls back to the object's own
// matrix.
TEST_F(Transform, WithoutADrawnParentSegmentSevenNamesTheOwnMatrix) {
    const uint32_t top = model(ModelData{.position = {1, 2, 3}});
    const uint32_t parent = model(ModelData{});
    const uint32_t child = model(ModelData{.position = {1, 2, 3}}, 6, parent);
    mem.write_u32(parent + 0x1C, 0);
    for (uint32_t o : {top, child}) {
        call(s6::begin_frame_block_address);
        const uint32_t start = mem.u32(gfx_write_pointer);
        call(build_object_matrix, {o, 0x00050000u, fixed_m});
        EXPECT_EQ(testbench::read_display_list(mem, start, mem.u32(gfx_write_pointer)),
                  (std::vector<DisplayCommand>{{0xDB060018, fixed_m + 0x80000000}, {0xDB06001C, fixed_m + 0x80000000}}));
        EXPECT_EQ(fixed(fixed_m)[12], 1.0f) << "no parent product";
        // The world position is recorded even so, and equals the object's own position.
        EXPECT_EQ(mem.f32(record_of(o) + 0x98), 1.0f);
    }
}

}  // namespace
}  // namespace drawing_test
