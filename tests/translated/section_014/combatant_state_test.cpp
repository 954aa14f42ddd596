// The overlay-14 combatant state on the landed walk: the state task under the
// combatant, the resources loaded in order, the hold entry and the sequence by
// action, the state task's effects by action, and the exit back to the field's
// character control or to the combat handler in the record. The animation
// routines and the part positions stand in (recording fakes); the effects are
// real coloured effects of the harness.
#include "effect_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "zephr/sections.h"

namespace effect_test {
namespace {

// Runs the combatant through a staged action: start, loading, animation sequence and exit, with a
// state task beside it that spawns the coloured effects. CombatantRoad follows the whole way frame
// by frame, while the other tests call single handlers directly. The two tasks meet in shared
// memory: the word at slot holds the state task, the byte at gs + 0x1035 keeps the action staged,
// and the halfword at + 0x4C of the state task holds its effects back until it is 2. Field and
// combat differ in what is loaded, which entry is played and where the exit leads.
constexpr uint32_t start_state = 0x801CC9B0, load_handler = 0x801CCA44, sequence_handler = 0x801CCD58,
                   exit_handler = 0x801CCDE4, dispatch = 0x801CBEF8, effects_handler = 0x801CC260,
                   spark_handler = 0x801CC6F0, glow_handler = 0x801CC830, effects_start = 0x801CC078,
                   end_handler = 0x801CC660;
constexpr uint32_t s14_base = 0x801BF1A0;
// The hold entry is 16 bytes that the load handler fills at run time, directly below slot. The two
// sequences are tables that SetUp writes, and the load_step byte follows the short one.
constexpr uint32_t slot = s14_base + 0x24EE0, hold = s14_base + 0x24ED0, long_sequence = s14_base + 0x21BC8,
                   short_sequence = s14_base + 0x21BE8, load_step = s14_base + 0x21BF8;
constexpr uint32_t gs = 0x801BBBF0, record = gs + 0x44C;
constexpr uint32_t model = 0x80303000, objects = 0x80310000, records = 0x80320000;

// Stands in for the routine at 0x80011590: the low 16 bits of the first argument (r4) come back as
// the result (r2).
void round_contract(uint8_t*, zephr_context* c) { c->r2 = c->r4 & 0xFFFF; }

class CombatantState : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        // The fourth word is the handler the state task starts with. Tests that create the task
        // themselves pass this same block.
        s14.words(0x21B48, {0x51510000, 0x10, 0, dispatch, 0});
        s14.words(0x21BC8, {0x01690001, 0x10000000, 0, 0});
        s14.words(0x21BE8, {0x01690002, 0x10000000, 0, 0});
        s14.u16(0x21BDE, 5);  // g
        s14.u8(0x21BF8, 0);
        // Ten scales in steps of 0.125, from 1.0 at 0x241E8 to 2.125 at 0x2420C. All are distinct
        // and exact in binary, so a spawn that reads a neighbouring entry fails the word
        // comparison.
        for (uint32_t i = 0; i < 10; ++i) s14.f32(0x241E8 + 4 * i, 1.0f + 0.125f * static_cast<float>(i));
        // Kinds 0 to 3 and 7 are those the spawns in these tests pass as their second argument.
        fx->kinds({{0, 2, hd::effect_setup_fan}, {1, 2, hd::effect_setup_fan}, {2, 2, hd::effect_setup_fan},
                   {3, 2, hd::effect_setup_fan}, {7, 2, hd::effect_setup_fan}});
        mem.write_words(0x80632000, {0x700, 0x20, 0, 0, 0});
        combatant = call_u32(velquora::section_6::create_task_address, {parent, 0x80632000u});
        mem.write_u32(gs + 0xDC, combatant);
        mem.write_u32(combatant + 0x5C, model);
        for (uint32_t i = 0; i < 0xA0; i += 4) mem.write_u32(model + i, 0);
        mem.write_u16(model + 0x0C, 3);
        // The second word packs two halfwords that the hold entry later takes apart: 0x0009 and
        // 0x1011.
        mem.write_words(model + 0x1C, {0x01680041, 0x00091011, bits(1.5f)});
        // Three objects linked through + 0x10, the last ending the chain with 0, and each with a
        // record of its own at + 0x2C.
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t o = objects + 0x40 * i, r = records + 0x100 * i;
            mem.write_u32(o + 0x10, i < 2 ? o + 0x40 : 0);
            mem.write_u32(o + 0x2C, r);
            mem.write_u32(o + 0x30, 0);
            mem.write_u16(o + 0x28, 4096);
        }
        mem.write_u32(combatant + 0x24, objects);
        // Only the first record gets a position, (1, 2, 3). The part fake below answers (4, 5, 6),
        // so a spawn's coordinates tell which of the two it was placed by.
        mem.write_f32(records + 0x04, 1.0f);
        mem.write_f32(records + 0x08, 2.0f);
        mem.write_f32(records + 0x0C, 3.0f);
        testbench::register_fake(0x80011590, round_contract);
        step = std::make_unique<testbench::PatchedEntryFake>(0x80010550, velquora::section_6::animate_model);
        blend = std::make_unique<testbench::PatchedEntryFake>(0x80011140, velquora::section_6::blend_model_animation);
        // With an empty script the fake gives the same answer, 1, on every call.
        blend->script_returns({}, 1);
        by_mask = std::make_unique<testbench::PatchedEntryFake>(0x8013A1B4, velquora::section_11::set_objects_vec5c_by_mask);
        all_parts = std::make_unique<testbench::PatchedEntryFake>(0x8013A28C, velquora::section_11::set_objects_vec5c_all);
        reset_parts = std::make_unique<testbench::PatchedEntryFake>(0x80011198, velquora::section_6::reset_model_part_values);
        clear_flag = std::make_unique<testbench::PatchedEntryFake>(0x800113D0, velquora::section_6::clear_model_flag_0001);
        part = std::make_unique<testbench::PatchedEntryFake>(0x8013A334, velquora::section_11::get_part_world_position);
        // The first argument is the address the position is written to, so the fake must fill
        // guest memory and not just return a value.
        part->on_call([](uint8_t* rdram, zephr_context* c) {
            const uint32_t out = static_cast<uint32_t>(c->r4);
            zephr::store_f32(rdram, out, 4.0f);
            zephr::store_f32(rdram, out + 4, 5.0f);
            zephr::store_f32(rdram, out + 8, 6.0f);
        });
        camera_start = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::start_camera_mode_task_address,
                                                                     velquora::section_11::start_camera_mode_task);
        camera_stop = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::stop_camera_mode_task_address,
                                                                    velquora::section_11::stop_camera_mode_task);
        load = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::request_resource_load_checked_address,
                                                             velquora::section_11::request_resource_load_checked);
        // Answers go by call, not by resource: 426 and 427 take the two ones, 428 takes both
        // zeros, and later calls get the default 1.
        load->script_returns({1, 1, 0, 0}, 1);  // 428 refused twice
        release = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::release_resource_id_address,
                                                                velquora::section_11::release_resource_id);
        sound = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::play_sound_address, velquora::section_6::play_sound);
    }
    std::vector<uint32_t> words(uint32_t address, uint32_t n) const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < n; ++i) out.push_back(mem.u32(address + 4 * i));
        return out;
    }
    // First arguments in call order; for the sound fake these are the sound numbers.
    static std::vector<uint32_t> a0s(const testbench::RecordingFake& f) {
        std::vector<uint32_t> out;
        for (const auto& c : f.calls()) out.push_back(c.a0);
        return out;
    }
    uint32_t state_task() const { return mem.u32(slot); }
    // Frames until the combatant's handler is `wanted` (at most `limit`).
    bool frames_until(uint32_t wanted, int limit = 300) {
        // The handler is looked at before a frame is run, so a combatant that is already there
        // costs no frame.
        for (int f = 0; f < limit; ++f) {
            if (handler_of(combatant) == wanted) return true;
            fx->frame();
        }
        // Catches a change made by the very last frame, which the loop has no turn left to see.
        return handler_of(combatant) == wanted;
    }

    uint32_t combatant = 0;
    std::unique_ptr<testbench::PatchedEntryFake> step, blend, by_mask, all_parts, reset_parts, clear_flag, part;
    std::unique_ptr<testbench::PatchedEntryFake> camera_start, camera_stop, load, release, sound;
};

