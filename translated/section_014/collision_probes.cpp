// The player's collision probes: rays along the enabled body-part segments
// sort the hits into ground, ceiling and wall contacts, push the character
// out of walls and onto the ground, record the surface types touched, and
// notice the special surfaces (doors, touch surfaces that report to the
// field's action code, narrow passages between two surfaces of one type).
// The contact flags of the task follow from the result bits.
#include <cmath>

#include "field_calls.h"
#include "velquora/game_globals.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

using velquora::section14::field_data_address;

constexpr uint32_t probe_table = velquora::section14::probe_entry::table;
constexpr uint32_t floor_threshold = 0x23D38;       // f64
constexpr uint32_t previous_position = 0x24E80 + 0x0C;  // BSS record 0x801E4020, +0x0C..+0x14
// This is the guest address of the probe routine defined below; update_task_contact_flags calls it
// through this address.
constexpr uint32_t probe_routine = 0x801C5A5C;
constexpr uint32_t raycast_skip_surfaces_1_hit = 0x801C5A1C;
constexpr uint32_t get_half_18e = 0x801C3B20;
constexpr uint32_t set_word_1a8 = 0x801C3B7C;
constexpr uint32_t set_half_1a4 = 0x801C3B48;
// Side record 0 opens the saved progress records; its halfword +0x02 says how doors are taken.
constexpr uint32_t door_progress = velquora::globals::autosave_bulk + 0x02;

namespace col = velquora::section14::collision;
namespace gs = velquora::section11::game_state;
namespace calls = velquora::section14::calls;
// The casts' result block: the surface type, the normal, the slide point minus the segment's
// end (the offset a probe pushes by), the hit point beside it, and the task hit.
constexpr uint32_t hit_type = gs::cast_surface_type, hit_normal = gs::cast_hit_normal,
                   hit_offset = gs::cast_slide_delta, surface_point = gs::cast_hit_point, hit_task = gs::cast_hit_task;
// Bases of the segment ends. Each holds 16 x values, then 16 y values at +0x40 and 16 z values at
// +0x80, indexed by the body part.
constexpr uint32_t part_start = col::part_start_x, part_end = col::part_end_x;
constexpr uint32_t enabled_masks = col::enabled_masks, result_bits = col::result_bits,
                   ground_normal = col::ground_normal, wall_normal = col::wall_normal;
// Bits of collision_flags used here: 0x1 stops the later wall probes, 0x1000 turns the special
// surfaces off, and 0x8000 stops the door rule from being entered again.
constexpr uint32_t collision_flags = col::collision_flags, reported_flags = col::reported_flags,
                   contact_code = col::contact_code, ground_type = col::ground_type, probe2_type = col::probe2_type,
                   contact_task = col::contact_task;

struct Vec3 {
    float x, y, z;
};

// Names the probe that met the door, which decides the flags written. ground_wall and ground
// report with 0x200 added, ground also sets 0x1 in collision_flags, and wall reports the flags
// unchanged.
enum class DoorVariant { ground_wall, ground, wall };

// One pass over the probes of a task. The members gather the push over all table entries and run
// applies it at the end, while flags, types and normals live in guest memory. The casts share one
// result block there, so a probe must take what it needs from a hit before it casts again.
class Probes {
public:
    Probes(uint8_t* rdram, zephr_context* ctx, uint32_t task) : rdram_(rdram), ctx_(ctx), task_(task) {}

    int32_t run();

private:
    // ---- guest state ----------------------------------------------------------------
    uint8_t u8(uint32_t offset) const { return load_u8(rdram_, game_state + offset); }
    void set_u8(uint32_t offset, uint32_t v) { store_u8(rdram_, game_state + offset, static_cast<uint8_t>(v)); }
    uint16_t flags() const { return state_u16(rdram_, collision_flags); }
    void set_flags(uint32_t v) { set_state_u16(rdram_, collision_flags, v); }
    float f(uint32_t offset) const { return load_f32(rdram_, game_state + offset); }
    void set_f(uint32_t offset, float v) { store_f32(rdram_, game_state + offset, v); }
    // Bits are only added during a pass; run clears the word at its start.
    void add_result(uint32_t bits) {
        store_u32(rdram_, game_state + result_bits, load_u32(rdram_, game_state + result_bits) | bits);
    }
    uint32_t results() const { return load_u32(rdram_, game_state + result_bits); }
    uint32_t animation_id() const {
        const uint32_t model = model_record(rdram_, combatant_task(rdram_));
        // A missing model gives 0, which matches none of the animation ids tested below.
        return missing(model) ? 0 : load_u32(rdram_, model + 0x1C);
    }
    int32_t s14_call(uint32_t address, uint32_t a0 = 0) { return call_s14(rdram_, ctx_, address, a0); }

