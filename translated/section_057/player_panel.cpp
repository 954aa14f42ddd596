// A player's panel on the two-player set-up screen: the card with its five
// item pairs, four row arrows, two overlays and the status badge; its flip
// into view, the items' fade with the card's angle and their colours; and
// the panel's input: rows, the adjustment, confirmation, cancel and quit.
#include "two_player_screen.h"

using namespace velquora::section57::two_player;

namespace {

constexpr uint32_t root_colour = 0x801CCF80;        // + 3p
constexpr uint32_t root_scale = 0x801CF3A0;         // f32
constexpr uint32_t highlight_depth = 0x801CF3A8;    // f64
// Three floats per item, in hundredths of the model's units: the set-up multiplies them by 100, so
// 0.25 becomes 25.
constexpr uint32_t item_position = 0x801CCFC4;      // + 12j, hundredths
constexpr uint32_t highlight_scale = 0x801CCF88;    // + 12j
constexpr uint32_t face_scale = 0x801CD000;         // + 12j
constexpr uint32_t arrow_position = 0x801CD064;     // + 12j, hundredths
// Three bytes per row. Entry 5 lies 15 bytes in and replaces row 3's own colour once the player is
// ready.
constexpr uint32_t row_colour = 0x801CD03C;         // + 3i; entry 5 is the confirmed colour
constexpr uint32_t face_colour2 = 0x801CD050;       // + 3i
constexpr uint32_t root_data = 0x801CCD78;
constexpr uint32_t child_data = 0x801CCE00;
constexpr uint32_t counter_text = 0x801CF300;
constexpr uint32_t positive_adjust_text = 0x801CF30C;
constexpr uint32_t other_adjust_text = 0x801CF314;
constexpr uint32_t root_descriptor_at = 0x40;
constexpr uint32_t child_descriptor_at = 0x50;
// About a twenty-fourth of the 8192-unit turn. From 0 the card is at -4092 after 12 steps and
// passes -4096 on the 13th.
constexpr int16_t flip_step = 341;


// Changes the pass mask in a descriptor copied to the guest stack, so the shared template keeps
// its value. It must run before the descriptor is used to create an object.
void set_value_16(uint8_t* rdram, uint32_t descriptor) {
    store_u16(rdram, descriptor + velquora::kernel::object_descriptor::pass_mask, 16);
}

// An object of 0 means nothing was made, and the index then has no meaning. The index is the
// object's place in the task's collected list, needed by calls that address objects by number.
struct Made {
    uint32_t object, index;
};

// A child of the root with its bank-553 entry, flags and display data; {0, 0} when none was free.
Made child(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t root, uint32_t descriptor, uint32_t entry) {
    const uint32_t obj = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_child_object, t, root, descriptor));
    if (missing(obj)) return {0, 0};
    // The newest object is taken as the last one collected, so this must follow its creation
    // directly. The card itself is index 0.
    const uint32_t index = static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, t)) - 1;
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, t, index, panel_bank, entry);
    const uint32_t record = second_record(rdram, obj);
    or_word(rdram, record + model_field::draw_flags, 0x40300);
    store_u32(rdram, record + model_field::display_data, child_data | tagged);
    return {obj, index};
}

// Position 0 and scale 1 relative to the card put the object at the card's own origin, where it
// turns along with it.
void place_at_root(uint8_t* rdram, uint32_t obj) {
    const uint32_t record = second_record(rdram, obj);
    set_vector(rdram, record + model_field::position, 0.0f, 0.0f, 0.0f);
    set_scale(rdram, record, 1.0f, 1.0f, 1.0f);
}

void copy_scale(uint8_t* rdram, uint32_t record, uint32_t from) {
    set_scale(rdram, record, load_f32(rdram, from), load_f32(rdram, from + 4), load_f32(rdram, from + 8));
}

void call_on_task(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t t) {
    call_guest(rdram, ctx, fn(address), t);
}
void panel_model(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t k) {
    call_guest(rdram, ctx, fn(s57::set_player_panel_model_address), t, k);
}

