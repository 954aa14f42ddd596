// Model animation playback: per step the distinct animations among a
// model's parts are gathered (parts that play the same reference share one
// entry), each is sampled once from the cartridge image and stepped by its
// play flags, its pose and stepped reference are written into every part
// that plays it, and the model's root motion follows. Beside it the family
// of play-flag setters over a model, the reset of the parts' blend counters
// and two small conversions.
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
namespace pp = velquora::drawing::part_pose;
namespace mm = velquora::drawing::model_motion;

namespace {

constexpr uint32_t list_bytes = max_model_parts * ar::size;
constexpr uint16_t unused_slot = 0xFFFF;

// The empty list and slots every gathering starts from, with its count in the frame.
void start_gathering(uint8_t* rdram, zephr_context* ctx, uint32_t list, uint32_t slots, uint32_t count_at) {
    call_guest(rdram, ctx, s6::bzero, list, list_bytes);
    for (uint32_t i = 0; i < max_model_parts; ++i) store_u16(rdram, slots + 2 * i, unused_slot);
    store_u16(rdram, count_at, 0);
}

// Slot of part i: its reference's entry, appended when new.
void gather_part(uint8_t* rdram, zephr_context* ctx, uint32_t parts, uint32_t i, uint32_t list, uint32_t slots,
                 uint32_t count_at) {
    const uint32_t record = model_part_record(rdram, parts, i);
    if (missing(record)) return;  // a part without the large record plays nothing
    const uint32_t ref = record + mr::anim_ref;
    const uint32_t count = load_u16(rdram, count_at);
    const uint32_t k = static_cast<uint32_t>(call_guest(rdram, ctx, s6::find_anim_ref, ref, count, list)) & 0xFFFF;
    store_u16(rdram, slots + 2 * i, static_cast<uint16_t>(k));
    if (k == count) call_guest(rdram, ctx, s6::append_anim_ref, count_at, ref, list);
}

uint32_t bounded_parts(uint32_t count) { return count < max_model_parts ? count : max_model_parts; }

// One step of a frame counter by its play flags; `ended` when it stopped at an end.
struct Stepped {
    uint16_t frame, flags;
    bool ended;
};
Stepped step_frame(uint16_t f, uint16_t flags, uint16_t last, bool looped) {
    const bool loops = (flags & (ar::loop | ar::mirrored_loop)) != 0;
    const uint16_t toggled = (flags & ar::mirrored_loop) ? static_cast<uint16_t>(flags ^ ar::mirrored) : flags;
    if (flags & ar::hold) {
        if (f >= last) f = looped ? static_cast<uint16_t>(last - 1) : last;
        return {f, flags, false};
    }
    if (flags & ar::backwards) {
        if (f > 0) return {static_cast<uint16_t>(f - 1), flags, false};
        if (loops) return {looped ? static_cast<uint16_t>(last - 1) : last, toggled, false};
        return {0, flags, true};
    }
    if (f < last) return {static_cast<uint16_t>(f + 1), flags, false};
    if (loops) return {static_cast<uint16_t>(looped ? 1 : 0), toggled, false};
    return {last, flags, true};
}

// The flag family: acts on the word and on part 0's whole tree when `acts`.
void change_model_flags(uint8_t* rdram, zephr_context* ctx, uint16_t clear, uint16_t set) {
    const uint32_t parts = arg_u32(ctx, 0), word = arg_u32(ctx, 1);
    const uint32_t root = load_u32(rdram, parts);
    store_u16(rdram, word, static_cast<uint16_t>((load_u16(rdram, word) & ~clear) | set));
    if (clear != 0) call_guest(rdram, ctx, s6::apply_object_flags, root, clear, 2, 0);
    if (set != 0) call_guest(rdram, ctx, s6::apply_object_flags, root, set, 1, 0);
}
void set_model_flag(uint8_t* rdram, zephr_context* ctx, uint16_t flag, uint16_t also_clear = 0) {
    if ((load_u16(rdram, arg_u32(ctx, 1)) & flag) != 0) return;
    change_model_flags(rdram, ctx, also_clear, flag);
}
void clear_model_flag(uint8_t* rdram, zephr_context* ctx, uint16_t flags) {
    if ((load_u16(rdram, arg_u32(ctx, 1)) & flags) == 0) return return_u32(ctx, 0);
    change_model_flags(rdram, ctx, flags, 0);
    return_u32(ctx, 1);
}

uint32_t animate(uint8_t* rdram, zephr_context* ctx, uint32_t parts, uint32_t motion, uint32_t gathered) {
    const uint32_t count = load_u16(rdram, motion + mm::part_count);
    uint32_t result = 0;
    for (uint32_t k = 0; k < gathered; ++k) {
        const uint32_t e = static_cast<uint32_t>(call_guest(rdram, ctx, s6::step_anim_ref, k, parts, count));
        if (k == 0) result = e;
    }
    return result;
}

void root_motion_and_world_delta(uint8_t* rdram, zephr_context* ctx, uint32_t parts, uint32_t motion) {
    call_guest(rdram, ctx, s6::apply_root_motion, parts, motion);
    copy_guest_bytes(rdram, model_world_delta, motion + mm::world_delta, 12);
}

}  // namespace

