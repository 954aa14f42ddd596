// The rooms R1-R3: the walk-up object B spawn, the room sound, and the rooms'
// shared routine (set-up, wait, loop, return sequence, colour animation; the
// members are generated from handlers/room.tsv).
#include <cstdint>

#include "zephr/convert.h"

#include "scene38_access.h"
#include "velquora/section_038/families.h"

using namespace velquora::scene38;

namespace {

using Row = velquora::event_overlay::RoomRow;

constexpr uint32_t walkup_b_descriptor = 0x802585A4;
constexpr uint32_t scene_display = 0xC017AF90;  // section 11's 0x8017AF90, marked as a set-up record
// ORed into the relocated address of the module's display data. scene_display already carries the
// same bit: 0x8017AF90 | 0x40000000 = 0xC017AF90.
constexpr uint32_t module_display_bit = 0x40000000;
// Entries 0 to 3 go to the markers by index, entry 4 is the model they share and entry 5 is the
// task's collision data.
constexpr uint32_t marker_bank = 774;
constexpr uint32_t indicator_models = 760;
constexpr uint16_t room_sound = 393;
// The markers' colour 1, marker by marker (all rooms take them in this order).
constexpr uint8_t marker_colours[4][4] = {{250, 2, 79, 230}, {27, 250, 0, 230}, {61, 5, 254, 230}, {226, 254, 5, 230}};

void put_colour_bytes(uint8_t* rdram, uint32_t r, uint32_t offset, const uint8_t (&c)[4]) {
    put_colour(rdram, r, offset, c[0], c[1], c[2], c[3]);
}

// One object of the room: its bank entry, model, render bits and display word.
struct Piece {
    // Callers fill these by position and all six have the same type, so reordering them still
    // compiles but mixes up banks, entries and bits.
    uint32_t bank, entry, model_bank, model_entry, render, display;
};
// Sets up object i and returns its record, or 0 when i is past the created objects. A caller that
// stores through the result directly must test it with missing() first.
uint32_t dress(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t count, uint32_t i, const Piece& p) {
    if (i >= count) return 0;
    set_bank_entry(rdram, ctx, t, i, p.bank, p.entry);
    set_model(rdram, ctx, t, p.model_bank, p.model_entry, i);
    const uint32_t r = scenery_record(rdram, object_array, i);
    or_u32(rdram, r, kind::flags, p.render);
    if (!missing(r)) store_u32(rdram, r + kind::display, p.display);
    return r;
}

// Fixes the object order the other steps index by: 0 the gate, 1 the centre, then markers,
// walk-ups and triggers. With 4 markers and 2 walk-ups, the markers are 2 to 5, the walk-ups 6 and
// 7, and the triggers start at 8.
void init_step(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Row& row) {
    // Object 0 with the descriptor's own key, then the keyed objects in order.
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::create_object, t, scenery_descriptor);
    }
    // Each create overwrites count, so after the last one it bounds every index given to dress.
    uint32_t count = 0;
    const auto create = [&](uint32_t key) { count = build_keyed_scenery(rdram, ctx, t, key); };
    // The creation order must match the order in which i runs through the dress loops below, as
    // each key belongs to one kind of object.
    create(0x80000900);
    for (uint32_t k = 0; k < row.markers; ++k) create(0x80000600);
    for (uint32_t k = 0; k < row.walkups; ++k) create(0x80000C00);
    for (uint32_t k = 0; k < row.triggers; ++k) create(0x80000600);

    const uint32_t centre =
        dress(rdram, ctx, t, count, 1, {row.bank, 6, indicator_models, 10, 0x4000, here(row.centre_display) | module_display_bit});
    put_colour(rdram, centre, kind::colour_2, 0, 0, 255, 255);
    uint32_t i = 2;
    for (uint32_t k = 0; k < row.markers; ++k, ++i) {
        const uint32_t r =
            dress(rdram, ctx, t, count, i, {marker_bank, k, marker_bank, 4, 0x4100, here(row.marker_display) | module_display_bit});
        put_position(rdram, r, row.marker_x0 + row.marker_dx * static_cast<float>(k), row.marker_y, 0.0f);
        if (row.marker_yaw_written && !missing(r)) store_u16(rdram, r + kind::yaw, row.marker_yaw);
        // marker_colours has four rows, so row.markers must not exceed 4.
        put_colour_bytes(rdram, r, kind::colour_1, marker_colours[k]);
        put_colour(rdram, r, kind::colour_2, 0, 0, 255, 255);
    }
    for (uint32_t k = 0; k < row.walkups; ++k, ++i) {
        const uint32_t r = dress(rdram, ctx, t, count, i, {row.bank, 2 + k, indicator_models, 1, 0x400, scene_display});
        copy_scenery_colour(rdram, r);
    }
    for (uint32_t k = 0; k < row.triggers; ++k, ++i) {
        // The trigger's flag is read only here; animate_step refreshes the walk-ups' models but
        // not the triggers'.
        const uint32_t entry = flag_test(rdram, ctx, row.trigger_flag[k]) ? 1 : 0;
        const uint32_t r = dress(rdram, ctx, t, count, i, {row.bank, row.trigger_entry[k], indicator_models, entry, 0x400, scene_display});
        copy_scenery_colour(rdram, r);
    }
    for (uint32_t k = 0; k < row.walkups; ++k) {
        const auto& w = row.walkup[k];
        // Seven argument words need the larger frame: four travel in registers and the last three
        // on the guest stack.
        GuestFrame frame(ctx, 0x28);
        call_guest(rdram, ctx, velquora::section_38::spawn_walkup_object_b_task, value_of(rdram, w.x), w.y, w.z,
                   uint32_t{w.yaw}, uint32_t{w.bank}, uint32_t{w.entry}, uint32_t{w.done_flag});
    }

    // Counts the markers still to do. Only the number matters from here on, not which flags are
    // set.
    uint32_t left = 0;
    for (uint32_t k = 0; k < row.markers; ++k)
        if (!flag_test(rdram, ctx, row.done_flag[k])) ++left;
    // Kept on the task because back_step finds its marker from this byte instead of testing the
    // done flags again.
    store_u8(rdram, t + 0x92, static_cast<uint8_t>(left));
    store_u16(rdram, t + task::counter, 0);
    store_u16(rdram, t + 0x90, 0);
    const uint32_t objects = object_array;
    // Hides from the first marker upwards, whichever flags are set: with 4 markers and 3 left,
    // only object 2 is hidden.
    for (uint32_t k = 0; k < row.markers - left; ++k) set_shown(rdram, t, objects, 2 + k, 0);
    // With no marker left the task gets neither collision nor a gate position.
    if (left > 0) {
        or_u32(rdram, t, 0x2C, task::collidable);
        store_u32(rdram, t + task::collision_data, bank_entry(rdram, ctx, marker_bank, 5));
        // The gate moves by gate_dx for each marker left, so 3 left puts it at gate_x0 + 3 *
        // gate_dx. The same point and yaw go to the task and to object 0, which keeps the two
        // together.
        const Vec3 gate{row.gate_x0 + row.gate_dx * static_cast<float>(left), row.gate_y, 0.0f};
        store_u16(rdram, t + 0x84, 0);
        store_u16(rdram, t + 0x86, row.gate_yaw);
        store_u16(rdram, t + 0x88, 0);
        put_vec3(rdram, t + 0x78, gate);
        const uint32_t g = object_record(rdram, t, objects, 0);
        put_position(rdram, g, gate.x, gate.y, gate.z);
        if (!missing(g)) {
            store_u16(rdram, g + kind::tilt, 0);
            store_u16(rdram, g + kind::yaw, row.gate_yaw);
            store_u16(rdram, g + kind::yaw + 2, 0);
        }
    }
    // back_step opens its sequence on count 0 and wait_step counts its frames from 0, so the
    // counter must be clear before either is installed.
    store_u16(rdram, t + task::counter, 0);
    bool returned = false;
    for (uint32_t k = 0; k < row.returns && !returned; ++k) returned = flag_test(rdram, ctx, row.return_flag[k]);
    // With 4 markers and 3 left this is object 2, which back_step then fades out. The index counts
    // on at least one marker being done; with none done it would be 1, the centre.
    if (returned) set_shown(rdram, t, objects, 1 + row.markers - left, 1);  // the marker hidden last
    next(rdram, ctx, t, returned ? row.back : row.wait);
}

