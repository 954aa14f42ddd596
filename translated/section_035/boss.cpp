// The boss controller: a section-17 child task that carries the boss's
// collision, hit points and fight state, and moves its body (a mover actor)
// from point to point. It appears (state 1), waits for the player (11),
// roars (12), walks (13, 14), runs its attack cycle (9, 15, 17, 16) and
// strikes at close range (18); the player's tracked projectiles cost it a hit
// point each, and at zero it falls (7) and stays defeated (8), also on later
// visits. The guest code's jump tables on the state and on the counters of
// states 9 and 15 are plain switches here: a state outside 0..18 takes the
// common tail like the states without a step of their own.
//
// Expressions with the double constants are formed in double precision (the
// float operands widened) and converted to single precision for the call.
#include "scene35_access.h"

using namespace velquora::scene35;

namespace {

namespace boss {
// The position in the fight, changed through go_to except in appear. The update reads it again
// after each step, so the tail sees a change made in the same update.
constexpr uint32_t state = 0x90;         // u8
constexpr uint32_t child_kind = 0x91;    // u8, section 17's
// Advanced once by each pass through the tail and not cleared by go_to, unlike the task counter,
// so the ember rhythm runs on across state changes.
constexpr uint32_t free_counter = 0x92;  // s16
// A copy of the body's position, refreshed by follow_body at the end of the tail. A state step
// therefore works with the position of the previous update.
constexpr uint32_t position = 0x94;      // three floats
// The controller is the source of the angles: appear hands the yaw to the body, and follow_body
// copies all three to the sprite record and the collision data.
constexpr uint32_t rotation = 0xA0;      // three u16, +0xA2 the yaw
constexpr uint32_t body = 0xA8;
// Counted down by take_hits. It must start at 1 or more, because the u8 subtraction would turn 0
// into 255 and the test for zero would miss.
constexpr uint32_t hit_points = 0xB0;  // u8
}  // namespace boss

// Module points the body walks to.
constexpr uint32_t first_walk = 0x802499E0, point_ec = 0x802499EC, point_f8 = 0x802499F8, point_04 = 0x80249A04,
                   close_attack_point = 0x80249A10, bomb_point = 0x80249A1C, fan_exit = 0x80249A34,
                   defeat_point = 0x80249A40, defeated_walk = 0x80249A4C;
constexpr uint32_t fight_started_flag = 0xBD;
// Set on the killing blow, before the fall has played out. From then on appear takes its defeated
// branch, which goes straight to state 8.
constexpr uint32_t defeated_flag = 0xBE;
// defeat places both. appear looks up the position of reward_a again to learn the x and z at which
// the boss fell.
constexpr uint32_t reward_a = 0x8075, reward_b = 0x8074;
// One angle for each shot of state 15, first to last. The steps are uneven (0x72, 0x89, 0x72,
// 0x71, 0x72), so a start and a fixed step can't replace the table.
constexpr uint16_t fan_angles[6] = {0x8B6, 0x844, 0x7BB, 0x749, 0x6D8, 0x666};
constexpr std::array<uint8_t, 7> spray_bytes{255, 255, 255, 64, 64, 128, 160};

// Built afresh for each update and dropped afterwards. Whatever must last from one update to the
// next has to be stored in the guest task at t_, not in a member.
class Boss {
public:
    // The two arguments are taken from the context here, ahead of the guest calls that reuse the
    // same context for their own arguments.
    Boss(uint8_t* rdram, zephr_context* ctx)
        : rdram_(rdram), ctx_(ctx), t_(arg_u32(ctx, 0)), objects_(arg_u32(ctx, 1)),
          body_(load_u32(rdram, t_ + boss::body)) {}

