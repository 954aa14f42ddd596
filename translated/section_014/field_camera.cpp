// The field camera's per-frame behaviour: a state byte in section 14's BSS
// selects one of fifteen set-ups around the player (hold, rise and drop,
// follow behind, face the player, look past a side, pull back, a scripted
// path, ...). Each frame the set-up computes an eye and a target from the
// player and the current camera, probes the scene where it needs to, and
// asks the camera system for that goal on behalf of the owner task.
//
// Arithmetic: easing toward a point runs in double precision from the float
// inputs and is rounded to single once; sums such as py + 25 and products
// such as 30 * sin(yaw) inside a point or an ease are formed in double, and
// a value that leaves the double arithmetic (a cast point, a goal
// coordinate) is single precision.
#include <bit>
#include <cmath>

#include "field_calls.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

namespace cam = velquora::section14::field_camera;
namespace gs = velquora::section11::game_state;
namespace calls = velquora::section14::calls;
namespace data = velquora::section14::data;
using velquora::section14::field_data_address;

constexpr uint32_t set_field_camera_case = 0x801BF1A0;
constexpr uint32_t raycast_skip_surfaces_1_hit = 0x801C5A1C;
constexpr uint32_t rise_and_drop_substate = 0x8021AFC8;  // section 17's BSS
constexpr uint8_t free_surface_type = 0x1A;

struct Vec3 {
    float x, y, z;
};

// One goal request's form: the debug tag, mode, kind and rates of its state.
struct GoalForm {
    uint32_t tag_offset;
    uint32_t number;
    uint32_t mode;
    uint32_t kind;
    float eye_rate;
    float target_rate;
};

class FieldCamera {
public:
    FieldCamera(uint8_t* rdram, zephr_context* ctx, uint32_t owner, uint32_t player, uint32_t camera)
        : rdram_(rdram), ctx_(ctx), owner_(owner) {
        p_ = {load_f32(rdram, player + 0x04), load_f32(rdram, player + 0x08), load_f32(rdram, player + 0x0C)};
        yaw_ = load_s16(rdram, player + 0x12);
        e_ = {load_f32(rdram, camera + 0x30), load_f32(rdram, camera + 0x34), load_f32(rdram, camera + 0x38)};
        t_ = {load_f32(rdram, camera + 0x3C), load_f32(rdram, camera + 0x40), load_f32(rdram, camera + 0x44)};
    }

    void run(uint8_t state);

private:
    // ---- the game's services -------------------------------------------------------
    double s(int32_t angle) { return sin_13bit(rdram_, ctx_, angle); }
    double c(int32_t angle) { return cos_13bit(rdram_, ctx_, angle); }
    float sqrt_f32(float x) { return calls::sqrt_f32(rdram_, ctx_, x); }
    double data_f64(uint32_t offset) const { return load_f64(rdram_, field_data_address(offset)); }
    float data_f32(uint32_t offset) const { return load_f32(rdram_, field_data_address(offset)); }
    uint32_t vars() const { return field_data_address(cam::vars); }

    void set_state(uint32_t state) {
        GuestFrame frame(ctx_, 0x18);
        call_guest(rdram_, ctx_, s14_function(set_field_camera_case), state);
    }
    bool cast(zephr_func_t* routine, const Vec3& from, const Vec3& to) {
        GuestFrame frame(ctx_, 0x20);
        return call_guest(rdram_, ctx_, routine, from.x, from.y, std::bit_cast<uint32_t>(from.z),
                          std::bit_cast<uint32_t>(to.x), std::bit_cast<uint32_t>(to.y),
                          std::bit_cast<uint32_t>(to.z)) != 0;
    }
    bool cast_skip_1(const Vec3& from, const Vec3& to) {
        return cast(s14_function(raycast_skip_surfaces_1_hit), from, to);
    }
    bool cast_skip_2(const Vec3& from, const Vec3& to) { return cast(s11::raycast_nearest_skip_surfaces_2, from, to); }
    // A probe counts as free without a hit, or with a hit on a surface of type 0x1A.
    bool free_probe(const Vec3& from, const Vec3& to) {
        return !cast_skip_2(from, to) || load_u8(rdram_, game_state + gs::cast_surface_type) == free_surface_type;
    }
    float hit(uint32_t axis) const { return load_f32(rdram_, game_state + gs::cast_hit_point + 4 * axis); }
    Vec3 hit_point() const { return {hit(0), hit(1), hit(2)}; }

