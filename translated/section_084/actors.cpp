// Section 84's actor handlers that fit no family: actor 1's placement that
// also starts the keyed timer (4, 0), and the set-up of the tasks of actors
// 1, 17 and 18. The actor machines' other states are rows of handlers/.
#include "module.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "zephr/traps.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

namespace {

using namespace section84;

constexpr uint32_t actor1_depth = 1;  // the anchor task's first child

}  // namespace

// While actor 1's task has no first object 2, nothing written. Else x 2.0,
// y 0.0, z +0x12C2C and yaw 4096 into its kind record (the chain walked for
// each store), motion (0, 0x0168003E, 0, 4352, 1.0), the keyed timer (4, 0)
// started; 3.
ZEPHR_FUNC void func_801E5110_745530(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (eo::placement_record(rdram, actor1_depth) == 0) return return_s32(ctx, 2);
    store_f32(rdram, eo::placement_record(rdram, actor1_depth) + 4, 2.0f);
    store_f32(rdram, eo::placement_record(rdram, actor1_depth) + 8, 0.0f);
    store_f32(rdram, eo::placement_record(rdram, actor1_depth) + 0xC, eo::module_f32(rdram, section, m(0x12C2C)));
    store_u16(rdram, eo::placement_record(rdram, actor1_depth) + 0x12, 4096);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_motion_address), 0u, 0x0168003Eu, 0u, 4352u, 1.0f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 0u);
    return_s32(ctx, 3);
}

// The set-up of the three actor tasks calls event_actor18_set_option0, whose
// address no record of the event runtime gives: it stays a trap that says so.
ZEPHR_FUNC void func_801E507C_74549C(uint8_t* rdram, zephr_context* ctx) {
    zephr::run_stand_in_or_trap(rdram, ctx, 0x801E507C, func_801E507C_74549C, "func_801E507C_74549C",
                                "the address of event_actor18_set_option0 is missing");
}
