// The action effect task's sized emitters (kinds 11, 12) and the thresholds
// of its five end states.
#include <bit>

#include <gtest/gtest.h>

#include "section156_rig.h"

namespace {

using namespace section156_rig;

// Recorded calls hold their stack arguments as raw words, so a float is compared through its bit
// pattern.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class ActionEffect : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        // Bounds p1..p6 of both blocks: centre (2, 1), half-extents 8 and 3 at yaw 0.
        const float bounds[6] = {10.0f, 99.0f, 4.0f, -6.0f, 99.0f, -2.0f};
        // The x bounds 10 and -6 give centre 2 and half-extent 8; the z bounds 4 and -2 give
        // centre 1 and half-extent 3. The two 99s enter neither figure.
        for (uint32_t i = 0; i < 6; ++i) {
            mem.write_f32(model_b + 0xB0 + 4 * i, bounds[i]);
            mem.write_f32(model_b + 0xC8 + 4 * i, bounds[i]);
        }
        place(kind_b, 1.0f, 2.0f, 3.0f, 0);
        mem.write_u8(gs + 0x1035, 1);
    }
    // The effect task of an action, its begin state run.
    uint32_t effect_for(uint8_t action) {
        // The creating routine takes the action from record A's byte, so the byte is stored first.
        // The new task is then read from the current-task global, which the next creation
        // replaces.
        mem.write_u8(record_a + 0x2D9, action);
        testbench::call_guest(rdram(), &ctx, 0x80359560, {task_a, object_array});
        const uint32_t effect = mem.u32(current_action_effect_task);
        call_handler(0x80358820, effect);
        return effect;
    }
};

struct CountCase {
    uint16_t type;
    uint8_t mode, posture, stance;
    float size;
    uint32_t count;
};
class Kind11Count : public ActionEffect, public testing::WithParamInterface<CountCase> {};
// Posture and stance share the word at +0x30, from bit 3 and bit 19 up. The handler emits once and
// passes the task on to 0x8035908C, the state the kind 12 test starts from.
TEST_P(Kind11Count, CountsByTheOpponentsTypeStanceAndSize) {
    const CountCase c = GetParam();
    mem.write_u16(model_b + 0x0E, c.type);
    mem.write_u8(record_b + 0x390, c.mode);
    mem.write_u32(record_b + 0x30, static_cast<uint32_t>(c.stance) << 19 | static_cast<uint32_t>(c.posture) << 3);
    mem.write_f32(model_b + 0x50, c.size);
    const uint32_t effect = effect_for(19);
    call_handler(0x80358C6C, effect);
    ASSERT_EQ(effects->direct.calls().size(), 1u);
    const testbench::RecordedCall& s = effects->direct.calls()[0];
    EXPECT_EQ(s.stack[17], c.count);
    EXPECT_EQ(s.stack[18], (10 * c.count + 40) & 0xFFFF);
    for (int i = 19; i < 22; ++i) EXPECT_EQ(s.stack[i], bits(5.0f)) << "(f32)(0.5 x 8) + 1.0";
    EXPECT_EQ(s.stack[23], 12u);
    EXPECT_EQ((std::vector<uint32_t>{s.stack[1], s.stack[2], s.stack[3], s.stack[4], s.stack[5], s.stack[6], s.stack[7], s.stack[8]}),
              (std::vector<uint32_t>{112, 255, 255, 0, 112, 255, 255, 192}));
    EXPECT_EQ(mem.u16(effect + 0x4C), 1);
    EXPECT_EQ(handler_of(effect), 0x8035908Cu);
}
// For type 285, mode 2 with posture 1 gives 3, and changing either one gives 5. For type 80,
// stances 1 and 3 give 2 at sizes 30 and 0 alike, while stance 0 goes by size: 2 at 7.0, 1 at 2.0.
// The negative sizes give 255, where the word beside the count is 10 x 255 + 40 = 2590.
INSTANTIATE_TEST_SUITE_P(Opponents, Kind11Count, testing::Values(
    CountCase{285, 2, 1, 0, 10.0f, 3}, CountCase{285, 2, 0, 0, 10.0f, 5}, CountCase{285, 1, 1, 0, 10.0f, 5},
    CountCase{285, 2, 2, 0, -3.0f, 255}, CountCase{80, 0, 0, 1, 30.0f, 2}, CountCase{80, 0, 0, 3, 0.0f, 2},
    CountCase{80, 0, 0, 0, 7.0f, 2}, CountCase{80, 0, 0, 0, 2.0f, 1}, CountCase{80, 0, 0, 0, -6.0f, 255}));

