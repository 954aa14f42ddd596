// The placed object's interaction once it faces the player: the first or
// repeated animation, the camera framing, the spawn record's message and
// game flag, the one-time pick-up of item 39 with its reward display, then
// the fight (kind 2) or the turn back to the home yaw and the idle state;
// and the child task that loads the shown item's resource.
#include "placed_object.h"
#include "velquora/section_017.h"

using namespace velquora::section153;
using namespace velquora::section153::placed;

namespace {

namespace s17 = velquora::section_17;

constexpr uint32_t shown_item_id = 0x80389EE0, object_camera_framed = 0x80389EE1;  // module bytes
constexpr uint32_t message_table = 0x803884B8, item_loader_descriptor = 0x803884A4, reward_descriptor = 0x80388940;
constexpr uint32_t wait_message = 0x803768AC, turn_back = 0x803769FC, settle = 0x80376A80, start_fight = 0x80376ADC;
constexpr uint32_t idle = 0x803762E0;
constexpr uint32_t reward_item = 39;
constexpr int16_t pick_up_countdown = 90;

void show_message(uint8_t* rdram, zephr_context* ctx, uint32_t message, bool first) {
    set_state_u16(rdram, 0x352, first ? 1 : 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::start_message, message);
}
void set_flag(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::game_flag_set, flag);
}
void create_child(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t descriptor) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::create_task, task, module_address(descriptor));
}

}  // namespace

// placed_object_interact(task, objects): the animation, the framing, the message, the flag and the item
ZEPHR_FUNC void func_803764BC_7E8A1C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), sp = spawn_record(rdram, task);
    const uint8_t kind = load_u8(rdram, sp + spawn::kind);
    const uint16_t flag = load_u16(rdram, sp + spawn::flag);
    // Kind 1 tests its flag whatever the id; the others only a non-zero id.
    const bool flag_set = (kind == 1 || flag != 0) && game_flag(rdram, ctx, flag);
    const bool repeated = kind == 1 ? flag_set : (flag != 0 ? flag_set : load_s16(rdram, task + shown_once) != 0);
    if (step_by_table(rdram, ctx, task, objects, repeated ? 3 : 2, load_u8(rdram, sp + spawn::interact_selector)) == 1)
        return;
    store_u16(rdram, task + countdown, kind == 2 ? 30 : 1);
    {
        GuestFrame frame(ctx, 0x18);
        const int32_t framed = call_guest(rdram, ctx, s153::frame_object_with_camera, task, kind == 2 ? 1u : 0u);
        store_u8(rdram, module_address(object_camera_framed), static_cast<uint8_t>(framed));
    }
    const uint32_t message = load_u32(rdram, module_address(message_table) + 4u * load_u16(rdram, sp + spawn::message));
    if (kind == 1 && !flag_set) {
        show_message(rdram, ctx, message, true);
        set_flag(rdram, ctx, flag);
        store_u8(rdram, gs::address + 0x16, 1);
        {
            GuestFrame frame(ctx, 0x18);
            // The store selector is not set by this caller; it matters only in
            // the mode of game_state byte +0x3A0, so 0 is passed.
            call_guest(rdram, ctx, s11::add_item_count, reward_item, 1u, 0u);
        }
        store_u16(rdram, task + countdown, static_cast<uint16_t>(pick_up_countdown));
        store_u8(rdram, module_address(shown_item_id), reward_item);
        create_child(rdram, ctx, task, item_loader_descriptor);
    } else if (kind == 1 || flag_set) {
        show_message(rdram, ctx, message, false);
    } else if (flag != 0) {
        show_message(rdram, ctx, message, true);
        set_flag(rdram, ctx, flag);
    } else if (load_s16(rdram, task + shown_once) == 0) {
        show_message(rdram, ctx, message, true);
        store_u16(rdram, task + shown_once, 1);
    } else {
        show_message(rdram, ctx, message, false);
    }
    arm_blend(rdram, task);
    set_task_handler(rdram, ctx, task, wait_message);
}

