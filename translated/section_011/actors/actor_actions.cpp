// What an actor does when it starts an action: the bank entries two of its
// parts show for the action (eight character types only), the sound chosen by
// its sound group, the action's slot and the ground under it, and the part
// values of its extra parts (part 19 and parts 22 to 24) from its type or
// from two fixed records.
#include <bit>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/actor_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

using namespace velquora::guest;

namespace {

namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace ar = velquora::section11::actor_record;
namespace at = velquora::section11::actor_type;
namespace bank = velquora::section11::bank_record;
namespace object = velquora::kernel::game_object;
namespace task_field = velquora::section11::actor_task;
namespace globals = velquora::globals;

constexpr uint32_t entry_word = 0x28;  // kind record: the object's bank entry word
constexpr uint32_t part19_mask = 0x40000, parts_22_to_24_mask = 0xE00000;
constexpr uint32_t part19_word = 0x4C;  // word 19 of the model's part table
constexpr uint32_t part_model_table_size = 24;
constexpr uint32_t narrow_sound_size = 10, wide_sound_size = 14;
constexpr uint16_t last_narrow_group = 35;
constexpr float action_sound_volume = 1.5f;

uint32_t kind_record_of_part(const uint8_t* rdram, uint32_t parts, uint32_t i) {
    return load_u32(rdram, load_u32(rdram, parts + 4 * i) + object::large_record);
}

uint32_t type_part_values(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    const uint32_t index = static_cast<uint32_t>(
        call_guest(rdram, ctx, s11::find_actor_type_index, uint32_t{load_u16(rdram, task + task_field::type_id)}));
    return load_u32(rdram, at::record_address(index) + at::part_values);
}

void values_by_mask(uint8_t* rdram, zephr_context* ctx, uint32_t parts, const uint32_t values[3], uint32_t mask) {
    GuestFrame frame(ctx, 0x18);
    frame.set_stack_argument(rdram, 0x10, mask);
    call_guest(rdram, ctx, s11::set_objects_vec5c_by_mask, parts, values[0], values[1], values[2]);
}

// The part-model table of the eight character types that have one, 0 for the rest.
uint32_t part_model_table(uint16_t type) {
    constexpr uint16_t types[] = {41, 43, 44, 45, 283, 284, 87, 0x4057};
    for (uint32_t i = 0; i < sizeof types / sizeof types[0]; ++i)
        if (types[i] == type) return globals::type_part_model_tables + part_model_table_size * i;
    return 0;
}

bool over_marked_surface(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::task_over_marked_surface_address), task) != 0;
}

// The first record of the group, or the end record (group 0) when none has it.
uint32_t sound_record(const uint8_t* rdram, uint32_t table, uint32_t size, uint16_t group) {
    uint32_t at = table;
    while (load_u16(rdram, at) != group && load_u16(rdram, at) != 0) at += size;
    return at;
}

}  // namespace

// set_type_action_part_models(task, parts, action, second bank table): parts 9 and 12 show the action's entries.
ZEPHR_FUNC void func_8013AE20_51A530(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), parts = arg_u32(ctx, 1);
    const uint16_t action = static_cast<uint16_t>(arg_u32(ctx, 2));
    const uint32_t second_banks = arg_u32(ctx, 3);
    const uint32_t table = part_model_table(load_u16(rdram, load_u32(rdram, task + task_field::record) + ar::type_id));
    if (table == 0) return;
    const uint32_t e = table + 8 * action;
    const uint32_t bank_a = load_u32(rdram, globals::bank_table + 4 * load_u16(rdram, e + 0));
    store_u32(rdram, kind_record_of_part(rdram, parts, 9) + entry_word,
              load_u32(rdram, load_u32(rdram, bank_a + bank::entries) + 4 * load_u16(rdram, e + 2)));
    const uint32_t bank_b = load_u32(rdram, second_banks + 4 * (load_u16(rdram, e + 4) - 1u));
    store_u32(rdram, kind_record_of_part(rdram, parts, 12) + entry_word,
              load_u32(rdram, load_u32(rdram, bank_b + bank::entries) + 4 * load_u16(rdram, e + 6)));
}

