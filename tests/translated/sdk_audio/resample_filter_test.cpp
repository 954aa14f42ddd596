// The resampler: construction, parameters, the quantised ratio with its
// carried fraction, the ratio bound and the unity bypass.
#include "voice_fixture.h"

namespace voice_test {
namespace {

class Resampler : public VoiceTest {
protected:
    void SetUp() override {
        VoiceTest::SetUp();
        // The stand-in loader finds its output position at 0x140 and moves it
        // on to where the samples begin.
        use_stand_in_source([this](zephr_context* c) {
            const uint32_t inp = static_cast<uint32_t>(c->r5);
            // Read before the update below; otherwise the tests would see the moved position and
            // not the one the resampler offered.
            inp_seen = mem.s16(inp);
            mem.write_u16(inp, static_cast<uint16_t>(mem.s16(inp) + 0x10));
        });
    }

    // Writes the fields a pull reads and leaves motion and the control list alone, so a test that
    // depends on those sets them itself. Passing 0 as the source builds a resampler with no
    // loader.
    void build_resampler(float ratio, float delta, int32_t upitch, int32_t first, uint32_t source = source_address) {
        const uint32_t r = resampler_address;
        mem.write_u32(r + rec::al_filter::source, source);
        mem.write_u32(r + rec::al_filter::handler, s6::alResamplePull_address);
        mem.write_u32(r + rec::al_filter::set_param, s6::alResampleParam_address);
        mem.write_u32(r + rec::resampler::state, heap_base + 0x40);
        mem.write_f32(r + rec::resampler::ratio, ratio);
        mem.write_u32(r + rec::resampler::upitch, static_cast<uint32_t>(upitch));
        mem.write_f32(r + rec::resampler::delta, delta);
        mem.write_u32(r + rec::resampler::first, static_cast<uint32_t>(first));
    }

