// The AI tasks and decision functions per object type: the two tasks in
// their order under the combatant (and type 80's third), the shared module's
// addresses for types without their own, and the decision function reached
// with a0 and a1 as the caller gave them.
#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/overlay_sections.h"
#include "velquora/section_006.h"

namespace {

constexpr uint32_t gs = 0x801BBBF0;
constexpr uint32_t record_a = 0x801BC03C, record_b = 0x801BC3D8;
constexpr uint32_t task_a = 0x80300000, task_b = 0x80300400;
constexpr uint32_t decision_task = 0x80310000;

class AiModules : public testbench::OverlaySectionsTest {
protected:
    void SetUp() override {
        OverlaySectionsTest::SetUp();
        load_section(20);
        mem.write_u32(gs + 0xDC, task_a);
        mem.write_u32(gs + 0xEC, task_b);
        create = std::make_unique<testbench::PatchedEntryFake>(0x80005670, velquora::section_6::create_task);
        create->on_call([this](uint8_t*, zephr_context* c) { c->r2 = decision_task + 0x100 * created++; });
    }
    std::unique_ptr<testbench::PatchedEntryFake> create;
    uint32_t created = 0;
};

// {type, descriptor 2, descriptor 1, a third task}
struct TaskCase { uint16_t type; uint32_t first, second; bool extra; };
class CreateAiTasks : public AiModules, public testing::WithParamInterface<TaskCase> {};
TEST_P(CreateAiTasks, DecisionTaskUnderTheCombatantThenControlTaskUnderIt) {
    const TaskCase c = GetParam();
    mem.write_u16(task_b + 0x36, c.type);
    testbench::call_guest(rdram(), &ctx, 0x80229524, {task_b});
    ASSERT_EQ(create->calls().size(), c.extra ? 3u : 2u);
    EXPECT_EQ(create->calls()[0].a0, task_b);
    EXPECT_EQ(create->calls()[0].a1, c.first);
    EXPECT_EQ(create->calls()[1].a0, decision_task);
    EXPECT_EQ(create->calls()[1].a1, c.second);
    if (c.extra) {
        EXPECT_EQ(create->calls()[2].a0, task_b);
        EXPECT_EQ(create->calls()[2].a1, 0x8023E2E0u);
    }
}
INSTANTIATE_TEST_SUITE_P(Types, CreateAiTasks, testing::Values(
    TaskCase{41, 0x80248EF4, 0x80248EE0, false}, TaskCase{80, 0x8038DC44, 0x8038DC30, true},
    TaskCase{247, 0x8038DB54, 0x8038DB40, false}, TaskCase{284, 0x8038DB54, 0x8038DB40, false},
    TaskCase{1000, 0x8038DB54, 0x8038DB40, false}, TaskCase{81, 0x8038D974, 0x8038D960, false},
    TaskCase{329, 0x8038E044, 0x8038E030, false}, TaskCase{46, 0x8038E0A4, 0x8038E090, false}));

// {type, decision function}
struct DispatchCase { uint16_t type; uint32_t decision; };
class DispatchAi : public AiModules, public testing::WithParamInterface<DispatchCase> {};
TEST_P(DispatchAi, RunsTheTypesDecisionWithTheArgumentsUnchanged) {
    const DispatchCase c = GetParam();
    testbench::RecordingFake decision(c.decision);
    mem.write_u16(task_a + 0x36, c.type);
    mem.write_u16(task_b + 0x36, 7);  // the other side's type must not count
    testbench::call_guest(rdram(), &ctx, 0x8022ABD8, {uint32_t{0x80320000}, record_a});
    ASSERT_EQ(decision.calls().size(), 1u);
    EXPECT_EQ(decision.calls()[0].a0, 0x80320000u);
    EXPECT_EQ(decision.calls()[0].a1, record_a);
}
INSTANTIATE_TEST_SUITE_P(Types, DispatchAi, testing::Values(
    DispatchCase{41, 0x80242B2C}, DispatchCase{80, 0x8038DBA4}, DispatchCase{247, 0x8038D93C},
    DispatchCase{248, 0x8038D93C}, DispatchCase{284, 0x8038D93C}, DispatchCase{0, 0x8038D93C},
    DispatchCase{82, 0x8038D7B8}, DispatchCase{286, 0x8038DC3C}));

TEST_F(AiModules, DispatchForTheSecondRecordUsesTheSecondCombatant) {
    testbench::RecordingFake decision(0x8038D7B8);
    mem.write_u16(task_a + 0x36, 81);
    mem.write_u16(task_b + 0x36, 82);
    testbench::call_guest(rdram(), &ctx, 0x8022ABD8, {uint32_t{0x80320000}, record_b});
    ASSERT_EQ(decision.calls().size(), 1u);
    EXPECT_EQ(decision.calls()[0].a1, record_b);
}

}  // namespace

namespace {

// The shared decision address of the unlisted types is followed through the
// run-time lookup: with no module there, the program ends naming it.
TEST_F(AiModules, AnUnlistedTypeWithoutItsModuleEndsNamingTheAddress) {
    mem.write_u16(task_a + 0x36, 1000);
    EXPECT_EXIT(testbench::call_guest(rdram(), &ctx, 0x8022ABD8, {uint32_t{0x80320000}, record_a}),
                ::testing::ExitedWithCode(1), "Failed to find function at 0x8038D93C");
}

}  // namespace
