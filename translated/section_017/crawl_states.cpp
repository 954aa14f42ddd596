// Crawling: getting down (played backwards to get up again), the crawl step
// forward or backward, crawling on the spot, standing up, and crawling off a
// front edge into a fall. Probes in front, behind and above stop the crawl
// at drops, let the character drop back over an edge behind it, crawl off
// an edge in front, or stand up where there is headroom. Called in any other
// state it starts crawling.
#include "character_access.h"
#include "player_mode_call.h"
#include "velquora/game_globals.h"
#include "velquora/section_014/field_support.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace block = velquora::section17::motion_block;
namespace task_field = velquora::section17::character_task;
namespace player = velquora::section17::player_record;
namespace triple = velquora::section17::motion_triple;
using namespace velquora::section17::access;

constexpr uint32_t state = gs::address;

constexpr uint32_t getting_down_1 = 0x1680012;
constexpr uint32_t getting_down_2 = 0x1680013;
constexpr uint32_t getting_down_3 = 0x1680014;
// The motion id doubles as the crawl's state: no separate state variable is kept, so starting a
// motion is what moves the character to another state.
constexpr uint32_t crawl_step = 0x1680015;
constexpr uint32_t standing_up = 0x1680016;
constexpr uint32_t crawling_on_spot = 0x1680017;
constexpr uint32_t dropping_back = 0x1680031;
constexpr uint32_t off_edge_1 = 0x1680032;
constexpr uint32_t off_edge_2 = 0x1680033;
constexpr uint32_t idle = 0x1680041;
constexpr uint32_t fall_on = 0x1680053;

constexpr uint32_t crawl_part_mask = 0xF181;
// Movement flag raised in start_crawl and kept through crawling and both ways of standing up; it
// is lowered on reaching idle or on leaving over an edge.
constexpr uint16_t crawling = 0x100;
constexpr uint8_t no_stand_kind = 0x14;  // ground on which the character stays down

// Values of the caller's direction byte. Unscoped, so they compare directly with the uint32_t
// argument; any value above 4 takes the default branch, like none.
enum Direction : uint32_t { none = 0, forward = 1, backward = 2, stand = 3, get_up = 4 };

// Adds only helpers to the call's data and holds nothing between frames. What persists lives in
// guest memory: the model's motion block, the task's work bits and the movement flags.
struct Crawl : PlayerModeCall {
    // A cast from 1 above down to d below, `ahead` along the facing (negative: behind).
    bool drop(float ahead, float d) const {
        // True means the cast hit ground, so a drop is the negated result. With yaw sine 0, cosine
        // 1 and y = 100, front_drop(5) casts at z + 4 from height 101 down to 95, and back_drop(5)
        // does the same at z - 6.
        const float sx = yaw_sin(), cz = yaw_cos();
        const float px = x() + ahead * sx, pz = z() + ahead * cz;
        return ground_cast(rdram, ctx, px, y() + 1.0f, pz, px, y() - d, pz);
    }
    bool front_drop(float d) const { return drop(4.0f, d); }
    bool back_drop(float d) const { return drop(-6.0f, d); }
    bool headroom_blocked() const { return ground_cast(rdram, ctx, x(), y(), z(), x(), y() + 20.0f, z()); }
    bool floor() const { return ground_cast(rdram, ctx, x(), y() + 1.0f, z(), x(), y() - 5.0f, z()); }

    void start(uint32_t id, uint16_t frame, uint16_t flags) const {
        start_motion(rdram, ctx, objects, model, id, frame, flags);
    }
    void start(uint32_t id, uint16_t frame, uint16_t flags, float rate) const {
        start_motion(rdram, ctx, objects, model, id, frame, flags, rate);
    }
    void raise(uint16_t bits) const { store_movement_flags(rdram, movement_flags(rdram) | bits); }
    void lower(uint16_t bits) const { store_movement_flags(rdram, movement_flags(rdram) & ~bits); }
    void model_flag(zephr_func_t* service) const {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, service, objects, model + block::flags);
    }
};

uint8_t ground_kind(const uint8_t* rdram) { return load_u8(rdram, state + gs::ground_kind); }

