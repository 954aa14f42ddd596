// Bank buffers: one resource of a bank loaded into a heap block that event
// code owns, and released again; and the small record routines beside them.
#include <cstdio>

#include "event_calls.h"
#include "vantrel/message_queues.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
namespace buf = velquora::section60::bank_buffer;

constexpr int32_t no_slot = -1;

}  // namespace

// release_bank_buffer(record) -> 1 when it held a block (released), else 0
ZEPHR_FUNC void func_801C25B0_6B5B20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const uint32_t block = load_u32(rdram, record + buf::address);
    if (missing(block)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::release_resource_by_file_address), load_u32(rdram, record + buf::file));
    call_guest(rdram, ctx, s6::heap_free, block);
    store_u32(rdram, record + buf::size, 0);
    store_u32(rdram, record + buf::address, 0);
    return_s32(ctx, 1);
}

// init_slot_records_24(n, records): words 0 and 1 := -1, words 3 and 4 := 0.
ZEPHR_FUNC void func_801C2608_6B5B78(uint8_t* rdram, zephr_context* ctx) {
    const int32_t n = arg_s32(ctx, 0);
    const uint32_t records = arg_u32(ctx, 1);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t at = records + 24 * static_cast<uint32_t>(i);
        store_u32(rdram, at + 0x0, 0xFFFFFFFF);
        store_u32(rdram, at + 0x4, 0xFFFFFFFF);
        store_u32(rdram, at + 0xC, 0);
        store_u32(rdram, at + 0x10, 0);
    }
}

// init_slot_records_12(n, records): every record {-1, 0, 0}.
ZEPHR_FUNC void func_801C26C4_6B5C34(uint8_t* rdram, zephr_context* ctx) {
    const int32_t n = arg_s32(ctx, 0);
    const uint32_t records = arg_u32(ctx, 1);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t at = records + 12 * static_cast<uint32_t>(i);
        store_u32(rdram, at + 0x0, 0xFFFFFFFF);
        store_u32(rdram, at + 0x4, 0);
        store_u32(rdram, at + 0x8, 0);
    }
}

// init_event_rumble()
ZEPHR_FUNC void func_801C276C_6B5CDC(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::rumble_pak_init_all);
}

// event_assert(condition, ...): a false condition is a fault of the event
// code; it is reported and the calling guest thread parks for good.
ZEPHR_FUNC void func_801C278C_6B5CFC(uint8_t* rdram, zephr_context* ctx) {
    if (arg_u32(ctx, 0) != 0) return;
    std::fprintf(stderr, "event code assertion failed (ra 0x%08X); the event's thread stops\n",
                 static_cast<uint32_t>(ctx->r31));
    std::fflush(stderr);
    vantrel::pause_self(rdram);
}

// load_bank_resource(bank, record, r) -> 1 when the file was loaded into a new block.
// A failed heap_alloc registers and loads nothing and answers as a refused load.
ZEPHR_FUNC void func_801C27BC_6B5D2C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t bank = arg_u32(ctx, 0), record = arg_u32(ctx, 1), r = arg_u32(ctx, 2);
    GuestFrame frame(ctx, 0x18);
    const uint32_t bank_record = load_u32(rdram, g::bank_table + 4 * bank);
    if (missing(bank_record)) return return_s32(ctx, 0);
    const uint32_t files = load_u32(rdram, bank_record);
    if (missing(files)) return return_s32(ctx, 0);
    const uint16_t file = load_u16(rdram, files + 2 * r);
    if (call_guest(rdram, ctx, s6::find_resource_slot, static_cast<uint32_t>(file)) != no_slot) return return_s32(ctx, 0);
    const uint32_t size = load_u32(rdram, record + buf::size);
    if (file == 0 || size == 0) return return_s32(ctx, 0);
    const uint32_t block = static_cast<uint32_t>(call_guest(rdram, ctx, s6::heap_alloc, size));
    if (missing(block)) return return_s32(ctx, 0);
    store_u32(rdram, record + buf::file, file);
    store_u32(rdram, record + buf::address, block);
    call_guest(rdram, ctx, s6::add_resource, static_cast<uint32_t>(file), block);
    call_guest(rdram, ctx, s6::load_file_group, static_cast<uint32_t>(file), block);
    return_s32(ctx, 1);
}

