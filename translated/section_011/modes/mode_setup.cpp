// The set-up states of the top level: guest memory laid out afresh for the
// next mode (resource table forgotten, heap over the free memory above the
// resident segment, the scene kind's overlays from 0x801BF1A0 upward, a
// module file in the load area at the top of the heap, task pools sized for
// the mode) and a new root task made. Each runs once on the mode task.
#include <initializer_list>

#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/mode_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_150.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace ms = velquora::section11::mode_state;
namespace gs = velquora::section11::game_state;
namespace loader = velquora::section11::background_loader;
namespace globals = velquora::globals;

// Rebuilds guest memory in three set-up states, with a fourth that starts the module mode. The
// set-ups share an order: forget the resource table, zero the load-area word, lay out the heap,
// then fill the load area and the pools, and last create a root task whose address goes into
// task_walk_current. The reset also files the first mode request, and the field set-up reads the
// requested area and mode back from the same game-state record. load_area_overlays must run before
// load_scene_kind_module, because it stores the scene kind the latter reads.
constexpr uint32_t state = gs::address;
// The heap ends where the frame buffers begin.
constexpr uint32_t heap_end = globals::low_frame_buffers;
constexpr uint32_t keeps_placements_mode = 24;
constexpr uint16_t hold_objects = 2;

void set_state(uint8_t* rdram, uint8_t number) { store_u8(rdram, state + ms::state_number, number); }

void clear_kernel_words(uint8_t* rdram) {
    for (uint32_t w : {globals::task_system_word_342, globals::task_system_word_344, globals::task_system_word_346,
                       globals::task_system_word_348})
        store_u16(rdram, w, 0);
}

// The five counts are passed on in this order, and two of them are often equal, so a swap is easy
// to miss. Each set-up calls this after heap_init.
void init_pools(uint8_t* rdram, zephr_context* ctx, uint32_t tasks, uint32_t objects, uint32_t matrices,
                uint32_t large, uint32_t small) {
    call_guest(rdram, ctx, s6::init_task_system, tasks, objects, matrices, large, small);
}

// Unlike switch_game_mode, the set-ups destroy no old root first: init_pools has already set the
// task system up afresh by the time this runs.
void new_root(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor) {
    store_u32(rdram, globals::task_walk_current,
              static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_root_task, descriptor)));
}

// The room is reserved before the file is read into it, so `size` has to cover the whole of
// `file`; the two are chosen as a pair by each caller.
void module_into_load_area(uint8_t* rdram, zephr_context* ctx, uint32_t size, uint32_t file) {
    call_guest(rdram, ctx, s6::alloc_load_area, size);
    call_guest(rdram, ctx, s6::load_file_to_load_area, file);
}

void request_first_mode(uint8_t* rdram, zephr_context* ctx, uint32_t mode, uint32_t area, uint32_t enter,
                        uint32_t leave) {
    call_guest(rdram, ctx, s11::request_game_mode, mode, area, enter, leave, 0u);
}

// The area group whose saved placements an area starts with, -1 for none;
// `first` marks the areas that also reset the variant bits.
int area_group(uint32_t area, bool& first) {
    // The marked area is not simply the lowest of its group: group 6 has two, 60 and 63, and in
    // group 7 it is 76, not 70.
    first = area == 0 || area == 10 || area == 20 || area == 30 || area == 40 || area == 50 || area == 60 ||
            area == 63 || area == 76 || area == 80 || area == 90;
    // The groups follow the tens digit loosely and have gaps, so area / 10 cannot replace these
    // tests: 21 and 24 give group 2, but 22 and 23 give -1.
    if (area <= 5) return 0;
    if (area >= 10 && area <= 19) return 1;
    if (area == 20 || area == 21 || (area >= 24 && area <= 27)) return 2;
    if (area >= 30 && area <= 37) return 3;
    if (area >= 40 && area <= 49) return 4;
    if (area >= 50 && area <= 56) return 5;
    if (area == 60 || area == 63) return 6;
    if ((area >= 70 && area <= 72) || (area >= 75 && area <= 77)) return 7;
    if (area >= 80 && area <= 82) return 8;
    if (area >= 90 && area <= 93) return 9;
    first = false;
    return -1;
}

}  // namespace

