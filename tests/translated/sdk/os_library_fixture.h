// The resident sections mapped as after boot, for the console library's own
// routines of the game image.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "testbench/guest_call.h"
#include "testbench/resident_sections.h"

namespace sdk_os_test {

// The unsupported-path report (as a death-test pattern) that ends every road
// to the serial interface or a hardware register, naming `routine` (a pattern).
inline std::string unsupported_path_report(const std::string& routine) {
    return "Velquora: the Controller Pak path is not supported yet\\.\n\nThe osPfs subsystem is still under "
           "placeholder symbols, so the game's own SI driver was reached instead of the runtime's\\. See \"The "
           "libultra naming gap\" in the project README\\.\n"
           "Exiting with exit status '1'\\. Function " +
           routine + ", at file src/game/ultra_missing:81\n";
}

class OsLibraryTest : public testbench::ResidentSectionsTest {
protected:
    testbench::CallResult call(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) {
        return testbench::call_guest(rdram(), &ctx, address, args);
    }
};

}  // namespace sdk_os_test
