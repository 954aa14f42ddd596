// The game's budgeted file loader over the kernel's stepped transfers: one
// shared record at 0x8008D550, a step function that takes one file through
// its stages (resident? start the transfer, continue it), a wrapper that opens
// the loader for one file, and the request functions that tasks call once a
// frame until their files are resident. A frame lock and a single owner keep
// one requester streaming at a time.
#include "bank_files.h"
#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/mode_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace loader = velquora::section11::background_loader;
namespace ms = velquora::section11::mode_state;
namespace task = velquora::section11::spawned_task;
namespace spawn = velquora::section11::spawn_record;

constexpr uint32_t rec = loader::address;
constexpr uint32_t state = velquora::section11::game_state::address;

bool loader_open(const uint8_t* rdram) { return load_u8(rdram, rec + loader::open) != 0; }

bool resident(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    return call_guest(rdram, ctx, s6::find_resource_slot, id) != -1;
}

// The owner rule: another owner's unfinished load keeps everybody else out;
// the owner itself gets back in and gives the word up until it waits again.
bool owner_admits(uint8_t* rdram, uint32_t owner) {
    const uint32_t current = load_u32(rdram, state + ms::load_owner);
    if (current != 0 && current != owner) return false;
    if (current == owner) store_u32(rdram, state + ms::load_owner, 0);
    return true;
}

bool frame_locked(const uint8_t* rdram) { return load_u8(rdram, state + ms::scene_change_now) != 0; }

// The frame's byte count beyond the budget locks the rest of the frame.
bool budget_spent(uint8_t* rdram) {
    if (load_u32(rdram, rec + loader::frame_bytes) <= loader::frame_budget) return false;
    store_u8(rdram, state + ms::scene_change_now, 1);
    return true;
}

void wait_as_owner(uint8_t* rdram, uint32_t owner) {
    store_u8(rdram, state + ms::scene_change_now, 1);
    store_u32(rdram, state + ms::load_owner, owner);
}

bool budgeted(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    return call_guest(rdram, ctx, s11::load_file_budgeted, id, loader::frame_budget) == 1;
}

// The bank loaders' shared tail: the first file until it is in (the retire
// handler word marks it done), then the second, then the armed flag.
int32_t load_bank_of(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t handler, uint16_t mask, uint16_t type) {
    if (type == 0) {
        store_u32(rdram, t + task::retire_handler, handler);
        store_u16(rdram, t + task::subscene_mask, mask);
        store_u32(rdram, t + task::work_flags, load_u32(rdram, t + task::work_flags) | task::retire_armed);
        return 1;
    }
    if (frame_locked(rdram) || budget_spent(rdram)) return 0;
    store_u16(rdram, t + task::subscene_mask, mask);
    const velquora::section11::BankFiles files = velquora::section11::bank_files(rdram, type);
    if (load_u32(rdram, t + task::retire_handler) == 0) {
        if (files.first != 0 && !budgeted(rdram, ctx, files.first)) {
            wait_as_owner(rdram, t);
            return 0;
        }
        store_u32(rdram, t + task::retire_handler, handler);
    }
    if (files.second != 0 && !budgeted(rdram, ctx, files.second)) {
        wait_as_owner(rdram, t);
        return 0;
    }
    store_u32(rdram, t + task::work_flags, load_u32(rdram, t + task::work_flags) | task::retire_armed);
    return 1;
}

}  // namespace

// begin_background_loading(limit) -> 1 when the loader opened, 0 when it was open
ZEPHR_FUNC void func_80125774_504E84(uint8_t* rdram, zephr_context* ctx) {
    if (loader_open(rdram)) return return_s32(ctx, 0);
    store_u8(rdram, rec + loader::open, 1);
    store_u32(rdram, rec + loader::script_position, 0);
    store_u32(rdram, rec + loader::destination, 0);
    store_u8(rdram, rec + loader::transfer_started, 0);
    for (uint32_t i = 0; i < 4; ++i) store_u32(rdram, rec + loader::transfer_words + 4 * i, 0);
    store_u8(rdram, rec + loader::file_stage, 0);
    store_u8(rdram, rec + loader::script_resume, 0);
    store_u32(rdram, rec + loader::file_destination, 0);
    store_u8(rdram, rec + loader::byte_28, 0);
    store_u8(rdram, rec + loader::byte_4c, 0);
    store_u32(rdram, rec + loader::step_limit, arg_u32(ctx, 0));
    return_s32(ctx, 1);
}

// end_background_loading(): the record reset with limit 0 and closed
ZEPHR_FUNC void func_801257DC_504EEC(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    store_u8(rdram, rec + loader::open, 0);
    call_guest(rdram, ctx, s11::begin_background_loading, 0u);
    store_u8(rdram, rec + loader::open, 0);
}

