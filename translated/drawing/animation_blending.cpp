// Model animation blending: the cross-fade from the parts' current
// animations to a target animation over a number of steps. Each step samples
// both poses (the current animations are not advanced), mixes them by a
// weight that grows with the parts' step counter, and blends the root part's
// body offset the same way; on the last step the parts take the target
// reference, so the next playback step plays it.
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
namespace pp = velquora::drawing::part_pose;
namespace mm = velquora::drawing::model_motion;
namespace rk = velquora::drawing::root_key;

namespace {

// Bit 0 stands for part 1 and also switches on the root motion; in general bit i - 1 stands for
// part i, so these 24 bits reach parts 1 to 24.
constexpr uint32_t all_parts = 0x00FFFFFF;

// The blend weight of a step counter: (counter + 1) / (duration + 1); 0 for no duration.
float blend_weight(float counter, uint32_t duration) {
    // Zero here means the current pose is shown unmixed; the masked blend ends such a blend at
    // once by its own test. For a duration of 4, counter 0 gives 0.2 and counter 3 gives 0.8.
    if (duration == 0) return 0.0f;
    const float next = counter + 1.0f;
    return static_cast<float>(static_cast<double>(next) / (static_cast<double>(duration) + 1.0));
}

// An animation reference as three raw words. The frame and the flags are two halfwords that travel
// in one word, so storing that word at ar::frame fills in both.
struct Target {
    uint32_t id, frame_and_flags, scale;
};

// The root key of a reference at its frame into anim_root_buffer, its x
// points negated when it plays mirrored; false when the animation has no header.
bool read_root_key(uint8_t* rdram, zephr_context* ctx, uint32_t ref) {
    const uint32_t id = load_u32(rdram, ref + ar::id);
    if (missing(anim_header_address(rdram, id))) return false;
    call_guest(rdram, ctx, s6::anim_rom_base, id);
    // The base address is the guest call's return value, taken from r3 before the next guest call
    // can replace it.
    const uint32_t base = static_cast<uint32_t>(ctx->r3);
    GuestFrame frame(ctx, 0x30);
    const uint32_t position = static_cast<uint32_t>(frame.at(0x18)), fraction = static_cast<uint32_t>(frame.at(0x1C));
    const uint32_t looped = static_cast<uint32_t>(frame.at(0x20)), last = static_cast<uint32_t>(frame.at(0x22));
    call_guest(rdram, ctx, s6::anim_frame_position, ref, position, fraction, looped, last);
    // Only the whole part of the position selects the key, and the fraction is not used: position
    // 7.6 reads key 7.
    const uint32_t key = static_cast<uint16_t>(zephr::trunc_to_s64(load_f32(rdram, position)));
    call_guest(rdram, ctx, s6::anim_dma_read,
               base + ((load_u32(rdram, g::anim_header_copy + ah::root_track) + key * rk::size) & ah::offset_mask),
               g::anim_root_buffer, rk::size);
    if (load_u16(rdram, ref + ar::flags) & ar::mirrored) {
        store_f32(rdram, g::anim_root_buffer + rk::ground, -load_f32(rdram, g::anim_root_buffer + rk::ground));
        store_f32(rdram, g::anim_root_buffer + rk::body, -load_f32(rdram, g::anim_root_buffer + rk::body));
    }
    return true;
}

}  // namespace

