// The actors' task chain (create, model wait, child object, main handler) on
// actor 3 and the members whose features differ, the overlay protocol's
// queries and fade start, and the entry cycles' timing cases.
#include <bit>
#include <string>

#include "actor_harness.h"

namespace actor_test {
namespace {

// Actor 3's words.
constexpr uint32_t owner3 = 0x801E1230, motion3 = 0x801DADFC, timed3 = 0x801DAE00, done3 = 0x801DAE08;
// Three words each: position3 covers 0x801E1238 to 0x801E1243 and record3 covers 0x801E1248 to
// 0x801E1253, so the checks below step through them at offsets 0, 4 and 8.
constexpr uint32_t position3 = 0x801E1238, record3 = 0x801E1248;
constexpr uint32_t create3 = 0x801CF0B0, wait3 = 0x801CF124, main3 = 0x801CF180, ready3 = 0x801CF3CC;

class Chain : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        // Actor 3's two cycle switches and its fade word. With all three at 0 a call to main3 runs
        // neither cycle nor the fade, so a test sees only the features it turns on itself.
        for (uint32_t w : {0x801DADE0u, 0x801DADE4u, 0x801DAE0Cu}) mem.write_u32(w, 0);
    }
};

TEST_F(Chain, ActorThreeIsCreatedWaitsForItsModelAndReachesItsMainHandler) {
    // Junk goes into both mailboxes (timed3 is the word right after motion3) and into the first
    // cycle switch, because on zeroed memory the check after create would pass even if create
    // cleared nothing.
    mem.write_words(motion3, {0x11, 0x22});
    mem.write_u32(0x801DADE0, 5);
    call(create3, {task});
    EXPECT_EQ(mem.u32(owner3), task);
    // The or of the three words is 0 only if each of them is 0.
    EXPECT_EQ(mem.u32(motion3) | mem.u32(timed3) | mem.u32(0x801DADE0), 0u);
    ASSERT_EQ(create_task->calls().size(), 1u);
    const auto& c = create_task->calls()[0];
    // The fifth argument travels on the stack, hence stack[0]; it is the handler that the new task
    // chain continues with. The 48 is the same number that wait3 later hands to set_40.
    EXPECT_EQ(std::vector<uint32_t>({c.a0, c.a1, c.a2, c.a3, c.stack[0]}), std::vector<uint32_t>({task, 48, 0, 4, wait3}));
    EXPECT_EQ(call_u32(ready3), 1u);  // ready at once: done 1, both mailboxes empty
    // Each mailbox is filled alone in turn, here the motion word and then only the timed word, so
    // a readiness query that looked at just one of them would fail one of the two checks.
    mem.write_u32(motion3, message);
    EXPECT_EQ(call_u32(ready3), 0u);
    mem.write_words(motion3, {0, message});
    EXPECT_EQ(call_u32(ready3), 0u);
    mem.write_words(motion3, {0, 0});
    // No objects yet: the wait handler installs itself again.
    mem.write_u32(task + 0x24, 0);
    call(wait3, {task, object_array});
    ASSERT_EQ(handler.calls().size(), 1u);
    EXPECT_EQ(handler.calls()[0].a1, wait3);
    // With an object pointer in the task's word at 0x24 the same handler moves on: it makes its
    // one set_40 call and installs main3 instead of itself.
    mem.write_u32(task + 0x24, object(0));
    call(wait3, {task, object_array});
    ASSERT_EQ(set_40->calls().size(), 1u);
    EXPECT_EQ(set_40->calls()[0].a1, 48u);
    EXPECT_EQ(set_40->calls()[0].a2, 0u);
    EXPECT_EQ(handler.calls().at(1).a1, main3);
}

