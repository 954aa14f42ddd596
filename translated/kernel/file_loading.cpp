// The loading glue around the file loader: a file loaded at the load area, at
// the running load cursor, into a heap block or at a given address, and
// registered in the resource table under its file id; and the queued load
// requests that the frame routine works off, each file followed by its group.
#include "file_table_access.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

using namespace velquora::kernel;
namespace s6 = velquora::section_6;

using files::load_file;

// A load area or cursor of 0 names no memory: a file loaded there would be
// written through a null address, so such a load is not made and answers 0.
constexpr bool no_destination(uint32_t address) { return address == 0; }

uint32_t slot_address(uint32_t index) { return load_requests::slots + 4 * index; }

bool resource_table_full(uint8_t* rdram, zephr_context* ctx) {
    const int32_t slot = call_guest(rdram, ctx, s6::find_free_resource_slot);
    return call_guest(rdram, ctx, s6::get_resource_tag, static_cast<uint32_t>(slot)) != 0;
}

bool resource_registered(uint8_t* rdram, zephr_context* ctx, uint16_t tag) {
    return call_guest(rdram, ctx, s6::find_resource_slot, uint32_t{tag}) != -1;
}

// Loads the entry's file by its destination word; 0 when it was not loaded.
uint32_t load_requested_file(uint8_t* rdram, zephr_context* ctx, uint32_t id, uint32_t destination) {
    if (destination == load_requests::to_heap) return call_guest(rdram, ctx, s6::load_file_to_heap, id);
    if (destination == load_requests::to_load_area) return call_guest(rdram, ctx, s6::load_file_to_load_area, id);
    return call_guest(rdram, ctx, s6::load_file_as_resource, id, destination);
}

// Works off one list until its last entry or a full resource table.
void process_list(uint8_t* rdram, zephr_context* ctx, uint32_t entry) {
    for (;; entry += load_requests::entry_size) {
        if (resource_table_full(rdram, ctx)) return;
        const uint32_t file = load_u32(rdram, entry + load_requests::entry_file);
        const uint16_t tag = static_cast<uint16_t>(file);
        if (!resource_registered(rdram, ctx, tag)) {
            const uint32_t address = load_requested_file(rdram, ctx, file & load_requests::file_id_mask,
                                                         load_u32(rdram, entry + load_requests::entry_destination));
            // A file that did not load (no heap block, no such id) has no
            // image to place its group in.
            if (address != 0) call_guest(rdram, ctx, s6::load_file_group, uint32_t{tag}, address);
        }
        if ((file & load_requests::last_entry_bit) != 0) return;
    }
}

// Loads file a0 at the address in `word` aligned up to 8 and answers that
// address; the word moves to the end of the file's RAM image when `advance`.
void load_at_word(uint8_t* rdram, zephr_context* ctx, uint32_t word, bool advance) {
    const uint32_t id = static_cast<uint32_t>(ctx->r4);
    const uint32_t address = load_u32(rdram, word);
    if (no_destination(address)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    const uint32_t destination = files::aligned_up(address, load_destinations::alignment);
    const int32_t end = call_guest(rdram, ctx, load_file, id, destination);
    if (advance) store_u32(rdram, word, static_cast<uint32_t>(end));
    return_s32(ctx, static_cast<int32_t>(destination));
}

}  // namespace

// queue_load_request(list)
ZEPHR_FUNC void func_80004310_004F10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t list = static_cast<uint32_t>(ctx->r4);
    const uint8_t next = load_u8(rdram, load_requests::next_slot);
    // The slots hold eight lists a frame; a ninth request is dropped rather
    // than written over the words that follow them.
    if (next >= load_requests::slot_count) return;
    store_u32(rdram, slot_address(next), list);
    store_u8(rdram, load_requests::next_slot, static_cast<uint8_t>(next + 1));
}

// process_load_requests()
ZEPHR_FUNC void func_8000433C_004F3C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x28);
    for (uint32_t i = 0; i < load_requests::slot_count; ++i) {
        const uint32_t list = load_u32(rdram, slot_address(i));
        if (list == 0) continue;
        process_list(rdram, ctx, list);
        store_u32(rdram, slot_address(i), 0);
    }
    store_u8(rdram, load_requests::next_slot, 0);
}

// load_file_to_load_area(id) -> the load address
ZEPHR_FUNC void func_80004484_005084(uint8_t* rdram, zephr_context* ctx) {
    load_at_word(rdram, ctx, load_destinations::load_area, false);
}

// load_file_at_cursor(id) -> the load address; the cursor moves past the file
ZEPHR_FUNC void func_800044BC_0050BC(uint8_t* rdram, zephr_context* ctx) {
    load_at_word(rdram, ctx, load_destinations::load_cursor, true);
}

// load_file_to_heap(id) -> the registered heap block, 0 when none
ZEPHR_FUNC void func_800045E8_0051E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = static_cast<uint32_t>(ctx->r4);
    if (!files::is_file_id(id)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    const uint32_t size = static_cast<uint32_t>(call_guest(rdram, ctx, s6::file_ram_size, id));
    const uint32_t block = static_cast<uint32_t>(call_guest(rdram, ctx, s6::heap_alloc, size));
    // An exhausted heap gives no block; nothing is loaded or registered.
    if (block == 0) return return_s32(ctx, 0);
    call_guest(rdram, ctx, load_file, id, block);
    call_guest(rdram, ctx, s6::add_resource, id & 0xFFFF, block);
    return_s32(ctx, static_cast<int32_t>(block));
}

// load_file_as_resource(id, destination) -> the destination
ZEPHR_FUNC void func_80004664_005264(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = static_cast<uint32_t>(ctx->r4);
    const uint32_t destination = static_cast<uint32_t>(ctx->r5);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::add_resource, id & 0xFFFF, destination);
    call_guest(rdram, ctx, load_file, id, destination);
    return_s32(ctx, static_cast<int32_t>(destination));
}
