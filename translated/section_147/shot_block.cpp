// The shot-block states: every frame the frame counter, the state's early
// work, a cut to the shot block, the block's drift by the state's doubles, the
// request-word drift, the shake of eye y (and target y), then the exit test;
// on exit a new block, the state's actions, the counter at 0 (the scene flag
// too where the row says) and the next state. One routine over one row each.
#include "scene147_access.h"

using namespace velquora::scene147;

namespace {

// Says which block floats the shake steps. For eye_y the float is really the one shake_index
// names, so shake_sway uses this value while shaking eye x. For eye_and_target_y the same step
// also goes to target y, so eye and target shift together.
enum class Shake : uint8_t { none, eye_y, eye_and_target_y };
// The conditions under which a state leaves, tested after the frame's cut, drift and shake. Only
// after_frame and frame_and_message_idle read last_frame; the other rows leave it at 0.
enum class Exit : uint8_t { after_frame, message_idle, message_idle_and_flag, message_idle_and_b_stands, frame_and_message_idle };
// Keeps a long wait's u16 count from wrapping: none; from a read count of 4096 the stored count is 16 lower;
// once the stored count would reach 4096 (or 4097) it is 256 lower.
enum class Guard : uint8_t { none, minus16_from_4096, minus256_at_4096, minus256_at_4097 };
using Early = void (*)(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint16_t n);

// One state as data, read by run_state. The first group of rows below fills the fields by position
// up to early, so moving or inserting a field before that point shifts values into the wrong
// members. New settings belong after early, with a default that leaves the existing rows
// unchanged.
struct ShotBlockState {
    uint32_t block, tag;      // the cut's tag block and number
    float f38;
    bool request_word_cut;    // +0x3C = 0, +0x40 = the request-word value truncated (else -1, -1)
    // In block order: eye x, y, z, then target x, y, z. The doubles are added, so the sign of the
    // pool value gives the direction.
    uint32_t drift[6];        // pool doubles per block float; 0: unchanged
    uint32_t request_drift;   // pool double; 0: none
    Shake shake;
    Exit exit;
    // With 44 and a counter that starts at 0, frames 0 to 44 stay and frame 45 leaves, so the
    // state runs 46 times.
    uint16_t last_frame;      // Exit::after_frame: the exit runs on the first frame with n above it
    F new_block[6];
    // Done in list order. Entries a row doesn't list stay at Kind::none; pan_and_spawn_b fills all
    // seven, so a longer list needs a larger array.
    Action actions[7];
    bool clears_flag;
    uint32_t next;
    // Runs before the cut and the exit test, so a flag it sets can let the state leave in the same
    // frame. May be null.
    Early early;
    // The shaking-camera states' further settings; the defaults are the shot-block state's.
    uint16_t drift_until = 0;                  // drift only while n is below it; 0: every frame
    // A nonzero shake_even switches both phases to pool values, so a row that sets it must set
    // shake_odd too.
    uint32_t shake_even = 0, shake_odd = 0;    // pool doubles of the shake; 0: +0.5 and -0.5
    uint32_t shake_index = 1;                  // the block float shaken (0 eye x, 1 eye y)
    uint16_t shake_from = 0;
    // When true, the shake is already in this frame's cut; when false, it shows in the next
    // frame's cut.
    bool shake_before_cut = false;
    Guard guard = Guard::none;
    bool has_block = true;                     // the exit writes new_block
    // Runs before the counter is reset and the next state is installed, and gets the same n as the
    // early work.
    Early exit_hook = nullptr;                 // exit work no action row names, after the actions
};

constexpr uint32_t object5 = 5;
constexpr uint32_t object3 = 3;

// States 29-31 and 34 of the chain.
void move5_early(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint16_t n) {
    // Moves object 5 for frames 0 to 14. The speed is not reset here: it carries on from what
    // drop5_early left. Each frame uses the old speed and then lowers it, so with starting speed v
    // and pool step d the object moves 15v - 105d in all, apart from rounding.
    if (n < 15) {
        const uint32_t r = scenery_record(rdram, objects, object5);
        const float speed = load_f32(rdram, t + scene::lift_speed);
        if (!missing(r)) store_f32(rdram, r + kind::y, load_f32(rdram, r + kind::y) + speed);
        // The speed is lowered even when the record is missing, so the timing doesn't depend on
        // the object. The subtraction is done in double and rounded once on storing; float
        // arithmetic could give a different result.
        store_f32(rdram, t + scene::lift_speed, static_cast<float>(static_cast<double>(speed) - pool_f64(rdram, 0x80248490)));
    } else if (n == 15) {
        // Three effects start on consecutive frames, 15, 16 and 17, the sound with the first. The
        // row stays until frame 24, so all three are reached.
        spawn_a(rdram, ctx, 0.0f, 7.0f, -12.0f, 0.2f);
        sound(rdram, ctx, 412);
    } else if (n == 16) {
        spawn_a(rdram, ctx, 5.0f, 13.0f, -13.0f, 0.2f);
    } else if (n == 17) {
        spawn_a(rdram, ctx, 0.0f, 11.0f, -13.0f, 0.2f);
    }
}
// Does nothing while A is still moving. Once A stands, it sets the flag and sends A on to point 8.
// This row's exit goes by frame count, so the flag doesn't hold it back, and the exit clears the
// flag again.
void move_a_early(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t, uint16_t) {
    if (!stands(rdram, ctx, Actor::a)) return;
    store_u8(rdram, t + scene::flag, 1);
    move2(rdram, ctx, Actor::a, 8, 10);
}
// One effect every fourth frame, cycling through four positions with a period of 16: frame 20
// gives 20 % 16 = 4 and repeats the position of frame 4. Shared by spawn_cycle_early and
// burst_early.
void spawn_by_16(uint8_t* rdram, zephr_context* ctx, uint16_t n) {
    switch (n % 16) {
    case 0: return spawn_a(rdram, ctx, 23.0f, 13.0f, -13.0f, 0.5f);
    case 4: return spawn_a(rdram, ctx, -13.0f, 13.0f, -13.0f, 0.5f);
    case 8: return spawn_a(rdram, ctx, 21.0f, 52.0f, -16.0f, 0.4f);
    case 12: return spawn_a(rdram, ctx, 0.0f, 56.0f, 10.0f, 0.5f);
    default: return;
    }
}
void spawn_cycle_early(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t, uint16_t n) {
    if (stands(rdram, ctx, Actor::b)) {
        store_u8(rdram, t + scene::flag, 1);
        move2(rdram, ctx, Actor::a, 9, 10);
    }
    // Spawning doesn't depend on the actors. The row runs frames 0 to 45, so effects start at 0,
    // 4, up to 44: twelve in all, three at each position.
    spawn_by_16(rdram, ctx, n);
}
// The equality test starts the walk once, since the row's counter rises by one a frame and the
// state leaves at 65.
void pan_b_early(uint8_t* rdram, zephr_context* ctx, uint32_t, uint32_t, uint16_t n) {
    if (n == 30) walk(rdram, ctx, Actor::a, 12);
}
// States 37 and 43.
void talk_b_early(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t, uint16_t) {
    // The flag set below is what Exit::message_idle_and_flag waits for, so neither state using
    // this can leave before B has been found standing. shake_talk_b clears the flag on exit, which
    // makes shake_message_1 wait for B afresh.
    if (!stands(rdram, ctx, Actor::b)) return;
    store_u8(rdram, t + scene::flag, 1);
    turn(rdram, ctx, Actor::b, 15, 20);
}
// The spin angle as the draw code's 16-bit angle: truncated toward zero, a negative value as 0xFFFFFFFF.
uint16_t spin_word(float angle) {
    // For example 300.7 gives 300 and 70000 gives 4464, the low 16 bits. A negative value is not
    // wrapped: -3.2 truncates to -3 and yields 0xFFFF, not 0xFFFD, while -0.5 truncates to 0.
    const int32_t v = zephr::trunc_to_s32(angle);
    return static_cast<uint16_t>(v < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v));
}
// Spins object 3 up for 42 frames, from the angle and speed that drift_start_spin's exit action
// sets up, then starts effects on a 12-frame cycle.
void spin_early(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint16_t n) {
    if (n < 42) {
        const uint32_t r = scenery_record(rdram, objects, object3);
        const float angle = load_f32(rdram, t + scene::spin_angle);
        const float speed = load_f32(rdram, t + scene::spin_speed);
        // The record gets the angle from before this frame's step, so frame 0 shows the starting
        // angle. Angle and speed advance below even if the record is missing.
        if (!missing(r)) store_u16(rdram, r + 0x14, spin_word(angle));
        store_f32(rdram, t + scene::spin_angle, angle + speed);
        store_f32(rdram, t + scene::spin_speed, static_cast<float>(static_cast<double>(speed) + pool_f64(rdram, 0x80248790)));
    }
    if (n == 42) sound(rdram, ctx, 415);
    // Needed before the remainder below: n - 42 is a signed int, and at frames 6, 18 and 30 it is
    // a negative multiple of 12, which would match case 0 and spawn too early.
    if (n < 42) return;
    // The row leaves at frame 60, so effects start at frames 42, 46, 50, 54 and 58, the first
    // together with the sound.
    switch ((n - 42) % 12) {
    case 0: return spawn_a(rdram, ctx, 7.0f, 11.0f, 44.0f, 0.3f);
    case 4: return spawn_a(rdram, ctx, -17.0f, 11.0f, 45.0f, 0.3f);
    case 8: return spawn_a(rdram, ctx, -2.0f, 18.0f, 47.0f, 0.3f);
    default: return;
    }
}