TEST_F(Chain, AMotionAndATimedMotionInOneFrameApplyTheMotionFirst) {
    // Held actors leave posted motions in their mailboxes, so without this release main3 would
    // take neither message.
    release_actors();
    std::string order;
    vec5c_all->on_call([&](uint8_t*, zephr_context*) { order += "motion "; });
    blend.on_call([&](uint8_t*, zephr_context*) { order += "timed "; });
    set_message(message, 3, 1, 2, 0.5f);
    // The second message starts 12 bytes after the first. Its 9, 4, 6 and 2.75 come back as the
    // arguments of the blend call checked below.
    set_message(message + 12, 9, 4, 6, 2.75f);
    mem.write_words(motion3, {message, message + 12});
    // Marker values in the record, the position and the done word: main3 refreshes these only in
    // an idle frame, so any early refresh would overwrite a marker and show up inside the loop.
    mem.write_words(record3, {0xAAAA, 0xBBBB, 0xCCCC});
    mem.write_words(position3, {0xDDDD, 0xEEEE, 0xFFFF});
    mem.write_u32(done3, 7);
    // The timed step reports 0, 0 and then 1, so it completes in the third frame.
    blend.script_returns({0, 0, 1});
    for (int frame = 0; frame < 3; ++frame) {
        // Read before the call, so the second and third passes prove that the mailbox was still
        // full after a step that returned 0.
        EXPECT_EQ(mem.u32(timed3), message + 12);  // not cleared before completion
        call(main3, {task, object_array});
        // While the timed motion runs, the done flag and the two records keep their values.
        EXPECT_EQ(mem.u32(done3), 7u);
        EXPECT_EQ(mem.u32(record3), 0xAAAAu);
        EXPECT_EQ(mem.u32(position3 + 8), 0xFFFFu);
    }
    // The motion is applied once because its mailbox is emptied when it is taken, while the timed
    // message is stepped in each of the three frames, including the first.
    EXPECT_EQ(order, "motion timed timed timed ");
    EXPECT_EQ(mem.u32(motion3), 0u);
    EXPECT_EQ(mem.u32(timed3), 0u);  // cleared in the frame the step reported completion
    ASSERT_EQ(blend.calls().size(), 3u);
    EXPECT_EQ(blend.calls()[0].a2, 9u);
    // The two halfwords 4 and 6 of the message share one argument register: 4 << 16 | 6 is
    // 0x00040006.
    EXPECT_EQ(blend.calls()[0].a3, 0x00040006u);
    EXPECT_EQ(blend.calls()[0].stack[0], std::bit_cast<uint32_t>(2.75f));
    EXPECT_EQ(blend.calls()[0].stack[1], 2u);  // 2.75 truncated
    EXPECT_TRUE(animate.calls().empty());
    // The next frame is idle: done flag, motion record and position are refreshed.
    for (uint32_t i = 0; i < 3; ++i) mem.write_u32(kind(1) + 0x5C + 4 * i, 0x50 + i);
    // The idle frame copies these three words to position3, while record3 is filled from the three
    // words at 0x5C of kind(1). Different values on each side reveal a swapped source.
    mem.write_words(model_point, {1, 2, 3});
    animate.script_returns({0});
    call(main3, {task, object_array});
    EXPECT_EQ(mem.u32(done3), 0u);
    EXPECT_EQ(std::vector<uint32_t>({mem.u32(record3), mem.u32(record3 + 4), mem.u32(record3 + 8)}),
              std::vector<uint32_t>({0x50, 0x51, 0x52}));
    EXPECT_EQ(std::vector<uint32_t>({mem.u32(position3), mem.u32(position3 + 4), mem.u32(position3 + 8)}),
              std::vector<uint32_t>({1, 2, 3}));
}

TEST_F(Chain, ActorThreesFeaturesRunCycleACycleBThenTheFadeStep) {
    release_actors();
    std::string order;
    // The three routines are replaced by recorders, so the test checks only the order and the
    // arguments in which main3 calls them, not their effects.
    const auto a = patched(0x801CF5A0), b = patched(0x801CF700), fade = patched(0x801CF860);
    a->on_call([&](uint8_t*, zephr_context*) { order += "A "; });
    b->on_call([&](uint8_t*, zephr_context*) { order += "B "; });
    fade->on_call([&](uint8_t*, zephr_context*) { order += "fade "; });
    animate.on_call([&](uint8_t*, zephr_context*) { order += "step "; });
    // Empty mailboxes send main3 down its idle path, where the animate step comes before the
    // cycles and the fade.
    mem.write_words(motion3, {0, 0});
    mem.write_words(0x801DADE0, {1, 1});
    mem.write_u32(0x801DAE0C, 1);
    call(main3, {task, object_array});
    EXPECT_EQ(order, "step A B fade ");
    EXPECT_EQ(fade->calls().at(0).a0, task);
}