    bool cast(const Vec3& from, const Vec3& to) {
        GuestFrame frame(ctx_, 0x20);
        // The first two coordinates go as floats and the other four as raw bits, as the guest
        // calling convention places them.
        return call_guest(rdram_, ctx_, s14_function(raycast_skip_surfaces_1_hit), from.x, from.y,
                          std::bit_cast<uint32_t>(from.z), std::bit_cast<uint32_t>(to.x), std::bit_cast<uint32_t>(to.y),
                          std::bit_cast<uint32_t>(to.z)) != 0;
    }
    float sqrt_f32(float x) { return calls::sqrt_f32(rdram_, ctx_, x); }
    float sin13(int32_t a) { return sin_13bit(rdram_, ctx_, a); }
    float cos13(int32_t a) { return cos_13bit(rdram_, ctx_, a); }

    // ---- the probes' shared steps ---------------------------------------------------------
    Vec3 wall_end() const { return {end_.x, end_.y + dy_total_, end_.z}; }
    // Surfaces of types 18 and 33 can be hit but do not move the character.
    static bool pushes(uint8_t type) { return type != 18 && type != 33; }
    // The normal goes to `target` when its length is not 0.0.
    void keep_normal(uint32_t target) {
        const float nx = f(hit_normal), ny = f(hit_normal + 4), nz = f(hit_normal + 8);
        // A zero normal leaves the one from an earlier hit in place. The stored normal is not
        // scaled to length 1; update_task_contact_flags does that.
        if (sqrt_f32(nx * nx + ny * ny + nz * nz) == 0.0f) return;
        set_f(target, nx);
        set_f(target + 4, ny);
        set_f(target + 8, nz);
    }
    // The larger offset per axis, by magnitude; the bit only for a non-zero offset.
    void max_magnitude(uint32_t bit) {
        const float dx = f(hit_offset), dz = f(hit_offset + 8);
        // x and z are chosen separately, so the push can mix two hits: a push of (2, -1) and a hit
        // of (-3, 0.5) give (-3, -1). On equal size the earlier value stays.
        if (std::fabs(dx) > std::fabs(push_x_)) push_x_ = dx;
        if (std::fabs(dz) > std::fabs(push_z_)) push_z_ = dz;
        // The bit records the contact even when the offset was too small to change the push.
        if (dx != 0.0f || dz != 0.0f) add_result(bit);
    }
    // The offsets from the surface point beside the hit instead of the hit itself.
    void offsets_from_surface_point() {
        // Overwrites x and z in the shared result block, so the cast's own offsets must be saved
        // beforehand if they are still needed.
        set_f(hit_offset, f(surface_point) - end_.x);
        set_f(hit_offset + 8, f(surface_point + 8) - end_.z);
    }
    bool down_ray() {
        // The ray drops at the place the walls have pushed the character to so far, which is why
        // the wall ray comes first. It reaches 1.0 below the segment's end.
        const float x = end_.x + push_x_, z = end_.z + push_z_;
        return cast({x, start_.y, z}, {x, end_.y - 1.0f, z});
    }
    void down_ray_rule() {
        float dy = f(hit_offset + 4);
        if (static_cast<double>(dy) >= 1.0) {
            // A large offset is replaced by the height of the hit above the ray's lower end: with
            // the end at 10 and the hit at 10.4, dy becomes 1.4.
            dy = f(surface_point + 4) - (end_.y - 1.0f);
            set_f(hit_offset + 4, dy);
        }
        // A surface with no vertical part in its normal gives neither lift nor the ground bit.
        if (f(hit_normal + 4) == 0.0f) return;
        // The highest lift wins. From the starting 0.0 a negative dy does not lower the character,
        // yet it still sets the ground bit.
        if (dy > dy_total_) dy_total_ = dy;
        if (dy != 0.0f) add_result(0x1);
    }
    bool door_rule(DoorVariant variant);
    void touch_report(uint32_t result) {
        // Passes on the report number and the task that was hit, then zeroes +0x40 and +0x48 of
        // the probing task; +0x44 between them is kept.
        s14_call(set_half_1a4, result);
        s14_call(set_word_1a8, load_u32(rdram_, game_state + hit_task));
        store_f32(rdram_, task_ + 0x40, 0.0f);
        store_f32(rdram_, task_ + 0x48, 0.0f);
    }
    void side_check(uint8_t type, uint8_t code);

