// The placed object's set-up and idle states on a real task: the done flag
// and the bank load, the actor request by kind (kinds 3 and above inert),
// the placement with collision data and home point, the idle state's two
// ways to activate (radius, examine request) with every value it writes,
// and the turn toward the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "section153_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace {

using namespace section153_rig;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;

// Listed in the order the object passes through them. actor_ready is not entered directly from
// create_actor but handed to the actor request as an argument; interact appears only as the state
// that follows face_player.
constexpr uint32_t start = 0x803760D8, create_actor = 0x80376160, actor_ready = 0x80376218, idle = 0x803762E0;
constexpr uint32_t face_player = 0x8037644C, interact = 0x803764BC;
constexpr uint32_t spawn_rec = 0x80561000, model = 0x80561200, object = 0x80561300, object_rec = 0x80561400;
constexpr uint32_t player = 0x80561500, player_rec = 0x80561600, objects_arg = 0x80561800, anim_rec = 0x80561900;

class PlacedObjectSetup : public Section153Test {
protected:
    void SetUp() override {
        Section153Test::SetUp();
        // new_task() passes this address to create_task, so the words must be in place before the
        // first call.
        mem.write_words(0x80521100, {0x00AB0000, 0x20, 0, 0, 0});
        new_task();
        mem.write_words(object + 0x2C, {object_rec});
        bind_player(player, player_rec);
        mem.write_u16(model + 0x0E, 12);
        // The idle animation: row 0, column 0 of the common table.
        mem.write_words(0x803885D8, {anim_rec});
        mem.write_words(anim_rec, {0x00330001, 0x00040000, std::bit_cast<uint32_t>(1.0f)});
    }
    // Kept apart from SetUp because the start test removes its task and needs a fresh one per
    // case. It returns void, as ASSERT_NE requires, and leaves the result in the member task.
    void new_task() {
        task = call_u32(s6::create_task_address, {area_root, 0x80521100u});
        ASSERT_NE(task, 0u);
        mem.write_words(task + 0x38, {spawn_rec});
        mem.write_words(task + 0x5C, {model});
        mem.write_words(task + 0x24, {object});
    }
    // Zero in the bytes at 0x12 and 0x13 keeps the animation column at 0, so just the first cell
    // of a row has to be filled. A done_flag of 0 means that the object has no such flag.
    void spawn(uint8_t kind, uint8_t radius, uint16_t done_flag = 0) {
        mem.write_u16(spawn_rec + 0x02, 0x0123);
        mem.write_u16(spawn_rec + 0x0C, 0x0456);
        mem.write_u8(spawn_rec + 0x10, kind);
        mem.write_u8(spawn_rec + 0x11, radius);
        mem.write_u8(spawn_rec + 0x12, 0x00);
        mem.write_u8(spawn_rec + 0x13, 0x00);
        mem.write_u16(spawn_rec + 0x1A, done_flag);
    }
    void set_flag(uint32_t flag) { call_u32(s11::game_flag_set_address, {flag}); }
    uint32_t handler() const { return mem.u32(task + 0x1C); }
    // A removed task is recognised by its absence from the children of area_root, the parent under
    // which new_task() creates it.
    bool task_alive() const {
        const auto c = children_of(area_root);
        return std::find(c.begin(), c.end(), task) != c.end();
    }
    uint32_t task = 0;
};

