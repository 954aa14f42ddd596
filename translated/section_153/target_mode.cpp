// The target mode of the player's task: the phase machine on the phase byte
// game_state +0xEF5 (tens digit the phase, units digit a sub-state) while
// the task is bound to the target task in game_state +0xEF8. Phase 0 walks up
// to the target and back; phase 1 aligns the player on a surface and sends
// the slot module its requests; phase 3 releases; phase 4 walks forward and
// back; section 17's movement routines get the direction codes.
#include "placed_object.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"

using namespace velquora::section153;
using namespace velquora::section153::placed;

namespace {

namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;

// The 0xE and 0xF offsets and those on the next two lines belong to game_state, while velocity,
// part_mask and pad_word belong to the task record. The 0x8038 values further down are module link
// addresses and need module_address; standing_record lies outside the module and is passed on
// unrelocated.
constexpr uint32_t motion_flags = 0xEF0, phase_byte = 0xEF5, target_word = 0xEF8, saved_part_mask = 0xEFC;
constexpr uint32_t camera_heading = 0x232, surface_type = 0x35A;
constexpr uint32_t facing_x = 0xEE4, facing_z = 0xEEC;
constexpr uint16_t target_mode_bit = 0x40;
constexpr uint32_t velocity = 0x40, part_mask = 0x54, pad_word = 0x68;
constexpr uint32_t align_point = 0x8038A940, align_heading = 0x8038A94C;
constexpr uint32_t marker_lists[2] = {0x80388B1C, 0x80388A8C};
constexpr uint32_t ray_heights[3] = {0x803898A8, 0x803898B0, 0x803898B8};
constexpr uint32_t frame_counter = 0x80388A70, step_distance = 0x80388A74;
constexpr uint32_t record_a = 0x80388BAC, record_b = 0x80388BB8;
constexpr uint32_t standing_record = 0x80216B90;  // section-17 data
constexpr uint32_t character_control_handler = velquora::section_17::character_control_handler_address, overlay14_entry = 0x801BF1A0;
constexpr uint32_t walking = 0x0168003E, holding = 0x0168001F;
// These are two of the four direction codes handed to section 17; 1 and 2 are forward and back.
// Once a phase has chosen blocked, the stick can no longer replace it.
constexpr uint8_t no_direction = 0, blocked = 3;

uint8_t phase(const uint8_t* rdram) { return load_u8(rdram, gs::address + phase_byte); }
void set_phase(uint8_t* rdram, uint32_t v) { store_u8(rdram, gs::address + phase_byte, static_cast<uint8_t>(v)); }
// The counter lives in module memory because the walk sub-states count across frames, one step for
// each call of the handler.
uint16_t counter(const uint8_t* rdram) { return load_u16(rdram, module_address(frame_counter)); }
void set_counter(uint8_t* rdram, uint32_t v) { store_u16(rdram, module_address(frame_counter), static_cast<uint16_t>(v)); }
// Only bit 0x40 changes; flags of 0x00C1, for example, become 0x0081. The approach sequence tests
// this bit after its sub-state and hands the task back to character control when it is clear.
void clear_mode_bit(uint8_t* rdram) {
    store_u16(rdram, gs::address + motion_flags,
              static_cast<uint16_t>(load_u16(rdram, gs::address + motion_flags) & ~uint32_t{target_mode_bit}));
}
void set_velocity(uint8_t* rdram, uint32_t task, float x, float y, float z) {
    store_f32(rdram, task + velocity, x);
    store_f32(rdram, task + velocity + 4, y);
    store_f32(rdram, task + velocity + 8, z);
}
// Bits are set first and cleared second, so a bit named in both masks ends up clear.
void change_work_flags(uint8_t* rdram, uint32_t task, uint32_t set, uint32_t clear) {
    store_u32(rdram, task + work_flags, (load_u32(rdram, task + work_flags) | set) & ~clear);
}
void update_part_points(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s14::update_task_part_points, task, 0u);
}
// With update false only the mask word changes and the part points are not recomputed in this
// call.
void set_part_mask(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t mask, bool update) {
    store_u32(rdram, task + part_mask, mask);
    if (update) update_part_points(rdram, ctx, task);
}
// The slot module's request routine, only while the field support overlay is the module there.
void field_request(uint8_t* rdram, zephr_context* ctx, uint32_t code) {
    // The routine is looked up for each request instead of being kept, so a change of overlay
    // between frames cannot leave an old pointer in use. With another module loaded the request is
    // dropped without notice.
    if (zephr_func_t* request = velquora::function_of_loaded_section(14, overlay14_entry)) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, request, code);
    }
}
// Only the low 16 bits of the result count. The approach sequence takes a nonzero result as the
// end of the motion, which its waiting sub-states use to choose the next one.
uint16_t step_model(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint16_t>(call_guest(rdram, ctx, s6::animate_model, objects, model));
}
void parts_take(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t w0, uint32_t w1, uint32_t w2) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_objects_vec5c_all, objects, w0, w1, w2);
}
// The record is three words at an address that has already been relocated, so callers apply
// module_address themselves.
void parts_take_record(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t record) {
    parts_take(rdram, ctx, objects, load_u32(rdram, record), load_u32(rdram, record + 4), load_u32(rdram, record + 8));
}
void blend_standing(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model, uint32_t count) {
    blend_record(rdram, ctx, objects, model, standing_record, count);
}
// Besides its result, a cast leaves the surface byte in game_state. Callers read that byte
// afterwards, so moving or adding a cast changes which surface they judge.
bool cast(uint8_t* rdram, zephr_context* ctx, Point from, Point to) {
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, s14::raycast_skip_surfaces_1_hit, from.x, from.y, from.z, to.x, to.y, to.z) != 0;
}
// The x part is passed first and the z part second, so yaw 0 points along +z and the sine of the
// yaw belongs to x. A full turn is 0x2000.
int32_t atan2_13(uint8_t* rdram, zephr_context* ctx, float a, float b) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::atan2_13bit, a, b);
}
float sqrt_f(uint8_t* rdram, zephr_context* ctx, float v) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::sqrtf, v);
}
// base + k * unit, formed in double precision and stored as a float.
float ahead(float base, double k, float unit) { return static_cast<float>(static_cast<double>(base) + k * static_cast<double>(unit)); }
// Reduces an angle difference to -4096..4095, so its sign gives the shorter way round. From yaw
// 8160 to yaw 16 the raw difference is -8144, which becomes 48: a short turn up through zero
// instead of almost a full turn down. Exactly half a turn gives -4096.
int32_t signed_13bit(int32_t v) {
    v &= 0x1FFF;
    return v >= 0x1000 ? v - 0x2000 : v;
}

