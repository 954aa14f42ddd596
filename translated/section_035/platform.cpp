// The descending platform: its set-up, the phase machine of the platform task
// that carries the player diagonally down (y falls as z grows) with a fight
// on the way, the camera shot list of its middle phases, the platform's
// second copy that is solid only outside the fight, and the backdrop that
// scrolls from the fight on. The player's and the
// opponent's tasks advance the phase too (platform_walk.cpp).
//
// Sums and differences with the module's doubles and with 0.5, 30.0, 60.0,
// 120.0 and 1.0 are formed in double precision and stored as single; the
// moves by the speed are single precision.
#include "scene35_access.h"

using namespace velquora::scene35;

namespace {

// The handler addresses match the addresses in the names of functions further down: 0x80247B6C is
// func_80247B6C_62E26C, for example. Each set-up function installs its own one as its last act, so
// an update handler is not installed before its objects are built.
constexpr uint32_t director = 0x80247B6C;
constexpr uint32_t fight_platform_update = 0x80247634;
constexpr uint32_t backdrop_update = 0x802477BC;
constexpr uint32_t bank_table = 0x80171CEC;
constexpr uint32_t platform_sort_key = 0x80000C00;
// Kept in the task because the ride spans many calls: close_gate zeroes it, descend raises it,
// player_back sets it to 1.0 and ride_down lowers it until the ride ends.
constexpr uint32_t speed = 0xA0;  // float of the platform task
constexpr uint32_t spawn_record = 0x38, type = 0x36;
constexpr uint32_t spawn_bank = 0x18;  // halfword of the spawn record
constexpr uint32_t environment_colour = 0xF32;

namespace shots {
// An entry holds the eye position at 0, the target at 0x0C, the control byte at 0x18 and the frame
// count at 0x1A. The list is read without a bounds check, so an entry of kind 0 has to stop it.
constexpr uint32_t list = 0x80249DD0;  // 28-byte entries
// The progress through the list lives in guest memory, so each call resumes where the last one
// stopped.
constexpr uint32_t index = 0x8024F520, rates_ready = 0x8024F521, hold_count = 0x8024F522, eye_rate = 0x8024F524,
                   target_rate = 0x8024F528;
constexpr uint32_t entry_size = 28, control = 0x18, frames = 0x1A;
}  // namespace shots

namespace gsf {
constexpr uint32_t player_task = 0xDC;
constexpr uint32_t request_state = 0x18E, request_mode = 0x190;
}  // namespace gsf

uint32_t player_task(const uint8_t* rdram) { return load_u32(rdram, game_state + gsf::player_task); }

void environment_colours(uint8_t* rdram, uint32_t r) {
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, r + kind::colour_2 + i, load_u8(rdram, game_state + environment_colour + i));
}
// An object drawn like the scene's own: render flags 19, the render set-up they select, the environment colours.
void dress(uint8_t* rdram, zephr_context* ctx, uint32_t o) {
    const uint32_t r = small_record(rdram, o);
    if (missing(r)) return;
    // The flags go in before the render set-up is asked for, since the set-up depends on them.
    store_u32(rdram, r + kind::flags, 19);
    uint32_t setup;
    {
        GuestFrame frame(ctx, 0x18);
        setup = static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_object_render_setup, o));
    }
    store_u32(rdram, r + kind::display, setup);
    environment_colours(rdram, r);
}

