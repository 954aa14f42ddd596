// Constants that the console SDK routines keep in section 6's data, read
// where the code's relocations point (the section's address slot plus the
// datum's offset), so they follow the game image in guest memory.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_data.h"
#include "zephr/memory.h"

namespace velquora::sdk {

using namespace velquora::guest;

inline uint32_t section6_data_address(uint32_t datum) {
    return relocated_address(6, section_6::link_address, datum);
}
inline double section6_f64(const uint8_t* rdram, uint32_t datum) {
    return load_f64(rdram, section6_data_address(datum));
}
inline float section6_f32(const uint8_t* rdram, uint32_t datum) {
    return load_f32(rdram, section6_data_address(datum));
}

}  // namespace velquora::sdk
