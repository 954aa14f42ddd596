// The spawners of the overlays' screen furniture: kind-13 screen rectangles
// (filled, bordered or textured from a bank entry) and a kind-12 sprite.
// Each builds the object's init block in its own guest frame, points the
// shared descriptor template (or a descriptor of its own) at it and has the
// kernel create the object.
//
// The console's frame leaves whatever it held in the bytes of the block a
// spawner does not write; a guest frame here cannot hold those leftovers, so
// the block starts zeroed.
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/screen_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace globals = velquora::globals;
namespace rect = velquora::section11::screen_rect;
namespace init = velquora::section11::model_init;
namespace model = velquora::section11::model_record;
namespace descriptor = velquora::kernel::object_descriptor;

constexpr uint32_t template_init = globals::screen_object_template + descriptor::kind_data;

// Frame of a spawner: outgoing argument words at 0x10.., the init block at 0x40.
constexpr uint32_t frame_size = 0x88;
constexpr uint32_t block_offset = 0x40;
constexpr uint32_t block_size = 0x40;

uint32_t zeroed_block(uint8_t* rdram, const GuestFrame& frame) {
    const uint32_t block = static_cast<uint32_t>(frame.at(block_offset));
    for (uint32_t i = 0; i < block_size; i += 4) store_u32(rdram, block + i, 0);
    return block;
}

void store_rect(uint8_t* rdram, uint32_t block, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    store_u16(rdram, block + rect::x, static_cast<uint16_t>(x));
    store_u16(rdram, block + rect::y, static_cast<uint16_t>(y));
    store_u16(rdram, block + rect::width, static_cast<uint16_t>(width));
    store_u16(rdram, block + rect::height, static_cast<uint16_t>(height));
}

void store_rgba(uint8_t* rdram, uint32_t at, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    store_u8(rdram, at + 0, static_cast<uint8_t>(r));
    store_u8(rdram, at + 1, static_cast<uint8_t>(g));
    store_u8(rdram, at + 2, static_cast<uint8_t>(b));
    store_u8(rdram, at + 3, static_cast<uint8_t>(a));
}

// A bank's first resource id and its entry word; a bank the table does not
// hold gives zeros instead of a read through address 0.
struct BankEntry {
    uint16_t resource = 0;
    uint32_t entry = 0;
};
BankEntry bank_entry(const uint8_t* rdram, uint32_t bank, uint32_t index) {
    BankEntry e;
    const uint32_t record = load_u32(rdram, globals::bank_table + 4 * bank);
    if (missing(record)) return e;
    const uint32_t ids = load_u32(rdram, record + 0);
    const uint32_t entries = load_u32(rdram, record + 4);
    if (!missing(ids)) e.resource = load_u16(rdram, ids);
    if (!missing(entries)) e.entry = load_u32(rdram, entries + 4 * index);
    return e;
}

struct TextureSize {
    uint16_t bank, entry, width, height;
};
// The texture sizes the bank spawner knows by bank and entry.
constexpr TextureSize known_texture_sizes[] = {
    {521, 0, 32, 32}, {521, 2, 32, 32}, {521, 3, 88, 8},  {540, 0, 32, 32}, {540, 6, 56, 7},
    {541, 8, 80, 8},  {541, 9, 88, 12}, {541, 26, 32, 64}, {542, 7, 256, 8}, {544, 2, 128, 16},
};

int32_t spawn_counted(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t object_descriptor, uint32_t counter) {
    return call_guest(rdram, ctx, s11::spawn_object_counted, task, object_descriptor, counter);
}

}  // namespace

// spawn_object_counted(task, descriptor, counter byte address): 0 and the
// counter one up when the object was made, 1 when it was not.
ZEPHR_FUNC void func_80146088_525798(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), object_descriptor = arg_u32(ctx, 1), counter = arg_u32(ctx, 2);
    GuestFrame frame(ctx, 0x18);
    const gpr object = call_guest_word(rdram, ctx, s6::create_object, task, object_descriptor);
    if (missing(object)) return return_s32(ctx, 1);
    store_u8(rdram, counter, static_cast<uint8_t>(load_u8(rdram, counter) + 1));
    return_s32(ctx, 0);
}

// spawn_object_two_colors(task, counter, x, y, width, height, flags, fill RGBA,
// border width, border RGBA): a filled rectangle with a border.
ZEPHR_FUNC void func_801460C8_5257D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), counter = arg_u32(ctx, 1);
    uint32_t a[17];
    for (int i = 2; i < 17; ++i) a[i] = arg_word(rdram, ctx, i);
    GuestFrame frame(ctx, frame_size);
    const uint32_t block = zeroed_block(rdram, frame);
    store_rect(rdram, block, a[2], a[3], a[4], a[5]);
    store_rgba(rdram, block + rect::fill_color, a[7], a[8], a[9], a[10]);
    store_u16(rdram, block + rect::flags, static_cast<uint16_t>(a[6]));
    store_u16(rdram, block + rect::border_width, static_cast<uint16_t>(a[11]));
    store_rgba(rdram, block + rect::border_color, a[12], a[13], a[14], a[15]);
    store_u32(rdram, template_init, block);
    return_s32(ctx, spawn_counted(rdram, ctx, task, globals::screen_object_template, counter));
}

