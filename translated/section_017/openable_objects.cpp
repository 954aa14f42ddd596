// The openable field objects: objects built from several parts that move
// against each other to open and close. The three-part object lifts its two
// upper halves and swings them open around their x axis (and can fall to the
// ground), the two-part object raises its upper part, and the four-part
// object slides one part and turns three around the vertical axis. The
// builders make and place the parts; the primers reset the counter a motion
// starts from; the per-frame motions step on the task's state byte, which the
// objects' callers set to 1 (open) or 3 (close).
#include <cmath>

#include "field_access.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_153.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace s153 = velquora::section_153;
namespace op = velquora::section17::openable_object;
using velquora::section17::access::cos_13bit;
using velquora::section17::access::data_f64;
using velquora::section17::access::sin_13bit;
using velquora::section17::data_address;

constexpr uint32_t environment_render_kind = 19, lit_parts = 0x400;
constexpr uint32_t halves_bank = 205, four_part_bank = 206;
constexpr int32_t quarter_turn = 2048;
constexpr int16_t swing_open_angle = 3640, swing_fast_below = 1137, swing_slow_from = 2504, swing_accel = 16;
constexpr int16_t turn_step = 204;
constexpr uint8_t never_landed_on = 22;

// The object of part n (entry n of the object array), and its kind record (0 when there is none).
uint32_t part_object(const uint8_t* rdram, uint32_t objects, uint32_t n) {
    return missing(objects) ? 0 : load_u32(rdram, objects + 4 * n);
}
uint32_t part_record(const uint8_t* rdram, uint32_t objects, uint32_t n) {
    const uint32_t object = part_object(rdram, objects, n);
    return missing(object) ? 0 : load_u32(rdram, object + velquora::kernel::game_object::small_record);
}

struct Openable {
    uint8_t* rdram;
    zephr_context* ctx;
    uint32_t task;
    uint32_t objects;

    float task_f(uint32_t field) const { return load_f32(rdram, task + field); }
    int16_t task_yaw() const { return load_s16(rdram, task + op::yaw); }
    uint8_t state() const { return load_u8(rdram, task + op::state); }
    void set_state(uint8_t s) const { store_u8(rdram, task + op::state, s); }
    int16_t counter() const { return load_s16(rdram, task + op::counter); }
    void set_counter(int32_t c) const { store_s16(rdram, task + op::counter, static_cast<int16_t>(c)); }

    // A part's float or half-word field, untouched when the part is missing (the game does not check).
    float part_f(uint32_t n, uint32_t field) const {
        const uint32_t r = part_record(rdram, objects, n);
        return missing(r) ? 0.0f : load_f32(rdram, r + field);
    }
    void set_part_f(uint32_t n, uint32_t field, float v) const {
        const uint32_t r = part_record(rdram, objects, n);
        if (!missing(r)) store_f32(rdram, r + field, v);
    }
    int16_t part_s16(uint32_t n, uint32_t field) const {
        const uint32_t r = part_record(rdram, objects, n);
        return missing(r) ? int16_t{0} : load_s16(rdram, r + field);
    }
    void set_part_s16(uint32_t n, uint32_t field, int32_t v) const {
        const uint32_t r = part_record(rdram, objects, n);
        if (!missing(r)) store_s16(rdram, r + field, static_cast<int16_t>(v));
    }
    void add_part_f(uint32_t n, uint32_t field, float d) const { set_part_f(n, field, part_f(n, field) + d); }
    // part field += d in double, stored as single.
    void add_part_d(uint32_t n, uint32_t field, double d) const {
        set_part_f(n, field, static_cast<float>(static_cast<double>(part_f(n, field)) + d));
    }
    void add_part_s16(uint32_t n, uint32_t field, int32_t d) const { set_part_s16(n, field, part_s16(n, field) + d); }

    // The state record's flag byte (record word +0xA4, its byte 0).
    uint32_t flags_address() const { return load_u32(rdram, task + op::state_record); }
    uint8_t flags() const {
        const uint32_t r = flags_address();
        return missing(r) ? uint8_t{0} : load_u8(rdram, r);
    }
    void set_flags(uint8_t f) const {
        const uint32_t r = flags_address();
        if (!missing(r)) store_u8(rdram, r, f);
    }
    void opened() const {
        set_flags(flags() | op::flag_open);
        set_flags(flags() & static_cast<uint8_t>(~op::flag_moving));
    }
    void closed() const { set_flags(flags() & static_cast<uint8_t>(~(op::flag_open | op::flag_moving))); }

