/*
 * A handler with no effect: guest memory and registers, including the result register, stay
 * untouched.
 */
#include "velquora/event_overlay/empty_function.h"

namespace velquora::event_overlay {

void empty_function(uint8_t*, zephr_context*, const EmptyFunctionRow&) {}

}  // namespace velquora::event_overlay