// The two objects of a platform task, placed from the spawn record, with their bank entries, the collision
// data, sort keys, render set-ups and the environment colours. Object 1 stands 60.0 along x and
// `gate_dz` along z from object 0.
void build_platform(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t work_bits, double gate_dz) {
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::create_object, t, scenery_descriptor);
        call_guest(rdram, ctx, s6::create_object, t, scenery_descriptor);
        call_guest(rdram, ctx, s6::collect_task_objects, t);
    }
    // The riding platform passes 0x0C20 and the fight copy 0x0C00. The fight copy's update later
    // clears and sets the two 0x0C00 bits.
    or_word(rdram, t + task::work_flags, work_bits);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, t, uint32_t{0});
    }
    const uint32_t o0 = object(rdram, object_array, 0), o1 = object(rdram, object_array, 1);
    const uint32_t r0 = small_record(rdram, o0), r1 = small_record(rdram, o1);
    if (!missing(r0) && !missing(r1)) {
        // Only object 0 is placed by the spawn record call, so object 1 must be derived after it.
        // With object 0 at x 10, z 10 and a gate_dz of 30.0, object 1 lands at x 70, z 40 with the
        // same y and the same turn.
        const Vec3 p = vec3_at(rdram, r0 + kind::x);
        put_vec3(rdram, r1 + kind::x,
                   {single(static_cast<double>(p.x) + 60.0), p.y, single(static_cast<double>(p.z) + gate_dz)});
        store_u16(rdram, r1 + kind::tilt + 2, load_u16(rdram, r0 + kind::tilt + 2));
    }
    const uint32_t spawn = load_u32(rdram, t + spawn_record);
    // Without a spawn record the bank falls back to 0. Object 0 then takes entry 0 of the bank and
    // object 1 entry 1.
    const uint32_t bank = missing(spawn) ? 0 : load_u16(rdram, spawn + spawn_bank);
    for (uint32_t i = 0; i < 2; ++i) set_bank_entry(rdram, ctx, t, i, bank, i);
    {
        // The task's type selects a record of two pointers. The first halfword behind one and the
        // third word behind the other are what the resource lookup needs to find the collision
        // data.
        const uint32_t record = load_u32(rdram, bank_table + 4 * load_u16(rdram, t + type));
        const uint32_t ids = load_u32(rdram, record), entries = load_u32(rdram, record + 4);
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, t + task::collision_data,
                  static_cast<uint32_t>(call_guest(rdram, ctx, s6::resource_address_at, uint32_t{load_u16(rdram, ids)},
                                                   load_u32(rdram, entries + 8))));
    }
    for (uint32_t o : {o0, o1}) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::set_object_sort_key, o, platform_sort_key);
    }
    for (uint32_t o : {o0, o1}) dress(rdram, ctx, o);
}

// The set-ups test this before they create anything, so an early return leaves no half-built
// objects and no new handler behind.
bool player_missing(const uint8_t* rdram) { return missing(load_u32(rdram, game_state + gs::player_object)); }

// Clearing rates_ready makes the next timed move measure its distances afresh, and a zero
// hold_count makes the next call set the text window again.
void reset_shot_list(uint8_t* rdram) {
    store_u8(rdram, own(shots::rates_ready), 0);
    store_u8(rdram, own(shots::index), 0);
    store_u16(rdram, own(shots::hold_count), 0);
}

// set_text_window(window, layout record, a2, a3, six stack words).
void text_window(uint8_t* rdram, zephr_context* ctx, uint32_t layout, const std::array<uint32_t, 8>& v) {
    GuestFrame frame(ctx, 0x28);
    call_guest(rdram, ctx, s6::set_text_window, uint32_t{0}, own(layout), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}
bool query(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, f) != 0;
}
float distance(uint8_t* rdram, zephr_context* ctx, const Vec3& a, const Vec3& b) {
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::sqrtf, dx * dx + dy * dy + dz * dz);
}

