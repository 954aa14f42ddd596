// The toppling block set piece, second half: the launched block falls,
// turns a quarter turn and bounces to rest (then solid), raises dust, and the
// camera shows it with its message and flag 104; two field actions walk and
// turn the player, the camera comes back behind the player and control
// returns. The bridge task puts collision entry 4 into the scene on flag 104.
#include <array>

#include "scene29_access.h"
#include "velquora/section_014.h"

using namespace velquora::scene29;

namespace {

namespace s14 = velquora::section_14;

// These addresses match the numbers in the handler names below. Each handler hands over by passing
// the next address to set_handler, so an address and the function it names must stay in step.
// Until its condition is met, a handler returns early and does its test again on the next call.
constexpr uint32_t block_settle = 0x802420B0;
constexpr uint32_t block_camera_message = 0x802422C0;
constexpr uint32_t block_walk_action = 0x80242390;
constexpr uint32_t block_turn_action = 0x802424C0;
constexpr uint32_t block_camera_release = 0x8024252C;
constexpr uint32_t block_idle = 0x802426D0;
constexpr uint32_t bridge_collision_idle = 0x8024276C;
constexpr uint32_t bounce_sounds = 0x802483E8;  // u16 ids, 0 ends the list
constexpr uint32_t block_message = 0x80248404;
constexpr uint32_t fall_dust_divisor = 0x8024A598;
constexpr uint32_t fall_dust_base = 0x8024A5A0;
constexpr uint32_t floor_height = 0x8024A5A8;
constexpr uint32_t horizontal_damping = 0x8024A5B0;
constexpr uint32_t rest_height = 0x8024A5B8;
constexpr uint32_t settle_rise_speed = 0x8024A5BC;
constexpr uint32_t settle_dust_divisor = 0x8024A5C0;
constexpr uint32_t settle_dust_base = 0x8024A5C8;
constexpr uint32_t release_fraction = 0x8024A5D0;
constexpr uint32_t block_bank = 570;

namespace blk {
inline constexpr uint32_t counter = 0x3C;    // u16
// Counts the landings that had a sound and is also the index into bounce_sounds.
inline constexpr uint32_t bounces = 0x9C;    // u16
inline constexpr uint32_t placement = 0x78;  // three f32, then u16 rotations +0x84, +0x86, +0x88
}  // namespace blk

// Returns the value before the increment, so a counter reset to 0 reads 0 on the first call and 30
// on the 31st. It wraps from 65535 to 0.
uint16_t count(uint8_t* rdram, uint32_t task_address) {
    const uint16_t old = load_u16(rdram, task_address + blk::counter);
    store_u16(rdram, task_address + blk::counter, static_cast<uint16_t>(old + 1));
    return old;
}
struct Dust {
    float x, y, z, rise;
    std::array<int32_t, 6> colours;
    int32_t a, b;
    float size;
    int32_t c;
};
void dust(uint8_t* rdram, zephr_context* ctx, const Dust& d) {
    GuestFrame frame(ctx, 0x48);
    // The argument order is the guest function's own. The literal zeros between the fields are
    // fixed arguments that no caller varies.
    call_guest(rdram, ctx, s11::spawn_task_from_table_75c40, d.x, d.y, d.z, 0.0f, d.rise, 0.0f, 0.0f, d.colours[0],
               d.colours[1], d.colours[2], d.colours[3], d.colours[4], d.colours[5], d.a, d.b, d.size, d.c, 0);
}
uint32_t bank_entry(uint8_t* rdram, zephr_context* ctx, uint32_t entry) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_bank_entry_address, block_bank, entry));
}
// A field action with its 32-byte parameter block on the stack; the bytes a caller does not write are zero.
void start_action(uint8_t* rdram, zephr_context* ctx, uint32_t id, const std::array<uint32_t, 8>* block) {
    // 0x38 is the 0x18 bytes below the block plus its eight words (0x20), so a larger block needs
    // a larger frame.
    GuestFrame frame(ctx, 0x38);
    const uint32_t at = static_cast<uint32_t>(frame.at(0x18));
    if (block != nullptr)
        for (uint32_t i = 0; i < 8; ++i) store_u32(rdram, at + 4 * i, (*block)[i]);
    // Without a block the action gets address 0, not the address of unwritten stack.
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::start_overlay14_action_address), id, block != nullptr ? at : 0u);
}
// Gives the raw bit pattern, not a converted number: 1.0f becomes 0x3F800000. It serves parameter
// block words and floats that the guest call takes in integer registers.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
CameraGoal still_goal(uint32_t tag, uint32_t number, Vec3 eye, Vec3 target) {
    return {tag, number, 0, 1, 0.0f, eye, 0.0f, target};
}

}  // namespace

