// The random-number generator on its seed in the game state, the parent and
// cap of each creation layer, task creation from descriptor words passed by
// value, the variants with one object at a position, the uniform scale, the
// fatal stop and the three tiny handlers.
#include <bit>
#include <cmath>
#include <memory>

#include "../kernel/task_tree_fixture.h"
#include "state_fixture.h"
#include "velquora/section_011.h"

namespace state_test {
namespace {

constexpr uint32_t rng_next = 0x8012C6B4;
constexpr uint32_t find_layer_parent = 0x8012C3A0;
constexpr uint32_t create_from_descriptor = 0x8012C4D0;
constexpr uint32_t create_with_object_a = 0x8012C52C;
constexpr uint32_t create_with_object_b = 0x8012C5F0;
constexpr uint32_t set_uniform_scale = 0x8012C71C;
constexpr uint32_t halt_game = 0x8012C778;
constexpr uint32_t create_task = 0x80005670;
constexpr uint32_t destroy_task = 0x80005700;
constexpr uint32_t create_object_wrapper = 0x80005F6C;
// The seed is a halfword, so each generator call may change just these two bytes.
constexpr uint32_t seed = game_state + 0x2A;

using Random = StateTest;

// Each step is seed = (seed * 23 + 2345) mod 4535. From 0 that gives 2345, then 56280 mod 4535 =
// 1860, then 45125 mod 4535 = 4310.
TEST_F(Random, SeedsAfterAResetRunThroughTheGivenSequence) {
    mem.write_f64(rng_scale, 1.0 / 4535.0);
    for (uint16_t expected : {2345, 1860, 4310, 1705, 745, 1340}) {
        call(rng_next, {int32_t{10}}, {{seed, 2}});
        EXPECT_EQ(mem.u16(seed), expected);
    }
}

TEST_F(Random, TheSeedRepeatsAfter151CallsAndAnySeedIsTakenAsItIs) {
    int calls = 0;
    // The loop relies on the seed starting at 0 and counts the calls until it is 0 again; the
    // limit of 10000 ends the test if the sequence never came back.
    do {
        testbench::call_guest(rdram(), &ctx, rng_next, {int32_t{1}});
        ++calls;
    } while (mem.u16(seed) != 0 && calls < 10000);
    EXPECT_EQ(calls, 151);

    // The largest reduced seed: 4534 * 23 + 2345 = 106627, which leaves 2322.
    mem.write_u16(seed, 4534);
    testbench::call_guest(rdram(), &ctx, rng_next, {int32_t{1}});
    EXPECT_EQ(mem.u16(seed), 2322);
    mem.write_u16(seed, 0xFFFF);  // above 4534: (65535 * 23 + 2345) mod 4535
    testbench::call_guest(rdram(), &ctx, rng_next, {int32_t{1}});
    // The seed is not reduced before use: 1509650 mod 4535 stores 4030, and from then on the seed
    // is below 4535.
    EXPECT_EQ(mem.u16(seed), (65535u * 23 + 2345) % 4535);
}

// The range multiplies the new seed, so 0 makes the product 0 in both results, while the seed has
// already been stored. A caller asking for a range of 0 still shifts the sequence for later
// callers.
TEST_F(Random, ARangeOfZeroAnswersZeroAndStillAdvances) {
    mem.write_f64(rng_scale, 1.0 / 4535.0);
    auto r = call(rng_next, {int32_t{0}}, {{seed, 2}});
    EXPECT_EQ(r.v0, 0u);
    EXPECT_EQ(r.f0, 0.0f);
    EXPECT_EQ(mem.u16(seed), 2345);
}

// K * p is 2.9999999999 in double; rounded to single it is 3.0, so the
// result is 3 (truncating the double would give 2).
TEST_F(Random, TheProductIsScaledInDoubleRoundedToSingleThenTruncated) {
    // The new seed after 0 is 2345, so dividing by it makes the scaled product come out at the
    // chosen value. f0 returns the single and v0 its truncated integer.
    mem.write_f64(rng_scale, 2.9999999999 / 2345.0);
    auto r = call(rng_next, {int32_t{1}}, {{seed, 2}});
    EXPECT_EQ(r.f0, 3.0f);
    EXPECT_EQ(r.v0_s32(), 3);

    // Back to 0, so that the next call again multiplies by 2345.
    mem.write_u16(seed, 0);
    mem.write_f64(rng_scale, -2.5 / 2345.0);  // a negative value truncates toward zero
    r = call(rng_next, {int32_t{1}}, {{seed, 2}});
    EXPECT_EQ(r.f0, -2.5f);
    EXPECT_EQ(r.v0, static_cast<uint64_t>(-2)) << "sign-extended";
}

// 2,000,000 * 2345 = 4,690,000,000, past 32 bits: the low word 395,032,704.
TEST_F(Random, TheProductKeepsItsLow32Bits) {
    // A scale of a quarter is exact in binary, so the expected results show the wrapped product
    // and no error of the scale: 395032704 / 4 = 98758176, which a single holds exactly.
    mem.write_f64(rng_scale, 0.25);
    auto r = call(rng_next, {int32_t{2000000}}, {{seed, 2}});
    EXPECT_EQ(r.f0, static_cast<float>(395032704.0 * 0.25));
    EXPECT_EQ(r.v0_s32(), 98758176);

    // 1,000,000 * 2345 wraps to a negative product.
    mem.write_u16(seed, 0);
    // 2,345,000,000 is above the signed limit and reads as -1,949,967,296. A quarter of that is
    // -487,491,824, halfway between two singles 32 apart, and the tie goes to the even one,
    // -487,491,840.
    r = call(rng_next, {int32_t{1000000}}, {{seed, 2}});
    EXPECT_EQ(r.f0, static_cast<float>(-1949967296.0 * 0.25));
    EXPECT_EQ(r.v0_s32(), -487491840) << "the single rounding of -487491824";
}

// Each layer word gets its own parent task, so the address returned by the lookup shows which word
// it read.
class Layers : public StateTest {
protected:
    // Parent tasks in the game state's layer words.
    uint32_t area_root = task(0), main_character = task(1), descriptor_parent = task(2), character_4c = task(3),
             character_50 = task(4);
    void SetUp() override {
        StateTest::SetUp();
        mem.write_u32(game_state + 0x3C, area_root);
        mem.write_u32(game_state + 0x40, main_character);
        mem.write_u32(game_state + 0x44, descriptor_parent);
        mem.write_u32(game_state + 0x4C, character_4c);
        mem.write_u32(game_state + 0x50, character_50);
    }
    // `count` children of `layer` under `parent`, with one child of another layer in between.
    void children(uint32_t parent, uint8_t layer, int count) {
        // Slots are taken from 10 upward by list size, which keeps the children clear of the
        // parents in slots 0 to 4 and gives the odd one its own slot.
        std::vector<uint32_t> list;
        for (int i = 0; i < count; ++i) {
            list.push_back(task(10 + static_cast<uint32_t>(list.size()), layer));
            // The child of the neighbouring layer makes the list one longer than the count; a
            // lookup that counted every child would refuse one too early.
            if (i == 0) list.push_back(task(10 + static_cast<uint32_t>(list.size()), static_cast<uint8_t>(layer + 1)));
        }
        link_children(parent, list);
    }
    // The default for the layer 5 parent is an address that belongs to none of the layer words, so
    // it cannot be mistaken for one of them.
    uint32_t parent_of(uint32_t layer, uint32_t layer5 = 0x80456780) {
        return call(find_layer_parent, {layer5, layer}, {}).v0_u32();
    }
};

// The slot is the index given to task(), not an offset into the game state.
struct LayerCase {
    uint32_t layer;
    int parent_slot;  // 0x3C, 0x40, 0x44, 0x4C, 0x50 as 0..4
    int cap;
};

// The lookup refuses when the count is greater than the cap, not when it reaches it. For layer 6,
// 30 children still give the parent and 31 give 0. Layers 4 and 5 have their own tests because
// neither has a fixed cap.
TEST_F(Layers, EachLayerHasItsParentAndAllowsCapPlusOneChildren) {
    for (const LayerCase& c : {LayerCase{0, 1, 999}, LayerCase{1, 3, 999}, LayerCase{2, 4, 999}, LayerCase{3, 2, 999},
                               LayerCase{6, 2, 30}, LayerCase{7, 4, 48}, LayerCase{8, 0, 999}}) {
        const uint32_t parent = task(static_cast<uint32_t>(c.parent_slot));
        children(parent, static_cast<uint8_t>(c.layer), c.cap);
        EXPECT_EQ(parent_of(c.layer), parent) << "layer " << c.layer << " with its cap of children";
        children(parent, static_cast<uint8_t>(c.layer), c.cap + 1);
        EXPECT_EQ(parent_of(c.layer), 0u) << "layer " << c.layer << " past its cap";
        // Layers 3 and 6 share one parent and layers 2 and 7 another, so the list is emptied
        // before the next case.
        link_children(parent, {});
    }
}

// The cap word is compared as signed: no children is already more than -1, so the lookup refuses.
// With a cap of 0 the first child is allowed and the second is not; raising it to 70 opens the
// layer again.
TEST_F(Layers, LayerFourTakesItsCapFromTheGameState) {
    mem.write_u32(game_state + 0x22C, 0xFFFFFFFF);
    EXPECT_EQ(parent_of(4), 0u) << "a cap of -1 refuses even without children";
    mem.write_u32(game_state + 0x22C, 0);
    EXPECT_EQ(parent_of(4), descriptor_parent);
    children(descriptor_parent, 4, 1);
    EXPECT_EQ(parent_of(4), 0u);
    mem.write_u32(game_state + 0x22C, 70);
    EXPECT_EQ(parent_of(4), descriptor_parent);
}

// Layer 5 hands back the first argument without reading a layer word. The layer is cut to its low
// byte first, so 0x105 acts as 5 and 0x106 as 6.
TEST_F(Layers, LayerFiveIsTheCallersParentAndOnlyTheLowByteCounts) {
    EXPECT_EQ(parent_of(5, 0x80456780), 0x80456780u);
    EXPECT_EQ(parent_of(0x105, 0x80456780), 0x80456780u);
    EXPECT_EQ(parent_of(0x106, 0), descriptor_parent) << "0x106 is layer 6";
}

// 1200 children are beyond the 999 of the capped layers, yet the root is still returned. A zero
// root word is passed on as it is, so the caller must check for 0.
TEST_F(Layers, LayersAboveEightTakeTheAreaRootWithoutCounting) {
    children(area_root, 9, 1200);
    EXPECT_EQ(parent_of(9), area_root);
    EXPECT_EQ(parent_of(255), area_root);
    mem.write_u32(game_state + 0x3C, 0);
    EXPECT_EQ(parent_of(200), 0u);
}

TEST_F(Layers, AnEmptyParentWordGivesZero) {
    mem.write_u32(game_state + 0x40, 0);
    EXPECT_EQ(parent_of(0), 0u);
}

// Creation on the kernel's own task system: the new task is a real node
// under the layer's parent, filled from the descriptor words.
class Creation : public kernel_test::TaskTreeTest {
protected:
    uint32_t descriptor_parent = 0, character = 0;
    void SetUp() override {
        // This fixture starts from the kernel's task tree, so section 11 has to be mapped here
        // before its creation functions can be called.
        kernel_test::TaskTreeTest::SetUp();
        zephr::map_rom_range(velquora::section_11::rom, static_cast<int32_t>(velquora::section_11::link_address),
                             velquora::section_11::size);
    }
    // Pool sizes differ between tests, so the pools are set up here and not in SetUp. The two
    // parents take nodes from the same pool, so a size of 3 leaves room for one new task.
    void start(const kernel_test::PoolSizes& sizes) {
        init(sizes);
        descriptor_parent = root_task(10);
        character = root_task(20);
        mem.write_u32(game_state + 0x44, descriptor_parent);
        mem.write_u32(game_state + 0x40, character);
    }
    // Descriptor words by value in a1..a3 and two stack words, layer seventh, x, y, z after.
    std::vector<testbench::GuestArg> arguments(uint32_t layer5, uint32_t layer, bool with_position = false) {
        // The five descriptor words sit between the layer 5 parent and the layer, in the order in
        // which they must appear in the new task from + 0x10.
        std::vector<testbench::GuestArg> args{layer5, 0x11111111u, 0x00000040u, 0x80501000u, 0x80502000u, 0x80503000u, layer};
        if (with_position)
            for (float v : {1.5f, -2.25f, 1000.0f}) args.emplace_back(std::bit_cast<uint32_t>(v));
        return args;
    }
    uint32_t create(uint32_t function, const std::vector<testbench::GuestArg>& args) {
        return testbench::call_guest(rdram(), &ctx, function, args).v0_u32();
    }
};

// Layer 6 hangs under the descriptor parent, so the link is checked both ways: the task names its
// parent at + 0x0C and the parent names its first child at + 0x08.
TEST_F(Creation, ATaskIsMadeFromTheDescriptorWordsUnderItsLayersParent) {
    start({.tasks = 4});
    const uint32_t made = create(create_from_descriptor, arguments(0, 6));
    ASSERT_NE(made, 0u);
    EXPECT_EQ(mem.u32(made + 0x0C), descriptor_parent);
    EXPECT_EQ(mem.u32(descriptor_parent + 0x08), made);
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < 5; ++i) words.push_back(mem.u32(made + 0x10 + 4 * i));
    EXPECT_EQ(words, (std::vector<uint32_t>{0x11111111, 0x40, 0x80501000, 0x80502000, 0x80503000}));
    EXPECT_EQ(mem.u32(made + 0x30), 0u);
    EXPECT_EQ(mem.u8(made + 0x34), 6);
    EXPECT_EQ(mem.u8(made + 0x3E), 25);
}

// The free count shows that a refused parent is noticed before a node is taken; otherwise each
// refusal would leak one.
TEST_F(Creation, NoParentOrNoFreeNodeGivesZeroAndChangesNothing) {
    start({.tasks = 3});
    const uint32_t free_before = count_free_tasks();
    EXPECT_EQ(create(create_from_descriptor, arguments(0, 5)), 0u) << "parent 0";
    EXPECT_EQ(create(create_from_descriptor, arguments(0, 0x105)), 0u) << "0x105 is layer 5";
    EXPECT_EQ(count_free_tasks(), free_before);

    mem.write_u32(game_state + 0x22C, 0xFFFFFFFF);
    EXPECT_EQ(create(create_from_descriptor, arguments(0, 4)), 0u) << "cap -1";
    EXPECT_EQ(count_free_tasks(), free_before);

    EXPECT_NE(create(create_from_descriptor, arguments(character, 5)), 0u);  // the last free node
    // The snapshot is taken with the pool empty, so a failed creation that half-linked a task or
    // touched the parent would show up; only stack use is left out.
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(create(create_from_descriptor, arguments(character, 5)), 0u) << "no free node";
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29) + 0x100), "");
}

