// The BPS applier over patches built action by action by the test bench's
// own builder, with their checksums.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/bps_builder.h"
#include "zephr/bps_patch.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testbench::BpsBuilder;
using zephr::mods::apply_bps_patch;

const Bytes source = {'s', 'o', 'u', 'r', 'c', 'e', '!', '?'};

// Returns the applier's code: 0 for success, 1 for a bad patch, 2 for a source of the wrong
// length.
int run_patch(const Bytes& patch, Bytes& target, const Bytes& from = source) { return apply_bps_patch(from, patch, target); }

TEST(BpsPatch, AllFourActionsBuildTheTarget) {
    const Bytes expected = {'s', 'o', 'u', 'X', 'Y', 'c', 'e', 'X', 'Y', 'c', 'e', 'o', 'u'};
    const Bytes patch = BpsBuilder(source, expected.size())
                            .metadata("<meta/>")
                            .source_read(3)        // s o u
                            .target_read({'X', 'Y'})
                            .source_copy(4, 2)     // c e
                            .target_copy(3, 4)     // X Y c e, from the output itself
                            .source_copy(-5, 2)    // o u
                            .build(expected);
    // The old content must be replaced, not appended to.
    Bytes target = {0xEE};
    ASSERT_EQ(run_patch(patch, target), 0);
    EXPECT_EQ(target, expected);
}

TEST(BpsPatch, ATargetCopyRepeatsAPattern) {
    const Bytes expected = {'a', 'b', 'a', 'b', 'a', 'b'};
    // The copy starts at output offset 0 and is 4 long while just 2 bytes exist, so it reads bytes
    // that it wrote itself. That needs a forward copy byte by byte; a block copy would read output
    // that is not there yet.
    const Bytes patch = BpsBuilder(source, 6).target_read({'a', 'b'}).target_copy(0, 4).build(expected);
    Bytes target;
    ASSERT_EQ(run_patch(patch, target), 0);
    EXPECT_EQ(target, expected);
}

TEST(BpsPatch, APatchWithoutActionsGivesAnEmptyOutput) {
    const Bytes patch = BpsBuilder(source, 0).build({});
    Bytes target = {1, 2, 3};
    ASSERT_EQ(run_patch(patch, target), 0);
    EXPECT_TRUE(target.empty());
}

TEST(BpsPatch, AWrongSourceLengthIsTwoEvenWithDamagedActions) {
    const Bytes other = {1, 2, 3};
    // The patch expects a 3-byte source but is applied to the 8-byte one. Result 2 shows that the
    // length is compared before the broken actions are read.
    Bytes patch = BpsBuilder(other, 3).raw({0x00, 0x00}).build(other);
    Bytes target = {9};
    EXPECT_EQ(run_patch(patch, target), 2);
    EXPECT_EQ(target, Bytes{9});
}

struct BadPatch {
    // Becomes part of the test name, so it must be unique and hold just letters, digits and
    // underscores.
    const char* name;
    Bytes patch;
};

class BpsBadPatch : public testing::TestWithParam<BadPatch> {};

TEST_P(BpsBadPatch, IsOneAndLeavesTheTarget) {
    Bytes target = {7, 7};
    EXPECT_EQ(run_patch(GetParam().patch, target), 1);
    // A failed patch must not leave partial output behind.
    EXPECT_EQ(target, (Bytes{7, 7}));
}

// Takes the patch by value, so the shared good patch stays intact for the other cases.
Bytes with_byte(Bytes patch, std::size_t at, uint8_t value) {
    patch.at(at) = value;
    return patch;
}
Bytes minus_last(Bytes patch) {
    patch.pop_back();
    return patch;
}
Bytes two(const Bytes& bytes) { return bytes; }

const Bytes ab = {'a', 'b'};
// Built from source and ab during static initialisation, which follows the order of definition in
// a file, so both must stay above it.
const Bytes good = BpsBuilder(source, 2).target_read(ab).build(ab);

// In target_read_past_patch, 0x80 | 0x7D is a complete one-byte number, 125: the low two bits, 1,
// select a target read and 125 / 4 + 1 gives a length of 32, far more than the bytes left. Its
// target size of 200 keeps the output limit from being the cause. Three 4-byte checksums close a
// patch, so size - 12 is the first byte of the source checksum and size - 1 the last byte of the
// patch checksum.
INSTANTIATE_TEST_SUITE_P(
    Cases, BpsBadPatch,
    testing::Values(
        BadPatch{"version_2", with_byte(good, 3, '2')}, BadPatch{"three_bytes", Bytes{'B', 'P', 'S'}},
        BadPatch{"source_copy_below_0", BpsBuilder(source, 2).source_copy(-1, 2).build(ab)},
        BadPatch{"source_copy_past_end", BpsBuilder(source, 4).source_copy(6, 4).build(ab)},
        BadPatch{"source_read_past_end", BpsBuilder(source, 9).source_read(9).build(ab)},
        BadPatch{"target_copy_at_output_end", BpsBuilder(source, 4).target_read(ab).target_copy(2, 2).build(ab)},
        BadPatch{"target_read_past_patch", BpsBuilder(source, 200).raw({0x80 | 0x7D, 0x01}).build(ab)},
        BadPatch{"one_byte_too_many", BpsBuilder(source, 2).target_read(ab).raw({0x00}).build(ab)},
        BadPatch{"one_byte_too_few", minus_last(good)},
        BadPatch{"number_cut_at_the_end", BpsBuilder(source, 2).raw({0x01}).build(ab)},
        BadPatch{"target_checksum_wrong", BpsBuilder(source, 2).target_read(ab).target_crc(0x12345678).build(ab)},
        BadPatch{"patch_checksum_wrong", with_byte(good, good.size() - 1, static_cast<uint8_t>(good.back() ^ 1))},
        BadPatch{"source_checksum_wrong", with_byte(good, good.size() - 12, static_cast<uint8_t>(good[good.size() - 12] ^ 1))},
        BadPatch{"output_beyond_target_size", BpsBuilder(source, 1).target_read(ab).build(ab)},
        BadPatch{"huge_target_size", BpsBuilder(source, uint64_t{1} << 40).target_read(ab).build(ab)},
        BadPatch{"metadata_past_patch", two([] {
                     Bytes p = {'B', 'P', 'S', '1'};
                     // The source size of 8 matches the real source, so the result is 1 and not 2.
                     // The metadata length of 1000 then points far past the end.
                     BpsBuilder::put_number(p, 8);
                     BpsBuilder::put_number(p, 2);
                     BpsBuilder::put_number(p, 1000);
                     return p;
                 }())}),
    [](const testing::TestParamInfo<BadPatch>& param_info) { return std::string(param_info.param.name); });

}  // namespace
