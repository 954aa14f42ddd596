// Services on the player's (the current combatant's) task and its model: the
// handler that hands the task to the control handler its model asks for, the
// saved combatant state that another overlay restores after changing the
// model, the sixteen markers at the body-part points, and the draw pass of
// the model's objects with the exit from the lit model view.
#include "field_calls.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

namespace saved = velquora::section14::saved_combatant_state;
namespace data = velquora::section14::data;
namespace mv = velquora::section14::move;
using velquora::section14::field_data_address;

constexpr uint32_t dispatch_request_mode_handler = 0x801C1970;
constexpr uint32_t part_marker_handler = 0x801C8BC0;
constexpr uint32_t set_model_objects_draw_mask = 0x801CBDBC;
constexpr uint32_t marker_count = 16;
constexpr uint32_t lit_view_camera_mode = 64;

}  // namespace

// resume_player_control_handler(task, objects): installs the control handler by the
// model's control bits; with bits 0x2000 it installs none and runs again next frame.
ZEPHR_FUNC void func_801C8608_57A098(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t model = model_record(rdram, task);
    if (missing(model)) return;
    switch (load_u16(rdram, model + 0x18) & 0x3000) {
    case 0x0000:
        if ((state_u16(rdram, mv::character_flags) & 0x40) != 0)
            set_task_handler(rdram, ctx, task, s17_address(alternate_control_handler));
        else
            set_task_handler(rdram, ctx, task, s17_address(character_control_handler));
        break;
    case 0x1000: set_task_handler(rdram, ctx, task, s20_address(combat_control_handler)); break;
    case 0x3000: set_task_handler(rdram, ctx, task, s14_address(dispatch_request_mode_handler)); break;
    default: break;
    }
}

// save_current_combatant_state(): v0 = the combatant's model record.
ZEPHR_FUNC void func_801C88BC_57A34C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = combatant_task(rdram);
    if (missing(task)) return return_s32(ctx, 0);
    const uint32_t model = model_record(rdram, task);
    const uint32_t block = field_data_address(saved::offset);
    store_u32(rdram, block + saved::task_flags, load_u32(rdram, task + 0x2C));
    store_u16(rdram, block + saved::character_flags, state_u16(rdram, mv::character_flags));
    if (!missing(model)) {
        store_u32(rdram, block + saved::animation_id, load_u32(rdram, model + 0x1C));
        store_u32(rdram, block + saved::animation_frame, load_u32(rdram, model + 0x20));
        store_u32(rdram, block + saved::animation_rate, load_u32(rdram, model + 0x24));
    }
    store_u32(rdram, block + saved::part_mask, load_u32(rdram, task + 0x54));
    return_u32(ctx, model);
}

// start_part_point_markers(task, objects): sixteen marker objects at the part points.
ZEPHR_FUNC void func_801C8A94_57A524(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t descriptor = field_data_address(data::part_marker_descriptor);
    const uint32_t banks = field_data_address(data::part_marker_banks);
    GuestFrame frame(ctx, 0x18);
    for (uint32_t i = 0; i < marker_count; ++i) call_guest(rdram, ctx, s6::create_object, task, descriptor);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    for (uint32_t i = 0; i < marker_count; ++i)
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task, i, load_u16(rdram, banks + 6 * i),
                   load_u16(rdram, banks + 6 * i + 2));
    const uint32_t scale = load_u32(rdram, field_data_address(data::part_marker_scale));
    for (uint32_t i = 0; i < marker_count; ++i) {
        const uint32_t object = load_u32(rdram, objects + 4 * i);
        const uint32_t record = missing(object) ? 0 : load_u32(rdram, object + 0x30);
        if (missing(record)) continue;
        store_u32(rdram, record + 0x18, scale);
        store_u32(rdram, record + 0x1C, scale);
        store_u32(rdram, record + 0x20, scale);
        store_u16(rdram, record + 0x12, 0);
    }
    call_guest(rdram, ctx, s6::set_task_handler, task, s14_address(part_marker_handler));
}

// set_model_objects_draw_mask(task, objects, mask): every model object's draw pass; v0 = the model record.
ZEPHR_FUNC void func_801CBDBC_57D84C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint16_t mask = static_cast<uint16_t>(arg_u32(ctx, 2));
    const uint32_t model = model_record(rdram, task);
    if (missing(model)) return return_s32(ctx, 0);
    for (uint32_t i = 0; i < load_u16(rdram, model + 0x0C); ++i) {
        const uint32_t object = load_u32(rdram, objects + 4 * i);
        if (!missing(object)) store_u16(rdram, object + 0x28, mask);
    }
    return_u32(ctx, model);
}

// leave_lit_model_view(task, objects): the model back on draw pass 0x1000, the lit
// view's camera mode stopped, and the render word +0x34 of the first and last
// objects' kind records cleared. A model without objects has no last one: skipped.
ZEPHR_FUNC void func_801CBE90_57D920(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    call_s14(rdram, ctx, set_model_objects_draw_mask, task, objects, 0x1000);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::stop_camera_mode_task, lit_view_camera_mode);
    }
    const uint32_t first = task_record(rdram, task);
    if (!missing(first)) store_u32(rdram, first + 0x34, 0);
    const uint32_t model = model_record(rdram, task);
    const uint32_t count = missing(model) ? 0 : load_u16(rdram, model + 0x0C);
    if (count == 0) return;
    const uint32_t last = kind_record(rdram, load_u32(rdram, objects + 4 * (count - 1)));
    if (!missing(last)) store_u32(rdram, last + 0x34, 0);
}