// Layers 4 and 6 share a parent. The one layer 4 child does not use up the allowance of layer 6,
// which takes 31 children before 31 > 30 refuses the next. The pool of 40 is large enough that the
// refusals come from the caps.
TEST_F(Creation, TheCapCountsOnlyTheChildrenOfTheLayer) {
    start({.tasks = 40});
    mem.write_u32(game_state + 0x22C, 0);
    EXPECT_NE(create(create_from_descriptor, arguments(0, 4)), 0u);
    EXPECT_EQ(create(create_from_descriptor, arguments(0, 4)), 0u) << "cap 0 allows exactly one";
    for (int i = 0; i < 31; ++i) ASSERT_NE(create(create_from_descriptor, arguments(0, 6)), 0u) << i;
    EXPECT_EQ(create(create_from_descriptor, arguments(0, 6)), 0u) << "31 children of layer 6";
}

// Layer 0 puts the task under the character, so after the handler has run the character's child
// link must be 0 and one node must be back in the pool.
TEST_F(Creation, TheSelfDestroyingHandlerEndsItsOwnTask) {
    start({.tasks = 4});
    const uint32_t made = create(create_from_descriptor, arguments(0, 0));
    const uint32_t free_before = count_free_tasks();
    testbench::call_guest(rdram(), &ctx, 0x8012C378, {made, 0x8008DA88u});
    EXPECT_EQ(count_free_tasks(), free_before + 1);
    EXPECT_EQ(mem.u32(character + 0x08), 0u);
}

