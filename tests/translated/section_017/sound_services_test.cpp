// The sound cue and its task, the positional sounds relative to the camera,
// the retuning of playing sounds, music when idle and the line ambience.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "section17_rig.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_017.h"

namespace {

using namespace section17_rig;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;

// Exercises two groups of services that end in the sound driver, whose entries are replaced by
// recording fakes so that the arguments sent to it are the result. The cue services share one
// record in game memory: setting a cue fills it or acts at once, and the task's step looks up a
// handler by the cue's kind and lets it count down or repeat. The positional services keep no
// record; they work out distance and bearing from the camera's eye and view on each call and turn
// them into volume, level or pan.
constexpr uint32_t start_cue_task = 0x801FC490;
constexpr uint32_t run_cue_step = 0x801FC4C0;
constexpr uint32_t step_delayed_sound = 0x801FC504;
constexpr uint32_t line_ambience = 0x801FC558;
constexpr uint32_t step_delayed_music = 0x801FC6AC;
constexpr uint32_t clear_cue = 0x801FC700;
constexpr uint32_t set_cue = 0x801FC720;
constexpr uint32_t get_cue_kind = 0x801FC824;
constexpr uint32_t play_panned = 0x801FC830;
constexpr uint32_t play_attenuated = 0x801FC9C0;
constexpr uint32_t level_by_distance = 0x801FCA4C;
constexpr uint32_t pan_by_bearing = 0x801FCAE0;
constexpr uint32_t music_if_idle = 0x801FCBA8;

// One word per cue kind, holding the address of the function that a step calls for it. A zero word
// means that the step does nothing.
constexpr uint32_t step_table = 0x80217120;
constexpr uint32_t kind3_step = 0x801FC0E4;  // a section-17 function the kind-3 word names in these tests
// The record is 0xE bytes long: the kind at 0, the word given by the caller at 4, a halfword at 8
// that setting and ending a cue clear, the countdown at 0xA and the sound id at 0xC.
constexpr uint32_t cue = gs::address + 0x21C;

class SoundServices : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        play_sound = std::make_unique<testbench::PatchedEntryFake>(0x80020718, s6::play_sound);
        play_music = std::make_unique<testbench::PatchedEntryFake>(0x800208C4, s6::play_music);
        queue = std::make_unique<testbench::PatchedEntryFake>(0x800207D0, s6::queue_sound_request);
        with_arg = std::make_unique<testbench::PatchedEntryFake>(0x800207A0, s6::play_sound_with_arg);
        param = std::make_unique<testbench::PatchedEntryFake>(0x8002096C, s6::set_playing_sound_param);
        playing = std::make_unique<testbench::PatchedEntryFake>(0x80020DAC, s6::sound_is_playing);
        kind3 = std::make_unique<testbench::PatchedEntryFake>(kind3_step, velquora::section_17::wait_gauge_display_enable);
        // Kinds 0, 1 and 4 have no step, since they are finished once they are set. Kind 2 counts
        // down to a sound, kind 5 to music, and kind 3 is handed to its own function on each step.
        mem.write_words(step_table, {0, 0, step_delayed_sound, kind3_step, 0, step_delayed_music});
        // Eye at the origin looking along +z.
        set_camera(0, 0, 0, 0, 0, 100);
        // Three falloff factors, one for each service, divided by the caller's range. At range 100
        // the panned volume loses 2 per unit of distance, the attenuated volume 1.5, and the level
        // 3.
        mem.write_f64(0x80218F68, 200.0);
        mem.write_f64(0x80218F70, 150.0);
        mem.write_f64(0x80218F78, 300.0);
    }
    void TearDown() override {
        // The patches are taken off in the reverse of the order in which they were laid, and
        // before the base fixture goes.
        kind3.reset();
        playing.reset();
        param.reset();
        with_arg.reset();
        queue.reset();
        play_music.reset();
        play_sound.reset();
        Section17Test::TearDown();
    }
    // The eye's three floats lie at 0x30 in the camera record and the point looked at follows at
    // 0x3C. The direction between the two is the view from which a bearing is measured.
    void set_camera(float ex, float ey, float ez, float tx, float ty, float tz) {
        const uint32_t c = character.camera_record(mem);
        const float v[6] = {ex, ey, ez, tx, ty, tz};
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(c + 0x30 + 4 * i, v[i]);
    }
    // Writes the record directly, without the side effects of set_cue. The word and the halfword
    // at 8 get conspicuous nonzero values, so that a field left uncleared shows up.
    void write_cue(uint16_t kind, int16_t countdown, uint16_t id) {
        mem.write_u16(cue + 0x0, kind);
        mem.write_u32(cue + 0x4, 0x12345678);
        mem.write_u16(cue + 0x8, 0x5555);
        mem.write_u16(cue + 0xA, static_cast<uint16_t>(countdown));
        mem.write_u16(cue + 0xC, id);
    }
    uint16_t kind() const { return mem.u16(cue); }
    int16_t countdown() const { return mem.s16(cue + 0xA); }
    // The two addresses are mere markers: the step has to pass them on to the kind's function
    // unchanged, which the kind 3 row checks.
    void step() { call(run_cue_step, {uint32_t{0x80123450}, uint32_t{0x80123460}}); }
    std::vector<uint32_t> ids(const testbench::RecordingFake& f) const {
        std::vector<uint32_t> v;
        for (const auto& c : f.calls()) v.push_back(c.a0);
        return v;
    }
    // The id goes in with 0xABCD in its upper half, so the tests also show that a service uses the
    // low sixteen bits alone: 0xABCD03A8 has to reach the driver as 0x3A8.
    testbench::CallResult positional(uint32_t address, float x, float y, float z, float range, uint32_t id) {
        return call(address, {testbench::F32{x}, testbench::F32{y}, testbench::F32{z}, testbench::F32{range},
                              uint32_t{0xABCD0000u | id}});
    }
    std::unique_ptr<testbench::PatchedEntryFake> play_sound, play_music, queue, with_arg, param, playing;
    std::unique_ptr<testbench::PatchedEntryFake> kind3;
};

