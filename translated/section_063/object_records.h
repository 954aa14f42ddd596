// Section 63's reach into the event's object arrays: the kind record (object
// word +0x30, the 80-byte record of kind-12 and kind-13 objects) of entry k
// of the object-pointer array whose address a runtime word holds. Read
// afresh at every use; 0 when the word, the entry or the record is missing,
// and the caller then skips the store it would make through it.
#pragma once

#include <cstdint>

#include "velquora/guest.h"

namespace section63 {

inline uint32_t entry_kind_record(const uint8_t* rdram, uint32_t array_word, uint32_t entry) {
    using namespace velquora::guest;
    const uint32_t array = load_u32(rdram, array_word);
    if (missing(array)) return 0;
    const uint32_t object = load_u32(rdram, array + 4 * entry);
    if (missing(object)) return 0;
    return load_u32(rdram, object + 0x30);
}

}  // namespace section63
