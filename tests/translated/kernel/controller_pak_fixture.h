// Shared set-up of the input, rumble and controller-pak tests: the game's
// resident sections and the patch data as boot registers them, switches and
// the probe trace forgotten, and a check that a call kept the registers the
// caller relies on.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/guest_memory.h"
#include "velquora/game/pak_natives.h"
#include "velquora/game_code.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/section_003.h"
#include "zephr/env_switch.h"
#include "zephr/memory.h"
#include "zephr/sections.h"

namespace kernel_input_test {

namespace vk = velquora::kernel;

class KernelInputTest : public testbench::GuestTest {
protected:
    // The registry is ready before the fixtures' fakes are constructed, so
    // that mapping the fakes is the last word on their addresses.
    KernelInputTest() {
        zephr::reset_section_registry_for_tests();
        velquora::register_game_sections();
        velquora::register_game_patches();
        zephr::init_section_registry();
        zephr::map_rom_range(0x1000, static_cast<int32_t>(velquora::section_3::link_address), 0x100000);
        zephr::copy_patch_data(rdram(), 0x80801000);
    }
    void SetUp() override {
        unsetenv("VQ_PAK_LEGACY_PROBE");
        unsetenv("VQ_TRACE_PFS");
        zephr::reset_env_switches_for_tests();
        velquora::game::reset_pak_probe_trace_for_tests();
    }
    void TearDown() override {
        unsetenv("VQ_PAK_LEGACY_PROBE");
        unsetenv("VQ_TRACE_PFS");
        zephr::reset_env_switches_for_tests();
        zephr::reset_section_registry_for_tests();
    }

    void set_switch(const char* name) {
        setenv(name, "1", 1);
        zephr::reset_env_switches_for_tests();
    }

    // Gives the callee-saved registers values a callee could not keep by chance.
    void mark_callee_saved() {
        gpr* regs = zephr::gpr_array(&ctx);
        for (int r = 16; r <= 23; ++r) regs[r] = 0x5A5A000000000000ull + static_cast<gpr>(r);
        ctx.r28 = 0x5A5A00000000001Cull;
        ctx.r30 = 0x5A5A00000000001Eull;
        ctx.r31 = 0xFFFFFFFF80001234ull;
        for (int f = 20; f <= 31; ++f) zephr::fpr_array(&ctx)[f].u64 = 0xA5A5000000000000ull + static_cast<uint64_t>(f);
        saved_sp_ = ctx.r29;
    }
    void expect_callee_saved_kept() {
        const gpr* regs = zephr::gpr_array(&ctx);
        for (int r = 16; r <= 23; ++r) EXPECT_EQ(regs[r], 0x5A5A000000000000ull + static_cast<gpr>(r)) << "s" << r - 16;
        EXPECT_EQ(ctx.r28, 0x5A5A00000000001Cull);
        EXPECT_EQ(ctx.r30, 0x5A5A00000000001Eull);
        EXPECT_EQ(ctx.r31, 0xFFFFFFFF80001234ull);
        EXPECT_EQ(ctx.r29, saved_sp_);
        for (int f = 20; f <= 31; ++f)
            EXPECT_EQ(zephr::fpr_array(&ctx)[f].u64,
                      0xA5A5000000000000ull + static_cast<uint64_t>(f));
    }

    // One log of the calls that several fakes see, in the order they came.
    std::vector<std::string> log;
    void log_calls(testbench::RecordingFake& fake, std::string name) {
        fake.on_call([this, name = std::move(name)](uint8_t*, zephr_context*) { log.push_back(name); });
    }

private:
    gpr saved_sp_ = 0;
};

}  // namespace kernel_input_test
