// The reference points around a task's body (base, top, sides, front, back and
// four low corners) for the parts its mask selects, from its position, its
// yaw and its four size bytes, stored in game_state's two point sets. Mode 0
// also keeps the player's last two positions.
#include "field_calls.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

namespace col = velquora::section14::collision;
using velquora::section14::field_data_address;

namespace pp = velquora::section14::part_points;
constexpr uint16_t crouch_flag = 0x1000;        // game_state+0xEF0: part 0x0002 sits lower

struct PointSet {
    uint32_t x, y, z;
    void store(uint8_t* rdram, uint32_t slot, float px, float py, float pz) const {
        store_f32(rdram, game_state + x + 4 * slot, px);
        store_f32(rdram, game_state + y + 4 * slot, py);
        store_f32(rdram, game_state + z + 4 * slot, pz);
    }
};
constexpr PointSet primary{col::part_start_x, col::part_start_y, col::part_start_z};
constexpr PointSet second{col::part_end_x, col::part_end_y, col::part_end_z};

struct Offset {
    double dx, dy, dz;
};

// The local offset of a part before it is turned by the yaw.
Offset local_offset(uint16_t part, uint32_t mode, double w, double h, double d, double o, double k1, double k2,
                    bool crouched) {
    const double middle = h * 3.0 * 0.125 + o;
    const double low = h * 0.03125 + o;
    switch (part) {
    case 0x0001: return {0.0, o, 0.0};
    case 0x0002: return {0.0, crouched ? middle : h * 5.0 * 0.125 + o, d};
    case 0x0004: return {-w, middle, 0.0};
    case 0x0008: return {w, middle, 0.0};
    case 0x0010: return {0.0, middle, -d};
    case 0x0020: return {0.0, h + o, 0.0};
    case 0x0040: return {0.0, h * 0.015625 + o, d};
    case 0x0080: return {0.0, low, h * 0.5};
    case 0x0100: return {0.0, low, -(h * 0.5)};
    case 0x0200: return {0.0, h * 0.25 + o, -d};
    case 0x0400: return {-w, middle, mode == 1 ? d * k1 : 0.0};
    case 0x0800: return {w, middle, mode == 1 ? d * k1 : 0.0};
    case 0x1000: return {-w * k2, low, h * 0.25};
    case 0x2000: return {w * k2, low, h * 0.25};
    case 0x4000: return {-w * k2, low, -(h * 0.25)};
    case 0x8000: return {w * k2, low, -(h * 0.25)};
    default: return {0.0, 0.0, 0.0};
    }
}

// Mode 0's record of the player's current and previous positions.
void update_position_history(uint8_t* rdram, bool has_object) {
    const uint32_t history = field_data_address(pp::history);
    const uint32_t valid = field_data_address(pp::history_valid);
    if (!has_object) {
        for (uint32_t i = 0; i < 6; ++i) store_f32(rdram, history + 4 * i, 0.0f);
        store_u8(rdram, valid, 0);
        return;
    }
    if (load_u8(rdram, valid) == 0) {
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, history + 4 * i, 0.0f);
        store_u8(rdram, valid, 1);
        return;
    }
    for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, history + 12 + 4 * i, load_u32(rdram, history + 4 * i));
    const uint32_t player = kind_record(rdram, state_word(rdram, velquora::section14::action::player_object));
    if (missing(player)) return;
    for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, history + 4 * i, load_u32(rdram, player + 4 + 4 * i));
}

}  // namespace

// update_task_part_points(task, mode): mode 0 the primary set (and the player's
// position history), mode 1 the second set, mode 2 several primary points on
// the task's centre.
ZEPHR_FUNC void func_801C4A5C_5764EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t mode = arg_u32(ctx, 1);
    if (missing(task)) return;
    const uint32_t mask = load_u32(rdram, task + 0x54);
    store_u32(rdram, game_state + col::enabled_masks, mask);
    const double w = load_u8(rdram, task + 0x4C), h = load_u8(rdram, task + 0x4D), d = load_u8(rdram, task + 0x4E);
    const double o = static_cast<int8_t>(load_u8(rdram, task + 0x4F));
    const uint32_t object = load_u32(rdram, task + 0x24);

    if (mode == 2) {
        const uint32_t record = kind_record(rdram, object);
        if (missing(record)) return;
        const float x = load_f32(rdram, record + 0x04), z = load_f32(rdram, record + 0x0C);
        const float y = static_cast<float>(static_cast<double>(load_f32(rdram, record + 0x08)) + h * 0.125 + o);
        for (uint32_t slot : {0u, 7u, 8u, 12u, 13u, 14u, 15u}) primary.store(rdram, slot, x, y, z);
        return;
    }

    // Mode 1 fills the second set; any other mode is mode 0.
    const PointSet& set = mode == 1 ? second : primary;
    if (mode != 1) update_position_history(rdram, object != 0);
    const uint32_t table = field_data_address(pp::table);
    if (object == 0 || load_u16(rdram, table) == 0) return;
    uint32_t record = missing(object) ? 0 : load_u32(rdram, object + 0x2C);
    if (record == 0 && !missing(object)) record = load_u32(rdram, object + 0x30);
    if (missing(record)) return;

    const double k1 = load_f64(rdram, field_data_address(pp::scale_k1));
    const double k2 = load_f64(rdram, field_data_address(pp::scale_k2));
    const bool crouched = (state_u16(rdram, col::collision_flags) & crouch_flag) != 0;
    const float px = load_f32(rdram, record + 0x04), py = load_f32(rdram, record + 0x08),
                pz = load_f32(rdram, record + 0x0C);
    const int16_t yaw = load_s16(rdram, record + 0x12);

    // The offset's x and z are turned in place on the stack, as rotate_xz_by_angle takes their addresses.
    GuestFrame frame(ctx, 0x28);
    const uint32_t dx_at = static_cast<uint32_t>(ctx->r29) + 0x18, dz_at = dx_at + 4;
    for (uint32_t entry = table;; entry += 4) {
        const uint16_t part = load_u16(rdram, entry);
        if (part == 0) break;
        if ((mask & part) == 0) continue;
        const uint32_t slot = load_u16(rdram, entry + 2);
        const Offset off = local_offset(part, mode == 1 ? 1 : 0, w, h, d, o, k1, k2, crouched);
        store_f32(rdram, dx_at, static_cast<float>(off.dx));
        store_f32(rdram, dz_at, static_cast<float>(off.dz));
        const float dy = static_cast<float>(off.dy);
        call_guest(rdram, ctx, s11::rotate_xz_by_angle, static_cast<int32_t>(static_cast<int16_t>(-yaw)), dx_at, dz_at);
        const float dx = load_f32(rdram, dx_at), dz = load_f32(rdram, dz_at);
        if (mode == 1 || part == 0x0400 || part == 0x0800) {
            set.store(rdram, slot, px + dx, py + dy, pz + dz);
        } else if (part == 0x0001 || part == 0x0020) {
            set.store(rdram, slot, px, static_cast<float>(static_cast<double>(py) + h * 0.5), pz);
        } else {
            if (part == 0x0080) set.store(rdram, 0, px, static_cast<float>(static_cast<double>(py) + h * 0.125), pz);
            set.store(rdram, slot, px, py + dy, pz);
        }
    }
}
