// Every function of the grabs, holds and strikes through get_function, with
// a memory diff: each writes only the two combatants (records, models, root
// and part kind records, handler words), the fight fields of game_state it
// names, the strike descriptors it chains, its result and the stack.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"

namespace {

using namespace section156_rig;

// Runs the section's guest functions one at a time against a single prepared scene and fails on a
// changed byte outside a fixed list of ranges. The fixture's SetUp builds the scene, arguments()
// turns a table row into a guest argument list, and the test takes a snapshot, makes the call and
// compares. The range list is shared by the whole table, so a pass shows that a function strays
// nowhere else, not that it writes a given field or computes a right value. Scene changes belong
// in SetUp, before the snapshot, or they would show up as writes of the function.
constexpr uint32_t out = 0x80306000;

// The argument shape of a guest call. The first four map straight to a fixed list in arguments();
// special means that the list is looked up there by the function's name.
enum class Args { task_objects, objects, task, record, special };

struct Function {
    // Also a key: for Args::special rows arguments() compares this text, so a name changed here
    // must be changed there too. It becomes the test's name suffix as well, which limits it to
    // letters, digits and underscores and makes it unique within the table.
    const char* name;
    uint32_t address;
    Args args;
};

// Lets gtest print the parameter as the function's name; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Function& f) { return os << f.name; }

// One test per row. A new row with Args::special also needs a branch in arguments(), otherwise its
// test fails with "no arguments for".
const Function kFunctions[] = {
    {"clear_grab_part_flags", 0x8035C910, Args::objects},
    {"start_combatant_grab", 0x8035C98C, Args::task_objects},
    {"grab_reach_start", 0x8035C9D0, Args::task_objects},
    {"grab_reach_step", 0x8035CDA8, Args::task_objects},
    {"clinch_start", 0x8035D3C8, Args::task_objects},
    {"clinch_settle", 0x8035D660, Args::task_objects},
    {"grab_miss_recovery", 0x8035D9FC, Args::task_objects},
    {"place_at_opponent_offset", 0x8035DB6C, Args::special},
    {"place_held_combatant", 0x8035DD80, Args::special},
    {"held_idle_handler", 0x8035DF74, Args::task_objects},
    {"hold_control_handler", 0x8035DF80, Args::task_objects},
    {"hold_stick_input", 0x8035E290, Args::task_objects},
    {"hold_idle_motion", 0x8035E438, Args::task_objects},
    {"hold_step_motion", 0x8035E89C, Args::special},
    {"start_hold_break", 0x8035EF60, Args::task_objects},
    {"hold_break_held_step", 0x8035F224, Args::task_objects},
    {"hold_break_recoil", 0x8035F544, Args::task_objects},
    {"hold_break_finish", 0x8035F6B4, Args::task_objects},
    {"hold_break_reclinch", 0x8035F8D8, Args::task_objects},
    {"hold_side_switch", 0x8035F994, Args::task_objects},
    {"hold_side_switch_step", 0x8035FCF8, Args::task_objects},
    {"strike_landed_hook", 0x8035FEC0, Args::task},
    {"find_strike_entry", 0x8035FEC8, Args::special},
    {"get_action_strike_entry", 0x8035FF0C, Args::special},
    {"mirror_action", 0x8035FF38, Args::special},
    {"get_combatant_strike_entry", 0x8035FFA8, Args::record},
    {"play_strike_miss_sound", 0x80360020, Args::special},
    {"classify_strike_reach", 0x80360090, Args::special},
    {"mask_model_part_flags", 0x803602D4, Args::task_objects},
    {"get_limb_part_position", 0x80360394, Args::special},
    {"get_strike_limb_position", 0x80360400, Args::special},
    {"classify_point_side", 0x8036048C, Args::special},
    {"classify_strike_side", 0x80360588, Args::task_objects},
    {"mark_strike_limb_parts", 0x803605E4, Args::special},
    {"begin_combatant_strike", 0x80360818, Args::task_objects},
    {"strike_hold_handler", 0x80360AA8, Args::task_objects},
    {"strike_wait_turn_handler", 0x80360BDC, Args::task_objects},
    {"strike_step_in_handler", 0x80360D0C, Args::task_objects},
    {"strike_turn_handler", 0x80360EF8, Args::task_objects},
    {"strike_step_handler", 0x80360F9C, Args::task_objects},
    {"strike_setup_handler", 0x8036104C, Args::task_objects},
    {"get_strike_progress", 0x8036153C, Args::task},
    {"get_combatant_strike_progress", 0x803618B0, Args::task},
    {"open_strike_window", 0x80361910, Args::special},
    {"end_strike_parts", 0x80361B50, Args::special},
    {"start_strike_follow_through", 0x80361B7C, Args::special},
    {"strike_active_handler", 0x80361BCC, Args::task_objects},
    {"strike_impact_hold_handler", 0x803621A8, Args::task_objects},
    {"strike_impact_recover_handler", 0x80362234, Args::task_objects},
    {"strike_follow_through_handler", 0x803622EC, Args::task_objects},
    {"end_combatant_strike_handler", 0x8036265C, Args::task_objects},
    {"get_opponent_strike_level", 0x803626E0, Args::task},
    {"strike_slot_marked", 0x80362758, Args::special},
    {"lookup_defence_action", 0x80362820, Args::special},
    {"begin_combatant_defence", 0x803628B8, Args::task_objects},
    {"defence_handler", 0x80362A54, Args::task_objects},
    {"defence_counter_wait_handler", 0x80362DF4, Args::task_objects},
    {"begin_guard_change", 0x80362EC8, Args::task_objects},
    {"guard_change_handler", 0x80363018, Args::task_objects},
    {"guard_settle_handler", 0x80363204, Args::task_objects},
    {"chain_strike_active_handler", 0x80363340, Args::task_objects},
    {"select_chain_follow_up", 0x80363904, Args::task},
    {"chain_follow_through_handler", 0x803639F0, Args::task_objects},
    {"chain_quick_follow_through_handler", 0x80363D5C, Args::task_objects},
    {"chain_pause_handler", 0x80363FFC, Args::task_objects},
    {"chain_next_strike_handler", 0x80364024, Args::task_objects},
    {"chain_hold_handler", 0x80364174, Args::task_objects},
};

class CombatMemory : public CombatMovesTest, public testing::WithParamInterface<Function> {
protected:
    // One scene has to serve handlers as well as plain lookups, so strike table, descriptors,
    // motions, pad input and record bytes are filled together and agree with each other: action 1
    // is in the table, and its descriptors are written.
    void SetUp() override {
        CombatMovesTest::SetUp();
        give_parts_to_a();
        write_limb_parts();
        // Descriptors 1, 2 and 3 serve below as strike, recovery and follow-through of both strike
        // table rows, so a function that chains from one to the next finds a written descriptor.
        write_descriptor(1, 0x01900040);
        write_descriptor(2, 0x01900041);
        write_descriptor(3, 0x01900042);
        // The five defence slots are words 4 bytes apart, and all point at descriptor 1, so
        // whichever slot a defence picks holds a usable pointer.
        for (uint32_t k = 0; k < 5; ++k) mem.write_u32(defence_descriptors + 4 * k, descriptor(1));
        // Five rows of three words, 12 bytes a row. The column alone picks the descriptor: row 2,
        // column 1 lies at offset 28 and holds descriptor 5.
        for (uint32_t row = 0; row < 5; ++row)
            for (uint32_t column = 0; column < 3; ++column) mem.write_u32(contact_table + 12 * row + 4 * column, descriptor(4 + column));
        // Action 0 has slot 0 by default and action 1 has slot 1. Action 1 is the one that
        // record_a performs and that the lookups in arguments() ask for.
        write_strike_table({{.action = 0, .start = 2, .end = 4, .blend = 3, .strike = descriptor(1), .follow_through = descriptor(3),
                             .recovery = descriptor(2)},
                            {.action = 1, .slot = 1, .start = 2, .end = 4, .strike = descriptor(1), .follow_through = descriptor(3),
                             .recovery = descriptor(2)}});
        // These three are doubles, not floats. At 1.0 they leave a value unchanged, whether it is
        // multiplied or divided by them.
        mem.write_f64(reach_divisor_0, 1.0);
        mem.write_f64(reach_divisor_1, 1.0);
        mem.write_f64(reach_scale, 1.0);
        // The phase byte. It must not be 15 here: in that phase the two guard handlers write
        // nothing, and a diff of them would pass without testing their work.
        mem.write_u8(gs + 0x1031, 5);
        // The current action of record_a, matching the second row of the strike table.
        mem.write_u8(record_a + 0x2D9, 1);
        // The defence tests use 0x20 in this byte for an unmirrored combatant and 0x60 for a
        // mirrored one.
        mem.write_u8(record_a + 0x31, 0x20);
        mem.write_u8(record_a + 0x38, 0x84);
        mem.write_u8(record_b + 0x38, 0x88);
        mem.write_u8(record_a + 0x2E8, 2);
        mem.write_u16(record_a + 0x300, 100);
        // The model's current descriptor pointer, the same word that begin_combatant_defence
        // fills. It has to point at a written descriptor for functions that start from the model's
        // current one.
        mem.write_u32(model_a + 0x7C, descriptor(1));
        mem.write_u8(model_a + 0x84, 2);
        // The motion of descriptor 2, placed at frame 2, which is also the start value of both
        // strike table rows.
        set_motion(model_a, 0x01900041, 2);
        set_motion(model_b, 0x01900154, 2);
        press(task_a, 0x0010, 0x0004, 30, 0);
        // A guest routine run as part of the scene. It comes before the snapshot, so what it
        // writes is not counted against the function under test.
        testbench::call_guest(rdram(), &ctx, 0x80006214, {task_a});
    }
    // Gives the guest arguments in call order. The name lookup is reached only through
    // Args::special, since the other cases return from the switch.
    std::vector<testbench::GuestArg> arguments(const Function& f) const {
        switch (f.args) {
        case Args::task_objects: return {task_a, object_array};
        case Args::objects: return {object_array};
        case Args::task: return {task_a};
        case Args::record: return {record_a};
        case Args::special: break;
        }
        const std::string name = f.name;
        // F32 marks an argument as a float, so it is not passed as an integer word. With five
        // arguments the last one goes on the guest stack, which the test's stack range allows for.
        if (name == "place_at_opponent_offset") return {task_a, 1024u, testbench::F32{1.0f}, testbench::F32{2.0f}, 1u};
        // Called for task_b, where the other calls that take a task pass task_a.
        if (name == "place_held_combatant") return {task_b, 1u};
        if (name == "hold_step_motion") return {task_a, object_array, 2048u};
        if (name == "find_strike_entry") return {1u, strike_table};
        if (name == "get_action_strike_entry" || name == "mirror_action") return {1u};
        if (name == "play_strike_miss_sound") return {task_a, record_a};
        if (name == "classify_strike_reach") return {task_a, 1u};
        // The guest writes its position through a pointer passed first, here the 12 bytes at out,
        // enough for three floats.
        if (name == "get_limb_part_position") return {out, task_a, object_array, 2u};
        if (name == "get_strike_limb_position") return {out, task_a, object_array};
        if (name == "classify_point_side") return {task_a, 0u, testbench::F32{1.0f}, testbench::F32{2.0f}, testbench::F32{3.0f}};
        if (name == "mark_strike_limb_parts") return {object_array, record_a, 4u};
        if (name == "open_strike_window") return {task_a, object_array, strike_table + 32, record_a, record_b};
        if (name == "end_strike_parts") return {task_a, object_array, record_a};
        if (name == "start_strike_follow_through") return {record_b, model_a, strike_table};
        if (name == "strike_slot_marked") return {record_a, 0x20u};
        if (name == "lookup_defence_action") return {record_a, 0x21u};
        // Not fatal: the test is marked as failed but goes on and calls the function with an empty
        // argument list.
        ADD_FAILURE() << "no arguments for " << name;
        return {};
    }
};

TEST_P(CombatMemory, WritesOnlyTheCombatantsAndTheFightFields) {
    const Function& f = GetParam();
    const std::vector<testbench::GuestArg> args = arguments(f);
    // Taken after the arguments are built and right before the call, so the difference holds just
    // the call's own effects, including the stack arguments that the call stores.
    const testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, f.address, args);
    // Read after the call, when the callee has restored the stack pointer. Under the MIPS calling
    // convention the fifth argument onwards sits from sp + 0x10, hence the 16 bytes allowed there.
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    // Each range is an address and a length in bytes. unexpected_changes returns text that is
    // empty when nothing outside them changed, so a failure message shows the stray writes. The
    // word at task + 0x1C is the handler, and the part records start at 1 because kind_a has its
    // own range. A range added for one function loosens the check for the whole table.
    EXPECT_EQ(unexpected_changes(before, {{record_a, 0x39C},
                                          {record_b, 0x39C},
                                          {model_a, model_size},
                                          {model_b, model_size},
                                          {task_a + 0x1C, 4},
                                          {task_b + 0x1C, 4},
                                          {kind_a, 0x80},
                                          {kind_b, 0x80},
                                          {part_kind_record(1), 0x80 * (part_count - 1)},
                                          {gs + 0x230, 2},
                                          {gs + 0xB84, 0x18},
                                          {gs + 0x1030, 1},
                                          {gs + 0x1038, 12},
                                          {descriptor(0), 0x100},
                                          {out, 12},
                                          {sp + 0x10, 0x10}}),
              "")
        << f.name;
}
// The suffix comes from the row's name rather than its index, so one function can be picked with a
// test filter and keeps its name when rows are inserted.
INSTANTIATE_TEST_SUITE_P(GrabsHoldsAndStrikes, CombatMemory, testing::ValuesIn(kFunctions),
                         [](const testing::TestParamInfo<Function>& row) { return std::string(row.param.name); });

}  // namespace
