// The title's decoration tasks: the glow trio, the pulse set, the scrolling
// columns and the panels. Each set-up builds its objects on its first frame
// (from a copy of segment 2's object descriptor on its stack) and then
// animates them or idles. The objects' second records (object word +0x30)
// hold position, rotation, scale, draw flags, display data and colours.
#include "menu_calls.h"
#include "zephr/convert.h"

using namespace velquora::section57::calls;

namespace {

using namespace model_field;
constexpr uint32_t image_bank = 552;
constexpr uint32_t descriptor_copy = 0x40;  // 16 bytes in the frame
constexpr uint32_t placements_copy = 0x100;  // 140 bytes in the frame
constexpr uint32_t deco_frame_size = 0x190;

float k(const uint8_t* rdram, uint32_t i) { return load_f32(rdram, g::deco_constants + 4 * i); }

uint32_t second_record(const uint8_t* rdram, uint32_t o) { return load_u32(rdram, o + object::small_record); }

void set_rgba(uint8_t* rdram, uint32_t at, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    store_u8(rdram, at, r);
    store_u8(rdram, at + 1, g);
    store_u8(rdram, at + 2, b);
    store_u8(rdram, at + 3, a);
}

// create_object from the descriptor copy, then the refreshed object array's
// entry `index`; 0 when no object was free.
uint32_t create_indexed(uint8_t* rdram, zephr_context* ctx, uint32_t owner, const GuestFrame& frame, uint32_t index) {
    const uint32_t copy = static_cast<uint32_t>(frame.at(descriptor_copy));
    copy_guest_bytes(rdram, copy, g::object_b_descriptor, 16);
    const uint32_t made = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object, owner, copy));
    if (missing(made)) return 0;
    call_guest(rdram, ctx, s6::collect_task_objects, owner);
    return word(rdram, object_array + 4 * index) == made ? made : 0;
}

void bank_entry(uint8_t* rdram, zephr_context* ctx, uint32_t owner, uint32_t index, uint32_t bank, uint32_t entry) {
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, owner, index, bank, entry);
}
void model_address(uint8_t* rdram, zephr_context* ctx, uint32_t owner, uint32_t entry, uint32_t index) {
    call_guest(rdram, ctx, s11::set_indexed_object_model_address, owner, image_bank, entry, index, 0u);
}
// Draw flags, then the render set-up they select as display data.
void render_setup(uint8_t* rdram, zephr_context* ctx, uint32_t o, uint32_t flags) {
    const uint32_t r = second_record(rdram, o);
    store_u32(rdram, r + draw_flags, flags);
    store_u32(rdram, r + display_data, static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_object_render_setup, o)));
}

}  // namespace

// deco_glow_setup(task, objects): three objects of bank 552, the third lit by module display data.
ZEPHR_FUNC void func_801C2A44_6A5464(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, deco_frame_size);
    const uint32_t o0 = create_indexed(rdram, ctx, owner, frame, 0);
    if (missing(o0)) return;  // nothing to place: the set-up runs again next frame
    bank_entry(rdram, ctx, owner, 0, image_bank, 43);
    render_setup(rdram, ctx, o0, 20);
    uint32_t r = second_record(rdram, o0);
    set_vector(rdram, r + position, 0.0f, 0.0f, 0.0f);
    set_vector(rdram, r + scale, k(rdram, 0), k(rdram, 0), k(rdram, 0));
    store_angle(rdram, r + rotation_y, 0);

    const uint32_t o1 = create_indexed(rdram, ctx, owner, frame, 1);
    if (!missing(o1)) {
        bank_entry(rdram, ctx, owner, 1, image_bank, 44);
        render_setup(rdram, ctx, o1, 20);
        r = second_record(rdram, o1);
        set_vector(rdram, r + position, -500.0f, 200.0f, 0.0f);
        set_vector(rdram, r + scale, k(rdram, 1), k(rdram, 2), k(rdram, 1));
        store_angle(rdram, r + rotation_y, 6144);
    }

    // The third object's flags gain bits 0x4100 only; its display data is the module's own.
    const uint32_t o2 = create_indexed(rdram, ctx, owner, frame, 2);
    if (!missing(o2)) {
        bank_entry(rdram, ctx, owner, 2, image_bank, 45);
        model_address(rdram, ctx, owner, 46, 2);
        r = second_record(rdram, o2);
        store_u32(rdram, r + draw_flags, load_u32(rdram, r + draw_flags) | 0x4100);
        store_u32(rdram, r + display_data, g::deco_glow_display_data | 0x40000000);
        set_vector(rdram, r + position, -500.0f, 190.0f, 0.0f);
        set_vector(rdram, r + scale, k(rdram, 3), k(rdram, 4), k(rdram, 3));
        store_angle(rdram, r + rotation_y, 6144);
        set_rgba(rdram, r + colour1, 144, 64, 48, 255);
        set_rgba(rdram, r + colour2, 0, 0, 255, 255);
    }
    set_counter(rdram, owner, 0);
    set_handler(rdram, ctx, owner, s57::deco_glow_cycle_address);
}

// deco_glow_cycle(task, objects): every third frame the third object's colour-2 green + 1.
ZEPHR_FUNC void func_801C2D78_6A5798(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    const uint16_t frames = static_cast<uint16_t>(counter(rdram, owner) + 1);
    set_counter(rdram, owner, frames);
    if (frames % 3 != 0) return;
    const uint32_t o2 = word(rdram, arg_u32(ctx, 1) + 8);
    if (missing(o2)) return;
    const uint32_t green = second_record(rdram, o2) + colour2 + 1;
    store_u8(rdram, green, static_cast<uint8_t>(load_u8(rdram, green) + 1));
}

