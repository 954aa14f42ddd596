// The module's entry and the combatant intro: section 20 hands a combatant
// task to the entry while the game mode is 10; the set-up picks an intro
// entry by object type and a coin flip, poses every object of the task and
// starts the intro camera task; the play state fires the entry's cue (a sound
// or an action) and waits for the model's contact.
#include <bit>

#include "scene23_access.h"

using namespace velquora::scene23;

namespace {

constexpr uint32_t intro_setup = 0x8024092C;
constexpr uint32_t intro_play = 0x80240BD4;
constexpr uint32_t idle_handler = 0x80240D98;
constexpr uint32_t camera_run = 0x80240FA0;
constexpr uint32_t camera_finish = 0x80240FE4;
constexpr uint32_t intro_entries = 0x80248C48;  // 21 entries of 16 bytes
constexpr uint32_t intro_index = 0x80249500;    // u16 of the whole module
constexpr uint32_t camera_descriptor = 0x80248DA8;
constexpr uint32_t model_word = 0x5C;
constexpr uint32_t object_type = 0x36;

namespace entry {
constexpr uint32_t animation = 0x0;
constexpr uint32_t speed = 0x4;
constexpr uint32_t cue_frame = 0x8;
constexpr uint32_t action = 0x9;
constexpr uint32_t shot = 0xC;
}  // namespace entry

// The intro camera task's work fields.
namespace cam {
constexpr uint32_t creator = 0x2C;
constexpr uint32_t shot_a = 0x30;
constexpr uint32_t shot_b = 0x32;
constexpr uint32_t x = 0x34;
constexpr uint32_t yaw = 0x40;
constexpr uint32_t stop = 0x42;
constexpr uint32_t sine = 0x44;
constexpr uint32_t cosine = 0x48;
constexpr uint32_t flag = 0x4C;
constexpr uint32_t duration = 0x50;
constexpr uint32_t word_54 = 0x54;
constexpr uint32_t shot = 0x58;
constexpr uint32_t kind = 0x5C;
constexpr uint32_t running = 0x5E;
constexpr uint32_t camera_copy = 0x60;
constexpr uint32_t lens = 0x78;
}  // namespace cam

// The entry index of an object type; r is the coin flip (0 or 1).
uint32_t intro_entry_index(uint16_t type, uint32_t r) {
    switch (type) {
    case 41: case 43: return r;
    case 283: case 284: return r + 2;
    case 49: return r + 4;
    case 50: return r + 6;
    case 46: return r + 8;
    case 328: return 10;
    case 244: return 11;
    case 245: return 12;
    case 246: return 13;
    case 89: return 14;
    case 240: case 249: case 250: return r + 15;
    case 85: case 93: case 241: case 282: case 286: case 329: return r + 17;
    case 87: case 88: case 16471: return r + 18;
    default: return r + 19;
    }
}

uint32_t intro_camera_task(const uint8_t* rdram) { return load_u32(rdram, game_state + gs::intro_camera_task); }

}  // namespace

// scene23_intro_entry(task, objects): resets the model's part values and hands on to the set-up
ZEPHR_FUNC void func_802408F0_5F1590(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::reset_model_part_values, objects, load_u32(rdram, t + model_word));
    }
    set_handler(rdram, ctx, t, intro_setup);
}

// scene23_intro_setup(task, objects): one frame: the entry, the pose of every object, the camera task
ZEPHR_FUNC void func_8024092C_5F15CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t r = random_below(rdram, ctx, 2);
    const uint32_t index = intro_entry_index(load_u16(rdram, t + object_type), r);
    store_u16(rdram, own(intro_index), static_cast<uint16_t>(index));
    const uint32_t e = own(intro_entries) + 16 * static_cast<uint16_t>(index);
    GuestFrame frame(ctx, 0x30);
    // The animation record {u32 id, u16 0, u16 0, f32 speed} that get_anim_last_frame reads.
    const uint32_t anim = static_cast<uint32_t>(frame.at(0x18));
    const uint32_t id = load_u32(rdram, e + entry::animation);
    const uint32_t speed = load_u32(rdram, e + entry::speed);
    store_u32(rdram, anim, id);
    store_u32(rdram, anim + 4, 0);
    store_u32(rdram, anim + 8, speed);
    call_guest(rdram, ctx, s11::set_objects_vec5c_all, objects, id, 0u, speed);
    const uint32_t last = static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_anim_last_frame, anim));
    const float duration = static_cast<float>(static_cast<double>(last) / 10.0);
    call_guest(rdram, ctx, s23::scene23_spawn_intro_camera_task, t, load_u32(rdram, e + entry::shot),
               std::bit_cast<uint32_t>(duration), 10u);
    set_handler(rdram, ctx, t, intro_play);
}