// Row i's pair: the highlight A and the face B.
void colour_row(uint8_t* rdram, zephr_context* ctx, uint32_t a, uint32_t b, uint32_t i, int8_t row, bool ready,
                uint32_t p) {
    const uint32_t c = row_colour + 3 * i;
    // On a row that is not selected the highlight is hidden, so its colours can stay as they were.
    // The face goes grey.
    if (row != static_cast<int8_t>(i)) {
        store_u8(rdram, a + object::visible, 0);
        colour1(rdram, ctx, b, 0x50, 0x50, 0x50, 0xFF);
        colour2(rdram, ctx, b, 0, 0, 0, 0xFF);
        return;
    }
    store_u8(rdram, a + object::visible, 1);
    // Ready is tested before conflict, so a confirmed player keeps the confirmed colour on row 3
    // whatever the conflict test says.
    if (i == 3 && ready) {
        const uint32_t confirmed = row_colour + 3 * 5;
        colour1_from(rdram, ctx, a, confirmed, 0x70);
        colour2_from(rdram, ctx, a, confirmed, 0xFF);
        colour1_from(rdram, ctx, b, confirmed, 0xFF);
        colour2(rdram, ctx, b, 0, 0, 0, 0xFF);
    } else if (i == 3 && conflict(rdram, ctx, p)) {
        // Row 3 is selected but greyed, matching the input handler, which refuses A there while
        // the conflict lasts.
        colour1(rdram, ctx, a, 0x38, 0x38, 0x38, 0xC0);
        colour2(rdram, ctx, a, 0x38, 0x38, 0x38, 0xFF);
        colour1(rdram, ctx, b, 0x50, 0x50, 0x50, 0xFF);
        colour2(rdram, ctx, b, 0, 0, 0, 0xFF);
    } else {
        colour1_from(rdram, ctx, a, c, 0x70);
        colour2_from(rdram, ctx, a, c, 0xFF);
        colour1_from(rdram, ctx, b, c, 0xFF);
        colour2_from(rdram, ctx, b, face_colour2 + 3 * i, 0xFF);
    }
}

}  // namespace

// set_player_panel_alpha(p): faces and arrows transparent within a quarter
// turn of edge-on, else -255 x cos of the card angle.
ZEPHR_FUNC void func_801C63CC_6A8DEC(uint8_t* rdram, zephr_context* ctx) {
    // Only the low byte of the argument counts as the player number.
    const uint32_t p = arg_u32(ctx, 0) & 0xFF;
    GuestFrame frame(ctx, frame_size);
    const int32_t a = load_angle(rdram, second_record(rdram, load_u32(rdram, panel_root + 4 * p)) + model_field::rotation_x);
    int32_t w, m;
    // Turns a 13-bit angle into a signed one and takes its size. A stored -341 has bit 0x1000 set
    // and stays -341, with size 341; 4096 becomes -4096, with size 4096.
    if ((a & 0x1000) != 0) {
        w = static_cast<int32_t>(static_cast<uint32_t>(a) | 0xFFFFF000u);
        m = -w;
    } else {
        w = m = a & 0xFFF;
    }
    // Below a quarter turn from 0 the cosine is positive and the product negative, which would
    // wrap as a byte: -255 would become 1. Alpha stays 0 there instead. During the flip, six steps
    // give 2046 and still 0; seven give 2387 and an alpha of about 65. At 4096 the result is 255.
    uint8_t alpha = 0;
    if (m >= 2048)
        alpha = static_cast<uint8_t>(zephr::trunc_to_s32(-255.0f * call_guest_f32(rdram, ctx, s6::cos_13bit, w)));
    const uint32_t alpha_byte = model_field::colour1 + 3;
    // The objects are linked as highlight, face, highlight, face, in the order the set-up creates
    // them. The walk steps over each highlight and writes the alpha of the face after it. Changing
    // the creation order would send the alpha to the wrong parts.
    uint32_t item = load_u32(rdram, panel_items + 4 * p);
    for (int j = 0; j < 5; ++j) {
        const uint32_t face = next_object(rdram, item);
        store_u8(rdram, second_record(rdram, face) + alpha_byte, alpha);
        item = next_object(rdram, face);
    }
    // The four arrows follow one another in the same chain, so the first one's address is enough
    // to reach them all.
    uint32_t arrow = load_u32(rdram, panel_arrows + 4 * p);
    for (int j = 0; j < 4; ++j) {
        store_u8(rdram, second_record(rdram, arrow) + alpha_byte, alpha);
        arrow = next_object(rdram, arrow);
    }
}

