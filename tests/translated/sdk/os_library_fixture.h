// The resident sections mapped as after boot, for the console library's own
// routines of the game image.
#pragma once

#include <gtest/gtest.h>

#include "testbench/guest_call.h"
#include "testbench/resident_sections.h"

namespace sdk_os_test {

class OsLibraryTest : public testbench::ResidentSectionsTest {
protected:
    testbench::CallResult call(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) {
        return testbench::call_guest(rdram(), &ctx, address, args);
    }
};

}  // namespace sdk_os_test
