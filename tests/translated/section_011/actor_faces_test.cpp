// An actor's face over a scripted random sequence: the idle face's blinks and
// expressions with their 5..14 frames and the return to the base entry, the
// freeze bit, the second slot of types 321 and 322, the blinking face, the
// speaker selectors, the mouth that changes every third frame of speech, the
// gauge face of type 285 and the update's dispatch by face mode.
#include <utility>

#include "actor_parts_fixture.h"

namespace actor_parts_test {
namespace {

// Steps an actor's face through scripted random draws and checks which entries it shows. Face
// records in guest memory supply a base entry, a blink entry and a list, while fakes for the
// random source and the two model slots record what a step asked for and set. Two countdown
// halfwords in the actor's record, T1 and T2, carry the state between steps, so repeated calls
// continue a countdown unless a test reloads it. Speech and the gauge face also read the game
// state, and the update chooses among the steps.
constexpr uint32_t face = 0x80390000, wide_face = 0x80390100, still_face = 0x80390200, gauge_face = 0x80390300;
constexpr uint32_t second_face = 0x8017D1D4, speaker_pairs = 0x8017DBF4;
constexpr uint32_t fraction_high = 0x8018E288, fraction_low = 0x8018E290;

class ActorFaces : public ActorPartsTest {
protected:
    void SetUp() override {
        ActorPartsTest::SetUp();
        face_record(face, 0x33, 0x0103, 3);
        face_record(wide_face, 0x34, 0x010F, 15);
        face_record(still_face, 0x35, 0x0100, 0);
        face_record(gauge_face, 0x36, 0x0004, 4);
        face_record(second_face, 0x44, 0x0002, 2);
        types({{41, face}, {42, wide_face}, {43, still_face}, {321, face}, {285, gauge_face}, {54, face},
               {100, face}, {44, 0}, {322, still_face}});
        type_id(41);
        mem.write_u16(game_state + 0x30, 0);
        mem.write_u16(game_state + 0xEF0, 0);
        mem.write_u16(game_state + 0x34E, 0);
        mem.write_u16(game_state + 0x350, 0);
        timers(0, 0);
    }
    // {bank, bits, base bank<<8, blink, list...}: entry values name the bank and the slot.
    void face_record(uint32_t at, uint16_t bank, uint16_t bits, uint16_t n) {
        mem.write_u16(at + 0, bank);
        // The low byte is the list's length and 0x100 allows blinking: 0x0103 blinks and has three
        // entries, 0x0003 has three and does not blink. In the guest's big-endian order the length
        // is the byte at +3.
        mem.write_u16(at + 2, bits);
        mem.write_u16(at + 4, static_cast<uint16_t>(bank << 8));
        mem.write_u16(at + 6, static_cast<uint16_t>(bank << 8 | 0x11));
        for (uint16_t i = 0; i < n; ++i) mem.write_u16(at + 8 + 2 * i, static_cast<uint16_t>(bank << 8 | 0x80 | i));
    }
    void timers(uint16_t t1, uint16_t t2) {
        mem.write_u16(record + 0x9E, t1);
        mem.write_u16(record + 0xA0, t2);
    }
    uint16_t t1() const { return mem.u16(record + 0x9E); }
    uint16_t t2() const { return mem.u16(record + 0xA0); }
    // The four bytes cover T1 and T2, which adjoin, so a step is allowed to write both timers;
    // model changes go to the fakes.
    testbench::CallResult step(uint32_t address, uint32_t f) { return call(address, {task, f}, {{record + 0x9E, 4}}); }
    void update() { call(s11::update_actor_face_address, {task}, {{record + 0x9E, 4}}); }
    void clear() {
        rng.clear_calls();
        slot40.clear_calls();
        slot44.clear_calls();
    }
    static std::vector<std::pair<uint32_t, uint32_t>> shown(const testbench::RecordingFake& slot) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const auto& c : slot.calls()) {
            EXPECT_EQ(c.a0, task);
            out.emplace_back(c.a1, c.a2);
        }
        return out;
    }
    std::vector<uint32_t> ranges() const {
        std::vector<uint32_t> out;
        for (const auto& c : rng.calls()) out.push_back(c.a0);
        return out;
    }

