// The impact phase of a paired action: the target's impact for every actor
// action 45..79 at the entry's impact frame (one table, one harness), the
// target's contact events, the actor's event codes and own-action events,
// and the end of the sequence for either role. Task a acts, task b is the
// target.
#include <gtest/gtest.h>

#include <bit>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

// The tests call impact_handler directly for either task. The other two are expected values only,
// read back through handler_of once the sequence has ended: the target must move on to
// target_end_handler and the actor to end_strike_handler.
constexpr uint32_t impact_handler = 0x80368374, target_end_handler = 0x80369094, end_strike_handler = 0x8036265C;
constexpr uint32_t table = 0x80387010;
// SetUp writes the same two frames into every entry, at +4 and +2. They differ so that a model
// standing at frame 12 meets only the entry's impact and one at frame 7 only the entry's event. No
// contact event case uses frame 12, or it would fire the impact as well.
constexpr uint16_t impact_frame = 12, event_frame = 7;
// Matches none of the motions listed in this file, so a model that carries it can only set off
// rules that do not depend on the motion.
constexpr uint32_t unrelated_motion = 0x01B00000;

// The actor event code of action a's entry: 0..7 over the actions.
uint8_t event_code(uint8_t a) { return static_cast<uint8_t>(a % 8); }

enum class Impact { part, part_with_sound, effect, burst };
// What must follow the impact: either one call of the hold counter step or actor action code 2,
// and the test checks that the other one is absent.
enum class Then { hold_counter, action_2 };

// The impact of each actor action on the target at the entry's impact frame.
struct ImpactRow {
    uint8_t first, last;     // the actions of the row
    uint32_t needs;          // the target's motion the row needs (0: none); 77: the actor's
    Impact impact;
    // The sound column has two uses. For a part impact with sound it is the second stack argument,
    // such as 956 for actions 48 and 49; for an effect it is the kind in the low byte of the first
    // stack argument, 2 for action 77 and 3 for 79.
    uint32_t part, mirrored_part, sound;  // part impacts; the effect's kind for Impact::effect
    uint32_t mapped_sound;   // on the opponent (effects only)
    uint32_t rumble_strength, rumble_frames;  // the handler's own rumble (effects and bursts)
    Then then;
};
constexpr uint32_t none = 0;
// The rows cover 45..79 without a gap or an overlap, so each action in that range is run by
// exactly one row. Rows 40 and 90 have entries as well and show that an action outside the range
// falls back to the plain burst. When a row is split, keep the ranges adjoining.
const ImpactRow impact_rows[] = {
    {45, 45, 0x019001CB, Impact::part, 10, 7, none, none, 0, 0, Then::hold_counter},
    {46, 47, none, Impact::burst, 0, 0, none, none, 30, 5, Then::action_2},
    {48, 49, none, Impact::part_with_sound, 27, 27, 956, none, 0, 0, Then::action_2},
    {50, 54, none, Impact::burst, 0, 0, none, none, 30, 5, Then::action_2},
    {55, 55, 0x019001D6, Impact::part_with_sound, 32, 32, 635, none, 0, 0, Then::hold_counter},
    {56, 56, 0x0190014E, Impact::part, 14, 17, none, none, 0, 0, Then::hold_counter},
    {57, 60, none, Impact::burst, 0, 0, none, none, 30, 5, Then::action_2},
    {61, 61, 0x01900115, Impact::part, 6, 6, none, none, 0, 0, Then::hold_counter},
    {62, 76, none, Impact::burst, 0, 0, none, none, 30, 5, Then::action_2},
    {77, 77, 0x0190008D, Impact::effect, 0, 0, 2, 948, 10, 6, Then::hold_counter},
    {78, 78, none, Impact::burst, 0, 0, none, none, 30, 5, Then::action_2},
    {79, 79, none, Impact::effect, 0, 0, 3, 952, 10, 7, Then::action_2},
    {40, 40, none, Impact::burst, 0, 0, none, none, 30, 5, Then::action_2},  // outside 45..79
    {90, 90, none, Impact::burst, 0, 0, none, none, 30, 5, Then::action_2},
};

