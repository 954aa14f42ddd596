// The combatant's model modes: the form actor of the selected form, the
// combatant mode that decides its stance, the reset and restore of the current
// combatant's stance, part mask and flags, and the handler that moves sixteen
// objects onto the sixteen reference points of the combatant's body.
#include "field_calls.h"
#include "velquora/section_014/combatant_records.h"
#include "velquora/section_153.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

using velquora::section14::field_data_address;
namespace saved = velquora::section14::saved_combatant_state;
namespace col = velquora::section14::collision;

constexpr uint32_t form_actor_setup_handler = 0x801C84FC;
constexpr uint32_t select_combatant_model_mode = 0x801C86C4;
constexpr uint32_t set_field_camera_case = 0x801BF1A0;
constexpr uint32_t update_task_part_points = 0x801C4A5C;
constexpr uint32_t form_actor_handler = 0x801C8608;
constexpr uint32_t form_actor_mode24_handler = 0x803771E8;  // section 153
constexpr uint32_t section17_mode_word = 0x80216BFC;          // section-17 data, u16

constexpr uint32_t stance_values = velquora::section14::combatant::model_values::offset;
constexpr uint32_t form_task_descriptor = 0x217C0, scene_task_descriptor = 0x21A30;

// game_state fields.
constexpr uint32_t scene = 0x04, alternative_forms = 0xF4, selected_form = 0xF7, creation_counter = 0x104;
constexpr uint32_t scene17_state = 0x3A6, mode = 0xEF0, mode_requests = 0xEF2, default_part_mask = 0xEFC;
// Task work area.
constexpr uint32_t work_flags = 0x2C, creation_number = 0x35, actor_type = 0x36, part_mask = 0x54;
// Byte offset inside the model record, not the task: three consecutive words at 0x1C, 0x20 and
// 0x24.
constexpr uint32_t model_triple = 0x1C;
constexpr uint32_t reset_work_flags = 0x3E0;
// Each mode is a single bit (0x80, 0x100, 0x40), so stance tests check mode & 0x100 rather than
// comparing the whole value.
constexpr uint16_t mode_plain = 128, mode_stance = 256, mode_blocked = 64;

// The 12-byte stance triple `entry` of combatant_model_values into the model record.
void set_stance(uint8_t* rdram, uint32_t task, uint32_t entry) {
    // A missing task or model record makes the stance change a silent no-op; the caller still
    // updates the mode in game_state.
    const uint32_t m = missing(task) ? 0 : model_record(rdram, task);
    if (missing(m)) return;
    // k counts bytes, not words: it takes 0, 4 and 8 and offsets both the table entry and the
    // record.
    for (uint32_t k = 0; k < 12; k += 4)
        store_u32(rdram, m + model_triple + k, load_u32(rdram, field_data_address(stance_values) + velquora::section14::combatant::model_values::stride * entry + k));
}
void camera_case(uint8_t* rdram, zephr_context* ctx, uint32_t value) {
    call_s14(rdram, ctx, set_field_camera_case, value);
}
int32_t resident(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f, uint32_t a0, uint32_t a1 = 0) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, f, a0, a1);
}
// The current combatant's flags, mode, stance and part mask, then its part points.
void apply_model(uint8_t* rdram, zephr_context* ctx, uint32_t flags, uint16_t new_mode, const uint32_t (&triple)[3],
                 uint32_t mask) {
    // The task may be missing. Writes through it are then skipped, but the mode in game_state is
    // still replaced, so the two can differ afterwards.
    const uint32_t task = combatant_task(rdram);
    // Collected before anything else because the vector call further down works on
    // task_object_array, which must hold this task's objects by then.
    resident(rdram, ctx, s6::collect_task_objects, task);
    // Replaces the whole flag word, unlike the setup handler, which ORs its bits in; flags absent
    // from the argument are lost.
    if (!missing(task)) store_u32(rdram, task + work_flags, flags);
    set_state_u16(rdram, mode, new_mode);
    const uint32_t m = missing(task) ? 0 : model_record(rdram, task);
    if (!missing(m))
        for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, m + model_triple + 4 * k, triple[k]);
    {
        GuestFrame frame(ctx, 0x18);
        // The triple stored in the model record is also handed to the collected objects, so both
        // carry the same stance values.
        call_guest(rdram, ctx, s11::set_objects_vec5c_all, velquora::globals::task_object_array, triple[0], triple[1], triple[2]);
    }
    if (!missing(task)) store_u32(rdram, task + part_mask, mask);
    call_s14(rdram, ctx, update_task_part_points, task, 0);
}

}  // namespace

