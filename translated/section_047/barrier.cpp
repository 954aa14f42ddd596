// Scene module 47's barrier: four glowing shapes and a collision model that
// block a passage until the player steps onto the trigger point; then a
// fixed view, the walk to the mark and two poses, the two pairs fading out
// at different speeds, the camera's return behind the player, and game flag
// 366 so that later visits find the passage open.
#include "scene47_access.h"

using namespace velquora::scene47;

namespace {

constexpr uint32_t wait_player = 0x80240CF8;
constexpr uint32_t walk_player = 0x80240DF4;
constexpr uint32_t first_action = 0x80240E8C;
constexpr uint32_t second_action = 0x80240EF8;
constexpr uint32_t fade = 0x80240F7C;
constexpr uint32_t return_camera = 0x80241068;
constexpr uint32_t idle = 0x80241214;
constexpr uint32_t gone_flag = 366;
constexpr uint32_t trigger = 0x80246A38;  // x, z
constexpr uint32_t view = 0x80246A40;     // eye, target
constexpr uint32_t mark = 0x80246A58;     // x, z
constexpr uint32_t return_fraction = 0x80246A60;
constexpr uint32_t view_tag = 0x802468E0;
constexpr uint32_t hold_tag = 0x80246914;
constexpr uint32_t collision = 0x74;     // task word: the collision model
constexpr uint32_t collision_at = 0x78;  // three floats, then three u16 angles

struct Shape {
    uint32_t key, bank, entry, display;
    uint8_t r, g, b, a;
};
constexpr Shape shapes[] = {
    {0x80000300, 644, 1, 0xC017B608, 0, 255, 255, 255},
    {0x80000300, 644, 2, 0xC017B608, 255, 255, 255, 255},
    {0x80000600, 655, 4, 0xC017B6C0, 0, 255, 166, 255},
    {0x80000600, 655, 5, 0xC017B6C0, 255, 255, 255, 255},
};

// One pair's fade: the first object's alpha down by `step`; the second copies it while it stays above
// step - 1, else both are hidden (their alphas kept). From 255 that hides pair 0/1 in the 63rd call (alpha 3)
// and pair 2/3 in the 31st (alpha 7): the stepped test and the alphas the hidden shapes keep decide this,
// not the one call later that a count of the calls would suggest.
void fade_pair(uint8_t* rdram, uint32_t objects, uint32_t first, uint8_t step) {
    const uint32_t a = object(rdram, objects, first), b = object(rdram, objects, first + 1);
    if (missing(a) || load_u8(rdram, a + object_visible) == 0) return;
    const uint32_t ra = load_u32(rdram, a + velquora::kernel::game_object::small_record);
    const uint32_t rb = missing(b) ? 0 : load_u32(rdram, b + velquora::kernel::game_object::small_record);
    if (missing(ra)) return;
    const uint8_t alpha = static_cast<uint8_t>(load_u8(rdram, ra + kind::alpha) - step);
    store_u8(rdram, ra + kind::alpha, alpha);
    if (alpha > step - 1) {
        put_u8(rdram, rb, kind::alpha, alpha);
        return;
    }
    store_u8(rdram, a + object_visible, 0);
    if (!missing(b)) store_u8(rdram, b + object_visible, 0);
}

}  // namespace