TEST_F(Chain, GuardedActorsReturnAtOnceAndActorTwentyThreeMovesThePartsByItsMask) {
    release_actors();
    mem.write_u32(0x801DBAEC, 1);
    set_message(message, 3, 1, 2, 0.5f);
    mem.write_words(0x801DBAD4, {message, 0});
    // The snapshot is taken after the message is posted, and the empty list allows no change at
    // all, so a guarded handler must also leave the mailbox full.
    const MemorySnapshot before(rdram());
    call(0x801D7314, {task, object_array});
    EXPECT_EQ(unexpected(before, {}), "");
    EXPECT_TRUE(handler.calls().empty() && vec5c_mask->calls().empty());
    mem.write_u32(0x801DBAEC, 0);
    mem.write_u32(0x801DBAE0, 0);
    call(0x801D7314, {task, object_array});
    ASSERT_EQ(vec5c_mask->calls().size(), 1u);
    // The fifth argument, on the stack, is a mask with its low 24 bits set. The empty vec5c_all
    // list below shows that this actor uses the masked call in place of the unmasked one.
    EXPECT_EQ(vec5c_mask->calls()[0].stack[0], 0xFFFFFFu);
    EXPECT_TRUE(vec5c_all->calls().empty());
    // Actor 15's guard word 0x801DB388 likewise.
    mem.write_u32(0x801DB388, 1);
    mem.write_words(0x801DB374, {message, 0});
    const MemorySnapshot guarded(rdram());
    call(0x801D33EC, {task, object_array});
    EXPECT_EQ(unexpected(guarded, {}), "");
}

TEST_F(Chain, ActorSeventeenKeepsItsObjectsAndTheWorldPositionsOfParts15And18) {
    release_actors();
    mem.write_words(0x801DB660, {0, 0});
    mem.write_u32(0x801DB67C, 0);
    mem.write_u32(0x801DB648, 0);
    call(0x801D4F1C, {task, object_array});
    EXPECT_EQ(mem.u32(0x801DB644), object_array);
    ASSERT_EQ(part_position->calls().size(), 2u);
    const auto& p = part_position->calls();
    // Parts 15 and 18 are written to separate slots 16 bytes apart, 0x801E1650 and 0x801E1660, and
    // the order of the two calls is checked too.
    EXPECT_EQ(std::vector<uint32_t>({p[0].a0, p[0].a1, p[0].a2, p[0].a3}),
              std::vector<uint32_t>({0x801E1650, object_array, record, 15}));
    EXPECT_EQ(std::vector<uint32_t>({p[1].a0, p[1].a1, p[1].a2, p[1].a3}),
              std::vector<uint32_t>({0x801E1660, object_array, record, 18}));
}

// Addresses for one actor: its main handler, its first mailbox, the word that enables the child,
// the word holding the child object's pointer, and the visibility word whose low byte is copied to
// 0x22 of that object.
struct ChildVisibility {
    uint32_t main, mailbox, enable, child, byte;
};

