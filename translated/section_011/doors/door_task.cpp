// The door task: set-up from its spawn record (slot, models, collision
// data, arrival hook), the wait for the player, the watch (range, height
// band, activation with the camera hold, the walk point and the camera
// point), the scene request, the leave, the passage, the subscene request
// and the release of its slot.
#include <cstdint>

#include "door_access.h"
#include "velquora/section_017.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::section11::doors;
using namespace velquora::section11::doors::access;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace ds = door_state;
namespace dt = door_task;
namespace ty = door_type;
namespace sp = door_spawn;
namespace object = velquora::kernel::game_object;

// The values are numbers handed to hook and type_hook to choose a table, so the order matters.
// Five tables go through type_hook with the door; arrival_hooks is looked up with a byte from the
// spawn record.
enum HookTable : uint32_t { frame_hooks, leave_hooks, start_hooks, passage_hooks, passage_end_hooks, arrival_hooks };

constexpr uint32_t slot_total = 30;
constexpr uint32_t task_object_type = 0x36;  // u16 of the task: its object type, the bank's owner
constexpr uint32_t model_render_bit = 0x400;
constexpr uint32_t render_word_flag = 0x40000000;
constexpr uint32_t descriptor_key = 0x80000C00;
constexpr int16_t model_list_end = -1;

int32_t byte_3a0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::get_game_state_byte_3a0);
}

// The first model object's position and angles into the work area.
void copy_pose(uint8_t* rdram, uint32_t door) {
    // Position is three words and the angles three halfwords, copied as raw bits. Set-up copies
    // once after placing the models, and door_run_passage copies each frame before its hook runs,
    // so the copy then shows the pose before that frame's step.
    const uint32_t kind = first_model(rdram, door);
    if (missing(kind)) return;  // no model made: the pose stays
    for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, door + dt::pose + 4 * i, load_u32(rdram, kind + 0x04 + 4 * i));
    for (uint32_t i = 0; i < 3; ++i) store_u16(rdram, door + dt::angles + 2 * i, load_u16(rdram, kind + 0x10 + 2 * i));
}