    // Runs one state's step and then the shared tail. The attack loop is 9, 15, 17, 16, 14, 13 and
    // back to 9; state 18 can break into 9, 13 or 14 and returns to 9. States 0 and 1 return
    // early, so no embers, hits or body tracking happen before the boss has appeared.
    void update() {
        switch (state()) {
            case 0: return;
            case 1: appear(); return;
            case 7: defeat(); break;
            case 9: attack_cycle_start(); break;
            case 11: wait_for_player(); break;
            case 12: roar(); break;
            case 13: walk(); break;
            case 14: walk_to_edge(); break;
            case 15: fan_of_shots(); break;
            case 16: bombs(); break;
            case 17: red_spray(); break;
            case 18: close_attack(); break;
            default: break;  // 2 to 6, 8, 10 and 19 or more: the tail only
        }
        tail();
    }

private:
    uint32_t state() const { return load_u8(rdram_, t_ + boss::state); }
    Vec3 at() const { return vec3_at(rdram_, t_ + boss::position); }
    uint32_t counter() const { return load_u16(rdram_, t_ + task::counter); }
    // Keeps the low 16 bits, so 65535 + 1 is stored as 0.
    void set_counter(uint32_t c) { store_u16(rdram_, t_ + task::counter, static_cast<uint16_t>(c)); }
    // Changes state and restarts the counter. Steps that advance the counter themselves must store
    // the new count before calling this, or the next state would begin at 1 instead of 0.
    void go_to(uint32_t s) {
        store_u8(rdram_, t_ + boss::state, static_cast<uint8_t>(s));
        set_counter(0);
    }
    uint32_t sprite_record() const { return small_record(rdram_, object(rdram_, objects_, 0)); }

    // The body's movement: task_move_to_point_mode3(body, P, n), task_move_to_point(body, P).
    void move(uint32_t point, uint32_t n) {
        // The frame lasts until the end of the enclosing block, so its scope decides how long the
        // guest stack space is held. The helpers below follow the same pattern.
        GuestFrame frame(ctx_, 0x18);
        call_guest(rdram_, ctx_, s11::actor_play_animation_timed_then_full, body_, own(point), n & 0xFFFF);
    }
    void walk_to(uint32_t point) {
        GuestFrame frame(ctx_, 0x18);
        call_guest(rdram_, ctx_, s11::actor_play_animation, body_, own(point));
    }
    // snd(id): the sound at the controller's position, scaled by the camera distance.
    void snd(uint32_t id) { sound_at(at(), id); }
    void sound_at(const Vec3& p, uint32_t id) {
        GuestFrame frame(ctx_, 0x18);
        call_guest(rdram_, ctx_, func_802467B0_62CEB0, p.x, p.y, p.z, id);
    }
    // The world position of a model part of the body: its objects collected for the query, then the controller's again.
    Vec3 part(uint32_t n) {
        GuestFrame frame(ctx_, 0x28);
        // The 12-byte result occupies 0x18 to 0x23 of the 0x28-byte frame and has to be read
        // before the frame ends.
        const uint32_t out = static_cast<uint32_t>(frame.at(0x18));
        call_guest(rdram_, ctx_, s6::collect_task_objects, body_);
        // A missing body gives model 0 instead of a read through a bad address.
        const uint32_t model = missing(body_) ? 0 : load_u32(rdram_, body_ + 0x5C);
        call_guest(rdram_, ctx_, s11::get_part_world_position, out, object_array, model, n);
        const Vec3 p = vec3_at(rdram_, out);
        // The query went through the shared object array with the body's objects in it. Without
        // this second collection, later code in the update would find those instead of the
        // controller's.
        call_guest(rdram_, ctx_, s6::collect_task_objects, t_);
        return p;
    }
    void particle(const Particle& p) { spawn_particle(rdram_, ctx_, p); }
    uint32_t child(const Child& c) { return spawn_child(rdram_, ctx_, c); }
    int32_t draw(int32_t n) { return random_below(rdram_, ctx_, n); }
    double d(uint32_t address) const { return f64_at(rdram_, address); }
    float f(uint32_t address) const { return f32_at(rdram_, address); }
    // add_registry_entry / remove_registry_entry(object 0, 0, &x, &y, &z of its sprite record).
    void registry(zephr_func_t* service) {
        // The service receives the addresses of the record's three coordinates, not their values.
        // take_hits has to pass the same object and addresses to undo what appear registered.
        const uint32_t r = sprite_record();
        GuestFrame frame(ctx_, 0x18);
        call_guest(rdram_, ctx_, service, object(rdram_, objects_, 0), uint32_t{0}, r + kind::x, r + kind::y, r + kind::z);
    }
    bool flag(uint32_t n) { return flag_test(rdram_, ctx_, n); }