TEST_F(Chain, AChangedChildVisibilityWordShowsOnTheNextFrame) {
    release_actors();
    constexpr uint32_t child_object = 0x80530000;
    for (const ChildVisibility c : {ChildVisibility{0x801D01B4, 0x801DAF18, 0x801DAF38, 0x801DAF34, 0x801DAF3C},
                                    ChildVisibility{0x801D0F74, 0x801DB084, 0x801DB0A0, 0x801DB09C, 0x801DB0A4},
                                    ChildVisibility{0x801D24D8, 0x801DB258, 0x801DB278, 0x801DB274, 0x801DB27C},
                                    ChildVisibility{0x801D4F1C, 0x801DB660, 0x801DB67C, 0x801DB678, 0x801DB680}}) {
        // Clears the cycle words of all the rows on each pass, so no main handler in the table
        // runs an entry cycle while only the child's visibility is being tested.
        for (uint32_t w : {0x801DAF00u, 0x801E1334u, 0x801DB240u, 0x801DB648u}) mem.write_u32(w, 0);  // cycles off
        mem.write_words(c.mailbox, {0, 0});
        mem.write_u32(c.enable, 1);
        mem.write_u32(c.child, child_object);
        mem.write_u8(child_object + 0x22, 1);
        // 0x1200 is nonzero as a word but its low byte is 0. A handler that only tested the word
        // for nonzero would leave the child visible, while copying the byte turns the preset 1
        // into 0.
        mem.write_u32(c.byte, 0x1200);
        call(c.main, {task, object_array});
        EXPECT_EQ(mem.u8(child_object + 0x22), 0u) << std::hex << c.main;  // the low byte
        mem.write_u32(c.byte, 0x34);
        call(c.main, {task, object_array});
        EXPECT_EQ(mem.u8(child_object + 0x22), 0x34u) << std::hex << c.main;
        // With the enable word at 0 the new value 0x56 must not reach the child, which keeps the
        // 0x34 of the previous frame although its pointer is still set.
        mem.write_u32(c.enable, 0);
        mem.write_u32(c.byte, 0x56);
        call(c.main, {task, object_array});
        EXPECT_EQ(mem.u8(child_object + 0x22), 0x34u) << std::hex << c.main;
    }
}

TEST_F(Chain, ActorSixsFlickerRunsUntilTheSequenceEndsAndActor22StepsItsModelCycleLast) {
    release_actors();
    mem.write_words(0x801DAFD8, {0, 0});
    mem.write_u32(0x801DAFC0, 0);
    mem.write_u32(0x801DAFEC, 1);
    // The first call returns 0 and leaves the flicker word at 1; the second returns 1 and the
    // handler clears the word. The third frame then makes no flicker call, so the count stays at
    // 2.
    flicker->script_returns({0, 1});
    call(0x801D0818, {task, object_array});
    ASSERT_EQ(flicker->calls().size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>({flicker->calls()[0].a0, flicker->calls()[0].a1, flicker->calls()[0].a2}),
              std::vector<uint32_t>({task, 255, 64}));
    EXPECT_EQ(mem.u32(0x801DAFEC), 1u);
    call(0x801D0818, {task, object_array});
    EXPECT_EQ(mem.u32(0x801DAFEC), 0u);
    call(0x801D0818, {task, object_array});
    EXPECT_EQ(flicker->calls().size(), 2u);
    // Actor 22: the entry cycle, then the registry's model cycle of its number.
    std::string order;
    const auto cycle = patched(0x801D70FC), model_cycle = patched(s60::step_actor_model_cycle_address);
    cycle->on_call([&](uint8_t*, zephr_context*) { order += "cycle "; });
    model_cycle->on_call([&](uint8_t*, zephr_context*) { order += "model "; });
    mem.write_words(0x801DBA24, {0, 0});
    mem.write_u32(0x801E1774, 1);
    // This word is handed on unchanged as the first argument of the model cycle, which is how the
    // handler picks the 6 checked below.
    mem.write_u32(0x801DBA34, 6);
    call(0x801D6D98, {task, object_array});
    EXPECT_EQ(order, "cycle model ");
    EXPECT_EQ(model_cycle->calls().at(0).a0, 6u);
}

TEST_F(Chain, ActorFifteensAttachStepRunsLastWithTheTask) {
    release_actors();
    std::string order;
    const auto fade = patched(0x801D3FD8), attach = patched(0x801D4068);
    fade->on_call([&](uint8_t*, zephr_context*) { order += "fade "; });
    attach->on_call([&](uint8_t*, zephr_context*) { order += "attach "; });
    mem.write_words(0x801DB374, {0, 0});
    // The middle word has to be 0: a set guard word makes this handler return at once, and neither
    // the fade nor the attach step would be called.
    mem.write_words(0x801DB384, {1, 0, 1});  // action word, guard word, attach word
    call(0x801D33EC, {task, object_array});
    EXPECT_EQ(order, "fade attach ");
    EXPECT_EQ(attach->calls().at(0).a0, task);
}

