// The main handler of AI module 246: the engage-and-strike frame with this
// module's distances, states and far rule.
#include <cstdint>

#include "velquora/ai_engage_strike.h"
#include "velquora/section_246.h"
#include "zephr/func.h"

// ai246_main_handler(T)
ZEPHR_FUNC void func_8038CFF4_844D04(uint8_t* rdram, zephr_context* ctx) {
    velquora::ai_family::engage_strike_frame(rdram, ctx, 246);
}