// This is a copy taken at one moment: later writes to the record do not show in it. A record of 0
// means that there is no player object; position and yaw are then zero.
struct Player {
    uint32_t record;
    Point at;
    uint16_t yaw;
};
Player player(const uint8_t* rdram) {
    const uint32_t r = player_object_record(rdram);
    if (missing(r)) return {0, {0.0f, 0.0f, 0.0f}, 0};
    return {r, load_point(rdram, r + record::position), load_u16(rdram, r + record::yaw)};
}
void set_yaw(uint8_t* rdram, const Player& p, int32_t yaw) {
    if (!missing(p.record)) store_u16(rdram, p.record + record::yaw, static_cast<uint16_t>(yaw));
}

// The target's first object's kind record: position and heading.
struct Target {
    float x, z;
    uint16_t yaw;
};
Target target_of(const uint8_t* rdram) {
    // The target word leads to its task, the task to its first object and the object to the kind
    // record. A zero at any link stops the walk and gives a target at the origin with yaw 0.
    const uint32_t t = load_u32(rdram, gs::address + target_word);
    const uint32_t object = missing(t) ? 0 : load_u32(rdram, t + task_rec::first_object);
    const uint32_t r = missing(object) ? 0 : load_u32(rdram, object + 0x30);
    if (missing(r)) return {0.0f, 0.0f, 0};
    return {load_f32(rdram, r + record::position), load_f32(rdram, r + record::position + 8), load_u16(rdram, r + record::yaw)};
}

