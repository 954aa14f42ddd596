// The end of a task whose models come from a bank: the task goes at once and
// a small successor counts five frames down before it releases the bank's two
// files, so a task replacing it in the meantime finds them still resident.
// Every run keeps a pending subscene value alive for another frame.
#include "bank_files.h"
#include "velquora/section_011/descriptor_task.h"
#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/mode_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace ms = velquora::section11::mode_state;
namespace spawned = velquora::section11::spawned_task;
namespace globals = velquora::globals;

constexpr uint32_t state = velquora::section11::game_state::address;
constexpr int16_t release_countdown = 5;
constexpr uint32_t successor_layer = 3;

void keep_subscene_alive(uint8_t* rdram) { store_u8(rdram, state + ms::subscene_change_now, 1); }

void destroy_and_succeed(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint16_t type) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::destroy_task, t);
    if (type == 0) return;
    const uint32_t successor = velquora::section11::create_from_descriptor(
        rdram, ctx, frame, 0, globals::bank_release_descriptor, successor_layer);  // layer 3 names its own parent
    if (successor == 0) return;
    store_u16(rdram, successor + spawned::type, type);
    store_s16(rdram, successor + spawned::countdown, release_countdown);
}

void load_step(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    call_guest(rdram, ctx, s11::load_file_step, id);
}

}  // namespace

// retire_task_handler(task, objects)
ZEPHR_FUNC void func_80126EAC_5065BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    keep_subscene_alive(rdram);
    if (missing(t)) return;
    destroy_and_succeed(rdram, ctx, t, load_u16(rdram, t + spawned::type));
}

// release_bank_after_countdown(task, objects)
ZEPHR_FUNC void func_80126F4C_50665C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    keep_subscene_alive(rdram);
    if (missing(t)) return;
    const int16_t count = load_s16(rdram, t + spawned::countdown);
    if (count != 0) return store_s16(rdram, t + spawned::countdown, static_cast<int16_t>(count - 1));
    store_s16(rdram, t + spawned::countdown, -1);
    const velquora::section11::BankFiles files = velquora::section11::bank_files(rdram, load_u16(rdram, t + spawned::type));
    GuestFrame frame(ctx, 0x18);
    if (files.first != 0) call_guest(rdram, ctx, s11::release_resource_id, uint32_t{files.first});
    if (files.second != 0) call_guest(rdram, ctx, s11::release_resource_id, uint32_t{files.second});
    call_guest(rdram, ctx, s6::destroy_task, t);
}

// retire_actor_task_handler(task, objects): the actor slot goes first
ZEPHR_FUNC void func_80127014_506724(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    keep_subscene_alive(rdram);
    if (missing(t)) return;
    const uint16_t type = load_u16(rdram, t + spawned::type);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::release_actor_slot, t);
    }
    destroy_and_succeed(rdram, ctx, t, type);
}

// preload_bank_files(bank): the bank's first file, then the character banks' companion file
ZEPHR_FUNC void func_801276CC_506DDC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t bank = arg_u32(ctx, 0) & 0xFFF;
    GuestFrame frame(ctx, 0x18);
    load_step(rdram, ctx, velquora::section11::bank_files(rdram, bank).first);
    if (bank >= 41 && bank <= 45) load_step(rdram, ctx, 143);
    else if (bank == 283 || bank == 284) load_step(rdram, ctx, 248);
    else if (bank == 321 || bank == 322) load_step(rdram, ctx, 260);
}
