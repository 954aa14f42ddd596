// The module's entry and its empty handlers, and the hazard controller in its
// two variants (A and B differ only in their camera heights, burst height and
// tables): the scenery object with its scrolling byte, the opening camera, the
// dark environment while state bit 435 is set and the saved one after it, and
// the timers that feed the arena with bursts at random places and jets along
// the scripted path.
#include "scene35_access.h"

using namespace velquora::scene35;

namespace {

constexpr uint32_t idle = 0x80240918;
constexpr uint32_t scenery_display = 0x80249708;
constexpr uint32_t display_is_setup_record = 0x40000000;

namespace hazard {
// Both timers hold the calls still to be skipped: a stored 10 is counted down over ten calls and
// the eleventh acts.
constexpr uint32_t burst_timer = 0x90;  // u16
constexpr uint32_t jet_timer = 0x92;    // u16
constexpr uint32_t state = 0x94;        // u8
constexpr uint32_t next_jet = 0x9D;     // u8
}  // namespace hazard

// The addresses are kept as module addresses. points and path pass through own() before a load,
// while words goes to f32_at and run to set_handler as they stand.
struct Variant {
    uint32_t run;
    uint32_t points;  // {float x, y, z}, 12 bytes each
    uint32_t path;    // {u8 point, u8, u16 delay}, 4 bytes each; delay 0 ends it
    // W0 is the z of the opening view's eye and target and W1 its eye x; W2 is the z of the view
    // in state 2 and W3 the last argument of its camera_move.
    uint32_t words;   // W0..W3
    uint32_t tag;
    uint32_t tag_number;
    float eye_height;
    float target_height;
    float burst_height;
};
constexpr Variant variant_a{0x80240A6C, 0x802497A8, 0x80249958, 0x8024EBE8, 0x8024EB60, 406, 370.0f, 280.0f, 230.0f};
constexpr Variant variant_b{0x80241164, 0x80249880, 0x8024996C, 0x8024EBF8, 0x8024EB98, 556, 110.0f, 20.0f, -30.0f};

// The dark set of state 1: 19 byte targets in argument order (directions signed), then two floats.
constexpr int32_t dark_bytes[19] = {98, 50, 0, 50, 10, 10, 30, 64, -30, 250, 100, 90, -30, -64, 30, 81, 42, 10, 96};

// fade_environment_colors(19 byte targets, 2 float targets, byte step, float step); its result is not used.
void fade_environment(uint8_t* rdram, zephr_context* ctx, const uint32_t (&bytes)[19], float f1, float f2,
                      uint32_t step, float float_step) {
    // The frame must reach past the last stack argument at 0x58, hence 0x60 bytes.
    GuestFrame frame(ctx, 0x60);
    for (int i = 0; i < 4; ++i) zephr::gpr_array(ctx)[4 + i] = guest_word(bytes[i]);
    // The first four arguments travel in registers but still own stack slots 0x00 to 0x0C, so
    // argument 4 lands at 0x10 and argument 18 at 0x48, just below the two floats.
    for (uint32_t i = 4; i < 19; ++i) frame.set_stack_argument(rdram, 4 * i, bytes[i]);
    frame.set_stack_argument(rdram, 0x4C, std::bit_cast<uint32_t>(f1));
    frame.set_stack_argument(rdram, 0x50, std::bit_cast<uint32_t>(f2));
    frame.set_stack_argument(rdram, 0x54, step);
    frame.set_stack_argument(rdram, 0x58, std::bit_cast<uint32_t>(float_step));
    LOOKUP_FUNC(s14::fade_environment_colors_address)(rdram, ctx);
}

void setup(uint8_t* rdram, zephr_context* ctx, const Variant& v) {
    const uint32_t t = arg_u32(ctx, 0);
    // Nothing below runs until the bank is ready; the switch to v.run comes last, so run finds its
    // timers, state and counter initialised.
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    build_keyed_scenery(rdram, ctx, t, 0x80000900);
    set_bank_entry(rdram, ctx, t, 0, 925, 3);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_indexed_object_model_address, t, uint32_t{920}, uint32_t{0}, uint32_t{0},
                   uint32_t{0});
    }
    if (const uint32_t r = small_record(rdram, object(rdram, object_array, 0)); !missing(r)) {
        or_word(rdram, r + kind::flags, 0x4100);
        store_u32(rdram, r + kind::display, own(scenery_display) | display_is_setup_record);
        // Byte 1 is only a starting value: run overwrites it on each call.
        store_u8(rdram, r + kind::colour_2, 0);
        store_u8(rdram, r + kind::colour_2 + 1, 0);
        store_u8(rdram, r + kind::colour_2 + 2, 255);
        store_u8(rdram, r + kind::colour_2 + 3, 255);
    }
    store_u16(rdram, t + task::counter, 0);
    store_u16(rdram, t + hazard::burst_timer, 10);
    store_u16(rdram, t + hazard::jet_timer, 30);
    store_u8(rdram, t + hazard::next_jet, 0);
    store_u8(rdram, t + hazard::state, 0);
    pausable(rdram, ctx, t);
    set_handler(rdram, ctx, t, v.run);
}

