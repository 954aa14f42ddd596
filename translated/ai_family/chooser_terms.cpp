// The terms of the AI modules' action choosers (velquora/ai_chooser.h).
#include "velquora/ai_chooser.h"

#include "velquora/game_globals.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"
#include "zephr/func.h"

using namespace velquora::guest;

namespace velquora::ai_family {

namespace {

namespace g = velquora::globals;
namespace s20 = velquora::section_20;

constexpr uint32_t combatant_distance = 0xB90;  // game_state, f32

constexpr uint32_t health_max = 0x00, health = 0x02;
constexpr uint32_t status = 0x30, status2 = 0x38;
constexpr uint32_t class_byte = 0x2D8, action_byte = 0x2D9;
// Bits 19 and 20; stance() is true when either one is set.
constexpr uint32_t stance_bits = 0x180000;

constexpr uint32_t chooser_step = 0x92, previous_step = 0x93;
constexpr uint32_t choice_flags = 0x9A;
constexpr uint32_t reaction_count = 0xA0;
constexpr uint32_t decided_class = 0xA1, decided_action = 0xA2;

}  // namespace

// Arguments 0, 1 and 2 are the decision task, its own record and the opponent's record, in the
// order decision_start passes them. Later terms work from these saved addresses.
ChooserTerms::ChooserTerms(uint8_t* rdram, zephr_context* ctx)
    : rdram_(rdram), ctx_(ctx), d_(arg_u32(ctx, 0)), r_(arg_u32(ctx, 1)), o_(arg_u32(ctx, 2)), frame_(ctx, 0x20) {}

// Copies the class and action finally left in the record to the task, whichever way the chooser
// returns. The object must therefore outlive the last choice, as later writes to the record would
// not be copied.
ChooserTerms::~ChooserTerms() {
    store_u8(rdram_, d_ + decided_class, load_u8(rdram_, r_ + class_byte));
    store_u8(rdram_, d_ + decided_action, load_u8(rdram_, r_ + action_byte));
}

bool ChooserTerms::stance() const { return (load_u32(rdram_, o_ + status) & stance_bits) != 0; }
// Takes the four bits from bit 25 up, so a status of 0x04000000 gives 2 and passes.
bool ChooserTerms::form2() const { return ((load_u32(rdram_, o_ + status) >> 25) & 0xF) == 2; }
// Tests bit 31 by reading the word as signed.
bool ChooserTerms::acting() const { return static_cast<int32_t>(load_u32(rdram_, r_ + status2)) < 0; }
// The division drops the remainder: with a maximum of 99 the limit is 19, so 18 is low, while 19
// passes only low_or_equal.
bool ChooserTerms::low() const { return load_s16(rdram_, r_ + health) < load_s16(rdram_, r_ + health_max) / 5; }
bool ChooserTerms::low_or_equal() const { return load_s16(rdram_, r_ + health) <= load_s16(rdram_, r_ + health_max) / 5; }
bool ChooserTerms::reaction_left() const { return load_u8(rdram_, d_ + reaction_count) != 0; }
bool ChooserTerms::far(float x) const { return load_f32(rdram_, g::game_state + combatant_distance) > x; }

uint16_t ChooserTerms::roll(uint16_t n) {
    return static_cast<uint16_t>(call_guest(rdram_, ctx_, LOOKUP_FUNC(s20::rng_next_u16_address), static_cast<uint32_t>(n)));
}
// Goes to section 11's generator with a signed argument, whereas roll uses section 20's; both cut
// the result to 16 bits.
uint16_t ChooserTerms::roll_seed(int32_t n) {
    return static_cast<uint16_t>(call_guest(rdram_, ctx_, velquora::section_11::rng_next, n));
}
// The class is stored first so that it is already in the record when the section 20 routine is
// called with it.
void ChooserTerms::choose(uint8_t cls, uint32_t mode) {
    set_class(cls);
    choose_preset(mode);
}
void ChooserTerms::choose_preset(uint32_t mode) {
    call_guest(rdram_, ctx_, LOOKUP_FUNC(s20::ai_choose_action_address), d_, r_, mode);
}
void ChooserTerms::set(uint8_t cls, uint8_t action) {
    set_class(cls);
    set_action(action);
}
void ChooserTerms::set_class(uint8_t cls) { store_u8(rdram_, r_ + class_byte, cls); }
void ChooserTerms::set_action(uint8_t action) { store_u8(rdram_, r_ + action_byte, action); }
void ChooserTerms::random_pick() { call_guest(rdram_, ctx_, LOOKUP_FUNC(s20::ai_pick_random_action_address), r_); }
void ChooserTerms::stance_pick() {
    call_guest(rdram_, ctx_, LOOKUP_FUNC(s20::ai_pick_action_by_opponent_stance_address), r_);
}
// Replaces all the flags, whereas add keeps those already set: mark(1) followed by add(4) leaves
// 5.
void ChooserTerms::mark(uint16_t v) { store_u16(rdram_, d_ + choice_flags, v); }
void ChooserTerms::add(uint16_t v) { store_u16(rdram_, d_ + choice_flags, static_cast<uint16_t>(load_u16(rdram_, d_ + choice_flags) | v)); }
// There is no floor: 0 would wrap to 255, so test reaction_left before spending.
void ChooserTerms::spend() { store_u8(rdram_, d_ + reaction_count, static_cast<uint8_t>(load_u8(rdram_, d_ + reaction_count) - 1)); }

uint8_t ChooserTerms::step() const { return load_u8(rdram_, d_ + chooser_step); }
void ChooserTerms::set_step(uint8_t v) { store_u8(rdram_, d_ + chooser_step, v); }
// Call this before set_step, or the old step is lost.
void ChooserTerms::keep_step() { store_u8(rdram_, d_ + previous_step, step()); }
void ChooserTerms::set_previous(uint8_t v) { store_u8(rdram_, d_ + previous_step, v); }

// From here on, raw reads and writes at byte offsets into the task, own record or opponent's
// record, with no range check on the offset.
uint8_t ChooserTerms::d_u8(uint32_t offset) const { return load_u8(rdram_, d_ + offset); }
int16_t ChooserTerms::d_s16(uint32_t offset) const { return load_s16(rdram_, d_ + offset); }
void ChooserTerms::store_d_u16(uint32_t offset, uint16_t v) { store_u16(rdram_, d_ + offset, v); }
uint8_t ChooserTerms::r_u8(uint32_t offset) const { return load_u8(rdram_, r_ + offset); }
int16_t ChooserTerms::r_s16(uint32_t offset) const { return load_s16(rdram_, r_ + offset); }
uint32_t ChooserTerms::r_u32(uint32_t offset) const { return load_u32(rdram_, r_ + offset); }
uint8_t ChooserTerms::o_u8(uint32_t offset) const { return load_u8(rdram_, o_ + offset); }
int16_t ChooserTerms::o_s16(uint32_t offset) const { return load_s16(rdram_, o_ + offset); }
uint32_t ChooserTerms::o_u32(uint32_t offset) const { return load_u32(rdram_, o_ + offset); }
// Widened for comparison with double limits, where far compares as float. The choice can matter at
// the edge: 0.1f widened is greater than 0.1, yet not greater than 0.1f.
double ChooserTerms::distance() const { return static_cast<double>(load_f32(rdram_, g::game_state + combatant_distance)); }

}  // namespace velquora::ai_family
