// The eight-choice screen that follows the two-player set-up: the panels
// removed, a title, the picture of the current choice between two markers
// and the number line; either controller steps the choice (the picture
// cross-fades) and A starts the countdown to game mode 27.
#include "two_player_screen.h"

using namespace velquora::section57::two_player;

namespace {

constexpr uint32_t choice_scene = 0x801CD0D4;    // + 2i
constexpr uint32_t choice_entry = 0x801CD0E4;    // + i
constexpr uint32_t setter_fade_end = 0x801CCB00;    // routine address words (a0 object, a1 bank, a2 entry)
constexpr uint32_t setter_fade_start = 0x801CCB04;
constexpr uint32_t marker_scale = 0x801CF39C;
constexpr uint32_t marker_data = 0x801CCE00;
constexpr uint32_t title_text = 0x801CF2E4;
constexpr uint32_t number_text = 0x801CF2F4;
constexpr uint32_t descriptor_at = 0x40;
constexpr uint32_t picture_alpha = 0x0B;
constexpr uint8_t last_choice = 7;

// The image-slot setter a module word names, on the picture with the current choice's entry.
void set_picture_image(uint8_t* rdram, zephr_context* ctx, uint32_t setter_word) {
    const uint32_t entry = load_u8(rdram, choice_entry + load_u8(rdram, choice_index));
    call_guest(rdram, ctx, fn(load_u32(rdram, setter_word)), load_u32(rdram, choice_picture), panel_bank, entry);
}

}  // namespace

// choice_screen_setup(main task, objects): removes the panels and builds the screen.
ZEPHR_FUNC void func_801C6D94_6A97B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    for (uint32_t p = 0; p < 2; ++p) {
        const uint32_t panel = load_u32(rdram, panel_task + 4 * p);
        if (!missing(panel)) call_guest(rdram, ctx, s6::destroy_task, panel);
    }
    print(rdram, ctx, 0, centred, 124, title_text);
    call_guest(rdram, ctx, s11::spawn_two_texture_object, t, 0x2004u, 128u, 141u, 32u, 32u, 32u, 32u, 0u, 0u, 0u,
               panel_bank, 13u, panel_bank, 14u);
    const uint32_t n = static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, t));
    if (n != 0) {
        const uint32_t picture = word(rdram, object_array + 4 * (n - 1));
        store_u32(rdram, choice_picture, picture);
        store_f32(rdram, second_record(rdram, picture) + 0x34, 2.0f);
        store_f32(rdram, second_record(rdram, picture) + 0x38, 2.0f);
    }
    const uint32_t m = static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, t));
    const uint32_t d = static_cast<uint32_t>(frame.at(descriptor_at));
    copy_guest_bytes(rdram, d, object_template, 16);
    store_u16(rdram, d + velquora::kernel::object_descriptor::pass_mask, 16);
    const float s = load_f32(rdram, marker_scale);
    for (uint32_t i = 0; i < 2; ++i) {
        const uint32_t marker = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object, t, d));
        call_guest(rdram, ctx, s6::collect_task_objects, t);
        if (missing(marker)) continue;
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, t, m + i, panel_bank, 3u);
        const uint32_t record = second_record(rdram, marker);
        or_word(rdram, record + model_field::draw_flags, 0x300);
        store_u32(rdram, record + model_field::display_data, marker_data | tagged);
        set_vector(rdram, record + model_field::position, static_cast<float>(202 - 84 * static_cast<int32_t>(i)), 173.0f,
                   0.0f);
        store_angle(rdram, record + model_field::rotation_x, 4096);
        store_angle(rdram, record + model_field::rotation_z, static_cast<int32_t>((i * 4096) & 0x1FFF));
        set_scale(rdram, record, s, s, s);
        colour1(rdram, ctx, marker, 255, 207, 207, 255);
        colour2(rdram, ctx, marker, 255, 32, 32, 255);
        if (i == 0) store_u32(rdram, panel_arrows, marker);
    }
    store_u8(rdram, t + player_byte, static_cast<uint8_t>(1 - load_u8(rdram, last_confirmed_player)));
    set_handler(rdram, ctx, t, s57::choice_screen_input_address);
}

// choice_screen_input(main task, objects): right, left (wrapping over 1..8) or A on either controller.
ZEPHR_FUNC void func_801C70E8_6A9B08(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint16_t rep = static_cast<uint16_t>(repeat_buttons(rdram, 0) | repeat_buttons(rdram, 1));
    const uint16_t fresh = static_cast<uint16_t>(new_buttons(rdram, 0) | new_buttons(rdram, 1));
    uint8_t index = load_u8(rdram, choice_index);
    bool changed = false;
    if ((rep & dpad_right) != 0) {
        index = index == last_choice ? 0 : static_cast<uint8_t>(index + 1);
        changed = true;
    } else if ((rep & dpad_left) != 0) {
        index = index == 0 ? last_choice : static_cast<uint8_t>(index - 1);
        changed = true;
    } else if ((fresh & button_a) != 0) {
        call_guest(rdram, ctx, s6::play_sound_alt, 260u);
        set_counter(rdram, t, 20);
        play_sound(rdram, ctx, 7);
        set_handler(rdram, ctx, t, s57::choice_start_countdown_address);
        return;
    }
    store_u8(rdram, choice_index, index);
    if (changed) {
        call_guest(rdram, ctx, s6::play_sound_alt, 768u);
        set_picture_image(rdram, ctx, setter_fade_start);
        set_handler(rdram, ctx, t, s57::choice_picture_fade_address);
    }
    print(rdram, ctx, 1, centred, 205, number_text, index + 1u);
}

// choice_picture_fade(main task, objects): alpha +20 a frame; above 235 the image swaps back to input.
ZEPHR_FUNC void func_801C7264_6A9C84(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t alpha = second_record(rdram, load_u32(rdram, choice_picture)) + picture_alpha;
    const uint8_t b = load_u8(rdram, alpha);
    if (b <= 235) {
        store_u8(rdram, alpha, static_cast<uint8_t>(b + 20));
        return;
    }
    store_u8(rdram, alpha, 0);
    set_picture_image(rdram, ctx, setter_fade_end);
    set_handler(rdram, ctx, t, s57::choice_screen_input_address);
}

// choice_start_countdown(main task, objects): after the countdown, mode 27 with the choice's scene.
ZEPHR_FUNC void func_801C72F8_6A9D18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    if (!countdown_ended(rdram, t)) return;
    const uint16_t scene = load_u16(rdram, choice_scene + 2u * load_u8(rdram, choice_index));
    store_u16(rdram, game_state + 4, scene);
    request_mode(rdram, ctx, 27, scene, 1, 1, 0);
}