// game_reset_handler(task): state 0
ZEPHR_FUNC void func_801235D0_502CE0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    store_u32(rdram, state + gs::load_area, 0);
    // This wipes the whole record, so the first mode request and the defaults below have to come
    // after it.
    call_guest(rdram, ctx, s6::zero_memory, state, gs::size);
    // The first test that holds picks the opening mode. Through request_game_mode, 36 and 33
    // become the field class, 7 the module class and 17 the boot handover.
    if (load_u16(rdram, globals::controller_state_first_address) == 0)
        request_first_mode(rdram, ctx, 36, 118, 1, 1);
    else if (load_u8(rdram, globals::reset_module_byte) != 0)
        request_first_mode(rdram, ctx, 7, 260, 0, 0);
    else if (call_guest(rdram, ctx, s6::get_expansion_memory_flag) != 0)
        request_first_mode(rdram, ctx, 33, 119, 1, 1);
    else
        request_first_mode(rdram, ctx, 17, 115, 1, 0);
    store_u32(rdram, globals::pause_word, 0);
    store_u8(rdram, loader::address + loader::open, 0);
    store_u8(rdram, state + ms::transition_running, 0);
    // These stores follow the request, so whatever enter and leave types it was given end as 0.
    // Moving the request below them would bring its types back.
    store_u8(rdram, state + ms::enter_transition, 0);
    store_u8(rdram, state + ms::leave_transition, 0);
    store_u8(rdram, state + ms::state_number, 0);
    store_u16(rdram, state + gs::pending_variant_bits, 0);
    call_guest(rdram, ctx, s6::play_sound_alt, 1u);
    store_u16(rdram, globals::two_framebuffers_flag, 0);
    call_guest(rdram, ctx, s6::clear_button_repeat_all);
    store_u16(rdram, state + gs::variant_bits, 1);
    call_guest(rdram, ctx, s11::clear_flag_array_b);
    call_guest(rdram, ctx, s11::clear_flag_array_c);
    call_guest(rdram, ctx, s11::game_flags_clear_all);
    store_u16(rdram, state + 0x178, 0);
    store_u8(rdram, state + 0x2AC, 0);
    store_u8(rdram, state + ms::play_count_byte, 0);
    clear_kernel_words(rdram);
    // Values and offsets are paired by index, and the offsets are not in rising order: the third
    // value, 0, goes to +0x1A and the fourth, 1, to +0x19.
    const uint8_t options[] = {0, 1, 0, 1, 1, 1};  // +0x17, +0x18, +0x1A, +0x19, +0x1B, +0x1C
    const uint32_t option_offsets[] = {0x17, 0x18, 0x1A, 0x19, 0x1B, 0x1C};
    for (int i = 0; i < 6; ++i) store_u8(rdram, state + option_offsets[i], options[i]);
    call_guest(rdram, ctx, s6::clear_resource_table);
    store_u32(rdram, state + gs::load_area, 0);
    // The heap starts at the very bottom of the overlay region, so overlay files loaded there
    // earlier are given up. The field set-up starts its heap higher to keep its own.
    call_guest(rdram, ctx, s6::heap_init, globals::overlay_region, heap_end - globals::overlay_region);
    init_pools(rdram, ctx, 100, 200, 400, 200, 100);
    module_into_load_area(rdram, ctx, 0xC000, 55);
    call_guest(rdram, ctx, s11::clear_saved_placements);
    store_u16(rdram, state + 0xEF2, 0);
    call_guest(rdram, ctx, s11::set_game_state_byte_16, 0u);
    store_u16(rdram, state + ms::play_frames, 0);
    new_root(rdram, ctx, globals::reset_root_descriptor);
}