// The fields up to long_hold are inputs. entry is the address expected at model + 0x7C: the hold
// entry in the field with mode bit 0x100, otherwise one of the two sequences.
struct RoadRow {
    const char* name;
    uint8_t action;
    bool combat;
    uint16_t mode;
    uint8_t long_hold;
    uint32_t entry;          // the sequence the load sets up
    uint16_t blend_frames;
    uint16_t hold_mode;
    std::vector<uint32_t> sounds;
};
class CombatantRoad : public CombatantState, public ::testing::WithParamInterface<RoadRow> {};

TEST_P(CombatantRoad, StartLoadSequenceAndExit) {
    const auto row = GetParam();
    mem.write_u8(record + 0x2D9, row.action);
    mem.write_u8(gs + 0x3A0, row.combat ? 1 : 0);
    // Bit 0x10 is set in every row so that the field exit can be seen to clear it.
    mem.write_u16(gs + 0xEF0, static_cast<uint16_t>(row.mode | 0x10));
    mem.write_u8(0x8008D444, row.long_hold);
    mem.write_u8(record + 0x31, 0xFF);
    // In combat the exit copies the second and fourth of these words over the first and third, so
    // all four differ. In the field only the byte at + 0x31 is checked, where 0xFF loses bit 0x20
    // and becomes 0xDF.
    mem.write_words(record + 0x30, {0xFFFFFFFF, 0x12345678, 0xAAAA5555, 0x0BADCAFE});
    // The combat exit must take its next handler from this word; the field exit goes to 0x801E5010
    // instead.
    mem.write_u32(record + 0x324, 0x8021D8D0);
    mem.write_u32(combatant + 0x2C, 0x80);
    // Without this byte the state task stays in its dispatch handler and spawns nothing.
    mem.write_u8(gs + 0x1035, 1);
    collect(combatant);
    call(start_state, {combatant, hd::object_array});
    const uint32_t st = state_task();
    ASSERT_NE(st, 0u);
    EXPECT_EQ(mem.u32(st + 0x0C), combatant);
    EXPECT_EQ(mem.u8(st + 0x30), row.action);
    EXPECT_EQ(mem.u32(combatant + 0x2C), 0u) << "work flag 0x80 cleared";
    EXPECT_EQ(camera_start->calls().at(0).a0, 64u);
    EXPECT_EQ(mem.u32(records + 0x34), s14_base + 0x21B18) << "the display set-up's first hook";
    EXPECT_EQ(handler_of(combatant), load_handler);

    ASSERT_TRUE(frames_until(sequence_handler, 10));
    EXPECT_EQ(a0s(*load), row.combat ? std::vector<uint32_t>{}
                                     : (std::vector<uint32_t>{combatant, combatant, combatant, combatant, combatant,
                                                              combatant, combatant}));
    std::vector<uint32_t> ids;
    for (const auto& c : load->calls()) ids.push_back(c.a1);
    // Five resources take seven requests, because a refused one is asked for again before the next
    // is tried: 428 comes three times.
    EXPECT_EQ(ids, row.combat ? std::vector<uint32_t>{} : (std::vector<uint32_t>{426, 427, 428, 428, 428, 429, 431}));
    EXPECT_EQ(mem.u8(load_step), 0u) << "reset when the sequence starts";
    EXPECT_EQ(words(model + 0x88, 3), (std::vector<uint32_t>{0x01680041, 0x00091011, bits(1.5f)})) << "triple saved";
    // The entry is built from the current triple. Its first word is copied, and 0x00091011 is
    // split into 0x1011 at + 4 and 9 at + 0xC. The combat rows expect 0x1001, the same value
    // without bit 0x10.
    EXPECT_EQ(mem.u32(hold + 0x0), 0x01680041u);
    EXPECT_EQ(mem.u16(hold + 0x4), row.hold_mode);
    EXPECT_EQ(mem.u32(hold + 0x8), 0u);
    EXPECT_EQ(mem.u16(hold + 0xC), 9u);
    EXPECT_EQ(mem.u32(model + 0x7C), row.entry);
    // The hold blends over 130 frames with the long-hold byte set and 65 without. The sequences
    // use 3 whatever that byte says, as Combat30 shows.
    EXPECT_EQ(mem.u16(model + 0x82), row.blend_frames);
    EXPECT_EQ(reset_parts->calls().size(), 1u);
    EXPECT_EQ(clear_flag->calls().at(0).a1, model + 0x22) << "the mode had bit 0x0001";
    EXPECT_EQ(mem.u8(record + 0x31), row.combat ? 0xFFu : 0xDFu);

    if (row.entry != hold) {
        // The sequence does not end by itself: another part of the game stops it.
        for (int f = 0; f < 3; ++f) fx->frame();
        EXPECT_EQ(handler_of(combatant), sequence_handler);
        // These three writes play the part of whatever stops the sequence: they mark the state
        // task, end the staged action and put the exit handler into the combatant. The hold rows
        // skip them and must reach the exit, with the byte at gs + 0x1035 cleared, by themselves.
        mem.write_u16(st + 0x4C, static_cast<uint16_t>(mem.u16(st + 0x4C) | 0x8000));
        mem.write_u8(gs + 0x1035, 0);
        mem.write_u32(combatant + 0x1C, exit_handler);
    }
    ASSERT_TRUE(frames_until(exit_handler, 10));
    EXPECT_EQ(mem.u8(gs + 0x1035), 0u);
    // The live triple is spoiled on purpose. Unless the exit copies back the one saved at model +
    // 0x88, the check for the old triple fails.
    mem.write_words(model + 0x1C, {0x0169FFFF, 0, 0});  // the sequence's last triple
    ASSERT_TRUE(frames_until(row.combat ? 0x8021D8D0 : 0x801E5010));
    EXPECT_EQ(state_task(), 0u) << "the state task has ended";
    EXPECT_EQ(words(model + 0x1C, 3), (std::vector<uint32_t>{0x01680041, 0x00091011, bits(1.5f)})) << "triple back";
    ASSERT_FALSE(all_parts->calls().empty());
    // The last call counts, since the parts have to end with the restored triple and not with an
    // earlier one.
    EXPECT_EQ(all_parts->calls().back().a1, 0x01680041u);
    EXPECT_EQ(mem.u32(records + 0x34), 0u) << "the hooks cleared";
    EXPECT_EQ(a0s(*sound), row.sounds);
    if (row.combat) {
        // The copied word is masked on the way: 0x12345678 & 0x7E78FFFF = 0x12305678. The word
        // copied to + 0x38 arrives whole.
        EXPECT_EQ(mem.u32(record + 0x30), 0x12345678u & 0x7E78FFFFu);
        EXPECT_EQ(mem.u32(record + 0x38), 0x0BADCAFEu);
        EXPECT_TRUE(release->calls().empty());
    } else {
        EXPECT_EQ(mem.u32(combatant + 0x2C) & 0x80, 0x80u);
        EXPECT_EQ(mem.u16(gs + 0xEF0) & 0x10, 0u);
        // Each resource is released once, in load order, even though 428 was requested three
        // times. Combat loaded nothing and so releases nothing.
        EXPECT_EQ(a0s(*release), (std::vector<uint32_t>{426, 427, 428, 429, 431}));
    }
}

