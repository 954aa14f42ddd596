// The settling movers as one table of their two members: the set-up (the
// pausable call before or after the bank, the model, the falling settler's
// collision data and zeroed fields before the flag is tested), the flag
// already set (no sound, the rest height from the next frame), and the whole
// move from the placed height through the overshoot to the rest, each frame's
// height as the game's double-precision steps give it.
#include <functional>

#include <gtest/gtest.h>

#include "scene50_fixture.h"

namespace {

using namespace scene50_test;

// One row per settler, so that both go through the same tests. The addresses follow the order in
// which the task reaches those states, first_move being the one entered once the flag is found
// set. The collidable field also tells the tests which member is the falling one, and so picks the
// pausable order, the start height and the list of moves.
struct Member {
    const char* name;
    uint32_t setup, wait, first_move, rest;
    uint32_t flag, sound, entry;
    bool collidable;
    float rest_height;
};
const Member rising{"rising", s50::scene50_rising_settler_setup_address, s50::scene50_rising_settler_wait_address,
                    s50::scene50_rising_settler_rise_address, s50::scene50_rising_settler_rest_address, 421, 417, 5,
                    false, -382.0f};
const Member falling{"falling", s50::scene50_falling_settler_setup_address, s50::scene50_falling_settler_wait_address,
                     s50::scene50_falling_settler_fall_address, s50::scene50_falling_settler_rest_address, 423, 418, 3,
                     true, -34.0f};

// Between 256 and 512 a float's spacing is 2^-15, so 2^-16 is exactly half of it and 2^-40 tips
// the sum past the middle. From -430.0 the double sum rounds to -429.5 + 2^-15. With the step cut
// to a float first, the 2^-40 is gone, the sum is a tie and rounds to even, giving -429.5, so the
// first frame already tells the two apart.
constexpr double rise_step = 0.5 + 0x1p-16 + 0x1p-40;
constexpr double dip_step = 1.0 + 0x1p-16 + 0x1p-40;
constexpr double settle_step = 0.25 + 0x1p-16 + 0x1p-40;
// The rebound starts at -35.0, where the spacing is 2^-18, so both small bits sit three places
// lower than in the other steps.
constexpr double rebound_step = 0.25 + 0x1p-19 + 0x1p-43;

class Scene50Settlers : public Scene50Test {
protected:
    void SetUp() override {
        Scene50Test::SetUp();
        // Steps that single precision would round differently: the heights' halfway bits plus a
        // bit below float precision (lost when a step is rounded to a float first).
        data.f64(0x802570B8, rise_step);
        data.f64(0x802570C0, -378.0);
        data.f64(0x802570C8, dip_step);
        data.f64(0x802570D0, settle_step);
        data.f32(0x80257110, 0.5f);
        data.f64(0x80257118, 0.09);
        data.f64(0x80257120, rebound_step);
        data.f64(0x80257128, -30.5);
        data.f64(0x80257130, 0.05);
        more->resource.script_returns({}, static_cast<int32_t>(0x80456780));
    }
    // Heights are given in tenths: -4300 places the settler at -430.0 and -3781 at -378.1.
    uint32_t settler(const Member& m, int16_t y_tenths) { return placed(m.setup, 15, y_tenths, -25); }
};

TEST_F(Scene50Settlers, TheSetUpsBuildTheirMembers) {
    for (const Member* m : {&rising, &falling}) {
        SCOPED_TRACE(m->name);
        const uint32_t t = settler(*m, -4300);
        // A marker over 0x74 to 0x88, so that zeros found there later must have been written by
        // the set-up. The rising member has to leave the marker as it is.
        for (uint32_t o = 0x74; o < 0x8A; o += 2) mem.write_u16(t + o, 0x5A5A);
        // One refusal, then success: the first frame shows the state before the bank is in, the
        // second builds the object. Scripted again for each member so that both meet the refusal.
        services->bank.script_returns({0}, 1);
        frame();
        EXPECT_EQ(mem.u16(t + 0x28) & 1, m->collidable ? 0 : 1) << "pausable before the bank only for the rising one";
        EXPECT_EQ(object_count(t), 0u);
        frame();
        ASSERT_EQ(object_count(t), 1u);
        EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
        EXPECT_EQ(services->bank.calls().back().a1, retire_task);
        EXPECT_EQ(handler(t), m->wait);
        const uint32_t k = scenery(t, 0);
        EXPECT_EQ(mem.u32(k + 0x28), entry_word(m->entry));
        EXPECT_EQ(mem.u32(k + 0x30), scene_display);
        EXPECT_EQ(mem.u32(k + 0x24), 0x400u);
        EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000C00u);
        EXPECT_EQ(mem.f32(k + 0x08), -430.0f);
        for (uint32_t s : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(k + s), 1.0f);
        if (m->collidable) {
            EXPECT_EQ(mem.u32(t + 0x2C) & 0x800, 0x800u);
            ASSERT_EQ(more->resource.calls().size(), 1u);
            EXPECT_EQ(more->resource.calls()[0].a0 & 0xFFFF, 0x502u) << "the bank's first resource id";
            EXPECT_EQ(more->resource.calls()[0].a1, entry_word(4));
            EXPECT_EQ(mem.u32(t + 0x74), 0x80456780u);
            for (uint32_t f : {0x78u, 0x7Cu, 0x80u}) EXPECT_EQ(mem.f32(t + f), 0.0f);
            for (uint32_t h : {0x84u, 0x86u, 0x88u}) EXPECT_EQ(mem.u16(t + h), 0);
        } else {
            EXPECT_EQ(mem.u32(t + 0x2C) & 0x800, 0u);
            EXPECT_EQ(mem.u16(t + 0x74), 0x5A5A);
        }
        retire(t);
        // The falling member expects exactly one resource call, so calls recorded for an earlier
        // member must not carry over.
        more->resource.clear_calls();
    }
}