    // Sets the boss up once the count reaches 30 and the body accepts requests; until then it
    // returns and tries again on the next update. defeated_flag then chooses between waiting in
    // state 11 and lying defeated in state 8.
    void appear() {
        const uint32_t old = count_frame(rdram_, t_);
        if (old < 30) return;
        {
            GuestFrame frame(ctx_, 0x18);
            if (call_guest(rdram_, ctx_, s11::actor_accepts_requests, body_) == 0) return;  // task_can_move
            call_guest(rdram_, ctx_, s11::set_task_yaw, body_, uint32_t{load_u16(rdram_, t_ + boss::rotation + 2)});
        }
        if (!flag(defeated_flag)) {
            // Stored directly, so the counter is not cleared. State 11 doesn't read it, and
            // go_to(12) clears it before roar does.
            store_u8(rdram_, t_ + boss::state, 11);
            place_body();
            walk_to(first_walk);
            registry(s11::add_registry_entry);
            return;
        }
        store_u8(rdram_, t_ + boss::state, 8);
        // The same bank entry that take_hits installs on the killing blow, so a later visit has
        // the same collision as the fight's end. The registry entry is likewise left out here.
        store_u32(rdram_, t_ + task::collision_data, bank_entry(rdram_, ctx_, 247, 3));
        {
            GuestFrame frame(ctx_, 0x28);
            const uint32_t buffer = static_cast<uint32_t>(frame.at(0x18));
            if (call_guest(rdram_, ctx_, s11::get_placement_position, reward_a, buffer) != 0) {
                // Takes x and z but not y, since defeat puts reward_a 20 below the boss and
                // copying its height would sink him. If the lookup fails, the controller keeps its
                // own position.
                store_u32(rdram_, t_ + boss::position, load_u32(rdram_, buffer));
                store_u32(rdram_, t_ + boss::position + 8, load_u32(rdram_, buffer + 8));
            }
        }
        place_body();
        walk_to(defeated_walk);
    }
    void place_body() {
        const Vec3 p = at();
        GuestFrame frame(ctx_, 0x18);
        call_guest(rdram_, ctx_, s11::set_task_position, body_, std::bit_cast<uint32_t>(p.x), std::bit_cast<uint32_t>(p.y),
                   std::bit_cast<uint32_t>(p.z));
    }

    // Two sprays an update for counts 0 to 14, a sound at 60, and the rewards at 90. The position
    // is read once at the top, so everything in one update is placed around the same point.
    void defeat() {
        const uint32_t old = count_frame(rdram_, t_);
        const Vec3 p = at();
        if (old < 15) {
            const int32_t a1 = draw(40), a2 = draw(100);
            // The x speed is centred on zero: a draw of 0 gives -0.20 and a draw of 39 gives 0.19.
            // The second spray mirrors this one in z.
            particle({{p.x - 7.0f, p.y + 25.0f, p.z + 12.0f},
                      {single((a1 - 20) / 100.0), 0.0f, 1.5f}, 0.0f, spray_bytes, -8,
                      single(d(0x8024F038) + a2 / d(0x8024F030)), 11});
            const int32_t b1 = draw(40), b2 = draw(100);
            particle({{p.x - 7.0f, p.y + 25.0f, p.z - 12.0f},
                      {single((b1 - 20) / 100.0), 0.0f, -1.5f}, 0.0f, spray_bytes, -8,
                      single(d(0x8024F048) + b2 / d(0x8024F040)), 11});
        }
        if (old == 60) sound(rdram_, ctx_, 7);
        if (old < 90) return;
        go_to(8);
        {
            GuestFrame frame(ctx_, 0x20);
            call_guest(rdram_, ctx_, s11::add_live_placement, p.x, p.y - 20.0f, p.z, int32_t{0}, reward_a, uint32_t{0},
                       uint32_t{2});
            call_guest(rdram_, ctx_, s11::add_live_placement, p.x - 18.0f, p.y, p.z, int32_t{0}, reward_b, uint32_t{12},
                       uint32_t{0});
        }
        for (uint32_t i = 0; i < 16; ++i) {
            // The angles run from 0x400 in steps of 0x88 up to 0xBF8 for i = 15. A child that
            // couldn't be made is skipped and the rest still follow.
            const uint32_t c = child({{p.x + 5.0f, p.y, p.z}, {0.0f, 0.0f, 0.0f}, 0,
                                      static_cast<uint16_t>(0x400 + 0x88 * i), 0, 32, 2, 0});
            if (missing(c)) continue;
            GuestFrame frame(ctx_, 0x18);
            call_guest(rdram_, ctx_, LOOKUP_FUNC(s17::mark_task_self_destroy_address), c, t_);
        }
        music(rdram_, ctx_, 0x36);
        music(rdram_, ctx_, 0x3D);
    }

