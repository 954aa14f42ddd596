/*
 * Describes a build with a single game, which needs no table adjustments and no work after the
 * runtime.
 */
#include "program_entry.h"

#include "velquora/game_entry.h"

namespace velquora::app {

std::vector<zephr::GameEntry> program_games() { return {velquora::game_entry()}; }
const char* expected_rom_sha1() { return velquora::expected_rom_sha1_text(); }
void adjust_host_tables(host::HostCallbackTables&) {}
void after_runtime() {}

}  // namespace velquora::app
