// A model's parts: the part values by mask over part counts, the world
// position of the root, a part and a bank point (with the default while a
// matrix is missing), and the model builder over a synthetic bank: set-up
// records, descriptors and the tree header, display lists by part word and
// type, per-part floats, colours, the root's scale and size bytes, and a
// failed object creation.
#include <bit>
#include <cmath>
#include <memory>

#include "state_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using state_test::game_state;

// One object pointer per part, four bytes apart; the functions under test find a part's object
// through this list.
constexpr uint32_t parts = 0x8008DA88;
constexpr uint32_t owner = 0x80300000, record = 0x801BD980;  // slot 0's actor record
constexpr uint32_t objects = 0x80320000, kinds = 0x80330000;  // 0x34 and 0xB8 apart
// The bank table holds one pointer per bank number. The resource list holds pairs of a key, with
// the resource number in its high half, and a base address, and a zero key ends it.
constexpr uint32_t bank_table = 0x80171CEC, resources = 0x8008DFC0;
// The parent table has one halfword per index: the part that carries a bank point, and for the
// model builder the parent of a part.
constexpr uint32_t default_position = 0x8017BCC0, parent_table = 0x8017BC7C;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
uint32_t object_of(uint32_t i) { return objects + 0x34 * i; }
uint32_t kind_of(uint32_t i) { return kinds + 0xB8 * i; }

// The matrix conversion, the pose sampler and the object-tree builder are the
// drawing library's; the tests stand in for them over their entries with
// their contracts. The conversion: 16 integer halves, then 16 fraction halves.
void fixed_to_float(uint8_t* rdram, zephr_context* c) {
    const uint32_t m = static_cast<uint32_t>(c->r4), out = static_cast<uint32_t>(c->r5);
    for (uint32_t i = 0; i < 16; ++i) {
        // The whole half is signed and the fraction is not, so the fraction adds upwards: whole -2
        // with fraction 0x8000 gives -1.5.
        const int16_t whole = static_cast<int16_t>(zephr::load_u16(rdram, m + 2 * i));
        const uint16_t fraction = zephr::load_u16(rdram, m + 0x20 + 2 * i);
        zephr::store_f32(rdram, out + 4 * i, static_cast<float>(whole) + static_cast<float>(fraction) / 65536.0f);
    }
}

// Builds models directly in guest memory and calls the part functions on them. Task, record,
// object and kind record are linked by hand, so a test decides which links, matrices and counts
// are present.
class ActorModel : public state_test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        // The range runs over the kind records as well, which start 0x10000 after the objects, so
        // both begin as zero.
        for (uint32_t a = objects; a < objects + 0x20000; a += 4) mem.write_u32(a, 0);
        for (uint32_t a = record; a < record + 224; a += 4) mem.write_u32(a, 0);
        mem.write_u32(owner + 0x5C, record);
        mtx_ = std::make_unique<testbench::PatchedEntryFake>(s6::mtx_fixed_to_float_address, s6::mtx_fixed_to_float);
        mtx_->on_call(fixed_to_float);
    }
    // n parts, each object with its kind record, all of the owner task.
    void model(uint32_t n) {
        // Sets the part count and links the first n parts. Parts left from an earlier, larger
        // model stay linked, and the count alone rules them out.
        mem.write_u16(record + 0x0C, static_cast<uint16_t>(n));
        for (uint32_t i = 0; i < n; ++i) {
            mem.write_u32(object_of(i) + 0x18, owner);
            mem.write_u32(object_of(i) + 0x2C, kind_of(i));
            mem.write_u32(parts + 4 * i, object_of(i));
        }
    }
    // Looks at all 32 kind records and not just the model's parts, so a write beyond the part
    // count shows up in the result.
    std::vector<uint32_t> parts_with(uint32_t word) const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < 32; ++i)
            if (mem.u32(kind_of(i) + 0x5C) == word) out.push_back(i);
        return out;
    }
    // The three words go to +0x5C, +0x60 and +0x64 of each selected part's kind record.
    void by_mask(uint32_t mask) {
        testbench::call_guest(rdram(), &ctx, s11::set_objects_vec5c_by_mask_address, {parts, 0xA1u, 0xB2u, 0xC3u, mask});
    }
    // A fixed-point matrix whose translation row is (x, y, z) and whose 3x3 is `r` (whole numbers).
    void matrix(uint32_t at, std::array<int16_t, 9> r, std::array<int16_t, 3> t) {
        // Clearing all 64 bytes leaves the fraction halves zero, so the matrix has whole values.
        // Elements run four to a row: the 3x3 uses columns 0 to 2 of the first three rows, the
        // translation elements 12 to 14, and element 15 is 1.
        for (uint32_t i = 0; i < 64; i += 4) mem.write_u32(at + i, 0);
        for (uint32_t row = 0; row < 3; ++row)
            for (uint32_t col = 0; col < 3; ++col) mem.write_u16(at + 2 * (4 * row + col), static_cast<uint16_t>(r[3 * row + col]));
        for (uint32_t col = 0; col < 3; ++col) mem.write_u16(at + 2 * (12 + col), static_cast<uint16_t>(t[col]));
        mem.write_u16(at + 2 * 15, 1);
    }
    // The function takes the address for its result as first argument and hands the same address
    // back, which is checked on every call.
    std::array<float, 3> position(uint32_t point) {
        const uint32_t out = 0x80380000;
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::get_part_world_position_address, {out, parts, record, point}).v0_u32(), out);
        return {mem.f32(out), mem.f32(out + 4), mem.f32(out + 8)};
    }
    std::unique_ptr<testbench::PatchedEntryFake> mtx_;
};