// scene29_block_fall(task, objects): falls with dust and effects, turns a quarter turn, bounces to rest
ZEPHR_FUNC void func_80241D64_604894(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint16_t n = count(rdram, t);
    // This count makes the single camera request and skips the shake. Other counts pass their
    // number to the shake.
    if (n == 15) {
        request_camera(rdram, ctx, section, t, still_goal(0x8024A3F0, 414, {0.0f, 24.0f, 300.0f}, {30.0f, 15.0f, 235.0f}));
    } else {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s29::scene29_camera_shake, t, uint32_t{n});
    }
    const uint32_t block = small_record(rdram, first_object(rdram, t));
    // The count and the camera work above have already run, so a missing record stops only the
    // block's own motion, and the handler stays in place.
    if (missing(block)) return;  // the game does not check
    auto at = [&](uint32_t offset) { return load_f32(rdram, block + offset); };
    // Dust and effects stop once two landings have been counted. Dust comes on even counts only,
    // the effect task on each call.
    if (load_u16(rdram, t + blk::bounces) < 2) {
        if ((n & 1) == 0) {
            const int32_t r = random_below(rdram, ctx, 40);
            const float size = static_cast<float>(static_cast<double>(r) / f64_at(rdram, fall_dust_divisor) +
                                                  f64_at(rdram, fall_dust_base));
            dust(rdram, ctx, {at(kind::x), at(kind::y), at(kind::z), 0.0f, {255, 128, 0, 64, 0, 0}, 80, -2, size, 0});
        }
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, LOOKUP_FUNC(s153::spawn_effect_task_at_address), at(kind::x), at(kind::y), at(kind::z),
                   0.0f, 0.0f, 0.0f, 14);
    }
    const int16_t yaw = load_s16(rdram, block + kind::yaw);
    // 2048 is a quarter of the 8192-unit turn. The limit is applied one call late: from 0,
    // eighteen steps give -2034, the next stores -2147, and the one after that sets -2048, where
    // it stays.
    store_s16(rdram, block + kind::yaw, yaw >= -2047 ? static_cast<int16_t>(yaw - 113) : int16_t{-2048});
    // All that follows runs only on a call that finds the block at or below the floor. Nothing
    // here adds velocity to position; this handler only changes the velocities on contact.
    if (!(static_cast<double>(at(kind::y)) <= f64_at(rdram, floor_height))) return;
    const uint16_t bounce = load_u16(rdram, t + blk::bounces);
    const uint16_t sound = load_u16(rdram, own(bounce_sounds) + 2 * bounce);
    // The index moves on only past a nonzero id. At the terminator it stops, so later landings are
    // silent and never read beyond the list.
    if (sound != 0) {
        store_u16(rdram, t + blk::bounces, static_cast<uint16_t>(bounce + 1));
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::play_sound, uint32_t{sound});
    }
    // Lifts the block out of any overlap with the floor before the rebound.
    store_f32(rdram, block + kind::y, f32_at(rdram, rest_height));
    const double damping = f64_at(rdram, horizontal_damping);
    // Vertical speed is reversed and halved, so -8 becomes 4. The horizontal speeds keep their
    // sign and are scaled in double before being stored as float.
    store_f32(rdram, t + task::velocity_y, -load_f32(rdram, t + task::velocity_y) * 0.5f);
    store_f32(rdram, t + task::velocity_x, static_cast<float>(static_cast<double>(load_f32(rdram, t + task::velocity_x)) * damping));
    const float vz = static_cast<float>(static_cast<double>(load_f32(rdram, t + task::velocity_z)) * damping);
    store_f32(rdram, t + task::velocity_z, vz);
    // The truncation makes any z speed between -1 and 1 count as rest: 0.9 ends the fall, 1.2 does
    // not. Only z is tested, and only on a landing.
    if (zephr::trunc_to_s32(vz) != 0) return;
    // Replaces the whole flags word. With the collision entry and the placement below, it makes
    // the block solid where it stopped.
    store_u32(rdram, t + task::work_flags, 0x800);
    store_u32(rdram, t + task::collision_data, bank_entry(rdram, ctx, 3));
    for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, t + blk::placement + 4 * i, at(kind::x + 4 * i));
    store_u16(rdram, t + 0x84, 0);
    store_u16(rdram, t + 0x88, 0);
    // The settle handler uses the same counter. Without this reset it would start at the fall's
    // count and cut short its dust and its wait.
    store_u16(rdram, t + blk::counter, 0);
    // Only the yaw reached so far is copied; the other two rotations are zeroed above.
    store_u16(rdram, t + 0x86, load_u16(rdram, block + kind::yaw));
    set_handler(rdram, ctx, t, block_settle);
}

