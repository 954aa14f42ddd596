// The envelope mixer: construction, parameters, and the pull that applies
// queued updates at their sample times.
#include "voice_fixture.h"

namespace voice_test {
namespace {

// Appears in the expected ENVMIXER commands as the physical address 0x00130060.
constexpr uint32_t mixer_state = heap_base + 0x60;

// One call the mixer made to its source. inp is copied out of guest memory during the call,
// because the mixer moves it on afterwards.
struct SourcePull {
    int16_t inp;  // the mixer's input position when pulled
    int32_t count, offset;
};

class EnvMixer : public VoiceTest {
protected:
    void SetUp() override {
        // The base set-up runs first because the lines below use its guest memory and its source
        // hook.
        VoiceTest::SetUp();
        // A stand-in resampler that writes nothing.
        use_stand_in_source([this](zephr_context* c) {
            // Register a1 holds the address of the input position, so it is read through memory,
            // while a2 and a3 carry the count and the sample offset themselves.
            pulls.push_back({mem.s16(static_cast<uint32_t>(c->r5)), static_cast<int32_t>(c->r6),
                             static_cast<int32_t>(c->r7)});
        });
        build_mixer();
    }

    // A playing mixer between ramps: volume 8000 at pan 0, unit rates.
    void build_mixer() {
        // Written field by field and not through alEnvmixerNew, so the tests start from a playing
        // state that does not depend on the constructor. The first flag stays 0 from the clearing
        // loop, so a chunk without updates sends no volume commands.
        const uint32_t e = envmixer_address;
        for (uint32_t i = 0; i < 76; i += 4) mem.write_u32(e + i, 0);
        mem.write_u32(e + rec::al_filter::source, source_address);
        mem.write_u32(e + rec::al_filter::handler, s6::alEnvmixerPull_address);
        mem.write_u32(e + rec::al_filter::set_param, s6::alEnvmixerParam_address);
        mem.write_u32(e + rec::envmixer::state, mixer_state);
        mem.write_u32(e + rec::envmixer::motion, 1);
        set16(rec::envmixer::volume, 8000);
        set16(rec::envmixer::cvol_l, 9000);
        set16(rec::envmixer::cvol_r, 1000);
        set16(rec::envmixer::lratm, 1);
        set16(rec::envmixer::rratm, 1);
        set16(rec::envmixer::dryamt, 0x1000);
        set16(rec::envmixer::wetamt, 0x0200);
        mem.write_u32(e + rec::envmixer::seg_end, 1000);
    }
    // Cuts the value to 16 bits, so the same helper serves the signed volumes and the unsigned
    // rate fractions.
    void set16(int32_t field, int32_t value) {
        mem.write_u16(envmixer_address + static_cast<uint32_t>(field), static_cast<uint16_t>(value));
    }
    int16_t get16(int32_t field) const { return mem.s16(envmixer_address + static_cast<uint32_t>(field)); }
    int32_t get32(int32_t field) const { return mem.s32(envmixer_address + static_cast<uint32_t>(field)); }
    // Parameter id 3 appends an update record to the mixer's control list.
    void queue(uint32_t record) { set_param(s6::alEnvmixerParam_address, envmixer_address, 3, record); }
    uint32_t pull_chunk(int32_t count, int32_t offset) {
        // The mixer does not read its output-position argument.
        return pull(s6::alEnvmixerPull_address, envmixer_address, 0, count, offset, command_buffer);
    }
    std::vector<SourcePull> pulls;
};

// Lets whole vectors of pulls be compared. It and PrintTo stand in SourcePull's own namespace
// because googletest finds both by argument-dependent lookup.
bool operator==(const SourcePull& a, const SourcePull& b) {
    return a.inp == b.inp && a.count == b.count && a.offset == b.offset;
}
void PrintTo(const SourcePull& p, std::ostream* os) { *os << "{inp " << p.inp << ", " << p.count << ", " << p.offset << "}"; }

TEST_F(EnvMixer, NewMixerIsStoppedAtUnitVolume) {
    // The fill pattern proves that fields expected to be 0 or 1 were really written, and it shows
    // which ones the constructor leaves alone: the two right-hand rate fields at the end still
    // hold 0xA5A5.
    for (uint32_t i = 0; i < 76; i += 4) mem.write_u32(envmixer_address + i, 0xA5A5A5A5);

    testbench::call_guest(rdram(), &ctx, s6::alEnvmixerNew_address, {envmixer_address, heap_address});

    EXPECT_EQ(mem.u32(envmixer_address + rec::al_filter::source), 0u);
    EXPECT_EQ(mem.u32(envmixer_address + rec::al_filter::handler), 0x8002DEC0u);
    EXPECT_EQ(mem.u32(envmixer_address + rec::al_filter::set_param), 0x8002E3C8u);
    EXPECT_EQ(mem.u32(envmixer_address + rec::al_filter::type), 4u);
    EXPECT_EQ(mem.u32(envmixer_address + rec::envmixer::state), heap_base);
    // The heap cursor has moved by 0x50 bytes, the size of the state block the mixer has just
    // taken.
    EXPECT_EQ(mem.u32(heap_address + 4), heap_base + 0x50);
    EXPECT_EQ(get32(rec::envmixer::first), 1);
    EXPECT_EQ(get32(rec::envmixer::motion), 0);
    for (int32_t f : {rec::envmixer::volume, rec::envmixer::ltgt, rec::envmixer::rtgt, rec::envmixer::cvol_l,
                      rec::envmixer::cvol_r, rec::envmixer::lratm})
        EXPECT_EQ(get16(f), 1) << f;
    for (int32_t f : {rec::envmixer::dryamt, rec::envmixer::wetamt, rec::envmixer::lratl, rec::envmixer::pan})
        EXPECT_EQ(get16(f), 0) << f;
    for (int32_t f : {rec::envmixer::delta, rec::envmixer::seg_end, rec::envmixer::ctrl_list, rec::envmixer::ctrl_tail,
                      rec::envmixer::sources})
        EXPECT_EQ(get32(f), 0) << f;
    EXPECT_EQ(mem.u16(envmixer_address + rec::envmixer::rratl), 0xA5A5);
    EXPECT_EQ(mem.u16(envmixer_address + rec::envmixer::rratm), 0xA5A5);
}

TEST_F(EnvMixer, UpdatesQueueInArrivalOrder) {
    // The sample times 500, 100 and 300 are out of order on purpose: the list is linked through
    // word 0 of each record as they arrive and is not sorted by time.
    const uint32_t a = build_update(0, 500, 11), b = build_update(1, 100, 12), c = build_update(2, 300, 16);
    for (uint32_t r : {a, b, c}) queue(r);
    EXPECT_EQ(mem.u32(envmixer_address + rec::envmixer::ctrl_list), a);
    EXPECT_EQ(mem.u32(envmixer_address + rec::envmixer::ctrl_tail), c);
    EXPECT_EQ(mem.u32(a), b);
    EXPECT_EQ(mem.u32(b), c);
    EXPECT_EQ(mem.u32(c), 0u);
}

// forwarded tells whether the source must receive the same id and parameter. Reset and start are
// acted on and also forwarded, so the two outcomes do not exclude each other.
struct MixerParamCase {
    const char* name;
    int32_t id;
    uint32_t param;
    bool forwarded;
};

class EnvMixerParam : public EnvMixer, public ::testing::WithParamInterface<MixerParamCase> {};

TEST_P(EnvMixerParam, ActsOnItsOwnIdsAndPassesTheRestOn) {
    const MixerParamCase& c = GetParam();
    // Neither reset, which writes 0, nor start, which writes 1, can produce 5, so a 5 afterwards
    // shows that the id left motion alone.
    mem.write_u32(envmixer_address + rec::envmixer::motion, 5);

    EXPECT_EQ(set_param(s6::alEnvmixerParam_address, envmixer_address, c.id, c.param), 0);

    if (c.forwarded) {
        EXPECT_EQ(params_passed_on(), (std::vector<std::pair<int32_t, uint32_t>>{{c.id, c.param}}));
    } else {
        EXPECT_TRUE(source_param.calls().empty());
    }
    switch (c.id) {
    case 1: EXPECT_EQ(mem.u32(envmixer_address + rec::al_filter::source), c.param); break;
    case 4:
        EXPECT_EQ(get32(rec::envmixer::first), 1);
        EXPECT_EQ(get32(rec::envmixer::motion), 0);
        EXPECT_EQ(get16(rec::envmixer::volume), 1);
        break;
    case 9: EXPECT_EQ(get32(rec::envmixer::motion), 1); break;
    default:
        EXPECT_EQ(get32(rec::envmixer::motion), 5);
        EXPECT_EQ(get16(rec::envmixer::volume), 8000);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Mixer, EnvMixerParam,
                         ::testing::Values(MixerParamCase{"SetSource", 1, 0x80171000, false},
                                           MixerParamCase{"ResetPassesItsParameterOn", 4, 77, true},
                                           MixerParamCase{"StartPassesItsParameterOn", 9, 55, true},
                                           MixerParamCase{"SetWavetable", 5, wave_address, true},
                                           MixerParamCase{"SetPitch", 7, 0x3F000000, true},
                                           MixerParamCase{"UnityPitch", 8, 0, true},
                                           MixerParamCase{"HighId", 40, 0x1234, true}),
                         CaseName());

TEST_F(EnvMixer, AVolumeUpdateSplitsTheChunkAtItsSample) {
    // The chunk covers samples 960 to 1120, so an update at 1000 splits it into 40 and 120
    // samples. The volume is squared on arrival: 0x4000 x 0x4000 >> 15 = 8192.
    const uint32_t update = build_update(0, 960 + 40, 11, {0x4000, 0});
    queue(update);

    const uint32_t end = pull_chunk(160, 960);

    // Buffer positions and counts are in bytes, two per sample: the second part starts 0x50
    // further on in each buffer and is 0xF0 long. With a ramp length of 0 the left side falls from
    // 9000 to 8000 at rate 0, and the right side rises from 1000 to 1650 at the largest rate.
    const std::vector<uint32_t> words = {
        0x08000000, 0x04400050,  // 40 samples before the update
        0x08080580, 0x06C00800,
        0x03080000, 0x00130060,
        0x08000050, 0x049000F0,  // 120 after it, 80 bytes on
        0x080805D0, 0x07100850,
        0x09062328, 0x00000000,  // the ramp starts where the voice stood
        0x090403E8, 0x00000000,
        0x09021F40, 0x00000000,  // new targets 8000 and 1650, reached at once
        0x09000672, 0x7FFFFFFF,
        0x09081000, 0x00000200,
        0x03090000, 0x00130060,
    };
    EXPECT_EQ(commands_until(end), words);
    // The input position moves on by 80 bytes, but both pulls get the chunk's own sample offset,
    // 960.
    EXPECT_EQ(pulls, (std::vector<SourcePull>{{0, 40, 960}, {80, 120, 960}}));
    EXPECT_EQ(get16(rec::envmixer::volume), 8192);
    EXPECT_EQ(get32(rec::envmixer::seg_end), 0);
    EXPECT_EQ(get32(rec::envmixer::delta), 0);  // held at the ramp's end
    EXPECT_EQ(get32(rec::envmixer::first), 0);
    EXPECT_EQ(mem.u32(envmixer_address + rec::envmixer::ctrl_list), 0u);
    EXPECT_EQ(mem.u32(envmixer_address + rec::envmixer::ctrl_tail), 0u);
    // The used record is back in the free pool.
    EXPECT_EQ(param_pool(), std::vector<uint32_t>{update});
    // The guest stack pointer is where it was before the pull.
    EXPECT_EQ(ctx.r29, zephr::guest_address(initial_sp));
}

// The first columns are the update and the mixer's state before the pull, the rest the state after
// it. A rate is a whole part (lratm, rratm) and a fraction in 65536ths (lratl, rratl), so 1 with
// 0x8000 means 1.5.
struct SettleCase {
    const char* name;
    int16_t type;
    uint32_t data, moredata;
    int32_t delta, seg_end;
    int16_t volume, pan, lratm;
    uint16_t lratl;
    int16_t rratm;
    uint16_t rratl;
    // after
    int16_t cvol_l, cvol_r, volume_after, pan_after, dry, wet;
    int32_t delta_after, seg_end_after;
};

// Before an update changes volume, pan or send, the mixer must work out where the running ramp has
// got to, since the next ramp starts from there.
class EnvMixerSettle : public EnvMixer, public ::testing::WithParamInterface<SettleCase> {};

// The update falls on the chunk's last sample, so nothing is pulled after it.
TEST_P(EnvMixerSettle, VolumePanAndSendUpdatesSettleTheRampFirst) {
    const SettleCase& c = GetParam();
    mem.write_u32(envmixer_address + rec::envmixer::delta, static_cast<uint32_t>(c.delta));
    mem.write_u32(envmixer_address + rec::envmixer::seg_end, static_cast<uint32_t>(c.seg_end));
    set16(rec::envmixer::volume, c.volume);
    set16(rec::envmixer::pan, c.pan);
    set16(rec::envmixer::cvol_l, 1000);
    set16(rec::envmixer::cvol_r, 1000);
    set16(rec::envmixer::lratm, c.lratm);
    set16(rec::envmixer::lratl, static_cast<int16_t>(c.lratl));
    set16(rec::envmixer::rratm, c.rratm);
    set16(rec::envmixer::rratl, static_cast<int16_t>(c.rratl));
    queue(build_update(0, 16, c.type, {c.data, c.moredata}));

    // An update at offset + count still belongs to this chunk. It is applied after the one pull,
    // so the settled state can be read before another sub-chunk uses it.
    pull_chunk(16, 0);

    EXPECT_EQ(pulls.size(), 1u);
    EXPECT_EQ(get16(rec::envmixer::cvol_l), c.cvol_l);
    EXPECT_EQ(get16(rec::envmixer::cvol_r), c.cvol_r);
    EXPECT_EQ(get16(rec::envmixer::volume), c.volume_after);
    EXPECT_EQ(get16(rec::envmixer::pan), c.pan_after);
    EXPECT_EQ(get16(rec::envmixer::dryamt), c.dry);
    EXPECT_EQ(get16(rec::envmixer::wetamt), c.wet);
    EXPECT_EQ(get32(rec::envmixer::delta), c.delta_after);
    EXPECT_EQ(get32(rec::envmixer::seg_end), c.seg_end_after);
    // The flag is raised again, so the next sub-chunk sends the volume commands with the new
    // values.
    EXPECT_EQ(get32(rec::envmixer::first), 1);
}

// In the first case two steps of 8 samples give 1000 x 1.5 x 1.5 = 2250 and 1000 x 0.5 x 0.5 =
// 250. In the second, 990 + 16 passes the ramp's end at 1000, so the voice stands at the targets
// of the old pan 10, and the new pan is the low half of 0x0001002A, 42. The third raises both
// current volumes to 1, because a ramp multiplies and could not leave 0.
INSTANTIATE_TEST_SUITE_P(
    Mixer, EnvMixerSettle,
    ::testing::Values(
        // 16 samples into a ramp of 1000 at x1.5 and x0.5 per 8 samples.
        SettleCase{"VolumeMidRamp", 11, 0x4000, 500, 0, 1000, 100, 10, 1, 0x8000, 0, 0x8000,
                   2250, 250, 8192, 10, 0x1000, 0x0200, 0, 500},
        // The ramp ends within the sub-chunk: the voice stands at its targets.
        SettleCase{"PanAfterTheRampEnded", 12, 0x0001002A, 0, 990, 1000, 16384, 10, 1, 0, 1, 0,
                   15000, 4300, 16384, 42, 0x1000, 0x0200, 1000, 1000},
        // Silent targets: the current volumes stay at 1, not 0.
        SettleCase{"SendWithSilentTargets", 16, 20, 0, 0, 0, 0, 10, 1, 0, 1, 0,
                   1, 1, 0, 10, 28000, 10600, 0, 0}),
    CaseName());

TEST_F(EnvMixer, AReleaseSkipsTheSamplesBeforeItAndHandsTheVoiceBack) {
    // The voice is on the synthesizer's allocated list, being taken over.
    mem.write_u32(synth_address + 0xC, voice_address);
    mem.write_u32(voice_address + 0, 0);
    mem.write_u32(voice_address + 4, synth_address + 0xC);
    // Any non-zero offset will do here; the release must clear it.
    mem.write_u32(voice_address + rec::pvoice::offset, 512);
    queue(build_update(0, 30, 0, {voice_address}));

    const uint32_t end = pull_chunk(160, 0);

    EXPECT_EQ(mem.u32(voice_address + rec::pvoice::offset), 0u);
    EXPECT_EQ(mem.u32(synth_address + rec::al_synth::p_lame_list), voice_address);
    EXPECT_EQ(mem.u32(synth_address + 0xC), 0u);
    // The 30 samples before the release are skipped and not pulled, so the input still starts at
    // 0. The output starts 60 bytes in, at 0x47C, and takes 130 samples, or 0x104 bytes.
    EXPECT_EQ(pulls, (std::vector<SourcePull>{{0, 130, 0}}));
    EXPECT_EQ(mem.u32(command_buffer + 4), 0x047C0104u);  // the rest at 60 bytes into the mix
    // Three commands of eight bytes: two buffer settings and the mix itself. No volume commands
    // appear because the first flag was not set.
    EXPECT_EQ(end, command_buffer + 24);
}

TEST_F(EnvMixer, AReleaseNamingNoVoiceIsDropped) {
    // A voice address of 0 means there is nothing to free. The release still skips the 30 samples
    // before it, and its record still returns to the pool.
    const uint32_t update = build_update(0, 30, 0, {0});
    queue(update);
    pull_chunk(160, 0);
    EXPECT_EQ(mem.u32(synth_address + rec::al_synth::p_lame_list), 0u);
    EXPECT_EQ(pulls, (std::vector<SourcePull>{{0, 130, 0}}));
    EXPECT_EQ(param_pool(), std::vector<uint32_t>{update});
}

TEST_F(EnvMixer, AStartBindsTheTableAndPlaysFromItsSample) {
    mem.write_u32(envmixer_address + rec::envmixer::motion, 0);
    const uint32_t start = build_update(0, 50, 14, {wave_address});
    // The unity flag is a halfword inside the record, so it is written separately from the words
    // build_update takes.
    mem.write_u16(start + rec::start_param::unity, 1);
    queue(start);

    const uint32_t end = pull_chunk(160, 0);

    // The order matters to the chain below: unity pitch and the table are in place before the
    // start is passed down.
    EXPECT_EQ(params_passed_on(), (std::vector<std::pair<int32_t, uint32_t>>{{8, 0}, {5, wave_address}, {9, 0}}));
    EXPECT_EQ(get32(rec::envmixer::motion), 1);
    EXPECT_EQ(pulls, (std::vector<SourcePull>{{0, 110, 0}}));
    // 50 samples of silence put the output at 0x440 + 100 = 0x4A4, and the remaining 110 samples
    // take 0xDC bytes.
    EXPECT_EQ(mem.u32(command_buffer + 4), 0x04A400DCu);
    EXPECT_EQ(end, command_buffer + 24);  // the volume state is left as it was
    EXPECT_EQ(get16(rec::envmixer::cvol_l), 9000);
    EXPECT_EQ(get16(rec::envmixer::volume), 8000);
}

struct StartAltCase {
    const char* name;
    int32_t ramp;
    int16_t cvol_l, cvol_r;
};

class EnvMixerStartAlt : public EnvMixer, public ::testing::WithParamInterface<StartAltCase> {};

TEST_P(EnvMixerStartAlt, StartsWithFullParameters) {
    const StartAltCase& c = GetParam();
    mem.write_u32(envmixer_address + rec::envmixer::motion, 0);
    // volume 0x4000 (squared 8192), pan 100, effect mix 5.
    const uint32_t start = build_update(0, 0, 13, {0x3F400000, 0x40006405, static_cast<uint32_t>(c.ramp), wave_address});
    queue(start);

    // An empty chunk still applies an update due at its own start. As nothing is mixed afterwards,
    // the first flag and the ramp fields keep the values the start gave them.
    pull_chunk(0, 0);

    EXPECT_EQ(params_passed_on(),
              (std::vector<std::pair<int32_t, uint32_t>>{{5, wave_address}, {9, 0}, {7, 0x3F400000}}));
    EXPECT_EQ(get32(rec::envmixer::motion), 1);
    EXPECT_EQ(get32(rec::envmixer::first), 1);
    EXPECT_EQ(get32(rec::envmixer::delta), 0);
    EXPECT_EQ(get32(rec::envmixer::seg_end), c.ramp);
    EXPECT_EQ(get16(rec::envmixer::volume), 8192);
    EXPECT_EQ(get16(rec::envmixer::pan), 100);
    // The dry and wet amounts come from opposite ends of the pan table, at 5 and at 127 - 5. The
    // numbers in these tests fit entries of 32000 - 200k, which gives 31000 and 7600.
    EXPECT_EQ(get16(rec::envmixer::dryamt), 31000);
    EXPECT_EQ(get16(rec::envmixer::wetamt), 7600);
    EXPECT_EQ(get16(rec::envmixer::cvol_l), c.cvol_l);
    EXPECT_EQ(get16(rec::envmixer::cvol_r), c.cvol_r);
    EXPECT_TRUE(pulls.empty());
}

// Without a ramp the voice begins at its targets, 8192 x 12000 >> 15 = 3000 on the left and 6650
// on the right. With one it begins at 1, the smallest value that a multiplying rate can raise.
INSTANTIATE_TEST_SUITE_P(Mixer, EnvMixerStartAlt,
                         ::testing::Values(StartAltCase{"WithoutFadeStandsAtTheTargets", 0, 3000, 6650},
                                           StartAltCase{"WithFadeStartsFromOne", 480, 1, 1}),
                         CaseName());

TEST_F(EnvMixer, AStopPlaysUpToItsSampleThenResetsTheChain) {
    queue(build_update(0, 64, 15));

    const uint32_t end = pull_chunk(160, 0);

    EXPECT_EQ(pulls, (std::vector<SourcePull>{{0, 64, 0}}));
    // One sub-chunk of three commands. The 96 samples after the stop produce none, since the reset
    // has already put motion back to 0.
    EXPECT_EQ(end, command_buffer + 24);
    EXPECT_EQ(params_passed_on(), (std::vector<std::pair<int32_t, uint32_t>>{{4, 0}}));
    EXPECT_EQ(get32(rec::envmixer::motion), 0);
    EXPECT_EQ(get32(rec::envmixer::first), 1);
    EXPECT_EQ(get16(rec::envmixer::volume), 1);
}

TEST_F(EnvMixer, AnyOtherUpdateIsPassedDownAtItsSample) {
    queue(build_update(0, 20, 7, {0x3F000000}));
    pull_chunk(160, 0);
    // The chunk is split even though the mixer itself does not use the update, so that the source
    // sees the change between sample 19 and sample 20.
    EXPECT_EQ(pulls, (std::vector<SourcePull>{{0, 20, 0}, {40, 140, 0}}));
    EXPECT_EQ(params_passed_on(), (std::vector<std::pair<int32_t, uint32_t>>{{7, 0x3F000000}}));
}

// The first update uses up the 40 samples before it, which leaves a stretch of length 0 in front
// of the second. No pull is made for that stretch, yet both updates take effect.
TEST_F(EnvMixer, TwoUpdatesAtOneSampleLeaveNoEmptySubChunk) {
    const uint32_t a = build_update(0, 40, 12, {5}), b = build_update(1, 40, 16, {7});
    queue(a);
    queue(b);
    pull_chunk(160, 0);
    EXPECT_EQ(pulls, (std::vector<SourcePull>{{0, 40, 0}, {80, 120, 0}}));
    EXPECT_EQ(get16(rec::envmixer::pan), 5);
    EXPECT_EQ(get16(rec::envmixer::dryamt), 30600);
    // The pool is a stack: a was freed first, so b lies on top.
    EXPECT_EQ(param_pool(), (std::vector<uint32_t>{b, a}));
}

TEST_F(EnvMixer, AnUpdateForALaterChunkHoldsBackTheOnesBehindIt) {
    // The head of the list is due at sample 200, beyond this chunk of 160, so the walk stops there
    // and does not look at the record for sample 10. Senders therefore have to queue updates in
    // time order.
    const uint32_t later = build_update(0, 200, 12, {5}), earlier = build_update(1, 10, 12, {6});
    queue(later);
    queue(earlier);
    pull_chunk(160, 0);
    EXPECT_EQ(pulls, (std::vector<SourcePull>{{0, 160, 0}}));
    EXPECT_EQ(mem.u32(envmixer_address + rec::envmixer::ctrl_list), later);
    EXPECT_EQ(mem.u32(envmixer_address + rec::envmixer::ctrl_tail), earlier);
    EXPECT_EQ(get16(rec::envmixer::pan), 0);
    EXPECT_TRUE(param_pool().empty());
}

TEST_F(EnvMixer, ASubChunkAfterAChangeDerivesTargetsAndRampRates) {
    // Volume 308 at pan 0 gives targets 300 and 62; from 100 and 31 over one
    // ramp step those are rates 1.25^8 and 1.5^8 with the fixture's table.
    set16(rec::envmixer::volume, 308);
    set16(rec::envmixer::cvol_l, 100);
    set16(rec::envmixer::cvol_r, 31);
    mem.write_u32(envmixer_address + rec::envmixer::seg_end, 1u << 30);
    mem.write_u32(envmixer_address + rec::envmixer::delta, 5);
    // A raised first flag is what makes the sub-chunk derive new targets and rates and send them.
    mem.write_u32(envmixer_address + rec::envmixer::first, 1);
    constexpr uint32_t inp = 0x80160000, outp = 0x80160004;
    mem.write_u16(inp, 0x20);
    mem.write_u16(outp, 0x10);

    const uint32_t end = testbench::call_guest(rdram(), &ctx, s6::_pullSubFrame_address,
                                               {envmixer_address, inp, outp, 24, 480, command_buffer})
                             .v0_u32();

    // The output position 0x10 shifts all four mix buffers, and 24 samples are 0x30 bytes. Each
    // rate word is the whole part and then the fraction: 1.25^8 = 5.9605 is 5 and 62945, or
    // 0x0005F5E1, and 1.5^8 = 25.6289 is 25 and 41216, or 0x0019A100.
    const std::vector<uint32_t> words = {
        0x08000020, 0x04500030, 0x08080590, 0x06D00810,
        0x09060064, 0x00000000, 0x0904001F, 0x00000000,
        0x0902012C, 0x0005F5E1, 0x0900003E, 0x0019A100,
        0x09081000, 0x00000200, 0x03090000, 0x00130060,
    };
    EXPECT_EQ(commands_until(end), words);
    EXPECT_EQ(pulls, (std::vector<SourcePull>{{0x20, 24, 480}}));
    // The input position moves on by 48 bytes, while the output position is left for the caller to
    // advance. The ramp counter grows from 5 to 5 + 24 = 29.
    EXPECT_EQ(mem.s16(inp), 0x50);
    EXPECT_EQ(mem.s16(outp), 0x10);
    EXPECT_EQ(get32(rec::envmixer::delta), 29);
    EXPECT_EQ(get32(rec::envmixer::first), 0);
    EXPECT_EQ(get16(rec::envmixer::ltgt), 300);
    EXPECT_EQ(get16(rec::envmixer::rtgt), 62);
    EXPECT_EQ(get16(rec::envmixer::lratm), 5);
    EXPECT_EQ(mem.u16(envmixer_address + rec::envmixer::lratl), 62945);
    EXPECT_EQ(get16(rec::envmixer::rratm), 25);
    EXPECT_EQ(mem.u16(envmixer_address + rec::envmixer::rratl), 41216);
}

TEST_F(EnvMixer, ASubChunkWritesNothingUnlessPlayingAndNotEmpty) {
    // The cases are an empty sub-chunk while playing, a stopped mixer, and motion 2, which does
    // not count as playing either. The returned cursor and the input position must both stay where
    // they were.
    for (const auto& [motion, count] : std::vector<std::pair<uint32_t, int32_t>>{{1, 0}, {0, 16}, {2, 16}}) {
        mem.write_u32(envmixer_address + rec::envmixer::motion, motion);
        mem.write_u16(outp_address, 0x20);
        const uint32_t end = testbench::call_guest(rdram(), &ctx, s6::_pullSubFrame_address,
                                                   {envmixer_address, outp_address, outp_address + 4, count, 0,
                                                    command_buffer})
                                 .v0_u32();
        EXPECT_EQ(end, command_buffer) << motion << " " << count;
        EXPECT_EQ(mem.s16(outp_address), 0x20);
    }
    EXPECT_TRUE(pulls.empty());
    EXPECT_EQ(get32(rec::envmixer::delta), 0);
}

TEST_F(EnvMixer, WithoutASourceOnlyItsOwnCommandsAreWritten) {
    // A source of 0 must be tested for before the pull and before a parameter is passed on, as
    // there is no record to call through. The mixer's own three commands are still written.
    mem.write_u32(envmixer_address + rec::al_filter::source, 0);
    const uint32_t end = pull_chunk(16, 0);
    EXPECT_EQ(commands_until(end),
              (std::vector<uint32_t>{0x08000000, 0x04400020, 0x08080580, 0x06C00800, 0x03080000, 0x00130060}));
    // Parameters have nowhere to go.
    EXPECT_EQ(set_param(s6::alEnvmixerParam_address, envmixer_address, 9, 0), 0);
    EXPECT_TRUE(source_param.calls().empty());
}

TEST_F(EnvMixer, AStoppedMixerWritesNothing) {
    mem.write_u32(envmixer_address + rec::envmixer::motion, 0);
    // The marker shows that the list was not written to at all; the returned cursor alone would
    // not reveal a stray store.
    mem.write_u32(command_buffer, 0xDEADBEEF);
    EXPECT_EQ(pull_chunk(160, 0), command_buffer);
    EXPECT_TRUE(pulls.empty());
    EXPECT_EQ(mem.u32(command_buffer), 0xDEADBEEFu);
    EXPECT_EQ(get32(rec::envmixer::delta), 0);
}

}  // namespace
}  // namespace voice_test
