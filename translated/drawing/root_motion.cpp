// Root motion: each key of an animation's root track says where the model's
// ground point and its body stand in the model's own space. Once per
// animated step the body is placed relative to the ground point, the ground
// point's movement since the previous step is turned by the model's yaw into
// world space and added to the model's position, and the world movement is
// handed back in the model's motion record.
#include <array>
#include <cstdint>

#include "anim_headers.h"
#include "model_parts.h"
#include "velquora/drawing/draw_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::drawing;
namespace s6 = velquora::section_6;
namespace g = velquora::globals;
namespace obj = velquora::kernel::game_object;
namespace mr = velquora::drawing::model_record;
namespace ar = velquora::drawing::anim_ref;
namespace ah = velquora::drawing::anim_header;
namespace mm = velquora::drawing::model_motion;
namespace rk = velquora::drawing::root_key;

namespace {

using Vec = std::array<float, 3>;
Vec load_vec(const uint8_t* rdram, uint32_t at) { return {load_f32(rdram, at), load_f32(rdram, at + 4), load_f32(rdram, at + 8)}; }
void store_vec(uint8_t* rdram, uint32_t at, const Vec& v) {
    for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, at + 4 * i, v[i]);
}

}  // namespace

// snap_to_1024th(f12 value) -> f0 the nearest multiple of 1/1024, halves away from zero
ZEPHR_FUNC void func_8000F3D8_00FFD8(uint8_t*, zephr_context* ctx) {
    const float f = arg_f32(ctx, 0) * 1024.0f;
    const double d = static_cast<double>(f) + (f >= 0.0f ? 0.5 : -0.5);
    const int32_t i = zephr::trunc_to_s32(static_cast<float>(d));
    return_f32(ctx, static_cast<float>(static_cast<double>(i) * (1.0 / 1024.0)));
}

