// Scene module 47's two switches, B and C: one chain on a row each. The
// player walks onto the switch's mark and presses it, the switch takes its
// pressed model, the screen fades to black and back on a fixed view while a
// placed scene task is set moving, then fades again and the camera returns
// behind the player. Flag 369 or 370 keeps the press for later visits;
// switch C also drops and raises flag 673 around its scene change request.
#include "scene47_access.h"
#include "velquora/game_globals.h"

using namespace velquora::scene47;

namespace {

// Zeroed just before the fades in fade_out, show_camera and the last step of reveal; the fade at
// count 120 in reveal starts without that write.
constexpr uint32_t input_block = velquora::globals::draw_control;  // is_input_blocked's halfword

// A camera coordinate: a module float, or a constant where `module` is 0.
struct Coord {
    // Address 0 serves as the "constant" marker, so one view can mix both kinds: switch B's eye is
    // 63.5, the float at 0x80246A64, then 146.0.
    uint32_t module;
    float value;
    float at(const uint8_t* rdram) const { return module != 0 ? f32_at(rdram, module) : value; }
};
constexpr Coord m(uint32_t address) { return {address, 0.0f}; }
constexpr Coord k(float value) { return {0, value}; }

// One row drives the whole chain: the handlers below take a Switch and hold no state of their own,
// so progress lives in the task's installed handler and its counter.
struct Switch {
    uint32_t unpressed, pressed, flag;
    // Link addresses of the chain's handlers in running order. Each step passes the next one to
    // next(), so a value here must match the address in the name of its wrapper at the end of the
    // file.
    uint32_t wait, walk, press, fade_out, show_camera, reveal, idle;
    float mark_z;
    uint32_t view_tag, view_number;
    Coord eye[3], target[3];
    uint32_t behind_tag, behind_number;
    uint32_t moved_task;  // the scene-list entry set moving at count 30
    bool c;               // flag 673, the scene change and entry 7's bit
};
// The mark is (-180, -90) and the moved task is list entry 5; with c false, flag 673 and entry 7
// stay untouched.
constexpr Switch switch_b{2, 3, 369, 0x802413A0, 0x80241420, 0x802414B8, 0x80241524, 0x802415B4, 0x802416EC,
                          0x802418D4, -90.0f, 0x80246948, 734, {k(63.5f), m(0x80246A64), k(146.0f)},
                          {m(0x80246A68), k(-81.0f), m(0x80246A6C)}, 0x8024697C, 782, 5, false};
constexpr Switch switch_c{4, 5, 370, 0x80241A68, 0x80241AE8, 0x80241B80, 0x80241BEC, 0x80241C7C, 0x80241DB4,
                          0x80241FD4, 100.0f, 0x802469B0, 938, {m(0x80246A70), m(0x80246A74), m(0x80246A78)},
                          {m(0x80246A7C), m(0x80246A80), m(0x80246A84)}, 0x802469E4, 993, 6, true};
constexpr float mark_x = -180.0f;
constexpr uint32_t shared_flag = 673;

void set_model(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t entry) { set_bank_entry(rdram, ctx, t, 0, 658, entry); }

void rumble(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::rumble_pak_init_all);
}
uint32_t scene_task(uint8_t* rdram, zephr_context* ctx, uint32_t index) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_game_state_list_entry, index));
}

// Returns early until the bank is ready, so the scenery is built only once that check passes, and
// the handler is then replaced.
void setup(uint8_t* rdram, zephr_context* ctx, const Switch& s) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    build_keyed_scenery(rdram, ctx, t, 0x80000600);
    set_model(rdram, ctx, t, s.unpressed);
    const uint32_t r = scenery_record(rdram, object_array, 0);
    or_u32(rdram, r, kind::flags, 0x400);
    put_u32(rdram, r, kind::display, 0xC017AF90);
    put_position(rdram, r, 0.0f, 0.0f, 0.0f);
    copy_scenery_colour(rdram, r);
    // A switch pressed on an earlier visit starts with its pressed model and goes straight to
    // idle. For C this return also comes before flag 673 is raised.
    if (flag_test(rdram, ctx, s.flag)) {
        set_model(rdram, ctx, t, s.pressed);
        next(rdram, ctx, t, s.idle);
        return;
    }
    if (s.c) flag_set(rdram, ctx, shared_flag);
    next(rdram, ctx, t, s.wait);
}