    void play(uint32_t sound) const {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::play_sound, sound);
    }
    // The counter read as n and stored as n + 1; the sound first when n is 0.
    int16_t count(uint32_t sound) const {
        const int16_t n = counter();
        if (n == 0) play(sound);
        set_counter(n + 1);
        return n;
    }
    uint32_t bank_entry_address(uint32_t bank, uint32_t entry) const {
        GuestFrame frame(ctx, 0x18);
        return static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_bank_entry_address, bank, entry));
    }
    void set_collision(uint32_t bank, uint32_t entry) const {
        store_u32(rdram, task + op::collision, bank_entry_address(bank, entry));
    }
    float sine(int32_t angle) const { return sin_13bit(rdram, ctx, angle); }
    float cosine(int32_t angle) const { return cos_13bit(rdram, ctx, angle); }
};

struct PartPlace {
    uint32_t bank, entry;
    float x, y, z;
    int32_t yaw;
};

// What every builder does: the parts made and listed, each bound to its bank
// entry, lit by the scene colour and placed; the task collidable with its
// collision entry. `after_entry` runs right after a part's bank entry is set.
template <size_t N, typename AfterEntry>
void build_parts(const Openable& o, const PartPlace (&parts)[N], uint32_t bank, uint32_t collision_entry,
                 AfterEntry after_entry) {
    uint8_t* rdram = o.rdram;
    zephr_context* ctx = o.ctx;
    {
        GuestFrame frame(ctx, 0x18);
        for (size_t n = 0; n < N; ++n) call_guest(rdram, ctx, s6::create_object, o.task, g::object_b_descriptor);
        call_guest(rdram, ctx, s6::collect_task_objects, o.task);
    }
    for (uint32_t n = 0; n < N; ++n) {
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, o.task, n, parts[n].bank, parts[n].entry);
        }
        after_entry(n);
        const uint32_t r = part_record(rdram, o.objects, n);
        if (missing(r)) continue;  // no object was made (the game does not check)
        store_u32(rdram, r + op::part_render_kind, environment_render_kind);
        {
            GuestFrame frame(ctx, 0x18);
            store_u32(rdram, r + op::part_render_setup,
                      static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_object_render_setup,
                                                       part_object(rdram, o.objects, n))));
        }
        for (uint32_t k = 3; k-- > 0;) store_f32(rdram, r + op::part_scale + 4 * k, 1.0f);
        store_f32(rdram, r + op::part_x, parts[n].x);
        store_f32(rdram, r + op::part_y, parts[n].y);
        store_f32(rdram, r + op::part_z, parts[n].z);
        store_s16(rdram, r + op::part_yaw, static_cast<int16_t>(parts[n].yaw));
        store_u32(rdram, r + op::part_render_kind, load_u32(rdram, r + op::part_render_kind) | lit_parts);
        for (uint32_t k = 0; k < 4; ++k)
            store_u8(rdram, r + op::part_colour + k, load_u8(rdram, gs::address + gs::scene_colour + k));
    }
    store_u32(rdram, o.task + op::work_flags, load_u32(rdram, o.task + op::work_flags) | op::collidable);
    o.set_collision(bank, collision_entry);
}

Openable openable(uint8_t* rdram, zephr_context* ctx) {
    return Openable{rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1)};
}

// The swing speed rule of the three-part object: faster below 1137, slower
// from 2504 (read unsigned), the same in between. Both halves turn by it;
// answers the new speed.
int16_t swing(const Openable& o) {
    int32_t c = o.counter();
    const int16_t a = o.part_s16(1, op::part_rotation_x);
    if (a < swing_fast_below) c += swing_accel;
    else if (static_cast<uint16_t>(a) >= static_cast<uint16_t>(swing_slow_from)) c -= swing_accel;
    o.set_counter(c);
    const int16_t speed = o.counter();
    o.set_part_s16(1, op::part_rotation_x, a + speed);
    o.add_part_s16(2, op::part_rotation_x, speed);
    return speed;
}

