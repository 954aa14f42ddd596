// Quake sequence A: four objects from the module's table, then a 600-frame
// collapse on the module's counter (BSS, zero when the module is loaded): the
// player hidden and the request words held cleared, the objects started one
// after another (a delay, a one-unit shake, then a fall), the red alarm eased
// toward its target in a 60-frame rhythm, dust and rocks, the rumble, the
// camera shaken harder in three stages, and game mode 15 for scene 91 at 600.
// Also the pulse pattern both quakes use and the effect tasks' fade.
#include "scene53_access.h"

using namespace velquora::scene53;

namespace {
// Drives a collapse from one u16 frame counter in module memory. Setup zeroes the part counters
// and speeds, builds the objects, saves the colours and installs the run handler, which loads the
// counter once per frame and times sounds, part starts, tint, rocks, rumble and camera by that
// single value. The counter moves on only at the end of a frame that passes collapse_running, so a
// refused frame pauses the whole sequence. The steps in the scene53 namespace take their counter,
// speed and save addresses as arguments, which lets another sequence share them.
constexpr uint32_t object_table = 0x80250428;
constexpr uint32_t counters = 0x802528A0;        // four u16, then the sequence counter at +8
constexpr uint32_t sequence = counters + 8;
constexpr uint32_t speeds = 0x802528B0;          // four f32
constexpr uint32_t saved_colours = 0x802528C0;   // nine bytes
constexpr uint32_t rock_x_scale = 0x80252698;
constexpr uint32_t rock_x_base = 0x802526A0;
constexpr uint32_t target_bases = 0x802526A8;    // target y from frame 301 on, 151-300, 91-150, up to 90
constexpr uint32_t eye_x = 0x802526B8;
constexpr uint32_t camera_tag = 0x802525DC;
constexpr uint32_t quake_objects = 4;
constexpr uint32_t effect_step = 0xA0;            // s8 of an effect task

void set_counter(uint8_t* rdram, uint32_t i, uint16_t v) { store_u16(rdram, own53(counters + 2 * i), v); }

}  // namespace

namespace velquora::scene53 {

// The object is created and collected first, and only then is its record looked up by index i, so
// callers build entries from 0 upwards.
void build_quake_object(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t i,
                        const QuakeObjectEntry& e) {
    if (e.kind != 3 && e.kind != 7) return;
    create_keyed_scenery(rdram, ctx, t, e.kind == 3 ? 0x80000400 : 0x80000C00);
    collect_objects(rdram, ctx, t);
    const uint32_t r = scenery_record(rdram, objects, i);
    const auto scene_colour = [&] { copy_scenery_colour(rdram, r); };
    put_position(rdram, r, 0.0f, 0.0f, 0.0f);
    if (!missing(r)) store_u16(rdram, r + kind::yaw, 0);
    if (e.kind == 3) {
        or_u32(rdram, r, kind::flags, 0x100);
        put_u32(rdram, r, kind::display, 0x8017B608 | module_display);
        // Entry bytes change meaning with the kind: here b3, b4, b5 and b2 are the colour
        // arguments in that order, while for kind 7 b2 selects the render setup and b3 is a scale
        // in percent.
        put_colour(rdram, r, kind::colour_1, e.b3, e.b4, e.b5, e.b2);
        or_u32(rdram, r, kind::flags, 0x400);
        scene_colour();
        type_bank_entry(rdram, ctx, t, i, e.entry);
        return;
    }
    put_u32(rdram, r, kind::display, 0x8017AE98);
    if (e.b2 == 1) {
        put_u32(rdram, r, kind::flags, 0x13);
        uint32_t setup = 0;
        {
            GuestFrame frame(ctx, 0x18);
            // The setup comes from object 0 whatever i is, so object 0 has to exist before an
            // entry with b2 equal to 1 is built.
            setup = static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_object_render_setup, object(rdram, objects, 0)));
        }
        put_u32(rdram, r, kind::display, setup);
        scene_colour();
    }
    type_bank_entry(rdram, ctx, t, i, e.entry);
    // A zero byte means unscaled rather than invisible; 150 gives 1.5 and the largest byte, 255,
    // gives 2.55.
    const float scale = e.b3 == 0 ? 1.0f : static_cast<float>(static_cast<double>(e.b3) / 100.0);
    put_scale(rdram, r, scale, scale, scale);
}

