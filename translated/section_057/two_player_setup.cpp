// The two-player set-up screen's main task: its start (views, panels,
// figures, light sweeps, sprites and the centre model), the wait for both
// players with the panels' flip-out and the commit of their choices.
#include "two_player_screen.h"

using namespace velquora::section57::two_player;

namespace {

// Works in two stages that share the main task's handler slot. The start handler resets each
// player's state, starts the camera modes, fills both views, creates the backdrops, panels, figure
// loaders, sprites and centre model, then hands over to the wait handler. That one returns at once
// until both ready words hold 1, then turns the panels one step per call. When a flip ends it
// commits both players' choices and installs the choice screen's handler.
constexpr uint32_t view_words_4mb = 0x801CCF28;        // + 16p
constexpr uint32_t view_words_expanded = 0x801CCF48;   // + 16p
constexpr uint32_t backdrop_data[2] = {0x801CCBB0, 0x801CCBF8};
constexpr uint32_t centre_model_data = 0x801CCD10;
constexpr uint32_t back_sort_key = 0xFFFFFFFD;  // -3
constexpr uint32_t local_descriptor_at = 0x40;
// The spawn result starts 16 bytes after the local descriptor in the same frame. The two must stay
// apart because the descriptor is used again after the sprites are spawned.
constexpr uint32_t spawn_result_at = local_descriptor_at + 0x10;
// From an angle of 0, 24 steps give 8184, still short of flipped_away; the 25th gives 8525 and
// ends the flip.
constexpr int16_t flip_step = 341;
constexpr int16_t flipped_away = 8192;

// Changes just the 16-bit pass mask, so one local descriptor can serve several create_object calls
// in turn.
void set_value(uint8_t* rdram, uint32_t descriptor, uint16_t value) {
    store_u16(rdram, descriptor + velquora::kernel::object_descriptor::pass_mask, value);
}

// Player p's view record: the rectangle beside its panel, the camera words and distances.
void write_view(uint8_t* rdram, zephr_context* ctx, uint32_t p) {
    const int32_t k = p == 0 ? -1 : 1;
    // Both pointers must be valid by now: the player's entry in the game state, and the view word
    // at +0x2C of what it points to.
    const uint32_t view = load_u32(rdram, load_u32(rdram, game_state + 0x28C + 4 * p) + 0x2C);
    // k puts the rectangles on either side of x = 160: player 0 spans 30 to 150 and player 1 spans
    // 170 to 290, both from y = 20 to 120.
    const int16_t left = static_cast<int16_t>(zephr::trunc_to_s32(static_cast<double>(70 * k + 160) - 60.0));
    int16_t rect[4] = {left, 20, static_cast<int16_t>(left + 120), 120};
    store_f32(rdram, view + 0x1C, 40.0f);
    store_f32(rdram, view + 0x28, 50.0f);
    store_f32(rdram, view + 0x30, static_cast<float>(100 + 25 * k));
    store_f32(rdram, view + 0x34, 6.0f);
    store_f32(rdram, view + 0x38, 25.0f);
    store_f32(rdram, view + 0x3C, 100.0f);
    store_f32(rdram, view + 0x40, 16.0f);
    store_f32(rdram, view + 0x44, 0.0f);
    // With expansion memory the rectangle doubles, so player 0's 30, 20, 150, 120 becomes 60, 40,
    // 300, 240, and the 16 bytes of view words come from the other table. The floats above are the
    // same either way.
    const bool expanded = call_guest(rdram, ctx, s6::has_expansion_memory) != 0;
    if (expanded)
        for (int16_t& v : rect) v = static_cast<int16_t>(v * 2);
    for (uint32_t i = 0; i < 4; ++i) store_s16(rdram, view + 2 * i, rect[i]);
    copy_guest_bytes(rdram, view + 0x08, (expanded ? view_words_expanded : view_words_4mb) + 16 * p, 16);
}

struct Sprite {
    uint32_t x, y, size, entry, palette;
};
constexpr Sprite sprites[3] = {{144, 25, 32, 12, 27}, {122, 40, 16, 10, 3}, {182, 40, 16, 11, 13}};

}  // namespace

// fade_both_player_panels(): the panel alpha of player 0, then of player 1.
ZEPHR_FUNC void func_801C655C_6A8F7C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    for (uint32_t p = 0; p < 2; ++p) call_guest(rdram, ctx, fn(s57::set_player_panel_alpha_address), p);
}