// One frame of falling: the ground looked for below, landed on unless it is of
// kind 22 (with a sound and an effect at a slow enough landing), otherwise
// gravity down to -4.0 and the stop outside the ±1000 box.
void fall(const Openable& o) {
    uint8_t* rdram = o.rdram;
    zephr_context* ctx = o.ctx;
    const float x = o.task_f(op::x), y = o.task_f(op::y), z = o.task_f(op::z);
    const float vy = o.task_f(op::velocity_y);
    bool hit;
    {
        GuestFrame frame(ctx, 0x18);
        const float below = static_cast<float>(static_cast<double>(y) - data_f64(rdram, g::openable_ground_probe_depth));
        hit = call_guest(rdram, ctx, s11::raycast_nearest_any_surface, x, y - 2.0f * vy, z, x, below, z) != 0;
    }
    if (hit && load_u8(rdram, gs::address + gs::cast_surface_type) != never_landed_on) {
        const float d = load_f32(rdram, gs::address + gs::cast_hit_point + 4) - y;
        for (uint32_t n = 0; n < 3; ++n) o.add_part_f(n, op::part_y, d);
        if (data_f64(rdram, g::openable_landing_sound_speed) >= static_cast<double>(vy)) {
            GuestFrame frame(ctx, 0x20);
            call_guest(rdram, ctx, s17::play_sound_at_point_panned, x, y, z, 400.0f, 510u);
            call_guest(rdram, ctx, LOOKUP_FUNC(s153::spawn_effect_task_at_address), x, y, z, 0u, 0.0f, 0.0f, 31u);
        }
        // The landing stops the fall on every accepted hit, not only on a sounding one.
        store_f32(rdram, o.task + op::velocity_y, 0.0f);
        store_f32(rdram, o.task + op::y, y + d);
        return;
    }
    if (vy > -4.0f)
        store_f32(rdram, o.task + op::velocity_y,
                  static_cast<float>(static_cast<double>(vy) - data_f64(rdram, g::openable_gravity)));
    bool outside;
    {
        GuestFrame frame(ctx, 0x18);
        outside = call_guest(rdram, ctx, s17::point_outside_1000_box, o.task_f(op::x), o.task_f(op::y),
                             o.task_f(op::z)) != 0;
    }
    if (outside) {
        o.set_flags(o.flags() & static_cast<uint8_t>(~op::flag_falling));
        store_f32(rdram, o.task + op::velocity_y, 0.0f);
    }
}

}  // namespace

// build_three_part_object(task, objects): the base and the two halves (bank 205)
ZEPHR_FUNC void func_80201F74_5B2F74(uint8_t* rdram, zephr_context* ctx) {
    const Openable o = openable(rdram, ctx);
    if (missing(o.task)) return;  // the game does not check
    const float x = o.task_f(op::x), y = o.task_f(op::y), z = o.task_f(op::z);
    const int32_t yaw = o.task_yaw();
    const int32_t left = (yaw + quarter_turn) & 0x1FFF, right = (yaw - quarter_turn) & 0x1FFF;
    const PartPlace parts[] = {
        {halves_bank, 0, x, y, z, yaw},
        {halves_bank, 1, x + 3.0f * o.sine(left), y + 3.0f, z + 3.0f * o.cosine(left), left},
        {halves_bank, 1, x + 3.0f * o.sine(right), y + 3.0f, z + 3.0f * o.cosine(right), right},
    };
    build_parts(o, parts, halves_bank, 2, [](uint32_t) {});
    if ((o.flags() & op::flag_open) == 0) return;
    o.set_state(op::open);
    // Open halves stand 3.0 + K above the task, where the lift leaves them.
    const float raised = static_cast<float>(static_cast<double>(y) + 3.0 + data_f64(rdram, g::openable_open_lift));
    for (uint32_t n = 1; n <= 2; ++n) {
        o.set_part_f(n, op::part_y, raised);
        o.set_part_s16(n, op::part_rotation_x, swing_open_angle);
    }
}

// build_two_part_object(task, objects): the base and the rising part (bank 205)
ZEPHR_FUNC void func_80202408_5B3408(uint8_t* rdram, zephr_context* ctx) {
    const Openable o = openable(rdram, ctx);
    if (missing(o.task)) return;  // the game does not check
    const float x = o.task_f(op::x), y = o.task_f(op::y), z = o.task_f(op::z);
    const int32_t yaw = o.task_yaw();
    const PartPlace parts[] = {{halves_bank, 3, x, y, z, yaw}, {halves_bank, 4, x, y, z, yaw}};
    build_parts(o, parts, halves_bank, 5, [](uint32_t) {});
    if ((o.flags() & op::flag_open) == 0) return;
    o.set_state(op::open);
    o.set_part_f(1, op::part_y, y + 8.0f);
    o.set_collision(halves_bank, 6);
}

