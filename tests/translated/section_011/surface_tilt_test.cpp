// The surface tilt solver: the six axis vectors, the orientation of the
// result taking +y onto N over a grid of directions, the degenerate cases of
// the three solvers, the double thresholds, the choice of the nearer triple
// (the alternative on a tie) and the alternative triple itself.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <string>
#include <vector>

#include "state_fixture.h"

namespace state_test {
namespace {

constexpr uint32_t update_object_tilt_from_vector = 0x801311F8, tilt_solver_pos_z = 0x801315A8,
                   tilt_solver_neg_z = 0x8013173C, tilt_solver_general = 0x801318D8,
                   choose_nearer_euler_triple = 0x80131B24, alternate_euler_triple = 0x80131CC4;
// Tables and constants that the solvers read from guest memory. SetUp fills them with computed
// values, so the expected angles follow from mathematics and not from the game's own data.
constexpr uint32_t low_bytes = 0x80176BA8, breakpoints = 0x80178BAC, quarter_wave = 0x801763A0,
                   atan2_threshold = 0x8018D680;
constexpr uint32_t vertical_threshold = 0x8018D6B8, pos_z_threshold = 0x8018D6C0, neg_z_threshold = 0x8018D6C8,
                   general_threshold = 0x8018D6D0;
constexpr uint32_t angles = 0x80390000, normal = 0x80390010;

// Passes a float as its raw 32 bits, so that it travels in an integer argument word without being
// converted.
testbench::GuestArg bits(float v) { return std::bit_cast<uint32_t>(v); }

class Tilt : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        // A true arctangent: angle(t) = atan(t / 8192) in 65536 units a turn, rounded.
        std::vector<uint32_t> angle(8193);
        // The table holds the low byte of the angle only. For t = 4096 the angle is atan(0.5) =
        // 4836 = 0x12E4, so 0xE4 is stored; the last entry, t = 8192, is an eighth of a turn, 8192
        // units.
        for (uint32_t t = 0; t <= 8192; ++t) {
            angle[t] = static_cast<uint32_t>(std::lround(std::atan(t / 8192.0) * 32768.0 / std::numbers::pi));
            mem.write_u8(low_bytes + t, static_cast<uint8_t>(angle[t]));
        }
        // Supplies the missing high byte. Breakpoint k is the first t whose angle reaches 256 * (k
        // + 1), so the number of breakpoints at or below t is the high byte: 18 of them for t =
        // 4096, which is 0x12. An eighth of a turn is 32 * 256 units, hence 32 entries.
        for (uint32_t k = 0; k < 32; ++k) {
            uint32_t t = 0;
            while (t < 8192 && angle[t] < 256 * (k + 1)) ++t;
            mem.write_u16(breakpoints + 2 * k, static_cast<uint16_t>(t));
        }
        mem.write_f64(atan2_threshold, 1.0e-30);
        // Pairs of sine and cosine for a quarter turn, both ends included, at 1024 units a turn.
        // The last pair is written as exactly 1 and 0, because std::cos of a rounded quarter turn
        // is a tiny non-zero number.
        for (uint32_t k = 0; k <= 256; ++k) {
            const double a = k * 2.0 * std::numbers::pi / 1024.0;
            mem.write_f32(quarter_wave + 8 * k, k == 256 ? 1.0f : static_cast<float>(std::sin(a)));
            mem.write_f32(quarter_wave + 8 * k + 4, k == 256 ? 0.0f : static_cast<float>(std::cos(a)));
        }
        // The thresholds are doubles. At 1.0e-3 they sit between the 1.0e-4 and the 0.5 that the
        // degenerate cases use for A2.
        for (uint32_t threshold : {vertical_threshold, pos_z_threshold, neg_z_threshold, general_threshold})
            mem.write_f64(threshold, 1.0e-3);
    }
    void write_angles(uint16_t p0, uint16_t p1, uint16_t p2) {
        mem.write_u16(angles, p0);
        mem.write_u16(angles + 2, p1);
        mem.write_u16(angles + 4, p2);
    }
    std::vector<uint32_t> read_angles() const { return {mem.u16(angles), mem.u16(angles + 2), mem.u16(angles + 4)}; }
    // The angles in memory are input as well as output, since the solver prefers the triple nearer
    // to the old one. Call write_angles first, or the result depends on the call before. Only the
    // six angle bytes may change.
    std::vector<uint32_t> tilt(float nx, float ny, float nz, uint32_t alpha = 0, uint32_t beta = 0, uint32_t gamma = 0) {
        mem.write_f32(normal, nx);
        mem.write_f32(normal + 4, ny);
        mem.write_f32(normal + 8, nz);
        call(update_object_tilt_from_vector, {angles, normal, alpha, beta, gamma}, {{angles, 6}});
        return read_angles();
    }
};

