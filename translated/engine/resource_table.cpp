// The resource table (tag -> address of a loaded resource), the load area
// taken from the top of the heap, and the reference-counted list of loaded
// files.
//
// Slot numbers are compared unsigned: a negative slot, like one of 256 or
// more, lies outside the table, so the getters answer the out-of-range values
// and the setters write nothing.
#include <cstdint>

#include "velquora/engine/resource_records.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

using namespace velquora::engine;
namespace s6 = velquora::section_6;
namespace rs = resource_slot;
namespace lf = loaded_files;

constexpr uint32_t slot_at(uint32_t slot) { return rs::table + rs::size * slot; }
constexpr bool in_table(uint32_t slot) { return slot < rs::count; }

uint16_t tag_of(const uint8_t* rdram, uint32_t slot) { return load_u16(rdram, slot_at(slot) + rs::tag); }
uint32_t address_of(const uint8_t* rdram, uint32_t slot) { return load_u32(rdram, slot_at(slot) + rs::address); }
void write_slot(uint8_t* rdram, uint32_t slot, uint16_t tag, uint32_t address) {
    store_u16(rdram, slot_at(slot) + rs::tag, tag);
    store_u32(rdram, slot_at(slot) + rs::address, address);
}

int32_t find_free_slot(uint8_t* rdram, zephr_context* ctx) { return call_guest(rdram, ctx, s6::find_free_resource_slot); }

// Frees the entries that `keep` does not keep, from slot 0 up; a freed entry's
// later slots move down, so the index stays.
template <typename Keep>
int32_t free_all_but(uint8_t* rdram, zephr_context* ctx, Keep keep) {
    int32_t result = 0;
    for (uint32_t i = 0;;) {
        if (find_free_slot(rdram, ctx) < static_cast<int32_t>(i)) break;
        const uint16_t tag = static_cast<uint16_t>(call_guest(rdram, ctx, s6::get_resource_tag, i));
        if (tag == rs::free_tag) break;
        if (keep(tag)) ++i;
        else result = call_guest(rdram, ctx, s6::free_resource, uint32_t{tag});
    }
    return result;
}

// The loaded-file list has 256 entries; the entry past the last one (where
// a full list keeps its terminating zero) reads as 0 and takes no writes, so
// a full list never reaches into the counts or beyond them.
uint16_t listed_id(const uint8_t* rdram, uint32_t i) { return i < lf::capacity ? load_u16(rdram, lf::ids + 2 * i) : 0; }
int16_t listed_count(const uint8_t* rdram, uint32_t i) { return i < lf::capacity ? load_s16(rdram, lf::counts + 2 * i) : 0; }
void set_entry(uint8_t* rdram, uint32_t i, uint16_t id, int16_t count) {
    if (i >= lf::capacity) return;
    store_u16(rdram, lf::ids + 2 * i, id);
    store_s16(rdram, lf::counts + 2 * i, count);
}
uint32_t listed_files(const uint8_t* rdram) { return load_u16(rdram, lf::count); }

// The first entry 0..n whose id matches: the listed id is read signed, so ids
// from 0x8000 up never match. Entry n holds 0.
int32_t find_listed(const uint8_t* rdram, uint16_t id) {
    const uint32_t n = listed_files(rdram);
    for (uint32_t i = 0; i <= n && i <= lf::capacity; ++i)
        if (static_cast<int32_t>(static_cast<int16_t>(listed_id(rdram, i))) == static_cast<int32_t>(id))
            return static_cast<int32_t>(i);
    return -1;
}

// A resource list entry's tag, and whether it is the list's last entry.
uint16_t list_tag(const uint8_t* rdram, uint32_t entry) {
    return static_cast<uint16_t>(load_u32(rdram, entry) & resource_list::tag_mask);
}
bool last_in_list(const uint8_t* rdram, uint32_t entry) {
    return (load_u32(rdram, entry) & resource_list::last_entry_bit) != 0;
}

}  // namespace

// ---- the table ------------------------------------------------------------------

// clear_resource_table(): tag 0 and address 0 in all 256 slots.
ZEPHR_FUNC void func_80016DF0_0179F0(uint8_t* rdram, zephr_context* ctx) {
    for (uint32_t i = 0; i < rs::count; ++i) {
        call_guest(rdram, ctx, s6::set_resource_tag, i, 0u);
        call_guest(rdram, ctx, s6::set_resource_address, i, 0u);
    }
}