// Actor 4's child: part 12, bank record 609, scale 5.0, flags or-ed 0x40015.
TEST_F(Chain, ActorFoursChildTakesBank609AtScaleFiveAndAFailedCreationClearsTheChildWord) {
    constexpr uint32_t child_object = 0x80530000, child_kind = 0x80531000;
    // The bank's values reappear in the child's kind record: 0x1111 at 0x00, 0x2222 at 0x2C and
    // the pointer 0x80560000 at 0x28.
    make_bank(609, 0x80540000, 0x1111, 0x2222, 0x80560000);
    EXPECT_EQ(mem.u32(0x80172670), 0x80540000u);  // bank record 609 is the word at 0x80172670
    mem.write_u32(child_object + 0x2C, child_kind);
    // A flag already set before the call shows the or: 0x100 | 0x40015 gives the 0x40115 expected
    // below, where a plain store would lose the 0x100.
    mem.write_u32(child_kind + 0x24, 0x100);
    mem.write_u32(0x801DAEE8, 1);
    // Only the low byte of this word reaches the child object, so 0x2A7 arrives as 0xA7.
    mem.write_u32(0x801DAEEC, 0x2A7);
    child.script_returns({static_cast<int32_t>(child_object)});
    call(0x801CF950, {task, object_array});
    ASSERT_EQ(child.calls().size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>({child.calls()[0].a0, child.calls()[0].a1, child.calls()[0].a2}),
              std::vector<uint32_t>({task, object(12), 0x801DAED4}));
    EXPECT_EQ(mem.u32(0x801DAEE4), child_object);
    EXPECT_EQ(mem.u32(child_kind + 0x28), 0x80560000u);
    EXPECT_EQ(mem.u16(child_kind + 0x00), 0x1111u);
    EXPECT_EQ(mem.u16(child_kind + 0x2C), 0x2222u);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(mem.f32(child_kind + 0x04 + 4 * k), 0.0f);
        EXPECT_EQ(mem.f32(child_kind + 0x18 + 4 * k), 5.0f);
    }
    EXPECT_EQ(mem.u16(child_kind + 0x12), 0u);
    EXPECT_EQ(mem.u32(child_kind + 0x24), 0x40115u);
    EXPECT_EQ(mem.u8(child_object + 0x22), 0xA7u);
    EXPECT_EQ(handler.calls().at(0).a1, 0x801CFAC8u);
    // No free object: the child word is 0, nothing else is written, the main handler follows.
    child.script_returns({0});
    // A stale pointer, so the 0 expected afterwards can only come from the handler storing the
    // failed result.
    mem.write_u32(0x801DAEE4, 0x12345678);
    const MemorySnapshot before(rdram());
    call(0x801CF950, {task, object_array});
    EXPECT_EQ(mem.u32(0x801DAEE4), 0u);
    EXPECT_EQ(unexpected(before, {{0x801DAEE4, 4}}), "");
    EXPECT_EQ(handler.calls().at(1).a1, 0x801CFAC8u);
}

