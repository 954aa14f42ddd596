// A player's figure beside its panel: the loader that picks and loads the
// current variant's figure and turns its task into the figure actor, the
// figure's set-up, its label line, the variant change (a whole new figure)
// and the conflict fade with rising sparkles; the sparkle and glow tasks.
#include "two_player_screen.h"

using namespace velquora::section57::two_player;

namespace {

// Halfwords indexed by player, passed as the last argument when the loader turns its task into the
// actor.
constexpr uint32_t actor_value = 0x801CD0C0;  // + 2p
constexpr uint32_t actor_flags = 0x801CD0C4;  // + p
constexpr uint32_t normal_look = 0x801CCCA8;
constexpr uint32_t conflict_look = 0x801CCC40;
constexpr uint32_t label_current_text = 0x801CF340;
constexpr uint32_t label_other_text = 0x801CF348;
constexpr uint32_t sparkle_scale = 0x801CF3B0;  // f32
constexpr uint32_t sparkle_rise = 0x801CF3B8;   // f64
constexpr uint32_t glow_extra_scale = 0x801CF3C0;  // f64
constexpr uint32_t glow_scale_xz = 0x801CF3C8, glow_scale_y = 0x801CF3CC, glow_y = 0x801CF3D0;
constexpr uint32_t glow_data[2] = {0x801CCE68, 0x801CCED0};
constexpr uint32_t sparkle_data = 0x8017B7F8;
constexpr uint32_t descriptor_at = 0x40;
constexpr uint16_t wide_view_figure = 250;

// The colour phases handed from the figure to its sparkles.
constexpr uint32_t phase_red = 0x94, phase_green = 0x96, phase_blue = 0x98, phase_extra = 0x9A;

uint32_t first_object(const uint8_t* rdram, uint32_t t) { return load_u32(rdram, t + task::first_object); }
uint32_t kind_record(const uint8_t* rdram, uint32_t obj) { return load_u32(rdram, obj + object::large_record); }
// Reads a float at +0x50 of the record the task's actor_record points to and takes off 18, so a
// value of 30 gives 12. It works for the figure and its sparkles alike because conflict_frame
// copies actor_record into each sparkle. The pointer must be set before this is called.
float height_reference(const uint8_t* rdram, uint32_t t) {
    return load_f32(rdram, load_u32(rdram, t + actor_record) + 0x50) - 18.0f;
}

void look(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t data) {
    call_guest(rdram, ctx, s11::set_task_objects_word30, t, data | tagged);
}
void task_alpha(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t alpha) {
    call_guest(rdram, ctx, s11::set_task_objects_color1_rgba, t, 0u, 0u, 0u, alpha);
}
// The sum is cut back to 16 bits, so a phase wraps instead of sticking at a limit: 32760 + 50
// becomes -32726. The sine reads it as an angle, so it can run on without a reset.
void add_phase(uint8_t* rdram, uint32_t t, uint32_t field, int32_t step) {
    store_s16(rdram, t + field, static_cast<int16_t>(load_s16(rdram, t + field) + step));
}

// One conflict frame: fade out (the conflict look once faded in), phases on,
// a sparkle every tenth frame counted since the set-up.
void conflict_frame(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t p, int32_t a) {
    // The look is swapped at full opacity, the value found on the first conflict frame after a
    // steady display. Later frames of the same fade read a lower alpha and skip the call.
    if (a == 255) look(rdram, ctx, t, conflict_look);
    // Clamped before the conversion to unsigned, since a negative alpha would turn into a huge
    // number. From 255 the fade goes 247, 239 and so on to 7, then 0, which takes 32 frames.
    task_alpha(rdram, ctx, t, static_cast<uint32_t>(a - 8 < 0 ? 0 : a - 8));
    add_phase(rdram, t, phase_red, 50);
    add_phase(rdram, t, phase_green, 100);
    add_phase(rdram, t, phase_blue, 150);
    // The test below uses the count from before the increment. A counter cleared by the set-up
    // therefore gives a sparkle on conflict frame 0, then on 10, 20 and so on. Frames without a
    // conflict do not advance it.
    const uint16_t c = counter(rdram, t);
    set_counter(rdram, t, static_cast<uint16_t>(c + 1));
    if (c % 10 != 0) return;
    const uint32_t s = create_child(rdram, ctx, t, sparkle_descriptor);
    // With no free task this sparkle is dropped, and the next chance comes ten conflict frames
    // later.
    if (missing(s)) return;
    // The sparkle starts from the figure's current phases and then advances its own copy. Between
    // two sparkles the figure's phases move by 500, 1000 and 1500, so successive sparkles start at
    // different points of the colour cycle.
    for (uint32_t field : {phase_red, phase_green, phase_blue}) store_u16(rdram, s + field, load_u16(rdram, t + field));
    // Both fields are needed by the sparkle's set-up: the player byte selects the effect
    // descriptor, and the actor record gives the height.
    store_u8(rdram, s + player_byte, static_cast<uint8_t>(p));
    store_u32(rdram, s + actor_record, load_u32(rdram, t + actor_record));
}

// An effect object of player p's descriptor with bank 553 entry `entry`; 0 when none was free.
uint32_t effect_object(uint8_t* rdram, zephr_context* ctx, const GuestFrame& frame, uint32_t t, uint32_t sort_key,
                       uint32_t entry) {
    // The descriptor is built in the caller's guest stack frame from player p's 16-byte entry,
    // with the given sort key. The frame must stay alive until create_object has read it.
    const uint32_t d =
        local_descriptor(rdram, frame, descriptor_at, effect_object_descriptor + 16u * player_of(rdram, t), sort_key);
    const uint32_t obj = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object, t, d));
    if (missing(obj)) return 0;
    // The result of the collection less one is taken as the new object's index. Collect straight
    // after creating, before another object is made, or the bank entry would go to the wrong
    // object.
    const uint32_t index = static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, t)) - 1;
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, t, index, panel_bank, entry);
    or_word(rdram, second_record(rdram, obj) + model_field::draw_flags, 0x100);
    return obj;
}

