// Linked into every test program (as an object, so it is never left out):
// installs the stand-in lookup before any test runs, so that traps and the
// console wrappers run what a test maps at their address, or the fake keyed
// by the overlay section loaded there.
#include "testbench/fakes.h"
#include "zephr/traps.h"

namespace {

[[maybe_unused]] const bool g_stand_ins_installed = [] {
    zephr::install_stand_in_lookup(testbench::find_stand_in);
    return true;
}();

}  // namespace