// The sounds show the road the state task took. Action 17 passes the spark (268) and then the glow
// (266), action 30 goes straight to the glow, and 269 belongs to the effects handler.
INSTANTIATE_TEST_SUITE_P(
    Actions, CombatantRoad,
    ::testing::Values(RoadRow{"Field5LongHold", 5, false, 0x100, 1, hold, 130, 0x1011, {269}},
                      RoadRow{"Field17ShortHold", 17, false, 0x100, 0, hold, 65, 0x1011, {268, 266}},
                      RoadRow{"Field12", 12, false, 0x100, 0, hold, 65, 0x1011, {268, 269}},
                      RoadRow{"Field40WithoutTheHold", 40, false, 0, 0, short_sequence, 3, 0x1011, {268, 269}},
                      RoadRow{"Combat30", 30, true, 0x100, 1, long_sequence, 3, 0x1001, {266}},
                      RoadRow{"Combat40", 40, true, 0, 0, short_sequence, 3, 0x1001, {268, 269}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CombatantState, WithoutAFreeTaskTheTakeOverIsSkipped) {
    // Patched in only here, after SetUp has made the combatant with create_task. The fake hands
    // out no task.
    testbench::PatchedEntryFake refuse(velquora::section_6::create_task_address, velquora::section_6::create_task);
    // 0xDEAD0000 is only a marker and is never run, as the test runs no frame. It has to survive
    // together with work flag 0x80, which shows that a failed start leaves the combatant as it
    // was.
    mem.write_u32(combatant + 0x1C, 0xDEAD0000);
    mem.write_u32(combatant + 0x2C, 0x80);
    call(start_state, {combatant, hd::object_array});
    EXPECT_EQ(state_task(), 0u);
    EXPECT_EQ(mem.u32(combatant + 0x2C), 0x80u);
    EXPECT_EQ(handler_of(combatant), 0xDEAD0000u);
    EXPECT_TRUE(camera_start->calls().empty());
}

// Pairs an action with the sequence address expected at model + 0x7C.
class SequenceChoice : public CombatantState, public ::testing::WithParamInterface<std::pair<uint8_t, uint32_t>> {};

TEST_P(SequenceChoice, TheActionChoosesTheSequence) {
    const auto [action, sequence] = GetParam();
    mem.write_u8(gs + 0x3A0, 1);
    // Builds by hand what start_state would have left, a state task in slot with its action at +
    // 0x30, so that the load handler can be called alone.
    const uint32_t st = call_u32(velquora::section_6::create_task_address, {combatant, s14_base + 0x21B48});
    mem.write_u32(slot, st);
    mem.write_u8(st + 0x30, action);
    mem.write_u16(st + 0x4C, 1);
    collect(combatant);
    call(load_handler, {combatant, hd::object_array});
    EXPECT_EQ(mem.u32(model + 0x7C), sequence);
    EXPECT_EQ(mem.u16(model + 0x80), 3u);
    EXPECT_TRUE(load->calls().empty()) << "nothing is loaded in combat";
}

// Actions 8 and 9 are neighbours with different sequences, and so the choice is not a plain split
// of the range: 17 and 32 are long again, 19 and 40 short.
INSTANTIATE_TEST_SUITE_P(Actions, SequenceChoice,
                         ::testing::Values(std::pair<uint8_t, uint32_t>{8, long_sequence},
                                           std::pair<uint8_t, uint32_t>{17, long_sequence},
                                           std::pair<uint8_t, uint32_t>{32, long_sequence},
                                           std::pair<uint8_t, uint32_t>{9, short_sequence},
                                           std::pair<uint8_t, uint32_t>{19, short_sequence},
                                           std::pair<uint8_t, uint32_t>{0, short_sequence},
                                           std::pair<uint8_t, uint32_t>{40, short_sequence}));

// Overlays share addresses, so the same address must lead to another function once section 60 is
// loaded, and back to this one after section 14 is loaded again.
TEST_F(CombatantState, TheLoadHandlerIsSection14sOnlyWhileItIsLoaded) {
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(load_handler)), velquora::section_14::combatant_state_load_handler);
    load_section(60);
    zephr_func_t* other = zephr::find_mapped_function(static_cast<int32_t>(load_handler));
    ASSERT_NE(other, nullptr) << "section 60 has a function of its own there";
    EXPECT_NE(other, velquora::section_14::combatant_state_load_handler);
    load_section(14);
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(load_handler)), velquora::section_14::combatant_state_load_handler);
}