struct AxisCase {
    const char* name;
    float nx, ny, nz;
    std::vector<uint32_t> p;
};

class TiltAxes : public Tilt, public ::testing::WithParamInterface<AxisCase> {};

// A quarter turn is 256 units. Tilting +y onto +x takes 768 about z and not 256, because a
// positive turn about z carries +y towards -x.
TEST_P(TiltAxes, TheSixAxisVectors) {
    write_angles(0, 0, 0);
    EXPECT_EQ(tilt(GetParam().nx, GetParam().ny, GetParam().nz), GetParam().p);
}

INSTANTIATE_TEST_SUITE_P(Vectors, TiltAxes,
                         ::testing::Values(AxisCase{"Up", 0, 1, 0, {0, 0, 0}}, AxisCase{"Down", 0, -1, 0, {512, 0, 0}},
                                           AxisCase{"AlongZ", 0, 0, 1, {256, 0, 0}},
                                           AxisCase{"AgainstZ", 0, 0, -1, {768, 0, 0}},
                                           AxisCase{"AlongX", 1, 0, 0, {0, 0, 768}},
                                           AxisCase{"AgainstX", -1, 0, 0, {0, 0, 256}}),
                         [](const ::testing::TestParamInfo<AxisCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

// Rz(P2) Ry(P1) Rx(P0) applied to +y, in doubles.
std::vector<double> up_through(const std::vector<uint32_t>& p) {
    // Uses the library's sine and cosine and not the guest tables, so an error in the tables or
    // the solver cannot cancel itself out here.
    const double unit = 2.0 * std::numbers::pi / 1024.0;
    const double a = p[0] * unit, b = p[1] * unit, c = p[2] * unit;
    const double x0 = 0.0, y0 = std::cos(a), z0 = std::sin(a);                        // Rx
    const double x1 = std::cos(b) * x0 + std::sin(b) * z0, y1 = y0, z1 = -std::sin(b) * x0 + std::cos(b) * z0;  // Ry
    return {std::cos(c) * x1 - std::sin(c) * y1, std::sin(c) * x1 + std::cos(c) * y1, z1};  // Rz
}

// Compares the direction reached and not the angles, because different triples can carry +y onto
// the same vector. The three beta values vary the turn about the vector, which must not disturb
// the tilt.
TEST_F(Tilt, TheResultTakesUpOntoTheVectorOverAGrid) {
    for (uint32_t beta : {0u, 150u, 700u}) {
        for (int i = 0; i < 12; ++i) {
            for (int j = -5; j <= 5; ++j) {
                // The offset of 0.3 keeps the headings off the axes, and the pitch ends at 1.4
                // radians, short of straight up or down. These directions therefore stay clear of
                // the special cases tested elsewhere.
                const double heading = (i + 0.3) * 2.0 * std::numbers::pi / 12.0, pitch = j * 0.28;
                const float nx = static_cast<float>(std::cos(pitch) * std::cos(heading)),
                            ny = static_cast<float>(std::sin(pitch)),
                            nz = static_cast<float>(std::cos(pitch) * std::sin(heading));
                write_angles(0, 0, 0);
                const std::vector<double> up = up_through(tilt(nx, ny, nz, 0, beta, 0));
                const double error = std::hypot(up[0] - double{nx}, up[1] - double{ny}, up[2] - double{nz});
                // One angle unit is 2 * pi / 1024, about 0.006 radians, so 0.02 leaves room for
                // rounding of roughly three units.
                EXPECT_LT(error, 0.02) << "beta " << beta << " N (" << nx << ", " << ny << ", " << nz << ")";
            }
        }
    }
}

TEST_F(Tilt, TheVerticalTestComparesInDouble) {
    const float nx = 0.1f, nz = std::sqrt(1.0f - nx * nx);
    // The test below hinges on a gap of about 4e-10, so the length compared with the threshold has
    // to be 0.1f to the last bit.
    ASSERT_EQ(std::sqrt(nx * nx), nx);
    // 0.1000000019 is above 0.1f (0.10000000149) as a double, but rounds to 0.1f as a float.
    mem.write_f64(vertical_threshold, 0.1000000019);
    write_angles(0, 0, 0);
    EXPECT_EQ(tilt(nx, 0, nz), (std::vector<uint32_t>{256, 0, 0}));  // along +z
    // The double 0.1 lies just below 0.1f, so the same vector now fails the test. As floats, both
    // thresholds would equal nx and the two calls could not differ.
    mem.write_f64(vertical_threshold, 0.1);
    write_angles(0, 0, 0);
    EXPECT_EQ(tilt(nx, 0, nz)[2], 768u);  // the general solver
}

struct DegenerateCase {
    const char* name;
    uint32_t solver;
    float a2;
    uint16_t p0_before;
    std::vector<uint32_t> p;
};

class Degenerate : public Tilt, public ::testing::WithParamInterface<DegenerateCase> {};

// sa = 1, ca = 0, sb = 0, cb = 1, sg = 0, cg = 1: m = 0, cb * sa = 1; for the
// general solver N = (0.6, 0, 0.8), h = 0.6, g = 1: X = -0.8, Y = 0. A1 = 1.
TEST_P(Degenerate, TheBranchFollowsTheSignOfA2ThenBit0x200OfP0) {
    const DegenerateCase& c = GetParam();
    // P0 carries the bit that decides between the branches. The 77s are markers that appear in no
    // expected result, so P1 and P2 must have been overwritten.
    write_angles(c.p0_before, 77, 77);
    mem.write_f32(normal, 0.6f);
    mem.write_f32(normal + 4, 0.0f);
    mem.write_f32(normal + 8, 0.8f);
    // After the angle pointer come A1, A2, A3 and A5, then sa, ca, sb, cb, sg and cg. Only A2
    // changes from row to row.
    std::vector<testbench::GuestArg> args = {angles, bits(1.0f), bits(c.a2), bits(0.5f), bits(0.5f), bits(1.0f),
                                             bits(0.0f), bits(0.0f),  bits(1.0f), bits(0.0f), bits(1.0f)};
    // The general solver takes three more arguments: the vector, h and g.
    if (c.solver == tilt_solver_general) {
        args.push_back(normal);
        args.push_back(bits(0.6f));
        args.push_back(bits(1.0f));
    }
    call(c.solver, args, {{angles, 6}});
    EXPECT_EQ(read_angles(), c.p);
}

// When A2 is within the threshold, P1 is a quarter turn and the two branches differ by 512 in both
// P0 and P2. Any non-zero A2 decides by its sign, even against the bit: 1.0e-4 takes the first
// branch with the bit clear, -1.0e-4 the second with it set. In the regular row, atan2(1, 0.5) is
// 63.4 degrees, or 180 units.
INSTANTIATE_TEST_SUITE_P(
    Solvers, Degenerate,
    ::testing::Values(DegenerateCase{"PosZFirstByTheBit", tilt_solver_pos_z, 0.0f, 512, {0, 256, 512}},
                      DegenerateCase{"PosZSecondWithoutTheBit", tilt_solver_pos_z, 0.0f, 0, {512, 256, 0}},
                      DegenerateCase{"PosZFirstByASmallPositiveA2", tilt_solver_pos_z, 1.0e-4f, 0, {0, 256, 512}},
                      DegenerateCase{"PosZSecondByASmallNegativeA2", tilt_solver_pos_z, -1.0e-4f, 512, {512, 256, 0}},
                      DegenerateCase{"NegZFirst", tilt_solver_neg_z, 0.0f, 512, {0, 256, 0}},
                      DegenerateCase{"NegZSecond", tilt_solver_neg_z, 0.0f, 0, {512, 256, 512}},
                      DegenerateCase{"GeneralFirst", tilt_solver_general, 0.0f, 512, {0, 256, 768}},
                      DegenerateCase{"GeneralSecond", tilt_solver_general, 0.0f, 0, {512, 256, 256}},
                      // Above the threshold: P0 from (y0, x0) = (0, -2), P1 from (1, 0.5), P2 from (A3, A5) / A2 = (1, 1).
                      DegenerateCase{"PosZRegular", tilt_solver_pos_z, 0.5f, 0, {512, 180, 128}}),
    [](const ::testing::TestParamInfo<DegenerateCase>& param_info) { return std::string(param_info.param.name); });

// sa = 0.6, ca = 0.8, sb = sg = 0, cb = cg = 1 and N = (1, 0, 0), h = g = 1:
// k = 0.8 and m = 0, so the degenerate pair is (X, Y) = (0.8, -0) or its negation.
TEST_F(Tilt, TheGeneralSolversDegeneratePairFollowsK) {
    mem.write_f32(normal, 1.0f);
    mem.write_f32(normal + 4, 0.0f);
    mem.write_f32(normal + 8, 0.0f);
    // A2 is 0, so the bit decides again. X is positive here and was -0.8 in the GeneralFirst row,
    // which is why the same bit now gives P2 = 256 instead of 768.
    for (const auto& [p0_before, expected] : {std::pair<uint16_t, std::vector<uint32_t>>{512, {0, 256, 256}},
                                              std::pair<uint16_t, std::vector<uint32_t>>{0, {512, 256, 768}}}) {
        write_angles(p0_before, 0, 0);
        call(tilt_solver_general,
             {angles, bits(1.0f), bits(0.0f), bits(0.5f), bits(0.5f), bits(0.6f), bits(0.8f), bits(0.0f), bits(1.0f),
              bits(0.0f), bits(1.0f), normal, bits(1.0f), bits(1.0f)},
             {{angles, 6}});
        EXPECT_EQ(read_angles(), expected);
    }
}

// The distance is the sum of the three differences, taken the short way round the circle. The last
// row depends on that: without the wrap the triple would be 990 + 1020 + 1010 away and its
// alternative (488, 512, 517) only 1484, so the wrong one would win.
TEST_F(Tilt, TheNearerTripleStaysAndATieTakesTheAlternative) {
    const struct {
        std::vector<uint32_t> p, before, result;
    } rows[] = {
        {{10, 20, 30}, {12, 18, 30}, {10, 20, 30}},       // 4 against 1024 + ...: stays
        {{522, 492, 542}, {12, 18, 30}, {10, 20, 30}},    // the alternative is nearer
        {{0, 0, 0}, {256, 256, 256}, {512, 512, 512}},    // 768 each way: the alternative
        {{1000, 0, 5}, {10, 1020, 1015}, {1000, 0, 5}},   // distances across the wrap: 34 + 4 + 14
    };
    for (const auto& row : rows) {
        write_angles(static_cast<uint16_t>(row.p[0]), static_cast<uint16_t>(row.p[1]), static_cast<uint16_t>(row.p[2]));
        // The upper halves of the first two old angles hold junk, which must not affect the
        // distance.
        call(choose_nearer_euler_triple,
             {angles, angles + 2, angles + 4, row.before[0] | 0xABCD0000u, row.before[1] | 0x10000u, row.before[2]},
             {{angles, 6}});
        EXPECT_EQ(read_angles(), row.result) << row.p[0] << " " << row.p[1] << " " << row.p[2];
    }
}

// The alternative is (P0 + 512, 512 - P1, P2 + 512), modulo 1024, and describes the same rotation.
// For (700, 100, 1023) that gives 1212 - 1024 = 188, 412 and 1535 - 1024 = 511. Applied twice, it
// returns to the start.
TEST_F(Tilt, TheAlternativeTripleIsAHalfTurnOnXAndZAndAMirrorOnY) {
    write_angles(0, 0, 0);
    call(alternate_euler_triple, {angles, angles + 2, angles + 4}, {{angles, 6}});
    EXPECT_EQ(read_angles(), (std::vector<uint32_t>{512, 512, 512}));
    write_angles(700, 100, 1023);
    call(alternate_euler_triple, {angles, angles + 2, angles + 4}, {{angles, 6}});
    EXPECT_EQ(read_angles(), (std::vector<uint32_t>{188, 412, 511}));
    write_angles(0, 600, 0);
    call(alternate_euler_triple, {angles, angles + 2, angles + 4}, {{angles, 6}});
    EXPECT_EQ(read_angles()[1], 936u);  // (512 - 600) & 0x3FF
}

}  // namespace
}  // namespace state_test