// create_form_actor_task(task, objects): the actor of the selected form, its mode and its child task.
ZEPHR_FUNC void func_801C83C0_579E50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t counter = state_u16(rdram, creation_counter);
    // Only the low byte of the 16-bit counter is kept: a counter of 0x0105 stores 5 here and
    // becomes 0x0106. Numbers therefore repeat after 256 creations.
    store_u8(rdram, task + creation_number, static_cast<uint8_t>(counter));
    set_state_u16(rdram, creation_counter, static_cast<uint16_t>(counter + 1));
    uint8_t form = load_u8(rdram, game_state + selected_form);
    // The correction is written back to game_state as well as used locally, so a selection of 7
    // becomes form 0 for later readers too. It also keeps the index inside the four-entry types
    // table.
    if (form > 3) {
        store_u8(rdram, game_state + selected_form, 0);
        form = 0;
    }
    const bool alternative = load_u8(rdram, game_state + alternative_forms) != 0;
    // The alternative switch affects forms 0 and 1 only: form 1 gives 283 instead of 44, while
    // form 2 gives 45 either way.
    const uint16_t types[4] = {static_cast<uint16_t>(alternative ? 284 : 41), static_cast<uint16_t>(alternative ? 283 : 44), 45, 80};
    store_u16(rdram, task + actor_type, types[form]);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::create_actor_task_default, task, types[form], 0, 0, s14_address(form_actor_setup_handler));
    }
    // form_actor_setup_handler picks its part mask from the mode written here, so the mode has to
    // be chosen before that handler runs.
    call_s14(rdram, ctx, select_combatant_model_mode, task);
    resident(rdram, ctx, s6::create_task, task, field_data_address(form_task_descriptor));
}

// form_actor_setup_handler(task): the body's size and part mask, the part
// points, then the form actor's handler (or section 153's in game mode 24).
ZEPHR_FUNC void func_801C84FC_579F8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t s = state_u16(rdram, scene);
    if (s == 77 || s == 80 || s == 81) resident(rdram, ctx, s6::create_task, task, field_data_address(scene_task_descriptor));
    // ORed in so that flags already set on the task survive.
    store_u32(rdram, task + work_flags, load_u32(rdram, task + work_flags) | reset_work_flags);
    // Pairs of byte offset in the task and value to store, for example 18 at 0x4D.
    const uint8_t sizes[6][2] = {{0x3E, 5}, {0x3F, 0}, {0x4C, 3}, {0x4D, 18}, {0x4E, 3}, {0x4F, 1}};
    for (const auto& b : sizes) store_u8(rdram, task + b[0], b[1]);
    // Stored whatever the current mode is, because reset_current_combatant_model reads it back
    // when it returns the combatant to mode 128.
    store_u32(rdram, game_state + default_part_mask, 3711);
    // The masks are 0xF181 for the stance and 0x0E7F otherwise. They share only bit 0 and together
    // cover all 16 bits, so using the wrong one selects a nearly opposite set.
    store_u32(rdram, task + part_mask, (state_u16(rdram, mode) & 0x100) != 0 ? 61825 : 3711);
    call_s14(rdram, ctx, update_task_part_points, task, 0);
    resident(rdram, ctx, s6::set_task_pausable, task);
    const bool mode24 = resident(rdram, ctx, s11::get_requested_game_mode, 0) == 24;
    // Replaces this setup handler as the task's handler. The two targets belong to different
    // relocatable sections, so each address must be translated with its own section's base.
    set_task_handler(rdram, ctx, task,
                     mode24 ? velquora::relocated_address(153, velquora::section_153::link_address, form_actor_mode24_handler)
                            : s14_address(form_actor_handler));
}