// Builds a full action table in guest memory and replaces the routines the handler calls with
// recorders, so a test sets the action, motion and frame, runs the handler once and reads which
// calls were made. All tests share the table; those that loop must reset calls and changed bytes
// themselves.
class PairedImpact : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        stand_ins = std::make_unique<StandIns>();
        // The value goes into r2, the guest's return register, and sequence_ended is read at call
        // time. A test can therefore switch the flag just before the handler call that should see
        // the end.
        motion->combatant_sequence.on_call([this](uint8_t*, zephr_context* c) { c->r2 = sequence_ended ? 1 : 0; });
        // One entry for every action 45..79, then 40 and 90, then the end.
        for (uint8_t a : actions()) {
            // Entries are 20 bytes, cleared first so that fields left unset read as 0. The event
            // code sits in bits 3-5 of byte +1: action 50 has code 50 % 8 = 2, stored as 0x10. The
            // halfword at +6 is the actor's end turn, 300 + a, different for each action so that a
            // wrong entry shows up as a wrong turn.
            const uint32_t e = entry(a);
            for (uint32_t k = 0; k < 20; k += 4) mem.write_u32(e + k, 0);
            mem.write_u8(e, a);
            mem.write_u8(e + 1, static_cast<uint8_t>(event_code(a) << 3));
            mem.write_u16(e + 2, event_frame);
            mem.write_u16(e + 4, impact_frame);
            mem.write_u16(e + 6, static_cast<uint16_t>(300 + a));
        }
        // The end marker, key 87, goes right behind the 37 entries at index 0..36. Adding an
        // action to actions() means moving this marker and giving entry() a new index, otherwise
        // the marker overwrites the new entry or the lookup stops before it.
        mem.write_u8(table + 20u * 37u, 87);
        mem.write_u8(gs + 0x1031, 5);
        mem.write_u8(record_b + 0x32, 0x10);
        mem.write_u8(model_a + 0x74, 0);
        mem.write_u8(model_b + 0x74, 1);
        place(kind_a, 1.0f, 2.0f, 3.0f, 100);
        place(kind_b, 10.0f, 0.0f, 20.0f, 0);
        // The point the effect impacts must pass on, checked as 4, 5, 6 in the effect call's
        // a1..a3. The three values differ so that swapped coordinates are noticed.
        mem.write_f32(record_a + 0x314, 4.0f);
        mem.write_f32(record_a + 0x318, 5.0f);
        mem.write_f32(record_a + 0x31C, 6.0f);
        // Clears the sequence state of both models. At state 3 the target fires neither its impact
        // nor its contact events, so the other tests rely on this 0.
        for (uint32_t m : {model_a, model_b}) mem.write_u16(m + 0x80, 0);
        set_motion(model_a, unrelated_motion, 0);
        mem.write_u32(task_a + 0x1C, impact_handler);
        mem.write_u32(task_b + 0x1C, impact_handler);
    }
    void TearDown() override {
        stand_ins.reset();
        CombatMovesTest::TearDown();
    }
    // The order matters only for writing: 40 and 90 come last, as their entries lie behind the
    // block for 45..79. The lookup goes by key, so the table need not be sorted.
    static std::vector<uint8_t> actions() {
        std::vector<uint8_t> all;
        for (uint8_t a = 45; a <= 79; ++a) all.push_back(a);
        all.push_back(40);
        all.push_back(90);
        return all;
    }
    // Actions 45..79 map straight to index a - 45, so 79 is index 34. The two outsiders need their
    // own slots: 40 - 45u would wrap and give an address 100 bytes before the table, and 90 would
    // land at index 45, beyond the end marker at 37.
    static uint32_t entry(uint8_t a) {
        if (a == 40) return table + 20u * 35u;
        if (a == 90) return table + 20u * 36u;
        return table + 20u * (a - 45u);
    }
    void clear_calls() {
        for (testbench::RecordingFake* f : {static_cast<testbench::RecordingFake*>(&stand_ins->part),
                                            static_cast<testbench::RecordingFake*>(&stand_ins->part_sound),
                                            static_cast<testbench::RecordingFake*>(&stand_ins->impact_sound),
                                            static_cast<testbench::RecordingFake*>(&stand_ins->hold_counter),
                                            static_cast<testbench::RecordingFake*>(&stand_ins->effect),
                                            static_cast<testbench::RecordingFake*>(&stand_ins->burst),
                                            static_cast<testbench::RecordingFake*>(&combat->mapped_sound),
                                            neighbours->rumble.get(), &combat->rotate_bounds})
            f->clear_calls();
        neighbours->actor_action.clear_calls();
    }
    // Reduces the recorded actor action calls to their code, the third argument, in call order.
    // Comparing whole vectors thus checks the number of calls, their order and their codes at
    // once.
    std::vector<uint32_t> task_actions() const {
        std::vector<uint32_t> codes;
        for (const auto& c : neighbours->actor_action.calls()) codes.push_back(c.a2);
        return codes;
    }
    // Sums the calls that count as an event. Stepping the sequence and rotating the bounds are
    // left out on purpose, so a frame on which the handler merely steps the motion still gives 0.
    size_t event_calls() const {
        return stand_ins->part.calls().size() + stand_ins->part_sound.calls().size() + stand_ins->impact_sound.calls().size() +
               stand_ins->hold_counter.calls().size() + stand_ins->effect.calls().size() + stand_ins->burst.calls().size() +
               combat->mapped_sound.calls().size() + neighbours->rumble->calls().size() + neighbours->actor_action.calls().size();
    }
    // Grouped in a struct behind a pointer so that all patches are made together in SetUp, after
    // the base class has set up the rig, and not when the fixture object is constructed.
    struct StandIns {
        testbench::PatchedEntryFake part{s156::impact_at_part_address, s156::impact_at_part};
        testbench::PatchedEntryFake part_sound{s156::impact_at_part_with_sound_address, s156::impact_at_part_with_sound};
        testbench::PatchedEntryFake impact_sound{s156::play_impact_sound_and_rumble_address, s156::play_impact_sound_and_rumble};
        testbench::PatchedEntryFake hold_counter{s156::step_impact_hold_counter_address, s156::step_impact_hold_counter};
        testbench::PatchedEntryFake effect{s156::spawn_combatant_effect_address, s156::spawn_combatant_effect};
        testbench::PatchedEntryFake burst{s156::spawn_status_burst_task_address, s156::spawn_status_burst_task};
    };
    std::unique_ptr<StandIns> stand_ins;
    bool sequence_ended = false;
};

