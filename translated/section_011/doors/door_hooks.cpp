// The doors' passage hooks: the sliding and lifting families that open the
// leaves, start the walk through the opening, start the door camera, end the
// walk and close again; the coordinated four-leaf door and the start hook
// that arms it; and the starter of the overlay-14 walk (action 2).
#include <cstdint>

#include "door_access.h"

using namespace velquora::guest;
using namespace velquora::section11::doors;
using namespace velquora::section11::doors::access;

namespace {

namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace ds = door_state;
namespace dt = door_task;
namespace ty = door_type;
namespace sp = door_spawn;
namespace ab = action_block;
namespace object = velquora::kernel::game_object;

// How a family moves its leaves and what its open state waits for.
enum class Leaves { first_slides, first_lifts, pair_slides, three_lift };
// Chooses how passage_hook's open state ends: two kinds wait until action_id reads 0, the third
// until the action result is 4. action_only also leaves out the frame count, and with it the call
// that starts the door camera.
enum class OpenWait { action_with_camera, action_only, result_4_with_camera };

// The single-leaf kinds ignore the index and use the door's first model; the others index the
// object list, four bytes per entry. The result is 0 when there is no such object, so callers must
// test it with missing before they use it.
uint32_t leaf_record(const uint8_t* rdram, uint32_t door, uint32_t objects, int leaf, Leaves kind) {
    if (kind == Leaves::first_slides || kind == Leaves::first_lifts) return first_model(rdram, door);
    const uint32_t obj = load_u32(rdram, objects + 4 * static_cast<uint32_t>(leaf));
    return missing(obj) ? 0 : load_u32(rdram, obj + object::small_record);
}

// x += dir * cos * s, z -= dir * sin * s (products in double).
void slide(uint8_t* rdram, uint32_t kind, float c, float s, float speed, double dir) {
    if (missing(kind)) return;  // a leaf that was never made
    // Moves the leaf along the line set by the yaw: at yaw 0 the cosine is 1 and only x changes,
    // at a quarter turn the sine is 1 and only z changes, with the sign reversed.
    store_f32(rdram, kind + 0x04,
              static_cast<float>(static_cast<double>(load_f32(rdram, kind + 0x04)) + dir * static_cast<double>(c) * static_cast<double>(speed)));
    store_f32(rdram, kind + 0x0C,
              static_cast<float>(static_cast<double>(load_f32(rdram, kind + 0x0C)) - dir * static_cast<double>(s) * static_cast<double>(speed)));
}
void lift(uint8_t* rdram, uint32_t kind, double step) {
    if (missing(kind)) return;
    store_f32(rdram, kind + 0x08, static_cast<float>(static_cast<double>(load_f32(rdram, kind + 0x08)) + step));
}

// One frame of the leaves' motion; dir 1 opens, -1 closes.
void move_leaves(uint8_t* rdram, zephr_context* ctx, uint32_t door, uint32_t objects, Leaves kind, double dir) {
    const float speed = load_f32(rdram, type_record(rdram, door) + ty::slide_speed);
    const uint32_t first = first_model(rdram, door);
    // One yaw, the first model's, serves both leaves of a pair, so they move on parallel lines and
    // part only through the opposite signs of dir.
    const int32_t yaw = missing(first) ? 0 : load_s16(rdram, first + 0x12);
    switch (kind) {
        case Leaves::first_slides:
        case Leaves::pair_slides: {
            const float c = cos13(rdram, ctx, yaw), s = sin13(rdram, ctx, yaw);
            slide(rdram, leaf_record(rdram, door, objects, 0, kind), c, s, speed, dir);
            if (kind == Leaves::pair_slides) slide(rdram, leaf_record(rdram, door, objects, 1, kind), c, s, speed, -dir);
            break;
        }
        case Leaves::first_lifts: lift(rdram, first, dir * static_cast<double>(speed)); break;
        case Leaves::three_lift:
            // Leaf i moves (i + 1) / 3 of the speed per frame: at speed 3 the leaves go 1, 2 and 3
            // units. They start and stop together, and only the third covers the full distance
            // that the counter measures.
            for (int i = 0; i < 3; ++i)
                lift(rdram, leaf_record(rdram, door, objects, i, kind), dir * (i + 1) * static_cast<double>(speed) / 3.0);
            break;
    }
}

// The leaves back at the spawn point.
void snap_shut(uint8_t* rdram, uint32_t door, uint32_t objects, Leaves kind) {
    // Only the axes the kind moves are written: y for lifting leaves, x and z for sliding ones.
    // This takes out the rounding left by many small steps, and it is the whole closing movement
    // for a door without slides_back.
    const float x = static_cast<float>(spawn_tenth(rdram, door, sp::x));
    const float y = static_cast<float>(spawn_tenth(rdram, door, sp::y));
    const float z = static_cast<float>(spawn_tenth(rdram, door, sp::z));
    const int leaves = kind == Leaves::pair_slides ? 2 : kind == Leaves::three_lift ? 3 : 1;
    for (int i = 0; i < leaves; ++i) {
        const uint32_t leaf = leaf_record(rdram, door, objects, i, kind);
        if (missing(leaf)) continue;
        if (kind == Leaves::first_lifts || kind == Leaves::three_lift) {
            store_f32(rdram, leaf + 0x08, y);
        } else {
            store_f32(rdram, leaf + 0x04, x);
            store_f32(rdram, leaf + 0x0C, z);
        }
    }
}

// One float with two uses: in states 1 and 3 it adds up the distance moved, in state 2 it can
// count frames. It has to go back to 0 between states, or the next one begins part way.
float counter(const uint8_t* rdram, uint32_t door) { return load_f32(rdram, door + dt::hook_counter); }
void set_counter(uint8_t* rdram, uint32_t door, float v) { store_f32(rdram, door + dt::hook_counter, v); }
// The callers test after adding the step, so the last step may pass the width: at width 10 and
// speed 3 the counter reads 3, 6, 9, 12 and the fourth frame ends the movement.
bool slid_full_width(const uint8_t* rdram, uint32_t door) { return type_f(rdram, door, ty::width) <= counter(rdram, door); }

int32_t start_walk(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::start_overlay14_action_2, load_f32(rdram, state(ds::walk_point)),
                      load_f32(rdram, state(ds::walk_point) + 8));
}

