// AI module 276 (object type 285), the one module outside the common
// template: its decision task picks one of two fixed behaviours by whether the
// combatant faces the opponent, watches that condition and commits with its
// own handler; its control task steers straight in and presses on a high
// gauge; its move kind follows the yaw's sector against the side facing.
#include <cstdint>

#include "velquora/ai_family.h"
#include "velquora/ai_main_frame.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_020.h"
#include "zephr/func.h"

using namespace velquora::guest;
using velquora::ai_family::MainFrame;
using velquora::ai_family::sides_of_combatant;
namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s20 = velquora::section_20;

namespace {

constexpr uint32_t main_handler = 0x8038CFF4, decide = 0x8038D2C0, watch = 0x8038D420, commit = 0x8038D4D8;
constexpr uint32_t action_table = 0x801842A0, action_entry_size = 28;
constexpr uint32_t choice_flags = 0x9A, decided_facing = 0x80;

uint32_t parent(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + 0x0C); }
void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    call_guest(rdram, ctx, s6::set_task_handler, task, handler);
}
void reset_fields(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::reset_task_ai_fields_address), task);
}
bool combatant_facing(uint8_t* rdram, zephr_context* ctx, uint32_t combatant) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s20::object_facing_within_side_arc_address), combatant) == 1;
}

}  // namespace

// ai_entry_276(K): reset, install the main handler.
ZEPHR_FUNC void func_8038CFC0_84D5A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    reset_fields(rdram, ctx, task);
    set_handler(rdram, ctx, task, main_handler);
}

// ai_main_handler_276(K, objects)
ZEPHR_FUNC void func_8038CFF4_84D5D4(uint8_t* rdram, zephr_context* ctx) {
    MainFrame m(rdram, ctx);
    if (m.gates({.phase7_step = false, .own_field_1_gate = false, .clear_timer_98 = true})) return;
    if (m.close(30.0f)) {
        if (m.engage() || m.leave(40.0f)) return;
        if (m.substate() == 1 && m.full_gauge() && m.facing()) m.press(0x8000);
        return;
    }
    if (m.gauge() >= 450) m.hold(0x2000);
    m.stick_toward(40.0f);
    if (m.gauge() >= 500 && m.facing() && m.step_counter() == 0) {
        m.press(0x8000);
        m.set_step_counter(100);
    }
    if (m.step_counter() != 0) m.set_step_counter(static_cast<uint8_t>(m.step_counter() - 1));
}

// ai_start_decision_276(D)
ZEPHR_FUNC void func_8038D28C_84D86C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    reset_fields(rdram, ctx, task);
    set_handler(rdram, ctx, task, decide);
}

// ai_decide_276(D): a class-19 pick while facing, else action 36 of class 1.
ZEPHR_FUNC void func_8038D2C0_84D8A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    const uint32_t combatant = parent(rdram, task);
    const auto sides = sides_of_combatant(rdram, combatant);
    const uint32_t own = sides.own;
    if (combatant_facing(rdram, ctx, combatant)) {
        store_u8(rdram, own + 0x2D8, 19);
        const int32_t r = call_guest(rdram, ctx, LOOKUP_FUNC(s20::rng_next_u16_address), 3u);
        uint8_t action = r == 0 ? 5 : r == 1 ? 4 : 7;
        if (r == 2 && load_u16(rdram, sides.other + 0x9E) != 0) action = 5;
        store_u8(rdram, own + 0x2D9, action);
        store_u8(rdram, task + 0x92, 0);
        store_u16(rdram, task + choice_flags, static_cast<uint16_t>(load_u16(rdram, task + choice_flags) | decided_facing));
    } else {
        store_u8(rdram, own + 0x2D8, 1);
        store_u8(rdram, own + 0x2D9, 36);
        store_u32(rdram, own + 0x2D4, action_table + action_entry_size * 36);
        store_u8(rdram, task + 0x92, 1);
    }
    store_u8(rdram, task + 0xA1, load_u8(rdram, own + 0x2D8));
    store_u8(rdram, task + 0xA2, load_u8(rdram, own + 0x2D9));
    set_handler(rdram, ctx, task, watch);
}

// ai_watch_facing_276(D): commit in phase 6; decide again when the facing changes.
ZEPHR_FUNC void func_8038D420_84DA00(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (load_u8(rdram, g::game_state + 0x1031) == 6) return set_handler(rdram, ctx, task, commit);
    const bool facing = combatant_facing(rdram, ctx, parent(rdram, task));
    const uint16_t flags = load_u16(rdram, task + choice_flags);
    if (facing && (flags & decided_facing) == 0) {
        set_handler(rdram, ctx, task, decide);
    } else if (!facing && (flags & decided_facing) != 0) {
        store_u16(rdram, task + choice_flags, static_cast<uint16_t>(flags & ~decided_facing));
        set_handler(rdram, ctx, task, decide);
    }
}

// ai_commit_decision_276(D): in phase 5, decide again on the own side's turn,
// else hand the decision to the record and watch.
ZEPHR_FUNC void func_8038D4D8_84DAB8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    const uint32_t combatant = parent(rdram, task);
    const uint32_t own = sides_of_combatant(rdram, combatant).own;
    const uint8_t side = combatant == load_u32(rdram, g::game_state + 0xDC) ? 0 : 1;
    store_u16(rdram, task + choice_flags, 0);
    if (load_u8(rdram, g::game_state + 0x1031) != 5) return;
    if (load_u8(rdram, g::game_state + 0x1030) == side) return set_handler(rdram, ctx, task, decide);
    store_u8(rdram, own + 0x2D8, load_u8(rdram, task + 0xA1));
    store_u8(rdram, own + 0x2D9, load_u8(rdram, task + 0xA2));
    set_handler(rdram, ctx, task, watch);
}

// ai_choose_move_kind_276(combatant task, record): by the sector of the
// watched task's yaw against the side facing.
ZEPHR_FUNC void func_8038D584_84DB64(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), own = arg_u32(ctx, 1);
    const auto sides = sides_of_combatant(rdram, task);
    const uint32_t other = sides.own == own ? sides.other : sides.own;  // the record that is not a1
    const uint32_t watched = load_u32(rdram, load_u32(rdram, g::game_state + 0x448));
    const uint32_t kind = load_u32(rdram, load_u32(rdram, watched + 0x24) + 0x2C);
    const int32_t e = (load_s16(rdram, kind + 0x12) - load_s16(rdram, g::game_state + 0xB98)) & 0x1FFF;
    if (e < 1024 || e > 6144) {
        store_u8(rdram, own + 0x393, 1);
        store_u8(rdram, task + 0xA5, 3);
    } else if (e > 3072 && e < 5120) {
        store_u8(rdram, own + 0x393, 1);
        store_u8(rdram, task + 0xA5, 4);
    } else {
        store_u8(rdram, other + 0x393, 0);
        store_u8(rdram, own + 0x393, 0);
        store_u8(rdram, task + 0xA5, 2);
        store_u8(rdram, own + 0x2D9, e <= 3072 ? 6 : 2);
    }
}
