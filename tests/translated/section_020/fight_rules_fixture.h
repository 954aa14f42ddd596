// The fight rules' tests: both combatant records cleared, the call through
// get_function, and the memory diff that allows the given ranges and the
// stack.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "two_fighters_fixture.h"
#include "velquora/section_006.h"

namespace fight_test {

class FightRulesTest : public TwoFightersTest {
protected:
    void SetUp() override {
        TwoFightersTest::SetUp();
        load_section(156);  // the companion module beside it, for its stand-ins
        clear_records();
    }
    std::string changes(const testbench::MemorySnapshot& before, const std::vector<testbench::GuestRange>& allowed) const {
        return before.describe_unexpected(allowed, static_cast<uint32_t>(ctx.r29));
    }
    // create_task recorded; each call answers `task` (0: no free node).
    static std::unique_ptr<testbench::PatchedEntryFake> record_task_creation(uint32_t task) {
        auto fake = std::make_unique<testbench::PatchedEntryFake>(0x80005670, velquora::section_6::create_task);
        fake->script_returns({}, static_cast<int32_t>(task));
        return fake;
    }
    void set_acting_side(int side) { mem.write_u8(gs + 0x1030, static_cast<uint8_t>(side)); }
    void set_mode(uint16_t mode) { mem.write_u16(gs + 0x2C, mode); }
    void set_frame(uint16_t frame) { mem.write_u16(gs + 0x30, frame); }
    int16_t s16(uint32_t address) const { return static_cast<int16_t>(mem.u16(address)); }
    // A record's gauges: first gauge 0 of 500, second gauge 40 of 1000 with its
    // regeneration cap, rates 10 and 15 tenths, base speed 2.
    void set_gauges(uint32_t record, int16_t second_cap) {
        mem.write_u16(record + 0x04, 500);
        mem.write_u16(record + 0x08, 1000);
        mem.write_u16(record + 0x0A, 40);
        mem.write_u16(record + 0x4A, static_cast<uint16_t>(second_cap));
        mem.write_u16(record + 0x62, 10);
        mem.write_u16(record + 0x64, 15);
        mem.write_f32(record + 0x20, 2.0f);
    }
};

}  // namespace fight_test