    void ground_probe();
    void probe_2();
    void special_surfaces(uint8_t type);
    void generic_wall_probe(uint32_t mask);
    void ceiling_probe();
    void lower_ground_probe();
    void lower_wall_probe();
    void upper_wall_probe();

    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t task_;
    Vec3 start_{}, end_{};
    float dy_total_ = 0.0f, push_x_ = 0.0f, push_z_ = 0.0f;
    // Handed from the lower wall probe to the upper one: the cast's raw offsets, and the push as
    // it stood before the lower probe.
    float raw_x_ = 0.0f, raw_z_ = 0.0f, saved_x_ = 0.0f, saved_z_ = 0.0f;
};

// A door surface: with the door progress halfword 0 only the latch; on the door animations
// nothing; otherwise the door learns of the player and the probe ends (true).
bool Probes::door_rule(DoorVariant variant) {
    if (load_u16(rdram_, door_progress) == 0) {
        // Callers test 0x8000 before coming here, so the latch keeps later probes from treating
        // the surface as a door.
        set_flags(flags() | 0x8000);
        return false;
    }
    const uint32_t id = animation_id();
    // Answering false lets the caller go on as it would with an ordinary surface.
    if (id == 0x1680012 || id == 0x1680013 || id == 0x1680014) return false;
    s14_call(set_word_1a8, load_u32(rdram_, game_state + hit_task));
    const uint16_t now = flags();
    if (variant == DoorVariant::wall) {
        set_state_u16(rdram_, reported_flags, now);
    } else {
        set_state_u16(rdram_, reported_flags, now | 0x200);
        // With 0x1 set, probe_2 and the generic wall probes return at once for the rest of the
        // pass.
        if (variant == DoorVariant::ground) set_flags(now | 0x1);
    }
    return true;
}

// Two rays forward, one from each side of the segment's start; both hitting the same type
// mark a narrow passage.
void Probes::side_check(uint8_t type, uint8_t code) {
    const uint32_t player = kind_record(rdram_, state_word(rdram_, 0xE0));
    const int32_t yaw = missing(player) ? 0 : load_s16(rdram_, player + 0x12);
    int count = 0;
    // A quarter turn and three quarters of a turn from the player's yaw, which puts the two starts
    // on opposite sides.
    const int32_t sides[2] = {yaw + 2048, yaw + 6144};
    for (int j = 0; j < 2; ++j) {
        // The starts lie 3.0 to each side, and the rays run 6.0 forward along the yaw.
        const Vec3 p{start_.x + 3.0f * sin13(sides[j]), start_.y, start_.z + 3.0f * cos13(sides[j])};
        const Vec3 to{p.x + 6.0f * sin13(yaw), end_.y + dy_total_, p.z + 6.0f * cos13(yaw)};
        // The sides add 1 and 2, so a sum of 3 means that both hit the wanted type.
        if (cast(p, to) && u8(hit_type) == type) count += j + 1;
    }
    if (count != 3) return;
    const uint8_t before = u8(contact_code);
    // Code 13 replaces a code already set, but the contact task is stored only if there was none.
    // Other codes give way to an earlier one. The task stored is that of the second ray's hit.
    if (code == 13) {
        set_u8(contact_code, 13);
        if (before == 0) store_u32(rdram_, game_state + contact_task, load_u32(rdram_, game_state + hit_task));
    } else if (before == 0) {
        set_u8(contact_code, code);
        store_u32(rdram_, game_state + contact_task, load_u32(rdram_, game_state + hit_task));
    }
}

