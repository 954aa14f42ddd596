// The scene's entry (eight set pieces, the two actors and the third task,
// then the first state), the request for the next scene chosen by game_state
// byte +0x34E, and the actions the states' tables list.
#include <utility>

#include "scene147_access.h"

using namespace velquora::scene147;

namespace {
constexpr uint32_t set_piece_bank = 1240;
constexpr uint32_t third_descriptor = 0x802467D4;
constexpr uint32_t object4_x = 0x80248108;

// With placed false, x, y and z are ignored and no position is written.
struct SetPiece {
    uint32_t entry;
    bool placed;
    F x, y, z;
    bool hidden;
};
// The row number is the object number, while entry picks the model, and the two part ways from row
// 3 on: objects 3 and 4 share entry 4 and objects 5 and 6 share entry 3. Objects 3 and 4 start
// hidden.
const SetPiece set_pieces[7] = {
    {0, false, {}, {}, {}, false},
    {1, true, k(0.0f), k(0.0f), k(-177.0f), false},
    {2, true, k(0.0f), k(0.0f), k(-177.0f), false},
    {4, true, k(47.0f), k(5.0f), k(75.0f), true},
    {4, true, p(object4_x), k(31.0f), k(41.0f), true},
    {3, true, k(0.0f), k(82.0f), k(0.0f), false},
    {3, true, k(0.0f), k(82.0f), k(-50.0f), false},
};

}  // namespace

namespace velquora::scene147 {

// Carries out one table action. The meaning of arg depends on the kind: a message address, a
// point, a sound number, an object index, a yaw, or the address of a float or camera block. A new
// kind needs a case here, since an unhandled one falls through and does nothing.
void act(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, const Action& a) {
    switch (a.kind) {
    case Action::Kind::message: return message(rdram, ctx, a.arg);
    case Action::Kind::walk: return walk(rdram, ctx, a.who, a.arg);
    case Action::Kind::move2: return move2(rdram, ctx, a.who, a.arg, a.param);
    case Action::Kind::turn: return turn(rdram, ctx, a.who, a.arg, a.param);
    case Action::Kind::place: return place(rdram, ctx, a.who, a.x, a.y, a.z);
    case Action::Kind::sound: return sound(rdram, ctx, a.arg);
    case Action::Kind::gesture: {
        // The action animation takes B's objects through the shared array; the scene task's come back after.
        const uint32_t b = actor(rdram, Actor::b);
        // Must come before the call, which is handed the shared objects array and would otherwise
        // work on the scene task's objects.
        collect_objects(rdram, ctx, b);
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s11::set_type_action_part_models, b, objects, a.arg);
        }
        collect_objects(rdram, ctx, t);
        return;
    }
    case Action::Kind::hide_object: {
        const uint32_t o = object(rdram, objects, a.arg);
        if (!missing(o)) store_u8(rdram, o + object_visible, 0);
        return;
    }
    // arg is the address of a float in this module, not the value itself, so it is relocated and
    // loaded first.
    case Action::Kind::request_word: return store_f32(rdram, t + scene::request_word, load_f32(rdram, own147(a.arg)));
    // Sets the starting angle from the table and puts the speed at 0, so no speed from an earlier
    // spin carries over.
    case Action::Kind::start_spin:
        store_f32(rdram, t + scene::spin_angle, load_f32(rdram, own147(a.arg)));
        return store_f32(rdram, t + scene::spin_speed, 0.0f);
    case Action::Kind::spawn_b_row: return spawn_b(rdram, ctx, a.x, a.y, a.z, 0.4f);
    case Action::Kind::cut_block: return cut_to_block(rdram, ctx, t, a.arg, a.param, 35.0f);
    case Action::Kind::face: {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_task_yaw, actor(rdram, a.who), a.arg);
        return;
    }
    case Action::Kind::lift_speed_zero: return store_f32(rdram, t + scene::lift_speed, 0.0f);
    // Lets a row's list of actions hold fewer entries than its array has room for.
    case Action::Kind::none: return;
    }
}

}  // namespace velquora::scene147

// scene147_start_scene(task, objects): eight set pieces (objects 0-6 modelled and placed), actors A and B,
// the third task, then the actors' placing state. Writes for objects not created are skipped.
ZEPHR_FUNC void func_802408F0_7D5850(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // All eight are created before the objects are collected, so the loop below can reach them by
    // index. The eighth, object 7, gets no model, flags or position here.
    for (int i = 0; i < 8; ++i) create_keyed_scenery(rdram, ctx, t, 0x80000C00);
    collect_objects(rdram, ctx, t);
    for (uint32_t i = 0; i < 7; ++i) {
        const SetPiece& s = set_pieces[i];
        const uint32_t o = object(rdram, objects, i);
        const uint32_t r = scenery_record(rdram, objects, i);
        // Skips only this object; the rest are still set up.
        if (missing(r)) continue;
        set_bank_entry(rdram, ctx, t, i, set_piece_bank, s.entry);
        // Adds 0x400 and keeps the flag bits already there, whereas the display word below is
        // replaced whole.
        or_u32(rdram, r, kind::flags, 0x400);
        store_u32(rdram, r + kind::display, 0x8017AF38 | module_display);
        // Copies four bytes, game_state +0xF32 to +0xF35, into the second colour, once, so later
        // changes there do not reach these objects.
        for (uint32_t b = 0; b < 4; ++b) store_u8(rdram, r + kind::colour_2 + b, load_u8(rdram, game_state + 0xF32 + b));
        if (s.placed) put_position(rdram, r, value(rdram, s.x), value(rdram, s.y), value(rdram, s.z));
        if (s.hidden) store_u8(rdram, o + object_visible, 0);
    }
    // Spawns type 41 for A and type 283 for B and keeps each result in its module word. The next
    // state asks both actors whether they accept requests, so they must be spawned before it is
    // installed.
    for (const auto& [word, type] : {std::pair{actor_a_word, 41u}, std::pair{actor_b_word, 283u}}) {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, own147(word), static_cast<uint32_t>(call_guest(rdram, ctx, s11::spawn_task_from_table_83300, type)));
    }
    {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, own147(third_task_word),
                  static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, t, own147(third_descriptor))));
    }
    install147(rdram, ctx, t, s147::scene147_place_actors_state_address);
}

// scene147_request_next_scene(): scene 75 (bytes +0x3A6/+0x3A7 = 15/2) when byte +0x34E is 0, else scene 194
ZEPHR_FUNC void func_80246730_7DB690(uint8_t* rdram, zephr_context* ctx) {
    // The scene number goes both into game_state +0x04 and into the mode request, so the two must
    // be changed together. The branches also differ in the request's last argument, 2 for scene 75
    // and 0 for scene 194.
    if (load_u8(rdram, game_state + 0x34E) == 0) {
        store_u8(rdram, game_state + 0x3A6, 15);
        store_u8(rdram, game_state + 0x3A7, 2);
        store_u16(rdram, game_state + 0x04, 75);
        request_mode(rdram, ctx, 15, 75, 1, 6, 2);
        return;
    }
    // Bytes +0x3A6 and +0x3A7 are left as they were on this path.
    store_u16(rdram, game_state + 0x04, 194);
    request_mode(rdram, ctx, 15, 194, 1, 6, 0);
}
