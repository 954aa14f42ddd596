// The command words of the audio command list, each field cut to its width.
#include <gtest/gtest.h>

#include "testbench/guest_memory.h"
#include "velquora/sdk_audio/audio_commands.h"

namespace {

using namespace velquora::sdk_audio;

// A case pairs the command a builder returned with the two words it must equal. The name becomes
// the test's suffix, so it must be unique in the list and hold only letters, digits or
// underscores.
struct EncodingCase {
    const char* name;
    AudioCommand built;
    AudioCommand expected;
};

class CommandWords : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(CommandWords, MatchTheListFormat) {
    EXPECT_EQ(GetParam().built, GetParam().expected);
}

// Word zero holds the opcode in its top byte, flags in the next and a 16-bit field below, or one
// 24-bit field for commands without flags. Setvol shows the cuts: 0x17FFF loses its high bit and
// gives 0x09027FFF, while 3 and 0x1ABCD pack into 0x0003ABCD. Full-word fields, such as the
// Loadbuff address 0x80123458, pass whole.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandWords,
    ::testing::Values(
        EncodingCase{"AdpcmLoop", adpcm_command(audio_flag::init | audio_flag::loop, 0x00123450), {0x01030000, 0x00123450}},
        EncodingCase{"ClearbuffAddressCutTo24Bits", clearbuff_command(0x12000440, 0x10002), {0x02000440, 0x10002}},
        EncodingCase{"EnvmixerInitAux", envmixer_command(audio_flag::init | audio_flag::aux, 0x00200000), {0x03090000, 0x00200000}},
        EncodingCase{"Loadbuff", loadbuff_command(0x80123458), {0x04000000, 0x80123458}},
        EncodingCase{"ResamplePitchCutTo16Bits", resample_command(0x101, 0x1C000, 0x00300000), {0x0501C000, 0x00300000}},
        EncodingCase{"Savebuff", savebuff_command(0x80150000), {0x06000000, 0x80150000}},
        EncodingCase{"Segment", segment_command(), {0x07000000, 0}},
        EncodingCase{"SetbuffAux", setbuff_command(audio_flag::aux, 0x580, 0x6C0, 0x800), {0x08080580, 0x06C00800}},
        EncodingCase{"SetbuffCountCutTo16Bits", setbuff_command(0, 0, 0, 0x10280), {0x08000000, 0x00000280}},
        EncodingCase{"SetvolLeftRate", setvol_command(audio_flag::left | audio_flag::rate, 0x17FFF, 3, 0x1ABCD),
                     {0x09027FFF, 0x0003ABCD}},
        EncodingCase{"DmemmoveFromCutTo24Bits", dmemmove_command(0xFF000140, 0x000, 0x140), {0x0A000140, 0x00000140}},
        EncodingCase{"LoadadpcmCount", loadadpcm_command(0x1000080, 0x00400000), {0x0B000080, 0x00400000}},
        EncodingCase{"MixerGain", mixer_command(0xDA83, 0x6C0, 0x6C0), {0x0C00DA83, 0x06C006C0}},
        EncodingCase{"Interleave", interleave_command(0x440, 0x580), {0x0D000000, 0x04400580}},
        EncodingCase{"Polef", polef_command(audio_flag::init, 0x4000, 0x00500000), {0x0E014000, 0x00500000}},
        EncodingCase{"Setloop", setloop_command(0x00600000), {0x0F000000, 0x00600000}}),
    [](const ::testing::TestParamInfo<EncodingCase>& param_info) { return std::string(param_info.param.name); });

TEST(CommandWriting, WordZeroComesFirstInGuestMemory) {
    testbench::GuestMemory mem;
    const gpr next = write_command(mem.rdram(), zephr::guest_address(0x80100000), {0x07000000, 0x12345678});
    // The returned cursor stands one command, eight bytes, further on. The low half is checked
    // first and then the whole register, so a result whose upper bits differ from the form
    // guest_address gives still fails.
    EXPECT_EQ(static_cast<uint32_t>(next), 0x80100008u);
    EXPECT_EQ(next, zephr::guest_address(0x80100008));
    EXPECT_EQ(mem.bytes(0x80100000, 8), (std::vector<uint8_t>{0x07, 0, 0, 0, 0x12, 0x34, 0x56, 0x78}));
}

}  // namespace
