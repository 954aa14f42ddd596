// The field camera behaviour: the entry gate and resets; each state's goal
// request (all 17 argument words) for the player at (0, 0, 0) and (8, 4, -2)
// with yaw 0 and 0x0800, derived here from the set-ups' rules (eases in
// double precision, rounded once); a fractional case where single-precision
// easing would differ; the probes over counted casts; every row of the state
// lifecycle; and the camera path over synthetic path records.
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "action_fixture.h"
#include "velquora/section_011.h"

namespace field_test {
namespace {

constexpr uint32_t behaviour = 0x801BF1C0;
constexpr uint32_t owner = 0x80555000;
// Four neighbouring section bytes: the behaviour's state, the side to look past, and the path's
// segment number with its started mark. Tests set them directly to enter any state.
constexpr uint32_t camera_state = 0x801E4010, camera_side = 0x801E4011, segment_index = 0x801E4012,
                   segment_started = 0x801E4013;
constexpr uint32_t substate_byte = 0x8021AFC8;

// Floats are compared by their bit pattern, since they arrive in integer registers or stack words
// and must match exactly.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
float as_float(uint32_t w) { return std::bit_cast<float>(w); }

struct V3 {
    float x, y, z;
};
// What varies in a goal request. The tag is an offset from the section base; the trailing words
// that stay the same for each state are filled in by expect_goal.
struct Goal {
    uint32_t tag, number, mode, kind;
    float eye_rate;
    V3 eye;
    float target_rate;
    V3 target;
};

// Runs the behaviour once per run() and reads the goal request it makes. Goal, camera code and the
// section's own cast are faked, while the second segment's cast stays real and sees only the
// meshes a test builds. The camera and player set here are also kept in members, from which the
// expected points are worked out.
class FieldCameraTest : public FieldTaskTest {
protected:
    void SetUp() override {
        FieldTaskTest::SetUp();
        goal_ = std::make_unique<testbench::PatchedEntryFake>(0x8011AAF4, velquora::section_11::set_camera_goal);
        code_ = std::make_unique<testbench::PatchedEntryFake>(0x8011B260, velquora::section_11::get_camera_state_code);
        cast1_ = std::make_unique<testbench::RecordingFake>(testbench::SectionAddress{14, 0x801C5A1C});
        // The standing answer 1 means the goal is not reached yet, so states that wait for arrival
        // stay put unless a test scripts otherwise.
        goal().script_returns({}, 1);
        cast1().on_call([this](uint8_t*, zephr_context* c) { answer_cast(c); });
        // The gate's enable byte; without it the behaviour returns before doing anything.
        mem.write_u8(game_state + 0xF5, 1);
        // The section's constants, distinct so a swapped one shows.
        s14.f64(0x23410, 1.5);
        s14.f64(0x23418, 2.25);
        s14.f64(0x23420, 3.125);
        s14.f64(0x23428, 4.5);
        s14.f64(0x23430, 22.0);
        s14.f64(0x23438, 26.0);
        s14.f64(0x23440, 40.0);
        s14.f64(0x23448, 33.0);
        s14.f64(0x23450, 34.0);
        s14.f32(0x23458, 2.75f);
        s14.f64(0x23460, 45.0);
        s14.f64(0x23468, 36.0);
        s14.f64(0x23470, 37.0);
        s14.f32(0x23478, 3.75f);
        set_camera({3.0f, 20.0f, -30.0f}, {1.0f, 6.0f, 2.0f});
        mem.write_f32(game_state + 0x384, 7.25f);  // what an earlier cast left
    }

    testbench::RecordingFake& goal() { return *goal_; }
    testbench::RecordingFake& code() { return *code_; }
    testbench::RecordingFake& cast1() { return *cast1_; }
    size_t casts() const { return cast1_->calls().size(); }

    // Outcomes of the section's own cast in call order: {hit, surface type, hit point}. The
    // second segment's cast runs itself, over the meshes a test builds.
    struct CastAnswer {
        // A miss may still carry a type and a point, because the code can read the height without
        // testing for a hit.
        bool hit;
        uint8_t type;
        V3 point;
    };
    std::vector<CastAnswer> answers;
    // Once the list is used up, each further cast is a miss that leaves type 0 and a point at the
    // origin. The result fields are overwritten even then, so an earlier height does not survive a
    // cast.
    void answer_cast(zephr_context* c) {
        CastAnswer a{false, 0, {}};
        if (next_answer_ < answers.size()) a = answers[next_answer_++];
        mem.write_u8(game_state + 0x35A, a.type);
        mem.write_f32(game_state + 0x380, a.point.x);
        mem.write_f32(game_state + 0x384, a.point.y);
        mem.write_f32(game_state + 0x388, a.point.z);
        c->r2 = a.hit ? 1 : 0;
    }

    // Eye and target lie one after the other in the camera record. Changing the record without e_
    // and t_ would leave the expectations based on old points.
    void set_camera(V3 e, V3 t) {
        e_ = e;
        t_ = t;
        const uint32_t r = s->camera_record;
        mem.write_f32(r + 0x30, e.x);
        mem.write_f32(r + 0x34, e.y);
        mem.write_f32(r + 0x38, e.z);
        mem.write_f32(r + 0x3C, t.x);
        mem.write_f32(r + 0x40, t.y);
        mem.write_f32(r + 0x44, t.z);
    }
    void set_player(V3 p, int16_t yaw) {
        p_ = p;
        yaw_ = yaw;
        place(s->player_record, p.x, p.y, p.z, yaw);
    }
    void set_state(uint8_t state) { mem.write_u8(camera_state, state); }
    uint8_t state() const { return mem.u8(camera_state); }
    void run() { call(behaviour, {owner}); }