    int16_t inp_seen = 0;
};

TEST_F(Resampler, NewResamplerIsStoppedAtUnityRatio) {
    // Nonzero values in the list head and the fraction make the zeros expected below evidence of a
    // write.
    mem.write_u32(resampler_address + rec::resampler::ctrl_list, 0x1111);
    mem.write_f32(resampler_address + rec::resampler::delta, 3.5f);

    testbench::call_guest(rdram(), &ctx, s6::alResampleNew_address, {resampler_address, heap_address});

    const uint32_t r = resampler_address;
    EXPECT_EQ(mem.u32(r + rec::al_filter::source), 0u);
    EXPECT_EQ(mem.u32(r + rec::al_filter::handler), 0x8002EC2Cu);
    EXPECT_EQ(mem.u32(r + rec::al_filter::set_param), 0x8002EB40u);
    EXPECT_EQ(mem.u32(r + rec::al_filter::type), 1u);
    EXPECT_EQ(mem.u32(r + rec::resampler::state), heap_base);
    // The heap's current pointer has moved by 0x20, the space taken for the one state block.
    EXPECT_EQ(mem.u32(heap_address + 4), heap_base + 0x20);
    EXPECT_EQ(mem.s32(r + rec::resampler::first), 1);
    EXPECT_EQ(mem.s32(r + rec::resampler::motion), 0);
    EXPECT_EQ(mem.s32(r + rec::resampler::upitch), 0);
    EXPECT_EQ(mem.u32(r + rec::resampler::ctrl_list), 0u);
    EXPECT_EQ(mem.u32(r + rec::resampler::ctrl_tail), 0u);
    EXPECT_EQ(mem.f32(r + rec::resampler::delta), 0.0f);
    EXPECT_EQ(mem.f32(r + rec::resampler::ratio), 1.0f);
}

// The forwarded id and parameter matter only where forwarded is true; the other rows fill them
// with zeros.
struct ForwardCase {
    const char* name;
    int32_t id;
    uint32_t param;
    bool forwarded;
    int32_t forwarded_id;
    uint32_t forwarded_param;
};

class ResampleParam : public Resampler, public ::testing::WithParamInterface<ForwardCase> {};

TEST_P(ResampleParam, ActsOnItsOwnIdsAndPassesTheRestToTheLoader) {
    const ForwardCase& c = GetParam();
    build_resampler(0.5f, 0.25f, 1, 0);
    // The value 7 is neither the stopped 0 nor the started 1, so the default branch below can see
    // that motion was not written.
    mem.write_u32(resampler_address + rec::resampler::motion, 7);

    EXPECT_EQ(set_param(s6::alResampleParam_address, resampler_address, c.id, c.param), 0);

    if (c.forwarded) {
        ASSERT_EQ(source_param.calls().size(), 1u);
        EXPECT_EQ(source_param.calls()[0].a0, source_address);
        EXPECT_EQ(static_cast<int32_t>(source_param.calls()[0].a1), c.forwarded_id);
        EXPECT_EQ(source_param.calls()[0].a2, c.forwarded_param);
    } else {
        EXPECT_TRUE(source_param.calls().empty());
    }
    const uint32_t r = resampler_address;
    // Ids 4 and 9 both change the resampler and reach the loader, so these checks run in addition
    // to the forwarding ones above.
    switch (c.id) {
    case 1: EXPECT_EQ(mem.u32(r + rec::al_filter::source), c.param); break;
    case 4:
        EXPECT_EQ(mem.f32(r + rec::resampler::delta), 0.0f);
        EXPECT_EQ(mem.s32(r + rec::resampler::first), 1);
        EXPECT_EQ(mem.s32(r + rec::resampler::motion), 0);
        EXPECT_EQ(mem.s32(r + rec::resampler::upitch), 0);
        break;
    case 7: EXPECT_EQ(mem.f32(r + rec::resampler::ratio), 1.75f); break;
    case 8: EXPECT_EQ(mem.s32(r + rec::resampler::upitch), 1); break;
    case 9: EXPECT_EQ(mem.s32(r + rec::resampler::motion), 1); break;
    // Ids that are only passed on must leave the ratio and motion as they were built.
    default:
        EXPECT_EQ(mem.f32(r + rec::resampler::ratio), 0.5f);
        EXPECT_EQ(mem.s32(r + rec::resampler::motion), 7);
        break;
    }
}

// The reset and the start pass 0 on in place of the 77 and 55 they receive, while the other
// forwarded ids keep their parameter. Ids 0, -1 and 10 lie just outside the handled range of 1 to
// 9 and are still forwarded.
INSTANTIATE_TEST_SUITE_P(
    Resampler, ResampleParam,
    ::testing::Values(ForwardCase{"SetSource", 1, 0x80171000, false, 0, 0},
                      ForwardCase{"ResetPassesZeroOn", 4, 77, true, 4, 0},
                      ForwardCase{"SetPitch", 7, float_bits(1.75f), false, 0, 0},
                      ForwardCase{"UnityPitch", 8, 0, false, 0, 0},
                      ForwardCase{"StartPassesZeroOn", 9, 55, true, 9, 0},
                      ForwardCase{"AddSource", 2, 0x1234, true, 2, 0x1234},
                      ForwardCase{"AddUpdate", 3, 0x2345, true, 3, 0x2345},
                      ForwardCase{"SetWavetable", 5, wave_address, true, 5, wave_address},
                      ForwardCase{"SetDram", 6, 0x3456, true, 6, 0x3456},
                      ForwardCase{"IdAboveTheTable", 10, 0x4567, true, 10, 0x4567},
                      ForwardCase{"IdZero", 0, 0x5678, true, 0, 0x5678},
                      ForwardCase{"NegativeId", -1, 0x6789, true, -1, 0x6789}),
    CaseName());

TEST_F(Resampler, WithoutASourceNothingIsPassedOn) {
    build_resampler(0.5f, 0.0f, 0, 0, 0);
    // The order matters for the last check: id 4 stops the motion and id 9 starts it again, so 1
    // must remain at the end.
    for (int32_t id : {4, 5, 9, 12}) EXPECT_EQ(set_param(s6::alResampleParam_address, resampler_address, id, 1), 0);
    EXPECT_TRUE(source_param.calls().empty());
    EXPECT_EQ(mem.s32(resampler_address + rec::resampler::motion), 1);
}

// The first four values are the input. The pitch is the quantised ratio in steps of 1/32768, so
// 1.0 is 0x8000 and 1.25 is 0xA000.
struct RatioCase {
    const char* name;
    float ratio, delta;
    int32_t out_count;
    double max_ratio;
    int32_t in_count;
    float delta_after, ratio_after;
    uint32_t pitch;
};

class ResamplePull : public Resampler, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(ResamplePull, QuantisesTheRatioAndCarriesTheFraction) {
    const RatioCase& c = GetParam();
    // The bound lives in guest memory as a double, so each case can set its own before the pull.
    mem.write_f64(rec::game_data::max_ratio, c.max_ratio);
    build_resampler(c.ratio, c.delta, 0, 1);
    mem.write_u16(outp_address, 0x40);

