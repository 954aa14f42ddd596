/*
 * Stores the row's two values in order and leaves the context untouched, so the caller gets no
 * state number from it.
 */
#include "velquora/event_overlay/module_word_pair_routine.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void module_word_pair_routine(uint8_t* rdram, zephr_context*, const ModuleFlagPairRow& row) {
    for (int i = 0; i < 2; ++i) store_u32(rdram, module_address(row.section, row.words[i]), row.values[i]);
}

}  // namespace velquora::event_overlay