// select_combatant_model_mode(task): the scene's gate and the mode requests
// choose the combatant mode, the stance and the camera case.
ZEPHR_FUNC void func_801C86C4_57A154(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t s = state_u16(rdram, scene);
    // Done before the requests are read below, so scene 18 acts as if 0x200 had been requested. A
    // pending 0x100 still wins, since it is tested first.
    if (s == 18) set_state_u16(rdram, mode_requests, state_u16(rdram, mode_requests) | 0x200);
    // Only scenes 0, 10 and 50 have a condition; in any other scene the gate stays open.
    bool gate = true;
    if (s == 0) gate = resident(rdram, ctx, s11::get_item_count, 39, 0) != 0;
    if (s == 10) gate = resident(rdram, ctx, s11::game_flag_test, 70) != 0;
    if (s == 50) gate = resident(rdram, ctx, s11::game_flag_test, 328) != 0;
    const uint16_t requests = state_u16(rdram, mode_requests);
    if (!gate) {
        camera_case(rdram, ctx, 0);
        set_stance(rdram, task, 3);
        // Overwrites the requests, so a pending 0x100 or 0x200 is dropped, not postponed. No
        // branch here tests 128, so a later call with the gate open takes the plain branch unless
        // a new request arrives or the scene is 18.
        set_state_u16(rdram, mode_requests, 128);
        set_state_u16(rdram, mode, mode_blocked);
    } else if (requests & 0x100) {
        // Camera case 5 goes with this stance, except in scene 17 while its state byte is 19,
        // where case 0 is used.
        camera_case(rdram, ctx, s == 17 && load_u8(rdram, game_state + scene17_state) == 19 ? 0 : 5);
        set_stance(rdram, task, 1);
        set_state_u16(rdram, mode_requests, 0);
        set_state_u16(rdram, mode, mode_stance);
    } else if (requests & 0x200) {
        // The only branch that leaves the camera case alone.
        set_stance(rdram, task, 2);
        store_u16(rdram, s17_address(section17_mode_word), 0);
        set_state_u16(rdram, mode_requests, 0);
        // Adds the stance bit and keeps the rest, where the other branches assign the mode
        // outright: 128 becomes 384, which still passes the mode & 0x100 test.
        set_state_u16(rdram, mode, state_u16(rdram, mode) | 0x100);
    } else {
        camera_case(rdram, ctx, 0);
        set_stance(rdram, task, 0);
        // The request word is left as it is here, since neither of the tested bits is set.
        set_state_u16(rdram, mode, mode_plain);
    }
}

// restore_current_combatant_model(): flags, mode, stance and part mask from the saved record.
ZEPHR_FUNC void func_801C8914_57A3A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t rec = field_data_address(saved::offset);
    // The three saved words must stay in this order, as apply_model writes them to consecutive
    // words of the model record.
    const uint32_t triple[3] = {load_u32(rdram, rec + saved::animation_id), load_u32(rdram, rec + saved::animation_frame),
                                load_u32(rdram, rec + saved::animation_rate)};
    apply_model(rdram, ctx, load_u32(rdram, rec + saved::task_flags), load_u16(rdram, rec + saved::character_flags), triple,
                load_u32(rdram, rec + saved::part_mask));
}

// reset_current_combatant_model(): stance entry 0, mode 128, the default part mask.
ZEPHR_FUNC void func_801C89D8_57A468(uint8_t* rdram, zephr_context* ctx) {
    // Entry 0 begins at the table's base, so no stride is needed.
    const uint32_t values = field_data_address(stance_values);
    const uint32_t triple[3] = {load_u32(rdram, values), load_u32(rdram, values + 4), load_u32(rdram, values + 8)};
    // The mask comes from game_state, where form_actor_setup_handler stores it, so that handler
    // must have run first. Pending mode requests are not cleared.
    apply_model(rdram, ctx, reset_work_flags, mode_plain, triple, state_word(rdram, default_part_mask));
}

// place_objects_at_part_points(task, objects): object i at the body's reference point i.
ZEPHR_FUNC void func_801C8BC0_57A650(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t objects = arg_u32(ctx, 1);
    for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t object = load_u32(rdram, objects + 4 * i);
        const uint32_t record = missing(object) ? 0 : load_u32(rdram, object + 0x30);
        // Skipping does not shift the pairing: object 5 still takes point 5 when object 4 is
        // missing.
        if (missing(record)) continue;
        // The coordinates lie in three parallel arrays of words, so object 5 reads 20 bytes into
        // each. They are copied as raw words, without conversion.
        store_u32(rdram, record + 0x04, state_word(rdram, col::part_end_x + 4 * i));
        store_u32(rdram, record + 0x08, state_word(rdram, col::part_end_y + 4 * i));
        store_u32(rdram, record + 0x0C, state_word(rdram, col::part_end_z + 4 * i));
    }
}
