// The sample loader's constructor and parameter routine.
#include "testbench/memory_diff.h"
#include "voice_fixture.h"

namespace voice_test {
namespace {

// Checks how the guest routines alLoadNew and alLoadParam write a loader record, by running them
// on emulated memory and reading the fields back. The fixture first fills the record with
// recognisable values, so a field the routine leaves alone differs from one it sets. Binding a
// wave table (id 5), resetting (id 4) and the ignored ids then go through the same parameter call.
// The sentinel handler stands apart from both pull routines, so a binding that keeps the handler
// can be told from one that picks a routine.
constexpr uint32_t sentinel_handler = 0x80777770;

class LoadFilter : public VoiceTest {
protected:
    // A loader with every field the parameter routine may set holding a
    // sentinel, and its lstate area filled with 0xEE.
    void build_sentinel_loader() {
        // The later checks depend on these numbers: lastsam 7, memin 0x12345, first 0, book size
        // 0x55 and loop fields 7, 8 and 9. Changing one means changing the expected values in the
        // case tables too.
        build_loader(sentinel_handler, 99, 7, 0x12345, 0, 0x55, 7, 8, 9);
        // The loader starts unbound. ResetLoader writes the table back for the cases that need
        // one.
        mem.write_u32(decoder_address + rec::load_filter::table, 0);
        // Covers the 32 bytes at heap_base + 0x20, where the constructor test finds lstate, so an
        // area that was not copied reads back as 0xEEEE.
        for (uint32_t i = 0; i < 32; ++i) mem.write_u8(heap_base + 0x20 + i, 0xEE);
    }
};

TEST_F(LoadFilter, NewLoaderHasNoTableAndAsksTheDriverForItsDmaRoutine) {
    testbench::RecordingFake dma_new(dma_new_address);
    // The value returned here must turn up in the loader's dma field, which shows that the
    // constructor stores what the driver hands back.
    dma_new.script_returns({static_cast<int32_t>(dma_proc_address)});
    // A nonzero memin beforehand proves that the constructor writes the zero checked below.
    mem.write_u32(decoder_address + rec::load_filter::memin, 0x5555);

    testbench::call_guest(rdram(), &ctx, s6::alLoadNew_address, {decoder_address, dma_new_address, heap_address});

    EXPECT_EQ(mem.u32(decoder_address + rec::al_filter::source), 0u);
    // The same address is expected after binding a type 0 table, so a new loader starts out with
    // the ADPCM routine.
    EXPECT_EQ(mem.u32(decoder_address + rec::al_filter::handler), 0x8002F6BCu);
    EXPECT_EQ(mem.u32(decoder_address + rec::al_filter::set_param), 0x8002F010u);
    EXPECT_EQ(mem.u32(decoder_address + rec::al_filter::type), 0u);
    ASSERT_EQ(dma_new.calls().size(), 1u);
    EXPECT_EQ(dma_new.calls()[0].a0, decoder_address + rec::load_filter::dma_state);
    EXPECT_EQ(mem.u32(decoder_address + rec::load_filter::dma), dma_proc_address);
    EXPECT_EQ(mem.u32(decoder_address + rec::load_filter::state), heap_base);
    EXPECT_EQ(mem.u32(decoder_address + rec::load_filter::lstate), heap_base + 0x20);
    EXPECT_EQ(mem.s32(decoder_address + rec::load_filter::lastsam), 0);
    EXPECT_EQ(mem.s32(decoder_address + rec::load_filter::first), 1);
    EXPECT_EQ(mem.s32(decoder_address + rec::load_filter::memin), 0);
    EXPECT_EQ(ctx.r29, zephr::guest_address(initial_sp));
}

// Type, loop and book choose the branch; the remaining fields are what must be found afterwards.
// Values of 0x55, 7, 8, 9 or the sentinel handler in a row mean that the binding leaves that field
// as it was.
struct WaveCase {
    const char* name;
    uint8_t type;
    bool with_loop, with_book;
    uint32_t handler;
    uint32_t len_after;
    int32_t book_size;
    uint32_t loop_start, loop_end;
    int32_t loop_count;
    bool lstate_copied;
};

class SetWaveTable : public LoadFilter, public ::testing::WithParamInterface<WaveCase> {};

TEST_P(SetWaveTable, BindsTheTableByItsType) {
    const WaveCase& c = GetParam();
    build_sentinel_loader();
    // A length of 185 is not a multiple of the 9-byte ADPCM frame: 20 frames take 180 bytes and 5
    // are left over. Type 0 therefore shortens the length stored in the wave table itself, while
    // the other types keep 185.
    build_wave(c.type, 185, c.with_loop, 40, 100, -1, 2, 4);
    if (!c.with_book) mem.write_u32(wave_address + rec::al_wave_table::book, 0);

    EXPECT_EQ(set_param(s6::alLoadParam_address, decoder_address, 5, wave_address), 0);

    const uint32_t f = decoder_address;
    EXPECT_EQ(mem.u32(f + rec::load_filter::table), wave_address);
    EXPECT_EQ(mem.u32(f + rec::load_filter::memin), sample_base);
    EXPECT_EQ(mem.s32(f + rec::load_filter::sample), 0);
    EXPECT_EQ(mem.u32(f + rec::al_filter::handler), c.handler);
    EXPECT_EQ(mem.u32(wave_address + rec::al_wave_table::len), c.len_after);
    EXPECT_EQ(mem.s32(f + rec::load_filter::book_size), c.book_size);
    EXPECT_EQ(mem.u32(f + rec::load_filter::loop_start), c.loop_start);
    EXPECT_EQ(mem.u32(f + rec::load_filter::loop_end), c.loop_end);
    EXPECT_EQ(mem.s32(f + rec::load_filter::loop_count), c.loop_count);
    EXPECT_EQ(mem.u16(heap_base + 0x20), c.lstate_copied ? 0x1100 : 0xEEEE);
    // 0x3E is the last halfword of the 32-byte area (0x20 + 15 x 2), so this check and the one
    // before it cover both ends of the copy.
    EXPECT_EQ(mem.u16(heap_base + 0x3E), c.lstate_copied ? 0x110F : 0xEEEE);
    // The loader's position flags are not touched by binding.
    EXPECT_EQ(mem.s32(f + rec::load_filter::lastsam), 7);
    EXPECT_EQ(mem.s32(f + rec::load_filter::first), 0);
}

// A missing loop clears the three loop fields for types 0 and 1 instead of leaving the sentinels.
// Type 2 still binds table, memin and sample, but handler, book size and loop fields stay
// untouched.
INSTANTIATE_TEST_SUITE_P(
    Loader, SetWaveTable,
    ::testing::Values(
        // Whole frames only; a book of order 2 with 4 predictors is 128 bytes.
        WaveCase{"AdpcmWithLoop", 0, true, true, 0x8002F6BC, 180, 128, 40, 100, -1, true},
        WaveCase{"AdpcmWithoutLoop", 0, false, true, 0x8002F6BC, 180, 128, 0, 0, 0, false},
        WaveCase{"AdpcmWithoutBookLoadsAnEmptyOne", 0, false, false, 0x8002F6BC, 180, 0, 0, 0, 0, false},
        WaveCase{"RawWithLoop", 1, true, false, 0x8002F1E4, 185, 0x55, 40, 100, -1, false},
        WaveCase{"RawWithoutLoop", 1, false, false, 0x8002F1E4, 185, 0x55, 0, 0, 0, false},
        WaveCase{"OtherTypeKeepsTheHandler", 2, true, false, sentinel_handler, 185, 0x55, 7, 8, 9, false}),
    CaseName());

struct ResetCase {
    const char* name;
    uint8_t type;
    bool with_table;
    uint32_t memin_after;
    int32_t loop_count_after;
};

class ResetLoader : public LoadFilter, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetLoader, RewindsAndReloadsTheLoopCount) {
    const ResetCase& c = GetParam();
    build_sentinel_loader();
    build_wave(c.type, 180, true, 40, 100, 3);
    // The table is written directly and not bound through id 5, so the loop bounds are still the
    // sentinels when the reset runs.
    if (c.with_table) mem.write_u32(decoder_address + rec::load_filter::table, wave_address);

