// Scripted actors: tasks of one kind that the scene modules drive through
// animation requests (a full animation, a timed request, or a timed request
// then the full animation), stop, or remove; and guarded accessors of their
// position, yaw, velocity and per-part values. A null, inactive or locked
// task refuses every request.
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/mode_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace globals = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace task_fields = velquora::kernel::game_task;
namespace object_fields = velquora::kernel::game_object;

// The scripted actor's fields of its task.
constexpr uint32_t work_flags = 0x2C;
constexpr uint32_t removal_counter = 0x3C;  // u16
constexpr uint32_t velocity = 0x40;         // 3 words
constexpr uint32_t model_record = 0x5C;
constexpr uint32_t linked_value = 0x72;     // u16
constexpr uint32_t task_routine = velquora::section11::spawned_task::retire_handler;  // armed by work flag 0x8000
constexpr uint32_t request_flags = 0x90;    // u8
constexpr uint32_t animation_mode = 0x91;   // u8
constexpr uint32_t spawn_argument = 0x92;   // u16
constexpr uint32_t frame_count = 0x94;      // u16
constexpr uint32_t request = 0x98;          // 3 words
constexpr uint8_t locked = 0x01, request_pending = 0x02;
constexpr uint32_t part_count = 0x0C;       // u16 of the model record
constexpr uint32_t removal_frames = 30;
constexpr uint32_t full_mask = 0x00FFFFFF;
constexpr uint32_t part_render_flag = 0x100;

bool accepts(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    return call_guest(rdram, ctx, s11::actor_accepts_requests, task) == 1;
}

uint32_t parts_of(const uint8_t* rdram, uint32_t task) {
    const uint32_t model = load_u32(rdram, task + model_record);
    return missing(model) ? 0 : load_u16(rdram, model + part_count);
}

// The kind record of the task's first object, read afresh; 0 when absent.
uint32_t first_record(const uint8_t* rdram, uint32_t task) {
    const uint32_t object = load_u32(rdram, task + task_fields::first_object);
    return missing(object) ? 0 : load_u32(rdram, object + object_fields::large_record);
}

void copy_words(uint8_t* rdram, uint32_t from, uint32_t to, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) store_u32(rdram, to + 4 * i, load_u32(rdram, from + 4 * i));
}

// A request of `mode` with the three words at `from` (and a frame count for the timed modes).
void start_request(uint8_t* rdram, zephr_context* ctx, uint8_t mode, bool timed) {
    const uint32_t task = arg_u32(ctx, 0), from = arg_u32(ctx, 1);
    const uint16_t frames = static_cast<uint16_t>(arg_u32(ctx, 2));
    GuestFrame frame(ctx, 0x18);
    if (!accepts(rdram, ctx, task)) return return_s32(ctx, 0);
    store_u8(rdram, task + animation_mode, mode);
    if (!timed) store_u8(rdram, task + request_flags, static_cast<uint8_t>(load_u8(rdram, task + request_flags) | request_pending));
    copy_words(rdram, from, task + request, 3);
    if (timed) store_u16(rdram, task + frame_count, frames);
    return_s32(ctx, 1);
}

// The timed request's call shared by modes 2 and 3: non-zero when it has run its frames.
int32_t play_timed(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t array) {
    return call_guest(rdram, ctx, s6::blend_model_animation, array, load_u32(rdram, task + model_record),
                      load_u32(rdram, task + request), load_u32(rdram, task + request + 4),
                      load_u32(rdram, task + request + 8), uint32_t{load_u16(rdram, task + frame_count)});
}

// A part's kind record after the shared object array has been refilled for
// `task`; 0 when the index is past the parts or the part has no record.
uint32_t part_record(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t index) {
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    const uint32_t object = load_u32(rdram, globals::task_object_array + 4 * index);
    return missing(object) ? 0 : load_u32(rdram, object + object_fields::large_record);
}

// Refills the shared object array for the task the walk is running.
void restore_walk_array(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, s6::collect_task_objects, load_u32(rdram, globals::task_walk_current));
}

}  // namespace