// On the third frame: the placed tasks of the triggered barriers are marked (bit 0x40 of byte +0x91).
void wait_step(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Row& row) {
    if (count_frame(rdram, t) < 2) return;
    for (uint32_t k = 0; k < row.marks; ++k) {
        if (!flag_test(rdram, ctx, row.mark_flag[k])) continue;
        uint32_t placed;
        {
            GuestFrame frame(ctx, 0x18);
            placed = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_game_state_list_entry, uint32_t{row.mark_slot[k]}));
        }
        if (missing(placed)) continue;  // an empty slot: nothing to mark
        // Only bit 0x40 is added; the byte's other bits are kept.
        store_u8(rdram, placed + 0x91, static_cast<uint8_t>(load_u8(rdram, placed + 0x91) | 0x40));
    }
    next(rdram, ctx, t, row.loop);
}

// Calls the room's animation handler through its relocated address, passing the task and object
// array as the handler's two arguments.
void animate_room(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, const Row& row) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(here(row.animate)), t, objects);
}

// Installs no next handler, so the room stays in this step.
void loop_step(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, const Row& row) {
    animate_room(rdram, ctx, t, objects, row);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, velquora::section_38::update_room_sound, row.sound[0], row.sound[1], row.sound[2]);
}

// Timeline by frame count: 0 takes over and sets the camera, 45 plays the sound and starts the
// fade, 150 requests the scene. Between them only the animation and the fade run.
void back_step(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, const Row& row) {
    const uint32_t c = count_frame(rdram, t);
    // Placed before the early returns so that the colours keep moving on every frame of the
    // sequence.
    animate_room(rdram, ctx, t, objects, row);
    if (c == 0) {
        request_take_over(rdram, ctx);
        const Vec3 eye{value_of(rdram, row.eye[0]), value_of(rdram, row.eye[1]), value_of(rdram, row.eye[2])};
        const Vec3 target{value_of(rdram, row.target[0]), value_of(rdram, row.target[1]), value_of(rdram, row.target[2])};
        camera_request(rdram, ctx, row.camera_tag, row.camera_number, t, 0, eye, target, 35.0f);
        return;
    }
    if (c >= 45) {
        if (c == 45) sound(rdram, ctx, 335);
        // The same index init_step used to show the marker again.
        const uint32_t r = object_record(rdram, t, objects, 1 + row.markers - load_u8(rdram, t + 0x92));
        // Stopping at 4 or less keeps the byte from wrapping below 0. From 255 it would take 63
        // steps, ending at 3 on count 107, well before the scene request.
        if (!missing(r) && load_u8(rdram, r + kind::alpha) > 4)
            store_u8(rdram, r + kind::alpha, static_cast<uint8_t>(load_u8(rdram, r + kind::alpha) - 4));
    }
    // An exact match, because the handler stays installed and the counter runs on; the request is
    // made once.
    if (c != 150) return;
    uint16_t bit = 0;
    // The first set return flag with a nonzero bit decides the entry; if there is none, 0 is
    // stored.
    for (uint32_t k = 0; k < row.returns && bit == 0; ++k)
        if (flag_test(rdram, ctx, row.return_flag[k])) bit = row.return_bit[k];
    store_u16(rdram, game_state + gs::scene_entry, bit);
    sound(rdram, ctx, 1628);
    store_u8(rdram, game_state + gs::mode_byte, 0);
    store_u16(rdram, game_state + gs::scene_id, row.scene);
    request_mode(rdram, ctx, 30, row.scene, 1, 1, 1);
}

