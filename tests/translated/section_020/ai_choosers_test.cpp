// The AI's action services on a fight's two fighters: the held buttons of a
// chosen action (L and a C button from the action table's kind byte, mirrored
// by the stance byte), the default move with its probes around the fighter,
// and the side step weighed by the opponent's part levels. The generator is
// a recording stand-in; the probes answer from a set of blocked directions.
#include <bit>
#include <cmath>
#include <memory>
#include <set>

#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "two_fighters_fixture.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"

namespace {

using namespace fight_test;
constexpr uint32_t decision = 0x80300800;
constexpr uint32_t pad = 0x80305000;
constexpr uint32_t action_table = 0x801842A0;  // 28-byte entries, kind at +0x09

class AiChoosers : public TwoFightersTest {
protected:
    void SetUp() override {
        TwoFightersTest::SetUp();
        for (uint32_t i = 0; i < 0x39C; i += 4) {
            mem.write_u32(record_a + i, 0);
            mem.write_u32(record_b + i, 0);
        }
        for (uint32_t i = 0; i < 0xC0; i += 4) mem.write_u32(decision + i, 0);
        rng = std::make_unique<testbench::PatchedEntryFake>(0x8022B640, velquora::section_20::rng_next_u16);
    }
    void TearDown() override {
        rng.reset();
        TwoFightersTest::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> rng;
};

// ---- ai_action_to_buttons ----

// {action, kind byte of its entry, stance byte +0x332, held buttons}
struct ButtonCase { uint8_t action, kind, stance; uint16_t held; };
class ActionToButtons : public AiChoosers, public testing::WithParamInterface<ButtonCase> {};
TEST_P(ActionToButtons, HoldsLAndTheKindsCButtonMirroredByTheStance) {
    const ButtonCase c = GetParam();
    mem.write_u8(action_table + 28 * c.action + 0x09, c.kind);
    mem.write_u8(action_table + 28 * c.action + 0x08, 0xFF);  // the neighbours of the kind do not count
    mem.write_u8(action_table + 28 * c.action + 0x0A, 0xFF);
    mem.write_u8(record_b + 0x2D9, c.action);
    mem.write_u8(record_b + 0x332, c.stance);
    mem.write_u16(pad + 2, 0x2000);
    const testbench::MemorySnapshot before(rdram());
    call(0x802292D0, {pad, record_b});
    EXPECT_EQ(mem.u16(pad + 2), c.held) << "action " << int{c.action};
    EXPECT_EQ(before.describe_unexpected({{pad + 2, 2}}, static_cast<uint32_t>(ctx.r29)), "");
}
INSTANTIATE_TEST_SUITE_P(Actions, ActionToButtons, testing::Values(
    ButtonCase{0, 0, 0, 0x0028},   // L + C-up
    ButtonCase{5, 1, 0, 0x0021},   // C-right
    ButtonCase{33, 2, 0, 0x0024},  // C-down
    ButtonCase{36, 3, 0, 0x0022},  // C-left, the last action with buttons
    ButtonCase{10, 0, 2, 0x0024},  // stance 2: up and down swap
    ButtonCase{10, 1, 2, 0x0022},  //           right and left swap
    ButtonCase{10, 0, 1, 0x0021},  // stance 1: up and right swap
    ButtonCase{10, 2, 3, 0x0021},  // stance 3: down and right swap
    ButtonCase{12, 6, 0, 0x0024}));  // a kind beyond 3 counts by its low two bits

// ---- ai_choose_default_action ----

// The probes: which of the three directions around the fighter meet a wall.
enum class Side { behind, positive, negative };

class DefaultAction : public AiChoosers {
protected:
    void SetUp() override {
        AiChoosers::SetUp();
        cast = std::make_unique<testbench::PatchedEntryFake>(0x8010843C, velquora::section_11::raycast_nearest_any_surface);
        cast->on_call([this](uint8_t* rdram, zephr_context* c) {
            const float x0 = c->f12.fl, z0 = std::bit_cast<float>(static_cast<uint32_t>(c->r6));
            const float x1 = std::bit_cast<float>(static_cast<uint32_t>(c->r7));
            const float z1 = std::bit_cast<float>(zephr::load_u32(rdram, static_cast<uint32_t>(c->r29) + 0x14));
            c->r2 = blocked.count(direction(x1 - x0, z1 - z0)) ? 1 : 0;
        });
    }
    void TearDown() override {
        cast.reset();
        AiChoosers::TearDown();
    }
    // The direction of a probe for a fighter at yaw `yaw_now` (0, 2048, 4096 or 6144).
    Side direction(float dx, float dz) const {
        const int32_t angle = (static_cast<int32_t>(std::lround(std::atan2(double{dx}, double{dz}) / (2 * M_PI) * 8192)) - yaw_now) & 0x1FFF;
        return angle == 4096 ? Side::behind : angle == 2048 ? Side::positive : Side::negative;
    }
    void place_fighter(uint32_t kind, float x, float y, float z, uint16_t yaw) {
        mem.write_f32(kind + 4, x);
        mem.write_f32(kind + 8, y);
        mem.write_f32(kind + 0xC, z);
        mem.write_u16(kind + 0x12, yaw);
        yaw_now = yaw;
    }
    std::unique_ptr<testbench::PatchedEntryFake> cast;
    std::set<Side> blocked;
    int32_t yaw_now = 0;
};

TEST_F(DefaultAction, ProbesTwentyUnitsBehindAndToBothSidesAtTheFightersHeight) {
    place_fighter(kind_a, 10.0f, 5.0f, 20.0f, 0);
    rng->script_returns({3});
    call(0x8022A834, {decision, record_a});
    ASSERT_EQ(cast->calls().size(), 3u);
    const float ends[3][2] = {{10.0f, 0.0f}, {30.0f, 20.0f}, {-10.0f, 20.0f}};  // behind, +2048, -2048
    for (size_t i = 0; i < 3; ++i) {
        const auto& k = cast->calls()[i];
        EXPECT_EQ(k.f12, 10.0f);
        EXPECT_EQ(k.f14, 5.0f);
        EXPECT_EQ(std::bit_cast<float>(k.a2), 20.0f);
        EXPECT_NEAR(std::bit_cast<float>(k.a3), ends[i][0], 1e-4) << i;
        EXPECT_EQ(std::bit_cast<float>(k.stack[0]), 5.0f) << "level probes";
        EXPECT_NEAR(std::bit_cast<float>(k.stack[1]), ends[i][1], 1e-4) << i;
    }
}

// {blocked directions, generator's answer, action, generator called}
struct DefaultCase { std::set<Side> blocked; int32_t roll; uint8_t action; bool rolled; };
class DefaultChoice : public DefaultAction, public testing::WithParamInterface<DefaultCase> {};
TEST_P(DefaultChoice, RoomBehindRollsOneOfEightElseASideStep) {
    const DefaultCase c = GetParam();
    blocked = c.blocked;
    for (const auto& [record, kind, yaw] : {std::tuple{record_a, kind_a, uint16_t{0}}, std::tuple{record_b, kind_b, uint16_t{2048}}}) {
        place_fighter(kind, 1.0f, 0.0f, 1.0f, yaw);
        rng->clear_calls();
        rng->script_returns({c.roll});
        mem.write_u8(decision + 0xA5, 0);
        mem.write_u8(record + 0x2D9, 0xEE);
        call(0x8022A834, {decision, record});
        EXPECT_EQ(mem.u8(decision + 0xA5), 2);
        EXPECT_EQ(mem.u8(record + 0x2D9), c.action) << std::hex << record;
        ASSERT_EQ(rng->calls().size(), c.rolled ? 1u : 0u);
        if (c.rolled) {
            EXPECT_EQ(rng->calls()[0].a0, 8u);
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Probes, DefaultChoice, testing::Values(
    DefaultCase{{}, 5, 5, true},
    DefaultCase{{Side::positive, Side::negative}, 7, 7, true},  // room behind is what counts
    DefaultCase{{Side::behind}, 5, 2, false},
    DefaultCase{{Side::behind, Side::negative}, 5, 2, false},
    DefaultCase{{Side::behind, Side::positive}, 5, 6, false},
    DefaultCase{{Side::behind, Side::positive, Side::negative}, 5, 6, false}));

TEST_F(DefaultAction, WithoutAFighterOnlyTheKindIsSet) {
    mem.write_u32(object_a + 0x2C, 0);
    mem.write_u8(record_a + 0x2D9, 0xEE);
    call(0x8022A834, {decision, record_a});
    EXPECT_EQ(mem.u8(decision + 0xA5), 2);
    EXPECT_EQ(mem.u8(record_a + 0x2D9), 0xEE);
    EXPECT_TRUE(cast->calls().empty());
    EXPECT_TRUE(rng->calls().empty());
}

// ---- ai_choose_action_by_opponent_stats ----

// {other record's +0x86, +0x88, roll, generator's range, action}
struct StatsCase { uint16_t level2, level3; int32_t roll; uint32_t range; uint8_t action; };
class OpponentStats : public AiChoosers, public testing::WithParamInterface<StatsCase> {};
TEST_P(OpponentStats, OneRollOverTheOpponentsTwoLevelsChoosesTheSideStep) {
    const StatsCase c = GetParam();
    for (const auto& [own, other] : {std::pair{record_a, record_b}, std::pair{record_b, record_a}}) {
        mem.write_u16(other + 0x86, c.level2);
        mem.write_u16(other + 0x88, c.level3);
        mem.write_u16(own + 0x86, 1);  // the own levels do not count
        mem.write_u16(own + 0x88, 1);
        rng->clear_calls();
        rng->script_returns({c.roll});
        mem.write_u8(decision + 0xA5, 0);
        call(0x8022AAA8, {decision, own});
        EXPECT_EQ(mem.u8(decision + 0xA5), 2);
        EXPECT_EQ(mem.u8(own + 0x2D9), c.action);
        ASSERT_EQ(rng->calls().size(), 1u);
        EXPECT_EQ(rng->calls()[0].a0 & 0xFFFF, c.range);
    }
}
INSTANTIATE_TEST_SUITE_P(Levels, OpponentStats, testing::Values(
    StatsCase{30, 70, 29, 100, 2}, StatsCase{30, 70, 30, 100, 6}, StatsCase{0, 9, 0, 9, 6},
    StatsCase{9, 0, 8, 9, 2}, StatsCase{0, 0, 0, 0, 6},
    StatsCase{0xFFFF, 0xFFFF, 0xFFFE, 0xFFFF, 2}));  // the range stays within 16 bits

}  // namespace
