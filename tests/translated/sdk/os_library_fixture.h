// Guest memory with the game's section table registered, for the console
// library's own routines of the game image.
#pragma once

#include <gtest/gtest.h>

#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "velquora/game_code.h"
#include "velquora/section_003.h"
#include "zephr/sections.h"

namespace sdk_os_test {

class OsLibraryTest : public testbench::GuestTest {
protected:
    void SetUp() override {
        zephr::reset_section_registry_for_tests();
        velquora::register_game_sections();
        velquora::register_game_patches();
        zephr::init_section_registry();
        zephr::map_rom_range(0x1000, static_cast<int32_t>(velquora::section_3::link_address), 0x100000);
    }
    void TearDown() override { zephr::reset_section_registry_for_tests(); }

    testbench::CallResult call(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) {
        return testbench::call_guest(rdram(), &ctx, address, args);
    }
};

}  // namespace sdk_os_test
