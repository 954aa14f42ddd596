// The trigger tasks (and the placed objects' bank wait): the bank wait, the one-time build by trigger type, the flag trigger that sets its game flag once the player comes
// near, and the environment zone that overrides two environment values and
// the scene colour's alpha while it exists and the override is not suspended.
#include "placed_objects.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/placed_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace gs = velquora::section11::game_state;
namespace spawn = velquora::section11::placed_spawn;
namespace pt = velquora::section11::placed_task;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace obj = velquora::kernel::game_object;
namespace g = velquora::globals;
namespace placed = velquora::section11::placed;
constexpr uint32_t state = gs::address;

// What the build writes.
constexpr uint32_t types_with_a_build = 0x05000000;  // type words from here build nothing
constexpr uint16_t marker_resource = 0x73;
constexpr uint32_t marker_model = 0x03000210;
constexpr uint32_t kind_resource = 0x00, kind_scale = 0x18;
constexpr uint32_t kind_render_word = 0x24, kind_model = 0x28, kind_display_data = 0x30, kind_colour_2 = 0x4C;
constexpr uint32_t body_model_entry = 2, body_collision_entry = 3;
constexpr uint32_t body_render_mode = 0x13;
constexpr uint32_t body_task_flags = 0xC00;  // collidable and 0x400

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

uint32_t create_object(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    return placed::create_task_object(rdram, ctx, task, g::object_b_descriptor);
}
uint32_t kind_of(const uint8_t* rdram, uint32_t object) { return placed::small_kind_of(rdram, object); }

// The hidden marker of the flag trigger (with its radius) and of talk point C.
void build_hidden_marker(uint8_t* rdram, zephr_context* ctx, uint32_t task, bool flag_trigger) {
    const uint32_t object = create_object(rdram, ctx, task);
    const uint32_t k = kind_of(rdram, object);
    if (missing(k)) return;  // a failed creation: nothing to place, the handler still follows
    store_u16(rdram, k + kind_resource, marker_resource);
    store_u32(rdram, k + kind_model, marker_model);
    if (flag_trigger) {
        const uint16_t radius = load_u16(rdram, spawn_record_of(rdram, task) + spawn::trigger_radius);
        store_u16(rdram, task + pt::trigger_radius, radius);
        for (uint32_t axis = 0; axis < 3; ++axis)
            store_f32(rdram, k + kind_scale + 4 * axis, static_cast<float>(radius));
        store_u32(rdram, k + kind_display_data, g::render_setup_1);
    }
    call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, task, 0u);
    store_u8(rdram, object + obj::visible, 0);
}

// The visible, collidable body of talk points A and B.
void build_body(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    const uint32_t object = create_object(rdram, ctx, task);
    const uint32_t k = kind_of(rdram, object);
    if (missing(k)) return;
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry_by_type, task, 0u, body_model_entry);
    store_u32(rdram, k + kind_render_word, body_render_mode);
    store_u32(rdram, k + kind_display_data, static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_object_render_setup, object)));
    copy_guest_bytes(rdram, k + kind_colour_2, state + gs::scene_colour, 4);
    call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, task, 0u);
    store_u32(rdram, task + pt::work_flags, load_u32(rdram, task + pt::work_flags) | body_task_flags);
    placed::bind_collision_entry(rdram, ctx, task, body_collision_entry);
    placed::copy_collision_pose(rdram, task, k);
}

// The bank wait of placed objects and triggers: the build handler once the
// task's bank is loaded (retired through the common handler), else again next frame.
void build_once_bank_is_loaded(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t build) {
    if (call_guest(rdram, ctx, s11::load_task_bank, task, s11::retire_task_handler_address) != 1) return;
    call_guest(rdram, ctx, s6::set_task_handler, task, build);
}

}  // namespace

// placed_object_load_bank(task, objects): waits for the task's bank, then builds the placed object.
ZEPHR_FUNC void func_80133AC0_5131D0(uint8_t* rdram, zephr_context* ctx) {
    build_once_bank_is_loaded(rdram, ctx, arg_u32(ctx, 0), s11::spawn_placed_object_address);
}

// trigger_object_load_bank(task, objects): waits for the task's bank, then builds the trigger.
ZEPHR_FUNC void func_80135980_515090(uint8_t* rdram, zephr_context* ctx) {
    build_once_bank_is_loaded(rdram, ctx, arg_u32(ctx, 0), s11::spawn_trigger_object_address);
}

// spawn_trigger_object(task, objects): builds what the trigger type needs and
// installs its handler; type words from 0x05000000 build nothing and idle.
ZEPHR_FUNC void func_801359C0_5150D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t word = load_u32(rdram, spawn_record_of(rdram, task) + spawn::type_word);
    uint32_t next = s11::trigger_object_idle_address;
    if (word < types_with_a_build) {
        switch (word >> 24) {
        case 0:
            build_hidden_marker(rdram, ctx, task, true);
            next = s11::flag_trigger_wait_address;
            break;
        case 1:
            build_body(rdram, ctx, task);
            next = s11::talk_a_idle_address;
            break;
        case 2:
            build_hidden_marker(rdram, ctx, task, false);
            next = s11::talk_c_idle_address;
            break;
        case 3:
            build_body(rdram, ctx, task);
            next = s11::talk_b_idle_address;
            break;
        default:  // 4: the environment zone, restored when the task retires
            store_u32(rdram, task + pt::retire_handler, s11::env_zone_retire_address);
            next = s11::env_zone_apply_address;
            break;
        }
    }
    call_guest(rdram, ctx, s6::set_task_handler, task, next);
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
