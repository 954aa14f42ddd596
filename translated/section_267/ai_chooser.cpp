// The action chooser of AI module 267: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_267.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_267(decision task, own record, other record)
ZEPHR_FUNC void func_8038DA10_84B010(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.low() && (t.d_u8(0xA0) & 0x07) != 0) {
        t.set(11, t.d_u8(0xA0) == 7 ? 4 : 1);
        t.add(0x20);
    } else if (t.r_s16(0x9E) != 0) {
        t.set(11, t.r_s16(0xA0) != 0 ? 15 : 14);
    } else if (t.r_s16(0xA0) != 0) {
        t.set(11, 13);
    } else if (t.far(25.0f)) {
        // The three far specials in turn, each once (bits of D+0x98), then a close one.
        const uint16_t done = static_cast<uint16_t>(t.d_s16(0x98));
        t.set_class(11);
        if ((done & 0x1) == 0) {
            t.set_action(30);
            t.store_d_u16(0x98, done | 0x1);
        } else if ((done & 0x2) == 0) {
            t.set_action(31);
            t.store_d_u16(0x98, done | 0x2);
        } else if ((done & 0x4) == 0) {
            t.set_action(32);
            t.store_d_u16(0x98, done | 0x4);
        } else {
            t.set(12, static_cast<uint8_t>(21 + 2 * t.roll2()));
            t.set_step(3);
            t.set_previous(3);
        }
        t.add(0x100);
    } else if (t.stance()) {
        t.stance_pick();
        t.add(8);
    } else if (t.acting()) {
        t.add(2);
        t.choose(2, t.roll2());
    } else if (t.roll2() != 0) {
        t.choose(1, t.roll2());
    } else {
        t.choose(0, 1);
    }
}
