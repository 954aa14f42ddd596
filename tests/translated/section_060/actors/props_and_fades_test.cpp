// The actors' props, fades, render mode and colour flicker with the
// actors' own values.
#include <bit>

#include "actor_harness.h"

namespace actor_test {
namespace {

// The prop the fake child creation hands out, and the block its +0x2C points to. The set-up
// handlers store the returned prop and fill in its block, and the later frame handlers read it
// back through the stored pointer.
constexpr uint32_t prop = 0x80580000, prop_kind = 0x80581000;

class Props : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        mem.write_u32(prop + 0x2C, prop_kind);
        mem.write_u32(prop_kind + 0x24, 0x100);
        // Creation answers with this prop until a test scripts something else. Scripting 0 plays a
        // failed creation.
        child.script_returns({}, static_cast<int32_t>(prop));
    }
};

TEST_F(Props, ActorSevensPropHangsOnPart12WithBank610AtTenTimesItsSize) {
    // The values 0x61, 0x62 and 0x80590000 are distinct, so the checks below show which field of
    // the prop's block each one ends up in.
    make_bank(610, 0x80540000, 0x0061, 0x0062, 0x80590000);
    mem.write_u32(0x801DB0A0, 1);
    // Wider than a byte: the prop's flag at +0x22 is a byte and receives the low part, 0xFF.
    mem.write_u32(0x801DB0A4, 0x1FF);
    call(0x801D0DFC, {task, object_array});
    ASSERT_EQ(child.calls().size(), 1u);
    EXPECT_EQ(child.calls()[0].a0, task);
    EXPECT_EQ(child.calls()[0].a1, object(12));
    EXPECT_EQ(child.calls()[0].a2, 0x801DB08Cu);
    EXPECT_EQ(mem.u32(0x801DB09C), prop);
    EXPECT_EQ(mem.u32(prop_kind + 0x28), 0x80590000u);
    EXPECT_EQ(mem.u16(prop_kind + 0x00), 0x61u);
    EXPECT_EQ(mem.u16(prop_kind + 0x2C), 0x62u);
    // Walks x, y and z in steps of four bytes: the position at +0x04 is zeroed and the scale at
    // +0x18 becomes 10.
    for (uint32_t k = 0; k < 12; k += 4) {
        EXPECT_EQ(mem.f32(prop_kind + 0x04 + k), 0.0f);
        EXPECT_EQ(mem.f32(prop_kind + 0x18 + k), 10.0f);
    }
    EXPECT_EQ(mem.u16(prop_kind + 0x12), 0u);
    EXPECT_EQ(mem.u32(prop_kind + 0x24), 0x40115u);
    EXPECT_EQ(mem.u8(prop + 0x22), 0xFFu);
    // After the set-up the task is given its next handler, which takes over on later frames.
    EXPECT_EQ(handler.calls().at(0).a1, 0x801D0F74u);
}

TEST_F(Props, ActorTensPropTakesEntryWord1OfBank1081AtHalfScaleAndAFailedCreateWritesNothing) {
    make_bank(1081, 0x80540000, 0x0108, 0x0109, 0x80590000);
    mem.write_u32(0x801DB1B8, 1);
    mem.write_u32(0x801DB1BC, 1);
    call(0x801D1C90, {task, object_array});
    // One more than the 0x80590000 given to the bank, which tells entry word 1 from entry word 0.
    EXPECT_EQ(mem.u32(prop_kind + 0x28), 0x80590001u);
    EXPECT_EQ(mem.f32(prop_kind + 0x20), 5.0f);
    EXPECT_EQ(handler.calls().at(0).a1, 0x801D1E08u);
    child.script_returns({}, 0);
    // With creation answering 0, the stored pointer becomes 0 and nothing else may change. The
    // block from the first call would show any stray write.
    const MemorySnapshot before(rdram());
    call(0x801D1C90, {task, object_array});
    EXPECT_EQ(mem.u32(0x801DB1B4), 0u);
    EXPECT_EQ(unexpected(before, {{0x801DB1B4, 4}}), "");
    // Before the task has objects the handler only installs itself again.
    mem.write_u32(task + 0x24, 0);
    call(0x801D1C90, {task, object_array});
    EXPECT_EQ(handler.calls().back().a1, 0x801D1C90u);
    // Two creations came from the first two calls. The third call added none, since the task had
    // no objects yet.
    EXPECT_EQ(child.calls().size(), 2u);
}

TEST_F(Props, ThePropFlagFollowsOptionTwoOnlyWhileAPropExists) {
    release_actors();
    mem.write_words(0x801DB198, {0, 0});
    mem.write_u32(0x801DB180, 0);
    mem.write_u32(0x801DB1B8, 1);
    // The low byte of 0x302 is 2, and that is what the flag must read.
    mem.write_u32(0x801DB1BC, 0x302);
    mem.write_u32(0x801DB1B4, prop);
    call(0x801D1E08, {task, object_array});
    EXPECT_EQ(mem.u8(prop + 0x22), 2u);
    // Option 1 set after the set-up made no prop: nothing is written.
    mem.write_u32(0x801DB1B4, 0);
    const MemorySnapshot before(rdram());
    call(0x801D1E08, {task, object_array});
    // These are the handler's own per-frame words, which it writes with or without a prop.
    EXPECT_EQ(unexpected(before, {{0x801DB1C0, 4}, {0x801E13C8, 12}, {0x801E13D8, 12}}), "");
}