// Maps a sine of -1..1 onto 0..255: -1 gives 0, 0 gives 127 (127.5 truncated) and 1 gives 255. The
// result fits a byte without wrapping.
uint8_t sparkle_channel(uint8_t* rdram, zephr_context* ctx, int16_t phase) {
    const float v = (call_guest_f32(rdram, ctx, s6::sin_13bit, static_cast<int32_t>(phase)) + 1.0f) * 255.0f;
    return static_cast<uint8_t>(zephr::trunc_to_s32(static_cast<double>(v) * 0.5));
}

}  // namespace

// player_figure_load(figure task, objects): the variant's figure, loaded, becomes the actor.
ZEPHR_FUNC void func_801C8220_6AAC40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t p = player_of(rdram, t);
    const uint16_t id =
        static_cast<uint16_t>(call_guest(rdram, ctx, s11::roster_slot_type_id, p, uint32_t{load_u8(rdram, figure_variant + p)}));
    // Stored before the load is known to be complete. The set-up and the update read this id later
    // for the view distances and the label, so it must match the variant being loaded.
    store_u16(rdram, figure_id + 2 * p, id);
    // Two steps lead to the resource: the table entry for the id points to a record, and that
    // record's first word points to the halfword holding the resource number.
    const uint32_t bank_record = load_u32(rdram, g::bank_table + 4u * id);
    const uint32_t resource = load_u16(rdram, load_u32(rdram, bank_record));
    // A zero result leaves the handler as it is, so the whole lookup runs again on the task's next
    // turn and no actor is created before its resource is ready.
    if (call_guest(rdram, ctx, s11::request_resource_load_checked, t, resource, 0u) == 0) return;
    // The landed actor creator takes (owner, id, flags, side kind, next handler, value).
    call_guest(rdram, ctx, s11::create_actor_task, t, uint32_t{id}, uint32_t{load_u8(rdram, actor_flags + p)}, 0u,
               s57::player_figure_setup_address, uint32_t{load_u16(rdram, actor_value + 2 * p)});
}

// player_figure_setup(figure task, objects): glow, position, look and the view's distances.
ZEPHR_FUNC void func_801C8328_6AAD48(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t p = player_of(rdram, t);
    const uint32_t glow = create_child(rdram, ctx, t, glow_descriptor);
    // The glow's set-up picks its descriptor by this byte, so it has to be written before the glow
    // task first runs.
    if (!missing(glow)) store_u8(rdram, glow + player_byte, static_cast<uint8_t>(p));
    const uint32_t obj = first_object(rdram, t);
    if (!missing(obj)) {
        const uint32_t record = kind_record(rdram, obj);
        copy_guest_bytes(rdram, record + model_field::position, figure_position, 12);
        // Player 0's figure is turned to angle 0; the other player's keeps the angle it was
        // created with.
        if (p == 0) store_angle(rdram, record + model_field::rotation_y, 0);
    }
    // A figure that starts in conflict gets the conflict look at alpha 0, so it is hidden from the
    // start and does not fade out. Otherwise it starts at 255 in the normal look.
    const bool taken = conflict(rdram, ctx, p);
    look(rdram, ctx, t, taken ? conflict_look : normal_look);
    task_alpha(rdram, ctx, t, taken ? 0 : 255);
    for (uint32_t field : {phase_blue, frame_count, phase_green, phase_red, phase_extra}) store_u16(rdram, t + field, 0);
    const uint32_t view = load_u32(rdram, load_u32(rdram, game_state + 0x28C + 4 * p) + 0x2C);
    const float h = height_reference(rdram, t);
    // Figure 250 gets 2 more on three of the view values: 2, 27 and 52 in place of 0, 25 and 50.
    // The other two values follow the figure's own height.
    const float e = load_u16(rdram, figure_id + 2 * p) == wide_view_figure ? 2.0f : 0.0f;
    store_f32(rdram, view + 0x34, h + 6.0f);
    store_f32(rdram, view + 0x40, h + 16.0f);
    store_f32(rdram, view + 0x44, e);
    store_f32(rdram, view + 0x38, e + 25.0f);
    store_f32(rdram, view + 0x28, e + 50.0f);
    set_handler(rdram, ctx, t, s57::player_figure_update_address);
}

