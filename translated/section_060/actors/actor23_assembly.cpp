// Event actor 23's assembly: its parts start invisible, gather at a point
// with no size, grow along a keyed scale curve, fly to where the animated
// body holds them, snap back into the model and lose a white glow.
#include <cmath>

#include "../event_calls.h"
#include "velquora/section_060/event_actor_rows.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
namespace actors = velquora::section60::actors;
namespace kind = velquora::section60::actors::part_kind;
namespace rows = velquora::section60::actors::rows;

// Advances a sequence by one call at a time, keeping its state and frame counter in guest memory.
// State 0 whitens and hides the drawn parts and places the root; 1 saves and collapses the listed
// parts; 2 scales them up; 3 moves them to the world positions captured in 1; 4 puts the saved
// words back; 5 fades the glow; 6 reports the end. The shared object array is collected again
// before a state's work, because listed parts are found by index in it. States 3 and 4 depend on
// tables that state 1 fills.
constexpr uint32_t listed_parts = 24;
constexpr uint32_t world_matrix = 0x1C;  // of an object: its fixed-point world matrix, 0 before it has one
// Segment 8 takes its end value from the tenth key, so a higher segment number would read past the
// keys.
constexpr uint32_t last_segment = 8;     // ten keys, nine segments
// The literals 255.0 and 90.0 in states 3 and 5 repeat these limits and must change with them.
// Frame 0 and the last frame both count, so the flight takes 256 calls and the fade 91.
constexpr int32_t fly_frames = 255, fade_frames = 90;
constexpr float gather_height = 95.0f;
constexpr int16_t half_turn = 4096;

// The object of listed part k when it exists and has a world matrix, else 0.
uint32_t listed_object(const uint8_t* rdram, uint32_t k) {
    const uint32_t index = load_u32(rdram, g::actor23_sequence_parts + 4 * k);
    const uint32_t object = load_u32(rdram, g::task_object_array + 4 * index);
    if (missing(object) || load_u32(rdram, object + world_matrix) == 0) return 0;
    return object;
}
uint32_t kind_of(const uint8_t* rdram, uint32_t object) { return load_u32(rdram, object + 0x2C); }

void set_point(uint8_t* rdram, uint32_t at, float x, float y, float z) {
    store_f32(rdram, at, x);
    store_f32(rdram, at + 4, y);
    store_f32(rdram, at + 8, z);
}
void copy_point(uint8_t* rdram, uint32_t to, uint32_t from) {
    for (uint32_t i = 0; i < 12; i += 4) store_u32(rdram, to + i, load_u32(rdram, from + i));
}

// State 1 for one part: its world matrix decomposed into three angles, its
// words saved, collapsed to no size at the point.
void capture_and_collapse(uint8_t* rdram, zephr_context* ctx, uint32_t object, uint32_t k) {
    const uint32_t kr = kind_of(rdram, object);
    GuestFrame frame(ctx, 0xA0);
    // From 0x40 the frame holds a 4 by 4 float matrix of 64 bytes, three floats at 0x80, three
    // 16-bit angles at 0x8C and three floats at 0x94, ending exactly at the frame size of 0xA0.
    const uint32_t matrix = static_cast<uint32_t>(frame.at(0x40)), translation = static_cast<uint32_t>(frame.at(0x80));
    const uint32_t angles = static_cast<uint32_t>(frame.at(0x8C)), lengths = static_cast<uint32_t>(frame.at(0x94));
    // guMtxL2F turns the fixed-point matrix into floats for the decomposition. Of the decomposed
    // results, just the angles are used below.
    call_guest(rdram, ctx, s6::guMtxL2F, matrix, load_u32(rdram, object + world_matrix));
    call_guest(rdram, ctx, s60_function(s60::decompose_part_matrix_13bit_address), translation, translation + 4,
               translation + 8, angles, angles + 2, angles + 4, lengths, lengths + 4, lengths + 8, matrix);
    const uint32_t render = load_u32(rdram, kr + kind::render);
    // The whole word is saved before its upper half is cleared: 0x00030115 is kept as it is while
    // the part gets 0x0115.
    store_u32(rdram, g::actor23_saved_render_words + 4 * k, render);
    store_u32(rdram, kr + kind::render, render & 0xFFFF);
    // Must come before the position is overwritten below. From then until state 4, the part's
    // position is in the same space as the captured world positions.
    copy_point(rdram, g::actor23_saved_local_positions + 12 * k, kr + kind::position);
    // Byte 48 begins the matrix's fourth row, whose first three floats are the translation.
    copy_point(rdram, g::actor23_captured_world_positions + 12 * k, matrix + 4 * 12);
    for (uint32_t i = 0; i < 3; ++i) store_u16(rdram, kr + kind::rotation + 2 * i, load_u16(rdram, angles + 2 * i));
    set_point(rdram, kr + kind::scale, 0.0f, 0.0f, 0.0f);
    copy_point(rdram, kr + kind::position, g::actor23_sequence_point);
}

}  // namespace

