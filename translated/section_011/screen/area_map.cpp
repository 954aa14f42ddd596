// The area map: a task with five objects (the area's map model, the
// player's red marker and three white markers for the positions other code
// registers) and a camera of its own in a small window in the lower right.
// Each frame it decides whether the map may show, converts the player's and
// the registered positions into map coordinates, turns the picture with the
// camera's heading and places the map camera above the player.
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/patch2.h"
#include "velquora/section_011/area_map_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/task_objects.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace registry = velquora::section11::marker_registry;
namespace map = velquora::section11::map_state;
namespace tables = velquora::section11::map_tables;
namespace field = velquora::section11::map_fields;
namespace view = velquora::section11::orthographic_view;
namespace task_field = velquora::kernel::game_task;
namespace obj = velquora::kernel::game_object;
constexpr uint32_t state = gs::address;

// Object 0 is the map model, 1 the player's marker, and registry slot i uses object first_marker +
// i, so three slots fill objects 2 to 4. A change to the slot count has to change map_objects too.
constexpr uint32_t map_objects = 5, first_marker = 2;
// Byte offsets into an object's record. The rotation is three 16-bit angles from 0x10, so kind_yaw
// at 0x12 is its middle one. The update handler also uses the position and yaw offsets on the
// player's large record, so both record layouts must agree there.
constexpr uint32_t kind_position = 0x04, kind_rotation = 0x10, kind_yaw = 0x12, kind_scale = 0x18;
constexpr uint32_t kind_flags = 0x24, kind_display = 0x30, kind_colour = 0x48;
constexpr uint32_t draw_flag = 0x40000000, flag_bit_100 = 0x100;
constexpr uint32_t player_marker_bank = 1010, registry_marker_bank = 1011;
constexpr uint32_t camera_mode_map = 0x20;
// Angles count 8192 to a full turn, as the 0x1FFF masks below show. So -2048 is a quarter turn
// back and 6144 is three quarters of a turn.
constexpr int32_t up_angle = -2048, fixed_heading = 6144;
constexpr float camera_near = 10.0f, camera_far = 20.0f, eye_back = 1.0f, eye_height = 100.0f;

// Screen edges in pixels, stored into the view record as four 16-bit values in this order.
struct Window {
    uint16_t left, top, right, bottom;
};
// The three windows are square: 80, 120 and 160 pixels a side, in the order given.
constexpr Window window_normal{197, 143, 277, 223}, window_hires{482, 272, 602, 392}, window_expanded{394, 286, 554, 446};

using velquora::section11::task_object_at;
// Yields 0 for a missing object, so callers need only one missing() test on the result before they
// write through it.
uint32_t kind_of(const uint8_t* rdram, uint32_t object) { return missing(object) ? 0 : load_u32(rdram, object + obj::small_record); }
void set_visible(uint8_t* rdram, uint32_t object, uint8_t on) {
    if (!missing(object)) store_u8(rdram, object + obj::visible, on);
}
void set_vector(uint8_t* rdram, uint32_t at, float x, float y, float z) {
    store_f32(rdram, at, x);
    store_f32(rdram, at + 4, y);
    store_f32(rdram, at + 8, z);
}
void set_colour(uint8_t* rdram, uint32_t kind, uint8_t r, uint8_t gr, uint8_t b, uint8_t a) {
    store_u8(rdram, kind + kind_colour + 0, r);
    store_u8(rdram, kind + kind_colour + 1, gr);
    store_u8(rdram, kind + kind_colour + 2, b);
    store_u8(rdram, kind + kind_colour + 3, a);
}
bool hires(uint8_t* rdram, zephr_context* ctx) { return call_guest(rdram, ctx, s11::is_expanded_and_option_1) != 0; }
float sin13(uint8_t* rdram, zephr_context* ctx, int32_t a) { return call_guest_f32(rdram, ctx, s6::sin_13bit, a); }
float cos13(uint8_t* rdram, zephr_context* ctx, int32_t a) { return call_guest_f32(rdram, ctx, s6::cos_13bit, a); }
// Goes from the game state to the camera object and on to its large record, which holds the view.
// The result is 0 when there is no camera, and both callers check for that.
uint32_t map_camera_view(const uint8_t* rdram) {
    const uint32_t camera = load_u32(rdram, state + field::map_camera);
    return missing(camera) ? 0 : load_u32(rdram, camera + obj::large_record);
}

