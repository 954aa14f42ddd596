// The two-mover scene's staging, talks and shots, the relay's lead and
// walker states, the ramp, the contact-driven stops, the scenery set-ups and
// waits, the camera settle, the director's cut and pose and the growing
// decorations: each state once through the function table with its action
// due: only the fields it names change, and it leaves the handler it names.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::GuestRange;
using testbench::PatchedEntryFake;
using testbench::SceneActor;

// This fixture prepares data, banks and movers for states from many scenes at once, so that a
// table row only has to add the task, flags and counters its own state needs.
class Scene32LaterStatesDiff : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        // By default a motion answers that it has ended in contact, so the contact-driven states
        // find their action due on the first call.
        services->animate_model_ended.script_returns({}, 1);
        events->camera_move.script_returns({}, 0);
        for (uint32_t bank : {549u, 608u, 610u, 653u, 666u}) write_bank(bank, static_cast<uint16_t>(bank), 0x1000);
        data.object_descriptor(0x802541C4, 0x0200, 0x30, 0x0003, 1);
        data.task_descriptor(0x80253954, 0x60, 5, 0x80244BF0);
        // Each float gets a value derived from its own address. The two loops leave out the
        // stretch from 0x8025A1D0 to 0x8025A1F0, which holds doubles.
        for (uint32_t a = floats_to; a < 0x8025A1D0; a += 4) data.f32(a, synthetic(a));
        for (uint32_t a = 0x8025A1F0; a < 0x8025A250; a += 4) data.f32(a, synthetic(a));
        // The doubles must come after the float loops. Four of them, from 0x8025A218 on, lie
        // inside the second loop's range, and filling the floats later would overwrite them.
        for (const auto& [address, value] : {std::pair{0x8025A1D0u, 50.0}, std::pair{0x8025A1D8u, 100.0},
                                             std::pair{0x8025A1E0u, 1.0}, std::pair{0x8025A1E8u, 0.25},
                                             std::pair{0x8025A218u, 0.5}, std::pair{0x8025A220u, 2.0},
                                             std::pair{0x8025A230u, 2.5}, std::pair{0x8025A240u, 0.5}})
            data.f64(address, value);
        // Neighbours whose own stores are not these states' fields.
        rumble = std::make_unique<PatchedEntryFake>(velquora::section_11::set_controller_rumble_address,
                                                    velquora::section_11::set_controller_rumble);
        release = std::make_unique<PatchedEntryFake>(velquora::section_11::release_resource_id_address,
                                                     velquora::section_11::release_resource_id);
        animation = std::make_unique<PatchedEntryFake>(velquora::section_11::start_task_animation_default_address,
                                                       velquora::section_11::start_task_animation_default);
        // The movers have different part counts, 3 and 13. Several of the words below name the
        // same mover under different roles, so one actor can stand in for the guide and the
        // opponent.
        first = mover(3);
        second = mover(13);
        mem.write_u32(0x8025A2D4, first.task);
        mem.write_u32(0x8025A2D8, second.task);
        mem.write_u32(0x8025A2E4, first.task);  // the guide
        mem.write_u32(0x8025A2FC, first.task);  // the opponent
        mem.write_u32(0x8025A2F0, second.task);  // the action sequence's task
    }
    void TearDown() override {
        // The fakes were installed after the base set-up, so they are removed before the base
        // tear-down runs, in reverse order of nesting.
        rumble.reset();
        release.reset();
        animation.reset();
        Scene32Events::TearDown();
    }
    SceneActor mover(uint16_t parts) {
        SceneActor a = actor(0x80244BF0, parts);
        mem.write_u16(a.task + 0x28, 2);
        return a;
    }
    // What a move request writes on a mover: its request flags, mode, frames and point.
    static std::vector<GuestRange> move_writes(const SceneActor& a) {
        return {{a.task + 0x90, 2}, {a.task + 0x94, 2}, {a.task + 0x98, 12}};
    }
    // The ranges follow the object count at the moment of the call, so a task without objects adds
    // nothing. For each object they cover one byte and one word of the object itself and the first
    // 0x50 bytes of its scenery record.
    std::vector<GuestRange> objects(uint32_t t) const {
        std::vector<GuestRange> r;
        for (uint32_t i = 0; i < object_count(t); ++i)
            r.insert(r.end(), {{object_of(t, i) + 0x22, 1}, {object_of(t, i) + 0x24, 4}, {scenery(t, i), 0x50}});
        return r;
    }
    std::unique_ptr<PatchedEntryFake> rumble, release, animation;
    SceneActor first, second;
};

