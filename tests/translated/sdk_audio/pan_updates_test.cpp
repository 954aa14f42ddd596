// The pan and full-start members of the update family, over the family's
// tests in client_updates_test.cpp.
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "velquora/section_006.h"

namespace client_test {
namespace {

using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

constexpr uint32_t wave_table = 0x80102040;
constexpr uint32_t pitch_0_75 = 0x3F400000;
constexpr uint32_t start_time = 1400;  // 32 samples
constexpr uint32_t volume_minus_2 = 0xFFFFFFFE;

UpdateCase full_start(const char* name, uint32_t send, uint32_t queued_send) {
    return UpdateCase{name,
                      s6::alSynStartVoiceParams_address,
                      {wave_table, pitch_0_75, volume_minus_2, 64, send, start_time},
                      filter_param::start_voice_alt,
                      {{al_start_param::unity, 2, family_voice_unity},
                       {al_start_param::pitch, 4, pitch_0_75},
                       {al_start_param::volume, 2, 0xFFFE},
                       {al_start_param::pan, 1, 64},
                       {al_start_param::fx_mix, 1, queued_send},
                       {al_start_param::samples, 4, 32},
                       {al_start_param::full_wavetable, 4, wave_table}}};
}

}  // namespace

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
