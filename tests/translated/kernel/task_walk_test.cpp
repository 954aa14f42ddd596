// The per-frame walk of the task tree: order, the handler calls, the edits
// that handlers make while it runs, pausing and the skip bit.
#include <map>

#include "task_tree_fixture.h"

namespace kernel_test {
namespace {

// Tests name handlers and read a frame back as the list of names called. A name maps to one fake
// guest address in handlers_, the task built under it is kept in tasks, and what the handler does
// to the tree sits in actions, so a test can build the tree first and decide on the edits later.
// Each call to frame is one run of the walk.
class TaskWalk : public TaskTreeTest {
protected:
    void SetUp() override {
        TaskTreeTest::SetUp();
        // Objects share the task count; the matrix and record pools keep the PoolSizes defaults of
        // 4, 8 and 4. The re-initialisation test repeats these same five sizes, and the free-task
        // count below is measured against the 20 tasks.
        init({.tasks = 20, .objects = 20});
    }

    // A handler that logs `name` and runs the action registered under that name, if any.
    uint32_t handler(const std::string& name) {
        // A second request for a name gives back the first address, so several tasks can share a
        // handler, and a descriptor made during the walk finds the one registered earlier.
        auto found = handlers_.find(name);
        if (found != handlers_.end()) return found->second;
        const uint32_t address = script.add(name, [this, name](uint32_t task) {
            // The lookup happens on each call rather than at registration, so an action set after
            // the task was built still runs, and a name without one only logs.
            auto action = actions.find(name);
            if (action != actions.end() && action->second) action->second(task);
        });
        handlers_[name] = address;
        return address;
    }
    // Runs `action` on the first call of the handler only.
    void once(const std::string& name, std::function<void(uint32_t)> action) {
        // The flag is held by shared pointer because std::function copies its callable; every copy
        // must see the same flag, or the edit could run again.
        auto done = std::make_shared<bool>(false);
        actions[name] = [done, action](uint32_t task) {
            if (*done) return;
            *done = true;
            // Runs after the flag is set, so an action that leads back to its own handler does not
            // repeat.
            action(task);
        };
    }

    // The handler goes in as the state handler; the pre and post words stay 0 until a test writes
    // them into the record.
    uint32_t named_root(const std::string& name, uint32_t priority) {
        return tasks[name] = root_task(priority, 0x100, handler(name));
    }
    // The parent must have been built under its name already, since at() throws for an unknown
    // one.
    uint32_t named_child(const std::string& parent, const std::string& name, uint32_t priority) {
        return tasks[name] = child_task(tasks.at(parent), priority, 0x200, handler(name));
    }
    // A(10) { A1(3), A2(2) }, B(5), C(1): visited A, A1, A2, B, C.
    void standard_tree() {
        named_root("A", 10);
        named_root("B", 5);
        named_root("C", 1);
        named_child("A", "A1", 3);
        named_child("A", "A2", 2);
    }
    // Makes the descriptor only: nothing is entered in tasks, because the task is created later by
    // the edit that uses it.
    uint32_t descriptor_for(const std::string& name, uint32_t priority) {
        return task_descriptor(0x300, priority, 0, handler(name));
    }

    // The log is cleared first, so the names returned belong to this run alone, and script.log
    // still holds the matching tasks afterwards.
    std::vector<std::string> frame() {
        script.log.clear();
        call_guest(rdram(), &ctx, s6::run_task_tree_address);
        return script.names();
    }