TEST_F(Chain, ActorTwosChildHangsOnPartTwoWithItsDisplayListAndScaleHundred) {
    constexpr uint32_t child_object = 0x80530000, child_kind = 0x80531000;
    make_bank(1129, 0x80540000, 0x3333, 0x4444, 0x80570000);
    // Bank records are looked up in a table of words: 0x80172E90 less 4 * 1129 is 0x80171CEC, the
    // same base that 0x80172670 gives for record 609.
    EXPECT_EQ(mem.u32(0x80172E90), 0x80540000u);
    mem.write_u32(child_object + 0x2C, child_kind);
    // The upper half is preset so that a leftover bit would show: or-ing would keep 0xFFFF0000,
    // while the expected value is exactly 0x40300.
    mem.write_u32(child_kind + 0x24, 0xFFFF0000);
    mem.write_u32(0x801DAD54, 1);
    mem.write_u32(0x801DAD58, 3);
    mem.write_u32(0x801DAD60, 9);
    child.script_returns({static_cast<int32_t>(child_object)});
    call(0x801CE830, {task, object_array});
    ASSERT_EQ(child.calls().size(), 1u);
    EXPECT_EQ(child.calls()[0].a1, object(2));
    EXPECT_EQ(child.calls()[0].a2, 0x801DAD40u);
    EXPECT_EQ(mem.u32(0x801DAD50), child_object);
    EXPECT_EQ(mem.u32(child_kind + 0x28), 0x80570000u);
    EXPECT_EQ(mem.u16(child_kind + 0x00), 0x3333u);
    EXPECT_EQ(mem.u16(child_kind + 0x2C), 0x4444u);
    EXPECT_EQ(mem.u32(child_kind + 0x30), 0xC01D9FE8u);
    EXPECT_EQ(mem.u32(child_kind + 0x24), 0x40300u);  // stored, not or-ed
    const uint8_t colour[8] = {0, 255, 255, 255, 255, 255, 255, 255};
    for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(mem.u8(child_kind + 0x48 + k), colour[k]) << k;
    EXPECT_EQ(mem.u8(0x801DAD5C), 255u);
    EXPECT_EQ(mem.u16(child_kind + 0x10), 0u);
    EXPECT_EQ(mem.u16(child_kind + 0x12), 0u);
    EXPECT_EQ(mem.u16(child_kind + 0x14), 2048u);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(mem.f32(child_kind + 0x04 + 4 * k), 0.0f);
        EXPECT_EQ(mem.f32(child_kind + 0x18 + 4 * k), 100.0f);
    }
    EXPECT_EQ(mem.u8(child_object + 0x22), 3u);
    EXPECT_EQ(mem.u32(0x801DAD60), 0u);
    EXPECT_EQ(handler.calls().at(0).a1, 0x801CEA50u);
    // Disabled: the child and visibility words are cleared, 0x801DAD60 stays.
    mem.write_u32(0x801DAD54, 0);
    // Set to 9 again because the enabled run cleared it. The child and visibility words still hold
    // the pointer and the 3 from that run, so their clearing is visible.
    mem.write_u32(0x801DAD60, 9);
    call(0x801CE830, {task, object_array});
    EXPECT_EQ(mem.u32(0x801DAD50) | mem.u32(0x801DAD58), 0u);
    EXPECT_EQ(mem.u32(0x801DAD60), 9u);
    // Enabled but no free object: the child word is 0 and no kind record is touched.
    mem.write_u32(0x801DAD54, 1);
    mem.write_u32(0x801DAD50, 0x12345678);
    child.script_returns({0});
    const MemorySnapshot before(rdram());
    call(0x801CE830, {task, object_array});
    EXPECT_EQ(mem.u32(0x801DAD50), 0u);
    // Besides the child word, the opacity byte and the word at 0x801DAD60 may change even though
    // no child was made; a write through the null pointer or to the old kind record would be
    // reported.
    EXPECT_EQ(unexpected(before, {{0x801DAD50, 4}, {0x801DAD5C, 1}, {0x801DAD60, 4}}), "");
    EXPECT_EQ(handler.calls().back().a1, 0x801CEA50u);
}

class Protocol : public ActorTest {};

TEST_F(Protocol, MotionIsComparesTheFirstParameterAsSixteenBits) {
    // The motion record of actor 3: its second word is split into two halfwords, 5 and 77. The
    // query must match 5 alone; comparing the full word would give 0x0005004D and fail.
    mem.write_u32(0x801E1248, 0x10005);
    mem.write_u16(0x801E124C, 5);
    mem.write_u16(0x801E124E, 77);
    EXPECT_EQ(call_u32(0x801CF418, {0x10005u, 0x10005u}), 1u);
    EXPECT_EQ(call_u32(0x801CF418, {0x10005u, 6u}), 0u);
}