// player_figure_update(figure task, objects): label, variant change, conflict fade.
ZEPHR_FUNC void func_801C8568_6AAF88(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t p = player_of(rdram, t);
    const uint16_t rep = repeat_buttons(rdram, p);
    const bool current = row_of(rdram, p) == 1;
    if (!call_test(rdram, ctx, s57::both_players_ready_address)) {
        const uint32_t label =
            static_cast<uint32_t>(call_guest(rdram, ctx, s11::roster_entry_word, uint32_t{load_u16(rdram, figure_id + 2 * p)}));
        // Text slots p + 2 belong to the labels; the panel uses p for its counter line and p + 4
        // for the adjustment.
        print(rdram, ctx, p + 2, panel_text_x(rdram, p), 145, current ? label_current_text : label_other_text,
              current ? 221u : 120u, label);
    }
    bool changed = false;
    if (current && !call_test(rdram, ctx, s57::exit_flag_set_address)) {
        // The variant wraps at both ends, which presumes a count of at least 1. With a count of 3,
        // left from 0 gives 2 and right from 2 gives 0. With a count of 1 the variant stays 0, yet
        // the press still counts as a change and reloads the figure.
        const uint8_t count = load_u8(rdram, variant_count + p);
        uint8_t v = load_u8(rdram, figure_variant + p);
        if ((rep & dpad_left) != 0) {
            v = v == 0 ? static_cast<uint8_t>(count - 1) : static_cast<uint8_t>(v - 1);
            changed = true;
        }
        if ((rep & dpad_right) != 0) {
            v = static_cast<uint8_t>(v + 1);
            if (v == count) v = 0;
            changed = true;
        }
        store_u8(rdram, figure_variant + p, v);
    }
    if (!changed) {
        const uint32_t obj = first_object(rdram, t);
        // Without an object the alpha is taken as 255, so the steps below have a defined starting
        // value.
        const int32_t a = missing(obj) ? 255 : load_u8(rdram, kind_record(rdram, obj) + model_field::colour1 + 3);
        if (conflict(rdram, ctx, p)) return conflict_frame(rdram, ctx, t, p, a);
        // After a conflict the figure fades in by 8 a frame, still in the look it had. The normal
        // look is set once the alpha read back is 255, then set again on each steady frame.
        if (a == 255) look(rdram, ctx, t, normal_look);
        task_alpha(rdram, ctx, t, static_cast<uint32_t>(a + 8 > 255 ? 255 : a + 8));
        return;
    }
    call_guest(rdram, ctx, s6::play_sound_alt, 768u);
    // The loader is a separate layer task, not a child, because this task is about to retire. The
    // new variant is already stored, so the loader picks it up from there.
    const uint32_t loader = create_layer_task(rdram, ctx, figure_loader_descriptor);
    if (!missing(loader)) store_u8(rdram, loader + player_byte, static_cast<uint8_t>(p));
    // The first child is taken to be the glow. It is destroyed here, with the figure hidden first,
    // so neither stays on screen while the actor is being retired.
    const uint32_t glow = load_u32(rdram, t + task::first_child);
    if (!missing(glow)) {
        const uint32_t obj = first_object(rdram, t);
        if (!missing(obj)) store_u8(rdram, obj + object::visible, 0);
        call_guest(rdram, ctx, s6::destroy_task, glow);
    }
    set_handler(rdram, ctx, t, s11::retire_actor_task_handler_address);
}