    testbench::PatchedEntryFake rng{s11::rng_next_address, s11::rng_next};
    testbench::PatchedEntryFake slot40{s11::set_task_model_address_40_address, s11::set_task_model_address_40};
    testbench::PatchedEntryFake slot44{s11::set_task_model_address_44_address, s11::set_task_model_address_44};
};

using Shown = std::vector<std::pair<uint32_t, uint32_t>>;

TEST_F(ActorFaces, ABlinkDrawnAt290LastsItsRandomFramesAndThenTheBaseEntryComesBack) {
    // 290 is the draw out of 700 that decides the change and 4 the draw out of 10 that sets its
    // length: T1 = 4 + 5 = 9. Draws of 0 to 9 thus give 5 to 14 frames.
    rng.script_returns({290, 4});
    step(s11::face_idle_step_address, face);
    EXPECT_EQ(ranges(), (std::vector<uint32_t>{700, 10}));
    EXPECT_EQ(shown(slot40), (Shown{{0x33, 0x3311}})) << "the blink entry; 290 / 20 = 14 is past the list";
    EXPECT_EQ(t1(), 9u) << "4 + 5 frames";
    clear();
    // Eight steps bring T1 from 9 to 1. The ninth reaches 0 and shows the base, and does not draw
    // a new change in the same frame.
    for (int frame = 0; frame < 8; ++frame) step(s11::face_idle_step_address, face);
    EXPECT_EQ(t1(), 1u);
    EXPECT_TRUE(slot40.calls().empty());
    EXPECT_TRUE(rng.calls().empty()) << "no new change while the timer runs";
    step(s11::face_idle_step_address, face);
    EXPECT_EQ(t1(), 0u);
    EXPECT_EQ(shown(slot40), (Shown{{0x33, 0x3300}})) << "the base entry";
    EXPECT_TRUE(rng.calls().empty());
}

TEST_F(ActorFaces, AnIdleDrawPicksAnExpressionByTwentiesAndABlinkIndependently) {
    rng.script_returns({45, 0});
    step(s11::face_idle_step_address, face);
    EXPECT_EQ(shown(slot40), (Shown{{0x33, 0x3382}})) << "list[45 / 20]";
    EXPECT_EQ(t1(), 5u);
    clear();
    timers(0, 0);
    // One draw serves both tests. 299 blinks with T1 = 9 + 5 = 14, and 299 / 20 = 14 is within the
    // wide face's 15 entries, so list[14] follows in the same slot and its own draw leaves T1 at 2
    // + 5 = 7.
    rng.script_returns({299, 9, 2});
    step(s11::face_idle_step_address, wide_face);
    EXPECT_EQ(shown(slot40), (Shown{{0x34, 0x3411}, {0x34, 0x348E}})) << "the blink, then list[14]";
    EXPECT_EQ(ranges(), (std::vector<uint32_t>{700, 10, 10}));
    EXPECT_EQ(t1(), 7u);
    clear();
    timers(0, 0);
    rng.script_returns({280});
    step(s11::face_idle_step_address, face);
    EXPECT_TRUE(slot40.calls().empty()) << "280 is neither a blink nor an expression of three";
}

