// The player's and the opponent's parts of the platform sequence. Once the
// director takes the player over (request mode 0), section 14's dispatcher
// installs the module's slot handler on the player's task: the player turns
// and walks to a mark on the platform, then a step walker plays the player's
// table of animation records while the camera shots run. The opponent, an
// actor of type 245, plays its own table from phase 5, starts the descent
// with its last record and, once both are in the fight position, hands itself
// and the player to the fight layer, leaving the after-fight handlers as the
// player's way back; those give the player to character control again.
#include "scene35_access.h"

using namespace velquora::scene35;

namespace {

namespace player {
constexpr uint32_t walk_to_mark = 0x80248C04, motion_steps = 0x80248970, after_fight_enter = 0x80248D60,
                   after_fight_finish = 0x80248DE0;
constexpr uint32_t table = 0x80249D34, index = 0x80249CB0, started = 0x8024F51E;
constexpr uint32_t saved_byte_39c = 0x80249CB8;
constexpr uint32_t walk_record = 0x80249CC8, final_record = 0x80249CBC;
}  // namespace player
namespace opponent {
constexpr uint32_t become_actor = 0x80248F04, first_motion = 0x80248F3C, motion_steps = 0x80248FBC,
                   start_fight = 0x802491C8;
constexpr uint32_t table = 0x80249DA0, index = 0x80249CB4, started = 0x8024F51F;
constexpr uint32_t first_record = 0x80249D7C;
}  // namespace opponent

namespace gsf {
constexpr uint32_t player_task = 0xDC, fight_return = 0xF8;
constexpr uint32_t request_state = 0x18E, request_mode = 0x190;
constexpr uint32_t walk_x = 0x198, walk_z = 0x1A0;
constexpr uint32_t byte_39c = 0x39C, half_3a4 = 0x3A4;
constexpr uint32_t turn_offset = 0xF0C, player_flags = 0xEF0, part_mask_source = 0xEFC;
constexpr uint32_t byte_1034 = 0x1034;
}  // namespace gsf

namespace model {
constexpr uint32_t animation = 0x1C, half_20 = 0x20, flags = 0x22, half_78 = 0x78;
}
constexpr uint32_t part_mask = 0x54;
constexpr uint32_t character_control = velquora::section_17::character_control_handler_address;

struct Record {
    uint32_t w0, w1, w2;
};
Record record_at(const uint8_t* rdram, uint32_t address) {
    return {load_u32(rdram, address), load_u32(rdram, address + 4), load_u32(rdram, address + 8)};
}

class Actor {
public:
    Actor(uint8_t* rdram, zephr_context* ctx)
        : rdram_(rdram), ctx_(ctx), t_(arg_u32(ctx, 0)), objects_(arg_u32(ctx, 1)),
          m_(model_record(rdram, t_)) {}

    uint32_t task() const { return t_; }
    uint32_t model() const { return m_; }
    uint32_t animation() const { return missing(m_) ? 0 : load_u32(rdram_, m_ + model::animation); }
    void install(uint32_t handler) { set_handler(rdram_, ctx_, t_, handler); }

    // advance_model_animation(objects, M): nonzero once the motion has played to its end.
    int32_t advance() {
        GuestFrame frame(ctx_, 0x18);
        return call_guest(rdram_, ctx_, s6::animate_model, objects_, m_);
    }
    // blend_model_to_motion(objects, M, the record's three words, n).
    void blend(const Record& r, uint32_t n) {
        GuestFrame frame(ctx_, 0x20);
        call_guest(rdram_, ctx_, s6::blend_model_animation, objects_, m_, r.w0, r.w1, r.w2, n & 0xFFFF);
    }
    void apply(const Record& r) {
        GuestFrame frame(ctx_, 0x18);
        call_guest(rdram_, ctx_, s11::set_objects_vec5c_all, objects_, r.w0, r.w1, r.w2);
    }
    void model_flag(zephr_func_t* service) {
        GuestFrame frame(ctx_, 0x18);
        call_guest(rdram_, ctx_, service, objects_, m_ + model::flags);
    }

private:
    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t t_, objects_, m_;
};

uint32_t player_task(const uint8_t* rdram) { return load_u32(rdram, game_state + gsf::player_task); }
uint32_t player_yaw_address(const uint8_t* rdram) {
    const uint32_t r = player_record(rdram);
    return missing(r) ? 0 : r + kind::tilt + 2;
}

// Gives the player's task back its own control flags and part points (the fight and the return share it).
void player_controls_back(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = player_task(rdram);
    if (missing(p)) return;
    store_u32(rdram, p + task::work_flags, 0x3E0);
    store_u16(rdram, game_state + gsf::player_flags, 0x80);
    store_u32(rdram, p + part_mask, load_u32(rdram, game_state + gsf::part_mask_source));
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s14::update_task_part_points, p, uint32_t{0});
}

