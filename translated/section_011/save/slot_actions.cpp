// What the one-player pak menus do with the chosen pak and entry: save the
// game there and refresh the listing, load it, tell whether it is free, and
// redraw the listing window at the choice.
#include <cstdint>

#include "velquora/guest.h"
#include "velquora/section_011/save_entry_fill.h"
#include "velquora/section_011/save_file_records.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s11 = velquora::section_11;
namespace sf = velquora::section11::save_file;
namespace entry = sf::save_entry;
namespace choice = sf::choice;

constexpr uint8_t entry_used = 1;

// The chosen pak's listing, 0 for a pak number other than 1 and 2.
uint32_t chosen_listing(const uint8_t* rdram) {
    switch (load_u8(rdram, choice::pak)) {
    case 1: return sf::pak_listing::pak_1_entries;
    case 2: return sf::pak_listing::pak_2_entries;
    default: return 0;
    }
}

// The first entry the two-row window shows: the chosen one less its row.
uint32_t window_top(const uint8_t* rdram, uint32_t listing) {
    const int32_t first = int32_t{load_u8(rdram, choice::entry)} - int32_t{load_u8(rdram, choice::row)};
    return listing + static_cast<uint32_t>(first * static_cast<int32_t>(entry::size));
}

}  // namespace

// redraw_listing_at_selection(): pak 1's two rows from the window's top entry.
ZEPHR_FUNC void func_80141108_520818(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::draw_listing_rows, 1u, 1u, window_top(rdram, sf::pak_listing::pak_1_entries));
}

// selected_entry_is_free() -> 0 when the chosen entry is used, else 1
ZEPHR_FUNC void func_8014115C_52086C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t listing = chosen_listing(rdram);
    const uint32_t chosen = listing + entry::size * load_u8(rdram, choice::entry);
    return_s32(ctx, !missing(listing) && load_u8(rdram, chosen + entry::used) == entry_used ? 0 : 1);
}

// load_selected_entry() -> the load's status, or 1 when the chosen entry is not used
ZEPHR_FUNC void func_801411D0_5208E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t listing = chosen_listing(rdram);
    const uint8_t e = load_u8(rdram, choice::entry);
    if (missing(listing) || load_u8(rdram, listing + entry::size * e + entry::used) != entry_used)
        return return_s32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    return_s32(ctx, call_guest(rdram, ctx, s11::load_slot_of_pak, static_cast<uint32_t>(load_u8(rdram, choice::pak)),
                               static_cast<uint32_t>(e)));
}

// save_to_selected_entry() -> the save's status; the entry is filled and the header written only after the slot was
ZEPHR_FUNC void func_80141268_520978(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t listing = chosen_listing(rdram);
    // A chosen pak other than 1 or 2 saves nothing and answers "no pak".
    if (missing(listing)) return return_s32(ctx, 1);
    const uint32_t pak = load_u8(rdram, choice::pak);
    const uint8_t e = load_u8(rdram, choice::entry);
    GuestFrame frame(ctx, 0x18);
    uint8_t s = static_cast<uint8_t>(call_guest(rdram, ctx, s11::save_slot_of_pak, pak, static_cast<uint32_t>(e)));
    if (s == 0) {
        sf::fill_save_entry(rdram, ctx, listing + entry::size * e);
        s = static_cast<uint8_t>(call_guest(rdram, ctx, s11::write_header_of_pak, pak, listing));
    }
    if (s == 0) call_guest(rdram, ctx, s11::draw_pak_listing, 0u, 0u, window_top(rdram, listing));
    return_u32(ctx, s);
}