bool spot_is_clear(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s14::player_spot_is_clear_address)) != 0;
}

// Keeps only motion flag 0x10 from the crawl, so the backwards flag 0x2 cannot carry over into
// standing up. The normal part mask returns at once, but the crawling flag stays up until
// standing_up_state sees the motion finish.
void stand_up(const Crawl& m) {
    const bool flag = load_u8(m.rdram, state + velquora::section14::request::scene_camera_flag) != 0;
    set_overlay14_request_byte(m.rdram, m.ctx, flag ? 12 : 13);
    m.start(standing_up, 0, m.flags() & 0x10, 0.5f);
    set_player_part_mask(m.rdram, m.ctx, normal_part_mask(m.rdram));
}

// Ends a crawl step so that each full step flips flag 0x10 exactly once. A forward step from 0x00
// runs with 0x00 and is flipped here to 0x10. A backward step from 0x00 was already flipped when
// it started, running with 0x12, so here only 0x2 is removed, which also gives 0x10.
void next_step(const Crawl& m) {
    const uint16_t old = m.flags();
    m.start(crawling_on_spot, 0, (old & 0x2) != 0 ? static_cast<uint16_t>(old & ~0x2) : static_cast<uint16_t>(old ^ 0x10));
}

// Direction 3: stand up where there is headroom and ground that allows it.
void stand_if_room(const Crawl& m) {
    if (m.headroom_blocked()) return;
    // The floor cast has to come before hit_kind is read, because the cast made just before it
    // went up to the ceiling. With no floor within 5 below, the character stays down.
    if (!m.floor() || m.hit_kind() == no_stand_kind) return;
    stand_up(m);
}

// A step down behind or in front: a low ceiling only holds the motion; on
// ground that allows it the character stands up.
void step_down(const Crawl& m) {
    if (m.headroom_blocked()) {
        m.model_flag(velquora::section_6::set_model_flag_0001);
        return;
    }
    // Uses the ground kind kept in the game state, not hit_kind: the casts made just before this
    // looked past an edge and up at the ceiling, not at the ground underfoot.
    if (ground_kind(m.rdram) == no_stand_kind) return;
    stand_up(m);
}

// Clears work bit 0x80, which getting_down_third sets again once the character is fully down.
// Horizontal velocity is zeroed so that no earlier movement carries into the crawl.
void start_crawl(const Crawl& m) {
    set_overlay14_request_byte(m.rdram, m.ctx, 6);
    m.start(getting_down_1, 0, 0, 0.5f);
    store_u32(m.rdram, m.task + task_field::part_mask, crawl_part_mask);
    {
        GuestFrame frame(m.ctx, 0x18);
        call_guest(m.rdram, m.ctx, LOOKUP_FUNC(s14::update_task_part_points_address), m.task, 2u);
    }
    clear_work_bits(m.rdram, m.task, 0x80);
    set_horizontal_velocity(m.rdram, m.task, 0.0f, 0.0f);
    m.raise(crawling);
}

void getting_down_first(const Crawl& m) {
    // Tested before the motion result, so losing the floor breaks off the motion at any frame,
    // whether the character is getting down or up. The fall keeps half the horizontal velocity.
    if (!ground_cast(m.rdram, m.ctx, m.x(), m.y() + 1.0f, m.z(), m.x(), m.y() - 2.0f, m.z())) {
        m.start(fall_on, 0, 1);
        set_horizontal_velocity(m.rdram, m.task, velocity_x(m.rdram, m.task) / 2.0f, velocity_z(m.rdram, m.task) / 2.0f);
        set_player_part_mask(m.rdram, m.ctx, normal_part_mask(m.rdram) | 0xCu);
        m.raise(0x208);
        return;
    }
    if (m.result == 0) return;
    // Flag 0x2 tells the two uses of this motion apart. Getting down runs through motions 1, 2, 3
    // and then crawling on the spot; getting up starts motion 3 at frame 20 with 0x2 set, then
    // runs 2 and 1 from frame 30, and ends below.
    if ((m.flags() & 0x2) == 0) return m.start(getting_down_2, 0, 0);
    // Getting up is complete: the idle motion straight away.
    const uint32_t idle_triple = section_data(g::idle_animation);
    {
        GuestFrame frame(m.ctx, 0x18);
        call_guest(m.rdram, m.ctx, s11::set_objects_vec5c_all, m.objects, load_u32(m.rdram, idle_triple + triple::motion_id),
                   load_u32(m.rdram, idle_triple + triple::frame), load_u32(m.rdram, idle_triple + triple::rate));
    }
    set_horizontal_velocity(m.rdram, m.task, 0.0f, 0.0f);
    set_work_bits(m.rdram, m.task, 0x80);
    set_player_part_mask(m.rdram, m.ctx, normal_part_mask(m.rdram));
    m.lower(crawling);
}

