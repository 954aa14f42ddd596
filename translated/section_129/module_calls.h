// What section 129's hand-written functions share: the module's own words
// and floats where the section is loaded (by module offset), and the calls
// and conversions of the event handlers (velquora/event_overlay/handler_calls.h).
#pragma once

#include "velquora/event_overlay/handler_calls.h"

namespace velquora::section129 {

using namespace velquora::event_overlay::handler_scope;
inline constexpr uint16_t section = 129;
inline constexpr auto at = &eo::slot_address<section>;
inline constexpr auto module_float = &eo::slot_float<section>;
inline constexpr auto module_word = &eo::slot_word<section>;
inline constexpr auto set_module_word = &eo::set_slot_word<section>;

}  // namespace velquora::section129
