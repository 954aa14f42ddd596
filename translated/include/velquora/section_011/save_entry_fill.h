// The summary a save writes into its SaveEntry once the slot image is on the
// pak: used, the area (255 outside the play, else the high byte of the area
// number code), the area byte, the play clock, the placement id's low byte and
// the difficulty. The menus' save and the port's autosave both fill it.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/progress_records.h"
#include "velquora/section_011/save_file_records.h"
#include "velquora/section_011.h"

namespace velquora::section11::save_file {

inline void fill_save_entry(uint8_t* rdram, zephr_context* ctx, uint32_t at) {
    namespace gs = game_state;
    namespace side = progress::side_record;
    using namespace guest;
    store_u8(rdram, at + save_entry::used, 1);
    store_u8(rdram, at + save_entry::marker, 1);
    // The area number code is asked only in the play.
    const uint8_t area = load_u8(rdram, gs::address + gs::menu_opened) != 0
                             ? 0xFF
                             : static_cast<uint8_t>(call_guest(rdram, ctx, section_11::compute_area_number_code) >> 8);
    store_u8(rdram, at + save_entry::area_code, area);
    store_u8(rdram, at + save_entry::area_byte, static_cast<uint8_t>(load_u16(rdram, side::side_0 + side::half_48)));
    store_u16(rdram, at + save_entry::play_clock, load_u16(rdram, gs::address + gs::play_clock));
    store_u8(rdram, at + save_entry::placement, static_cast<uint8_t>(load_u16(rdram, gs::address + gs::placement_id)));
    store_u8(rdram, at + save_entry::difficulty, load_u8(rdram, gs::address + gs::difficulty));
}

}  // namespace velquora::section11::save_file
