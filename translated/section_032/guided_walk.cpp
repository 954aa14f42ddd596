// The guided walk: the walk task's marker object and the guide (a type-48
// mover) spawned, the guide placed out of view, brought in on flag 115 and
// walked stop by stop while it stands still and no message shows (five
// stops, then seven more ending in two camera cuts); the flash variant's
// entry with its white fades, fixed view and colours; the guide's turn away
// and its leave, which retires it, hands flag 119 back and ends the walk
// task; the two idle end states.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t guide_task = 0x8025A2E4;  // scene32_guide_task
constexpr uint32_t later_stops = 0x8024DFA4;

uint32_t guide(const uint8_t* rdram) { return load_u32(rdram, own(guide_task)); }
// The start of a stop: the guide standing and no message shown; then the counter (old value given, old + 1 stored).
// Counts from `stops` on, past the game's jump table, only count.
bool next_stop(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t stops, uint32_t& c) {
    if (actor_moving(rdram, ctx, guide(rdram)) || !message_idle(rdram, ctx)) return false;
    c = count_frame(rdram, t, task::work_90);
    return c < stops;
}
// The stop of the route where both entries join it: the message and the guide sent on, then the later stops.
void join_later_stops(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    start_message(rdram, ctx, section, 0x802545D4);
    send_actor(rdram, ctx, guide(rdram), 0x8025422C);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, later_stops);
}

}  // namespace

// scene32_guide_spawn(task, objects): the marker object (bank 3 entry 1) and the guide
ZEPHR_FUNC void func_8024D8A4_61A624(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    create_keyed_scenery(rdram, ctx, t, 0x80000C00);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::collect_task_objects, t);
    }
    set_bank_entry(rdram, ctx, t, 0, 3, 1);
    if (const uint32_t record = small_record(rdram, object(rdram, object_array, 0)); !missing(record)) {
        store_u32(rdram, record + kind::display, own(0x80254260));
        store_u32(rdram, record + kind::flags, 0x100);
        store_f32(rdram, record + kind::x, -600.0f);
        store_f32(rdram, record + kind::y, 0.0f);
        store_f32(rdram, record + kind::z, -20.0f);
        for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, record + 0x48 + i, 255);
        store_f32(rdram, record + kind::scale_x, 1.0f);
        store_f32(rdram, record + kind::scale_y, 1.0f);
        store_f32(rdram, record + kind::scale_z, 1.0f);
    }
    {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, own(guide_task), static_cast<uint32_t>(call_guest(rdram, ctx, s11::spawn_task_from_table_83300, uint32_t{48})));
    }
    set_handler(rdram, ctx, t, 0x8024DA04);
}

// scene32_guide_place(task, objects): once the guide can move: out of view at height 370.0, facing 4096, walking
ZEPHR_FUNC void func_8024DA04_61A784(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t g = guide(rdram);
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::actor_accepts_requests, g) == 0) return;
        call_guest(rdram, ctx, s11::set_task_position, g, std::bit_cast<float>(0x4413B333u), std::bit_cast<float>(0x43B90000u),
                   std::bit_cast<float>(0x42DD6666u));
        call_guest(rdram, ctx, s11::set_task_yaw, g, uint32_t{4096});
    }
    send_actor(rdram, ctx, guide(rdram), 0x80254208);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024DA8C);
}

// scene32_relay_walker_enter(task, objects): flag 115 taken: the guide walks in to its first point from below
ZEPHR_FUNC void func_8024DA8C_61A80C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!consume_flag(rdram, ctx, 0x73)) return;
    send_actor_timed(rdram, ctx, guide(rdram), 0x80254214, 20);
    set_actor_position(rdram, ctx, guide(rdram), 0x4413B333, 0xC3020000, 0x42DD6666);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024DB10);
}

// func_8024DB10_61A890(task, objects): with the guide standing and no message, five stops by the counter; later
// counts only count
ZEPHR_FUNC void func_8024DB10_61A890(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    uint32_t c = 0;
    if (!next_stop(rdram, ctx, t, 5, c)) return;
    static constexpr TalkStop stops[4] = {{0x80254214, 0x802542F0, false},
                                          {0x8025422C, 0x8025438C, true},
                                          {0x80254220, 0x80254470, true},
                                          {0x80254238, 0x802544D4, true}};
    if (c < 4) return walk_and_talk(rdram, ctx, guide(rdram), stops[c]);
    show_view(rdram, ctx, t, {0x80259928, 517, {0x80259AAC, -120.0f, 71.0f, 0x80259AB0, 0x80259AB4, 0x80259AB8}});
    join_later_stops(rdram, ctx, t);
}