    void yellow_spark_and_child() {
        const Vec3 p = at();
        particle({{p.x - 10.0f, p.y + 35.0f, p.z}, {0.0f, 0.0f, 0.0f}, 0.0f, {255, 243, 34, 255, 102, 0, 100}, -6, 0.25f, 11});
        child({{p.x - 10.0f, p.y + 30.0f, p.z}, {0.0f, 0.0f, 0.0f}, 0, 0, 0, 9});
    }

    // A timeline on the counter: sparks at 45, 60, 75 and 90, a child at 84, a walk from 105, and
    // the first move of state 15 at 135.
    void attack_cycle_start() {
        const uint32_t c = counter();
        // The lower bound also keeps the unsigned c - 61 from wrapping. Before the state ends at
        // 135 the test holds once, at 127: 127 - 61 = 66, and 66 % 54 = 12.
        if (c >= 105 && ((c - 61) % 54 == 12 || (c - 61) % 54 == 36)) snd(385);
        const Vec3 q6 = part(6);
        // Stored before the switch, so that go_to(15) at count 135 leaves 0 in the counter.
        set_counter(c + 1);
        switch (c) {
            case 20: snd(382); break;
            case 45:
            case 60:
            case 75:
            case 90: yellow_spark_and_child(); break;
            case 84: child({{q6.x + 6.0f, q6.y - 1.0f, q6.z}, {0.5f, f(0x8024EFD0), 0.0f}, 0, 0, 0, 14}); break;
            case 105: move(point_f8, 10); break;
            case 135: {
                go_to(15);
                move(point_04, 10);
                const Vec3 p = at();
                spawn_effect(rdram_, ctx_, {p.x + 20.0f, p.y + 15.0f, p.z}, {0.0f, 0.0f, 0.0f}, 25);
                snd(383);
                break;
            }
            default: break;
        }
    }

    void wait_for_player() {
        const Vec3 player = player_position(rdram_);
        // Waits until x is at most 30 and y lies from -40 to -10, both ends included. Since the
        // whole condition is negated, a coordinate that is not a number also keeps the boss
        // waiting.
        if (!(player.x <= 30.0f && -40.0f <= player.y && player.y <= -10.0f)) return;
        go_to(12);
        move(point_04, 20);
        sound(rdram_, ctx_, 7);
        if (flag(defeated_flag)) return;
        section14_call(rdram_, ctx_, s14::set_game_state_half_190_address, 2);
        section14_call(rdram_, ctx_, s14::set_game_state_half_18e_address, 1);
    }