TEST_F(ActorFaces, TheFreezeBitStopsNewChangesButARunningExpressionStillEnds) {
    mem.write_u16(game_state + 0x30, 0x0001);
    type_id(321);
    timers(0, 3);
    step(s11::face_idle_step_address, face);
    EXPECT_TRUE(rng.calls().empty());
    EXPECT_EQ(t2(), 3u) << "the second slot does not count down while T1 is 0";
    // T1 ends here and the base returns. T2 is 0, where type 321 would normally draw for its
    // second slot, so the silent random source shows that the freeze covers that slot too.
    timers(1, 0);
    step(s11::face_idle_step_address, face);
    EXPECT_EQ(shown(slot40), (Shown{{0x33, 0x3300}}));
    EXPECT_TRUE(rng.calls().empty());
    step(s11::face_blink_step_address, face);
    EXPECT_TRUE(rng.calls().empty()) << "the blinking face is frozen too";
}

TEST_F(ActorFaces, TypesThreeTwentyOneAndTwoShowARandomSecondSlotWithItsOwnTimer) {
    type_id(321);
    // T1 at 6 keeps the first slot counting, so the script belongs to the second: 39 is just low
    // enough for a change, 1 picks list[1] out of two, and 2 gives T2 = 2 + 5 = 7.
    timers(6, 0);
    rng.script_returns({39, 1, 2});
    step(s11::face_idle_step_address, face);
    EXPECT_EQ(t1(), 5u);
    EXPECT_EQ(ranges(), (std::vector<uint32_t>{700, 2, 10})) << "the count byte at 0x8017D1D7";
    EXPECT_EQ(shown(slot44), (Shown{{0x44, 0x4481}}));
    EXPECT_EQ(t2(), 7u);
    clear();
    timers(6, 1);
    step(s11::face_idle_step_address, face);
    EXPECT_EQ(shown(slot44), (Shown{{0x44, 0x4400}})) << "the second slot's base";
    clear();
    timers(6, 0);
    rng.script_returns({40});
    step(s11::face_idle_step_address, face);
    EXPECT_TRUE(slot44.calls().empty()) << "40 is too many";
    type_id(41);
    clear();
    timers(6, 0);
    step(s11::face_idle_step_address, face);
    EXPECT_TRUE(rng.calls().empty()) << "other types have no second slot";
}

TEST_F(ActorFaces, TheBlinkingFaceBlinksBelowTwentyOnly) {
    rng.script_returns({19, 9});
    step(s11::face_blink_step_address, face);
    EXPECT_EQ(shown(slot40), (Shown{{0x33, 0x3311}}));
    EXPECT_EQ(t1(), 14u);
    clear();
    timers(0, 0);
    rng.script_returns({20});
    step(s11::face_blink_step_address, face);
    EXPECT_TRUE(slot40.calls().empty());
    // The timers are still 0, because the draw of 20 changed nothing, so the missing 0x100 bit is
    // what prevents a draw.
    face_record(face, 0x33, 0x0003, 3);
    clear();
    step(s11::face_blink_step_address, face);
    EXPECT_TRUE(rng.calls().empty()) << "a face without the blink bit draws nothing";
}

struct SpeakerCase {
    uint16_t selector, type;
    uint32_t speaks;
};

TEST_F(ActorFaces, TheSpeakerSelectorNamesTypesDirectlyOrThroughThePairs) {
    // A word holds the selector above and the type below: 0x00030064 is {3, 100}. Selector 0 ends
    // the list, so type 103 cannot match. The first pair of a selector decides, which is why 3
    // does not name 102 although a later pair holds it.
    mem.write_words(speaker_pairs, {0x00030064, 0x00050065, 0x00030066, 0x00000067});
    // Selectors 1, 2, 6 and 8 name their types without a pair. 0x1029 has 41 in its low 12 bits
    // and still does not speak, so the type is compared with its upper bits.
    const SpeakerCase cases[] = {{1, 41, 1}, {1, 42, 1}, {1, 43, 1}, {1, 44, 1}, {1, 45, 0}, {6, 283, 1}, {6, 284, 1},
                                 {6, 41, 0}, {8, 51, 1}, {8, 52, 1}, {2, 321, 1}, {2, 322, 1}, {2, 41, 0}, {3, 100, 1},
                                 {3, 102, 0}, {5, 101, 1}, {7, 103, 0}, {0, 103, 0}, {1, 0x1029, 0}};
    for (const SpeakerCase& c : cases) {
        mem.write_u16(game_state + 0x34E, c.selector);
        mem.write_u16(record + 0x0E, c.type);
        EXPECT_EQ(call(s11::actor_is_speaker_address, {task}, {}).v0_u32(), c.speaks) << c.selector << " " << c.type;
    }
}

