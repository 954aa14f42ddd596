// The recovery after a sequence of the field support module: the current
// motion is let run out (its repeat bits cleared after 31 frames), the
// recovery motion is blended in and played at double speed, then the idle
// motion is blended in, the control flags are reset to "at rest" and the task
// goes back to the character-control handler.
#include "character_access.h"
#include "velquora/game_globals.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s17 = velquora::section_17;
namespace block = velquora::section17::motion_block;
namespace task_field = velquora::section17::character_task;
using namespace velquora::section17::access;

constexpr uint32_t idle = 0x1680041;
constexpr uint32_t recovery = 0x3480010;

struct Handler {
    uint8_t* rdram;
    zephr_context* ctx;
    uint32_t task, objects, model;
};

// The task's model record, or nothing to do without a task or model (the game does not check).
bool take(uint8_t* rdram, zephr_context* ctx, Handler& h) {
    h = {rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), 0};
    if (missing(h.task)) return false;
    h.model = load_u32(rdram, h.task + task_field::model);
    return !missing(h.model);
}

}  // namespace

// recovery_sequence_start(task, objects)
ZEPHR_FUNC void func_801EFBEC_5A0BEC(uint8_t* rdram, zephr_context* ctx) {
    Handler h;
    if (!take(rdram, ctx, h)) return;
    clear_work_bits(rdram, h.task, 0x80);
    store_u16(rdram, section_data(g::recovery_frame_counter), 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::reset_model_part_values, h.objects, h.model);
    }
    store_u8(rdram, gs::address + gs::under_sequence, 1);
    install_handler(rdram, ctx, h.task, s17::recovery_wait_end_handler_address);
}

// recovery_wait_end_handler(task, objects)
ZEPHR_FUNC void func_801EFC50_5A0C50(uint8_t* rdram, zephr_context* ctx) {
    Handler h;
    if (!take(rdram, ctx, h)) return;
    const uint32_t ended = step_model(rdram, ctx, h.objects, h.model);
    const uint32_t counter = section_data(g::recovery_frame_counter);
    const uint16_t c = load_u16(rdram, counter);
    store_u16(rdram, counter, static_cast<uint16_t>(c + 1));
    if (c > 30) clear_model_flags_0300(rdram, ctx, h.objects, h.model);
    if (ended == 0) return;
    store_u16(rdram, counter, 0);
    blend_into(rdram, ctx, h.objects, h.model, section_data(g::recovery_animation), 20);
    install_handler(rdram, ctx, h.task, s17::recovery_play_handler_address);
}

// recovery_play_handler(task, objects)
ZEPHR_FUNC void func_801EFD14_5A0D14(uint8_t* rdram, zephr_context* ctx) {
    Handler h;
    if (!take(rdram, ctx, h)) return;
    step_model(rdram, ctx, h.objects, h.model);
    switch (load_u32(rdram, h.model + block::motion_id)) {
        case idle:
            store_movement_flags(rdram, 0x0080);
            install_handler(rdram, ctx, h.task, s17::character_control_handler_address);
            return;
        case recovery:
            if (step_model(rdram, ctx, h.objects, h.model) != 0)
                blend_into(rdram, ctx, h.objects, h.model, section_data(g::idle_animation), 10);
            return;
        default:
            blend_into(rdram, ctx, h.objects, h.model, section_data(g::recovery_animation), 20);
            return;
    }
}
