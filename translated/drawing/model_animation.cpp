// Model animation: the bank table leads from an animation id to its resident
// header; the key records of every part stay in the cartridge image and are
// read by PI DMA into small fixed buffers whenever a pose is sampled. This
// unit maps a part's frame counter to a key position and samples poses: one
// part at its key, or a whole model between two keys with left-right
// mirroring.
#include <algorithm>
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

namespace {

uint32_t rom_base(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    call_guest(rdram, ctx, s6::anim_rom_base, id);
    return static_cast<uint32_t>(ctx->r3);
}

uint32_t header_u32(const uint8_t* rdram, uint32_t offset) { return load_u32(rdram, g::anim_header_copy + offset); }
uint32_t header_u16(const uint8_t* rdram, uint32_t offset) { return load_u16(rdram, g::anim_header_copy + offset); }
uint32_t header_u8(const uint8_t* rdram, uint32_t offset) { return load_u8(rdram, g::anim_header_copy + offset); }

// The length in frames at the reference's scale, to the nearest frame; a
// result that is negative as a signed word becomes all ones.
uint32_t scaled_length(uint8_t* rdram, zephr_context* ctx, uint32_t ref) {
    call_guest(rdram, ctx, s6::load_anim_header, load_u32(rdram, ref + ar::id));
    const float frames = static_cast<float>(header_u16(rdram, ah::length) & 0x7FFF) * load_f32(rdram, ref + ar::scale);
    const int64_t length = zephr::trunc_to_s64(static_cast<double>(frames) + 0.5);
    return length < 0 || length > INT32_MAX ? 0xFFFFFFFFu : static_cast<uint32_t>(length);
}

// A position converted to an unsigned key number, truncated.
uint16_t key_of(float position) { return static_cast<uint16_t>(zephr::trunc_to_s64(position)); }

float scale_of(const uint8_t* rdram, uint32_t record_address) {
    return static_cast<float>(static_cast<double>(load_s16(rdram, record_address)) * (1.0 / 256.0));
}

}  // namespace

// anim_dma_read(rom, destination, size): the game's ROM transfer with the loading byte set around it
ZEPHR_FUNC void func_8000DDB0_00E9B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t rom = arg_u32(ctx, 0), destination = arg_u32(ctx, 1), size = arg_u32(ctx, 2);
    store_u8(rdram, g::loading_flag, 1);
    call_guest(rdram, ctx, s6::dma_read_rom, rom, destination, size);
    store_u8(rdram, g::loading_flag, 0);
}

// anim_rom_base(id) -> v0:v1 the cartridge offset of the bank's file
ZEPHR_FUNC void func_8000E58C_00F18C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t bank = load_u32(rdram, g::bank_table + 4 * (arg_u32(ctx, 0) >> 16));
    const uint32_t files = missing(bank) ? 0 : load_u32(rdram, bank + bank_record::files);
    if (missing(files)) return return_u64(ctx, 0);
    const uint32_t offset = static_cast<uint32_t>(call_guest(rdram, ctx, s6::file_rom_offset, load_u16(rdram, files)));
    return_u64(ctx, offset);
}

// load_anim_header(id): the header copied to anim_header_copy
ZEPHR_FUNC void func_8000E5D4_00F1D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t header = anim_header_address(rdram, arg_u32(ctx, 0));
    // An id without a header reads as an empty animation: no keys, no parts, length 0.
    for (uint32_t i = 0; i < ah::size; i += 4)
        store_u32(rdram, g::anim_header_copy + i, missing(header) ? 0 : load_u32(rdram, header + i));
}

// get_anim_last_frame(ref) -> the scaled length less one, as u16
ZEPHR_FUNC void func_8000E634_00F234(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, (scaled_length(rdram, ctx, arg_u32(ctx, 0)) - 1) & 0xFFFF);
}