// color_player_panel_items(panel task): header, rows 1..4 and the badge from the player's state.
ZEPHR_FUNC void func_801C5F04_6A8924(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t p = player_of(rdram, t);
    const int8_t row = row_of(rdram, p);
    const bool ready = ready_of(rdram, p) != 0;
    uint32_t a = load_u32(rdram, panel_items + 4 * p);
    uint32_t b = next_object(rdram, a);
    // The first pair is the header. Its colours are fixed, and since rows run from 1 to 4 it
    // cannot be selected.
    colour1(rdram, ctx, a, 0x20, 0xA0, 0x00, 0x70);
    colour2(rdram, ctx, a, 0x20, 0xA0, 0x00, 0xFF);
    colour1(rdram, ctx, b, 0x40, 0xA0, 0x00, 0xFF);
    colour2(rdram, ctx, b, 0x40, 0xA0, 0x00, 0xFF);
    for (uint32_t i = 1; i <= 4; ++i) {
        // The next highlight comes straight after the previous face, so a and b must advance
        // together, once per row.
        a = next_object(rdram, b);
        b = next_object(rdram, a);
        colour_row(rdram, ctx, a, b, i, row, ready, p);
    }
    const uint32_t badge = load_u32(rdram, panel_badge + 4 * p);
    // The badge is bright without a conflict. In a conflict it turns black and half transparent on
    // row 3, where the player would confirm, and grey on the other rows.
    if (!conflict(rdram, ctx, p)) {
        colour1(rdram, ctx, badge, 0xFF, 0xFF, 0xFF, 0xFF);
        colour2(rdram, ctx, badge, 0xB0, 0xB0, 0xB0, 0xFF);
    } else if (row == 3) {
        colour1(rdram, ctx, badge, 0, 0, 0, 0x80);
        colour2(rdram, ctx, badge, 0, 0, 0, 0xFF);
    } else {
        colour1(rdram, ctx, badge, 0x50, 0x50, 0x50, 0xFF);
        colour2(rdram, ctx, badge, 0x40, 0x40, 0x40, 0xFF);
    }
}