// The step velocity along the yaw: sin and cos times the distance, over 30 in double precision.
void step_velocity(uint8_t* rdram, zephr_context* ctx, uint32_t task, int32_t yaw, float distance) {
    // Dividing by 30 spreads the distance over 30 frames, the time for which the approach lets the
    // velocity stand. A distance of 60 at yaw 0 gives 2 along z in each frame.
    const float s = sin13(rdram, ctx, yaw), c = cos13(rdram, ctx, yaw);
    set_velocity(rdram, task, static_cast<float>(static_cast<double>(s * distance) / 30.0), 0.0f,
                 static_cast<float>(static_cast<double>(c * distance) / 30.0));
}
// The end of the mode (the approach's last sub-state and phase 3): the mode bit, the motion and the part mask back.
void end_mode(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t model, uint32_t work_bits) {
    // The target word and the task handler are left to the callers. Sub-state 8 clears the word
    // and lets the approach sequence change the handler once it sees the mode bit gone; release
    // changes the handler itself and leaves the word alone.
    store_u16(rdram, model + 0x18, 0);
    clear_mode_bit(rdram);
    set_velocity(rdram, task, 0.0f, 0.0f, 0.0f);
    change_work_flags(rdram, task, work_bits, 0);
    set_part_mask(rdram, ctx, task, load_u32(rdram, gs::address + saved_part_mask), true);
    set_counter(rdram, 0);
    set_phase(rdram, 0);
}
void start_walk(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model, bool speed_one) {
    // The motion is written to the model record first, and the same three words are then handed to
    // the parts, so both follow one motion. The halfwords 0 and 0x1100 are read back as the single
    // word 0x00001100. Without speed_one the word at 0x24 keeps its value and is passed on as it
    // stands.
    store_u32(rdram, model + 0x1C, walking);
    store_u16(rdram, model + 0x20, 0);
    store_u16(rdram, model + 0x22, 0x1100);
    if (speed_one) store_f32(rdram, model + 0x24, 1.0f);
    parts_take(rdram, ctx, objects, walking, load_u32(rdram, model + 0x20), load_u32(rdram, model + 0x24));
}

