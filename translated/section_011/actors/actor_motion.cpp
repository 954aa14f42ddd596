// The steps an actor's motion handler runs each frame, each switched on by a
// work flag: gravity with the terminal fall speed and the small pull that
// keeps a grounded actor pressed to the floor, the velocity, the scene drift
// and the previous position; and the one-shot tests armed through the model
// record's flag +0x78.
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_data.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;
namespace task_field = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;

constexpr uint32_t work_flags = 0x2C, status = 0x30;
constexpr uint32_t gravity_divisor = 0x3E;  // u8
constexpr uint32_t velocity = 0x40;         // f32 x3
constexpr uint32_t previous_position = 0x78;  // f32 x3
constexpr uint32_t apply_velocity = 0x20, gravity = 0x40, scene_drift = 0x80, keep_previous = 0x400;
constexpr uint32_t grounded = 0x4;
constexpr float terminal_fall = -10.0f;
constexpr uint32_t armed = 0x78;  // u16 of the model record
constexpr uint32_t scene_drift_vector = gs::address + 0x438;  // f32 x3

// get_player_surface_type of the character-control overlay, only while that overlay is loaded there.
constexpr uint32_t player_surface_type = 0x801F1114;
constexpr uint8_t deep_surface = 17;

uint32_t flags_of(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + work_flags); }
uint32_t first_object(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + task_field::first_object); }
uint32_t record_of(const uint8_t* rdram, uint32_t task) {
    const uint32_t obj = first_object(rdram, task);
    if (missing(obj)) return 0;
    const uint32_t large = load_u32(rdram, obj + object::large_record);
    return large != 0 ? large : load_u32(rdram, obj + object::small_record);
}

float add(float a, float b) { return static_cast<float>(static_cast<double>(a) + static_cast<double>(b)); }

// vy -= g / 25, down to the terminal speed; true when the terminal speed was reached.
bool fall(uint8_t* rdram, uint32_t task) {
    const double g = static_cast<double>(static_cast<float>(load_u8(rdram, task + gravity_divisor))) / 25.0;
    float vy = static_cast<float>(static_cast<double>(load_f32(rdram, task + velocity + 4)) - g);
    if (vy < terminal_fall) {
        store_f32(rdram, task + velocity + 4, terminal_fall);
        return true;
    }
    store_f32(rdram, task + velocity + 4, vy);
    return false;
}
// A grounded actor sinking slower than `pull` sinks at `pull`.
void ground_pull(uint8_t* rdram, uint32_t task, float pull) {
    const float vy = load_f32(rdram, task + velocity + 4);
    if (vy < 0.0f && vy > pull) store_f32(rdram, task + velocity + 4, pull);
}
bool is_grounded(const uint8_t* rdram, uint32_t task) { return (load_u32(rdram, task + status) & grounded) != 0; }

bool in_pull_areas(uint32_t area) {
    switch (area & 0xFF) {
        case 12: case 17: case 20: case 23: case 25: case 26: case 37: case 40:
        case 70: case 75: case 76: case 80: case 81: case 91: case 93: return true;
        default: return false;
    }
}

// The one-shot test: 1 while armed and not met; met now disarms and gives 0.
void one_shot(uint8_t* rdram, zephr_context* ctx, bool with_mask) {
    const uint32_t parts = arg_u32(ctx, 0), model = arg_u32(ctx, 1);
    const uint32_t x = arg_u32(ctx, 2), y = arg_u32(ctx, 3);
    const uint32_t z = arg_word(rdram, ctx, 4), size = arg_word(rdram, ctx, 5) & 0xFFFF;
    const uint32_t mask = with_mask ? arg_word(rdram, ctx, 6) : 0;
    GuestFrame frame(ctx, 0x28);
    if (load_u16(rdram, model + armed) == 0) return return_s32(ctx, 0);
    const int32_t met = with_mask ? call_guest(rdram, ctx, s6::blend_model_animation_masked, parts, model, x, y, z, size, mask)
                                  : call_guest(rdram, ctx, s6::blend_model_animation, parts, model, x, y, z, size);
    if (met != 0) {
        store_u16(rdram, model + armed, 0);
        return return_s32(ctx, 0);
    }
    return_s32(ctx, 1);
}

}  // namespace