// module_mode_setup_handler(task): state 1
ZEPHR_FUNC void func_801237AC_502EBC(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    set_state(rdram, 1);
    call_guest(rdram, ctx, s6::clear_resource_table);
    store_u32(rdram, state + gs::load_area, 0);
    call_guest(rdram, ctx, s6::heap_init, globals::overlay_region, heap_end - globals::overlay_region);
    init_pools(rdram, ctx, 100, 200, 400, 200, 100);
    module_into_load_area(rdram, ctx, 0x4000, 99);
    clear_kernel_words(rdram);
    new_root(rdram, ctx, globals::module_root_descriptor);
}

// module_mode_start_handler(task): state 2; hands the task to the module of file 99
ZEPHR_FUNC void func_80123850_502F60(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    set_state(rdram, 2);
    // Sixteen words make 64 bytes, +0x258 up to and including +0x297.
    for (uint32_t i = 0; i < 16; ++i) store_u32(rdram, state + 0x258 + 4 * i, 0);
    store_u16(rdram, state + ms::first_scene_mask, 0);
    store_u8(rdram, state + ms::camera_mode_2ad, 1);
    store_u8(rdram, state + ms::camera_mode_2ae, 0xFF);
    store_u16(rdram, state + 0x36, 0);
    for (uint32_t d : {globals::camera_master_descriptor, globals::boot_descriptor_44434,
                       globals::boot_descriptor_447F0, globals::boot_descriptor_44220})
        call_guest(rdram, ctx, s6::create_task, task, d);
    call_guest(rdram, ctx, s6::set_button_repeat, 0x0C000C0Cu, 10u, 2u, 0u);
    call_guest(rdram, ctx, s6::play_sound_alt, 1u);
    // From its next run the task belongs to the module's code, so file 99 must still be in the
    // load area where state 1 put it.
    call_guest(rdram, ctx, s6::set_task_handler, task, globals::module_entry_handler);
}

// field_mode_setup_handler(task): state 3
ZEPHR_FUNC void func_80123934_503044(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    set_state(rdram, 3);
    call_guest(rdram, ctx, s6::clear_resource_table);
    store_u32(rdram, state + gs::load_area, 0);
    const uint32_t region = globals::overlay_region, length = heap_end - globals::overlay_region;
    // The caches are dealt with before new code is loaded over the region. A dirty data line left
    // behind could later be written over the fresh bytes, and a stale instruction line could run
    // the previous overlay. Writing back comes first because invalidating the data cache discards
    // unwritten changes.
    call_guest(rdram, ctx, osWritebackDCache_zephr, region, length);
    call_guest(rdram, ctx, osInvalDCache_zephr, region, length);
    call_guest(rdram, ctx, osInvalICache_zephr, region, length);
    const uint16_t area = load_u16(rdram, state + gs::request_area_id);
    call_guest(rdram, ctx, s11::load_area_overlays, uint32_t{area});
    // load_area_overlays puts the cursor at the bottom of the region and loads through it, so the
    // place where it now stands is the heap's first byte. Reading it any earlier would lay the
    // heap over the overlays.
    const uint32_t heap_start = load_u32(rdram, globals::load_cursor);
    call_guest(rdram, ctx, s6::heap_init, heap_start, heap_end - heap_start);
    store_u32(rdram, state + gs::field_mode_word, 0);
    call_guest(rdram, ctx, s6::free_load_area);
    // File 55 is here just for the middle of this set-up: the placement registration runs while it
    // is loaded, and free_load_area then drops it for the scene kind's own module.
    module_into_load_area(rdram, ctx, 0xC000, 55);
    if (area == 20) store_u16(rdram, globals::draw_control, hold_objects);
    // Mode 24 leaves the saved placements and the variant bits as they were, and so does an area
    // outside the groups. Area 63 gives group 6 and is marked, so the bits become 1, the
    // placements are cleared and group 6 is registered; area 61 gives -1 and changes nothing.
    if (call_guest(rdram, ctx, s11::get_requested_game_mode) != keeps_placements_mode) {
        bool first = false;
        const int group = area_group(area, first);
        if (group >= 0) {
            if (first) store_u16(rdram, state + gs::variant_bits, 1);
            call_guest(rdram, ctx, s11::clear_saved_placements);
            call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_150::register_area_group_placements_address),
                       static_cast<uint32_t>(group));
        }
    }
    call_guest(rdram, ctx, s6::free_load_area);
    call_guest(rdram, ctx, s11::load_scene_kind_module);
    // The pools are larger than the 100, 200, 400, 200, 100 of the other two set-ups, except for
    // the matrices, and are made after the load area is taken rather than before.
    init_pools(rdram, ctx, 150, 500, 400, 250, 300);
    new_root(rdram, ctx, globals::area_root_descriptor);
}

