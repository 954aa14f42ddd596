// A guest-memory fixture with the game's section tables registered and its
// boot image laid out, as after boot: resident sections mapped, patch data
// and boot globals in place, so functions are reached at their table addresses.
#pragma once

#include "testbench/guest_memory.h"
#include "velquora/game_code.h"
#include "velquora/section_003.h"
#include "zephr/boot.h"
#include "zephr/sections.h"

namespace testbench {

class BootedGameTest : public GuestTest {
protected:
    void SetUp() override {
        zephr::reset_section_registry_for_tests();
        velquora::register_game_sections();
        velquora::register_game_patches();
        zephr::boot_game_image(rdram(), &ctx, zephr::guest_address(velquora::section_3::link_address));
    }
    void TearDown() override { zephr::reset_section_registry_for_tests(); }
};

}  // namespace testbench
