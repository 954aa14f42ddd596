// The character's steps in the effect module's surface sequence. Pressing
// against a surface: the character is placed against what it finds ahead by
// the surface's kind, sidles along it forward, backward or paused by the
// direction code, and leaves it. Turning away: the character turns to the
// sequence's facing and runs a step motion that mirrors itself every cycle
// until the direction code says to stop. Both end the sequence in the idle
// state and give the task back to the character-control handler.
#include "character_access.h"
#include "velquora/game_globals.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s17 = velquora::section_17;
namespace block = velquora::section17::motion_block;
namespace task_field = velquora::section17::character_task;
namespace player = velquora::section17::player_record;
namespace model_field = velquora::section17::model_record;
using namespace velquora::section17::access;

constexpr uint32_t state = gs::address;
// While this movement flag is up the sequence keeps the task; once it is down, handler_check gives
// the task back.
constexpr uint16_t sequence_running = 0x40;

// Both leaving motions also serve as ways in, and flag 0x2 tells which, in opposite senses: with
// it leaving_first ends the sequence, while leaving_second goes on to the sidle loop.
constexpr uint32_t leaving_first = 0x168001E;
constexpr uint32_t sidle_loop = 0x168001F;
constexpr uint32_t leaving_second = 0x1680020;
constexpr uint32_t taking_up = 0x168002F;
// Started when a press fails to find a surface it can use.
constexpr uint32_t skid = 0x1680007;
constexpr uint32_t idle = 0x1680041;

// What one call works with: the arguments, the direction code d, the model step's result r and the
// player record. The accessors read guest memory each time, so they see earlier writes. The
// methods are const because they change that memory and not the struct.
struct Sequence {
    uint8_t* rdram;
    zephr_context* ctx;
    uint32_t task, objects, model, d, r, record;

    uint32_t id() const { return load_u32(rdram, model + block::motion_id); }
    uint16_t flags() const { return load_u16(rdram, model + block::flags); }
    void set_flags(uint16_t value) const { store_u16(rdram, model + block::flags, value); }
    float x() const { return load_f32(rdram, record + player::x); }
    float y() const { return load_f32(rdram, record + player::y); }
    float z() const { return load_f32(rdram, record + player::z); }
    int32_t yaw() const { return load_s16(rdram, record + player::yaw); }
    // Height is left alone; placements move the character in x and z.
    void place(float px, float pz) const {
        store_f32(rdram, record + player::x, px);
        store_f32(rdram, record + player::z, pz);
    }
    void face(int32_t heading) const { store_angle(rdram, record + player::yaw, heading); }
    // The state, frame and flags written; the rate kept.
    void set_state(uint32_t id, uint16_t frame, uint16_t flags) const {
        // Writes the fields directly, so reapply must follow before the parts take up the new
        // state.
        store_u32(rdram, model + block::motion_id, id);
        store_u16(rdram, model + block::frame, frame);
        store_u16(rdram, model + block::flags, flags);
    }
    void reapply() const { hand_motion_to_parts(rdram, ctx, objects, model); }
    void stop() const {
        set_horizontal_velocity(rdram, task, 0.0f, 0.0f);
        store_f32(rdram, task + task_field::velocity_y, 0.0f);
    }
    void model_flag(zephr_func_t* service) const {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, service, objects, model + block::flags);
    }
    // A cast ahead of length l from (px, pz) along a heading, at the height y + h (the double h).
    bool ahead(float px, float pz, int32_t heading, float l, uint32_t height) const {
        // Heading 0 points along +z and 0x800 along +x. Both ends share one height, so the ray is
        // level.
        const float s = sin_13bit(rdram, ctx, heading), c = cos_13bit(rdram, ctx, heading);
        const float fy = static_cast<float>(static_cast<double>(y()) + data_f64(rdram, height));
        return ground_cast(rdram, ctx, px, fy, pz, px + l * s, fy, pz + l * c);
    }
    // This and the hit point belong to the latest cast; keep a copy if another cast comes before
    // the use.
    uint8_t hit_kind() const { return load_u8(rdram, state + gs::cast_surface_type); }
    float hit_x() const { return load_f32(rdram, state + gs::cast_hit_point); }
    float hit_z() const { return load_f32(rdram, state + gs::cast_hit_point + 8); }
};