// blend_part_pose(part, target by value, duration, weight, pose index, ended, step counter)
ZEPHR_FUNC void func_8001061C_01121C(uint8_t* rdram, zephr_context* ctx) {
    // Argument word 4, the duration, is not read, because the weight and the ended flag already
    // carry its effect.
    const uint32_t record = load_u32(rdram, arg_u32(ctx, 0) + obj::large_record);
    const Target target{arg_u32(ctx, 1), arg_u32(ctx, 2), arg_u32(ctx, 3)};
    const float weight = arg_word_f32(rdram, ctx, 5);
    const uint32_t pose_index = arg_word(rdram, ctx, 6) & 0xFFFF;
    const bool ended = (arg_word(rdram, ctx, 7) & 0xFFFF) == 1;
    const uint32_t counter = arg_word(rdram, ctx, 8);
    if (missing(record) || load_u32(rdram, record + mr::display_list) == 0) return;
    // The pose index is the part number minus one, and both buffers use the same index.
    const uint32_t a = g::part_pose_buffer + pp::size * pose_index, b = g::target_pose_buffer + pp::size * pose_index;
    // The current pose goes in first; the mixing below starts from these stored values, and with
    // weight 0 they are the final result.
    for (uint32_t i = 0; i < 3; ++i) {
        store_u16(rdram, record + mr::rotation + 2 * i, load_u16(rdram, a + pp::rotation + 2 * i));
        store_u32(rdram, record + mr::scale + 4 * i, load_u32(rdram, a + pp::scale + 4 * i));
    }
    if (weight != 0.0f) {
        for (uint32_t i = 0; i < 3; ++i) {
            const int16_t now = load_s16(rdram, record + mr::rotation + 2 * i);
            // From 0x1F00 to 0x0100 the masked difference is 0x0200, a short step forward across
            // the wrap. A difference of 0x1800 becomes -0x0800. An exact half turn, 0x1000, goes
            // backwards.
            int32_t d = (load_s16(rdram, b + pp::rotation + 2 * i) - now) & 0x1FFF;  // the shorter way round
            if (d & 0x1000) d -= 0x2000;
            store_angle(rdram, record + mr::rotation + 2 * i, now + zephr::trunc_to_s32(static_cast<float>(d) * weight));
        }
        for (uint32_t i = 0; i < 3; ++i) {
            const float now = load_f32(rdram, record + mr::scale + 4 * i);
            store_f32(rdram, record + mr::scale + 4 * i, now + (load_f32(rdram, b + pp::scale + 4 * i) - now) * weight);
        }
    }
    // At the end the part takes over the target reference and its counter returns to 0, so a later
    // blend starts from the beginning. The pose stored above is still the weighted one: with a
    // duration of 0 it is the current pose, and the target shows only once it is played.
    if (ended) {
        store_f32(rdram, record + mr::blend_counter, 0.0f);
        store_u32(rdram, record + mr::anim_ref + ar::id, target.id);
        store_u32(rdram, record + mr::anim_ref + ar::frame, target.frame_and_flags);
        store_u32(rdram, record + mr::anim_ref + ar::scale, target.scale);
    } else {
        store_f32(rdram, record + mr::blend_counter, static_cast<float>(counter & 0xFFFF));
    }
}