// Plays one frame of the list. The director calls it in phases 2 to 6, so the shots run on across
// those phase changes without starting again.
void play_camera_shots(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t camera = camera_record(rdram);
    // One pass is the normal case. A second pass in the same call happens only when a finished
    // timed move is followed by a plain move.
    for (;;) {
        const uint32_t e = own(shots::list) + shots::entry_size * load_u8(rdram, own(shots::index));
        const uint32_t c = load_u8(rdram, e + shots::control);
        // The low four bits choose the movement and the high four an extra. A control byte of
        // 0x13, for example, is a hold (3) with the framed text window (0x10).
        const uint32_t kind_bits = c & 0x0F, extras = c & 0xF0;
        const uint32_t n = load_u16(rdram, e + shots::frames);
        if (extras == 0x20) sound(rdram, ctx, 537);
        const uint16_t held = load_u16(rdram, own(shots::hold_count));
        // Only holds raise the count, so moves set the window on every call, while a hold sets it
        // on its first call and leaves it alone afterwards.
        if (held == 0) {
            // The second query is made only if the first succeeds. Both must hold for the smaller
            // window of 288 by 150; otherwise the same extra gives the full 320 by 240.
            if (extras == 0x10 && query(rdram, ctx, s11::is_memory_expanded) &&
                query(rdram, ctx, s11::is_expanded_and_option_1))
                text_window(rdram, ctx, 0x8024F318, {16, 45, 288, 150, 0, 96, 0, 96});
            else if (extras == 0x10)
                text_window(rdram, ctx, 0x8024F330, {0, 0, 320, 240, 0, 96, 0, 96});
            else
                // The plain window passes 0 in every argument the other two variants give: a2, a3 and
                // the six stack words +0x10..+0x24 (the call has no more stack arguments than those).
                text_window(rdram, ctx, 0x8024F348, {0, 0, 0, 0, 0, 0, 0, 0});
        }
        // Kind 0 ends the list: the index stays put, so every later call stops here again until
        // the list is reset.
        if (kind_bits == 0) return;
        if (kind_bits == 3) {
            // The count is compared before it is raised, so a hold lasts one call more than its
            // frame count. With n = 3 the first three calls store 1, 2 and 3, and the fourth moves
            // to the next entry and zeroes the count.
            if (n > held) {
                store_u16(rdram, own(shots::hold_count), static_cast<uint16_t>(held + 1));
            } else {
                store_u8(rdram, own(shots::index), static_cast<uint8_t>(load_u8(rdram, own(shots::index)) + 1));
                store_u16(rdram, own(shots::hold_count), 0);
            }
            return;
        }
        const Vec3 eye = vec3_at(rdram, e), target = vec3_at(rdram, e + 0x0C);
        uint32_t mode = kind_bits;
        if (kind_bits == 2 && n == 0) {
            // A timed move over no frames would divide by 0: it is taken as a plain move to the entry.
            mode = 1;
            store_f32(rdram, own(shots::eye_rate), 1.0f);
            store_f32(rdram, own(shots::target_rate), 1.0f);
        } else if (kind_bits == 2) {
            // The rates are measured once, on the first frame of the move. Measuring again each
            // frame would divide a shrinking distance by the same count and slow the camera down:
            // 120 units over 60 frames give 2.0, but 118 units left would give less. Without a
            // camera record the flag stays 0 and the next call tries again.
            if (load_u8(rdram, own(shots::rates_ready)) == 0 && !missing(camera)) {
                const float frames = static_cast<float>(n);
                store_f32(rdram, own(shots::eye_rate),
                          distance(rdram, ctx, vec3_at(rdram, camera + 0x30), eye) / frames);
                store_f32(rdram, own(shots::target_rate),
                          distance(rdram, ctx, vec3_at(rdram, camera + 0x3C), target) / frames);
                store_u8(rdram, own(shots::rates_ready), 1);
            }
        } else {
            store_f32(rdram, own(shots::eye_rate), 1.0f);
            store_f32(rdram, own(shots::target_rate), 1.0f);
        }
        // These requests are made for the player's task, whereas the director's own requests name
        // the platform task. A nonzero result means that the move is still under way, so the entry
        // is kept for the next call.
        const int32_t moving = request_camera(rdram, ctx, section, player_task(rdram),
                                              {0x8024F380, 1001, 0, mode, f32_at(rdram, shots::eye_rate), eye,
                                               f32_at(rdram, shots::target_rate), target});
        if (moving != 0) return;
        // A following timed move starts from a different camera position and must measure its own
        // rates.
        store_u8(rdram, own(shots::rates_ready), 0);
        store_u8(rdram, own(shots::index), static_cast<uint8_t>(load_u8(rdram, own(shots::index)) + 1));
        // The address e still belongs to the finished entry, so one entry further is the one the
        // index now selects. The whole control byte is compared, so a plain move with an extra,
        // such as 0x11, waits for the next call.
        if (!(kind_bits == 2 && load_u8(rdram, e + shots::entry_size + shots::control) == 1)) return;
    }
}

// Built anew for each call from the task and object arguments. The members are guest addresses, so
// whatever must last between frames belongs in the phase, the task's speed or the records, not in
// this class.
class Director {
public:
    Director(uint8_t* rdram, zephr_context* ctx)
        : rdram_(rdram), ctx_(ctx), t_(arg_u32(ctx, 0)), platform_(small_record(rdram, object(rdram, arg_u32(ctx, 1), 0))),
          gate_(small_record(rdram, object(rdram, arg_u32(ctx, 1), 1))), player_(player_record(rdram)),
          camera_(camera_record(rdram)) {}