// atan2 of the sequence's facing vector (−v.z, v.x), in 13 bits.
int32_t facing_angle(const Sequence& m) {
    // A facing vector of x = 1, z = 0 gives 0, and x = 0, z = -1 gives 0x800.
    return atan2_13bit(m.rdram, m.ctx, -load_f32(m.rdram, state + gs::surface_facing_z),
                       load_f32(m.rdram, state + gs::surface_facing_x));
}

// Holds the direction code while sidling and 0 during entry and the motions that set it so.
void set_sidle_direction(uint8_t* rdram, uint32_t d) { store_u8(rdram, section_data(g::sidle_direction), static_cast<uint8_t>(d)); }

void lower_sequence_flag(uint8_t* rdram) { store_movement_flags(rdram, movement_flags(rdram) & ~sequence_running); }

void clear_sequence_request(uint8_t* rdram) {
    store_u8(rdram, state + gs::surface_sequence_phase, 0);
    store_u32(rdram, state + gs::surface_sequence_request, 0);
}

// The end of the sequence: idle, the normal part mask, the request cleared.
void end_sequence(const Sequence& m, bool with_camera) {
    // The press mode ends with the camera request and keeps vertical velocity; the turn mode makes
    // no request and clears all three components.
    if (with_camera) set_overlay14_request_byte(m.rdram, m.ctx, 13);
    store_u16(m.rdram, m.model + model_field::sequence_word, 0);
    // Lowered here so that the next handler_check installs the control handler.
    lower_sequence_flag(m.rdram);
    if (with_camera) set_horizontal_velocity(m.rdram, m.task, 0.0f, 0.0f);
    else m.stop();
    set_work_bits(m.rdram, m.task, 0x80);
    start_motion(m.rdram, m.ctx, m.objects, m.model, idle, 0, 0, 1.0f);
    // Turns back on the bit that the placement or the turn's start cleared.
    set_work_bits(m.rdram, m.task, 0x40);
    set_player_part_mask(m.rdram, m.ctx, normal_part_mask(m.rdram));
    clear_sequence_request(m.rdram);
}

void handler_check(const Sequence& m) {
    if ((movement_flags(m.rdram) & sequence_running) == 0)
        install_handler(m.rdram, m.ctx, m.task, s17::character_control_handler_address);
}

// After a placement: the state handed to the parts, the character held still, one model step.
void placement_tail(const Sequence& m) {
    // The order matters: the parts need the new state before step_model advances it, and the
    // handler check comes last so that an aborted entry gives the task back in the same call.
    m.reapply();
    clear_work_bits(m.rdram, m.task, 0x40);
    set_work_bits(m.rdram, m.task, 0x80);
    m.stop();
    step_model(m.rdram, m.ctx, m.objects, m.model);
    handler_check(m);
}

void placement_tail_with_request(const Sequence& m, uint16_t flags) {
    m.set_flags(flags);
    set_overlay14_request_byte(m.rdram, m.ctx, 3);
    placement_tail(m);
}

// Puts back the position and yaw from before the entry, since press_entry may already have moved
// and turned the character. The running flag is lowered before placement_tail, whose handler check
// then returns the task.
void abort_entry(const Sequence& m, float x0, float z0, int32_t yaw0) {
    m.place(x0, z0);
    store_u16(m.rdram, m.record + player::yaw, static_cast<uint16_t>(yaw0));
    start_motion(m.rdram, m.ctx, m.objects, m.model, skid, 0, 0);
    set_work_bits(m.rdram, m.task, 0x80);
    clear_sequence_request(m.rdram);
    lower_sequence_flag(m.rdram);
    m.stop();
    set_player_part_mask(m.rdram, m.ctx, normal_part_mask(m.rdram));
    placement_tail(m);
}

