// Object chains and ranges on the kernel's real object pool, the per-part
// render words of a multi-part task, the extra render words, and the small
// task routines among them.
#include <memory>

#include "furniture_fixture.h"

namespace state_test {
namespace {

constexpr uint32_t saved_words = 0x801BEC98;
constexpr uint32_t extra_table = 0x801816B0, fixed_extra = 0x8017B768;
// Records are spaced 0xC0 bytes apart, a little more than their 184 (0xB8) bytes, so neighbours do
// not overlap.
constexpr uint32_t part_records = 0x80160000;  // 184-byte records of the parts
constexpr uint32_t model_record = 0x80168000, part_table = 0x80168100;

class Chains : public FurnitureTest {
protected:
    // The memory that making or destroying objects touches: the task heap, the task state and the
    // collected object array. Tests hand it to call() for routines that do either.
    std::vector<testbench::GuestRange> pool() const {
        return {{heap_start, heap_size}, {task_state, 0x200}, {object_array, 400}};
    }
    // A task of `count` parts: kind-12 objects whose word +0x2C names a
    // 184-byte record with render word 0x100 + i; part-table entries from `entries`.
    std::vector<uint32_t> parts(const std::vector<int32_t>& entries) {
        // Objects are returned in part order, so out[i], record(i) and entry i of the part table
        // describe the same part. A negative entry marks a part that the render word routines pass
        // over.
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < entries.size(); ++i) {
            const uint32_t o = make_object(owner, 12, 0);
            const uint32_t r = part_records + 0xC0 * i;
            // Clearing the record first leaves the colour at +0x48 at 0, so the opaque white
            // expected later can only come from the routine under test.
            mem.write_bytes(r, std::vector<uint8_t>(0xB8, 0));
            mem.write_u32(r + 0x24, 0x100 + i);
            // The words at +0x30 and +0x34 get recognisable seeds. A part that was skipped still
            // shows 0x9000 + i and 0xEEEE.
            mem.write_u32(r + 0x30, 0x9000 + i);
            mem.write_u32(r + 0x34, 0xEEEE);
            mem.write_u32(o + 0x2C, r);
            mem.write_u32(part_table + 4 * i, static_cast<uint32_t>(entries[i]));
            out.push_back(o);
        }
        // The routines reach the parts through the owner: +0x5C names the model record, whose
        // +0x04 points to the part table and whose +0x0C holds the number of parts.
        mem.write_u32(owner + 0x5C, model_record);
        mem.write_u32(model_record + 0x04, part_table);
        mem.write_u16(model_record + 0x0C, static_cast<uint16_t>(entries.size()));
        return out;
    }
    uint32_t record(uint32_t i) const { return part_records + 0xC0 * i; }
    std::vector<testbench::GuestRange> records(uint32_t n) const { return {{part_records, 0xC0 * n}}; }
};

TEST_F(Chains, RangesAndChainsSetTheVisibleByte) {
    const uint32_t a = make_object(owner, 13), b = make_object(owner, 13), c = make_object(owner, 13);
    // The range routine works on the collected array, so the objects must be gathered first. They
    // land in creation order: a at entry 0, b at 1, c at 2.
    run(velquora::section_6::collect_task_objects_address, {owner});
    call(0x801470E8, {object_array, 1u, 0u, 7u}, {});
    call(0x801470E8, {object_array, 1u, 2u, 0u}, {{b + 0x22, 1}, {c + 0x22, 1}});
    EXPECT_EQ(mem.u8(a + 0x22), 1);
    EXPECT_EQ(mem.u8(b + 0x22), 0);
    EXPECT_EQ(mem.u8(c + 0x22), 0);
    // A null head is an empty chain and changes nothing. Starting from b, the next call reaches c
    // as well but not a, which comes before it.
    call(0x80147148, {0u, 1u}, {});
    call(0x80147148, {b, 5u}, {{b + 0x22, 1}, {c + 0x22, 1}});
    EXPECT_EQ(mem.u8(a + 0x22), 1);
    EXPECT_EQ(mem.u8(b + 0x22), 5);
    EXPECT_EQ(mem.u8(c + 0x22), 5);
}

TEST_F(Chains, AFadeProcessesTheChainAndDestroysWhatFellBelowTwenty) {
    const uint32_t first = make_object(owner, 13), second = make_object(owner, 13);
    mem.write_u8(small_record(first) + 0x0B, 30);
    mem.write_u8(small_record(second) + 0x0B, 255);
    // Each call takes 20 off every object from the given one onward. The first goes from 30 to 10
    // and is destroyed, and the walk must still reach the second, which goes from 255 to 235.
    call(0x80147174, {first}, pool());
    EXPECT_EQ(objects_of(owner), (std::vector<uint32_t>{second}));
    EXPECT_EQ(mem.u8(small_record(second) + 0x0B), 235);
    // Ten more calls take 235 down to 35. The twelfth leaves 15, which is below 20, so the object
    // goes.
    for (int k = 2; k <= 11; ++k) call(0x80147174, {second}, pool());
    EXPECT_EQ(mem.u8(small_record(second) + 0x0B), 35);
    EXPECT_EQ(objects_of(owner).size(), 1u);
    call(0x80147174, {second}, pool());
    EXPECT_TRUE(objects_of(owner).empty()) << "gone on the twelfth call";

    const uint32_t low = make_object(owner, 13);
    mem.write_u8(small_record(low) + 0x0B, 10);
    // The limit is tested on the stored byte after the subtraction: 10 - 20 wraps to 246, which is
    // not below 20.
    call(0x80147174, {low}, pool());
    EXPECT_EQ(mem.u8(small_record(low) + 0x0B), 246) << "an alpha below 20 wraps and survives";
    EXPECT_EQ(objects_of(owner).size(), 1u);
}

TEST_F(Chains, DestroyingTheTasksObjects) {
    // The result tells whether there was anything to destroy: 0 for a task without objects, 1
    // otherwise.
    EXPECT_EQ(call(0x80147218, {owner}, pool()).v0_u32(), 0u);
    make_object(owner, 13);
    make_object(owner, 13);
    make_object(owner, 13);
    EXPECT_EQ(call(0x80147218, {owner}, pool()).v0_u32(), 1u);
    EXPECT_TRUE(objects_of(owner).empty());
    for (int i = 0; i < 16; ++i) EXPECT_NE(make_object(owner, 13), 0u) << "the records are back in the pool: " << i;
}

TEST_F(Chains, TheDebugCountNeedsRHeld) {
    const uint32_t first = make_object(owner, 13);
    make_object(owner, 13);
    mem.write_u16(0x80089476, 0x0020);
    // The routine leaves two results, one in v0 and one in r3. Without the button bit it stops at
    // once, with v0 still on the first object and a count of 0. With it, the walk ends on null and
    // r3 holds 2.
    auto r = call(0x80147330, {owner}, {});
    EXPECT_EQ(r.v0_u32(), first);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    mem.write_u16(0x80089476, 0x0010);
    r = call(0x80147330, {owner}, {});
    EXPECT_EQ(r.v0_u32(), 0u);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 2u);
}