    void run() {
        if (missing(platform_) || missing(gate_) || missing(player_)) return;  // the game would read through 0
        // The phase is read once, so a change made by a handler takes effect on the next call.
        // Four steps come from the other tasks: the player's walk sets 2, the player's steps set
        // 5, the opponent's table sets 6 and the return from the fight sets 9.
        switch (phase_now(rdram_)) {
            case 0: wait_for_player(); break;
            case 1:
                request(t_, {0x8024F140, 449, 0, 1, 10.0f, {-100.0f, 10.0f, -55.0f}, 10.0f,
                         {-33.0f, f(0x8024F408), f(0x8024F40C)}});
                break;
            case 2: walk_on(); break;
            case 3: close_gate(); break;
            case 4:
            case 5: play_camera_shots(rdram_, ctx_); break;
            case 6: descend(); break;
            case 7: to_fight_position(); break;
            case 9: after_fight(); break;
            case 10: player_back(); break;
            case 11: ride_down(); break;
            case 12: open_gate(); break;
            default: break;  // 8: the fight runs; 13 and 14: nothing more happens
        }
    }

private:
    float f(uint32_t a) const { return f32_at(rdram_, a); }
    double d(uint32_t a) const { return f64_at(rdram_, a); }
    float get(uint32_t record, uint32_t field) const { return load_f32(rdram_, record + field); }
    void put(uint32_t record, uint32_t field, float v) { store_f32(rdram_, record + field, v); }
    float speed_now() const { return load_f32(rdram_, t_ + speed); }
    void request(uint32_t owner, const CameraGoal& g) { request_camera(rdram_, ctx_, section, owner, g); }
    // Returns 0 when there is no opponent, which move and to_fight_position both skip.
    uint32_t opponent_record() const {
        const uint32_t opponent = load_u32(rdram_, own(opponent_task));
        return missing(opponent) ? 0 : large_record(rdram_, load_u32(rdram_, opponent + task::first_object));
    }
    // The end position of the ride; x is left as it is. open_gate relies on the platform standing
    // here.
    void park(uint32_t r) {
        put(r, kind::y, -520.0f);
        put(r, kind::z, 490.0f);
    }
    // Moves a record down the shaft by s: y - s, z + s.
    void move(uint32_t r, float s) {
        if (missing(r)) return;
        put(r, kind::y, get(r, kind::y) - s);
        put(r, kind::z, get(r, kind::z) + s);
    }
    // The camera is the one record that run does not check, so its users must cope with its
    // absence; here it reads as the origin.
    Vec3 eye() const { return missing(camera_) ? Vec3{0, 0, 0} : vec3_at(rdram_, camera_ + 0x30); }
    Vec3 target() const { return missing(camera_) ? Vec3{0, 0, 0} : vec3_at(rdram_, camera_ + 0x3C); }
    static double w(float v) { return static_cast<double>(v); }

    void wait_for_player() {
        const Vec3 p = vec3_at(rdram_, player_ + kind::x);
        // A player who is already this far down skips the whole sequence.
        if (p.y < -400.0f) {
            park(platform_);  // the floor only; the gate stays
            const uint32_t opponent = load_u32(rdram_, own(opponent_task));
            if (!missing(opponent)) destroy(rdram_, ctx_, opponent);  // no opponent task: nothing to end
            // Phase 14 has no action here, and being above 10 it also makes the fight copy and the
            // backdrop destroy themselves.
            set_phase(rdram_, 14);
            return;
        }
        const float dist = distance(rdram_, ctx_, p, {10.0f, -40.0f, 10.0f});
        if (!(w(dist) < d(0x8024F400) && p.x <= 40.0f)) return;
        // This request is what gets the player's task taken over. Phase 1 then lasts until the
        // walk handler brings the player to the mark and sets phase 2.
        store_u16(rdram_, game_state + gsf::request_state, 1);
        store_u16(rdram_, game_state + gsf::request_mode, 0);
        set_phase(rdram_, 1);
        section17_call(rdram_, ctx_, s17::clear_overlay17_flag_36644_address);
    }

    void walk_on() {
        play_camera_shots(rdram_, ctx_);
        const uint32_t player = player_task(rdram_);
        const uint32_t model = missing(player) ? 0 : load_u32(rdram_, player + 0x5C);
        // Word 0x1C of the model is the current animation. The director polls it to keep in step
        // with the player's own table, and the gate starts to move only once this record is
        // playing.
        if (missing(model) || load_u32(rdram_, model + 0x1C) != 0x03480042) return;
        sound(rdram_, ctx_, 506);
        set_phase(rdram_, 3);
    }

