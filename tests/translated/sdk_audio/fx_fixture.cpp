/*
 * Prepares guest memory for the effect's tests and builds an effect in it. SetUp stores the two
 * depth divisors, which the chorus depth calculations need, and build then lays out a parameter
 * table, points the configuration at it and calls alFxNew. The section and base helpers read
 * addresses out of the built record, so they mean something only after construction.
 */
#include "fx_fixture.h"

#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"

namespace fx_test {

using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

void FxTest::SetUp() {
    SynthTest::SetUp();
    mem.write_f64(fx_data::depth_divisor, depth_divisor);
    mem.write_f64(fx_data::param_depth_divisor, param_depth_divisor);
}

// A count_word of 0 stands for the number of sections given; another value goes into the table
// unchanged, so a test can set bits above the count.
void FxTest::build(const std::vector<Section>& sections, uint32_t length, int32_t output_rate, uint32_t count_word) {
    std::vector<uint32_t> words{count_word != 0 ? count_word : static_cast<uint32_t>(sections.size()), length};
    for (const Section& s : sections)
        for (int32_t w : {static_cast<int32_t>(s.input), static_cast<int32_t>(s.output), s.fbcoef, s.ffcoef, s.gain,
                          s.chorus_rate, s.chorus_depth, s.cutoff})
            words.push_back(static_cast<uint32_t>(w));
    mem.write_words(params, words);
    write_config({.fx_type = fx_data::configured_type, .output_rate = output_rate, .params = params});
    testbench::call_guest(rdram(), &ctx, s6::alFxNew_address, {fx, synth_test::config_record, synth_test::heap_record});
}

uint32_t FxTest::section(uint32_t i) const { return field(al_fx::delay) + i * al_delay::size; }
uint32_t FxTest::base() const { return field(al_fx::base); }

}  // namespace fx_test
