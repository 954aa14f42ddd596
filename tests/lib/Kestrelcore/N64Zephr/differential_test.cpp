// Each differential program runs as live code and as its compiled C text from
// the same registers and guest window; the registers and the window must agree.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>

#include "differential_programs.h"
#include "generator_driver.h"
#include "mips32_oracle.h"

using c_text_entry = void (*)(uint8_t* rdram, zephr_context* ctx);
// One compiled entry per program, in the same order as the program table; the test compares the
// counts before it indexes this array.
extern const c_text_entry c_text_programs[];
extern const size_t c_text_program_count;
// A const array at namespace scope would be local to this file; extern gives it external linkage.
// The address equals the code base of the programs.
extern const uint32_t c_text_section_addresses[] = {0x80001000};

namespace n64zephr_test {
namespace {

// Takes the parameter through WithParamInterface because GeneratorTest already brings the gtest
// base class, and TestWithParam would add a second one.
class DifferentialTest : public GeneratorTest, public testing::WithParamInterface<size_t> {
protected:
    // Placed in ra, so the final jr lands here, and given to the oracle as its stop address. It
    // lies below the programs' first word.
    static constexpr uint32_t stop_address = 0x80000F00;
    // The same seed gives the same registers, floats and window. Each run changes them, so this
    // must be called again before the next run that is to be compared.
    void seed_state(unsigned seed) {
        std::mt19937 random(seed);
        ctx = zephr_context{};
        // Values are sign-extended from 32 bits, the form that 32-bit operations expect in 64-bit
        // registers: 0x80000000 becomes 0xFFFFFFFF80000000. Register 0 keeps its zero.
        for (int r = 1; r < 32; ++r) set_gpr(r, static_cast<uint64_t>(static_cast<int32_t>(random())));
        set_gpr(16, 0xFFFFFFFF00000000ull | differential_window);  // s0
        set_gpr(25, 0);                                              // t9
        set_gpr(31, 0xFFFFFFFF00000000ull | stop_address);           // ra
        for (uint32_t a = 0; a < differential_window_size; a += 4) mem.write_u32(differential_window + a, random());
        // Finite singles of either sign in the low words, anything above them.
        std::uniform_real_distribution<float> magnitude(0.5f, 2.0f);
        // The random upper half makes a stray or missing write to it visible in the 64-bit
        // comparison.
        for (int r = 0; r < 32; ++r) {
            const float value = (random() & 1) != 0 ? -magnitude(random) : magnitude(random);
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            f(r).u64 = (uint64_t{static_cast<uint32_t>(random())} << 32) | bits;
        }
    }
    Mips32Oracle oracle;
    std::vector<uint64_t> registers() const {
        std::vector<uint64_t> r;
        for (int i = 0; i < 32; ++i) r.push_back(gpr(i));
        return r;
    }
    // Raw bits rather than float values, so NaNs compare equal to themselves and 0 differs from
    // -0.
    std::vector<uint64_t> float_slots() {
        std::vector<uint64_t> r;
        for (int i = 0; i < 32; ++i) r.push_back(f(i).u64);
        return r;
    }
};

TEST_P(DifferentialTest, LiveCodeAndCTextAgree) {
    ASSERT_EQ(c_text_program_count, differential_program_count());
    const size_t program = GetParam();
    build_differential_program(program, context);
    LiveGenerator generator(context.functions.size(), inputs);
    for (size_t f = 0; f < context.functions.size(); ++f) {
        std::ostringstream scratch;
        ASSERT_TRUE(generator.translate_function_live(context, f, scratch, {}, false));
    }
    output = generator.finish();
    ASSERT_TRUE(output.good);

    for (unsigned seed = 1; seed <= 8; ++seed) {
        // The factor 977 is larger than the number of programs, so no two pairs of seed and
        // program start from the same state.
        seed_state(seed * 977 + static_cast<unsigned>(program));
        run(0);
        // Copied out now, because the next seeding overwrites the state of the live run.
        const std::vector<uint64_t> live_registers = registers();
        const std::vector<uint64_t> live_floats = float_slots();
        const std::vector<uint8_t> live_memory = mem.bytes(differential_window, differential_window_size);

        seed_state(seed * 977 + static_cast<unsigned>(program));
        c_text_programs[program](rdram(), &ctx);
        EXPECT_EQ(registers(), live_registers) << differential_program_name(program) << " seed " << seed;
        EXPECT_EQ(float_slots(), live_floats) << differential_program_name(program) << " seed " << seed;
        EXPECT_EQ(mem.bytes(differential_window, differential_window_size), live_memory)
            << differential_program_name(program) << " seed " << seed;

        if (!differential_program_is_32_bit(program)) continue;
        // The same start under the MIPS32 oracle, as 32-bit values.
        seed_state(seed * 977 + static_cast<unsigned>(program));
        uint32_t regs[32] = {};
        for (int r = 1; r < 32; ++r) regs[r] = static_cast<uint32_t>(gpr(r));
        std::vector<uint8_t> window = mem.bytes(differential_window, differential_window_size);
        // The oracle works on a window of its own size; the added bytes are zero and are cut off
        // again before the comparison.
        window.resize(Mips32Oracle::window_size);
        ASSERT_TRUE(oracle.run_program(context.rom, stop_address, regs, window)) << differential_program_name(program);
        window.resize(differential_window_size);
        // The oracle's 32-bit results are sign-extended to match: 0xFFFFFFFE must appear as
        // 0xFFFFFFFFFFFFFFFE in the live registers.
        for (int r = 1; r < 32; ++r)
            EXPECT_EQ(live_registers[r], static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(regs[r]))))
                << differential_program_name(program) << " seed " << seed << " register " << r;
        EXPECT_EQ(window, live_memory) << differential_program_name(program) << " seed " << seed;
    }
}

// The count is needed during static initialisation, before main; that works across files because
// the program table is constexpr.
INSTANTIATE_TEST_SUITE_P(Programs, DifferentialTest, testing::Range<size_t>(0, differential_program_count()),
                         [](const testing::TestParamInfo<size_t>& param_info) {
                             return differential_program_name(param_info.param);
                         });

}  // namespace
}  // namespace n64zephr_test
