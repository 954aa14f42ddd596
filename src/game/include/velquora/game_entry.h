// This program's one game: its entry record for the runtime.
#pragma once

#include "zephr/game_entry.h"

namespace velquora {

inline constexpr const char* game_id = "velquora.us";

zephr::GameEntry game_entry();

// The SHA-1 of the expected cartridge image, for the texts that ask the user
// for the right dump.
const char* expected_rom_sha1_text();

}  // namespace velquora