// Reads byte by byte because entries are 6 or 7 bytes apart and so need not be aligned; a seventh
// byte is left to the caller.
QuakeObjectEntry quake_entry(const uint8_t* rdram, uint32_t link) {
    const uint32_t e = own53(link);
    return {load_u8(rdram, e), load_u8(rdram, e + 1), load_u8(rdram, e + 2), load_u8(rdram, e + 3), load_u8(rdram, e + 4),
            load_u8(rdram, e + 5)};
}

// Both refusals return before the first write, so a frame without a ready player changes nothing
// here. The writes are repeated on each frame that passes.
bool collapse_running(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = player_task(rdram);
    if (missing(p)) return false;
    const uint32_t first_object = load_u32(rdram, p + task::first_object);
    if (missing(first_object) || load_u8(rdram, game_state + gs::play_gate) == 0) return false;
    store_u8(rdram, first_object + object_visible, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::clear_overlay17_flag_36644_address));
    }
    store_u16(rdram, game_state + gs::request_mask, 0x10);
    section14_call(rdram, ctx, s14::set_game_state_half_190_address, 0);
    section14_call(rdram, ctx, s14::set_game_state_half_18e_address, 0);
    return true;
}

void part_step(uint8_t* rdram, zephr_context* ctx, uint32_t record, uint32_t counter_link, uint32_t speed_link,
               uint16_t last_shake) {
    const uint16_t k = load_u16(rdram, own53(counter_link));
    // Zero is the idle state and is not counted up, so a part stays still until the sequence
    // stores 1 in its counter.
    if (k == 0) return;
    if (k > 20 && k <= last_shake && !missing(record)) {
        // The sine is added to the current height, not to a saved rest height, so each frame's
        // offset builds on the last. The phase starts at 1, when k is 21.
        store_f32(rdram, record + kind::y, sine_offset(rdram, ctx, load_f32(rdram, record + kind::y), k - 20u, 1.0f, 2048));
    } else if (k > last_shake) {
        const uint32_t speed = own53(speed_link);
        float s = 0.0f;
        {
            GuestFrame frame(ctx, 0x18);
            // The speed is read from and written back to module memory, so it carries over between
            // frames, and it is stepped even when the record is missing.
            s = call_guest_f32(rdram, ctx, LOOKUP_FUNC(own53(s53::scene53_fall_speed_step_address)), load_f32(rdram, speed));
        }
        store_f32(rdram, speed, s);
        if (!missing(record)) store_f32(rdram, record + kind::y, load_f32(rdram, record + kind::y) + s);
    }
    store_u16(rdram, own53(counter_link), static_cast<uint16_t>(k + 1));
}

void ease_tint(uint8_t* rdram, bool alarm, uint32_t saved_link) {
    const uint8_t red[3] = {255, 100, 100};
    for (uint32_t b = 0; b < 3; ++b) {
        const uint32_t at = game_state + gs::environment + b;
        const int32_t now = load_u8(rdram, at);
        const int32_t target = alarm ? red[b] : load_u8(rdram, own53(saved_link) + b);
        // Moves a quarter of the remaining distance and truncates: 200 toward 100 gives 175. A
        // falling byte reaches its target, but a rising one stops three short, since 252 toward
        // 255 gives 252.75 and is stored as 252 again.
        store_u8(rdram, at, static_cast<uint8_t>(zephr::trunc_to_s32(static_cast<double>(now) + (target - now) * 0.25)));
    }
}

void set_tint(uint8_t* rdram, bool alarm, uint32_t saved_link) {
    const uint8_t red[3] = {255, 100, 100};
    for (uint32_t b = 0; b < 3; ++b)
        store_u8(rdram, game_state + gs::environment + b, alarm ? red[b] : load_u8(rdram, own53(saved_link) + b));
}

