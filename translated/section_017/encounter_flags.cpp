// The encounter's trigger and its game-flag bookkeeping: the overlay's contact
// flag, the model's sound when the camera can see the object, the encounter
// request, the task-flag and part-value presets, the spawn record's group,
// result and own flags, whether the object steers, whether the current list
// entry leaves it out, and the fight start every cut-in ends in.
#include "encounter_access.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace sp = velquora::section17::encounter_spawn;
namespace et = velquora::section17::encounter_task;
namespace em = velquora::section17::encounter_model;
namespace entry = velquora::section17::model_sound_entry;
namespace field = velquora::section17::field;
namespace enc = velquora::section17::encounter;
using velquora::section17::data_address;

constexpr uint32_t state = gs::address;
constexpr uint32_t action_request = 0x18E;  // u16
constexpr uint32_t action_mode = 0x190;     // u16
constexpr uint32_t action_mode_copy = 0x192;
constexpr uint32_t fight_request = 0x194;   // u16
constexpr uint32_t fight_advantage = 0x1034;  // u8
constexpr uint32_t own_flag_of_fight = 0x3A4;  // u16
constexpr uint32_t fight_start_sound = 7;

int32_t flag_call(uint8_t* rdram, zephr_context* ctx, zephr_func_t* service, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, service, flag & 0xFFFF);
}

int32_t own_call(uint8_t* rdram, zephr_context* ctx, zephr_func_t* service, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, service, task);
}

int32_t write_result_flag(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t mode) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s17::write_spawn_result_flag, task, mode);
}

// The sound of the model key in the model sound table; the terminating entry's sound stands for a key not found.
uint32_t model_sound(const uint8_t* rdram, uint32_t key) {
    uint32_t at = g::model_sound_table;
    if (load_u16(rdram, at + entry::key) != 0) {
        while (load_u16(rdram, at + entry::key) != key && load_u16(rdram, at + entry::key) != 0) at += entry::size;
    }
    return load_u16(rdram, at + entry::sound);
}

}  // namespace

// is_player_contact_flag_set() -> 1 when the contact flag is nonzero
ZEPHR_FUNC void func_801F3B38_5A4B38(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_u8(rdram, data_address(g::player_contact_flag)) != 0 ? 1 : 0);
}

// set_player_contact_flag(value)
ZEPHR_FUNC void func_801F3B5C_5A4B5C(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, data_address(g::player_contact_flag), static_cast<uint8_t>(arg_u32(ctx, 0)));
}

// play_model_sound_if_visible(task): the model's sound at the object unless a surface hides it from the eye
ZEPHR_FUNC void func_801F3B6C_5A4B6C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t model = load_u32(rdram, task + et::model);
    if (missing(model)) return;  // the game does not check
    const uint32_t key = load_u16(rdram, model + em::key);
    const field::Point p = enc::object_position(rdram, task);
    const field::Point eye = field::camera_eye(rdram);
    if (enc::surface_between(rdram, ctx, eye, {p.x, p.y + 2.0f, p.z})) return;
    const uint32_t sound = model_sound(rdram, key);
    if (sound == 0) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::play_sound_at_position, p.x, p.y, p.z, sound, 1.0f, 1.0f);
}

// set_encounter_task_flags(task)
ZEPHR_FUNC void func_801F5210_5A6210(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u32(rdram, task + et::word_54, 1);
    store_u32(rdram, task + et::work_flags, load_u32(rdram, task + et::work_flags) | 0x60 | 0xB00);
}

// raise_encounter_request(task) -> 1: the overlay-14 action request with mode 1
ZEPHR_FUNC void func_801F5230_5A6230(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::save_playing_sound_ids);
        if (load_u8(rdram, task + et::advantage) != 2) call_guest(rdram, ctx, s11::play_actor_action_sound, task, 0u);
    }
    store_u16(rdram, state + action_mode, 1);
    store_u16(rdram, state + action_mode_copy, 1);
    store_u16(rdram, state + action_request, 1);
    const uint32_t model = load_u32(rdram, task + et::model);
    if (!missing(model)) store_u16(rdram, model + em::blend_armed, 1);
    return_s32(ctx, 1);
}

// apply_part_values_from_record_ed0(): the record's three words to every part of the object array
ZEPHR_FUNC void func_801F536C_5A636C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = data_address(g::part_values_record_ed0);
    store_u16(rdram, record + 6, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_objects_vec5c_by_mask, g::task_object_array, load_u32(rdram, record),
               load_u32(rdram, record + 4), load_u32(rdram, record + 8), 0x1FFFFFu);
}

