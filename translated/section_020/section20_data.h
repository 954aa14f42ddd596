// Section 20's own data where the section is loaded now: the combat overlay
// reaches every datum (and the routines it installs as handlers) through
// its relocation slot, so the addresses follow the section when it is
// loaded away from its link address.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/section_020.h"
#include "velquora/section_data.h"

namespace velquora::section20 {

inline uint32_t section20_data(uint32_t datum) {
    return velquora::relocated_address(20, velquora::section_20::link_address, datum);
}
inline double data_f64(const uint8_t* rdram, uint32_t datum) { return guest::load_f64(rdram, section20_data(datum)); }
inline float data_f32(const uint8_t* rdram, uint32_t datum) { return guest::load_f32(rdram, section20_data(datum)); }

}  // namespace velquora::section20