    HandlerScript script;
    // Guest addresses by name. An entry outlives its task, so after a destroy it still holds the
    // old record's address.
    std::map<std::string, uint32_t> tasks;
    std::map<std::string, std::function<void(uint32_t)>> actions;

private:
    std::map<std::string, uint32_t> handlers_;
};

using Names = std::vector<std::string>;

TEST_F(TaskWalk, AnEmptyTreeCallsNothing) {
    // Both words are filled with stale values first, so the zeros checked below can only have been
    // written by the walk itself.
    mem.write_u32(task_globals::task_walk_current, 0x80123456);
    mem.write_u8(task_globals::task_walk_stop, 1);
    EXPECT_EQ(frame(), Names{});
    EXPECT_EQ(mem.u32(task_globals::task_walk_current), 0u);
    EXPECT_EQ(mem.u8(task_globals::task_walk_stop), 0);
}

TEST_F(TaskWalk, VisitsInPreOrderWithEachTasksHandlersInTurn) {
    const uint32_t a = root_task(9);
    const uint32_t b = root_task(4);
    const uint32_t a1 = child_task(a, 1);
    for (auto [task, name] : {std::pair{a, "A"}, std::pair{b, "B"}, std::pair{a1, "A1"}}) {
        mem.write_u32(task + game_task::pre_handler, handler(std::string(name) + ".pre"));
        mem.write_u32(task + game_task::state_handler, handler(std::string(name) + ".state"));
        mem.write_u32(task + game_task::post_handler, handler(std::string(name) + ".post"));
    }
    EXPECT_EQ(frame(), (Names{"A.pre", "A.state", "A.post", "A1.pre", "A1.state", "A1.post", "B.pre", "B.state",
                              "B.post"}));
    // A's three calls take entries 0 to 2, so entry 3 is A1.pre and must carry A1's own record as
    // its argument.
    EXPECT_EQ(script.log[3].task, a1);
    EXPECT_EQ(script.last_a1, task_globals::task_object_array);
    EXPECT_EQ(mem.u32(task_globals::task_walk_current), 0u);
}

// The array follows the task's own object list, in order of creation, not the key order of the
// object tree. A's visit fills words 0 and 1; B has one object and overwrites word 0 only, which
// is why A's second object is still found in word 1.
TEST_F(TaskWalk, HandlersSeeTheirTasksObjectsInTheArray) {
    const uint32_t a = root_task(9, 0x100, handler("A"));
    const uint32_t b = root_task(4, 0x100, handler("B"));
    const uint32_t a_first = object(a, 1);
    const uint32_t a_second = object(a, 9);  // sorts first in the tree, still second in A's list
    const uint32_t b_only = object(b, 1);
    std::vector<std::vector<uint32_t>> seen;
    auto record = [&](uint32_t) {
        std::vector<uint32_t> words;
        for (uint32_t i = 0; i < 3; ++i) words.push_back(mem.u32(task_globals::task_object_array + 4 * i));
        seen.push_back(words);
    };
    actions["A"] = record;
    actions["B"] = record;
    frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0][0], a_first);
    EXPECT_EQ(seen[0][1], a_second);
    EXPECT_EQ(seen[1][0], b_only);
    EXPECT_EQ(seen[1][1], a_second);  // the array is not terminated
}

TEST_F(TaskWalk, AHandlerWordWithBit23SetIsSkipped) {
    const uint32_t live = handler("live");
    const uint32_t skipped = handler("skipped");
    const uint32_t task = root_task(1);
    // The fake handler addresses start at 0x80500000 and have bit 23 clear, so setting it changes
    // the word, and writing the plain address back enables the handler again.
    mem.write_u32(task + game_task::pre_handler, skipped | handler_disabled_bit);
    mem.write_u32(task + game_task::state_handler, live);
    mem.write_u32(task + game_task::post_handler, 0);
    EXPECT_EQ(frame(), Names{"live"});
    mem.write_u32(task + game_task::pre_handler, skipped);
    EXPECT_EQ(frame(), (Names{"skipped", "live"}));
}

TEST_F(TaskWalk, AHandlerWordIsReadJustBeforeItsCall) {
    const uint32_t task = root_task(1, 0x100, handler("old state"));
    mem.write_u32(task + game_task::pre_handler, handler("pre"));
    const uint32_t new_state = handler("new state");
    // The pre handler swaps the state word of the task being visited. Had the walk read all three
    // words at the start of the visit, "old state" would be logged instead.
    actions["pre"] = [&](uint32_t t) { call_guest(rdram(), &ctx, s6::set_task_handler_address, {t, new_state}); };
    EXPECT_EQ(frame(), (Names{"pre", "new state"}));
}

TEST_F(TaskWalk, APreHandlerThatDestroysItsTaskEndsItsVisit) {
    standard_tree();
    mem.write_u32(tasks["A1"] + game_task::pre_handler, handler("A1.pre"));
    mem.write_u32(tasks["A1"] + game_task::post_handler, handler("A1.post"));
    actions["A1.pre"] = [&](uint32_t t) { destroy_task(t); };
    // Neither the state nor the post handler of A1 follows, yet its sibling A2 is still reached.
    EXPECT_EQ(frame(), (Names{"A", "A1.pre", "A2", "B", "C"}));
    EXPECT_EQ(frame(), (Names{"A", "A2", "B", "C"}));
}