// scene29_block_settle(task, objects): dark dust on the first even frames; on the 31st frame the camera on the block
ZEPHR_FUNC void func_802420B0_604BE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint16_t n = count(rdram, t);
    const uint32_t block = small_record(rdram, first_object(rdram, t));
    // Counts 0, 2 and so on to 14 give eight puffs. A missing block loses the dust but not the
    // timing below.
    if (n < 15 && (n & 1) == 0 && !missing(block)) {
        const int32_t r1 = random_below(rdram, ctx, 1000);
        const int32_t r2 = random_below(rdram, ctx, 1000);
        const int32_t r3 = random_below(rdram, ctx, 60);
        const auto spread = [&](uint32_t offset, int32_t r) {
            // Centres the draw on the block: 0 gives -5.0, 500 gives 0 and 999 gives +4.99 units.
            return static_cast<float>(static_cast<double>(load_f32(rdram, block + offset)) + static_cast<double>(r - 500) / 100.0);
        };
        const float size = static_cast<float>(static_cast<double>(r3) / f64_at(rdram, settle_dust_divisor) +
                                              f64_at(rdram, settle_dust_base));
        dust(rdram, ctx, {spread(kind::x, r1), load_f32(rdram, block + kind::y) + 2.0f, spread(kind::z, r2),
                          f32_at(rdram, settle_rise_speed), {0, 0, 0, 0, 0, 0}, 80, -4, size, 1});
    }
    if (n < 30) return;
    request_camera(rdram, ctx, section, t, still_goal(0x8024A42C, 478, {35.0f, 34.0f, 134.0f}, {35.0f, 5.0f, 310.0f}));
    set_handler(rdram, ctx, t, block_camera_message);
}

// scene29_block_camera_message(task, objects): the camera in front of the block; there, flag 104 and the message
ZEPHR_FUNC void func_802422C0_604DF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    // Asked again on each call until it returns 0. The target is the one the settle view used, so
    // the eye goes from (35, 34, 134) to (35, 5, 280), 30 units short of it.
    if (request_camera(rdram, ctx, section, t, {0x8024A468, 490, 0, 2, 1.5f, {35.0f, 5.0f, 280.0f}, 0.0f, {35.0f, 5.0f, 310.0f}}) != 0)
        return;
    // This also releases the bridge task, which polls the same flag.
    flag_set(rdram, ctx, 104);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::start_message, own(block_message));
    }
    set_handler(rdram, ctx, t, block_walk_action);
}

// scene29_block_walk_action(task, objects): after the message, a camera cut and field action 2 (walk 30 forward)
ZEPHR_FUNC void func_80242390_604EC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s6::message_idle) != 1) return;
    }
    request_camera(rdram, ctx, section, t, still_goal(0x8024A4A4, 508, {14.0f, 52.0f, 278.0f}, {35.0f, 26.0f, 206.0f}));
    const uint32_t player = player_record(rdram);
    // The goal is the player's own x, and z plus 30: a player at z 200 is sent to 230. The floats
    // are stored as bit patterns because the block holds plain words.
    const std::array<uint32_t, 8> walk{bits(load_f32(rdram, player + kind::x)), bits(load_f32(rdram, player + kind::z) + 30.0f),
                                       bits(0.0f), 0x11000000, 0x0168003E, bits(1.0f), 0x00000096, 0};
    start_action(rdram, ctx, 2, &walk);
    set_handler(rdram, ctx, t, block_turn_action);
}