    EXPECT_EQ(set_param(s6::alLoadParam_address, decoder_address, 4, 0), 0);

    const uint32_t f = decoder_address;
    EXPECT_EQ(mem.s32(f + rec::load_filter::lastsam), 0);
    EXPECT_EQ(mem.s32(f + rec::load_filter::first), 1);
    EXPECT_EQ(mem.s32(f + rec::load_filter::sample), 0);
    EXPECT_EQ(mem.u32(f + rec::load_filter::memin), c.memin_after);
    EXPECT_EQ(mem.s32(f + rec::load_filter::loop_count), c.loop_count_after);
    // The wave's loop runs from 40 to 100, yet 7 and 8 remain: a reset reloads the count and not
    // the bounds.
    EXPECT_EQ(mem.u32(f + rec::load_filter::loop_start), 7u);
    EXPECT_EQ(mem.u32(f + rec::load_filter::loop_end), 8u);
}

// Types 0 and 1 take the count 3 from the wave's loop, while type 2 keeps 9. Without a table memin
// also stays at 0x12345, though the position flags are still rewound.
INSTANTIATE_TEST_SUITE_P(Loader, ResetLoader,
                         ::testing::Values(ResetCase{"Adpcm", 0, true, sample_base, 3},
                                           ResetCase{"Raw", 1, true, sample_base, 3},
                                           ResetCase{"OtherTypeKeepsTheCount", 2, true, sample_base, 9},
                                           ResetCase{"WithoutTable", 0, false, 0x12345, 9}),
                         CaseName());

TEST_F(LoadFilter, OtherIdsAndAMissingTableAreIgnored) {
    build_sentinel_loader();
    build_wave(0, 185, true, 40, 100, -1);
    // Taken after the setup writes, so the comparison shows what the parameter calls changed and
    // nothing of the preparation.
    testbench::MemorySnapshot before(rdram());
    for (const auto& [id, param] : std::vector<std::pair<int32_t, uint32_t>>{
             {1, wave_address}, {9, 0}, {7, 0x3F800000}, {16, 5}, {5, 0}}) {
        EXPECT_EQ(set_param(s6::alLoadParam_address, decoder_address, id, param), 0) << id;
    }
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

}  // namespace
}  // namespace voice_test