void approach_substate(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t model, bool ended) {
    // The sub-states run in order: 0 and 1 walk to the target, 2 to 4 stand there, 5 turns to the
    // target's heading, 6 and 7 walk off along it, and 8 ends the mode. The player is read here
    // after the caller has put the position back, so the stepped model does not disturb the
    // distances.
    const Player p = player(rdram);
    switch (phase(rdram)) {
        case 0: {
            start_walk(rdram, ctx, objects, model, false);
            change_work_flags(rdram, task, 0x40, 0x80);
            const Target t = target_of(rdram);
            store_f32(rdram, gs::address + 0x198, t.x);
            store_f32(rdram, gs::address + 0x1A0, t.z);
            // Direction and distance are taken in the ground plane only. With dx 30 and dz 40 the
            // distance is 50, and the step velocity has a length of 50 / 30, about 1.67.
            const float dx = t.x - p.at.x, dz = t.z - p.at.z;
            const int32_t yaw = atan2_13(rdram, ctx, dx, dz);
            set_yaw(rdram, p, yaw);
            const float distance = sqrt_f(rdram, ctx, dx * dx + dz * dz);
            step_velocity(rdram, ctx, task, static_cast<uint16_t>(yaw), distance);
            store_u32(rdram, task + part_mask, 1);
            step_model(rdram, ctx, objects, model);
            set_counter(rdram, 0);
            // The fall-through makes this frame count as the first of the walk, so the counter
            // already stands at 1 when it ends.
            set_phase(rdram, 1);
            [[fallthrough]];
        }
        case 1:
            store_f32(rdram, task + velocity + 4, 0.0f);
            // The counter goes from 1 in the first frame to 29 in the 29th; the 30th moves on to
            // sub-state 2, which stops the motion a frame later. The velocity thus stands for 30
            // frames, which matches the division by 30.
            if (counter(rdram) < 29) set_counter(rdram, counter(rdram) + 1u);
            else set_phase(rdram, 2);
            return;
        case 2:
            parts_take_record(rdram, ctx, objects, module_address(record_a));
            change_work_flags(rdram, task, 0, 0x80);
            step_model(rdram, ctx, objects, model);
            store_f32(rdram, task + velocity, 0.0f);
            store_f32(rdram, task + velocity + 8, 0.0f);
            // This word holds the task at the target: sub-states 3 and 4 go on until it reads 0.
            // It has to be set before sub-state 3 is entered, or the wait would be over at once.
            store_u32(rdram, gs::address + 0x24, load_u32(rdram, gs::address + target_word));
            set_phase(rdram, 3);
            return;
        case 3:
        case 4:
            // The word is tested before the end of the motion, so the turn begins as soon as it is
            // cleared, even in the middle of a motion.
            if (load_u32(rdram, gs::address + 0x24) == 0) return set_phase(rdram, 5);
            if (!ended) return;
            // The phase is read before it changes: the end seen in sub-state 3 gives record_a and
            // moves on to 4, and each later end gives record_b again, which keeps the wait
            // animated for as long as it lasts.
            parts_take_record(rdram, ctx, objects, module_address(phase(rdram) == 3 ? record_a : record_b));
            if (phase(rdram) == 3) set_phase(rdram, 4);
            return;
        case 5: {
            const uint16_t target_yaw = target_of(rdram).yaw;
            const int32_t d = signed_13bit(target_yaw - p.yaw);
            if (d > -32 && d < 32) {
                set_yaw(rdram, p, target_yaw);
                return set_phase(rdram, 6);
            }
            // The sign of the shorter difference picks the turning side, 64 units a frame. The
            // mask wraps the yaw past a full turn: 8176 + 64 = 8240 becomes 48.
            set_yaw(rdram, p, (p.yaw + (d > 0 ? 64 : -64)) & 0x1FFF);
            return;
        }
        case 6: {
            start_walk(rdram, ctx, objects, model, true);
            change_work_flags(rdram, task, 0, 0x80);
            const uint16_t yaw = target_of(rdram).yaw;
            set_yaw(rdram, p, yaw);
            // The walk away has a fixed distance instead of a measured one. At 10 / 30 a frame the
            // speed is about 0.33, along the target's yaw and not along the line from the target
            // to the player.
            store_f32(rdram, module_address(step_distance), 10.0f);
            step_velocity(rdram, ctx, task, yaw, module_f32(rdram, step_distance));
            step_model(rdram, ctx, objects, model);
            store_u32(rdram, gs::address + 0x24, 0);
            set_counter(rdram, 0);
            return set_phase(rdram, 7);
        }
        case 7:
            // Counting starts in the frame after sub-state 6, so 59 frames raise the counter to 59
            // and the next one moves on. With the frames at either end the velocity stands for 61
            // frames, about 20 units in all.
            if (counter(rdram) < 59) set_counter(rdram, counter(rdram) + 1u);
            else set_phase(rdram, 8);
            return;
        case 8:
            // The standing pose is blended in before the mode ends. end_mode clears the mode bit,
            // and the approach sequence tests that bit right after this call, so character control
            // is set in this same frame.
            blend_standing(rdram, ctx, objects, model, 5);
            end_mode(rdram, ctx, task, model, 0xC0);
            store_u32(rdram, gs::address + target_word, 0);
            return;
        default:
            return;
    }
}

// The stick against the camera: its x and y over 20, and its heading relative to the player.
struct Stick {
    float x, y;
    int32_t relative;
};
Stick read_stick(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint16_t player_yaw) {
    // A task without a pad word reads as a centred stick. Dividing by 20 makes 1.0 the threshold
    // of a push: a raw y of 40 becomes 2.0 and counts, a raw y of 15 becomes 0.75 and does not.
    const uint32_t pad = load_u32(rdram, task + pad_word);
    const int16_t px = missing(pad) ? 0 : load_s16(rdram, pad + 6), py = missing(pad) ? 0 : load_s16(rdram, pad + 8);
    Stick s{static_cast<float>(-static_cast<double>(px) / 20.0), static_cast<float>(static_cast<double>(py) / 20.0), 0};
    // 10240 is a full turn plus a quarter. With a camera heading of 0 the base is 2048; a stick
    // pushed straight up adds 0, so for a player at yaw 2048 the relative heading is 0, which
    // phase 4 treats as forward.
    const int32_t world = ((10240 - load_u16(rdram, gs::address + camera_heading)) & 0x1FFF) + atan2_13(rdram, ctx, s.x, s.y);
    s.relative = (world - player_yaw) & 0x1FFF;
    return s;
}