TEST_F(PairedImpact, EveryActorActionsImpactOnTheTarget) {
    for (const ImpactRow& row : impact_rows) {
        for (uint32_t a = row.first; a <= row.last; ++a) {
            for (const uint32_t mirror : {0u, 3u}) {
                for (const bool met : {true, false}) {
                    // A row without a required motion has no unmet variant, so it runs for the two
                    // mirror values only; a row with one runs four times per action.
                    if (!met && row.needs == none) continue;
                    SCOPED_TRACE(testing::Message() << "action " << a << " mirror " << mirror << (met ? "" : ", condition not met"));
                    mem.write_u8(record_a + 0x2D9, static_cast<uint8_t>(a));
                    set_status(record_b, 21, 2, mirror);
                    // An earlier round may have left 1 here. Clearing it makes the later check
                    // show what this call wrote: 1 for effects and bursts, still 0 for part
                    // impacts.
                    mem.write_u8(record_b + 0x2FA, 0);
                    const uint32_t needed = met ? row.needs : unrelated_motion;
                    // Action 77 looks at the actor's motion, the other rows with a requirement at
                    // the target's. The needed motion goes on the model in question and the other
                    // model gets the unrelated one, so a handler that reads the wrong model fails.
                    set_motion(model_b, a == 77 ? unrelated_motion : needed, impact_frame);
                    set_motion(model_a, a == 77 ? needed : unrelated_motion, 0);
                    clear_calls();
                    // The object collection runs before the snapshot, so its own writes are not
                    // counted among the handler's changes.
                    testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_b});
                    const testbench::MemorySnapshot before(rdram());
                    testbench::call_guest(rdram(), &ctx, impact_handler, {task_b, object_array});
                    const bool marker = met && (row.impact == Impact::effect || row.impact == Impact::burst);
                    // Besides the marker byte at +0x2FA only gs + 0x231 may change. A new write in
                    // the handler shows up here even if no recorded call differs.
                    EXPECT_EQ(unexpected_changes(before, {{record_b + 0x2FA, 1}, {gs + 0x231, 1}}), "");
                    EXPECT_EQ(mem.u8(record_b + 0x2FA), marker ? 1 : 0);
                    // At the impact frame with the wrong motion nothing may be recorded: no
                    // impact, no hold counter step and no action code. The checks below would
                    // index empty call lists, so the round ends here.
                    if (!met) {
                        EXPECT_EQ(event_calls(), 0u);
                        continue;
                    }
                    // Both part routines take the same first five arguments, so one block checks
                    // either; the pointer stays null for effects and bursts.
                    const std::vector<testbench::RecordedCall>* part_calls =
                        row.impact == Impact::part ? &stand_ins->part.calls()
                                                   : row.impact == Impact::part_with_sound ? &stand_ins->part_sound.calls() : nullptr;
                    EXPECT_EQ(stand_ins->part.calls().size(), row.impact == Impact::part ? 1u : 0u);
                    EXPECT_EQ(stand_ins->part_sound.calls().size(), row.impact == Impact::part_with_sound ? 1u : 0u);
                    if (part_calls != nullptr && part_calls->size() == 1) {
                        const auto& c = (*part_calls)[0];
                        EXPECT_EQ(c.a0, task_b);
                        EXPECT_EQ(c.a1, object_array);
                        EXPECT_EQ(c.a2, model_b);
                        EXPECT_EQ(c.a3, record_b);
                        // Only the low 16 bits are compared, as the part number is a halfword and
                        // the rest of the stack word is left open. With mirror bits 3 the other
                        // side's part is expected: action 45 gives 10 unmirrored and 7 mirrored.
                        EXPECT_EQ(c.stack[0] & 0xFFFF, mirror == 3 ? row.mirrored_part : row.part);
                        if (row.impact == Impact::part_with_sound) {
                            EXPECT_EQ(c.stack[1] & 0xFFFF, row.sound);
                        }
                    }
                    ASSERT_EQ(stand_ins->effect.calls().size(), row.impact == Impact::effect ? 1u : 0u);
                    if (row.impact == Impact::effect) {
                        const auto& c = stand_ins->effect.calls()[0];
                        EXPECT_EQ(c.a0, task_b);
                        // The float arrives as raw bits in an integer register, so bit_cast is
                        // needed; a plain conversion would turn the bit pattern into a huge
                        // number.
                        EXPECT_EQ(std::bit_cast<float>(c.a1), 4.0f) << "the actor's point";
                        EXPECT_EQ(std::bit_cast<float>(c.a2), 5.0f);
                        EXPECT_EQ(std::bit_cast<float>(c.a3), 6.0f);
                        EXPECT_EQ(c.stack[0] & 0xFF, row.sound);
                        ASSERT_EQ(combat->mapped_sound.calls().size(), 1u);
                        // The effect belongs to the target's task while its sound is played on the
                        // actor's.
                        EXPECT_EQ(combat->mapped_sound.calls()[0].a0, task_a);
                        EXPECT_EQ(combat->mapped_sound.calls()[0].a1, row.mapped_sound);
                    } else {
                        EXPECT_TRUE(combat->mapped_sound.calls().empty());
                    }
                    ASSERT_EQ(stand_ins->burst.calls().size(), row.impact == Impact::burst ? 1u : 0u);
                    ASSERT_EQ(stand_ins->impact_sound.calls().size(), row.impact == Impact::burst ? 1u : 0u);
                    if (row.impact == Impact::burst) {
                        EXPECT_EQ(stand_ins->burst.calls()[0].a0, task_b);
                        EXPECT_EQ(stand_ins->burst.calls()[0].a1, object_array);
                        EXPECT_EQ(stand_ins->impact_sound.calls()[0].a0, task_b);
                        EXPECT_EQ(stand_ins->impact_sound.calls()[0].a2, 1u);
                    }
                    // Part impacts have strength 0 in the table and must not rumble from the
                    // handler itself. Bursts expect strength 30 for 5 frames, the two effects
                    // strength 10 for 6 or 7 frames.
                    if (row.rumble_strength != 0) {
                        ASSERT_EQ(neighbours->rumble->calls().size(), 1u);
                        EXPECT_EQ(neighbours->rumble->calls()[0].a0, task_b);
                        EXPECT_EQ(neighbours->rumble->calls()[0].a1, row.rumble_strength);
                        EXPECT_EQ(neighbours->rumble->calls()[0].a2, row.rumble_frames);
                    } else {
                        EXPECT_TRUE(neighbours->rumble->calls().empty());
                    }
                    EXPECT_EQ(stand_ins->hold_counter.calls().size(), row.then == Then::hold_counter ? 1u : 0u);
                    EXPECT_EQ(task_actions(), row.then == Then::action_2 ? std::vector<uint32_t>{2} : std::vector<uint32_t>{});
                }
            }
        }
    }
}

