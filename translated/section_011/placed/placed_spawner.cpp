// The one-time build of a placed object: the spawn record's object type picks
// the object's sort key, render word, set-up, colours, model entry, scale and
// behaviour, or turns the task into a collision carrier or a placed actor;
// and the build of the flag-driven shuttle's object. R is the task's spawn
// record, K the 80-byte kind record of the task's object.
#include <array>

#include "placed_objects.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/placed_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace spawn = velquora::section11::placed_spawn;
namespace pt = velquora::section11::placed_task;
namespace kind = velquora::section11::placed_kind;
namespace marker = velquora::section11::marker_points;
namespace placed = velquora::section11::placed;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace obj = velquora::kernel::game_object;
namespace od = velquora::kernel::object_descriptor;
constexpr uint32_t state = gs::address;

// The type is the top byte of the word and 0x1A000000 is 26 << 24, so this limit is one past the
// last row of placed_types. The comparison with it keeps the table index in range, so a new type
// must raise both this value and the array's size.
constexpr uint32_t types_with_a_build = 0x1A000000;  // type words from here build nothing
constexpr uint32_t draw_flag = 0x40000000;           // set-up bit the draw code reads
constexpr uint32_t render_mode_19 = 0x13;
constexpr uint32_t task_of_type_3 = 0x1044;          // game_state word
constexpr uint16_t marker_resource = 0x73;
constexpr uint32_t marker_model = 0x03000210;
constexpr uint32_t fixed_model_entry = 4;
constexpr uint32_t spin_bytes_object_key = 0x80000600;
constexpr uint32_t shuttle_sort_key = 0x80000C00;
constexpr uint32_t shuttle_render_word = 0x400;
constexpr uint32_t actor_flags = 2, actor_side_kind = 4;
constexpr uint32_t handler_a = 0x18, handler_c = 0x20;  // task words

// Object and marker create their object from a local descriptor that carries the row's sort key;
// the two carriers use the shared descriptor as it stands. Nothing creates no object, and actor is
// the one build that leaves without installing the row's handler.
enum class Build : uint8_t { object, nothing, actor, marker, carrier, collidable_carrier };
// The or_ values add bits to the render word the kind record already holds, while mode_19 replaces
// the whole word.
enum class Render : uint8_t { keep, or_100, or_100_then_400, or_300, or_400, mode_19 };
// The colour layouts: A, L1, L2, L3, W, S, and L1 or W followed by S.
enum class Colours : uint8_t { none, alpha, plain, plain_pair, wide_pair, white, scene, plain_scene, white_scene };
enum class Entry : uint8_t { none, model_byte, type_0_byte, fixed };
// What follows the colours and the entry.
enum class Extra : uint8_t { none, spin_halfwords, spin_bytes, scale_byte, whole_scale };
// Render mode 19 through the set-up lookup: never, always, or when R+0x12 is 1.
enum class SceneColoured : uint8_t { no, always, by_switch };

// One row of the type table. Rows made by special_type leave the drawing fields at neutral values,
// because only build_object reads them.
struct PlacedType {
    Build build;
    // Read only for object and marker builds, where it goes into the descriptor before the object
    // is created.
    uint32_t sort_key;
    Render render;
    uint32_t setup;
    Colours colours;
    Entry entry;
    // True for types 0 and 25, whose model entry is bound before the render word and set-up are
    // written; for the other object rows it is bound after the colours.
    bool entry_before_setup;
    SceneColoured scene_coloured;
    Extra extra;
    // The handler installed once the build is done, even when the object could not be created.
    uint32_t next;
};

constexpr uint32_t flagged(uint32_t address) { return address | draw_flag; }

// Builds a row with the usual order (entry after set-up) and no scene-coloured drawing. Rows that
// differ are patched right after their assignment in the table.
constexpr PlacedType object_type(uint32_t sort_key, Render render, uint32_t setup, Colours colours, uint32_t next,
                                 Entry entry = Entry::model_byte, Extra extra = Extra::none) {
    return {Build::object, sort_key, render, setup, colours, entry, false, SceneColoured::no, extra, next};
}
// Leaves the sort key at 0, so a build that creates its object through the local descriptor has to
// set it afterwards, as type 8 does.
constexpr PlacedType special_type(Build build, uint32_t next) {
    return {build, 0, Render::keep, 0, Colours::none, Entry::none, false, SceneColoured::no, Extra::none, next};
}