// spawn_object_one_color(task, counter, x, y, width, height, flags, fill RGBA):
// a filled rectangle without a border; of the flags only 0x0002 is kept.
ZEPHR_FUNC void func_80146178_525888(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), counter = arg_u32(ctx, 1);
    uint32_t a[12];
    for (int i = 2; i < 12; ++i) a[i] = arg_word(rdram, ctx, i);
    GuestFrame frame(ctx, frame_size);
    const uint32_t block = zeroed_block(rdram, frame);
    store_rect(rdram, block, a[2], a[3], a[4], a[5]);
    store_rgba(rdram, block + rect::fill_color, a[7], a[8], a[9], a[10]);
    store_u16(rdram, block + rect::flags, static_cast<uint16_t>(a[6] & rect::flag_one_color_kept));
    store_u16(rdram, block + rect::border_width, 0);
    store_u32(rdram, template_init, block);
    return_s32(ctx, spawn_counted(rdram, ctx, task, globals::screen_object_template, counter));
}

// spawn_bank_object(task, counter, flags, x, y, width, height, s, t, alpha,
// bank, entry): a rectangle textured with a bank entry; the object array is
// refreshed whether or not the object was made.
ZEPHR_FUNC void func_80146208_525918(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), counter = arg_u32(ctx, 1);
    uint32_t a[12];
    for (int i = 2; i < 12; ++i) a[i] = arg_word(rdram, ctx, i);
    const uint16_t bank = static_cast<uint16_t>(a[10]), entry = static_cast<uint16_t>(a[11]);
    const uint32_t width = a[5], height = a[6];
    const BankEntry texture = bank_entry(rdram, bank, entry);
    uint32_t texture_width = width, texture_height = height;
    for (const TextureSize& known : known_texture_sizes) {
        if (known.bank == bank && known.entry == entry) {
            texture_width = known.width;
            texture_height = known.height;
        }
    }
    GuestFrame frame(ctx, frame_size);
    const uint32_t block = zeroed_block(rdram, frame);
    store_rect(rdram, block, a[3], a[4], width, height);
    store_rgba(rdram, block + rect::fill_color, 255, 255, 255, a[9]);
    store_u16(rdram, block + rect::flags, static_cast<uint16_t>(a[2] | rect::flag_textured));
    store_u16(rdram, block + rect::border_width, 0);
    store_u16(rdram, block + rect::texture_id, texture.resource);
    store_u32(rdram, block + rect::texture, texture.entry);
    store_u16(rdram, block + rect::texture_width, static_cast<uint16_t>(texture_width));
    store_u16(rdram, block + rect::texture_height, static_cast<uint16_t>(texture_height));
    store_u16(rdram, block + rect::texture_t, static_cast<uint16_t>(a[8]));
    store_u16(rdram, block + rect::texture_s, static_cast<uint16_t>(a[7]));
    store_u16(rdram, block + rect::width_copy, static_cast<uint16_t>(width));
    store_u16(rdram, block + rect::height_copy, static_cast<uint16_t>(height));
    store_u32(rdram, template_init, block);
    const int32_t result = spawn_counted(rdram, ctx, task, globals::screen_object_template, counter);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    return_s32(ctx, result);
}

// spawn_two_texture_object(task, flags, x, y, width, height, texture width,
// texture height, s, t, alpha, bank 1, entry 1, bank 2, entry 2): a rectangle
// with two textures, made without a counter; v0 = the task's object count.
ZEPHR_FUNC void func_8014646C_525B7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    uint32_t a[15];
    for (int i = 1; i < 15; ++i) a[i] = arg_word(rdram, ctx, i);
    const BankEntry first = bank_entry(rdram, static_cast<uint16_t>(a[11]), static_cast<uint16_t>(a[12]));
    const BankEntry second = bank_entry(rdram, static_cast<uint16_t>(a[13]), static_cast<uint16_t>(a[14]));
    GuestFrame frame(ctx, frame_size);
    const uint32_t block = zeroed_block(rdram, frame);
    store_rect(rdram, block, a[2], a[3], a[4], a[5]);
    store_rgba(rdram, block + rect::fill_color, 255, 255, 255, a[10]);
    store_u16(rdram, block + rect::flags, static_cast<uint16_t>(a[1] | rect::flag_textured));
    store_u16(rdram, block + rect::border_width, 0);
    store_u16(rdram, block + rect::texture_id, first.resource);
    store_u32(rdram, block + rect::texture, first.entry);
    store_u16(rdram, block + rect::second_texture_id, second.resource);
    store_u32(rdram, block + rect::second_texture, second.entry);
    store_u16(rdram, block + rect::texture_width, static_cast<uint16_t>(a[6]));
    store_u16(rdram, block + rect::texture_height, static_cast<uint16_t>(a[7]));
    store_u16(rdram, block + rect::texture_t, static_cast<uint16_t>(a[9]));
    store_u16(rdram, block + rect::texture_s, static_cast<uint16_t>(a[8]));
    store_u16(rdram, block + rect::width_copy, static_cast<uint16_t>(a[4]));
    store_u16(rdram, block + rect::height_copy, static_cast<uint16_t>(a[5]));
    store_u32(rdram, template_init, block);
    call_guest(rdram, ctx, s6::create_object, task, globals::screen_object_template);
    return_s32(ctx, call_guest(rdram, ctx, s6::collect_task_objects, task));
}

