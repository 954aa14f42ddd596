// The console-library paths this port never takes on its working path: the
// game's own serial-interface driver and the library routines that program
// the console's hardware registers. The registers lie outside the guest
// memory the runtime backs, so a routine that gets as far as one ends the
// program with the same report as the serial-interface access routines,
// instead of faulting.
#pragma once

namespace velquora::game {

// Shows the unsupported-path report and ends the program with status 1,
// naming `routine` (the library routine that reached the hardware).
[[noreturn]] void report_hardware_register_access(const char* routine);

}  // namespace velquora::game
