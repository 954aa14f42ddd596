// Section 114's camera and light handlers that fit no family: the module's
// empty routine, the camera's state-47 gate with the nudge of event actor 2,
// and the light sweep routine. The machines' other handlers are rows of the
// family tables in handlers/.
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/light_sweep.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 114;
constexpr uint32_t sweep_value = 0x801E9678;  // +0x7A98
constexpr uint32_t nudge_scalar = 0x801EA158; // +0x8578
constexpr uint32_t nudge_eye_x = 0x801EA15C;  // +0x857C
constexpr uint32_t nudge_eye_y = 0x801EA160;  // +0x8580
constexpr uint32_t nudge_target_x = 0x801EA164;  // +0x8584

}  // namespace

// The empty routine: nothing, and v0 as it stands.
ZEPHR_FUNC void func_801E1BE0_78C280(uint8_t*, zephr_context*) {}

// State 47: once track 7's first machine is at 85 or more and the armed waits
// are reached, event actor 2 is raised by 1 and turned to 3185, and the next
// shot is set with the move timer started. Without actor 2's record the gate
// keeps waiting and writes nothing.
ZEPHR_FUNC void func_801E2F04_78D5A4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t track = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_event_track_address), 7u));
    if (load_s32(rdram, track + 0xC) < 85) return return_s32(ctx, 47);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_waits_satisfied_address)) == 0) return return_s32(ctx, 47);
    const uint32_t record = eo::actor_kind_record(rdram, 1);
    if (missing(record)) return return_s32(ctx, 47);
    store_f32(rdram, record + 8, load_f32(rdram, record + 8) + 1.0f);
    store_u16(rdram, record + 0x12, 3185);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), eo::module_f32(rdram, section, nudge_scalar));
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), eo::module_f32(rdram, section, nudge_eye_x),
               eo::module_f32(rdram, section, nudge_eye_y), 100.6f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), eo::module_f32(rdram, section, nudge_target_x),
               17.0f, 118.9f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_b_address));
    return_s32(ctx, 48);
}

// Light sweep step: light 0 white, its direction y from the sweep value, which steps by 4 from 16 below 112.
ZEPHR_FUNC void func_801E3584_78DC24(uint8_t* rdram, zephr_context* ctx) {
    eo::light_sweep_step(rdram, ctx, section, {sweep_value, 1, true});
}