TEST_F(Scene50Settlers, WithTheFlagAlreadySetTheyStandAtRestAtOnce) {
    for (const Member* m : {&rising, &falling}) {
        SCOPED_TRACE(m->name);
        set_flag(m->flag);
        // Both start at -430.0, away from either rest height and too far to get there in two
        // frames of moving, so the heights read below come from the rest state writing them.
        const uint32_t t = settler(*m, -4300);
        frame();
        EXPECT_EQ(handler(t), m->rest);
        frame();
        EXPECT_EQ(mem.f32(scenery(t, 0) + 0x08), m->rest_height);
        EXPECT_EQ(mem.f32(t + 0x7C), m->rest_height);
        set_flag(m->flag, false);
        frames(2);
        EXPECT_EQ(handler(t), m->rest) << "clearing the flag has no effect";
        EXPECT_TRUE(more->sound_alt.calls().empty());
        retire(t);
    }
}

TEST_F(Scene50Settlers, TheyMoveThroughTheirOvershootToTheirRest) {
    using Step = std::function<bool(float&)>;  // one frame of a move; true in its last frame
    // Widens the stored float, adds the double step and rounds once per frame, then tests the end
    // against the rounded height, since that is the value kept for the next frame.
    const auto add = [](double step, double end, bool up) {
        return Step([=](float& y) {
            y = static_cast<float>(static_cast<double>(y) + step);
            return up ? static_cast<double>(y) >= end : static_cast<double>(y) <= end;
        });
    };
    float speed = 0.5f;
    // The speed grows before it is applied, so a fall from 0 goes to about -0.59 and then -1.27.
    // It is held by reference and carries over between frames. Unlike the other moves, this one
    // clamps its last height, to -35.0.
    const Step fall([&](float& y) {
        speed = static_cast<float>(static_cast<double>(speed) + 0.09);
        y -= speed;
        if (y > -35.0f) return false;
        y = -35.0f;
        return true;
    });
    struct Move {
        uint32_t state;
        Step step;
        uint32_t pause = 0;  // frames of a following pause (counted frames plus the frame that finds 0)
    };
    // From -430.0 the rise takes 104 frames and ends near -377.997. The dip is still above -426.0
    // after 48 frames, at about -425.998, so a 49th takes it to about -426.998. The settle climbs
    // from there for 180 frames to about -381.993, and the rest state then writes -382.0 exactly.
    const std::vector<Move> rising_moves{{s50::scene50_rising_settler_rise_address, add(rise_step, -378.0, true)},
                                         {s50::scene50_rising_settler_dip_address, add(-dip_step, -426.0, false), 23},
                                         {s50::scene50_rising_settler_settle_address, add(settle_step, -382.0, true)}};
    const std::vector<Move> falling_moves{{s50::scene50_falling_settler_fall_address, fall},
                                          {s50::scene50_falling_settler_rebound_address, add(rebound_step, -30.5, true)},
                                          {s50::scene50_falling_settler_settle_address, add(-0.05, -34.0, false)}};
    for (const Member* m : {&rising, &falling}) {
        SCOPED_TRACE(m->name);
        const uint32_t t = settler(*m, m->collidable ? 0 : -4300);
        frame();
        const uint32_t k = scenery(t, 0);
        frames(2);
        EXPECT_EQ(handler(t), m->wait);
        set_flag(m->flag);
        frame();
        EXPECT_EQ(a0s(more->sound_alt), (std::vector<uint32_t>{m->sound}));
        ASSERT_EQ(handler(t), m->first_move);
        if (m->collidable) {
            EXPECT_EQ(mem.f32(t + 0x9C), 0.5f);
        }
        float y = mem.f32(k + 0x08);
        for (const Move& move : m->collidable ? falling_moves : rising_moves) {
            ASSERT_EQ(handler(t), move.state);
            for (int f = 1;; ++f) {
                ASSERT_LT(f, 1000);
                // The expected height is worked out before the frame runs and compared exactly, so
                // a difference in rounding fails in the frame where it first appears.
                const bool last = move.step(y);
                frame();
                ASSERT_EQ(mem.f32(k + 0x08), y) << "frame " << f;
                if (last) break;
                ASSERT_EQ(handler(t), move.state) << "frame " << f;
            }
            if (move.pause != 0) {
                EXPECT_LT(mem.f32(k + 0x08), -426.0f) << "the dip keeps its overshoot";
                // One frame short of the whole pause, to show that the state still holds; the next
                // frame must leave it without moving the settler.
                frames(static_cast<int>(move.pause) - 1);
                EXPECT_EQ(handler(t), s50::scene50_rising_settler_pause_address);
                frame();
                EXPECT_EQ(mem.f32(k + 0x08), y);
            }
        }
        ASSERT_EQ(handler(t), m->rest);
        frame();
        EXPECT_EQ(mem.f32(k + 0x08), m->rest_height);
        EXPECT_EQ(mem.f32(t + 0x7C), m->rest_height);
        retire(t);
        more->sound_alt.clear_calls();
    }
}

TEST_F(Scene50Settlers, ARiseWhoseFirstStepPassesTheTurningHeightEndsAfterOneFrame) {
    // From -378.1 one step gives about -377.6, already past -378.0, so the end test has to follow
    // the step within the same frame.
    const uint32_t t = settler(rising, -3781);
    frame();
    call_state(s50::scene50_rising_settler_rise_address, t);
    EXPECT_EQ(handler(t), s50::scene50_rising_settler_dip_address);
    EXPECT_EQ(mem.f32(scenery(t, 0) + 0x08), static_cast<float>(static_cast<double>(-378.1f) + rise_step));
}

}  // namespace
