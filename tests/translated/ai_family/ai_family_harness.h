// The family harness of the AI modules: one synthetic module image at the
// module slot (its section announced there, section 20 beside it), the two
// combatant tasks with an AI decision task and an AI control task under the
// second one, the fakes of the fight layer's services that are not written
// (rng_next_u16, ai_choose_action), and the code's own rows of the members
// (velquora/ai_family_rows.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "testbench/overlay_sections.h"
#include "velquora/ai_family.h"
#include "velquora/ai_family_rows.h"
#include "velquora/section_020.h"

namespace ai_family_test {

inline constexpr uint32_t gs = 0x801BBBF0;
inline constexpr uint32_t record_a = 0x801BC03C, record_b = 0x801BC3D8;
inline constexpr uint32_t task_a = 0x80300000, task_b = 0x80300400;
inline constexpr uint32_t decision_task = 0x80310000, control_task = 0x80310200;
inline constexpr uint32_t module_slot = 0x8038CFC0;
inline constexpr uint32_t rng_next_u16 = 0x8022B640, ai_choose_action = 0x80229CE0;

using velquora::ai_family::DecisionStartRow;
using velquora::ai_family::EntryRow;
using velquora::ai_family::MoveKindRow;
using velquora::ai_family::MoveShape;

class AiModuleTest : public testbench::OverlaySectionsTest {
protected:
    void SetUp() override {
        OverlaySectionsTest::SetUp();
        load_section(20);
        mem.write_u32(gs + 0xDC, task_a);
        mem.write_u32(gs + 0xEC, task_b);
        rng = std::make_unique<testbench::PatchedEntryFake>(rng_next_u16, velquora::section_20::rng_next_u16);
        choose = std::make_unique<testbench::RecordingFake>(testbench::SectionAddress{20, ai_choose_action});
    }
    void TearDown() override {
        rng.reset();
        choose.reset();
        OverlaySectionsTest::TearDown();
    }
    // Loads module `section` at the slot, its image's code bytes left as they are.
    void load_module(uint16_t section) {
        load_section(section);
        ASSERT_EQ(section_at(module_slot), section);
    }
    // The decision task under `combatant` and the control task under it.
    void make_ai_tasks(uint32_t combatant) {
        mem.write_u32(decision_task + 0x0C, combatant);
        mem.write_u32(control_task + 0x0C, decision_task);
    }
    void fill(uint32_t address, uint32_t length, uint8_t value) {
        for (uint32_t i = 0; i < length; ++i) mem.write_u8(address + i, value);
    }
    testbench::CallResult call(uint32_t address, const std::vector<testbench::GuestArg>& args) {
        return testbench::call_guest(rdram(), &ctx, address, args);
    }
    uint32_t sp() const { return static_cast<uint32_t>(ctx.r29); }

    std::unique_ptr<testbench::PatchedEntryFake> rng;
    std::unique_ptr<testbench::RecordingFake> choose;
};

}  // namespace ai_family_test