// The hidden marker objects 1..4: drawn with the map's display data at one scale, placed at the origin.
void set_up_marker(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t i, uint8_t green_blue, uint32_t bank) {
    const uint32_t object = task_object_at(rdram, task, i), kind = kind_of(rdram, object);
    if (missing(kind)) return;
    store_u8(rdram, object + obj::visible, 0);
    // The display data address carries draw_flag in the same word, so the two must be stored
    // together.
    store_u32(rdram, kind + kind_display, g::effect_step_display_data | draw_flag);
    store_u32(rdram, kind + kind_flags, load_u32(rdram, kind + kind_flags) | flag_bit_100);
    set_colour(rdram, kind, 255, green_blue, green_blue, 192);
    set_vector(rdram, kind + kind_position, 0.0f, 0.0f, 0.0f);
    for (uint32_t axis = 0; axis < 3; ++axis) store_u16(rdram, kind + kind_rotation + 2 * axis, 0);
    // One scale on all three axes, unlike the map model, which is scaled only in x and z.
    const float scale = load_f32(rdram, g::map_marker_scale);
    set_vector(rdram, kind + kind_scale, scale, scale, scale);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task, i, bank, 0u);
}

}  // namespace

// area_map_init_handler(task, objects): once side A's actor has started, the five map objects and
// the registry's initial slots; then the camera set-up.
ZEPHR_FUNC void func_8013D620_51CD30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t side_a = load_u32(rdram, state + field::side_a_task);
    // Returning without a new handler leaves this one installed, so the same test runs again on
    // the next call and nothing has been created yet.
    if (missing(side_a) || load_u8(rdram, side_a + field::actor_started) == 0) return;
    call_guest(rdram, ctx, s6::create_object, task, g::area_map_object_descriptor);
    call_guest(rdram, ctx, s6::create_object, task, g::area_map_object_descriptor);
    // One object per slot, made after the two for the model and the player. Copying the initial
    // slot overwrites whatever the registry held, so entries have to be added after this has run.
    for (uint32_t i = 0; i < registry::slots; ++i) {
        copy_guest_bytes(rdram, registry::slot(i), registry::initial, registry::slot_size);
        call_guest(rdram, ctx, s6::create_object, task, g::area_map_object_descriptor);
    }
    call_guest(rdram, ctx, s6::collect_task_objects, task);

    const uint32_t model = task_object_at(rdram, task, 0), kind = kind_of(rdram, model);
    if (!missing(kind)) {
        store_u8(rdram, model + obj::visible, 0);
        store_u32(rdram, kind + kind_display, g::effect_step_display_data | draw_flag);
        store_u32(rdram, kind + kind_flags, load_u32(rdram, kind + kind_flags) | flag_bit_100);
        set_colour(rdram, kind, 0, 255, 0, 64);
        // This scale has to match the world scale that the update handler picks by the same hires
        // test, or the markers would drift off the model. The expanded window without hires shares
        // the normal scale.
        const float m = load_f32(rdram, hires(rdram, ctx) ? g::map_model_scale_hires : g::map_model_scale);
        // Height stays at 1 because the update handler scales only x and z of a world position and
        // merely offsets y.
        set_vector(rdram, kind + kind_scale, m, 1.0f, m);
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry_by_type, task, 0u, 0u);
    }
    set_up_marker(rdram, ctx, task, 1, 0, player_marker_bank);
    for (uint32_t i = first_marker; i < map_objects; ++i) set_up_marker(rdram, ctx, task, i, 255, registry_marker_bank);
    // The handlers run as a chain: this set-up, the camera set-up, one waiting frame, then the
    // update handler, which stays installed.
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::area_map_camera_handler_address);
}