// The state task's handlers called directly, the spawners recorded on their patched entries.
class ActionEffects : public CombatantState {
protected:
    void SetUp() override {
        CombatantState::SetUp();
        // This state task is not put into slot; the handlers get it as their argument.
        st = call_u32(velquora::section_6::create_task_address, {combatant, s14_base + 0x21B48});
        full = std::make_unique<testbench::PatchedEntryFake>(0x801CE1C8, velquora::section_14::spawn_colored_effect);
        uniform = std::make_unique<testbench::PatchedEntryFake>(0x801CE330,
                                                                velquora::section_14::spawn_colored_effect_uniform_scale);
        constant = std::make_unique<testbench::PatchedEntryFake>(0x801CE3F8,
                                                                 velquora::section_14::spawn_colored_effect_constant_colors);
        // A non-zero answer stands for a spawned effect. The spark test scripts 0 to play a
        // refusal.
        for (auto* f : {full.get(), uniform.get(), constant.get()}) f->script_returns({}, static_cast<int32_t>(0x80370000u));
        mem.write_u8(gs + 0x1035, 1);
    }
    // Calls the handler directly and runs no frame. A handler that the call stores in the task is
    // therefore not run until the test calls it.
    void run_on(uint32_t handler, uint8_t action) {
        mem.write_u8(st + 0x30, action);
        call(handler, {st, hd::object_array});
    }
    // Rebuilds the argument list: four words from the registers, then n - 4 from the stack. For n
    // = 17 that is stack[0] to stack[12].
    static std::vector<uint32_t> words_of(const testbench::RecordedCall& c, int n) {
        std::vector<uint32_t> w{c.a0, c.a1, c.a2, c.a3};
        for (int i = 0; i < n - 4; ++i) w.push_back(c.stack[i]);
        return w;
    }
    // Expected scales are read from the table as raw words, so the tests do not repeat its
    // numbers.
    uint32_t scale(uint32_t offset) const { return mem.u32(s14_base + offset); }
    uint32_t st = 0;
    std::unique_ptr<testbench::PatchedEntryFake> full, uniform, constant;
};