// Chooses the placement by the kind of surface ahead. Every failure goes through abort_entry with
// the saved place, so no half-made placement remains.
void press_entry(const Sequence& m, float x0, float z0, int32_t yaw0) {
    set_sidle_direction(m.rdram, 0);
    if (!m.ahead(m.x(), m.z(), m.yaw(), 10.0f, g::surface_entry_ray_height)) return abort_entry(m, x0, z0, yaw0);
    // Copied now because kinds 23 and 28 cast again and overwrite it.
    const uint8_t kind = m.hit_kind();
    const int32_t facing = facing_angle(m);
    // Adding 0x1800 is a quarter turn back, so the character faces against the facing vector and
    // away points along it. For the vector x = 1, z = 0, facing is 0, y_heading is 0x1800 (towards
    // -x) and away points to +x.
    const int32_t y_heading = (facing + 0x1800) & 0x1FFF;
    const int32_t away = y_heading + 0x1000;
    const float sb = sin_13bit(m.rdram, m.ctx, away), cb = cos_13bit(m.rdram, m.ctx, away);
    switch (kind) {
        case 10:
            m.face(y_heading);
            // Stands 5 out from the hit point; the other kinds use 3 and 2.
            m.place(m.hit_x() + 5.0f * sb, m.hit_z() + 5.0f * cb);
            m.set_state(leaving_first, 0, 0);
            return placement_tail(m);
        case 27:
            m.face(y_heading);
            m.place(m.hit_x() + 3.0f * sb, m.hit_z() + 3.0f * cb);
            // The mask stays 0 through the sequence until end_sequence restores the normal one.
            set_player_part_mask(m.rdram, m.ctx, 0);
            // Flag 0x2 makes the press mode treat this as the way in and start the sidle loop when
            // the motion reports its result.
            m.set_state(leaving_second, 29, 2);
            return placement_tail_with_request(m, 2);
        case 23:
        case 28: {
            m.face(y_heading);
            m.place(m.hit_x() + 2.0f * sb, m.hit_z() + 2.0f * cb);
            // Leads from the character's place, 2 out, to 3 beyond the surface. With the hit at x
            // = 100 and away along +x, the character stands at 102 and the next ray starts at 97.
            const float ox = -5.0f * sb, oz = -5.0f * cb;
            // The two kinds sidle in opposite directions, each a quarter turn from y_heading.
            const int32_t sidle = kind == 23 ? (facing + 0x1000) & 0x1FFF : facing & 0x1FFF;
            m.face(sidle);
            const float px = m.x() + ox, pz = m.z() + oz;
            const uint32_t first = kind == 23 ? g::surface_kind23_ray_height : g::surface_kind28_ray_height;
            const uint32_t second = kind == 23 ? g::surface_kind23_second_ray_height : g::surface_kind28_second_ray_height;
            // The character has already been moved and turned here, which is why the abort needs
            // the saved values.
            if (!m.ahead(px, pz, sidle, 10.0f, first)) return abort_entry(m, x0, z0, yaw0);
            // A hit of kind 3 is used as it is; for another kind a second ray at its own height
            // replaces the hit point.
            if (m.hit_kind() != 3) {
                // From 2 behind to 10 ahead; only the hit point it leaves counts.
                const float s = sin_13bit(m.rdram, m.ctx, sidle), c = cos_13bit(m.rdram, m.ctx, sidle);
                const float fy = static_cast<float>(static_cast<double>(m.y()) + data_f64(m.rdram, second));
                ground_cast(m.rdram, m.ctx, px - 2.0f * s, fy, pz - 2.0f * c, px + 10.0f * s, fy, pz + 10.0f * c);
            }
            const int32_t back = sidle + 0x1000;
            const float s = sin_13bit(m.rdram, m.ctx, back), c = cos_13bit(m.rdram, m.ctx, back);
            // Stands 4.5 short of the hit along the sidle heading, and subtracting the offset
            // returns from the ray's line to the character's. With ox = -5, a hit at x = 97, z =
            // 50 and a heading along +z, the place is x = 102, z = 45.5.
            m.place(m.hit_x() + 4.5f * s - ox, m.hit_z() + 4.5f * c - oz);
            set_player_part_mask(m.rdram, m.ctx, 0);
            // Bit 0x10 marks kind 28. It passes into the sidle loop as 0x11 and survives the mask
            // when leaving.
            const uint16_t flags = kind == 23 ? 2 : 0x12;
            m.set_state(taking_up, 29, flags);
            return placement_tail_with_request(m, flags);
        }
        default: return abort_entry(m, x0, z0, yaw0);
    }
}