// Marks the passage as running and fixes what later steps read: the slot, the side, the walk point
// and the camera point. It must finish before the next handler runs, since door_request_scene
// picks the area by side.
void activate(uint8_t* rdram, zephr_context* ctx, uint32_t door) {
    store_u8(rdram, state(ds::passage_flags), static_cast<uint8_t>(load_u8(rdram, state(ds::passage_flags)) | 1));
    store_u16(rdram, state(ds::active_slot), load_u8(rdram, door + dt::slot));
    store_f32(rdram, door + dt::hook_counter, 0.0f);
    // A door without hooks gets side 2, so door_request_scene asks for area B, and the camera
    // hold, the walk point and the camera point are left out.
    if (without_hooks(rdram, door)) {
        store_u8(rdram, door + dt::side, 2);
        return;
    }
    overlay14(rdram, ctx, s14::set_game_state_half_190_address, 2);
    overlay14(rdram, ctx, s14::set_game_state_half_18e_address, 1);
    overlay14(rdram, ctx, s14::save_current_combatant_part_mask_address);
    store_u8(rdram, door + dt::side, static_cast<uint8_t>(overlay14(rdram, ctx, s14::take_overlay14_action_result_address)));
    store_u8(rdram, door + dt::passage_state, 1);
    // Hold the camera where it is.
    const uint32_t camera = camera_record(rdram);
    const View eye = missing(camera) ? View{} : load_view(rdram, camera + 0x30);
    const View target = missing(camera) ? View{} : load_view(rdram, camera + 0x3C);
    door_goal(rdram, ctx, g::door_camera_hold_tag, 1260, door, 0, 1, 0.0f, eye, 0.0f, target);
    store_u32(rdram, g::door_camera_busy, 1);

    const uint32_t kind = first_model(rdram, door);
    if (missing(kind)) return;  // no model: no walk point and no camera point
    int32_t a = load_s16(rdram, kind + 0x12);
    // Side 1 turns the yaw by half a circle so that the points fall on the far side of the door;
    // the message chain makes the opposite choice to reach the near side. The mask keeps 13 bits:
    // 0x1800 + 0x1000 is 0x2800, which becomes 0x0800.
    if (load_u8(rdram, door + dt::side) == 1) a = (a + 4096) & 0x1FFF;
    const float depth = type_f(rdram, door, ty::depth);
    const float s = sin13(rdram, ctx, a), c = cos13(rdram, ctx, a);
    // Half the depth reaches the door's face and 22 units more go beyond it: at depth 10 the walk
    // point lies 27 units from the model's position.
    const float reach = 0.5f * depth + 22.0f;
    const float wx = load_f32(rdram, kind + 0x04) + s * reach;
    const float wz = load_f32(rdram, kind + 0x0C) + c * reach;
    store_f32(rdram, state(ds::walk_point), wx);
    store_f32(rdram, state(ds::walk_point) + 4, load_f32(rdram, kind + 0x08));
    store_f32(rdram, state(ds::walk_point) + 8, wz);
    const uint32_t player = player_record(rdram);
    if (!missing(player)) {
        GuestFrame frame(ctx, 0x18);
        const int32_t turn = call_guest(rdram, ctx, s6::atan2_13bit, wx - load_f32(rdram, player + 0x04),
                                        wz - load_f32(rdram, player + 0x0C));
        store_u16(rdram, player + 0x12, static_cast<uint16_t>(turn));
    }
    // The camera point lies in the same direction but is measured from the spawn point, which the
    // moving leaves do not change. At depth 10 the distance is 10 plus an offset read separately
    // for x and for z; the height is 17 above the spawn point.
    const double half = 0.5 * static_cast<double>(depth) + 5.0;
    const double k1 = load_f64(rdram, g::door_camera_offset_x), k2 = load_f64(rdram, g::door_camera_offset_z);
    store_f32(rdram, state(ds::camera_point),
              static_cast<float>(spawn_tenth(rdram, door, sp::x) + static_cast<double>(s) * (half + k1)));
    store_f32(rdram, state(ds::camera_point) + 4, static_cast<float>(spawn_tenth(rdram, door, sp::y) + 17.0));
    store_f32(rdram, state(ds::camera_point) + 8,
              static_cast<float>(spawn_tenth(rdram, door, sp::z) + static_cast<double>(c) * (half + k2)));
}

}  // namespace

