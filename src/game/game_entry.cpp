/*
 * Builds the record that gives the runtime the game's identity, its decompression hook and its
 * boot entry, and supplies the expected SHA-1 as text.
 */
#include "velquora/game_entry.h"

#include "velquora/rom_expansion.h"
#include "velquora/rom_identity.h"
#include "velquora/section_003.h"
#include "zephr/memory.h"

namespace velquora {

zephr::GameEntry game_entry() {
    zephr::GameEntry entry;
    entry.digest = expected_rom_digest;
    entry.internal_name = "VELQUORAVALE";
    entry.game_id = game_id;
    entry.mod_game_id = "velquora";
    entry.save_type = 5;
    entry.name_test = true;
    entry.decompression_hook = decompress_rom;
    entry.compressed = true;
    // The boot entry is given twice, as a guest address and as a native function; the two must
    // stay in step.
    entry.entry_address = zephr::guest_address(section_3::boot_entry_address);
    entry.entry_function = section_3::boot_entry;
    return entry;
}

const char* expected_rom_sha1_text() {
    return expected_rom_sha1;
}

}  // namespace velquora