// The falling states: the object falls by its speed, then the speed is lowered by the pull.
void fall(uint8_t* rdram, uint32_t t, uint32_t objects, uint32_t index, uint32_t pull) {
    // Position moves by the old speed before the speed drops, as in move5_early. The speed lives
    // in the task, not the object, so whichever object falls next inherits it unless an exit
    // action zeroes it first.
    const uint32_t r = scenery_record(rdram, objects, index);
    const float speed = load_f32(rdram, t + scene::lift_speed);
    if (!missing(r)) store_f32(rdram, r + kind::y, load_f32(rdram, r + kind::y) + speed);
    store_f32(rdram, t + scene::lift_speed, static_cast<float>(static_cast<double>(speed) - pool_f64(rdram, pull)));
}
// Falls on each of the row's 46 frames, 0 to 45, starting from the speed shake_sway's exit action
// zeroes. The speed left at the end is what move5_early begins with.
void drop5_early(uint8_t* rdram, zephr_context*, uint32_t t, uint32_t objects, uint16_t) {
    fall(rdram, t, objects, object5, 0x80248460);
}
// Writes game_state bytes and two floats once, as the drop ends. The table skips offsets 0xF2F to
// 0xF31, so those three bytes keep their values.
void drop5_exit(uint8_t* rdram, zephr_context*, uint32_t, uint32_t, uint16_t) {
    static constexpr struct {
        uint32_t offset;
        uint8_t value;
    } colours[] = {{0xF20, 57}, {0xF21, 2},   {0xF22, 3},   {0xF23, 253}, {0xF24, 97},  {0xF25, 14}, {0xF26, 1},
                   {0xF27, 1},  {0xF28, 127}, {0xF29, 254}, {0xF2A, 138}, {0xF2B, 15},  {0xF2C, 33}, {0xF2D, 0xA6},
                   {0xF2E, 0xF4}, {0xF32, 0}, {0xF33, 0},   {0xF34, 0},   {0xF35, 160}};
    for (const auto& c : colours) store_u8(rdram, game_state + c.offset, c.value);
    store_f32(rdram, game_state + 0x29C, 5.0f);
    store_f32(rdram, game_state + 0x2A0, 700.0f);
}
// The burst's steps for frames 60 and 64 and its fall bound from 60 never run: the state leaves at 45.
void burst_early(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint16_t n) {
    // Object 6 uses the same task speed as object 5, which is why shake_pan's exit zeroes it
    // before this state.
    if (n < 60) fall(rdram, t, objects, 6, 0x802485D8);
    spawn_by_16(rdram, ctx, n);
    if (n == 60) spawn_a(rdram, ctx, 17.0f, 82.0f, -43.0f, 0.4f);
    if (n == 64) {
        const uint32_t o = object(rdram, objects, 6);
        if (!missing(o)) store_u8(rdram, o + object_visible, 0);
    }
}
// Frame 6 is also the row's shake_from, so the walk, the sound and the first shake fall on the
// same frame.
void shake_start_early(uint8_t* rdram, zephr_context* ctx, uint32_t, uint32_t, uint16_t n) {
    if (n != 6) return;
    walk(rdram, ctx, Actor::b, 31);
    sound(rdram, ctx, 410);
}
// Sets the flag the row's exit waits for once A has stopped, so the reveal can't happen while A is
// still moving.
void reveal_early(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t, uint16_t) {
    if (!stands(rdram, ctx, Actor::a)) return;
    store_u8(rdram, t + scene::flag, 1);
    walk(rdram, ctx, Actor::a, 10);
}
// The reveal: five more effects without the expansion memory, ten in any case, objects 3 and 4 shown and
// placed, B's action animation 0.
void reveal_exit(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint16_t) {
    // The order matters: the first five rows, at the same positions pan_and_spawn_b uses, are the
    // ones left out when memory is expanded. A row added among them changes which effects are
    // skipped.
    static constexpr float rows[15][4] = {
        {3.0f, 19.0f, 85.0f, 0.4f},   {-18.0f, 21.0f, 86.0f, 0.4f}, {1.0f, 31.0f, 88.0f, 0.4f},
        {23.0f, 23.0f, 89.0f, 0.4f},  {-10.0f, 46.0f, 90.0f, 0.4f}, {-7.0f, 5.5f, 47.0f, 0.1f},
        {-1.0f, -1.5f, 11.0f, 0.1f},  {-7.0f, 0.5f, 8.0f, 0.1f},    {2.0f, -1.5f, 5.0f, 0.1f},
        {18.0f, 2.5f, 5.0f, 0.1f},    {-19.0f, 0.5f, 4.0f, 0.2f},   {20.0f, -1.5f, 2.0f, 0.1f},
        {12.0f, -0.5f, 2.0f, 0.1f},   {-6.0f, -4.5f, -12.0f, 0.1f}, {7.0f, -3.5f, -14.0f, 0.1f}};
    bool expanded = false;
    {
        // The inner scope closes this guest frame before the spawns, each of which opens its own.
        GuestFrame frame(ctx, 0x18);
        expanded = call_guest(rdram, ctx, s11::is_memory_expanded) != 0;
    }
    // Starting at 5 gives ten effects with expanded memory; starting at 0 gives all fifteen.
    for (uint32_t i = expanded ? 5 : 0; i < 15; ++i) spawn_b(rdram, ctx, rows[i][0], rows[i][1], rows[i][2], rows[i][3]);
    struct Shown {
        uint32_t index;
        float x, y, z;
        uint16_t angle;
    };
    for (const Shown& o : {Shown{3, 47.0f, 5.0f, 75.0f, 7395}, Shown{4, 99.0f, 31.0f, 41.0f, 386}}) {
        const uint32_t obj = object(rdram, objects, o.index);
        if (missing(obj)) continue;
        // Set before the record is checked, so an object without a record is still made visible.
        store_u8(rdram, obj + object_visible, 1);
        const uint32_t r = load_u32(rdram, obj + velquora::kernel::game_object::small_record);
        put_position(rdram, r, o.x, o.y, o.z);
        if (missing(r)) continue;
        store_u16(rdram, r + 0x10, 0);
        store_u16(rdram, r + 0x12, 0);
        // The same field spin_early writes for object 3, so the angle set here holds until the
        // spin state replaces it.
        store_u16(rdram, r + 0x14, o.angle);
    }
    // The hook runs after the row's own actions, so B has already been placed and sent to point 15
    // when this is requested.
    act(rdram, ctx, t, objects, gesture(0));
}