// Dispatch sets the gate at + 0x4C to 2 itself, so the glow can follow with no spark before it.
// The glow then spawns kind 7 at the first record's position and kind 2 at part 27, both in the
// colour stored at + 0x34.
TEST_F(ActionEffects, ActionThirtyIsOrangeAndGoesStraightToTheGlow) {
    run_on(dispatch, 30);
    EXPECT_EQ(mem.bytes(st + 0x34, 3), (std::vector<uint8_t>{255, 64, 0}));
    EXPECT_EQ(mem.u16(st + 0x4C), 2u);
    EXPECT_EQ(handler_of(st), glow_handler);
    // A leftover value, to show that the glow handler sets the halfword back to 0.
    mem.write_u16(st + 0x4E, 7);
    run_on(glow_handler, 30);
    EXPECT_EQ(mem.u16(st + 0x4E), 0u);
    ASSERT_EQ(uniform->calls().size(), 2u);
    EXPECT_EQ(words_of(uniform->calls()[0], 17),
              (std::vector<uint32_t>{st, 7, bits(1.0f), bits(2.0f), bits(3.0f), 255, 64, 0, 255, 255, 64, 0, 0, 1, 60,
                                     scale(0x24208), 12}));
    EXPECT_EQ(words_of(uniform->calls()[1], 17),
              (std::vector<uint32_t>{st, 2, bits(4.0f), bits(5.0f), bits(6.0f), 255, 64, 0, 255, 255, 64, 0, 0, 30, 60,
                                     scale(0x2420C), 9}));
    EXPECT_EQ(part->calls().at(0).a3, 27u);
    EXPECT_EQ(a0s(*sound), (std::vector<uint32_t>{266}));
    EXPECT_EQ(handler_of(st), end_handler);
}