// spawn_task_from_table_83300(argument): a locked, idle, active task of the
// scripted actor's descriptor under the area root; the task or 0.
ZEPHR_FUNC void func_8015105C_53076C(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t argument = static_cast<uint16_t>(arg_u32(ctx, 0));
    uint32_t words[5];
    for (uint32_t i = 0; i < 5; ++i) words[i] = load_u32(rdram, globals::scripted_actor_descriptor + 4 * i);
    const uint32_t anchor = load_u32(rdram, gs::address + gs::area_root_task);
    GuestFrame frame(ctx, 0x20);
    const gpr task = call_guest_word(rdram, ctx, s11::create_task_from_descriptor, anchor, words[0], words[1], words[2],
                                     words[3], words[4], 1u);
    if (missing(task)) return return_s32(ctx, 0);
    call_guest(rdram, ctx, s6::set_task_flag1, task);
    store_u8(rdram, task + request_flags, locked);
    store_u8(rdram, task + animation_mode, 0);
    store_u32(rdram, task + work_flags, load_u32(rdram, task + work_flags) | 0x20);
    for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, task + velocity + 4 * i, 0.0f);
    store_u16(rdram, task + spawn_argument, argument);
    ctx->r2 = task;
}

// spawn_scripted_actor(task): an actor task whose first state is the set-up.
ZEPHR_FUNC void func_80150D70_530480(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_pausable, task);
    const uint32_t argument = missing(task) ? 0 : load_u16(rdram, task + spawn_argument);
    call_guest(rdram, ctx, s11::create_actor_task_default, task, argument, 0u, 3u, s11::actor_task_setup_address);
}

// actor_accepts_requests(task): active and not locked.
ZEPHR_FUNC void func_801517CC_530EDC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s6::task_flag1, task) != 1) return return_s32(ctx, 0);
    return_s32(ctx, (load_u8(rdram, task + request_flags) & locked) == 0 ? 1 : 0);
}

// actor_animation_running(task): a task that refuses counts as busy.
ZEPHR_FUNC void func_80151790_530EA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (!accepts(rdram, ctx, task)) return return_s32(ctx, 1);
    return_s32(ctx, load_u8(rdram, task + animation_mode) != 0 ? 1 : 0);
}

// actor_play_animation(task, request): the full animation.
ZEPHR_FUNC void func_8015115C_53086C(uint8_t* rdram, zephr_context* ctx) { start_request(rdram, ctx, 1, false); }
// actor_play_animation_timed(task, request, frames)
ZEPHR_FUNC void func_801511C4_5308D4(uint8_t* rdram, zephr_context* ctx) { start_request(rdram, ctx, 2, true); }
// actor_play_animation_timed_then_full(task, request, frames)
ZEPHR_FUNC void func_8015122C_53093C(uint8_t* rdram, zephr_context* ctx) { start_request(rdram, ctx, 3, true); }

// actor_stop_animation(task)
ZEPHR_FUNC void func_80151294_5309A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (!accepts(rdram, ctx, task)) return return_s32(ctx, 0);
    store_u8(rdram, task + animation_mode, 0);
    return_s32(ctx, 1);
}

// actor_task_setup(task, objects): position, request and velocity cleared,
// every part's render word flagged, then the step runs the task.
ZEPHR_FUNC void func_80150DB4_5304C4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), array = arg_u32(ctx, 1);
    const uint32_t first = load_u32(rdram, array);
    const uint32_t record = missing(first) ? 0 : load_u32(rdram, first + object_fields::large_record);
    if (!missing(record))
        for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, record + 4 + 4 * i, 0);
    store_u8(rdram, task + request_flags, 0);
    store_u8(rdram, task + animation_mode, 0);
    for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, task + velocity + 4 * i, 0.0f);
    const uint32_t parts = parts_of(rdram, task);
    for (uint32_t i = 0; i < parts; ++i) {
        const uint32_t object = load_u32(rdram, array + 4 * i);
        const uint32_t r = missing(object) ? 0 : load_u32(rdram, object + object_fields::large_record);
        if (!missing(r)) store_u32(rdram, r + 0x24, load_u32(rdram, r + 0x24) | part_render_flag);
    }
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::actor_task_step_address);
}

// actor_task_step(task, objects): the animation mode's handler from the
// table, through get_function; a finished animation leaves mode 0.
ZEPHR_FUNC void func_80150E60_530570(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), array = arg_u32(ctx, 1);
    const uint32_t handler = load_u32(rdram, globals::actor_mode_handlers + 4 * load_u8(rdram, task + animation_mode));
    if (handler == 0) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    const int32_t result = call_guest(rdram, ctx, LOOKUP_FUNC(guest_word(handler)), task, array);
    if (result == 0) store_u8(rdram, task + animation_mode, 0);
    return_s32(ctx, result);
}