// Leaves at frame 45. That frame makes two cuts: the usual one with the old block, then
// cut_new_block's with the new one. Eye y and target x of the new block read the same pool float,
// so changing it moves both.
const ShotBlockState shake_drift{0x80247C58, 1264, 35.0f, false,
    {0x802483D8, 0x802483E0, 0x802483E8, 0x802483F0, 0x802483F8, 0x80248400}, 0, Shake::eye_y, Exit::after_frame, 44,
    {p(0x8024840C), p(0x80248408), p(0x80248410), p(0x80248408), p(0x80248414), p(0x80248418)},
    {cut_new_block(0x80247C94, 1286), walk_to(Actor::b, 30), say(0x802470B0)}, false,
    s147::scene147_shake_drift_state_2_address, nullptr};
// The request word this row cuts with was loaded by drop_object5's exit. On leaving, a fresh value
// is loaded after the frame's last drift, so move_a_and_hide starts from exactly that pool value.
// A is placed first and then sent walking.
const ShotBlockState move5_and_spawn{0x80247D48, 1430, 58.5f, true,
    {0x80248498, 0x802484A0, 0x802484A8, 0x802484B0, 0x802484B8, 0x802484C0}, 0x802484C8, Shake::eye_y,
    Exit::after_frame, 23,
    {p(0x802484D0), p(0x802484D4), p(0x802484D8), p(0x802484DC), p(0x802484E0), p(0x802484E4)},
    {place_at(Actor::a, 0.0f, 0.0f, -110.0f), walk_to(Actor::a, 7), request_word_from(0x802484E8)}, true,
    s147::scene147_move_a_and_hide_address, move5_early};