// scene47_barrier_setup(task, objects): after the bank, the four shapes and the collision; nothing once flag 366 is set
ZEPHR_FUNC void func_80240950_671090(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    if (flag_test(rdram, ctx, gone_flag)) {
        next(rdram, ctx, t, idle);
        return;
    }
    {
        GuestFrame frame(ctx, 0x28);
        const uint32_t d = static_cast<uint32_t>(frame.at(0x18));
        for (uint32_t i = 0; i < 16; i += 4) store_u32(rdram, d + i, load_u32(rdram, scenery_descriptor + i));
        for (const Shape& s : shapes) {
            store_u32(rdram, d + 4, s.key);
            call_guest(rdram, ctx, s6::create_object, t, d);
        }
    }
    collect_objects(rdram, ctx, t);
    for (uint32_t i = 0; i < 4; ++i) {
        const Shape& s = shapes[i];
        set_bank_entry(rdram, ctx, t, i, s.bank, s.entry);
        const uint32_t r = scenery_record(rdram, object_array, i);
        or_u32(rdram, r, kind::flags, 0x100);
        put_u32(rdram, r, kind::display, s.display);
        put_colour(rdram, r, kind::colour_1, s.r, s.g, s.b, s.a);
        put_position(rdram, r, 0.0f, 0.0f, 0.0f);
    }
    store_u32(rdram, t + task::work_flags, load_u32(rdram, t + task::work_flags) | 0x800);
    {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, t + collision,
                  static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_bank_entry_address, uint32_t{644}, uint32_t{3})));
    }
    for (uint32_t o = 0; o < 12; o += 4) store_f32(rdram, t + collision_at + o, 0.0f);
    for (uint32_t o = 12; o < 18; o += 2) store_u16(rdram, t + collision_at + o, 0);
    next(rdram, ctx, t, wait_player);
}

// scene47_barrier_wait_player(task, objects): on the trigger point (bound included) the take-over and the fixed view
ZEPHR_FUNC void func_80240CF8_671438(uint8_t* rdram, zephr_context* ctx) {
    trigger_with_view(rdram, ctx, f32_at(rdram, trigger), f32_at(rdram, trigger + 4), 5.0f, view_tag, 465, view,
                      walk_player);
}

// scene47_barrier_walk_player(task, objects): action 6 to the mark once the support layer is ready
ZEPHR_FUNC void func_80240DF4_671534(uint8_t* rdram, zephr_context* ctx) {
    action_when_ready(rdram, ctx, 6, walk_facing_block(f32_at(rdram, mark), f32_at(rdram, mark + 4), 1.5f, 90, 5538),
                      first_action);
}

// scene47_barrier_first_action(task, objects): the first pose once no action runs
ZEPHR_FUNC void func_80240E8C_6715CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (pose_when_idle(rdram, ctx, 0x0168002D, 15)) next(rdram, ctx, t, second_action);
}

// scene47_barrier_second_action(task, objects): the second pose, sounds 339 and 340, the fade from count 0
ZEPHR_FUNC void func_80240EF8_671638(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!pose_when_idle(rdram, ctx, 0x01680041, 20)) return;
    store_u16(rdram, t + task::counter, 0);
    sound(rdram, ctx, 339);
    sound(rdram, ctx, 340);
    next(rdram, ctx, t, fade);
}

// scene47_barrier_fade(task, objects): pair 0/1 by 4, pair 2/3 by 8; the camera's return after count 75
ZEPHR_FUNC void func_80240F7C_6716BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    fade_pair(rdram, objects, 0, 4);
    fade_pair(rdram, objects, 2, 8);
    if (count_frame(rdram, t) > 74) next(rdram, ctx, t, return_camera);
}

// scene47_barrier_return_camera(task, objects): behind the player; on arrival the view held, the collision gone,
// control back and flag 366
ZEPHR_FUNC void func_80241068_6717A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const BehindPlayer b = behind_player(rdram, ctx);
    if (camera_move(rdram, ctx, t, b.eye, {b.at.x, b.at.y + 17.0f, b.at.z}, f32_at(rdram, return_fraction))) return;
    const uint32_t cam = camera_record(rdram);
    camera_goal(rdram, ctx, hold_tag, 569, t, 2, record_vec3(rdram, cam, 0x30), record_vec3(rdram, cam, 0x3C));
    store_u32(rdram, t + collision, 0);
    start_action_without_block(rdram, ctx, 1);
    section17_flag(rdram, ctx, true);
    flag_set(rdram, ctx, gone_flag);
    next(rdram, ctx, t, idle);
}
