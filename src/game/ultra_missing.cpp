// The console library's serial-interface access routines. Only the game's
// own controller-pak driver reaches them, and the runtime answers every pak
// call itself, so arriving here means a call escaped its native: the program
// says so and ends. Library routines that reach the console's hardware
// registers end the same way.
#include "velquora/game/unsupported_paths.h"
#include "velquora/unlisted_natives.h"
#include "zephr/error_report.h"

namespace {

constexpr const char* unsupported_pak_path =
    "Velquora: the Controller Pak path is not supported yet.\n\n"
    "The osPfs subsystem is still under placeholder symbols, so the game's own SI driver was reached instead of "
    "the runtime's. See \"The libultra naming gap\" in the project README.";

// The report names this file and line whichever routine was reached.
constexpr const char* report_file = "src/game/ultra_missing";
constexpr int report_line = 81;

[[noreturn]] void report_serial_access(const char* routine) {
    zephr::show_error_message(unsupported_pak_path);
    zephr::exit_with_error(report_file, report_line, routine, 1);
}

}  // namespace

namespace velquora::game {

void report_hardware_register_access(const char* routine) { report_serial_access(routine); }

}  // namespace velquora::game

ZEPHR_FUNC void __osSiGetAccess(uint8_t*, zephr_context*) { report_serial_access("__osSiGetAccess"); }

ZEPHR_FUNC void __osSiRelAccess(uint8_t*, zephr_context*) { report_serial_access("__osSiRelAccess"); }
