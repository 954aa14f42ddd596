// Small services over single game-state values: the variant bits for after a
// fight, the request latch, the fight byte, the saved sound ids, the area id in and out of demo
// play, the state byte, the input hold, the screen mode options, the
// selection id and its cycle, and the tinted task's display list.
#include <vector>

#include "state_fixture.h"
#include "velquora/sound/sound_driver_records.h"

namespace state_test {
namespace {

constexpr uint32_t expansion_halfword = 0x80037758;
constexpr uint32_t screen_option = 0x801760B4;
constexpr uint32_t hold_halfword = 0x80089354;

using Requests = StateTest;
namespace vs = velquora::sound;

// An argument of 0 means "keep the current bits", so 0x0005 is copied from +0x02. The allowed
// range holds just the two bytes at +0x3A2, which also shows that the source is left alone.
TEST_F(Requests, VariantBitsForAfterTheFightDefaultToTheCurrentOnes) {
    mem.write_u16(game_state + 0x02, 0x0005);
    auto r = call(0x801268CC, {uint32_t{0}}, {{game_state + 0x3A2, 2}});
    EXPECT_EQ(r.v0, 1u);
    EXPECT_EQ(mem.u16(game_state + 0x3A2), 0x0005);
    call(0x801268CC, {uint32_t{0x12340010}}, {{game_state + 0x3A2, 2}});
    EXPECT_EQ(mem.u16(game_state + 0x3A2), 0x0010) << "only the low half-word counts";
}

// A non-zero half-word at +0x18E marks a request as pending. Accepting one sets it to 1, stores
// the value at both +0x190 and +0x192 and clears +0x196. The consumer frees the latch by zeroing
// +0x18E, and until then a new request returns 0.
TEST_F(Requests, TheStateRequestIsALatchTheFirstRequestWins) {
    mem.write_u16(game_state + 0x196, 1);
    EXPECT_EQ(call(0x801268F4, {uint32_t{5}}, {{game_state + 0x18E, 10}}).v0, 1u);
    EXPECT_EQ(mem.u16(game_state + 0x18E), 1);
    EXPECT_EQ(mem.u16(game_state + 0x190), 5);
    EXPECT_EQ(mem.u16(game_state + 0x192), 5);
    EXPECT_EQ(mem.u16(game_state + 0x196), 0);
    // Set again so that a refused request that still cleared it would show up: the empty list of
    // allowed ranges below lets no byte change.
    mem.write_u16(game_state + 0x196, 1);
    EXPECT_EQ(call(0x801268F4, {uint32_t{4}}, {}).v0, 0u) << "refused, nothing written";
    EXPECT_EQ(mem.u16(game_state + 0x190), 5);
    mem.write_u16(game_state + 0x18E, 0);  // the consumer took it
    EXPECT_EQ(call(0x801268F4, {uint32_t{4}}, {{game_state + 0x18E, 10}}).v0, 1u);
    EXPECT_EQ(mem.u16(game_state + 0x192), 4);
}

// The sound driver's side, through its own records: the channel table of
// record addresses (id, group) and the music request queue that play_music fills.
class SavedSoundIds : public StateTest {
protected:
    // Builds one channel as the driver sees it: a table entry pointing to a record that holds the
    // group and the sound id. The records lie one record size apart, so different indices do not
    // overlap.
    void channel(uint32_t index, uint8_t group, uint16_t id) {
        const uint32_t record = channel_records + index * vs::sound_channel::size;
        mem.write_u32(vs::sound_channel::table + 4 * index, record);
        mem.write_u8(record + vs::sound_channel::group, group);
        mem.write_u16(record + vs::sound_channel::sound_id, id);
    }
    static constexpr uint32_t channel_records = 0x80380000;
};

// Group g is saved at game_state + 0x0E + 2 * g, so group 2 lands at +0x12. Channels are searched
// from the lowest index: channel 1 (0x0055) wins over channel 5 (0x0077). Group 1 has no channel
// and group 3 an idle one, and both save 0.
TEST_F(SavedSoundIds, EachGroupKeepsTheIdItStillPlays) {
    // Fills the four slots with a marker, so that a zero found later was written by the call and
    // is not left over.
    for (uint32_t i = 0; i < 8; ++i) mem.write_u16(game_state + 0x0E + 2 * (i % 4), 0xEEEE);
    channel(1, 2, 0x0055);
    channel(3, 0, 0x0111);
    channel(5, 2, 0x0077);  // group 2's second channel: the first one found counts
    channel(6, 3, 0);       // idle
    EXPECT_EQ(call(0x80126968, {}, {{game_state + 0x0E, 8}}).v0, 1u);
    EXPECT_EQ(mem.u16(game_state + 0x0E), 0x0111);
    EXPECT_EQ(mem.u16(game_state + 0x10), 0);
    EXPECT_EQ(mem.u16(game_state + 0x12), 0x0055);
    EXPECT_EQ(mem.u16(game_state + 0x14), 0);
}

TEST_F(SavedSoundIds, NothingPlayingSavesFourZeroesAndResumingPlaysTheSavedIdsInGroupOrder) {
    // The marker makes sure that the four zeroes are really written when nothing plays.
    for (uint32_t g = 0; g < 4; ++g) mem.write_u16(game_state + 0x0E + 2 * g, 0xEEEE);
    EXPECT_EQ(call(0x80126968, {}, {{game_state + 0x0E, 8}}).v0, 1u);
    EXPECT_EQ(mem.bytes(game_state + 0x0E, 8), std::vector<uint8_t>(8, 0));
    // Zero ids queue nothing.
    EXPECT_EQ(call(0x801269C0, {}, {}).v0, 1u);
    EXPECT_EQ(mem.u8(vs::music_requests::count), 0);
    mem.write_u16(game_state + 0x0E, 0x0123);
    mem.write_u16(game_state + 0x12, 0x0456);
    mem.write_u16(game_state + 0x14, 0x0789);
    // Group 1 still has id 0 and is skipped without leaving a gap: groups 0, 2 and 3 fill queue
    // entries 0, 1 and 2. The allowed range must take in the count byte as well, since it goes
    // from 0 to 3.
    EXPECT_EQ(call(0x801269C0, {}, {{vs::music_requests::queue, 0x11}}).v0, 1u);
    EXPECT_EQ(mem.u8(vs::music_requests::count), 3);
    EXPECT_EQ(mem.u16(vs::music_requests::queue), 0x0123);
    EXPECT_EQ(mem.u16(vs::music_requests::queue + 2), 0x0456);
    EXPECT_EQ(mem.u16(vs::music_requests::queue + 4), 0x0789);
    EXPECT_EQ(mem.u16(game_state + 0x0E), 0x0123) << "the saved ids stay";
}

// The setter cuts 0x201 down to 0x01. The getter must give 0xFF and not a sign-extended -1, which
// matters to callers that compare the full register.
TEST_F(Requests, TheFightByteKeepsTheLowByte) {
    EXPECT_EQ(call(0x80126930, {uint32_t{0x201}}, {{game_state + 0x3A0, 1}}).v0, 1u);
    EXPECT_EQ(mem.u8(game_state + 0x3A0), 1);
    EXPECT_EQ(call(0x80126944, {}, {}).v0, 1u);
    mem.write_u8(game_state + 0x3A0, 0xFF);
    EXPECT_EQ(call(0x80126944, {}, {}).v0, 0xFFu) << "zero-extended";
}

struct AreaCase {
    int32_t play_mode, demo_byte;
    uint32_t expected;
};

// In play mode 2 the demo byte overrides the stored area: 2 gives 50, and 1 or 103 gives 3. Other
// values, and the other play modes, fall back to the half-word at +0x2E.
TEST_F(Requests, TheAreaIdInDemoPlayFollowsItsThirdByte) {
    mem.write_u16(game_state + 0x2E, 0x1234);
    for (const AreaCase& c : {AreaCase{2, 2, 50}, AreaCase{2, 1, 3}, AreaCase{2, 103, 3}, AreaCase{2, 0, 0x1234},
                              AreaCase{2, 3, 0x1234}, AreaCase{0, 2, 0x1234}, AreaCase{1, 1, 0x1234}}) {
        // The play-mode getters are written: their entries point at recorders for the count.
        testbench::PatchedEntryFake play_mode(0x80151BC4, velquora::section_11::get_play_mode);
        // The fakes are built inside the loop, so calls() counts one row only. Outside mode 2 the
        // demo getter must not be called at all, which the last check of the row tests.
        testbench::PatchedEntryFake demo_byte(0x80151C34, velquora::section_11::get_demo_index);
        play_mode.script_returns({}, c.play_mode);
        demo_byte.script_returns({}, c.demo_byte);
        EXPECT_EQ(call(0x8012FF58, {}, {}).v0_u32(), c.expected) << c.play_mode << " " << c.demo_byte;
        EXPECT_EQ(demo_byte.calls().size(), c.play_mode == 2 ? 1u : 0u);
    }
}

TEST_F(Requests, TheStateByteHasAGetterAndASetter) {
    // Only the low byte of 0x1A5 is stored, and the getter returns it zero-extended.
    call(0x8012FFCC, {uint32_t{0x1A5}}, {{game_state + 0x16, 1}});
    EXPECT_EQ(mem.u8(game_state + 0x16), 0xA5);
    EXPECT_EQ(call(0x8012FFC0, {}, {}).v0, 0xA5u);
}

struct InputCase {
    uint8_t fade_mode;
    uint16_t hold;
    uint32_t blocked;
};

// Only bit 0x80 of the fade byte counts, so 0x7F does not block. The hold is tested as a whole
// half-word: 0x8000 blocks just as 1 does. The result is exactly 0 or 1, not the masked bit.
TEST_F(Requests, InputIsBlockedByTheFadeBitOrTheHoldHalfword) {
    for (const InputCase& c : {InputCase{0x00, 0, 0}, InputCase{0x80, 0, 1}, InputCase{0xFF, 0x1234, 1},
                               InputCase{0x7F, 0, 0}, InputCase{0x00, 1, 1}, InputCase{0x00, 0x8000, 1}}) {
        mem.write_u8(game_state + 0x15D, c.fade_mode);
        mem.write_u16(hold_halfword, c.hold);
        EXPECT_EQ(call(0x80130078, {}, {}).v0, c.blocked) << int{c.fade_mode} << " " << c.hold;
    }
}

// The last three fields are the expected results of the memory test, the option 0 test and the
// option 1 test, in that order.
struct OptionCase {
    uint16_t expanded;
    uint8_t option;
    uint32_t memory, option0, option1;
};

// The setter stores the low byte whether or not the memory is there; only the tests look at the
// expansion half-word, where any non-zero value tried here counts. Option 2 is stored but matches
// neither test.
TEST_F(Requests, TheScreenOptionTestsNeedTheExpansionMemory) {
    for (const OptionCase& c : {OptionCase{0, 0, 0, 0, 0}, OptionCase{0, 1, 0, 0, 0}, OptionCase{1, 0, 1, 1, 0},
                                OptionCase{1, 1, 1, 0, 1}, OptionCase{1, 2, 1, 0, 0}, OptionCase{2, 1, 1, 0, 1}}) {
        mem.write_u16(expansion_halfword, c.expanded);
        call(0x80130254, {uint32_t{0x300u} | c.option}, {{screen_option, 1}});
        EXPECT_EQ(mem.u8(screen_option), c.option);
        EXPECT_EQ(call(0x80130264, {}, {}).v0, c.memory);
        EXPECT_EQ(call(0x80130290, {}, {}).v0, c.option0) << c.expanded << " " << int{c.option};
        EXPECT_EQ(call(0x801302CC, {}, {}).v0, c.option1) << c.expanded << " " << int{c.option};
    }
}

class Selection : public StateTest {
protected:
    // Built during construction, before SetUp runs, so the addresses are ready when SetUp stores
    // them in the game state.
    uint32_t groups[4] = {task(0), task(1), task(2), task(3)};
    void SetUp() override {
        StateTest::SetUp();
        // The four group pointers are not contiguous: +0x48 lies between the second and the third
        // and does not belong to them.
        for (uint32_t i = 0; i < 4; ++i) mem.write_u32(game_state + std::array{0x40u, 0x44u, 0x4Cu, 0x50u}[i], groups[i]);
    }
    // The empty list of allowed ranges makes every lookup also a check that it writes nothing.
    uint32_t has(uint32_t group) { return call(0x8012F30C, {group}, {}).v0_u32(); }
};

TEST_F(Selection, AGroupMatchesOnItselfOrADirectChildNeverOnZero) {
    const uint32_t child = task(10), other = task(11), grandchild = task(12, 0, 9);
    link_children(groups[0], {child, other});
    link_children(child, {grandchild});
    mem.write_u8(game_state + 0x108, 9);
    EXPECT_EQ(has(groups[0]), 0u) << "grandchildren are not visited";
    mem.write_u8(other + 0x35, 9);
    EXPECT_EQ(has(groups[0]), 1u);
    mem.write_u8(groups[1] + 0x35, 9);
    EXPECT_EQ(has(groups[1]), 1u);
    // Group and selection now both hold 0, so a plain comparison of the bytes would match. The
    // lookup has to rule out id 0 separately.
    mem.write_u8(game_state + 0x108, 0);
    mem.write_u8(groups[2] + 0x35, 0);
    EXPECT_EQ(has(groups[2]), 0u) << "selection id 0 never matches";
}

// The cycle adds the step to the byte at +0x108, modulo 256, until a group or a direct child
// carries the id (returns 1) or the start comes round again (returns 0). That return to the start
// is what ends the walk when nothing matches.
TEST_F(Selection, TheCycleStopsAtTheNextCarriedIdOrComesBackToTheStart) {
    mem.write_u8(game_state + 0x108, 10);
    auto r = call(0x8012F388, {uint32_t{1}}, {{game_state + 0x108, 1}});
    EXPECT_EQ(r.v0, 0u);
    EXPECT_EQ(mem.u8(game_state + 0x108), 10) << "256 values visited, back at the start";

    // Step 2 visits only the 128 values of the start's parity.
    link_children(groups[3], {task(20, 0, 7)});
    EXPECT_EQ(call(0x8012F388, {uint32_t{2}}, {{game_state + 0x108, 1}}).v0, 0u);
    EXPECT_EQ(mem.u8(game_state + 0x108), 10);
    // Calling task(20) again yields the same address and resets its two bytes before the 4 is
    // written; its link into the group is not touched. After 125 steps, 10 + 250 = 260 wraps to 4.
    mem.write_u8(task(20) + 0x35, 4);  // 10 + 2 * 125 wraps to 4
    EXPECT_EQ(call(0x8012F388, {uint32_t{0x102}}, {{game_state + 0x108, 1}}).v0, 1u) << "the step is a byte";
    EXPECT_EQ(mem.u8(game_state + 0x108), 4);

    // The first group in order wins; a step of 0 tests the start once.
    mem.write_u8(groups[1] + 0x35, 4);
    EXPECT_EQ(call(0x8012F388, {uint32_t{0}}, {}).v0, 1u);
    // No group carries 5, so with a step of 0 the walk is back at its start after a single test
    // and returns 0.
    mem.write_u8(game_state + 0x108, 5);
    EXPECT_EQ(call(0x8012F388, {uint32_t{0}}, {}).v0, 0u);
}

// The three commands are two words each and fill the 24 bytes at +0x9C, whose address is returned.
// The four colour arguments are cut to bytes and packed in order: 0x1FF, 0x1234, 0x56 and 0x178
// become 0xFF345678.
TEST_F(Requests, TheTintedTaskGetsThreeCommandsAndItsObjectAKey) {
    const uint32_t t = task(0), object = 0x80390000;
    mem.write_u32(t + 0x24, object);
    auto r = call(0x8012F41C, {t, 0x1FFu, 0x1234u, 0x56u, 0x178u}, {{object + 0x24, 4}, {t + 0x9C, 24}});
    EXPECT_EQ(r.v0_u32(), t + 0x9C);
    EXPECT_EQ(mem.u32(object + 0x24), 0x80000600u);
    const uint32_t expected[6] = {0xDE000000, 0x8017B4A0, 0xFA000000, 0xFF345678, 0xDF000000, 0};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem.u32(t + 0x9C + 4 * i), expected[i]) << i;
}

}  // namespace
}  // namespace state_test
