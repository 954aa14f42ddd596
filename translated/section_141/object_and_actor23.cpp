// Section 141's handlers that fit no family: the counted showing of effect
// object 9 with its sound, the placing and scaling of the level 2 body
// (actor 23) and its sinking fade. The camera move, the shot, the starters,
// the other placements, the posts and the gates are rows of the family tables.
#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/convert.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 141;
constexpr uint32_t show_counter = 0x801E57B8;
constexpr uint32_t jitter_actor23 = 0x801E4284;  // the other share's routine

uint32_t at(uint32_t address) { return eo::module_address(section, address); }
float module_float(const uint8_t* rdram, uint32_t address) { return load_f32(rdram, at(address)); }

}  // namespace

// ev141_show_object9 (own 3, next 4): sixteen calls counted, then object 9
// shown at (0, 0, [0x801E5998]) with counter (3, 0) started and sound 528.
ZEPHR_FUNC void func_801E2AA4_7CAAC4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const int32_t count = load_s32(rdram, at(show_counter));
    if (count <= 15) {
        store_s32(rdram, at(show_counter), count + 1);
        return return_s32(ctx, 3);
    }
    const uint32_t record = eo::event_object_record(rdram, 9);
    if (!missing(record)) {  // an empty slot of the array: nothing is written through it
        store_f32(rdram, record + 4, 0.0f);
        store_f32(rdram, record + 8, 0.0f);
        store_f32(rdram, record + 0xC, module_float(rdram, 0x801E5998));
        store_u8(rdram, eo::event_object(rdram, 9) + 0x22, 1);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_frame_counter_address), 3u, 0u);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), 528u);
    return_s32(ctx, 4);
}

// ev141_place_actor23 (own 1, next 2): once the level 2 task has its object,
// the body at (0, 0, [0x801E5A6C]) facing 4096, its scale times
// [0x801E5A68], and actor 23's first motion.
ZEPHR_FUNC void func_801E40C8_7CC0E8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t record = eo::placement_record(rdram, 2);
    if (missing(record)) return return_s32(ctx, 1);
    store_f32(rdram, record + 4, 0.0f);
    store_f32(rdram, record + 8, 0.0f);
    store_f32(rdram, record + 0xC, module_float(rdram, 0x801E5A6C));
    store_u16(rdram, record + 0x12, 4096);
    const float factor = module_float(rdram, 0x801E5A68);
    for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + 0x18 + 4 * i, load_f32(rdram, record + 0x18 + 4 * i) * factor);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_motion_address), 1u, 0x01B80046u, 0u, 1u, 1.0f);
    return_s32(ctx, 2);
}

// ev141_fade_actor23 (own 5, next 6) on counter (4, 1): the body sinks from
// frame 80 to y = -15.0 at 160 while its alpha falls from 255 to 0; at 160
// it is moved away to x = 5120.0.
ZEPHR_FUNC void func_801E43AC_7CC3CC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t n = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), 4u, 1u));
    if (n > 79) {
        const uint32_t record = eo::placement_record(rdram, 2);
        if (!missing(record)) store_f32(rdram, record + 8, (eo::unsigned_to_float(n - 80) / 80.0f) * -15.0f);
    }
    const uint8_t alpha = eo::byte_conversion((eo::unsigned_to_float(n) / 160.0f) * -255.0f + 255.0f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor23_set_part_colour_address), static_cast<uint32_t>(alpha));
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), 4u, 1u, 160u) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), 4u, 1u);
        const uint32_t record = eo::placement_record(rdram, 2);
        if (!missing(record)) store_f32(rdram, record + 4, 5120.0f);
        return return_s32(ctx, 6);
    }
    LOOKUP_FUNC(at(jitter_actor23))(rdram, ctx);
    return_s32(ctx, 5);
}