    // The game's sine and cosine of a 16-bit angle.
    double sn(int32_t a) {
        // Uses the game's own sine, so that expected values carry the same table error as the
        // code. Sums such as yaw + 0x1000 are wrapped to 16 bits first. In these units 0x1000 is
        // half a turn and 0x400 an eighth of that, or 45 degrees less than a right angle by 0x400.
        return testbench::call_guest(rdram(), &ctx, 0x8001EAD0, {static_cast<int32_t>(static_cast<int16_t>(a))}).f0;
    }
    double cs(int32_t a) {
        return testbench::call_guest(rdram(), &ctx, 0x8001EB64, {static_cast<int32_t>(static_cast<int16_t>(a))}).f0;
    }
    // Moves an eighth of the way in double precision and rounds only at the end. A target height
    // of 6 wanted at 18 becomes 6 + 12 * 0.125 = 7.5.
    static float ease(float cur, double want) { return static_cast<float>(double(cur) + (want - double(cur)) * 0.125); }
    static float f(double v) { return static_cast<float>(v); }

    // Checks all seventeen words, four in registers and thirteen on the stack. The ASSERT only
    // leaves this helper when the request was never made, so the test itself continues.
    void expect_goal(size_t index, const Goal& g) {
        ASSERT_LT(index, goal().calls().size());
        const auto& c = goal().calls()[index];
        EXPECT_EQ(c.a0, 0x801BF1A0u + g.tag);
        EXPECT_EQ(c.a1, g.number);
        EXPECT_EQ(c.a2, owner);
        EXPECT_EQ(c.a3, g.mode);
        // Stack order matters for tests that index it directly: the eye is at 2 to 4, the second
        // rate at 5 and the target at 6 to 8.
        const uint32_t words[13] = {g.kind,          bits(g.eye_rate), bits(g.eye.x),    bits(g.eye.y),
                                    bits(g.eye.z),   bits(g.target_rate), bits(g.target.x), bits(g.target.y),
                                    bits(g.target.z), bits(0.0f),      bits(35.0f),      0xFFFFFFFFu,
                                    0xFFFFFFFFu};
        static const char* names[13] = {"kind", "eye rate", "eye x", "eye y", "eye z", "target rate", "target x",
                                        "target y", "target z", "+0x34", "+0x38", "+0x3C", "+0x40"};
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(c.stack[i], words[i]) << names[i] << ": " << as_float(c.stack[i]) << " vs " << as_float(words[i]);
    }