    int32_t goal(const GoalForm& form, const Vec3& eye, const Vec3& target) {
        GuestFrame frame(ctx_, 0x48);
        return call_guest(rdram_, ctx_, s11::set_camera_goal, field_data_address(form.tag_offset), form.number,
                          owner_, form.mode, form.kind, form.eye_rate, eye.x, eye.y, eye.z, form.target_rate,
                          target.x, target.y, target.z, 0.0f, 35.0f, -1, -1);
    }

    // ---- the arithmetic -------------------------------------------------------------
    static float ease(float current, double want) {
        return static_cast<float>(static_cast<double>(current) + (want - static_cast<double>(current)) * 0.125);
    }
    // An ease whose difference is formed in single precision.
    static float ease_single_difference(float current, float want) {
        return static_cast<float>(static_cast<double>(current) + static_cast<double>(want - current) * 0.125);
    }
    static double d(float v) { return static_cast<double>(v); }
    static float f(double v) { return static_cast<float>(v); }
    // The point at `distance` from the player along the angle `a` (minus: behind).
    double along_x(int32_t a, double distance) { return d(p_.x) + s(a) * distance; }
    double along_z(int32_t a, double distance) { return d(p_.z) + c(a) * distance; }
    // The side value of the look-past views: +k for side 1, -k for side 2.
    float side_value(float k) const {
        const uint8_t side = load_u8(rdram_, vars() + cam::side);
        return side == 1 ? k : side == 2 ? -k : 0.0f;
    }
    uint16_t flags() const { return load_u16(rdram_, game_state + 0xEF0); }

    Vec3 vertical_probe(bool to_player_height);

    void hold();
    void rise_and_drop();
    void follow_behind();
    void follow_height();
    void face_player();
    void keep_facing();
    void place_in_front();
    void track_from_fixed_eye();
    void look_past_side_close();
    void look_past_side_high();
    void turn_toward_player();
    void pull_back(bool timed);
    void start_path();
    void run_path();

    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t owner_;
    Vec3 p_{}, e_{}, t_{};
    int32_t yaw_ = 0;
    bool last_probe_hit_ = false;
};

const GoalForm kForms[] = {
    {0x22FD0, 172, 2, 1, 10.0f, 10.0f}, {0x23014, 204, 0, 1, 10.0f, 10.0f}, {0x23058, 224, 0, 1, 10.0f, 10.0f},
    {0x2309C, 241, 0, 1, 10.0f, 10.0f}, {0x230E0, 256, 0, 1, 10.0f, 10.0f}, {0x23124, 309, 0, 1, 10.0f, 10.0f},
    {0x23168, 334, 0, 1, 10.0f, 10.0f}, {0x231AC, 349, 0, 1, 10.0f, 10.0f}, {0x231F0, 381, 0, 1, 10.0f, 10.0f},
    {0x23234, 400, 0, 1, 10.0f, 10.0f}, {0x23278, 416, 0, 1, 10.0f, 10.0f},
};
const GoalForm& form_of(int state) { return kForms[state - 1]; }

// The vertical probe behind the player (states 2, 3, 4): from 30 above to 30 below (or to
// the player's height), 30 behind. Answers the point it cast from.
Vec3 FieldCamera::vertical_probe(bool to_player_height) {
    const float x = f(d(p_.x) - s(yaw_) * 30.0);
    const float z = f(d(p_.z) - c(yaw_) * 30.0);
    const Vec3 from{x, f(d(p_.y) + 30.0), z};
    const Vec3 to{x, to_player_height ? p_.y : f(d(p_.y) - 30.0), z};
    last_probe_hit_ = cast_skip_1(from, to);
    return from;
}

void FieldCamera::run(uint8_t state) {
    switch (state) {
    case 1: return hold();
    case 2: return rise_and_drop();
    case 3: return follow_behind();
    case 4: return follow_height();
    case 5: return face_player();
    case 6: return keep_facing();
    case 7: return place_in_front();
    case 8: return track_from_fixed_eye();
    case 9: return look_past_side_close();
    case 10: return look_past_side_high();
    case 11: return turn_toward_player();
    case 12: return pull_back(true);
    case 13: return pull_back(false);
    case 14: return start_path();
    case 15: return run_path();
    default: return;
    }
}

void FieldCamera::hold() {
    if (goal(form_of(1), e_, t_) == 0) set_state(0);
}