    void close_gate() {
        play_camera_shots(rdram_, ctx_);
        // The gate slides 0.5 per call until its z is 10.0 or less, so a gate at z 40.0 takes 60
        // calls.
        put(gate_, kind::z, single(w(get(gate_, kind::z)) - 0.5));
        if (!(get(gate_, kind::z) <= 10.0f)) return;
        sound(rdram_, ctx_, 508);
        // descend builds its speed up from the stored value, so it has to start at 0 here.
        store_f32(rdram_, t_ + speed, 0.0f);
        set_phase(rdram_, 4);
    }

    void descend() {
        play_camera_shots(rdram_, ctx_);
        const uint32_t player = player_task(rdram_);
        if (!missing(player)) {
            // These bits and the word at 0x54 are cleared on every frame of the descent.
            // player_controls_back undoes both later: the 0x3E0 it writes contains 0xE0, and it
            // reloads the word from the game state.
            store_u32(rdram_, player + task::work_flags, load_u32(rdram_, player + task::work_flags) & ~0xE0u);
            store_u32(rdram_, player + 0x54, 0);
        }
        // Taken before the move below, to match the camera position, which has not moved this
        // frame either.
        const float y0 = get(platform_, kind::y), z0 = get(platform_, kind::z);
        if (w(y0) <= d(0x8024F410)) {
            // The camera is carried over to the fight position by its offset from the platform. An
            // eye at z 300 with the platform at z 250 goes to 300 - 250 + 120 = 170.
            // to_fight_position shifts the fighters' z in the same way on the next call, so the
            // view of them holds together.
            const Vec3 e = eye(), t = target();
            request(t_, {0x8024F180, 488, 0, 1, 10.0f,
                     {single(w(e.x) + d(0x8024F418)), single(w(e.y) - w(y0) - d(0x8024F420)),
                      single(w(e.z) - w(z0) + 120.0)},
                     10.0f,
                     {single(w(t.x) + d(0x8024F418)), single(w(t.y) - w(y0) - d(0x8024F428)),
                      single(w(t.z) - w(z0) + 120.0)}});
            section17_call(rdram_, ctx_, s17::ensure_overlay17_singleton_task_address);
            // There is no return here: the last step is still taken. It moves the platform, player
            // and opponent by the same amount, so the offsets used by the next phase do not
            // change.
            set_phase(rdram_, 7);
        }
        const float s = speed_now();
        // Speeds up by a fixed step per call from 0. The value is stored and read back, so all
        // four records move by the same single-precision amount and stay together.
        store_f32(rdram_, t_ + speed, s >= 1.0f ? 1.0f : single(w(s) + d(0x8024F430)));
        const float by = speed_now();
        move(platform_, by);
        move(gate_, by);
        move(player_, by);
        move(opponent_record(), by);
    }

    void to_fight_position() {
        // The platform itself stays where it is; only its z is needed as the reference. With the
        // platform at z 200, a player at z 215 goes to 135, still 15 beyond it.
        const double z0 = w(get(platform_, kind::z));
        for (uint32_t r : {player_, opponent_record()}) {
            if (missing(r)) continue;
            put(r, kind::x, single(w(get(r, kind::x)) + d(0x8024F438)));
            put(r, kind::y, -180.0f);
            put(r, kind::z, single(w(get(r, kind::z)) - z0 + 120.0));
        }
        // Phase 8 is a signal to the other tasks: the opponent goes on to start the fight, the
        // backdrop begins to scroll and the fight copy can become passable.
        set_phase(rdram_, 8);
    }

    void after_fight() {
        const Vec3 e = eye(), t = target();
        sound(rdram_, ctx_, 374);
        // Both objects get the same y and z, which keeps the gate closed for the rest of the ride.
        for (uint32_t r : {platform_, gate_}) {
            put(r, kind::y, f(0x8024F444));
            put(r, kind::z, f(0x8024F440));
        }
        // Takes away the 120.0 that descend added for the fight position and adds the module's
        // offset for the place where the ride resumes. The player follows one call later in
        // player_back.
        request(t_, {0x8024F1C0, 539, 0, 1, 10.0f,
                 {single(w(e.x) - d(0x8024F448)), single(w(e.y) - d(0x8024F450) - d(0x8024F458)),
                  single(w(e.z) - 120.0 + d(0x8024F460))},
                 10.0f,
                 {single(w(t.x) - d(0x8024F448)), single(w(t.y) - d(0x8024F468) - d(0x8024F470)),
                  single(w(t.z) - 120.0 + d(0x8024F478))}});
        section17_call(rdram_, ctx_, s17::clear_overlay17_flag_36644_address);
        set_phase(rdram_, 10);
    }