// load_area_overlays(area): the scene kind's overlay files from 0x801BF1A0 up
ZEPHR_FUNC void func_801251BC_5048CC(uint8_t* rdram, zephr_context* ctx) {
    // The area indexes a table of 16-bit kinds without a range check, so it must have an entry
    // there: area 21 reads the halfword at byte 42.
    const uint32_t area = static_cast<uint16_t>(arg_u32(ctx, 0));
    const uint16_t kind = load_u16(rdram, globals::area_scene_kinds + 2 * area);
    // Going back to the start of the region makes the new files overwrite those of the previous
    // area.
    store_u32(rdram, globals::load_cursor, globals::overlay_region);
    store_u16(rdram, state + ms::scene_kind, kind);
    GuestFrame frame(ctx, 0x18);
    auto load = [&](uint32_t file) { call_guest(rdram, ctx, s6::load_file_at_cursor, file); };
    const uint32_t tens = area / 10;
    switch (kind) {
        case 1: case 2: case 3: case 7: case 8: load(9); load(10); return;
        case 5: case 6: case 10: case 11: case 15:
            load(9); load(10); load(11);
            // With the tens taken by division, file 12 is added for areas 140 to 189 and 210 to
            // 219; area 195 has tens 19 and goes without.
            if (tens == 14 || tens == 15 || tens == 16 || tens == 17 || tens == 18 || tens == 21) load(12);
            return;
        case 9: case 16: case 17: load(24); return;
        case 200: load(9); load(10); load(11); load(54); return;
        default:
            if (kind >= 100 && kind <= 127) {
                load(25);
                // Each of these kinds has its own file: kind 100 loads 26 and kind 127 loads 53,
                // just short of the 54 that kind 200 uses.
                load(26 + (kind - 100u));
                return;
            }
            call_guest(rdram, ctx, s11::set_game_state_byte_3a0, 0u);
            load(9); load(10); load(11);
            // Areas below 110 add one file per ten areas: area 5 loads 13, area 63 loads 19 and
            // area 109 loads 23. The limit keeps the sum from reaching 24, the file of kinds 9, 16
            // and 17.
            if (area < 110) load(13 + tens);
            return;
    }
}

// load_scene_kind_module() -> 1 when a module file went into the load area
ZEPHR_FUNC void func_801256C4_504DD4(uint8_t* rdram, zephr_context* ctx) {
    // The kind is taken from the record and not looked up by area, so it is the one
    // load_area_overlays stored last.
    const uint16_t kind = load_u16(rdram, state + ms::scene_kind);
    GuestFrame frame(ctx, 0x18);
    if (kind >= 100 && kind <= 127) {
        module_into_load_area(rdram, ctx, 0x4000, 100);
        return return_s32(ctx, 1);
    }
    // Kind 17 is listed here though its overlay is file 24 alone. Kinds in neither test return 0
    // and leave the load area untouched.
    if (kind == 4 || kind == 5 || kind == 10 || kind == 11 || kind == 15 || kind == 17) {
        module_into_load_area(rdram, ctx, 0x1A000, 56);
        return return_s32(ctx, 1);
    }
    return_s32(ctx, 0);
}
