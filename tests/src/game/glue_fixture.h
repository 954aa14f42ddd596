// The natives of the port's glue, found where the patch code reaches them:
// at their native patch symbol addresses.
#pragma once

#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>

#include "testbench/port_glue.h"
#include "velquora/game_code.h"
#include "zephr/sections.h"

namespace glue_tests {

class Glue : public testbench::PortGlueTest {
protected:
    // Calls the native at a patch symbol address with a0..a3.
    int64_t call_native(uint32_t address, uint32_t a0 = 0, uint32_t a1 = 0, uint32_t a2 = 0, uint32_t a3 = 0) {
        zephr_func_t* f = zephr::overlays::find_manual_patch_symbol(address);
        EXPECT_NE(f, nullptr) << std::hex << address;
        if (f == nullptr) return 0;
        ctx.r4 = zephr::guest_address(a0);
        ctx.r5 = zephr::guest_address(a1);
        ctx.r6 = zephr::guest_address(a2);
        ctx.r7 = zephr::guest_address(a3);
        ctx.r2 = 0x5555;
        f(rdram(), &ctx);
        return static_cast<int64_t>(ctx.r2);
    }
};

}  // namespace glue_tests
