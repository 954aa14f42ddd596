// Three per-frame steps of an actor task: a one-shot launch request turned
// into a velocity along or across the player's facing, the world positions of
// seven model points kept in seven parts while the actor is drawn, and the
// fade of its parts out or in by 25 alpha units a frame.
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/actor_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace gs = velquora::section11::game_state;
namespace ar = velquora::section11::actor_record;
namespace object = velquora::kernel::game_object;
namespace task_field = velquora::section11::actor_task;
namespace globals = velquora::globals;

constexpr uint32_t state = gs::address;
constexpr uint32_t launch = 0x3F, vx = 0x40, vy = 0x44, vz = 0x48;  // task work fields
constexpr uint32_t quarter_turns = 0x190;                          // game_state u16
// The same offset as point_position below, but in a different record: this one is the actor's, the
// other belongs to a single part.
constexpr uint32_t root_copy = 0xA4;                               // actor record f32 x3
constexpr uint32_t point_position = 0xA4;                          // kind record f32 x3
constexpr uint32_t matrix = 0x1C, visible = 0x22;                  // object
constexpr uint32_t render_word = 0x24, render_setup = 0x30, alpha = 0x4B;  // kind record
// Only the two moving states make update_actor_fade act: 1 ends in 2, and 3 ends in 0. Something
// else has to start a new fade.
constexpr uint8_t opaque = 0, fading_out = 1, faded_out = 2, fading_in = 3;
// A full fade takes 11 frames either way: 255 falls to 5 in ten steps and then to 0, while 0 rises
// to 250 in ten steps and then jumps to 255.
constexpr int32_t fade_step = 25;

uint32_t kind_of(const uint8_t* rdram, uint32_t obj) { return load_u32(rdram, obj + object::large_record); }
// Answers 0 for an empty slot; kind_of has no such check and needs an object that is present.
uint32_t part_kind(const uint8_t* rdram, uint32_t parts, uint32_t i) {
    const uint32_t obj = load_u32(rdram, parts + 4 * i);
    return missing(obj) ? 0 : kind_of(rdram, obj);
}

// The player's yaw, read anew each time (0 while there is no player object).
int32_t player_yaw(const uint8_t* rdram) {
    // The halfword at 0x12 is the same one move_root_by_stick writes as the root's heading.
    const uint32_t player = load_u32(rdram, state + gs::player_object);
    const uint32_t kind = missing(player) ? 0 : kind_of(rdram, player);
    return missing(kind) ? 0 : load_s16(rdram, kind + 0x12);
}

// The sine or cosine of the player's yaw turned by `turn` (16 bits, sign-extended).
float facing(uint8_t* rdram, zephr_context* ctx, bool sine, int32_t turn = 0) {
    // Cutting the sum to 16 bits keeps the direction, since 65536 is eight full turns of 8192. For
    // example 30000 + 6144 = 36144 becomes -29392, which is the same angle.
    const int32_t angle = static_cast<int16_t>(static_cast<uint16_t>(player_yaw(rdram) + turn));
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, sine ? s6::sin_13bit : s6::cos_13bit, angle);
}
// Multiplies in double and narrows once at the end, so a factor read as f64 isn't rounded to float
// first.
float scaled(float component, double factor) { return static_cast<float>(static_cast<double>(component) * factor); }

bool scene_with_points(uint16_t kind) { return kind == 4 || kind == 5 || kind == 10 || kind == 11 || kind == 15; }

}  // namespace

// apply_launch_impulse(task): the pending launch kind (1..11) as a velocity; the request is consumed.
ZEPHR_FUNC void func_8012DA90_50D1A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint8_t k = load_u8(rdram, task + launch);
    const auto set = [&](uint32_t at, float v) { store_f32(rdram, task + at, v); };
    const auto global_f64 = [&](uint32_t at) { return load_f64(rdram, at); };
    // Each case stores only the components it names, and the others keep their earlier velocity.
    // Sine goes to x and cosine to z, so a yaw of 0 launches purely along z.
    switch (k) {
        case 1:
            set(vx, facing(rdram, ctx, true));
            set(vy, load_f32(rdram, globals::launch_rise_1));
            set(vz, facing(rdram, ctx, false));
            break;
        // Straight up: the horizontal velocity is cleared, not kept.
        case 2:
            set(vx, 0.0f);
            set(vy, load_f32(rdram, globals::launch_rise_2));
            set(vz, 0.0f);
            break;
        case 3:
            set(vx, 0.0f);
            set(vy, 3.0f);
            set(vz, 0.0f);
            break;
        case 4:
            set(vx, scaled(facing(rdram, ctx, true), 2.5));
            set(vy, 2.5f);
            set(vz, scaled(facing(rdram, ctx, false), 2.5));
            break;
        // Sets only the horizontal part, with separate factors for x and z; vy carries on
        // unchanged.
        case 5:
            set(vx, scaled(facing(rdram, ctx, true), global_f64(globals::launch_5_x_factor)));
            set(vz, scaled(facing(rdram, ctx, false), global_f64(globals::launch_5_z_factor)));
            break;
        case 6:
            set(vx, facing(rdram, ctx, true));
            set(vz, facing(rdram, ctx, false));
            break;
        // The one case that adds to the present velocity: a vy of 1.5 becomes 3.5.
        case 7:
            set(vy, static_cast<float>(static_cast<double>(load_f32(rdram, task + vy)) + 2.0));
            break;
        case 8:
            set(vx, scaled(facing(rdram, ctx, true), global_f64(globals::launch_8_x_factor)));
            set(vz, scaled(facing(rdram, ctx, false), global_f64(globals::launch_8_z_factor)));
            break;
        case 9: {
            // 2048 is a quarter of the 8192-unit turn, so a count of 1 launches across the facing,
            // 2 backwards and 3 to the other side.
            const int32_t turn = static_cast<int32_t>(load_u16(rdram, state + quarter_turns)) * 2048;
            set(vx, scaled(facing(rdram, ctx, true, turn), 2.0));
            set(vy, 2.0f);
            set(vz, scaled(facing(rdram, ctx, false, turn), 2.0));
            break;
        }
        case 10:
            set(vx, scaled(facing(rdram, ctx, true), global_f64(globals::launch_10_x_factor)));
            set(vy, load_f32(rdram, globals::launch_rise_10));
            set(vz, scaled(facing(rdram, ctx, false), global_f64(globals::launch_10_z_factor)));
            break;
        case 11:
            set(vx, scaled(facing(rdram, ctx, true), 0.5));
            set(vy, 2.5f);
            set(vz, scaled(facing(rdram, ctx, false), 0.5));
            break;
        default:
            break;
    }
    // Cleared for unknown kinds too, so a request acts for one call and can't be repeated on the
    // next frame.
    store_u8(rdram, task + launch, 0);
}