// The kind decides which record the object gets, and the last field is the offset of that pointer:
// 0x2C for kind 1, 0x30 for kind 12.
struct ObjectVariant {
    uint32_t function, descriptor;
    uint16_t kind;
    uint32_t record_field;
};

TEST_F(Creation, TheObjectVariantsPlaceTheObjectAndMarkTheTask) {
    for (const ObjectVariant& v : {ObjectVariant{create_with_object_a, 0x80164F30, 1, 0x2C},
                                   ObjectVariant{create_with_object_b, 0x80164F40, 12, 0x30}}) {
        SCOPED_TRACE(v.kind);
        // Setting up the pools again for each variant keeps the first one's task and object from
        // serving the second.
        start({.tasks = 4, .objects = 2, .large_records = 2, .small_records = 2});
        mem.write_u32(v.descriptor + kernel_test::object_descriptor::id, 0x77);
        mem.write_u16(v.descriptor + kernel_test::object_descriptor::kind, v.kind);
        mem.write_u16(v.descriptor + kernel_test::object_descriptor::pass_mask, 3);
        // The layer 0x103 tests the low byte twice: the parent is that of layer 3, and the byte
        // stored in the task is 3.
        const uint32_t made = create(v.function, arguments(0, 0x103, true));
        ASSERT_NE(made, 0u);
        EXPECT_EQ(mem.u32(made + 0x0C), descriptor_parent) << "layer 3";
        const uint32_t first = mem.u32(made + 0x24);
        ASSERT_NE(first, 0u);
        const uint32_t record = mem.u32(first + v.record_field);
        ASSERT_NE(record, 0u);
        EXPECT_EQ(mem.f32(record + 0x04), 1.5f);
        EXPECT_EQ(mem.f32(record + 0x08), -2.25f);
        EXPECT_EQ(mem.f32(record + 0x0C), 1000.0f);
        // Bit 0 of this word marks a task made with an object; the plain creation leaves the word
        // 0.
        EXPECT_EQ(mem.u32(made + 0x30) & 1u, 1u);
        EXPECT_EQ(mem.u8(made + 0x34), 3);
        EXPECT_EQ(mem.u8(made + 0x3E), 25);
    }
}

