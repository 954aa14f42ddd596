// The main handler of AI module 243: the engage-and-strike frame with this
// module's distances, states and far rule.
#include <cstdint>

#include "velquora/ai_engage_strike.h"
#include "velquora/section_243.h"
#include "zephr/func.h"

// ai243_main_handler(T)
ZEPHR_FUNC void func_8038CFFC_84401C(uint8_t* rdram, zephr_context* ctx) {
    velquora::ai_family::engage_strike_frame(rdram, ctx, 243);
}
