// Linked into every test program (as an object, so it is never left out):
// installs the stand-in lookup before any test runs, so that traps and the
// console wrappers run what a test maps at their address, or the stand-in a
// test has bound to the section entry mapped there.
#include "testbench/section_stand_ins.h"
#include "zephr/traps.h"

namespace {

[[maybe_unused]] const bool g_stand_ins_installed = [] {
    zephr::install_stand_in_lookup(testbench::stand_in_at);
    return true;
}();

}  // namespace
