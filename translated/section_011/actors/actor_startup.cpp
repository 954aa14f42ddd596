// An actor's first frame and its hand-over: the start-up handler builds the
// model, places the first object, sets the first faces, publishes the side's
// player object, gives every part its flag word and installs the running
// handler creation kept; the two hand-over handlers then send the actor into
// the fight overlay's handler or into the animation viewer.
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/actor_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/mode_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_020.h"
#include "velquora/section_data.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s20 = velquora::section_20;
namespace gs = velquora::section11::game_state;
namespace ar = velquora::section11::actor_record;
namespace at = velquora::section11::actor_type;
namespace spawn = velquora::section11::spawn_record;
namespace object = velquora::kernel::game_object;
namespace task_field = velquora::section11::actor_task;
namespace globals = velquora::globals;

// A new actor spends one call in the start-up handler, which turns the record and type data left
// by actor_records.cpp into a placed model. It then marks the task as started and replaces itself
// with the stored next handler. From there the default next handler chooses between fight and
// viewer by the record's model mode, while the fighter one always enters the fight. The object
// pointers and placed byte published on the way are what the handlers in actor_handlers.cpp wait
// for.
constexpr uint32_t state = gs::address;
constexpr uint32_t side_a_start = 0x198, side_a_yaw = 0x32, side_b_start = 0x111C, side_b_yaw = 0x1128;
constexpr uint32_t side_b_task = 0xEC, side_b_object = 0xF0, side_a_placed = 0xF5;
constexpr uint32_t side_a_started = 0x230, side_b_started = 0x231;
constexpr uint32_t fight_part_mask = 0xEFC;
// In hexadecimal this is 0xE7F: bits 0 to 6 and 9 to 11 are set, bits 7 and 8 are clear.
constexpr uint32_t fight_mask_value = 3711;
constexpr uint32_t part_flag_word = 0x6C;  // kind record u16
constexpr uint32_t face_model_entry = 0x04;
constexpr uint16_t type_with_gauge_face = 285;

uint32_t kind_record_of_part(const uint8_t* rdram, uint32_t parts, uint32_t i) {
    return load_u32(rdram, load_u32(rdram, parts + 4 * i) + object::large_record);
}

uint32_t first_object_of(const uint8_t* rdram, uint32_t task) {
    return missing(task) ? 0 : load_u32(rdram, task + velquora::kernel::game_task::first_object);
}

// combatant_fight_handler where the combat overlay is loaded now.
uint32_t fight_handler() {
    // Ask for this address at each use instead of keeping it, because it follows where the overlay
    // is loaded at that moment.
    return velquora::relocated_address(20, s20::link_address, s20::combatant_fight_handler_address);
}

// The fight hand-over's fields of the task and the saved part mask.
void enter_fight(uint8_t* rdram, uint32_t task) {
    store_u8(rdram, task + task_field::byte_3f, 0);
    store_u8(rdram, task + task_field::byte_4f, 1);
    // The same mask goes to the game state and the task. It replaces the task's mask, including
    // the bits publish_side had added.
    store_u32(rdram, state + fight_part_mask, fight_mask_value);
    store_u32(rdram, task + task_field::part_mask, fight_mask_value);
}

void place_first_object(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t parts, uint8_t side) {
    const uint32_t root = load_u32(rdram, parts);
    const uint32_t kind = missing(root) ? 0 : load_u32(rdram, root + object::large_record);
    // Without a root object or its large record nothing is placed and the placed byte stays as it
    // was, so player_think_handler may go no further than zeroing the midpoint.
    if (missing(kind)) return;
    if (side == 0) {
        for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, kind + 0x04 + 4 * i, load_u32(rdram, state + side_a_start + 4 * i));
        store_u16(rdram, kind + 0x12, load_u16(rdram, state + side_a_yaw));
        store_u8(rdram, state + side_a_placed, 1);
        return;
    }
    // Only side 1 in scene kind 10 uses the stored side B start; in scene kind 11 it goes on to
    // the placement flags below.
    if (side == 1 && load_u16(rdram, state + gs::scene_kind) == 10) {
        for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, kind + 0x04 + 4 * i, load_u32(rdram, state + side_b_start + 4 * i));
        // Side B's yaw is kept as a float, so it loses its fraction and is cut to 16 bits: 100.9
        // becomes 100 and -1.0 becomes 65535.
        store_u16(rdram, kind + 0x12, static_cast<uint16_t>(zephr::trunc_to_s32(load_f32(rdram, state + side_b_yaw))));
        return;
    }
    // These are the same four bits that chose the task at creation. Value 3 means a child placed
    // at its parent's spawn point, and 2 an owner placed from a spawn record. With other values
    // the object stays where the model builder left it.
    const uint8_t placement = load_u8(rdram, task + task_field::creation_flags) & 0x0F;
    if (placement == 3) call_guest(rdram, ctx, s11::place_object_at_parent_spawn, task, 0u);
    else if (placement == 2) call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, task, 0u);
    if (side == 2) store_u8(rdram, state + side_a_placed, 1);
}