// The state only moves forward, 0 to 3. c is the count before this call's increment, so state 0
// lets 15 calls pass and acts on the sixteenth.
void step_state(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t c, const Variant& v) {
    const float w0 = f32_at(rdram, v.words), w1 = f32_at(rdram, v.words + 4);
    const float w2 = f32_at(rdram, v.words + 8), w3 = f32_at(rdram, v.words + 12);
    switch (load_u8(rdram, t + hazard::state)) {
        case 0: {
            if (c < 15) return;
            // Advancing here makes the opening camera a single request. Its target follows the
            // player's x only up to 180: a player at 100 gives 100, one at 250 gives 180.
            store_u8(rdram, t + hazard::state, 1);
            const float px = player_position(rdram).x;
            request_camera(rdram, ctx, section, t,
                           {v.tag, v.tag_number, 0, 1, 0.0f, {w1, v.eye_height, w0}, 0.0f,
                            {px < 180.0f ? px : 180.0f, v.target_height, w0}, 0.0f});
            return;
        }
        case 1: {
            // The cast keeps negative directions as two's complement words, so -30 is passed as
            // 0xFFFFFFE2.
            uint32_t bytes[19];
            for (int i = 0; i < 19; ++i) bytes[i] = static_cast<uint32_t>(dark_bytes[i]);
            fade_environment(rdram, ctx, bytes, 5.0f, 1800.0f, 6, 7.0f);
            // Tested after the fade, so the dark set is requested at least once even if the bit is
            // already clear.
            if (!state_bit_435(rdram, ctx)) store_u8(rdram, t + hazard::state, 2);
            return;
        }
        case 2: {
            const float px = player_position(rdram).x;
            // The eye's x of 180.1 lies just beyond the limit, so eye and target never share an x.
            // From 180 upward no move is requested.
            if (px < 180.0f) camera_move(rdram, ctx, t, {180.1f, v.eye_height, w2}, {px, v.target_height, w2}, w3);
            if (state_bit_435(rdram, ctx)) store_u8(rdram, t + hazard::state, 3);
            return;
        }
        // Reached when bit 435 is set again after state 1 saw it clear. Nothing leaves this state,
        // so the saved set is requested on every later call.
        case 3: {
            uint32_t bytes[19];
            for (uint32_t i = 0; i < 19; ++i) bytes[i] = load_u8(rdram, game_state + gs::saved_colours + i);
            fade_environment(rdram, ctx, bytes, load_f32(rdram, game_state + gs::saved_values),
                             load_f32(rdram, game_state + gs::saved_values + 4), 4, 6.0f);
            return;
        }
        default: return;
    }
}

