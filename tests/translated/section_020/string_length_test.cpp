// string_length: the bytes before the first zero byte, whatever follows it.
#include <ostream>
#include <string>

#include "command_task_fixture.h"

namespace {

using namespace fight_test;

// Writes strings into guest memory, has the routine at `string_length` measure them, and checks
// both the count and that memory is unchanged.
constexpr uint32_t string_length = 0x8023A1D4, text = 0x80309800;

struct LengthCase { std::string text; uint32_t length; };
std::ostream& operator<<(std::ostream& os, const LengthCase& c) { return os << '"' << c.text << '"'; }
class StringLength : public CommandTaskTest, public testing::WithParamInterface<LengthCase> {};
TEST_P(StringLength, BytesBeforeTheFirstZero) {
    const LengthCase c = GetParam();
    mem.write_string(text, c.text.c_str());
    // Puts more text straight after the terminator: for "Tq" the zero is at +2 and 'x' at +3, so a
    // scan that ran past the zero would return more than 2.
    mem.write_bytes(text + static_cast<uint32_t>(c.text.size()) + 1, {'x', 'y', 0});
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(string_length, {text}).v0_u32(), c.length);
    EXPECT_EQ(changes(before, {}), "");
}
INSTANTIATE_TEST_SUITE_P(Cases, StringLength, testing::Values(
    LengthCase{"", 0}, LengthCase{"Tq", 2}, LengthCase{"Kp0Kp0Kp0Z", 10}));

}  // namespace