// The centre's red byte +1 a frame, the markers' alternately +2 and -2; in R2 and R3 the walk-up indicators'
// model shows entry 1 until their walk-up object has been used.
void animate_step(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, const Row& row) {
    add_u8(rdram, object_record(rdram, t, objects, 1), kind::colour_2, 1);
    for (uint32_t k = 0; k < row.markers; ++k)
        add_u8(rdram, object_record(rdram, t, objects, 2 + k), kind::colour_2, k % 2 == 0 ? 2 : -2);
    for (uint32_t k = 0; k < row.walkups; ++k) {
        // Must follow init_step's order, with the walk-ups straight after the markers.
        const uint32_t i = 2 + row.markers + k;
        const uint32_t entry = flag_test(rdram, ctx, row.walkup[k].done_flag) ? 0 : 1;
        // set_model takes a bare index, so the bound that object_record applies elsewhere has to
        // be checked here.
        if (i < object_count(rdram, t)) set_model(rdram, ctx, t, indicator_models, entry, i);
    }
}

}  // namespace

// spawn_walkup_object_b_task(x, y, z, yaw, bank, entry, done flag): a variant-B walk-up task or 0
ZEPHR_FUNC void func_80241854_636B54(uint8_t* rdram, zephr_context* ctx) {
    // Reads the arguments and sets the return value itself. The 4 half-words are yaw, bank, entry
    // and done flag, stored at +0x9C, +0x9E, +0xA0 and +0xA2.
    spawn_walkup(rdram, ctx, walkup_b_descriptor, 4);
}

