// Actor 15's pose sequence (its parts brought up from black, their animated
// poses frozen into their kind records, a glide to one point and a final
// scaling), the two matrix decompositions that freeze a pose (angles in
// degrees turned into 8192-per-turn units, or in those units directly), actor
// 23's sequence preparation and the uniform part colour of actors 23 and 24.
#include <bit>
#include <cmath>

#include "../event_calls.h"
#include "velquora/section_060/event_actor_rows.h"
#include "zephr/traps.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
namespace actors = velquora::section60::actors;
namespace kind = velquora::section60::actors::part_kind;
namespace rows = velquora::section60::actors::rows;

// Actor 15's sequence words and the module data of the two sequences.
constexpr uint32_t actor15_sequence_frame = 0x801E14D4;      // s32, the current state's frame
constexpr uint32_t actor15_sequence_parts = 0x801DB394;      // 24 x s32 object-array indices
constexpr uint32_t actor15_frozen_positions = 0x801E14D8;    // 24 x 3 f32
constexpr uint32_t actor15_frozen_scale = 0x801DD530;        // f32
constexpr uint32_t actor15_final_scale_base = 0x801DD534;    // f32
constexpr uint32_t actor15_final_scale_growth = 0x801DD538;  // f32
constexpr uint32_t actor15_half_turn = 0x801DD554;           // f32, the arctangent's half turn
constexpr uint32_t part_colour_setup = 0x801DA138;           // render set-up of uniformly coloured parts
constexpr uint32_t actor23_euler_threshold = 0x801DD660;     // f32

constexpr uint32_t listed_parts = 24;
constexpr uint32_t world_matrix = 0x1C;  // of an object: its fixed-point matrix, 0 while it has none
constexpr int32_t colour_frames = 120, glide_frames = 255, scale_frames = 30;

uint32_t kind_of(const uint8_t* rdram, uint32_t object) { return load_u32(rdram, object + 0x2C); }

// The object of actor 15's listed part i when it exists and has a matrix, else 0.
uint32_t listed_object(const uint8_t* rdram, uint32_t i) {
    const uint32_t index = load_u32(rdram, actor15_sequence_parts + 4 * i);
    const uint32_t object = load_u32(rdram, g::task_object_array + 4 * index);
    if (missing(object) || load_u32(rdram, object + world_matrix) == 0) return 0;
    return object;
}

template <typename Visit>
void for_each_listed_part(const uint8_t* rdram, Visit visit) {
    for (uint32_t i = 0; i < listed_parts; ++i)
        if (const uint32_t object = listed_object(rdram, i); object != 0) visit(i, kind_of(rdram, object), object);
}

// Pose freeze of one listed part: its matrix as floats, the translation as
// its position (kept as frozen position i), the freeze scale, the angles.
void freeze_part(uint8_t* rdram, zephr_context* ctx, uint32_t i, uint32_t kr, uint32_t object) {
    GuestFrame frame(ctx, 0x98);
    const uint32_t matrix = static_cast<uint32_t>(frame.at(0x40));
    const uint32_t point = static_cast<uint32_t>(frame.at(0x80)), angles = static_cast<uint32_t>(frame.at(0x8C));
    const uint32_t scales = static_cast<uint32_t>(frame.at(0x80));  // the decomposition's results are not kept
    call_guest(rdram, ctx, s6::guMtxL2F, matrix, load_u32(rdram, object + world_matrix));
    store_u32(rdram, kr + kind::render, load_u32(rdram, kr + kind::render) & 0xFFFF);
    for (uint32_t c = 0; c < 12; c += 4) {
        const uint32_t t = load_u32(rdram, matrix + 0x30 + c);
        store_u32(rdram, kr + kind::position + c, t);
        store_u32(rdram, actor15_frozen_positions + 12 * i + c, t);
        store_u32(rdram, kr + kind::scale + c, load_u32(rdram, actor15_frozen_scale));
    }
    call_guest(rdram, ctx, s60_function(s60::decompose_part_matrix_address), point, point + 4, point + 8, angles,
               angles + 2, angles + 4, scales, scales + 4, scales + 8, matrix);
    for (uint32_t c = 0; c < 3; ++c) store_u16(rdram, kr + kind::rotation + 2 * c, load_u16(rdram, angles + 2 * c));
}

// Translation out, the three row lengths out, each row of non-zero length
// normalised in place (a zero length keeps its row; -0.0 counts as zero).
void take_translation_and_scales(uint8_t* rdram, zephr_context* ctx, uint32_t m) {
    for (uint32_t c = 0; c < 3; ++c) store_u32(rdram, arg_u32(ctx, static_cast<int>(c)), load_u32(rdram, m + 0x30 + 4 * c));
    for (uint32_t r = 0; r < 3; ++r) {
        const uint32_t row = m + 16 * r;
        const float a = load_f32(rdram, row), b = load_f32(rdram, row + 4), c = load_f32(rdram, row + 8);
        const float length = std::sqrt(a * a + b * b + c * c);
        store_f32(rdram, arg_word(rdram, ctx, 6 + static_cast<int>(r)), length);
        if ((std::bit_cast<uint32_t>(length) & 0x7FFFFFFF) == 0) continue;
        // The row's three rotation terms; the fourth column of rows 0..2 is not part of the length.
        for (uint32_t k = 0; k < 12; k += 4) store_f32(rdram, row + k, load_f32(rdram, row + k) / length);
    }
}