// The step walker shared by the player and the opponent, over a table of 8-byte entries {record address,
// blend count}; the differences of the two are the walker's flags.
struct Walker {
    uint32_t table, index, started;
    bool player;
};
constexpr Walker player_walker{player::table, player::index, player::started, true};
constexpr Walker opponent_walker{opponent::table, opponent::index, opponent::started, false};

void table_ended(uint8_t* rdram, zephr_context* ctx, const Walker& w, Actor& a) {
    if (w.player) {
        if (phase_now(rdram) == 4) set_phase(rdram, 5);
    } else if (phase_now(rdram) == 5) {
        set_phase(rdram, 6);
        sound(rdram, ctx, 372);
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_controller_rumble, uint32_t{0}, uint32_t{7}, uint32_t{6});
    }
    a.model_flag(s6::set_model_flag_0100);
}

void walk_steps(uint8_t* rdram, zephr_context* ctx, const Walker& w) {
    Actor a(rdram, ctx);
    if (missing(a.model())) return;  // no model record: the game would read through 0
    const uint32_t i = load_u8(rdram, own(w.index));
    const uint32_t e = own(w.table) + 8 * i;
    const uint32_t r_address = load_u32(rdram, e);
    if (i == 0) store_u8(rdram, own(w.started), 1);
    if (w.player && a.animation() == 0x03480027 && load_u16(rdram, a.model() + model::half_20) == 25 &&
        phase_now(rdram) == 4) {
        set_phase(rdram, 5);
        sound(rdram, ctx, 536);
    }
    if (r_address == 0) {
        if (w.player && phase_now(rdram) == 4) set_phase(rdram, 5);
        return;
    }
    const Record r = record_at(rdram, r_address);
    if (load_u8(rdram, own(w.started)) != 0 && a.animation() == r.w0) {
        if (a.advance() == 0) return;
        const uint32_t next = load_u32(rdram, e + 8);
        if (next != 0) {
            store_u8(rdram, own(w.started), load_u32(rdram, next) != r.w0 ? 1 : 0);
            store_u8(rdram, own(w.index), static_cast<uint8_t>(i + 1));
        } else {
            table_ended(rdram, ctx, w, a);
        }
        return;
    }
    if (const uint32_t blend = load_u8(rdram, e + 4); blend != 0) {
        a.blend(r, blend);
        return;
    }
    store_u8(rdram, own(w.started), 1);
    a.apply(r);
    a.advance();
    if (!w.player || i == 0) return;
    const uint32_t previous = load_u32(rdram, e - 8);
    if (missing(previous)) return;
    const uint32_t before = load_u32(rdram, previous);
    if (before != 0x04100030 && before != 0x01680043) return;
    // The turn-around after those two records.
    if (const uint32_t yaw = player_yaw_address(rdram); yaw != 0)
        store_u16(rdram, yaw, static_cast<uint16_t>((load_u16(rdram, yaw) + 0x1000) & 0x1FFF));
    a.advance();
}

}  // namespace

// scene35_start_walk_in(task, objects): the player's task taken over, the walk target set
ZEPHR_FUNC void func_802488E8_62EFE8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    store_f32(rdram, game_state + gsf::walk_x, -10.0f);
    store_f32(rdram, game_state + gsf::walk_z, 10.0f);
    store_u8(rdram, own(player::saved_byte_39c), load_u8(rdram, game_state + gsf::byte_39c));
    store_u8(rdram, game_state + gsf::byte_39c, 0);
    store_u16(rdram, game_state + gsf::turn_offset, 0);
    store_u32(rdram, t + task::work_flags, (load_u32(rdram, t + task::work_flags) & ~0x80u) | 0x60u);
    store_u32(rdram, t + part_mask, 1);
    store_f32(rdram, t + task::velocity_x, 0.0f);
    store_f32(rdram, t + task::velocity_z, 0.0f);
    set_handler(rdram, ctx, t, player::walk_to_mark);
}

// scene35_walk_to_mark(task, objects): turn and walk to the mark, then the steps
ZEPHR_FUNC void func_80248C04_62F304(uint8_t* rdram, zephr_context* ctx) {
    Actor a(rdram, ctx);
    const uint32_t t = a.task();
    const float x = load_f32(rdram, game_state + gsf::walk_x), z = load_f32(rdram, game_state + gsf::walk_z);
    const uint32_t record = large_record(rdram, load_u32(rdram, t + task::first_object));
    const uint16_t offset = load_u16(rdram, game_state + gsf::turn_offset);
    const uint32_t yaw = missing(record) ? 0 : record + kind::tilt + 2;
    if (yaw != 0) store_u16(rdram, yaw, static_cast<uint16_t>(load_u16(rdram, yaw) + offset));
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s14::turn_task_toward_xz_step, t, x, z, uint32_t{128});
    }
    if (yaw != 0) store_u16(rdram, yaw, static_cast<uint16_t>(load_u16(rdram, yaw) - offset));
    bool away;
    {
        GuestFrame frame(ctx, 0x18);
        away = call_guest(rdram, ctx, s11::task_outside_xz_radius, t, x, z, 3.0f) != 0;
    }
    if (away) {
        if (missing(a.model())) return;
        if (a.animation() == 0x0168003E && load_u16(rdram, a.model() + model::flags) == 0x0100) a.advance();
        else a.blend(record_at(rdram, own(player::walk_record)), 10);
        return;
    }
    store_f32(rdram, t + task::velocity_z, 0.0f);
    store_f32(rdram, t + task::velocity_x, 0.0f);
    store_u8(rdram, own(player::index), 0);
    store_u16(rdram, game_state + gsf::player_flags, load_u16(rdram, game_state + gsf::player_flags) | 0x10);
    if (const uint32_t y = player_yaw_address(rdram); y != 0) store_u16(rdram, y, 0x1800);
    set_phase(rdram, 2);
    a.install(player::motion_steps);
}