void first_faces(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t record, uint32_t face) {
    // A type without a face record skips this step and keeps the timer value set at creation.
    if (face != 0) {
        call_guest(rdram, ctx, s11::set_task_model_address_40, task, uint32_t{load_u16(rdram, face)},
                   uint32_t{load_u16(rdram, face + face_model_entry)});
        store_u16(rdram, record + ar::face_timer, 1);
    }
    const uint16_t type = load_u16(rdram, record + ar::type_id);
    // The record holds the full 16-bit id, so only an exact 285 matches; 0x111D, which has the
    // same low 12 bits, does not. This runs after the general face and goes through the same call.
    if (type == type_with_gauge_face) {
        call_guest(rdram, ctx, s11::set_task_model_address_40, task, uint32_t{load_u16(rdram, globals::face_models_285)},
                   uint32_t{load_u16(rdram, globals::face_models_285 + face_model_entry)});
        store_u16(rdram, record + ar::speech_timer, 1);
    }
    if (type == 321 || type == 322) {
        call_guest(rdram, ctx, s11::set_task_model_address_44, task, uint32_t{load_u16(rdram, globals::face_models_321)},
                   uint32_t{load_u16(rdram, globals::face_models_321 + face_model_entry)});
        store_u16(rdram, record + ar::speech_timer, 1);
    }
}

// These are the kinds moving_scene accepts in actor_records.cpp, but kind 4 counts here without
// its extra game state test.
bool scene_kind_with_child(uint16_t kind) { return kind == 4 || kind == 5 || kind == 10 || kind == 11 || kind == 15; }

}  // namespace

// place_object_at_parent_spawn(task, index) -> the yaw: the object at the parent's spawn position.
ZEPHR_FUNC void func_8013B83C_51AF4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), index = arg_u32(ctx, 1);
    const uint32_t parent = load_u32(rdram, task + velquora::kernel::game_task::parent);
    const uint32_t record = missing(parent) ? 0 : load_u32(rdram, parent + velquora::section11::spawned_task::spawn_record);
    const uint32_t kind = load_u32(rdram, load_u32(rdram, globals::task_object_array + 4 * index) + object::large_record);
    // A return of 0 can mean that nothing was placed or that the yaw really is 0, so callers can't
    // tell the two apart.
    if (missing(record) || missing(kind)) return return_s32(ctx, 0);
    const uint32_t coords[3] = {spawn::x, spawn::y, spawn::z};
    // Spawn coordinates are signed tenths: a stored -125 becomes -12.5.
    for (uint32_t i = 0; i < 3; ++i)
        store_f32(rdram, kind + 0x04 + 4 * i, static_cast<float>(static_cast<double>(load_s16(rdram, record + coords[i])) / 10.0));
    const uint16_t yaw = load_u16(rdram, record + spawn::yaw);
    store_u16(rdram, kind + 0x12, yaw);
    return_s32(ctx, yaw);
}