// build_four_part_object(task, objects): the sliding part and three turning ones (bank 206); always closed
ZEPHR_FUNC void func_802026C4_5B36C4(uint8_t* rdram, zephr_context* ctx) {
    const Openable o = openable(rdram, ctx);
    if (missing(o.task)) return;  // the game does not check
    const float x = o.task_f(op::x), y = o.task_f(op::y), z = o.task_f(op::z);
    const int32_t yaw = o.task_yaw();
    const PartPlace parts[] = {
        {four_part_bank, 4, x, y, z, yaw},
        {four_part_bank, 5, x, y, z, yaw},
        {four_part_bank, 6, x - 2.0f * o.sine(yaw), y, z - 2.0f * o.cosine(yaw), yaw},
        {four_part_bank, 7, x, y, z, yaw},
    };
    build_parts(o, parts, four_part_bank, 8, [&o](uint32_t n) {
        if (n != 2) return;
        const uint32_t r = part_record(o.rdram, o.objects, 2);
        GuestFrame frame(o.ctx, 0x18);
        call_guest(o.rdram, o.ctx, s11::resolve_bank_entry_address, o.task, missing(r) ? 0u : r + op::part_model_word,
                   four_part_bank, 9u);
    });
}

// prime_three_part_opening(task, objects): the counter and the starting lift speed
ZEPHR_FUNC void func_80202BCC_5B3BCC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return;  // the game does not check
    store_s16(rdram, task + op::counter, 0);
    store_f32(rdram, task + op::lift_speed, load_f32(rdram, data_address(g::openable_start_lift_speed)));
}

// reset_part_counter(task, objects)
ZEPHR_FUNC void func_80202BE0_5B3BE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!missing(task)) store_s16(rdram, task + op::counter, 0);
}

// reset_part_counter_alt(task, objects): the same
ZEPHR_FUNC void func_80202BE8_5B3BE8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!missing(task)) store_s16(rdram, task + op::counter, 0);
}

// update_three_part_object(task, objects): lift, swing open; swing back, settle; the fall; the movement
ZEPHR_FUNC void func_80202BF0_5B3BF0(uint8_t* rdram, zephr_context* ctx) {
    const Openable o = openable(rdram, ctx);
    if (missing(o.task)) return;  // the game does not check
    switch (o.state()) {
    case op::opening: {
        o.count(274);
        const float v = o.task_f(op::lift_speed);
        o.add_part_f(1, op::part_y, v);
        o.add_part_f(2, op::part_y, v);
        const double damping = data_f64(rdram, g::openable_lift_damping);
        store_f32(rdram, o.task + op::lift_speed, static_cast<float>(static_cast<double>(o.task_f(op::lift_speed)) * damping));
        store_f32(rdram, o.task + op::lift_speed, static_cast<float>(static_cast<double>(o.task_f(op::lift_speed)) * damping));
        const float s = std::fabs(o.task_f(op::lift_speed));
        if (data_f64(rdram, g::openable_lift_stop_speed) > static_cast<double>(s)) {
            o.set_state(op::swinging_open);
            o.set_counter(0);
        }
        break;
    }
    case op::swinging_open:
        if (swing(o) == 0) {
            o.set_part_s16(1, op::part_rotation_x, swing_open_angle);
            o.set_part_s16(2, op::part_rotation_x, swing_open_angle);
            o.set_state(op::open);
            o.opened();
        }
        break;
    case op::closing:
        if (o.counter() == 0) o.play(275);
        if (swing(o) == 0) {
            o.set_part_s16(1, op::part_rotation_x, 0);
            o.set_part_s16(2, op::part_rotation_x, 0);
            o.set_state(op::settling);
        }
        break;
    case op::settling: {
        const double step = data_f64(rdram, g::openable_settle_step);
        o.add_part_d(1, op::part_y, -step);
        o.add_part_d(2, op::part_y, -step);
        const float rest = o.task_f(op::y) + 3.0f;
        if (rest >= o.part_f(1, op::part_y)) {
            o.set_part_f(1, op::part_y, rest);
            o.set_part_f(2, op::part_y, rest);
            o.set_state(op::closed);
            o.closed();
        }
        break;
    }
    default:
        break;
    }
    if ((o.flags() & op::flag_falling) != 0) {
        int32_t mode;
        {
            GuestFrame frame(ctx, 0x18);
            mode = call_guest(rdram, ctx, s11::get_game_state_byte_3a0);
        }
        if (mode == 0) fall(o);
    }
    const float v[3] = {o.task_f(op::velocity_x), o.task_f(op::velocity_y), o.task_f(op::velocity_z)};
    for (uint32_t k = 0; k < 3; ++k) {
        store_f32(rdram, o.task + op::x + 4 * k, o.task_f(op::x + 4 * k) + v[k]);
        for (uint32_t n = 0; n < 3; ++n) o.add_part_f(n, op::part_x + 4 * k, v[k]);
    }
}