TEST_F(Props, ActorTwosPropShowsItsFlagAlphaAndTheDisplayListOfItsVariant) {
    release_actors();
    mem.write_words(0x801DAD28, {0, 0});
    mem.write_u32(0x801DAD10, 0);
    mem.write_u32(0x801DAD38, 0);
    mem.write_u32(0x801DAD3C, 0);
    // In order: the prop pointer, option 1, a flag word whose low byte 1 is shown, a colour whose
    // top byte 0x80 becomes the alpha, and variant 0.
    mem.write_words(0x801DAD50, {prop, 1, 0x101, 0x80FFFFFF, 0});
    call(0x801CEA50, {task, object_array});
    EXPECT_EQ(mem.u8(prop + 0x22), 1u);
    EXPECT_EQ(mem.u8(prop_kind + 0x4B), 0x80u);
    EXPECT_EQ(mem.u32(prop_kind + 0x30), 0xC01D9FE8u);
    call(0x801CEF04, {1u});
    // The variant was switched by the call before. This second frame is what brings the new
    // display list into the prop's block.
    call(0x801CEA50, {task, object_array});
    EXPECT_EQ(mem.u32(prop_kind + 0x30), 0xC01DA028u);
}

TEST_F(Props, ActorFivesPart19FlagIsCleared) {
    mem.write_u8(object(19) + 0x22, 1);
    call(0x801D04F8);
    EXPECT_EQ(mem.u8(object(19) + 0x22), 0u);
}

using Fades = ActorTest;

TEST_F(Fades, StartFadeZeroClearsOnlyTheFadeWordAndFadeDoneThenReadsOne) {
    mem.write_u32(0x801DAE0C, 1);  // actor 3
    // Reads 0 while the fade word is 1, so the 1 read after the clearing is a real change.
    EXPECT_EQ(call_u32(0x801CF590), 0u);
    const MemorySnapshot before(rdram());
    call(0x801CF514, {0u});
    EXPECT_EQ(unexpected(before, {{0x801DAE0C, 4}}), "");
    EXPECT_EQ(call_u32(0x801CF590), 1u);
    // Starting with 0 just clears the word and never reaches the timed fade routine.
    EXPECT_TRUE(timed_fade->calls().empty());
}

TEST_F(Fades, ActorTwentyOnePassesOneAsTheSixthWordActorOneZero) {
    mem.write_u32(0x801E1730, task);
    mem.write_u32(0x801DAC50, task);
    // Both wrappers get the same arguments, ending in 7. Neither passes that 7 on as the sixth
    // word: actor 21 puts 1 there and actor 1 puts 0.
    call(0x801D6A28, {1u, 2u, testbench::F32{1.0f}, 255u, 0u, 7u});
    call(0x801CE308, {1u, 2u, testbench::F32{1.0f}, 255u, 0u, 7u});
    ASSERT_EQ(timed_fade->calls().size(), 2u);
    EXPECT_EQ(timed_fade->calls()[0].stack[1], 1u);
    EXPECT_EQ(timed_fade->calls()[1].stack[1], 0u);
    EXPECT_EQ(mem.u32(0x801DB978), 1u);
}

TEST_F(Fades, ActorOnesRenderModeSwitchesTheBlocksByRenderType) {
    mem.write_u32(0x801DAC50, task);
    // The type is the low byte, 0x15 = 21, and the 0x12 above it must not disturb the match.
    mem.write_u32(kind(2) + 0x24, 0x1215);  // render type 21
    mem.write_u32(part_list + 4 * 3, 0xFFFFFFFF);
    // A marker in the block of a part without an object, to show that both modes leave it alone.
    mem.write_u32(kind(3) + 0x30, 0x1234);
    call(0x801CE494, {1u});
    EXPECT_EQ(mem.u32(kind(2) + 0x30), 0xC01D91B8u);
    EXPECT_EQ(mem.u32(kind(1) + 0x30), 0xC01D92C0u);
    EXPECT_EQ(mem.u8(kind(1) + 0x4B), 255u);
    EXPECT_EQ(mem.u32(kind(3) + 0x30), 0x1234u);  // no object: its block stays
    call(0x801CE494, {0u});
    EXPECT_EQ(mem.u32(kind(2) + 0x30), 0xC01D9160u);
    EXPECT_EQ(mem.u32(kind(1) + 0x30), 0xC01D9268u);
    make_model(1);
    // Mode 0 was applied last, so applying mode 1 would change the display lists. An empty
    // difference therefore means the call did nothing, not that it wrote equal values.
    const MemorySnapshot before(rdram());
    call(0x801CE494, {1u});
    EXPECT_EQ(unexpected(before, {}), "");
}

TEST_F(Fades, ActorTwentyOnesFlickerRunsUntilTheSequenceEnds) {
    release_actors();
    mem.write_words(0x801DB968, {0, 0});
    mem.write_u32(0x801DB978, 0);
    mem.write_u32(0x801DB950, 0);
    call(0x801D6A10, {1u});
    // The flicker answers 0 while it goes on and 1 when it ends. The running word stays 1 after
    // the first frame and is cleared after the second.
    flicker->script_returns({0, 1});
    call(0x801D672C, {task, object_array});
    EXPECT_EQ(mem.u32(0x801DB974), 1u);
    call(0x801D672C, {task, object_array});
    EXPECT_EQ(mem.u32(0x801DB974), 0u);
    ASSERT_EQ(flicker->calls().size(), 2u);
    EXPECT_EQ(flicker->calls()[0].a0, task);
    EXPECT_EQ(flicker->calls()[0].a1, 255u);
    EXPECT_EQ(flicker->calls()[0].a2, 110u);
    // With the running word at 0 the frame handler no longer calls the flicker, so the count stays
    // at two.
    call(0x801D672C, {task, object_array});
    EXPECT_EQ(flicker->calls().size(), 2u);
}

}  // namespace
}  // namespace actor_test