// actor_init_handler(task, parts): the actor's one start-up frame.
ZEPHR_FUNC void func_8013B8E0_51AFF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), parts = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x28);
    const uint32_t record = load_u32(rdram, task + task_field::record);
    const uint16_t descriptor_value = load_u16(rdram, task + task_field::descriptor_value);
    const uint32_t type = at::record_address(static_cast<uint32_t>(
        call_guest(rdram, ctx, s11::find_actor_type_index, uint32_t{load_u16(rdram, task + task_field::type_id)})));

    // The part flags are not tied to a task, so they are cleared before this type's own are set.
    // All of this comes before the model is built.
    call_guest(rdram, ctx, s11::clear_part_flags);
    const uint8_t flag_kind = load_u8(rdram, type + at::part_flag_kind);
    // Kind 1 sets flag 6, kind 2 sets flags 19 and 6, and any other kind leaves them all clear.
    if (flag_kind == 1) {
        call_guest(rdram, ctx, s11::set_part_flag, 6u);
    } else if (flag_kind == 2) {
        call_guest(rdram, ctx, s11::set_part_flag, 19u);
        call_guest(rdram, ctx, s11::set_part_flag, 6u);
    }
    if (call_guest(rdram, ctx, s11::build_actor_model, task, record, load_u32(rdram, type + at::part_values),
                   uint32_t{descriptor_value}) != 0) {
        // The task goes; its actor slot stays taken.
        call_guest(rdram, ctx, s6::destroy_task, task);
        return;
    }

    const uint8_t side = load_u8(rdram, record + ar::side_kind);
    // Placement comes before the part points are built below, so that those points start from the
    // actor's real position.
    place_first_object(rdram, ctx, task, parts, side);
    first_faces(rdram, ctx, task, record, load_u32(rdram, type + at::face_record));

    if (side == 1 || side == 3) {
        // The object is looked up through the published side B task, giving 0 if that task is
        // missing. run_combat_hooks treats a 0 here as no second fighter.
        store_u32(rdram, state + side_b_object, first_object_of(rdram, load_u32(rdram, state + side_b_task)));
        store_u8(rdram, state + side_b_started, 1);
        call_guest(rdram, ctx, s11::build_task_part_points, task, 0u);
    } else if (side == 0 || side == 2) {
        store_u32(rdram, state + gs::player_object, first_object_of(rdram, load_u32(rdram, state + gs::character_task)));
        store_u8(rdram, state + side_a_started, 1);
    }

    const uint16_t count = load_u16(rdram, record + ar::part_count);
    // Sides 0 and 2 get bit 2, and all others, kind 4 included, get bit 4. A table word of 0x0001
    // is therefore stored as 0x0003 or 0x0005.
    const uint16_t side_bit = side == 0 || side == 2 ? 2 : 4;
    for (uint32_t i = 0; i < count; ++i)
        store_u16(rdram, kind_record_of_part(rdram, parts, i) + part_flag_word,
                  static_cast<uint16_t>(load_u16(rdram, globals::part_flag_word_table + 2 * i) | side_bit));

    store_u16(rdram, task + task_field::descriptor_value, 0);
    store_u8(rdram, task + task_field::started, 1);
    // The stored handler must be installed before the field is cleared on the next step, because
    // that field is then reused.
    call_guest(rdram, ctx, s6::set_task_handler, task, load_u32(rdram, task + task_field::next_handler));
    store_u32(rdram, task + task_field::next_handler, 0);
    // In these scene kinds the field now holds the result of creating a child task and is no
    // longer a handler address.
    if (scene_kind_with_child(load_u16(rdram, state + gs::scene_kind)))
        store_u32(rdram, task + task_field::next_handler,
                  static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, task, globals::field_actor_child_descriptor)));

    call_guest(rdram, ctx, s11::set_part19_values_from_table, task, parts, 0u);
    call_guest(rdram, ctx, s11::set_objects_vec5c_from_table, task, parts, 1u);
}

// actor_default_next_handler(task, parts): face mode 2, then the fight handler or the viewer.
ZEPHR_FUNC void func_8013BCD8_51B3E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    const uint32_t record = load_u32(rdram, task + task_field::record);
    store_u8(rdram, record + ar::face_mode, 2);
    uint32_t next = s11::animation_viewer_handler_address;
    // Only bits 12 and 13 count, and they must read exactly 1: 0x1000 and 0x1234 lead to the
    // fight, 0x3000 to the viewer.
    if ((load_u16(rdram, record + ar::model_mode) & 0x3000) == 0x1000) {
        next = fight_handler();
        // Another task also goes to the fight handler but keeps its own part mask, and the mask in
        // the game state isn't changed for it.
        if (load_u32(rdram, state + gs::character_task) == task) enter_fight(rdram, task);
    }
    call_guest(rdram, ctx, s6::set_task_handler, task, next);
}

// actor_fighter_next_handler(task, parts): straight into the fight handler.
ZEPHR_FUNC void func_8013BF54_51B664(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // There is no test for side A's task here, so this handler belongs only on a task that is
    // meant to own the shared fight mask.
    enter_fight(rdram, task);
    store_u32(rdram, task + task_field::work_flags, load_u32(rdram, task + task_field::work_flags) | task_field::moving_flags);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::update_task_part_points_address), task, 0u);
    // The handler is switched last, after the mask, flags and part points have been prepared for
    // it.
    call_guest(rdram, ctx, s6::set_task_handler, task, fight_handler());
}