// find_anim_ref(ref, count, list) -> index of the first entry of the same id, frame and flags, else count
ZEPHR_FUNC void func_8000FC60_010860(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t ref = arg_u32(ctx, 0), count = arg_u32(ctx, 1) & 0xFFFF, list = arg_u32(ctx, 2);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = list + ar::size * i;
        if (load_u16(rdram, entry + ar::frame) == load_u16(rdram, ref + ar::frame) &&
            load_u32(rdram, entry + ar::id) == load_u32(rdram, ref + ar::id) &&
            load_u16(rdram, entry + ar::flags) == load_u16(rdram, ref + ar::flags))
            return return_u32(ctx, i);
    }
    return_u32(ctx, count);
}

// append_anim_ref(count*, ref, list)
ZEPHR_FUNC void func_8000FCD0_0108D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t count_at = arg_u32(ctx, 0), ref = arg_u32(ctx, 1), list = arg_u32(ctx, 2);
    const uint32_t count = load_u16(rdram, count_at);
    for (uint32_t i = 0; i < ar::size; i += 4) store_u32(rdram, list + ar::size * count + i, load_u32(rdram, ref + i));
    store_u16(rdram, count_at, static_cast<uint16_t>(count + 1));
}

// gather_part_anim_refs_masked(parts, count, list, slots, mask) -> distinct references of the selected parts
ZEPHR_FUNC void func_8000FD0C_01090C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parts = arg_u32(ctx, 0), count = bounded_parts(arg_u32(ctx, 1) & 0xFFFF);
    const uint32_t list = arg_u32(ctx, 2), slots = arg_u32(ctx, 3);
    uint32_t mask = arg_word(rdram, ctx, 4);
    GuestFrame frame(ctx, 0x20);
    const uint32_t count_at = static_cast<uint32_t>(frame.at(0x18));
    start_gathering(rdram, ctx, list, slots, count_at);
    if (count < 2 || mask == 0) return return_u32(ctx, 0);
    for (uint32_t i = 1; i < count && mask != 0; ++i, mask >>= 1)
        if (mask & 1) gather_part(rdram, ctx, parts, i, list, slots, count_at);
    return_u32(ctx, load_u16(rdram, count_at));
}

// gather_part_anim_refs(parts, count, list, slots) -> distinct references of parts 1 on
ZEPHR_FUNC void func_8000FE48_010A48(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parts = arg_u32(ctx, 0), count = bounded_parts(arg_u32(ctx, 1) & 0xFFFF);
    const uint32_t list = arg_u32(ctx, 2), slots = arg_u32(ctx, 3);
    GuestFrame frame(ctx, 0x20);
    const uint32_t count_at = static_cast<uint32_t>(frame.at(0x18));
    start_gathering(rdram, ctx, list, slots, count_at);
    // Part 1 opens the list without a search.
    const uint32_t first = model_part_record(rdram, parts, 1);
    if (!missing(first)) {
        call_guest(rdram, ctx, s6::append_anim_ref, count_at, first + mr::anim_ref, list);
        store_u16(rdram, slots + 2, 0);
    }
    for (uint32_t i = 2; i < count; ++i) gather_part(rdram, ctx, parts, i, list, slots, count_at);
    return_u32(ctx, load_u16(rdram, count_at));
}

// gather_single_anim_ref(parts, count, list, slots, ref by value) -> 1: every part plays the one reference
ZEPHR_FUNC void func_8000FF80_010B80(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t count = bounded_parts(arg_u32(ctx, 1) & 0xFFFF);
    const uint32_t list = arg_u32(ctx, 2), slots = arg_u32(ctx, 3);
    const uint32_t id = arg_word(rdram, ctx, 4), frame_and_flags = arg_word(rdram, ctx, 5), scale = arg_word(rdram, ctx, 6);
    GuestFrame frame(ctx, 0x28);
    const uint32_t count_at = static_cast<uint32_t>(frame.at(0x18)), ref = static_cast<uint32_t>(frame.at(0x1C));
    start_gathering(rdram, ctx, list, slots, count_at);
    store_u32(rdram, ref + ar::id, id);
    store_u32(rdram, ref + ar::frame, frame_and_flags);
    store_u32(rdram, ref + ar::scale, scale);
    call_guest(rdram, ctx, s6::append_anim_ref, count_at, ref, list);
    for (uint32_t i = 1; i < count; ++i) store_u16(rdram, slots + 2 * i, 0);
    return_u32(ctx, 1);
}

