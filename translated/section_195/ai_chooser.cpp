// The action chooser of AI module 195: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_195.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_195(decision task, own record, other record)
ZEPHR_FUNC void func_8038D7E8_8397D8(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.stance_pick();
        t.add(8);
    } else if (t.acting()) {
        t.add(2);
        t.choose(2, t.roll2());
    } else if (t.far(30.0f) && (t.r_u8(0xA6) & 0x10) == 0) {
        t.set(11, 32);
        t.add(0x100);
    } else {
        const uint16_t r = t.roll2();
        t.choose(r != 0 ? 1 : 0, t.roll2());
    }
}