// area_map_camera_handler(task, objects): the map camera in its window, looking down at the origin.
ZEPHR_FUNC void func_8013DA10_51D120(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // The update handler keeps the last position when it finds no player, so the origin is what it
    // uses until a player first appears.
    set_vector(rdram, map::position, 0.0f, 0.0f, 0.0f);
    store_u16(rdram, map::yaw, 0);
    store_u16(rdram, map::heading, 0);
    call_guest(rdram, ctx, s11::start_camera_mode_task, camera_mode_map);
    Window w = window_normal;
    // Without expansion memory the small window stays. With it, the hires test chooses between the
    // other two.
    if (call_guest(rdram, ctx, s6::has_expansion_memory) != 0) w = hires(rdram, ctx) ? window_hires : window_expanded;
    const uint32_t record = map_camera_view(rdram);
    if (!missing(record)) {  // no camera object: nothing to place, the task goes on
        store_u16(rdram, record + view::window + 0, w.left);
        store_u16(rdram, record + view::window + 2, w.top);
        store_u16(rdram, record + view::window + 4, w.right);
        store_u16(rdram, record + view::window + 6, w.bottom);
        // Only a starting range: the update handler writes the area's own distances on each frame
        // that it shows the map with a camera present.
        store_f32(rdram, record + view::near_distance, camera_near);
        store_f32(rdram, record + view::far_distance, camera_far);
        set_vector(rdram, record + view::eye, -eye_back, -eye_height, 0.0f);
        set_vector(rdram, record + view::target, 0.0f, 0.0f, 0.0f);
        // A quarter turn back gives a sine of -1 and a cosine of 0, so up starts as (-1, 0, 0),
        // which is what the update handler computes for heading 0.
        const float up_x = sin13(rdram, ctx, up_angle), up_z = cos13(rdram, ctx, up_angle);
        set_vector(rdram, record + view::up, up_x, 0.0f, up_z);
    }
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::area_map_wait_handler_address);
}

// area_map_wait_handler(task, objects): one frame, then the map runs.
ZEPHR_FUNC void func_8013DC38_51D348(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, s6::set_task_handler, arg_u32(ctx, 0), s11::area_map_update_handler_address);
}