// Every drawn part of the task's model in the colour set-up: white at `alpha`.
void colour_parts(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint8_t alpha) {
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    actors::for_each_drawn_part(rdram, load_u32(rdram, task + actors::task_model), g::task_object_array,
                                [&](uint32_t, uint32_t kr) {
                                    store_u32(rdram, kr + kind::render, load_u32(rdram, kr + kind::render) | 0x100);
                                    store_u32(rdram, kr + kind::setup, actors::setup_selects | part_colour_setup);
                                    for (uint32_t c = 0; c < 3; ++c) store_u8(rdram, kr + kind::colour + c, 255);
                                    store_u8(rdram, kr + kind::alpha, alpha);
                                });
}

}  // namespace

// event_actor15_update() -> 1 once the sequence has ended (state 5), else 0
ZEPHR_FUNC void func_801D38B4_6C6E24(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t state = load_u32(rdram, g::actor15_sequence_state);
    const int32_t counter = load_s32(rdram, actor15_sequence_frame);
    const uint32_t owner = word(rdram, rows::actor_15.task);
    const auto next_frame = [&](int32_t last, uint32_t then, bool reset) {
        const int32_t n = counter + 1;
        store_s32(rdram, actor15_sequence_frame, n);
        if (n > last) {
            store_u32(rdram, g::actor15_sequence_state, then);
            if (reset) store_s32(rdram, actor15_sequence_frame, 0);
        }
    };
    switch (state) {
    case 0:
        store_u32(rdram, g::actor15_sequence_state, 1);
        store_s32(rdram, actor15_sequence_frame, 0);
        break;
    case 1: {
        call_guest(rdram, ctx, s6::collect_task_objects, owner);
        const float v = 255.0f * static_cast<float>(counter) / static_cast<float>(colour_frames);
        actors::glow_drawn_parts(rdram, owner, static_cast<uint8_t>(static_cast<int32_t>(v)), 255);
        next_frame(colour_frames, 2, false);
        break;
    }
    case 2:
        store_u32(rdram, rows::actor_15.gate, 1);
        call_guest(rdram, ctx, s6::collect_task_objects, owner);
        for_each_listed_part(rdram, [&](uint32_t i, uint32_t kr, uint32_t object) { freeze_part(rdram, ctx, i, kr, object); });
        store_u32(rdram, g::actor15_sequence_state, 3);
        store_s32(rdram, actor15_sequence_frame, 0);
        break;
    case 3: {
        const float f = static_cast<float>(counter) / static_cast<float>(glide_frames);
        call_guest(rdram, ctx, s6::collect_task_objects, owner);
        for_each_listed_part(rdram, [&](uint32_t i, uint32_t kr, uint32_t) {
            for (uint32_t c = 0; c < 12; c += 4) {
                const float from = load_f32(rdram, actor15_frozen_positions + 12 * i + c);
                const float to = load_f32(rdram, g::actor15_sequence_point + c);
                store_f32(rdram, kr + kind::position + c, from + (to - from) * f);
            }
        });
        next_frame(glide_frames, 4, true);
        break;
    }
    case 4: {
        call_guest(rdram, ctx, s6::collect_task_objects, owner);
        const float s = static_cast<float>(counter) / static_cast<float>(scale_frames) *
                            load_f32(rdram, actor15_final_scale_growth) +
                        load_f32(rdram, actor15_final_scale_base);
        for_each_listed_part(rdram, [&](uint32_t, uint32_t kr, uint32_t) {
            for (uint32_t c = 0; c < 12; c += 4) store_f32(rdram, kr + kind::scale + c, s);
        });
        next_frame(scale_frames, 5, true);
        break;
    }
    case 5:
        return return_s32(ctx, 1);
    default:
        // The state picks its step through a six-entry jump table.
        switch_error("func_801D38B4_6C6E24", 0x801D38FC, 0x801DD518);
    }
    return_s32(ctx, 0);
}

// decompose_part_matrix(&x, &y, &z, &angle x; sp+0x10 &angle y, &angle z,
// &scale x, &scale y, &scale z, the float matrix): angles in 8192 units a turn
ZEPHR_FUNC void func_801D4148_6C76B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t m = arg_word(rdram, ctx, 9);
    const uint32_t angle_x = arg_u32(ctx, 3), angle_y = arg_word(rdram, ctx, 4), angle_z = arg_word(rdram, ctx, 5);
    take_translation_and_scales(rdram, ctx, m);
    GuestFrame frame(ctx, 0x20);
    const uint32_t degrees = static_cast<uint32_t>(frame.at(0x10));
    call_guest(rdram, ctx, s60_function(s60::matrix_to_euler_degrees_address), m, degrees, degrees + 4, degrees + 8);
    const uint32_t out[3] = {angle_x, angle_y, angle_z};
    for (uint32_t c = 0; c < 3; ++c) {
        const float units = load_f32(rdram, degrees + 4 * c) * 2048.0f / 90.0f;
        store_u16(rdram, out[c], static_cast<uint16_t>(static_cast<int32_t>(units)));
    }
}