// deco_pulse_setup(task, objects): once resource 116 is in memory, seven pulsing pieces.
ZEPHR_FUNC void func_801C2DB8_6A57D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, deco_frame_size);
    if (call_guest(rdram, ctx, s11::request_resource_load_checked, owner, 116u, 0u) == 0) return;
    const uint32_t placements = static_cast<uint32_t>(frame.at(placements_copy));
    copy_guest_bytes(rdram, placements, g::deco_pulse_placements, 140);
    for (uint32_t i = 0; i < 7; ++i) {
        const uint32_t o = create_indexed(rdram, ctx, owner, frame, i);
        if (missing(o)) break;
        bank_entry(rdram, ctx, owner, i, 3, 4);
        model_address(rdram, ctx, owner, 47, i);
        render_setup(rdram, ctx, o, 18);
        const uint32_t r = second_record(rdram, o);
        const uint32_t p = placements + 20 * i;
        set_vector(rdram, r + position, load_f32(rdram, p), load_f32(rdram, p + 4), load_f32(rdram, p + 8));
        set_vector(rdram, r + scale, load_f32(rdram, p + 12), load_f32(rdram, p + 16), k(rdram, 5));
        store_angle(rdram, r + rotation_y, 2048);
        call_guest(rdram, ctx, s11::set_object_color1_from_palette, o, 3u);
    }
    call_guest(rdram, ctx, s11::fill_halfwords_3098, 0u);
    set_handler(rdram, ctx, owner, s57::deco_pulse_update_address);
}

// deco_pulse_update(task, objects): a colour blend on the first piece, alpha pulses on the others.
ZEPHR_FUNC void func_801C2FDC_6A59FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s11::blend_object_colors, word(rdram, objects), 416u, 0u, 3u, 33u, 34u, 34u);
    struct Pulse {
        uint32_t index, step, phase;
    };
    for (const Pulse p : {Pulse{1, 192, 1}, Pulse{2, 160, 2}, Pulse{3, 0, 2}, Pulse{4, 128, 3}, Pulse{5, 0, 3}, Pulse{6, 0, 3}})
        call_guest(rdram, ctx, s11::pulse_object_alpha, word(rdram, objects + 4 * p.index), p.step, p.phase);
}

// deco_scroll_setup(task, objects): three columns 160 apart, tinted by the scene's column colour.
ZEPHR_FUNC void func_801C3090_6A5AB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, deco_frame_size);
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t o = create_indexed(rdram, ctx, owner, frame, i);
        if (missing(o)) break;
        bank_entry(rdram, ctx, owner, i, image_bank, 42);
        render_setup(rdram, ctx, o, 21);
        const uint32_t r = second_record(rdram, o);
        set_vector(rdram, r + position, 0.0f, -160.0f * static_cast<float>(i), 0.0f);
        set_vector(rdram, r + scale, k(rdram, 6), k(rdram, 6), k(rdram, 6));
        for (uint32_t a : {rotation_x, rotation_y, rotation_z}) store_angle(rdram, r + a, 0);
        set_rgba(rdram, r + colour2, load_u8(rdram, game_state + 0xF32), load_u8(rdram, game_state + 0xF33),
                 load_u8(rdram, game_state + 0xF34), 97);
    }
    set_handler(rdram, ctx, owner, s57::deco_scroll_update_address);
}

// deco_scroll_update(task, objects): the columns rise 0.625 a frame, wrap from 170 to -310, and turn.
ZEPHR_FUNC void func_801C3288_6A5CA8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t objects = arg_u32(ctx, 1);
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t o = word(rdram, objects + 4 * i);
        if (missing(o)) continue;
        const uint32_t r = second_record(rdram, o);
        float y = load_f32(rdram, r + position + 4) + 0.625f;
        if (y >= 170.0f) y = -310.0f;
        store_f32(rdram, r + position + 4, y);
        const float turned = static_cast<float>(load_angle(rdram, r + rotation_y)) + 16.0f;
        store_angle(rdram, r + rotation_y, zephr::trunc_to_s32(turned));
    }
}

// deco_panels_setup(task, objects): two columns of six panels, then idle.
ZEPHR_FUNC void func_801C346C_6A5E8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    // The first four rows share entry 39; the fifth and sixth take 40 and 41.
    constexpr uint32_t entries[] = {39, 39, 39, 39, 40, 41};
    for (uint32_t x : {29u, 163u})
        for (uint32_t row = 0; row < 6; ++row) {
            call_guest(rdram, ctx, s11::spawn_bank_object, owner, static_cast<uint32_t>(frame.at(local_byte)), 102u, x,
                       64 + 16 * row, 128u, 16u, 0u, 0u, 255u, image_bank, entries[row]);
            call_guest(rdram, ctx, s11::set_indexed_object_colors, owner, 2u, 15u);
        }
    const uint32_t count = static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, owner));
    for (uint32_t i = 0; i < 12 && i < count; ++i) store_u16(rdram, word(rdram, object_array + 4 * i) + object::pass_mask, 256);
    set_handler(rdram, ctx, owner, s57::menu_idle_handler_801C3934_address);
}