// The option is queried only when expansion memory is present.
uint32_t shake_rate(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s11::is_memory_expanded) == 0) return 2048;
    return call_guest(rdram, ctx, s11::is_expanded_and_option_0) != 0 ? 2304 : 1792;
}

void collapse_camera(uint8_t* rdram, zephr_context* ctx, uint32_t tag_link, uint32_t number, uint32_t t,
                     const float eye[3], const float target[3]) {
    // Seventeen argument words take 68 bytes (0x44), hence a larger frame than the 0x18 used for
    // the short calls.
    GuestFrame frame(ctx, 0x50);
    call_guest(rdram, ctx, s11::set_camera_goal, own53(tag_link), number, t, uint32_t{0}, uint32_t{1}, 10.0f, eye[0],
               eye[1], eye[2], 10.0f, target[0], target[1], target[2], 0.0f, 35.0f, int32_t{-1}, int32_t{-1});
}

void save_environment(uint8_t* rdram, uint32_t to_link) {
    for (uint32_t i = 0; i < 9; ++i) store_u8(rdram, own53(to_link) + i, load_u8(rdram, game_state + gs::environment + i));
}

}  // namespace velquora::scene53

// scene53_quake_a_setup(task, objects): the four table objects, the colours saved, then the run
ZEPHR_FUNC void func_8024341C_69072C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    pausable(rdram, ctx, t);
    for (uint32_t i = 0; i < quake_objects; ++i) {
        set_counter(rdram, i, 0);
        store_f32(rdram, own53(speeds + 4 * i), 0.0f);
        build_quake_object(rdram, ctx, t, objects, i, quake_entry(rdram, object_table + 6 * i));
    }
    // Must come before the run handler's first tint step, because these bytes are what the tint
    // eases back to whenever the alarm is off.
    save_environment(rdram, saved_colours);
    install53(rdram, ctx, t, s53::scene53_quake_a_run_address);
}

// scene53_quake_a_run(task, objects): one frame of the sequence on counter c
ZEPHR_FUNC void func_80243880_690B90(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // Leaves the sequence counter alone, so the cues below, which test for exact values, are
    // delayed and not skipped.
    if (!collapse_running(rdram, ctx)) return;
    const uint16_t c = load_u16(rdram, own53(sequence));
    if (c == 90) sound(rdram, ctx, 624);
    if (c == 300) set_counter(rdram, 3, 1);
    if (c == 320) set_counter(rdram, 0, 1);
    if (c == 360) {
        set_counter(rdram, 2, 1);
        set_counter(rdram, 1, 1);
    }
    // Runs after the starts above, so a part takes its first step on its start frame. Part 3 has k
    // = c - 299: it shakes from frame 320 to 459 and falls from 460.
    for (uint32_t i = 0; i < quake_objects; ++i)
        part_step(rdram, ctx, scenery_record(rdram, objects, i), counters + 2 * i, speeds + 4 * i, 160);
    // Off phases ease back to the saved colours. Frame 150 is 30 within the pattern, so the alarm
    // starts on, goes off at 155 and comes on again at 170.
    if (c >= 150) ease_tint(rdram, pattern_on(rdram, ctx, s53::scene53_pulse_pattern_60_address, c), saved_colours);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(own53(s53::scene53_fire_smoke_emitter_a_address)), uint32_t{c});
        call_guest(rdram, ctx, LOOKUP_FUNC(own53(s53::scene53_quake_a_spawn_rocks_address)), t, uint32_t{c});
    }
    // The last arguments 60, 90 and 60 equal the gaps between the cues at 90, 150, 240 and 300;
    // from 300 on the call is renewed every frame with 10.
    if (c == 90) rumble(rdram, ctx, 0, 0, 60);
    if (c == 150) rumble(rdram, ctx, 0, 3, 90);
    if (c == 240) rumble(rdram, ctx, 0, 1, 60);
    if (c >= 300) rumble(rdram, ctx, 0, pattern_on(rdram, ctx, s53::scene53_blink_pattern_a_address, c) ? 7 : 0, 10);
    const uint32_t step = shake_rate(rdram, ctx);
    float eye_y = -652.0f;
    float target_y = data_f32(rdram, target_bases + 12);
    if (c > 90) {
        // The bases are stored latest stage first, so the index falls as the amplitude rises:
        // frame 200 gives stage 1, amplitude 2 and the base at 0x802526AC.
        const uint32_t stage = c <= 150 ? 2 : c <= 300 ? 1 : 0;  // the base's index from 0x802526A8
        const float amplitude = static_cast<float>(3 - stage);
        // Eye and target share counter, amplitude and step, so they move together. Both start from
        // fixed bases, so unlike the parts' shake this one does not accumulate.
        eye_y = sine_offset(rdram, ctx, -652.0f, c, amplitude, step);
        target_y = sine_offset(rdram, ctx, data_f32(rdram, target_bases + 4 * stage), c, amplitude, step);
    }
    const float eye[3] = {data_f32(rdram, eye_x), eye_y, 114.0f};
    const float target[3] = {195.0f, target_y, -100.0f};
    collapse_camera(rdram, ctx, camera_tag, 497, t, eye, target);
    // The counter leaves 600 in the same frame, so the mode is requested once even if this handler
    // keeps running.
    if (c == 600) {
        store_u16(rdram, own53(sequence), 601);
        store_u16(rdram, game_state + gs::exit_kind, 2);
        request_mode(rdram, ctx, 15, 91, 2, 2, 2);
    } else {
        store_u16(rdram, own53(sequence), static_cast<uint16_t>(c + 1));
    }
}