// Runs as a state machine on passage_state: 1 opens, 2 waits for the walk to end, 3 closes.
// door_run_passage calls again as long as the result is 1 and finishes the passage on 0. Any other
// state moves nothing and returns 1.
int32_t passage_hook(uint8_t* rdram, zephr_context* ctx, Leaves kind, OpenWait wait) {
    const uint32_t door = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const float speed = load_f32(rdram, type_record(rdram, door) + ty::slide_speed);
    switch (load_u8(rdram, door + dt::passage_state)) {
        case 1:
            move_leaves(rdram, ctx, door, objects, kind, 1.0);
            set_counter(rdram, door, counter(rdram, door) + speed);
            // The walk is asked for only once the width is reached, and a refused start leaves the
            // state at 1, so the next frame tries again.
            if (slid_full_width(rdram, door) && start_walk(rdram, ctx) != 0) {
                store_u8(rdram, door + dt::passage_state, 2);
                set_counter(rdram, door, 0.0f);
            }
            return 1;
        case 2: {
            if (wait != OpenWait::action_only) {
                // The old count is compared, so the camera starts in the sixth frame of this
                // state, when c is 5. Whole numbers this small are exact in float, so the equality
                // test hits once; a walk that ends sooner leaves the state before that.
                const float c = counter(rdram, door);
                set_counter(rdram, door, c + 1.0f);
                if (c == 5.0f) {
                    GuestFrame frame(ctx, 0x18);
                    call_guest(rdram, ctx, s11::door_camera_start, door);
                }
            }
            if (wait == OpenWait::result_4_with_camera) {
                if (overlay14(rdram, ctx, s14::take_overlay14_action_result_address) != 4) return 1;
            } else if (action_id(rdram, ctx) != 0) {
                return 1;
            }
            start_action(rdram, ctx, 1, 0);
            // With this flag the leaves travel back over several frames in state 3, counted from 0
            // again; without it they jump to the spawn point and the passage ends in this same
            // frame.
            if (load_u8(rdram, door + dt::flags) & dt::slides_back) {
                store_u8(rdram, door + dt::passage_state, 3);
                set_counter(rdram, door, 0.0f);
                return 1;
            }
            snap_shut(rdram, door, objects, kind);
            return 0;
        }
        case 3:
            move_leaves(rdram, ctx, door, objects, kind, -1.0);
            set_counter(rdram, door, counter(rdram, door) + speed);
            if (!slid_full_width(rdram, door)) return 1;
            snap_shut(rdram, door, objects, kind);
            return 0;
        default: return 1;
    }
}