constexpr uint32_t idle = s11::placed_object_idle_address;
constexpr uint32_t spin = s11::placed_object_spin_address;
constexpr uint32_t pulse = s11::placed_object_pulse_alpha_address;

// The index is the type number. The array starts zeroed, and a zeroed row would read as
// Build::object with set-up 0 and handler 0, so each index needs an assignment.
const std::array<PlacedType, 26> placed_types = [] {
    std::array<PlacedType, 26> t{};
    t[0] = object_type(0x80000C00, Render::keep, g::render_setup_1, Colours::none, idle, Entry::type_0_byte);
    t[0].entry_before_setup = true;
    t[1] = object_type(0x80000B00, Render::keep, flagged(g::placed_setup_B0F8), Colours::none, idle);
    t[2] = object_type(0x80000A00, Render::or_100_then_400, flagged(g::placed_setup_B710), Colours::plain_scene, idle);
    t[3] = object_type(0x80000400, Render::or_100_then_400, flagged(g::placed_setup_B668), Colours::plain_scene, idle);
    t[4] = object_type(0x80000A00, Render::mode_19, flagged(g::placed_setup_B148), Colours::scene, idle);
    t[5] = object_type(0x80000C00, Render::keep, g::render_setup_1, Colours::none, spin, Entry::model_byte,
                       Extra::spin_halfwords);
    // The plain set-up given above is stored first and is replaced only when the spawn record's
    // switch byte is 1.
    t[5].scene_coloured = SceneColoured::by_switch;
    // The handler 0 is never installed, since the actor case returns before the final
    // set_task_handler call.
    t[6] = special_type(Build::actor, 0);
    t[7] = object_type(0x80000C00, Render::keep, g::render_setup_1, Colours::none, idle, Entry::model_byte,
                       Extra::scale_byte);
    t[7].scene_coloured = SceneColoured::by_switch;
    t[8] = special_type(Build::marker, s11::placed_object_track_marker_address);
    // A marker goes through the same descriptor path as an object, so it needs a real sort key
    // here.
    t[8].sort_key = 0x80000C00;
    t[9] = special_type(Build::carrier, s11::placed_collider_by_flag_address);
    t[10] = object_type(0x80000400, Render::or_100, flagged(g::placed_setup_B5A8), Colours::plain, spin,
                        Entry::model_byte, Extra::spin_bytes);
    t[11] = special_type(Build::collidable_carrier, idle);
    t[12] = object_type(0x80000A00, Render::mode_19, flagged(g::placed_setup_B1A0), Colours::scene, idle);
    t[13] = object_type(0x80000A00, Render::or_100_then_400, flagged(g::placed_setup_B6C0), Colours::plain_scene, idle);
    t[14] = object_type(0x80000C00, Render::keep, g::render_setup_1, Colours::none,
                        s11::placed_object_wait_mode_on_address, Entry::fixed, Extra::whole_scale);
    // Because this is unconditional, render_setup_1 is overwritten on each build of type 14 by the
    // set-up that the lookup returns.
    t[14].scene_coloured = SceneColoured::always;
    // Ends up like a type beyond the table: no object, and the idle handler.
    t[15] = special_type(Build::nothing, idle);
    t[16] = object_type(0x80000400, Render::or_300, flagged(g::placed_setup_AAB8), Colours::plain_pair, idle);
    t[17] = object_type(0x80000400, Render::or_100, flagged(g::placed_setup_AB18), Colours::alpha, idle);
    t[18] = object_type(0x80000400, Render::or_100, flagged(g::placed_setup_AB68), Colours::alpha, idle);
    t[19] = special_type(Build::collidable_carrier, s11::placed_collider_by_state_address);
    t[20] = object_type(0x80000400, Render::or_100, flagged(g::placed_setup_ABB8), Colours::white, pulse);
    t[21] = object_type(0x80000A00, Render::or_100_then_400, flagged(g::placed_setup_B710), Colours::white_scene, pulse);
    t[22] = object_type(0x80000400, Render::or_300, flagged(g::placed_setup_AAB8), Colours::plain_pair,
                        s11::placed_object_ramp_height_address);
    t[23] = object_type(0x80000500, Render::or_300, flagged(g::placed_setup_AAB8), Colours::wide_pair, pulse);
    t[24] = object_type(0x80000600, Render::or_300, flagged(g::placed_setup_AAB8), Colours::plain_pair,
                        s11::placed_object_turn_by_period_address);
    t[25] = object_type(0x80000C00, Render::or_400, g::scene_color_display_data, Colours::scene, idle);
    t[25].entry_before_setup = true;
    return t;
}();

