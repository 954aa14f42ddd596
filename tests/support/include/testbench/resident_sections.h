// A guest-memory fixture with the game's section table registered and the
// resident code (the boot entry and the main segment, and on request the
// second segment) mapped at its link addresses, as after boot. Header-only,
// so only test programs that link the game code pull it in.
#pragma once

#include <cstdint>
#include <vector>

#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "velquora/game_code.h"
#include "velquora/section_011.h"
#include "zephr/sections.h"

namespace testbench {

// A fresh registry with the game's and the patches' section tables and the
// resident code mapped at its link addresses (for fixtures and benchmarks).
inline void register_resident_sections() {
    zephr::reset_section_registry_for_tests();
    velquora::register_game_sections();
    velquora::register_game_patches();
    zephr::init_section_registry();
    zephr::map_rom_range(0x1000, static_cast<int32_t>(0x80000400), 0x100000);
}

class ResidentSectionsTest : public GuestTest {
protected:
    void SetUp() override { register_resident_sections(); }
    void TearDown() override { zephr::reset_section_registry_for_tests(); }

    // The second resident segment, where the game functions that the port's
    // patches replace stand.
    void map_second_segment() {
        zephr::map_rom_range(velquora::section_11::rom, static_cast<int32_t>(velquora::section_11::link_address),
                             velquora::section_11::size);
    }
    // The port's patch data (code and initial state) in guest memory, as boot puts it.
    void copy_patch_data() { zephr::copy_patch_data(rdram(), 0x80801000); }

    // Calls through get_function and checks that the stack pointer came back.
    CallResult call(uint32_t address, const std::vector<GuestArg>& args = {}) {
        const gpr sp = ctx.r29;
        const CallResult result = call_guest(rdram(), &ctx, address, args);
        EXPECT_EQ(ctx.r29, sp) << std::hex << "stack pointer of 0x" << address;
        return result;
    }
    uint32_t call_u32(uint32_t address, const std::vector<GuestArg>& args = {}) { return call(address, args).v0_u32(); }
};

}  // namespace testbench