TEST_F(PairedImpact, Action77CountsTheRepeatOnlyOnItsFirstMotion) {
    mem.write_u8(record_a + 0x2D9, 77);
    set_motion(model_b, unrelated_motion, impact_frame);
    // With 0x0190008E on the actor the effect and the marker come as with 0x0190008D, but the hold
    // counter step is left out. Action 77 thus accepts two motions for the impact and only one for
    // the repeat.
    set_motion(model_a, 0x0190008E, 0);
    call_handler(impact_handler, task_b);
    EXPECT_EQ(stand_ins->effect.calls().size(), 1u);
    EXPECT_EQ(mem.u8(record_b + 0x2FA), 1);
    EXPECT_TRUE(stand_ins->hold_counter.calls().empty());
}

TEST_F(PairedImpact, ATargetStartingItsSequenceFiresNothingButSteps) {
    mem.write_u8(record_a + 0x2D9, 50);
    set_motion(model_b, 0x01900091, impact_frame);
    // Both halves of this test would fire at state 0: action 50 bursts at the impact frame, and
    // motion 0x01900091 has a contact event at frame 34. State 3 alone suppresses them, while the
    // sequence is still stepped once.
    mem.write_u16(model_b + 0x80, 3);
    call_handler(impact_handler, task_b);
    EXPECT_EQ(event_calls(), 0u);
    EXPECT_EQ(motion->combatant_sequence.calls().size(), 1u);
    set_motion(model_b, 0x01900091, 34);
    call_handler(impact_handler, task_b);
    EXPECT_EQ(event_calls(), 0u) << "nor the contact events";
}