// door_task_setup(door, objects)
ZEPHR_FUNC void func_8014C2B0_52B9C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x30);
    // A 0 ends the call before any of the door's fields are filled in here and without choosing a
    // next handler, so no slot is taken and no model is made.
    if (call_guest(rdram, ctx, s11::load_task_bank, door, s11::door_release_address) == 0) return;
    call_guest(rdram, ctx, s6::set_task_flag2, door);
    const uint32_t spawn = load_u32(rdram, door + dt::spawn);
    store_u8(rdram, door + dt::type, load_u8(rdram, spawn + sp::type));
    store_u8(rdram, door + dt::flags, load_u8(rdram, spawn + sp::flags));
    store_u8(rdram, door + dt::arrival_key, load_u8(rdram, spawn + sp::arrival_key));
    store_u8(rdram, door + dt::leave_key, load_u8(rdram, spawn + sp::leave_key));
    store_u16(rdram, door + dt::mode_argument, load_u16(rdram, spawn + sp::mode_argument));
    store_u16(rdram, door + dt::area_a, load_u16(rdram, spawn + sp::area_a));
    store_u16(rdram, door + dt::area_b, load_u16(rdram, spawn + sp::area_b));
    store_u8(rdram, door + dt::slot, 0);
    store_u8(rdram, door + dt::required_answer, load_u8(rdram, spawn + sp::required_answer));

    // Takes the first slot holding 0. The count is stored as the full 30, not as the number in
    // use, so code that walks the slots must skip the empty ones. With all 30 taken the door runs
    // on with slot index 0 though it owns no slot, which door_release allows for.
    for (uint32_t i = 0; i < slot_total; ++i) {
        if (load_u32(rdram, state(ds::slots) + 4 * i) != 0) continue;
        store_u32(rdram, state(ds::slots) + 4 * i, door);
        store_u8(rdram, door + dt::slot, static_cast<uint8_t>(i));
        store_u16(rdram, state(ds::slot_count), slot_total);
        break;
    }

    // The models: one object per list entry from the template with the door's key.
    const uint32_t block = frame.at(0x18);
    // The template is copied into the guest frame so that the key can replace its second word
    // without changing the original; the same block then serves for all of the door's objects.
    for (uint32_t i = 0; i < 16; i += 4) store_u32(rdram, block + i, load_u32(rdram, g::object_b_descriptor + i));
    store_u32(rdram, block + 4, descriptor_key);
    const uint32_t list = load_u32(rdram, type_record(rdram, door) + ty::models);
    uint32_t count = 0;
    // Entries are two halfwords, bank and entry, and a bank of -1 ends the list. The count follows
    // the list and not the number of objects really made, so the dressing loop has to test each
    // object.
    while (load_s16(rdram, list + 4 * count) != model_list_end) {
        call_guest(rdram, ctx, s6::create_object, door, block);
        ++count;
    }
    call_guest(rdram, ctx, s6::collect_task_objects, door);
    const bool hidden = without_hooks(rdram, door);
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t bank = load_u16(rdram, list + 4 * i), entry = load_u16(rdram, list + 4 * i + 2);
        if ((entry & ty::not_placed) == 0) call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, door, i);
        const uint32_t obj = load_u32(rdram, objects + 4 * i);
        const uint32_t kind = missing(obj) ? 0 : load_u32(rdram, obj + object::small_record);
        if (missing(kind)) continue;  // the pool ran out: nothing to dress
        if (!hidden) {
            store_u32(rdram, kind + 0x24, load_u32(rdram, kind + 0x24) | model_render_bit);
            store_u32(rdram, kind + 0x30, g::door_render_word | render_word_flag);
            for (uint32_t b = 0; b < 4; ++b) store_u8(rdram, kind + 0x4C + b, load_u8(rdram, state(ds::field_colors) + b));
            call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, door, i, bank, entry & 0x7FFFu);
        } else {
            store_u8(rdram, obj + object::visible, 0);
            store_u32(rdram, kind + 0x30, g::hidden_door_render_word);
        }
    }
    call_guest(rdram, ctx, s6::set_task_pausable, door);
    store_u32(rdram, door + dt::task_flags, load_u32(rdram, door + dt::task_flags) | dt::collidable);
    copy_pose(rdram, door);
    store_u8(rdram, door + dt::passage_state, 0);
    store_f32(rdram, door + dt::hook_counter, 0.0f);
    const uint32_t collision_field =
        (load_u8(rdram, door + dt::flags) & dt::second_collision) ? ty::second_collision_entry : ty::collision_entry;
    store_u32(rdram, door + dt::collision,
              static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_bank_entry_address,
                                               uint32_t{load_u16(rdram, door + task_object_type)},
                                               uint32_t{load_u16(rdram, type_record(rdram, door) + collision_field)})));
    // door_leave stores the key of the door just used, and a door whose arrival key equals it runs
    // its arrival hook here: a stored leave key of 7 picks out the doors with arrival key 7.
    if (load_u8(rdram, state(ds::last_leave_key)) == load_u8(rdram, door + dt::arrival_key))
        run_hook(rdram, ctx, hook(rdram, arrival_hooks, load_u8(rdram, spawn + sp::arrival_hook)), door, objects);
    if (load_u8(rdram, door + dt::flags) & dt::passage_at_once) {
        // The start hook comes first because set-up has just written passage state 0, in which the
        // passage hooks move nothing; a start hook can set another state, as the four-leaf one
        // sets 4.
        run_hook(rdram, ctx, type_hook(rdram, door, start_hooks), door, objects);
        set_handler(rdram, ctx, door, s11::door_run_passage_address);
    } else {
        set_handler(rdram, ctx, door, s11::door_wait_player_ready_address);
    }
}

// door_wait_player_ready(door, objects): on to the watch once the player's combatant is ready.
ZEPHR_FUNC void func_8014C6F4_52BE04(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0);
    if (overlay14(rdram, ctx, s14::current_combatant_flag_63_set_address) != 0)
        set_handler(rdram, ctx, door, s11::door_watch_player_address);
}

