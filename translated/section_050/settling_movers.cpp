// The settling movers: placed objects that move once, on their flag, from
// their placed height to a rest height with an overshoot and a settle on the
// way, and then stay. The rising settler (flag 421, sound 417) and the
// falling settler (flag 423, sound 418, collidable with its bank's collision
// data) share the set-up, the wait and the rest, told by one row each; their
// moves are their own.
#include "scene50_access.h"

using namespace velquora::scene50;

namespace {
constexpr uint32_t settler_bank = 0x502;
constexpr uint32_t bank_table = 0x80171CEC;
constexpr uint32_t fall_speed = 0x9C;  // float of the falling settler's task
constexpr uint32_t rest_word = 0x7C;
constexpr uint32_t counter = task::param;

struct Settler {
    uint32_t flag, sound, entry;
    bool collidable;  // also pausable only once the bank is ready
    float rest_height;
    uint32_t wait, first_move, rest;
};
constexpr Settler rising{421, 417, 5, false, -382.0f, s50::scene50_rising_settler_wait_address,
                         s50::scene50_rising_settler_rise_address, s50::scene50_rising_settler_rest_address};
constexpr Settler falling{423, 418, 3, true, -34.0f, s50::scene50_falling_settler_wait_address,
                          s50::scene50_falling_settler_fall_address, s50::scene50_falling_settler_rest_address};

// The address of entry 4 of bank 0x502 inside the bank's first resource.
uint32_t collision_data(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t bank = load_u32(rdram, bank_table + 4 * settler_bank);
    if (missing(bank)) return 0;
    const uint32_t ids = load_u32(rdram, bank);
    const uint32_t entries = load_u32(rdram, bank + 4);
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::resource_address_at, uint32_t{load_u16(rdram, ids)},
                                            load_u32(rdram, entries + 4 * 4)));
}

void settler_setup(uint8_t* rdram, zephr_context* ctx, const Settler& s) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!s.collidable) pausable(rdram, ctx, t);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    if (s.collidable) pausable(rdram, ctx, t);
    const uint32_t r = standard_prop_begin(rdram, ctx, t, objects);
    set_bank_entry(rdram, ctx, t, 0, settler_bank, s.entry);
    put_scale(rdram, r, 1.0f, 1.0f, 1.0f);
    if (s.collidable) {
        store_u32(rdram, t + task::work_flags, load_u32(rdram, t + task::work_flags) | 0x800);
        store_u32(rdram, t + 0x74, collision_data(rdram, ctx));
        for (uint32_t f : {0x78u, 0x7Cu, 0x80u}) store_f32(rdram, t + f, 0.0f);
        for (uint32_t h : {0x84u, 0x86u, 0x88u}) store_u16(rdram, t + h, 0);
    }
    install50(rdram, ctx, t, flag_test(rdram, ctx, s.flag) ? s.rest : s.wait);
}
void settler_wait(uint8_t* rdram, zephr_context* ctx, const Settler& s) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, s.flag)) return;
    sound_alt(rdram, ctx, s.sound);
    if (s.collidable) store_f32(rdram, t + fall_speed, data_f32(rdram, 0x80257110));
    install50(rdram, ctx, t, s.first_move);
}
void settler_rest(uint8_t* rdram, zephr_context* ctx, const Settler& s) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = scenery_record(rdram, arg_u32(ctx, 1), 0);
    put_f32(rdram, r, kind::y, s.rest_height);
    store_f32(rdram, t + rest_word, s.rest_height);
}
// One move step: y plus a step (double precision, stored as a float); true
// when the new height has reached `end` going up (or down).
bool moved_to(uint8_t* rdram, zephr_context* ctx, double step, double end, bool up) {
    const uint32_t r = scenery_record(rdram, arg_u32(ctx, 1), 0);
    if (missing(r)) return false;
    const double y = static_cast<double>(step_f64(rdram, r, kind::y, step));
    return up ? y >= end : y <= end;
}
void move_then(uint8_t* rdram, zephr_context* ctx, double step, double end, bool up, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    if (moved_to(rdram, ctx, step, end, up)) install50(rdram, ctx, t, next);
}
}  // namespace