// sample_anim_ref(index, parts, count, slots, list, poses, looped length*, last frame*) -> the parts covered
ZEPHR_FUNC void func_80010068_010C68(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t index = arg_u32(ctx, 0) & 0xFFFF, parts = arg_u32(ctx, 1), count = arg_u32(ctx, 2) & 0xFFFF;
    const uint32_t slots = arg_u32(ctx, 3), list = arg_word(rdram, ctx, 4), poses = arg_word(rdram, ctx, 5);
    const uint32_t looped_at = arg_word(rdram, ctx, 6), last_at = arg_word(rdram, ctx, 7);
    const uint32_t ref = list + ar::size * index;
    const uint32_t id = load_u32(rdram, ref + ar::id), frame_and_flags = load_u32(rdram, ref + ar::frame);
    const uint32_t scale = load_u32(rdram, ref + ar::scale);
    GuestFrame frame(ctx, 0x40);
    const uint32_t position_at = static_cast<uint32_t>(frame.at(0x28)), fraction_at = static_cast<uint32_t>(frame.at(0x2C));
    const float keys1 = call_guest_f32(rdram, ctx, s6::anim_frame_position, ref, position_at, fraction_at, looped_at, last_at);
    const float position = load_f32(rdram, position_at);
    if (position == keys1) store_u16(rdram, ref + ar::frame, load_u16(rdram, last_at));
    const uint32_t key = static_cast<uint16_t>(zephr::trunc_to_s64(position));
    return_u32(ctx, static_cast<uint32_t>(call_guest(rdram, ctx, s6::sample_model_pose, id, frame_and_flags, scale,
                                                     load_f32(rdram, fraction_at), poses, key, count, parts, slots,
                                                     index)));
}

// step_anim_ref(index, parts, count) -> 1 when the animation ended this step
ZEPHR_FUNC void func_800101D8_010DD8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t index = arg_u32(ctx, 0) & 0xFFFF, parts = arg_u32(ctx, 1), count = arg_u32(ctx, 2) & 0xFFFF;
    const uint32_t ref = g::anim_ref_list + ar::size * index;
    GuestFrame frame(ctx, 0x30);
    const uint32_t looped_at = static_cast<uint32_t>(frame.at(0x28)), last_at = static_cast<uint32_t>(frame.at(0x2A));
    const uint32_t covered = static_cast<uint32_t>(call_guest(rdram, ctx, s6::sample_anim_ref, index, parts, count,
                                                              g::part_ref_slots, g::anim_ref_list, g::part_pose_buffer,
                                                              looped_at, last_at));
    // An animation without a header has nothing to step: counters and parts stay.
    if (missing(anim_header_address(rdram, load_u32(rdram, ref + ar::id)))) return return_u32(ctx, 0);
    const Stepped s = step_frame(load_u16(rdram, ref + ar::frame), load_u16(rdram, ref + ar::flags),
                                 load_u16(rdram, last_at), (load_u16(rdram, looped_at) & anim_header::loop_bit) != 0);
    store_u16(rdram, ref + ar::frame, s.frame);
    store_u16(rdram, ref + ar::flags, s.flags);
    for (uint32_t i = 1; i < covered && i < max_model_parts; ++i) {
        if (load_u16(rdram, g::part_ref_slots + 2 * i) != index) continue;
        const uint32_t record = model_part_record(rdram, parts, i);
        if (missing(record) || load_u32(rdram, record + mr::display_list) == 0) continue;
        const uint32_t pose = g::part_pose_buffer + pp::size * (i - 1);
        for (uint32_t a = 0; a < 3; ++a) {
            store_u16(rdram, record + mr::rotation + 2 * a, load_u16(rdram, pose + pp::rotation + 2 * a));
            store_u32(rdram, record + mr::scale + 4 * a, load_u32(rdram, pose + pp::scale + 4 * a));
        }
        copy_guest_bytes(rdram, record + mr::anim_ref, ref, ar::size);
        store_u8(rdram, record + mr::anim_finished, s.ended ? 1 : 0);
    }
    return_u32(ctx, s.ended ? 1 : 0);
}

