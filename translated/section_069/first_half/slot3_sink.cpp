// Section 69's machine of actor slot 3 (actor 4): the 6 s clock gate that
// places the actor above its mark and starts its sink on the keyed timer
// (4, 3), and the phased handler that lets it sink for half a second, plays
// its landing motion and sound, and hands it its second motion at 6.5 s.
// The machine's other states are rows of the family tables in handlers/.
//
// The placement record of T4 is found again for every store; a missing task,
// object or record skips that store (the one skip routine of the cast
// families) and the handler keeps its calls and results.
#include <bit>

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/ordered_gate_motion.h"
#include "velquora/event_overlay/timer_lerp_gate.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_069.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 69;
constexpr uint32_t actor = 4;  // k of T4, the task of slot 3
constexpr uint32_t sink_phase = 0x80206474;

uint32_t phase(const uint8_t* rdram) { return eo::module_u32(rdram, section, sink_phase); }
void set_phase(uint8_t* rdram, uint32_t value) { store_u32(rdram, eo::module_address(section, sink_phase), value); }
void post(uint8_t* rdram, zephr_context* ctx, uint32_t id, uint32_t p1, uint32_t p2, float speed) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_motion_address), 3u, id, p1, p2, speed);
}
bool ready(uint8_t* rdram, zephr_context* ctx) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor04_is_ready_address)) != 0;
}

}  // namespace

// At 6 s of event time: placed at (0, 21, [0x802089E4]) with yaw 4096, its
// motion posted, the timer (4, 3) started and the sink phase cleared; 3, else 2.
ZEPHR_FUNC void func_801EE778_70CE38(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 6'000'000)) return return_s32(ctx, 2);
    eo::place_chain_actor(rdram, actor, 0.0f, 21.0f, eo::module_f32(rdram, section, 0x802089E4), 4096);
    post(rdram, ctx, 0x03480011, 0, 1, 1.0f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 3u);
    set_phase(rdram, 0);
    return_s32(ctx, 3);
}

// Own state 3: the sink from y 21 to 0 over half a second of timer (4, 3);
// the landing motion with sound 360; once actor 4 is ready and the clock has
// reached 6.5 s its second motion; 4 once the actor is ready again.
ZEPHR_FUNC void func_801EE890_70CF50(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    switch (phase(rdram)) {
    case 0: {
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 4u, 3u,
                       std::bit_cast<uint32_t>(0.5f)) != 0) {
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, 3u);
            post(rdram, ctx, 0x03480011, 0, 0, 3.0f);
            call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), 360u);
            set_phase(rdram, 1);
            break;
        }
        const float f = eo::timer_seconds(rdram, ctx, 4, 3, section, 0x802089E8) / 0.5f;
        const uint32_t record = eo::placement_record(rdram, actor);
        if (!missing(record)) store_f32(rdram, record + 8, static_cast<float>(static_cast<double>(f) * -21.0 + 21.0));
        break;
    }
    case 1:
        if (ready(rdram, ctx) && eo::event_clock_reached_us(rdram, ctx, 6'500'000)) {
            post(rdram, ctx, 0x03480010, 0, 0, 6.0f);
            set_phase(rdram, 2);
        }
        break;
    case 2:
        if (ready(rdram, ctx)) return return_s32(ctx, 4);
        break;
    default:
        break;
    }
    return_s32(ctx, 3);
}