void release(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t model) {
    end_mode(rdram, ctx, task, model, 0x80);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task, character_control_handler);
}

int32_t ease_to_align(uint8_t* rdram, zephr_context* ctx) {
    // The point and heading are read again on each call. Phase 1 fills in the height and heading
    // and find_nearby_marker the x and z, so these must be written before the first call. A
    // nonzero result moves phase 1 from 12 to 13.
    const Point a = load_point(rdram, module_address(align_point));
    const uint32_t heading = load_u16(rdram, module_address(align_heading));
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s17::approach_spot_and_heading_address), a.x, a.y, std::bit_cast<uint32_t>(a.z),
                      std::bit_cast<uint32_t>(3.0f), heading);
}

void phase_1(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t model, const Stick& stick) {
    const Player p = player(rdram);
    const float s = sin13(rdram, ctx, p.yaw), c = cos13(rdram, ctx, p.yaw);
    // The ray runs level for 10 units along the player's yaw, at a height above the player taken
    // from the module. At yaw 0 it ends at z + 10 with x unchanged.
    const auto ray_ahead = [&](uint32_t height) {
        const float y = static_cast<float>(static_cast<double>(p.at.y) + module_f64(rdram, height));
        return cast(rdram, ctx, {p.at.x, y, p.at.z}, {ahead(p.at.x, 10.0, s), y, ahead(p.at.z, 10.0, c)});
    };
    // The byte is read anew at each use because each cast may replace it; a value saved earlier
    // would describe an older ray.
    const auto surface = [&] { return load_u8(rdram, gs::address + surface_type); };
    const auto hold_code = [&] { return load_u32(rdram, model + 0x1C) == holding ? 4u : 3u; };
    uint8_t direction = no_direction;
    // This first ray guards all the sub-states: without a hit not even the alignment of 10 to 12
    // goes on. The blocked code still reaches section 17 at the end of the routine.
    if (!ray_ahead(ray_heights[0])) {
        set_part_mask(rdram, ctx, task, 0, false);
        direction = blocked;
    } else if (phase(rdram) == 10 || phase(rdram) == 11) {
        // The added 0x1800 turns the player against the facing vector. A vector of x 1 and z 0
        // gives an angle of 0 and a heading of 0x1800, which points along -x; a vector along +z
        // gives half a turn, 0x1000.
        const int32_t heading =
            (atan2_13(rdram, ctx, -load_f32(rdram, gs::address + facing_z), load_f32(rdram, gs::address + facing_x)) + 0x1800) &
            0x1FFF;
        store_u16(rdram, module_address(align_heading), static_cast<uint16_t>(heading));
        store_f32(rdram, module_address(align_point) + 4, p.at.y);
        {
            // When no marker is near, the point of an earlier alignment stays.
            GuestFrame frame(ctx, 0x18);
            // The sub-state chooses the list: 10 gives selector 0 and 11 gives selector 1. Only x
            // and z of the align point are written there, which is why the height was stored just
            // before.
            call_guest(rdram, ctx, s153::find_nearby_marker, p.at.x, p.at.z, uint32_t{phase(rdram)} - 10u);
        }
        ease_to_align(rdram, ctx);
        set_phase(rdram, 12);
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, LOOKUP_FUNC(s17::set_player_part_mask_address), 0u);
        }
        // The velocity is cleared so that a leftover walking speed does not add to the easing that
        // now carries the player to the align point.
        set_velocity(rdram, task, 0.0f, 0.0f, 0.0f);
        change_work_flags(rdram, task, 0, 0x40);
        return;
    } else if (phase(rdram) == 12) {
        blend_standing(rdram, ctx, objects, model, 10);
        if (ease_to_align(rdram, ctx) != 0) set_phase(rdram, 13);
        return;
    } else {
        switch (surface()) {
            case 3: {
                // The second and third rays are judged by the surface byte the cast leaves.
                ray_ahead(ray_heights[1]);
                // The cast's own result is ignored here; what counts is whether the byte is still
                // 3 afterwards. The third height is tried only when the stick is pushed forward,
                // so that a surface that stops there blocks movement but not standing still.
                bool hold = surface() == 3;
                if (hold && stick.y > 1.0f) {
                    ray_ahead(ray_heights[2]);
                    hold = surface() == 3;
                }
                if (hold) {
                    set_part_mask(rdram, ctx, task, 0, true);
                    field_request(rdram, ctx, hold_code());
                } else {
                    direction = blocked;
                }
                break;
            }
            case 4:
                set_part_mask(rdram, ctx, task, 0, true);
                field_request(rdram, ctx, 2);
                break;
            case 10:
                set_part_mask(rdram, ctx, task, 1, true);
                field_request(rdram, ctx, hold_code());
                // Only a backward push needs this test. A hit within 50 units straight below the
                // player blocks the move, while forward and standing remain open.
                if (stick.y < -1.0f &&
                    cast(rdram, ctx, p.at, {p.at.x, static_cast<float>(static_cast<double>(p.at.y) - 50.0), p.at.z}))
                    direction = blocked;
                break;
            default:
                set_part_mask(rdram, ctx, task, 0, false);
                direction = blocked;
                break;
        }
    }
    // Exactly 1.0 or -1.0 still counts as no direction. A raw y of -30 becomes -1.5 and gives 2,
    // unless an earlier test has already chosen blocked.
    if (direction != blocked) direction = stick.y > 1.0f ? 1 : stick.y < -1.0f ? 2 : 0;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s17::surface_sequence_press_mode_address), task, objects, model, uint32_t{direction});
}

