// The effect's commands for a chunk: the fold of the sends into the delay
// line, a section without and with low-pass and chorus, taps that wrap at
// the end of the line, and the write position's advance.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fx_fixture.h"
#include "testbench/fakes.h"
#include "velquora/sdk_audio/audio_commands.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/sdk_audio/voice_records.h"
#include "velquora/section_006.h"

namespace {

using namespace fx_test;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;
using synth_test::cmd_buffer;
using synth_test::heap_base;
using testbench::call_guest;
using testbench::RecordingFake;
using Commands = std::vector<AudioCommand>;

// Runs the translated effect routines on guest memory and compares the exact commands they write
// with lists worked out by hand. Most tests build a 40-sample delay line through make, which also
// sets the write position, then call pull, which reads back as many commands as the returned
// pointer covers. Expected streams are joined from head, the sections' own commands and tail, so a
// test spells out only its sections. No audio is computed: the checks cover addresses, byte
// counts, gains and order, plus the state left in guest records for the next chunk. The load, save
// and modulation routines are also called directly.
constexpr uint32_t aux_bus = 0x80100B00;
constexpr uint32_t aux_pull = 0x80400800;
constexpr uint32_t outp = 0x80760000;  // the output buffer's address, off the guest stack
constexpr uint32_t aux_marker = 0x5EED0000;
// With 16-sample chunks, a transfer that starts after sample 24 of this short line runs past the
// end and has to be split.
constexpr uint32_t length = 40;
constexpr int32_t n = 16;

AudioCommand setbuff(uint32_t in, uint32_t out, uint32_t bytes) { return setbuff_command(0, in, out, bytes); }
AudioCommand loadbuff(uint32_t address) { return loadbuff_command(physical(address)); }
AudioCommand savebuff(uint32_t address) { return savebuff_command(physical(address)); }
AudioCommand mixer(uint32_t gain, uint32_t in, uint32_t out) { return mixer_command(gain, in, out); }

// Keeps the parts in the order given, so one comparison covers the whole stream and an extra,
// missing or moved command fails it.
Commands join(std::initializer_list<Commands> parts) {
    Commands out;
    for (const Commands& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Call make before pull: it sets the source and the write position that pull depends on. Repeated
// pulls go on from the state the last one left in guest memory, but each writes from cmd_buffer
// again, so pull returns the commands by value.
class FxPull : public FxTest {
protected:
    // Builds the effect and hangs it under an aux bus whose pull writes one marker.
    void make(const std::vector<Section>& sections, uint32_t position) {
        // The effect has to exist before the writes below, which replace its source and its write
        // position, the latter computed from the line's base.
        build(sections, length);
        mem.write_words(aux_bus, {0, aux_pull, 0, 0, filter_type::aux_bus});
        mem.write_u32(fx + al_filter::source, aux_bus);
        mem.write_u32(fx + al_fx::input, at(position));
        pull_ = std::make_unique<RecordingFake>(aux_pull);
        // The fake puts a2, the sample count it was given, into the marker's second word, so
        // comparing the stream checks that argument too.
        synth_test::pull_appends_one_command(*pull_, [](const zephr_context* c, uint32_t) {
            return AudioCommand{aux_marker, static_cast<uint32_t>(c->r6)};
        });
    }
    // Guest address of delay-line sample i.
    uint32_t at(uint32_t i) const { return base() + 2 * i; }
    // Turns the guest pointer back into a sample index, at two bytes a sample. The result may be
    // 40, one past the last sample, because a position exactly at the end is not wrapped.
    uint32_t position() const { return (field(al_fx::input) - base()) / 2; }

    Commands pull() {
        const auto r = call_guest(rdram(), &ctx, s6::alFxPull_address, {fx, outp, n, 480, cmd_buffer});
        // The routine returns the address after its last command, and a command is two words, or 8
        // bytes.
        const uint32_t count = (r.v0_u32() - cmd_buffer) / 8;
        return commands(cmd_buffer, count);
    }
    // The commands before the sections: the aux bus, the fold, its save at `position`, the cleared output.
    Commands head(uint32_t at_position) const {
        // The fold goes out here in a single 32-byte save, so this list suits positions up to 24,
        // where 24 + 16 = 40 still ends with the line.
        return {{aux_marker, n},
                setbuff(0, 0, 32),
                mixer(0xDA83, 0x6C0, 0x6C0),
                mixer(0x5A82, 0x800, 0x6C0),
                setbuff(0, 0x6C0, 32),
                savebuff(at(at_position)),
                clearbuff_command(0x800, 32)};
    }
    // The sections add their outputs at 0x800, which head leaves cleared; this last command moves
    // the sum to 0x6C0, where the fold was made.
    static Commands tail() { return {dmemmove_command(0x800, 0x6C0, 32)}; }

    std::unique_ptr<RecordingFake> pull_;
};

// The output tap is saved once after the input is mixed into it and again at the end. The feedback
// mix between the two changes only the buffer at 0x000, so the second save stores the same
// samples. That tap starts at 4 - 24 = -20, which wraps to 20, and ends at 36, so it needs no
// split.
TEST_F(FxPull, APlainSectionSavesItsOutputTapTwice) {
    make({{8, 24, 0x2000, 0x1000, 0x3000}}, 4);
    const Commands got = pull();
    ASSERT_EQ(pull_->calls().size(), 1u);
    EXPECT_EQ(pull_->calls()[0].a0, aux_bus);
    EXPECT_EQ(pull_->calls()[0].a1, outp);
    EXPECT_EQ(pull_->calls()[0].a3, 480u);
    EXPECT_EQ(pull_->calls()[0].stack[0], cmd_buffer);
    // The input tap, 8 behind sample 4, starts at sample 36 and runs past the end.
    const Commands section = {setbuff(0x000, 0, 8), loadbuff(at(36)), setbuff(0x008, 0, 24), loadbuff(at(0)),
                              setbuff(0, 0, 32),
                              // the output tap at sample 20
                              setbuff(0x140, 0, 32), loadbuff(at(20)), setbuff(0, 0, 32),
                              mixer(0x1000, 0x000, 0x140),
                              setbuff(0, 0x140, 32), savebuff(at(20)),
                              mixer(0x2000, 0x140, 0x000),
                              setbuff(0, 0x000, 8), savebuff(at(36)), setbuff(0, 0x008, 24), savebuff(at(0)),
                              setbuff(0, 0, 32),
                              setbuff(0, 0x140, 32), savebuff(at(20)),
                              mixer(0x3000, 0x140, 0x800)};
    EXPECT_EQ(got, join({head(4), section, tail()}));
    EXPECT_EQ(position(), 20u);
}

// The zero feedback coefficient leaves out both the mix into 0x000 and the save of the input tap.
// The filter works in place on 0x140, and the single save after it puts filtered samples into the
// line.
TEST_F(FxPull, ALowPassSectionSavesItsOutputTapOnlyAfterFiltering) {
    make({{8, 24, 0, 0x1000, 0x3000, 0, 0, 0x2000}}, 4);
    const uint32_t lp = mem.u32(section(0) + al_delay::lp);
    const uint32_t lp_state = mem.u32(lp + al_low_pass::fstate);
    const Commands section = {setbuff(0x000, 0, 8), loadbuff(at(36)), setbuff(0x008, 0, 24), loadbuff(at(0)),
                              setbuff(0, 0, 32),
                              setbuff(0x140, 0, 32), loadbuff(at(20)), setbuff(0, 0, 32),
                              mixer(0x1000, 0x000, 0x140),
                              setbuff(0x140, 0x140, 32), loadadpcm_command(32, physical(lp + al_low_pass::fccoef)),
                              polef_command(1, 12288, physical(lp_state)),
                              setbuff(0, 0x140, 32), savebuff(at(20)),
                              mixer(0x3000, 0x140, 0x800)};
    EXPECT_EQ(pull(), join({head(4), section, tail()}));
    // The first pull gives the filter flag 1 and clears this field, so the next one passes 0 and
    // the filter goes on from its saved state instead of starting afresh at a chunk boundary.
    EXPECT_EQ(mem.s32(lp + al_low_pass::first), 0);
    Commands polef;
    // Only the filter command is compared for the second chunk, since the write position has moved
    // to 20 and the tap addresses with it. The top byte of the first word is the operation.
    for (const AudioCommand& c : pull())
        if (c.w0 >> 24 == audio_op::polef) polef.push_back(c);
    EXPECT_EQ(polef, Commands{polef_command(0, 12288, physical(lp_state))}) << "the filter continues";
}

TEST_F(FxPull, AChorusSectionReadsItsOutputTapThroughTheResampler) {
    make({{8, 24, 0x2000, 0x1000, 0x3000, 1000, 500, 0}}, 5);
    // A sawtooth step of 1/64 per sample and a depth of 8 samples: the tap
    // moves by 2 samples in the first chunk and by 4 in the second.
    const uint32_t d = section(0);
    // Set after the build, in place of the values it left there. All three are exact in binary, so
    // the float checks below can ask for equality.
    mem.write_f32(d + al_delay::rsinc, 1.0f / 64.0f);
    mem.write_f32(d + al_delay::rsval, 1.0f);
    mem.write_f32(d + al_delay::rsgain, 8.0f);
    const uint32_t rs = mem.u32(d + al_delay::rs);
    const uint32_t rs_state = physical(mem.u32(rs + resampler::state));
    // Loads for the resampler start on an 8-byte boundary, and its input offset skips the extra
    // samples: one gives 0x282 in the first chunk, three give 0x286 in the second. A base with
    // another alignment would change both lists.
    ASSERT_EQ(at(5) & 7, 2u) << "the fixture's alignment: the tap at sample -19 is one sample past 8 bytes";

    // Ratio 1 - 2/16: 14 samples read from sample -19 less one for alignment, wrapped to 20.
    const Commands first_chunk = {setbuff(0x000, 0, 6), loadbuff(at(37)), setbuff(0x006, 0, 26), loadbuff(at(0)),
                                  setbuff(0, 0, 32),
                                  setbuff(0x280, 0, 30), loadbuff(at(20)), setbuff(0, 0, 30),
                                  setbuff(0x282, 0x140, 32), resample_command(1, 0x7000, rs_state),
                                  mixer(0x1000, 0x000, 0x140),
                                  mixer(0x2000, 0x140, 0x000),
                                  setbuff(0, 0x000, 6), savebuff(at(37)), setbuff(0, 0x006, 26), savebuff(at(0)),
                                  setbuff(0, 0, 32),
                                  mixer(0x3000, 0x140, 0x800)};
    // The ratio 14/16 = 0.875 times 0x8000 gives 0x7000, and the load takes 14 + 1 samples, or 30
    // bytes. Unlike a plain section, this one never saves 0x140 to the line.
    EXPECT_EQ(pull(), join({head(5), first_chunk, tail()}));
    // The movements add up here: -2 now and -2 - 4 = -6 after the next chunk, whose tap therefore
    // starts 24 + 2 = 26 samples back.
    EXPECT_EQ(mem.s32(d + al_delay::rsdelta), -2);
    EXPECT_EQ(mem.f32(d + al_delay::rsval), 1.25f);
    // A movement of exactly 2 samples leaves no fraction to carry into the next chunk.
    EXPECT_EQ(mem.f32(rs + resampler::delta), 0.0f);
    EXPECT_EQ(mem.s32(rs + resampler::first), 0);
    EXPECT_EQ(position(), 21u);

    // Ratio 1 - 4/16: 12 samples from 26 behind sample 21, three back for
    // alignment, so the read starts at sample 32 and wraps after 8.
    const Commands second_chunk = {setbuff(0x000, 0, 32), loadbuff(at(13)), setbuff(0, 0, 32),
                                   setbuff(0x280, 0, 16), loadbuff(at(32)), setbuff(0x290, 0, 14), loadbuff(at(0)),
                                   setbuff(0, 0, 30),
                                   setbuff(0x286, 0x140, 32), resample_command(0, 0x6000, rs_state),
                                   mixer(0x1000, 0x000, 0x140),
                                   mixer(0x2000, 0x140, 0x000),
                                   setbuff(0, 0x000, 32), savebuff(at(13)),
                                   mixer(0x3000, 0x140, 0x800)};
    // The tap at 21 - 26 = -5 wraps to sample 35, and three back is 32. Of the 12 + 3 samples
    // needed, 8 lie before the end and 7 follow from sample 0. The ratio 0.75 times 0x8000 gives
    // 0x6000, and flag 0 continues the resampler.
    EXPECT_EQ(pull(), join({head(21), second_chunk, tail()}));
    EXPECT_EQ(mem.s32(d + al_delay::rsdelta), -6);
    EXPECT_EQ(position(), 37u);
}

// The second section's input delay of 0 equals the first one's output delay, so its input already
// lies at 0x140. Its output tap, 4 - 8 = -4 or sample 36, is loaded over 0x000 and mixed from
// there. With both coefficients zero, a section has no mixes between its taps and saves its output
// once.
TEST_F(FxPull, AnInputTapAtThePreviousOutputTapSwapsTheBuffersInsteadOfLoading) {
    make({{8, 0, 0, 0, 0x1000}, {0, 8, 0, 0, 0x2000}}, 4);
    const Commands first = {setbuff(0x000, 0, 8), loadbuff(at(36)), setbuff(0x008, 0, 24), loadbuff(at(0)),
                            setbuff(0, 0, 32),
                            setbuff(0x140, 0, 32), loadbuff(at(4)), setbuff(0, 0, 32),
                            setbuff(0, 0x140, 32), savebuff(at(4)),
                            mixer(0x1000, 0x140, 0x800)};
    // The second section's output goes to the buffer the first one read its input into.
    const Commands second = {setbuff(0x000, 0, 8), loadbuff(at(36)), setbuff(0x008, 0, 24), loadbuff(at(0)),
                             setbuff(0, 0, 32),
                             setbuff(0, 0x000, 8), savebuff(at(36)), setbuff(0, 0x008, 24), savebuff(at(0)),
                             setbuff(0, 0, 32),
                             mixer(0x2000, 0x000, 0x800)};
    EXPECT_EQ(pull(), join({head(4), first, second, tail()}));
}

TEST_F(FxPull, CalleeSavedRegistersAndTheStackPointerComeBack) {
    // Marked before the build, so that the first check covers alFxNew as well.
    mark_saved_registers();
    // Chorus and low-pass together, a second filtered section and a fold that runs past the end
    // (30 + 16 = 46) exercise several paths in one pull.
    make({{8, 24, 0x2000, 0x1000, 0x3000, 1000, 500, 0x2000}, {0, 16, 1, 1, 1, 0, 0, 0x1000}}, 30);
    expect_saved_registers("alFxNew");
    pull();
    expect_saved_registers("alFxPull");
    // The handler receives the value's address, so the value must be in guest memory before the
    // call.
    mem.write_u32(0x80100F00, 0x3000);
    call_guest(rdram(), &ctx, s6::alFxParamHdl_address, {fx, 2 + 7, 0x80100F00u});
    expect_saved_registers("alFxParamHdl");
}

struct AdvanceCase {
    uint32_t from, to;
};

class WritePosition : public FxPull, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(WritePosition, AdvancesByTheChunkAndWrapsOnlyPastTheEnd) {
    make({}, GetParam().from);
    pull();
    EXPECT_EQ(position(), GetParam().to);
}

// 24 + 16 = 40 stays at the end, while 41 wraps to 1 and 48 to 8. Wrapping at the end itself would
// turn the second case into 0.
INSTANTIATE_TEST_SUITE_P(Positions, WritePosition,
                         ::testing::Values(AdvanceCase{4, 20}, AdvanceCase{24, 40}, AdvanceCase{25, 1},
                                           AdvanceCase{32, 8}));

// With nothing mixed in after the clear, the stream is the seven commands of head and the closing
// move.
TEST_F(FxPull, WithoutSectionsTheFoldIsTheOutput) {
    make({}, 0);
    EXPECT_EQ(pull(), join({head(0), tail()}));
}

TEST_F(FxPull, AnEffectWhoseHeapRanOutWritesOnlyTheFold) {
    mem.write_words(params, {1, length, 8, 24, 1, 2, 3, 0, 0, 0});
    // The parameters ask for one section, but a heap of length 0 has no room for it or for the
    // line.
    write_config({.fx_type = 6, .heap_length = 0, .params = params});
    call_guest(rdram(), &ctx, s6::alFxNew_address, {fx, synth_test::config_record, synth_test::heap_record});
    // Without a source no bus is pulled, so no marker precedes the fold and seven commands remain.
    mem.write_u32(fx + al_filter::source, 0);
    const auto r = call_guest(rdram(), &ctx, s6::alFxPull_address, {fx, outp, n, 0, cmd_buffer});
    EXPECT_EQ(commands(cmd_buffer, 7),
              (Commands{setbuff(0, 0, 32), mixer(0xDA83, 0x6C0, 0x6C0), mixer(0x5A82, 0x800, 0x6C0),
                        setbuff(0, 0x6C0, 32), savebuff_command(0), clearbuff_command(0x800, 32),
                        dmemmove_command(0x800, 0x6C0, 32)}));
    EXPECT_EQ(r.v0_u32(), cmd_buffer + 7 * 8);
}

struct TransferCase {
    const char* name;
    int32_t position;  // samples from the line's start; negative lies before it
    Commands load, save;
};

class DelayLine : public FxPull, public ::testing::WithParamInterface<TransferCase> {
protected:
    Commands transfer(uint32_t routine) {
        make({}, 0);
        // The unsigned sum wraps modulo 2^32, so -20 gives an address 40 bytes before the base,
        // which the routine has to bring forward by one line length to sample 20.
        const uint32_t pos = base() + static_cast<uint32_t>(2 * GetParam().position);
        const auto r = call_guest(rdram(), &ctx, routine, {fx, pos, 0x140u, n, cmd_buffer});
        return commands(cmd_buffer, (r.v0_u32() - cmd_buffer) / 8);
    }
};

TEST_P(DelayLine, LoadsAndSavesWrapAtTheEnd) {
    EXPECT_EQ(transfer(s6::_loadBuffer_address), GetParam().load);
    EXPECT_EQ(transfer(s6::_saveBuffer_address), GetParam().save);
}

// The line's base is the heap's start: the effect has no sections.
constexpr uint32_t line = heap_base;
// The cases are built before any fixture exists and so cannot ask base();
// TheLineStartsAtTheHeapsStart checks that both agree.
constexpr uint32_t sample(uint32_t i) { return line + 2 * i; }

// Each load ends by setting the count back to 32 bytes; a save does so only after a split, which
// leaves a shorter count behind. From sample 30, 10 samples fit, so 20 bytes go first and 12 more
// use 0x140 + 20 = 0x154.
INSTANTIATE_TEST_SUITE_P(
    Positions, DelayLine,
    ::testing::Values(
        TransferCase{"Inside", 4,
                     {setbuff(0x140, 0, 32), loadbuff(sample(4)), setbuff(0, 0, 32)},
                     {setbuff(0, 0x140, 32), savebuff(sample(4))}},
        TransferCase{"EndingExactlyAtTheEnd", 24,
                     {setbuff(0x140, 0, 32), loadbuff(sample(24)), setbuff(0, 0, 32)},
                     {setbuff(0, 0x140, 32), savebuff(sample(24))}},
        TransferCase{"Straddling", 30,
                     {setbuff(0x140, 0, 20), loadbuff(sample(30)), setbuff(0x154, 0, 12), loadbuff(sample(0)),
                      setbuff(0, 0, 32)},
                     {setbuff(0, 0x140, 20), savebuff(sample(30)), setbuff(0, 0x154, 12), savebuff(sample(0)),
                      setbuff(0, 0, 32)}},
        TransferCase{"BeforeTheStart", -20,
                     {setbuff(0x140, 0, 32), loadbuff(sample(20)), setbuff(0, 0, 32)},
                     {setbuff(0, 0x140, 32), savebuff(sample(20))}},
        TransferCase{"BeforeTheStartAndStraddling", -4,
                     {setbuff(0x140, 0, 8), loadbuff(sample(36)), setbuff(0x148, 0, 24), loadbuff(sample(0)),
                      setbuff(0, 0, 32)},
                     {setbuff(0, 0x140, 8), savebuff(sample(36)), setbuff(0, 0x148, 24), savebuff(sample(0)),
                      setbuff(0, 0, 32)}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(FxPull, TheLineStartsAtTheHeapsStart) { make({}, 0); EXPECT_EQ(base(), line); }

struct ModCase {
    float rsval, rsinc;
    int32_t count;
    float rsgain;
    float movement, rsval_after;
};

class ModFunc : public FxTest, public ::testing::WithParamInterface<ModCase> {};

TEST_P(ModFunc, ATriangleFromTheSawtooth) {
    // A bare record with three fields set is enough here; no effect is built.
    constexpr uint32_t d = 0x80100C00;
    mem.write_f32(d + al_delay::rsval, GetParam().rsval);
    mem.write_f32(d + al_delay::rsinc, GetParam().rsinc);
    mem.write_f32(d + al_delay::rsgain, GetParam().rsgain);
    const auto r = call_guest(rdram(), &ctx, s6::_doModFunc_address, {d, GetParam().count});
    EXPECT_EQ(r.f0, GetParam().movement);
    EXPECT_EQ(mem.f32(d + al_delay::rsval), GetParam().rsval_after);
}

INSTANTIATE_TEST_SUITE_P(Steps, ModFunc,
                         ::testing::Values(ModCase{1.0f, 1.0f / 64, 16, 8.0f, 2.0f, 1.25f},
                                           ModCase{1.875f, 1.0f / 64, 16, 8.0f, 7.0f, -1.875f},   // past 2: wraps
                                           ModCase{1.75f, 1.0f / 64, 16, 3.0f, 3.0f, 2.0f},       // 2 itself stays
                                           ModCase{-1.5f, 1.0f / 64, 16, 4.0f, 1.0f, -1.25f},
                                           ModCase{-0.5f, 1.0f / 64, 32, 4.0f, -4.0f, 0.0f}));

}  // namespace
