// A whole fight: the boss appears, the player steps onto the trigger area,
// the roar starts the fight, the attack cycle runs once round, a close-range
// strike breaks into the walk, and five hits end it in the defeat. The body's
// moves arrive at once (a contract stand-in that places the body on the point).
#include <gtest/gtest.h>

#include "boss_fixture.h"

namespace {

using namespace scene35_test;
namespace bp = boss_points;

class Scene35Fight : public Scene35Boss {
protected:
    void SetUp() override {
        Scene35Boss::SetUp();
        data.point(bp::first_walk, 100.0f, -30.0f, 0.0f);
        data.point(bp::point_ec, 50.0f, -30.0f, 0.0f);
        data.point(bp::point_f8, -260.0f, -30.0f, 0.0f);
        data.point(bp::point_04, 0.0f, -30.0f, 0.0f);
        data.point(bp::close_attack, 20.0f, -30.0f, 0.0f);
        data.point(bp::bomb, -50.0f, -30.0f, 0.0f);
        data.point(bp::fan_exit, -150.0f, -30.0f, 0.0f);
        data.point(bp::defeat, 10.0f, -30.0f, 0.0f);
        const auto arrive = [this](uint8_t*, zephr_context* c) {
            const uint32_t point = static_cast<uint32_t>(c->r5);
            body_at(mem.f32(point), mem.f32(point + 4), mem.f32(point + 8));
        };
        move3->on_call(arrive);
        walk->on_call(arrive);
    }
    // Updates until the state changes; the number of updates, the changing one included.
    int frames_in_state(int limit = 400) {
        const uint32_t s = state();
        for (int f = 1; f <= limit; ++f) {
            update();
            if (state() != s) return f;
        }
        return -1;
    }
};

TEST_F(Scene35Fight, FromTheAppearanceThroughTheTriggerTheRoarAndTheAttackCycleToTheDefeat) {
    at(200.0f, -30.0f, 0.0f);
    in_state(1, 0);
    mem.write_u8(controller + 0xB0, 5);
    EXPECT_EQ(frames_in_state(), 31) << "appears at old counter 30";
    EXPECT_EQ(state(), 11u);
    EXPECT_EQ(registry_add->calls().size(), 1u);
    EXPECT_EQ(frames_in_state(5), -1) << "waits while the player is away";

    place_player(0.0f, -20.0f, 0.0f);
    EXPECT_EQ(frames_in_state(), 1);
    EXPECT_EQ(state(), 12u);
    EXPECT_EQ(mem.u16(gs + 0x190), 2) << "the player is taken over";
    place_player(500.0f, 0.0f, 0.0f);

    struct Leg {
        uint32_t state;
        int frames;
        uint32_t next;
    };
    const Leg cycle[] = {{12, 61, 13}, {13, 61, 9}, {9, 136, 15}, {15, 76, 17}, {17, 71, 16}, {16, 76, 14}, {14, 1, 13}};
    for (const Leg& leg : cycle) {
        SCOPED_TRACE(leg.state);
        ASSERT_EQ(state(), leg.state);
        EXPECT_EQ(frames_in_state(), leg.frames);
        EXPECT_EQ(state(), leg.next);
    }
    EXPECT_TRUE(flag(0xBD)) << "the roar started the fight";
    EXPECT_EQ(mem.f32(m35::boss_x), 50.0f) << "the zone camera's boss x follows the body (sent on to 0x802499EC)";
    const auto kinds = child_kinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 10u), 6) << "one fan of six";
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 12u), 2) << "two bombs";
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 9u), 4) << "four small children";

    // The player comes close during the walk: the strike, then the attack cycle again.
    place_player(-240.0f, -30.0f, 0.0f);
    EXPECT_EQ(frames_in_state(), 1);
    EXPECT_EQ(state(), 18u);
    place_player(500.0f, 0.0f, 0.0f);
    EXPECT_EQ(frames_in_state(), 46);
    EXPECT_EQ(state(), 9u);

    // Five hits on five frames end the fight.
    hits->script_returns({static_cast<int32_t>(0x80720000), static_cast<int32_t>(0x80720000),
                          static_cast<int32_t>(0x80720000), static_cast<int32_t>(0x80720000),
                          static_cast<int32_t>(0x80720000)});
    EXPECT_EQ(frames_in_state(), 5);
    EXPECT_EQ(state(), 7u);
    EXPECT_TRUE(flag(0xBE));
    EXPECT_EQ(release->calls().size(), 5u);
    EXPECT_EQ(registry_remove->calls().size(), 1u);
    EXPECT_EQ(mem.f32(body.records[0] + 4), 10.0f) << "the body went to the defeat point";
    EXPECT_EQ(frames_in_state(), 91);
    EXPECT_EQ(state(), 8u);
    EXPECT_EQ(placements->calls().size(), 2u);
    const auto after = child_kinds();
    EXPECT_EQ(std::count(after.begin(), after.end(), 32u), 16);
    EXPECT_EQ(frames_in_state(30), -1) << "defeated for good";

    // A later visit: the boss comes back defeated at once.
    in_state(1, 30);
    placement_position->script_returns({0});
    update();
    EXPECT_EQ(state(), 8u);
}

}  // namespace