struct MaskCase {
    uint32_t mask, count;
    std::vector<uint32_t> written;
};

// Bit 0 stands for parts 0 and 1 together, and a higher bit n for part n + 1: mask 2 reaches part
// 2, and 0x40000 (bit 18) reaches part 19. That part exists with a count of 20 and not with 19, so
// the second case writes nothing.
TEST_F(ActorModel, EachMaskBitReachesItsPartUpToThePartCount) {
    for (const MaskCase& c : {MaskCase{0, 5, {}}, MaskCase{1, 5, {0, 1}}, MaskCase{1, 1, {0}}, MaskCase{2, 5, {2}},
                              MaskCase{0x40000, 20, {19}}, MaskCase{0x40000, 19, {}}, MaskCase{0x3FFFF, 30,
                              {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
                              MaskCase{0xFFFFFF, 6, {0, 1, 2, 3, 4, 5}}, MaskCase{0x6, 3, {2}}}) {
        // The cases share memory, so the words of the previous case have to go or they would be
        // counted again.
        for (uint32_t a = kinds; a < kinds + 0xB8 * 32; a += 4) mem.write_u32(a, 0);
        mem.write_u8(record + 0x76, 0);
        mem.write_u32(record + 0x1C, 0);
        model(c.count);
        by_mask(c.mask);
        EXPECT_EQ(parts_with(0xA1), c.written) << std::hex << c.mask << " over " << std::dec << c.count;
        // Bit 0 also marks the record: +0x76 becomes 1 and the first word is copied to +0x1C.
        // Without the bit both keep their cleared value.
        const bool root = (c.mask & 1) != 0;
        EXPECT_EQ(mem.u8(record + 0x76), root ? 1u : 0u);
        EXPECT_EQ(mem.u32(record + 0x1C), root ? 0xA1u : 0u);
    }
    // Reads what the last case left behind: mask 0x6 over three parts wrote part 2.
    EXPECT_EQ(mem.u32(kind_of(2) + 0x60), 0xB2u) << "all three words";
    EXPECT_EQ(mem.u32(kind_of(2) + 0x64), 0xC3u);
}

TEST_F(ActorModel, TheFixedMaskFormsReachPartsToEighteenAndToTwentyFour) {
    // Thirty parts are more than either form reaches, so the limits seen here come from the forms'
    // masks and not from the part count.
    model(30);
    testbench::call_guest(rdram(), &ctx, s11::set_objects_vec5c_all_address, {parts, 0xA1u, 0xB2u, 0xC3u});
    EXPECT_EQ(parts_with(0xA1).size(), 19u);
    EXPECT_EQ(parts_with(0xA1).back(), 18u);
    // A different first word keeps these parts apart from those written by the call before.
    testbench::call_guest(rdram(), &ctx, s11::set_objects_vec5c_mask_address, {parts, 0xA7u, 0xB2u, 0xC3u});
    EXPECT_EQ(parts_with(0xA7).size(), 25u);
    EXPECT_EQ(parts_with(0xA7).back(), 24u);
}

TEST_F(ActorModel, APointIsTheRootAPartsOriginOrABankPointAndTheDefaultWithoutAMatrix) {
    model(26);
    mem.write_words(default_position, {bits(-1.0f), bits(-2.0f), bits(-3.0f)});
    mem.write_f32(kind_of(0) + 0x04, 7.0f);
    mem.write_f32(kind_of(0) + 0x08, 8.0f);
    mem.write_f32(kind_of(0) + 0x0C, 9.0f);
    using P = std::array<float, 3>;
    EXPECT_EQ(position(0), (P{-1, -2, -3})) << "the root not drawn yet";
    matrix(0x80390000, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0});
    // The matrix has a zero translation, so a root position read from it would be (0, 0, 0) and
    // not the (7, 8, 9) of the kind record. The matrix pointer decides just whether the root
    // counts as drawn.
    mem.write_u32(object_of(0) + 0x1C, 0x80390000);
    EXPECT_EQ(position(0), (P{7, 8, 9})) << "the kind record, not the matrix";
    EXPECT_EQ(position(24), (P{-1, -2, -3})) << "part 24 without a matrix";
    matrix(0x80390100, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {30, 40, 50});
    mem.write_u32(object_of(24) + 0x1C, 0x80390100);
    EXPECT_EQ(position(24), (P{30, 40, 50}));
    EXPECT_EQ(position(0x10018), (P{30, 40, 50})) << "the index taken modulo 0x10000";

    // Bank point 25: element 24 of the point array of bank 41's entry, carried by part 3.
    mem.write_u16(record + 0x0E, 0x7029);  // bank 41 in the low 12 bits
    // Picks entry 2 of the bank, whose value 0x40 is the offset of the point array inside the
    // resource.
    mem.write_u32(record + 0x10, 2);
    // The lookup goes from bank 41 to its pair of pointers, the first to the resource numbers and
    // the second to the entries. Number 0x0077 gives base 0x80400000, so point 25 lies at base +
    // 0x40 + 12 * 24: the array starts with point 1.
    mem.write_u32(bank_table + 4 * 41, 0x803A0000);
    mem.write_words(0x803A0000, {0x803A0100, 0x803A0200});
    mem.write_words(0x803A0100, {0x00770000});
    mem.write_words(0x803A0200, {0, 0, 0x40});
    mem.write_words(resources, {0x00770000, 0x80400000, 0});
    mem.write_words(0x80400000 + 0x40 + 12 * 24, {bits(1.0f), bits(2.0f), bits(3.0f)});
    mem.write_u16(parent_table + 2 * 25, 3);
    EXPECT_EQ(position(25), (P{-1, -2, -3})) << "part 3 has no matrix";
    // Part 3: a quarter turn about y (x' = z, z' = -x as row vectors) and a translation.
    matrix(0x80390200, {0, 0, -1, 0, 1, 0, 1, 0, 0}, {100, 200, 300});
    mem.write_u32(object_of(3) + 0x1C, 0x80390200);
    // The point (1, 2, 3) turns into (3, 2, -1), and the translation (100, 200, 300) makes it
    // (103, 202, 299).
    EXPECT_EQ(position(25), (P{103, 202, 299}));
    EXPECT_EQ(position(0x10019), (P{103, 202, 299}));
}

// ---- the model builder ----------------------------------------------------------------------

constexpr uint32_t setups = 0x801BCE60, descriptors = 0x801BD660, header = 0x801BD860, flag_bytes = 0x801BD960;
constexpr uint32_t empty_list = 0x8017BC50, track_bytes = 0x8017BC58, root_scale = 0x8018DFBC, rounding = 0x8018DFC0;
// The value of bank40_list is an offset stored as a bank entry, not an address.
constexpr uint32_t bank_base = 0x80400000, second_base = 0x80500000, bank40_list = 0x8044;
constexpr uint32_t high_values = 0x80381000;

class ModelBuilder : public ActorModel {
protected:
    void SetUp() override {
        ActorModel::SetUp();
        mem.write_u32(owner + 0x24, object_of(0));
        // Bank 7: resources 0x71 (first) and 0x72 (second); entries: 0 points, 1 floats, 2.. display lists.
        bank(7, 0x803A0000, 0x71, 0x72, {0x100, 0x800, 0x1000, 0x1100, 0x1200, 0x1300, 0x1400, 0x1500});
        bank(40, 0x803B0000, 0x41, 0x42, {0, 0, 0, 0, 0, 0, 0, bank40_list});
        mem.write_words(resources, {0x00710000, bank_base, 0x00720000, second_base, 0x00410000, 0x80600000, 0});
        for (uint32_t k = 1; k <= 32; ++k)  // the points: P_k = (k, 10 k, -k)
            mem.write_words(bank_base + 0x100 + 12 * (k - 1), {bits(float(k)), bits(10.0f * k), bits(-float(k))});
        for (uint32_t i = 0; i < 32; ++i) mem.write_f32(bank_base + 0x800 + 4 * i, 0.5f * i);
        for (uint32_t i = 0; i < 32; ++i) {
            // Every part hangs on the one before it, so a part's parent is its index minus 1; the
            // root's own entry is 0.
            mem.write_u16(parent_table + 2 * i, static_cast<uint16_t>(i == 0 ? 0 : i - 1));
            mem.write_u8(track_bytes + i, static_cast<uint8_t>(i + 10));
        }
        mem.write_f32(root_scale, 0.25f);
        mem.write_f64(rounding, 0.5);
        mem.write_bytes(game_state + 0xF32, {1, 2, 3, 4});
        // The default actor has four parts. A part word of -1 means no display list; another word
        // is the index of a bank entry, so 2 gives 0x1000 and 3 gives 0x1100.
        actor(7, 4, {0, -1, 2, 3});
        pose_ = std::make_unique<testbench::PatchedEntryFake>(s6::sample_part_pose_address, s6::sample_part_pose);
        pose_->on_call([](uint8_t* rdram, zephr_context* c) {
            const uint32_t track = static_cast<uint32_t>(c->r7);
            // The fifth argument lies at sp + 0x10, above the sixteen bytes the calling convention
            // keeps for the first four.
            const uint32_t out = zephr::load_u32(rdram, static_cast<uint32_t>(c->r29) + 0x10);
            for (uint32_t a = 0; a < 3; ++a) {
                // The values name their track and axis, so a test can tell which track was
                // sampled: track 2 gives 200, 201, 202 and the floats 2, 3, 4.
                zephr::store_u16(rdram, out + 2 * a, static_cast<uint16_t>(100 * track + a));
                zephr::store_f32(rdram, out + 8 + 4 * a, 2.0f + a);
            }
        });
        hierarchy_ = std::make_unique<testbench::PatchedEntryFake>(s6::create_object_hierarchy_address, s6::create_object_hierarchy);
        hierarchy_->on_call([](uint8_t* rdram, zephr_context* c) {
            // The objects of the tree's entries, in the task's list.
            const uint32_t task = static_cast<uint32_t>(c->r4), tree = static_cast<uint32_t>(c->r5);
            // The part count comes from the first halfword of the tree header, so a wrong header
            // would give a wrong object list.
            const uint32_t count = zephr::load_u16(rdram, tree);
            zephr::store_u32(rdram, task + 0x24, object_of(0));
            for (uint32_t i = 0; i < count; ++i) {
                zephr::store_u32(rdram, object_of(i) + 0x10, i + 1 < count ? object_of(i + 1) : 0);
                zephr::store_u32(rdram, object_of(i) + 0x2C, kind_of(i));
            }
            // Zero reports success; the builder finishes the parts after it.
            c->r2 = 0;
        });
    }
    // Lays out one bank: two pointers, then the resource numbers packed into one word (0x71 and
    // 0x72 become 0x00710072), then the entries.
    void bank(uint32_t number, uint32_t at, uint16_t first, uint16_t second, std::vector<uint32_t> entries) {
        mem.write_u32(bank_table + 4 * number, at);
        mem.write_words(at, {at + 0x100, at + 0x200});
        mem.write_words(at + 0x100, {uint32_t{first} << 16 | second});
        mem.write_words(at + 0x200, entries);
    }
    // The actor: type id, part count and its part table words.
    void actor(uint16_t type, uint16_t n, std::vector<int32_t> words) {
        mem.write_u16(record + 0x0E, type);
        mem.write_u16(record + 0x0C, n);
        mem.write_u32(record + 0x04, 0x803C0000);
        for (uint32_t i = 0; i < words.size(); ++i) mem.write_u32(0x803C0000 + 4 * i, static_cast<uint32_t>(words[i]));
        // Entry 0 of the bank is the point array and entry 1 the float table; a test puts 0xFFFF
        // in +0x14 for a model without floats.
        mem.write_u32(record + 0x10, 0);
        mem.write_u32(record + 0x14, 1);
        mem.write_words(record + 0x1C, {0x11, 0x22, 0x33});
    }
    uint32_t build(uint32_t values = 0, uint32_t halfword = 0x2345) {
        return testbench::call_guest(rdram(), &ctx, s11::build_actor_model_address, {owner, record, values, halfword}).v0_u32();
    }
    static uint32_t setup(uint32_t i) { return setups + 64 * i; }
    std::unique_ptr<testbench::PatchedEntryFake> pose_, hierarchy_;
};

TEST_F(ModelBuilder, TheSetUpRecordsDescriptorsAndTreeHeaderOfAFourPartModel) {
    mem.write_u8(flag_bytes + 2, 1);
    // Filled beforehand so that the zero expected below proves a write.
    mem.write_u32(record + 0x28, 0xFFFFFFFF);
    ASSERT_EQ(build(), 0u);
    EXPECT_EQ(mem.u32(record + 0x00), owner);
    EXPECT_EQ(mem.u32(record + 0x28), 0u);
    EXPECT_EQ(mem.u32(owner + 0x5C), record);
    // The root.
    EXPECT_EQ(mem.u32(setup(0) + 0x14), 0x10008u);
    EXPECT_EQ(mem.u32(setup(0) + 0x1C), empty_list);
    EXPECT_EQ(mem.u8(setup(0) + 0x3C), 255u);
    EXPECT_EQ(mem.f32(setup(0) + 0x00), 1.0f);
    EXPECT_EQ(mem.f32(setup(0) + 0x34), 1.0f);
    // Part 1 has no display list; part 2 is flagged; part 3 is plain.
    EXPECT_EQ(mem.u32(setup(1) + 0x14), 0x50008u);
    EXPECT_EQ(mem.u32(setup(1) + 0x1C), empty_list);
    EXPECT_EQ(mem.u16(setup(1) + 0x20), 0u);
    // The flag byte changes the kind of part 2 to 0x40013, while the plain part 3 gets 0x40015.
    EXPECT_EQ(mem.u32(setup(2) + 0x14), 0x40013u);
    EXPECT_EQ(mem.u16(setup(2) + 0x18), 0x71u);
    EXPECT_EQ(mem.u32(setup(2) + 0x1C), 0x1000u) << "entry 2 of the bank";
    EXPECT_EQ(mem.u16(setup(2) + 0x20), 0x72u);
    EXPECT_EQ(mem.u32(setup(3) + 0x14), 0x40015u);
    EXPECT_EQ(mem.u32(setup(3) + 0x1C), 0x1100u);
    // Offsets from the point array (element i - 1: P3 for part 3), poses by track, bytes.
    EXPECT_EQ(mem.f32(setup(3) + 0x00), 3.0f);
    EXPECT_EQ(mem.f32(setup(3) + 0x04), 30.0f);
    EXPECT_EQ(mem.u8(setup(3) + 0x3C), 2u);
    EXPECT_EQ(mem.u8(setup(3) + 0x3D), 12u) << "the byte table's 13 minus 1";
    // Part 3 was sampled from track 2, one less than its index, and the third pose float, 4.0,
    // ends up at +0x38.
    EXPECT_EQ(mem.u16(setup(3) + 0x0C), 200u);
    EXPECT_EQ(mem.f32(setup(3) + 0x38), 4.0f);
    EXPECT_EQ(mem.u32(setup(3) + 0x24), 0x11u);
    // The third word of the actor's values, 0x33, is replaced by 1.0, both in the set-up record
    // and in the actor record it came from.
    EXPECT_EQ(mem.f32(setup(3) + 0x2C), 1.0f) << "the rate set to 1.0";
    EXPECT_EQ(mem.f32(record + 0x24), 1.0f);
    // Descriptors and the header.
    EXPECT_EQ(mem.u32(descriptors + 16 * 3 + 4), 0x80000900u);
    EXPECT_EQ(mem.u16(descriptors + 16 * 3 + 8), 0x2345u);
    EXPECT_EQ(mem.u16(descriptors + 16 * 3 + 0xA), 6u);
    EXPECT_EQ(mem.u32(descriptors + 16 * 3 + 0xC), setup(3));
    // Tree entries are eight bytes: a parent halfword and a descriptor pointer. The root needs no
    // parent, so its halfword carries the part count.
    EXPECT_EQ(mem.u16(header), 4u) << "the count over entry 0's parent";
    EXPECT_EQ(mem.u16(header + 8 * 3), 2u);
    EXPECT_EQ(mem.u32(header + 8 * 3 + 4), descriptors + 16 * 3);
    EXPECT_EQ(mem.f32(record + 0x34), 10.0f) << "part 1's offset y";
}

TEST_F(ModelBuilder, ThePartsAreFinishedAndTheRootGetsItsScaleAndSizeBytes) {
    ASSERT_EQ(build(), 0u);
    EXPECT_EQ(mem.u32(kind_of(1) + 0x30) & 0x40000000, 0x40000000u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.f32(kind_of(i) + 0x70), 0.5f * i) << i;
    // The first four bytes are set to 255 and the other four are copied from the game state at
    // +0xF32.
    EXPECT_EQ(mem.bytes(kind_of(2) + 0x48, 8), (std::vector<uint8_t>{255, 255, 255, 255, 1, 2, 3, 4}));
    EXPECT_EQ(mem.u8(kind_of(1) + 0x48), 0u) << "a part without display list keeps its colours";
    EXPECT_EQ(mem.f32(kind_of(0) + 0x18), 0.25f);
    EXPECT_EQ(mem.f32(kind_of(0) + 0x20), 0.25f);
    // Dimensions from P_k = (k, 10k, -k): +0x68 = |P10| / 100; +0x50 = P1.y/100 + (-P32.y/100 + (P6.x + P3.x - P2.x)/100).
    const float p10 = std::sqrt(100.0f + 10000.0f + 100.0f) / 100.0f;
    EXPECT_FLOAT_EQ(mem.f32(record + 0x68), p10);
    EXPECT_FLOAT_EQ(mem.f32(record + 0x50), 0.1f + (-3.2f + 0.07f));
    EXPECT_FLOAT_EQ(mem.f32(record + 0x6C), 2.6f);
    // Adding 0.5 and cutting off the fraction rounds to the nearest whole: 1.01 gives 1, and 2.6
    // below gives 3.
    EXPECT_EQ(mem.u8(kind_of(0) + 0x4C), static_cast<uint8_t>(static_cast<int>(static_cast<double>(p10) + 0.5)));
    EXPECT_EQ(mem.u8(kind_of(0) + 0x4E), static_cast<uint8_t>(static_cast<int>(2.6 + 0.5))) << "the larger of +0x68 and +0x6C";
}

TEST_F(ModelBuilder, PartSixOfThePlayersTypesComesFromBank40AndNoFloatTableGivesZero) {
    // The low 12 bits of 0x1029 are 41. Part 6 has word 7, and entry 7 is taken from bank 40, but
    // the resource number is still the second one of the actor's own bank.
    actor(0x1029, 7, {-1, 2, 2, 2, 2, 2, 7});
    bank(41, 0x803A0000, 0x71, 0x72, {0x100, 0x800, 0x1000, 0x1100, 0x1200, 0x1300, 0x1400, 0x1500});
    mem.write_u32(record + 0x14, 0xFFFF);
    // Nonzero values beforehand show that a missing float table writes zeros and does not merely
    // skip the parts.
    for (uint32_t i = 0; i < 7; ++i) mem.write_f32(kind_of(i) + 0x70, 9.0f);
    ASSERT_EQ(build(), 0u);
    EXPECT_EQ(mem.u16(setup(6) + 0x18), 0x72u) << "the second resource";
    EXPECT_EQ(mem.u32(setup(6) + 0x1C), bank40_list);
    EXPECT_EQ(mem.u16(setup(5) + 0x18), 0x71u);
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(mem.f32(kind_of(i) + 0x70), 0.0f) << i;
}

TEST_F(ModelBuilder, PartsFrom19TakeTheSecondValuesAndASideIsPublished) {
    std::vector<int32_t> words(22, 2);
    // Twenty-two parts put the border inside the model: part 18 is the last with the record's
    // values, part 19 the first with the second set.
    actor(7, 22, words);
    mem.write_words(high_values, {0x44, 0x55, 0x66});
    // Side kind 1 publishes the task, its first object and the record at +0xEC, +0xF0 and +0x448,
    // and leaves the other side's task at +0xDC alone.
    mem.write_u8(record + 0x74, 1);
    ASSERT_EQ(build(high_values), 0u);
    EXPECT_EQ(mem.u32(setup(18) + 0x24), 0x11u);
    EXPECT_EQ(mem.u32(setup(19) + 0x24), 0x44u);
    EXPECT_EQ(mem.f32(high_values + 8), 1.0f);
    EXPECT_EQ(mem.u32(game_state + 0xEC), owner);
    EXPECT_EQ(mem.u32(game_state + 0xF0), object_of(0));
    EXPECT_EQ(mem.u32(game_state + 0x448), record);
    EXPECT_EQ(mem.u32(game_state + 0xDC), 0u);
}

// Each row holds the mode code, the fight byte at +0x3A0 and the expected word. Code 4 is the one
// tried with both bytes: 0x1000 with the byte set and 0 without.
TEST_F(ModelBuilder, TheModelModeWordFollowsTheModeCode) {
    for (const auto& [code, byte, word] : std::vector<std::tuple<uint16_t, uint8_t, uint16_t>>{
             {2, 0, 0x3000}, {5, 0, 0x1000}, {10, 0, 0x1000}, {11, 0, 0x1000}, {15, 0, 0x1000}, {4, 1, 0x1000}, {4, 0, 0}}) {
        mem.write_u16(game_state + 0x2C, code);
        mem.write_u8(game_state + 0x3A0, byte);
        build();
        EXPECT_EQ(mem.u16(record + 0x18), word) << code;
    }
}

TEST_F(ModelBuilder, AFailedCreationAnswersOneAndAPartCountAbove32BuildsNothing) {
    // Replaces the callback from SetUp, so no objects are linked and the builder sees a failure.
    hierarchy_->on_call([](uint8_t*, zephr_context* c) { c->r2 = 1; });
    EXPECT_EQ(build(), 1u);
    EXPECT_EQ(mem.f32(kind_of(0) + 0x18), 0.0f) << "nothing finished";
    mem.write_u16(record + 0x0C, 33);
    // The limit of 32 is checked before anything is written: the comparison allows no changed
    // range, and the refused build answers 1 like a failed one.
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(build(), 1u);
    EXPECT_EQ(before.describe_unexpected({}, sp()), "");
}

TEST_F(ModelBuilder, ThePartFlagsAndTheDefaultBuild) {
    testbench::call_guest(rdram(), &ctx, s11::set_all_part_flags_address);
    EXPECT_EQ(mem.bytes(flag_bytes, 32), std::vector<uint8_t>(32, 1));
    // Only the low byte of the argument selects the part: 0x103 clears flag 3, and 0x205 below
    // sets flag 5.
    testbench::call_guest(rdram(), &ctx, s11::clear_part_flag_address, {0x103u});
    EXPECT_EQ(mem.u8(flag_bytes + 3), 0u);
    testbench::call_guest(rdram(), &ctx, s11::clear_part_flags_address);
    EXPECT_EQ(mem.bytes(flag_bytes, 32), std::vector<uint8_t>(32, 0));
    testbench::call_guest(rdram(), &ctx, s11::set_part_flag_address, {0x205u});
    EXPECT_EQ(mem.u8(flag_bytes + 5), 1u);
    // The default form takes no halfword argument and puts 0x1000 in the descriptors in its place.
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::build_actor_model_default_address, {owner, record, 0u}).v0_u32(), 0u);
    EXPECT_EQ(mem.u16(descriptors + 8), 0x1000u);
}

}  // namespace