// One call of set_cue and the step after it. The sound and music counts are running totals, so a
// sound played while setting is counted again after the step: kind 1 has 1 in both places although
// the step plays nothing.
struct CueRow {
    uint16_t kind;
    uint32_t word;
    // After set_sound_cue.
    uint16_t kind_after;
    int16_t countdown_after;
    uint16_t id_after;
    int sounds_at_set, music_at_set;
    // After one step of the cue task.
    uint16_t kind_after_step;
    int sounds_after_step, music_after_step, kind3_calls;
};
class SetCue : public SoundServices, public ::testing::WithParamInterface<CueRow> {};

TEST_P(SetCue, ActsAtOnceAndOnTheFirstStepByKind) {
    const CueRow& r = GetParam();
    // A cue is already in place, so that each row also shows what replaces it. Kind 0 leaves no
    // trace of the old id 77 or countdown 9.
    write_cue(3, 9, 77);
    // Id and kind carry stray upper bits that must be ignored, and the countdown takes the low
    // half of the word: 0xFFFF0001 is kept whole at 4 but counts from 1. Kinds other than 2 and 5
    // leave the countdown at 0 whatever the word says.
    EXPECT_EQ(call_u32(set_cue, {uint32_t{0xFFFF0321}, uint32_t{0x10000u | r.kind}, r.word}), 1u);
    EXPECT_EQ(kind(), r.kind_after);
    EXPECT_EQ(countdown(), r.countdown_after);
    EXPECT_EQ(mem.u16(cue + 0xC), r.id_after);
    EXPECT_EQ(mem.u32(cue + 0x4), r.word) << "the word is kept";
    EXPECT_EQ(mem.u16(cue + 0x8), 0);
    EXPECT_EQ(call_u32(get_cue_kind), r.kind_after);
    EXPECT_EQ(static_cast<int>(play_sound->calls().size()), r.sounds_at_set);
    EXPECT_EQ(static_cast<int>(play_music->calls().size()), r.music_at_set);
    for (const auto& c : play_sound->calls()) EXPECT_EQ(c.a0, 0x321u);
    for (const auto& c : play_music->calls()) EXPECT_EQ(c.a0, 0x321u);
    step();
    EXPECT_EQ(kind(), r.kind_after_step);
    EXPECT_EQ(static_cast<int>(play_sound->calls().size()), r.sounds_after_step);
    EXPECT_EQ(static_cast<int>(play_music->calls().size()), r.music_after_step);
    ASSERT_EQ(static_cast<int>(kind3->calls().size()), r.kind3_calls);
    if (r.kind3_calls != 0) {
        EXPECT_EQ(kind3->calls()[0].a0, 0x80123450u) << "the cue task's own a0 and a1";
        EXPECT_EQ(kind3->calls()[0].a1, 0x80123460u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SetCue,
    ::testing::Values(CueRow{0, 0x00000007, 0, 0, 0, 0, 0, 0, 0, 0, 0},   // cancels
                      CueRow{1, 0x00000007, 0, 0, 0x321, 1, 0, 0, 1, 0, 0},  // plays at once
                      CueRow{2, 0xFFFF0001, 2, 1, 0x321, 0, 0, 0, 1, 0, 0},  // countdown 1 plays on the first step
                      CueRow{3, 0x00000007, 3, 0, 0x321, 1, 0, 3, 1, 0, 1},  // plays and stays; its step runs
                      CueRow{4, 0x00000007, 0, 0, 0x321, 0, 1, 0, 0, 1, 0},  // music at once
                      CueRow{5, 0x00000003, 5, 3, 0x321, 0, 0, 5, 0, 0, 0}));  // music on the third step

TEST_F(SoundServices, KindSixAndAboveAreRefusedAndTheCueIsUntouched) {
    for (uint32_t k : {6u, 7u, 0xFFFFu}) {
        write_cue(3, 9, 77);
        // The snapshot proves that the kind is checked before anything is written; a refusal after
        // a partial write would have ended the running cue of kind 3.
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call_u32(set_cue, {uint32_t{5}, k, uint32_t{1}}), 0u);
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
    EXPECT_EQ(play_sound->calls().size(), 0u);
}

TEST_F(SoundServices, ADelayedCuePlaysOnTheNthStepAndEndsItself) {
    // The step lowers the countdown first and plays when it reaches 0, so 3 goes to 2 and 1 in
    // silence and the third step plays.
    call(set_cue, {uint32_t{0x40}, uint32_t{2}, uint32_t{3}});
    step();
    step();
    EXPECT_EQ(play_sound->calls().size(), 0u);
    EXPECT_EQ(kind(), 2);
    step();
    EXPECT_EQ(ids(*play_sound), (std::vector<uint32_t>{0x40}));
    EXPECT_EQ(kind(), 0);
    step();
    EXPECT_EQ(play_sound->calls().size(), 1u) << "kind 0's word is zero: no step";
    call(set_cue, {uint32_t{0x41}, uint32_t{5}, uint32_t{1}});
    step();
    EXPECT_EQ(ids(*play_music), (std::vector<uint32_t>{0x41}));
}

TEST_F(SoundServices, ACountdownOfZeroRunsThroughTheNegativeValuesFirst) {
    call(set_cue, {uint32_t{0x42}, uint32_t{5}, uint32_t{0x00010000}});  // low half 0
    EXPECT_EQ(countdown(), 0);
    // Zero is lowered before it is tested, so it becomes -1 and has to travel the whole
    // sixteen-bit circle. After 65,535 steps it stands at 1, and the next step reaches 0 and
    // plays. A caller who wants no delay has to pass 1.
    for (int i = 0; i < 65535; ++i) call(step_delayed_music);
    EXPECT_EQ(play_music->calls().size(), 0u);
    EXPECT_EQ(countdown(), 1);
    call(step_delayed_music);
    EXPECT_EQ(ids(*play_music), (std::vector<uint32_t>{0x42})) << "on the 65,536th step";
    EXPECT_EQ(kind(), 0);
}

TEST_F(SoundServices, TheDelayedStepsTouchOnlyTheCue) {
    write_cue(2, 2, 0x43);
    testbench::MemorySnapshot before(rdram());
    call(step_delayed_sound);
    EXPECT_EQ(unexpected_changes(before, {{cue + 0xA, 2}}), "");
    before = testbench::MemorySnapshot(rdram());
    call(step_delayed_sound);
    // The step that plays clears the kind, the halfword at 8 and the countdown. The word and the
    // id stay behind, so the kind alone tells whether a cue is pending.
    EXPECT_EQ(unexpected_changes(before, {{cue, 2}, {cue + 0x8, 4}}), "");
    EXPECT_EQ(kind(), 0);
    EXPECT_EQ(mem.u16(cue + 0x8), 0);
}

TEST_F(SoundServices, ClearSoundCueEmptiesEveryField) {
    write_cue(3, 9, 77);
    call(clear_cue);
    EXPECT_EQ(kind(), 0);
    EXPECT_EQ(mem.u32(cue + 0x4), 0u);
    EXPECT_EQ(mem.u16(cue + 0x8), 0);
    EXPECT_EQ(countdown(), 0);
    EXPECT_EQ(mem.u16(cue + 0xC), 0);
}

TEST_F(SoundServices, TheCueTaskClearsTheCueOnceThenStepsEveryFrame) {
    mem.write_words(0x80541100, {0x0C0E, 4, 0, start_cue_task, 0});
    const uint32_t t = call_u32(s6::create_root_task_address, {uint32_t{0x80541100}});
    ASSERT_NE(t, 0u);
    write_cue(3, 0, 0x44);
    // The first walk runs the start handler, which empties the record and installs run_cue_step
    // for later frames. A cue set before that first frame is lost, which is why it is written
    // again below.
    call(s6::run_task_tree_address);
    EXPECT_EQ(kind(), 0) << "the first frame clears the kind";
    EXPECT_EQ(mem.u32(t + velquora::kernel::game_task::state_handler), run_cue_step);
    EXPECT_EQ(kind3->calls().size(), 0u);
    write_cue(3, 0, 0x44);
    call(s6::run_task_tree_address);
    call(s6::run_task_tree_address);
    // Kind 3 does not end itself: its function is called on each frame until another cue or a
    // clear replaces it.
    ASSERT_EQ(kind3->calls().size(), 2u);
    EXPECT_EQ(kind3->calls()[0].a0, t);
}

struct PanRow {
    float x, z;
    uint32_t pan;
};
class PannedSound : public SoundServices, public ::testing::WithParamInterface<PanRow> {};

// The four rows lie 50 units from the eye, so the volume is the same and just the pan varies.
TEST_P(PannedSound, PansByTheBearingFromTheView) {
    positional(play_panned, GetParam().x, 0.0f, GetParam().z, 100.0f, 0x3A8);
    ASSERT_EQ(queue->calls().size(), 1u);
    EXPECT_EQ(queue->calls()[0].a0, 0x3A8u);
    EXPECT_EQ(queue->calls()[0].a1, GetParam().pan);
    EXPECT_EQ(queue->calls()[0].a2, 155u) << "255 - 50 * 200 / 100";
}

// With the view along +z, a source at +x pans to 1 and one at -x to 127. Straight ahead and
// straight behind both give the middle value 64, so the pan does not tell front from back.
INSTANTIATE_TEST_SUITE_P(Sides, PannedSound,
                         ::testing::Values(PanRow{50.0f, 0.0f, 1}, PanRow{-50.0f, 0.0f, 127}, PanRow{0.0f, 50.0f, 64},
                                           PanRow{0.0f, -50.0f, 64}));

TEST_F(SoundServices, PannedVolumeAtTheEyeRangeZeroNegativeRangeAndSilence) {
    positional(play_panned, 0.0f, 0.0f, 0.0f, 100.0f, 1);
    ASSERT_EQ(queue->calls().size(), 1u);
    EXPECT_EQ(queue->calls()[0].a2, 255u) << "at the eye";
    // With range 0 the distance is not used: the request is still sent at 900 units, with a volume
    // of 0. That differs from a computed volume of 0, which sends nothing.
    positional(play_panned, 0.0f, 0.0f, 900.0f, 0.0f, 2);
    ASSERT_EQ(queue->calls().size(), 2u);
    EXPECT_EQ(queue->calls()[1].a1, 64u);
    EXPECT_EQ(queue->calls()[1].a2, 0u) << "range 0: the driver's default volume, whatever the distance";
    // Height counts towards the distance: 30 up and 40 ahead make 50, which gives the 155 of a
    // positive range.
    positional(play_panned, 0.0f, 30.0f, 40.0f, -100.0f, 3);
    ASSERT_EQ(queue->calls().size(), 3u);
    EXPECT_EQ(queue->calls()[2].a2, 155u) << "a negative range folds";
    // The edge of hearing at this range: 127.5 * 2 takes away the full 255 and nothing is queued,
    // while 127 further down leaves 1 and is.
    positional(play_panned, 0.0f, 0.0f, 127.5f, 100.0f, 4);
    positional(play_panned, 0.0f, 0.0f, 500.0f, 100.0f, 5);
    EXPECT_EQ(queue->calls().size(), 3u) << "volume 0 and below play nothing";
    positional(play_panned, 0.0f, 0.0f, 127.0f, 100.0f, 6);
    ASSERT_EQ(queue->calls().size(), 4u);
    EXPECT_EQ(queue->calls()[3].a2, 1u);
}

TEST_F(SoundServices, ThePannedSoundOnlyAsksTheDriver) {
    const testbench::MemorySnapshot before(rdram());
    positional(play_panned, 3.0f, 4.0f, 12.0f, 100.0f, 0x3A8);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_EQ(queue->calls().size(), 1u);
}

TEST_F(SoundServices, AttenuatedPlaysByDistanceOnly) {
    positional(play_attenuated, 40.0f, 0.0f, 30.0f, 100.0f, 0x77);  // d = 50, k = 1.5
    ASSERT_EQ(with_arg->calls().size(), 1u);
    EXPECT_EQ(with_arg->calls()[0].a0, 0x77u);
    EXPECT_EQ(with_arg->calls()[0].a1, 180u);
    // A distance of 170 at 1.5 per unit uses up the whole 255, so the driver is not asked and the
    // count stays at 1.
    positional(play_attenuated, 0.0f, 0.0f, 170.0f, 100.0f, 0x77);  // 255 - 255
    EXPECT_EQ(with_arg->calls().size(), 1u);
    EXPECT_EQ(queue->calls().size(), 0u);
}

TEST_F(SoundServices, TheLevelByDistanceNeverGoesBelowMinus255) {
    // The level is the distance times the factor, negated and held at -255, then passed as a
    // halfword: -150 is 0xFF6A, while -255 and the clamped -300 are both 0xFF01. Unlike the two
    // services that start a sound, this one reports to the driver even at the lowest level.
    positional(level_by_distance, 30.0f, 40.0f, 0.0f, 100.0f, 0x99);  // d = 50, k = 3
    positional(level_by_distance, 0.0f, 85.0f, 0.0f, 100.0f, 0x99);   // -255 exactly
    positional(level_by_distance, 0.0f, 100.0f, 0.0f, 100.0f, 0x99);  // -300
    positional(level_by_distance, 0.0f, 0.0f, 0.0f, 100.0f, 0x99);    // at the eye
    ASSERT_EQ(param->calls().size(), 4u);
    const uint32_t expected[] = {0xFF6A, 0xFF01, 0xFF01, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(param->calls()[i].a0, 0x99u);
        EXPECT_EQ(param->calls()[i].a1, 1u);
        EXPECT_EQ(param->calls()[i].a2, expected[i]) << i;
    }
}

TEST_F(SoundServices, ThePanByBearingIsTheSineTimes127) {
    // The y of 9 has no influence on the bearing. A source at +x gives -127, which is 0xFF81 as a
    // halfword, and one at -x gives 127, the same sides as the panned sound but centred on 0
    // instead of 64.
    for (float x : {50.0f, -50.0f, 0.0f}) {
        call(pan_by_bearing, {testbench::F32{x}, testbench::F32{9.0f}, testbench::F32{x == 0.0f ? 50.0f : 0.0f},
                              uint32_t{0xFFFF0123}});
    }
    ASSERT_EQ(param->calls().size(), 3u);
    const uint32_t expected[] = {0xFF81, 127, 0};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(param->calls()[i].a0, 0x123u);
        EXPECT_EQ(param->calls()[i].a1, 2u);
        EXPECT_EQ(param->calls()[i].a2, expected[i]) << i;
    }
}

TEST_F(SoundServices, MusicStartsOnlyWhenItIsNotPlaying) {
    // The first answer, 0, lets the music start; the second, 3, stops it, so a nonzero answer
    // counts as playing and not just 1.
    playing->script_returns({0, 3});
    call(music_if_idle, {uint32_t{0x10014}});
    call(music_if_idle, {uint32_t{0x10014}});
    EXPECT_EQ(ids(*playing), (std::vector<uint32_t>{0x14, 0x14}));
    EXPECT_EQ(ids(*play_music), (std::vector<uint32_t>{0x14}));
}

TEST_F(SoundServices, TheLineAmbienceSetsLevelAndPanOfSound505) {
    // x1 = the eye's x, so the bearing is atan2(0, -40) = 4096; x2 is 30 beyond it,
    // and the eye 40 past -328 on z: D = 50.
    mem.write_f32(0x80218F5C, 12.0f);
    mem.write_f32(0x80218F60, 42.0f);
    set_camera(12.0f, 5.0f, -368.0f, 12.0f, 5.0f, 0.0f);  // looking along +z: yaw 0
    call(line_ambience);
    ASSERT_EQ(param->calls().size(), 2u);
    // The game's own sine and cosine give the expectation the same rounding as the service. The
    // sine is about -0.46, so the level comes to about 5.5 and is truncated to 5; the cosine of
    // about 0.89 gives a pan of 112.
    const float sine = call(s6::sin_13bit_address, {uint32_t{(4096 + 624) & 0x1FFF}}).f0;
    const float cosine = call(s6::cos_13bit_address, {uint32_t{624}}).f0;
    EXPECT_EQ(param->calls()[0].a0, 505u);
    EXPECT_EQ(param->calls()[0].a1, 1u);
    EXPECT_EQ(param->calls()[0].a2, static_cast<uint16_t>(static_cast<int32_t>(sine * 50.0f / 268.0f * -64.0f)));
    EXPECT_NE(param->calls()[0].a2, 0u);
    EXPECT_EQ(param->calls()[1].a0, 505u);
    EXPECT_EQ(param->calls()[1].a1, 2u);
    EXPECT_EQ(param->calls()[1].a2, static_cast<uint16_t>(static_cast<int32_t>(cosine * 127.0f)));
}

TEST_F(SoundServices, AKind3WordWithNoFunctionEndsTheProgramNamingIt) {
    mem.write_u32(step_table + 4 * 3, 0x801FC724);  // inside set_sound_cue: no function starts there
    write_cue(3, 0, 1);
    // The step runs in a child process, so its exit does not end the test run. The altered table
    // word remains in this process until the next SetUp writes the table again.
    EXPECT_EXIT(step(), ::testing::ExitedWithCode(1), "Failed to find function at 0x801FC724");
}

TEST_F(SoundServices, EachServiceWritesOnlyWhatItOwns) {
    write_cue(0, 4, 0x45);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(get_cue_kind), 0u);
    step();  // kind 0: no step
    positional(play_attenuated, 1.0f, 2.0f, 3.0f, 100.0f, 7);
    positional(level_by_distance, 1.0f, 2.0f, 3.0f, 100.0f, 7);
    call(pan_by_bearing, {testbench::F32{1.0f}, testbench::F32{2.0f}, testbench::F32{3.0f}, uint32_t{7}});
    call(music_if_idle, {uint32_t{7}});
    call(line_ambience);
    // Called directly, the delayed step does not look at the kind: with kind 0 in place it still
    // lowers the countdown from 4 to 3, the one change allowed here.
    call(step_delayed_music);
    EXPECT_EQ(unexpected_changes(before, {{cue + 0xA, 2}}), "") << "the driver's services are recorded stand-ins";
    mem.write_words(0x80541100, {0x0C0E, 4, 0, start_cue_task, 0});
    const uint32_t t = call_u32(s6::create_root_task_address, {uint32_t{0x80541100}});
    // Taken after the task exists, so that the memory written to create it does not count against
    // the start handler.
    before = testbench::MemorySnapshot(rdram());
    call(start_cue_task, {t});
    call(clear_cue);
    EXPECT_EQ(unexpected_changes(before, {{cue, 0xE}, {t + velquora::kernel::game_task::state_handler, 4}}), "");
}

}  // namespace