// anim_step_full(task, objects): the request applied to every part once,
// then the model's animation stepped until it finishes.
ZEPHR_FUNC void func_80150EE4_5305F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), array = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (load_u8(rdram, task + request_flags) & request_pending) {
        call_guest(rdram, ctx, s11::set_objects_vec5c_by_mask, array, load_u32(rdram, task + request),
                   load_u32(rdram, task + request + 4), load_u32(rdram, task + request + 8), full_mask);
        store_u8(rdram, task + request_flags, static_cast<uint8_t>(load_u8(rdram, task + request_flags) & 0xFD));
    }
    if (call_guest(rdram, ctx, s6::animate_model, array, load_u32(rdram, task + model_record)) != 0) {
        store_u8(rdram, task + animation_mode, 0);
        return return_s32(ctx, 0);
    }
    return_s32(ctx, 1);
}

// anim_step_timed(task, objects): the timed request until its frames have run.
ZEPHR_FUNC void func_80150F7C_53068C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), array = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    if (play_timed(rdram, ctx, task, array) != 0) {
        store_u8(rdram, task + animation_mode, 0);
        return return_s32(ctx, 0);
    }
    return_s32(ctx, 1);
}

// anim_step_timed_then_full(task, objects): the timed request, then the same
// request as a full animation from the next frame.
ZEPHR_FUNC void func_80150FE8_5306F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), array = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    if (play_timed(rdram, ctx, task, array) != 0) {
        store_u8(rdram, task + animation_mode, 1);
        store_u8(rdram, task + request_flags, static_cast<uint8_t>(load_u8(rdram, task + request_flags) | request_pending));
    }
    return_s32(ctx, 1);
}

// start_task_removal(task): the countdown runs the active task.
ZEPHR_FUNC void func_80151114_530824(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s6::task_flag1, task) != 1) return return_s32(ctx, 0);
    store_u16(rdram, task + removal_counter, 0);
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::task_removal_countdown_address);
    return_s32(ctx, 1);
}

// task_removal_countdown(task): destroyed on the 31st frame.
ZEPHR_FUNC void func_80150EA8_5305B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t counted = load_u16(rdram, task + removal_counter);
    store_u16(rdram, task + removal_counter, static_cast<uint16_t>(counted + 1));
    if (counted < removal_frames) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

// set_task_routine_8c(task, other): the release-and-respawn routine and the
// other task's linked value.
ZEPHR_FUNC void func_8015180C_530F1C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), other = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (missing(task) || call_guest(rdram, ctx, s6::task_flag1, task) != 1) return return_s32(ctx, 0);
    store_u32(rdram, task + work_flags, load_u32(rdram, task + work_flags) | 0x8000);
    store_u32(rdram, task + task_routine, s11::retire_task_handler_address);
    if (!missing(other)) store_u16(rdram, task + linked_value, load_u16(rdram, other + linked_value));
    return_s32(ctx, 1);
}

// set_task_position(task, x, y, z): raw words into the first object's record.
ZEPHR_FUNC void func_801512CC_5309DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t words[3] = {arg_u32(ctx, 1), arg_u32(ctx, 2), arg_u32(ctx, 3)};
    GuestFrame frame(ctx, 0x18);
    if (!accepts(rdram, ctx, task)) return return_s32(ctx, 0);
    for (uint32_t i = 0; i < 3; ++i)
        if (const uint32_t r = first_record(rdram, task); !missing(r)) store_u32(rdram, r + 4 + 4 * i, words[i]);
    return_s32(ctx, 1);
}

// get_task_position(task, out)
ZEPHR_FUNC void func_8015133C_530A4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), out = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (!accepts(rdram, ctx, task)) return return_s32(ctx, 0);
    for (uint32_t i = 0; i < 3; ++i)
        if (const uint32_t r = first_record(rdram, task); !missing(r)) store_u32(rdram, out + 4 * i, load_u32(rdram, r + 4 + 4 * i));
    return_s32(ctx, 1);
}

// add_task_position(task, dx, dy, dz): single-precision adds.
ZEPHR_FUNC void func_801513A8_530AB8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const float deltas[3] = {arg_word_f32(rdram, ctx, 1), arg_word_f32(rdram, ctx, 2), arg_word_f32(rdram, ctx, 3)};
    GuestFrame frame(ctx, 0x18);
    if (!accepts(rdram, ctx, task)) return return_s32(ctx, 0);
    for (uint32_t i = 0; i < 3; ++i)
        if (const uint32_t r = first_record(rdram, task); !missing(r))
            store_f32(rdram, r + 4 + 4 * i, load_f32(rdram, r + 4 + 4 * i) + deltas[i]);
    return_s32(ctx, 1);
}