// anim_frame_position(ref, position*, fraction*, looped length*, last frame*) -> f0 key count - 1
ZEPHR_FUNC void func_8000E748_00F348(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t ref = arg_u32(ctx, 0), position_out = arg_u32(ctx, 1), fraction_out = arg_u32(ctx, 2);
    const uint32_t looped_out = arg_u32(ctx, 3), last_out = arg_word(rdram, ctx, 4);
    const uint32_t length = scaled_length(rdram, ctx, ref);
    const uint16_t length16 = static_cast<uint16_t>(length);
    store_u16(rdram, last_out, length16);
    store_u16(rdram, looped_out, static_cast<uint16_t>((header_u16(rdram, ah::length) & ah::loop_bit) | length16));
    uint16_t last = 0;
    if (length16 != 0) {
        last = static_cast<uint16_t>(length16 - 1);
        store_u16(rdram, last_out, last);
    }
    const float keys1 = static_cast<float>(header_u16(rdram, ah::key_count)) - 1.0f;
    float position = 0.0f, fraction = 0.0f;
    if (last != 0) {
        position = keys1 * static_cast<float>(load_u16(rdram, ref + ar::frame)) / static_cast<float>(last);
        fraction = position - static_cast<float>(zephr::trunc_to_s64(position));
        if (position >= keys1) {
            position = keys1;
            fraction = 0.0f;
        }
    }
    store_f32(rdram, position_out, position);
    store_f32(rdram, fraction_out, fraction);
    return_f32(ctx, keys1);
}

// sample_part_pose(ref by value, part, pose*): the part's records of the key at the frame counter
ZEPHR_FUNC void func_8000E980_00F580(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = arg_u32(ctx, 0), frame_and_flags = arg_u32(ctx, 1), scale = arg_u32(ctx, 2);
    const uint32_t part = arg_u32(ctx, 3) & 0xFFFF, out = arg_word(rdram, ctx, 4);
    const uint32_t base = rom_base(rdram, ctx, id);
    if (missing(anim_header_address(rdram, id))) return;  // nothing to sample
    GuestFrame frame(ctx, 0x40);
    const uint32_t ref = static_cast<uint32_t>(frame.at(0x18)), position = static_cast<uint32_t>(frame.at(0x24));
    const uint32_t fraction = static_cast<uint32_t>(frame.at(0x28)), looped = static_cast<uint32_t>(frame.at(0x2C));
    const uint32_t last = static_cast<uint32_t>(frame.at(0x2E));
    store_u32(rdram, ref + ar::id, id);
    store_u32(rdram, ref + ar::frame, frame_and_flags);
    store_u32(rdram, ref + ar::scale, scale);
    call_guest(rdram, ctx, s6::anim_frame_position, ref, position, fraction, looped, last);
    const uint32_t channels = header_u8(rdram, ah::channels), parts = header_u8(rdram, ah::part_count);
    const uint32_t key = key_of(load_f32(rdram, position));
    const uint32_t size = std::min(channels * ah::record_size, anim_frame_buffer_size);
    call_guest(rdram, ctx, s6::anim_dma_read,
               base + ((header_u32(rdram, ah::frame_data) + (key * parts + part) * channels * ah::record_size) & ah::offset_mask),
               g::anim_frame_buffer, size);
    copy_guest_bytes(rdram, out + part_pose::rotation, g::anim_frame_buffer, ah::record_size);
    for (uint32_t a = 0; a < 3; ++a)
        store_f32(rdram, out + part_pose::scale + 4 * a,
                  channels == 2 ? scale_of(rdram, g::anim_frame_buffer + ah::record_size + 2 * a) : 1.0f);
}

// mirror_part_angles(x*, y*, z*, part): the angles of the part on the other side
ZEPHR_FUNC void func_8000EB80_00F780(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t x = arg_u32(ctx, 0), y = arg_u32(ctx, 1), z = arg_u32(ctx, 2);
    const uint32_t part = arg_u32(ctx, 3) & 0xFFFF;
    const auto mirror = [&](uint32_t at, int32_t about) { store_angle(rdram, at, about - load_s16(rdram, at)); };
    if (part == 0) {
        mirror(x, 0x3000);
        mirror(z, 0x3000);
    } else {
        mirror(x, part == 5 ? 0x200A : 0x2000);  // as the game's data has it for part 5
        mirror(y, 0x2000);
    }
}

