// A combatant's rumble and sounds: the rumble of a combatant task does
// nothing (no combatant has a controller of its own), the mapped sound plays
// its id unless the opponent's type remaps it, which ends in the routine's
// trap, and the opponent's mapped sound is that of the other task.
#include <memory>
#include <ostream>

#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "two_fighters_fixture.h"
#include "velquora/section_006.h"

namespace {

using namespace fight_test;
constexpr uint32_t rumble = 0x802254F8, stop_rumble = 0x80225540;
constexpr uint32_t mapped_sound = 0x802264D0, opponent_sound = 0x802266CC;
constexpr uint32_t play_sound = 0x80020718;
constexpr const char* remap_trap =
    "\\(play_combatant_sound_mapped\\) at 0x802264D0 is not translated: the ids that 947..957 and 635 become against "
    "object types 244..246 are not given";

class CombatantFeedback : public TwoFightersTest {
protected:
    void SetUp() override {
        TwoFightersTest::SetUp();
        sound = std::make_unique<testbench::PatchedEntryFake>(play_sound, velquora::section_6::play_sound);
    }
    void TearDown() override {
        sound.reset();
        TwoFightersTest::TearDown();
    }
    void set_types(uint16_t a, uint16_t b) {
        mem.write_u16(task_a + 0x36, a);
        mem.write_u16(task_b + 0x36, b);
    }
    std::unique_ptr<testbench::PatchedEntryFake> sound;
};

TEST_F(CombatantFeedback, TheRumbleAndItsStopDoNothingForEitherCombatant) {
    for (uint32_t task : {task_a, task_b, uint32_t{0}}) {
        const testbench::MemorySnapshot before(rdram());
        call(rumble, {task, uint32_t{20}, uint32_t{5}});
        call(stop_rumble, {task});
        EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "") << std::hex << task;
    }
    EXPECT_TRUE(sound->calls().empty());
}

// {sound id argument, own type, opponent's type, id played}
struct SoundCase { uint32_t id; uint16_t own, opponent; uint32_t played; };
std::ostream& operator<<(std::ostream& os, const SoundCase& c) {
    return os << "id " << c.id << " against type " << c.opponent;
}
class MappedSound : public CombatantFeedback, public testing::WithParamInterface<SoundCase> {};
TEST_P(MappedSound, PlaysTheIdAsGivenOutsideTheRemapping) {
    const SoundCase c = GetParam();
    for (const auto& [task, own_is_a] : {std::pair{task_a, true}, std::pair{task_b, false}}) {
        own_is_a ? set_types(c.own, c.opponent) : set_types(c.opponent, c.own);
        sound->clear_calls();
        const testbench::MemorySnapshot before(rdram());
        call(mapped_sound, {task, c.id});
        ASSERT_EQ(sound->calls().size(), 1u);
        EXPECT_EQ(sound->calls()[0].a0 & 0xFFFF, c.played);
        EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
    }
}
INSTANTIATE_TEST_SUITE_P(Ids, MappedSound, testing::Values(
    SoundCase{957, 244, 100, 957},      // the own type does not count
    SoundCase{947, 100, 243, 947},      // below the remapping types
    SoundCase{947, 100, 247, 947},      // above them
    SoundCase{946, 100, 244, 946},      // below the remapped ids
    SoundCase{958, 100, 246, 958},      // above them
    SoundCase{636, 100, 245, 636},
    SoundCase{641, 41, 100, 641},       // 641 plays as given
    SoundCase{641, 285, 244, 641},
    SoundCase{0x10000 | 939, 100, 244, 939}));  // only the low 16 bits are the id

// {sound id, opponent's type}: the remapping, whose ids are not known, ends in the trap.
struct RemapCase { uint32_t id; uint16_t opponent; };
class RemappedSound : public CombatantFeedback, public testing::WithParamInterface<RemapCase> {};
TEST_P(RemappedSound, EndsInTheRoutinesTrap) {
    const RemapCase c = GetParam();
    set_types(100, c.opponent);
    EXPECT_EXIT(call_to_the_end(mapped_sound, {task_a, c.id}), testing::ExitedWithCode(1), remap_trap);
}
INSTANTIATE_TEST_SUITE_P(Ids, RemappedSound, testing::Values(
    RemapCase{947, 244}, RemapCase{957, 246}, RemapCase{952, 245}, RemapCase{635, 244}, RemapCase{635, 246}));

TEST_F(CombatantFeedback, TheOpponentsMappedSoundIsTheOtherTasksOwn) {
    // The first task is of a remapping type, the second is not. The second
    // task's call plays through the first task, whose opponent (type 100)
    // keeps the id; the first task's plays through the second, whose
    // opponent (type 245) remaps it.
    set_types(245, 100);
    call(opponent_sound, {task_b, uint32_t{950}});
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0, 950u);
    EXPECT_EXIT(call_to_the_end(opponent_sound, {task_a, uint32_t{950}}), testing::ExitedWithCode(1), remap_trap);
}

}  // namespace
