// The update pool and the physical-voice lists.
#include <gtest/gtest.h>

#include "synth_fixture.h"
#include "testbench/guest_call.h"
#include "velquora/section_006.h"

namespace {

using namespace synth_test;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;
using testbench::call_guest;

// Neither routine takes a synthesizer argument; both work on the library that alInit started, so a
// test has to call start_synth first unless it wants the stopped case.
class UpdatePool : public SynthTest {
protected:
    uint32_t alloc() { return call_guest(rdram(), &ctx, s6::__allocParam_address).v0_u32(); }
    void release(uint32_t update) { call_guest(rdram(), &ctx, s6::__freeParam_address, {update}); }
};

TEST_F(UpdatePool, HandsOutLastInFirstOutAndClearsNext) {
    start_synth({.max_pvoices = 1, .max_updates = 3});
    const uint32_t head = synth_field(al_synth::param_list);
    const uint32_t first = alloc();
    const uint32_t second = alloc();
    const uint32_t third = alloc();
    EXPECT_EQ(first, head);
    // The pool is linked from the last record down, so successive updates come from falling
    // addresses.
    EXPECT_EQ(second, head - al_param::size);
    EXPECT_EQ(third, head - 2 * al_param::size);
    for (uint32_t u : {first, second, third}) EXPECT_EQ(mem.u32(u + al_param::next), 0u);
    EXPECT_EQ(alloc(), 0u) << "an empty pool";

    // Releasing second and then first leaves first at the head, linked to second, and they come
    // back in that order.
    release(second);
    release(first);
    EXPECT_EQ(mem.u32(first + al_param::next), second);
    EXPECT_EQ(alloc(), first);
    EXPECT_EQ(alloc(), second);
    EXPECT_EQ(alloc(), 0u);
}

TEST_F(UpdatePool, NoUpdatesConfiguredMeansAnEmptyPool) {
    start_synth({.max_pvoices = 1, .max_updates = 0});
    EXPECT_EQ(synth_field(al_synth::param_list), 0u);
    EXPECT_EQ(alloc(), 0u);
}

TEST_F(UpdatePool, WithTheLibraryStoppedThereIsNoPool) {
    mem.write_u32(0x80100500 + al_param::next, 0x12345678);
    EXPECT_EQ(alloc(), 0u);
    // With no pool to join, the record has to keep its next word.
    release(0x80100500);
    EXPECT_EQ(mem.u32(0x80100500 + al_param::next), 0x12345678u);
}

class VoiceLists : public SynthTest {
protected:
    uint32_t list_head(int32_t list) const { return synth_record + static_cast<uint32_t>(list); }
    // Collects the voices from the head on and checks each back link on the way. The first voice's
    // prev has to be the list head's own address, which is why the walk starts with prev set to
    // it.
    std::vector<uint32_t> list(int32_t head) const {
        std::vector<uint32_t> out;
        uint32_t prev = list_head(head);
        for (uint32_t v = mem.u32(prev + al_link::next); v != 0; prev = v, v = mem.u32(v + al_link::next)) {
            EXPECT_EQ(mem.u32(v + al_link::prev), prev);
            out.push_back(v);
        }
        return out;
    }
};

TEST_F(VoiceLists, FreedVoicesWaitOnTheLameListUntilCollected) {
    start_synth({.max_pvoices = 3, .max_updates = 1});
    const std::vector<uint32_t> initial = list(al_synth::p_free_list);
    ASSERT_EQ(initial.size(), 3u);
    const uint32_t v2 = initial[0], v1 = initial[1], v0 = initial[2];

    call_guest(rdram(), &ctx, s6::_freePVoice_address, {synth_record, v1});
    call_guest(rdram(), &ctx, s6::_freePVoice_address, {synth_record, v2});
    // Freed voices go in at the head, so v2, freed last, comes first.
    EXPECT_EQ(list(al_synth::p_lame_list), (std::vector<uint32_t>{v2, v1}));
    EXPECT_EQ(list(al_synth::p_free_list), (std::vector<uint32_t>{v0}));

    call_guest(rdram(), &ctx, s6::_collectPVoices_address, {synth_record});
    EXPECT_TRUE(list(al_synth::p_lame_list).empty());
    // Collection takes v2 from the lame list first and pushes it onto the free list, then v1,
    // which reverses their order ahead of v0.
    EXPECT_EQ(list(al_synth::p_free_list), (std::vector<uint32_t>{v1, v2, v0}));
}

}  // namespace