const ShotBlockState move_a_and_hide{0x80247D84, 1476, 40.0f, true,
    {0x802484F0, 0x802484F8, 0x80248500, 0x80248508, 0x80248510, 0x80248518}, 0x80248520, Shake::none,
    Exit::after_frame, 39,
    {p(0x80248528), k(2.0f), p(0x8024852C), p(0x80248530), p(0x80248534), p(0x80248538)},
    {walk_to(Actor::a, 8), hide(object5)}, true, s147::scene147_spawn_cycle_address, move_a_early};
const ShotBlockState spawn_cycle{0x80247DC0, 1550, 35.0f, false,
    {0x80248540, 0x80248548, 0x80248550, 0x80248558, 0x80248560, 0x80248568}, 0, Shake::eye_y, Exit::after_frame, 44,
    {p(0x80248570), p(0x80248574), k(-126.0f), p(0x80248578), p(0x8024857C), p(0x80248580)},
    {walk_to(Actor::a, 9)}, false, s147::scene147_shake_drift_state_3_address, spawn_cycle_early};
// Eye and target share their y and z doubles, so their offset in those axes stays fixed while x
// drifts separately. Leaves at frame 65.
const ShotBlockState pan_and_spawn_b{0x80247E74, 1694, 35.0f, false,
    {0x80248648, 0x80248638, 0x80248640, 0x80248650, 0x80248638, 0x80248640}, 0, Shake::none, Exit::after_frame, 64,
    {p(0x80248658), p(0x8024865C), p(0x80248660), p(0x80248664), k(17.5f), p(0x80248668)},
    {say(0x8024712C), walk_to(Actor::a, 11), spawn_b_at(3.0f, 19.0f, 85.0f), spawn_b_at(-18.0f, 21.0f, 86.0f),
     spawn_b_at(1.0f, 31.0f, 88.0f), spawn_b_at(23.0f, 23.0f, 89.0f), spawn_b_at(-10.0f, 46.0f, 90.0f)},
    true, s147::scene147_reveal_burst_state_address, pan_b_early};