// area_map_update_handler(task, objects): every frame the map hidden, then shown while switched on
// and allowed, with the player's and the registered markers in map coordinates.
ZEPHR_FUNC void func_8013DC60_51D370(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // Cleared before any test, so every early return below leaves the map hidden and marked as not
    // shown.
    store_u8(rdram, state + field::shown, 0);
    // Hiding the registered markers here too makes a marker vanish on the next frame after its
    // entry is removed.
    for (uint32_t i = 0; i < map_objects; ++i) set_visible(rdram, task_object_at(rdram, task, i), 0);

    // These tests come before the button is read, so a press made while the map is barred does not
    // flip the switch.
    if (call_guest(rdram, ctx, s11::get_game_state_byte_3a0) != 0) return;
    if (call_guest(rdram, ctx, s6::tasks_paused) != 0) return;
    if ((load_u16(rdram, state + field::player_status) & field::status_hides_map) != 0) return;
    if (load_u16(rdram, state + field::field_request) != 0) return;
    const uint32_t fight = load_u32(rdram, state + field::fight_task);
    // A fight task alone does not hide the map; it must also have a child task.
    if (!missing(fight) && load_u32(rdram, fight + task_field::first_child) != 0) return;

    // The switch flips between 0 and 1 before the area is looked up, so it also changes in places
    // that have no map and takes effect on reaching one that has.
    if ((load_u16(rdram, state + field::pressed) & field::toggle_button) != 0 && load_u8(rdram, state + field::toggle_blocked) == 0)
        store_u8(rdram, state + field::switched_on, static_cast<uint8_t>((load_u8(rdram, state + field::switched_on) + 1) & 1));

    const uint32_t code = static_cast<uint32_t>(call_guest(rdram, ctx, s11::compute_area_number_code));
    // Both digits are stored one too high, so 0 can mean no map. Code 0x0406 gives tens 4 and
    // units 6, which is row 3, entry 5: area 35. Returning on 0 also keeps the table indexes below
    // from going negative.
    const uint32_t tens = (code >> 8) & 0xFF, units = code & 0xFF;
    if (tens == 0 || units == 0 || load_u8(rdram, state + field::switched_on) != 1) return;

    store_u8(rdram, state + field::shown, 1);
    set_visible(rdram, task_object_at(rdram, task, 0), 1);
    set_visible(rdram, task_object_at(rdram, task, 1), 1);

    const bool high = hires(rdram, ctx);
    const uint32_t offsets = tables::offsets + tables::offsets_row * (tens - 1) + tables::offsets_entry * (units - 1);
    const float ox = load_s16(rdram, offsets), oy = load_s16(rdram, offsets + 2), oz = load_s16(rdram, offsets + 4);
    const double scale = load_f64(rdram, high ? g::map_world_scale_hires : g::map_world_scale);
    // Radius and angle of the shift that moves the picture off the view's centre: 2944 is about
    // 129 degrees and 2560 is 112.5.
    const float radius = high ? 120.0f : 100.0f;
    const int32_t turn = high ? 2560 : 2944;
    // The offset is added in single precision and the scaling done in double. With an offset of
    // -200, a world position of 1000 becomes 800 times the scale.
    auto to_map = [&](float world, float offset) { return static_cast<float>(scale * static_cast<double>(world + offset)); };

    const uint32_t player_object = load_u32(rdram, state + field::player_object);
    const uint32_t player = missing(player_object) ? 0 : load_u32(rdram, player_object + obj::large_record);
    if (!missing(player)) {  // without a player the map keeps its last position
        store_f32(rdram, map::position, to_map(load_f32(rdram, player + kind_position), ox));
        const uint32_t side_a = load_u32(rdram, state + field::side_a_task);
        // While the vertical speed is not 0 the old height is kept, so the camera and the player's
        // marker do not bob up and down. With no side A task the height follows the player.
        if (missing(side_a) || load_f32(rdram, side_a + field::vertical_speed) == 0.0f)
            store_f32(rdram, map::position + 4, load_f32(rdram, player + kind_position + 4) + oy);
        store_f32(rdram, map::position + 8, to_map(load_f32(rdram, player + kind_position + 8), oz));
        store_u16(rdram, map::yaw, load_u16(rdram, player + kind_yaw));
    }

    if (load_u8(rdram, state + field::fixed_heading) == 1) {
        store_u16(rdram, map::heading, static_cast<uint16_t>(fixed_heading));
    } else {
        // The callee gets the address of map::heading, which is read back below, and an address
        // inside this frame, whose contents are not used here.
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, velquora::patch2::camera_update, map::heading, static_cast<uint32_t>(frame.at(0x18)));
    }
    const int32_t heading = load_u16(rdram, map::heading);
    // Wraps the sum into one turn: heading 6144 plus 2944 is 9088, which becomes 896.
    const int32_t h = (heading + turn) & 0x1FFF;
    // The shift turns with the heading just as the camera's up vector does, so it points the same
    // way on screen whatever the heading.
    const float shift_x = cos13(rdram, ctx, h) * radius, shift_z = sin13(rdram, ctx, h) * radius;
    const float mx = load_f32(rdram, map::position), my = load_f32(rdram, map::position + 4);
    const float mz = load_f32(rdram, map::position + 8);

    // The model gets the shift but not the player's position. The camera travels with the player
    // instead, so the model appears to slide beneath the marker.
    if (const uint32_t kind = kind_of(rdram, task_object_at(rdram, task, 0)); !missing(kind))
        set_vector(rdram, kind + kind_position, shift_x, 0.0f, shift_z);
    if (const uint32_t kind = kind_of(rdram, task_object_at(rdram, task, 1)); !missing(kind)) {
        // The camera aims at (mx, my, mz), so this marker always sits exactly the shift away from
        // the view's centre.
        set_vector(rdram, kind + kind_position, mx + shift_x, my, mz + shift_z);
        store_u16(rdram, kind + kind_yaw, load_u16(rdram, map::yaw));
    }
    for (uint32_t i = 0; i < registry::slots; ++i) {
        const uint32_t slot = registry::slot(i);
        if (load_u32(rdram, slot + registry::key) == 0) continue;
        const uint32_t object = task_object_at(rdram, task, first_marker + i), kind = kind_of(rdram, object);
        // The slot holds addresses, not values, so the marker follows its owner's coordinates each
        // frame. If one of them is missing, the marker stays hidden as set above.
        const uint32_t xa = load_u32(rdram, slot + registry::x_address), ya = load_u32(rdram, slot + registry::y_address);
        const uint32_t za = load_u32(rdram, slot + registry::z_address);
        if (missing(kind) || missing(xa) || missing(ya) || missing(za)) continue;
        set_visible(rdram, object, 1);
        // Converted as the player is, so a marker on the player's spot lands on the player's marker.
        const float x = load_f32(rdram, xa), y = load_f32(rdram, ya), z = load_f32(rdram, za);
        set_vector(rdram, kind + kind_position, to_map(x, ox) + shift_x, y + oy, to_map(z, oz) + shift_z);
    }

    const uint32_t record = map_camera_view(rdram);
    if (missing(record)) return;
    // The near and far distances are chosen by the tens digit alone, so areas in the same ten
    // share a pair unless replaced below.
    const uint32_t distances = tables::distances + tables::distances_entry * (tens - 1);
    float near_distance = load_s16(rdram, distances), far_distance = load_s16(rdram, distances + 2);
    set_vector(rdram, record + view::eye, mx - eye_back, my - eye_height, mz);
    set_vector(rdram, record + view::target, mx, my, mz);
    // Turning up against the heading rotates the picture. For the fixed heading, -2048 - 6144
    // wraps to 0, giving an up vector of x 0 and z 1.
    const int32_t up = (up_angle - heading) & 0x1FFF;
    // Only x and z are written; the camera handler has already set y to 0.
    store_f32(rdram, record + view::up, sin13(rdram, ctx, up));
    store_f32(rdram, record + view::up + 8, cos13(rdram, ctx, up));
    if (tens == 4 && units == 6) {  // area 35
        near_distance = 50.0f;
        far_distance = 150.0f;
    }
    if (tens == 4 && units == 8) {  // area 37
        near_distance = 30.0f;
        far_distance = 170.0f;
    }
    store_f32(rdram, record + view::near_distance, near_distance);
    store_f32(rdram, record + view::far_distance, far_distance);
}

