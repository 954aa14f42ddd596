// The action chooser of AI module 222: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_222.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_222(decision task, own record, other record)
ZEPHR_FUNC void func_8038D638_83FCC8(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.random_pick();
        t.add(8);
    } else if (t.acting()) {
        t.set_class(2);
        t.add(2);
        t.choose_preset(t.roll2());
    } else {
        const uint8_t step = t.step();
        switch (step) {
        case 0: t.choose(1, 1); break;
        case 1: t.choose(2, t.roll2()); break;
        case 2:
        case 3: t.choose(1, 1); break;
        default: return;
        }
        t.keep_step();
        t.set_step(static_cast<uint8_t>((step + 1) & 3));
    }
}