void Probes::ground_probe() {
    if (cast(start_, wall_end())) {
        const uint8_t type = u8(hit_type);
        // A door that takes the player ends the probe before the down ray, so ground_type keeps
        // its earlier value.
        if (type == 26 && (flags() & 0x8000) == 0 && door_rule(DoorVariant::ground_wall)) return;
        if (pushes(type)) {
            // Only a surface with some sideways slope uses the hit point; on a level one the
            // cast's own offset stays.
            if (f(hit_normal) != 0.0f || f(hit_normal + 8) != 0.0f) offsets_from_surface_point();
            max_magnitude(0x40);
        }
    }
    if (!down_ray()) {
        set_u8(ground_type, 0);
        return;
    }
    const uint8_t type = u8(hit_type);
    // Stored ahead of the early returns because run and update_task_contact_flags test it for
    // types 22 and 26.
    set_u8(ground_type, type);
    if (type == 26 && (flags() & 0x8000) == 0 && door_rule(DoorVariant::ground)) return;
    // Type 22 sets the door latch and gives no lift, normal or ground bit.
    if (type == 22) {
        set_flags(flags() | 0x8000);
        return;
    }
    // The report goes out only while get_half_18e answers 0. The surface then still counts as
    // ordinary ground.
    if (type == 19 && s14_call(get_half_18e) == 0) touch_report(1);
    // Type 9 is noted as the ground type but does not carry the character.
    if (type == 9) return;
    keep_normal(ground_normal);
    down_ray_rule();
    // While no contact code is set, a type 5 ground with the byte at 0x28 at 0 becomes the contact
    // task, and other ground clears it. A set code protects the task.
    if (type == 5 && u8(contact_code) == 0 && u8(0x28) == 0)
        store_u32(rdram_, game_state + contact_task, load_u32(rdram_, game_state + hit_task));
    else if (u8(contact_code) == 0)
        store_u32(rdram_, game_state + contact_task, 0);
}

void Probes::probe_2() {
    if ((flags() & 0x1) != 0) return;
    if (!cast(start_, wall_end())) {
        set_u8(probe2_type, 0);
        return;
    }
    const uint8_t type = u8(hit_type);
    // The type is kept even for surfaces that do not push; a miss stores 0.
    set_u8(probe2_type, type);
    if (!pushes(type)) return;
    keep_normal(wall_normal);
    max_magnitude(0x2);
    // Comes after the push, so a door or touch surface met here still holds the character back.
    special_surfaces(type);
}

void Probes::special_surfaces(uint8_t type) {
    if ((flags() & 0x1000) != 0) return;
    static constexpr uint32_t busy_animations[] = {0x168004C, 0x168004F, 0x1680050, 0x168002A, 0x1680053,
                                                   0x168003A, 0x168003B, 0x1680051, 0x1680052};
    const uint32_t id = animation_id();
    for (uint32_t busy : busy_animations)
        if (id == busy) return;
    // A contact task already held is not replaced by a later surface.
    if (load_u32(rdram_, game_state + contact_task) != 0) return;
    {
        GuestFrame frame(ctx_, 0x18);
        if (call_guest(rdram_, ctx_, s11::get_game_state_byte_3a0) == 1) return;
    }
    // The door's answer is not needed because the push has already been counted. With the latch
    // set, type 26 goes on to the switch and its default case.
    if ((flags() & (0x1000 | 0x8000)) == 0 && type == 26) {
        door_rule(DoorVariant::wall);
        return;
    }
    // The first surface to claim sets both code and task; later claims change nothing.
    const auto claim = [this](uint8_t code) {
        if (u8(contact_code) != 0) return;
        set_u8(contact_code, code);
        store_u32(rdram_, game_state + contact_task, load_u32(rdram_, game_state + hit_task));
    };
    switch (type) {
    case 21: return;
    case 11:
    case 12:
        // Counts only when a ground contact has been found earlier in the same pass, so it depends
        // on the order of the table.
        if ((results() & 0x1) == 0) break;
        return side_check(type, type == 11 ? 42 : 45);
    case 27: return claim(10);
    case 23:
    case 28: return side_check(type, 13);
    case 10: return claim(11);
    case 6:
    case 7:
        // The code is tested first, so get_half_18e is not called while a contact is held.
        if (u8(contact_code) == 0 && s14_call(get_half_18e) == 0) touch_report(type == 6 ? 1 : 2);
        return;
    default: break;
    }
    if (u8(contact_code) == 0) store_u32(rdram_, game_state + contact_task, 0);
}

