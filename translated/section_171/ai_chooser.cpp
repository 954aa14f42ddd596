// The action chooser of AI module 171: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/game_globals.h"
#include "velquora/section_171.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;
namespace g = velquora::globals;
using namespace velquora::guest;

// ai_choose_action_171(decision task, own record, other record)
ZEPHR_FUNC void func_8038D5C4_833894(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance() || t.form2()) {
        t.stance_pick();
        t.add(8);
    } else if (t.acting()) {
        t.add(2);
        t.choose(2, 1);
    } else if (t.far(25.0f) && static_cast<double>(t.o_s16(0x02)) >
                                   load_f64(rdram, g::module171_chooser_ratio) * static_cast<double>(t.o_s16(0x00))) {
        t.set(19, 2);
    } else {
        t.choose(1, t.roll2());
    }
}