void play_door_sound(uint8_t* rdram, zephr_context* ctx, uint32_t door) {
    const uint16_t sound = load_u16(rdram, type_record(rdram, door) + ty::sound);
    if (sound == 0) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, velquora::section_6::play_sound, uint32_t{sound});
}

}  // namespace

// door_hook_arm_four_leaf(door, objects): arms the four-leaf door.
ZEPHR_FUNC void func_8014D2D0_52C9E0(uint8_t* rdram, zephr_context* ctx) {
    // State 4 is the four-leaf hook's waiting state. door_leave runs start hooks after activate
    // has written 1, so this value replaces the 1 and the leaves stay shut until the handshake
    // lets them move.
    store_u8(rdram, arg_u32(ctx, 0) + dt::passage_state, 4);
}

// The passage hooks (door, objects) -> 1 while running, 0 once shut again.
ZEPHR_FUNC void func_8014D2E0_52C9F0(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, passage_hook(rdram, ctx, Leaves::first_slides, OpenWait::action_with_camera));
}
ZEPHR_FUNC void func_8014ECD0_52E3E0(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, passage_hook(rdram, ctx, Leaves::first_slides, OpenWait::action_only));
}
ZEPHR_FUNC void func_8014D6BC_52CDCC(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, passage_hook(rdram, ctx, Leaves::first_lifts, OpenWait::action_with_camera));
}
ZEPHR_FUNC void func_8014F070_52E780(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, passage_hook(rdram, ctx, Leaves::first_lifts, OpenWait::result_4_with_camera));
}
ZEPHR_FUNC void func_8014D978_52D088(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, passage_hook(rdram, ctx, Leaves::pair_slides, OpenWait::action_with_camera));
}
ZEPHR_FUNC void func_8014DF54_52D664(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, passage_hook(rdram, ctx, Leaves::three_lift, OpenWait::action_with_camera));
}