// figure_sparkle_setup(sparkle task, objects): one translucent object at the figure.
ZEPHR_FUNC void func_801C896C_6AB38C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const float h = height_reference(rdram, t);
    const uint32_t obj = effect_object(rdram, ctx, frame, t, 0x800008FF, 9);
    if (!missing(obj)) {
        const uint32_t record = second_record(rdram, obj);
        store_u32(rdram, record + model_field::display_data, sparkle_data | tagged);
        // Alpha 64 is about a quarter opaque. The update rewrites red, green and blue but not this
        // byte.
        colour1(rdram, ctx, obj, 0, 255, 0, 64);
        set_vector(rdram, record + model_field::position, 100.0f, h + 5.0f, 0.0f);
        store_angle(rdram, record + model_field::rotation_x, 2048);
        store_angle(rdram, record + model_field::rotation_y, 0);
        store_angle(rdram, record + model_field::rotation_z, 0);
        const float s = load_f32(rdram, sparkle_scale);
        set_scale(rdram, record, s, s, s);
    }
    // Set even when no object was free; the update then finds none and ends the task, so a failed
    // sparkle does not linger.
    set_handler(rdram, ctx, t, s57::figure_sparkle_update_address);
}

// figure_sparkle_update(sparkle task, objects): rises and cycles its colour;
// ends above y 30 (or at once when its object was never made).
ZEPHR_FUNC void func_801C8B20_6AB540(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t obj = first_object(rdram, t);
    if (missing(obj)) {
        call_guest(rdram, ctx, s6::destroy_task, t);
        return;
    }
    const uint32_t record = second_record(rdram, obj);
    // The rise is added in double precision and converted once.
    const float y = static_cast<float>(static_cast<double>(load_f32(rdram, record + 8)) + load_f64(rdram, sparkle_rise));
    store_f32(rdram, record + 8, y);
    add_phase(rdram, t, phase_red, 100);
    add_phase(rdram, t, phase_green, 150);
    add_phase(rdram, t, phase_blue, 200);
    // The pointer steps through red, green and blue in the order of the field list and stops short
    // of alpha.
    uint32_t channel = record + model_field::colour1;
    for (uint32_t field : {phase_red, phase_green, phase_blue})
        store_u8(rdram, channel++, sparkle_channel(rdram, ctx, load_s16(rdram, t + field)));
    // Kept as the last step, since nothing may touch the task once it is destroyed.
    if (y > 30.0f) call_guest(rdram, ctx, s6::destroy_task, t);
}

// figure_glow_setup(glow task, objects): the two glow objects at the figure's base.
ZEPHR_FUNC void func_801C8E20_6AB840(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    // The two objects have different sort keys and share bank entry 1. Either may be missing, and
    // each block below copes with that separately.
    const uint32_t first = effect_object(rdram, ctx, frame, t, 0x80000901, 1);
    const uint32_t second = effect_object(rdram, ctx, frame, t, 0x800008FF, 1);
    const float sx = load_f32(rdram, glow_scale_xz), sy = load_f32(rdram, glow_scale_y);
    if (!missing(first)) {
        const uint32_t record = second_record(rdram, first);
        store_u32(rdram, record + model_field::display_data, glow_data[0] | tagged);
        // The first object starts with an alpha of 0, so it is transparent until its colour is
        // changed.
        colour1(rdram, ctx, first, 0, 0, 0, 0);
        for (uint32_t r : {model_field::rotation_x, model_field::rotation_y, model_field::rotation_z})
            store_angle(rdram, record + r, 0);
        set_vector(rdram, record + model_field::position, 100.0f, load_f32(rdram, glow_y), 0.0f);
        set_scale(rdram, record, sx, sy, sx);
    }
    if (!missing(second)) {
        const uint32_t record = second_record(rdram, second);
        store_u32(rdram, record + model_field::display_data, glow_data[1] | tagged);
        set_vector(rdram, record + model_field::position, 100.0f, 42.0f, 0.0f);
        // The first object's scale, or the values it would have had.
        const uint32_t base = missing(first) ? 0 : second_record(rdram, first) + model_field::scale;
        // The second object is wider than the first by the same extra amount in x and z, while y
        // uses the common height scale. The fallback keeps its size the same when the first object
        // could not be made.
        const float bx = missing(first) ? sx : load_f32(rdram, base), bz = missing(first) ? sx : load_f32(rdram, base + 8);
        const double extra = load_f64(rdram, glow_extra_scale);
        set_scale(rdram, record, static_cast<float>(static_cast<double>(bx) + extra), sy,
                  static_cast<float>(static_cast<double>(bz) + extra));
    }
    set_handler(rdram, ctx, t, s57::rising_flicker_pair_handler_address);
}