// load_file_step(id) -> 1 just loaded, 2 resident, 0 not yet
ZEPHR_FUNC void func_80125808_504F18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = static_cast<uint16_t>(arg_u32(ctx, 0));
    GuestFrame frame(ctx, 0x18);
    if (!loader_open(rdram)) {
        if (id == 0 || resident(rdram, ctx, id)) return return_s32(ctx, 2);
        const uint32_t block = static_cast<uint32_t>(call_guest(rdram, ctx, s6::load_file_to_heap, id));
        store_u32(rdram, rec + loader::file_destination, block);
        // A heap that cannot hold the file gives no block: its group would
        // be loaded through address 0, so the file is reported not loaded.
        if (block == 0) return return_s32(ctx, 0);
        call_guest(rdram, ctx, s6::load_file_group, id, block);
        return return_s32(ctx, 1);
    }
    if (id == 0) return return_s32(ctx, 1);
    if (id > loader::last_file_id) return return_s32(ctx, 0);

    if (load_u8(rdram, rec + loader::file_stage) == 0) {
        if (resident(rdram, ctx, id)) return return_s32(ctx, 2);
        store_u32(rdram, rec + loader::destination, 0);
        store_u8(rdram, rec + loader::file_stage, 1);
    }
    if (load_u8(rdram, rec + loader::file_stage) == 1) {
        const bool into_load_area = load_u8(rdram, rec + loader::into_load_area) != 0;
        const uint32_t destination = static_cast<uint32_t>(
            call_guest(rdram, ctx, into_load_area ? s6::stream_file_to_load_area : s6::stream_file_to_heap, id));
        store_u32(rdram, rec + loader::file_destination, destination);
        if (destination == 0) {
            // No destination word means the transfer never started (no heap
            // block, no load area): the file's stages begin again next call.
            if (load_u32(rdram, rec + loader::destination) == 0) store_u8(rdram, rec + loader::file_stage, 0);
            return return_s32(ctx, 0);
        }
        store_u8(rdram, rec + loader::file_stage, 2);
    }
    const uint32_t destination = load_u32(rdram, rec + loader::file_destination);
    if (call_guest(rdram, ctx, s6::load_file_group_budgeted, id, destination) == 0) return return_s32(ctx, 0);
    store_u8(rdram, rec + loader::file_stage, 0);
    return_s32(ctx, 1);
}

// load_file_budgeted(id, limit) -> 1 resident, 0 call again next frame
ZEPHR_FUNC void func_801267B8_505EC8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = static_cast<uint16_t>(arg_u32(ctx, 0));
    const uint32_t limit = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (!loader_open(rdram)) call_guest(rdram, ctx, s11::begin_background_loading, limit);
    const int32_t r = call_guest(rdram, ctx, s11::load_file_step, id);
    if (r == 0) return return_s32(ctx, 0);
    if (r == 2) call_guest(rdram, ctx, s6::add_file_reference, id);
    call_guest(rdram, ctx, s11::end_background_loading);
    return_s32(ctx, 1);
}

// request_resource_load_checked(owner, id, into_load_area) -> 1 resident, else 0
ZEPHR_FUNC void func_80126A0C_50611C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    const uint32_t id = static_cast<uint16_t>(arg_u32(ctx, 1));
    const uint8_t into_load_area = static_cast<uint8_t>(arg_u32(ctx, 2));
    if (!owner_admits(rdram, owner) || frame_locked(rdram) || budget_spent(rdram)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (into_load_area != 0) store_u8(rdram, rec + loader::into_load_area, 1);
    const bool done = budgeted(rdram, ctx, id);
    store_u8(rdram, rec + loader::into_load_area, 0);
    if (done) return return_s32(ctx, 1);
    wait_as_owner(rdram, owner);
    return_s32(ctx, 0);
}

// set_task_type_and_load_bank(task, retire handler, mask, type) -> 1 ready, 0 waiting
ZEPHR_FUNC void func_80126B14_506224(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t handler = arg_u32(ctx, 1);
    const uint16_t mask = static_cast<uint16_t>(arg_u32(ctx, 2));
    const uint16_t type = static_cast<uint16_t>(arg_u32(ctx, 3));
    if (missing(t)) return return_s32(ctx, 0);
    store_u16(rdram, t + task::type, type);
    if (!owner_admits(rdram, t)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    return_s32(ctx, load_bank_of(rdram, ctx, t, handler, mask, type));
}

// load_task_bank(task, retire handler) -> 1 ready, 0 waiting
ZEPHR_FUNC void func_80126CC0_5063D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t handler = arg_u32(ctx, 1);
    if (missing(t)) return return_s32(ctx, 0);
    const uint32_t record = load_u32(rdram, t + task::spawn_record);
    const uint16_t mask = missing(record) ? 0 : load_u16(rdram, record + spawn::subscene_mask);
    if (mask == 0) return return_s32(ctx, 1);
    if (!owner_admits(rdram, t)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    return_s32(ctx, load_bank_of(rdram, ctx, t, handler, mask, load_u16(rdram, t + task::type)));
}

// release_resource_id(id) -> the reference drop's result
ZEPHR_FUNC void func_80126E88_506598(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return_s32(ctx, call_guest(rdram, ctx, s6::release_file, static_cast<uint16_t>(arg_u32(ctx, 0))));
}