struct ShapeCase {
    uint16_t code, type;
    uint32_t shape;
};

TEST_F(ActorFaces, ASpeakingMouthTakesItsShapeOnTheFirstFrameAndThenEveryThirdFrame) {
    // The shape is a halfword index into the face record: 2 is the base at +4, 4 is list[0] at +8
    // and 5 is list[1] at +10. Code 80 gives 5 for type 41 but 4 for type 54.
    for (const ShapeCase& c : {ShapeCase{16, 41, 4}, ShapeCase{48, 41, 5}, ShapeCase{64, 41, 5}, ShapeCase{80, 41, 5},
                               ShapeCase{80, 54, 4}, ShapeCase{32, 41, 2}}) {
        clear();
        mem.write_u16(game_state + 0x350, c.code);
        mem.write_u16(record + 0x0E, c.type);
        mem.write_u16(game_state + 0x34E, c.type == 54 ? 9 : 1);  // type 54 speaks through the pair {9, 54}
        mem.write_words(speaker_pairs, {0x00090036, 0});
        timers(0, 1);
        EXPECT_EQ(step(s11::face_speech_step_address, face).v0_u32(), c.shape) << c.code;
        EXPECT_EQ(t2(), 3u);
        EXPECT_EQ(shown(slot40), (Shown{{0x33, mem.u16(face + 2 * c.shape)}})) << c.code;
    }
    clear();
    // The last case left T2 at 3. It falls to 1 over two still frames, which return the shape
    // without showing it, and a step that finds 1 shows the mouth and reloads 3.
    for (int frame = 0; frame < 2; ++frame) EXPECT_EQ(step(s11::face_speech_step_address, face).v0_u32(), 2u);
    EXPECT_TRUE(slot40.calls().empty()) << "two still frames";
    EXPECT_EQ(t2(), 1u);
    step(s11::face_speech_step_address, face);
    EXPECT_EQ(slot40.calls().size(), 1u) << "the third frame";
}

TEST_F(ActorFaces, ASilentFaceClosesItsMouthEveryFrameAndAStoppedTimerWraps) {
    mem.write_u16(game_state + 0x350, 16);
    // Silence puts T2 at 1 instead of counting 3 down to 2, so speech that begins on the next
    // frame shows its mouth at once.
    timers(0, 3);
    EXPECT_EQ(step(s11::face_speech_step_address, face).v0_u32(), 2u) << "nobody speaks";
    EXPECT_EQ(t2(), 1u);
    EXPECT_EQ(shown(slot40), (Shown{{0x33, 0x3300}}));
    clear();
    mem.write_u16(game_state + 0x34E, 1);
    type_id(42);
    // A T2 of 0 is not due: the step acts on 1, so the 16-bit countdown wraps and no mouth is
    // shown.
    timers(0, 0);
    EXPECT_EQ(step(s11::face_speech_step_address, face).v0_u32(), 4u);
    EXPECT_EQ(t2(), 65535u) << "0 counts down past 1";
    EXPECT_TRUE(slot40.calls().empty());
    clear();
    timers(0, 1);
    step(s11::face_speech_step_address, still_face);
    EXPECT_TRUE(slot40.calls().empty()) << "a face with no list never moves its mouth";
    // The step is handed the ordinary face, yet the entry comes from the second face's record:
    // code 16 still gives shape 4, its list[0], 0x4480.
    type_id(321);
    timers(0, 1);
    mem.write_u16(game_state + 0x34E, 2);
    step(s11::face_speech_step_address, face);
    EXPECT_EQ(shown(slot44), (Shown{{0x44, 0x4480}})) << "types 321 and 322 speak with the second slot";
}