// spawn_kind12_sprite(task, unused, counter, x, y, variant): a kind-12 object
// of bank 521 with a fixed render set-up and colours once it is made.
ZEPHR_FUNC void func_80146894_525FA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), counter = arg_u32(ctx, 2);
    const float x = arg_word_f32(rdram, ctx, 3), y = arg_word_f32(rdram, ctx, 4);
    const uint8_t variant = static_cast<uint8_t>(arg_word(rdram, ctx, 5));
    uint16_t id0 = 0, id1 = 0;
    const uint32_t bank = load_u32(rdram, globals::bank_table + 4 * 521);
    if (!missing(bank)) {
        const uint32_t ids = load_u32(rdram, bank + 0);
        if (!missing(ids)) {
            id0 = load_u16(rdram, ids);
            id1 = load_u16(rdram, ids + 2);
        }
    }
    GuestFrame frame(ctx, frame_size);
    const uint32_t block = zeroed_block(rdram, frame);
    const uint32_t own_descriptor = static_cast<uint32_t>(frame.at(0x20));
    store_u32(rdram, own_descriptor + descriptor::id, 0);
    store_u32(rdram, own_descriptor + descriptor::key, 0x80000900);
    store_u16(rdram, own_descriptor + descriptor::pass_mask, 0x0400);
    store_u16(rdram, own_descriptor + descriptor::kind, 12);
    store_u32(rdram, own_descriptor + descriptor::kind_data, block);

    store_f32(rdram, block + init::position + 0, x);
    store_f32(rdram, block + init::position + 4, y);
    store_f32(rdram, block + init::position + 8, 0.0f);
    store_u16(rdram, block + init::angles + 0, 4096);
    store_u16(rdram, block + init::angles + 2, 0);
    store_u16(rdram, block + init::angles + 4, 0);
    store_u32(rdram, block + init::render_word, 783);
    store_u16(rdram, block + init::first_resource, id0);
    store_u16(rdram, block + init::model_resource, id1);
    float scale = load_f32(rdram, globals::sprite_scale);
    if (variant == 11) {
        store_u32(rdram, block + init::model, globals::sprite_model_11);
        scale = load_f32(rdram, globals::sprite_scale_11);
    } else if (variant == 24) {
        store_u32(rdram, block + init::model, globals::sprite_model_24);
        scale = load_f32(rdram, globals::sprite_scale_24);
    }
    store_f32(rdram, block + init::scale + 0, scale);
    store_f32(rdram, block + init::scale + 4, scale);
    store_f32(rdram, block + init::scale + 8, 1.0f);

    const int32_t result = spawn_counted(rdram, ctx, task, own_descriptor, counter);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    if (result == 0) {
        // The counter is read again before each store, as the game does.
        auto record = [&] {
            const uint32_t index = static_cast<uint8_t>(load_u8(rdram, counter) - 1);
            const uint32_t object = load_u32(rdram, globals::task_object_array + 4 * index);
            return missing(object) ? 0u : load_u32(rdram, object + velquora::kernel::game_object::small_record);
        };
        const uint8_t slot1[3] = {0, 96, 255}, slot2[3] = {0, 48, 127};
        if (const uint32_t r = record(); !missing(r))
            store_u32(rdram, r + model::render_setup, globals::sprite_render_setup | velquora::section11::render_address_flag);
        for (uint32_t c = 0; c < 3; ++c)
            if (const uint32_t r = record(); !missing(r)) store_u8(rdram, r + model::color1 + c, slot1[c]);
        for (uint32_t c = 0; c < 3; ++c)
            if (const uint32_t r = record(); !missing(r)) store_u8(rdram, r + model::color2 + c, slot2[c]);
    }
    return_s32(ctx, result);
}