    // A sound at 20, a second one at 30 with sprays through 44, and the change to state 13 at 60.
    // The fight flag and the section-14 action come last and are skipped if the boss is already
    // defeated.
    void roar() {
        const uint32_t old = count_frame(rdram_, t_);
        if (old == 20) snd(382);
        if (old >= 30 && old < 45) {
            if (old == 30) snd(959);
            const Vec3 p = at();
            const int32_t a1 = draw(40), a2 = draw(50);
            particle({{p.x - 5.0f, p.y + 14.0f, p.z + 4.0f},
                      {-1.0f, single(-(a1 / 100.0 + d(0x8024EE48))), 1.0f}, 0.0f, spray_bytes, -8,
                      single(d(0x8024EE58) + a2 / d(0x8024EE50)), 11});
            const int32_t b1 = draw(40), b2 = draw(50);
            particle({{p.x - 5.0f, p.y + 14.0f, p.z - 4.0f},
                      {-1.0f, single(-(b1 / 100.0 + d(0x8024EE60))), -1.0f}, 0.0f, spray_bytes, -8,
                      single(d(0x8024EE70) + b2 / d(0x8024EE68)), 11});
        }
        if (old < 60) return;
        go_to(13);
        move(point_ec, 20);
        sound(rdram_, ctx_, 62);
        if (flag(defeated_flag)) return;
        flag_set(rdram_, ctx_, fight_started_flag);
        GuestFrame frame(ctx_, 0x18);
        call_guest(rdram_, ctx_, LOOKUP_FUNC(s14::start_overlay14_action_address), uint32_t{1}, uint32_t{0});  // no block
    }

    void footsteps(uint32_t c) {
        // Two sounds in every 54 counts. From a counter of 0 the first fall at 22 (66 % 54 = 12)
        // and 46 (90 % 54 = 36), then 54 later each time.
        if ((c + 44) % 54 == 12 || (c + 44) % 54 == 36) snd(385);
    }
    // Ends on time, at count 60, wherever the body has got to; walk_to_edge ends on position
    // instead.
    void walk() {
        const uint32_t c = counter();
        footsteps(c);
        set_counter(c + 1);
        if (c < 60) return;
        go_to(9);
        move(point_04, 20);
    }
    void walk_to_edge() {
        const uint32_t c = counter();
        footsteps(c);
        set_counter(c + 1);
        // There is no time limit: the step repeats until the controller's x is -250 or less, or
        // until the tail changes the state.
        if (!(at().x <= -250.0f)) return;
        go_to(13);
        move(point_ec, 20);
    }

    void fan_of_shots() {
        const uint32_t c = counter();
        set_counter(c + 1);
        // Signed, because the count starts below 60: at c = 0 this is -60, which an unsigned
        // subtraction would turn into a huge number.
        const int32_t k = static_cast<int32_t>(c) - 60;
        // Shots leave at counts 60, 62, 64, 66, 68 and 70, and k / 2 picks entries 0 to 5 of the
        // angle table. The state ends at count 75.
        if (k >= 0 && k <= 10 && k % 2 == 0) {
            const Vec3 p = at();
            child({{p.x + 15.0f, p.y + 15.0f, p.z}, {0.0f, 0.0f, 0.0f}, 0, fan_angles[k / 2], 0, 10});
        } else if (k == 15) {
            go_to(17);
            move(fan_exit, 10);
        }
    }

    void bomb_from(uint32_t n, float dz) {
        const Vec3 q = part(n);
        const Vec3 at_hand{q.x + 5.0f, q.y, q.z + dz};
        child({at_hand, {0.0f, 0.0f, 0.0f}, 0, 0, 0, 12});
        spawn_effect(rdram_, ctx_, at_hand, {0.0f, 0.0f, 0.0f}, 29);
    }
    // The body is sent off at 12, bombs leave part 12 at 37 and part 9 at 57 with opposite z
    // offsets, and at 75 the boss turns to state 14.
    void bombs() {
        const uint32_t c = counter();
        if (c == 12) {
            set_counter(13);
            move(bomb_point, 5);
            return;
        }
        set_counter(c + 1);
        if (c == 37) bomb_from(12, 3.0f);
        else if (c == 57) bomb_from(9, -3.0f);
        else if (c == 75) {
            go_to(14);
            move(point_f8, 10);
        }
    }