// alloc_load_area(size) -> the new area, 0 when one exists already. When the
// heap has no block the word stays 0 and the table still gets (0xFFFE, 0).
ZEPHR_FUNC void func_80016E40_017A40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t size = arg_u32(ctx, 0);
    if (load_u32(rdram, load_area_pointer) != 0) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    const uint32_t area = static_cast<uint32_t>(call_guest(rdram, ctx, s6::heap_alloc_high, size));
    store_u32(rdram, load_area_pointer, area);
    call_guest(rdram, ctx, s6::add_resource, uint32_t{rs::load_area_tag}, area);
    call_guest(rdram, ctx, osInvalDCache_zephr, area, size);
    call_guest(rdram, ctx, osInvalICache_zephr, area, size);
    return_s32(ctx, static_cast<int32_t>(area));
}

// add_resource(u16 tag, address) -> 0 added, 1 table full. The slot that
// ends the list (free, or an end marker) moves up one place first.
ZEPHR_FUNC void func_80016EAC_017AAC(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t tag = static_cast<uint16_t>(arg_u32(ctx, 0));
    const uint32_t address = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    const int32_t s = find_free_slot(rdram, ctx);
    if (s >= static_cast<int32_t>(rs::full)) return return_s32(ctx, 1);
    const uint32_t slot = static_cast<uint32_t>(s);
    write_slot(rdram, slot + 1, tag_of(rdram, slot), address_of(rdram, slot));
    write_slot(rdram, slot, tag, address);
    return_s32(ctx, 0);
}

// add_resource_with_end(u16 tag, address, size) -> 0 added, 1 full; the new
// first free slot's address field holds address + size.
ZEPHR_FUNC void func_80016F34_017B34(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t tag = arg_u32(ctx, 0) & 0xFFFF;
    const uint32_t address = arg_u32(ctx, 1);
    const uint32_t size = arg_u32(ctx, 2);
    GuestFrame frame(ctx, 0x20);
    if (call_guest(rdram, ctx, s6::add_resource, tag, address) != 0) return return_s32(ctx, 1);
    const uint32_t free_slot = static_cast<uint32_t>(find_free_slot(rdram, ctx));
    call_guest(rdram, ctx, s6::set_resource_address, free_slot, address + size);
    return_s32(ctx, 0);
}

// find_free_resource_slot() -> the first slot with tag 0; 255 when an end
// marker comes first or no slot is free.
ZEPHR_FUNC void func_80016F90_017B90(uint8_t* rdram, zephr_context* ctx) {
    for (uint32_t i = 0; i < rs::count; ++i) {
        const uint16_t tag = tag_of(rdram, i);
        if (tag == rs::free_tag) return return_s32(ctx, static_cast<int32_t>(i));
        if (tag == rs::end_marker) break;
    }
    return_s32(ctx, static_cast<int32_t>(rs::full));
}

// get_resource_tag(slot) -> the u16 tag; 0xFFFF outside the table.
ZEPHR_FUNC void func_80017014_017C14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot = arg_u32(ctx, 0);
    return_s32(ctx, in_table(slot) ? tag_of(rdram, slot) : rs::end_marker);
}

// get_resource_slot_address(slot) -> the address; 0xFFFFFFFF outside the table.
ZEPHR_FUNC void func_8001703C_017C3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot = arg_u32(ctx, 0);
    return_s32(ctx, static_cast<int32_t>(in_table(slot) ? address_of(rdram, slot) : rs::end_marker_address));
}

// find_resource_slot(u16 tag) -> the first of all 256 slots carrying it, or -1.
ZEPHR_FUNC void func_80017064_017C64(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t tag = static_cast<uint16_t>(arg_u32(ctx, 0));
    for (uint32_t i = 0; i < rs::count; ++i)
        if (tag_of(rdram, i) == tag) return return_s32(ctx, static_cast<int32_t>(i));
    return_s32(ctx, -1);
}

// free_resource(u16 tag) -> heap_free's result, 0 when no slot carries it.
// The load-area word is not touched, even for the load area's own tag.
ZEPHR_FUNC void func_800170C8_017CC8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t tag = arg_u32(ctx, 0) & 0xFFFF;
    GuestFrame frame(ctx, 0x20);
    const int32_t slot = call_guest(rdram, ctx, s6::find_resource_slot, tag);
    if (slot == -1) return return_s32(ctx, 0);
    const uint32_t block = static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_resource_slot_address, slot));
    const int32_t result = call_guest(rdram, ctx, s6::heap_free, block);
    call_guest(rdram, ctx, s6::remove_resource_slot, slot);
    return_s32(ctx, result);
}