void sidle(const Sequence& m) {
    // Published before the switch, so the stored direction matches this frame's code, including 3
    // and the paused codes.
    set_sidle_direction(m.rdram, m.d);
    switch (m.d) {
        case 1:
            // Undoes the flag a paused frame sets; without this the sidle would stay paused.
            m.model_flag(s6::clear_model_flag_0001);
            m.model_flag(s6::set_model_flag_0100);
            m.model_flag(s6::clear_model_flag_0002);
            break;
        case 2:
            m.model_flag(s6::clear_model_flag_0001);
            // The one flag that differs from direction 1, which clears it.
            m.model_flag(s6::set_model_flag_0002);
            m.model_flag(s6::set_model_flag_0100);
            break;
        case 3:
            // Only the kind of the last hit counts, not whether this ray hit.
            m.ahead(m.x(), m.z(), m.yaw(), 10.0f, g::surface_leave_ray_height);
            // Drops all but the 0x10 mark, so 0x111 becomes 0x10, before the leaving motion's own
            // flags go in.
            m.set_flags(m.flags() & 0x10);
            if (m.hit_kind() == 10) {
                // Starts at frame 29 with flag 0x2, which leads to the end of the sequence; the
                // other motion starts at frame 0 without the flag, which for it means the same.
                store_u32(m.rdram, m.model + block::motion_id, leaving_first);
                store_u16(m.rdram, m.model + block::frame, 29);
                m.set_flags(m.flags() | 0x2);
            } else {
                store_u32(m.rdram, m.model + block::motion_id, leaving_second);
                store_u16(m.rdram, m.model + block::frame, 0);
            }
            m.reapply();
            break;
        default:
            // Any other code pauses the sidle: the 0300 flags go and 0001 is raised until
            // direction 1 or 2 clears it.
            clear_model_flags_0300(m.rdram, m.ctx, m.objects, m.model);
            m.model_flag(s6::set_model_flag_0001);
            break;
    }
}

// The turn-away mode's motion set: start, loop and last by game_state +0xEF5.
struct TurnSet {
    uint32_t start, loop, last;
};
TurnSet turn_set(const uint8_t* rdram) {
    // Phase 42 selects the first set and any other value the second. The phase is read again on
    // each call, so it has to hold still until end_sequence clears it.
    return load_u8(rdram, state + gs::surface_sequence_phase) == 42 ? TurnSet{0x1680018, 0x1680019, 0x168001A}
                                                                     : TurnSet{0x168001B, 0x1680030, 0x168001D};
}

// The mode's common start: the call's record, or nothing to do without a task, model or player.
bool take(uint8_t* rdram, zephr_context* ctx, Sequence& m) {
    const uint32_t task = arg_u32(ctx, 0), model = arg_u32(ctx, 2), record = player_record(rdram);
    if (missing(task) || missing(model) || missing(record)) return false;  // the game does not check
    m = {rdram, ctx, task, arg_u32(ctx, 1), model, arg_u32(ctx, 3) & 0xFF, 0, record};
    // The model advances first, so r and the flags read later describe this frame's step.
    m.r = step_model_in_place(rdram, ctx, m.objects, model);
    // Looked up again after the step, so the rest of the call does not rely on the earlier
    // address.
    m.record = player_record(rdram);
    return !missing(m.record);
}

}  // namespace