TEST_F(TaskWalk, AHandlerThatDestroysAnAncestorGetsNoFurtherCall) {
    standard_tree();
    named_child("A1", "A11", 1);
    mem.write_u32(tasks["A1"] + game_task::pre_handler, handler("A1.pre"));
    mem.write_u32(tasks["A1"] + game_task::post_handler, handler("A1.post"));
    actions["A1.pre"] = [&](uint32_t) { destroy_task(tasks["A"]); };
    EXPECT_EQ(frame(), (Names{"A", "A1.pre", "B", "C"}));
    // Six tasks were built and destroying A takes A1, A2 and A11 with it, so B and C remain and 18
    // of the 20 records are free.
    EXPECT_EQ(count_free_tasks(), 20u - 2u);
}

// Edits a handler makes to the tree during the walk, on A(10) { A1(3), A2(2) }, B(5), C(1).
class TaskWalkEdits;
// The edit runs inside the actor's handler, with the actor's record as self. this_frame is the log
// of the frame in which that happens, next_frame that of the following one, where the tree is only
// read.
struct LiveEdit {
    const char* name;
    const char* actor;
    std::function<void(TaskWalkEdits&, uint32_t self)> edit;
    Names this_frame;
    Names next_frame;
};

// The edits are plain lambdas outside the class and cannot reach protected members, hence the
// public forwarders.
class TaskWalkEdits : public TaskWalk, public ::testing::WithParamInterface<LiveEdit> {
public:
    // The fixture's helpers, for the edits of the table.
    uint32_t task(const std::string& name) { return tasks.at(name); }
    uint32_t descriptor(const std::string& name, uint32_t priority) { return descriptor_for(name, priority); }
    void destroy(const std::string& name) { destroy_task(tasks.at(name)); }
    uint32_t guest(uint32_t address, std::vector<testbench::GuestArg> args) {
        return call_guest(rdram(), &ctx, address, args).v0_u32();
    }
};

TEST_P(TaskWalkEdits, TheWalkFollowsTheEdit) {
    const LiveEdit& c = GetParam();
    standard_tree();
    descriptor_for("N", 0);  // registers the new task's handler before the walk
    // Once only, since an actor such as B runs again in the second frame, and a repeated edit
    // would add a second N and spoil next_frame.
    once(c.actor, [&](uint32_t self) { c.edit(*this, self); });
    EXPECT_EQ(frame(), c.this_frame);
    EXPECT_EQ(frame(), c.next_frame);
}

// Must stay above live_edits, which copies it while being initialised; objects in one source file
// are initialised in order of definition.
const Names everyone = {"A", "A1", "A2", "B", "C"};