uint32_t spawn_record_of(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + pt::spawn_record); }

// Read, change and write back, so bits already set in the word survive.
void or_word(uint8_t* rdram, uint32_t address, uint32_t bits) {
    store_u32(rdram, address, load_u32(rdram, address) | bits);
}

// Adds to or replaces the render word according to the row. For example, a word holding 0x1
// becomes 0x101 and then 0x501 under or_100_then_400, but exactly 0x13 under mode_19.
void apply_render(uint8_t* rdram, uint32_t k, Render render) {
    const uint32_t word = k + kind::render_word;
    switch (render) {
    case Render::keep: break;
    case Render::or_100: or_word(rdram, word, 0x100); break;
    case Render::or_100_then_400:
        or_word(rdram, word, 0x100);
        or_word(rdram, word, 0x400);
        break;
    case Render::or_300: or_word(rdram, word, 0x300); break;
    case Render::or_400: or_word(rdram, word, 0x400); break;
    case Render::mode_19: store_u32(rdram, word, render_mode_19); break;
    }
}

// Colour 1 = (r, g, b at `rgb`, alpha R+0x12).
void colour_1_from(uint8_t* rdram, uint32_t k, uint32_t r, uint32_t rgb) {
    copy_guest_bytes(rdram, k + kind::colour_1, r + rgb, 3);
    store_u8(rdram, k + kind::colour_1_alpha, load_u8(rdram, r + spawn::colour_alpha));
}
void scene_colour_into_colour_2(uint8_t* rdram, uint32_t k) {
    // All four bytes are copied here, whereas the pair layouts write only three bytes of colour 2
    // and leave its fourth as it was.
    copy_guest_bytes(rdram, k + kind::colour_2, state + gs::scene_colour, 4);
}

void apply_colours(uint8_t* rdram, uint32_t k, uint32_t r, Colours colours) {
    switch (colours) {
    case Colours::none: break;
    // Only the alpha changes; the red, green and blue of colour 1 keep what the record already
    // holds.
    case Colours::alpha: store_u8(rdram, k + kind::colour_1_alpha, load_u8(rdram, r + spawn::colour_alpha)); break;
    case Colours::plain: colour_1_from(rdram, k, r, spawn::colour_1); break;
    case Colours::plain_pair:
        colour_1_from(rdram, k, r, spawn::colour_1);
        copy_guest_bytes(rdram, k + kind::colour_2, r + spawn::colour_2, 3);
        break;
    case Colours::wide_pair:
        // The wide layout takes its red, green and blue from other offsets in the spawn record,
        // but colour_1_from still reads the alpha from the same byte as the other layouts.
        colour_1_from(rdram, k, r, spawn::wide_colour_1);
        copy_guest_bytes(rdram, k + kind::colour_2, r + spawn::wide_colour_2, 3);
        break;
    case Colours::white:
        fill_guest_bytes(rdram, k + kind::colour_1, 255, 3);
        store_u8(rdram, k + kind::colour_1_alpha, load_u8(rdram, r + spawn::colour_alpha));
        break;
    case Colours::scene: scene_colour_into_colour_2(rdram, k); break;
    case Colours::plain_scene:
        colour_1_from(rdram, k, r, spawn::colour_1);
        scene_colour_into_colour_2(rdram, k);
        break;
    case Colours::white_scene:
        // Recurses one level to reuse the white layout, then adds the scene colour, which touches
        // colour 2 only.
        apply_colours(rdram, k, r, Colours::white);
        scene_colour_into_colour_2(rdram, k);
        break;
    }
}

