// The fight layer's geometry for the AI modules: the heading from a side's
// fighter to its opponent, the facing tests against the side facing that the
// fight keeps in game_state+0xB98, and the stick vectors the AI writes into a
// virtual pad.
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_020.h"
#include "zephr/convert.h"
#include "zephr/func.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;

constexpr uint32_t current_task = 0xDC;
constexpr uint32_t other_task = 0xEC;
constexpr uint32_t player_object = 0xE0;
constexpr uint32_t camera_yaw = 0x232;         // u16
constexpr uint32_t opponent_task_slot = 0x448;  // word: address of the word holding the opponent's task
constexpr uint32_t side_facing = 0xB98;         // u16, 13-bit

constexpr uint32_t task_parent = 0x0C;
constexpr uint32_t task_objects = 0x24;
constexpr uint32_t object_record = 0x2C;
constexpr uint32_t record_x = 0x04, record_z = 0x0C, record_yaw = 0x12;
constexpr uint32_t ai_tick = 0x9C;
constexpr uint32_t task_model = 0x5C;
constexpr uint32_t model_posture = 0x9C;  // u8 of the model record: 2 holds both fighters' facing
constexpr uint32_t stick_phase = 0xA4;
constexpr uint32_t facing_arc = 0x310;  // s16 of the combatant record
constexpr uint32_t pad_stick_x = 0x06, pad_stick_y = 0x08;
constexpr float stick_length = 40.0f;

uint32_t word(const uint8_t* rdram, uint32_t address) { return missing(address) ? 0 : load_u32(rdram, address); }
// The word at `offset` in the record at `base`; 0 when the record is missing.
uint32_t field(const uint8_t* rdram, uint32_t base, uint32_t offset) { return missing(base) ? 0 : load_u32(rdram, base + offset); }

// The kind record of a task's first object; 0 along a missing link.
uint32_t first_object_record(const uint8_t* rdram, uint32_t task) {
    return field(rdram, field(rdram, task, task_objects), object_record);
}

uint32_t grandparent(const uint8_t* rdram, uint32_t task) {
    return field(rdram, field(rdram, task, task_parent), task_parent);
}

bool is_first_side(const uint8_t* rdram, uint32_t task) {
    return task == load_u32(rdram, g::game_state + current_task);
}

// The shorter way round between two 13-bit angles, 0..4096.
int32_t shorter_arc(int32_t a, int32_t b) {
    const int32_t d = (a - b) & 0x1FFF;
    return d > 4096 ? 8192 - d : d;
}

int32_t heading(uint8_t* rdram, zephr_context* ctx, uint32_t ai_task) {
    const uint32_t own = field(rdram, word(rdram, g::game_state + player_object), object_record);
    const uint32_t opponent_task = word(rdram, word(rdram, g::game_state + opponent_task_slot));
    const uint32_t opponent = first_object_record(rdram, opponent_task);
    if (missing(own) || missing(opponent)) return 0;  // a fight without both fighters: straight ahead
    float dx = load_f32(rdram, opponent + record_x) - load_f32(rdram, own + record_x);
    float dz = load_f32(rdram, opponent + record_z) - load_f32(rdram, own + record_z);
    if (!is_first_side(rdram, grandparent(rdram, ai_task))) {
        dx = -dx;
        dz = -dz;
    }
    return call_guest(rdram, ctx, s6::atan2_13bit, dz, dx);
}

// The heading turned by the camera so that the stick pushes along it on screen.
int32_t camera_heading(uint8_t* rdram, zephr_context* ctx, uint32_t ai_task) {
    const int32_t camera = (0x2800 - load_u16(rdram, g::game_state + camera_yaw)) & 0x1FFF;
    return heading(rdram, ctx, ai_task) + camera;
}

void write_stick(uint8_t* rdram, zephr_context* ctx, uint32_t pad, int32_t angle) {
    angle &= 0x1FFF;
    const float c = call_guest_f32(rdram, ctx, s6::cos_13bit, angle);
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, angle);
    store_u16(rdram, pad + pad_stick_x, static_cast<uint16_t>(zephr::trunc_to_s32(-stick_length * c)));
    store_u16(rdram, pad + pad_stick_y, static_cast<uint16_t>(zephr::trunc_to_s32(stick_length * s)));
}

// The quarter turn of the circling stick: one side when the mask meets the AI tick, else the other.
int32_t circle_turn(const uint8_t* rdram, uint32_t task, uint32_t mask) {
    return (mask & load_u32(rdram, task + ai_tick)) != 0 ? 2048 : 6144;
}

}  // namespace