// State 2 with a sub-state outside 0..3 holds the current heights, as 0 and 3 do.
void FieldCamera::rise_and_drop() {
    const uint8_t sub = load_u8(rdram_, s17_address(rise_and_drop_substate));
    float eye_y = e_.y, target_y = t_.y;
    if (sub == 1) {
        eye_y = f(d(e_.y) + data_f64(0x23410));
        target_y = f(d(t_.y) + data_f64(0x23418));
    } else if (sub == 2) {
        eye_y = f(d(e_.y) - data_f64(0x23420));
        target_y = f(d(t_.y) - data_f64(0x23428));
        vertical_probe(true);
        if (last_probe_hit_) eye_y = f(d(hit(1)) - 25.0);
    }
    goal(form_of(2), {e_.x, eye_y, e_.z}, {t_.x, target_y, t_.z});
}

void FieldCamera::follow_behind() {
    vertical_probe(false);
    const int32_t a = (load_u16(rdram_, game_state + 0x04) & 1) != 0 ? yaw_ + 0x300 : yaw_ - 0x300;
    const Vec3 eye{ease(e_.x, d(p_.x) - s(a) * 30.0), ease(e_.y, d(hit(1)) + 25.0), ease(e_.z, d(p_.z) - c(a) * 30.0)};
    goal(form_of(3), eye, {p_.x, ease(t_.y, d(p_.y) + 18.0), p_.z});
}

void FieldCamera::follow_height() {
    vertical_probe(false);
    goal(form_of(4), {e_.x, ease(e_.y, d(hit(1)) + 20.0), e_.z}, {t_.x, ease(t_.y, d(p_.y) + 18.0), t_.z});
}

void FieldCamera::face_player() {
    if ((flags() & 0x100) == 0) return set_state(12);
    const int32_t a = yaw_ + 0x1000;
    goal(form_of(5), {f(along_x(a, 30.0)), f(d(p_.y) + 8.0), f(along_z(a, 30.0))}, {p_.x, f(d(p_.y) + 4.0), p_.z});
    set_state(6);
}

void FieldCamera::keep_facing() {
    const uint16_t scene = load_u16(rdram_, game_state + 0x04);
    if (scene == 0xC || scene == 0xE || scene == 0x13 || load_u8(rdram_, game_state + 0xBA2) != 0) return set_state(0);
    if ((flags() & 0x100) == 0) return set_state(load_u8(rdram_, game_state + 0xBA3) == 0 ? 13 : 12);
    const Vec3 from{p_.x, f(d(p_.y) + 4.0), p_.z};
    const Vec3 front{f(along_x(yaw_ + 0x1000, 30.0)), f(d(p_.y) + 8.0), f(along_z(yaw_ + 0x1000, 30.0))};
    Vec3 eye, target;
    if (free_probe(from, front)) {
        eye = {ease(e_.x, d(front.x)), ease(e_.y, d(p_.y) + 8.0), ease(e_.z, d(front.z))};
        target = {p_.x, ease(t_.y, d(p_.y) + 4.0), p_.z};
    } else {
        const Vec3 left{f(along_x(yaw_ + 0x400, 30.0)), f(d(p_.y) + 25.0), f(along_z(yaw_ + 0x400, 30.0))};
        const Vec3 right{f(along_x(yaw_ - 0x400, 30.0)), f(d(p_.y) + 25.0), f(along_z(yaw_ - 0x400, 30.0))};
        if (free_probe(from, left)) {
            eye = left;
            target = from;
        } else if (free_probe(from, right)) {
            eye = right;
            target = from;
        } else {
            eye = {ease(e_.x, d(p_.x) - s(yaw_) * 10.0), ease(e_.y, d(p_.y) + 25.0), ease(e_.z, d(p_.z) - c(yaw_) * 10.0)};
            target = {ease_single_difference(t_.x, p_.x), ease(t_.y, d(p_.y) + 4.0), ease_single_difference(t_.z, p_.z)};
        }
    }
    goal(form_of(6), eye, target);
}

void FieldCamera::place_in_front() {
    Vec3 eye{f(along_x(yaw_, 50.0)), f(d(p_.y) + 8.0), f(along_z(yaw_, 50.0))};
    const Vec3 target{p_.x, f(d(p_.y) + 8.0), p_.z};
    if (cast_skip_2(p_, eye)) {
        eye.x = f(along_x(yaw_ + 0x600, 50.0));
        eye.z = f(along_z(yaw_ + 0x600, 50.0));
        if (cast_skip_2(p_, eye)) {
            eye.x = f(along_x(yaw_ - 0x600, 50.0));
            eye.z = f(along_z(yaw_ - 0x600, 50.0));
        }
    }
    goal(form_of(7), eye, target);
    set_state(8);
}

