// The fight rules' tests: both combatant records cleared, the call through
// get_function, and the memory diff that allows the given ranges and the
// stack.
#pragma once

#include <string>
#include <vector>

#include "testbench/memory_diff.h"
#include "two_fighters_fixture.h"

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
    void set_acting_side(int side) { mem.write_u8(gs + 0x1030, static_cast<uint8_t>(side)); }
    void set_mode(uint16_t mode) { mem.write_u16(gs + 0x2C, mode); }
    void set_frame(uint16_t frame) { mem.write_u16(gs + 0x30, frame); }
    int16_t s16(uint32_t address) const { return static_cast<int16_t>(mem.u16(address)); }
};

}  // namespace fight_test