// remove_resource(u16 tag) -> 0; the block is not freed.
ZEPHR_FUNC void func_80017120_017D20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t tag = arg_u32(ctx, 0) & 0xFFFF;
    GuestFrame frame(ctx, 0x18);
    const int32_t slot = call_guest(rdram, ctx, s6::find_resource_slot, tag);
    if (slot != -1) call_guest(rdram, ctx, s6::remove_resource_slot, slot);
    return_s32(ctx, 0);
}

// free_listed_resources(list) -> the last free_resource result.
ZEPHR_FUNC void func_80017164_017D64(uint8_t* rdram, zephr_context* ctx) {
    uint32_t entry = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    int32_t result = 0;
    for (;; entry += resource_list::entry_size) {
        result = call_guest(rdram, ctx, s6::free_resource, uint32_t{list_tag(rdram, entry)});
        if (last_in_list(rdram, entry)) break;
    }
    return_s32(ctx, result);
}

// free_resources_except(u16 keep) -> the last free_resource result, 0 when none ran.
ZEPHR_FUNC void func_800171D0_017DD0(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t keep = static_cast<uint16_t>(arg_u32(ctx, 0));
    GuestFrame frame(ctx, 0x20);
    return_s32(ctx, free_all_but(rdram, ctx, [keep](uint16_t tag) { return tag == keep; }));
}

// free_unlisted_resources(list) -> as free_resources_except.
ZEPHR_FUNC void func_80017254_017E54(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t list = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    return_s32(ctx, free_all_but(rdram, ctx, [&](uint16_t tag) {
                   return call_guest(rdram, ctx, s6::resource_list_contains, uint32_t{tag}, list) == 0;
               }));
}

// free_load_area() -> the old area, or 0; the word is cleared either way.
ZEPHR_FUNC void func_800172F4_017EF4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t area = load_u32(rdram, load_area_pointer);
    GuestFrame frame(ctx, 0x20);
    if (area != 0) {
        const int32_t slot = call_guest(rdram, ctx, s6::find_resource_slot_by_address, area);
        if (slot != -1) call_guest(rdram, ctx, s6::remove_resource_slot, slot);
        call_guest(rdram, ctx, s6::heap_free, area);
    }
    store_u32(rdram, load_area_pointer, 0);
    return_s32(ctx, static_cast<int32_t>(area));
}

// remove_resource_by_address(address) -> the address, 0 when no slot holds it.
ZEPHR_FUNC void func_80017344_017F44(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t address = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    const int32_t slot = call_guest(rdram, ctx, s6::find_resource_slot_by_address, address);
    if (slot == -1) return return_s32(ctx, 0);
    call_guest(rdram, ctx, s6::remove_resource_slot, slot);
    return_s32(ctx, static_cast<int32_t>(address));
}

// set_resource_tag(slot, u16 tag) -> 0; -1 outside the table.
ZEPHR_FUNC void func_80017384_017F84(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot = arg_u32(ctx, 0);
    if (!in_table(slot)) return return_s32(ctx, -1);
    store_u16(rdram, slot_at(slot) + rs::tag, static_cast<uint16_t>(arg_u32(ctx, 1)));
    return_s32(ctx, 0);
}

// set_resource_address(slot, address) -> 0; -1 outside the table.
ZEPHR_FUNC void func_800173B8_017FB8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot = arg_u32(ctx, 0);
    if (!in_table(slot)) return return_s32(ctx, -1);
    store_u32(rdram, slot_at(slot) + rs::address, arg_u32(ctx, 1));
    return_s32(ctx, 0);
}

// remove_resource_slot(slot) -> 0; -1 outside the table or beyond the first
// free slot. Slots slot..f take their successors, read through the getters,
// so slot 255 takes the end marker that slot 256 reads as.
ZEPHR_FUNC void func_800173E4_017FE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot = arg_u32(ctx, 0);
    if (!in_table(slot)) return return_s32(ctx, -1);
    GuestFrame frame(ctx, 0x20);
    const uint32_t f = static_cast<uint32_t>(find_free_slot(rdram, ctx));
    if (f < slot) return return_s32(ctx, -1);
    for (uint32_t i = slot; i <= f; ++i) {
        const uint32_t tag = static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_resource_tag, i + 1)) & 0xFFFF;
        const uint32_t address = static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_resource_slot_address, i + 1));
        write_slot(rdram, i, static_cast<uint16_t>(tag), address);
    }
    return_s32(ctx, 0);
}

