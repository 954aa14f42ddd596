// Section 87's actor handlers that fit no family: actor 1's walk on the
// event clock, actor 5's placement and start, actor 3 at the edge and actor
// 3's turn on a keyed timer. The other handlers of this share are rows of the
// family tables in handlers/. Actor slots: 0 is event actor 1, 1 is actor 3,
// 2 is actor 5; each actor's kind record is found afresh down the actor chain.
#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/handler_calls.h"
#include "velquora/event_overlay/slide_object_on_timer.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "zephr/convert.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

namespace {

constexpr uint16_t section = 87;
constexpr uint32_t base = 0x801E1BE0;
constexpr uint32_t m(uint32_t offset) { return base + offset; }

constexpr uint32_t actor1 = 0, actor3 = 1, actor5 = 2;
constexpr uint32_t actor1_script_word = 0x7170, actor3_script_word = 0x7218;

constexpr eo::Footsteps actor1_footsteps{s60::event_actor01_motion_is_address, 0x02A80023, 30, 50, 1637,
                                         {0.0f, m(0x7A78)}, 1.0f};
// The loudness is the word at +0x7AE8 taken as a float.
constexpr eo::Footsteps actor3_footsteps{s60::event_actor03_motion_is_address, 0x04100016, 11, 30, 1654,
                                         {0.0f, m(0x7AE8)}, 1.0f};

float f(const uint8_t* rdram, uint32_t offset) { return eo::module_f32(rdram, section, m(offset)); }
double d(const uint8_t* rdram, uint32_t offset) { return eo::module_f64(rdram, section, m(offset)); }

void post_motion(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t motion, uint32_t p2, float value) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_motion_address), slot, motion, 0u, p2, value);
}

}  // namespace

// Actor 1's walk on the event clock: until 12.6 s its x and z follow frame
// counter (4, 0) over 138 frames (x in double precision) with the footsteps,
// 25; at 12.6 s the counter stops and the actor-1 script word takes 0, 26.
ZEPHR_FUNC void func_801E4E58_758188(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 12'600'000)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), 4u, 0u);
        store_u32(rdram, eo::module_address(section, m(actor1_script_word)), 0);
        return return_s32(ctx, 26);
    }
    const float frac = eo::frames_since_float(rdram, ctx, 4, 0) / 138.0f;
    const float x = static_cast<float>(d(rdram, 0x7A68) + d(rdram, 0x7A60) * static_cast<double>(frac));
    const float z = f(rdram, 0x7A74) + f(rdram, 0x7A70) * frac;
    if (const uint32_t record = eo::actor_kind_record(rdram, actor1); !missing(record)) {
        store_f32(rdram, record + 4, x);
        store_f32(rdram, record + 0xC, z);
    }
    eo::play_footsteps(rdram, ctx, section, actor1, actor1_footsteps);
    return_s32(ctx, 25);
}

// Actor 5 placed and started at 1.5 s: position (word +0x7B0C as a float,
// -470.0, +0x7B10), yaw 7265, the motion, frame counter (4, 2) started; 16.
// Before 1.5 s, 15. A missing record takes no stores; the motion and the
// counter still start.
ZEPHR_FUNC void func_801E6A84_759DB4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 1'500'000)) return return_s32(ctx, 15);
    if (const uint32_t record = eo::actor_kind_record(rdram, actor5); !missing(record)) {
        store_f32(rdram, record + 4, f(rdram, 0x7B0C));
        store_f32(rdram, record + 8, -470.0f);
        store_f32(rdram, record + 0xC, f(rdram, 0x7B10));
        store_u16(rdram, record + 0x12, 7265);
    }
    post_motion(rdram, ctx, actor5, 0x02A80024, 4096, 5.0f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_frame_counter_address), 4u, 2u);
    return_s32(ctx, 16);
}

// Actor 3 at the edge: once its x is below -240.0 it is released, put at
// (+0x7AE0, +0x7AE4) and given its next motion, 28; otherwise (x of -240.0
// or more, or not a number) the footsteps, 27. Without the actor's record
// there is no x to compare: it counts as not past the edge.
ZEPHR_FUNC void func_801E6334_759664(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    const uint32_t record = eo::actor_kind_record(rdram, actor3);
    if (!missing(record) && load_f32(rdram, record + 4) < -240.0f) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor03_set_target_address), 0u);
        if (const uint32_t again = eo::actor_kind_record(rdram, actor3); !missing(again)) {
            store_f32(rdram, again + 4, f(rdram, 0x7AE0));
            store_f32(rdram, again + 0xC, f(rdram, 0x7AE4));
        }
        post_motion(rdram, ctx, actor3, 0x0410000F, 4097, 1.0f);
        return return_s32(ctx, 28);
    }
    eo::play_footsteps(rdram, ctx, section, actor3, actor3_footsteps);
    return_s32(ctx, 27);
}

// Actor 3's turn on timer (4, 1): held at 31 while the actor-3 script word
// is set; once the timer has run 2 s the actor is released, the timer
// stopped and the next motion posted, 32; until then the yaw follows the
// timer, angle = frac * 180 + +0x7B00 degrees, stored as angle * 2048 / 90
// truncated toward zero (16-bit wrap), 31.
ZEPHR_FUNC void func_801E65C4_7598F4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    if (load_u32(rdram, eo::module_address(section, m(actor3_script_word))) != 0) return return_s32(ctx, 31);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 4u, 1u, 2.0f) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor03_set_target_address), 0u);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, 1u);
        post_motion(rdram, ctx, actor3, 0x04100004, 4352, 5.0f);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor03_set_target2_address), 1u);
        return return_s32(ctx, 32);
    }
    const float frac = eo::keyed_timer_fraction(rdram, ctx, 4, 1, section, m(0x7AF8), 2.0);
    const float angle = frac * 180.0f + f(rdram, 0x7B00);
    const int32_t yaw = zephr::trunc_to_s32(angle * 2048.0f / 90.0f);
    if (const uint32_t record = eo::actor_kind_record(rdram, actor3); !missing(record))
        store_u16(rdram, record + 0x12, static_cast<uint16_t>(yaw));
    return_s32(ctx, 31);
}
