// The fixture of the effect's tests: the effect built by alFxNew from a
// parameter table given in the configuration, the chorus-depth divisors
// where the game keeps them, and the address translation's stand-in.
#pragma once

#include <cstdint>
#include <vector>

#include "synth_fixture.h"
#include "testbench/guest_call.h"

namespace fx_test {

inline constexpr uint32_t fx = 0x80100A00;
inline constexpr uint32_t params = 0x80100800;
inline constexpr double depth_divisor = 1000.0;
inline constexpr double param_depth_divisor = 50.0;

// One section's eight table words.
struct Section {
    uint32_t input, output;
    int32_t fbcoef, ffcoef, gain;
    int32_t chorus_rate = 0, chorus_depth = 0, cutoff = 0;
};

// What osVirtualToPhysical gives for an address of the cached segment.
constexpr uint32_t physical(uint32_t address) { return address & 0x1FFFFFFF; }

class FxTest : public synth_test::SynthTest {
protected:
    void SetUp() override;

    // Writes the table (count word, length, sections) and builds the effect.
    void build(const std::vector<Section>& sections, uint32_t length, int32_t output_rate = 32000,
               uint32_t count_word = 0);
    uint32_t field(int32_t offset) const { return mem.u32(fx + static_cast<uint32_t>(offset)); }
    uint32_t section(uint32_t i) const;
    uint32_t base() const;
};

}  // namespace fx_test