// The done flag is tested before the bank is asked for: a finished object must go without a load
// request. Otherwise the state repeats until the bank answers nonzero.
TEST_F(PlacedObjectSetup, TheStartStateRemovesADoneObjectAndWaitsForTheBank) {
    struct Case {
        const char* name;
        uint16_t done_flag;
        bool flag_set;
        int32_t bank_ready;
        bool removed;
        // The 0 of the removed case is never compared, since the loop moves on before it reads the
        // handler of a task that is gone.
        uint32_t next;
    };
    // Flags stay set between cases, so the set case uses 0x0155 and the clear ones 0x0156.
    const Case cases[] = {
        {"done flag set", 0x0155, true, 1, true, 0},
        {"done flag clear, bank loading", 0x0156, false, 0, false, start},
        {"done flag clear, bank ready", 0x0156, false, 1, false, create_actor},
        {"no done flag, bank ready", 0, false, 1, false, create_actor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        new_task();
        mem.write_words(task + 0x24, {0});  // no object: the kernel frees the task's own objects
        spawn(0, 0, c.done_flag);
        if (c.flag_set) set_flag(c.done_flag);
        mem.write_words(task + 0x1C, {start});
        // Created anew in each pass, so its call record starts empty and the patch ends with the
        // case.
        testbench::PatchedEntryFake bank(s11::load_task_bank_address, s11::load_task_bank);
        bank.script_returns({c.bank_ready});
        call_handler(start, task);
        EXPECT_EQ(task_alive(), !c.removed);
        if (c.removed) {
            EXPECT_TRUE(bank.calls().empty());
            continue;
        }
        ASSERT_EQ(bank.calls().size(), 1u);
        EXPECT_EQ(bank.calls()[0].a0, task);
        EXPECT_EQ(bank.calls()[0].a1, 0x80127014u) << "the owner";
        EXPECT_EQ(handler(), c.next);
    }
}

// Kinds 0 to 2 store two words in the task and request an actor. Kind 2, the one that leads to a
// fight, passes 3 instead of 4 and also saves the playing sounds.
TEST_F(PlacedObjectSetup, KindsZeroToTwoAskForAnActorAndLaterKindsStayInert) {
    struct Case {
        uint8_t kind;
        uint32_t fourth;  // 0: no actor request
        bool saves_sounds;
    };
    for (const Case c : {Case{0, 4, false}, Case{1, 4, false}, Case{2, 3, true}, Case{3, 0, false}, Case{9, 0, false}}) {
        SCOPED_TRACE(int{c.kind});
        spawn(c.kind, 0);
        // Cleared before the snapshot, so that the values checked below must come from this call.
        mem.write_words(task + 0x18, {0});
        mem.write_words(task + 0x20, {0});
        testbench::PatchedEntryFake actor(s11::create_actor_task_default_address, s11::create_actor_task_default);
        testbench::PatchedEntryFake sounds(s11::save_playing_sound_ids_address, s11::save_playing_sound_ids);
        const testbench::MemorySnapshot before(rdram());
        call_handler(create_actor, task);
        if (c.fourth == 0) {
            EXPECT_TRUE(actor.calls().empty());
            EXPECT_TRUE(sounds.calls().empty());
            // Not even the handler word may change, so an inert object stays in this state and
            // does nothing each time it runs.
            EXPECT_EQ(unexpected_changes(before, {}), "");
            continue;
        }
        EXPECT_EQ(mem.u32(task + 0x18), 0x8012E5B0u);
        EXPECT_EQ(mem.u32(task + 0x20), 0x8012E6BCu);
        ASSERT_EQ(actor.calls().size(), 1u);
        const auto& a = actor.calls()[0];
        EXPECT_EQ(a.a0, task);
        // This is the half word that spawn() puts at offset 0x02 of the spawn record.
        EXPECT_EQ(a.a1, 0x0123u);
        EXPECT_EQ(a.a2, 2u);
        EXPECT_EQ(a.a3, c.fourth);
        // The fifth argument names the state to continue with. The handler word is not among the
        // permitted changes below, so create_actor itself must not switch state.
        EXPECT_EQ(a.stack[0], actor_ready);
        EXPECT_EQ(sounds.calls().size(), c.saves_sounds ? 1u : 0u);
        EXPECT_EQ(unexpected_changes(before, {{task + 0x18, 4}, {task + 0x20, 4}}), "");
    }
}

// Placement, collision address, home point and the switch to idle happen in one call. The fake
// placement moves nothing, so the home point must equal the coordinates written here.
TEST_F(PlacedObjectSetup, TheReadyObjectIsPlacedCollidableWithItsHomePoint) {
    spawn(0, 0);
    // Two bits are already set to show that the state adds to the word: 0x00010001 with 0x0C00
    // gives 0x00010C01.
    mem.write_words(task + 0x2C, {0x00010001});
    mem.write_f32(object_rec + 4, 1.25f);
    mem.write_f32(object_rec + 8, -2.5f);
    mem.write_f32(object_rec + 12, 7.0f);
    mem.write_u16(object_rec + 0x12, 0x1ABC);
    // Filled with ones so that the zeros expected at 0x84 and 0x88 have to be written by the
    // state.
    mem.write_words(task + 0x84, {0xFFFFFFFF, 0xFFFF0000});
    // The collision data: 0x8017201C -> {-> tag 0x0777, -> offset 0x1230}.
    mem.write_words(0x8017201C, {0x80561A00});
    mem.write_words(0x80561A00, {0x80561A10, 0x80561A14});
    // The tag is read as a half word, the upper half of 0x07770000, while the offset is read as a
    // whole word.
    mem.write_words(0x80561A10, {0x07770000, 0x00001230});
    testbench::PatchedEntryFake step(s6::animate_model_address, s6::animate_model);
    testbench::PatchedEntryFake place(s11::place_indexed_object_from_spawn_record_address, s11::place_indexed_object_from_spawn_record);
    testbench::PatchedEntryFake resource(s6::resource_address_at_address, s6::resource_address_at);
    // script_returns takes signed values, so an address with its top bit set needs the cast. The
    // answer must end up at task + 0x74.
    resource.script_returns({static_cast<int32_t>(0x80ABC000)});
    call_handler(actor_ready, task);
    ASSERT_EQ(step.calls().size(), 1u);
    EXPECT_EQ(step.calls()[0].a1, model);
    ASSERT_EQ(place.calls().size(), 1u);
    EXPECT_EQ(place.calls()[0].a0, task);
    EXPECT_EQ(place.calls()[0].a1, 0u);
    ASSERT_EQ(resource.calls().size(), 1u);
    EXPECT_EQ(resource.calls()[0].a0, 0x0777u);
    EXPECT_EQ(resource.calls()[0].a1, 0x1230u);
    EXPECT_EQ(mem.u16(model + 0x78), 1u);
    EXPECT_EQ(mem.u32(task + 0x2C), 0x00010C01u);
    EXPECT_EQ(mem.u32(task + 0x74), 0x80ABC000u);
    EXPECT_EQ(mem.f32(task + 0x78), 1.25f);
    EXPECT_EQ(mem.f32(task + 0x7C), -2.5f);
    EXPECT_EQ(mem.f32(task + 0x80), 7.0f);
    EXPECT_EQ(mem.u16(task + 0x84), 0u);
    // The object's yaw goes into the middle one of three half words; the ones beside it are set to
    // zero.
    EXPECT_EQ(mem.u16(task + 0x86), 0x1ABCu);
    EXPECT_EQ(mem.u16(task + 0x88), 0u);
    EXPECT_EQ(handler(), idle);
}

// A nonzero radius activates on distance alone, as long as no other request is running. Radius 0
// leaves the decision to the examine test with its own limit of 12.0. Kinds from 3 on ignore both.
TEST_F(PlacedObjectSetup, TheIdleObjectActivatesOnItsRadiusOrOnAnExamineRequest) {
    struct Case {
        const char* name;
        uint8_t kind, radius;
        uint16_t busy;      // what get_game_state_half_190 answers
        float distance;     // along +z from the object
        uint8_t request;    // examine byte before
        bool activates;
    };
    // The radius limit is exclusive: with radius 15 a player at 14.9 activates the object and one
    // at 15.0 does not.
    const Case cases[] = {
        {"radius 15, within", 0, 15, 0, 14.9f, 0, true},
        {"radius 15, at 15.0", 0, 15, 0, 15.0f, 0, false},
        {"radius 15, another request running", 0, 15, 1, 1.0f, 0, false},
        {"radius 15 needs no examine request", 1, 15, 0, 5.0f, 0, true},
        {"radius 0, examined while facing", 2, 0, 0, 5.0f, 0x01, true},
        {"radius 0, near without a request", 0, 0, 0, 5.0f, 0x00, false},
        {"radius 0, request from 12.0", 0, 0, 0, 12.0f, 0x01, false},
        {"kind 3 never reacts", 3, 15, 0, 1.0f, 0x01, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spawn(c.kind, c.radius);
        // An activating case leaves face_player here and 1 in the model half word, so both are put
        // back before the next case.
        mem.write_words(task + 0x1C, {idle});
        mem.write_u16(model + 0x78, 0);
        mem.write_f32(object_rec + 4, 2.0f);
        mem.write_f32(object_rec + 8, 0.0f);
        mem.write_f32(object_rec + 12, 3.0f);
        mem.write_f32(player_rec + 4, 2.0f);
        mem.write_f32(player_rec + 8, 0.0f);
        mem.write_f32(player_rec + 12, 3.0f + c.distance);
        // The player stands along +z, which is direction 0 seen from the object. Looking back is
        // half of the 8192-unit turn, hence 4096.
        mem.write_u16(player_rec + 0x12, 4096);  // facing the object
        mem.write_u8(gs + 0xEF4, c.request);
        testbench::PatchedEntryFake blend(s11::test_task_contact_once_address, s11::test_task_contact_once);
        testbench::PatchedEntryFake step(s6::animate_model_address, s6::animate_model);
        testbench::PatchedEntryFake busy(s14::get_game_state_half_190_address, s14::get_game_state_half_190);
        busy.script_returns({}, c.busy);
        const testbench::MemorySnapshot before(rdram());
        call_handler(idle, task);
        EXPECT_EQ(step.calls().size(), 1u) << "the idle animation runs every frame";
        if (!c.activates) {
            EXPECT_EQ(handler(), idle);
            // The examine byte may change even without activation, because the examine test
            // updates its near bit and uses up a request.
            EXPECT_EQ(unexpected_changes(before, {{gs + 0xEF4, 1}}), "");
            continue;
        }
        EXPECT_EQ(handler(), face_player);
        EXPECT_EQ(mem.u16(gs + 0x18E), 1u);
        EXPECT_EQ(mem.u16(gs + 0x190), 4u);
        EXPECT_EQ(mem.u16(gs + 0x192), 6u);
        // The first pair is the object's x and z, the second the player's. Both x values are 2.0,
        // so it is z that tells them apart: 3.0 against 3.0 plus the distance.
        EXPECT_EQ(mem.f32(gs + 0xF14), 2.0f);
        EXPECT_EQ(mem.f32(gs + 0xF18), 3.0f);
        EXPECT_EQ(mem.f32(gs + 0x198), 2.0f);
        EXPECT_EQ(mem.f32(gs + 0x1A0), 3.0f + c.distance);
        EXPECT_EQ(mem.u16(gs + 0xF00), 0x1100u);
        EXPECT_EQ(mem.f32(gs + 0xF04), 1.0f);
        EXPECT_EQ(mem.f32(gs + 0xF08), 1.0f);
        EXPECT_EQ(mem.u16(model + 0x78), 1u);
        // Each entry is an address and a length in bytes. The 6 bytes from 0x18E cover the three
        // half words checked above, and the 12 from 0x198 a whole position including its y.
        EXPECT_EQ(unexpected_changes(before, {{gs + 0xEF4, 1}, {gs + 0x18E, 6}, {gs + 0x198, 12}, {gs + 0xF00, 12},
                                              {gs + 0xF14, 8}, {model + 0x78, 2}, {task + 0x1C, 4}}),
                  "");
    }
}

TEST_F(PlacedObjectSetup, TheObjectTurnsTowardThePlayerAfterItsTurningAnimation) {
    spawn(0, 0);
    mem.write_words(task + 0x1C, {face_player});
    // A row of the common table has eight cells of four bytes, so row 1 starts 32 bytes in. SetUp
    // fills row 0 only.
    mem.write_words(0x803885D8 + 32, {anim_rec});  // row 1, column 0
    testbench::PatchedEntryFake blend(s11::test_task_contact_once_address, s11::test_task_contact_once);
    testbench::PatchedEntryFake step(s6::animate_model_address, s6::animate_model);
    testbench::PatchedEntryFake turn(s11::turn_task_toward_player_address, s11::turn_task_toward_player);
    blend.script_returns({1, 0, 0});
    // Here 1 means still turning and 0 means that the object faces the player.
    turn.script_returns({1, 0});
    call_handler(face_player, task);
    EXPECT_TRUE(turn.calls().empty()) << "no turn while the blend runs";
    call_handler(face_player, task);
    ASSERT_EQ(turn.calls().size(), 1u);
    EXPECT_EQ(turn.calls()[0].a0, task);
    EXPECT_EQ(turn.calls()[0].a1, 128u);
    EXPECT_EQ(handler(), face_player) << "still turning";
    // Cleared between the calls, so that the 1 checked at the end must come from the switch to
    // interact.
    mem.write_u16(model + 0x78, 0);
    call_handler(face_player, task);
    EXPECT_EQ(handler(), interact);
    EXPECT_EQ(mem.u16(model + 0x78), 1u);
}

}  // namespace