// scene35_player_motion_steps(task, objects): the player's step table; the fight layer replaces it
ZEPHR_FUNC void func_80248970_62F070(uint8_t* rdram, zephr_context* ctx) { walk_steps(rdram, ctx, player_walker); }

// scene35_after_fight_enter(task, objects): back from the fight layer
ZEPHR_FUNC void func_80248D60_62F460(uint8_t* rdram, zephr_context* ctx) {
    Actor a(rdram, ctx);
    store_u16(rdram, game_state + gsf::request_state, 2);
    store_u16(rdram, game_state + gsf::request_mode, 0);
    set_phase(rdram, 9);
    if (!missing(a.model())) {
        a.model_flag(s6::set_model_flag_0100);
        a.model_flag(s6::clear_model_flag_0001);
        a.advance();
    }
    a.install(player::after_fight_finish);
}

// scene35_after_fight_finish(task, objects): the ride ends, then character control again
ZEPHR_FUNC void func_80248DE0_62F4E0(uint8_t* rdram, zephr_context* ctx) {
    Actor a(rdram, ctx);
    if (missing(a.model())) return;  // no model record: the game would read through 0
    if (phase_now(rdram) != 13) {
        a.advance();
        return;
    }
    a.blend(record_at(rdram, own(player::final_record)), 10);
    if (a.animation() != 0x01680041) return;
    store_u16(rdram, game_state + gsf::request_state, 4);
    store_u16(rdram, game_state + gsf::request_mode, 0);
    store_u8(rdram, game_state + gsf::byte_39c, load_u8(rdram, own(player::saved_byte_39c)));
    player_controls_back(rdram, ctx);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, a.task(), character_control);
}

// scene35_opponent_spawner_start(task, objects): the opponent's task remembered
ZEPHR_FUNC void func_80248ED4_62F5D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    store_u32(rdram, own(opponent_task), t);
    set_handler(rdram, ctx, t, opponent::become_actor);
}

// scene35_opponent_become_actor(task, objects): the task itself becomes the type-245 actor
ZEPHR_FUNC void func_80248F04_62F604(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::create_actor_task_default, t, uint32_t{245}, uint32_t{2}, uint32_t{3},
               own(opponent::first_motion));
}

// scene35_opponent_first_motion(task, objects): the first record, then the step table
ZEPHR_FUNC void func_80248F3C_62F63C(uint8_t* rdram, zephr_context* ctx) {
    Actor a(rdram, ctx);
    if (!missing(a.model())) store_u16(rdram, a.model() + model::half_78, 1);
    store_u8(rdram, own(opponent::index), 0);
    a.apply(record_at(rdram, own(opponent::first_record)));
    a.advance();
    a.install(opponent::motion_steps);
}

// scene35_opponent_motion_steps(task, objects): waits for phase 5, plays its table in phases 5 to 7
ZEPHR_FUNC void func_80248FBC_62F6BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t phase = phase_now(rdram);
    if (phase >= 8) {
        set_handler(rdram, ctx, arg_u32(ctx, 0), opponent::start_fight);
        return;
    }
    if (phase < 5) return;
    const uint32_t m = model_record(rdram, arg_u32(ctx, 0));
    if (!missing(m)) store_u16(rdram, m + model::flags, static_cast<uint16_t>(load_u16(rdram, m + model::flags) & ~1u));
    walk_steps(rdram, ctx, opponent_walker);
}

// scene35_opponent_start_fight(task, objects): the fight layer takes both; repeated until it accepts
ZEPHR_FUNC void func_802491C8_62F8C8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    store_u8(rdram, game_state + gsf::byte_1034, 0);
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::switch_to_overlay20_handler, t) == 0) return;
    }
    store_u32(rdram, game_state + gsf::fight_return, own(player::after_fight_enter));
    store_u16(rdram, game_state + gsf::half_3a4, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::save_playing_sound_ids);
        call_guest(rdram, ctx, s6::play_sound_alt, uint32_t{10});
        call_guest(rdram, ctx, s11::set_game_state_word_3a2, uint32_t{0});
    }
    player_controls_back(rdram, ctx);
}