TEST_F(Chains, SavedRenderWordsComeBackWithTheSetUpsAndOpaqueWhite) {
    const auto objects = parts({0, 1, -1, 3});
    testbench::PatchedEntryFake render_setup(0x8000C3B0, velquora::section_6::get_object_render_setup);
    // Three results are enough for four parts because the negative entry asks for no set-up. The
    // third value therefore goes to part 3, not part 2.
    render_setup.script_returns({0x7000, 0x7001, 0x7003});
    call(0x801473F4, {owner}, {{saved_words, 16}});
    EXPECT_EQ(mem.u32(saved_words + 0), 0x100u);
    EXPECT_EQ(mem.u32(saved_words + 4), 0x101u);
    EXPECT_EQ(mem.u32(saved_words + 8), 0u) << "a negative entry is not saved";
    EXPECT_EQ(mem.u32(saved_words + 12), 0x103u);
    // Spoils the live words so that a restored value can be told from one that was never changed.
    // Part 2 keeps 0xBAD because its entry is negative.
    for (uint32_t i = 0; i < 4; ++i) mem.write_u32(record(i) + 0x24, 0xBAD);
    call(0x80147450, {owner}, records(4));
    EXPECT_EQ(mem.u32(record(0) + 0x24), 0x100u);
    EXPECT_EQ(mem.u32(record(1) + 0x24), 0x101u);
    EXPECT_EQ(mem.u32(record(2) + 0x24), 0xBADu);
    EXPECT_EQ(mem.u32(record(3) + 0x24), 0x103u);
    EXPECT_EQ(mem.u32(record(0) + 0x30), 0x7000u);
    EXPECT_EQ(mem.u32(record(1) + 0x30), 0x7001u | 0x40000000u) << "part 1's set-up carries the flag";
    EXPECT_EQ(mem.u32(record(2) + 0x30), 0x9002u);
    EXPECT_EQ(mem.u32(record(3) + 0x30), 0x7003u);
    ASSERT_EQ(render_setup.calls().size(), 3u);
    EXPECT_EQ(render_setup.calls()[1].a0, objects[1]);
    // The white colour goes to all four parts, including part 2, whose render words were left
    // alone.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u32(record(i) + 0x48), 0xFFFFFFFFu) << i;
}

TEST_F(Chains, TheWord30SetterFlagsTheRenderWords) {
    // The middle entry is negative, so part 1 must keep both of its seeds, 0x101 and 0x9001.
    parts({0, -5, 2});
    call(0x8014753C, {owner, 0x80123456u}, records(3));
    EXPECT_EQ(mem.u32(record(0) + 0x24), 0x100u);
    EXPECT_EQ(mem.u32(record(0) + 0x30), 0x80123456u);
    EXPECT_EQ(mem.u32(record(1) + 0x24), 0x101u) << "negative entry skipped";
    EXPECT_EQ(mem.u32(record(1) + 0x30), 0x9001u);
    EXPECT_EQ(mem.u32(record(2) + 0x24), 0x102u | 0x100u);
}