// heading_to_opponent(AI task) -> the 13-bit heading from the task's side's
// fighter toward the other one.
ZEPHR_FUNC void func_80228C20_5D9A80(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return_s32(ctx, heading(rdram, ctx, arg_u32(ctx, 0)));
}

// facing_within_side_arc(AI task) -> 1 when the side's fighter faces the
// side facing within its record's arc +0x310.
ZEPHR_FUNC void func_80228D90_5D9BF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t combatant = grandparent(rdram, arg_u32(ctx, 0));
    const bool first = is_first_side(rdram, combatant);
    const uint32_t record = first_object_record(rdram, combatant);
    if (missing(record)) return return_s32(ctx, 0);
    const int32_t facing = load_u16(rdram, g::game_state + side_facing) + (first ? 0 : 4096);
    const uint32_t own = first ? (g::game_state + velquora::section11::game_state::combatant_a) : (g::game_state + velquora::section11::game_state::combatant_b);
    return_s32(ctx, shorter_arc(load_u16(rdram, record + record_yaw), facing) < load_s16(rdram, own + facing_arc) ? 1 : 0);
}

// combatant_facing_within_half_arc(combatant task) -> 1 when its fighter faces
// the side facing within half its record's arc +0x310.
ZEPHR_FUNC void func_802242D0_5D5130(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t combatant = arg_u32(ctx, 0);
    const bool first = is_first_side(rdram, combatant);
    const uint32_t record = first_object_record(rdram, combatant);
    if (missing(record)) return return_s32(ctx, 0);
    const int32_t facing = load_u16(rdram, g::game_state + side_facing) + (first ? 0 : 4096);
    const uint32_t own = first ? (g::game_state + velquora::section11::game_state::combatant_a) : (g::game_state + velquora::section11::game_state::combatant_b);
    // Half the arc, halved as an integer (an odd arc rounds down).
    const int32_t half = load_u16(rdram, own + facing_arc) >> 1;
    return_s32(ctx, shorter_arc(load_u16(rdram, record + record_yaw), facing) < half ? 1 : 0);
}

// ai_stick_toward_opponent(AI task, pad, n): by the phase counter +0xA4 a
// stick away from the opponent (below n), none (n..3n), toward it (3n..4n),
// and from 4n on the counter starts again.
ZEPHR_FUNC void func_80228E5C_5D9CBC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), pad = arg_u32(ctx, 1);
    const int32_t n = static_cast<uint8_t>(arg_reg(ctx, 2));
    const int32_t c = load_u8(rdram, task + stick_phase);
    GuestFrame frame(ctx, 0x20);
    if (c < n) return write_stick(rdram, ctx, pad, camera_heading(rdram, ctx, task) + 4096);
    if (c < 3 * n) return;
    if (c < 4 * n) return write_stick(rdram, ctx, pad, camera_heading(rdram, ctx, task));
    store_u8(rdram, task + stick_phase, 0);
}

// ai_stick_circle_opponent(AI task, pad, mask): a stick a quarter turn off the
// heading, to one side or the other by the mask against the AI tick.
ZEPHR_FUNC void func_80228FD0_5D9E30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), pad = arg_u32(ctx, 1);
    const uint32_t mask = static_cast<uint8_t>(arg_reg(ctx, 2));
    GuestFrame frame(ctx, 0x20);
    write_stick(rdram, ctx, pad, camera_heading(rdram, ctx, task) + circle_turn(rdram, task, mask));
}

// face_side_direction(combatant task, flag) -> 0 when the fighter already
// faces its side facing (a half turn further with the flag) or when the
// opponent's model holds the facing (+0x9C = 2). A fighter that still has to
// turn would be turned one step this frame, but the size of that step is not
// known: that case ends in the routine's trap.
ZEPHR_FUNC void func_80224AC4_5D5924(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const bool flag = static_cast<uint32_t>(arg_reg(ctx, 1)) != 0;
    const bool first = is_first_side(rdram, task);
    const uint32_t opponent_model = field(rdram, word(rdram, g::game_state + (first ? other_task : current_task)), task_model);
    if (!missing(opponent_model) && load_u8(rdram, opponent_model + model_posture) == 2) return return_s32(ctx, 0);
    const uint32_t record = first_object_record(rdram, task);
    if (missing(record)) return return_s32(ctx, 0);  // no fighter: nothing to turn
    const int32_t facing = (load_u16(rdram, g::game_state + side_facing) + (first ? 0 : 4096) + (flag ? 4096 : 0)) & 0x1FFF;
    if ((load_u16(rdram, record + record_yaw) & 0x1FFF) == facing) return return_s32(ctx, 0);
    velquora::section_20::face_side_direction_trap();
}