// door_watch_player(door, objects)
ZEPHR_FUNC void func_8014C72C_52BE3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    run_hook(rdram, ctx, type_hook(rdram, door, frame_hooks), door, objects);

    // Range: within width + 12 on the floor and in the height band of the door.
    const float x = static_cast<float>(spawn_tenth(rdram, door, sp::x));
    const float z = static_cast<float>(spawn_tenth(rdram, door, sp::z));
    const float radius = type_f(rdram, door, ty::width) + 12.0f;
    const bool near = overlay14(rdram, ctx, s14::player_within_xz_radius_address, x, z, radius) != 0;
    const uint32_t player = player_record(rdram);
    const double y = spawn_tenth(rdram, door, sp::y);
    // Without a player the height is put 1000 below the door, which fails the band test. The band
    // is half open: at door height 100 it takes 95 up to but not including 140.
    const double p = missing(player) ? y - 1000.0 : static_cast<double>(load_f32(rdram, player + 0x08));
    const bool level = y - 5.0 <= p && p < y + 40.0;
    const uint32_t flags = load_u32(rdram, door + dt::task_flags);
    const bool in_range = near && level && byte_3a0(rdram, ctx) == 0;
    // The bit is rewritten on every call and follows the player: out of range, or with byte 3a0
    // other than 0, the door is not collidable. The activation test below compares that byte with
    // 1 only.
    store_u32(rdram, door + dt::task_flags, in_range ? (flags | dt::collidable) : (flags & ~dt::collidable));

    // Activation.
    if (call_guest_word(rdram, ctx, s11::door_is_activated, door) == 0 || byte_3a0(rdram, ctx) == 1) return;
    // The word that door_is_activated compares is set to 0 first, so one activation is handled
    // once, also on the clear_result_only path that stays in this handler.
    overlay14(rdram, ctx, s14::set_game_state_word_1a8_address, 0);
    if (load_u8(rdram, door + dt::flags) & dt::clear_result_only) {
        overlay14(rdram, ctx, s14::clear_overlay14_action_result_address);
        return;
    }
    activate(rdram, ctx, door);
    set_handler(rdram, ctx, door,
                (load_u8(rdram, door + dt::flags) & dt::message_first) ? s11::door_message_start_address
                                                                      : s11::door_request_scene_address);
}

// door_request_scene(door, objects): the far side's area once no scene change is pending.
ZEPHR_FUNC void func_8014CDA0_52C4B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0);
    if (load_u8(rdram, state(ds::scene_pending)) != 0 || load_u8(rdram, state(ds::subscene_pending)) != 0) return;
    // Side 1 asks for area A and any other for B; door_request_subscene later makes the opposite
    // choice, so a side 2 door asks for B now and for A after the passage.
    const uint16_t area = load_u16(rdram, door + (load_u8(rdram, door + dt::side) == 1 ? dt::area_a : dt::area_b));
    if (load_u8(rdram, door + dt::leave_key) != 0) {
        store_u16(rdram, state(ds::scene_argument_b), area);
    } else {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::request_scene_change, uint32_t{area});
    }
    set_handler(rdram, ctx, door, s11::door_leave_address);
}