// player_panel_setup(panel task, objects): the card and its 17 children, turned away.
ZEPHR_FUNC void func_801C7364_6A9D84(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t p = player_of(rdram, t);
    // The two 16-byte descriptors lie side by side in the guest frame at 0x40 and 0x50. One serves
    // the card, the other all its children.
    const uint32_t root_d = static_cast<uint32_t>(frame.at(root_descriptor_at));
    const uint32_t child_d = static_cast<uint32_t>(frame.at(child_descriptor_at));
    copy_guest_bytes(rdram, root_d, object_template, 16);
    copy_guest_bytes(rdram, child_d, object_template, 16);
    set_value_16(rdram, root_d);
    set_value_16(rdram, child_d);
    // These calls come before the check for a free object, so a set-up that has to be retried
    // makes them again.
    call_guest(rdram, ctx, s6::set_button_repeat, 0x0F000F0Fu, 10u, 2u, p);
    call_guest(rdram, ctx, s6::set_button_repeat, 0x0F00EF1Fu, 10u, 2u, 3u);

    // No object free for the card: the set-up runs again next frame.
    const uint32_t root = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object, t, root_d));
    // Nothing about the panel has been stored yet, so the retry starts from the same state.
    if (missing(root)) return;
    call_guest(rdram, ctx, s6::collect_task_objects, t);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, t, 0u, panel_bank, 0u);
    uint32_t record = second_record(rdram, root);
    or_word(rdram, record + model_field::draw_flags, 0x300);
    store_u32(rdram, record + model_field::display_data, root_data | tagged);
    copy_guest_bytes(rdram, record + model_field::position, panel_position + 12 * p, 12);
    const float s = load_f32(rdram, root_scale);
    set_scale(rdram, record, s, s, s);
    // Angle 0 is the turned-away side, where the faces and arrows have alpha 0. The flip counts
    // down from here.
    store_angle(rdram, record + model_field::rotation_x, 0);
    colour1_from(rdram, ctx, root, root_colour + 3 * p, 255);
    colour2(rdram, ctx, root, 0, 0, 0, 255);
    // The alpha routine and the flip both find the card through this word, so it must be stored
    // before either runs.
    store_u32(rdram, panel_root + 4 * p, root);

    // Item pairs: highlight A (entry 2), face B (entry 1); a child not made is skipped.
    for (uint32_t j = 0; j < 5; ++j) {
        const uint32_t at = item_position + 12 * j;
        const float x = load_f32(rdram, at), y = load_f32(rdram, at + 4), z = load_f32(rdram, at + 8);
        const Made a = child(rdram, ctx, t, root, child_d, 2);
        if (!missing(a.object)) {
            record = second_record(rdram, a.object);
            // The highlight shares the face's x and y but has its own depth, offset by a constant.
            // The subtraction and scaling are done in double precision and converted to float
            // once.
            const float depth = static_cast<float>((static_cast<double>(z) - load_f64(rdram, highlight_depth)) * 100.0);
            set_vector(rdram, record + model_field::position, 100.0f * x, 100.0f * y, depth);
            copy_scale(rdram, record, highlight_scale + 12 * j);
            // Only the first highlight is remembered; the other nine objects are reached by
            // following the chain from it.
            if (j == 0) store_u32(rdram, panel_items + 4 * p, a.object);
        }
        const Made b = child(rdram, ctx, t, root, child_d, 1);
        if (!missing(b.object)) {
            record = second_record(rdram, b.object);
            set_vector(rdram, record + model_field::position, 100.0f * x, 100.0f * y, 100.0f * z);
            copy_scale(rdram, record, face_scale + 12 * j);
        }
    }
    for (uint32_t j = 0; j < 4; ++j) {
        const Made arrow = child(rdram, ctx, t, root, child_d, 3);
        if (missing(arrow.object)) continue;
        record = second_record(rdram, arrow.object);
        const uint32_t at = arrow_position + 12 * j;
        set_vector(rdram, record + model_field::position, 100.0f * load_f32(rdram, at), 100.0f * load_f32(rdram, at + 4),
                   100.0f * load_f32(rdram, at + 8));
        // Gives 0, 4096, 0, 4096 for the four arrows, so the second and fourth are turned by half
        // a turn and point the opposite way to the others.
        store_angle(rdram, record + model_field::rotation_z, static_cast<int32_t>((j * 4096) & 0x1000));
        set_scale(rdram, record, 1.0f, 1.0f, 1.0f);
        if (j == 0) store_u32(rdram, panel_arrows + 4 * p, arrow.object);
    }
    const Made overlay_one = child(rdram, ctx, t, root, child_d, 8);
    if (!missing(overlay_one.object)) {
        place_at_root(rdram, overlay_one.object);
        colour1(rdram, ctx, overlay_one.object, 255, 255, 255, 255);
        colour2(rdram, ctx, overlay_one.object, 170, 170, 0, 255);
    }
    const Made overlay_two = child(rdram, ctx, t, root, child_d, 4);
    if (!missing(overlay_two.object)) {
        place_at_root(rdram, overlay_two.object);
        colour1(rdram, ctx, overlay_two.object, 255, 255, 255, 255);
        colour2(rdram, ctx, overlay_two.object, 0, 128, 255, 255);
    }
    const Made badge = child(rdram, ctx, t, root, child_d, 5);
    if (!missing(badge.object)) {
        // The model is set by the object's index in the task, which is why child returns the index
        // along with the address.
        call_guest(rdram, ctx, s11::set_indexed_object_model_address, t, panel_bank, 6u, badge.index, 0u);
        place_at_root(rdram, badge.object);
        colour1(rdram, ctx, badge.object, 255, 255, 255, 255);
        store_u8(rdram, panel_badge_index + p, static_cast<uint8_t>(badge.index));
        store_u32(rdram, panel_badge + 4 * p, badge.object);
    }
    // The colouring below reads the current row, so the row must be set first.
    store_s8(rdram, panel_row + p, 1);
    call_on_task(rdram, ctx, s57::color_player_panel_items_address, t);
    call_on_task(rdram, ctx, s57::color_player_cursor_rows_address, t);
    // Comes after the colouring, which gives the faces a full alpha of 255. Run the other way
    // round, the faces would show on a card that is still turned away.
    call_guest(rdram, ctx, fn(s57::set_player_panel_alpha_address), p);
    set_handler(rdram, ctx, t, s57::player_panel_flip_in_address);
}

