// The AI modules' follow-up handlers (position 5): the state handler of the
// AI decision task D after its decision start. One head for every member
// (re-choose after a refused commit, hold while busy or in fight phase 6,
// hand over to the commit handler in phase 7), then the member's own tail:
//
//   ZEPHR_FUNC void func_...(uint8_t* rdram, zephr_context* ctx) {
//       FollowUp f(rdram, ctx, chooser, own_address);
//       if (f.head()) return;
//       if (f.mask_step()) return;
//       ...
//   }
//
// "Choose" calls the module's chooser (D, own record, other record).
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "zephr/context.h"

namespace velquora::ai_family {

// How the status2 step clears the choice flags H before it chooses again.
enum class Status2Clear : uint8_t {
    and_fff9,       // H &= 0xFFF9
    zero,           // H = 0
    copy_and_00f9,  // copy step, then H &= 0x00F9
    copy_and_fff9,  // copy step, then H &= 0xFFF9
    zero_copy,      // H = 0, then the copy step
};

class FollowUp {
public:
    // `own_address` is the member's own address, the return handler it leaves
    // for the commit handler; `second_copy` also stores it at D+0xAC.
    FollowUp(uint8_t* rdram, zephr_context* ctx, uint32_t chooser, uint32_t own_address, bool second_copy = false);
    FollowUp(const FollowUp&) = delete;
    FollowUp& operator=(const FollowUp&) = delete;

    // Steps 2-5 of the head; true when the frame ends there.
    bool head();

    // Steps of the tails; each returns true when it ended the frame.
    void choose();
    bool low_health_test() const;        // own health below a fifth, count left, bit 0x20 clear
    bool low_health_step();              // the test holds: choose
    bool mask_step();                    // update_negative_axis_mask: a new mask clears D+0x91 and chooses
    bool attack_step();                  // S or F == 2: choose
    // w < 0: H & (bit 28 ? 4 : 2) stops, else choose; w >= 0: H & 6 clears and chooses, else stops.
    // True when it chose.
    bool status2_step(Status2Clear clear);
    void copy_step();                    // D+0x92 := D+0x93
    // The 30.0 band of modules 195 and 213: below 30 with bit 0x100, H = 0
    // and choose; beyond 30 without bit 0x100 and without `spent` in own
    // byte +0xA6, choose; exactly 30 neither. True when it chose.
    bool band_30_step(uint8_t spent);

    // Terms.
    uint16_t h() const;
    void set_h(uint16_t v);
    void clear_h(uint16_t bits) { set_h(static_cast<uint16_t>(h() & ~bits)); }
    bool s() const;                      // the other record's stance (status bits 19-20)
    uint32_t f() const;                  // the other record's status bits 25-28
    int32_t w() const;                   // own status2
    uint16_t status2_mask() const { return (w() & (1 << 28)) ? 0x0004 : 0x0002; }
    float d() const;                     // the combatant distance
    uint8_t own_u8(uint32_t offset) const;
    uint32_t own_u32(uint32_t offset) const;
    int16_t own_s16(uint32_t offset) const;
    uint8_t other_u8(uint32_t offset) const;
    int16_t other_s16(uint32_t offset) const;
    uint32_t other_u32(uint32_t offset) const;
    uint8_t d_u8(uint32_t offset) const;
    int16_t d_s16(uint32_t offset) const;
    uint8_t* rdram() const { return rdram_; }

private:
    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t d_, own_, other_;
    uint32_t chooser_, self_;
    bool second_copy_;
    guest::GuestFrame frame_;
};

}  // namespace velquora::ai_family
