// The action chooser of AI module 168: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_168.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_168(decision task, own record, other record)
ZEPHR_FUNC void func_8038D618_832E68(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.set(11, 5);
        t.add(8);
    } else if (t.acting()) {
        t.set_class(2);
        t.add(2);
        t.choose_preset(t.o_s16(0x02) >= 40 ? t.roll2() : 2u);
    }
}