    void red_spray() {
        const uint32_t old = count_frame(rdram_, t_);
        const Vec3 q6 = part(6);
        if (old % 2 == 0) {
            particle({{q6.x + 6.0f, q6.y, q6.z}, {0.0f, 0.0f, 0.0f}, 0.0f, {255, 255, 255, 255, 0, 0, 160}, -2,
                      f(0x8024F014), 9});
            const int32_t r1 = draw(160), r2 = draw(180);
            child({q6, {single(r1 / 100.0 + d(0x8024F018)), f(0x8024F020), single((r2 - 90) / 100.0)}, 0, 0, 0, 13});
        }
        // Comes on top of the child above, so counts divisible by 4 send out two children, other
        // even counts one, and odd counts none.
        if (old % 4 == 0) child({q6, {6.0f, f(0x8024F024), 0.0f}, 0, 0, 0, 13});
        // Tested after the spawning, so count 70 still sprays before the state changes.
        if (old < 70) return;
        go_to(16);
        move(first_walk, 10);
    }

    bool probe(const Vec3& q12, float dx) {
        float t;
        {
            GuestFrame frame(ctx_, 0x18);
            t = call_guest_f32(rdram_, ctx_, LOOKUP_FUNC(s17::get_overlay17_tuning_value_address),
                               uint32_t{load_u8(rdram_, t_ + boss::child_kind)});
        }
        // Widened before multiplying and cut toward zero: a tuning value of 0.25 gives 37.5 and so
        // 37.
        const int32_t n = zephr::trunc_to_s32(static_cast<double>(t) * 150.0);
        GuestFrame frame(ctx_, 0x28);
        return call_guest(rdram_, ctx_, LOOKUP_FUNC(s17::try_start_angled_velocity_address), q12.x + dx, q12.y, q12.z, 3.5f,
                          uint32_t{0x800}, 2.5f, 1.0f, n) != 0;
    }
    // Probes for the player from count 3 through 45 and then returns to state 9. Part 12 is
    // queried anew on each update, so the probe points follow the body's motion.
    void close_attack() {
        const Vec3 q12 = part(12);
        const uint32_t c = counter();
        if (c >= 3) {
            if (c % 2 == 0)
                particle({{q12.x + 6.0f, q12.y, q12.z}, {0.0f, 0.0f, 0.0f}, 0.0f, {255, 255, 255, 0, 255, 0, 180}, -6,
                          f(0x8024F028), 11});
            // The nearer point is tried only if the farther one starts nothing, so one update
            // can't succeed twice.
            if (probe(q12, 6.0f) || probe(q12, 1.0f)) {
                const Vec3 player = player_position(rdram_);
                // Halfway between the player, raised by 9, and the point 6 beyond part 12 in x:
                // with player x 10 and part x 20 the particle stands at 18.
                particle({{single((static_cast<double>(player.x + q12.x) + 6.0) * 0.5),
                           single((static_cast<double>(player.y) + 9.0 + static_cast<double>(q12.y)) * 0.5),
                           single(static_cast<double>(player.z + q12.z) * 0.5)},
                          {0.0f, 0.0f, 0.0f}, 0.0f, {255, 255, 255, 255, 0, 0, 210}, -6, f(0x8024F02C), 22});
                sound_at({player.x, player.y + 10.0f, player.z}, 557);
            }
        }
        set_counter(c + 1);
        if (c <= 44) return;
        go_to(9);
        move(point_04, 20);
    }

    // The order matters: the close-range trigger runs before take_hits, so a killing blow in the
    // same update replaces state 18 with 7, and the body is followed last.
    void tail() {
        // Embers from part 6 on every fourth tick of the free counter.
        const int16_t tick = load_s16(rdram_, t_ + boss::free_counter);
        if (tick % 4 == 0 && state() != 7 && state() != 8 && state() != 11) {
            const Vec3 q6 = part(6);
            particle({{q6.x + 4.5f, q6.y, q6.z}, {0.0f, 0.0f, 0.0f}, 0.0f, {255, 0, 0, 255, 0, 0, 240}, -10,
                      f(0x8024F050), 21});
        }
        // The close-range trigger, one-sided: only the player's x at or below the boss's x + 35.
        if ((state() == 9 || state() == 13 || state() == 14) && player_position(rdram_).x <= at().x + 35.0f) {
            go_to(18);
            move(close_attack_point, 10);
            snd(384);
        }
        take_hits();
        if (state() >= 2) follow_body();
        store_u16(rdram_, t_ + boss::free_counter, static_cast<uint16_t>(tick + 1));
    }

