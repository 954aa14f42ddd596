// alAudioFrame: the client calls due inside a frame, the command list of a
// frame split into chunks of at most 160 samples, the clock, and the voices
// collected at the end of the frame.
#include <gtest/gtest.h>

#include <string>

#include "synth_fixture.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"

namespace {

using namespace synth_test;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;
using testbench::call_guest;
using testbench::RecordingFake;

constexpr uint32_t player_a = 0x80100400;
constexpr uint32_t player_b = 0x80100440;
constexpr uint32_t handler_a = 0x80400000;
constexpr uint32_t handler_b = 0x80400100;
// A nonzero filler, so a word the frame left alone can be told from a zero it wrote.
constexpr uint32_t sentinel = 0xCAFEF00D;

// Runs alAudioFrame over a buffer filled with the sentinel. The library is not started here,
// because the tests choose their own configurations and one of them needs it stopped.
class AudioFrame : public SynthTest {
protected:
    void SetUp() override {
        SynthTest::SetUp();
        // 64 words hold 32 commands, more than the 28 of the longest list compared below.
        for (uint32_t i = 0; i < 64; ++i) mem.write_u32(cmd_buffer + 4 * i, sentinel);
        mem.write_u32(cmd_len_word, sentinel);
    }
    testbench::CallResult frame(int32_t samples) {
        return call_guest(rdram(), &ctx, s6::alAudioFrame_address, {cmd_buffer, cmd_len_word, output_buffer, samples});
    }
    int32_t cur_samples() const { return static_cast<int32_t>(synth_field(al_synth::cur_samples)); }
};

// The words of one chunk of n samples without voices and without an effect.
std::vector<AudioCommand> empty_chunk(uint32_t n, uint32_t output) {
    // Sizes are in bytes: n * 2 for one channel of n 16-bit samples, n * 4 for both channels. With
    // n = 160 that is 320 and 640. Only the last command uses the output address.
    return {{0x07000000, 0},          {0x02000440, n * 2},      {0x02000580, n * 2},      {0x020006C0, n * 2},
            {0x02000800, n * 2},      {0x08000000, n * 2},      {0x0C007FFF, 0x06C00440}, {0x0C007FFF, 0x08000580},
            {0x08000000, n * 2},      {0x0D000000, 0x04400580}, {0x08000000, n * 4},      {0x06000000, output}};
}

TEST_F(AudioFrame, WithoutClientsNothingHappens) {
    start_synth({.max_pvoices = 1, .max_updates = 1});
    const uint32_t voice = synth_field(al_synth::p_free_list);
    // Puts a voice on the lame list, so that a collection would show up as a change. The snapshot
    // follows this call, or the call's own writes would count as unexpected.
    call_guest(rdram(), &ctx, s6::_freePVoice_address, {synth_record, voice});
    testbench::MemorySnapshot before(rdram());
    const auto r = frame(184);
    EXPECT_EQ(r.v0_u32(), cmd_buffer);
    EXPECT_EQ(mem.u32(cmd_len_word), 0u);
    EXPECT_EQ(before.describe_unexpected({{cmd_len_word, 4}}, initial_sp), "") << "no clock, no commands, no collection";
    EXPECT_EQ(synth_field(al_synth::p_lame_list), voice);
}

TEST_F(AudioFrame, AFrameOf192SamplesIsAChunkOf160AndOneOf32) {
    // One voice that does not play: its mixer writes nothing.
    start_synth({.max_pvoices = 1, .max_updates = 2});
    RecordingFake client(handler_a);
    // 1000000 microseconds at 32000 samples a second is 32000 samples, far past this frame, so the
    // client runs once.
    client.script_returns({}, 1000000);  // next call a second later
    add_player(player_a, handler_a, 0);

    const auto r = frame(192);
    std::vector<AudioCommand> expected = empty_chunk(160, output_buffer);
    // The second chunk's output starts 640 bytes on: 160 samples of two channels at 2 bytes each.
    const auto second = empty_chunk(32, output_buffer + 640);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(commands(cmd_buffer, 24), expected);
    EXPECT_EQ(mem.u32(cmd_buffer + 24 * 8), sentinel);
    EXPECT_EQ(r.v0_u32(), cmd_buffer + 24 * 8);
    EXPECT_EQ(mem.u32(cmd_len_word), 24u);
    EXPECT_EQ(cur_samples(), 192);
    ASSERT_EQ(client.calls().size(), 1u);
    EXPECT_EQ(client.calls()[0].a0, player_a);
    EXPECT_EQ(mem.s32(player_a + al_player::samples_left), 32000);
    // The save filter keeps the start of the last chunk, not the end of the frame's output.
    EXPECT_EQ(mem.u32(synth_field(al_synth::output_filter) + al_save::dramout), output_buffer + 640);
}

// The frame covers samples 160 up to 344. The client is due at 200, and its stamp is rounded down
// to a multiple of 16, giving 192. The due time itself is not rounded: 200 + 160 = 360, which lies
// past 344, so there is no second call.
TEST_F(AudioFrame, AClientDue40SamplesInIsCalledFirstStampedAt32) {
    start_synth({.max_pvoices = 0});
    mem.write_u32(synth_record + al_synth::cur_samples, 160);
    RecordingFake client(handler_a);
    client.script_returns({}, 5000);  // 160 samples later
    int32_t stamped = -1;
    uint32_t first_command_word = 0;
    // The stamp has to be read during the call, because the frame moves it on once the handler
    // returns.
    client.on_call([&](uint8_t*, zephr_context*) {
        stamped = static_cast<int32_t>(synth_field(al_synth::param_samples));
        first_command_word = mem.u32(cmd_buffer);
    });
    add_player(player_a, handler_a, 200);

    frame(184);
    ASSERT_EQ(client.calls().size(), 1u);
    EXPECT_EQ(stamped, 192);
    EXPECT_EQ(first_command_word, sentinel) << "clients run before any command is written";
    EXPECT_EQ(mem.s32(player_a + al_player::samples_left), 360);
    // After the last call the field already holds the stamp of the next client due: 360 rounded
    // down to 352.
    EXPECT_EQ(static_cast<int32_t>(synth_field(al_synth::param_samples)), 352);
    EXPECT_EQ(cur_samples(), 344);
}

TEST_F(AudioFrame, ClientsAreCalledInTimeOrderTheHeadFirstOnATie) {
    start_synth({.max_pvoices = 0});
    RecordingFake a(handler_a);
    RecordingFake b(handler_b);
    a.script_returns({}, 1250);  // every 40 samples
    b.script_returns({}, 2000);  // every 64 samples
    std::vector<std::string> order;
    a.on_call([&](uint8_t*, zephr_context*) {
        order.push_back("A@" + std::to_string(synth_field(al_synth::param_samples)));
    });
    b.on_call([&](uint8_t*, zephr_context*) {
        order.push_back("B@" + std::to_string(synth_field(al_synth::param_samples)));
    });
    // Each player goes in at the head, so adding B first leaves A in front and decides the tie at
    // sample 0.
    add_player(player_b, handler_b, 0);
    add_player(player_a, handler_a, 0);  // the head

    frame(160);
    // A falls due at 0, 40, 80 and 120, B at 0, 64 and 128. Stamps are rounded down, so 40 shows
    // as 32 and 120 as 112, while the due times keep their exact periods. A's next time, 160,
    // equals the end of the frame and is left for the next one.
    EXPECT_EQ(order, (std::vector<std::string>{"A@0", "B@0", "A@32", "B@64", "A@80", "A@112", "B@128"}));
    EXPECT_EQ(mem.s32(player_a + al_player::samples_left), 160);
    EXPECT_EQ(mem.s32(player_b + al_player::samples_left), 192);
    EXPECT_EQ(static_cast<int32_t>(synth_field(al_synth::param_samples)), 160);
}

TEST_F(AudioFrame, AnEmptyFrameStillCallsLateClientsAndCollectsVoices) {
    start_synth({.max_pvoices = 1});
    mem.write_u32(synth_record + al_synth::cur_samples, 320);
    const uint32_t voice = synth_field(al_synth::p_free_list);
    call_guest(rdram(), &ctx, s6::_freePVoice_address, {synth_record, voice});
    RecordingFake late(handler_a);
    RecordingFake on_time(handler_b);
    late.script_returns({}, 1000000);
    add_player(player_b, handler_b, 320);
    add_player(player_a, handler_a, 300);

    // With the clock at 320 and no samples, the frame ends at 320. A client due at 300 is below
    // that and gets its call; one due at exactly 320 does not.
    const auto r = frame(0);
    EXPECT_EQ(late.calls().size(), 1u);
    EXPECT_TRUE(on_time.calls().empty());
    EXPECT_EQ(r.v0_u32(), cmd_buffer);
    EXPECT_EQ(mem.u32(cmd_len_word), 0u);
    EXPECT_EQ(mem.u32(cmd_buffer), sentinel);
    EXPECT_EQ(cur_samples(), 320);
    EXPECT_EQ(synth_field(al_synth::p_lame_list), 0u);
    EXPECT_EQ(synth_field(al_synth::p_free_list), voice);
}

TEST_F(AudioFrame, EachVoicePullsInArrayOrderIntoTheAuxBus) {
    start_synth({.max_pvoices = 2, .max_updates = 2});
    RecordingFake client(handler_a);
    client.script_returns({}, 1000000);
    add_player(player_a, handler_a, 0);
    // Each voice's mixer appends one marker command: its voice index and the sample offset.
    RecordingFake envmixer_pull(s6::alEnvmixerPull_address);
    const uint32_t voices = synth_field(al_synth::p_free_list) - pvoice::size;  // the free list starts at the last voice
    envmixer_pull.on_call([&](uint8_t* rdram_base, zephr_context* c) {
        const uint32_t cmd = zephr::load_u32(rdram_base, static_cast<uint32_t>(c->r29) + 0x10);
        // a0 points at the envmixer inside the voice record. Taking off that field's offset and
        // the array start leaves a multiple of the record size, which the division turns into the
        // voice index.
        const uint32_t index = (static_cast<uint32_t>(c->r4) - pvoice::envmixer - voices) / pvoice::size;
        zephr::store_u32(rdram_base, cmd, 0xF0000000u | index);
        zephr::store_u32(rdram_base, cmd + 4, static_cast<uint32_t>(c->r7));
        c->r2 = zephr::guest_address(cmd + 8);
    });

    frame(192);
    // The list of empty_chunk with the two voice markers after its fifth command, so 14 commands a
    // chunk and 28 for the frame.
    const auto chunk = [](uint32_t n, uint32_t offset, uint32_t output) {
        std::vector<AudioCommand> c = {{0x07000000, 0},   {0x02000440, n * 2}, {0x02000580, n * 2},
                                       {0x020006C0, n * 2}, {0x02000800, n * 2}, {0xF0000000, offset},
                                       {0xF0000001, offset}, {0x08000000, n * 2}, {0x0C007FFF, 0x06C00440},
                                       {0x0C007FFF, 0x08000580}, {0x08000000, n * 2}, {0x0D000000, 0x04400580},
                                       {0x08000000, n * 4}, {0x06000000, output}};
        return c;
    };
    std::vector<AudioCommand> expected = chunk(160, 0, output_buffer);
    const auto second = chunk(32, 160, output_buffer + 640);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(commands(cmd_buffer, 28), expected);
    EXPECT_EQ(mem.u32(cmd_len_word), 28u);

    ASSERT_EQ(envmixer_pull.calls().size(), 4u);
    const uint32_t outp = envmixer_pull.calls()[0].a1;
    EXPECT_LT(outp, initial_sp) << "the output position lives in alAudioFrame's guest frame";
    EXPECT_GE(outp, initial_sp - 0x100);
    // Both voices are pulled for the first chunk before either is pulled for the second, so i % 2
    // below gives the voice.
    const uint32_t counts[] = {160, 160, 32, 32};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(envmixer_pull.calls()[i].a0, voices + static_cast<uint32_t>(i % 2) * pvoice::size + pvoice::envmixer);
        EXPECT_EQ(envmixer_pull.calls()[i].a1, outp);
        EXPECT_EQ(envmixer_pull.calls()[i].a2, counts[i]);
    }
    // Five opening commands and voice 0's marker come first, which puts voice 1 at command index
    // 6.
    EXPECT_EQ(envmixer_pull.calls()[1].stack[0], cmd_buffer + 6 * 8) << "each source continues after the previous one";
}

