// The start of the next attract demo, the blanking of text slots 0..9 and two
// vector routines of the light sweeps.
#include "menu_calls.h"
#include "zephr/convert.h"

using namespace velquora::section57::calls;

namespace {

constexpr uint32_t demo_index = game_state + 0x178;
constexpr uint32_t demo_count = 4;

}  // namespace

// start_attract_demo(): requests demo entry n (0 after the last) and clears the game's records.
ZEPHR_FUNC void func_801C5A00_6A8420(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    uint16_t n = load_u16(rdram, demo_index);
    if (n >= demo_count) {
        n = 0;
        store_u16(rdram, demo_index, 0);
    }
    const uint32_t e = g::attract_demo_table + 8u * n;
    const uint16_t scene = load_u16(rdram, e + 2);
    store_u16(rdram, game_state + 4, scene);
    request_mode(rdram, ctx, load_u8(rdram, e + 1), scene, load_u8(rdram, e + 5), 1, load_u16(rdram, e + 6));
    store_u16(rdram, demo_index, static_cast<uint16_t>(n + 1));
    call_guest(rdram, ctx, s11::clear_flag_array_b);
    call_guest(rdram, ctx, s11::clear_flag_array_c);
    call_guest(rdram, ctx, s11::game_flags_clear_all);
    call0(rdram, ctx, s57::reset_option_bytes_address);
    call_guest(rdram, ctx, s11::reset_game_records_to_defaults);
    call_guest(rdram, ctx, s6::clear_button_repeat_all);
}

// clear_text_slots_0_9(): slots 0..9 rewritten with the module's short blank text.
ZEPHR_FUNC void func_801C5C18_6A8638(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    for (uint32_t slot = 0; slot < 10; ++slot) print(rdram, ctx, slot, 0, 0, 0x801CF2A0);
}

// vec3_add_scaled(dst, src, scale bits): dst += src * scale; src unchanged.
ZEPHR_FUNC void func_801C5C70_6A8690(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t dst = arg_u32(ctx, 0);
    const uint32_t src = arg_u32(ctx, 1);
    const uint32_t scale = arg_u32(ctx, 2);
    GuestFrame frame(ctx, frame_size);
    const uint32_t local = static_cast<uint32_t>(frame.at(0x20));
    copy_guest_bytes(rdram, local, src, 12);
    call_guest(rdram, ctx, s11::vec3_scale, local, scale);
    call_guest(rdram, ctx, s11::vec3_add, dst, local, dst);
}

// set_light_dir_from_points(from, to, record): record bytes +8..+10 = (to - from) at length 125.
ZEPHR_FUNC void func_801C5CC8_6A86E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t from = arg_u32(ctx, 0);
    const uint32_t to = arg_u32(ctx, 1);
    const uint32_t record = arg_u32(ctx, 2);
    GuestFrame frame(ctx, frame_size);
    const uint32_t d = static_cast<uint32_t>(frame.at(0x20));
    for (uint32_t i = 0; i < 12; i += 4) store_f32(rdram, d + i, load_f32(rdram, to + i) - load_f32(rdram, from + i));
    call_guest(rdram, ctx, s11::vec3_normalize_scale, d, std::bit_cast<uint32_t>(125.0f));
    for (uint32_t i = 0; i < 3; ++i)
        store_u8(rdram, record + 8 + i, static_cast<uint8_t>(zephr::trunc_to_s32(load_f32(rdram, d + 4 * i))));
}