// play_actor_action_sound(task, slot) -> the sound id played, 0 for none
ZEPHR_FUNC void func_8013B5B4_51ACC4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    uint16_t slot = static_cast<uint16_t>(arg_u32(ctx, 1));
    GuestFrame frame(ctx, 0x28);
    uint16_t group = load_u16(rdram, load_u32(rdram, task + task_field::record) + ar::sound_group);
    uint16_t id = 0;
    if (group <= last_narrow_group) {
        if (slot > 6) return return_s32(ctx, 0);
        if (group == 34 && over_marked_surface(rdram, ctx, task)) group = 35;
        if (slot == 4 || slot == 6) slot = 1;
        else if (slot == 5) slot = 2;
        id = load_u16(rdram, sound_record(rdram, globals::model_sound_table, narrow_sound_size, group) + 2 + 2 * slot);
    } else {
        if (slot == 0) return return_s32(ctx, 0);
        if ((group == 38 || group == 40 || group == 43 || group == 45) && over_marked_surface(rdram, ctx, task)) ++group;
        id = load_u16(rdram, sound_record(rdram, globals::model_sound_table_wide, wide_sound_size, group) + 2 * slot);
    }
    if (id != 0) {
        const uint32_t kind = load_u32(rdram, load_u32(rdram, task + velquora::kernel::game_task::first_object) + object::large_record);
        frame.set_stack_argument(rdram, 0x10, std::bit_cast<uint32_t>(action_sound_volume));
        call_guest(rdram, ctx, LOOKUP_FUNC(s14::play_sound_at_point_from_camera_address), load_u32(rdram, kind + 0x04),
                   load_u32(rdram, kind + 0x08), load_u32(rdram, kind + 0x0C), uint32_t{id});
    }
    return_s32(ctx, id);
}

// start_actor_task_action(task, parts, slot) -> the sound id: part 19's fixed values, then the action sound.
ZEPHR_FUNC void func_8013B808_51AF18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), parts = arg_u32(ctx, 1), slot = arg_u32(ctx, 2) & 0xFFFF;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_part19_values_from_table, task, parts, 1u);
    return_s32(ctx, call_guest(rdram, ctx, s11::play_actor_action_sound, task, slot));
}

// set_objects_vec5c_from_table(task, parts, selector): parts 22..24 from the fixed record (selector not 0) or the type.
ZEPHR_FUNC void func_8013C6FC_51BE0C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), parts = arg_u32(ctx, 1);
    const uint8_t selector = static_cast<uint8_t>(arg_u32(ctx, 2));
    if (load_u16(rdram, load_u32(rdram, task + task_field::record) + ar::part_count) < 24) return;
    uint32_t values[3];
    const uint32_t source = selector != 0 ? globals::fixed_part_values_22_24 : type_part_values(rdram, ctx, task);
    for (uint32_t i = 0; i < 3; ++i) values[i] = load_u32(rdram, source + 4 * i);
    const uint16_t type = load_u16(rdram, task + task_field::type_id);
    if (selector != 0 && (type == 240 || type == 249 || type == 250 || type == 251)) values[0] = 0x019100B3;
    values_by_mask(rdram, ctx, parts, values, parts_22_to_24_mask);
}

// set_part19_values_from_table(task, parts, selector): part 19 from the fixed record (selector not 0) or the type.
ZEPHR_FUNC void func_8013C7F8_51BF08(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), parts = arg_u32(ctx, 1);
    const uint8_t selector = static_cast<uint8_t>(arg_u32(ctx, 2));
    const uint32_t record = load_u32(rdram, task + task_field::record);
    if (load_u16(rdram, record + ar::part_count) < 20) return;
    if (load_s32(rdram, load_u32(rdram, record + ar::part_table) + part19_word) < 0) return;
    if ((load_u16(rdram, task + task_field::type_id) & 0xFFF) == 87) return;
    uint32_t values[3];
    const uint32_t source = selector != 0 ? globals::fixed_part19_values : type_part_values(rdram, ctx, task);
    for (uint32_t i = 0; i < 3; ++i) values[i] = load_u32(rdram, source + 4 * i);
    values_by_mask(rdram, ctx, parts, values, part19_mask);
}