void phase_4(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t model, const Stick& stick) {
    const Player p = player(rdram);
    const float s = sin13(rdram, ctx, p.yaw), c = cos13(rdram, ctx, p.yaw);
    // The ray's ends are formed in double precision, as phase 1's are.
    const Point behind{ahead(p.at.x, -2.0, s), p.at.y, ahead(p.at.z, -2.0, c)};
    const float up = static_cast<float>(static_cast<double>(p.at.y) + 8.0);
    const auto surface = [&] { return load_u8(rdram, gs::address + surface_type); };
    uint8_t direction = no_direction;
    if (cast(rdram, ctx, behind, {ahead(p.at.x, 6.0, s), up, ahead(p.at.z, 6.0, c)})) {
        const uint32_t id = load_u32(rdram, model + 0x1C);
        switch (surface()) {
            case 11:
            case 12:
                set_part_mask(rdram, ctx, task, 0, true);
                field_request(rdram, ctx, 14);
                break;
            case 18:
                set_part_mask(rdram, ctx, task, 0, false);
                // On surface 18 the running motion decides. The first id is blocked only if a
                // shorter ray, 1 unit ahead, also hits surface 18; the second is blocked outright;
                // other motions leave the stick in charge.
                if (id == 0x01680030) {
                    if (cast(rdram, ctx, behind, {ahead(p.at.x, 1.0, s), up, ahead(p.at.z, 1.0, c)}) && surface() == 18)
                        direction = blocked;
                } else if (id == 0x01680019) {
                    direction = blocked;
                }
                break;
            // Any other surface ends the mode. With the target word at 0, the next call of
            // target_mode_handler clears the mode bit and restores character control. The return
            // skips the section 17 call, which belongs to a mode that is still running.
            default: {
                {
                    GuestFrame frame(ctx, 0x18);
                    call_guest(rdram, ctx, s14::reset_current_combatant_model);
                }
                set_counter(rdram, 0);
                set_phase(rdram, 0);
                store_u32(rdram, gs::address + target_word, 0);
                field_request(rdram, ctx, 1);
                return;
            }
        }
        // The squared length is compared, so no root is needed; it exceeds 1 once the stick is
        // more than 20 raw units from its centre in whatever direction.
        if (direction != blocked && stick.x * stick.x + stick.y * stick.y > 1.0f) {
            const int32_t h = stick.relative;
            // The turn is cut into quarters centred on the player's axes, with 0x400 being an
            // eighth of a turn. Values below 0x400 or from 0x1C00 give forward, 0xC00 to 0x13FF
            // give back, and the sides give 0: 0x1000 yields 2 and 0x800 yields 0.
            direction = h < 0x400 ? 1 : h < 0xC00 ? 0 : h < 0x1400 ? 2 : h < 0x1C00 ? 0 : 1;
        }
    }
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s17::surface_sequence_turn_mode_address), task, objects, model, uint32_t{direction});
}

}  // namespace

