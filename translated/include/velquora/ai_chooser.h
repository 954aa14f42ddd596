// The terms of the AI modules' action choosers (position 3). Every chooser
// goes through its module's own ordered rules, the first that holds is
// carried out, and then the own record's class and action bytes are copied
// into the decision task (+0xA1/+0xA2) on every path. A chooser is written as
// its rule list over these terms:
//
//   ZEPHR_FUNC void func_...(uint8_t* rdram, zephr_context* ctx) {
//       ChooserTerms t(rdram, ctx);
//       if (t.stance()) { t.random_pick(); t.mark(8); }
//       else t.choose(0, t.roll2());
//   }                                   // the copy happens when t goes
//
// D is the AI decision task (a0), R the own record (a1), O the other (a2).
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "zephr/context.h"

namespace velquora::ai_family {

class ChooserTerms {
public:
    ChooserTerms(uint8_t* rdram, zephr_context* ctx);
    ~ChooserTerms();  // the copy of R's class and action into D+0xA1/+0xA2
    ChooserTerms(const ChooserTerms&) = delete;
    ChooserTerms& operator=(const ChooserTerms&) = delete;

    // Conditions.
    bool stance() const;        // O's status bits 19-20
    bool form2() const;         // O's status bits 25-28 equal 2
    bool acting() const;        // R's status2 bit 31
    bool low() const;           // R's health below health_max / 5 (truncating)
    bool low_or_equal() const;  // ... at most that
    bool reaction_left() const; // D+0xA0 != 0
    bool far(float x) const;    // combatant distance > x

    // Results and calls.
    uint16_t roll(uint16_t n);       // rng_next_u16(n)
    uint16_t roll2() { return roll(2); }
    uint16_t roll_seed(int32_t n);   // rng_next(n), the game's seed routine
    void choose(uint8_t cls, uint32_t mode);  // class := cls, ai_choose_action(D, R, mode)
    void choose_preset(uint32_t mode);        // ai_choose_action(D, R, mode) on the class already set
    void set(uint8_t cls, uint8_t action);    // class and action without a call
    void set_class(uint8_t cls);
    void set_action(uint8_t action);
    void random_pick();  // ai_pick_random_action(R)
    void stance_pick();  // ai_pick_action_by_opponent_stance(R)
    void mark(uint16_t v);  // ai_choice_flags := v
    void add(uint16_t v);   // ai_choice_flags |= v
    void spend();           // D+0xA0 -= 1

    // The step byte D+0x92 and its previous value D+0x93.
    uint8_t step() const;
    void set_step(uint8_t v);
    void keep_step();  // D+0x93 := step
    void set_previous(uint8_t v);

    // Fields.
    uint8_t d_u8(uint32_t offset) const;
    int16_t d_s16(uint32_t offset) const;
    void store_d_u16(uint32_t offset, uint16_t v);
    uint8_t r_u8(uint32_t offset) const;
    int16_t r_s16(uint32_t offset) const;
    uint32_t r_u32(uint32_t offset) const;
    uint8_t o_u8(uint32_t offset) const;
    int16_t o_s16(uint32_t offset) const;
    uint32_t o_u32(uint32_t offset) const;
    double distance() const;  // the combatant distance, as a double

private:
    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t d_, r_, o_;
    guest::GuestFrame frame_;
};

}  // namespace velquora::ai_family