TEST_F(PairedImpact, TheTargetsContactEvents) {
    enum class Event { level_burst, part, part_with_sound, sound };
    const struct {
        uint32_t motion;
        uint16_t frame;
        uint8_t actor_action;
        // The cases that do not fire are near misses: 0x01900091 one frame late, 0x01900116 at the
        // frame of 0x019001CC, 0x019001CA at the frame of 0x0190014D, and frame 36 without actor
        // action 79.
        bool fires;
        Event event;
        uint32_t part, mirrored_part, value;  // the sound, or the impact sound's strength
        bool action_5;
    } cases[] = {
        {0x01900091, 34, 50, true, Event::level_burst, 0, 0, 0, true},
        {unrelated_motion, 36, 79, true, Event::level_burst, 0, 0, 0, true},
        {0x019001D7, 36, 79, true, Event::level_burst, 0, 0, 0, true},  // before the 0x019001D7 row
        {0x01900116, 25, 50, true, Event::part, 6, 6, 0, true},
        {0x019001CC, 20, 50, true, Event::part, 10, 7, 0, true},
        {0x0190014F, 15, 50, true, Event::part, 14, 17, 0, true},
        {0x019001D7, 22, 50, true, Event::part_with_sound, 32, 32, 635, true},
        {0x019001D1, 140, 50, true, Event::sound, 0, 0, 0, false},
        {0x019001D7, 36, 50, true, Event::sound, 0, 0, 0, false},
        {0x019001CF, 132, 50, true, Event::sound, 0, 0, 0, false},
        {0x019001CA, 41, 50, true, Event::sound, 0, 0, 1, false},
        {0x0190014D, 50, 50, true, Event::sound, 0, 0, 1, false},
        {0x01900091, 35, 50, false, Event::sound, 0, 0, 0, false},
        {0x01900116, 20, 50, false, Event::sound, 0, 0, 0, false},
        {unrelated_motion, 36, 50, false, Event::sound, 0, 0, 0, false},
        {0x019001CA, 50, 50, false, Event::sound, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        for (const uint32_t mirror : {0u, 3u}) {
            SCOPED_TRACE(testing::Message() << std::hex << c.motion << std::dec << " frame " << c.frame << " actor " << int{c.actor_action}
                                            << " mirror " << mirror);
            mem.write_u8(record_a + 0x2D9, c.actor_action);
            set_status(record_b, 21, 2, mirror);
            // The level burst marks this byte, not the +0x2FA used by the impact. It is cleared
            // per round so that a mark from an earlier case cannot pass for a new one.
            mem.write_u8(record_b + 0x2F8, 0);
            set_motion(model_b, c.motion, c.frame);
            clear_calls();
            call_handler(impact_handler, task_b);
            if (!c.fires) {
                EXPECT_EQ(event_calls(), 0u);
                continue;
            }
            EXPECT_EQ(mem.u8(record_b + 0x2F8), c.event == Event::level_burst ? 1 : 0);
            EXPECT_EQ(stand_ins->burst.calls().size(), c.event == Event::level_burst ? 1u : 0u);
            if (c.event == Event::level_burst) {
                ASSERT_EQ(neighbours->rumble->calls().size(), 1u);
                // The contact burst rumbles with strength 20 for 3 frames, weaker and shorter than
                // the 30 for 5 of an impact burst, so the two cannot be mistaken for each other.
                EXPECT_EQ(neighbours->rumble->calls()[0].a1, 20u);
                EXPECT_EQ(neighbours->rumble->calls()[0].a2, 3u);
            } else {
                EXPECT_TRUE(neighbours->rumble->calls().empty());
            }
            const bool sound = c.event == Event::level_burst || c.event == Event::sound;
            ASSERT_EQ(stand_ins->impact_sound.calls().size(), sound ? 1u : 0u);
            if (sound) {
                EXPECT_EQ(stand_ins->impact_sound.calls()[0].a2, c.value);
            }
            ASSERT_EQ(stand_ins->part.calls().size(), c.event == Event::part ? 1u : 0u);
            ASSERT_EQ(stand_ins->part_sound.calls().size(), c.event == Event::part_with_sound ? 1u : 0u);
            if (c.event == Event::part) {
                EXPECT_EQ(stand_ins->part.calls()[0].stack[0], mirror == 3 ? c.mirrored_part : c.part);
            }
            if (c.event == Event::part_with_sound) {
                EXPECT_EQ(stand_ins->part_sound.calls()[0].stack[0], c.part);
                EXPECT_EQ(stand_ins->part_sound.calls()[0].stack[1], c.value);
            }
            EXPECT_EQ(task_actions(), c.action_5 ? std::vector<uint32_t>{5} : std::vector<uint32_t>{});
            // The hold counter belongs to the entry's impact; contact events must leave it alone,
            // even when they hit the same parts.
            EXPECT_TRUE(stand_ins->hold_counter.calls().empty());
        }
    }
}

TEST_F(PairedImpact, TheActorsEventCodesAndOwnActions) {
    for (const uint8_t a : actions()) {
        // State 0 lets the entry's event code through and state 3 blocks it, so each action runs
        // once with each.
        for (const uint16_t state : {uint16_t{0}, uint16_t{3}}) {
            SCOPED_TRACE(testing::Message() << "action " << int{a} << " sequence state " << state);
            mem.write_u8(record_a + 0x2D9, a);
            set_motion(model_a, unrelated_motion, event_frame);
            mem.write_u16(model_a + 0x80, state);
            clear_calls();
            call_handler(impact_handler, task_a);
            std::vector<uint32_t> expected;
            // These five do not go by the entry's event code. For the rest, codes 1, 2 and 3 give
            // action codes 6, 1 and 4: action 49 expects 6, 50 expects 1 and 51 expects 4, while
            // 52 with code 4 expects nothing.
            const bool own_rule = a == 45 || a == 56 || a == 61 || a == 77 || a == 79;
            if (a == 79) expected = {4};  // its own rule, at any sequence state
            else if (!own_rule && state == 0 && event_code(a) == 1) expected = {6};
            else if (!own_rule && state == 0 && event_code(a) == 2) expected = {1};
            else if (!own_rule && state == 0 && event_code(a) == 3) expected = {4};
            EXPECT_EQ(task_actions(), expected);
            EXPECT_TRUE(stand_ins->impact_sound.calls().empty());
        }
    }
}

TEST_F(PairedImpact, TheActorTracksItsPartAndFiresAtItsOwnFrames) {
    const struct {
        uint8_t action;
        uint32_t motion;
        uint16_t frame;
        uint32_t mirror;
        uint32_t tracked_part;  // 0: none
        std::vector<uint32_t> actions;
        bool impact_sound;
    } cases[] = {
        {77, 0x0190008E, 2, 0, 14, {1}, false}, {77, 0x0190008E, 2, 3, 17, {1}, false}, {77, 0x0190008D, 2, 0, 14, {}, false},
        {77, 0x0190008E, 3, 0, 14, {}, false},  {79, unrelated_motion, 3, 0, 11, {}, false}, {79, unrelated_motion, 3, 3, 8, {}, false},
        {56, 0x01900149, 38, 0, 0, {1}, false}, {56, 0x01900149, 37, 0, 0, {}, false},  {61, 0x01900111, 33, 0, 0, {}, true},
        {61, 0x01900111, 32, 0, 0, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << int{c.action} << " frame " << c.frame << " mirror " << c.mirror);
        mem.write_u8(record_a + 0x2D9, c.action);
        set_status(record_a, 21, 2, c.mirror);
        set_motion(model_a, c.motion, c.frame);
        // The -1 marks the point as untouched, so a case without a tracked part can show that the
        // handler did not write it.
        for (uint32_t k = 0; k < 12; k += 4) mem.write_f32(record_a + 0x314 + k, -1.0f);
        clear_calls();
        call_handler(impact_handler, task_a);
        EXPECT_EQ(task_actions(), c.actions);
        EXPECT_EQ(stand_ins->impact_sound.calls().size(), c.impact_sound ? 1u : 0u);
        if (c.tracked_part == 0) {
            EXPECT_EQ(mem.f32(record_a + 0x314), -1.0f);
            continue;
        }
        // The rig's part position: the root + (p, 2p, -p).
        const auto p = static_cast<float>(c.tracked_part);
        // With the root at (1, 2, 3) from SetUp, part 14 gives (15, 30, -11). The three different
        // factors reveal both a wrong part and mixed-up axes.
        EXPECT_EQ(mem.f32(record_a + 0x314), 1.0f + p);
        EXPECT_EQ(mem.f32(record_a + 0x318), 2.0f + 2.0f * p);
        EXPECT_EQ(mem.f32(record_a + 0x31C), 3.0f - p);
    }
}

TEST_F(PairedImpact, TheTargetEndsWhenItsSequenceRunsOut) {
    mem.write_u8(record_a + 0x2D9, 50);
    // Frame 3 is neither the impact frame nor a contact frame, so what changes comes from the end
    // of the sequence alone.
    set_motion(model_b, unrelated_motion, 3);
    mem.write_u8(record_b + 0x374, 2);
    mem.write_u8(record_b + 0x38, 0xFF);
    mem.write_u8(gs + 0x231, 1);
    sequence_ended = true;
    call_handler(impact_handler, task_b);
    EXPECT_EQ(handler_of(task_b), target_end_handler);
    EXPECT_EQ(mem.u8(record_b + 0x374), 0);
    // Only the upper four bits are cleared; starting from 0xFF shows that the lower four survive.
    EXPECT_EQ(mem.u8(record_b + 0x38), 0x0F);
    EXPECT_EQ(mem.u8(gs + 0x231), 0);
    EXPECT_TRUE(combat->rotate_bounds.calls().empty());
    EXPECT_EQ(mem.u16(kind_b + 0x12), 0) << "the target does not turn here";
}

TEST_F(PairedImpact, TheActorTurnsByItsEntryAndEnds) {
    const struct {
        uint8_t action;
        uint32_t mirror;
        int16_t yaw_before;
        int32_t turn;
        // Yaw is 13 bits wide, 8192 to a full turn, so results wrap: 100 - 350 = -250 becomes
        // 7942. The turn is the entry's 300 + action, negated only when both mirror bits are set.
        // Action 54 picks the sign before it flips the bit, hence -354 with mirror 3 before and 2
        // after.
        uint16_t yaw_after;
        uint32_t mirror_after;
    } cases[] = {
        {50, 0, 8000, 350, 158, 0},    // (8000 + 350) & 0x1FFF
        {50, 3, 100, -350, 7942, 3},   // mirror bits 3: the negated turn
        {54, 2, 0, 354, 354, 3},       // action 54 flips mirror bit 21
        {54, 3, 0, -354, 7838, 2},
        {53, 2, 0, 353, 353, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << int{c.action} << " mirror " << c.mirror);
        mem.write_u8(record_a + 0x2D9, c.action);
        set_status(record_a, 21, 2, c.mirror);
        place(kind_a, 1.0f, 2.0f, 3.0f, c.yaw_before);
        mem.write_u8(record_a + 0x374, 1);
        mem.write_u8(record_a + 0x38, 0xF3);
        // The previous case left the task on end_strike_handler; without this reset the check
        // below would pass even if the handler had not switched.
        mem.write_u32(task_a + 0x1C, impact_handler);
        combat->rotate_bounds.clear_calls();
        sequence_ended = true;
        call_handler(impact_handler, task_a);
        EXPECT_EQ(handler_of(task_a), end_strike_handler);
        EXPECT_EQ(mem.u16(kind_a + 0x12), c.yaw_after);
        // The status word at +0x30 is big-endian, so its bits 21-22 are bits 5-6 of the byte at
        // +0x31.
        EXPECT_EQ((mem.u8(record_a + 0x31) >> 5) & 3, c.mirror_after);
        EXPECT_EQ(mem.u8(record_a + 0x374), 0);
        EXPECT_EQ(mem.u8(record_a + 0x38), 0x03);
        ASSERT_EQ(combat->rotate_bounds.calls().size(), 1u);
        EXPECT_EQ(combat->rotate_bounds.calls()[0].a0, task_a);
        EXPECT_EQ(static_cast<int32_t>(combat->rotate_bounds.calls()[0].a1), c.turn);
    }
}

// An action the table does not hold has no impact frame and no end turn.
TEST_F(PairedImpact, AnActionWithoutAnEntryFiresOnlyTheContactEvents) {
    // Key 41 is in none of the entries, unlike 40 and 90, which burst at this same frame because
    // they have one.
    mem.write_u8(record_a + 0x2D9, 41);
    set_motion(model_b, unrelated_motion, impact_frame);
    call_handler(impact_handler, task_b);
    EXPECT_EQ(event_calls(), 0u);
    EXPECT_EQ(mem.u8(record_b + 0x2FA), 0);
    // The contact events go by the target's motion and frame, so the missing entry does not stop
    // them.
    set_motion(model_b, 0x01900091, 34);
    call_handler(impact_handler, task_b);
    EXPECT_EQ(stand_ins->burst.calls().size(), 1u);
    EXPECT_EQ(task_actions(), std::vector<uint32_t>{5});
    place(kind_a, 1.0f, 2.0f, 3.0f, 100);
    sequence_ended = true;
    call_handler(impact_handler, task_a);
    EXPECT_EQ(handler_of(task_a), end_strike_handler);
    EXPECT_EQ(mem.u16(kind_a + 0x12), 100);
    ASSERT_EQ(combat->rotate_bounds.calls().size(), 1u);
    // The bounds are still rotated once, by 0, and the yaw stays at 100: a missing entry drops the
    // turn but not the steps around it.
    EXPECT_EQ(combat->rotate_bounds.calls()[0].a1, 0u);
}

}  // namespace