// event_actor23_update() -> 1 once the assembly has ended (state 6), else 0
ZEPHR_FUNC void func_801D7798_6CAD08(uint8_t* rdram, zephr_context* ctx) {
    const int32_t state = load_s32(rdram, g::actor23_sequence_state);
    // Returns before the task is touched, so later calls keep giving 1 for as long as the state
    // stays 6.
    if (state == 6) return return_s32(ctx, 1);
    if (state < 0 || state > 6) return return_s32(ctx, 0);
    const uint32_t task = word(rdram, rows::actor_23.task);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    const int32_t f = load_s32(rdram, g::actor23_sequence_frame);
    auto next = [&](bool restart_frame) {
        store_s32(rdram, g::actor23_sequence_state, state + 1);
        if (restart_frame) store_s32(rdram, g::actor23_sequence_frame, 0);
    };
    switch (state) {
    case 0: {
        set_word(rdram, g::actor23_sequence_running, 1);
        // White at alpha 0 hides the parts until state 2 raises the listed ones to 255. Running
        // before state 1 means the saved render words already include the 0x100 bit set here.
        actors::glow_drawn_parts(rdram, task, 255, 0);
        const uint32_t root = load_u32(rdram, task + 0x24);
        if (!missing(root) && !missing(kind_of(rdram, root))) {
            // The root is placed one call before state 1 reads the world matrices, so they can be
            // rebuilt from this placement in between.
            set_point(rdram, kind_of(rdram, root) + kind::position, 0.0f, 0.0f, gather_height);
            store_u16(rdram, kind_of(rdram, root) + kind::yaw, static_cast<uint16_t>(half_turn));
        }
        next(true);
        break;
    }
    case 1:
        for (uint32_t k = 0; k < listed_parts; ++k)
            if (const uint32_t object = listed_object(rdram, k); !missing(object)) capture_and_collapse(rdram, ctx, object, k);
        // State 2 leaves this index at 9, so running the sequence again depends on the reset.
        set_word(rdram, g::actor23_scale_key, 0);
        next(true);
        break;
    case 2: {
        // A segment of frames[j] frames is shown on frames[j] + 1 frames; a
        // segment of no frames shows its end at once rather than dividing by 0.
        const uint32_t j = word(rdram, g::actor23_scale_key);
        const uint32_t key = g::actor23_scale_keys + 8 * j;
        const int32_t frames = load_s32(rdram, key);
        // A key is 8 bytes, a frame count and then a value, so key + 12 is the value of the next
        // key.
        const float from = load_f32(rdram, key + 4), to = load_f32(rdram, key + 12);
        const float ratio = frames > 0 ? static_cast<float>(f) / static_cast<float>(frames) : 1.0f;
        const float s = (from + ratio * (to - from)) * load_f32(rdram, g::actor23_scale_factor);
        for (uint32_t k = 0; k < listed_parts; ++k) {
            const uint32_t object = listed_object(rdram, k);
            if (missing(object)) continue;
            set_point(rdram, kind_of(rdram, object) + kind::scale, s, s, s);
            store_u8(rdram, kind_of(rdram, object) + kind::alpha, 255);
        }
        // With frames = 4, f runs from 0 to 4 with ratios 0, 0.25, 0.5, 0.75 and 1, and the call
        // with f = 4 moves to the next key.
        if (frames < f + 1) {
            set_word(rdram, g::actor23_scale_key, j + 1);
            store_s32(rdram, g::actor23_sequence_frame, 0);
            if (j + 1 > last_segment) next(true);
        } else {
            store_s32(rdram, g::actor23_sequence_frame, f + 1);
        }
        break;
    }
    case 3: {
        // In double, so that t = 1 lands on the captured positions exactly.
        const double t = f / 255.0;
        for (uint32_t k = 0; k < listed_parts; ++k) {
            const uint32_t object = listed_object(rdram, k);
            if (missing(object)) continue;
            const uint32_t to = kind_of(rdram, object) + kind::position;
            for (uint32_t i = 0; i < 12; i += 4) {
                const double p = load_f32(rdram, g::actor23_sequence_point + i);
                const double w = load_f32(rdram, g::actor23_captured_world_positions + 12 * k + i);
                // At f = 51, t is 0.2, so a coordinate going from 10 to 60 is written as 20.
                store_f32(rdram, to + i, static_cast<float>(p + (w - p) * t));
            }
        }
        store_s32(rdram, g::actor23_sequence_frame, f + 1);
        if (f + 1 > fly_frames) next(true);
        break;
    }
    case 4:
        for (uint32_t k = 0; k < listed_parts; ++k) {
            const uint32_t object = listed_object(rdram, k);
            if (missing(object)) continue;
            const uint32_t kr = kind_of(rdram, object);
            copy_point(rdram, kr + kind::position, g::actor23_saved_local_positions + 12 * k);
            store_u32(rdram, kr + kind::render, load_u32(rdram, g::actor23_saved_render_words + 4 * k));
            // Scale is set to 1 rather than restored, since state 1 keeps no copy of it.
            set_point(rdram, kr + kind::scale, 1.0f, 1.0f, 1.0f);
        }
        // Cleared before the fade, so the running word covers states 0 to 4 but not the glow's
        // disappearance.
        set_word(rdram, g::actor23_sequence_running, 0);
        next(true);
        break;
    case 5: {
        // Falls from 255 at f = 0 through 127 at f = 45 (127.5 truncated) to 0 at f = 90, so it
        // fits the byte.
        const int32_t v = zephr::trunc_to_s32(255.0 - 255.0 * f / 90.0);
        actors::glow_drawn_parts(rdram, task, static_cast<uint8_t>(v), 255);
        store_s32(rdram, g::actor23_sequence_frame, f + 1);
        // The counter is left alone because state 6 doesn't read it. This call still returns 0;
        // the next one returns 1.
        if (f + 1 > fade_frames) next(false);
        break;
    }
    default:
        break;
    }
    return_s32(ctx, 0);
}