// door_leave(door, objects)
ZEPHR_FUNC void func_8014CE54_52C564(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t leave = type_hook(rdram, door, leave_hooks);
    // A nonzero result holds the door in this handler. While a scene change is pending the hook is
    // run again on each call, so it has to bear being called after it has answered 0.
    if (leave != 0 && run_hook(rdram, ctx, leave, door, objects) != 0) return;
    GuestFrame frame(ctx, 0x20);
    if (call_guest(rdram, ctx, s11::scene_change_pending) != 0) return;
    const uint16_t sound = load_u16(rdram, type_record(rdram, door) + ty::sound);
    if (sound != 0) {
        frame.set_stack_argument(rdram, 0x10, sound);
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::play_sound_at_point_panned_address),
                   static_cast<float>(spawn_tenth(rdram, door, sp::x)), static_cast<float>(spawn_tenth(rdram, door, sp::y)),
                   static_cast<float>(spawn_tenth(rdram, door, sp::z)), 500.0f);
    }
    store_f32(rdram, door + dt::hook_counter, 0.0f);
    run_hook(rdram, ctx, type_hook(rdram, door, start_hooks), door, objects);
    const uint8_t key = load_u8(rdram, door + dt::leave_key);
    if (key != 0) {
        const uint16_t argument = load_u16(rdram, door + dt::mode_argument);
        const uint8_t flags = load_u8(rdram, door + dt::flags);
        store_u16(rdram, state(ds::scene_argument_a), argument);
        // The starting values are mode 9 with fifth argument 1; the sound_mode_16 flag plays sound
        // 10 and changes them to 16 and 0. The third argument depends on its own flag, so all four
        // combinations can occur. The fifth goes on the guest stack at 0x10, as the registers
        // carry only four.
        uint32_t mode = 9, fifth = 1;
        const uint32_t third = (flags & dt::mode_argument_6) ? 6 : 1;
        if (flags & dt::sound_mode_16) {
            call_guest(rdram, ctx, s6::play_sound, 10);
            mode = 16;
            fifth = 0;
        }
        frame.set_stack_argument(rdram, 0x10, fifth);
        call_guest(rdram, ctx, s11::request_game_mode, mode, uint32_t{argument}, third, 1);
        // Kept in game_state because a door set up later compares this key with its own arrival
        // key.
        store_u8(rdram, state(ds::last_leave_key), key);
        store_u8(rdram, state(ds::last_side), load_u8(rdram, door + dt::side));
    }
    store_u32(rdram, door + dt::parked_collision, load_u32(rdram, door + dt::collision));
    store_u32(rdram, door + dt::collision, 0);
    set_handler(rdram, ctx, door, s11::door_run_passage_address);
}

// door_run_passage(door, objects): the type's passage hook until it reports the door shut.
ZEPHR_FUNC void func_8014D070_52C780(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    copy_pose(rdram, door);
    const uint32_t passage = type_hook(rdram, door, passage_hooks);
    if (passage == 0 || run_hook(rdram, ctx, passage, door, objects) != 0) return;  // no hook: the door stays here
    store_u32(rdram, door + dt::collision, load_u32(rdram, door + dt::parked_collision));
    // Drops an activation that was made during the passage; otherwise the watch would act on it as
    // soon as this door returns there.
    overlay14(rdram, ctx, s14::set_game_state_word_1a8_address, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::remove_marked_placements);
    }
    run_hook(rdram, ctx, type_hook(rdram, door, passage_end_hooks), door, objects);
    set_handler(rdram, ctx, door, s11::door_request_subscene_address);
}

// door_request_subscene(door, objects): the near side's area; retried until accepted.
ZEPHR_FUNC void func_8014D190_52C8A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0);
    const uint16_t area = load_u16(rdram, door + (load_u8(rdram, door + dt::side) == 2 ? dt::area_a : dt::area_b));
    {
        GuestFrame frame(ctx, 0x18);
        // A 0 is a refusal: the handler stays and asks again, and the passage flag stays set, so
        // the active slot and side can still be read meanwhile.
        if (call_guest(rdram, ctx, s11::request_subscene_change, uint32_t{area}) == 0) return;
    }
    store_u8(rdram, state(ds::passage_flags), static_cast<uint8_t>(load_u8(rdram, state(ds::passage_flags)) & 0xFE));
    set_handler(rdram, ctx, door, s11::door_watch_player_address);
}

// door_release(door, objects): frees its slot and ends through the release-and-respawn handler.
ZEPHR_FUNC void func_8014D204_52C914(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0);
    store_u32(rdram, door + dt::task_flags, load_u32(rdram, door + dt::task_flags) & ~dt::release_mark);
    // A door that found no free slot keeps slot index 0: free the slot only when it is this door's.
    const uint32_t slot = state(ds::slots) + 4 * load_u8(rdram, door + dt::slot);
    if (load_u32(rdram, slot) == door) store_u32(rdram, slot, 0);
    set_handler(rdram, ctx, door, s11::retire_task_handler_address);
}

// door_is_activated(door) -> 1 when the player's activation names this door.
ZEPHR_FUNC void func_8014F330_52EA40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0);
    // An activation carries the address of the door's task, so at most one door answers 1, and a
    // word of 0 matches no door.
    return_s32(ctx, static_cast<uint32_t>(overlay14(rdram, ctx, s14::get_game_state_word_1a8_address)) == door ? 1 : 0);
}
