// The aux and main buses: construction, the source parameter, and the words
// each bus writes around its sources' commands.
#include <gtest/gtest.h>

#include "synth_fixture.h"
#include "testbench/guest_call.h"
#include "velquora/section_006.h"

namespace {

using namespace synth_test;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;
using testbench::call_guest;
using testbench::RecordingFake;

// Builds aux and main buses in guest memory, attaches sources to them and compares the commands a
// pull writes. The constructor and parameter tests run once for each kind of bus, because both
// kinds share the same record layout and source list. For the pull tests a fake source routine
// appends one marker command holding its source and the command address it was given. The order of
// the commands and the hand-over of the pointer from one source to the next can then be read from
// the buffer.
constexpr uint32_t bus = 0x80100600;
constexpr uint32_t sources = 0x80100680;
constexpr uint32_t source_a = 0x80100700;
constexpr uint32_t source_b = 0x80100720;
constexpr uint32_t pull_routine = 0x80400400;
constexpr uint32_t outp = 0x80760000;  // the output buffer's address, off the guest stack

// Bundles the guest addresses of one kind of bus with the filter type its constructor must store,
// so the same test bodies serve both kinds.
struct BusKind {
    const char* name;
    uint32_t constructor, param, pull;
    int32_t type;
};

const BusKind aux_bus_kind{"Aux", s6::alAuxBusNew_address, s6::alAuxBusParam_address, s6::alAuxBusPull_address,
                           filter_type::aux_bus};
const BusKind main_bus_kind{"Main", s6::alMainBusNew_address, s6::alMainBusParam_address, s6::alMainBusPull_address,
                            filter_type::main_bus};

class Buses : public SynthTest, public ::testing::WithParamInterface<BusKind> {
protected:
    void build(uint32_t max_sources) {
        call_guest(rdram(), &ctx, GetParam().constructor, {bus, sources, max_sources});
    }
    int32_t param(int32_t id, uint32_t value) {
        // A leftover value in the return register makes the expected 0 something the routine has
        // to set itself.
        ctx.r2 = 0x5555;
        return call_guest(rdram(), &ctx, GetParam().param, {bus, id, value}).v0_s32();
    }
};

TEST_P(Buses, TheConstructorWritesTheHeaderAndAnEmptySourceList) {
    // A stale count of 9 shows that the constructor resets it; otherwise the first source would be
    // stored far behind the start of the list.
    mem.write_u32(bus + al_bus::source_count, 9);
    build(5);
    EXPECT_EQ(mem.u32(bus + al_filter::source), 0u);
    EXPECT_EQ(mem.u32(bus + al_filter::handler), GetParam().pull);
    EXPECT_EQ(mem.u32(bus + al_filter::set_param), GetParam().param);
    EXPECT_EQ(mem.s32(bus + al_filter::type), GetParam().type);
    EXPECT_EQ(mem.u32(bus + al_bus::source_count), 0u);
    EXPECT_EQ(mem.u32(bus + al_bus::max_sources), 5u);
    EXPECT_EQ(mem.u32(bus + al_bus::sources), sources);
}

TEST_P(Buses, OnlyAddSourceActsAndTheCapacityIsNotChecked) {
    build(1);
    // Marks the slot behind a list built for one source. The second add overwrites it, so callers
    // must reserve enough room before adding.
    mem.write_u32(sources + 4, 0x11111111);
    for (int32_t id : {0, 1, 3, 6, 9}) EXPECT_EQ(param(id, source_b), 0);
    EXPECT_EQ(mem.u32(bus + al_bus::source_count), 0u);
    EXPECT_EQ(mem.u32(bus + al_filter::source), 0u);
    EXPECT_EQ(param(filter_param::add_source, source_a), 0);
    EXPECT_EQ(param(filter_param::add_source, source_b), 0);
    EXPECT_EQ(mem.u32(bus + al_bus::source_count), 2u);
    EXPECT_EQ(mem.u32(sources), source_a);
    EXPECT_EQ(mem.u32(sources + 4), source_b);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Buses, ::testing::Values(aux_bus_kind, main_bus_kind),
                         [](const ::testing::TestParamInfo<BusKind>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST_F(SynthTest, TheOutputFilterStartsWithoutABuffer) {
    constexpr uint32_t save = 0x80100600;
    // Fills seven words of the record with junk, so the zeros below come from the constructor.
    // 0x44444444 covers both the inp and the outp halfword.
    mem.write_words(save, {0x11, 0x22, 0x33, 0x44444444, 0x55, 0x66, 0x77});
    call_guest(rdram(), &ctx, s6::alSaveNew_address, {save});
    EXPECT_EQ(mem.u32(save + al_filter::source), 0u);
    EXPECT_EQ(mem.u32(save + al_filter::handler), 0x80030810u);
    EXPECT_EQ(mem.u32(save + al_filter::set_param), 0x8003089Cu);
    EXPECT_EQ(mem.u32(save + al_filter::inp), 0u) << "inp and outp";
    EXPECT_EQ(mem.s32(save + al_filter::type), filter_type::save);
    EXPECT_EQ(mem.u32(save + al_save::dramout), 0u);
    EXPECT_EQ(mem.u32(save + al_save::first), 1u);
}

// The count in the set-buffer command is checked separately from the count in the clear commands,
// because the two are not cut in the same way.
struct PullCase {
    const char* name;
    uint32_t count;
    uint32_t setbuff_bytes;  // count x 2 cut to 16 bits
};

class BusPull : public SynthTest, public ::testing::WithParamInterface<PullCase> {
protected:
    // Two sources whose pulls each append one marker command: the source's
    // address and the command address they were given.
    void SetUp() override {
        SynthTest::SetUp();
        // A source needs little more than its handler in the second word, which is where a bus
        // finds the routine to call.
        for (uint32_t s : {source_a, source_b}) mem.write_words(s, {0, pull_routine, 0, 0, filter_type::envmixer});
        source_pull_ = std::make_unique<RecordingFake>(pull_routine);
        // The marker records the command address received, so a bus that passed on a stale pointer
        // would produce the wrong second word.
        pull_appends_one_command(*source_pull_, [](const zephr_context* c, uint32_t cmd) {
            return AudioCommand{static_cast<uint32_t>(c->r4), cmd};
        });
    }
    // Builds a fresh bus with room for two and adds source_a before source_b, the order in which
    // the expected commands list them.
    uint32_t pull(const BusKind& kind, uint32_t count) {
        call_guest(rdram(), &ctx, kind.constructor, {bus, sources, 2u});
        call_guest(rdram(), &ctx, kind.param, {bus, filter_param::add_source, source_a});
        call_guest(rdram(), &ctx, kind.param, {bus, filter_param::add_source, source_b});
        return call_guest(rdram(), &ctx, kind.pull, {bus, outp, count, 480u, cmd_buffer}).v0_u32();
    }
    // Both sources must receive the same output address, count and sample offset that the bus was
    // given.
    void expect_source_calls(uint32_t count) {
        ASSERT_EQ(source_pull_->calls().size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(source_pull_->calls()[i].a0, i == 0 ? source_a : source_b);
            EXPECT_EQ(source_pull_->calls()[i].a1, outp);
            EXPECT_EQ(source_pull_->calls()[i].a2, count);
            EXPECT_EQ(source_pull_->calls()[i].a3, 480u);
        }
    }
    // Held by the fixture so that the fake stays in place through the test body, where the calls
    // are made and then read.
    std::unique_ptr<RecordingFake> source_pull_;
};

TEST_P(BusPull, TheAuxBusClearsItsBuffersThenPullsEachSource) {
    const PullCase& c = GetParam();
    const uint32_t end = pull(aux_bus_kind, c.count);
    const uint32_t bytes = c.count * 2;
    // A command takes 8 bytes, so the two clears put the first source at offset 16. Its single
    // marker moves the second source to 24, and the end is at 32.
    EXPECT_EQ(commands(cmd_buffer, 4), (std::vector<AudioCommand>{{0x020006C0, bytes},
                                                                   {0x02000800, bytes},
                                                                   {source_a, cmd_buffer + 16},
                                                                   {source_b, cmd_buffer + 24}}));
    EXPECT_EQ(end, cmd_buffer + 32);
    expect_source_calls(c.count);
}

TEST_P(BusPull, TheMainBusMixesTheAuxBuffersInAfterEachSource) {
    const PullCase& c = GetParam();
    const uint32_t end = pull(main_bus_kind, c.count);
    const uint32_t bytes = c.count * 2;
    // Each source is followed by one set-buffer and two mix commands, which add the aux buffers at
    // 0x6C0 and 0x800 into the main ones at 0x440 and 0x580. The first marker ends at offset 24
    // and those three commands take 24 more, so the second source starts at 48 and the ten
    // commands end at 80.
    EXPECT_EQ(commands(cmd_buffer, 10),
              (std::vector<AudioCommand>{{0x02000440, bytes},
                                         {0x02000580, bytes},
                                         {source_a, cmd_buffer + 16},
                                         {0x08000000, c.setbuff_bytes},
                                         {0x0C007FFF, 0x06C00440},
                                         {0x0C007FFF, 0x08000580},
                                         {source_b, cmd_buffer + 48},
                                         {0x08000000, c.setbuff_bytes},
                                         {0x0C007FFF, 0x06C00440},
                                         {0x0C007FFF, 0x08000580}}));
    EXPECT_EQ(end, cmd_buffer + 80);
    expect_source_calls(c.count);
}

// A count of 0x8001 gives 0x10002 bytes. The clear commands carry that in full, while the
// set-buffer command keeps the low 16 bits, 0x0002.
INSTANTIATE_TEST_SUITE_P(Counts, BusPull,
                         ::testing::Values(PullCase{"FullChunk", 160, 320}, PullCase{"ShortChunk", 32, 64},
                                           PullCase{"CountFieldCutTo16Bits", 0x8001, 0x0002}),
                         [](const ::testing::TestParamInfo<PullCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