// scene23_intro_play(task, objects): the entry's cue on its frame, then the wait for the model's contact
ZEPHR_FUNC void func_80240BD4_5F1874(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint16_t index = load_u16(rdram, own(intro_index));
    const uint32_t e = own(intro_entries) + 16 * index;
    const uint32_t model = load_u32(rdram, t + model_word);
    GuestFrame frame(ctx, 0x20);
    const float scaled = load_f32(rdram, model + 0x24) * static_cast<float>(load_u8(rdram, e + entry::cue_frame));
    const uint16_t cue = static_cast<uint16_t>(
        call_guest(rdram, ctx, s6::round_u16_scaled, static_cast<uint32_t>(static_cast<uint16_t>(zephr::trunc_to_s32(scaled)))));
    if (cue == load_u16(rdram, model + 0x20)) {
        uint32_t sound = 0;
        if (index == 2 || index == 3) sound = 1289;
        else if (index == 11 || index == 12 || index == 13) sound = 553;
        else if (index == 6 || index == 7) sound = 1495;
        if (sound != 0)
            call_guest(rdram, ctx, LOOKUP_FUNC(s20::play_sound_at_task_address), t, sound, std::bit_cast<uint32_t>(1.0f));
        else
            call_guest(rdram, ctx, s11::start_actor_task_action, t, objects, static_cast<uint32_t>(load_u8(rdram, e + entry::action)));
    }
    if (call_guest(rdram, ctx, s6::animate_model, objects, model) != 0) set_handler(rdram, ctx, t, idle_handler);
}

// scene23_idle_handler(task, objects): the combatant task's final state; nothing to do
ZEPHR_FUNC void func_80240D98_5F1A38(uint8_t*, zephr_context*) {}

// scene23_spawn_intro_camera_task(task, shot parameters, f32 bits duration, unused): unless one is recorded
ZEPHR_FUNC void func_80240DA4_5F1A44(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t shot = arg_u32(ctx, 1);
    const uint32_t duration = arg_u32(ctx, 2);
    if (intro_camera_task(rdram) != 0) return;
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s156::try_reaction_shot_address), t, shot, 0u) == 0) return;
    }
    const uint32_t c = create_task(rdram, ctx, t, camera_descriptor);
    store_u32(rdram, game_state + gs::intro_camera_task, c);
    if (missing(c)) return;
    store_u32(rdram, c + cam::creator, t);
    const uint32_t record = large_record(rdram, load_u32(rdram, t + task::first_object));
    for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, c + cam::x + 4 * i, load_u32(rdram, record + 4 + 4 * i));
    const uint16_t yaw = load_u16(rdram, record + 0x12);
    store_u16(rdram, c + cam::yaw, yaw);
    {
        GuestFrame frame(ctx, 0x18);
        store_f32(rdram, c + cam::sine, call_guest_f32(rdram, ctx, s6::sin_13bit, static_cast<uint32_t>(yaw)));
        store_f32(rdram, c + cam::cosine, call_guest_f32(rdram, ctx, s6::cos_13bit, static_cast<uint32_t>(yaw)));
    }
    store_u8(rdram, c + cam::flag, 0);
    store_u32(rdram, c + cam::duration, duration);
    store_u32(rdram, c + cam::word_54, 0);
    store_u32(rdram, c + cam::shot, shot);
    store_u16(rdram, c + cam::stop, 0);
    store_u16(rdram, c + cam::kind, 10);
    store_u16(rdram, c + cam::running, 0);
    const uint32_t camera = large_record(rdram, load_u32(rdram, game_state + gs::camera_object));
    for (uint32_t i = 0; i < 6; ++i) store_u32(rdram, c + cam::camera_copy + 4 * i, load_u32(rdram, camera + 0x30 + 4 * i));
    store_f32(rdram, c + cam::lens, 35.0f);
}

// scene23_intro_camera_start(task, objects): the recorded task's shot parameters, then the shot block
ZEPHR_FUNC void func_80240F44_5F1BE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t c = intro_camera_task(rdram);
    const uint32_t p = load_u32(rdram, c + cam::shot);
    store_u16(rdram, c + cam::shot_a, load_u16(rdram, p));
    store_u16(rdram, c + cam::shot_b, load_u16(rdram, p + 2));
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s156::reset_camera_path_cursor_address), t);
    }
    set_handler(rdram, ctx, t, camera_run);
}

// scene23_intro_camera_run(task, objects): one frame of the shot; its end clears the running mark
ZEPHR_FUNC void func_80240FA0_5F1C40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    int32_t done = 0;
    {
        GuestFrame frame(ctx, 0x18);
        done = call_guest(rdram, ctx, LOOKUP_FUNC(s156::step_camera_path_address), t, objects);
    }
    if (done == 0) return;
    store_u16(rdram, intro_camera_task(rdram) + cam::running, 0);
    set_handler(rdram, ctx, t, camera_finish);
}

// scene23_intro_camera_finish(task, objects): the camera task destroys itself; game_state+0x1118 keeps its word
ZEPHR_FUNC void func_80240FE4_5F1C84(uint8_t* rdram, zephr_context* ctx) {
    destroy(rdram, ctx, arg_u32(ctx, 0));
}