// set_task_yaw(task, angle)
ZEPHR_FUNC void func_80151430_530B40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t angle = static_cast<uint16_t>(arg_u32(ctx, 1));
    GuestFrame frame(ctx, 0x18);
    if (!accepts(rdram, ctx, task)) return return_s32(ctx, 0);
    if (const uint32_t r = first_record(rdram, task); !missing(r)) store_u16(rdram, r + 0x12, angle);
    return_s32(ctx, 1);
}

// get_task_yaw(task): the yaw, or 0xFFFF refused.
ZEPHR_FUNC void func_80151478_530B88(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (!accepts(rdram, ctx, task)) return return_s32(ctx, 0xFFFF);
    const uint32_t r = first_record(rdram, task);
    return_s32(ctx, missing(r) ? 0 : load_u16(rdram, r + 0x12));
}

// add_task_yaw(task, step): the yaw turned by a signed step, 13-bit.
ZEPHR_FUNC void func_801514B0_530BC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int16_t step = static_cast<int16_t>(arg_u32(ctx, 1));
    GuestFrame frame(ctx, 0x18);
    if (!accepts(rdram, ctx, task)) return return_s32(ctx, 0);
    if (const uint32_t r = first_record(rdram, task); !missing(r))
        store_u16(rdram, r + 0x12, static_cast<uint16_t>((load_s16(rdram, r + 0x12) + step) & 0x1FFF));
    return_s32(ctx, 1);
}

// set_task_velocity(task, x, y, z) / get_task_velocity(task, out): raw words.
ZEPHR_FUNC void func_80151504_530C14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t words[3] = {arg_u32(ctx, 1), arg_u32(ctx, 2), arg_u32(ctx, 3)};
    GuestFrame frame(ctx, 0x18);
    if (!accepts(rdram, ctx, task)) return return_s32(ctx, 0);
    for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, task + velocity + 4 * i, words[i]);
    return_s32(ctx, 1);
}
ZEPHR_FUNC void func_8015155C_530C6C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), out = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (!accepts(rdram, ctx, task)) return return_s32(ctx, 0);
    copy_words(rdram, task + velocity, out, 3);
    return_s32(ctx, 1);
}

// set_task_object_alpha(task, part, alpha)
ZEPHR_FUNC void func_801515B0_530CC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), index = arg_u32(ctx, 1) & 0xFF;
    const uint8_t alpha = static_cast<uint8_t>(arg_u32(ctx, 2));
    GuestFrame frame(ctx, 0x18);
    if (!accepts(rdram, ctx, task) || index >= parts_of(rdram, task)) return return_s32(ctx, 0);
    if (const uint32_t r = part_record(rdram, ctx, task, index); !missing(r)) store_u8(rdram, r + 0x4B, alpha);
    restore_walk_array(rdram, ctx);
    return_s32(ctx, 1);
}

// get_task_object_alpha(task, part): the alpha, or 0xFFFF refused.
ZEPHR_FUNC void func_80151640_530D50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), index = arg_u32(ctx, 1) & 0xFF;
    GuestFrame frame(ctx, 0x18);
    if (!accepts(rdram, ctx, task) || index >= parts_of(rdram, task)) return return_s32(ctx, 0xFFFF);
    const uint32_t r = part_record(rdram, ctx, task, index);
    const uint8_t alpha = missing(r) ? 0 : load_u8(rdram, r + 0x4B);
    restore_walk_array(rdram, ctx);
    return_s32(ctx, alpha);
}

// get_task_object_count(task): the model's part count, or 0xFFFF refused.
ZEPHR_FUNC void func_801516CC_530DDC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (!accepts(rdram, ctx, task)) return return_s32(ctx, 0xFFFF);
    return_s32(ctx, static_cast<int32_t>(parts_of(rdram, task)));
}

// set_task_object_word30(task, part, word)
ZEPHR_FUNC void func_80151700_530E10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), index = arg_u32(ctx, 1) & 0xFF, word = arg_u32(ctx, 2);
    GuestFrame frame(ctx, 0x18);
    if (!accepts(rdram, ctx, task) || index >= parts_of(rdram, task)) return return_s32(ctx, 0);
    if (const uint32_t r = part_record(rdram, ctx, task, index); !missing(r)) store_u32(rdram, r + 0x30, word);
    restore_walk_array(rdram, ctx);
    return_s32(ctx, 1);
}