TEST_F(Protocol, StartZeroClearsOnlyTheActionWordAndTheSevenArgumentFormPassesItsLastWord) {
    mem.write_u32(0x801E17B0, task);
    mem.write_u32(0x801DBAE0, 1);
    // The idle query answers 0 while the action word is set and 1 once the start call with 0 has
    // cleared it.
    EXPECT_EQ(call_u32(0x801D7624), 0u);
    const MemorySnapshot before(rdram());
    call(0x801D75A4, {0u, 1u, 2u, 3u, 4u, 5u, 6u});
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    EXPECT_EQ(unexpected(before, {{0x801DBAE0, 4}, {sp + 0x10, 12}}), "");  // the action word and the caller's argument words
    EXPECT_EQ(mem.u32(0x801DBAE0), 0u);
    EXPECT_EQ(call_u32(0x801D7624), 1u);
    EXPECT_TRUE(timed_fade->calls().empty() && collect.calls().empty());
    // Actor 24: a1, a2, a3 & 0xFF; the fifth & 0xFF, 0, the sixth, the seventh.
    mem.write_u32(0x801E1BB0, task);
    // Values wider than a byte show the masking: 0x180 & 0xFF is 0x80 and 0x1FF & 0xFF is 0xFF.
    // The nonzero first argument starts the fade and sets the action word.
    call(0x801D8A14, {1u, 7u, testbench::F32{0.5f}, 0x180u, 0x1FFu, 8u, 9u});
    ASSERT_EQ(timed_fade->calls().size(), 1u);
    const auto& c = timed_fade->calls()[0];
    EXPECT_EQ(std::vector<uint32_t>({c.a0, c.a1, c.a2, c.a3, c.stack[0], c.stack[1], c.stack[2], c.stack[3]}),
              std::vector<uint32_t>({task, 7, std::bit_cast<uint32_t>(0.5f), 0x80, 0xFF, 0, 8, 9}));
    EXPECT_EQ(mem.u32(0x801DBB80), 1u);
    EXPECT_EQ(call_u32(0x801D8A94), 0u);
}

TEST_F(Protocol, ActorSixHidesObjectsTwelveAndNineOnlyWithItsOptionSet) {
    mem.write_u32(0x801E1300, task);
    mem.write_u8(object(12) + 0x22, 1);
    mem.write_u8(object(9) + 0x22, 1);
    mem.write_u32(0x801DAFE8, 0);
    call(0x801D0A74, {1u});
    // The and is 1 only if both bytes are still 1; the or further down is 0 only if both were
    // cleared.
    EXPECT_EQ(mem.u8(object(12) + 0x22) & mem.u8(object(9) + 0x22), 1u);
    mem.write_u32(0x801DAFE8, 1);
    call(0x801D0A74, {1u});
    EXPECT_EQ(mem.u8(object(12) + 0x22) | mem.u8(object(9) + 0x22), 0u);
}

class EntryCycles : public ActorTest {
protected:
    // Actor 3's first cycle: schedule 0x801DAE10, divisor 0x801DD450, stamp 0x801E1258, index 0x801E1260.
    void schedule(uint32_t step, float time, uint32_t kind) {
        // A step takes 8 bytes, the due time as a float and then its kind, so step 4 starts at
        // 0x801DAE30.
        mem.write_words(0x801DAE10 + 8 * step, {std::bit_cast<uint32_t>(time), kind});
    }
};

TEST_F(EntryCycles, AStepDueExactlyNowIsTakenAndAnUnknownKindOnlyAdvances) {
    mem.write_f64(0x801DD450, 1000.0);  // milliseconds
    schedule(0, 2.0f, 1);
    schedule(1, 2.0f, 7);
    // The stamp is a 64-bit count with the high word first; zero makes the elapsed time equal to
    // now_us.
    mem.write_words(0x801E1258, {0, 0});
    mem.write_u32(0x801E1260, 0);
    // 1999 / 1000.0 is 1.999, just short of the due time 2.0, while 2000 gives exactly 2.0 and
    // must count as due.
    now_us = 1999;
    call(0x801CF5A0, {task});
    EXPECT_EQ(mem.u32(0x801E1260), 0u);
    now_us = 2000;
    call(0x801CF5A0, {task});
    EXPECT_EQ(mem.u32(0x801E1260), 1u);
    ASSERT_EQ(set_40->calls().size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>({set_40->calls()[0].a0, set_40->calls()[0].a1, set_40->calls()[0].a2}),
              std::vector<uint32_t>({task, 48, 1}));
    const MemorySnapshot before(rdram());
    // Step 1 was due at the same moment but had to wait for this call, since one call takes one
    // step. Its kind 7 moves the index to 2 and writes nothing else.
    call(0x801CF5A0, {task});
    EXPECT_EQ(mem.u32(0x801E1260), 2u);
    EXPECT_EQ(set_40->calls().size(), 1u);
    EXPECT_EQ(unexpected(before, {{0x801E1260, 4}}), "");
}