// Only the eye drifts; the target just follows the shake. The exit clears the flag that reveal
// left set, otherwise shake_talk_b could leave without waiting for B.
const ShotBlockState shake_talk_a{0x80247EEC, 1834, 29.5f, false, {0x802486C0, 0x802486C8, 0x802486D0, 0, 0, 0}, 0,
    Shake::eye_and_target_y, Exit::after_frame, 44,
    {k(-2.5f), p(0x802486D8), p(0x802486DC), p(0x802486E0), p(0x802486E4), p(0x802486E8)},
    {say(0x80247188), walk_to(Actor::b, 17)}, true, s147::scene147_shake_talk_b_address, nullptr};
// The message started on exit is the one the next state's idle test waits for; the talking states
// are chained this way.
const ShotBlockState shake_talk_b{0x80247F28, 1879, 25.5f, false, {}, 0, Shake::eye_y, Exit::message_idle_and_flag, 0,
    {p(0x802486EC), p(0x802486F0), p(0x802486F4), p(0x802486F8), p(0x802486FC), p(0x80248700)},
    {say(0x80247208), walk_to(Actor::b, 17)}, true, s147::scene147_shake_message_state_1_address, talk_b_early};
// A still shot: the block neither drifts nor shakes while the message begun by shake_message_1
// plays out.
const ShotBlockState talk_send_b{0x80247FA0, 1945, 35.0f, false, {}, 0, Shake::none, Exit::message_idle, 0,
    {p(0x80248718), p(0x8024871C), k(40.0f), p(0x80248720), p(0x80248724), k(52.5f)},
    {say(0x802472D4), walk_to(Actor::b, 28)}, false, s147::scene147_shake_message_state_2_address, nullptr};
// A short state, leaving at frame 15. Its exit prepares the angle and speed spin_early reads, so
// it has to run before spin_and_spawn.
const ShotBlockState drift_start_spin{0x80248054, 2038, 35.0f, false,
    {0x80248750, 0x80248758, 0x80248760, 0x80248768, 0x80248770, 0x80248778}, 0, Shake::none, Exit::after_frame, 14,
    {k(3.5f), p(0x80248780), k(-55.5f), p(0x80248784), p(0x80248788), k(48.5f)},
    {walk_to(Actor::b, 15), spin_from(0x8024878C), play(414)}, false, s147::scene147_spin_and_spawn_address, nullptr};
const ShotBlockState spin_and_spawn{0x80248090, 2108, 29.5f, false, {0x80248798, 0x802487A0, 0x802487A8, 0, 0, 0}, 0,
    Shake::eye_y, Exit::after_frame, 59,
    {p(0x802487B0), p(0x802487B4), p(0x802487B8), p(0x802487BC), p(0x802487C0), p(0x802487C4)},
    {walk_to(Actor::a, 12)}, false, s147::scene147_closing_state_address, spin_early};

// Returns the count before the increment, so a state's first frame sees 0. The guarded rows also
// limit their drift by frame; a wrap to 0 would start that drift again. Each amount taken off is
// even, so the shake keeps alternating, and the count stays far above the rows' frame limits.
uint16_t guarded_count(uint8_t* rdram, uint32_t t, Guard guard) {
    const uint16_t n = load_u16(rdram, t + scene::counter);
    uint32_t next = n + 1u;
    // Tests the count read: 4096 stores 4081, after which the counter circles through 4081 to
    // 4096.
    if (guard == Guard::minus16_from_4096 && n >= 4096) next = n + 1u - 16u;
    // Tests the count about to be stored: reading 4095 gives 4096, stored as 3840. The next guard
    // acts one frame later: reading 4096 gives 4097, stored as 3841.
    if (guard == Guard::minus256_at_4096 && next >= 4096) next -= 256;
    if (guard == Guard::minus256_at_4097 && next >= 4097) next -= 256;
    store_u16(rdram, t + scene::counter, static_cast<uint16_t>(next));
    return n;
}

