// The start of an encounter placement: whether the object exists at all (its
// own flag, its group's remaining count), its banks, and the hand-over to the
// shared actor machinery of section 11; when the actor step ends, the type's
// set-up routine chooses the first state. The release handler the task leaves
// with the bank loader clears the contact flag.
#include "encounter_access.h"
#include "velquora/section_006.h"
#include "velquora/section_014.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace sp = velquora::section17::encounter_spawn;
namespace et = velquora::section17::encounter_task;
namespace task_fields = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;
namespace field = velquora::section17::field;
namespace enc = velquora::section17::encounter;
using velquora::section17::data_address;

constexpr uint32_t group_task_id = 2;
constexpr uint32_t actor_flag_byte = 2;
constexpr uint32_t actor_kind = 3;
constexpr int32_t type_without_companion = 2;

int32_t call1(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f, uint32_t a0) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, f, a0);
}

}  // namespace

// encounter_placement_start_handler(task, objects): every frame until the banks are ready, then the actor
ZEPHR_FUNC void func_801F56A8_5A66A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u32(rdram, data_address(g::last_encounter_task), task);
    const uint32_t own = enc::spawn_u16(rdram, task, sp::own_flag);
    if (own != 0 && call1(rdram, ctx, s11::game_flag_test, own) != 0) {
        field::destroy_task(rdram, ctx, task);
        return;
    }
    call1(rdram, ctx, s17::record_spawn_group, task);
    if (call1(rdram, ctx, s17::spawn_has_no_own_flag, task) != 0) {
        const uint32_t prev = load_u32(rdram, task + task_fields::prev);
        if (!missing(prev) && load_u32(rdram, prev + task_fields::id) == group_task_id)
            store_u32(rdram, task + et::sibling, prev);
        if (call1(rdram, ctx, s17::spawn_group_flag_set, task) != 0) {
            if (call1(rdram, ctx, s17::spawn_group_counter_empty, task) != 0) {
                field::destroy_task(rdram, ctx, task);  // the group is used up
                return;
            }
        } else {
            const uint32_t base = enc::spawn_u16(rdram, task, sp::group_flag);
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s17::store_flag_counter, base, enc::spawn_u8(rdram, task, sp::initial_count));
            call_guest(rdram, ctx, s11::game_flag_set, base);
        }
    }
    call1(rdram, ctx, s17::set_player_contact_flag, 1);
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::load_task_bank, task, field::own_code(s17::encounter_actor_release_handler_address)) == 0)
            return;
        call_guest(rdram, ctx, s6::set_task_pausable, task);
    }
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::create_actor_task_default, task, enc::spawn_u16(rdram, task, sp::actor_id), actor_flag_byte,
               actor_kind, field::own_code(s17::encounter_actor_callback_address));
}

// encounter_actor_callback(task, objects): the type's set-up, the hidden companion, then the chosen state
ZEPHR_FUNC void func_801F57EC_5A67EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const int32_t type = static_cast<int8_t>(enc::spawn_u8(rdram, task, sp::type));
    call1(rdram, ctx, s17::load_alert_motion_triple, task);
    store_u32(rdram, task + et::next_state, 0);
    const uint32_t setup = load_u32(rdram, data_address(g::encounter_type_setup_table) + static_cast<uint32_t>(4 * type));
    if (setup != 0) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(setup), task, objects);
    }
    if (call1(rdram, ctx, s17::spawn_has_no_own_flag, task) != 0 && call1(rdram, ctx, s17::spawn_result_flag_set, task) == 0 &&
        type != type_without_companion) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s17::write_spawn_result_flag, task, 1u);
        const uint32_t first = load_u32(rdram, task + et::first_object);
        if (!missing(first)) store_u8(rdram, first + object::visible, 0);
        call_guest(rdram, ctx, s6::create_task, task, data_address(g::encounter_child_descriptor));
    }
    field::set_task_handler(rdram, ctx, task, load_u32(rdram, task + et::next_state));
}

// encounter_actor_release_handler(task, objects)
ZEPHR_FUNC void func_801FA074_5AB074(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    call1(rdram, ctx, s17::set_player_contact_flag, 0);
    field::set_task_handler(rdram, ctx, task, s11::retire_actor_task_handler_address);
}

// record_spawn_group(task): the group of the placement started last
ZEPHR_FUNC void func_801FA220_5AB220(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u16(rdram, data_address(g::spawn_group_flag), static_cast<uint16_t>(enc::spawn_u16(rdram, task, sp::group_flag)));
    store_u8(rdram, data_address(g::spawn_group_initial_count),
             static_cast<uint8_t>(enc::spawn_u8(rdram, task, sp::initial_count)));
}

// load_alert_motion_triple(task): the face triple's motion from the model's variant, copied to the alert triple
ZEPHR_FUNC void func_801F4AA0_5A5AA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t face = data_address(g::face_motion_triple);
    const uint32_t alert = data_address(g::alert_motion_triple);
    {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, face, static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s14::get_model_variant_word_address), task, 0u)));
    }
    for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, alert + 4 * i, load_u32(rdram, face + 4 * i));
    store_u8(rdram, task + et::trigger_radius, static_cast<uint8_t>(enc::spawn_u8(rdram, task, sp::trigger_radius)));
}
