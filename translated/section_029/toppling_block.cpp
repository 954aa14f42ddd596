// The toppling block set piece, first half: the block at (35, 5, 310); the
// player stepping onto (55, 110) is taken over, moved forward twice while the
// camera comes toward the block, and the block shakes for 57 frames with dust
// and effects before it is launched. The camera-shake step swings the eye up
// and down around its place, shrinking the swing every second frame.
#include "scene29_access.h"
#include "velquora/section_014.h"

using namespace velquora::scene29;

namespace {

namespace s14 = velquora::section_14;

constexpr uint32_t block_wait_player = 0x802416D4;
constexpr uint32_t block_step_player = 0x80241834;
constexpr uint32_t block_camera_approach = 0x802418D8;
constexpr uint32_t block_pause = 0x80241960;
constexpr uint32_t block_shake = 0x802419CC;
constexpr uint32_t block_fall = 0x80241D64;
constexpr uint32_t approach_fraction = 0x8024A578;
constexpr uint32_t dust_divisor = 0x8024A580;
constexpr uint32_t dust_base = 0x8024A588;
constexpr uint32_t launch_velocity_z = 0x8024A590;
constexpr uint32_t shake_damping = 0x8024A5D8;
constexpr uint32_t block_bank = 570;
constexpr float face_z = 310.0f;

namespace blk {
inline constexpr uint32_t counter = 0x3C;  // u16
inline constexpr uint32_t eye_goal = 0x90; // three f32
inline constexpr uint32_t shake = 0xA0;    // f32
inline constexpr uint32_t bounces = 0x9C;  // u16
}  // namespace blk

uint32_t block_record(const uint8_t* rdram, uint32_t task_address) {
    return small_record(rdram, first_object(rdram, task_address));
}
// A counter that tests its old value: stores old + 1 and gives the old value.
uint16_t count(uint8_t* rdram, uint32_t task_address) {
    const uint16_t old = load_u16(rdram, task_address + blk::counter);
    store_u16(rdram, task_address + blk::counter, static_cast<uint16_t>(old + 1));
    return old;
}
void move_player_z(uint8_t* rdram, float by) {
    const uint32_t player = player_record(rdram);
    store_f32(rdram, player + kind::z, load_f32(rdram, player + kind::z) + by);
    store_u16(rdram, player + kind::yaw, 0);
}
void effect(uint8_t* rdram, zephr_context* ctx, float x, float y, float z, uint32_t kind_byte) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, LOOKUP_FUNC(s153::spawn_effect_task_at_address), x, y, z, 0.0f, 0.0f, 0.0f, kind_byte);
}
// One grey dust particle on the block's face.
void face_dust(uint8_t* rdram, zephr_context* ctx) {
    const int32_t r = random_below(rdram, ctx, 3);
    float x = 35.0f, y = 5.0f;
    switch (r) {
    case 0: x = 30.0f; y = static_cast<float>(random_below(rdram, ctx, 10)); break;
    case 1: x = static_cast<float>(random_below(rdram, ctx, 10)) + 30.0f; y = 10.0f; break;
    case 2: x = 40.0f; y = static_cast<float>(random_below(rdram, ctx, 10)); break;
    default: break;
    }
    const int32_t s = random_below(rdram, ctx, 50);
    const int32_t u = random_below(rdram, ctx, 1);
    const float size = static_cast<float>(static_cast<double>(s) / f64_at(rdram, dust_divisor) + f64_at(rdram, dust_base));
    GuestFrame frame(ctx, 0x48);
    call_guest(rdram, ctx, s11::spawn_task_from_table_75c40, x, y, face_z, 0.0f, 0.0f, 0.0f, 0.0f, 96, 96, 96, 64, 64, 64,
               255, -6, size, u, 0);
}

}  // namespace

// scene29_block_init(task, objects): once the player exists, the block at (35, 5, 310)
ZEPHR_FUNC void func_80241580_6040B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (missing(load_u32(rdram, game_state + gs::player_object))) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::create_object, t, scenery_descriptor);
        call_guest(rdram, ctx, s6::collect_task_objects, t);
    }
    const uint32_t block = first_object(rdram, t);
    const uint32_t record = small_record(rdram, block);
    if (!missing(record)) {  // no object was free: the game would write through 0
        store_u32(rdram, record + kind::flags, 19);
        uint32_t setup = 0;
        {
            GuestFrame frame(ctx, 0x18);
            setup = static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_object_render_setup, block));
        }
        store_u32(rdram, record + kind::display, setup);
        for (uint32_t i = 0; i < 4; ++i)
            store_u8(rdram, record + kind::colour_2 + i, load_u8(rdram, game_state + gs::scenery_colour + i));
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + kind::scale_x + 4 * i, 1.0f);
    }
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, t, uint32_t{0}, block_bank, uint32_t{2});
    }
    if (!missing(record)) {
        store_f32(rdram, record + kind::x, 35.0f);
        store_f32(rdram, record + kind::y, 5.0f);
        store_f32(rdram, record + kind::z, face_z);
        store_u16(rdram, record + kind::yaw, 0);
    }
    set_handler(rdram, ctx, t, block_wait_player);
}

