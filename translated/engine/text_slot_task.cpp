// The text-slot task: one kind 9 object per text slot, bound to the slot's
// style block, glyph entries and its pair's textures, and every frame the
// slots whose changed flag is set copied into their objects. Two variants
// of the first state differ in their templates and descriptors: one adds
// the text-area rectangle, the other starts camera mode 8 first. Beside
// them the two slot routines text_slot_address and set_text_position.
#include "velquora/engine/text_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace g = velquora::globals;
namespace obj = velquora::kernel::game_object;
using namespace velquora::engine;
namespace so = velquora::engine::text_slot_object;

constexpr int16_t keep_x = 2000;
constexpr uint32_t slots_per_descriptor = 4;
constexpr uint32_t message_words = 8;  // the message system's words before the glyph pair

struct Variant {
    uint32_t style_template;
    uint32_t glyph_list_template;
    uint32_t descriptors;
    bool text_area;
};

uint32_t slot_address(uint32_t i) { return text_slot::table + text_slot::size * i; }

void start(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, const Variant& v) {
    for (uint32_t i = 0; i < text_slot::count; ++i) {
        const uint32_t slot = slot_address(i);
        store_u8(rdram, slot + text_slot::changed, 0);
        store_u8(rdram, slot + text_slot::visible, 0);
        store_u16(rdram, slot + text_slot::x, 0);
        store_u16(rdram, slot + text_slot::y, 0);
        store_u16(rdram, slot + text_slot::line_value, 0);
        copy_guest_bytes(rdram, slot + text_slot::style, v.style_template, text_slot::style_size);
        copy_guest_bytes(rdram, slot + text_slot::entries, v.glyph_list_template, glyph_entry::size);
        call_guest(rdram, ctx, s6::create_object, task, load_u32(rdram, v.descriptors + 4 * (i / slots_per_descriptor)));
    }
    if (v.text_area) call_guest(rdram, ctx, s6::create_object, task, g::text_area_descriptor);
    call_guest(rdram, ctx, s6::collect_task_objects, task);

    for (uint32_t j = 0; j < text_slot::count; ++j) {
        const uint32_t object = load_u32(rdram, objects + 4 * j);
        if (missing(object)) continue;  // an object that could not be made
        store_u8(rdram, object + obj::visible, 0);
        const uint32_t record = load_u32(rdram, object + obj::large_record);
        if (missing(record)) continue;
        for (uint32_t offset : {so::x, so::y, so::scroll, so::delay}) store_u16(rdram, record + offset, 0);
        store_u8(rdram, record + so::rows_scrolled, 0);
        store_u8(rdram, record + so::frame_counter, 0);
        store_u8(rdram, record + so::layer, static_cast<uint8_t>(j & 1));
        store_u32(rdram, record + so::source, slot_textures::base + slot_textures::size * (j / 2));
        store_u32(rdram, record + so::buffer, slot_buffers::base + slot_buffers::size * (j / 2));
        store_u32(rdram, record + so::style, slot_address(j) + text_slot::style);
        store_u32(rdram, record + so::glyphs, slot_address(j) + text_slot::entries);
    }
    if (v.text_area) {
        const uint32_t area = load_u32(rdram, objects + 4 * text_slot::count);
        if (!missing(area)) {
            store_u8(rdram, area + obj::visible, 1);
            const uint32_t record = load_u32(rdram, area + obj::large_record);
            if (!missing(record)) {
                const int16_t k = call_guest(rdram, ctx, s6::has_expansion_memory) != 0 ? 2 : 1;
                const int16_t corners[4] = {16, 8, 304, 232};
                for (uint32_t n = 0; n < 4; ++n) store_s16(rdram, record + 2 * n, static_cast<int16_t>(k * corners[n]));
            }
        }
    }
    for (uint32_t n = 0; n < message_words; ++n) store_u32(rdram, g::glyph_buffer_area + 4 * n, 0);
    call_guest(rdram, ctx, s6::set_task_handler, task, s6::text_task_update_address);
}

}  // namespace

// text_task_start(task, objects): the slot objects and the text-area rectangle
ZEPHR_FUNC void func_8001AA50_01B650(uint8_t* rdram, zephr_context* ctx) {
    start(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1),
          {g::text_style_template, g::text_glyph_list_template, g::text_slot_descriptors, true});
}

// text_task_start_with_camera(task, objects): camera mode 8, then the slot objects
ZEPHR_FUNC void func_8001ADD4_01B9D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    call_guest(rdram, ctx, s11::start_camera_mode_task, 8);
    start(rdram, ctx, task, objects,
          {g::text_style_template_camera, g::text_glyph_list_template_camera, g::text_slot_descriptors_camera, false});
}

// text_task_update(task, objects): each changed slot into its object
ZEPHR_FUNC void func_8001B0B0_01BCB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t objects = arg_u32(ctx, 1);
    for (uint32_t i = 0; i < text_slot::count; ++i) {
        const uint32_t slot = slot_address(i);
        if (load_u8(rdram, slot + text_slot::changed) != 1) continue;
        store_u8(rdram, slot + text_slot::changed, 0);
        const uint32_t object = load_u32(rdram, objects + 4 * i);
        if (missing(object)) continue;
        store_u8(rdram, object + obj::visible, load_u8(rdram, slot + text_slot::visible));
        const uint32_t record = load_u32(rdram, object + obj::large_record);
        if (missing(record)) continue;
        store_s16(rdram, record + so::x, load_s16(rdram, slot + text_slot::x));
        store_s16(rdram, record + so::y, load_s16(rdram, slot + text_slot::y));
        store_u8(rdram, record + so::rows_scrolled, 0);
        store_u16(rdram, record + so::scroll, 0);
        store_u16(rdram, record + so::delay, load_u16(rdram, slot + text_slot::line_value));
        store_u8(rdram, record + so::frame_counter, 0);
    }
}

// text_slot_address(slot) -> the slot's record, 0 past the table
ZEPHR_FUNC void func_8001B154_01BD54([[maybe_unused]] uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot = arg_u32(ctx, 0);
    return_u32(ctx, slot < text_slot::count ? slot_address(slot) : 0);
}

// set_text_position(slot, x, y, line flag): moves the slot and marks it changed and visible
ZEPHR_FUNC void func_8001B194_01BD94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot = arg_u32(ctx, 0) & 0xFF;
    // Past the table the stores would land in the records after it.
    if (slot >= text_slot::count) return;
    const uint32_t record = slot_address(slot);
    const int16_t x = static_cast<int16_t>(arg_u32(ctx, 1));
    store_u8(rdram, record + text_slot::line_flag, static_cast<uint8_t>(arg_u32(ctx, 3)));
    store_u8(rdram, record + text_slot::changed, 1);
    store_u8(rdram, record + text_slot::visible, 1);
    if (x != keep_x) store_s16(rdram, record + text_slot::x, x);
    store_s16(rdram, record + text_slot::y, static_cast<int16_t>(arg_u32(ctx, 2)));
}