// apply_task_velocity(task): position += velocity while flag 0x20 is set.
ZEPHR_FUNC void func_8012C9C0_50C0D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if ((flags_of(rdram, task) & apply_velocity) == 0) return;
    const uint32_t record = record_of(rdram, task);
    if (missing(record)) return;
    for (uint32_t axis = 0; axis < 3; ++axis)
        store_f32(rdram, record + 0x04 + 4 * axis,
                  add(load_f32(rdram, record + 0x04 + 4 * axis), load_f32(rdram, task + velocity + 4 * axis)));
}

// apply_task_gravity(task): gravity, the terminal speed and the 0.5 ground pull.
ZEPHR_FUNC void func_8012CD28_50C438(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if ((flags_of(rdram, task) & gravity) == 0) return;
    if (fall(rdram, task)) return;
    if (is_grounded(rdram, task)) ground_pull(rdram, task, -0.5f);
}

// apply_task_gravity_with_ground_pull(task): as apply_task_gravity, with a
// pull of 1.0 on the player's deep surface in some areas.
ZEPHR_FUNC void func_8012CB4C_50C25C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if ((flags_of(rdram, task) & gravity) == 0) return;
    if (fall(rdram, task) || !is_grounded(rdram, task)) return;
    const uint32_t area = load_u8(rdram, gs::address + gs::request_area_id + 1);
    if (call_guest(rdram, ctx, s11::area_uses_surface_pull, area) == 0 ||
        (load_u16(rdram, gs::address + gs::player_status) & 0x80) != 0)
        return ground_pull(rdram, task, -0.5f);
    // The surface type is the character-control overlay's; with another
    // module loaded over its address the answer counts as 0.
    zephr_func_t* surface = velquora::function_of_loaded_section(17, player_surface_type);
    const int32_t type = surface != nullptr ? call_guest(rdram, ctx, surface) : 0;
    ground_pull(rdram, task, type == deep_surface ? -1.0f : -0.5f);
}

// area_uses_surface_pull(area id) -> 1 for the areas of the deep-surface pull
ZEPHR_FUNC void func_8012CAB8_50C1C8(uint8_t*, zephr_context* ctx) {
    return_s32(ctx, in_pull_areas(arg_u32(ctx, 0)) ? 1 : 0);
}

// apply_scene_drift(task): position += the scene's drift vector (the large record only).
ZEPHR_FUNC void func_8012CE10_50C520(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if ((flags_of(rdram, task) & scene_drift) == 0) return;
    const uint32_t obj = first_object(rdram, task);
    const uint32_t record = missing(obj) ? 0 : load_u32(rdram, obj + object::large_record);
    if (missing(record)) return;
    for (uint32_t axis = 0; axis < 3; ++axis)
        store_f32(rdram, record + 0x04 + 4 * axis,
                  add(load_f32(rdram, record + 0x04 + 4 * axis), load_f32(rdram, scene_drift_vector + 4 * axis)));
}

// save_task_previous_position(task): +0x78.. = the position while flag 0x400 is set.
ZEPHR_FUNC void func_8012B7C0_50AED0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if ((flags_of(rdram, task) & keep_previous) == 0) return;
    const uint32_t record = record_of(rdram, task);
    if (missing(record)) return;
    for (uint32_t axis = 0; axis < 3; ++axis)
        store_f32(rdram, task + previous_position + 4 * axis, load_f32(rdram, record + 0x04 + 4 * axis));
}

// test_task_contact_once(parts, model, point by value, size) -> 1 while armed and not met
ZEPHR_FUNC void func_8012CE9C_50C5AC(uint8_t* rdram, zephr_context* ctx) { one_shot(rdram, ctx, false); }

// test_task_contact_once_b(parts, model, point by value, size, mask) -> as above with the mask
ZEPHR_FUNC void func_8012CF10_50C620(uint8_t* rdram, zephr_context* ctx) { one_shot(rdram, ctx, true); }
