// The action chooser of AI module 189: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_189.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_189(decision task, own record, other record)
ZEPHR_FUNC void func_8038D900_838050(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.random_pick();
        t.add(8);
    } else if (t.far(35.0f)) {
        t.set(12, 24);
    } else {
        t.choose(t.roll2() != 0 ? 1 : 0, 1);
    }
}