// door_hook_four_leaf(door, objects): two pairs of sliding leaves, the second
// pair 6 units behind the first, driven by the handshake byte game_state+0x434.
ZEPHR_FUNC void func_8014E3C8_52DAD8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // The hook waits for 1 and 4 in this byte and itself writes 2 as opening begins, 3 when open,
    // 5 as closing begins and 0 when shut. Each wait tests for one exact value, so any other
    // leaves the door as it is.
    const uint32_t handshake = state(ds::four_leaf_handshake);
    const float speed = load_f32(rdram, type_record(rdram, door) + ty::slide_speed);
    const float width = type_f(rdram, door, ty::width);
    auto leaf = [&](int i) { return leaf_record(rdram, door, objects, i, Leaves::pair_slides); };
    auto move = [&](double dir, bool back_pair) {
        const uint32_t first = first_model(rdram, door);
        const int32_t yaw = missing(first) ? 0 : load_s16(rdram, first + 0x12);
        const float c = cos13(rdram, ctx, yaw), s = sin13(rdram, ctx, yaw);
        slide(rdram, leaf(0), c, s, speed, dir);
        slide(rdram, leaf(1), c, s, speed, -dir);
        if (back_pair) {
            slide(rdram, leaf(2), c, s, speed, dir);
            slide(rdram, leaf(3), c, s, speed, -dir);
        }
    };
    int32_t result = 1;
    switch (load_u8(rdram, door + dt::passage_state)) {
        case 4:
            if (load_u8(rdram, handshake) == 1) {
                store_u8(rdram, handshake, 2);
                store_u8(rdram, door + dt::passage_state, 1);
                set_counter(rdram, door, 0.0f);
                store_u32(rdram, door + dt::parked_collision, load_u32(rdram, door + dt::collision));
                store_u32(rdram, door + dt::collision, 0);
                play_door_sound(rdram, ctx, door);
            }
            break;
        case 1:
            // The counter is read before this frame's step is added. At speed 2 and width 30 the
            // back pair starts in the fourth frame, when the counter is 6, and state 1 ends at 36:
            // the front pair has then moved 36 units and the back pair 30.
            move(1.0, counter(rdram, door) >= 6.0f);
            set_counter(rdram, door, counter(rdram, door) + speed);
            if (width + 6.0f <= counter(rdram, door)) {
                store_u8(rdram, handshake, 3);
                store_u8(rdram, door + dt::passage_state, 2);
                set_counter(rdram, door, 0.0f);
            }
            break;
        case 2:
            if (load_u8(rdram, handshake) == 4) {
                store_u8(rdram, handshake, 5);
                store_u8(rdram, door + dt::passage_state, 3);
                set_counter(rdram, door, 0.0f);
                store_u32(rdram, door + dt::collision, load_u32(rdram, door + dt::parked_collision));
                play_door_sound(rdram, ctx, door);
            }
            break;
        case 3:
            // Here the back pair moves only while the counter is below the width. In the same
            // example it stops after 15 frames and 30 units, while the front pair goes on to 36,
            // so both pairs undo their own opening distance.
            move(-1.0, counter(rdram, door) < width);
            set_counter(rdram, door, counter(rdram, door) + speed);
            if (width + 6.0f <= counter(rdram, door)) {
                store_u8(rdram, handshake, 0);
                store_u8(rdram, door + dt::passage_state, 4);
                set_counter(rdram, door, 0.0f);
                const float x = static_cast<float>(spawn_tenth(rdram, door, sp::x));
                const float z = static_cast<float>(spawn_tenth(rdram, door, sp::z));
                for (int i = 0; i < 4; ++i) {
                    if (missing(leaf(i))) continue;
                    store_f32(rdram, leaf(i) + 0x04, x);
                    store_f32(rdram, leaf(i) + 0x0C, z);
                }
                result = 0;
            }
            break;
        default: break;
    }
    return_s32(ctx, result);
}

// start_overlay14_action_2(x, z) -> 1 when the walk to (x, z) has started.
ZEPHR_FUNC void func_8014F358_52EA68(uint8_t* rdram, zephr_context* ctx) {
    const float x = ctx->f12.fl, z = ctx->f14.fl;
    GuestFrame frame(ctx, 0x38);
    const uint32_t block = frame.at(0x18);
    store_f32(rdram, block + ab::x, x);
    store_f32(rdram, block + ab::z, z);
    store_u32(rdram, block + ab::speed, load_u32(rdram, g::door_walk_speed));
    store_u16(rdram, block + ab::flags, 0x1100);
    store_u32(rdram, block + ab::motion, 0x0168003F);
    store_f32(rdram, block + ab::motion_speed, 1.0f);
    store_u16(rdram, block + ab::yaw, 0);
    store_u16(rdram, block + ab::frame_limit, 60);
    // The block lies in this function's guest frame and is valid only until the return. On a
    // refusal the combatant is left untouched, and the 0 makes passage_hook ask again next frame.
    if (start_action(rdram, ctx, 2, block) == 0) return return_s32(ctx, 0);
    overlay14(rdram, ctx, s14::override_current_combatant_part_mask_address, 0);
    const uint32_t combatant = load_u32(rdram, state(velquora::section11::game_state::character_task));
    if (!missing(combatant)) {
        store_u32(rdram, combatant + 0x2C, load_u32(rdram, combatant + 0x2C) & ~0x40u);
        store_u32(rdram, combatant + 0x44, 0);
    }
    return_s32(ctx, 1);
}
