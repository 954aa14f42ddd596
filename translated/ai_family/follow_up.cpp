// The shared head and steps of the AI modules' follow-up handlers
// (velquora/ai_follow_up.h).
#include "velquora/ai_follow_up.h"

#include "velquora/ai_family.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_020.h"
#include "zephr/func.h"

using namespace velquora::guest;

namespace velquora::ai_family {

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s20 = velquora::section_20;

constexpr uint32_t combatant_distance = 0xB90;  // game_state, f32
constexpr uint32_t fight_phase = 0x1031;        // game_state, u8
constexpr uint8_t phase_holding = 6, phase_handing_over = 7;

constexpr uint32_t health_max = 0x00, health = 0x02;
// Shares offset 0x30 with the status word: guest memory is big-endian, so the halfword there is
// the word's upper half and its low three bits are word bits 16-18.
constexpr uint32_t status_high = 0x30;  // halfword: bits 16-18 busy
constexpr uint32_t status = 0x30, status2 = 0x38;

constexpr uint32_t engagement = 0x91;
constexpr uint32_t chooser_step = 0x92, previous_step = 0x93;
constexpr uint32_t choice_flags = 0x9A;
constexpr uint32_t reaction_count = 0xA0;
constexpr uint32_t commit_state = 0xA8;
constexpr uint32_t return_handler_copy = 0xAC, return_handler = 0xB0;
constexpr uint8_t commit_refused = 2, commit_held = 1;

}  // namespace

FollowUp::FollowUp(uint8_t* rdram, zephr_context* ctx, uint32_t chooser, uint32_t own_address, bool second_copy)
    : rdram_(rdram), ctx_(ctx), d_(arg_u32(ctx, 0)), chooser_(chooser), self_(own_address), second_copy_(second_copy),
      frame_(ctx, 0x20) {
    const Sides sides = sides_of_decision_task(rdram, d_);
    own_ = sides.own;
    other_ = sides.other;
}

// Returns true when this call is already dealt with, and false when the handler's own steps may
// run. The order matters: a refused commit is answered first, even while the fighter is busy or
// the phase is 6 or 7.
bool FollowUp::head() {
    if (load_u8(rdram_, d_ + commit_state) == commit_refused) {
        // The chooser runs while commit_state still reads 2. The clear comes afterwards, so
        // whatever the chooser leaves in that byte ends as 0.
        choose();
        store_u8(rdram_, d_ + commit_state, 0);
        return true;
    }
    if ((load_u16(rdram_, own_ + status_high) & 7) != 0) {
        store_u8(rdram_, d_ + commit_state, commit_held);
        return true;
    }
    const uint8_t phase = load_u8(rdram_, g::game_state + fight_phase);
    if (phase == phase_holding) {
        store_u8(rdram_, d_ + commit_state, commit_held);
        return true;
    }
    if (phase == phase_handing_over) {
        // The return handler is recorded before the task is switched to the commit handler, so
        // that self_ is in place by the time the new handler runs.
        store_u32(rdram_, d_ + return_handler, self_);
        if (second_copy_) store_u32(rdram_, d_ + return_handler_copy, self_);
        call_guest(rdram_, ctx_, s6::set_task_handler, d_, s20::ai_commit_decision_handler_address);
        return true;
    }
    return false;
}

void FollowUp::choose() { call_guest(rdram_, ctx_, LOOKUP_FUNC(chooser_), d_, own_, other_); }

// The fifth is an integer division: with a maximum of 104 the threshold is 20, so health 19 passes
// and health 20 does not.
bool FollowUp::low_health_test() const {
    return load_s16(rdram_, own_ + health) < load_s16(rdram_, own_ + health_max) / 5 &&
           load_u8(rdram_, d_ + reaction_count) != 0 && (h() & 0x20) == 0;
}
bool FollowUp::low_health_step() {
    if (!low_health_test()) return false;
    choose();
    return true;
}
// Engagement is zeroed before the chooser runs, so the chooser sees the cleared value.
bool FollowUp::mask_step() {
    if (call_guest(rdram_, ctx_, LOOKUP_FUNC(s20::update_negative_axis_mask_address), d_, own_) == 0) return false;
    store_u8(rdram_, d_ + engagement, 0);
    choose();
    return true;
}
bool FollowUp::attack_step() {
    if (!s() && f() != 2) return false;
    choose();
    return true;
}
// While w() is negative (status2 bit 31 set), the flags in status2_mask() block a choice. Once the
// bit is clear, a choice needs flag 0x0002 or 0x0004. Each Status2Clear case removes both flags,
// so this path does not repeat until something sets one again. For h() = 0x0127, and_fff9 leaves
// 0x0121 and copy_and_00f9 leaves 0x0021.
bool FollowUp::status2_step(Status2Clear clear) {
    if (w() < 0) {
        if (h() & status2_mask()) return false;
        choose();
        return true;
    }
    if ((h() & 0x0006) == 0) return false;
    switch (clear) {
        case Status2Clear::and_fff9: set_h(h() & 0xFFF9); break;
        case Status2Clear::zero: set_h(0); break;
        case Status2Clear::copy_and_00f9: copy_step(); set_h(h() & 0x00F9); break;
        case Status2Clear::copy_and_fff9: copy_step(); set_h(h() & 0xFFF9); break;
        case Status2Clear::zero_copy: set_h(0); copy_step(); break;
    }
    choose();
    return true;
}
bool FollowUp::band_30_step(uint8_t spent) {
    if (d() <= 30.0f) {
        if (!(d() < 30.0f) || (h() & 0x0100) == 0) return false;
        set_h(0);
    } else if ((h() & 0x0100) != 0 || (own_u8(0xA6) & spent) != 0) {
        return false;
    }
    choose();
    return true;
}
void FollowUp::copy_step() { store_u8(rdram_, d_ + chooser_step, load_u8(rdram_, d_ + previous_step)); }

uint16_t FollowUp::h() const { return load_u16(rdram_, d_ + choice_flags); }
void FollowUp::set_h(uint16_t v) { store_u16(rdram_, d_ + choice_flags, v); }
bool FollowUp::s() const { return (load_u32(rdram_, other_ + status) & 0x180000) != 0; }
// Extracts bits 25-28 as a number: a status of 0x04000000 gives 2, the value attack_step looks
// for.
uint32_t FollowUp::f() const { return (load_u32(rdram_, other_ + status) >> 25) & 0xF; }
int32_t FollowUp::w() const { return static_cast<int32_t>(load_u32(rdram_, own_ + status2)); }
float FollowUp::d() const { return load_f32(rdram_, g::game_state + combatant_distance); }
uint8_t FollowUp::own_u8(uint32_t offset) const { return load_u8(rdram_, own_ + offset); }
uint32_t FollowUp::own_u32(uint32_t offset) const { return load_u32(rdram_, own_ + offset); }
int16_t FollowUp::own_s16(uint32_t offset) const { return load_s16(rdram_, own_ + offset); }
uint8_t FollowUp::other_u8(uint32_t offset) const { return load_u8(rdram_, other_ + offset); }
int16_t FollowUp::other_s16(uint32_t offset) const { return load_s16(rdram_, other_ + offset); }
uint32_t FollowUp::other_u32(uint32_t offset) const { return load_u32(rdram_, other_ + offset); }
uint8_t FollowUp::d_u8(uint32_t offset) const { return load_u8(rdram_, d_ + offset); }
int16_t FollowUp::d_s16(uint32_t offset) const { return load_s16(rdram_, d_ + offset); }

}  // namespace velquora::ai_family
