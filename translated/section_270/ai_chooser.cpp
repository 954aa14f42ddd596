// The action chooser of AI module 270: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_270.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_270(decision task, own record, other record)
ZEPHR_FUNC void func_8038DB8C_84C2EC(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.low() && t.reaction_left()) {
        t.set(11, 4);
        t.spend();
        t.add(0x20);
    } else if (t.stance()) {
        t.random_pick();
        t.mark(8);
    } else if (t.acting()) {
        t.add(2);
        t.choose(2, 0);
    } else if (t.far(25.0f)) {
        const uint8_t spent = t.r_u8(0xA6);
        if ((spent & 0x01) == 0) {
            t.set(11, 30);
        } else if ((spent & 0x04) == 0) {
            t.set(11, 31);
        } else if ((spent & 0x10) == 0) {
            t.set(11, 32);
        } else {
            const uint16_t r = t.roll(5);
            t.set_step(static_cast<uint8_t>(r));
            t.set(12, r == 4 ? 29 : 28);
        }
        t.add(0x100);
    } else {
        const uint16_t r = t.roll2();
        t.set_step(static_cast<uint8_t>(r));
        t.choose(r != 0 ? 1 : 0, 1);
    }
}
