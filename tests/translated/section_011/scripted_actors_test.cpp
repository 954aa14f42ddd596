// Scripted actors on the kernel's real task system and walk: the spawn, the
// requests and their refusals, the three animation modes over stand-ins of
// the model animation routines, removal on the 31st frame, and the guarded
// accessors.
#include <bit>
#include <memory>

#include "furniture_fixture.h"
#include "velquora/section_011.h"

namespace state_test {
namespace {

// Handler addresses indexed by mode, four bytes each: mode 2 is read from +8. Entry 0 is null,
// because an idle actor has nothing to run.
constexpr uint32_t mode_table = 0x801832F0;
constexpr uint32_t descriptor_words = 0x80183300;
// An animation request is three words, the last one a float. An accepted request is copied into
// the task at +0x98, +0x9C and +0xA0.
constexpr uint32_t anim_request = 0x80150000;
// The tests space the records 0xC0 = 192 bytes apart, so part i is at records + 0xC0 * i, with 8
// unused bytes after each.
constexpr uint32_t records = 0x80160000;  // the parts' 184-byte kind records
constexpr uint32_t model = 0x80168000;
// The task whose handler the walk is running. Part accessors consult it to rebuild the shared
// object array afterwards.
constexpr uint32_t walk_current = 0x8008D5D4;

// Task fields used throughout: +0x90 holds the lock in bit 1 and a request still to be applied in
// bit 2, +0x91 the mode, and +0x28 the active flag, 0x0002. A request needs an active, unlocked
// task. The fakes replace the model routines, so a test decides on which step an animation ends.
class Actors : public FurnitureTest {
protected:
    void SetUp() override {
        FurnitureTest::SetUp();
        mem.write_words(mode_table, {0, 0x80150EE4, 0x80150F7C, 0x80150FE8});
        mem.write_words(descriptor_words, {0x283, 0x40, 0, 0, 0});
        mem.write_u32(game_state + 0x3C, owner);
        mem.write_u32(game_state + 0x4C, owner);  // layer 1's parent
        mem.write_words(anim_request, {0x1111, 0x22223333, std::bit_cast<uint32_t>(1.5f)});
        // The model animation is written; these stand in over its entries.
        animate_ = std::make_unique<testbench::PatchedEntryFake>(0x80010550, velquora::section_6::animate_model);
        blend_ = std::make_unique<testbench::PatchedEntryFake>(0x80011140, velquora::section_6::blend_model_animation);
        by_mask_ = std::make_unique<testbench::PatchedEntryFake>(0x8013A1B4, velquora::section_11::set_objects_vec5c_by_mask);
    }
    // A spawned actor, unlocked, with `parts` kind-12 objects whose +0x2C
    // names a 184-byte record.
    uint32_t actor(uint32_t parts = 3) {
        // The spawn returns the task address, or 0 on failure. It leaves the actor locked, so the
        // lock is cleared at the end of this helper; otherwise the requests in the tests would be
        // refused.
        const uint32_t task = call(0x8015105C, {0x1283u}, pool()).v0_u32();
        EXPECT_NE(task, 0u);
        for (uint32_t i = 0; i < parts; ++i) {
            const uint32_t o = make_object(task, 12);
            mem.write_bytes(records + 0xC0 * i, std::vector<uint8_t>(0xB8, 0));
            mem.write_u32(o + 0x2C, records + 0xC0 * i);
        }
        mem.write_u32(task + 0x5C, model);
        // The part count comes from the model, not from the number of objects, so both must be set
        // to the same value.
        mem.write_u16(model + 0x0C, static_cast<uint16_t>(parts));
        mem.write_u8(task + 0x90, 0);
        return task;
    }
    std::vector<testbench::GuestRange> pool() const {
        return {{heap_start, heap_size}, {task_state, 0x200}, {object_array, 400}};
    }
    std::vector<testbench::GuestRange> task_and_records(uint32_t task) const {
        // The whole 0xB4-byte task, four record places and the shared array, which some accessors
        // refill.
        return {{task, 0xB4}, {records, 0xC0 * 4}, {object_array, 400}};
    }
    uint8_t mode(uint32_t task) const { return mem.u8(task + 0x91); }
    // One frame of the actor. The objects are collected first because the step works on the shared
    // array, which may still list another task. The result is 1 while the animation goes on and 0
    // once it has ended or none is set.
    uint32_t step(uint32_t task) {
        run(velquora::section_6::collect_task_objects_address, {task});
        return call(0x80150E60, {task, object_array}, task_and_records(task)).v0_u32();
    }
    // Held by the fixture so that the replacements last for the whole test and end with it.
    std::unique_ptr<testbench::PatchedEntryFake> animate_, blend_, by_mask_;
};

TEST_F(Actors, ASpawnedActorIsLockedIdleAndActive) {
    const uint32_t task = call(0x8015105C, {0x10123u}, pool()).v0_u32();
    ASSERT_NE(task, 0u);
    EXPECT_EQ(mem.u32(owner + 0x08), task) << "under layer 1's parent";
    EXPECT_EQ(mem.u8(task + 0x90), 1);
    EXPECT_EQ(mode(task), 0);
    EXPECT_EQ(mem.u16(task + 0x28) & 0x0002, 0x0002);
    EXPECT_EQ(mem.u32(task + 0x2C) & 0x20, 0x20u);
    // The id is kept as a halfword: 0x10123 is stored as 0x0123.
    EXPECT_EQ(mem.u16(task + 0x92), 0x0123);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(task + 0x40 + 4 * i), 0.0f);
    // Locked: requests refused, the animation reads as running.
    EXPECT_EQ(call(0x8015115C, {task, anim_request}, {}).v0_u32(), 0u);
    EXPECT_EQ(mode(task), 0);
    // The query answers 1 although the mode is 0: a locked actor counts as busy, so a caller
    // waiting for it to finish goes on waiting.
    EXPECT_EQ(call(0x80151790, {task}, {}).v0_u32(), 1u);
    EXPECT_EQ(call(0x801517CC, {task}, {}).v0_u32(), 0u);
    EXPECT_EQ(call(0x801517CC, {0u}, {}).v0_u32(), 0u);
    // With no task to attach to, the spawn returns 0.
    mem.write_u32(game_state + 0x4C, 0);
    EXPECT_EQ(call(0x8015105C, {1u}, pool()).v0_u32(), 0u) << "no parent";
}

// One row for each request routine: the mode it sets and whether it takes a frame count.
struct RequestCase {
    uint32_t address;
    uint8_t mode;
    bool timed;
};
class Requests : public Actors, public testing::WithParamInterface<RequestCase> {};

TEST_P(Requests, SetTheModeAndCopyTheRequest) {
    const RequestCase& c = GetParam();
    const uint32_t task = actor();
    // The third argument counts only for the timed requests, which keep its low halfword: 0x10007
    // is stored as 7. The untimed one ignores it and leaves +0x94 at 0.
    EXPECT_EQ(call(c.address, {task, anim_request, 0x10007u}, {{task, 0xB4}}).v0_u32(), 1u);
    EXPECT_EQ(mode(task), c.mode);
    // The untimed request sets bit 2, so its values are applied to the parts on the next step. The
    // timed ones leave it clear, because their handler passes the values to the blend instead.
    EXPECT_EQ(mem.u8(task + 0x90), c.timed ? 0 : 2);
    EXPECT_EQ(mem.u32(task + 0x98), 0x1111u);
    EXPECT_EQ(mem.u32(task + 0x9C), 0x22223333u);
    EXPECT_EQ(mem.f32(task + 0xA0), 1.5f);
    EXPECT_EQ(mem.u16(task + 0x94), c.timed ? 7 : 0);
    EXPECT_EQ(call(0x80151790, {task}, {}).v0_u32(), 1u);
    // Stopping returns the actor to mode 0, after which the query reads idle. Like the requests,
    // it refuses an inactive task.
    EXPECT_EQ(call(0x80151294, {task}, {{task, 0xB4}}).v0_u32(), 1u);
    EXPECT_EQ(mode(task), 0);
    EXPECT_EQ(call(0x80151790, {task}, {}).v0_u32(), 0u);
    mem.write_u16(task + 0x28, 0);  // inactive
    EXPECT_EQ(call(c.address, {task, anim_request, 7u}, {}).v0_u32(), 0u);
    EXPECT_EQ(call(0x80151294, {task}, {}).v0_u32(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, Requests,
                         testing::Values(RequestCase{0x8015115C, 1, false}, RequestCase{0x801511C4, 2, true},
                                         RequestCase{0x8015122C, 3, true}));

TEST_F(Actors, TheFullAnimationAppliesItsRequestOnceAndRunsUntilTheModelFinishes) {
    const uint32_t task = actor();
    call(0x8015115C, {task, anim_request}, {{task, 0xB4}});
    // The model routine returns 1 when it has finished and the step returns 0 when it has ended,
    // so 0, 0, 1 gives the step results 1, 1, 0.
    animate_->script_returns({0, 0, 1});
    EXPECT_EQ(step(task), 1u);
    ASSERT_EQ(by_mask_->calls().size(), 1u);
    EXPECT_EQ(by_mask_->calls()[0].a0, object_array);
    EXPECT_EQ(by_mask_->calls()[0].a1, 0x1111u);
    EXPECT_EQ(by_mask_->calls()[0].a2, 0x22223333u);
    // The fifth argument is passed on the stack.
    EXPECT_EQ(by_mask_->calls()[0].stack[0], 0x00FFFFFFu);
    EXPECT_EQ(mem.u8(task + 0x90), 0) << "the request applied";
    EXPECT_EQ(animate_->calls()[0].a1, model);
    EXPECT_EQ(step(task), 1u);
    // Still one call after the second step: bit 2 was cleared when the request was applied, so it
    // is not repeated every frame.
    EXPECT_EQ(by_mask_->calls().size(), 1u);
    EXPECT_EQ(step(task), 0u);
    EXPECT_EQ(mode(task), 0);
    EXPECT_EQ(step(task), 0u) << "mode 0 has no handler";
    // The fourth step did not reach the model routine, because the third one had set the mode to
    // 0.
    EXPECT_EQ(animate_->calls().size(), 3u);
}

TEST_F(Actors, ATimedRequestRunsItsFramesAndTheTimedThenFullOneTurnsIntoTheFullAnimation) {
    const uint32_t task = actor();
    call(0x801511C4, {task, anim_request, 12u}, {{task, 0xB4}});
    // For mode 2 the end of the blend ends the animation: the steps return 1, then 0, and the mode
    // goes back to 0.
    blend_->script_returns({0, 1});
    EXPECT_EQ(step(task), 1u);
    EXPECT_EQ(step(task), 0u);
    EXPECT_EQ(mode(task), 0);
    ASSERT_EQ(blend_->calls().size(), 2u);
    const auto& b = blend_->calls()[0];
    EXPECT_EQ(b.a0, object_array);
    EXPECT_EQ(b.a1, model);
    EXPECT_EQ(b.a2, 0x1111u);
    EXPECT_EQ(b.a3, 0x22223333u);
    EXPECT_EQ(b.stack[0], std::bit_cast<uint32_t>(1.5f));
    // The blend receives the frame count given with the request.
    EXPECT_EQ(b.stack[1], 12u);

    call(0x8015122C, {task, anim_request, 4u}, {{task, 0xB4}});
    // In mode 3 the end of the blend is not the end: this step still returns 1, switches to mode 1
    // and sets bit 2. The next step then runs the full handler, which applies the stored request
    // to the parts and starts the model animation.
    blend_->script_returns({1});
    animate_->script_returns({0});
    EXPECT_EQ(step(task), 1u);
    EXPECT_EQ(mode(task), 1) << "3 -> 1";
    EXPECT_EQ(mem.u8(task + 0x90) & 2, 2);
    EXPECT_EQ(step(task), 1u);
    ASSERT_EQ(by_mask_->calls().size(), 1u) << "the same request, now applied to the parts";
    EXPECT_EQ(by_mask_->calls()[0].a1, 0x1111u);
}

TEST_F(Actors, TheStepCallsTheTablesHandlerThroughItsAddress) {
    const uint32_t task = actor();
    testbench::RecordingFake counting(0x80170000);
    counting.script_returns({1, 0});
    // Entry 2 of the table now names the fake. Timed mode 2 must reach it, which shows that the
    // step reads the table on each call and does not branch to fixed routines.
    mem.write_u32(mode_table + 8, 0x80170000);
    call(0x801511C4, {task, anim_request, 1u}, {{task, 0xB4}});
    EXPECT_EQ(step(task), 1u);
    EXPECT_EQ(mode(task), 2);
    EXPECT_EQ(step(task), 0u);
    // The step itself clears the mode when a handler returns 0; the fake only returns a number and
    // touches no task field.
    EXPECT_EQ(mode(task), 0) << "a handler's 0 ends the animation";
    ASSERT_EQ(counting.calls().size(), 2u);
    EXPECT_EQ(counting.calls()[0].a0, task);
    EXPECT_EQ(counting.calls()[0].a1, object_array);
}

TEST_F(Actors, TheSetUpClearsTheActorFlagsItsPartsAndHandsOverToTheStep) {
    const uint32_t task = actor(3);
    mem.write_u8(task + 0x90, 3);
    mem.write_u8(task + 0x91, 2);
    mem.write_f32(records + 4, 9.0f);
    // The second part starts with 0x41 so that the result, 0x141, shows bit 0x100 being added to
    // the existing flags instead of replacing them.
    mem.write_u32(records + 0xC0 + 0x24, 0x41);
    run(velquora::section_6::collect_task_objects_address, {task});
    call(0x80150DB4, {task, object_array}, task_and_records(task));
    // The position in the first part's record is reset, together with the lock, the pending
    // request and the mode set above.
    EXPECT_EQ(mem.f32(records + 4), 0.0f);
    EXPECT_EQ(mem.u8(task + 0x90), 0);
    EXPECT_EQ(mem.u8(task + 0x91), 0);
    EXPECT_EQ(mem.u32(records + 0xC0 + 0x24), 0x141u);
    EXPECT_EQ(mem.u32(records + 0x24), 0x100u);
    // The routine word at +0x1C now names the step, so the set-up does not run again on later
    // walks.
    EXPECT_EQ(mem.u32(task + 0x1C), 0x80150E60u);
}

TEST_F(Actors, RemovalOnTheWalkDestroysTheTaskOnTheThirtyFirstFrame) {
    const uint32_t task = actor(0);
    mem.write_u8(task + 0x90, 1);  // locked: removal does not ask
    // Removal only changes the routine word; the task is destroyed later by the walk. It works on
    // a locked actor, unlike the requests, but answers 0 for a null task.
    EXPECT_EQ(call(0x80151114, {task}, {{task, 0xB4}}).v0_u32(), 1u);
    EXPECT_EQ(mem.u32(task + 0x1C), 0x80150EA8u);
    // The task must still be its parent's first child after each of 30 walks. The 31st unlinks it,
    // so a countdown that is off by one fails here.
    for (int frame = 1; frame <= 30; ++frame) {
        run(velquora::section_6::run_task_tree_address);
        ASSERT_EQ(mem.u32(owner + 0x08), task) << "frame " << frame;
    }
    run(velquora::section_6::run_task_tree_address);
    EXPECT_EQ(mem.u32(owner + 0x08), 0u) << "gone on the 31st";
    mem.write_u16(task + 0x28, 0);
    EXPECT_EQ(call(0x80151114, {0u}, {}).v0_u32(), 0u);
}

TEST_F(Actors, TheRoutineWordTakesTheRespawnHandlerAndTheLinkedValue) {
    const uint32_t task = actor(0), other = actor(0);
    mem.write_u16(other + 0x72, 0x5A5A);
    // Three things change in the first task: the routine address at +0x8C, flag 0x8000 at +0x2C,
    // and the halfword at +0x72, copied from the second task. An inactive first task is refused
    // and stays as it is.
    EXPECT_EQ(call(0x8015180C, {task, other}, {{task, 0xB4}}).v0_u32(), 1u);
    EXPECT_EQ(mem.u32(task + 0x8C), 0x80126EACu);
    EXPECT_EQ(mem.u32(task + 0x2C) & 0x8000, 0x8000u);
    EXPECT_EQ(mem.u16(task + 0x72), 0x5A5A);
    mem.write_u16(task + 0x28, 0);
    EXPECT_EQ(call(0x8015180C, {task, other}, {}).v0_u32(), 0u);
}

class Accessors : public Actors {};

TEST_F(Accessors, PositionYawAndVelocity) {
    const uint32_t task = actor();
    const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    EXPECT_EQ(call(0x801512CC, {task, bits(1.0f), bits(2.0f), bits(3.0f)}, {{records, 0x10}}).v0_u32(), 1u);
    // The second call adds to the position: (1, 2, 3) plus (0.5, -2, 1) gives (1.5, 0, 4), which
    // the getter then copies to the caller's address.
    EXPECT_EQ(call(0x801513A8, {task, bits(0.5f), bits(-2.0f), bits(1.0f)}, {{records, 0x10}}).v0_u32(), 1u);
    EXPECT_EQ(call(0x8015133C, {task, 0x80150100u}, {{0x80150100, 12}}).v0_u32(), 1u);
    EXPECT_EQ(mem.f32(0x80150100), 1.5f);
    EXPECT_EQ(mem.f32(0x80150104), 0.0f);
    EXPECT_EQ(mem.f32(0x80150108), 4.0f);
    // Yaw is an angle of 13 bits, so a full turn is 0x2000 and 0x11FF0 is kept as 0x1FF0.
    call(0x80151430, {task, 0x11FF0u}, {{records, 0x14}});
    EXPECT_EQ(call(0x80151478, {task}, {}).v0_u32(), 0x1FF0u);
    // Turning wraps both ways: 0x1FF0 + 0x20 = 0x2010 becomes 0x0010, and taking 0x20 away again
    // gives 0x1FF0, not a negative halfword.
    call(0x801514B0, {task, 0x20u}, {{records, 0x14}});
    EXPECT_EQ(mem.u16(records + 0x12), 0x0010);
    call(0x801514B0, {task, static_cast<uint32_t>(-0x20)}, {{records, 0x14}});
    EXPECT_EQ(mem.u16(records + 0x12), 0x1FF0);
    // The velocity is kept in the task at +0x40, not in a part's record. The small integers are
    // simply bit patterns that must come back unchanged.
    EXPECT_EQ(call(0x80151504, {task, 7u, 8u, 9u}, {{task + 0x40, 12}}).v0_u32(), 1u);
    EXPECT_EQ(call(0x8015155C, {task, 0x80150200u}, {{0x80150200, 12}}).v0_u32(), 1u);
    EXPECT_EQ(mem.u32(0x80150208), 9u);
}

// The value a routine returns when it refuses. Those that return a number directly use 0xFFFF,
// since 0 could be a real answer; the others return 0 for failure and 1 for success.
struct RefusalCase {
    uint32_t address;
    uint32_t refused;
};
class Refusals : public Actors, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, ALockedTaskGetsTheFailureValueAndNothingMoves) {
    const uint32_t task = actor();
    mem.write_u16(records + 0x12, 0x0123);
    mem.write_u8(task + 0x90, 1);
    // The same four arguments serve each routine, and those that need fewer ignore the rest. The
    // empty range list means that a refusal may not write to the task, its records or the output
    // address. The null task in the second call must be caught before any of its fields is read.
    EXPECT_EQ(call(GetParam().address, {task, 0x80150300u, 1u, 1u}, {}).v0_u32(), GetParam().refused);
    EXPECT_EQ(call(GetParam().address, {0u, 0x80150300u, 1u, 1u}, {}).v0_u32(), GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, Refusals,
    testing::Values(RefusalCase{0x801512CC, 0}, RefusalCase{0x8015133C, 0}, RefusalCase{0x801513A8, 0},
                    RefusalCase{0x80151430, 0}, RefusalCase{0x80151478, 0xFFFF}, RefusalCase{0x801514B0, 0},
                    RefusalCase{0x80151504, 0}, RefusalCase{0x8015155C, 0}, RefusalCase{0x801515B0, 0},
                    RefusalCase{0x80151640, 0xFFFF}, RefusalCase{0x801516CC, 0xFFFF}, RefusalCase{0x80151700, 0}));

TEST_F(Accessors, PartsByIndexAndTheWalksArrayAfterwards) {
    const uint32_t task = actor(3);
    EXPECT_EQ(call(0x801516CC, {task}, {}).v0_u32(), 3u);
    // Another task's handler is running: the walk names it.
    const uint32_t running = owner;
    const uint32_t mine = make_object(running, 13);
    // To reach a part, the accessor collects the actor's objects into the array that the running
    // handler is also using. It must collect the running task's objects again before returning, or
    // that handler would go on with the wrong parts.
    mem.write_u32(walk_current, running);
    // The part index is a byte, so 0x102 selects part 2, the last of three.
    EXPECT_EQ(call(0x801515B0, {task, 0x102u, 77u}, task_and_records(task)).v0_u32(), 1u) << "0x102 is part 2";
    EXPECT_EQ(mem.u8(records + 0xC0 * 2 + 0x4B), 77);
    EXPECT_EQ(mem.u32(object_array), mine) << "the shared array lists the running task again";
    EXPECT_EQ(call(0x80151640, {task, 2u}, task_and_records(task)).v0_u32(), 77u);
    EXPECT_EQ(call(0x80151700, {task, 1u, 0xCAFEu}, task_and_records(task)).v0_u32(), 1u);
    EXPECT_EQ(mem.u32(records + 0xC0 + 0x30), 0xCAFEu);
    // Valid indices are 0 to 2. At index 3 the call fails before it collects anything: even the
    // shared array is missing from the allowed ranges here.
    EXPECT_EQ(call(0x801515B0, {task, 3u, 1u}, {}).v0_u32(), 0u) << "index = count";
    EXPECT_EQ(call(0x80151640, {task, 3u}, {}).v0_u32(), 0xFFFFu);
    EXPECT_EQ(call(0x80151700, {task, 3u, 1u}, {}).v0_u32(), 0u);
}

}  // namespace
}  // namespace state_test
