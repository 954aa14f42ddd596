// What sets one build of the program apart from another: the games it
// registers and the text that names the expected cartridge, adjustments to
// the host's callback tables, and a last word after the runtime returned.
// The program has one implementation (program_entry.cpp); its process tests
// link their own.
#pragma once

#include <vector>

#include "host_callbacks.h"
#include "zephr/game_entry.h"

namespace velquora::app {

// The registered games; the first is "the game" the program starts.
std::vector<zephr::GameEntry> program_games();
// SHA-1 of the expected cartridge image, 40 lower-case hexadecimal digits.
const char* expected_rom_sha1();
void adjust_host_tables(host::HostCallbackTables& tables);
// Runs after runtime_start has returned, before the shut-down of SDL.
void after_runtime();

}  // namespace velquora::app