void getting_down_second(const Crawl& m) {
    if (m.result == 0) return;
    if ((m.flags() & 0x2) != 0) m.start(getting_down_1, 30, 2);
    else m.start(getting_down_3, 0, 0);
}

void getting_down_third(const Crawl& m) {
    if (m.result == 0) return;
    if ((m.flags() & 0x2) != 0) return m.start(getting_down_2, 30, 2);
    set_work_bits(m.rdram, m.task, 0x80);
    m.start(crawling_on_spot, 0, 0, 1.0f);
}

void crawl_step_state(const Crawl& m, uint32_t direction) {
    uint8_t kind;
    {
        GuestFrame frame(m.ctx, 0x18);
        kind = static_cast<uint8_t>(call_guest(m.rdram, m.ctx, s17::get_player_state_byte_ef6));
    }
    // These checks replace whatever the caller asked for, get_up included. Stand is only an
    // attempt: if stand_if_room finds no room, the current motion is left as it is.
    if (kind == 0x11 || m.hit_kind() == 0x28) direction = stand;
    if (!spot_is_clear(m.rdram, m.ctx)) direction = stand;
    switch (direction) {
        case backward:
            // The 18-unit probe must come before the 5-unit one, since a deep drop misses both.
            // Ground 30 below leads over the edge, ground 10 below passes this test but fails the
            // next and goes to step_down, and ground 3 below passes both and the crawl continues.
            if (!m.back_drop(18.0f)) {
                // A deep drop behind: back down over the edge.
                m.start(dropping_back, 81, (m.flags() & 0x10) != 0 ? 0x12 : 0x2);
                clear_work_bits(m.rdram, m.task, 0x40);
                set_work_bits(m.rdram, m.task, 0x80);
                m.stop();
                set_player_part_mask(m.rdram, m.ctx, 0xD);
                // Swaps the crawling flag for 0x400 in a single store; the other movement flags
                // are kept.
                store_movement_flags(m.rdram, (movement_flags(m.rdram) | 0x400) & ~crawling);
                return;
            }
            if (!m.back_drop(5.0f)) return step_down(m);
            if (m.result == 0) {
                // Flag 0x0001 is the one step_down sets to hold the motion under a low ceiling, so
                // clearing it lets a held step run on. Setting or clearing 0x0002 lets the
                // character reverse in the middle of a step without starting a new motion.
                m.model_flag(velquora::section_6::clear_model_flag_0001);
                m.model_flag(velquora::section_6::set_model_flag_0002);
                return;
            }
            return next_step(m);
        case forward:
            if (!m.front_drop(18.0f)) {
                m.start(off_edge_1, 0, 0, 1.0f);
                m.stop();
                clear_work_bits(m.rdram, m.task, 0x40);
                set_work_bits(m.rdram, m.task, 0x80);
                // First stage of the flags on the way off the edge: 0x100 becomes 0x600 here, and
                // off_edge_first then lowers 0x400, leaving 0x200 for the fall.
                store_movement_flags(m.rdram, (movement_flags(m.rdram) & ~crawling) | 0x600);
                set_overlay14_request_byte(m.rdram, m.ctx, 7);
                return;
            }
            if (!m.front_drop(5.0f)) return step_down(m);
            if (m.result == 0) {
                m.model_flag(velquora::section_6::clear_model_flag_0001);
                m.model_flag(velquora::section_6::clear_model_flag_0002);
                return;
            }
            return next_step(m);
        case stand: return stand_if_room(m);
        case get_up: return m.start(getting_down_3, 20, 2);
        default:
            // Without a direction an unfinished step is not cut short; it plays to its end and
            // next_step then returns to crawling on the spot.
            if (m.result == 0) {
                clear_model_flags_0300(m.rdram, m.ctx, m.objects, m.model);
                return;
            }
            return next_step(m);
    }
}