// placed_object_wait_message(task, objects): the message closes, the reward, then the countdown
ZEPHR_FUNC void func_803768AC_7E8E0C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::animate_model, objects, model_of(rdram, task));
        if (call_guest(rdram, ctx, s6::message_idle) == 0) return;
    }
    arm_blend(rdram, task);
    const int16_t count = load_s16(rdram, task + countdown);
    if (count == pick_up_countdown) {
        const uint32_t r = task_object_record(rdram, task);
        const Point at = missing(r) ? Point{0.0f, 0.0f, 0.0f} : load_point(rdram, r + record::position);
        {
            GuestFrame frame(ctx, 0x20);
            call_guest(rdram, ctx, s153::request_item_reward, reward_item, at.x, widen_add(at.y, 14.0), at.z, 225.0f, 80.0f);
        }
        create_child(rdram, ctx, task, reward_descriptor);
    }
    if (count != 0) {
        store_u16(rdram, task + countdown, static_cast<uint16_t>(count - 1));
        return;
    }
    store_u16(rdram, task + countdown, 0xFFFF);
    if (load_u8(rdram, spawn_record(rdram, task) + spawn::kind) == 2) {
        // The singleton task belongs to the character-control overlay: with
        // another module over its address nothing is started.
        if (zephr_func_t* ensure = velquora::function_of_loaded_section(17, s17::ensure_overlay17_singleton_task_address)) {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, ensure);
        }
        return set_task_handler(rdram, ctx, task, start_fight);
    }
    if (load_u8(rdram, module_address(object_camera_framed)) != 0) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s153::camera_to_player_height, task);
    }
    set_task_handler(rdram, ctx, task, turn_back);
}

// placed_object_turn_back(task, objects): the turning animation, then the turn to the home yaw
ZEPHR_FUNC void func_803769FC_7E8F5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), sp = spawn_record(rdram, task);
    if (step_by_table(rdram, ctx, task, objects, 1, load_u8(rdram, sp + spawn::turn_selector)) == 1) return;
    int32_t arrived = 0;
    {
        GuestFrame frame(ctx, 0x18);
        arrived = call_guest(rdram, ctx, s11::turn_task_toward_yaw, task,
                             static_cast<int32_t>(load_s16(rdram, sp + spawn::home_yaw)), 128u);
    }
    if (arrived != 1) return;
    arm_blend(rdram, task);
    set_state_u16(rdram, 0x94, 2);
    set_task_handler(rdram, ctx, task, settle);
}

// placed_object_settle(task, objects): the last animation step, then idle again
ZEPHR_FUNC void func_80376A80_7E8FE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (step_by_table(rdram, ctx, task, objects, 0, load_u8(rdram, spawn_record(rdram, task) + spawn::turn_selector)) != 0)
        return;
    arm_blend(rdram, task);
    set_task_handler(rdram, ctx, task, idle);
}

// placed_object_start_fight(task): hands the task to the fight layer, retried until it takes it
ZEPHR_FUNC void func_80376ADC_7E903C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), sp = spawn_record(rdram, task);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s11::switch_to_overlay20_handler, task) == 0) return;
    set_state_u16(rdram, 0x194, 2);
    set_state_u16(rdram, 0x3A4, load_u16(rdram, sp + spawn::done_flag));
    call_guest(rdram, ctx, s11::set_game_state_word_3a2, uint32_t{load_u16(rdram, sp + spawn::fight)});
    call_guest(rdram, ctx, s6::play_sound_alt, 7u);
}

// item_model_loader_handler(task): loads the shown item's resource, then ends
ZEPHR_FUNC void func_80376B44_7E90A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    int32_t loaded = 0;
    {
        GuestFrame frame(ctx, 0x18);
        loaded = call_guest(rdram, ctx, s11::load_item_resource, uint32_t{load_u8(rdram, module_address(shown_item_id))});
    }
    if (loaded == 1) destroy_task(rdram, ctx, task);
}