// blend_root_motion(parts, motion, target by value, duration): the body offset blended, no world movement
ZEPHR_FUNC void func_80010884_011484(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parts = arg_u32(ctx, 0), motion = arg_u32(ctx, 1);
    const Target target{arg_u32(ctx, 2), arg_u32(ctx, 3), arg_word(rdram, ctx, 4)};
    const uint32_t duration = arg_word(rdram, ctx, 5) & 0xFFFF;
    const uint32_t r0 = model_part_record(rdram, parts, 0), r1 = model_part_record(rdram, parts, 1);
    if (missing(r0) || missing(r1)) return;
    // Part 0's counter still holds the value from before this step, because it is copied from part
    // 1 only at the end of this function. The root therefore gets the same weight as the parts,
    // although their counters have already advanced.
    const float weight = blend_weight(load_f32(rdram, r0 + mr::blend_counter), duration);

    GuestFrame frame(ctx, 0x20);
    const uint32_t target_ref = static_cast<uint32_t>(frame.at(0x10));
    store_u32(rdram, target_ref + ar::id, target.id);
    store_u32(rdram, target_ref + ar::frame, target.frame_and_flags);
    store_u32(rdram, target_ref + ar::scale, target.scale);
    // Without both root keys there is nothing to blend.
    if (!read_root_key(rdram, ctx, target_ref)) return;
    // read_root_key always writes to the start of anim_root_buffer, so the target's key is moved
    // one key further on before the current key is read over it. The buffer needs room for two
    // keys.
    const uint32_t tgt = g::anim_root_buffer + rk::size, cur = g::anim_root_buffer;
    copy_guest_bytes(rdram, tgt, cur, rk::size);
    if (!read_root_key(rdram, ctx, motion + mm::anim_ref)) return;

    const auto f = [&](uint32_t at) { return load_f32(rdram, at); };
    // Taking the ground point away leaves only the body's sway and drops the distance travelled:
    // body x 12 over ground x 10 gives 2. The height is used as stored.
    float body_x = f(cur + rk::body) - f(cur + rk::ground);
    float body_z = f(cur + rk::body + 8) - f(cur + rk::ground + 8);
    float height = f(cur + rk::body + 4);
    if (weight != 0.0f) {
        body_x = body_x + ((f(tgt + rk::body) - f(tgt + rk::ground)) - body_x) * weight;
        body_z = body_z + ((f(tgt + rk::body + 8) - f(tgt + rk::ground + 8)) - body_z) * weight;
        height = height + (f(tgt + rk::body + 4) - height) * weight;
    }
    store_f32(rdram, r1 + mr::position, body_x);
    store_f32(rdram, r1 + mr::position + 8, body_z);
    store_f32(rdram, r1 + mr::position + 4,
              static_cast<float>(static_cast<double>(f(motion + mm::height_scale) * height) /
                                 load_f64(rdram, g::blend_body_height_divisor)));
    // A blend step moves the model nowhere, so the delta is zeroed to keep an earlier step's
    // movement from being applied again.
    for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, motion + mm::world_delta + 4 * i, 0.0f);
    // Part 0 and the motion record follow part 1, which must already have been blended. On the
    // last step this hands them the target reference as well.
    copy_guest_bytes(rdram, r0 + mr::anim_ref, r1 + mr::anim_ref, ar::size);
    copy_guest_bytes(rdram, motion + mm::anim_ref, r1 + mr::anim_ref, ar::size);
    store_u32(rdram, r0 + mr::blend_counter, load_u32(rdram, r1 + mr::blend_counter));
}