TEST_F(ActionEffect, Kind12WaitsForThreeAndStandsBesideAType285Opponent) {
    mem.write_u16(model_b + 0x0E, 285);
    mem.write_u16(kind_b + 0x12, 2048);
    const uint32_t effect = effect_for(19);
    // Handler and counter are put in place by hand, so the kind 11 state need not run first.
    mem.write_u32(effect + 0x1C, 0x8035908C);
    mem.write_u16(effect + 0x4C, 2);
    call_handler(0x8035908C, effect);
    EXPECT_TRUE(effects->uniform.calls().empty());
    mem.write_u16(effect + 0x4C, 3);
    call_handler(0x8035908C, effect);
    ASSERT_EQ(effects->uniform.calls().size(), 1u);
    const testbench::RecordedCall& s = effects->uniform.calls()[0];
    EXPECT_EQ(s.a1, 12u);
    EXPECT_EQ(s.a2, bits(1.0f)) << "x + cos(2048) = x";
    EXPECT_EQ(s.stack[0], bits(4.0f)) << "z + sin(2048) = z + 1";
    EXPECT_EQ(s.stack[9], 20u);
    EXPECT_EQ(s.stack[11], bits(scale_at(0x80389EE0)));
    EXPECT_EQ(handler_of(effect), 0x80359194u);
    EXPECT_TRUE(neighbours->sounds().empty());
}

struct EndCase {
    uint32_t handler;
    bool reads_current;
    uint16_t spawned, progress;
    bool destroyed;
};
class EndStates : public ActionEffect, public testing::WithParamInterface<EndCase> {};
TEST_P(EndStates, DestroyOnceTheProgressReachesSpawnedPlusTheThreshold) {
    const EndCase c = GetParam();
    const uint32_t effect = effect_for(13);
    const uint32_t other = effect_for(14);  // now the current one
    mem.write_u32(effect + 0x1C, c.handler);
    mem.write_u16(effect + 0x4E, c.spawned);
    // The counter the state should not read holds 0, so a row that expects destruction fails if
    // the wrong task's progress is used.
    mem.write_u16(effect + 0x4C, c.reads_current ? 0 : c.progress);
    mem.write_u16(other + 0x4C, c.reads_current ? c.progress : 0);
    call_handler(c.handler, effect);
    const std::vector<uint32_t> left = children_of(task_a);
    EXPECT_EQ(std::count(left.begin(), left.end(), effect) == 0, c.destroyed);
}
// The thresholds differ by state: 2 + 0x8001 = 0x8003 ends 0x80358A40, while 0x80359520 needs 3 +
// 0x8002 = 0x8005. In the last row a 16-bit sum would wrap to 0 and destroy the task.
INSTANTIATE_TEST_SUITE_P(Thresholds, EndStates, testing::Values(
    EndCase{0x80358A40, false, 2, 0x8002, false}, EndCase{0x80358A40, false, 2, 0x8003, true},
    EndCase{0x80358C2C, false, 0, 0x8000, false}, EndCase{0x80358C2C, false, 0, 0x8001, true},
    EndCase{0x80359520, false, 3, 0x8004, false}, EndCase{0x80359520, false, 3, 0x8005, true},
    EndCase{0x80359044, true, 1, 0x8003, false}, EndCase{0x80359044, true, 1, 0x8004, true},
    EndCase{0x80359194, true, 2, 0x8004, false}, EndCase{0x80359194, true, 2, 0xFFFF, true},
    EndCase{0x80358A40, false, 0x7FFF, 0xFFFF, false}));  // 0xFFFF < 0x7FFF + 0x8001 once widened

}  // namespace