// player_panel_flip_in(panel task, objects): the card turns 341 a frame; past
// -4096 it faces the viewer (4096), the counter line is printed and input begins.
ZEPHR_FUNC void func_801C7C64_6AA684(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t p = player_of(rdram, t);
    const uint32_t angle = second_record(rdram, load_u32(rdram, panel_root + 4 * p)) + model_field::rotation_x;
    const int32_t a = load_angle(rdram, angle) - flip_step;
    store_angle(rdram, angle, a);
    // The overshoot, -4433 on the 13th frame, is replaced by exactly 4096, so the card ends up
    // square to the viewer and the alpha below comes out as 255.
    if (a < -4096) {
        store_angle(rdram, angle, 4096);
        const uint32_t value = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_side_record_byte49, p));
        print(rdram, ctx, p, panel_text_x(rdram, p), 130, counter_text, value);
        set_handler(rdram, ctx, t, s57::player_panel_input_address);
    }
    // Runs after the angle is final, on the last frame of the flip too, so the faces match the
    // angle now stored.
    call_guest(rdram, ctx, fn(s57::set_player_panel_alpha_address), p);
}

// player_panel_input(panel task, objects): one frame of rows, adjustment, confirm and quit.
ZEPHR_FUNC void func_801C7D5C_6AA77C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t p = player_of(rdram, t);
    // A is read from the fresh presses and the directions from the repeating ones. A held
    // direction keeps moving, while a held A cannot run down the rows and confirm by itself.
    const uint16_t fresh = new_buttons(rdram, p);
    const uint16_t rep = repeat_buttons(rdram, p);
    bool moved = true;
    int8_t row = row_of(rdram, p);
    // The chain takes at most one action a frame, with up first. A player who is already ready
    // skips it with moved still true, and so reaches the switch to the confirmed handler below.
    if (ready_of(rdram, p) == 0) {
        // Up stops at row 1. From row 4 it leads to row 3, the same as left.
        if ((rep & dpad_up) != 0 && row >= 2) {
            row = static_cast<int8_t>(row - 1);
        } else if ((rep & dpad_down) != 0 && row < 3) {
            // Down and A both stop at row 3, so row 4 is reached only with right from row 3.
            row = static_cast<int8_t>(row + 1);
        } else if ((fresh & button_a) != 0 && row < 3) {
            row = static_cast<int8_t>(row + 1);
        } else if ((rep & dpad_right) != 0 && row == 3) {
            row = 4;
        } else if ((rep & dpad_left) != 0 && row == 4) {
            row = 3;
        } else if ((fresh & button_a) != 0 && row == 3 && !conflict(rdram, ctx, p)) {
            // Confirming keeps the row at 3 and leaves moved true, which leads to the confirm
            // sound and handler below. With a conflict the press falls through to the last branch
            // and changes nothing.
            panel_model(rdram, ctx, t, 1);
            store_u32(rdram, player_ready + 4 * p, 1);
            store_u8(rdram, last_confirmed_player, static_cast<uint8_t>(p));
        } else {
            moved = false;
        }
        store_s8(rdram, panel_row + p, row);
    }
    int8_t adjust = load_s8(rdram, player_adjust + p);
    // Tests the row after this frame's move, so arriving on row 2 with right also pressed changes
    // the value at once. The limits are -10 and 10: at 10 right does nothing and left gives 9.
    if (row == 2) {
        if ((rep & dpad_right) != 0 && adjust < 10) adjust = static_cast<int8_t>(adjust + 1);
        if ((rep & dpad_left) != 0 && adjust > -10) adjust = static_cast<int8_t>(adjust - 1);
        store_s8(rdram, player_adjust + p, adjust);
    }
    const uint32_t level = row == 2 ? 255 : 120;
    // Printed every frame, on the other rows too but dimmer. Zero takes the same text as the
    // negative values.
    print(rdram, ctx, p + 4, panel_text_x(rdram, p), 171, adjust >= 1 ? positive_adjust_text : other_adjust_text, level,
          static_cast<int32_t>(adjust));
    // Repeated every frame, even without a move, because the conflict state can change through the
    // other player.
    call_on_task(rdram, ctx, s57::color_player_panel_items_address, t);
    if (!moved) {
        // A on row 4 matches no branch of the chain above, so quitting is handled here among the
        // frames without a move.
        if (row == 4 && (fresh & button_a) != 0) {
            store_u32(rdram, quit_requested, 1);
            call_guest(rdram, ctx, s6::play_sound_alt, 260u);
            // The countdown handler takes over this counter, so it is set before the handler
            // changes.
            set_counter(rdram, t, 20);
            play_sound(rdram, ctx, 7);
            set_handler(rdram, ctx, t, s57::two_player_quit_countdown_address);
        }
        return;
    }
    call_on_task(rdram, ctx, s57::color_player_cursor_rows_address, t);
    // Read again because the confirm branch may have set it this frame. A confirm and a plain move
    // differ in their sound, and only the confirm changes the handler.
    if (ready_of(rdram, p) != 0) {
        call_guest(rdram, ctx, s6::play_sound_alt, 260u);
        set_handler(rdram, ctx, t, s57::player_panel_confirmed_address);
    } else {
        call_guest(rdram, ctx, s6::play_sound_alt, 768u);
    }
}