// scene29_block_turn_action(task, objects): once no action runs, field action 3 (the turn)
ZEPHR_FUNC void func_802424C0_604FF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    // Holds the turn back until the walk has finished.
    if (action_running(rdram, ctx)) return;
    const std::array<uint32_t, 8> turn{0x10000000, 0x01680041, bits(1.0f), 0x000F0000, 0, 0, 0, 0};
    start_action(rdram, ctx, 3, &turn);
    set_handler(rdram, ctx, t, block_camera_release);
}

// scene29_block_camera_release(task, objects): the camera behind the player; there and with no action, control back
ZEPHR_FUNC void func_8024252C_60505C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t player = player_record(rdram);
    const int16_t yaw = load_s16(rdram, player + kind::yaw);
    float s = 0.0f, c = 0.0f;
    {
        GuestFrame frame(ctx, 0x18);
        // Sine and cosine of the yaw give the facing direction, read afresh on each call so the
        // goal follows the player while the turn still runs.
        s = call_guest_f32(rdram, ctx, s6::sin_13bit, static_cast<int32_t>(yaw));
        c = call_guest_f32(rdram, ctx, s6::cos_13bit, static_cast<int32_t>(yaw));
    }
    const float px = load_f32(rdram, player + kind::x), py = load_f32(rdram, player + kind::y);
    const float pz = load_f32(rdram, player + kind::z);
    int32_t r = 0;
    {
        // The eye goes 30 units behind the player and 20 up, looking at a point 17 up. At yaw 0
        // that is (px, py + 20, pz - 30); at 2048 it is (px - 30, py + 20, pz). The first three
        // floats go as bits since they follow an integer argument in the integer registers; the
        // other five go on the stack.
        GuestFrame frame(ctx, 0x28);
        r = call_guest(rdram, ctx, LOOKUP_FUNC(s14::camera_move_toward_goal_address), t, bits(px - 30.0f * s),
                       bits(py + 20.0f), bits(pz - 30.0f * c), px, py + 17.0f, pz, f32_at(rdram, release_fraction), 35.0f);
    }
    // Both the camera move and the turn action must be over, in whichever order they end.
    if (r != 0 || action_running(rdram, ctx)) return;
    const uint32_t camera = large_record(rdram, load_u32(rdram, game_state + gs::camera_object));
    auto at = [&](uint32_t offset) { return load_f32(rdram, camera + offset); };
    // Takes eye and target from the camera's present record, so the new request holds the view
    // where the move left it.
    CameraGoal hold = still_goal(0x8024A4E0, 550, {at(0x30), at(0x34), at(0x38)}, {at(0x3C), at(0x40), at(0x44)});
    // Replaces the mode that still_goal filled in, so it must come before the request.
    hold.mode = 2;
    request_camera(rdram, ctx, section, t, hold);
    start_action(rdram, ctx, 1, nullptr);
    set_handler(rdram, ctx, t, block_idle);
}

// scene29_block_idle(task, objects): nothing, for ever
ZEPHR_FUNC void func_802426D0_605200(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }

// scene29_bridge_collision_init(task, objects): on flag 104, collision entry 4 of bank 570 at the origin
ZEPHR_FUNC void func_802426DC_60520C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    // The flag is tested but not cleared, so a task that starts after it was set goes on at its
    // first call.
    if (!flag_test(rdram, ctx, 104)) return;
    {
        GuestFrame frame(ctx, 0x18);
        // The object must exist before the task's objects are collected. The handler change at the
        // end keeps this from running twice.
        call_guest(rdram, ctx, s6::create_object, t, scenery_descriptor);
        call_guest(rdram, ctx, s6::collect_task_objects, t);
    }
    for (uint32_t r : {0x84u, 0x86u, 0x88u}) store_u16(rdram, t + r, 0);
    // Uses the same placement layout as the fallen block, with zeros in place of a copied
    // position.
    for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, t + blk::placement + 4 * i, 0.0f);
    store_u32(rdram, t + task::collision_data, bank_entry(rdram, ctx, 4));
    store_u32(rdram, t + task::work_flags, 0x800);
    set_handler(rdram, ctx, t, bridge_collision_idle);
}

// scene29_bridge_collision_idle(task, objects): nothing, for ever
ZEPHR_FUNC void func_8024276C_60529C(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