    // Handles at most one projectile per update, and hits count in every state that reaches the
    // tail except 7 and 8. That exclusion keeps the fall from restarting and the hit points from
    // wrapping below zero.
    void take_hits() {
        uint32_t hit;
        {
            GuestFrame frame(ctx_, 0x18);
            hit = static_cast<uint32_t>(
                call_guest(rdram_, ctx_, LOOKUP_FUNC(s17::test_point_against_tracked_tasks_address), t_));
        }
        if (missing(hit) || state() == 7 || state() == 8) return;
        sound(rdram_, ctx_, 937);
        // Uses the projectile's own position, so it must come before the release at the end.
        spawn_effect(rdram_, ctx_, vec3_at(rdram_, hit + 0x90), {0.0f, 0.0f, 0.0f}, 17);
        const uint8_t left = static_cast<uint8_t>(load_u8(rdram_, t_ + boss::hit_points) - 1);
        store_u8(rdram_, t_ + boss::hit_points, left);
        if (left == 0) {
            go_to(7);
            move(defeat_point, 30);
            snd(381);
            flag_set(rdram_, ctx_, defeated_flag);
            store_u32(rdram_, t_ + task::collision_data, bank_entry(rdram_, ctx_, 247, 3));
            registry(s11::remove_registry_entry);
        }
        GuestFrame frame(ctx_, 0x18);
        // Reached for the killing blow as well, so a projectile that cost a hit point is handed
        // back in either case.
        call_guest(rdram_, ctx_, LOOKUP_FUNC(s17::release_tracked_task_address), hit);
    }

    // The body's position into the controller, its collision and its sprite. When the body cannot report
    // its position the buffer still holds the controller's own, so the boss keeps where it was.
    void follow_body() {
        Vec3 p = at();
        {
            GuestFrame frame(ctx_, 0x28);
            const uint32_t buffer = static_cast<uint32_t>(frame.at(0x18));
            put_vec3(rdram_, buffer, p);
            call_guest(rdram_, ctx_, s11::get_task_position, body_, buffer);
            p = vec3_at(rdram_, buffer);
        }
        put_vec3(rdram_, t_ + boss::position, p);
        store_f32(rdram_, own(boss_x), p.x);
        const uint32_t r = sprite_record();
        // Without a sprite record only the sprite is skipped; the collision position and angles
        // below are still brought up to date.
        if (!missing(r)) {
            put_vec3(rdram_, r + kind::x, p);
            for (uint32_t i = 0; i < 3; ++i)
                store_u16(rdram_, r + kind::tilt + 2 * i, load_u16(rdram_, t_ + boss::rotation + 2 * i));
        }
        put_vec3(rdram_, t_ + work::collision_position, p);
        for (uint32_t i = 0; i < 3; ++i)
            store_u16(rdram_, t_ + work::collision_angles + 2 * i, load_u16(rdram_, t_ + boss::rotation + 2 * i));
    }

    uint8_t* rdram_;
    zephr_context* ctx_;
    // Members are initialised in this order, and the constructor reads body_ through t_, so t_ has
    // to stay ahead of it.
    uint32_t t_, objects_, body_;
};

}  // namespace

// func_802432CC_6299CC(controller, objects): the boss's update as a child task; 1 on every path
ZEPHR_FUNC void func_802432CC_6299CC(uint8_t* rdram, zephr_context* ctx) {
    Boss(rdram, ctx).update();
    // Set after the update, because the guest calls made during it leave their own results in the
    // same context.
    return_s32(ctx, 1);
}