// scene29_block_wait_player(task, objects): the player closer than 5.0 to (55, 110) starts the sequence
ZEPHR_FUNC void func_802416D4_604204(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t player = player_record(rdram);
    const float px = load_f32(rdram, player + kind::x), py = load_f32(rdram, player + kind::y);
    const float pz = load_f32(rdram, player + kind::z);
    const float dx = px - 55.0f, dz = pz - 110.0f;
    float d = 0.0f;
    {
        GuestFrame frame(ctx, 0x18);
        d = call_guest_f32(rdram, ctx, s6::sqrtf, dx * dx + dz * dz);
    }
    if (!(d < 5.0f)) return;
    request_take_over(rdram, ctx);
    store_u16(rdram, t + blk::counter, 0);
    const uint32_t combatant = load_u32(rdram, game_state + 0xDC);
    if (!missing(combatant)) {  // the game does not check
        store_f32(rdram, combatant + task::velocity_x, 0.0f);
        store_f32(rdram, combatant + task::velocity_z, 0.0f);
    }
    request_camera(rdram, ctx, section, t, {0x8024A3B4, 253, 0, 1, 0.0f, {20.0f, 5.0f, 270.0f}, 0.0f, {px, py + 15.0f, pz}});
    flag_set(rdram, ctx, 106);
    set_handler(rdram, ctx, t, block_step_player);
}

// scene29_block_step_player(task, objects): the player 10.0 forward, then 41 frames and the camera approach
ZEPHR_FUNC void func_80241834_604364(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (load_u16(rdram, t + blk::counter) == 0) move_player_z(rdram, 10.0f);
    if (count(rdram, t) < 40) return;
    store_u16(rdram, t + blk::counter, 0);
    store_f32(rdram, t + blk::eye_goal, 2.0f);
    store_f32(rdram, t + blk::eye_goal + 4, 5.0f);
    store_f32(rdram, t + blk::eye_goal + 8, 260.0f);
    set_handler(rdram, ctx, t, block_camera_approach);
}

// scene29_block_camera_approach(task, objects): the camera toward the block until it arrives
ZEPHR_FUNC void func_802418D8_604408(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t block = block_record(rdram, t);
    int32_t r = 0;
    {
        GuestFrame frame(ctx, 0x28);
        r = call_guest(rdram, ctx, LOOKUP_FUNC(s14::camera_move_toward_goal_address), t, load_u32(rdram, t + blk::eye_goal),
                       load_u32(rdram, t + blk::eye_goal + 4), load_u32(rdram, t + blk::eye_goal + 8),
                       load_f32(rdram, block + kind::x), load_f32(rdram, block + kind::y) + 3.0f,
                       load_f32(rdram, block + kind::z), f32_at(rdram, approach_fraction), 35.0f);
    }
    if (r == 0) set_handler(rdram, ctx, t, block_pause);
}

// scene29_block_pause(task, objects): 16 frames, then the player 30.0 forward and the shaking
ZEPHR_FUNC void func_80241960_604490(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count(rdram, t) <= 14) return;
    store_u16(rdram, t + blk::counter, 0);
    store_f32(rdram, t + blk::shake, 0.0f);
    move_player_z(rdram, 30.0f);
    set_handler(rdram, ctx, t, block_shake);
}

// scene29_block_shake(task, objects): 57 frames of camera shake, dust on even frames, four shake events, the launch
ZEPHR_FUNC void func_802419CC_6044FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint16_t n = count(rdram, t);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s29::scene29_camera_shake, t, uint32_t{n});
    }
    if ((n & 1) == 0) face_dust(rdram, ctx);
    switch (n) {
    case 30:
        sound(rdram, ctx, 327);
        store_f32(rdram, t + blk::shake, 2.0f);
        effect(rdram, ctx, 30.0f, 1.5f, face_z, 12);
        effect(rdram, ctx, 40.0f, 1.5f, face_z, 12);
        break;
    case 42:
        sound(rdram, ctx, 327);
        store_f32(rdram, t + blk::shake, 2.0f);
        effect(rdram, ctx, 30.0f, 8.0f, face_z, 12);
        break;
    case 48:
        sound(rdram, ctx, 327);
        effect(rdram, ctx, 40.0f, 8.0f, face_z, 12);
        break;
    case 54:
        sound(rdram, ctx, 327);
        store_f32(rdram, t + blk::shake, 12.0f);
        effect(rdram, ctx, 35.0f, 5.0f, face_z, 13);
        break;
    default: break;
    }
    if (n < 56) return;
    store_u32(rdram, t + task::work_flags, 0x60);
    store_u8(rdram, t + work::byte_3e, 5);
    store_f32(rdram, t + task::velocity_x, 0.0f);
    store_f32(rdram, t + task::velocity_y, 2.5f);
    store_f32(rdram, t + task::velocity_z, f32_at(rdram, launch_velocity_z));
    store_u16(rdram, t + blk::counter, 0);
    store_u16(rdram, t + blk::bounces, 0);
    set_handler(rdram, ctx, t, block_fall);
}

// scene29_camera_shake(task, n): the eye offset by the shake value; the value flips, and shrinks on odd n
ZEPHR_FUNC void func_80242778_6052A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t n = arg_u32(ctx, 1);
    const uint32_t camera = large_record(rdram, load_u32(rdram, game_state + gs::camera_object));
    const float offset = load_f32(rdram, t + blk::shake);
    auto at = [&](uint32_t offset_in_record) { return load_f32(rdram, camera + offset_in_record); };
    request_camera(rdram, ctx, section, t,
                   {0x8024A53C, 603, 0, 1, 0.0f, {at(0x30), at(0x34) + offset, at(0x38)}, 0.0f, {at(0x3C), at(0x40), at(0x44)}});
    float flipped = -load_f32(rdram, t + blk::shake);
    if ((n & 1) != 0) flipped = static_cast<float>(static_cast<double>(flipped) * f64_at(rdram, shake_damping));
    store_f32(rdram, t + blk::shake, flipped);
}
