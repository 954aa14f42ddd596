// The list links and the filter header.
#include <gtest/gtest.h>

#include <string>

#include "synth_fixture.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"

namespace {

using namespace synth_test;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;
using testbench::call_guest;

// The elements sit 16 bytes apart while a link takes 8, so a write past one element's two words
// lands in a gap and not in its neighbour.
constexpr uint32_t a = 0x80100400;
constexpr uint32_t b = 0x80100410;
constexpr uint32_t c = 0x80100420;
constexpr uint32_t x = 0x80100430;

class Links : public SynthTest {
protected:
    // a <-> b <-> c, with x outside.
    void SetUp() override {
        SynthTest::SetUp();
        mem.write_words(a, {b, 0});
        mem.write_words(b, {c, a});
        mem.write_words(c, {0, b});
        // The outsider starts with two values that are no element's address, so a link word that
        // alLink left unwritten would show up in expect_links.
        mem.write_words(x, {0x11111111, 0x22222222});
    }
    void expect_links(uint32_t element, uint32_t next, uint32_t prev) {
        SCOPED_TRACE(element);
        EXPECT_EQ(mem.u32(element + al_link::next), next);
        EXPECT_EQ(mem.u32(element + al_link::prev), prev);
    }
};

// The new element comes first in the call and the element it follows second. Four words change:
// both of x, the next of a and the prev of b.
TEST_F(Links, LinkInsertsAfterTheGivenElement) {
    call_guest(rdram(), &ctx, s6::alLink_address, {x, a});
    expect_links(a, x, 0);
    expect_links(x, b, a);
    expect_links(b, c, x);
}

TEST_F(Links, LinkAfterTheLastElementLeavesNextEmpty) {
    // With no element after c there is no prev to update, so the snapshot allows only the two
    // words of x and the next of c. A store through the null next would be reported.
    testbench::MemorySnapshot before(rdram());
    call_guest(rdram(), &ctx, s6::alLink_address, {x, c});
    EXPECT_EQ(before.describe_unexpected({{x, 8}, {c + al_link::next, 4}}, initial_sp), "");
    expect_links(c, x, b);
    expect_links(x, 0, c);
}

// The last four fields are the inner links of the whole list after the call, including the words
// of the removed element, which stay as they were. Removing b gives a.next = c and c.prev = a,
// while b still holds c and a.
struct UnlinkCase {
    const char* name;
    uint32_t element;
    uint32_t a_next, b_next, b_prev, c_prev;
};

class Unlink : public Links, public ::testing::WithParamInterface<UnlinkCase> {};

TEST_P(Unlink, JoinsTheNeighboursAndKeepsItsOwnLinks) {
    const UnlinkCase& u = GetParam();
    // The element's own links are read before the call, because the expectation is that they
    // survive it.
    const uint32_t own_next = mem.u32(u.element + al_link::next);
    const uint32_t own_prev = mem.u32(u.element + al_link::prev);
    call_guest(rdram(), &ctx, s6::alUnlink_address, {u.element});
    EXPECT_EQ(mem.u32(a + al_link::next), u.a_next);
    EXPECT_EQ(mem.u32(b + al_link::next), u.b_next);
    EXPECT_EQ(mem.u32(b + al_link::prev), u.b_prev);
    EXPECT_EQ(mem.u32(c + al_link::prev), u.c_prev);
    expect_links(u.element, own_next, own_prev);
}

INSTANTIATE_TEST_SUITE_P(Positions, Unlink,
                         ::testing::Values(UnlinkCase{"Middle", b, c, c, a, a}, UnlinkCase{"First", a, b, c, 0, b},
                                           UnlinkCase{"Last", c, b, 0, a, b}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Links, UnlinkOfALoneElementChangesNothing) {
    mem.write_words(x, {0, 0});
    testbench::MemorySnapshot before(rdram());
    call_guest(rdram(), &ctx, s6::alUnlink_address, {x});
    EXPECT_EQ(before.describe_unexpected({}, initial_sp), "");
}

TEST_F(SynthTest, FilterNewWritesTheWholeHeaderAndNothingElse) {
    constexpr uint32_t f = 0x80100500;
    // The record is filled with a non-zero pattern first, so the zeros expected in source, inp and
    // outp must have been written by the call.
    for (uint32_t o = 0; o < 0x20; o += 4) mem.write_u32(f + o, 0xA5A5A5A5);
    testbench::MemorySnapshot before(rdram());
    call_guest(rdram(), &ctx, s6::alFilterNew_address, {f, 0x80401000u, 0x80402000u, 5});
    EXPECT_EQ(before.describe_unexpected({{f, al_filter::size}}, initial_sp), "");
    EXPECT_EQ(mem.u32(f + al_filter::source), 0u);
    EXPECT_EQ(mem.u32(f + al_filter::handler), 0x80401000u);
    EXPECT_EQ(mem.u32(f + al_filter::set_param), 0x80402000u);
    EXPECT_EQ(mem.u16(f + al_filter::inp), 0u);
    EXPECT_EQ(mem.u16(f + al_filter::outp), 0u);
    EXPECT_EQ(mem.s32(f + al_filter::type), 5);
}

}  // namespace
