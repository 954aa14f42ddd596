// Construction of the reverb and chorus effect from its parameter tables, the
// low-pass coefficients, and the run-time parameter handler's ids.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string>

#include "fx_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/sdk_audio/voice_records.h"
#include "velquora/section_006.h"

namespace {

using namespace fx_test;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;
using synth_test::heap_base;
using synth_test::heap_record;
using testbench::call_guest;

// A non-zero fill, so that a field the code cleared can be told from one it never touched.
constexpr uint32_t marker = 0xA5A5A5A5;
// 40 samples take 80 bytes, already a multiple of 16, so the line adds no padding to the heap
// sums.
constexpr uint32_t length_of_small_line = 40;

class FxNew : public FxTest {
protected:
    // Call this before the effect is built, since it overwrites whatever the heap already holds.
    void fill_heap(uint32_t bytes) {
        for (uint32_t a = heap_base; a < heap_base + bytes; a += 4) mem.write_u32(a, marker);
    }
};

TEST_F(FxNew, BuildsTheSectionsFromTheTable) {
    fill_heap(0x200);
    // The first section asks for a low-pass and no chorus, the second for a chorus and no
    // low-pass, so each optional part is seen both present and absent. The count word 0x102 must
    // give 2 sections.
    build({{8, 24, 0x12345, -4096, 0x3000, 0, 0, 0x2000}, {0, 16, 0, 0x10000, 1, 1000, 500, 0}}, 40, 32000,
          0x102 /* only the low byte counts */);

    EXPECT_EQ(field(al_filter::source), 0u);
    EXPECT_EQ(field(al_filter::handler), 0x8002D150u);
    EXPECT_EQ(field(al_filter::set_param), 0x8002D490u);
    EXPECT_EQ(field(al_filter::inp), 0u) << "inp and outp";
    EXPECT_EQ(field(al_filter::type), static_cast<uint32_t>(filter_type::fx));
    EXPECT_EQ(field(al_fx::param_hdl), 0x8002D4A8u);
    EXPECT_EQ(mem.u8(fx + al_fx::section_count), 2u);
    EXPECT_EQ(field(al_fx::length), 40u);

    // Blocks in the order they are taken, each rounded up to 16 bytes.
    const uint32_t delay = heap_base, line = heap_base + 80, lp = heap_base + 160, lp_state = heap_base + 208,
                   rs = heap_base + 224, rs_state = heap_base + 288;
    // The order follows the table: section array, delay line, then each section's extras. Section
    // 0 takes its low-pass record and state, section 1 its resampler and state. The two section
    // records fill 80 bytes and the line another 80, which puts the low-pass record at 160.
    EXPECT_EQ(field(al_fx::delay), delay);
    EXPECT_EQ(field(al_fx::base), line);
    EXPECT_EQ(field(al_fx::input), line);
    EXPECT_EQ(mem.u32(heap_record + al_heap::cur), heap_base + 320);
    for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(mem.u16(line + 2 * i), 0u) << "sample " << i;

    const uint32_t d0 = section(0);
    EXPECT_EQ(mem.u32(d0 + al_delay::input), 8u);
    EXPECT_EQ(mem.u32(d0 + al_delay::output), 24u);
    // Coefficients are stored as halfwords, so 0x12345 keeps only 0x2345.
    EXPECT_EQ(mem.s16(d0 + al_delay::fbcoef), 0x2345);
    EXPECT_EQ(mem.s16(d0 + al_delay::ffcoef), -4096);
    EXPECT_EQ(mem.s16(d0 + al_delay::gain), 0x3000);
    EXPECT_EQ(mem.u32(d0 + al_delay::rs), 0u);
    EXPECT_EQ(mem.u32(d0 + al_delay::rsinc), marker) << "no chorus state without a chorus";
    EXPECT_EQ(mem.u32(d0 + al_delay::lp), lp);
    EXPECT_EQ(mem.u32(lp + al_low_pass::fstate), lp_state);
    EXPECT_EQ(mem.s16(lp + al_low_pass::fc), 0x2000);
    // The gain is 16384 less half the cutoff: 16384 - 0x2000 / 2 = 12288.
    EXPECT_EQ(mem.s16(lp + al_low_pass::fgain), 12288);
    EXPECT_EQ(mem.s32(lp + al_low_pass::first), 1);

    const uint32_t d1 = section(1);
    EXPECT_EQ(mem.s16(d1 + al_delay::ffcoef), 0) << "the low 16 bits of 0x10000";
    EXPECT_EQ(mem.u32(d1 + al_delay::lp), 0u);
    EXPECT_EQ(mem.u32(d1 + al_delay::rs), rs);
    // The rate is in thousandths: 1000 / 1000 x 2, divided by the output rate of 32000.
    EXPECT_EQ(mem.f32(d1 + al_delay::rsinc), static_cast<float>(2.0 / 32000.0));
    EXPECT_EQ(mem.f32(d1 + al_delay::rsval), 1.0f);
    EXPECT_EQ(mem.s32(d1 + al_delay::rsdelta), 0);
    EXPECT_EQ(mem.f32(d1 + al_delay::rsgain), 8.0f) << "500 / 1000 of the 16 samples between the taps";
    EXPECT_EQ(mem.u32(rs + resampler::state), rs_state);
    EXPECT_EQ(mem.f32(rs + resampler::delta), 0.0f);
    EXPECT_EQ(mem.s32(rs + resampler::first), 1);
}

TEST_F(FxNew, ChorusTermsKeepTheirPrecisions) {
    // 13 / 1000 divided in single precision, the rest in double; the depth's
    // division and scaling in double.
    build({{0, 40, 0, 0, 0, 13, 1, 0}}, 64, 22050);
    const float increment = static_cast<float>(static_cast<double>(13.0f / 1000.0f) * 2.0 / 22050.0);
    // The check means something only if the two ways of rounding differ for these inputs. This
    // guard fails if the chosen rate and output rate stop telling them apart.
    ASSERT_NE(increment, static_cast<float>(13.0 / 1000.0 * 2.0 / 22050.0));
    EXPECT_EQ(mem.f32(section(0) + al_delay::rsinc), increment);
    const float gain = static_cast<float>(1.0 / depth_divisor * 40.0);
    // The same guard for the depth: 1 / 1000 x 40 must come out differently when it is worked in
    // single precision.
    ASSERT_NE(gain, 1.0f / static_cast<float>(depth_divisor) * 40.0f);
    EXPECT_EQ(mem.f32(section(0) + al_delay::rsgain), gain);
}

struct TypeCase {
    uint8_t type;
    uint32_t expected_length;
};

class FxTables : public FxTest, public ::testing::WithParamInterface<TypeCase> {};

// Every table has a count of 0 and its own length, so the length found in the effect names the
// table that was read. Types 1 to 5 take the listed addresses in order, type 6 takes the
// configuration's own table, and the other types tried here share the table holding 99. The build
// helper is not used because it always sets the configured type.
TEST_P(FxTables, TheEffectTypeChoosesTheTable) {
    const uint32_t tables[] = {0x8004AB60, 0x8004ABC8, 0x8004AC78, 0x8004ACA0, 0x8004AC50};
    for (uint32_t i = 0; i < 5; ++i) mem.write_words(tables[i], {0, 101 + i});
    mem.write_words(0x8004ACC8, {0, 99});
    mem.write_words(params, {0, 66});
    write_config({.fx_type = GetParam().type, .params = params});
    call_guest(rdram(), &ctx, s6::alFxNew_address, {fx, synth_test::config_record, heap_record});
    EXPECT_EQ(field(al_fx::length), GetParam().expected_length);
}

INSTANTIATE_TEST_SUITE_P(Types, FxTables,
                         ::testing::Values(TypeCase{1, 101}, TypeCase{2, 102}, TypeCase{3, 103}, TypeCase{4, 104},
                                           TypeCase{5, 105}, TypeCase{6, 66}, TypeCase{0, 99}, TypeCase{7, 99},
                                           TypeCase{255, 99}));

// Even with no table to describe it, the effect still gets its filter type, with no sections and a
// length of 0.
TEST_F(FxNew, AConfigurationWithoutItsOwnTableGetsAnEmptyEffect) {
    write_config({.fx_type = 6, .params = 0});
    call_guest(rdram(), &ctx, s6::alFxNew_address, {fx, synth_test::config_record, heap_record});
    EXPECT_EQ(mem.u8(fx + al_fx::section_count), 0u);
    EXPECT_EQ(field(al_fx::length), 0u);
    EXPECT_EQ(field(al_filter::type), static_cast<uint32_t>(filter_type::fx));
}

TEST_F(FxNew, ALineOf65536SamplesOrMoreIsClearedWhole) {
    // Just over 2^16 samples, so a clearing loop that counted in 16 bits would wrap and stop after
    // 4. The line takes 0x20008 bytes, which is why the heap is made larger than elsewhere.
    constexpr uint32_t length = 0x10004;
    // The fill reaches beyond the end of the line, so the halfword right after the last sample
    // keeps the pattern unless the clearing runs too far.
    fill_heap(2 * length + 0x40);
    mem.write_words(params, {0, length});
    write_config({.fx_type = 6, .heap_length = 0x30000, .params = params});
    call_guest(rdram(), &ctx, s6::alFxNew_address, {fx, synth_test::config_record, heap_record});
    const uint32_t line = base();
    // The samples checked are the first, the two on either side of the 16-bit boundary and the
    // last.
    for (uint32_t i : {0u, 0xFFFFu, 0x10000u, length - 1}) EXPECT_EQ(mem.u16(line + 2 * i), 0u) << "sample " << i;
    EXPECT_EQ(mem.u16(line + 2 * length), 0xA5A5u) << "the line ends where it should";
}

TEST_F(FxNew, BlocksTheHeapCannotGiveAreLeftOut) {
    // Room for the section array and the line only: the chorus and the low-pass are missing.
    std::vector<uint32_t> words{1, length_of_small_line, 8, 24, 1, 2, 3, 1000, 500, 0x2000};
    mem.write_words(params, words);
    // One section record rounds up to 48 bytes and the line takes 80, which uses up all 128. The
    // table still asks for a chorus and a low-pass, so both requests meet an empty heap.
    write_config({.fx_type = 6, .heap_length = 48 + 2 * length_of_small_line, .params = params});
    call_guest(rdram(), &ctx, s6::alFxNew_address, {fx, synth_test::config_record, heap_record});
    EXPECT_EQ(mem.u32(section(0) + al_delay::rs), 0u);
    EXPECT_EQ(mem.u32(section(0) + al_delay::lp), 0u);
    // The plain fields of the section are filled in even when its optional blocks are missing.
    EXPECT_EQ(mem.s16(section(0) + al_delay::gain), 3);

    write_config({.fx_type = 6, .heap_length = 0, .params = params});
    call_guest(rdram(), &ctx, s6::alFxNew_address, {fx, synth_test::config_record, heap_record});
    EXPECT_EQ(field(al_fx::delay), 0u);
    EXPECT_EQ(field(al_fx::base), 0u);
    // The count comes from the table and not from what was allocated, so a count of 1 does not
    // prove that a section array exists. Code that walks the sections has to check the array
    // pointer too.
    EXPECT_EQ(mem.u8(fx + al_fx::section_count), 1u);
}

struct LowPassCase {
    int16_t fc;
    int16_t fgain;
    std::array<int16_t, 8> upper;  // coefficients 8 to 15
};

class InitLowPass : public FxTest, public ::testing::WithParamInterface<LowPassCase> {};

TEST_P(InitLowPass, DerivesTheCoefficientsFromTheCutoff) {
    constexpr uint32_t lp = 0x80100C00;
    for (uint32_t o = 0; o < al_low_pass::size; o += 4) mem.write_u32(lp + o, marker);
    // The cutoff is the only input and is written after the fill; everything else in the record
    // starts as the pattern.
    mem.write_u16(lp + al_low_pass::fc, static_cast<uint16_t>(GetParam().fc));
    testbench::MemorySnapshot before(rdram());
    call_guest(rdram(), &ctx, s6::_init_lpfilter_address, {lp});
    // Only the gain, the 16 coefficients of 2 bytes each and the restart flag may change. The
    // cutoff and the state pointer must keep their values.
    EXPECT_EQ(before.describe_unexpected({{lp + al_low_pass::fgain, 2}, {lp + al_low_pass::fccoef, 32},
                                          {lp + al_low_pass::first, 4}},
                                         initial_sp),
              "");
    EXPECT_EQ(mem.s16(lp + al_low_pass::fgain), GetParam().fgain);
    EXPECT_EQ(mem.s32(lp + al_low_pass::first), 1);
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(mem.s16(lp + al_low_pass::fccoef + 2 * k), k < 8 ? 0 : GetParam().upper[k - 8]) << "coefficient " << k;
}

// With h = cutoff >> 1, the gain is 16384 - h and the upper coefficients are 16384 x (h / 16384)^k
// for k = 1 to 8. For 0x2000, h is 4096 and the ratio 1/4, which gives 4096, 1024, 256 and so on
// down to 0. The shift rounds down, so -3 gives h = -2 and a gain of 16386.
INSTANTIATE_TEST_SUITE_P(
    Cutoffs, InitLowPass,
    ::testing::Values(LowPassCase{0x2000, 12288, {4096, 1024, 256, 64, 16, 4, 1, 0}},
                      LowPassCase{0, 16384, {0, 0, 0, 0, 0, 0, 0, 0}},
                      LowPassCase{0x7FFF, 1, {16383, 16382, 16381, 16380, 16379, 16378, 16377, 16376}},
                      // Negative powers truncate toward zero, not down.
                      LowPassCase{-3, 16386, {-2, 0, 0, 0, 0, 0, 0, 0}}));

// The handler takes the address of the new value, not the value, so each test stores it here
// first.
constexpr uint32_t value_word = 0x80100F00;

struct ParamCase {
    const char* name;
    int32_t id;
    int32_t value;
    uint32_t section;
    int32_t offset;   // in the section record, or in its low-pass record
    uint32_t width;   // 0: nothing changes
    uint32_t expected;
    bool in_low_pass = false;
};

class FxParamHdl : public FxTest, public ::testing::WithParamInterface<ParamCase> {
protected:
    void SetUp() override {
        FxTest::SetUp();
        // Section 0 has neither chorus nor low-pass and section 1 has both, so an id can be tried
        // against a section that lacks the part it sets. Both have 16 samples between their taps.
        build({{8, 24, 1, 2, 3}, {0, 16, 4, 5, 6, 1000, 500, 0x2000}}, 64);
        mem.write_u32(al_globals_address, synth_test::synth_record);
        // This differs from the 32000 the effect was built with, so a chorus rate set at run time
        // shows which of the two rates was used.
        mem.write_u32(synth_test::synth_record + al_synth::output_rate, 16000);
    }
};

TEST_P(FxParamHdl, MapsTheIdToASectionAndField) {
    const ParamCase& c = GetParam();
    mem.write_u32(value_word, static_cast<uint32_t>(c.value));
    const uint32_t record = c.in_low_pass ? mem.u32(section(c.section) + al_delay::lp) : section(c.section);
    // The address is worked out before the call, from the pointers that construction left in the
    // record.
    const uint32_t at = record + static_cast<uint32_t>(c.offset);
    testbench::MemorySnapshot before(rdram());
    // The result register starts non-zero, so the 0 expected back has to be set by the handler.
    ctx.r2 = 0x5555;
    const auto r = call_guest(rdram(), &ctx, s6::alFxParamHdl_address, {fx, c.id, value_word});
    EXPECT_EQ(r.v0, 0u);
    // A new cutoff recomputes the gain and the coefficients as well, so the whole low-pass record
    // may change. A width of 0 allows no change anywhere.
    const uint32_t allowed_length = c.in_low_pass ? al_low_pass::size : c.width;
    EXPECT_EQ(before.describe_unexpected({{c.in_low_pass ? record : at, allowed_length}}, initial_sp), "");
    if (c.width != 0) {
        EXPECT_EQ(c.width == 4 ? mem.u32(at) : mem.u16(at), c.expected);
    }
}

// An id is 2 + 8 x section + field, with the fields numbered in the order of the table's words,
// from 0 for the input tap to 7 for the cutoff. Tap positions are cut down to a multiple of 8, so
// 0x47 becomes 0x40. The run-time depth is divided by 50: 100 / 50 x 16 samples = 32. Ids 0 and 1
// lie below the first section's range and act as its fields 6 and 7.
INSTANTIATE_TEST_SUITE_P(
    Ids, FxParamHdl,
    ::testing::Values(
        ParamCase{"Input", 2, 0x1234567F, 0, al_delay::input, 4, 0x12345678},
        ParamCase{"Output", 2 + 8 + 1, 0x47, 1, al_delay::output, 4, 0x40},
        ParamCase{"Fbcoef", 2 + 2, 0x18001, 0, al_delay::fbcoef, 2, 0x8001},
        ParamCase{"Ffcoef", 2 + 8 + 3, -5, 1, al_delay::ffcoef, 2, 0xFFFB},
        ParamCase{"Gain", 2 + 4, 0x7FFF, 0, al_delay::gain, 2, 0x7FFF},
        ParamCase{"ChorusRateAtTheSynthesizersRate", 2 + 8 + 5, 2000, 1, al_delay::rsinc, 4,
                  std::bit_cast<uint32_t>(static_cast<float>(2.0 * 2.0 / 16000.0))},
        ParamCase{"ChorusDepthOverItsOwnDivisor", 2 + 8 + 6, 100, 1, al_delay::rsgain, 4,
                  std::bit_cast<uint32_t>(32.0f)},
        ParamCase{"Cutoff", 2 + 8 + 7, 0x4000, 1, al_low_pass::fgain, 2, 8192, true},
        ParamCase{"CutoffWithoutLowPassChangesNothing", 2 + 7, 0x4000, 0, 0, 0, 0},
        ParamCase{"IdZeroIsSectionZerosDepth", 0, 100, 0, al_delay::rsgain, 4, std::bit_cast<uint32_t>(32.0f)},
        ParamCase{"IdOneIsSectionZerosCutoff", 1, 0x4000, 0, 0, 0, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(FxParamHdl, ACutoffOfZeroLeavesOnlyTheUnityGain) {
    mem.write_u32(value_word, 0);
    const uint32_t lp = mem.u32(section(1) + al_delay::lp);
    // Construction leaves the flag at 1, so it is cleared here to show that the handler sets it
    // again.
    mem.write_u32(lp + al_low_pass::first, 0);
    call_guest(rdram(), &ctx, s6::alFxParamHdl_address, {fx, 2 + 8 * 1 + 7, value_word});
    // In a table a cutoff of 0 means no low-pass at all, but here the record already exists and is
    // kept, with a filter that passes its input at unity gain.
    EXPECT_EQ(mem.s16(lp + al_low_pass::fc), 0);
    EXPECT_EQ(mem.s16(lp + al_low_pass::fgain), 16384);
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(mem.s16(lp + al_low_pass::fccoef + 2 * k), 0) << "coefficient " << k;
    EXPECT_EQ(mem.s32(lp + al_low_pass::first), 1) << "the filter restarts";
}

TEST_F(FxParamHdl, WithoutAValueASectionArrayOrASynthesizerNothingChanges) {
    mem.write_u32(value_word, 2000);
    testbench::MemorySnapshot before(rdram());
    call_guest(rdram(), &ctx, s6::alFxParamHdl_address, {fx, 2, 0u});
    // The chorus rate needs the synthesizer's output rate, so without a synthesizer the id must be
    // ignored.
    mem.write_u32(al_globals_address, 0);
    call_guest(rdram(), &ctx, s6::alFxParamHdl_address, {fx, 2 + 8 + 5, value_word});
    EXPECT_EQ(before.describe_unexpected({{al_globals_address, 4}}, initial_sp), "");
    // This goes last because without a section array no field can be reached, which would hide the
    // two cases before it. The test makes this write itself, so the final snapshot check allows
    // it.
    mem.write_u32(fx + al_fx::delay, 0);
    const auto r = call_guest(rdram(), &ctx, s6::alFxParamHdl_address, {fx, 2, value_word});
    EXPECT_EQ(r.v0, 0u);
    EXPECT_EQ(before.describe_unexpected({{al_globals_address, 4}, {fx + al_fx::delay, 4}}, initial_sp), "");
}

TEST_F(FxTest, FxParamSetsOnlyTheSource) {
    // Here the third argument is the value itself, stored as it stands, unlike the address that
    // alFxParamHdl reads through. Ids other than 1 must leave the source at 0.
    for (int32_t id : {0, 2, 6}) call_guest(rdram(), &ctx, s6::alFxParam_address, {fx, id, 0x80101111u});
    EXPECT_EQ(field(al_filter::source), 0u);
    const auto r = call_guest(rdram(), &ctx, s6::alFxParam_address, {fx, 1, 0x80101111u});
    EXPECT_EQ(r.v0, 0u);
    EXPECT_EQ(field(al_filter::source), 0x80101111u);
}

}  // namespace