// start and a are the two colours of the first effect, and b is the second colour of the other
// two, which begin white. life is the first effect's; the others are derived from it.
struct GroupRow {
    uint8_t action;
    bool side;  // field with mode bit 0x100
    uint32_t life, count;
    std::vector<uint32_t> start, a, b;
};
class ActionGroups : public ActionEffects, public ::testing::WithParamInterface<GroupRow> {};

TEST_P(ActionGroups, ThreeEffectsInTheGroupsColoursAndLives) {
    const auto row = GetParam();
    if (row.side) mem.write_u16(gs + 0xEF0, 0x100);
    // 2 is the value that opens the gate; TheEffectsWaitForTheirGate shows that 1 does not.
    mem.write_u16(st + 0x4C, 2);
    run_on(effects_handler, row.action);
    ASSERT_EQ(full->calls().size(), 1u);
    // The side stance reads its pair in table order, 1.0 and 1.125. The other reads it backwards,
    // 1.375 from 0x241F4 and then 1.25 from 0x241F0.
    const uint32_t y = scale(row.side ? 0x241E8 : 0x241F4), z = scale(row.side ? 0x241EC : 0x241F0);
    EXPECT_EQ(words_of(full->calls()[0], 28),
              (std::vector<uint32_t>{st, 1, bits(1.0f), bits(2.0f), bits(3.0f), row.start[0], row.start[1], row.start[2],
                                     255, row.a[0], row.a[1], row.a[2], 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, row.life,
                                     scale(0x241F8), y, z, 0, 12}));
    ASSERT_EQ(uniform->calls().size(), 2u);
    // The later effects live shorter than the first: a life of 65 gives 45 here and 55 for the
    // next, and 95 gives 75 and 85.
    EXPECT_EQ(words_of(uniform->calls()[0], 17),
              (std::vector<uint32_t>{st, 2, bits(4.0f), bits(5.0f), bits(6.0f), 255, 255, 255, 255, row.b[0], row.b[1],
                                     row.b[2], 0, row.count, row.life - 20, scale(0x241FC), 9}));
    // Same x and z as the effect before, but y is 7 where the part fake answered 5.
    EXPECT_EQ(words_of(uniform->calls()[1], 17),
              (std::vector<uint32_t>{st, 3, bits(4.0f), bits(7.0f), bits(6.0f), 255, 255, 255, 255, row.b[0], row.b[1],
                                     row.b[2], 0, row.count, row.life - 10, scale(0x24200), 8}));
    EXPECT_EQ(a0s(*sound), (std::vector<uint32_t>{269}));
    EXPECT_EQ(handler_of(st), end_handler);
}