// apply_root_motion(parts, motion): the body placed, the model moved by its root track
ZEPHR_FUNC void func_8000F458_010058(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parts = arg_u32(ctx, 0), motion = arg_u32(ctx, 1);
    const uint32_t r0 = model_part_record(rdram, parts, 0), r1 = model_part_record(rdram, parts, 1);
    // Root motion needs both the root object's and the body's records.
    if (missing(r0) || missing(r1)) return;
    const uint32_t ref = motion + mm::anim_ref;
    const uint16_t flags = load_u16(rdram, motion + mm::flags);
    call_guest(rdram, ctx, s6::anim_rom_base, load_u32(rdram, ref + ar::id));
    const uint32_t base = static_cast<uint32_t>(ctx->r3);

    GuestFrame frame(ctx, 0x40);
    const uint32_t position_at = static_cast<uint32_t>(frame.at(0x18)), fraction_at = static_cast<uint32_t>(frame.at(0x1C));
    const uint32_t looped_at = static_cast<uint32_t>(frame.at(0x20)), last_at = static_cast<uint32_t>(frame.at(0x22));
    const uint32_t loop_start_ground = static_cast<uint32_t>(frame.at(0x24));  // 12 bytes read for a loop's start
    const float keys1 = call_guest_f32(rdram, ctx, s6::anim_frame_position, ref, position_at, fraction_at, looped_at, last_at);
    // An animation without a header has no root track to follow.
    if (missing(anim_header_address(rdram, load_u32(rdram, ref + ar::id)))) return;
    const float position = load_f32(rdram, position_at), fraction = load_f32(rdram, fraction_at);
    const uint32_t key = static_cast<uint16_t>(zephr::trunc_to_s64(position));
    const uint32_t root_track = load_u32(rdram, g::anim_header_copy + ah::root_track);
    const uint32_t key_count = load_u16(rdram, g::anim_header_copy + ah::key_count);
    const auto key_rom = [&](uint32_t k) { return base + ((root_track + k * rk::size) & ah::offset_mask); };
    call_guest(rdram, ctx, s6::anim_dma_read, key_rom(key), g::anim_root_buffer, 2 * rk::size);
    const uint32_t a = g::anim_root_buffer, b = g::anim_root_buffer + rk::size;

    float body_x = load_f32(rdram, a + rk::body) - load_f32(rdram, a + rk::ground);
    float body_z = load_f32(rdram, a + rk::body + 8) - load_f32(rdram, a + rk::ground + 8);
    Vec ground = load_vec(rdram, a + rk::ground);
    float height = load_f32(rdram, a + rk::body + 4);
    if (fraction != 0.0f) {
        body_x = body_x + ((load_f32(rdram, b + rk::body) - load_f32(rdram, b + rk::ground)) - body_x) * fraction;
        body_z = body_z + ((load_f32(rdram, b + rk::body + 8) - load_f32(rdram, b + rk::ground + 8)) - body_z) * fraction;
        height = height + (load_f32(rdram, b + rk::body + 4) - height) * fraction;
        const Vec next = load_vec(rdram, b + rk::ground);
        for (int i = 0; i < 3; ++i) ground[i] = ground[i] + (next[i] - ground[i]) * fraction;
    }

    // After the frame counter wrapped, the delta is measured from the key where the loop starts.
    const bool backwards = (flags & ar::backwards) != 0;
    const uint32_t frame_counter = load_u16(rdram, motion + mm::frame);
    if (load_u16(rdram, looped_at) & ah::loop_bit) {
        uint32_t from = 0;
        if (!backwards && frame_counter == 1) {
            from = key == 0 ? a : loop_start_ground;
            if (key != 0) call_guest(rdram, ctx, s6::anim_dma_read, key_rom(0), loop_start_ground, 12);
        } else if (backwards && frame_counter + 1 == load_u16(rdram, last_at)) {
            if (key + 2 == key_count) from = b;
            else if (key + 1 == key_count) from = a;
            else {
                from = loop_start_ground;
                call_guest(rdram, ctx, s6::anim_dma_read, key_rom(key_count - 1), loop_start_ground, 12);
            }
        }
        if (from != 0) store_vec(rdram, motion + mm::previous_ground, load_vec(rdram, from + rk::ground));
    }

    Vec delta{0.0f, 0.0f, 0.0f};
    const bool at_start = backwards ? position == keys1 : position == 0.0f;
    if (load_u8(rdram, motion + mm::skip) != 0 || (flags & ar::hold) != 0 || at_start) {
        store_u8(rdram, motion + mm::skip, 0);
    } else {
        const Vec previous = load_vec(rdram, motion + mm::previous_ground);
        for (int i = 0; i < 3; ++i) delta[i] = ground[i] - previous[i];
    }
    store_f32(rdram, r1 + mr::position + 4,
              static_cast<float>(static_cast<double>(load_f32(rdram, motion + mm::height_scale) * height) /
                                 load_f64(rdram, g::root_body_height_divisor)));
    if (flags & ar::mirrored) {
        body_x = -body_x;
        delta[0] = -delta[0];
    }
    store_f32(rdram, r1 + mr::position, body_x);
    store_f32(rdram, r1 + mr::position + 8, body_z);
    store_vec(rdram, motion + mm::previous_ground, ground);
    for (int i = 0; i < 3; ++i) delta[i] = delta[i] * load_f32(rdram, r0 + mr::scale + 4u * i);
    store_vec(rdram, motion + mm::ground_delta, delta);

    const int32_t yaw = load_s16(rdram, r0 + mr::yaw);
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, yaw), c = call_guest_f32(rdram, ctx, s6::cos_13bit, yaw);
    const Vec world{delta[0] * c + s * delta[2], delta[1], c * delta[2] - delta[0] * s};
    store_vec(rdram, motion + mm::world_delta, world);
    Vec place = load_vec(rdram, r0 + mr::position);
    if ((flags & (ar::hold | ar::no_movement)) == 0) {
        place[0] = place[0] + world[0];
        place[2] = place[2] + world[2];
        if ((flags & ar::no_vertical_movement) == 0) place[1] = place[1] + delta[1];
    }
    for (int i = 0; i < 3; ++i) place[i] = call_guest_f32(rdram, ctx, s6::snap_to_1024th, place[i]);
    store_vec(rdram, r0 + mr::position, place);
    copy_guest_bytes(rdram, r0 + mr::anim_ref, r1 + mr::anim_ref, ar::size);
    copy_guest_bytes(rdram, ref, r1 + mr::anim_ref, ar::size);
}
