// Section 69 in the section table and the function map: its record, its
// 1676 functions each its own host function under its guest address, the
// written ones told apart from the traps by a stand-in mapped at each
// address in turn (a trap runs it, a written handler runs its own code), and
// calls into section 285 resolved at every call.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "choreography_handlers.h"
#include "closing_machines_handlers.h"
#include "first_machines_handlers.h"
#include "opening_handlers.h"
#include "section69_fixture.h"
#include "testbench/fakes.h"

namespace section69 {
namespace {

namespace s285 = velquora::section_285;

using Registration69 = Section69Test;

TEST_F(Registration69, TheSectionRecordStatesItsImageAndItsFunctionsAreDistinctAndMappedWhereTheyLie) {
    const ::CodeSection& record = code_section(section);
    EXPECT_EQ(record.rom, 0x7002A0u);
    EXPECT_EQ(record.ram, base);
    EXPECT_EQ(record.size, 0x27230u);
    ASSERT_EQ(record.num_functions, function_count);
    std::set<zephr_func_t*> hosts;
    for (uint64_t i = 0; i < record.num_functions; ++i) {
        const SectionFunction& f = record.functions[i];
        hosts.insert(f.func);
        EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(base + f.offset)), f.func) << std::hex << base + f.offset;
    }
    EXPECT_EQ(hosts.size(), function_count);
    EXPECT_EQ(record.functions[0].offset, 0u);
    EXPECT_EQ(record.functions[record.num_functions - 1].offset, 0x80201130u - base);
}

TEST_F(Registration69, TheOpeningHandlersAreWrittenAndWithTheLaterSharesNoFunctionIsATrap) {
    const std::set<uint32_t> expected(std::begin(opening_handlers), std::end(opening_handlers));
    ASSERT_EQ(expected.size(), 211u);
    const ::CodeSection& record = code_section(section);
    std::set<uint32_t> written;
    for (uint64_t i = 0; i < record.num_functions; ++i) {
        const uint32_t address = base + record.functions[i].offset;
        world->clear_log();
        world->arm({});
        testbench::RecordingFake stand_in(address);
        ctx.r4 = 0;
        ctx.r5 = 0;
        record.functions[i].func(rdram(), &ctx);
        if (stand_in.calls().empty()) written.insert(address);
    }
    // The traps of the section drop by these 211; later handlers only add to the written set.
    for (uint32_t address : expected) EXPECT_EQ(written.count(address), 1u) << std::hex << address << " is a trap";
    EXPECT_GE(written.size(), 211u);
    // The first machines' 241 are written as well.
    for (uint32_t address : first_machines_handlers) EXPECT_EQ(written.count(address), 1u) << std::hex << address << " is a trap";
    EXPECT_GE(written.size(), 211u + std::size(first_machines_handlers));
    // And the actor choreography's 153.
    for (uint32_t address : choreography_handlers) EXPECT_EQ(written.count(address), 1u) << std::hex << address << " is a trap";
    EXPECT_GE(written.size(), 211u + std::size(first_machines_handlers) + std::size(choreography_handlers));
    // With the closing machines' 218 no function of the section is a trap.
    std::set<uint32_t> closing = closing_script_share();
    closing.merge(closing_actor_share());
    ASSERT_EQ(closing.size(), 218u);
    for (uint32_t address : closing) EXPECT_EQ(written.count(address), 1u) << std::hex << address << " is a trap";
    EXPECT_EQ(written.size(), function_count);
}

TEST_F(Registration69, ASoundStandInSwappedBetweenTwoCallsIsTheOneTheSecondCallReaches) {
    constexpr uint32_t handler = 0x801E9648;  // sound (369)
    auto first = std::make_unique<testbench::RecordingFake>(s285::play_event_sound_address);
    EXPECT_EQ(call(handler, {0, 0}).v0_s32(), 5);
    ASSERT_EQ(first->calls().size(), 1u);
    EXPECT_EQ(first->calls()[0].a0, 369u);
    first.reset();
    testbench::RecordingFake second(s285::play_event_sound_address);
    EXPECT_EQ(call(handler, {0, 0}).v0_s32(), 5);
    ASSERT_EQ(second.calls().size(), 1u);
    EXPECT_EQ(second.calls()[0].a0, 369u);
    EXPECT_TRUE(world->sounds().empty());  // the world's recorder behind the map entry was not reached
}

}  // namespace
}  // namespace section69