// matrix_to_euler_degrees(the normalised matrix, &x, &y, &z): three angles in
// degrees through the module's arctangent (radians) and its half-turn constant
ZEPHR_FUNC void func_801D4390_6C7900(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t m = arg_u32(ctx, 0), out_x = arg_u32(ctx, 1), out_y = arg_u32(ctx, 2), out_z = arg_u32(ctx, 3);
    const auto e = [&](uint32_t r, uint32_t c) { return load_f32(rdram, m + 16 * r + 4 * c); };
    zephr_func_t* const atan2 = s60_function(s60::angle_from_tangent_table_address);
    const float c = call_guest_f32(rdram, ctx, s6::sqrtf, e(0, 0) * e(0, 0) + e(0, 1) * e(0, 1));
    const float ry = call_guest_f32(rdram, ctx, atan2, -e(0, 2), c);
    const float rx = call_guest_f32(rdram, ctx, atan2, e(1, 2), e(2, 2));
    const float rz = call_guest_f32(rdram, ctx, atan2, e(0, 1), e(0, 0));
    const float half_turn = load_f32(rdram, actor15_half_turn);
    store_f32(rdram, out_x, rx * 180.0f / half_turn);
    store_f32(rdram, out_y, ry * 180.0f / half_turn);
    store_f32(rdram, out_z, rz * 180.0f / half_turn);
}

// event_actor23_prepare(x f12, y f14, z a2 bits): the point, every drawn part
// black at full alpha in its glow set-up, state 0
ZEPHR_FUNC void func_801D766C_6CABDC(uint8_t* rdram, zephr_context* ctx) {
    store_f32(rdram, g::actor23_sequence_point, arg_f32(ctx, 0));
    store_f32(rdram, g::actor23_sequence_point + 4, arg_f32(ctx, 1));
    store_u32(rdram, g::actor23_sequence_point + 8, arg_u32(ctx, 2));
    const uint32_t task = word(rdram, rows::actor_23.task);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    actors::glow_drawn_parts(rdram, task, 0, 255);
    set_word(rdram, g::actor23_sequence_state, 0);
}

// event_actor23_set_part_colour(alpha): every drawn part white at the alpha's low byte
ZEPHR_FUNC void func_801D82B8_6CB828(uint8_t* rdram, zephr_context* ctx) {
    colour_parts(rdram, ctx, word(rdram, rows::actor_23.task), static_cast<uint8_t>(arg_u32(ctx, 0)));
}

// event_actor24_set_part_colour(alpha): the same for actor 24
ZEPHR_FUNC void func_801D8ADC_6CC04C(uint8_t* rdram, zephr_context* ctx) {
    colour_parts(rdram, ctx, word(rdram, rows::actor_24.task), static_cast<uint8_t>(arg_u32(ctx, 0)));
}

// decompose_part_matrix_13bit: as decompose_part_matrix, the angles straight
// from atan2_13bit with the normalised first row's xy length
ZEPHR_FUNC void func_801D83DC_6CB94C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t m = arg_word(rdram, ctx, 9);
    const uint32_t angle_x = arg_u32(ctx, 3), angle_y = arg_word(rdram, ctx, 4), angle_z = arg_word(rdram, ctx, 5);
    take_translation_and_scales(rdram, ctx, m);
    const float a = load_f32(rdram, m), b = load_f32(rdram, m + 4);
    const float c = call_guest_f32(rdram, ctx, s6::sqrtf, a * a + b * b);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::matrix_to_euler_13bit_address), angle_x, angle_y, angle_z,
               std::bit_cast<uint32_t>(c), m);
}

// matrix_to_euler_13bit(&x, &y, &z, c bits; sp+0x10 the normalised matrix):
// below the threshold c the x angle is 0 and z comes from the second row
ZEPHR_FUNC void func_801D85D0_6CBB40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out_x = arg_u32(ctx, 0), out_y = arg_u32(ctx, 1), out_z = arg_u32(ctx, 2);
    const float c = std::bit_cast<float>(arg_u32(ctx, 3));
    const uint32_t m = arg_word(rdram, ctx, 4);
    const auto e = [&](uint32_t r, uint32_t k) { return load_f32(rdram, m + 16 * r + 4 * k); };
    const auto angle = [&](float y, float x) {
        return static_cast<uint16_t>(call_guest(rdram, ctx, s6::atan2_13bit, y, x));
    };
    store_u16(rdram, out_y, angle(-e(0, 2), c));
    if (c < load_f32(rdram, actor23_euler_threshold)) {
        store_u16(rdram, out_x, 0);
        store_u16(rdram, out_z, angle(-e(1, 0), e(1, 1)));
    } else {
        store_u16(rdram, out_x, angle(e(1, 2) / c, e(2, 2) / c));
        store_u16(rdram, out_z, angle(e(0, 1) / c, e(0, 0) / c));
    }
}