// get_encounter_had_no_own_flag() -> the word the last fight start left
ZEPHR_FUNC void func_801F546C_5A646C(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, load_u32(rdram, data_address(g::encounter_had_no_own_flag)));
}

// set_encounter_had_no_own_flag(word)
ZEPHR_FUNC void func_801F55E0_5A65E0(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, data_address(g::encounter_had_no_own_flag), arg_u32(ctx, 0));
}

// spawn_has_no_own_flag(task) -> 1 when the spawn record names no own flag
ZEPHR_FUNC void func_801F5490_5A6490(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, enc::spawn_u16(rdram, arg_u32(ctx, 0), sp::own_flag) == 0 ? 1 : 0);
}

// spawn_group_flag_set(task) -> 1 when the group's flag is set
ZEPHR_FUNC void func_801F54B8_5A64B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t flag = enc::spawn_u16(rdram, arg_u32(ctx, 0), sp::group_flag);
    return_s32(ctx, flag_call(rdram, ctx, s11::game_flag_test, flag) != 0 ? 1 : 0);
}

// spawn_group_counter_empty(task) -> 1 when the group's count is 0
ZEPHR_FUNC void func_801F54EC_5A64EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t flag = enc::spawn_u16(rdram, arg_u32(ctx, 0), sp::group_flag);
    return_s32(ctx, flag_call(rdram, ctx, s17::load_flag_counter, flag) == 0 ? 1 : 0);
}

// spawn_result_flag_set(task) -> 1 when the record has a result flag and it is set
ZEPHR_FUNC void func_801F5524_5A6524(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t flag = enc::spawn_u16(rdram, arg_u32(ctx, 0), sp::result_flag);
    if (flag == 0) return return_s32(ctx, 0);
    return_s32(ctx, flag_call(rdram, ctx, s11::game_flag_test, flag) != 0 ? 1 : 0);
}

// write_spawn_result_flag(task, mode) -> 1 when the record has a result flag: mode 1 sets, 0 clears, others keep it
ZEPHR_FUNC void func_801F5574_5A6574(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t flag = enc::spawn_u16(rdram, arg_u32(ctx, 0), sp::result_flag);
    const uint32_t mode = arg_u32(ctx, 1) & 0xFF;
    if (flag == 0) return return_s32(ctx, 0);
    if (mode == 1) flag_call(rdram, ctx, s11::game_flag_set, flag);
    else if (mode == 0) flag_call(rdram, ctx, s11::game_flag_clear, flag);
    return_s32(ctx, 1);
}

// encounter_task_active(task) -> 1 for an object with an own flag; without one, 1 while +0xAD is 0
ZEPHR_FUNC void func_801F55EC_5A65EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (own_call(rdram, ctx, s17::spawn_has_no_own_flag, task) == 1)
        return return_s32(ctx, load_u8(rdram, task + et::steering_blocked) == 0 ? 1 : 0);
    return_s32(ctx, 1);
}

// spawn_mask_misses_current_entry(task) -> 1 when a passage is on and the current entry's mask misses the record's
ZEPHR_FUNC void func_801F5630_5A6630(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s11::get_state_bit_435) == 0) return return_s32(ctx, 0);
    const uint32_t kind = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_active_door_side));
    const uint32_t index = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_active_door_slot));
    const uint32_t mask = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_door_area_id, index & 0xFFFF, kind & 0xFFFF));
    return_s32(ctx, (enc::spawn_u16(rdram, task, sp::bank_mask) & mask) == 0 ? 1 : 0);
}

// start_encounter_fight_handler(task, objects): hands the task to the fight layer, retrying until it takes it
ZEPHR_FUNC void func_801F5F5C_5A6F5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u8(rdram, state + fight_advantage, load_u8(rdram, task + et::advantage));
    if (own_call(rdram, ctx, s11::switch_to_overlay20_handler, task) == 0) return;
    store_u16(rdram, state + fight_request, 2);
    write_result_flag(rdram, ctx, task, 0);
    const uint32_t own_flag = enc::spawn_u16(rdram, task, sp::own_flag);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s17::set_encounter_had_no_own_flag, own_flag == 0 ? 1u : 0u);
    store_u16(rdram, state + own_flag_of_fight, static_cast<uint16_t>(own_flag));
    call_guest(rdram, ctx, velquora::section_6::play_sound_alt, fight_start_sound);
    call_guest(rdram, ctx, s11::set_game_state_word_3a2, enc::spawn_u16(rdram, task, sp::result_flag));
}