// Siblings run from high priority to low, and an equal newcomer goes behind. With B(5) acting,
// N(4) lands between B and C(1) and still runs, while N(7) lands between A(10) and B, already
// passed. Moving A to 2 puts it behind B, so A and its children run twice in that frame. Raising
// A2 to 4 puts it before A1(3), leaving A1 last, so the walk goes on with B.
const LiveEdit live_edits[] = {
        LiveEdit{"SiblingBehindRunsThisFrame", "B",
                 [](TaskWalkEdits& w, uint32_t) { w.guest(s6::create_root_task_address, {w.descriptor("N", 4)}); },
                 {"A", "A1", "A2", "B", "N", "C"}, {"A", "A1", "A2", "B", "N", "C"}},
        LiveEdit{"EqualSiblingBehindRunsThisFrame", "B",
                 [](TaskWalkEdits& w, uint32_t) { w.guest(s6::create_root_task_address, {w.descriptor("N", 5)}); },
                 {"A", "A1", "A2", "B", "N", "C"}, {"A", "A1", "A2", "B", "N", "C"}},
        LiveEdit{"SiblingBeforeRunsFromTheNextFrame", "B",
                 [](TaskWalkEdits& w, uint32_t) { w.guest(s6::create_root_task_address, {w.descriptor("N", 7)}); },
                 everyone, {"A", "A1", "A2", "N", "B", "C"}},
        LiveEdit{"ChildOfItselfRunsRightAfterIt", "B",
                 [](TaskWalkEdits& w, uint32_t self) { w.guest(s6::create_task_address, {self, w.descriptor("N", 0)}); },
                 {"A", "A1", "A2", "B", "N", "C"}, {"A", "A1", "A2", "B", "N", "C"}},
        LiveEdit{"NewFirstChildRunsBeforeTheOthers", "A",
                 [](TaskWalkEdits& w, uint32_t self) { w.guest(s6::create_task_address, {self, w.descriptor("N", 4)}); },
                 {"A", "N", "A1", "A2", "B", "C"}, {"A", "N", "A1", "A2", "B", "C"}},
        LiveEdit{"DestroyingItselfGoesOnWithTheNextSibling", "A1",
                 [](TaskWalkEdits& w, uint32_t self) { w.guest(s6::destroy_task_address, {self}); }, everyone,
                 {"A", "A2", "B", "C"}},
        LiveEdit{"DestroyingItselfAsLastChildGoesOnWithThePendingSibling", "A2",
                 [](TaskWalkEdits& w, uint32_t self) { w.guest(s6::destroy_task_address, {self}); }, everyone,
                 {"A", "A1", "B", "C"}},
        LiveEdit{"DestroyingItsParentGoesOnAfterTheParent", "A1",
                 [](TaskWalkEdits& w, uint32_t) { w.destroy("A"); }, {"A", "A1", "B", "C"}, {"B", "C"}},
        LiveEdit{"DestroyingTheNextTaskSkipsIt", "A1", [](TaskWalkEdits& w, uint32_t) { w.destroy("A2"); },
                 {"A", "A1", "B", "C"}, {"A", "A1", "B", "C"}},
        LiveEdit{"DestroyingTheNextTopLevelTaskSkipsIt", "B", [](TaskWalkEdits& w, uint32_t) { w.destroy("C"); },
                 {"A", "A1", "A2", "B"}, {"A", "A1", "A2", "B"}},
        LiveEdit{"DestroyingAPendingTaskSkipsIt", "A1", [](TaskWalkEdits& w, uint32_t) { w.destroy("B"); },
                 {"A", "A1", "A2", "C"}, {"A", "A1", "A2", "C"}},
        LiveEdit{"ReplacingItselfRunsTheNewTaskFromTheNextFrame", "B",
                 [](TaskWalkEdits& w, uint32_t self) { w.guest(s6::replace_task_address, {self, w.descriptor("N", 5)}); },
                 everyone, {"A", "A1", "A2", "N", "C"}},
        LiveEdit{"MovingTheNextTaskAheadSkipsItThisFrame", "A1",
                 [](TaskWalkEdits& w, uint32_t) { w.guest(s6::set_task_priority_address, {w.task("A2"), 4u}); },
                 {"A", "A1", "B", "C"}, {"A", "A2", "A1", "B", "C"}},
        LiveEdit{"MovingATaskDirectlyBehindItRunsItNext", "B",
                 [](TaskWalkEdits& w, uint32_t) { w.guest(s6::set_task_priority_address, {w.task("A"), 2u}); },
                 {"A", "A1", "A2", "B", "A", "A1", "A2", "C"}, {"B", "A", "A1", "A2", "C"}}};

// The name field becomes part of the test's name, so each must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Handlers, TaskWalkEdits, ::testing::ValuesIn(live_edits), case_name<LiveEdit>);

TEST_F(TaskWalk, ReinitialisingTheTaskSystemEndsTheWalkAtOnce) {
    standard_tree();
    mem.write_u32(tasks["A1"] + game_task::post_handler, handler("A1.post"));
    actions["A1"] = [&](uint32_t) {
        // A mode change: the heap starts over, the pools come back at the same
        // addresses and a new first task takes a record of the old tree.
        reset_heap();
        // The heap has to be reset before this, and the sizes must match those of SetUp, or the
        // pools would not return to the same addresses and the walk would not meet reused records.
        call_guest(rdram(), &ctx, s6::init_task_system_address, {20u, 20u, 4u, 8u, 4u});
        root_task(1, 0x100, handler("new"));
    };
    EXPECT_EQ(frame(), (Names{"A", "A1"}));
    // The stop flag is still set after the walk ends, and the next frame nevertheless runs "new",
    // so a leftover flag does not block a later walk.
    EXPECT_EQ(mem.u8(task_globals::task_walk_stop), 1);
    EXPECT_EQ(frame(), Names{"new"});
}