// player_panel_confirmed(panel task, objects): B cancels while the other player is not ready.
ZEPHR_FUNC void func_801C813C_6AAB5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t p = player_of(rdram, t);
    // Once both players are ready, B has no effect and the choice stands.
    if ((new_buttons(rdram, p) & button_b) == 0 || call_test(rdram, ctx, s57::both_players_ready_address)) return;
    // Cleared before the recolouring, which reads it; otherwise row 3 would keep the confirmed
    // colour. The row is still 3, so input resumes where the player confirmed.
    store_u32(rdram, player_ready + 4 * p, 0);
    panel_model(rdram, ctx, t, 0);
    call_on_task(rdram, ctx, s57::color_player_panel_items_address, t);
    set_handler(rdram, ctx, t, s57::player_panel_input_address);
}

// two_player_quit_countdown(panel task, objects): after the countdown, mode 28 with scene 190.
// Read as "decrement while nonzero, else request": from 20 the request comes in the 21st frame.
ZEPHR_FUNC void func_801C81C8_6AABE8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    if (!countdown_ended(rdram, t)) return;
    // The scene number is also written straight into the game state, ahead of the request that
    // carries the same 190.
    store_u16(rdram, game_state + 4, 190);
    request_mode(rdram, ctx, 28, 190, 1, 1, 0);
}