// update_actor_reference_points(parts, record): the root copy, and seven model points while the actor is drawn.
ZEPHR_FUNC void func_8012DF38_50D648(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parts = arg_u32(ctx, 0), record = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    if (missing(parts) || missing(record)) return;
    const uint32_t root = load_u32(rdram, parts);
    // A root without a matrix ends the update here. The hidden branch below zeroes this word for
    // the root as well, so after hiding, nothing more happens until the word is set again.
    if (missing(root) || load_u32(rdram, root + matrix) == 0) return;
    const uint32_t owner = load_u32(rdram, root + object::task);
    if (missing(owner) || load_u8(rdram, owner + task_field::started) == 0) return;
    if (!scene_with_points(load_u16(rdram, state + gs::scene_kind))) return;

    const uint32_t root_kind = kind_of(rdram, root);
    // Copied as raw words, which keeps the float bits exact. This happens whether or not the actor
    // is drawn.
    for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, record + root_copy + 4 * i, load_u32(rdram, root_kind + 0x04 + 4 * i));
    const uint16_t count = load_u16(rdram, record + ar::part_count);
    if (load_u8(rdram, root + visible) != 0) {
        struct Row {
            uint32_t part, point;
        };
        // Each row pairs the part that receives a position with the point to be placed. Parts
        // index the parts array with the root at 0.
        constexpr Row rows[] = {{9, 28}, {12, 29}, {15, 30}, {18, 31}, {6, 32}, {1, 25}, {24, 33}};
        for (const Row& r : rows) {
            if (r.part == 24 && count < 23) continue;
            call_guest(rdram, ctx, s11::get_part_world_position, part_kind(rdram, parts, r.part) + point_position, parts,
                       record, r.point);
        }
        // Runs after the loop, so the positions above have already been refreshed when the bounds
        // are updated.
        call_guest(rdram, ctx, LOOKUP_FUNC(s14::update_model_part_bounds_address), parts, record);
    } else {
        // Covers part 0 too, which is what makes the matrix test at the top stop later calls.
        for (uint32_t i = 0; i < count; ++i) store_u32(rdram, load_u32(rdram, parts + 4 * i) + matrix, 0);
    }
}

// update_actor_fade(task, parts): a fading actor's parts 25 alpha units further each frame.
ZEPHR_FUNC void func_8012E31C_50DA2C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), parts = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s11::get_game_state_byte_3a0) == 1) {
        const uint8_t phase = load_u8(rdram, state + gs::fight_phase);
        // While the state byte is 1, fading runs only in phases 1 to 9. Outside them the fade
        // state and alpha are left as they are, so the fade resumes where it stopped.
        if (phase == 0 || phase > 9) return;
    }
    const uint32_t record = load_u32(rdram, task + task_field::record);
    const uint8_t s = load_u8(rdram, record + ar::fade_state);
    if (s != fading_out && s != fading_in) return;
    // Part 1 stands for the whole model: the loop below starts at 1 and gives each part it touches
    // the same alpha, so one reading is enough.
    const uint32_t first_part = part_kind(rdram, parts, 1);
    // With no part 1 the alpha counts as 0, so a fade out finishes at once and a fade in starts at
    // 25.
    const int32_t a = missing(first_part) ? 0 : load_u8(rdram, first_part + alpha);
    int32_t n = 0;
    if (s == fading_out) {
        n = a - fade_step;
        // Clamped before the byte store: 5 - 25 = -20 would otherwise be stored as 236.
        if (n <= 0) {
            n = 0;
            store_u8(rdram, record + ar::fade_state, faded_out);
        }
    } else if (a < 230) {
        // The limit of 230 keeps the sum inside a byte: 229 gives 254, and from 230 on the fade
        // ends at 255.
        n = a + fade_step;
    } else {
        n = 255;
        store_u8(rdram, record + ar::fade_state, opaque);
    }
    const uint16_t count = load_u16(rdram, record + ar::part_count);
    const uint32_t words = load_u32(rdram, record + ar::part_table);
    for (uint32_t k = 1; k < count; ++k) {
        // A negative table word marks a part that build_actor_model gave the empty display list,
        // so there is nothing to fade.
        if (load_s32(rdram, words + 4 * k) < 0) continue;
        const uint32_t kind = part_kind(rdram, parts, k);
        // Written on the closing frame as well, so the parts still have this set-up and the 0x100
        // bit when the state becomes opaque or faded out.
        store_u32(rdram, kind + render_setup, 0x40000000 | globals::fade_render_setup);
        store_u8(rdram, kind + alpha, static_cast<uint8_t>(n));
        store_u32(rdram, kind + render_word, load_u32(rdram, kind + render_word) | 0x100);
    }
}