void FieldCamera::track_from_fixed_eye() {
    goal(form_of(8), e_, {p_.x, ease(t_.y, d(p_.y) + 8.0), p_.z});
    if ((flags() & 0x880) != 0) set_state(1);
}

// The side offsets k * sin(q) and k * cos(q) are single products; the scaling by 5 or 2
// and the sum with the player's position run in double with the ease.
void FieldCamera::look_past_side_close() {
    const float k = side_value(4.0f);
    if ((flags() & 0x4) == 0) return set_state(13);
    Vec3 eye{ease(e_.x, d(p_.x) - data_f64(0x23430) * s(yaw_)), ease(e_.y, d(p_.y) + 25.0),
             ease(e_.z, d(p_.z) - data_f64(0x23438) * c(yaw_))};
    const int32_t q = yaw_ + 0x800;
    const float ks = k * static_cast<float>(s(q));
    const float kc = k * static_cast<float>(c(q));
    Vec3 target{ease(t_.x, d(p_.x) + d(ks) * 5.0), ease(t_.y, d(p_.y) + 15.0), ease(t_.z, d(p_.z) + d(kc) * 5.0)};
    if (cast_skip_2({p_.x, target.y, p_.z}, target)) {
        target.x = hit(0);
        target.z = hit(2);
    }
    if (cast_skip_2(target, eye) && load_u8(rdram_, game_state + gs::cast_surface_type) != free_surface_type) {
        eye = hit_point();
        target = {ease(t_.x, d(p_.x) + d(ks) * 2.0), ease(t_.y, d(p_.y) + 15.0), ease(t_.z, d(p_.z) + d(kc) * 2.0)};
    }
    goal(form_of(9), eye, target);
}

void FieldCamera::look_past_side_high() {
    const float k = side_value(2.0f);
    if ((flags() & (0x4 | 0x200)) == 0) return set_state(13);
    const Vec3 eye{ease(e_.x, d(p_.x) - s(yaw_) * 30.0), ease(e_.y, d(p_.y) + 50.0), ease(e_.z, d(p_.z) - c(yaw_) * 30.0)};
    const int32_t q = yaw_ + 0x800;
    const float ks = k * static_cast<float>(s(q));
    const float kc = k * static_cast<float>(c(q));
    goal(form_of(10), eye,
         {ease(t_.x, d(p_.x) + d(ks) * 5.0), ease(t_.y, d(p_.y) + 10.0), ease(t_.z, d(p_.z) + d(kc) * 5.0)});
}

void FieldCamera::turn_toward_player() {
    if ((flags() & (0x4 | 0x200)) == 0) return set_state(13);
    goal(form_of(11), e_,
         {ease_single_difference(t_.x, p_.x), ease(t_.y, d(p_.y) + 10.0), ease_single_difference(t_.z, p_.z)});
}

// States 12 (timed: leaves for state 1 on the flags, still requesting this frame) and 13.
void FieldCamera::pull_back(bool timed) {
    if (timed && (flags() & (0x200 | 0x800)) != 0) set_state(1);
    const double reach = data_f64(timed ? 0x23440 : 0x23460);
    const Vec3 from{p_.x, f(d(p_.y) + 15.0), p_.z};
    const Vec3 to{f(d(p_.x) - reach * s(yaw_)), f(d(p_.y) + 25.0), f(d(p_.z) - reach * c(yaw_))};
    Vec3 eye;
    if (cast_skip_2(from, to)) {
        eye = hit_point();
    } else {
        eye = {f(d(p_.x) - data_f64(timed ? 0x23448 : 0x23468) * s(yaw_)), f(d(p_.y) + 25.0),
               f(d(p_.z) - data_f64(timed ? 0x23450 : 0x23470) * c(yaw_))};
    }
    const GoalForm form = timed ? GoalForm{0x232BC, 443, 0, 2, 1.5f, data_f32(0x23458)}
                                : GoalForm{0x23300, 467, 2, 1, 1.5f, data_f32(0x23478)};
    if (goal(form, eye, from) == 0) set_state(timed ? 1 : 0);
}