// surface_sequence_press_mode(task, objects, model, direction code)
ZEPHR_FUNC void func_801EBCC4_59CCC4(uint8_t* rdram, zephr_context* ctx) {
    Sequence m{};
    if (!take(rdram, ctx, m)) return;
    // Saved before anything moves, for abort_entry to restore.
    const float x0 = m.x(), z0 = m.z();
    const int32_t yaw0 = load_u16(rdram, m.record + player::yaw);
    switch (m.id()) {
        case leaving_first:
            set_sidle_direction(rdram, 0);
            if (m.r != 0) {
                // Flag 0x2 was set when the sidle left by this motion. Without it the motion came
                // from a kind 10 entry and leads into the sidle loop.
                if ((m.flags() & 0x2) != 0) return end_sequence(m, true);  // no handler check this frame
                start_motion(rdram, ctx, m.objects, m.model, sidle_loop, 0, 1, 1.0f);
            }
            break;
        case sidle_loop: sidle(m); break;
        case leaving_second:
            if (m.r != 0) {
                if ((m.flags() & 0x2) != 0) start_motion(rdram, ctx, m.objects, m.model, sidle_loop, 0, 1, 1.0f);
                else end_sequence(m, true);
            }
            break;
        case taking_up:
            set_sidle_direction(rdram, 0);
            if (m.r != 0) {
                // Carries the kind 28 mark into the loop; the frame starts at 0.
                m.set_state(sidle_loop, 0, (m.flags() & 0x10) != 0 ? 0x11 : 0x1);
                // Written separately because set_state keeps the old rate.
                store_f32(rdram, m.model + block::rate, 1.0f);
                m.reapply();
            }
            break;
        default: return press_entry(m, x0, z0, yaw0);  // the tail runs the handler check
    }
    handler_check(m);
}

// surface_sequence_turn_mode(task, objects, model, direction code)
ZEPHR_FUNC void func_801ED2D4_59E2D4(uint8_t* rdram, zephr_context* ctx) {
    Sequence m{};
    if (!take(rdram, ctx, m)) return;
    const TurnSet set = turn_set(rdram);
    switch (m.id()) {
        case 0x1680018:
        case 0x168001B:
            if (m.r != 0) {
                // The loop comes from the phase's set and not from the start motion's id.
                store_u32(rdram, m.model + block::motion_id, set.loop);
                store_u16(rdram, m.model + block::frame, 0);
                m.reapply();
            }
            break;
        case 0x1680019:
        case 0x168001C:
        case 0x1680030:
            // In mid-cycle the stop code just clears the 0300 flags. The change of motion waits
            // for a result or for flag 0x1.
            if (m.r == 0 && (m.flags() & 0x1) == 0) {
                if (m.d == 3) clear_model_flags_0300(rdram, ctx, m.objects, m.model);
            } else if (m.d == 3) {
                store_u32(rdram, m.model + block::motion_id, set.last);
                store_u16(rdram, m.model + block::frame, 0);
                // Flipping 0x10 mirrors the last motion against the cycle before it: 0x10 becomes
                // 0, and 0 becomes 0x10.
                m.set_flags(m.flags() ^ 0x10);
                m.reapply();
            } else {
                store_u16(rdram, m.model + block::frame, 0);
                // Must come before the flip below, which reads the flags afresh and so keeps this
                // bit cleared.
                m.model_flag(s6::clear_model_flag_0001);
                m.set_flags(m.flags() ^ 0x10);
                m.reapply();
            }
            break;
        case 0x168001A:
        case 0x168001D:
            if (m.r != 0) end_sequence(m, false);
            break;
        default: {
            // Any motion outside the set begins the turn here, with 0x10 up, so the first flip in
            // the loop takes it down.
            start_motion(rdram, ctx, m.objects, m.model, set.start, 0, 0x10,
                         load_f32(rdram, section_data(g::turn_away_step_rate)));
            // Outside phase 42 the character first moves 5 forward along its old yaw, so this has
            // to come before the turn below.
            if (load_u8(rdram, state + gs::surface_sequence_phase) != 42) {
                const int32_t yaw = m.yaw();
                const float s = sin_13bit(rdram, ctx, yaw), c = cos_13bit(rdram, ctx, yaw);
                m.place(m.x() + 5.0f * s, m.z() + 5.0f * c);
            }
            clear_work_bits(rdram, m.task, 0x40);
            set_work_bits(rdram, m.task, 0x80);
            m.stop();
            // The same heading against the facing vector that press_entry computes as y_heading.
            m.face((facing_angle(m) + 0x1800) & 0x1FFF);
            step_model(rdram, ctx, m.objects, m.model);
            break;
        }
    }
    handler_check(m);
}