TEST_F(EntryCycles, TheElapsedTimeBorrowsAcrossTheLowWord) {
    mem.write_f64(0x801DD450, 1.0);
    schedule(4, 3.0f, 2);
    mem.write_words(0x801E1258, {1, 0xFFFFFFFE});  // stamp 0x1FFFFFFFE
    mem.write_u32(0x801E1260, 4);
    // 0x200000000 - 0x1FFFFFFFE is 2, and the low words 0 - 0xFFFFFFFE need a borrow from the high
    // word. Without it the elapsed time would be 0x100000002 and the step would fire too early.
    now_us = 0x200000000ull;  // 2 later, not yet 3
    call(0x801CF5A0, {task});
    EXPECT_EQ(mem.u32(0x801E1260), 4u);
    now_us = 0x200000001ull;
    call(0x801CF5A0, {task});
    EXPECT_EQ(mem.u32(0x801E1260), 5u);
    EXPECT_EQ(set_40->calls().at(0).a2, 2u);
}

TEST_F(EntryCycles, ActorOnesOptionTurnsKindOneIntoEntryFive) {
    mem.write_f64(0x801DD430, 1.0);
    mem.write_words(0x801DAC90, {0, 1, 0, 1});  // two steps due at 0, kind 1
    mem.write_words(0x801E11E0, {0, 0});
    mem.write_u32(0x801E11E8, 0);
    // The index is not reset between the passes: the first call consumes step 0 and the second
    // step 1. Both have kind 1, so only the option explains entry 2 becoming entry 5.
    for (const uint32_t option : {0u, 1u}) {
        mem.write_u32(0x801DAC84, option);
        call(0x801CE5D8, {task});
    }
    ASSERT_EQ(set_40->calls().size(), 2u);
    EXPECT_EQ(set_40->calls()[0].a1, 40u);
    EXPECT_EQ(set_40->calls()[0].a2, 2u);
    EXPECT_EQ(set_40->calls()[1].a2, 5u);
}

TEST_F(EntryCycles, SwitchingOffRestsTheSlotEvenWhenNeverOnAndActorNineteenOnlyClears) {
    mem.write_u32(0x801E1330, task);
    // The switch is already 0, so the set_44 call below shows that the rest entry is set without
    // checking whether the cycle was running.
    mem.write_u32(0x801E1334, 0);
    call(0x801D1258, {0u});
    ASSERT_EQ(set_44->calls().size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>({set_44->calls()[0].a0, set_44->calls()[0].a1, set_44->calls()[0].a2}),
              std::vector<uint32_t>({task, 320, 3}));
    mem.write_u32(0x801DB7E0, 4);
    const MemorySnapshot before(rdram());
    call(0x801D5DF8, {0u});
    EXPECT_EQ(mem.u32(0x801DB7E0), 0u);
    EXPECT_EQ(unexpected(before, {{0x801DB7E0, 4}}), "");
    EXPECT_TRUE(set_40->calls().empty());
    // Switching on clears the word beside the switch (actor 3: 0x801DAE04).
    mem.write_u32(0x801DAE04, 8);
    // The argument is stored as given, 2 and not 1, so the switch word holds the caller's value.
    call(0x801CF450, {2u});
    EXPECT_EQ(mem.u32(0x801DAE04), 0u);
    EXPECT_EQ(mem.u32(0x801DADE0), 2u);
}

}  // namespace
}  // namespace actor_test