// find_nearby_marker(f12 x, f14 z, a2 list) -> 1 with the marker's x and z in the align point, else 0
ZEPHR_FUNC void func_8037BBF0_7EE150(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0), z = arg_f32(ctx, 1);
    // Selector 0 names list 0; any other value list 1.
    const uint32_t list = module_address(marker_lists[(arg_u32(ctx, 2) & 0xFF) != 0 ? 1 : 0]);
    const uint16_t map = load_u16(rdram, gs::address + 0x04);
    // The index is a byte: a list without its end byte is read once through, 256 records.
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t r = list + 12 * i;
        const uint8_t record_map = load_u8(rdram, r);
        // The end byte is tested before the map is compared. The map number is a halfword and the
        // record holds a byte, so a map above 255 matches no record.
        if (record_map == 0xFF) break;
        if (record_map != map) continue;
        const float rx = load_f32(rdram, r + 4), rz = load_f32(rdram, r + 8);
        const float dx = x - rx, dz = z - rz;
        // The first marker closer than 30 wins, even if a later one is nearer, so the order of the
        // list matters. The limit is strict: offsets of 18 and 24 give exactly 30 and are passed
        // over.
        if (static_cast<double>(sqrt_f(rdram, ctx, dx * dx + dz * dz)) < 30.0) {
            store_f32(rdram, module_address(align_point), rx);
            store_f32(rdram, module_address(align_point) + 8, rz);
            return return_s32(ctx, 1);
        }
    }
    return_s32(ctx, 0);
}

// target_mode_handler(task, objects): one frame of the target mode's phase machine
ZEPHR_FUNC void func_8037BE10_7EE370(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    const Stick stick = read_stick(rdram, ctx, task, player(rdram).yaw);
    store_u8(rdram, gs::address + 0x230, 0);
    // Losing the target ends the mode in whatever phase it is. This path does not touch the
    // velocity or the part mask; only the phase, the model's halfword and the mode bit are reset
    // before the handler changes.
    if (load_u32(rdram, gs::address + target_word) == 0) {
        set_phase(rdram, 0);
        store_u16(rdram, model + 0x18, 0);
        clear_mode_bit(rdram);
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::set_task_handler, task, character_control_handler);
        return;
    }
    // Phase bytes from 50 up leave the frame without action, as do those from 20 to 29 through the
    // default below; the handler stays set in both cases.
    if (phase(rdram) >= 50) return;
    switch (phase(rdram) / 10) {
        case 0: {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s153::target_approach_sequence, task, objects, model, 0u);
            return;
        }
        case 1: return phase_1(rdram, ctx, task, objects, model, stick);
        case 3: return release(rdram, ctx, task, model);
        case 4: return phase_4(rdram, ctx, task, objects, model, stick);
        default: return;
    }
}

// target_approach_sequence(task, objects, model, 0): one frame of phase 0, the walk up to the target and back
ZEPHR_FUNC void func_8037C8F8_7EEE58(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = arg_u32(ctx, 2);
    // The step must not move the player: the position is put back after it.
    const Player before = player(rdram);
    // The result is taken before the sub-state runs, so it tells of the motion that was active
    // when the frame began, not of one the sub-state may start.
    const bool ended = step_model(rdram, ctx, objects, model) != 0;
    if (!missing(before.record)) {
        store_f32(rdram, before.record + record::position, before.at.x);
        store_f32(rdram, before.record + record::position + 4, before.at.y);
        store_f32(rdram, before.record + record::position + 8, before.at.z);
    }
    approach_substate(rdram, ctx, task, objects, model, ended);
    // The bit is tested after the sub-state, so the frame in which sub-state 8 clears it is also
    // the last one this handler gets.
    if ((load_u16(rdram, gs::address + motion_flags) & target_mode_bit) == 0) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::set_task_handler, task, character_control_handler);
    }
}