// Action 5 has the long life of 95 and the smallest count, and it starts in the same colour as a.
// The other rows share the life of 65.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionGroups,
    ::testing::Values(GroupRow{12, false, 65, 20, {255, 255, 255}, {255, 160, 0}, {255, 224, 0}},
                      GroupRow{5, true, 95, 5, {255, 128, 0}, {255, 128, 0}, {255, 0, 0}},
                      GroupRow{2, false, 65, 10, {80, 255, 255}, {80, 255, 255}, {0, 160, 255}},
                      GroupRow{40, true, 65, 20, {255, 255, 255}, {80, 255, 255}, {0, 160, 255}}));

// With the gate at 1 both handlers must return without spawning.
TEST_F(ActionEffects, TheEffectsWaitForTheirGate) {
    mem.write_u16(st + 0x4C, 1);
    run_on(effects_handler, 5);
    run_on(glow_handler, 17);
    EXPECT_TRUE(full->calls().empty());
    EXPECT_TRUE(uniform->calls().empty());
}

TEST_F(ActionEffects, ARefusedSparkLetsTheGlowFollowAtOnce) {
    run_on(dispatch, 17);
    EXPECT_EQ(mem.bytes(st + 0x34, 3), (std::vector<uint8_t>{0, 128, 255}));
    EXPECT_EQ(handler_of(st), spark_handler);
    // The refusal must open the gate at once by setting it to 2 and play no sound. Otherwise the
    // glow would wait for a spark that does not exist.
    constant->script_returns({0});
    run_on(spark_handler, 17);
    ASSERT_EQ(constant->calls().size(), 1u);
    EXPECT_EQ(words_of(constant->calls()[0], 17),
              (std::vector<uint32_t>{st, 0, bits(4.0f), bits(5.0f), bits(6.0f), 255, 255, 255, 255, 0, 128, 255, 255, 10,
                                     30, scale(0x24204), 8}));
    EXPECT_EQ(part->calls().at(0).a3, 3u);
    EXPECT_EQ(mem.u16(st + 0x4C), 2u);
    EXPECT_TRUE(sound->calls().empty());
    EXPECT_EQ(handler_of(st), glow_handler);
    run_on(glow_handler, 17);
    EXPECT_EQ(uniform->calls().size(), 2u) << "the glow runs on the next frame";

    // Now the spark is granted: the gate stays at 1, which holds the glow back, and sound 268 is
    // played. Mode bit 0x100 also moves the spark from part 3 to part 6.
    constant->script_returns({static_cast<int32_t>(0x80370000u)});
    mem.write_u16(gs + 0xEF0, 0x100);
    run_on(spark_handler, 17);
    EXPECT_EQ(part->calls().back().a3, 6u) << "a hand part in the field stance";
    EXPECT_EQ(mem.u16(st + 0x4C), 1u);
    EXPECT_EQ(a0s(*sound).back(), 268u);
}