// Turns the row's choice into an entry number and binds it to the task's object 0. Entry::none
// returns before the call, so no entry is bound.
void bind_model_entry(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t r, Entry entry) {
    uint32_t number = 0;
    switch (entry) {
    case Entry::none: return;
    case Entry::model_byte: number = load_u8(rdram, r + spawn::model_entry); break;
    case Entry::type_0_byte: number = load_u8(rdram, r + spawn::model_entry_alt); break;
    case Entry::fixed: number = fixed_model_entry; break;
    }
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry_by_type, task, 0u, number);
}

// The scale into z first, then copied to y and x.
void set_scale(uint8_t* rdram, uint32_t k, float scale) {
    store_f32(rdram, k + kind::scale + 8, scale);
    store_u32(rdram, k + kind::scale + 4, load_u32(rdram, k + kind::scale + 8));
    store_u32(rdram, k + kind::scale + 0, load_u32(rdram, k + kind::scale + 8));
}

// The steps arrive as signed values, already sign-extended from halfwords or bytes, and are stored
// as 32-bit words in two's complement: a step of -2 becomes 0xFFFFFFFE, so a negative step keeps
// its sign.
void set_spin_steps(uint8_t* rdram, uint32_t task, const std::array<int32_t, 3>& steps) {
    for (uint32_t axis = 0; axis < 3; ++axis)
        store_u32(rdram, task + pt::spin_steps + 4 * axis, static_cast<uint32_t>(steps[axis]));
}

void apply_extra(uint8_t* rdram, uint32_t task, uint32_t object, uint32_t k, uint32_t r, Extra extra) {
    switch (extra) {
    case Extra::none: break;
    case Extra::spin_halfwords:
        set_spin_steps(rdram, task,
                       {load_s16(rdram, r + spawn::spin_halfwords), load_s16(rdram, r + spawn::spin_halfwords + 2),
                        load_s16(rdram, r + spawn::spin_halfwords + 4)});
        set_scale(rdram, k, 1.0f);
        break;
    case Extra::spin_bytes:
        // The object was created under the row's key, 0x80000400, and from here its key field
        // reads 0x80000600. The shuttle's builder below goes through set_object_sort_key instead.
        store_u32(rdram, object + obj::key, spin_bytes_object_key);  // the field only: no re-sorting
        set_spin_steps(rdram, task,
                       {load_s8(rdram, r + spawn::spin_bytes), load_s8(rdram, r + spawn::spin_bytes + 1),
                        load_s8(rdram, r + spawn::spin_bytes + 2)});
        set_scale(rdram, k, 1.0f);
        break;
    case Extra::scale_byte: {
        const uint8_t percent = load_u8(rdram, r + spawn::scale_percent);
        // Zero stands for full size, not for an invisible object. Otherwise the byte is a
        // percentage: 150 gives 1.5, and the largest value, 255, gives 2.55.
        set_scale(rdram, k, percent == 0 ? 1.0f : static_cast<float>(static_cast<double>(percent) / 100.0));
        break;
    }
    case Extra::whole_scale: set_scale(rdram, k, 1.0f); break;
    }
}

// Render mode 19 with the set-up its lookup gives, and the scene colour.
void draw_scene_coloured(uint8_t* rdram, zephr_context* ctx, uint32_t object, uint32_t k) {
    // Replaces the render word and set-up that build_object has just stored, so it must run after
    // those stores. The word is written before the lookup, which is handed the object and so can
    // see the new mode.
    store_u32(rdram, k + kind::render_word, render_mode_19);
    store_u32(rdram, k + kind::setup, static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_object_render_setup, object)));
    scene_colour_into_colour_2(rdram, k);
}

