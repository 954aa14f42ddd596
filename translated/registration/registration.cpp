/*
 * Registers the game's section tables and, in a separate call, the patch data, patch sections and
 * native patch symbols with the zephr runtime, which also reads its overlay switches from the
 * environment once the section tables are in.
 */
#include "velquora/game_code.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace velquora {

void register_game_sections() {
    zephr::register_section_tables(velquora_game_sections, velquora_game_section_count,
                                   velquora_total_section_count);
    zephr::read_overlay_switches_from_environment();
}

void register_game_patches() {
    // Both lists hold a single null entry, and static storage keeps them valid after the return.
    static const PatchExport no_exports[] = {{nullptr, 0}};
    static const char* const no_events[] = {nullptr};
    zephr::register_patch_sections(velquora_patch_data, velquora_patch_data_size, velquora_patch_sections,
                                   velquora_patch_section_count);
    zephr::register_patch_exports(no_exports);
    zephr::register_base_event_names(no_events);
    zephr::overlays::register_manual_patch_symbols(velquora_native_patch_symbols);
}

}  // namespace velquora