void burst_timer_step(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Variant& v) {
    const uint16_t timer = load_u16(rdram, t + hazard::burst_timer);
    if (timer != 0) {
        store_u16(rdram, t + hazard::burst_timer, static_cast<uint16_t>(timer - 1));
        return;
    }
    // A draw of 0 stores 5, which puts the next burst six calls later.
    store_u16(rdram, t + hazard::burst_timer, static_cast<uint16_t>(5 + random_below(rdram, ctx, 25)));
    // The draws are separate statements because C++ leaves the evaluation order of call arguments
    // open, and a different order would hand the random values to different parameters.
    const int32_t r2 = random_below(rdram, ctx, 2);
    const int32_t r250 = random_below(rdram, ctx, 250);
    const int32_t r40 = random_below(rdram, ctx, 40);
    const int32_t r10 = random_below(rdram, ctx, 10);
    GuestFrame frame(ctx, 0x20);
    // Draws of 1, 100, 20 and 7 for r2, r250, r40 and r10 give x 15, z -250, then 5.0 and 0.02.
    call_guest(rdram, ctx, func_80241F1C_62861C, static_cast<float>(r250 - 85), v.burst_height,
               static_cast<float>(-340 + 90 * (r2 % 2)), uint32_t{0}, single(3.0 + r40 / 10.0),
               single((r10 - 5) / 100.0));
}

// Fires the path entry at next_jet, then waits for that same entry's delay.
void jet_timer_step(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Variant& v) {
    const uint16_t timer = load_u16(rdram, t + hazard::jet_timer);
    if (timer != 0) {
        store_u16(rdram, t + hazard::jet_timer, static_cast<uint16_t>(timer - 1));
        return;
    }
    const uint32_t i = load_u8(rdram, t + hazard::next_jet);
    store_u8(rdram, t + hazard::next_jet, static_cast<uint8_t>(i + 1));
    uint32_t entry = own(v.path) + 4 * i;
    // The end entry is never fired; entry 0 takes its place at once. next_jet returns to 0 rather
    // than 1, so the following jet uses entry 0 too: with two entries the order is 0, 1, 0, 0, 1.
    if (load_u16(rdram, entry + 2) == 0) {
        entry = own(v.path);
        store_u8(rdram, t + hazard::next_jet, 0);
    }
    const uint32_t points = own(v.points);
    const Vec3 p = vec3_at(rdram, points + 12 * load_u8(rdram, entry));
    // Side 0 means the same z as the first point in the table, side 1 a different one. The exact
    // float comparison works because both values come from that table.
    const uint32_t side = p.z != load_f32(rdram, points + 8) ? 1 : 0;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, func_80241FD0_6286D0, p.x, p.y, p.z, side);
    }
    store_u16(rdram, t + hazard::jet_timer, load_u16(rdram, entry + 2));
}

void run(uint8_t* rdram, zephr_context* ctx, const Variant& v) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t c = count_frame(rdram, t);
    step_state(rdram, ctx, t, c, v);
    // The byte rises by one every two calls and wraps: a count of 100 gives 50, and 512 gives 256,
    // stored as 0.
    if (const uint32_t r = small_record(rdram, object(rdram, objects, 0)); !missing(r))
        store_u8(rdram, r + kind::colour_2 + 1, static_cast<uint8_t>(zephr::trunc_to_s32(c * 0.5)));
    burst_timer_step(rdram, ctx, t, v);
    jet_timer_step(rdram, ctx, t, v);
}

}  // namespace

// scene35_entry(task, objects): the task goes idle
ZEPHR_FUNC void func_802408F0_626FF0(uint8_t* rdram, zephr_context* ctx) {
    // set_task_handler is called directly here, so the handler address goes through own() first,
    // unlike the ones given to set_handler.
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, arg_u32(ctx, 0), own(idle));
}

// scene35_idle(task, objects): the empty handler; a task that holds it stays idle
ZEPHR_FUNC void func_80240918_627018(uint8_t*, zephr_context*) {}

// scene35_hazard_a_setup(task, objects)
ZEPHR_FUNC void func_80240924_627024(uint8_t* rdram, zephr_context* ctx) { setup(rdram, ctx, variant_a); }
// scene35_hazard_a_run(task, objects)
ZEPHR_FUNC void func_80240A6C_62716C(uint8_t* rdram, zephr_context* ctx) { run(rdram, ctx, variant_a); }
// scene35_hazard_b_setup(task, objects)
ZEPHR_FUNC void func_8024101C_62771C(uint8_t* rdram, zephr_context* ctx) { setup(rdram, ctx, variant_b); }
// scene35_hazard_b_run(task, objects)
ZEPHR_FUNC void func_80241164_627864(uint8_t* rdram, zephr_context* ctx) { run(rdram, ctx, variant_b); }
