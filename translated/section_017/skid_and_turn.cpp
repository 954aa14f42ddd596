// Stopping out of a run: the skid (0x1680007) ends in the stop (0x1680021),
// or in the turn-around (0x1680022) when a turn was asked for in any frame of
// the skid (a latch keeps the request until the skid ends). The turn-around
// ends facing the other way, walking on slowly (0x168003E).
#include "character_access.h"
#include "velquora/game_globals.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace motion = velquora::section17::motion;
namespace block = velquora::section17::motion_block;
namespace task_field = velquora::section17::character_task;
namespace player = velquora::section17::player_record;
using namespace velquora::section17::access;

// Starts a state at frame 0 with flags 0 and the rate kept, stopped and turning.
void start_halted(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t model, uint32_t id) {
    start_motion(rdram, ctx, objects, model, id, 0, 0);
    set_horizontal_velocity(rdram, task, 0.0f, 0.0f);
    set_work_bits(rdram, task, task_field::work_turning);
}

}  // namespace

// skid_stop_mode(task, objects, model, model_result, stack byte: the turn request)
ZEPHR_FUNC void func_801ECF58_59DF58(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t model = arg_u32(ctx, 2);
    const bool model_result = static_cast<uint16_t>(arg_u32(ctx, 3)) != 0;
    const bool turn_requested = static_cast<uint8_t>(arg_word(rdram, ctx, 4)) != 0;
    if (missing(task) || missing(model)) return;
    const uint32_t latch = section_data(g::skid_turn_request);

    switch (load_u32(rdram, model + block::motion_id)) {
    case motion::skid:
        if (turn_requested) store_u8(rdram, latch, 1);
        if (!model_result) return;
        start_motion(rdram, ctx, objects, model, load_u8(rdram, latch) != 0 ? motion::turn_around : motion::stop, 0, 0);
        store_u8(rdram, latch, 0);
        return;
    case motion::stop:
        if (!model_result) {
            store_u8(rdram, latch, 0);
            return;
        }
        blend_into(rdram, ctx, objects, model, section_data(g::idle_animation), 10);
        set_work_bits(rdram, task, task_field::work_turning);
        set_horizontal_velocity(rdram, task, 0.0f, 0.0f);
        return;
    default:
        start_halted(rdram, ctx, task, objects, model, motion::skid);
        store_u8(rdram, latch, 0);
        return;
    }
}

// turn_around_mode(task, objects, model, model_result)
ZEPHR_FUNC void func_801ED0EC_59E0EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t model = arg_u32(ctx, 2);
    const bool model_result = static_cast<uint16_t>(arg_u32(ctx, 3)) != 0;
    if (missing(task) || missing(model)) return;

    if (load_u32(rdram, model + block::motion_id) != motion::turn_around) {
        start_halted(rdram, ctx, task, objects, model, motion::turn_around);
        return;
    }
    if (!model_result) return;
    start_motion(rdram, ctx, objects, model, motion::slow_walk, 0, 0);
    const uint32_t record = player_record(rdram);
    if (!missing(record)) store_angle(rdram, record + player::yaw, (load_s16(rdram, record + player::yaw) + 0x1000) & 0x1FFF);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, velquora::section17::neighbours::step_model_animation, objects, model);
}