void Probes::generic_wall_probe(uint32_t mask) {
    if ((flags() & 0x1) != 0) return;
    if (!cast(start_, wall_end())) return;
    const uint8_t type = u8(hit_type);
    if (!pushes(type)) return;
    // Unlike probe_2, the door is asked before the push, so a door that takes the player adds no
    // push here.
    if ((flags() & (0x1000 | 0x8000)) == 0 && type == 26 && door_rule(DoorVariant::wall)) return;
    keep_normal(wall_normal);
    // The table's mask doubles as the result bit, so the caller can tell which body part touched.
    max_magnitude(mask);
}

void Probes::ceiling_probe() {
    // The ray ends 1.0 above the segment's end. The answer is not used: the vertical offset alone
    // decides, and 0.0 counts as no contact.
    cast(start_, {end_.x, end_.y + 1.0f, end_.z});
    const float dy = f(hit_offset + 4);
    if (dy == 0.0f) return;
    // The lowest value wins, so a ceiling can cancel a lift found earlier: a lift of 0.5 and an
    // offset of -0.25 leave -0.25.
    if (dy < dy_total_) dy_total_ = dy;
    add_result(0x20);
}

void Probes::lower_ground_probe() {
    if (cast(start_, wall_end())) {
        const uint8_t type = u8(hit_type);
        const uint32_t id = animation_id();
        if (type == 13 && (id == 0x168003F || id == 0x1680040)) {
            // For this surface and these two animations a fixed lift replaces the one gathered so
            // far, and there is neither push nor down ray.
            dy_total_ = 2.5f;
            return;
        }
        if (pushes(type)) {
            if (f(hit_normal) != 0.0f || f(hit_normal + 8) != 0.0f) offsets_from_surface_point();
            max_magnitude(0x40);
        }
    }
    // Unlike ground_probe, this leaves ground_type and the ground normal untouched.
    if (down_ray() && u8(hit_type) != 9) down_ray_rule();
}

void Probes::lower_wall_probe() {
    // Saved before this probe adds its own push, so that upper_wall_probe can go back to it.
    saved_x_ = push_x_;
    saved_z_ = push_z_;
    if (!cast(start_, wall_end())) return;
    const uint8_t type = u8(hit_type);
    if (!pushes(type) || type == 26) return;
    // Taken before offsets_from_surface_point overwrites them. A raw value is kept only where it
    // exceeds the push so far, so 0.0 means nothing to restore on that axis.
    const float dx = f(hit_offset), dz = f(hit_offset + 8);
    if (std::fabs(dx) > std::fabs(saved_x_)) raw_x_ = dx;
    if (std::fabs(dz) > std::fabs(saved_z_)) raw_z_ = dz;
    offsets_from_surface_point();
    max_magnitude(0x400);
}

// A miss above a lower hit: the lower probe's raw offsets win on the axes where they are not 0.0.
void Probes::upper_wall_probe() {
    if (cast(start_, wall_end())) {
        const uint8_t type = u8(hit_type);
        if (!pushes(type) || type == 26) return;
        // After a lower hit both probes measure from the hit point, so their offsets can be
        // compared.
        if ((results() & 0x400) != 0) offsets_from_surface_point();
        max_magnitude(0x800);
        return;
    }
    if (raw_x_ == 0.0f && raw_z_ == 0.0f) return;
    // Drops the lower probe's hit-point push: with saved (0.5, 1) and raw (2, 0) the push becomes
    // (2, 1). This needs the 0x0400 entry ahead of the 0x0800 one in the table.
    push_x_ = raw_x_ != 0.0f ? raw_x_ : saved_x_;
    push_z_ = raw_z_ != 0.0f ? raw_z_ : saved_z_;
}