TEST_F(Chains, ExtraRenderWords) {
    // Twelve parts are needed because the routine at 0x801478D4 writes to the fixed parts 0 and
    // 11.
    parts(std::vector<int32_t>(12, 0));
    mem.write_u32(extra_table + 4 * 6, 0x80190000);
    // The second argument picks the table word, entry 6 here, for the part named third. The part
    // named fourth gets the fixed word. Both are stored with 0x40000000 set.
    EXPECT_EQ(call(0x80147828, {owner, 6u, 2u, 5u}, records(12)).v0_u32(), 1u);
    EXPECT_EQ(mem.u32(record(2) + 0x34), 0x80190000u | 0x40000000u);
    EXPECT_EQ(mem.u32(record(5) + 0x34), fixed_extra | 0x40000000u);
    EXPECT_EQ(mem.u32(record(3) + 0x34), 0xEEEEu);
    call(0x80147828, {owner, 6u, 7u, 7u}, records(12));
    EXPECT_EQ(mem.u32(record(7) + 0x34), fixed_extra | 0x40000000u) << "B = C: C's store is the last";

    EXPECT_EQ(call(0x801478D4, {owner, 6u}, records(12)).v0_u32(), 1u);
    EXPECT_EQ(mem.u32(record(0) + 0x34), 0x80190000u | 0x40000000u);
    EXPECT_EQ(mem.u32(record(11) + 0x34), fixed_extra | 0x40000000u);

    EXPECT_EQ(call(0x80147924, {owner, 9u, 10u}, records(12)).v0_u32(), 1u);
    EXPECT_EQ(mem.u32(record(9) + 0x34), fixed_extra | 0x40000000u);
    EXPECT_EQ(mem.u32(record(10) + 0x34), fixed_extra | 0x40000000u);

    EXPECT_EQ(call(0x801479A8, {owner}, records(12)).v0_u32(), 1u);
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(mem.u32(record(i) + 0x34), 0u) << i;

    // With a null task, each of the four returns 0 before touching any part.
    for (uint32_t address : {0x80147828u, 0x801478D4u, 0x80147924u, 0x801479A8u})
        EXPECT_EQ(call(address, {0u, 1u, 2u, 3u}, {}).v0_u32(), 0u) << std::hex << address;
}

TEST_F(Chains, TheIdOneTaskIsMadeUnderTheLayerThreeParentAndFoundAgain) {
    // The descriptor carries 0x55 as its id, yet the task must end up with 1: the maker sets the
    // id itself, and the finder relies on it.
    mem.write_words(0x80181A70, {0x55, 0x20, 0, 0, 0});
    mem.write_u32(0x801BBBF0 + 0x3C, owner);
    mem.write_u32(0x801BBBF0 + 0x44, 0);
    // The word at +0x3C is filled in, so the failure comes from the empty one at +0x44 alone.
    EXPECT_EQ(call(0x801479E0, {0xABCDu}, pool()).v0_u32(), 0u) << "no parent for layer 3";
    mem.write_u32(0x801BBBF0 + 0x44, owner);
    EXPECT_EQ(call(0x801479E0, {0xABCDu}, pool()).v0_u32(), 1u);
    const uint32_t made = mem.u32(owner + 0x08);
    ASSERT_NE(made, 0u);
    EXPECT_EQ(mem.u32(made + 0x90), 0xABCDu);
    EXPECT_EQ(mem.u32(made + 0x10), 1u);
    EXPECT_EQ(call(0x80147A6C, {}, pool()).v0_u32(), 1u);
    EXPECT_EQ(mem.u32(owner + 0x08), 0u);
    // The first call removed the task, so a second finds none and returns 0.
    EXPECT_EQ(call(0x80147A6C, {}, pool()).v0_u32(), 0u);
}

TEST_F(Chains, TheMarkerPairSortsAroundTheTasksPositionAndIdles) {
    mem.write_words(0x80164F40, {0x66, 0, uint32_t{0x0001} << 16 | 12, 0x80150000});
    // The pair is ordered from this word: 0x5000 gives 0x5001 for the first object and 0x4FFF for
    // the second, one on either side of the task's own value.
    mem.write_u32(owner + 0x90, 0x5000);
    call(0x80147C7C, {owner, object_array}, {{heap_start, heap_size}, {task_state, 0x200}, {object_array, 400},
                                             {owner, 0xB4}});
    const auto objects = objects_of(owner);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(mem.u32(objects[0] + 0x24), 0x5001u);
    EXPECT_EQ(mem.u32(objects[1] + 0x24), 0x4FFFu);
    EXPECT_EQ(mem.u32(small_record(mem.u32(object_array)) + 0x30), 0x801815F0u);
    EXPECT_EQ(mem.u32(small_record(mem.u32(object_array + 4)) + 0x30), fixed_extra);
    EXPECT_EQ(mem.u32(owner + 0x1C), 0x80147D48u) << "the empty handler runs the task";
    // The idle handler hands its second argument back in v0.
    EXPECT_EQ(call(0x80147D48, {owner, 0x1234u}, {}).v0_u32(), 0x1234u);
}

}  // namespace
}  // namespace state_test