// release_resource_by_file(file) -> 1 when released or nothing to release (-1), else 0
ZEPHR_FUNC void func_801C288C_6B5DFC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t file = arg_u32(ctx, 0);
    if (file == 0xFFFFFFFF) return return_s32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    const int32_t slot = call_guest(rdram, ctx, s6::find_resource_slot, file & 0xFFFF);
    if (slot == no_slot) return return_s32(ctx, 0);
    return_s32(ctx, call_guest(rdram, ctx, s6::remove_resource_slot, slot) != -1 ? 1 : 0);
}

// ---- both resources of a bank, in the caller's record ----

namespace {

namespace res = velquora::section60::bank_resource_record;

// The bank's two file ids; false when the bank has no record.
bool bank_files(const uint8_t* rdram, uint32_t bank, uint16_t (&files)[2]) {
    const uint32_t bank_record = load_u32(rdram, g::bank_table + 4 * bank);
    if (missing(bank_record)) return false;
    const uint32_t ids = load_u32(rdram, bank_record);
    if (missing(ids)) return false;
    files[0] = load_u16(rdram, ids);
    files[1] = load_u16(rdram, ids + 2);
    return true;
}
void load_into(uint8_t* rdram, zephr_context* ctx, uint32_t bank, uint32_t record, uint32_t r) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::load_bank_resource_address), bank, record, r);
}

}  // namespace

// load_bank_resources(bank, record) -> 1: each resource that is not resident
// (and not file 0) loaded into its own block and noted in the record
ZEPHR_FUNC void func_801C2420_6B5990(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t bank = arg_u32(ctx, 0), record = arg_u32(ctx, 1);
    uint16_t files[2];
    if (!bank_files(rdram, bank, files)) return return_s32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    const uint32_t id_word[2] = {res::file_a, res::file_b}, address_word[2] = {res::address_a, res::address_b};
    for (int r = 0; r < 2; ++r) {
        const uint32_t id = files[r];
        if (call_guest(rdram, ctx, s60_function(s6::find_resource_slot_address), id) != no_slot || id == 0) continue;
        store_u32(rdram, record + id_word[r], id);
        const uint32_t address = static_cast<uint32_t>(call_guest(rdram, ctx, s60_function(s6::load_file_to_heap_address), id));
        store_u32(rdram, record + address_word[r], address);
        call_guest(rdram, ctx, s60_function(s6::load_file_group_address), id, address);
    }
    return_s32(ctx, 1);
}

// release_bank_resources(record) -> 1: what the record loaded is released once
ZEPHR_FUNC void func_801C250C_6B5A7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    const uint32_t id_word[2] = {res::file_a, res::file_b}, address_word[2] = {res::address_a, res::address_b};
    for (int r = 0; r < 2; ++r) {
        const uint32_t address = load_u32(rdram, record + address_word[r]);
        if (address == 0) continue;
        call_guest(rdram, ctx, s60_function(s60::release_resource_by_file_address), load_u32(rdram, record + id_word[r]));
        call_guest(rdram, ctx, s60_function(s6::heap_free_address), address);
        store_u32(rdram, record + address_word[r], 0);
    }
    return_s32(ctx, 1);
}

// load_bank_resource_into_buffer(bank, record) -> 1 when resource a was loaded
ZEPHR_FUNC void func_801C2570_6B5AE0(uint8_t* rdram, zephr_context* ctx) {
    load_into(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), 0);
}

// load_bank_resource1_into_buffer(bank, record) -> 1 when resource b was loaded
ZEPHR_FUNC void func_801C2590_6B5B00(uint8_t* rdram, zephr_context* ctx) {
    load_into(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), 1);
}
