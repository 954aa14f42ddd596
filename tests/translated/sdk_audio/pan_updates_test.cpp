// The pan and full-start members of the update family, over the family's
// tests in client_updates_test.cpp.
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "velquora/sdk_audio/voice_records.h"
#include "velquora/section_006.h"

namespace client_test {
namespace {

using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

// Supplies further cases to the UpdateFamily tests: one for setting the pan and four for starting
// a voice with all its parameters. A case names the routine, its arguments, the expected update
// type and the fields to find in the queued update. The four start cases differ in the send value
// alone, so one helper builds them.
constexpr uint32_t wave_table = 0x80102040;
constexpr uint32_t pitch_0_75 = 0x3F400000;
constexpr uint32_t start_time = 1400;  // 32 samples
constexpr uint32_t volume_minus_2 = 0xFFFFFFFE;

// Each expected field is an offset, a size in bytes and a value. The volume is queued as a
// halfword, so -2 becomes 0xFFFE, and the time argument arrives as a count of 32 samples.
UpdateCase full_start(const char* name, uint32_t send, uint32_t queued_send) {
    return UpdateCase{name,
                      s6::alSynStartVoiceParams_address,
                      {wave_table, pitch_0_75, volume_minus_2, 64, send, start_time},
                      filter_param::start_voice_alt,
                      {{start_param::unity, 2, family_voice_unity},
                       {start_param::alt_pitch, 4, pitch_0_75},
                       {start_param::alt_volume, 2, 0xFFFE},
                       {start_param::alt_pan, 1, 64},
                       {start_param::alt_fx_mix, 1, queued_send},
                       {start_param::alt_samples, 4, 32},
                       {start_param::alt_wave, 4, wave_table}}};
}

}  // namespace

// Sends of 128 and 200 are both queued as 127, and 127 and 5 pass unchanged, which fixes the limit
// from both sides. A pan of 200 is queued as it is, in a full word.
INSTANTIATE_TEST_SUITE_P(
    PanAndFullStart, UpdateFamily,
    ::testing::Values(UpdateCase{"SetPan", s6::alSynSetPan_address, {200}, filter_param::set_pan,
                                 {{al_param::data, 4, 200}}},
                      full_start("StartVoiceParamsSend200Caps", 200, 127),
                      full_start("StartVoiceParamsSend128Caps", 128, 127),
                      full_start("StartVoiceParamsSend127", 127, 127),
                      full_start("StartVoiceParamsSend5", 5, 5)),
    update_case_name);

}  // namespace client_test