int32_t Probes::run() {
    store_u32(rdram_, game_state + result_bits, 0);
    const uint32_t first = first_object(rdram_, task_);
    uint32_t position = 0;
    if (!missing(first)) {
        // The record to move is found through the pointer at +0x2C, or through +0x30 when the
        // first is missing.
        position = load_u32(rdram_, first + 0x2C);
        if (missing(position)) position = load_u32(rdram_, first + 0x30);
        const uint32_t table = field_data_address(probe_table);
        // Entries are pairs of halfwords, a mask and a part index; mask 0 ends the table. Their
        // order matters, since later probes build on the push and bits of earlier ones.
        for (uint32_t entry = table;; entry += 4) {
            const uint16_t mask = load_u16(rdram_, entry);
            if (mask == 0) break;
            if ((load_u32(rdram_, game_state + enabled_masks) & mask) == 0) continue;
            const uint32_t i = load_u16(rdram_, entry + 2);
            start_ = {f(part_start + 4 * i), f(part_start + 0x40 + 4 * i), f(part_start + 0x80 + 4 * i)};
            end_ = {f(part_end + 4 * i), f(part_end + 0x40 + 4 * i), f(part_end + 0x80 + 4 * i)};
            switch (mask) {
            case 0x0001: ground_probe(); break;
            case 0x0002: probe_2(); break;
            case 0x0020: ceiling_probe(); break;
            case 0x0040: lower_ground_probe(); break;
            case 0x0400: lower_wall_probe(); break;
            case 0x0800: upper_wall_probe(); break;
            case 0x0004: case 0x0008: case 0x0010: case 0x0080: case 0x0100: case 0x0200:
            case 0x1000: case 0x2000: case 0x4000: case 0x8000: generic_wall_probe(mask); break;
            default: break;
            }
        }
    }
    const uint32_t bits = results();
    // The result bits stay set in the game state although the answer is 0, so the caller can still
    // copy them.
    if ((bits & 0x1) != 0 && (bits & 0x20) != 0) {
        // Squeezed between ground and ceiling: back to last frame's position.
        const uint32_t player = kind_record(rdram_, state_word(rdram_, 0xE0));
        const uint32_t previous = field_data_address(previous_position);
        if (!missing(player))
            for (uint32_t axis = 0; axis < 3; ++axis)
                store_u32(rdram_, player + 0x04 + 4 * axis, load_u32(rdram_, previous + 4 * axis));
        return 0;
    }
    // Without bit 0x200 the probes only report: surfaces and bits are recorded, but the position
    // stays.
    if ((load_u32(rdram_, task_ + 0x2C) & 0x200) == 0) return 0;
    const uint8_t under = u8(ground_type);
    // On these types the height is left alone, while the sideways push still applies.
    if (under == 26 || under == 22) dy_total_ = 0.0f;
    // A task without a first object has no position to move.
    if (!missing(position)) {
        store_f32(rdram_, position + 0x04, load_f32(rdram_, position + 0x04) + push_x_);
        store_f32(rdram_, position + 0x08, load_f32(rdram_, position + 0x08) + dy_total_);
        store_f32(rdram_, position + 0x0C, load_f32(rdram_, position + 0x0C) + push_z_);
    }
    return static_cast<int32_t>(bits & 0xFFFF);
}

// Types 22 and 26 do not count as ground to stand on.
bool lands(uint8_t ground) { return ground != 22 && ground != 26; }

}  // namespace

// probe_task_part_collisions(task): v0 = the low 16 result bits when the push-out applied, else 0.
ZEPHR_FUNC void func_801C5A5C_5774EC(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, Probes(rdram, ctx, arg_u32(ctx, 0)).run());
}