TEST_F(AudioFrame, CalleeSavedRegistersAndTheStackPointerComeBack) {
    // write_config makes a guest call of its own, so the marks are set after it and alInit is
    // called directly instead of through start_synth.
    write_config({.max_pvoices = 2, .max_updates = 2});
    mark_saved_registers();
    call_guest(rdram(), &ctx, s6::alInit_address, {synth_record, config_record});
    expect_saved_registers("alInit");
    RecordingFake client(handler_a);
    client.script_returns({}, 1000);
    add_player(player_a, handler_a, 0);
    mark_saved_registers();
    frame(528);
    expect_saved_registers("alAudioFrame");
    // 1000 microseconds are 32 samples, so the calls fall at 0, 32 and so on up to 512: 512 / 32 +
    // 1 = 17.
    EXPECT_EQ(client.calls().size(), 17u) << "every 32 samples of 528";
    mark_saved_registers();
    call_guest(rdram(), &ctx, s6::alClose_address, {synth_record});
    expect_saved_registers("alClose");
}

TEST_F(AudioFrame, WithTheLibraryStoppedTheFrameIsEmpty) {
    const auto r = frame(160);
    EXPECT_EQ(r.v0_u32(), cmd_buffer);
    EXPECT_EQ(mem.u32(cmd_len_word), 0u);
    EXPECT_EQ(mem.u32(cmd_buffer), sentinel);
}

TEST_F(AudioFrame, AGraphWithoutBlocksWritesOnlyTheSegments) {
    // With a zero-length heap there is no output filter to pull. Each chunk still gets its opening
    // command, and the clock still advances by the full 192 samples.
    start_synth({.max_pvoices = 2, .max_updates = 2, .heap_length = 0});
    RecordingFake client(handler_a);
    client.script_returns({}, 1000000);
    add_player(player_a, handler_a, 0);
    const auto r = frame(192);
    EXPECT_EQ(commands(cmd_buffer, 2), (std::vector<AudioCommand>{{0x07000000, 0}, {0x07000000, 0}}));
    EXPECT_EQ(r.v0_u32(), cmd_buffer + 16);
    EXPECT_EQ(mem.u32(cmd_len_word), 2u);
    EXPECT_EQ(cur_samples(), 192);
}

}  // namespace