// scene50_rising_settler_setup(task, objects)
ZEPHR_FUNC void func_802436C8_67A178(uint8_t* rdram, zephr_context* ctx) { settler_setup(rdram, ctx, rising); }

// scene50_rising_settler_wait(task, objects)
ZEPHR_FUNC void func_80243824_67A2D4(uint8_t* rdram, zephr_context* ctx) { settler_wait(rdram, ctx, rising); }

// scene50_rising_settler_rise(task, objects): up to the turning height
ZEPHR_FUNC void func_8024386C_67A31C(uint8_t* rdram, zephr_context* ctx) {
    move_then(rdram, ctx, data_f64(rdram, 0x802570B8), data_f64(rdram, 0x802570C0), true,
              s50::scene50_rising_settler_dip_address);
}

// scene50_rising_settler_dip(task, objects): down to -426, then the 22-frame pause
ZEPHR_FUNC void func_802438E0_67A390(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!moved_to(rdram, ctx, -data_f64(rdram, 0x802570C8), -426.0, false)) return;
    store_u16(rdram, t + counter, 22);
    install50(rdram, ctx, t, s50::scene50_rising_settler_pause_address);
}

// scene50_rising_settler_pause(task, objects)
ZEPHR_FUNC void func_80243958_67A408(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_down(rdram, t, counter)) return;
    store_u16(rdram, t + counter, 0xFFFF);
    install50(rdram, ctx, t, s50::scene50_rising_settler_settle_address);
}

// scene50_rising_settler_settle(task, objects): up to -382
ZEPHR_FUNC void func_80243990_67A440(uint8_t* rdram, zephr_context* ctx) {
    move_then(rdram, ctx, data_f64(rdram, 0x802570D0), -382.0, true, s50::scene50_rising_settler_rest_address);
}

// scene50_rising_settler_rest(task, objects)
ZEPHR_FUNC void func_80243A00_67A4B0(uint8_t* rdram, zephr_context* ctx) { settler_rest(rdram, ctx, rising); }

// scene50_falling_settler_setup(task, objects)
ZEPHR_FUNC void func_8024475C_67B20C(uint8_t* rdram, zephr_context* ctx) { settler_setup(rdram, ctx, falling); }

// scene50_falling_settler_wait(task, objects)
ZEPHR_FUNC void func_80244904_67B3B4(uint8_t* rdram, zephr_context* ctx) { settler_wait(rdram, ctx, falling); }

// scene50_falling_settler_fall(task, objects): a growing speed down to -35, where it stops exactly
ZEPHR_FUNC void func_8024495C_67B40C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = scenery_record(rdram, arg_u32(ctx, 1), 0);
    const float speed = step_f64(rdram, t, fall_speed, data_f64(rdram, 0x80257118));
    if (missing(r)) return;
    const float y = load_f32(rdram, r + kind::y) - speed;
    store_f32(rdram, r + kind::y, y);
    if (y > -35.0f) return;
    store_f32(rdram, r + kind::y, -35.0f);
    install50(rdram, ctx, t, s50::scene50_falling_settler_rebound_address);
}

// scene50_falling_settler_rebound(task, objects): up to the rebound height
ZEPHR_FUNC void func_802449E0_67B490(uint8_t* rdram, zephr_context* ctx) {
    move_then(rdram, ctx, data_f64(rdram, 0x80257120), data_f64(rdram, 0x80257128), true,
              s50::scene50_falling_settler_settle_address);
}

// scene50_falling_settler_settle(task, objects): down to -34
ZEPHR_FUNC void func_80244A54_67B504(uint8_t* rdram, zephr_context* ctx) {
    move_then(rdram, ctx, -data_f64(rdram, 0x80257130), -34.0, false, s50::scene50_falling_settler_rest_address);
}

// scene50_falling_settler_rest(task, objects)
ZEPHR_FUNC void func_80244AC4_67B574(uint8_t* rdram, zephr_context* ctx) { settler_rest(rdram, ctx, falling); }