// blend_model_animation_masked(parts, motion, target by value, duration, mask) -> 1 when the blend has ended
ZEPHR_FUNC void func_80010D08_011908(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parts = arg_u32(ctx, 0), motion = arg_u32(ctx, 1);
    const Target target{arg_u32(ctx, 2), arg_u32(ctx, 3), arg_word(rdram, ctx, 4)};
    const uint32_t duration = arg_word(rdram, ctx, 5) & 0xFFFF;
    const uint32_t mask = arg_word(rdram, ctx, 6);
    const uint32_t count = load_u16(rdram, motion + mm::part_count);
    GuestFrame frame(ctx, 0x38);
    const uint32_t looped = static_cast<uint32_t>(frame.at(0x30)), last = static_cast<uint32_t>(frame.at(0x32));
    // All samples share the same two scratch halfwords for the looped length and last frame, whose
    // values are not used further in this function.
    const auto sample = [&](uint32_t index, uint32_t slots, uint32_t list, uint32_t poses) {
        return static_cast<uint32_t>(
            call_guest(rdram, ctx, s6::sample_anim_ref, index, parts, count, slots, list, poses, looped, last));
    };

    // The current poses of all parts, without stepping them, and the target's.
    const uint32_t gathered = static_cast<uint32_t>(
        call_guest(rdram, ctx, s6::gather_part_anim_refs, parts, count, g::anim_ref_list, g::part_ref_slots));
    for (uint32_t k = 0; k < gathered; ++k) sample(k, g::part_ref_slots, g::anim_ref_list, g::part_pose_buffer);
    call_guest(rdram, ctx, s6::gather_single_anim_ref, parts, count, g::target_ref_list, g::target_ref_slots, target.id,
               target.frame_and_flags, target.scale);
    // The covered count is an exclusive upper limit for part numbers that start at 1, so a value
    // below 2 means there is no part to blend.
    const uint32_t covered = sample(0, g::target_ref_slots, g::target_ref_list, g::target_pose_buffer);

    // The reference part, whose counter the weight follows; a mask selecting
    // no part below the covered count falls back to part 1.
    uint32_t reference = 1;
    // With bit 0 set, part 1 is the reference without a search. Otherwise the lowest selected part
    // is taken: mask 0x4 gives part 3.
    if (covered >= 2 && (mask & 1) == 0) {
        for (uint32_t i = 2; i < covered; ++i) {
            if (mask & (1u << (i - 1))) {
                reference = i;
                break;
            }
        }
    }
    bool ended = false;
    const uint32_t k = model_part_record(rdram, parts, reference);
    float weight = 0.0f;
    uint32_t counter = 0;
    // Without a record for the reference part, weight and counter stay 0 and the blend does not
    // report its end.
    if (!missing(k)) {
        weight = blend_weight(load_f32(rdram, k + mr::blend_counter), duration);
        if (duration == 0) ended = true;
        // Reached when the counter is already at or beyond the duration, for instance when a call
        // passes a shorter duration than the one before. The clamp keeps the mix from overshooting
        // the target.
        if (weight >= 1.0f) {
            weight = 1.0f;
            ended = true;
        }
        // The hold flag freezes the counter, so repeated calls keep the same weight.
        if ((load_u16(rdram, k + mr::anim_ref + ar::flags) & ar::hold) == 0) {
            const float next = load_f32(rdram, k + mr::blend_counter) + 1.0f;
            store_f32(rdram, k + mr::blend_counter, next);
            // Tests the advanced counter while the weight comes from the old one. A duration of 4
            // started at 0 gives weights 0.2, 0.4, 0.6 and 0.8 and ends on the fourth call; the
            // target takes over from there without a step at 1.0.
            if (static_cast<double>(next) >= static_cast<double>(duration)) ended = true;
        }
        // The selected parts receive this one value as their own counter, which keeps them in step
        // with the reference part.
        counter = static_cast<uint32_t>(zephr::trunc_to_s32(load_f32(rdram, k + mr::blend_counter)));
    }
    if (covered >= 2 && mask != 0) {
        // Shifting by reference - 1 lines bit 0 up with the reference part, and the loop can stop
        // as soon as no selected bits remain.
        uint32_t m = mask >> (reference - 1);
        for (uint32_t i = reference; i < covered && m != 0; ++i, m >>= 1) {
            if ((m & 1) == 0) continue;
            call_guest(rdram, ctx, s6::blend_part_pose, load_u32(rdram, parts + 4 * i), target.id, target.frame_and_flags,
                       target.scale, duration, weight, i - 1, ended ? 1u : 0u, counter);
        }
    }
    // Has to follow the part loop, since blend_root_motion copies part 1's new reference and
    // counter to part 0 and the motion record.
    if (mask & 1) {
        call_guest(rdram, ctx, s6::blend_root_motion, parts, motion, target.id, target.frame_and_flags, target.scale,
                   duration);
        copy_guest_bytes(rdram, model_world_delta, motion + mm::world_delta, 12);
        // The motion record has just changed to the target animation, so the root motion is told
        // to skip its next step.
        if (ended) store_u8(rdram, motion + mm::skip, 1);
    }
    return_u32(ctx, ended ? 1 : 0);
}

// blend_model_animation(parts, motion, target by value, duration) -> 1 when the blend has ended
ZEPHR_FUNC void func_80011140_011D40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parts = arg_u32(ctx, 0), motion = arg_u32(ctx, 1);
    const uint32_t id = arg_u32(ctx, 2), frame_and_flags = arg_u32(ctx, 3), scale = arg_word(rdram, ctx, 4);
    const uint32_t duration = arg_word(rdram, ctx, 5) & 0xFFFF;
    GuestFrame frame(ctx, 0x20);
    // With all_parts, bit 0 is set, so the root motion is blended too and part 1 is the reference
    // for the weight.
    return_u32(ctx, static_cast<uint32_t>(call_guest(rdram, ctx, s6::blend_model_animation_masked, parts, motion, id,
                                                     frame_and_flags, scale, duration, all_parts)));
}