void standing_up_state(const Crawl& m) {
    if (m.result == 0) {
        // Frame 10 is skipped: the block is moved on to 11 and passed to the parts, so that they
        // agree with the model.
        if (load_u16(m.rdram, m.model + block::frame) == 10) {
            store_u16(m.rdram, m.model + block::frame, 11);
            hand_motion_to_parts(m.rdram, m.ctx, m.objects, m.model);
        }
        return;
    }
    set_work_bits(m.rdram, m.task, 0x80);
    set_horizontal_velocity(m.rdram, m.task, 0.0f, 0.0f);
    m.start(idle, 0, 0, 1.0f);
    set_player_part_mask(m.rdram, m.ctx, normal_part_mask(m.rdram));
    m.lower(crawling);
}

void crawling_on_spot_state(const Crawl& m, uint32_t direction) {
    // Both probes are cast whatever the direction; each only turns its own direction round.
    if (!m.front_drop(5.0f) && direction == forward) direction = backward;
    // This sees the direction the front probe may already have turned. With drops on both sides,
    // forward becomes backward and then forward again, and backward also becomes forward, so
    // between two edges the character heads for the front one.
    if (!m.back_drop(5.0f) && direction == backward) direction = forward;
    if (!spot_is_clear(m.rdram, m.ctx)) direction = stand;
    const uint16_t old = m.flags();
    switch (direction) {
        // Starts at frame 21 because the step is played backwards. Flipping 0x10 here is what lets
        // next_step leave it alone afterwards.
        case backward: return m.start(crawl_step, 21, static_cast<uint16_t>((old | 0x2) ^ 0x10));
        case forward: return m.start(crawl_step, 0, static_cast<uint16_t>(old & ~0x2));
        case get_up: return m.start(getting_down_3, 20, 2);
        case stand: return stand_if_room(m);
        default: return;
    }
}

void off_edge_first(const Crawl& m) {
    if (m.result == 0) return;
    m.start(off_edge_2, 0, 0, 1.0f);
    m.lower(0x400);
    set_player_part_mask(m.rdram, m.ctx, normal_part_mask(m.rdram));
}

// Hands over to the falling motion: work bit 0x40, cleared when the crawl left the edge, is set
// again, and the fall starts straight down at -1 with no horizontal speed.
void off_edge_second(const Crawl& m) {
    if (m.result == 0) return;
    set_work_bits(m.rdram, m.task, 0x40);
    set_horizontal_velocity(m.rdram, m.task, 0.0f, 0.0f);
    store_f32(m.rdram, m.task + task_field::velocity_y, -1.0f);
    m.start(fall_on, 0, 0, 1.0f);
    m.lower(0x400);
    set_player_part_mask(m.rdram, m.ctx, normal_part_mask(m.rdram) | 0xCu);
}

}  // namespace

// update_crawl_states(task, objects, model, model result, direction in the fifth word's low byte)
ZEPHR_FUNC void func_801E95D4_59A5D4(uint8_t* rdram, zephr_context* ctx) {
    const auto call = player_mode_call(rdram, ctx);
    if (!call) return;
    const Crawl m{*call};
    // Only the low byte counts, so a word of 0x103 still means stand.
    const uint32_t direction = arg_word(rdram, ctx, 4) & 0xFF;
    switch (m.id()) {
        case getting_down_1: return getting_down_first(m);
        case getting_down_2: return getting_down_second(m);
        case getting_down_3: return getting_down_third(m);
        case crawl_step: return crawl_step_state(m, direction);
        case standing_up: return standing_up_state(m);
        case crawling_on_spot: return crawling_on_spot_state(m, direction);
        case off_edge_1: return off_edge_first(m);
        case off_edge_2: return off_edge_second(m);
        // The dropping_back, idle and fall_on motions are started above but have no case here, so
        // a call made during one of them begins a new crawl.
        default: return start_crawl(m);
    }
}
