// The type-248 actor spawner and the check every actor state runs first. The
// spawner turns its own task into the actor of its spawn variant (behaviour,
// intro eye point, intro timings, size); the check moves an actor to the
// freeze, fall-recovery or guard-post state when the scene changes, and
// otherwise pushes a player who comes up to the actor's front.
#include <array>

#include "scene29_access.h"
#include "velquora/section_011/actor_records.h"

using namespace velquora::scene29;

namespace {

namespace records = velquora::section11::actor_record;

constexpr uint32_t actor_unload = 0x802468BC;
constexpr uint32_t spawner_idle = 0x802433E0;
constexpr uint32_t actor_freeze = 0x80244F98;
constexpr uint32_t actor_fall_recovery = 0x80245AFC;
constexpr uint32_t actor_take_post = 0x80244C38;
constexpr uint32_t actor_scale = 0x8024AB40;
constexpr uint32_t push_value = 0x8024AB44;
constexpr uint32_t contact_size = 0x802484F0;  // the third word of contact record 6
constexpr uint32_t variant3_factor = 0x8024AAC8;
constexpr uint32_t push_volume = 0x8024AA9C;
constexpr uint32_t actor_type = 248;
constexpr uint32_t spawner_flag = 0x80;
constexpr uint32_t variant_count = 9;

struct Variant {
    uint32_t behaviour;
    bool fields;       // writes the intro fields and the size
    int16_t eye[3];
    bool delay;        // writes +0xA2
    uint16_t delay_frames;
    float size;
    double k;          // 0.0: the double of the module's data at 0x8024AAC8
};

constexpr std::array<Variant, variant_count> variants{{
    {0x802433EC, false, {0, 0, 0}, false, 0, 0.0f, 0.0},
    {0x80245048, true, {-53, 20, 159}, true, 128, 1.5f, 100.0},
    {0x80245048, true, {200, 10, -80}, true, 64, 1.5f, 100.0},
    {0x80245048, true, {314, -76, -78}, true, 32, 1.0f, 0.0},
    {0x80245048, true, {-154, -136, -45}, true, 96, 1.0f, 100.0},
    {0x80245F30, true, {-374, -94, -344}, false, 0, 2.0f, 10.0},
    {0x802463CC, false, {0, 0, 0}, false, 0, 0.0f, 0.0},
    {0x80245E80, true, {44, 63, -610}, true, 48, 1.0f, 80.0},
    {0x80246828, true, {328, 205, 144}, true, 256, 1.0f, 80.0},
}};

void make_actor(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t behaviour) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::create_actor_task_default, task_address, actor_type, uint32_t{2}, uint32_t{4}, own(behaviour));
}

// One of the 20 actor records: the only thing the task's word +0x5C may be armed through.
bool is_actor_record(uint32_t address) {
    if (address < records::table) return false;
    const uint32_t offset = address - records::table;
    return offset < records::size * records::slot_count && offset % records::size == 0;
}

}  // namespace

// func_80242A90_6055C0 (the actor spawner)(task, objects): the actor of the spawn variant, in one frame
ZEPHR_FUNC void func_80242A90_6055C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, actor_unload)) return;
    const uint8_t cap = load_u8(rdram, game_state + gs::tuning_column);
    store_u32(rdram, own(push_value), cap == 0 ? 20 : cap == 1 ? 40 : 80);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::set_task_pausable, t);
    }
    store_u32(rdram, game_state + gs::spawner_task, t);
    set_work_flags(rdram, t, spawner_flag);
    // Values from 9 up take the default path before the variant table is consulted.
    const uint32_t v = spawn_word(rdram, t) >> 24;
    if (v < variant_count) {
        const Variant& row = variants[v];
        if (v == 0 && flag_test(rdram, ctx, 71)) {
            set_handler(rdram, ctx, t, spawner_idle);
            return;
        }
        make_actor(rdram, ctx, t, row.behaviour);
        if (row.fields) {
            for (uint32_t i = 0; i < 3; ++i) store_s16(rdram, t + work::intro_eye + 2 * i, row.eye[i]);
            if (row.delay) store_u16(rdram, t + work::intro_delay, row.delay_frames);
            store_f32(rdram, own(actor_scale), row.size);
            store_f32(rdram, own(contact_size), row.size * 1.5f);
            const double k = row.k != 0.0 ? row.k : f64_at(rdram, variant3_factor);
            store_u16(rdram, t + work::intro_hold,
                      static_cast<uint16_t>(zephr::trunc_to_s32(static_cast<double>(row.size) / 2.5 * k)));
        }
    }
    // The game arms whatever the word holds; a task that got no actor record
    // (variant 9 or more, or none free) may hold anything there, so only an
    // actor record is armed.
    const uint32_t model = model_record(rdram, t);
    if (is_actor_record(model)) store_u16(rdram, model + blend_armed, 1);
}

// scene29_actor_spawner_idle(task, objects): nothing, for ever (variant 0 after flag 71)
ZEPHR_FUNC void func_802433E0_605F10(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }

// scene29_actor_common_checks(task) -> 1 when it installed another handler, else 0 (after a push when close in front)
ZEPHR_FUNC void func_80242890_6053C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    bool frozen = false;
    {
        GuestFrame frame(ctx, 0x18);
        frozen = call_guest(rdram, ctx, s11::get_state_bit_435) != 0;
    }
    if (frozen) {
        set_handler(rdram, ctx, t, actor_freeze);
        return return_s32(ctx, 1);
    }
    const uint32_t player = player_record(rdram);
    const float player_x = load_f32(rdram, player + kind::x);
    const float player_z = load_f32(rdram, player + kind::z);
    if (load_f32(rdram, player + kind::y) < -136.0f && !flag_test(rdram, ctx, 77) &&
        load_u16(rdram, game_state + gs::scene_id) == 13) {
        set_handler(rdram, ctx, t, actor_fall_recovery);
        return return_s32(ctx, 1);
    }
    if (flag_test(rdram, ctx, 104)) {
        set_handler(rdram, ctx, t, actor_take_post);
        return return_s32(ctx, 1);
    }
    const uint32_t record = large_record(rdram, first_object(rdram, t));
    if (missing(record)) return return_s32(ctx, 0);  // the game does not check
    const int16_t yaw = load_s16(rdram, record + kind::yaw);
    float s = 0.0f, c = 0.0f;
    {
        GuestFrame frame(ctx, 0x18);
        s = call_guest_f32(rdram, ctx, s6::sin_13bit, static_cast<int32_t>(yaw));
        c = call_guest_f32(rdram, ctx, s6::cos_13bit, static_cast<int32_t>(yaw));
    }
    const float dx = player_x - (load_f32(rdram, record + kind::x) + 20.0f * s);
    const float dz = player_z - (load_f32(rdram, record + kind::z) + 20.0f * c);
    if (dx * dx + dz * dz < 400.0f) {
        sound_at_record(rdram, ctx, record, 1725, f32_at(rdram, push_volume));
        start_push(rdram, ctx, yaw, 2.0f, 2.0f);
    }
    return_s32(ctx, 0);
}