// Pausing: with the pause bit set, pausable tasks get no handler call, their children still run.
struct PauseCase {
    const char* name;
    bool paused;
    bool parent_pausable;
    bool child_pausable;
    Names expected;
};

class TaskWalkPause : public TaskWalk, public ::testing::WithParamInterface<PauseCase> {};

// The third task, "next", is never made pausable: its call shows that the walk carries on past the
// tasks it skips.
TEST_P(TaskWalkPause, PausableTasksSkipTheirHandlersWhilePaused) {
    const PauseCase& c = GetParam();
    const uint32_t parent = root_task(5, 0x100, handler("parent"));
    const uint32_t child = child_task(parent, 5, 0x200, handler("child"));
    root_task(1, 0x100, handler("next"));
    // Through the game's own pause and flag routines.
    if (c.paused) call_guest(rdram(), &ctx, s6::pause_tasks_address);
    if (c.parent_pausable) call_guest(rdram(), &ctx, s6::set_task_pausable_address, {parent});
    if (c.child_pausable) call_guest(rdram(), &ctx, s6::set_task_pausable_address, {child});
    EXPECT_EQ(frame(), c.expected);
    // Resumed, every task runs again from the next frame.
    call_guest(rdram(), &ctx, s6::resume_tasks_address);
    EXPECT_EQ(frame(), (Names{"parent", "child", "next"}));
}

// The first case shows that a child does not inherit its parent's pausing; the last that the
// pausable flags alone, without the pause bit, hold nothing back.
const PauseCase pause_cases[] = {PauseCase{"PausedPausableParent", true, true, false, {"child", "next"}},
                                 PauseCase{"PausedPausableChild", true, false, true, {"parent", "next"}},
                                 PauseCase{"PausedBoth", true, true, true, {"next"}},
                                 PauseCase{"NotPaused", false, true, true, {"parent", "child", "next"}}};

INSTANTIATE_TEST_SUITE_P(Flags, TaskWalkPause, ::testing::ValuesIn(pause_cases), case_name<PauseCase>);

TEST_F(TaskWalk, ATreeDeeperThanTheWalkStackEndsTheWalkWithinIt) {
    const uint32_t logger = handler("task");
    // A comb of depth 120 takes 240 tasks, far beyond the 20 set up for the other tests.
    init({.tasks = 300});
    const auto c = comb(120, logger);
    write_sentinels_after(task_globals::task_walk_stack);
    std::vector<uint32_t> visited;
    // All tasks share one handler name here, so the records themselves are collected to tell them
    // apart.
    actions["task"] = [&](uint32_t t) { visited.push_back(t); };
    frame();
    expect_sentinels_after(task_globals::task_walk_stack);
    // The spine down to the level whose pending sibling no longer fits.
    ASSERT_EQ(visited.size(), 101u);
    // Levels 0 to 99 each leave one tooth pending and fill the 100 words. spine[100] is still
    // visited, but its tooth has no room, so the walk stops there: 101 visits, with no tooth among
    // them.
    EXPECT_EQ(visited.front(), c.spine[0]);
    EXPECT_EQ(visited.back(), c.spine[100]);
}

TEST_F(TaskWalk, AWalkWithinTheStacksDepthVisitsEveryTask) {
    const uint32_t logger = handler("task");
    init({.tasks = 300});
    const auto c = comb(100, logger);
    std::vector<uint32_t> visited;
    actions["task"] = [&](uint32_t t) { visited.push_back(t); };
    frame();
    ASSERT_EQ(visited.size(), 200u);
    // The 100 spine tasks come first, at indices 0 to 99; the pending teeth then come back last
    // in, first out, from teeth[99] at index 100 to teeth[0] at the end.
    EXPECT_EQ(visited[99], c.spine[99]);
    EXPECT_EQ(visited[100], c.teeth[99]);
    EXPECT_EQ(visited.back(), c.teeth[0]);
}

}  // namespace
}  // namespace kernel_test