// scene32_guide_flash_wait(task, objects): on the 24th call a 20-frame white fade (mode 1)
ZEPHR_FUNC void func_8024DD24_61AAA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::work_90) <= 22) return;
    white_fade(rdram, ctx, t, 20, 1);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024DDA0);
}

// scene32_guide_flash_camera(task, objects): on the 26th call the new colours, a fixed view and an 8-frame fade back
ZEPHR_FUNC void func_8024DDA0_61AB20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::work_90) <= 24) return;
    // Only the nine colour bytes +0xF20..+0xF28 are written, as the steps list them.
    const uint8_t colours[9] = {117, 108, 64, 255, 176, 128, 0, 64, 0};
    for (uint32_t i = 0; i < 9; ++i) store_u8(rdram, game_state + 0xF20 + i, colours[i]);
    show_view(rdram, ctx, t, {0x802599A8, 619, {0x80259ABC, -120.0f, 71.0f, 0x80259AC0, 0x80259AC4, 0x80259AC8}});
    white_fade(rdram, ctx, t, 8, 2);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024DF34);
}

// scene32_guide_flash_resume(task, objects): on the 29th call the route rejoined
ZEPHR_FUNC void func_8024DF34_61ACB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::work_90) > 27) join_later_stops(rdram, ctx, t);
}

// func_8024DFA4_61AD24(task, objects): with the guide standing and no message, seven stops by the counter, the last
// two with camera cuts; later counts only count
ZEPHR_FUNC void func_8024DFA4_61AD24(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    uint32_t c = 0;
    if (!next_stop(rdram, ctx, t, 7, c)) return;
    static constexpr TalkStop stops[5] = {{0x8025422C, 0x802546C4, true},
                                          {0x8025422C, 0x80254760, true},
                                          {0x8025422C, 0x802547D4, true},
                                          {0x80254244, 0x80254864, true},
                                          {0x80254214, 0x80254940, true}};
    if (c < 5) return walk_and_talk(rdram, ctx, guide(rdram), stops[c]);
    if (c == 5) {
        show_view(rdram, ctx, t, {0x802599E8, 699, {0x80259AE8, 0x80259AEC, 0x80259AF0, 0x80259AF4, 0x80259AF8, 110.0f}});
        return walk_and_talk(rdram, ctx, guide(rdram), {0x80254238, 0x802549F0, false});
    }
    show_view(rdram, ctx, t, {0x80259A28, 717, {0x80259AFC, -117.0f, 0x80259B00, 0x80259B04, 0x80259B08, 0x80259B0C}});
    send_actor_timed(rdram, ctx, guide(rdram), 0x80254250, 10);
    set_handler(rdram, ctx, t, 0x8024E2BC);
}

// scene32_guide_turn_away(task, objects): the guide turns 113 a frame; once it stands, sent off to its last point
ZEPHR_FUNC void func_8024E2BC_61B03C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::add_task_yaw, guide(rdram), uint32_t{113});
    }
    if (actor_moving(rdram, ctx, guide(rdram))) return;
    send_actor(rdram, ctx, guide(rdram), 0x80254250);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024E324);
}

// scene32_relay_walker_leave(task, objects): the guide turns 113 a frame while below 6144; on the 61st call it is
// retired, flag 119 goes back to the lead and the walk task ends
ZEPHR_FUNC void func_8024E324_61B0A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t g = guide(rdram);
    // A signed compare of the zero-extended halfword the yaw query returns: a guide that cannot move answers 0xFFFF
    // (65535), which is not below 6144.
    if (on_actor(rdram, ctx, s11::get_task_yaw, g) < 6144) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::add_task_yaw, g, uint32_t{113});
    }
    if (count_frame(rdram, t, task::work_90) < 60) return;
    on_actor(rdram, ctx, s11::start_task_removal, g);
    flag_set(rdram, ctx, 0x77);
    on_actor(rdram, ctx, s6::destroy_task, t);
    // The game then stores the idle handler into the freed node; nothing reads a freed node, so the store is left out.
}

// scene32_rest_state_1(task, objects), scene32_rest_guide(task, objects): where event F and the walk task rest
ZEPHR_FUNC void func_8024D898_61A618(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
ZEPHR_FUNC void func_8024E3B0_61B130(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