    void player_back() {
        put(player_, kind::x, single(w(get(player_, kind::x)) - d(0x8024F480)));
        put(player_, kind::y, f(0x8024F488));
        // Only y is set outright. Taking off 120.0 and adding the new offset keeps the distance in
        // z that the player had from the fight position.
        put(player_, kind::z, single(w(get(player_, kind::z)) - 120.0 + d(0x8024F490)));
        set_phase(rdram_, 11);
        // ride_down ends as soon as the speed is below its braking step, so it must be given full
        // speed before its first call.
        store_f32(rdram_, t_ + speed, 1.0f);
    }

    void ride_down() {
        float s = speed_now();
        // The same constant is the braking step and the end test, so the speed cannot fall below
        // 0. If the step were 0.25, the speed would go 1.0, 0.75, 0.5, 0.25, 0, and the next call
        // would end the ride.
        if (w(s) < d(0x8024F498)) {
            sound(rdram_, ctx_, 373);
            sound(rdram_, ctx_, 506);
            {
                GuestFrame frame(ctx_, 0x18);
                call_guest(rdram_, ctx_, s11::set_controller_rumble, uint32_t{0}, uint32_t{7}, uint32_t{6});
            }
            // Slowing down leaves the objects at an inexact height, so they are put on their exact
            // end position before the gate opens.
            park(platform_);
            park(gate_);
            set_phase(rdram_, 12);
        } else {
            // Braking starts at a height, not after a time; above it the speed stays at 1.0.
            if (w(get(platform_, kind::y)) <= d(0x8024F4A0)) {
                s = single(w(s) - d(0x8024F498));
                store_f32(rdram_, t_ + speed, s);
            }
            move(platform_, s);
            move(gate_, s);
            move(player_, s);
        }
        // Above this height the camera rides along: y and z of the eye (0x34, 0x38) and of the
        // target (0x40, 0x44) shift by the same s as the platform. Below it a fixed view is
        // requested. Parking puts y at -520.0, so the last call of the ride takes the fixed view
        // as well.
        if (get(platform_, kind::y) > -400.0f) {
            if (missing(camera_)) return;
            put(camera_, 0x34, get(camera_, 0x34) - s);
            put(camera_, 0x38, get(camera_, 0x38) + s);
            put(camera_, 0x40, get(camera_, 0x40) - s);
            put(camera_, 0x44, get(camera_, 0x44) + s);
            request(t_, {0x8024F250, 585, 0, 1, 10.0f, eye(), 10.0f, target()});
        } else {
            request(t_, {0x8024F210, 580, 0, 1, 10.0f, vec3_at(rdram_, own(0x8024F4A8)), 10.0f,
                     vec3_at(rdram_, own(0x8024F4B4))});
        }
    }

    void open_gate() {
        put(gate_, kind::z, single(w(get(gate_, kind::z)) + 0.5));
        // The gate starts level with the parked platform at z 490.0 and has to reach 520.0, which
        // takes 60 calls of 0.5. The first 59 return here with the same camera request.
        if (w(get(gate_, kind::z)) < w(get(platform_, kind::z)) + 30.0) {
            request(t_, {0x8024F2D0, 601, 0, 1, 10.0f, vec3_at(rdram_, own(0x8024F4D4)), 10.0f,
                     {39.5f, f(0x8024F4E0), f(0x8024F4E4)}});
            return;
        }
        sound(rdram_, ctx_, 508);
        section17_call(rdram_, ctx_, s17::set_overlay17_flag_36644_address);
        // The player's after-fight handler waits for exactly this phase before it gives control
        // back.
        set_phase(rdram_, 13);
        request(t_, {0x8024F290, 596, 2, 1, 10.0f, vec3_at(rdram_, own(0x8024F4C0)), 10.0f,
                 {39.5f, f(0x8024F4CC), f(0x8024F4D0)}});
    }

    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t t_, platform_, gate_, player_, camera_;
};

}  // namespace

// scene35_platform_setup(task, objects): once the player object exists, the platform and its gate
ZEPHR_FUNC void func_802478F4_62DFF4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (player_missing(rdram)) return;
    // The 30.0 leaves the gate open beside the platform until close_gate slides it in.
    build_platform(rdram, ctx, t, 0x0C20, 30.0);
    // The phase and the shot list are reset here, before the director is installed, so its first
    // call starts from phase 0 and the first shot.
    set_phase(rdram, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, func_80249250_62F950);
    }
    set_handler(rdram, ctx, t, director);
}