// update_task_contact_flags(task): the contact flags of this frame from the probes.
ZEPHR_FUNC void func_801C787C_57930C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if ((load_u32(rdram, task + 0x2C) & 0x100) == 0) return;
    uint32_t contact = load_u32(rdram, task + 0x30);
    // Last frame's ground bit 0x4 moves to 0x2, then 0x4 and 0x8 are cleared for the new result:
    // 0x4 becomes 0x2, and 0xA becomes 0.
    contact = (contact & 0x4) != 0 ? contact | 0x2 : contact & ~0x6u;
    contact &= ~0xCu;
    // Stored before the probes run, so the old contacts are gone even when the routine answers 0.
    store_u32(rdram, task + 0x30, contact);
    const int32_t r = call_s14(rdram, ctx, probe_routine, task);
    store_u32(rdram, task + 0x58, load_u32(rdram, game_state + result_bits));
    if (r == 0) return;
    const float x = load_f32(rdram, game_state + wall_normal), y = load_f32(rdram, game_state + wall_normal + 4),
                z = load_f32(rdram, game_state + wall_normal + 8);
    const float len = sqrt_f32(rdram, ctx, x * x + y * y + z * z);
    // A normalised y lies between -1 and 1, so 5.0 cannot be mistaken for a real one.
    const float ny = len != 0.0f ? y / len : 5.0f;  // 5.0: no wall normal
    const uint8_t ground = load_u8(rdram, game_state + ground_type);
    if ((r & 0x1) != 0 && lands(ground)) {
        store_u32(rdram, task + 0x30, load_u32(rdram, task + 0x30) | 0x4);
        store_f32(rdram, task + 0x44, 0.0f);
    }
    // A ceiling contact zeroes +0x44 as landing does, but does not set the ground bit.
    if ((r & 0x20) != 0 && lands(ground)) store_f32(rdram, task + 0x44, 0.0f);
    // Bits 0x2 to 0x800 without the ceiling's 0x20, so mostly the wall contacts.
    if ((r & 0xFDE) != 0 && ny != 5.0f) {
        // A small vertical part means a steep surface and sets the wall bit 0x8. Otherwise the
        // slope is flat enough to be treated like ground, provided the surface below allows it.
        if (std::fabs(static_cast<double>(ny)) < load_f64(rdram, field_data_address(floor_threshold))) {
            store_u32(rdram, task + 0x30, load_u32(rdram, task + 0x30) | 0x8);
        } else if (lands(ground)) {
            store_u32(rdram, task + 0x30, load_u32(rdram, task + 0x30) | 0x4);
            store_f32(rdram, task + 0x44, 0.0f);
        }
    }
}

// raycast_clip_end_point(x0, y0, z0, &x1, &y1, &z1): on a hit the end point becomes the hit point.
ZEPHR_FUNC void func_801C7FEC_579A7C(uint8_t* rdram, zephr_context* ctx) {
    const float x0 = arg_f32(ctx, 0), y0 = arg_f32(ctx, 1);
    const uint32_t z0_bits = arg_u32(ctx, 2);
    // These three are guest addresses: the end point is read through them and, on a hit, written
    // back.
    const uint32_t x1 = arg_u32(ctx, 3), y1 = arg_word(rdram, ctx, 4), z1 = arg_word(rdram, ctx, 5);
    int32_t hit;
    {
        GuestFrame frame(ctx, 0x20);
        hit = call_guest(rdram, ctx, s11::raycast_nearest_any_surface, x0, y0, z0_bits, load_u32(rdram, x1),
                         load_u32(rdram, y1), load_u32(rdram, z1));
    }
    // Only the answer 1 moves the end point; with other answers the caller's values stay as they
    // were. The answer is passed on either way.
    if (hit == 1) {
        for (uint32_t axis = 0; axis < 3; ++axis)
            store_u32(rdram, (axis == 0 ? x1 : axis == 1 ? y1 : z1),
                      load_u32(rdram, game_state + gs::cast_slide_point + 4 * axis));
    }
    return_s32(ctx, hit);
}