// animate_model_masked(parts, motion, mask) -> the ended flag of the first selected part's animation
ZEPHR_FUNC void func_80010454_011054(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parts = arg_u32(ctx, 0), motion = arg_u32(ctx, 1), mask = arg_u32(ctx, 2);
    GuestFrame frame(ctx, 0x18);
    const uint32_t gathered = static_cast<uint32_t>(
        call_guest(rdram, ctx, s6::gather_part_anim_refs_masked, parts, load_u16(rdram, motion + mm::part_count),
                   g::anim_ref_list, g::part_ref_slots, mask));
    const uint32_t result = animate(rdram, ctx, parts, motion, gathered);
    if (mask & 1) root_motion_and_world_delta(rdram, ctx, parts, motion);
    return_u32(ctx, result);
}

// animate_model(parts, motion) -> the ended flag of part 1's animation
ZEPHR_FUNC void func_80010550_011150(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parts = arg_u32(ctx, 0), motion = arg_u32(ctx, 1);
    const uint32_t gathered = static_cast<uint32_t>(call_guest(
        rdram, ctx, s6::gather_part_anim_refs, parts, load_u16(rdram, motion + mm::part_count), g::anim_ref_list,
        g::part_ref_slots));
    const uint32_t result = animate(rdram, ctx, parts, motion, gathered);
    root_motion_and_world_delta(rdram, ctx, parts, motion);
    return_u32(ctx, result);
}

// reset_model_part_values(parts, motion): blend counters 0.0, root motion skips its next step
ZEPHR_FUNC void func_80011198_011D98(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parts = arg_u32(ctx, 0), motion = arg_u32(ctx, 1);
    const uint32_t count = load_u16(rdram, motion + mm::part_count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t record = model_part_record(rdram, parts, i);
        if (!missing(record)) store_f32(rdram, record + mr::blend_counter, 0.0f);
    }
    store_u8(rdram, motion + mm::skip, 1);
}

// set_model_flag_0100(parts, flags*): loop, not the mirrored loop
ZEPHR_FUNC void func_800111E0_011DE0(uint8_t* rdram, zephr_context* ctx) { set_model_flag(rdram, ctx, ar::loop, ar::mirrored_loop); }
// clear_model_flags_0300(parts, flags*) -> 1 when a loop flag was cleared
ZEPHR_FUNC void func_80011258_011E58(uint8_t* rdram, zephr_context* ctx) { clear_model_flag(rdram, ctx, ar::loop | ar::mirrored_loop); }
// set_model_flag_0002(parts, flags*): backwards, not the mirrored loop
ZEPHR_FUNC void func_800112B0_011EB0(uint8_t* rdram, zephr_context* ctx) { set_model_flag(rdram, ctx, ar::backwards, ar::mirrored_loop); }
// clear_model_flag_0002(parts, flags*) -> 1 when it was set
ZEPHR_FUNC void func_80011328_011F28(uint8_t* rdram, zephr_context* ctx) { clear_model_flag(rdram, ctx, ar::backwards); }
// set_model_flag_0001(parts, flags*): hold
ZEPHR_FUNC void func_80011380_011F80(uint8_t* rdram, zephr_context* ctx) { set_model_flag(rdram, ctx, ar::hold); }
// clear_model_flag_0001(parts, flags*) -> 1 when it was set
ZEPHR_FUNC void func_800113D0_011FD0(uint8_t* rdram, zephr_context* ctx) { clear_model_flag(rdram, ctx, ar::hold); }
// set_model_flag_0010(parts, flags*): mirrored
ZEPHR_FUNC void func_80011428_012028(uint8_t* rdram, zephr_context* ctx) { set_model_flag(rdram, ctx, ar::mirrored); }
// clear_model_flag_0010(parts, flags*) -> 1 when it was set
ZEPHR_FUNC void func_80011478_012078(uint8_t* rdram, zephr_context* ctx) { clear_model_flag(rdram, ctx, ar::mirrored); }

// get_anim_ref_frame(ref) -> its frame counter
ZEPHR_FUNC void func_800114D0_0120D0(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, static_cast<uint16_t>(zephr::trunc_to_s32(static_cast<double>(load_u16(rdram, arg_u32(ctx, 0) + ar::frame)))));
}

// round_u16_scaled(value) -> the same u16, through value x 1.0 + 0.5
ZEPHR_FUNC void func_80011590_012190(uint8_t*, zephr_context* ctx) {
    const double v = static_cast<double>(arg_u32(ctx, 0) & 0xFFFF) * 1.0 + 0.5;
    return_u32(ctx, static_cast<uint16_t>(zephr::trunc_to_s32(v)));
}