    V3 p_{}, e_{}, t_{};
    int16_t yaw_ = 0;

private:
    // Not reset when a test assigns a new list. It stays at 0 while casts find the list empty, so
    // a list assigned after such casts is still read from its start.
    size_t next_answer_ = 0;
    std::unique_ptr<testbench::PatchedEntryFake> goal_, code_;
    std::unique_ptr<testbench::RecordingFake> cast1_;
};

// ---- the entry ------------------------------------------------------------------------

TEST_F(FieldCameraTest, TheGateLeavesEverythingWithoutACombatantItsObjectOrTheEnableByte) {
    set_state(1);
    // Takes away one condition per pass. scene() and the enable byte restore the others, so each
    // pass shows that a single missing one is enough.
    for (int which = 0; which < 3; ++which) {
        scene();
        mem.write_u8(game_state + 0xF5, 1);
        if (which == 0) mem.write_u32(game_state + 0xDC, 0);
        if (which == 1) mem.write_u32(s->task + 0x24, 0);
        if (which == 2) mem.write_u8(game_state + 0xF5, 0);
        code().script_returns({}, 1);
        run();
        EXPECT_EQ(goal().calls().size(), 0u) << which;
        EXPECT_EQ(code().calls().size(), 0u);
        // A state of 1 tells the gate from the entry reset, which would have written 0.
        EXPECT_EQ(state(), 1u) << "the state byte is not reset";
    }
}

TEST_F(FieldCameraTest, TheEntryResetsTheStateOnTheCameraCodeTheByteBa2OrTheByte3a0) {
    // Exactly one of the three reset causes is active in each pass, with the other two held at
    // zero.
    for (int which = 0; which < 3; ++which) {
        set_state(1);
        code().script_returns({}, which == 0 ? 5 : 0);
        mem.write_u8(game_state + 0xBA2, which == 1 ? 1 : 0);
        mem.write_u8(game_state + 0x3A0, which == 2 ? 1 : 0);
        run();
        EXPECT_EQ(state(), 0u) << which;
    }
    EXPECT_EQ(goal().calls().size(), 0u);
    // With the byte at 2 and the other causes clear, state 1 goes on to ask for its goal.
    mem.write_u8(game_state + 0x3A0, 2);
    set_state(1);
    code().script_returns({}, 0);
    run();
    EXPECT_EQ(goal().calls().size(), 1u) << "only 1 in the byte 0x3A0 resets";
}

// Values outside the handled states are neither corrected nor acted upon, up to the byte's limit
// of 255.
TEST_F(FieldCameraTest, StateZeroAndStatesFromSixteenOnAskNothing) {
    for (uint8_t st : {0, 16, 17, 255}) {
        set_state(st);
        run();
        EXPECT_EQ(state(), st);
    }
    EXPECT_EQ(goal().calls().size(), 0u);
    EXPECT_EQ(casts(), 0u);
}

// ---- each state's goal by the rules, four player placements ---------------------------

struct Placement {
    V3 p;
    int16_t yaw;
};
// Runs each state's goal check for several player placements. The accessors widen the coordinates
// to double, so that expected sums are formed in the precision the rules call for.
class StateGoals : public FieldCameraTest, public ::testing::WithParamInterface<Placement> {
protected:
    void SetUp() override {
        FieldCameraTest::SetUp();
        set_player(GetParam().p, GetParam().yaw);
    }
    double px() const { return p_.x; }
    double py() const { return p_.y; }
    double pz() const { return p_.z; }
};

TEST_P(StateGoals, One_HoldsTheCamerasOwnPoints) {
    set_state(1);
    run();
    expect_goal(0, {0x22FD0, 172, 2, 1, 10.0f, e_, 10.0f, t_});
}

TEST_P(StateGoals, Two_RiseAndDropBySubState) {
    const struct {
        uint8_t sub;
        float eye_y, target_y;
    } rows[] = {{0, e_.y, t_.y},
                {1, f(double(e_.y) + 1.5), f(double(t_.y) + 2.25)},
                {2, f(double(e_.y) - 3.125), f(double(t_.y) - 4.5)},
                {3, e_.y, t_.y},
                {9, e_.y, t_.y}};
    size_t n = 0;
    for (const auto& row : rows) {
        mem.write_u8(substate_byte, row.sub);
        set_state(2);
        run();
        expect_goal(n++, {0x23014, 204, 0, 1, 10.0f, {e_.x, row.eye_y, e_.z}, 10.0f, {t_.x, row.target_y, t_.z}});
        EXPECT_EQ(state(), 2u);
    }
    EXPECT_EQ(cast1().calls().size(), 1u) << "the probe only for sub-state 2";
}

TEST_P(StateGoals, Three_FollowsBehindAtAnAngleBySceneBitZero) {
    for (uint16_t scene_bits : {0x0001, 0x0000}) {
        mem.write_u16(game_state + 0x04, scene_bits);
        const size_t n = goal().calls().size();
        set_state(3);
        run();
        const int32_t a = scene_bits & 1 ? yaw_ + 0x300 : yaw_ - 0x300;
        // Read after the run, so it is the height the cast left. The default miss leaves 0, and
        // the eye height then eases from 20 toward 25, to 20.625.
        const double hit_y = mem.f32(game_state + 0x384);
        expect_goal(n, {0x23058, 224, 0, 1, 10.0f,
                        {ease(e_.x, px() - sn(a) * 30.0), ease(e_.y, hit_y + 25.0), ease(e_.z, pz() - cs(a) * 30.0)},
                        10.0f, {p_.x, ease(t_.y, py() + 18.0), p_.z}});
    }
}

TEST_P(StateGoals, Four_FollowsInHeightOnly) {
    // The eye is wanted 20 above the left height: 7.25 + 20 = 27.25, and an eighth of the way from
    // 20 is 20.90625.
    answers = {{false, 0, {0.0f, 7.25f, 0.0f}}};  // a miss that leaves a height: read untested
    set_state(4);
    run();
    expect_goal(0, {0x2309C, 241, 0, 1, 10.0f, {e_.x, ease(e_.y, 7.25 + 20.0), e_.z}, 10.0f,
                    {t_.x, ease(t_.y, py() + 18.0), t_.z}});
}

TEST_P(StateGoals, Five_FacesThePlayer) {
    // Without bit 0x100 this state leaves for another one before asking for a goal.
    mem.write_u16(game_state + 0xEF0, 0x100);
    set_state(5);
    run();
    const int32_t a = yaw_ + 0x1000;
    // No easing here: the view jumps to its place, and the following state eases from there.
    expect_goal(0, {0x230E0, 256, 0, 1, 10.0f, {f(px() + sn(a) * 30.0), f(py() + 8.0), f(pz() + cs(a) * 30.0)}, 10.0f,
                    {p_.x, f(py() + 4.0), p_.z}});
    EXPECT_EQ(state(), 6u);
}

TEST_P(StateGoals, Six_KeepsFacingWithAFreeFront) {
    mem.write_u16(game_state + 0xEF0, 0x100);
    set_state(6);
    run();
    const int32_t a = yaw_ + 0x1000;
    // The front point is rounded to single precision first and eased afterwards. Easing the
    // unrounded sum could differ in the last bit.
    const float fx = f(px() + sn(a) * 30.0), fz = f(pz() + cs(a) * 30.0);
    expect_goal(0, {0x23124, 309, 0, 1, 10.0f, {ease(e_.x, fx), ease(e_.y, py() + 8.0), ease(e_.z, fz)}, 10.0f,
                    {p_.x, ease(t_.y, py() + 4.0), p_.z}});
    EXPECT_EQ(state(), 6u);
}

TEST_P(StateGoals, Seven_PlacesTheCameraInFront) {
    set_state(7);
    run();
    // The eye goes 50 ahead of the player at once, since no mesh blocks it, and the state moves on
    // in the same run.
    expect_goal(0, {0x23168, 334, 0, 1, 10.0f, {f(px() + sn(yaw_) * 50.0), f(py() + 8.0), f(pz() + cs(yaw_) * 50.0)},
                    10.0f, {p_.x, f(py() + 8.0), p_.z}});
    EXPECT_EQ(state(), 8u);
}

TEST_P(StateGoals, Eight_TracksFromAFixedEye) {
    set_state(8);
    run();
    // Only the target's height is eased; its x and z follow the player directly while the eye
    // stays where it is.
    expect_goal(0, {0x231AC, 349, 0, 1, 10.0f, e_, 10.0f, {p_.x, ease(t_.y, py() + 8.0), p_.z}});
    EXPECT_EQ(state(), 8u);
}

TEST_P(StateGoals, Nine_LooksPastTheSideClose) {
    for (uint8_t side : {1, 2, 0}) {
        mem.write_u16(game_state + 0xEF0, 0x4);
        mem.write_u8(camera_side, side);
        const size_t n = goal().calls().size();
        set_state(9);
        run();
        // Side 1 and side 2 shift the target to opposite sides and 0 not at all. The factor 4
        // times the reach of 5 gives 20 units along yaw + 0x800, a quarter turn from the view.
        const float k = side == 1 ? 4.0f : side == 2 ? -4.0f : 0.0f;
        const int32_t q = yaw_ + 0x800;
        // The side product is formed in single precision and only the later multiplication by 5 is
        // done in double, so the roundings have to be kept in this order.
        const float ks = k * f(sn(q)), kc = k * f(cs(q));
        expect_goal(n, {0x231F0, 381, 0, 1, 10.0f,
                        {ease(e_.x, px() - 22.0 * sn(yaw_)), ease(e_.y, py() + 25.0), ease(e_.z, pz() - 26.0 * cs(yaw_))},
                        10.0f, {ease(t_.x, px() + double(ks) * 5.0), ease(t_.y, py() + 15.0), ease(t_.z, pz() + double(kc) * 5.0)}});
    }
}

TEST_P(StateGoals, Ten_LooksPastTheSideHigh) {
    mem.write_u16(game_state + 0xEF0, 0x200);
    mem.write_u8(camera_side, 2);
    set_state(10);
    run();
    const int32_t q = yaw_ + 0x800;
    // The same side shift as in state 9, but with factor 2: 2 * 5 gives 10 units.
    const float ks = -2.0f * f(sn(q)), kc = -2.0f * f(cs(q));
    expect_goal(0, {0x23234, 400, 0, 1, 10.0f,
                    {ease(e_.x, px() - sn(yaw_) * 30.0), ease(e_.y, py() + 50.0), ease(e_.z, pz() - cs(yaw_) * 30.0)},
                    10.0f, {ease(t_.x, px() + double(ks) * 5.0), ease(t_.y, py() + 10.0), ease(t_.z, pz() + double(kc) * 5.0)}});
    EXPECT_EQ(casts(), 0u);
}

TEST_P(StateGoals, Eleven_TurnsTowardThePlayer) {
    mem.write_u16(game_state + 0xEF0, 0x4);
    set_state(11);
    run();
    // The difference of player and target is taken in single precision before being scaled in
    // double. That rounds differently from ease(), so the x and z are written out.
    expect_goal(0, {0x23278, 416, 0, 1, 10.0f, e_, 10.0f,
                    {f(double(t_.x) + double(p_.x - t_.x) * 0.125), ease(t_.y, py() + 10.0), f(double(t_.z) + double(p_.z - t_.z) * 0.125)}});
}

TEST_P(StateGoals, Twelve_PullsBackBehindTimed) {
    set_state(12);
    run();
    // Kind 2 with its own pair of rates. The distances 33 and 34 differ between x and z, so a swap
    // of the two constants would show.
    expect_goal(0, {0x232BC, 443, 0, 2, 1.5f, {f(px() - 33.0 * sn(yaw_)), f(py() + 25.0), f(pz() - 34.0 * cs(yaw_))},
                    2.75f, {p_.x, f(py() + 15.0), p_.z}});
    EXPECT_EQ(state(), 12u);
}

TEST_P(StateGoals, Thirteen_PullsBackBehind) {
    set_state(13);
    run();
    // Differs from state 12 in mode, kind, distances and second rate, which keeps the two apart
    // although both sit behind the player.
    expect_goal(0, {0x23300, 467, 2, 1, 1.5f, {f(px() - 36.0 * sn(yaw_)), f(py() + 25.0), f(pz() - 37.0 * cs(yaw_))},
                    3.75f, {p_.x, f(py() + 15.0), p_.z}});
}

INSTANTIATE_TEST_SUITE_P(Player, StateGoals,
                         ::testing::Values(Placement{{0.0f, 0.0f, 0.0f}, 0}, Placement{{0.0f, 0.0f, 0.0f}, 0x0800},
                                           Placement{{8.0f, 4.0f, -2.0f}, 0}, Placement{{8.0f, 4.0f, -2.0f}, 0x0800}));

// A fraction where easing in single precision would round differently: state 8's target height.
TEST_F(FieldCameraTest, TheEaseIsDoublePrecisionRoundedOnce) {
    // Searches for a pair of heights where the two ways of rounding disagree; without one the
    // comparison below would prove nothing.
    float ty = 0.0f, py = 0.0f;
    bool found = false;
    for (int i = 1; i < 20000 && !found; ++i) {
        ty = 0.37f * static_cast<float>(i);
        py = 1.913f * static_cast<float>(i % 97) - 50.0f;
        const float single = ty + ((py + 8.0f) - ty) * 0.125f;
        found = single != ease(ty, double(py) + 8.0);
    }
    ASSERT_TRUE(found);
    set_player({1.0f, py, 2.0f}, 0);
    // Changes only the target's height; the other coordinates keep the fixture's values.
    set_camera(e_, {t_.x, ty, t_.z});
    set_state(8);
    run();
    // Stack word 7 is the target's y. The second check makes sure that the single-precision result
    // is really a different one.
    EXPECT_EQ(goal().calls().at(0).stack[7], bits(ease(ty, double(py) + 8.0)));
    EXPECT_NE(goal().calls().at(0).stack[7], bits(ty + ((py + 8.0f) - ty) * 0.125f));
}

// ---- the probes -------------------------------------------------------------------------

TEST_F(FieldCameraTest, TheVerticalProbeRunsFromAboveToBelowBehindThePlayer) {
    set_player({8.0f, 4.0f, -2.0f}, 0x0800);
    set_state(4);
    run();
    ASSERT_EQ(cast1().calls().size(), 1u);
    const auto& c = cast1().calls()[0];
    const float x = f(8.0 - sn(0x800) * 30.0), z = f(-2.0 - cs(0x800) * 30.0);
    // The first two floats travel in f12 and f14 and the rest in integer registers and on the
    // stack. The cast keeps x and z and runs from the player's height plus 30 to minus 30, here 34
    // to -26.
    EXPECT_EQ(c.f12, x);
    EXPECT_EQ(c.f14, 34.0f);
    EXPECT_EQ(c.a2, bits(z));
    EXPECT_EQ(c.a3, bits(x));
    EXPECT_EQ(c.stack[0], bits(-26.0f));
    EXPECT_EQ(c.stack[1], bits(z));

    // State 2's drop probes down to the player's height and puts the eye 25 below a hit.
    mem.write_u8(substate_byte, 2);
    answers = {{true, 3, {0.0f, 11.0f, 0.0f}}};
    set_state(2);
    run();
    // This cast ends at the player's own height, 4, and not 30 below it.
    EXPECT_EQ(cast1().calls().at(1).stack[0], bits(4.0f));
    // The eye goes to the hit height less 25: 11 - 25 = -14, replacing the lowered height.
    EXPECT_EQ(goal().calls().at(1).stack[3], bits(-14.0f));
}

// The probes of the second segment's cast over walls built as meshes. The player stands at
// (8, 4, -2) facing +z (yaw 0): the front probe runs toward -z, the side probes to the
// front-left and front-right.
class CameraProbes : public FieldCameraTest {
protected:
    void SetUp() override {
        FieldCameraTest::SetUp();
        // A fixed player at yaw 0, because the wall positions below are chosen for this placement.
        set_player({8.0f, 4.0f, -2.0f}, 0);
    }
    using P = testbench::P3;
    // A wall on z = at over x [x0, x1], y [0, 40], facing +z or -z.
    static void wall_z(testbench::Mesh& m, uint8_t type, int16_t at, int16_t x0, int16_t x1, bool facing_plus) {
        // The two corner orders run opposite ways round, which turns the wall's face to the other
        // side.
        if (facing_plus) quad(m, type, P{x0, 0, at}, P{x1, 0, at}, P{x1, 40, at}, P{x0, 40, at});
        else quad(m, type, P{x0, 0, at}, P{x0, 40, at}, P{x1, 40, at}, P{x1, 0, at});
    }
    // A wall on x = at over z [z0, z1], y [0, 40], facing +x or -x.
    static void wall_x(testbench::Mesh& m, uint8_t type, int16_t at, int16_t z0, int16_t z1, bool facing_plus) {
        // As for the other wall, only the order of the corners decides which way it faces.
        if (facing_plus) quad(m, type, P{at, 0, z0}, P{at, 40, z0}, P{at, 40, z1}, P{at, 0, z1});
        else quad(m, type, P{at, 0, z0}, P{at, 0, z1}, P{at, 40, z1}, P{at, 40, z0});
    }
    // Asks the game's real cast whether a built wall lies across a probe. Tests assert this first,
    // so a misplaced wall is not mistaken for a wrong camera decision.
    bool hits(const V3& from, const V3& to) {
        const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
        return real_cast(0x801084C4, a, b).hit;
    }
};

TEST_F(CameraProbes, StateSixFallsBackFromTheFrontToTheSidesToTheEasedView) {
    mem.write_u16(game_state + 0xEF0, 0x100);
    const V3 from{8.0f, 8.0f, -2.0f};
    // The front point lies half a turn from the yaw, the side points an eighth of a turn to either
    // side of it, all 30 away. The side points are 25 above the player and the front one 8.
    auto point = [&](int32_t a, float y) { return V3{f(8.0 + sn(a) * 30.0), y, f(-2.0 + cs(a) * 30.0)}; };
    const V3 front = point(0x1000, 12.0f), left = point(0x400, 29.0f), right = point(-0x400, 29.0f);
    struct Case {
        uint8_t front_type;  // 0: no wall
        bool left_wall, right_wall;
    };
    // Each case blocks one more choice: first a hit that does not count, then the front, then the
    // left as well, then the right too.
    const Case cases[] = {{26, false, false}, {5, false, false}, {5, true, false}, {5, true, true}};
    for (size_t n = 0; n < 4; ++n) {
        const Case& k = cases[n];
        // A fresh mesh for each case, so walls from the previous one cannot take part.
        testbench::Mesh m = collidable_mesh();
        wall_z(m, k.front_type, -20, 0, 16, true);
        // At x = 20 this wall stands between the player at 8 and the left point at about 29.
        if (k.left_wall) wall_x(m, 5, 20, 0, 30, false);
        if (k.right_wall) wall_x(m, 5, -5, 0, 30, true);
        m.end();
        ASSERT_TRUE(hits(from, front)) << n;
        if (k.left_wall) {
            ASSERT_TRUE(hits(from, left)) << n;
        }
        if (k.right_wall) {
            ASSERT_TRUE(hits(from, right)) << n;
        }
        set_state(6);
        run();
        if (n == 0)  // a hit of type 0x1A leaves the front free
            expect_goal(n, {0x23124, 309, 0, 1, 10.0f, {ease(e_.x, double(front.x)), ease(e_.y, 4.0 + 8.0), ease(e_.z, double(front.z))},
                            10.0f, {8.0f, ease(t_.y, 4.0 + 4.0), -2.0f}});
        // The fallback side views are taken as they are, without easing, and look at the point 4
        // above the player.
        if (n == 1) expect_goal(n, {0x23124, 309, 0, 1, 10.0f, left, 10.0f, from});
        if (n == 2) expect_goal(n, {0x23124, 309, 0, 1, 10.0f, right, 10.0f, from});
        // With nothing free, the eye eases to a place 10 behind the player and the target eases
        // toward the player in all three coordinates.
        if (n == 3)
            expect_goal(n, {0x23124, 309, 0, 1, 10.0f,
                            {ease(e_.x, 8.0 - sn(0) * 10.0), ease(e_.y, 4.0 + 25.0), ease(e_.z, -2.0 - cs(0) * 10.0)}, 10.0f,
                            {f(double(t_.x) + double(8.0f - t_.x) * 0.125), ease(t_.y, 4.0 + 4.0),
                             f(double(t_.z) + double(-2.0f - t_.z) * 0.125)}});
    }
}

TEST_F(CameraProbes, StateSevenCountsEveryHitAsBlocked) {
    auto eye = [&](int32_t a) { return V3{f(8.0 + sn(a) * 50.0), 12.0f, f(-2.0 + cs(a) * 50.0)}; };
    {
        testbench::Mesh m = collidable_mesh();
        // The wall at z = 20 crosses the straight view, which ends near 48. The turned one ends
        // near z = 17 and stays clear of it.
        wall_z(m, 26, 20, 0, 16, false);  // type 0x1A, free for state 6, blocks state 7
        m.end();
    }
    ASSERT_TRUE(hits(p_, eye(0)));
    ASSERT_FALSE(hits(p_, eye(0x600)));
    set_state(7);
    run();
    expect_goal(0, {0x23168, 334, 0, 1, 10.0f, eye(0x600), 10.0f, {8.0f, 12.0f, -2.0f}});
    {
        testbench::Mesh m = collidable_mesh();
        wall_z(m, 26, 20, 0, 16, false);
        // The second wall closes the turned view too, so the opposite angle is taken.
        wall_x(m, 3, 30, 0, 20, false);
        m.end();
    }
    ASSERT_TRUE(hits(p_, eye(0x600)));
    // The first run left the state at 8, so it has to be set back.
    set_state(7);
    run();
    expect_goal(1, {0x23168, 334, 0, 1, 10.0f, eye(-0x600), 10.0f, {8.0f, 12.0f, -2.0f}});
}

TEST_F(CameraProbes, StateNineTakesTheHitsOfItsTargetAndEyeCasts) {
    mem.write_u16(game_state + 0xEF0, 0x4);
    mem.write_u8(camera_side, 1);
    // The expected points are built as in the state 9 goal test; the target's height becomes 6 +
    // 13 * 0.125 = 7.625.
    const float ks = 4.0f * f(sn(0x800)), kc = 4.0f * f(cs(0x800));
    const V3 eye{ease(e_.x, 8.0 - 22.0 * sn(0)), ease(e_.y, 4.0 + 25.0), ease(e_.z, -2.0 - 26.0 * cs(0))};
    const float ty = ease(t_.y, 4.0 + 15.0);
    const V3 target{ease(t_.x, 8.0 + double(ks) * 5.0), ty, ease(t_.z, -2.0 + double(kc) * 5.0)};
    // The same wall with two surface types: type 4 stops the eye, and type 26 is passed over.
    for (uint8_t type : {4, 26}) {
        {
            testbench::Mesh m = collidable_mesh();
            wall_z(m, type, -15, -10, 20, true);  // behind the player: the eye cast hits it
            m.end();
        }
        // The wall must not touch the first cast, from the player to the target, or the result
        // would mix two effects.
        ASSERT_FALSE(hits({8.0f, ty, -2.0f}, target));
        const float from[3] = {target.x, target.y, target.z}, to[3] = {eye.x, eye.y, eye.z};
        const CastResult eye_hit = real_cast(0x801084C4, from, to);
        ASSERT_TRUE(eye_hit.hit);
        const size_t n = goal().calls().size();
        set_state(9);
        run();
        // When the eye is stopped, it goes to the hit and the target's side reach drops from 5 to
        // 2, so the shift is 8 units and not 20 before easing.
        if (type == 26)  // a hit of type 0x1A leaves the eye
            expect_goal(n, {0x231F0, 381, 0, 1, 10.0f, eye, 10.0f, target});
        else
            expect_goal(n, {0x231F0, 381, 0, 1, 10.0f, {eye_hit.point[0], eye_hit.point[1], eye_hit.point[2]}, 10.0f,
                            {ease(t_.x, 8.0 + double(ks) * 2.0), ty, ease(t_.z, -2.0 + double(kc) * 2.0)}});
    }
    // The target cast's hit moves the target onto it; it starts at the target's height.
    {
        testbench::Mesh m = collidable_mesh();
        // At x = 6 the wall stands between the player at 8 and the target at about 4.4, and it is
        // short enough in z to leave the eye cast alone.
        wall_x(m, 4, 6, -1, 1, true);  // across the target cast only
        m.end();
    }
    const float tf[3] = {8.0f, ty, -2.0f}, tt[3] = {target.x, target.y, target.z};
    const CastResult target_hit = real_cast(0x801084C4, tf, tt);
    ASSERT_TRUE(target_hit.hit);
    // Only x and z come from the hit; the height stays the eased one.
    const V3 moved{target_hit.point[0], ty, target_hit.point[2]};
    // The eye cast starts from the moved target, so that line has to be free for the eye to keep
    // its place.
    ASSERT_FALSE(hits(moved, eye));
    const size_t n = goal().calls().size();
    set_state(9);
    run();
    expect_goal(n, {0x231F0, 381, 0, 1, 10.0f, eye, 10.0f, moved});
}

TEST_F(CameraProbes, StatesTwelveAndThirteenPutTheEyeOnAHit) {
    {
        testbench::Mesh m = collidable_mesh();
        wall_z(m, 4, -20, 0, 16, true);
        m.end();
    }
    for (uint8_t st : {12, 13}) {
        // The casts reach 40 and 45 behind, further than the eye's own z distances of 34 and 37,
        // so a wall just beyond the eye also counts.
        const double reach = st == 12 ? 40.0 : 45.0;
        const float from[3] = {8.0f, 19.0f, -2.0f};
        const float to[3] = {f(8.0 - reach * sn(0)), 29.0f, f(-2.0 - reach * cs(0))};
        const CastResult hit = real_cast(0x801084C4, from, to);
        ASSERT_TRUE(hit.hit);
        set_state(st);
        run();
        // The hit point replaces the eye in all three coordinates, stack words 2 to 4.
        EXPECT_EQ(goal().calls().back().stack[2], bits(hit.point[0]));
        EXPECT_EQ(goal().calls().back().stack[3], bits(hit.point[1]));
        EXPECT_EQ(goal().calls().back().stack[4], bits(hit.point[2]));
    }
}

// ---- the lifecycle --------------------------------------------------------------------

struct LifeRow {
    const char* name;
    uint8_t from;
    uint16_t flags;       // game_state+0xEF0
    uint16_t scene;       // game_state+0x04
    uint8_t ba3;
    int32_t goal_result;  // scripted set_camera_goal result
    uint8_t to;
    size_t goals;
};
// Lets a failing case print its readable name instead of the raw bytes of the row.
std::ostream& operator<<(std::ostream& os, const LifeRow& row) { return os << row.name; }
class Lifecycle : public FieldCameraTest, public ::testing::WithParamInterface<LifeRow> {};

TEST_P(Lifecycle, LeavesAsTheTableSays) {
    const auto row = GetParam();
    set_player({8.0f, 4.0f, -2.0f}, 0);
    mem.write_u16(game_state + 0xEF0, row.flags);
    mem.write_u16(game_state + 0x04, row.scene);
    mem.write_u8(game_state + 0xBA3, row.ba3);
    goal().script_returns({}, row.goal_result);
    set_state(row.from);
    run();
    EXPECT_EQ(state(), row.to);
    EXPECT_EQ(goal().calls().size(), row.goals);
}

// Rows with no goal leave before asking, the others decide afterwards. For states 1, 12 and 13 a
// goal result of 0 means arrived; states 5 and 7 move on even with 2. State 8 looks at bits 0x800
// and 0x080, and 0x77F sets the other low bits to show that they do not matter. Bit 0x200 keeps
// state 10 but not state 9, and it ends state 12 early but not state 13.
INSTANTIATE_TEST_SUITE_P(
    Table, Lifecycle,
    ::testing::Values(LifeRow{"1_reached", 1, 0, 0, 0, 0, 0, 1}, LifeRow{"1_moving", 1, 0, 0, 0, 1, 1, 1},
                      LifeRow{"2_stays", 2, 0, 0, 0, 0, 2, 1}, LifeRow{"3_stays", 3, 0, 0, 0, 0, 3, 1},
                      LifeRow{"4_stays", 4, 0, 0, 0, 0, 4, 1}, LifeRow{"5_bit_clear", 5, 0, 0, 0, 1, 12, 0},
                      LifeRow{"5_after_goal", 5, 0x100, 0, 0, 2, 6, 1}, LifeRow{"6_scene_C", 6, 0x100, 0xC, 0, 1, 0, 0},
                      LifeRow{"6_scene_E", 6, 0x100, 0xE, 0, 1, 0, 0}, LifeRow{"6_scene_13", 6, 0x100, 0x13, 0, 1, 0, 0},
                      LifeRow{"6_bit_clear_ba3_zero", 6, 0, 0, 0, 1, 13, 0},
                      LifeRow{"6_bit_clear_ba3_set", 6, 0, 0, 1, 1, 12, 0},
                      LifeRow{"6_stays", 6, 0x100, 0x12, 0, 0, 6, 1}, LifeRow{"7_after_goal", 7, 0, 0, 0, 2, 8, 1},
                      LifeRow{"8_bit_800", 8, 0x800, 0, 0, 1, 1, 1}, LifeRow{"8_bit_080", 8, 0x080, 0, 0, 1, 1, 1},
                      LifeRow{"8_stays", 8, 0x77F, 0, 0, 0, 8, 1}, LifeRow{"9_bit_clear", 9, 0x200, 0, 0, 1, 13, 0},
                      LifeRow{"9_stays", 9, 0x4, 0, 0, 0, 9, 1}, LifeRow{"10_bits_clear", 10, 0x1FB & ~0x4, 0, 0, 1, 13, 0},
                      LifeRow{"10_stays", 10, 0x200, 0, 0, 0, 10, 1}, LifeRow{"11_bits_clear", 11, 0x100, 0, 0, 1, 13, 0},
                      LifeRow{"11_stays", 11, 0x4, 0, 0, 0, 11, 1}, LifeRow{"12_bit_200", 12, 0x200, 0, 0, 1, 1, 1},
                      LifeRow{"12_bit_800", 12, 0x800, 0, 0, 1, 1, 1}, LifeRow{"12_reached", 12, 0, 0, 0, 0, 1, 1},
                      LifeRow{"12_moving", 12, 0, 0, 0, 1, 12, 1}, LifeRow{"13_reached", 13, 0, 0, 0, 0, 0, 1},
                      LifeRow{"13_moving", 13, 0x200, 0, 0, 1, 13, 1}, LifeRow{"14_always", 14, 0, 0, 0, 0, 15, 0}),
    [](const ::testing::TestParamInfo<LifeRow>& row) { return std::string(row.param.name); });

// ---- the camera path ---------------------------------------------------------------------

class CameraPath : public FieldCameraTest {
protected:
    void points(const std::vector<V3>& list) {
        // Records are three floats, 12 bytes apart, written from the first one on.
        for (size_t i = 0; i < list.size(); ++i)
            s14.floats(0x217D4 + 12 * static_cast<uint32_t>(i), {list[i].x, list[i].y, list[i].z});
        // The end of the path is marked by an x of zero. The 99s show that the other two
        // coordinates play no part in this.
        s14.floats(0x217D4 + 12 * static_cast<uint32_t>(list.size()), {0.0f, 99.0f, 99.0f});
    }
};

TEST_F(CameraPath, TheStartFindsTheFirstPointWithinTwentyThreeSegmentsAPoint) {
    set_player({0.0f, 0.0f, 0.0f}, 0);
    // Both fields start out nonzero, so the checks below prove that the start clears them.
    mem.write_u16(0x801E4014, 0xFFFF);
    mem.write_u8(segment_started, 1);
    // The first point is too far. The second is about 11.2 away and is taken although the third is
    // nearer, and index 1 times three segments gives segment 3.
    points({{100.0f, 0.0f, 0.0f}, {5.0f, 10.0f, 0.0f}, {1.0f, 0.0f, 0.0f}});
    set_state(14);
    run();
    EXPECT_EQ(mem.u8(segment_index), 3u) << "the second point";
    EXPECT_EQ(mem.u8(segment_started), 0u);
    EXPECT_EQ(mem.u16(0x801E4014), 0u);
    EXPECT_EQ(state(), 15u);

    // At 19.5 the point is just inside the limit of 20.
    points({{19.5f, 0.0f, 0.0f}});
    set_state(14);
    run();
    EXPECT_EQ(mem.u8(segment_index), 0u) << "the first point";

    // The second point is about 20.006 away, just outside the limit. The number stored is then the
    // ending record's index itself, not multiplied by three.
    points({{100.0f, 0.0f, 0.0f}, {0.5f, 20.0f, 0.0f}});
    set_state(14);
    run();
    EXPECT_EQ(mem.u8(segment_index), 2u) << "none near: the ending record's index";

    s14.f32(0x217D4, -0.0f);  // a zero x, whatever its sign, is no path
    set_state(14);
    run();
    EXPECT_EQ(mem.u8(segment_index), 0u);
    EXPECT_EQ(state(), 15u);
    EXPECT_EQ(goal().calls().size(), 0u);
}

TEST_F(CameraPath, TimedSegmentsComputeTheirRatesOnceOtherKindsTakeOne) {
    set_player({0.0f, 0.0f, 0.0f}, 0);
    set_camera({3.0f, 20.0f, -30.0f}, {1.0f, 6.0f, 2.0f});
    // The high halfword is the kind and the low one the frame count; a zero word ends the list.
    s14.words(0x21810, {0x0002000A, 0x00010007, 0x00000000});  // {kind 2, 10 frames}, {kind 1, 7}, the end
    // Each segment has an eye and a target, 24 bytes together. The eye moves by (3, 4, 0), which
    // is 5, and over 10 frames gives rate 0.5; the target moves 10 and gives 1.0.
    s14.floats(0x21840, {6.0f, 24.0f, -30.0f, 1.0f, 6.0f, 12.0f});   // 5 and 10 away
    s14.floats(0x21858, {7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 12.0f});
    mem.write_u8(segment_index, 0);
    set_state(15);
    // Each segment gets a 1 and then a 0: it stays while the goal is under way and moves on once
    // it is reached.
    goal().script_returns({1, 0, 1, 0, 1, 0});
    run();
    expect_goal(0, {0x23344, 509, 0, 2, 0.5f, {6.0f, 24.0f, -30.0f}, 1.0f, {1.0f, 6.0f, 12.0f}});
    EXPECT_EQ(mem.u8(segment_started), 1u);
    set_camera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});  // farther: the rates are not computed again
    run();
    expect_goal(1, {0x23344, 509, 0, 2, 0.5f, {6.0f, 24.0f, -30.0f}, 1.0f, {1.0f, 6.0f, 12.0f}});
    // Reaching the goal advances the segment and clears the started mark, so the next timed
    // segment would compute its own rates.
    EXPECT_EQ(mem.u8(segment_index), 1u);
    EXPECT_EQ(mem.u8(segment_started), 0u);

    run();
    run();
    // Kind 1 uses rate 1.0 for both points and ignores its frame count of 7.
    expect_goal(2, {0x23344, 509, 0, 1, 1.0f, {7.0f, 8.0f, 9.0f}, 1.0f, {10.0f, 11.0f, 12.0f}});
    expect_goal(3, {0x23344, 509, 0, 1, 1.0f, {7.0f, 8.0f, 9.0f}, 1.0f, {10.0f, 11.0f, 12.0f}});
    EXPECT_EQ(mem.u8(segment_index), 2u);

    // The end goal is built from the camera as it stands, with the eye's height lowered by 20:
    // 20.5 becomes 0.5.
    set_camera({3.0f, 20.5f, -30.0f}, {1.0f, 6.0f, 2.0f});
    run();
    expect_goal(4, {0x23388, 516, 2, 1, 1.0f, {3.0f, 0.5f, -30.0f}, 1.0f, {1.0f, 6.0f, 2.0f}});
    // The first answer for the end goal is 1, so the state remains until the next run gets a 0.
    EXPECT_EQ(state(), 15u);
    run();
    EXPECT_EQ(state(), 0u) << "the end goal reached";
}

}  // namespace
}  // namespace field_test