// update_room_sound(x, y, z): sound 393's direction from the camera's view and its loudness from the eye's distance
ZEPHR_FUNC void func_80241910_636C10(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0);
    const float y = arg_f32(ctx, 1);
    const float z = arg_word_f32(rdram, ctx, 2);
    const uint32_t c = camera_record(rdram);
    const uint32_t p = player_record(rdram);
    const Vec3 e = missing(c) ? Vec3{} : vec3_at(rdram, c + 0x30);
    const Vec3 target = missing(c) ? Vec3{} : vec3_at(rdram, c + 0x3C);
    const Vec3 at = missing(p) ? Vec3{} : vec3_at(rdram, p + kind::x);
    GuestFrame frame(ctx, 0x18);
    const uint32_t view = static_cast<uint32_t>(call_guest(rdram, ctx, s6::atan2_13bit, target.x - e.x, target.z - e.z));
    // The bearing runs from the player to the sound, while the distance below is measured from the
    // camera's eye.
    const uint32_t dir = static_cast<uint32_t>(call_guest(rdram, ctx, s6::atan2_13bit, x - at.x, z - at.z));
    // Angles have 8192 steps a turn and the mask wraps a negative difference: 100 - 300 becomes
    // 7992. A sound straight along the view gives 0, one a quarter turn off gives 127 or -127.
    const float side = call_guest_f32(rdram, ctx, s6::sin_13bit, (view - dir) & 0x1FFF);
    const int32_t v = zephr::trunc_to_s32(side * 127.0f);
    call_guest(rdram, ctx, s6::set_playing_sound_param, uint32_t{room_sound}, uint32_t{2},
               static_cast<int32_t>(static_cast<int16_t>(v)));
    const float dx = x - e.x, dy = y - e.y, dz = z - e.z;
    const float d = call_guest_f32(rdram, ctx, s6::sqrtf, dx * dx + dy * dy + dz * dz);
    // Distance 200 gives 0, 450 gives -64 and 75 gives 32. The value is not clamped here, so 1000
    // gives -204.
    const int32_t w = zephr::trunc_to_s32((d - 200.0f) / 250.0f * -64.0f);
    call_guest(rdram, ctx, s6::set_playing_sound_param, uint32_t{room_sound}, uint32_t{1},
               static_cast<int32_t>(static_cast<int16_t>(w)));
}

namespace velquora::event_overlay {

void room_step(uint8_t* rdram, zephr_context* ctx, const RoomRow& row) {
    // Both arguments are read before any step runs, since guest calls reuse the argument
    // registers. init_step takes no array argument and works on object_array.
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    switch (row.step) {
        case Row::Step::init: init_step(rdram, ctx, t, row); break;
        case Row::Step::wait: wait_step(rdram, ctx, t, row); break;
        case Row::Step::loop: loop_step(rdram, ctx, t, objects, row); break;
        case Row::Step::back: back_step(rdram, ctx, t, objects, row); break;
        case Row::Step::animate: animate_step(rdram, ctx, t, objects, row); break;
    }
}

}  // namespace velquora::event_overlay