// scene35_platform_director(task, objects): the phase machine; installs nothing
ZEPHR_FUNC void func_80247B6C_62E26C(uint8_t* rdram, zephr_context* ctx) { Director(rdram, ctx).run(); }

// scene35_reset_shot_list(): the shot list from its first entry
ZEPHR_FUNC void func_80249250_62F950(uint8_t* rdram, zephr_context*) { reset_shot_list(rdram); }

// scene35_play_camera_shots(): one frame of the shot list
ZEPHR_FUNC void func_80249284_62F984(uint8_t* rdram, zephr_context* ctx) { play_camera_shots(rdram, ctx); }

// scene35_fight_platform_setup(task, objects): the platform's second copy, its gate beside it
ZEPHR_FUNC void func_802473E0_62DAE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (player_missing(rdram)) return;
    // With a gate_dz of 0.0 the gate is built level with the platform, already closed. This set-up
    // leaves the phase alone, as it belongs to the riding platform.
    build_platform(rdram, ctx, t, 0x0C00, 0.0);
    set_handler(rdram, ctx, t, fight_platform_update);
}

// scene35_fight_platform_update(task, objects): passable during the fight, gone after the ride
ZEPHR_FUNC void func_80247634_62DD34(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    bool fight;
    {
        GuestFrame frame(ctx, 0x18);
        // The game state byte is asked for only in phase 8.
        fight = phase_now(rdram) == 8 && call_guest(rdram, ctx, s11::get_game_state_byte_3a0) == 1;
    }
    const uint32_t flags = load_u32(rdram, t + task::work_flags);
    // Worked out anew on each call, so the bits return as soon as either condition ends. The other
    // flags are kept: 0x0C20 would become 0x0020 and then 0x0C20 again.
    store_u32(rdram, t + task::work_flags, fight ? flags & ~0x0C00u : flags | 0x0C00u);
    // Covers phases 11 to 14, so the copy goes when the ride down begins, or at once if the
    // sequence is skipped.
    if (phase_now(rdram) > 10) destroy(rdram, ctx, t);
}

// scene35_scroll_backdrop_setup(task, objects): once the player object exists, the backdrop object
ZEPHR_FUNC void func_802476B0_62DDB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (player_missing(rdram)) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::create_object, t, scenery_descriptor);
        call_guest(rdram, ctx, s6::collect_task_objects, t);
    }
    or_word(rdram, t + task::work_flags, 0x20);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, t, uint32_t{0});
    }
    const uint32_t spawn = load_u32(rdram, t + spawn_record);
    // Unlike the platform, the backdrop reads its entry number from the spawn record too, and
    // without a record it sets no bank entry.
    if (!missing(spawn))
        set_bank_entry(rdram, ctx, t, 0, load_u16(rdram, spawn + spawn_bank), load_u16(rdram, spawn + spawn_bank + 2));
    const uint32_t o = object(rdram, object_array, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::set_object_sort_key, o, platform_sort_key);
    }
    dress(rdram, ctx, o);
    set_handler(rdram, ctx, t, backdrop_update);
}

// scene35_scroll_backdrop_update(task, objects): from the fight on, up and back in a 200-unit cycle; gone after
// the ride
ZEPHR_FUNC void func_802477BC_62DEBC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = small_record(rdram, object(rdram, arg_u32(ctx, 1), 0));
    if (missing(r)) return;  // no object: the game would read through 0
    // Copied before the phase test, so the backdrop follows changes of the environment colours
    // even while it stands still.
    environment_colours(rdram, r);
    if (phase_now(rdram) < 8) return;
    double y = load_f32(rdram, r + kind::y), z = load_f32(rdram, r + kind::z);
    // The jump back takes 200 from y and adds 200 to z, so the object stays on the same diagonal.
    // From y 160, z -160 it goes to -40, 40 and then takes its normal step to -39, 39. The next
    // jump comes 200 calls later.
    if (y >= 160.0) {
        y = static_cast<double>(single(y - 200.0));
        z = static_cast<double>(single(z + 200.0));
    }
    store_f32(rdram, r + kind::y, single(y + 1.0));
    store_f32(rdram, r + kind::z, single(z - 1.0));
    if (phase_now(rdram) > 10) destroy(rdram, ctx, t);
}