// All three checks must pass in the same call; until then nothing is changed and the handler stays
// installed.
void wait_player(uint8_t* rdram, zephr_context* ctx, const Switch& s) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::get_game_state_byte_3a0) != 0) return;
    }
    if (!player_within(rdram, ctx, mark_x, s.mark_z, 20.0f)) return;
    if (section14_call(rdram, ctx, s14::get_game_state_half_18e_address) != 0) return;
    // Clears section 17's control flag, which stays down through the chain until reveal sets it
    // again.
    take_over(rdram, ctx);
    next(rdram, ctx, t, s.walk);
}

void walk_player(uint8_t* rdram, zephr_context* ctx, const Switch& s) {
    // The walk ends on the same mark that triggered it, and the press handler is installed as soon
    // as the action starts, not when the player arrives.
    action_when_ready(rdram, ctx, 6, walk_facing_block(mark_x, s.mark_z, 1.5f, 90, 6144), s.press);
}

void press(uint8_t* rdram, zephr_context* ctx, const Switch& s) {
    const uint32_t t = arg_u32(ctx, 0);
    // The pose is refused while the walk still runs, so this retries each call. Moving on only
    // when it started keeps the pose from being started twice.
    if (pose_when_idle(rdram, ctx, 0x0168002D, 15)) next(rdram, ctx, t, s.fade_out);
}

void fade_out(uint8_t* rdram, zephr_context* ctx, const Switch& s) {
    const uint32_t t = arg_u32(ctx, 0);
    // Waits for the press pose to finish, so the model changes after the player's movement and not
    // during it.
    if (action_running(rdram, ctx)) return;
    set_model(rdram, ctx, t, s.pressed);
    store_u16(rdram, input_block, 0);
    black_fade(rdram, ctx, t, 20, 1);
    // show_camera counts from this 0; a leftover count would shift its rumble at 25 or skip it.
    store_u16(rdram, t + task::counter, 0);
    sound(rdram, ctx, 339);
    next(rdram, ctx, t, s.show_camera);
}

void show_camera(uint8_t* rdram, zephr_context* ctx, const Switch& s) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t c = count_frame(rdram, t);
    if (c == 25) rumble(rdram, ctx);
    // The view is set at count 30, after the fade to black begun in fade_out, so the cut is
    // hidden; the counter then restarts for reveal.
    if (c < 30) return;
    camera_goal(rdram, ctx, s.view_tag, s.view_number, t, 0,
                {s.eye[0].at(rdram), s.eye[1].at(rdram), s.eye[2].at(rdram)},
                {s.target[0].at(rdram), s.target[1].at(rdram), s.target[2].at(rdram)});
    store_u16(rdram, input_block, 0);
    black_fade(rdram, ctx, t, 20, 2);
    store_u16(rdram, t + task::counter, 0);
    next(rdram, ctx, t, s.reveal);
}