// State 14: the path starts at the segment of the first point within 20.0 of the player
// (three segments per point); with none near, the index is that of the ending record.
void FieldCamera::start_path() {
    const uint32_t v = vars();
    store_u8(rdram_, v + cam::segment_started, 0);
    store_u16(rdram_, v + cam::path_half, 0);
    store_u8(rdram_, v + cam::segment_index, 0);
    const uint32_t points = field_data_address(data::camera_path_points);
    if ((load_u32(rdram_, points) & 0x7FFFFFFF) != 0) {
        uint32_t i = 0;
        for (;;) {
            const uint32_t point = points + 12 * i;
            const float dx = p_.x - load_f32(rdram_, point);
            const float dy = p_.y - load_f32(rdram_, point + 4);
            const float dz = p_.z - load_f32(rdram_, point + 8);
            if (sqrt_f32(dx * dx + dy * dy + dz * dz) < 20.0f) {
                store_u8(rdram_, v + cam::segment_index, static_cast<uint8_t>(3 * i));
                break;
            }
            i = (i + 1) & 0xFF;
            store_u8(rdram_, v + cam::segment_index, static_cast<uint8_t>(i));
            if (load_f32(rdram_, points + 12 * i) == 0.0f) break;
        }
    }
    set_state(15);
}

void FieldCamera::run_path() {
    const uint32_t v = vars();
    const uint8_t index = load_u8(rdram_, v + cam::segment_index);
    const uint32_t segment = field_data_address(data::camera_path_segments) + 4 * index;
    const uint16_t kind = load_u16(rdram_, segment);
    if (kind == 0) {
        const GoalForm end{0x23388, 516, 2, 1, 1.0f, 1.0f};
        if (goal(end, {e_.x, e_.y - 20.0f, e_.z}, t_) == 0) set_state(0);
        return;
    }
    const uint32_t view = field_data_address(data::camera_path_views) + 24 * index;
    const Vec3 view_eye{load_f32(rdram_, view), load_f32(rdram_, view + 4), load_f32(rdram_, view + 8)};
    const Vec3 view_target{load_f32(rdram_, view + 12), load_f32(rdram_, view + 16), load_f32(rdram_, view + 20)};
    if (kind == 2) {
        if (load_u8(rdram_, v + cam::segment_started) == 0) {
            const float frames = static_cast<float>(load_u16(rdram_, segment + 2));
            auto length = [this](const Vec3& a, const Vec3& b) {
                const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
                return sqrt_f32(dx * dx + dy * dy + dz * dz);
            };
            store_f32(rdram_, v + cam::path_eye_rate, length(e_, view_eye) / frames);
            store_f32(rdram_, v + cam::path_target_rate, length(t_, view_target) / frames);
            store_u8(rdram_, v + cam::segment_started, 1);
        }
    } else {
        store_f32(rdram_, v + cam::path_eye_rate, 1.0f);
        store_f32(rdram_, v + cam::path_target_rate, 1.0f);
    }
    const GoalForm form{0x23344, 509, 0, kind, load_f32(rdram_, v + cam::path_eye_rate),
                        load_f32(rdram_, v + cam::path_target_rate)};
    if (goal(form, view_eye, view_target) == 0) {
        store_u8(rdram_, v + cam::segment_started, 0);
        store_u8(rdram_, v + cam::segment_index, static_cast<uint8_t>(index + 1));
    }
}

}  // namespace

// run_field_camera_behaviour(owner): once per frame.
ZEPHR_FUNC void func_801BF1C0_570C50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    const uint32_t combatant = combatant_task(rdram);
    if (missing(combatant) || missing(first_object(rdram, combatant)) || load_u8(rdram, game_state + 0xF5) == 0) return;
    {
        GuestFrame frame(ctx, 0x18);
        zephr_func_t* set_state = s14_function(set_field_camera_case);
        if (call_guest(rdram, ctx, s11::get_camera_state_code) != 0) call_guest(rdram, ctx, set_state, 0);
        if (load_u8(rdram, game_state + 0xBA2) != 0) call_guest(rdram, ctx, set_state, 0);
        if (call_guest(rdram, ctx, s11::get_game_state_byte_3a0) == 1) call_guest(rdram, ctx, set_state, 0);
    }
    const uint8_t state = load_u8(rdram, field_data_address(cam::vars + cam::state));
    if (state == 0 || state >= 16) return;
    // The game reads the player and the camera unchecked: without them there is nothing to frame.
    const uint32_t player = kind_record(rdram, state_word(rdram, 0xE0));
    const uint32_t camera = kind_record(rdram, state_word(rdram, 0xE8));
    if (missing(player) || missing(camera)) return;
    FieldCamera(rdram, ctx, owner, player, camera).run(state);
}