// Steps the block itself, so shakes add to the drift instead of being undone. With the default
// +0.5 and -0.5, two successive frames cancel out; pool values cancel only if they are opposite.
void shake(uint8_t* rdram, const ShotBlockState& s, uint16_t n) {
    const bool even = n % 2 == 0;
    const double step = s.shake_even != 0 ? pool_f64(rdram, even ? s.shake_even : s.shake_odd) : (even ? 0.5 : -0.5);
    step_block(rdram, s.shake_index, step);
    if (s.shake == Shake::eye_and_target_y) step_block(rdram, 4, step);
}

// The shaking-camera states and the falling and reveal states.
const ShotBlockState shake_start{.block = 0x80247BE0, .tag = 1225, .f38 = 35.0f, .request_word_cut = false,
    .drift = {0x802483A0, 0x802483A8, 0x802483B0, 0x802483B8, 0x802483C0, 0x802483C8}, .request_drift = 0,
    .shake = Shake::eye_y, .exit = Exit::after_frame, .last_frame = 35,
    .new_block = {k(-14.0f), k(8.0f), k(-15.0f), p(0x802483D0), p(0x802483D4), k(-32.5f)},
    .actions = {cut_new_block(0x80247C1C, 1245)}, .clears_flag = false, .next = s147::scene147_shake_drift_address,
    .early = shake_start_early, .shake_from = 6, .shake_before_cut = true};
// Drifts on frames 0 to 59 and can leave from 60, so the full drift is always done; while the
// message lasts, only the shake goes on. With has_block false, drop_object5 continues from the
// block as it was left, and lift_speed_zero readies the speed for its fall.
const ShotBlockState shake_sway{.block = 0x80247CD0, .tag = 1306, .f38 = 58.5f, .request_word_cut = false,
    .drift = {0x80248420, 0x80248428, 0x80248430, 0x80248438, 0x80248440, 0x80248448}, .request_drift = 0,
    .shake = Shake::eye_y, .exit = Exit::frame_and_message_idle, .last_frame = 59, .new_block = {},
    .actions = {lift_speed_zero(), play(411)}, .clears_flag = false, .next = s147::scene147_drop_object5_state_address,
    .early = nullptr, .drift_until = 60, .shake_even = 0x80248450, .shake_odd = 0x80248458, .shake_index = 0,
    .guard = Guard::minus16_from_4096, .has_block = false};
// Eye z has no drift, so it keeps the value loaded with the block. Leaves at frame 30.
const ShotBlockState shake_pan{.block = 0x80247DFC, .tag = 1586, .f38 = 35.0f, .request_word_cut = false,
    .drift = {0x80248588, 0x80248590, 0, 0x80248598, 0x802485A0, 0x802485A8}, .request_drift = 0,
    .shake = Shake::eye_y, .exit = Exit::after_frame, .last_frame = 29,
    .new_block = {p(0x802485C0), p(0x802485C4), p(0x802485C8), p(0x802485CC), p(0x802485D0), p(0x802485D4)},
    .actions = {lift_speed_zero()}, .clears_flag = false, .next = s147::scene147_effect_burst_state_address,
    .early = nullptr, .shake_even = 0x802485B0, .shake_odd = 0x802485B8};
const ShotBlockState shake_message_1{.block = 0x80247F64, .tag = 1916, .f38 = 25.5f, .request_word_cut = false,
    .drift = {}, .request_drift = 0, .shake = Shake::eye_y, .exit = Exit::message_idle_and_flag, .last_frame = 0,
    .new_block = {k(11.5f), p(0x80248704), p(0x80248708), p(0x8024870C), p(0x80248710), p(0x80248714)},
    .actions = {say(0x80247244)}, .clears_flag = false, .next = s147::scene147_talk_send_b_address,
    .early = talk_b_early};
// Keeps the block, so shake_drift_4 goes on from the same shot. The message and B's walk started
// on exit are exactly the two things that next state waits for.
const ShotBlockState shake_message_2{.block = 0x80247FDC, .tag = 1975, .f38 = 25.5f, .request_word_cut = false,
    .drift = {}, .request_drift = 0, .shake = Shake::eye_y, .exit = Exit::message_idle_and_b_stands, .last_frame = 0,
    .new_block = {}, .actions = {say(0x8024737C), walk_to(Actor::b, 29)}, .clears_flag = false,
    .next = s147::scene147_shake_drift_state_4_address, .early = nullptr, .has_block = false};
