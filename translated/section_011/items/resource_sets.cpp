// Resource sets over the game's resource loader: the item menu's set of up
// to 14 resources, loaded a few at a time across frames and released in one
// go, with the flag that says whether it is in memory; release routines for
// other fixed ids that report whether all they asked for was freed; and the
// resource of each item id.
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011/item_menu_records.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"

using namespace velquora::guest;

namespace {

namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;
namespace g = velquora::globals;
namespace im = velquora::section11::item_menu;

constexpr uint32_t full_set = 14;
constexpr uint32_t combat_set = 11;  // the set while the fight's item store is shown
constexpr uint16_t mode_10 = 10;

bool combat_store(uint8_t* rdram, zephr_context* ctx) { return call_guest(rdram, ctx, s11::get_game_state_byte_3a0) == 1; }

// Releases the ids in order; answers the 8-bit sum of the release results.
uint8_t release_all(uint8_t* rdram, zephr_context* ctx, std::initializer_list<uint32_t> ids) {
    uint8_t freed = 0;
    for (uint32_t id : ids) freed = static_cast<uint8_t>(freed + call_guest(rdram, ctx, s11::release_resource_id, id));
    return freed;
}

void release_one(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    return_s32(ctx, call_guest(rdram, ctx, s11::release_resource_id, id) != 0 ? 1 : 0);
}

}  // namespace

// set_resource_set_loaded(value)
ZEPHR_FUNC void func_80148E70_528580(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, g::resource_set_loaded, static_cast<uint8_t>(arg_u32(ctx, 0)));
}

// is_resource_set_unloaded() -> 1 while the set is not in memory
ZEPHR_FUNC void func_80148E80_528590(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_u8(rdram, g::resource_set_loaded) == 0 ? 1 : 0);
}

// load_resource_set_step(owner) -> 1 once the whole set is loaded; each call
// requests from the progress index on until the loader refuses one
ZEPHR_FUNC void func_80148EA4_5285B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    uint16_t ids[full_set];
    for (uint32_t i = 0; i < full_set; ++i) ids[i] = load_u16(rdram, g::resource_set_list + 2 * i);
    const uint32_t count = combat_store(rdram, ctx) ? combat_set : full_set;
    const uint32_t progress = im::game_state_at(im::set_load_progress);
    for (uint8_t i = 0; i < count; ++i) {
        if (i != load_u8(rdram, progress)) continue;
        const int32_t loaded = call_guest(rdram, ctx, s11::request_resource_load_checked, owner, uint32_t{ids[i]}, 0u);
        store_u8(rdram, progress, static_cast<uint8_t>(load_u8(rdram, progress) + loaded));
    }
    if (load_u8(rdram, progress) < count) return return_s32(ctx, 0);
    store_u8(rdram, progress, 0);
    call_guest(rdram, ctx, s11::set_resource_set_loaded, 1u);
    return_s32(ctx, 1);
}

// release_resource_113() -> 1 when it was freed
ZEPHR_FUNC void func_80149014_528724(uint8_t* rdram, zephr_context* ctx) { release_one(rdram, ctx, 0x113); }

// release_resource_set() -> 1 when every id of the set was freed; the flag is cleared either way
ZEPHR_FUNC void func_80149040_528750(uint8_t* rdram, zephr_context* ctx) {
    uint8_t freed = release_all(rdram, ctx, {0x114, 0x115, 0x116, 0x117, 0x118, 0x119, 0x11A, 0x11B, 0x11C, 0x11D, 0x121});
    uint32_t expected = combat_set;
    if (!combat_store(rdram, ctx)) {
        freed = static_cast<uint8_t>(freed + release_all(rdram, ctx, {0x11E, 0x11F, 0x120}));
        expected = full_set;
    }
    call_guest(rdram, ctx, s11::set_resource_set_loaded, 0u);
    return_s32(ctx, freed == expected ? 1 : 0);
}

// release_resource_122() / 123 / 124
ZEPHR_FUNC void func_80149178_528888(uint8_t* rdram, zephr_context* ctx) { release_one(rdram, ctx, 0x122); }
ZEPHR_FUNC void func_801491A4_5288B4(uint8_t* rdram, zephr_context* ctx) { release_one(rdram, ctx, 0x123); }
ZEPHR_FUNC void func_801491D0_5288E0(uint8_t* rdram, zephr_context* ctx) { release_one(rdram, ctx, 0x124); }

// release_mode_resources() -> 1 when every resource it released was freed
ZEPHR_FUNC void func_801491FC_52890C(uint8_t* rdram, zephr_context* ctx) {
    uint8_t freed = release_all(rdram, ctx, {0x125, 0x127});
    uint32_t expected = 4;
    if (load_u16(rdram, im::game_state_at(im::game_mode)) == mode_10) {
        freed = static_cast<uint8_t>(freed + release_all(rdram, ctx, {0x111, 0x110}));
    } else {
        const int32_t byte_1a = call_guest(rdram, ctx, LOOKUP_FUNC(s20::game_state_byte_1a_set_address));
        freed = static_cast<uint8_t>(freed + release_all(rdram, ctx, {0x10F}));
        if (byte_1a != 0) freed = static_cast<uint8_t>(freed + release_all(rdram, ctx, {0x110}));
        else expected = 3;
    }
    return_s32(ctx, freed == expected ? 1 : 0);
}

// get_item_resource_id(item) -> the item's resource id
ZEPHR_FUNC void func_801492C8_5289D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t item = arg_u32(ctx, 0) & 0xFF;
    // The table has one entry per item id below 46; past it nothing is read.
    return_s32(ctx, item < im::item_ids ? load_u16(rdram, g::item_resource_ids + 2 * item) : 0);
}

// load_item_resource(item) -> 1 when the loader took the item's resource
ZEPHR_FUNC void func_80149330_528A40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_item_resource_id, arg_u32(ctx, 0) & 0xFF)) & 0xFFFF;
    return_s32(ctx, call_guest(rdram, ctx, s11::request_resource_load_checked, 0u, id, 0u) != 0 ? 1 : 0);
}