struct GaugeCase {
    bool fight, side_a;
    int16_t current;
    uint32_t offset;
};

TEST_F(ActorFaces, TheGaugeFaceShowsHowFullTheSidesGaugeIs) {
    type_id(285);
    mem.write_f64(fraction_high, 0.5);
    mem.write_f64(fraction_low, 0.3);
    mem.write_u16(game_state + 0x44C, 10);
    mem.write_u16(game_state + 0x7E8, 100);
    // A fraction must exceed a limit to count as above it: 6 of 10 passes 0.5 and shows the base
    // at +4, 5 of 10 does not and shows +8, and 3 of 10 does not pass 0.3 and shows +10. The other
    // side's gauge is full at 100, so there the same 6 gives +10.
    for (const GaugeCase& c : {GaugeCase{true, true, 6, 4}, GaugeCase{true, true, 5, 8}, GaugeCase{true, true, 4, 8},
                               GaugeCase{true, true, 3, 10}, GaugeCase{true, false, 6, 10}, GaugeCase{true, false, 60, 4},
                               GaugeCase{false, true, 0, 4}}) {
        clear();
        mem.write_u8(game_state + 0x3A0, c.fight ? 1 : 0);
        // The gauge is chosen by whether this word holds the actor's own task; a different address
        // selects the other side's pair of halfwords.
        mem.write_u32(game_state + 0xDC, c.side_a ? task : 0x80310000);
        mem.write_u16(game_state + (c.side_a ? 0x44E : 0x7EA), static_cast<uint16_t>(c.current));
        update();
        EXPECT_EQ(shown(slot40), (Shown{{0x36, mem.u16(gauge_face + c.offset)}})) << c.current << " " << c.side_a;
    }
    clear();
    step(s11::face_gauge_step_address, gauge_face);
    EXPECT_EQ(shown(slot40), (Shown{{0x36, 0x3600}})) << "out of a fight: the entry at +4";
}

TEST_F(ActorFaces, TheUpdateRunsTheStepOfTheFaceModeUnlessFacesAreOffOrMissing) {
    mem.write_u8(record + 0x9D, 2);
    rng.script_returns({45, 0});
    update();
    EXPECT_EQ(shown(slot40), (Shown{{0x33, 0x3382}})) << "mode 2: the idle step";
    clear();
    timers(0, 0);
    mem.write_u8(record + 0x9D, 1);
    rng.script_returns({45});
    update();
    EXPECT_TRUE(slot40.calls().empty()) << "mode 1: blinks only";
    EXPECT_EQ(ranges(), (std::vector<uint32_t>{700}));
    clear();
    // The order matters: both steps write the same slot, so the silent mouth's base entry must
    // come before the blink or it would cover it.
    mem.write_u8(record + 0x9D, 0);
    rng.script_returns({5, 0});
    update();
    EXPECT_EQ(shown(slot40), (Shown{{0x33, 0x3300}, {0x33, 0x3311}})) << "a silent speech step, then the blink step";
    clear();
    timers(0, 0);
    // Mode 0 shows an entry even in silence, so an empty slot at the end proves that none of these
    // four updates reached a step. The off bit is cleared before the types are tried, so that each
    // of them has to stop the update by itself.
    mem.write_u16(game_state + 0xEF0, 0x10);
    update();
    mem.write_u16(game_state + 0xEF0, 0);
    type_id(0);
    update();
    type_id(77);  // no such type
    update();
    type_id(44);  // no face record
    update();
    EXPECT_TRUE(rng.calls().empty());
    EXPECT_TRUE(slot40.calls().empty());
}

}  // namespace
}  // namespace actor_parts_test