// update_two_part_object(task, objects): the upper part up and down; the collision follows the task
ZEPHR_FUNC void func_80203254_5B4254(uint8_t* rdram, zephr_context* ctx) {
    const Openable o = openable(rdram, ctx);
    if (missing(o.task)) return;  // the game does not check
    const float y = o.task_f(op::y);
    if (o.state() == op::opening) {
        o.count(276);
        o.add_part_d(1, op::part_y, data_f64(rdram, g::openable_rise_step));
        if (y + 8.0f <= o.part_f(1, op::part_y)) {
            o.set_state(op::open);
            o.set_collision(halves_bank, 6);
            o.opened();
        }
    } else if (o.state() == op::closing) {
        o.count(277);
        o.add_part_d(1, op::part_y, -data_f64(rdram, g::openable_lower_step));
        if (y >= o.part_f(1, op::part_y)) {
            o.set_part_f(1, op::part_y, y);
            o.set_state(op::closed);
            o.set_collision(halves_bank, 5);
            o.closed();
        }
    }
    store_f32(rdram, o.task + op::collision_x, o.task_f(op::x));
    store_f32(rdram, o.task + op::collision_y, o.task_f(op::y));
    store_f32(rdram, o.task + op::collision_z, o.task_f(op::z));
    store_s16(rdram, o.task + op::collision_rotation_x, 0);
    store_s16(rdram, o.task + op::collision_rotation_z, 0);
    store_s16(rdram, o.task + op::collision_yaw, o.task_yaw());
}

// update_four_part_object(task, objects): 31 frames of sliding and turning each way
ZEPHR_FUNC void func_802033F8_5B43F8(uint8_t* rdram, zephr_context* ctx) {
    const Openable o = openable(rdram, ctx);
    if (missing(o.task)) return;  // the game does not check
    const int32_t yaw = o.task_yaw();
    if (o.state() == op::opening) {
        const int16_t n = o.count(450);
        if (n <= 1) {
            o.add_part_f(2, op::part_x, o.sine(yaw));
            o.add_part_f(2, op::part_z, o.cosine(yaw));
        } else if (n >= 4 && n <= 7) {
            for (uint32_t p = 1; p <= 3; ++p) o.add_part_f(p, op::part_y, 0.5f);
        } else if (n >= 10 && n <= 29) {
            o.add_part_s16(1, op::part_yaw, -turn_step);
            o.add_part_s16(2, op::part_yaw, -turn_step);
            o.add_part_s16(3, op::part_yaw, turn_step);
        } else if (n == 30) {
            o.set_state(op::open);
            store_u32(rdram, o.task + op::collision, 0);
            o.opened();
        }
    } else if (o.state() == op::closing) {
        const int16_t n = o.count(449);
        if (n == 0) o.set_collision(four_part_bank, 8);
        if (n <= 19) {
            o.add_part_s16(1, op::part_yaw, turn_step);
            o.add_part_s16(2, op::part_yaw, turn_step);
            o.add_part_s16(3, op::part_yaw, -turn_step);
        } else if (n >= 22 && n <= 25) {
            for (uint32_t p = 1; p <= 3; ++p) o.add_part_f(p, op::part_y, -0.5f);
        } else if (n >= 28 && n <= 29) {
            o.add_part_f(2, op::part_x, -o.sine(yaw));
            o.add_part_f(2, op::part_z, -o.cosine(yaw));
        } else if (n == 30) {
            const float y = o.task_f(op::y);
            for (uint32_t p = 1; p <= 3; ++p) {
                o.set_part_s16(p, op::part_yaw, yaw);
                o.set_part_f(p, op::part_y, y);
            }
            o.set_part_f(2, op::part_x, o.task_f(op::x) - 2.0f * o.sine(yaw));
            o.set_part_f(2, op::part_z, o.task_f(op::z) - 2.0f * o.cosine(yaw));
            o.set_state(op::closed);
            o.closed();
        }
    }
}