// Eye x and y drift for 30 frames, then the shot holds, still shaking, until the message is idle
// and B stands. The wait has no fixed length, hence the guard.
const ShotBlockState shake_drift_4{.block = 0x80248018, .tag = 2002, .f38 = 25.5f, .request_word_cut = false,
    .drift = {0x80248728, 0x80248730, 0, 0, 0, 0}, .request_drift = 0, .shake = Shake::eye_y,
    .exit = Exit::message_idle_and_b_stands, .last_frame = 0,
    .new_block = {p(0x80248738), p(0x8024873C), p(0x80248740), p(0x80248744), p(0x80248748), p(0x8024874C)},
    .actions = {}, .clears_flag = false, .next = s147::scene147_drift_start_spin_address, .early = nullptr,
    .drift_until = 30, .guard = Guard::minus256_at_4096};
// Loads the request word on exit because move5_and_spawn, which follows, is the first of the two
// states that cut with it.
const ShotBlockState drop_object5{.block = 0x80247D0C, .tag = 1347, .f38 = 58.5f, .request_word_cut = false,
    .drift = {}, .request_drift = 0, .shake = Shake::eye_y, .exit = Exit::after_frame, .last_frame = 44,
    .new_block = {k(8.5f), k(2.0f), p(0x80248478), p(0x8024847C), p(0x80248480), p(0x80248484)},
    .actions = {request_word_from(0x80248488)}, .clears_flag = false, .next = s147::scene147_move5_and_spawn_address,
    .early = drop5_early, .shake_even = 0x80248468, .shake_odd = 0x80248470, .exit_hook = drop5_exit};
const ShotBlockState effect_burst{.block = 0x80247E38, .tag = 1656, .f38 = 35.0f, .request_word_cut = false,
    .drift = {0x802485E0, 0x802485E8, 0x802485F0, 0x802485F8, 0x80248600, 0x80248608}, .request_drift = 0,
    .shake = Shake::eye_y, .exit = Exit::after_frame, .last_frame = 44,
    .new_block = {p(0x80248620), p(0x80248624), p(0x80248628), p(0x8024862C), p(0x80248630), p(0x80248634)},
    .actions = {place_at(Actor::a, 8.0f, 0.0f, -138.0f), face(Actor::a, 3913), walk_to(Actor::a, 10)},
    .clears_flag = false, .next = s147::scene147_pan_and_spawn_b_address, .early = burst_early,
    .shake_even = 0x80248610, .shake_odd = 0x80248618};
// Drifts for 30 frames, then waits for both the message and A. The flag stays set on exit;
// shake_talk_a doesn't test it and clears it when it leaves.
const ShotBlockState reveal{.block = 0x80247EB0, .tag = 1756, .f38 = 35.0f, .request_word_cut = false,
    .drift = {0x80248670, 0, 0x80248678, 0x80248680, 0x80248688, 0x80248690}, .request_drift = 0,
    .shake = Shake::eye_y, .exit = Exit::message_idle_and_flag, .last_frame = 0,
    .new_block = {k(4.0f), p(0x802486A8), p(0x802486AC), p(0x802486B0), p(0x802486B4), p(0x802486B8)},
    .actions = {place_at(Actor::b, -5.0f, 0.0f, 53.0f), walk_to(Actor::b, 15)}, .clears_flag = false,
    .next = s147::scene147_shake_talk_a_address, .early = reveal_early, .drift_until = 30, .shake_even = 0x80248698,
    .shake_odd = 0x802486A0, .guard = Guard::minus256_at_4097, .exit_hook = reveal_exit};

