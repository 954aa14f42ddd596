// Section 72's actor handlers that fit no family: actor 1's walk on timer
// (4, 0) with its footsteps, its placement at 3.8 s, the sound synchronised
// with its motion, the reset and the six steps of its motion script, the end
// of actor 17's run with its sounds, and actor 12's doubled ready test. The
// other handlers of the module are rows of the family tables in handlers/.
// Actor slots: 0 is event actor 1 (the depth-1 task of the actor chain), 1 is
// actor 17 (depth 2), 2 is actor 12 (depth 3); each kind record is found
// afresh down the chain, and a missing link or object takes no store and no
// positional sound, the state given staying the result.
#include <bit>

#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/slide_object_on_timer.h"
#include "module.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

using section72::m;
using section72::section;

constexpr uint32_t actor1 = 0, actor17 = 1;
constexpr uint32_t script_step_word = 0x467C;
constexpr uint32_t timer_key_a = 4;

constexpr eo::Footsteps walk_footsteps{s60::event_actor01_motion_is_address, 0x01680003, 20, 40, 1654,
                                       {0.0f, m(0x4F1C)}, 1.0f};
constexpr eo::Footsteps synced_sound{s60::event_actor01_motion_is_address, 0x0168001F, 0, 16, 1703,
                                     {0.0f, m(0x4F24)}, 1.0f};
constexpr eo::Footsteps script_footsteps{s60::event_actor01_motion_is_address, 0x01B8001B, 24, 60, 1654,
                                         {0.0f, m(0x4F44)}, 1.0f};
constexpr eo::Footsteps actor17_footsteps{s60::event_actor17_motion_is_address, 0x03480052, 20, 56, 1654,
                                          {0.0f, m(0x4F50)}, 1.0f};

float f(const uint8_t* rdram, uint32_t offset) { return eo::module_f32(rdram, section, m(offset)); }

bool timer_reached(uint8_t* rdram, zephr_context* ctx, uint32_t key_b, uint32_t seconds_bits) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), timer_key_a, key_b,
                      std::bit_cast<float>(seconds_bits)) != 0;
}
void stop_timer(uint8_t* rdram, zephr_context* ctx, uint32_t key_b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), timer_key_a, key_b);
}
void post(uint8_t* rdram, zephr_context* ctx, uint32_t service, uint32_t slot, uint32_t motion, uint32_t p2, float value) {
    call_guest(rdram, ctx, LOOKUP_FUNC(service), slot, motion, 0u, p2, value);
}
bool asks(uint8_t* rdram, zephr_context* ctx, uint32_t test) { return call_guest(rdram, ctx, LOOKUP_FUNC(test)) != 0; }

// y of actor 1's placement record = 0.0.
void ground_actor1(uint8_t* rdram) {
    if (const uint32_t record = eo::actor_kind_record(rdram, actor1); !missing(record)) store_f32(rdram, record + 8, 0.0f);
}

// The motion script's steps 0 to 4: the test that lets a step act (none,
// ready non-zero, busy zero) and the motion it posts; each names the next.
struct ScriptStep {
    enum class Test : uint8_t { none, ready, not_busy } test;
    uint32_t service, motion, p2;
    float value;
};
constexpr ScriptStep script_steps[5] = {
    {ScriptStep::Test::none, s60::post_actor_motion_address, 0x0348001F, 0, 6.0f},
    {ScriptStep::Test::ready, s60::post_actor_motion_address, 0x03480020, 0, 5.0f},
    {ScriptStep::Test::ready, s60::post_actor_motion_address, 0x03480021, 0, 5.0f},
    {ScriptStep::Test::ready, s60::post_actor_timed_motion_address, 0x01B8001B, 0, 5.0f},
    {ScriptStep::Test::not_busy, s60::post_actor_motion_address, 0x01B8001B, 256, 2.0f},
};

}  // namespace

// Actor 1's walk on timer (4, 0): at 1.0 s the timer stops and the next timed
// motion is posted, 7. Before it, s = (float)(elapsed us / the module double
// +0x4F10) and x = +0x4F18 + 13.0 * s in single precision; then the
// footsteps on frames 20 and 40 of motion 0x01680003; 6.
ZEPHR_FUNC void func_801E394C_72923C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    if (timer_reached(rdram, ctx, 0, std::bit_cast<uint32_t>(1.0f))) {
        stop_timer(rdram, ctx, 0);
        post(rdram, ctx, s60::post_actor_timed_motion_address, actor1, 0x0348007A, 0, 15.0f);
        return return_s32(ctx, 7);
    }
    const float s = eo::keyed_timer_fraction(rdram, ctx, timer_key_a, 0, section, m(0x4F10), 1.0);
    const float x = f(rdram, 0x4F18) + 13.0f * s;
    if (const uint32_t record = eo::actor_kind_record(rdram, actor1); !missing(record)) store_f32(rdram, record + 4, x);
    eo::play_footsteps(rdram, ctx, section, actor1, walk_footsteps);
    return_s32(ctx, 6);
}

