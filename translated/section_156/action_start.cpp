// Starting one of the numbered combatant actions: the route by action number
// to the field support overlay, to an own-motion or opponent-motion action
// with its effect task, or to the immediate end.
#include "fight_sides.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

enum class Route { overlay14, own_motion, opponent_motion, end_at_once };

Route route_of(uint32_t action) {
    if (action == 0 || action > 37) return Route::end_at_once;
    if (action == 13 || action == 14 || action == 15 || action == 33 || action == 34) return Route::own_motion;
    if (action == 19 || (action >= 35 && action <= 37)) return Route::opponent_motion;
    if (action >= 20 && action <= 29) return Route::end_at_once;
    return Route::overlay14;
}

}  // namespace

// start_combatant_action(task, object array)
ZEPHR_FUNC void func_80359560_7FD180(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t action = load_u8(rdram, record_of(rdram, task) + rec::action);
    GuestFrame frame(ctx, 0x18);
    const Route route = route_of(action);
    if (route == Route::end_at_once) return install(rdram, ctx, task, s156::finish_combatant_action_address);
    if (route == Route::overlay14) {
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_14::start_combatant_overlay14_state_address), task, objects);
        return;
    }
    const bool own = route == Route::own_motion;
    const uint32_t parent = own ? task : opponent_of(rdram, task);
    const uint32_t effect = static_cast<uint32_t>(
        call_guest(rdram, ctx, s6::create_task, parent, module_data(g::action_effect_task_descriptor)));
    set_current_action_effect_task(rdram, effect);
    // Every later handler of the action reads the effect task; without one the
    // action ends on the next frame as an unrouted number does.
    if (missing(effect)) return install(rdram, ctx, task, s156::finish_combatant_action_address);
    install(rdram, ctx, task, own ? s156::arm_own_motion_action_address : s156::arm_opponent_motion_action_address);
    store_u8(rdram, effect + 0x30, static_cast<uint8_t>(action));
}