// add_registry_entry(key, unused, &x, &y, &z) -> 1 in the first free slot, 0 when all three are taken
ZEPHR_FUNC void func_8013E570_51DC80(uint8_t* rdram, zephr_context* ctx) {
    for (uint32_t i = 0; i < registry::slots; ++i) {
        const uint32_t slot = registry::slot(i);
        // A key of 0 marks a free slot, so callers must pass a nonzero key. An existing key is not
        // looked for: adding it twice takes two slots and needs two removals.
        if (load_u32(rdram, slot + registry::key) != 0) continue;
        store_u32(rdram, slot + registry::key, arg_u32(ctx, 0));
        // The three addresses are read on every frame the map shows, so they must stay valid until
        // the entry is removed.
        store_u32(rdram, slot + registry::x_address, arg_u32(ctx, 2));
        store_u32(rdram, slot + registry::y_address, arg_u32(ctx, 3));
        store_u32(rdram, slot + registry::z_address, arg_word(rdram, ctx, 4));
        return return_s32(ctx, 1);
    }
    return_s32(ctx, 0);
}

// remove_registry_entry(key) -> 1 with the first slot holding the key cleared, else 0
ZEPHR_FUNC void func_8013E5C4_51DCD4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t key = arg_u32(ctx, 0);
    for (uint32_t i = 0; i < registry::slots; ++i) {
        const uint32_t slot = registry::slot(i);
        if (load_u32(rdram, slot + registry::key) != key) continue;
        // Zeroing the slot clears its key and so frees it. The other entries are not moved up, so
        // each keeps its own marker object.
        fill_guest_bytes(rdram, slot, 0, registry::slot_size);
        return return_s32(ctx, 1);
    }
    return_s32(ctx, 0);
}