// mirror_pose_angles(record, part)
ZEPHR_FUNC void func_8000EC64_00F864(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    call_guest(rdram, ctx, s6::mirror_part_angles, record + mr::rotation, record + mr::rotation + 2,
               record + mr::rotation + 4, arg_u32(ctx, 1) & 0xFFFF);
}

// sample_model_pose(ref by value, weight, poses, key, count, objects, slots, slot) -> the covered count
ZEPHR_FUNC void func_8000EC9C_00F89C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = arg_u32(ctx, 0);
    const bool mirrored = (arg_u32(ctx, 1) & ar::mirrored) != 0;
    const float weight = arg_word_f32(rdram, ctx, 3);
    const uint32_t poses = arg_word(rdram, ctx, 4), key = arg_word(rdram, ctx, 5) & 0xFFFF;
    uint32_t count = arg_word(rdram, ctx, 6) & 0xFFFF;
    const uint32_t objects = arg_word(rdram, ctx, 7), slots = arg_word(rdram, ctx, 8);
    const uint32_t slot = arg_word(rdram, ctx, 9) & 0xFFFF;

    const uint32_t base = rom_base(rdram, ctx, id);
    call_guest(rdram, ctx, s6::load_anim_header, id);
    const uint32_t parts = header_u8(rdram, ah::part_count), channels = header_u8(rdram, ah::channels);
    const uint32_t keys = weight != 0.0f ? 2 : 1;
    const uint32_t key_bytes = parts * channels * ah::record_size;
    // Two keys of more than 96 part records would pass the buffer: the read is cut at its end.
    const uint32_t size = std::min(keys * key_bytes, anim_frame_buffer_size);
    if (size != 0)
        call_guest(rdram, ctx, s6::anim_dma_read,
                   base + ((header_u32(rdram, ah::frame_data) + key * key_bytes) & ah::offset_mask), g::anim_frame_buffer,
                   size);
    count = std::min(count, parts + 1);

    for (uint32_t m = 1; m < count && m < max_model_parts; ++m) {  // the work arrays hold 48 parts
        if (load_u16(rdram, slots + 2 * m) != slot) continue;
        const uint32_t record = model_part_record(rdram, objects, m);
        if (missing(record) || load_u32(rdram, record + mr::display_list) == 0) continue;
        const uint32_t out = poses + (m - 1) * part_pose::size;
        const uint32_t part = load_u8(rdram, record + (mirrored ? mr::mirror_part_number : mr::part_number));
        const uint32_t i0 = (part * channels) & 0xFF;
        const uint32_t next_key = ((parts * channels) & 0xFF) * ah::record_size;  // key k + 1 after key k
        const uint32_t current = g::anim_frame_buffer + i0 * ah::record_size, next = current + next_key;
        copy_guest_bytes(rdram, out + part_pose::rotation, current, ah::record_size);
        if (weight != 0.0f) {
            for (uint32_t a = 0; a < 3; ++a) {
                const int16_t now = load_s16(rdram, out + 2 * a);
                // The shorter way round: the difference as a signed 13-bit value.
                int32_t d = (load_s16(rdram, next + 2 * a) - now) & 0x1FFF;
                if (d & 0x1000) d -= 0x2000;
                store_s16(rdram, out + 2 * a,
                          static_cast<int16_t>(zephr::trunc_to_s32(static_cast<float>(d) * weight + static_cast<float>(now))));
            }
        }
        if (mirrored) call_guest(rdram, ctx, s6::mirror_part_angles, out, out + 2, out + 4, part);
        for (uint32_t a = 0; a < 3; ++a) {
            float s = 1.0f;
            if (channels == 2) {
                const uint32_t scale_record = g::anim_frame_buffer + ((i0 + 1) & 0xFF) * ah::record_size + 2 * a;
                s = scale_of(rdram, scale_record);
                if (weight != 0.0f) {
                    const double target = static_cast<double>(load_s16(rdram, scale_record + next_key)) * (1.0 / 256.0);
                    s = static_cast<float>(static_cast<double>(s) + (target - static_cast<double>(s)) * static_cast<double>(weight));
                }
            }
            store_f32(rdram, out + part_pose::scale + 4 * a, s);
        }
    }
    return_u32(ctx, count);
}
