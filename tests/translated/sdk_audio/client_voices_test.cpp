// Physical voices for virtual ones: spare voices first (lame, then free),
// otherwise stealing from the lowest-priority owner, and the two updates
// that silence and stop a stolen voice before its new owner's updates apply.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "client_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"

namespace {

using namespace client_test;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;
using synth_test::synth_record;
using testbench::call_guest;

constexpr uint32_t out_word = 0x80100F00;
constexpr uint32_t out_untouched = 0xDEADBEEF;

class AllocatePVoice : public ClientTest {
protected:
    // The result tells whether the voice was stolen, not whether one was found: it is 0 both for a
    // spare voice and for none at all. The output word is therefore reset to a known value before
    // each call, and only a change there shows that a voice was found.
    testbench::CallResult allocate(int32_t priority) {
        mem.write_u32(out_word, out_untouched);
        return call_guest(rdram(), &ctx, s6::_allocatePVoice_address, {synth_record, out_word, priority});
    }
};

// taken_from is the offset of a list head in the synthesizer, so it both selects the expected
// voice and names the list that must shrink.
struct SpareCase {
    const char* name;
    bool lame;
    bool free;
    int32_t taken_from;
};

class SpareVoices : public AllocatePVoice, public ::testing::WithParamInterface<SpareCase> {};

TEST_P(SpareVoices, TakesTheFirstSpareVoiceOntoTheAllocatedList) {
    // Voice 0 allocated, 1 and 2 lame, 3 and 4 free.
    for (uint32_t i = 0; i < 5; ++i) make_pvoice(i);
    append_to_list(al_synth::p_alloc_list, 0);
    if (GetParam().lame) {
        append_to_list(al_synth::p_lame_list, 1);
        append_to_list(al_synth::p_lame_list, 2);
    }
    if (GetParam().free) {
        append_to_list(al_synth::p_free_list, 3);
        append_to_list(al_synth::p_free_list, 4);
    }
    const auto r = allocate(0);
    EXPECT_EQ(r.v0, 0u) << "a spare voice is not stolen";
    const int32_t taken_list = GetParam().taken_from;
    const uint32_t taken = mem.u32(out_word);
    // The first voice of the chosen list is expected: 1 heads the lame list and 3 the free list.
    EXPECT_EQ(taken, pvoice_at(taken_list == al_synth::p_lame_list ? 1 : 3));
    // The voice taken goes to the front, ahead of voice 0. Reading the list also checks its back
    // links, so a half-finished relink fails here.
    EXPECT_EQ(list(al_synth::p_alloc_list), (std::vector<uint32_t>{taken, pvoice_at(0)}));
    // One of the two voices remains; the other must be fully unlinked from its old list.
    EXPECT_EQ(list(taken_list).size(), 1u);
    // This routine only moves the voice between lists. The link to the owner is replaced by its
    // caller, alSynAllocVoice, which still needs the old one to detach a stolen voice's owner.
    EXPECT_EQ(mem.u32(taken + pvoice::vvoice), owner_at(taken == pvoice_at(1) ? 1 : 3)) << "owners change later";
}

INSTANTIATE_TEST_SUITE_P(Lists, SpareVoices,
                         ::testing::Values(SpareCase{"LameBeforeFree", true, true, al_synth::p_lame_list},
                                           SpareCase{"FreeWhenNoneIsLame", false, true, al_synth::p_free_list}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The numbers in stolen, unowned and picked are indexes into priorities, which are also the voice
// numbers. An empty picked means that no voice may be taken.
struct StealCase {
    const char* name;
    std::vector<int16_t> priorities;  // owners' priorities in list order
    std::vector<uint32_t> stolen;     // voices already being stolen (offset 512)
    std::vector<uint32_t> unowned;    // voices without an owner
    int32_t request;
    std::optional<uint32_t> picked;
};

class Stealing : public AllocatePVoice, public ::testing::WithParamInterface<StealCase> {};

TEST_P(Stealing, PicksTheLastOfTheLowestPriorityAtOrBelowTheRequest) {
    const StealCase& c = GetParam();
    for (uint32_t i = 0; i < c.priorities.size(); ++i) {
        const bool being_stolen = std::find(c.stolen.begin(), c.stolen.end(), i) != c.stolen.end();
        const bool owned = std::find(c.unowned.begin(), c.unowned.end(), i) == c.unowned.end();
        // A nonzero offset is what marks a voice as already being stolen.
        make_pvoice(i, being_stolen ? 512 : 0, owned);
        // The priority is written even for an unowned voice, whose record does not point to this
        // owner, so only the missing link can make the routine skip it.
        mem.write_u16(owner_at(i) + al_voice::priority, static_cast<uint16_t>(c.priorities[i]));
        append_to_list(al_synth::p_alloc_list, i);
    }
    const std::vector<uint32_t> before = list(al_synth::p_alloc_list);
    const auto r = allocate(c.request);
    if (c.picked) {
        EXPECT_EQ(r.v0, 1u);
        EXPECT_EQ(mem.u32(out_word), pvoice_at(*c.picked));
    } else {
        EXPECT_EQ(r.v0, 0u);
        EXPECT_EQ(mem.u32(out_word), out_untouched);
    }
    EXPECT_EQ(list(al_synth::p_alloc_list), before) << "a stolen voice stays where it is";
}

// Picks can be traced as a limit that starts at the request and drops to each priority at or below
// it. For 5, 3, 3, 4, 2, 2 with request 10 the limit goes 5, 3, 3, stays at 3 past the 4, then 2,
// 2, so the last match is voice 5. Skipping voices 4 and 5 leaves voice 2, the later of the 3s. In
// NegativePriorities the request -2 rules out -1 and accepts -3, which needs a signed comparison.
INSTANTIATE_TEST_SUITE_P(
    Priorities, Stealing,
    ::testing::Values(StealCase{"LastOfTheLowest", {5, 3, 3, 4, 2, 2}, {}, {}, 10, 5u},
                      StealCase{"OneBeingStolenIsNeverPicked", {5, 3, 3, 4, 2, 2}, {5}, {}, 10, 4u},
                      StealCase{"NextLowestWhenTheLowestAreBeingStolen", {5, 3, 3, 4, 2, 2}, {4, 5}, {}, 10, 2u},
                      StealCase{"AnEqualPriorityCanBeStolen", {5, 3, 3, 4}, {}, {}, 3, 2u},
                      StealCase{"NothingAtOrBelowTheRequest", {5, 3, 3, 4, 2, 2}, {}, {}, 1, std::nullopt},
                      StealCase{"EveryVoiceBeingStolen", {1, 1}, {0, 1}, {}, 10, std::nullopt},
                      StealCase{"AVoiceWithoutOwnerIsPassedOver", {4, 1, 2}, {}, {1}, 10, 2u},
                      StealCase{"NegativePriorities", {-1, -3, 2}, {}, {}, -2, 1u}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(AllocatePVoice, NoVoicesAtAllFindsNothing) {
    const auto r = allocate(100);
    EXPECT_EQ(r.v0, 0u);
    EXPECT_EQ(mem.u32(out_word), out_untouched);
}

constexpr uint32_t new_owner = 0x80109000;
constexpr uint32_t voice_config = 0x80109100;

// The new owner and its config stand apart from the owners the fixture makes, so changes to the
// old and the new owner can be told apart.
class AllocVoice : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        // The record starts out as garbage, so the zeros expected later in table and state must
        // have been written by the routine.
        for (uint32_t offset = 0; offset < 0x20; offset += 4) mem.write_u32(new_owner + offset, 0x5A5A5A5A);
        mem.write_u16(voice_config + al_voice_config::priority, 7);
        // The half-word 0xFFFF must come back as bus -1.
        mem.write_u16(voice_config + al_voice_config::fx_bus, 0xFFFF);
        // 0xC8 has its top bit set: widened without sign it is 200, with sign it would be -56.
        mem.write_u8(voice_config + al_voice_config::unity_pitch, 0xC8);
    }
    testbench::CallResult alloc_voice() {
        return call_guest(rdram(), &ctx, s6::alSynAllocVoice_address, {synth_record, new_owner, voice_config});
    }
    // These fields are filled in whether or not a voice was found; only the voice link differs,
    // and it is 0 on failure.
    void expect_owner_fields(uint32_t pvoice) {
        EXPECT_EQ(mem.s16(new_owner + al_voice::priority), 7);
        EXPECT_EQ(mem.u32(new_owner + al_voice::table), 0u);
        EXPECT_EQ(mem.s16(new_owner + al_voice::unity_pitch), 200) << "the byte widened without sign";
        EXPECT_EQ(mem.s16(new_owner + al_voice::state), 0);
        EXPECT_EQ(mem.s16(new_owner + al_voice::fx_bus), -1);
        EXPECT_EQ(mem.u32(new_owner + al_voice::pvoice), pvoice);
    }
};

TEST_F(AllocVoice, ASpareVoiceStartsWithoutDelayAndQueuesNothing) {
    make_pool(2);
    // The leftover offset 0x1234 has to be cleared, or every later update of the new owner would
    // be due that much too late.
    make_pvoice(0, 0x1234, false);
    append_to_list(al_synth::p_free_list, 0);
    const auto r = alloc_voice();
    EXPECT_EQ(r.v0, 1u);
    expect_owner_fields(pvoice_at(0));
    EXPECT_EQ(mem.u32(pvoice_at(0) + pvoice::vvoice), new_owner);
    EXPECT_EQ(mem.s32(pvoice_at(0) + pvoice::offset), 0);
    EXPECT_TRUE(channel_calls().empty());
    EXPECT_EQ(pool_head(), pool_record(0));
}

// The whole handover: the voice is chosen by priority, both owners are relinked, and two updates
// are queued for the old sound.
TEST_F(AllocVoice, AStolenVoiceRampsToSilenceAndStopsBeforeItsNewOwnerPlays) {
    make_pool(3);
    for (uint32_t i = 0; i < 2; ++i) {
        make_pvoice(i);
        // The priorities are 3 and 2, both below the request of 7, so voice 1 is the one to steal.
        mem.write_u16(owner_at(i) + al_voice::priority, static_cast<uint16_t>(3 - i));
        append_to_list(al_synth::p_alloc_list, i);
    }
    const auto r = alloc_voice();
    EXPECT_EQ(r.v0, 1u);
    const uint32_t pv = pvoice_at(1);
    expect_owner_fields(pv);
    EXPECT_EQ(mem.u32(pv + pvoice::vvoice), new_owner);
    // The new owner's updates are pushed back by these 512 samples, which leaves time for the old
    // sound to fade.
    EXPECT_EQ(mem.s32(pv + pvoice::offset), 512);
    EXPECT_EQ(mem.u32(owner_at(1) + al_voice::pvoice), 0u) << "the old owner loses its voice";
    EXPECT_EQ(mem.u32(owner_at(0) + al_voice::pvoice), pvoice_at(0));

    ASSERT_EQ(channel_calls().size(), 2u);
    const uint32_t ramp = pool_record(0);
    const uint32_t stop = pool_record(1);
    // The order matters: the ramp must reach the channel before the stop.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(channel_calls()[i].a0, channel_of(pv));
        EXPECT_EQ(channel_calls()[i].a1, static_cast<uint32_t>(filter_param::add_update));
        EXPECT_EQ(channel_calls()[i].a2, i == 0 ? ramp : stop);
    }
    EXPECT_EQ(mem.s32(ramp + al_param::delta), param_samples);
    EXPECT_EQ(mem.s16(ramp + al_param::type), filter_param::set_volume);
    EXPECT_EQ(mem.s32(ramp + al_param::data), 0);
    // The ramp starts at 4800 and takes 448 samples, reaching silence at 5248. The stop is due at
    // 4800 + 512 = 5312, 64 samples later, so the voice is silent before it is cut.
    EXPECT_EQ(mem.s32(ramp + al_param::moredata), 448);
    EXPECT_EQ(mem.s32(stop + al_param::delta), param_samples + 512);
    EXPECT_EQ(mem.s16(stop + al_param::type), filter_param::stop_voice);
    EXPECT_EQ(mem.u32(stop + al_param::next), 0u);
    EXPECT_EQ(mem.u32(stop + al_param::data), update_marker) << "the stop carries no payload";
    EXPECT_EQ(pool_head(), pool_record(2));
}

// The ramp uses up the only record and the stop is dropped, yet the call still succeeds: the voice
// gets its offset of 512 and both owners are updated as in a full steal.
TEST_F(AllocVoice, AStolenVoiceWithoutUpdatesLeftStillChangesHands) {
    make_pool(1);
    make_pvoice(0);
    append_to_list(al_synth::p_alloc_list, 0);
    EXPECT_EQ(alloc_voice().v0, 1u);
    EXPECT_EQ(mem.s32(pvoice_at(0) + pvoice::offset), 512);
    ASSERT_EQ(channel_calls().size(), 1u) << "only the ramp found a record";
    EXPECT_EQ(mem.s16(pool_record(0) + al_param::type), filter_param::set_volume);
    EXPECT_EQ(mem.u32(owner_at(0) + al_voice::pvoice), 0u);
    EXPECT_EQ(mem.u32(new_owner + al_voice::pvoice), pvoice_at(0));
}

TEST_F(AllocVoice, WithoutAVoiceToTakeTheOwnerIsLeftWithoutOne) {
    make_pool(2);
    make_pvoice(0);
    // The owner's 8 is above the request of 7, so the only voice cannot be stolen.
    mem.write_u16(owner_at(0) + al_voice::priority, 8);
    append_to_list(al_synth::p_alloc_list, 0);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(alloc_voice().v0, 0u);
    expect_owner_fields(0);
    // Only the new owner's record may change; the voice, its present owner and the pool must stay
    // as they were.
    EXPECT_EQ(before.describe_unexpected({{new_owner, 0x20}}, initial_sp), "");
    EXPECT_TRUE(channel_calls().empty());
}

}  // namespace
