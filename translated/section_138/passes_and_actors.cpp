// Section 138's handlers that fit no family: the pass counter of its state,
// the pan-in with its bob, the bob reset, the panels that slide apart on counter (3, 1) and the walks
// of the level 2 and level 4 bodies with their footsteps. The shape
// handlers, the bank load, the fade-running choice and the gate on actor 23's
// update are rows of the family tables.
#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/scalar_shot_move.h"
#include <utility>

#include "velquora/event_overlay/arithmetic.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace globals = velquora::globals;

namespace {

constexpr uint16_t section = 138;
constexpr uint32_t pass_counter = 0x801E732C;
constexpr uint32_t panels_word = 0x801E72AC;
constexpr uint32_t stack_frame_size = 32, stack_frame_ra = 0x1C;  // a call with words on the stack

uint32_t at(uint32_t address) { return eo::module_address(section, address); }
float module_float(const uint8_t* rdram, uint32_t address) { return load_f32(rdram, at(address)); }

uint32_t frames_since(uint8_t* rdram, zephr_context* ctx, uint32_t key_b) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), 4u, key_b));
}
bool motion_at(uint8_t* rdram, zephr_context* ctx, uint32_t test, uint32_t motion, uint32_t step) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(test), motion, step) != 0;
}
using eo::play_sound_at_record;
bool stop_at(uint8_t* rdram, zephr_context* ctx, uint32_t key_a, uint32_t key_b, uint32_t frames) {
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), key_a, key_b, frames) == 0)
        return false;
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), key_a, key_b);
    return true;
}

}  // namespace

// ev138_count_pass: one more pass through its state, then 7; no call.
ZEPHR_FUNC void func_801E4840_7C6AF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t home = static_cast<uint32_t>(ctx->r29);
    store_u32(rdram, home, static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, home + 4, static_cast<uint32_t>(ctx->r5));
    const uint32_t counter = eo::module_address(section, pass_counter);
    store_s32(rdram, counter, load_s32(rdram, counter) + 1);
    return_s32(ctx, 7);
}

// ev138_bob_reset: the bob's base at the camera's eye y, offset 0 and the
// speed and step of its start.
ZEPHR_FUNC void func_801E1BE0_7C3E90(uint8_t* rdram, zephr_context*) {
    const uint32_t camera = load_u32(rdram, globals::camera_holder);
    const uint32_t record = missing(camera) ? 0 : load_u32(rdram, camera + 0x2C);
    if (!missing(record)) store_f32(rdram, at(0x801E7144), load_f32(rdram, record + 0x34));  // no camera: the base is kept
    store_f32(rdram, at(0x801E7148), 0.0f);
    store_f32(rdram, at(0x801E714C), module_float(rdram, 0x801E77F0));
    store_f32(rdram, at(0x801E7150), module_float(rdram, 0x801E77F4));
}

// ev138_open_panels (own 6, next 7): set objects 2 and 3 at x = +-15 * n / 10
// for n frames of counter (3, 1); at 10 frames the counter stops and the
// panels' word is cleared.
ZEPHR_FUNC void func_801E3858_7C5B08(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t n = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), 3u, 1u));
    const float tenths = eo::unsigned_to_float(n) / 10.0f;
    for (const auto& [k, x] : {std::pair{2u, tenths * 15.0f}, {3u, tenths * -15.0f}}) {
        const uint32_t record = eo::event_object_record(rdram, k);
        if (!missing(record)) store_f32(rdram, record + 4, x);  // an empty slot: nothing is written through it
    }
    if (!stop_at(rdram, ctx, 3, 1, 10)) return return_s32(ctx, 6);
    store_u32(rdram, at(panels_word), 0);
    return_s32(ctx, 7);
}