// Runs one frame of a state. Guest argument 0 is the scene task and argument 1 the objects; both
// are passed on to the early work, the actions and the exit hook.
void run_state(uint8_t* rdram, zephr_context* ctx, const ShotBlockState& s) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint16_t n = guarded_count(rdram, t, s.guard);
    if (s.early) s.early(rdram, ctx, t, objects, n);
    const bool shaking = s.shake != Shake::none && n >= s.shake_from;
    if (shaking && s.shake_before_cut) shake(rdram, s, n);
    if (s.request_word_cut) {
        // Uses the request word before this frame's drift, with the fraction dropped: 58.9 is sent
        // as 58.
        cut_to_block(rdram, ctx, t, s.block, s.tag, s.f38, 0, zephr::trunc_to_s32(load_f32(rdram, t + scene::request_word)));
    } else {
        cut_to_block(rdram, ctx, t, s.block, s.tag, s.f38);
    }
    // Applied after the cut, so the first frame shows the block as loaded and each step is seen a
    // frame later. With drift_until 30, frames 0 to 29 drift: 30 steps.
    if (s.drift_until == 0 || n < s.drift_until)
        for (uint32_t i = 0; i < 6; ++i)
            if (s.drift[i] != 0) step_block(rdram, i, pool_f64(rdram, s.drift[i]));
    if (s.request_drift != 0) {
        const double v = static_cast<double>(load_f32(rdram, t + scene::request_word)) + pool_f64(rdram, s.request_drift);
        store_f32(rdram, t + scene::request_word, static_cast<float>(v));
    }
    if (shaking && !s.shake_before_cut) shake(rdram, s, n);
    // Each case returns to stay in the state for another frame, or breaks to the shared exit work
    // below.
    switch (s.exit) {
    case Exit::after_frame:
        if (n <= s.last_frame) return;
        break;
    case Exit::message_idle_and_flag:
        if (!message_idle(rdram, ctx) || load_u8(rdram, t + scene::flag) == 0) return;
        break;
    case Exit::message_idle:
        if (!message_idle(rdram, ctx)) return;
        break;
    case Exit::message_idle_and_b_stands:  // B is asked only once the message is idle
        if (!message_idle(rdram, ctx) || !stands(rdram, ctx, Actor::b)) return;
        break;
    case Exit::frame_and_message_idle:
        // The frame count is tested first, so the message service isn't asked before the minimum
        // time has passed.
        if (n <= s.last_frame || !message_idle(rdram, ctx)) return;
        break;
    }
    // Must come before the actions: cut_new_block shows the block at once and would otherwise show
    // the old one.
    if (s.has_block) load_block(rdram, s.new_block);
    act_all(rdram, ctx, t, objects, s.actions);
    if (s.exit_hook) s.exit_hook(rdram, ctx, t, objects, n);
    // Overwrites the count guarded_count stored this frame, so the next state starts at n = 0 and
    // its frame tests and shake phase line up.
    store_u16(rdram, t + scene::counter, 0);
    if (s.clears_flag) store_u8(rdram, t + scene::flag, 0);
    install147(rdram, ctx, t, s.next);
}

}  // namespace

// scene147_shake_drift(task, objects)
ZEPHR_FUNC void func_80243018_7D7F78(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, shake_drift); }
// scene147_move5_and_spawn(task, objects)
ZEPHR_FUNC void func_8024372C_7D868C(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, move5_and_spawn); }
// scene147_move_a_and_hide(task, objects)
ZEPHR_FUNC void func_80243A8C_7D89EC(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, move_a_and_hide); }
// scene147_spawn_cycle(task, objects)
ZEPHR_FUNC void func_80243CD4_7D8C34(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, spawn_cycle); }
// scene147_pan_and_spawn_b(task, objects)
ZEPHR_FUNC void func_802445C8_7D9528(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, pan_and_spawn_b); }
// scene147_shake_talk_a(task, objects)
ZEPHR_FUNC void func_80244E08_7D9D68(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, shake_talk_a); }
// scene147_shake_talk_b(task, objects)
ZEPHR_FUNC void func_8024506C_7D9FCC(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, shake_talk_b); }
// scene147_talk_send_b(task, objects)
ZEPHR_FUNC void func_8024541C_7DA37C(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, talk_send_b); }
// scene147_drift_start_spin(task, objects)
ZEPHR_FUNC void func_802458F0_7DA850(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, drift_start_spin); }
// scene147_spin_and_spawn(task, objects)
ZEPHR_FUNC void func_80245AF4_7DAA54(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, spin_and_spawn); }
// scene147_shake_start(task, objects)
ZEPHR_FUNC void func_80242D38_7D7C98(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, shake_start); }
// scene147_shake_sway(task, objects)
ZEPHR_FUNC void func_802432D4_7D8234(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, shake_sway); }
// scene147_drop_object5_state(task, objects)
ZEPHR_FUNC void func_802434E0_7D8440(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, drop_object5); }
// scene147_shake_pan(task, objects)
ZEPHR_FUNC void func_80244014_7D8F74(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, shake_pan); }
// scene147_effect_burst_state(task, objects)
ZEPHR_FUNC void func_8024421C_7D917C(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, effect_burst); }
// scene147_reveal_burst_state(task, objects)
ZEPHR_FUNC void func_80244874_7D97D4(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, reveal); }
// scene147_shake_message_state_1(task, objects)
ZEPHR_FUNC void func_80245250_7DA1B0(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, shake_message_1); }
// scene147_shake_message_state_2(task, objects)
ZEPHR_FUNC void func_80245564_7DA4C4(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, shake_message_2); }
// scene147_shake_drift_state_4(task, objects)
ZEPHR_FUNC void func_802456C8_7DA628(uint8_t* rdram, zephr_context* ctx) { run_state(rdram, ctx, shake_drift_4); }
