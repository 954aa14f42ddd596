// The action chooser of AI module 261: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_261.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_261(decision task, own record, other record)
ZEPHR_FUNC void func_8038D630_849090(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.low() && t.reaction_left() && (t.r_u32(0x30) & 0x18) == 0) {
        t.set(11, 4);
        t.spend();
        t.add(0x20);
    } else {
        t.set_class(19);
        switch (t.roll(5)) {
            case 0: t.set_action(t.o_u8(0x396) == 0 ? 1 : 0); break;
            case 1: t.set_action(t.o_s16(0x9E) != 0 ? 0 : 2); break;
            default: t.set_action(0); break;
        }
    }
}