// Timeline by count: 26 scene change (C only), 30 the placed task moves, 120 fade to black, 150
// camera return and finish. The equality tests rely on the count rising by one per call.
void reveal(uint8_t* rdram, zephr_context* ctx, const Switch& s) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t c = count_frame(rdram, t);
    if (s.c && c == 26) {
        // Flag 673 goes down before the request and stays down until count 120, so it is clear for
        // 94 counts.
        flag_clear(rdram, ctx, shared_flag);
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::request_scene_change, uint32_t{32});  // a refusal is not looked at
    }
    if (c == 30) {
        // Entry 5 for B, entry 6 for C; setting byte 0x93 to 1 and the float at 0x94 to 0 is what
        // starts it.
        const uint32_t moved = scene_task(rdram, ctx, s.moved_task);
        put_u8(rdram, moved, 0x93, 1);
        put_f32(rdram, moved, 0x94, 0.0f);
    }
    if (c == 120) {
        if (s.c) flag_set(rdram, ctx, shared_flag);
        black_fade(rdram, ctx, t, 20, 1);
    }
    // Reached once, since next() at the end replaces this handler.
    if (c < 150) return;
    store_u16(rdram, input_block, 0);
    black_fade(rdram, ctx, t, 20, 2);
    const BehindPlayer b = behind_player(rdram, ctx);
    // The target is raised 15 above the point behind_player gives: a y of 10 becomes 25.
    camera_goal(rdram, ctx, s.behind_tag, s.behind_number, t, 2, b.eye, {b.at.x, b.at.y + 15.0f, b.at.z});
    start_action_without_block(rdram, ctx, 1);
    // Both branches make the same two calls in opposite order; merging them would change the order
    // for one switch.
    if (s.c) {
        section17_flag(rdram, ctx, true);
        rumble(rdram, ctx);
    } else {
        rumble(rdram, ctx);
        section17_flag(rdram, ctx, true);
    }
    // Set only at the end, so a chain cut short leaves the flag clear and setup offers the switch
    // again.
    flag_set(rdram, ctx, s.flag);
    if (s.c) {
        const uint32_t marked = scene_task(rdram, ctx, 7);
        // The OR keeps the halfword's other bits, and the step is skipped when entry 7 is missing.
        if (!missing(marked)) store_u16(rdram, marked + 0xA0, static_cast<uint16_t>(load_u16(rdram, marked + 0xA0) | 0x20));
    }
    next(rdram, ctx, t, s.idle);
}

}  // namespace

// Switch B: scene47_switch_b_setup, _wait_player, _walk_player, _press, _fade_out, _show_camera, _reveal.
ZEPHR_FUNC void func_80241220_671960(uint8_t* rdram, zephr_context* ctx) { setup(rdram, ctx, switch_b); }
// This address equals switch_b.wait; the wrapper only adds the row to the shared handler.
ZEPHR_FUNC void func_802413A0_671AE0(uint8_t* rdram, zephr_context* ctx) { wait_player(rdram, ctx, switch_b); }
ZEPHR_FUNC void func_80241420_671B60(uint8_t* rdram, zephr_context* ctx) { walk_player(rdram, ctx, switch_b); }
ZEPHR_FUNC void func_802414B8_671BF8(uint8_t* rdram, zephr_context* ctx) { press(rdram, ctx, switch_b); }
ZEPHR_FUNC void func_80241524_671C64(uint8_t* rdram, zephr_context* ctx) { fade_out(rdram, ctx, switch_b); }
ZEPHR_FUNC void func_802415B4_671CF4(uint8_t* rdram, zephr_context* ctx) { show_camera(rdram, ctx, switch_b); }
ZEPHR_FUNC void func_802416EC_671E2C(uint8_t* rdram, zephr_context* ctx) { reveal(rdram, ctx, switch_b); }

// Switch C: scene47_switch_c_setup, _wait_player, _walk_player, _press, _fade_out, _show_camera, _reveal.
ZEPHR_FUNC void func_802418E0_672020(uint8_t* rdram, zephr_context* ctx) { setup(rdram, ctx, switch_c); }
ZEPHR_FUNC void func_80241A68_6721A8(uint8_t* rdram, zephr_context* ctx) { wait_player(rdram, ctx, switch_c); }
ZEPHR_FUNC void func_80241AE8_672228(uint8_t* rdram, zephr_context* ctx) { walk_player(rdram, ctx, switch_c); }
ZEPHR_FUNC void func_80241B80_6722C0(uint8_t* rdram, zephr_context* ctx) { press(rdram, ctx, switch_c); }
ZEPHR_FUNC void func_80241BEC_67232C(uint8_t* rdram, zephr_context* ctx) { fade_out(rdram, ctx, switch_c); }
ZEPHR_FUNC void func_80241C7C_6723BC(uint8_t* rdram, zephr_context* ctx) { show_camera(rdram, ctx, switch_c); }
ZEPHR_FUNC void func_80241DB4_6724F4(uint8_t* rdram, zephr_context* ctx) { reveal(rdram, ctx, switch_c); }
