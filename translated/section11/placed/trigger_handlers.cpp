// The per-frame handlers of the trigger tasks: the bank wait before the
// build, the flag trigger that sets its game flag once the player comes
// near, and the environment zone that overrides two environment values and
// the scene colour's alpha while it exists and the override is not suspended.
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section11/game_state.h"
#include "velquora/section11/placed_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace gs = velquora::section11::game_state;
namespace spawn = velquora::section11::placed_spawn;
namespace pt = velquora::section11::placed_task;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
constexpr uint32_t state = gs::address;

// The two environment floats, their saved defaults, the alpha and its default.
constexpr uint32_t env_value_1 = 0x29C, env_value_2 = 0x2A0;
constexpr uint32_t env_default_1 = 0x2A4, env_default_2 = 0x2A8;
constexpr uint32_t scene_alpha = gs::scene_colour + 3, scene_alpha_default = 0xF48;
constexpr uint32_t zone_hold_request = 0x110;  // u16: 1 stops re-applying the zone

uint32_t spawn_record_of(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + pt::spawn_record); }

bool override_suspended(uint8_t* rdram, zephr_context* ctx) {
    return call_guest(rdram, ctx, s11::get_state_bit_435) != 0;
}

void restore_environment(uint8_t* rdram) {
    store_u32(rdram, state + env_value_1, load_u32(rdram, state + env_default_1));
    store_u32(rdram, state + env_value_2, load_u32(rdram, state + env_default_2));
    store_u8(rdram, state + scene_alpha, load_u8(rdram, state + scene_alpha_default));
}

// An unsigned word as a float: 2^31 and above stay positive.
float unsigned_to_float(uint32_t value) { return static_cast<float>(value); }

}  // namespace

// trigger_object_load_bank(task, objects): waits for the task's bank, then builds.
ZEPHR_FUNC void func_80135980_515090(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (call_guest(rdram, ctx, s11::load_task_bank, task, s11::retire_task_handler_address) != 1) return;
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::spawn_trigger_object_address);
}

// trigger_object_idle(task, objects): nothing.
ZEPHR_FUNC void func_80135DD8_5154E8(uint8_t*, zephr_context*) {}

// flag_trigger_wait(task, objects): the player within 10 x +0x90 units sets flag R+0x14, once.
ZEPHR_FUNC void func_80135DE4_5154F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const float radius = static_cast<float>(10 * static_cast<int32_t>(load_u16(rdram, task + pt::trigger_radius)));
    if (call_guest(rdram, ctx, s11::task_near_player_3d, task, radius) == 0) return;
    call_guest(rdram, ctx, s11::game_flag_set, uint32_t{load_u16(rdram, spawn_record_of(rdram, task) + spawn::flag_id)});
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::flag_trigger_done_address);
}

// flag_trigger_done(task, objects): nothing.
ZEPHR_FUNC void func_80135E54_515564(uint8_t*, zephr_context*) {}

// env_zone_apply(task, objects): the zone's alpha and values every frame; the
// defaults while the override is suspended; holds once +0x110 is 1.
ZEPHR_FUNC void func_80136CA8_5163B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (override_suspended(rdram, ctx)) return restore_environment(rdram);
    const uint32_t r = spawn_record_of(rdram, task);
    store_u8(rdram, state + scene_alpha, load_u8(rdram, r + spawn::byte_11));
    store_f32(rdram, state + env_value_1, unsigned_to_float(load_u32(rdram, r + spawn::env_value_1)));
    store_f32(rdram, state + env_value_2, unsigned_to_float(load_u32(rdram, r + spawn::env_value_2)));
    if (load_u16(rdram, state + zone_hold_request) == 1)
        call_guest(rdram, ctx, s6::set_task_handler, task, s11::env_zone_hold_address);
}

// env_zone_hold(task, objects): only the defaults while the override is suspended.
ZEPHR_FUNC void func_80136D7C_51648C(uint8_t* rdram, zephr_context* ctx) {
    if (override_suspended(rdram, ctx)) restore_environment(rdram);
}

// env_zone_retire(task, objects): the defaults back, then the task ends.
ZEPHR_FUNC void func_80136DC4_5164D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    restore_environment(rdram);
    call_guest(rdram, ctx, s6::destroy_task, task);
}