// The task comes before its object, so when the object pool is empty the task has to be destroyed
// again. The free count and the character's empty child link show that both the node and the link
// were given back.
TEST_F(Creation, AnObjectThatCannotBeMadeLeavesNoTask) {
    start({.tasks = 4, .objects = 0});
    mem.write_u16(0x80164F30 + kernel_test::object_descriptor::kind, 1);
    const uint32_t free_before = count_free_tasks();
    EXPECT_EQ(create(create_with_object_a, arguments(0, 0, true)), 0u);
    EXPECT_EQ(count_free_tasks(), free_before);
    EXPECT_EQ(mem.u32(character + 0x08), 0u) << "the task was unlinked again";

    mem.write_u32(game_state + 0x40, 0);  // no parent: nothing is attempted
    EXPECT_EQ(create(create_with_object_b, arguments(0, 0, true)), 0u);
    EXPECT_EQ(count_free_tasks(), free_before);
}

using Handlers = StateTest;

TEST_F(Handlers, TheUniformScaleGoesToTheLargeRecordElseTheSmallOne) {
    const uint32_t t = task(0), object = 0x80390000, large = 0x803A0000, small = 0x803B0000;
    mem.write_u32(t + 0x24, object);
    mem.write_u32(object + 0x30, small);
    call(set_uniform_scale, {t, std::bit_cast<uint32_t>(0.75f)}, {{small + 0x18, 12}});
    for (uint32_t offset : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(small + offset), 0.75f);
    mem.write_u32(object + 0x2C, large);
    call(set_uniform_scale, {t, std::bit_cast<uint32_t>(2.0f)}, {{large + 0x18, 12}});
    for (uint32_t offset : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(large + offset), 2.0f);
    EXPECT_EQ(mem.f32(small + 0x18), 0.75f);
    call(set_uniform_scale, {uint32_t{0}, std::bit_cast<uint32_t>(2.0f)}, {});  // no task: nothing written
}

TEST_F(Handlers, TheEmptyHandlersDoNothing) {
    call(0x8012C360, {task(0), 0x8008DA88u}, {});
    call(0x8012C36C, {task(0), 0x8008DA88u}, {});
}

// The halting call ends the process, so it runs in a death test, where a child process exits and
// the other tests go on.
TEST_F(Handlers, HaltGameStopsTheProgramNamingItsCode) {
    EXPECT_EXIT(testbench::call_guest(rdram(), &ctx, halt_game, {int32_t{1}}), ::testing::ExitedWithCode(1),
                "halt_game: the game stopped with code 1");
}

}  // namespace
}  // namespace state_test