// resource_list_contains(u16 tag, list) -> 0 found, -1 not.
ZEPHR_FUNC void func_80017480_018080(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t tag = static_cast<uint16_t>(arg_u32(ctx, 0));
    for (uint32_t entry = arg_u32(ctx, 1);; entry += resource_list::entry_size) {
        if (list_tag(rdram, entry) == tag) return return_s32(ctx, 0);
        if (last_in_list(rdram, entry)) break;
    }
    return_s32(ctx, -1);
}

namespace {
void find_slot_by_address(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t address = arg_u32(ctx, 0);
    for (uint32_t i = 0; i < rs::count; ++i)
        if (address_of(rdram, i) == address) return return_s32(ctx, static_cast<int32_t>(i));
    return_s32(ctx, -1);
}
}  // namespace

// find_resource_slot_by_address(address) -> the first of all 256 slots holding it, or -1.
ZEPHR_FUNC void func_800174CC_0180CC(uint8_t* rdram, zephr_context* ctx) { find_slot_by_address(rdram, ctx); }

// ---- the loaded-file list -----------------------------------------------------

// register_loaded_file(u16 id, address) -> 1. The resource is added whatever
// add_resource answers; with 256 ids listed already the id is not listed.
ZEPHR_FUNC void func_8001752C_01812C(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t id = static_cast<uint16_t>(arg_u32(ctx, 0));
    const uint32_t address = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::add_resource, uint32_t{id}, address);
    const uint32_t n = listed_files(rdram);
    if (n < lf::capacity) {
        set_entry(rdram, n, id, static_cast<int16_t>(listed_count(rdram, n) + 1));
        store_u16(rdram, lf::count, static_cast<uint16_t>(n + 1));
    }
    return_s32(ctx, 1);
}

// add_file_reference(u16 id) -> 1 when listed (its count goes up), else 0.
ZEPHR_FUNC void func_80017594_018194(uint8_t* rdram, zephr_context* ctx) {
    const int32_t i = find_listed(rdram, static_cast<uint16_t>(arg_u32(ctx, 0)));
    if (i < 0) return return_s32(ctx, 0);
    const uint32_t at = static_cast<uint32_t>(i);
    set_entry(rdram, at, listed_id(rdram, at), static_cast<int16_t>(listed_count(rdram, at) + 1));
    return_s32(ctx, 1);
}

// release_all_files() -> 1: frees every listed file, last first, whatever its
// count, and empties the list.
ZEPHR_FUNC void func_80017608_018208(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    for (uint32_t n = listed_files(rdram); n != 0;) {
        --n;
        store_u16(rdram, lf::count, static_cast<uint16_t>(n));
        call_guest(rdram, ctx, s6::free_resource, uint32_t{listed_id(rdram, n)});
        set_entry(rdram, n, 0, 0);
    }
    store_u16(rdram, lf::count, 0);
    return_s32(ctx, 1);
}

// release_file(u16 id) -> 1 when listed, else 0. The count goes down; at zero
// the file is freed and the later entries (the zero entry n included) move
// down one place.
ZEPHR_FUNC void func_8001769C_01829C(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t id = static_cast<uint16_t>(arg_u32(ctx, 0));
    const int32_t found = find_listed(rdram, id);
    if (found < 0) return return_s32(ctx, 0);
    const uint32_t i = static_cast<uint32_t>(found);
    const int16_t count = static_cast<int16_t>(listed_count(rdram, i) - 1);
    set_entry(rdram, i, listed_id(rdram, i), count);
    if (count > 0) return return_s32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::free_resource, uint32_t{id});
    const uint32_t n = listed_files(rdram);
    for (uint32_t j = i; j < n; ++j) set_entry(rdram, j, listed_id(rdram, j + 1), listed_count(rdram, j + 1));
    set_entry(rdram, n, 0, 0);
    store_u16(rdram, lf::count, static_cast<uint16_t>(n - 1));
    return_s32(ctx, 1);
}

// resource_count() -> the number of entries: the first free slot.
ZEPHR_FUNC void func_800177BC_0183BC(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return_s32(ctx, find_free_slot(rdram, ctx));
}

// loaded_file_count_plus_one() -> n + 1.
ZEPHR_FUNC void func_800177F8_0183F8(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, static_cast<int32_t>(listed_files(rdram) + 1));
}

// heap_block_resource_slot(address): the same search as
// find_resource_slot_by_address, at its own address.
ZEPHR_FUNC void func_8001F5D0_0201D0(uint8_t* rdram, zephr_context* ctx) { find_slot_by_address(rdram, ctx); }