void build_object(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t r, const PlacedType& row,
                  uint32_t object) {
    const uint32_t k = placed::small_kind_of(rdram, object);
    if (missing(k)) return;  // a failed creation: no object steps, the handler still follows
    // Placement comes before the type's own steps, so whatever they write to the kind record
    // afterwards is what stands.
    call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, task, 0u);
    if (row.entry_before_setup) bind_model_entry(rdram, ctx, task, r, row.entry);
    apply_render(rdram, k, row.render);
    store_u32(rdram, k + kind::setup, row.setup);
    // Types 5 and 7 need a switch byte of exactly 1; with 0 or 2 they keep the row's render word
    // and set-up.
    const bool switched = row.scene_coloured == SceneColoured::always ||
                          (row.scene_coloured == SceneColoured::by_switch &&
                           load_u8(rdram, r + spawn::render_switch) == 1);
    if (switched) draw_scene_coloured(rdram, ctx, object, k);
    // The rows that can be switched use Colours::none, so this leaves the scene colour written by
    // draw_scene_coloured in place.
    apply_colours(rdram, k, r, row.colours);
    if (!row.entry_before_setup) bind_model_entry(rdram, ctx, task, r, row.entry);
    apply_extra(rdram, task, object, k, r, row.extra);
}

// The marker object: point R+0x11 of the state record, in whole units.
void build_marker(uint8_t* rdram, uint32_t r, uint32_t object) {
    // Unlike the other objects, the marker is not placed from its spawn record; its position comes
    // from the three coordinate arrays in the state record.
    const uint32_t k = placed::small_kind_of(rdram, object);
    if (missing(k)) return;
    store_u16(rdram, k + kind::resource, marker_resource);
    store_u32(rdram, k + kind::model, marker_model);
    const uint32_t i = load_u8(rdram, r + spawn::marker_index);
    // Each coordinate is a signed halfword in an array of its own, hence the step of 2: index 3
    // reads 6 bytes into the x, y and z arrays. A stored -120 becomes -120.0 with no further
    // scaling.
    store_f32(rdram, k + kind::x, static_cast<float>(load_s16(rdram, state + marker::x + 2 * i)));
    store_f32(rdram, k + kind::y, static_cast<float>(load_s16(rdram, state + marker::y + 2 * i)));
    store_f32(rdram, k + kind::z, static_cast<float>(load_s16(rdram, state + marker::z + 2 * i)));
    // The scale is moved as a raw word, so the three axes receive exactly the bits of the global
    // float.
    const uint32_t scale = load_u32(rdram, g::placed_marker_scale);
    for (uint32_t axis = 0; axis < 3; ++axis) store_u32(rdram, k + kind::scale + 4 * axis, scale);
}

// A collision carrier: collision data from entry R+0x11 of the task's bank,
// at the object's place.
void build_carrier(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t r, bool collidable) {
    // The shared descriptor is used unchanged, so the row's sort key plays no part for carriers.
    const uint32_t object = placed::create_task_object(rdram, ctx, task, g::object_b_descriptor);
    const uint32_t k = placed::small_kind_of(rdram, object);
    // Without an object no collision data is bound and the collidable bit is not set, yet the
    // caller still installs the type's handler.
    if (missing(k)) return;
    call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, task, 0u);
    // The byte that gives most object types their model entry selects the collision entry here.
    placed::bind_collision_entry(rdram, ctx, task, load_u8(rdram, r + spawn::model_entry));
    // Types 11 and 19 set the bit during the build; type 9 leaves the work flags as they are.
    if (collidable) or_word(rdram, task + pt::work_flags, pt::collidable);
    // The pose is read from the kind record, so this has to follow the placement call; copied
    // earlier, it would hold the position and yaw from before placement.
    placed::copy_collision_pose(rdram, task, k);
}

void build_actor(uint8_t* rdram, zephr_context* ctx, const GuestFrame& frame, uint32_t task, uint32_t r) {
    // The task's handlers are stored before the creation call, so they are already in place when
    // it runs.
    store_u32(rdram, task + handler_a, s11::actor_think_handler_address);
    store_u32(rdram, task + handler_c, s11::actor_motion_handler_address);
    store_u32(rdram, task + pt::retire_handler, s11::retire_actor_task_handler_address);
    // The call takes more arguments than the four that go in registers, so the animate handler is
    // passed on the guest stack. The slot belongs to the caller's frame, which must stay open
    // until the call returns.
    frame.set_stack_argument(rdram, first_stack_argument, s11::placed_actor_animate_address);
    call_guest(rdram, ctx, s11::create_actor_task_default, task, uint32_t{load_u16(rdram, r + spawn::actor_type)},
               actor_flags, actor_side_kind);
}

}  // namespace