// scene53_pulse_pattern_60(counter): 1 for frames 0-19, 25-34 and 50-54 of every 60
ZEPHR_FUNC void func_80242AB8_68FDC8(uint8_t*, zephr_context* ctx) {
    // The argument is reduced to 16 bits before the remainder; 150 gives 30, which is on, and 155
    // gives 35, which is off.
    const uint32_t m = (arg_u32(ctx, 0) & 0xFFFF) % 60;
    return_u32(ctx, (m < 20 || (m >= 25 && m < 35) || (m >= 50 && m < 55)) ? 1 : 0);
}

// scene53_quake_a_spawn_rocks(task, counter): frames 220-232, two rock effects each behind rng_next(500) > 200
ZEPHR_FUNC void func_802432FC_69060C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const int32_t c = static_cast<int32_t>(arg_u32(ctx, 1) & 0xFFFF);
    if (c < 220 || c > 232) return;
    const int32_t f = c - 220;
    const auto spawn = [&](float x, float z) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(own53(s53::scene53_spawn_glow_task_address)), t, x, -760.0f, z, int32_t{-1});
    };
    // Each site has its own draw, so a frame can yield no rock, one or two. This z runs from 48 at
    // frame 220 to -48 at frame 232, the other from -132 to -48.
    if (random_below(rdram, ctx, 500) > 200) spawn(181.0f, static_cast<float>(48 - 8 * f));
    if (random_below(rdram, ctx, 500) > 200) {
        const double x = f * data_f64(rdram, rock_x_scale) + data_f64(rdram, rock_x_base);
        spawn(static_cast<float>(x), static_cast<float>(7 * f - 132));
    }
}

// scene53_effect_fade(task, objects): object 0's alpha moved by the task's signed step, saturating at 255;
// below 0 the task is destroyed. The alpha is taken from the scenery record (+0x30) as the module's effect
// objects are built from the scenery descriptor.
ZEPHR_FUNC void func_80244444_691754(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    // The byte is signed, so 0xFC is a step of -4; a step of 0 leaves the object's alpha unchanged
    // and the task alive.
    const int32_t d = static_cast<int8_t>(load_u8(rdram, t + effect_step));
    if (d == 0) return;
    const uint32_t r = scenery_record(rdram, arg_u32(ctx, 1), 0);
    if (missing(r)) return;
    const int32_t s = load_u8(rdram, r + kind::alpha) + d;
    // Alpha exactly 0 is still stored: from 160 with step -4 it reaches 0 on the 40th call and the
    // task is destroyed on the 41st.
    if (s < 0) return destroy(rdram, ctx, t);
    store_u8(rdram, r + kind::alpha, static_cast<uint8_t>(s > 255 ? 255 : s));
}