// At 3.8 s (less 1 us) actor 1's motion 0x0168001F, then its placement at
// (+0x4F20, 23.0, -41.0), angle 0x1800; 16. Before it, 15.
ZEPHR_FUNC void func_801E3BE8_7294D8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 3'799'999)) return return_s32(ctx, 15);
    post(rdram, ctx, s60::post_actor_motion_address, actor1, 0x0168001F, 1, 1.0f);
    if (const uint32_t record = eo::actor_kind_record(rdram, actor1); !missing(record)) {
        store_f32(rdram, record + 4, f(rdram, 0x4F20));
        store_f32(rdram, record + 8, 23.0f);
        store_f32(rdram, record + 0xC, -41.0f);
        store_u16(rdram, record + 0x12, 0x1800);
    }
    return_s32(ctx, 16);
}

// Timer (4, 0) past 4.000001 s (the float 0x40800002) stops, 18; until then
// sound 1703 at actor 1 on frames 0 and 16 of motion 0x0168001F, 17.
ZEPHR_FUNC void func_801E3D30_729620(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    if (timer_reached(rdram, ctx, 0, 0x40800002)) {
        stop_timer(rdram, ctx, 0);
        return return_s32(ctx, 18);
    }
    eo::play_footsteps(rdram, ctx, section, actor1, synced_sound);
    return_s32(ctx, 17);
}

// Actor 1 kept on the ground; at 5 s the script's step word takes 0, 23.
// Before it, 22.
ZEPHR_FUNC void func_801E3F3C_72982C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    ground_actor1(rdram);
    if (!eo::event_clock_reached_us(rdram, ctx, 5'000'000)) return return_s32(ctx, 22);
    store_u32(rdram, eo::module_address(section, m(script_step_word)), 0);
    return_s32(ctx, 23);
}

// Actor 1's motion script: actor 1 kept on the ground, then the step the
// step word names, each of steps 0 to 4 acting once its test holds and
// naming the next; step 5 sounds the footsteps on frames 24 and 60 of motion
// 0x01B8001B on every call and stays; any other value does nothing. 23 on
// every path. The step is dispatched on its value: the module's own jump
// table is not read.
ZEPHR_FUNC void func_801E3FA0_729890(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    ground_actor1(rdram);
    const uint32_t word = eo::module_address(section, m(script_step_word));
    const int32_t step = static_cast<int32_t>(load_u32(rdram, word));
    if (step == 5) {
        eo::play_footsteps(rdram, ctx, section, actor1, script_footsteps);
    } else if (step >= 0 && step < 5) {
        const ScriptStep& s = script_steps[step];
        const bool acts = s.test == ScriptStep::Test::none ||
                          (s.test == ScriptStep::Test::ready && asks(rdram, ctx, s60::event_actor01_is_ready_address)) ||
                          (s.test == ScriptStep::Test::not_busy && !asks(rdram, ctx, s60::event_actor01_busy_address));
        if (acts) {
            post(rdram, ctx, s.service, actor1, s.motion, s.p2, s.value);
            store_u32(rdram, word, static_cast<uint32_t>(step + 1));
        }
    }
    return_s32(ctx, 23);
}

// Timer (4, 1) past 7.8 s stops, sound 532 plays at actor 17 and its x takes
// 5120.0, 15; until then actor 17's footsteps on frames 20 and 56 of motion
// 0x03480052, 14.
ZEPHR_FUNC void func_801E4630_729F20(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::actor_walk_frame_size, eo::actor_walk_frame_ra);
    if (timer_reached(rdram, ctx, 1, 0x40F9999A)) {
        stop_timer(rdram, ctx, 1);
        const float loudness = f(rdram, 0x4F4C);
        eo::play_sound_at_actor(rdram, ctx, actor17, 532, loudness);
        if (const uint32_t record = eo::actor_kind_record(rdram, actor17); !missing(record))
            store_f32(rdram, record + 4, 5120.0f);
        return return_s32(ctx, 15);
    }
    eo::play_footsteps(rdram, ctx, section, actor17, actor17_footsteps);
    return_s32(ctx, 14);
}

// Actor 12's ready test, asked twice: the second answer decides, 12 when it
// is non-zero, else 11.
ZEPHR_FUNC void func_801E4A68_72A358(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    asks(rdram, ctx, s60::event_actor12_is_ready_address);
    return_s32(ctx, asks(rdram, ctx, s60::event_actor12_is_ready_address) ? 12 : 11);
}