    const uint32_t end = pull(s6::alResamplePull_address, resampler_address, outp_address, c.out_count, 960, command_buffer);

    ASSERT_EQ(source_pull.calls().size(), 1u);
    EXPECT_EQ(source_pull.calls()[0].a0, source_address);
    EXPECT_EQ(static_cast<int32_t>(source_pull.calls()[0].a2), c.in_count);
    EXPECT_EQ(static_cast<int32_t>(source_pull.calls()[0].a3), 960);
    // The command pointer is the fifth argument and travels on the stack. The loader must get it
    // unchanged because its commands come before the resampler's.
    EXPECT_EQ(source_pull.calls()[0].stack[0], command_buffer);
    EXPECT_EQ(inp_seen, 0x140);
    // The first word carries the input position after the loader's move, 0x140 + 0x10. The second
    // holds the output position 0x40 above the byte count, two bytes for each sample.
    const std::vector<uint32_t> words = {0x08000150, 0x00400000u | static_cast<uint32_t>(c.out_count * 2),
                                         0x05010000u | c.pitch, 0x00130040};
    EXPECT_EQ(commands_until(end), words);
    EXPECT_EQ(mem.f32(resampler_address + rec::resampler::delta), c.delta_after);
    EXPECT_EQ(mem.f32(resampler_address + rec::resampler::ratio), c.ratio_after);
    EXPECT_EQ(mem.s32(resampler_address + rec::resampler::first), 0);
    EXPECT_EQ(ctx.r29, zephr::guest_address(initial_sp));
}

// Input count and new fraction are the whole and fractional parts of delta + ratio x count. Half
// of 7 gives 3.5, so 3 samples are pulled and 0.5 is kept; with that 0.5 carried in, the sum is 4
// and nothing remains. For 0.7, 22937 x 160 / 32768 is 111.997, leaving 0.9970703125. A ratio
// above the bound becomes 1.25 and not the bound itself: 10 x 1.25 asks for 12 samples and keeps
// 0.5.
INSTANTIATE_TEST_SUITE_P(
    Resampler, ResamplePull,
    ::testing::Values(
        RatioCase{"Unchanged", 1.0f, 0.0f, 160, 1.5, 160, 0.0f, 1.0f, 0x8000},
        RatioCase{"HalfOfAnOddCount", 0.5f, 0.0f, 7, 1.5, 3, 0.5f, 0.5f, 0x4000},
        RatioCase{"HalfWithTheCarriedHalf", 0.5f, 0.5f, 7, 1.5, 4, 0.0f, 0.5f, 0x4000},
        // 0.7 x 32768 = 22937.6 keeps 22937 steps.
        RatioCase{"QuantisedToTheStep", 0.7f, 0.0f, 160, 1.5, 111, 0.9970703125f, 22937.0f / 32768.0f, 0x5999},
        RatioCase{"AtTheBoundKept", 1.5f, 0.0f, 10, 1.5, 15, 0.0f, 1.5f, 0xC000},
        RatioCase{"AboveTheBoundReplaced", 1.75f, 0.0f, 10, 1.5, 12, 0.5f, 1.25f, 0xA000},
        // A bound just below 1.5 would round to 1.5 in single precision: the
        // comparison is in double.
        RatioCase{"BoundComparedInDouble", 1.5f, 0.0f, 10, 1.499999999, 12, 0.5f, 1.25f, 0xA000}),
    CaseName());

TEST_F(Resampler, SecondPullContinuesWithoutTheInitFlag) {
    build_resampler(0.5f, 0.0f, 0, 1);
    mem.write_u16(outp_address, 0);
    pull(s6::alResamplePull_address, resampler_address, outp_address, 7, 0, command_buffer);
    // The first pull cleared the flag and kept half a sample, so this one writes 0x0500 where the
    // first wrote 0x0501 and asks for 4 samples instead of 3.
    const uint32_t end = pull(s6::alResamplePull_address, resampler_address, outp_address, 7, 7, command_buffer);
    EXPECT_EQ(commands_until(end), (std::vector<uint32_t>{0x08000150, 0x0000000E, 0x05004000, 0x00130040}));
    EXPECT_EQ(source_pull.calls()[1].a2, 4u);
}

TEST_F(Resampler, UnityPitchMovesTheLoadersSamplesUnchanged) {
    build_resampler(0.5f, 0.25f, 1, 1);
    mem.write_u16(outp_address, 0x40);

    const uint32_t end = pull(s6::alResamplePull_address, resampler_address, outp_address, 37, 0, command_buffer);

    ASSERT_EQ(source_pull.calls().size(), 1u);
    EXPECT_EQ(source_pull.calls()[0].a2, 37u);
    // The bypass copies 37 x 2 = 0x4A bytes from the loader's position straight to 0x40, with no
    // resampling command.
    EXPECT_EQ(commands_until(end), (std::vector<uint32_t>{0x0A000150, 0x0040004A}));
    EXPECT_EQ(mem.f32(resampler_address + rec::resampler::ratio), 0.5f);
    EXPECT_EQ(mem.f32(resampler_address + rec::resampler::delta), 0.25f);
    // The bypass does not consume the initial flag or the fraction, so a later resampling pull
    // would still start as the first one.
    EXPECT_EQ(mem.s32(resampler_address + rec::resampler::first), 1);
}

TEST_F(Resampler, WithoutASourceOnlyItsOwnCommandsAreWritten) {
    build_resampler(0.5f, 0.0f, 0, 1, 0);
    mem.write_u16(outp_address, 0);
    uint32_t end = pull(s6::alResamplePull_address, resampler_address, outp_address, 8, 0, command_buffer);
    // With no loader to move it, the input position stays at 0x140, and the count for 8 samples is
    // 0x10 bytes.
    EXPECT_EQ(commands_until(end), (std::vector<uint32_t>{0x08000140, 0x00000010, 0x05014000, 0x00130040}));
    // Switches the same resampler to the bypass, which must cope with a missing source as well.
    mem.write_u32(resampler_address + rec::resampler::upitch, 1);
    end = pull(s6::alResamplePull_address, resampler_address, outp_address, 8, 0, command_buffer);
    EXPECT_EQ(commands_until(end), (std::vector<uint32_t>{0x0A000140, 0x00000010}));
}

TEST_F(Resampler, AnEmptyPullDoesNotPullTheLoader) {
    build_resampler(0.5f, 0.25f, 0, 1);
    mem.write_u32(command_buffer, 0xDEADBEEF);
    EXPECT_EQ(pull(s6::alResamplePull_address, resampler_address, outp_address, 0, 0, command_buffer), command_buffer);
    EXPECT_TRUE(source_pull.calls().empty());
    EXPECT_EQ(mem.u32(command_buffer), 0xDEADBEEFu);
    // The carried fraction survives an empty pull, so it cannot disturb the position of the next
    // one.
    EXPECT_EQ(mem.f32(resampler_address + rec::resampler::delta), 0.25f);
}

}  // namespace
}  // namespace voice_test