TEST_F(ActionEffects, WithoutTheStagedActionNothingIsSpawned) {
    mem.write_u8(gs + 0x1035, 0);
    // The starting handler and the two fives are set so that the checks can tell a reset from
    // values that were 0 anyway. Dispatch clears both halfwords and keeps its own handler.
    mem.write_u32(st + 0x1C, dispatch);
    mem.write_u16(st + 0x4C, 5);
    mem.write_u16(st + 0x4E, 5);
    for (int f = 0; f < 3; ++f) run_on(dispatch, 5);
    EXPECT_EQ(mem.u16(st + 0x4C), 0u);
    EXPECT_EQ(mem.u16(st + 0x4E), 0u);
    EXPECT_EQ(handler_of(st), dispatch);
    EXPECT_TRUE(full->calls().empty());
}

TEST_F(ActionEffects, OtherActionsStartThroughTheSharedStartHandler) {
    for (uint8_t action : {uint8_t{1}, uint8_t{12}, uint8_t{40}}) {
        run_on(dispatch, action);
        EXPECT_EQ(handler_of(st), effects_start);
        EXPECT_EQ(mem.u16(st + 0x4C), 0u);
        EXPECT_EQ(mem.bytes(st + 0x34, 3), (std::vector<uint8_t>{255, 255, 255}));
    }
    // Action 32 is checked for its colour alone, yellow instead of the white of the three above.
    run_on(dispatch, 32);
    EXPECT_EQ(mem.bytes(st + 0x34, 3), (std::vector<uint8_t>{255, 255, 0}));
}

}  // namespace
}  // namespace effect_test