using Row = StateDiffRow;

TEST_F(Scene32LaterStatesDiff, EveryStateWritesOnlyItsFields) {
    const auto gs = state_field;
    const auto join = join_ranges;
    const auto at = task_field;
    // This returns a maker and not a task, so the task is spawned only when its row runs. The
    // counters are captured by value because the maker outlives the call that received them.
    const auto plain = [this](uint16_t counter_3c = 0, uint16_t counter_90 = 0, uint16_t counter_92 = 0) {
        return [=, this] {
            const uint32_t t = spawn(0x80000000);
            mem.write_u16(t + 0x3C, counter_3c);
            mem.write_u16(t + 0x90, counter_90);
            mem.write_u16(t + 0x92, counter_92);
            return t;
        };
    };
    // The flags are set inside the maker as well. Setting them while the table is built would
    // leave every row's flags on together, and states would see conditions meant for other rows.
    const auto flagged = [this, plain](std::vector<uint32_t> flags, uint16_t counter_3c = 0, uint16_t counter_90 = 0) {
        return [=, this] {
            for (uint32_t f : flags) set_flag(f);
            return plain(counter_3c, counter_90)();
        };
    };
    // Shared by the makers and the write lists of the contact rows: the maker fills it and the
    // list reads its parts. Both capture it by reference, so it must outlive the table.
    SceneActor contact;
    const auto a_contact_actor = [this, &contact](std::vector<uint32_t> flags = {}) {
        return [=, this, &contact] {
            for (uint32_t f : flags) set_flag(f);
            contact = actor(0x80000000, 4);
            return contact.task;
        };
    };
    const auto contact_parts = [this, &contact] { return part_writes(contact); };
    const GuestRange message{testbench::scene_modules::current_message, 4};
    const GuestRange camera_block{game_state + 0x1E8, 24};
    const GuestRange input{input_block, 2};
    // Creating an object or task also changes the heap and the kernel's lists, so states that
    // create something must be allowed these ranges besides their own fields.
    const auto creating = std::vector<GuestRange>{pool_heap, kernel_lists};
    const auto root = [](const SceneActor& a, uint32_t offset, uint32_t size) { return GuestRange{a.records[0] + offset, size}; };
    const auto player_velocity = std::vector<GuestRange>{{player_task + 0x40, 4}, {player_task + 0x48, 4}};
    // Markers for the successor column, not handler addresses: 0 says the state keeps its own
    // handler, and 1 says the task has ended.
    constexpr uint32_t self = 0;
    constexpr uint32_t any = 1;  // the task ends: its node's handler word is not checked

    // A row gives a name, the state, the maker, the permitted writes and the successor. The writes
    // are functions because they depend on the task's address, which is unknown until the maker
    // has run.
    std::vector<Row> rows{
        // The two-mover scene.
        {"stage", 0x8024C3D8, [&] { return flagged({125})(); },
         [&](uint32_t t) {
             // The stage sends the first mover on its way but places the second directly, hence a
             // move request for one and position and yaw on the root for the other.
             return join({creating, move_writes(first), {camera_block, root(second, 0x04, 12), root(second, 0x12, 2), at(t, 0x92, 2)}});
         },
         0x8024C5B4},
        {"first talk, step 0", 0x8024C630, plain(0, 0, 0),
         [&](uint32_t t) { return join({move_writes(first), {message, at(t, 0x92, 2)}}); }, self},
        {"first talk, step 4", 0x8024C630, plain(0, 0, 4), [&](uint32_t t) { return std::vector<GuestRange>{camera_block, message, at(t, 0x92, 2)}; },
         0x8024C824},
        {"player placed", 0x8024C824, plain(), [&](uint32_t) { return std::vector<GuestRange>{{player_record + 4, 4}, {player_record + 0xC, 4}}; },
         0x8024C87C},
        {"first shot, count 25", 0x8024C8F0, plain(0, 25),
         [&](uint32_t t) { return join({move_writes(second), {gs(0xF20, 9), camera_block, input, at(t, 0x90, 2)}}); }, 0x8024CA84},
        {"second shot, count 40", 0x8024CA84, plain(0, 40), [&](uint32_t t) { return std::vector<GuestRange>{input, at(t, 0x90, 2)}; },
         0x8024CBB0},
        {"third shot, count 30", 0x8024CBB0, plain(0, 30),
         [&](uint32_t t) { return std::vector<GuestRange>{gs(0xF20, 9), camera_block, input, at(t, 0x90, 2)}; }, 0x8024CDE8},
        {"second talk, step 4", 0x8024CF30, plain(0, 0, 4),
         [&](uint32_t t) { return join({move_writes(first), {camera_block, at(t, 0x92, 2)}}); }, 0x8024D134},
        // The relay.
        {"lead's pose", 0x8024D424, plain(), [&](uint32_t) { return join({action_writes(), {camera_block, flag_byte(115)}}); },
         0x8024D564},
        {"lead's turn, flag 119", 0x8024D564, flagged({119}),
         [&](uint32_t) { return std::vector<GuestRange>{{player_record + 0x12, 2}, flag_byte(119)}; }, 0x8024D5DC},
        {"walker's entry", 0x8024DA8C, flagged({115}),
         [&](uint32_t t) { return join({move_writes(first), {flag_byte(115), root(first, 0x04, 12), at(t, 0x90, 2)}}); }, 0x8024DB10},
        {"later stops, step 6", 0x8024DFA4, plain(0, 6),
         [&](uint32_t t) { return join({move_writes(first), {camera_block, at(t, 0x90, 2)}}); }, 0x8024E2BC},
        {"walker's leave, count 60", 0x8024E324, plain(0, 60),
         [&](uint32_t) {
             // The leaving walker also writes the guide's counter and handler word. That is why
             // the loop gives the first mover its handler back after each row.
             return join({creating, {root(first, 0x12, 2), at(first.task, 0x3C, 2), at(first.task, 0x1C, 4), flag_byte(119)}});
         },
         any},
        // The ramp.
        {"ramp placement", 0x80250914, plain(0, 5),
         [&](uint32_t t) {
             auto r = join({move_writes(first), {root(first, 0x04, 12), root(first, 0x12, 2), input, at(t, 0x90, 2)}});
             // The word at +0x30 changes on every part, while position and yaw are written on the
             // root record alone.
             for (uint32_t record : first.records) r.push_back({record + 0x30, 4});
             return r;
         },
         0x80250AB0},
        {"glide's arrival", 0x80250C58, plain(0, 9), [&](uint32_t t) { return std::vector<GuestRange>{at(t, 0x90, 2), at(t, 0x94, 4)}; },
         0x80250DDC},
        {"colour ramp, frame 72, arrived", 0x80250DDC, plain(0, 72),
         [&](uint32_t t) { return join({move_writes(first), {gs(0xF20, 12), at(t, 0x90, 2)}}); }, 0x80251504},
        // The contact-driven stops.
        {"message stop 2", 0x8024AC24, a_contact_actor(), [&](uint32_t) { return join({contact_parts(), {message}}); }, 0x8024ACB8},
        {"message stop 3", 0x8024ACB8, a_contact_actor(), [&](uint32_t) { return join({contact_parts(), {message}}); }, 0x8024AD4C},
        {"message stop 4", 0x8024AD4C, a_contact_actor(), [&](uint32_t) { return join({contact_parts(), {message}}); }, 0x8024ADE0},
        {"player moved", 0x8024F188, a_contact_actor(),
         [&](uint32_t) { return join({contact_parts(), {message, {player_record + 4, 4}, {player_record + 0xC, 4}}}); }, 0x8024F24C},
        {"message on the go", 0x8024FAD8, a_contact_actor({115}),
         [&](uint32_t) { return join({contact_parts(), {message, flag_byte(115)}}); }, 0x8024FB64},
        {"wait for contact", 0x802501B4, a_contact_actor(), [&](uint32_t) { return std::vector<GuestRange>{}; }, 0x802501F4},
        // The scenery set-ups and waits.
        {"descent's objects", 0x8024B090, plain(4), [&](uint32_t t) { return join({creating, objects(t), {at(t, 0x3C, 2)}}); },
         0x8024B2D8},
        {"descent's wait, count 45", 0x8024B2D8, flagged({128}, 45),
         [&](uint32_t t) { return std::vector<GuestRange>{at(t, 0x3C, 2), at(t, 0x44, 4)}; }, 0x8024B350},
        {"hidden object, played", 0x8024BC80, flagged({125}), [&](uint32_t) { return std::vector<GuestRange>{}; }, 0x8024C2F4},
        {"hidden object", 0x8024BC80, plain(4),
         [&](uint32_t t) { return join({creating, objects(t), {at(t, 0x3C, 2), gs(0xBA2, 1)}}); }, 0x8024BDE8},
        {"reveal", 0x8024BDE8, [&] {
             set_flag(124);
             set_flag(115);
             // The reveal works on an object that already exists, so the maker supplies a task
             // with one scenery object. The creation ranges are allowed as well, since the state
             // also makes something new.
             const uint32_t t = with_scenery(0x80000000, 1);
             mem.write_u16(t + 0x3C, 4);
             return t;
         },
         [&](uint32_t t) {
             return join({creating, player_velocity, objects(t),
                          {flag_byte(115), at(t, 0x3C, 2), {0x8025A2D0, 4}, {overlay17_flag, 1}}});
         },
         0x8024BE88},
        // The settle and the director.
        {"camera settled", 0x8024A7C8, plain(), [&](uint32_t) { return join({action_writes(), {{overlay17_flag, 1}}}); }, 0x8024A984},
        {"director's cut and take-over", 0x8024E67C, [&] {
             // The cut needs flag 122 and a zero at +0x18E. That field is also in the write list,
             // as the take-over changes it.
             set_flag(122);
             mem.write_u16(game_state + 0x18E, 0);
             return plain(3)();
         },
         [&](uint32_t t) { return join({player_velocity, {camera_block, gs(0x18E, 2), gs(0x190, 2), at(t, 0x3C, 2)}}); }, 0x8024E7EC},
        {"director's pose", 0x8024ED80, flagged({119}), [&](uint32_t) { return join({action_writes(), {flag_byte(119)}}); },
         0x8024EE04},
        // The growing decorations.
        {"spin", 0x80251884, [&] {
             const uint32_t t = with_scenery(0x80000000, 1);
             // A middle factor of 1.0 grows to 1.5, below the limit of 2.0, so this row takes the
             // plain growth path. On the task itself only that factor may change.
             mem.write_f32(t + 0x94, 1.0f);
             return t;
         },
         [&](uint32_t t) { return join({objects(t), {at(t, 0x94, 4)}}); }, self},
        {"single set-up", 0x80251978, plain(), [&](uint32_t t) { return join({creating, objects(t), {at(t, 0x90, 12)}}); },
         0x80251B6C},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows share the movers and the global state, so the message, the running action and the
        // movers' moving bytes are reset first. An earlier row's move request could otherwise
        // leave a mover busy and hold back the next state.
        end_message();
        actions_ready();
        action_running(0);
        for (const SceneActor* a : {&first, &second}) mem.write_u8(a->task + 0x91, 0);  // standing
        const uint32_t t = row.make();
        expect_only_writes(row.state, t, row.writes);
        // An ended task has no handler to compare and must not be retired again. The check only
        // makes sure that the usual store of a next handler did not reach its node.
        if (row.successor == any) {
            EXPECT_NE(handler(t), 0x8024E3B0u) << "no store into the freed node";
        } else {
            EXPECT_EQ(handler(t), row.successor == self ? row.state : row.successor);
            retire(t);
        }
        // In the contact rows the contact actor's task is the row's own task and has already been
        // retired, so the comparison prevents a second retirement. Clearing the actor afterwards
        // keeps it out of the following rows.
        if (contact.task != 0 && contact.task != t) retire(contact.task);
        contact = {};
        mem.write_u32(first.task + 0x1C, 0x80244BF0);
        // Flags set by a maker would otherwise carry over and make a later row's state act on a
        // condition that its row did not ask for.
        for (uint32_t f : {115u, 119u, 122u, 123u, 124u, 125u, 128u}) set_flag(f, false);
    }
}

// This is the state that the hidden object's already-played row leads to, so a task sent there
// stays idle.
TEST_F(Scene32LaterStatesDiff, TheEmptyRestStateOnlyHomesItsArguments) { expect_rests(0x8024C2F4); }

}  // namespace
