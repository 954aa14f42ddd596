// The AI's action services on a fight's two fighters, as far as their rules
// are known: an action below 37 would hold L and a C button, whose choice is
// not known, so the buttons end in their trap; the default move and the side
// step by the opponent's levels set the decision kind byte 2 and end in
// their traps where the action would be chosen; without a fighter to probe
// around the default move leaves the action as it was.
#include <memory>

#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "two_fighters_fixture.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"

namespace {

using namespace fight_test;
constexpr uint32_t decision = 0x80300800;
constexpr uint32_t pad = 0x80305000;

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

class ActionToButtons : public AiChoosers, public testing::WithParamInterface<uint8_t> {};
TEST_P(ActionToButtons, AnActionBelow37EndsInTheTrap) {
    mem.write_u8(record_b + 0x2D9, GetParam());
    EXPECT_EXIT(call_to_the_end(0x802292D0, {pad, record_b}), testing::ExitedWithCode(1),
                "\\(ai_action_to_buttons\\) at 0x802292D0 is not translated: which byte of the action entry and which "
                "mirror by the stance byte choose the C button are not described");
}
INSTANTIATE_TEST_SUITE_P(Actions, ActionToButtons, testing::Values(uint8_t{0}, uint8_t{5}, uint8_t{36}));

// ---- ai_choose_default_action ----

constexpr const char* default_action_trap =
    "\\(ai_choose_default_action\\) at 0x8022A834 is not translated: the probes' segments and which probe answers "
    "pick side step 2 or 6 are not described";

class DefaultAction : public AiChoosers {
protected:
    void SetUp() override {
        AiChoosers::SetUp();
        cast = std::make_unique<testbench::PatchedEntryFake>(0x8010843C, velquora::section_11::raycast_nearest_any_surface);
    }
    void TearDown() override {
        cast.reset();
        AiChoosers::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> cast;
};

TEST_F(DefaultAction, WithAFighterToProbeAroundItEndsInTheTrap) {
    for (uint32_t record : {record_a, record_b}) {
        EXPECT_EXIT(call_to_the_end(0x8022A834, {decision, record}), testing::ExitedWithCode(1), default_action_trap)
            << std::hex << record;
    }
}

TEST_F(DefaultAction, WithoutAFighterOnlyTheKindIsSet) {
    mem.write_u32(object_a + 0x2C, 0);
    mem.write_u8(record_a + 0x2D9, 0xEE);
    const testbench::MemorySnapshot before(rdram());
    call(0x8022A834, {decision, record_a});
    EXPECT_EQ(mem.u8(decision + 0xA5), 2);
    EXPECT_EQ(mem.u8(record_a + 0x2D9), 0xEE);
    EXPECT_TRUE(cast->calls().empty());
    EXPECT_TRUE(rng->calls().empty());
    EXPECT_EQ(before.describe_unexpected({{decision + 0xA5, 1}}, static_cast<uint32_t>(ctx.r29)), "");
    mem.write_u32(task_b + 0x24, 0);  // the other side without its first object
    call(0x8022A834, {decision, record_b});
    EXPECT_EQ(mem.u8(record_b + 0x2D9), 0);
}

// ---- ai_choose_action_by_opponent_stats ----

TEST_F(AiChoosers, TheSideStepByTheOpponentsLevelsEndsInTheTrap) {
    for (uint32_t record : {record_a, record_b}) {
        EXPECT_EXIT(call_to_the_end(0x8022AAA8, {decision, record}), testing::ExitedWithCode(1),
                    "\\(ai_choose_action_by_opponent_stats\\) at 0x8022AAA8 is not translated: its rolls over the "
                    "other record's \\+0x86 and \\+0x88 and the actions they choose are not described")
            << std::hex << record;
    }
}

}  // namespace