// spawn_placed_object(task, objects): builds the placed object its type asks
// for, once, and installs the type's behaviour (a placed actor gets its own).
ZEPHR_FUNC void func_80133B00_513210(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x30);
    const uint32_t descriptor = frame.at(0x18);  // the local copy with the type's sort key
    call_guest(rdram, ctx, s6::set_task_pausable, task);
    // The key is patched for each type, so the work is done on a copy; the shared descriptor also
    // serves the carriers and the shuttle and must keep its own key.
    copy_guest_bytes(rdram, descriptor, g::object_b_descriptor, od::size);

    const uint32_t r = spawn_record_of(rdram, task);
    const uint32_t word = load_u32(rdram, r + spawn::type_word);
    // Stays in force for types beyond the table, which get this handler and nothing else.
    uint32_t next = idle;
    if (word < types_with_a_build) {
        // The top byte selects the row: 0x05000000 gives row 5, and the largest word accepted,
        // 0x19FFFFFF, gives row 25. The lower 24 bits do not affect the choice.
        const PlacedType& row = placed_types[word >> 24];
        next = row.next;
        switch (row.build) {
        case Build::nothing: break;
        // Returns at once, because falling through would call set_task_handler with the row's 0
        // after the actor's own handlers were set.
        case Build::actor: build_actor(rdram, ctx, frame, task, r); return;
        case Build::carrier:
        case Build::collidable_carrier:
            build_carrier(rdram, ctx, task, r, row.build == Build::collidable_carrier);
            break;
        case Build::marker:
        case Build::object: {
            // Recorded before the creation, so the state word names this task even if its object
            // cannot be made.
            if (word >> 24 == 3) store_u32(rdram, state + task_of_type_3, task);
            // Must precede create_task_object, which builds the object from this copy.
            store_u32(rdram, descriptor + od::key, row.sort_key);
            const uint32_t object = placed::create_task_object(rdram, ctx, task, descriptor);
            if (row.build == Build::marker) build_marker(rdram, r, object);
            else build_object(rdram, ctx, task, r, row, object);
            break;
        }
        }
    }
    // Reached with or without an object, so a failed creation is not retried here and the task
    // moves on to its behaviour.
    call_guest(rdram, ctx, s6::set_task_handler, task, next);
}

// spawn_single_placed_object(task, objects): the shuttle's object, tinted with
// the scene colour; its model is the entry that byte R+0x10 names.
ZEPHR_FUNC void func_80136E10_516520(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t object = placed::create_task_object(rdram, ctx, task, g::object_b_descriptor);
    const uint32_t k = placed::small_kind_of(rdram, object);
    if (!missing(k)) {
        call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, task, 0u);
        // The object is made from the unpatched shared descriptor, so its sort key is set
        // afterwards through the call.
        call_guest(rdram, ctx, s6::set_object_sort_key, object, shuttle_sort_key);
        store_u32(rdram, k + kind::setup, g::scene_color_display_data);
        // A plain store, which drops any earlier bits; type 25 uses the same display data but ORs
        // 0x400 into the word.
        store_u32(rdram, k + kind::render_word, shuttle_render_word);
        scene_colour_into_colour_2(rdram, k);
        // For the shuttle the byte called type is a model entry number and is not looked up in
        // placed_types.
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry_by_type, task, 0u,
                   uint32_t{load_u8(rdram, spawn_record_of(rdram, task) + spawn::type)});
        set_scale(rdram, k, 1.0f);
    }
    // Installed even without an object: the wait handler uses only the spawn record and the
    // countdown, and the move handlers skip the position change when there is no kind record.
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::shuttle_wait_set_handler_address);
}