// ev138_walk_level2 (own 29, next 30) on counter (4, 1) over 55 frames; steps
// 9 and 18 of motion 1040/0 play footstep 1655, but not on the last call.
ZEPHR_FUNC void func_801E5644_7C78F4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    const float u = eo::unsigned_to_float(frames_since(rdram, ctx, 1)) / 55.0f;
    const uint32_t record = eo::placement_record(rdram, 2);
    if (!missing(record)) {
        store_f32(rdram, record + 4, module_float(rdram, 0x801E7918) + module_float(rdram, 0x801E7914) * u);
        store_f32(rdram, record + 0xC, module_float(rdram, 0x801E791C) + u * -97.0f);
    }
    if (stop_at(rdram, ctx, 4, 1, 55)) return return_s32(ctx, 30);
    constexpr uint32_t motion = 1040u << 16;
    if ((motion_at(rdram, ctx, s60::event_actor02_motion_is_address, motion, 9) ||
         motion_at(rdram, ctx, s60::event_actor02_motion_is_address, motion, 18)) &&
        !missing(record))
        play_sound_at_record(rdram, ctx, record, 1655, module_float(rdram, 0x801E7920));
    return_s32(ctx, 29);
}

// ev138_walk_level4 (own 19, next 20) on counter (4, 3) over 75 frames: the
// footstep test (steps 6 and 36 of motion 440/71, sound 1620) comes before
// the end, so the last call may play one.
ZEPHR_FUNC void func_801E65AC_7C885C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    const uint32_t n = frames_since(rdram, ctx, 3);
    const uint32_t record = eo::placement_record(rdram, 4);
    if (!missing(record)) store_f32(rdram, record + 0xC, (eo::unsigned_to_float(n) / 75.0f) * -20.0f + 69.0f);
    constexpr uint32_t motion = 440u << 16 | 71u;
    if ((motion_at(rdram, ctx, s60::event_actor23_motion_is_address, motion, 6) ||
         motion_at(rdram, ctx, s60::event_actor23_motion_is_address, motion, 36)) &&
        !missing(record))
        play_sound_at_record(rdram, ctx, record, 1620, module_float(rdram, 0x801E7948));
    return_s32(ctx, stop_at(rdram, ctx, 4, 3, 75) ? 20 : 19);
}

namespace {

constexpr uint32_t camera_bob = 0x801E1C28;  // the other share's bob step
constexpr eo::FloatSource m(uint32_t address) { return {0.0f, address}; }
constexpr eo::FloatSource c(float value) { return {value, 0}; }
// t0, t1; eye from, eye to; target from, target to; scalar from, to.
constexpr eo::ScalarShotMoveRow pan_in = {
    0x801E1D78, section,
    {c(0.0f), m(0x801E781C), c(-111.5f), m(0x801E7814), m(0x801E7810), c(-51.0f), m(0x801E7814), m(0x801E7810),
     m(0x801E7820), c(13.0f), m(0x801E7810), m(0x801E7824), c(13.0f), m(0x801E7810), m(0x801E7818), m(0x801E7818)},
    1, 2};

}  // namespace

// ev138_pan_in (own 1, next 2): the camera move; as it ends the camera's eye
// and target are kept in the module, else the bob steps over the eye y.
ZEPHR_FUNC void func_801E1D78_7C4028(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::scalar_shot_move_frame_size, eo::scalar_shot_move_frame_ra);
    if (!eo::scalar_shot_move_ended(rdram, ctx, pan_in)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(at(camera_bob)));
        return return_s32(ctx, 1);
    }
    const uint32_t camera = load_u32(rdram, globals::camera_holder);
    const uint32_t record = missing(camera) ? 0 : load_u32(rdram, camera + 0x2C);
    if (!missing(record)) {  // no camera: nothing to keep
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, at(0x801E7950) + 4 * i, load_f32(rdram, record + 0x30 + 4 * i));
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, at(0x801E7960) + 4 * i, load_f32(rdram, record + 0x3C + 4 * i));
    }
    return_s32(ctx, 2);
}