// two_player_setup_start(main task, objects): builds the screen once.
ZEPHR_FUNC void func_801C659C_6A8FBC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s6::play_music, 92u);
    for (uint32_t p = 0; p < 2; ++p) {
        store_u8(rdram, variant_count + p, static_cast<uint8_t>(call_guest(rdram, ctx, s11::count_record_bits, p)));
        store_u8(rdram, figure_variant + p, 0);
        // The wait handler acts as soon as both words hold 1, so values left from an earlier visit
        // would start the flip at once.
        store_u32(rdram, player_ready + 4 * p, 0);
    }
    for (uint32_t mode : {0x10u, 0x2000u, 0x4000u, 0x200u}) call_guest(rdram, ctx, s11::start_camera_mode_task, mode);

    const uint32_t d = local_descriptor(rdram, frame, local_descriptor_at, object_template, back_sort_key);
    for (uint32_t i = 0; i < 2; ++i) {
        // The mask is rewritten between the two creations; its values, 0x2000 and 0x4000, are also
        // among the camera modes started above.
        set_value(rdram, d, i == 0 ? 0x2000 : 0x4000);
        call_guest(rdram, ctx, s6::create_object, t, d);
        // The result is not checked; a backdrop that was not made is not written.
        if (static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, t)) > i)
            store_u32(rdram, second_record(rdram, word(rdram, object_array + 4 * i)) + model_field::display_data,
                      backdrop_data[i]);
    }
    for (uint32_t p = 0; p < 2; ++p) write_view(rdram, ctx, p);
    for (uint32_t p = 0; p < 2; ++p) {
        const uint32_t panel = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, t, panel_descriptor));
        // The word is stored even when creation failed, so panel_task may hold a missing task; the
        // player byte is written just when there is a task to hold it.
        store_u32(rdram, panel_task + 4 * p, panel);
        if (!missing(panel)) store_u8(rdram, panel + player_byte, static_cast<uint8_t>(p));
    }
    for (uint32_t p = 0; p < 2; ++p) {
        const uint32_t loader = create_layer_task(rdram, ctx, figure_loader_descriptor);
        if (!missing(loader)) store_u8(rdram, loader + player_byte, static_cast<uint8_t>(p));
    }
    // Cleared before the spawner is created, so that this store can't wipe anything the spawner
    // puts there.
    store_u32(rdram, light_sweep_slot, 0);
    call_guest(rdram, ctx, s6::create_task, t, light_sweep_spawner_descriptor);
    const uint32_t result = static_cast<uint32_t>(frame.at(spawn_result_at));
    for (const Sprite& s : sprites) {
        call_guest(rdram, ctx, s11::spawn_bank_object, t, result, 102u, s.x, s.y, s.size, s.size, 0u, 0u, 255u,
                   panel_bank, s.entry);
        call_guest(rdram, ctx, s11::set_indexed_object_colors, t, 1u, s.palette);
    }
    set_value(rdram, d, 16);
    call_guest(rdram, ctx, s6::create_object, t, d);
    const uint32_t n = static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, t));
    // With no objects, n - 1 would wrap to 0xFFFFFFFF and index far outside the array. The centre
    // model is skipped, but the wait handler is still installed so the screen can go on.
    if (n == 0) return set_handler(rdram, ctx, t, s57::two_player_wait_ready_address);
    // Relies on the newest object being collected last: with n = 6, the centre model is at index
    // 5.
    const uint32_t i = n - 1;
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, t, i, panel_bank, 2u);
    const uint32_t centre = word(rdram, object_array + 4 * i);
    const uint32_t record = second_record(rdram, centre);
    store_u32(rdram, record + model_field::draw_flags, 0x101);
    store_u32(rdram, record + model_field::display_data, centre_model_data | tagged);
    set_vector(rdram, record + model_field::position, 160.0f, 120.0f, -20.0f);
    store_angle(rdram, record + model_field::rotation_x, 4096);
    set_scale(rdram, record, 3.0f, 3.0f, 3.0f);
    colour1(rdram, ctx, centre, 0, 0, 0, 0);
    set_handler(rdram, ctx, t, s57::two_player_wait_ready_address);
}

// two_player_wait_ready(main task, objects): once both are ready, flips the
// panels away; when player 0's (or else player 1's) flip ends, commits both players.
ZEPHR_FUNC void func_801C6C6C_6A968C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    if (!call_test(rdram, ctx, s57::both_players_ready_address)) return;
    for (uint32_t p = 0; p < 2; ++p) {
        const uint32_t angle = second_record(rdram, load_u32(rdram, panel_root + 4 * p)) + model_field::rotation_x;
        const int32_t a = load_angle(rdram, angle) + flip_step;
        store_angle(rdram, angle, a);
        if (a > flipped_away) {
            store_angle(rdram, angle, flipped_away);
            // One finished flip commits both players, whichever panel it belongs to.
            for (uint32_t w = 0; w < 2; ++w) {
                call_guest(rdram, ctx, s11::set_side_type_id, w, uint32_t{load_u16(rdram, figure_id + 2 * w)});
                // The adjustment byte is read as signed, so 0xFF adds -1 and not 255.
                call_guest(rdram, ctx, s11::add_roster_counter, w,
                           static_cast<int32_t>(load_s8(rdram, player_adjust + w)));
            }
            set_handler(rdram, ctx, t, s57::choice_screen_setup_address);
            // When player 0's flip ends, player 1's panel is not stepped in this call. Without the
            // break, a second flip ending in the same call would run the commit twice.
            break;
        }
    }
    // Reached on each call once both are ready, the committing one included, since the break
    // leaves just the loop.
    call0(rdram, ctx, s57::fade_both_player_panels_address);
    call0(rdram, ctx, s57::clear_text_slots_0_9_address);
}
