// Every record of the four operation tables, run through the generator and
// checked against the operation model's own definition of the row: integer
// rows with 64-bit operands, memory rows over a window of guest memory with
// the byte lanes of the rdram convention, float rows against host IEEE
// arithmetic. The oracle test checks the 32-bit rows against libunicorn too.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "generator_driver.h"
#include "operation_rows.h"

namespace n64zephr_test {
namespace {

// The numbers are distinct, so operands, result and marker do not overlap within one generated
// function.
constexpr int rs_reg = 8, rt_reg = 9, rd_reg = 10, marker_reg = 11;
// The base lies in the upper half of the 32-bit address space, so a register that holds it needs
// the sign-extended form, 0xFFFFFFFF80100000.
constexpr uint32_t window = 0x80100000;

// Drops the upper half of v and copies bit 31 through it, the form in which a 64-bit MIPS register
// holds a 32-bit result: 0x80000000 becomes 0xFFFFFFFF80000000.
uint64_t s32(uint64_t v) { return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(v))); }
uint64_t sign_extended(uint32_t guest) { return s32(guest); }

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "add.s" has to
// become "add_s".
std::string test_name(const char* name) {
    std::string text = name;
    for (char& c : text) if (c == '.') c = '_';
    return text;
}

// A search from position 0 backwards can match only at index 0, which makes rfind a prefix test
// without scanning the rest of the text.
bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The integer rows as the operation model defines them.
uint64_t integer_model(const std::string& n, uint64_t rs, uint64_t rt, uint16_t imm, int sa) {
    // The arithmetic and set-on-less-than immediates use this sign-extended form, so 0x8000 counts
    // as -32768. andi, ori and xori below take the raw imm, which widens with zeros.
    const uint64_t simm = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(imm)));
    // The 32-bit rows work on unsigned halves, where overflow wraps. The same line can therefore
    // serve a trapping name and its non-trapping twin.
    const uint32_t rs32 = static_cast<uint32_t>(rs), rt32 = static_cast<uint32_t>(rt);
    if (n == "add" || n == "addu") return s32(rs32 + rt32);
    // negu needs no case of its own as long as the caller passes rs as 0, which turns the
    // subtraction into 0 - rt.
    if (n == "sub" || n == "subu" || n == "negu") return s32(rs32 - rt32);
    if (n == "dadd" || n == "daddu") return rs + rt;
    if (n == "dsub" || n == "dsubu") return rs - rt;
    if (n == "addi" || n == "addiu") return s32(rs32 + static_cast<uint32_t>(simm));
    if (n == "daddi" || n == "daddiu") return rs + simm;
    if (n == "and") return rs & rt;
    if (n == "or") return rs | rt;
    if (n == "nor") return ~(rs | rt);
    if (n == "xor") return rs ^ rt;
    if (n == "andi") return rs & imm;
    if (n == "ori") return rs | imm;
    if (n == "xori") return rs ^ imm;
    // The count is masked because the row uses just five bits of rs, and a C++ shift by 32 or more
    // would be undefined for a 32-bit operand.
    if (n == "sllv") return s32(rt32 << (rs & 31));
    if (n == "dsllv") return rt << (rs & 63);
    if (n == "srlv") return s32(rt32 >> (rs & 31));
    if (n == "dsrlv") return rt >> (rs & 63);
    // The whole 64-bit rt is shifted before the result is cut to a word, so bits of the upper half
    // move into the lower one. With rt = 0x180000000 and a count of 4 the result is 0x18000000,
    // whereas shifting only the low word would give 0xF8000000. sra below works the same way.
    if (n == "srav") return s32(static_cast<uint64_t>(static_cast<int64_t>(rt) >> (rs & 31)));
    if (n == "dsrav") return static_cast<uint64_t>(static_cast<int64_t>(rt) >> (rs & 63));
    if (n == "sll") return s32(rt32 << sa);
    if (n == "dsll") return rt << sa;
    // With sa in 0 to 31 the count lies in 32 to 63, so it stays below the operand width. The
    // other rows ending in 32 rely on the same range.
    if (n == "dsll32") return rt << (sa + 32);
    if (n == "srl") return s32(rt32 >> sa);
    if (n == "dsrl") return rt >> sa;
    if (n == "dsrl32") return rt >> (sa + 32);
    if (n == "sra") return s32(static_cast<uint64_t>(static_cast<int64_t>(rt) >> sa));
    if (n == "dsra") return static_cast<uint64_t>(static_cast<int64_t>(rt) >> sa);
    if (n == "dsra32") return static_cast<uint64_t>(static_cast<int64_t>(rt) >> (sa + 32));
    if (n == "slt") return static_cast<int64_t>(rs) < static_cast<int64_t>(rt);
    if (n == "sltu") return rs < rt;
    if (n == "slti") return static_cast<int64_t>(rs) < static_cast<int64_t>(simm);
    // The immediate is sign-extended first and then compared as unsigned: 0xFFFF becomes the
    // largest 64-bit value, and the row yields 1 for every rs except that value itself.
    if (n == "sltiu") return rs < simm;
    // ADD_FAILURE records the failure but does not leave the function, so a value still has to be
    // returned.
    ADD_FAILURE() << "no model for " << n;
    return 0;
}

// Big-endian bytes of guest memory, merged into `old` the way the left and
// right loads merge (size 4 or 8).
uint64_t unaligned_load_model(const testbench::GuestMemory& mem, bool left, int size, uint32_t address, uint64_t old) {
    // The mask needs size to be a power of two. For size 4 and address 0x80100083, k is 3 and
    // aligned is 0x80100080.
    const uint32_t k = address & (size - 1), aligned = address - k;
    // A word merge works on the low half alone; the return statements decide what the upper half
    // becomes.
    uint64_t value = size == 4 ? (old & 0xFFFFFFFFu) : old;
    // Position 0 is the most significant byte of the unit. For size 4, position 1 has a shift of
    // 16 and replaces bits 23 to 16, leaving the other bytes as they were.
    auto set_byte = [&](int from_msb, uint8_t b) {
        const int shift = (size - 1 - from_msb) * 8;
        value = (value & ~(uint64_t(0xFF) << shift)) | (uint64_t(b) << shift);
    };
    if (left) {
        // Bytes from the address to the end of its aligned unit fill the register from the top.
        // For size 4 and k = 1, three bytes go to bits 31 to 8 and the lowest byte of old
        // survives.
        for (uint32_t i = 0; i < size - k; ++i) set_byte(static_cast<int>(i), mem.u8(address + i));
    } else {
        // Bytes from the start of the aligned unit up to and including the address fill the
        // register from the bottom. For size 4 and k = 1, two bytes go to positions 2 and 3, which
        // are bits 15 to 0.
        for (uint32_t j = 0; j <= k; ++j) set_byte(static_cast<int>(size - 1 - k + j), mem.u8(aligned + j));
    }
    if (size == 8) return value;
    // lwl always fills bit 31 and sign-extends; lwr does so when it loads the
    // whole word, and otherwise keeps the upper half of the register.
    if (left || k == 3) return s32(value);
    return (old & 0xFFFFFFFF00000000ull) | (value & 0xFFFFFFFFu);
}

// Mirrors the load model: the same byte positions, copied from the register to memory. The vector
// is a copy of guest memory that starts at base, so guest addresses turn into indexes by
// subtracting it; bytes outside the stored part keep their old contents.
void unaligned_store_model(std::vector<uint8_t>& bytes, uint32_t base, bool left, int size, uint32_t address,
                           uint64_t value) {
    const uint32_t k = address & (size - 1), aligned = address - k;
    // Positions count down from the top of the stored unit, not of the register: for size 4,
    // position 0 is bits 31 to 24 of value and the upper half is never read.
    auto byte_of = [&](int from_msb) { return uint8_t(value >> ((size - 1 - from_msb) * 8)); };
    if (left) {
        // For size 4 and k = 1 this writes the top three bytes of the word at the address and the
        // two after it, and leaves the byte at the aligned start alone.
        for (uint32_t i = 0; i < size - k; ++i) bytes[address + i - base] = byte_of(static_cast<int>(i));
    } else {
        for (uint32_t j = 0; j <= k; ++j) bytes[aligned + j - base] = byte_of(static_cast<int>(size - 1 - k + j));
    }
}

// Base of the row fixtures, holding the random source and the memory setup that the load and store
// tests share.
class RowTest : public GeneratorTest {
protected:
    // GoogleTest constructs a new fixture for each test, so the sequence restarts at this seed and
    // a failing row gives the same operands when it is run alone.
    std::mt19937_64 random{12345};
    uint64_t any64() { return random(); }
    uint64_t any_word() { return s32(random()); }
    void fill_window() {
        std::vector<uint8_t> bytes(0x100);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        mem.write_bytes(window, bytes);
    }
    // A fresh window, base register rs at its middle, a random offset (aligned
    // to the access unless unaligned), and one random value in both rt and
    // float register 4 (the row's ft).
    struct MemoryCase {
        uint32_t address;
        InstructionFields fields;
        uint64_t register_value;
    };
    MemoryCase memory_case(int size, bool unaligned) {
        fill_window();
        // The offset lies in -32 to 31 around a base 0x80 into the window, so even an eight-byte
        // unit stays well inside the 0x100 bytes that were filled.
        int16_t offset = static_cast<int16_t>(static_cast<int>(random() % 64) - 32);
        // Clearing the low bits rounds towards the lower address, also for negative offsets: with
        // size 4, -29 becomes -32. The base is itself a multiple of 8, so an aligned offset gives
        // an aligned address.
        if (!unaligned) offset = static_cast<int16_t>(offset & ~(size - 1));
        const uint32_t base = window + 0x80;
        MemoryCase c{base + static_cast<uint32_t>(offset), fields(0, rs_reg, rt_reg, 0, static_cast<uint16_t>(offset)),
                     any64()};
        c.fields.ft = 4;
        set_gpr(rs_reg, sign_extended(base));
        // This is the value to store for a store row. For a load it is the old content of the
        // destination, which the merging loads partly keep.
        set_gpr(rt_reg, c.register_value);
        f(4).u64 = c.register_value;
        return c;
    }
    // Emits an ori of register 0 with 1 into marker_reg. Placed inside a branch block, it shows
    // whether the block ran: a test clears the register first and then expects 1 or 0.
    void emit_marker(LiveGenerator& g) {
        g.emit_binary_operation(binary_row("ori").entry, fields(0, 0, marker_reg, 0, 1));
    }
};

// ---- binary rows --------------------------------------------------------------

class BinaryRowTest : public RowTest, public ::testing::WithParamInterface<BinaryRow> {};

// Picks a check by the kind of operation: integer, load, float arithmetic or float comparison. A
// row that fits none of them fails, so a new kind cannot pass unnoticed.
TEST_P(BinaryRowTest, ComputesTheRow) {
    const BinaryRow& row = GetParam();
    const std::string n = row.name;
    const BinaryOp op = row.entry.op;
    // These range tests, and those for the loads and float rows below, depend on the order in
    // which BinaryOp declares its values. Reordering the enumeration can send a row to the wrong
    // check.
    if (op <= BinaryOp::DwordSub || (op >= BinaryOp::BitAnd && op <= BinaryOp::CmpGe)) {
        for (int variant = 0; variant < 6; ++variant) {
            // The first two variants pin the edges: an immediate of all ones and one with just the
            // sign bit set, with shift amounts of 0 and 31. The remaining variants are random.
            const uint16_t imm = variant == 0 ? 0xFFFF : variant == 1 ? 0x8000 : static_cast<uint16_t>(random());
            const int sa = variant == 0 ? 0 : variant == 1 ? 31 : static_cast<int>(random() % 32);
            const int rs = n == "negu" ? 0 : rs_reg;
            // The immediate and the shift amount are part of the instruction, so each variant
            // needs newly generated code; the operand pairs below reuse it through the registers.
            ASSERT_TRUE(build_one([&](LiveGenerator& g) { g.emit_binary_operation(row.entry, fields(rd_reg, rs, rt_reg, sa, imm)); }));
            for (int i = 0; i < 8; ++i) {
                // Even passes use full 64-bit operands, which shows whether a row handles the
                // upper half correctly; odd passes use sign-extended words.
                const bool wide = i % 2 == 0;
                const uint64_t a = rs == 0 ? 0 : (wide ? any64() : any_word());
                // Pass 3 makes both operands equal, a case the comparison rows need and random
                // values would practically never produce.
                const uint64_t b = i == 3 ? a : (wide ? any64() : any_word());
                // Both inputs are set again on each pass, because an immediate row writes its
                // result over rt_reg.
                set_gpr(rs_reg, a);
                set_gpr(rt_reg, b);
                const int out = row.entry.output == OperandKind::GprRd ? rd_reg : rt_reg;
                run();
                EXPECT_EQ(gpr(out), integer_model(n, a, b, imm, sa))
                    << n << " rs=" << std::hex << a << " rt=" << b << " imm=" << imm << " sa=" << std::dec << sa;
            }
        }
    } else if (op >= BinaryOp::LoadDword && op <= BinaryOp::LoadWordRight) {
        // The sizes fall through to 4, which covers the word loads, including the left and right
        // forms.
        const int size = op == BinaryOp::LoadDword || op == BinaryOp::LoadDwordLeft || op == BinaryOp::LoadDwordRight ? 8
                         : op == BinaryOp::LoadHalf || op == BinaryOp::LoadHalfUnsigned                             ? 2
                         : op == BinaryOp::LoadByte || op == BinaryOp::LoadByteUnsigned                             ? 1
                                                                                                                     : 4;
        // Within this branch the left and right loads must be the last values of the range for
        // this comparison to pick out exactly those.
        const bool unaligned = op >= BinaryOp::LoadDwordLeft;
        // The name decides here because the LoadWord operation is used with either kind of
        // destination.
        const bool float_out = n == "lwc1" || n == "ldc1";
        for (int i = 0; i < 16; ++i) {
            // The case comes before the build, since its random offset is encoded in the fields of
            // the instruction.
            const MemoryCase c = memory_case(size, unaligned);
            const uint32_t address = c.address;
            ASSERT_TRUE(build_one([&](LiveGenerator& g) { g.emit_binary_operation(row.entry, c.fields); }));
            const uint64_t old = c.register_value;
            uint64_t expected = 0;
            if (unaligned) {
                expected = unaligned_load_model(mem, op == BinaryOp::LoadDwordLeft || op == BinaryOp::LoadWordLeft, size,
                                                address, old);
            } else if (size == 8) {
                // Guest memory is big-endian, so the word at the lower address forms the upper
                // half.
                expected = (uint64_t(mem.u32(address)) << 32) | mem.u32(address + 4);
            } else if (op == BinaryOp::LoadWord) {
                // A word loaded into a float register replaces only its low half, while one loaded
                // into an integer register is sign-extended over all 64 bits.
                expected = float_out ? ((old & 0xFFFFFFFF00000000ull) | mem.u32(address)) : s32(mem.u32(address));
            } else if (op == BinaryOp::LoadWordUnsigned) {
                expected = mem.u32(address);
            } else if (op == BinaryOp::LoadHalf) {
                expected = static_cast<uint64_t>(static_cast<int64_t>(mem.s16(address)));
            } else if (op == BinaryOp::LoadHalfUnsigned) {
                expected = mem.u16(address);
            } else if (op == BinaryOp::LoadByte) {
                expected = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(mem.u8(address))));
            } else {
                expected = mem.u8(address);
            }
            run();
            EXPECT_EQ(float_out ? f(4).u64 : gpr(rt_reg), expected) << n << " at " << std::hex << address;
        }
    } else if (op >= BinaryOp::AddS && op <= BinaryOp::DivD) {
        // The third pair has extreme magnitudes: its single-precision quotient overflows to
        // infinity, and its sum is just the larger operand. The fourth has an inexact operand, so
        // rounding has to match the host.
        const float fa[] = {1.5f, -3.25f, 1e30f, 0.1f};
        const float fb[] = {0.5f, 7.0f, 1e-30f, 3.0f};
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(build_one([&](LiveGenerator& g) { g.emit_binary_operation(row.entry, float_fields(2, 4, 6)); }));
            // A known pattern in the destination lets the single-precision check below see whether
            // the upper word was touched.
            f(2).u64 = 0x5555555555555555ull;
            // The length test keeps size() - 2 from wrapping around for names shorter than two
            // characters.
            const bool single = n.size() > 2 && n.substr(n.size() - 2) == ".s";
            if (single) {
                f(4).fl = fa[i];
                f(6).fl = fb[i];
            } else {
                // The factor gives the operands digits that a float cannot hold, so a row that
                // worked in single precision would give a different result.
                f(4).d = static_cast<double>(fa[i]) * 1.0000001;
                f(6).d = static_cast<double>(fb[i]) * 1.0000001;
            }
            run();
            if (single) {
                const float a = fa[i], b = fb[i];
                const float expected = n == "add.s" ? a + b : n == "sub.s" ? a - b : n == "mul.s" ? a * b : a / b;
                EXPECT_EQ(f(2).fl, expected) << n;
                EXPECT_EQ(f(2).u32h, 0x55555555u) << n << " leaves the upper word";
            } else {
                const double a = static_cast<double>(fa[i]) * 1.0000001, b = static_cast<double>(fb[i]) * 1.0000001;
                const double expected = n == "add.d" ? a + b : n == "sub.d" ? a - b : n == "mul.d" ? a * b : a / b;
                EXPECT_EQ(f(2).d, expected) << n;
            }
        }
    } else if (starts_with(n, "c.")) {
        const bool single = n.substr(n.size() - 2) == ".s";
        // The pairs are less, equal, greater and unordered. With NaN the three comparisons below
        // are all false.
        const double pairs[][2] = {{1.0, 2.0}, {2.0, 2.0}, {3.0, 2.0}, {NAN, 1.0}};
        // A comparison sets the condition flag instead of a register, so a bc1t block around the
        // marker makes the flag observable.
        ASSERT_TRUE(build_one([&](LiveGenerator& g) {
            g.emit_binary_operation(row.entry, float_fields(0, 4, 6));
            g.emit_branch_begin(branch_row("bc1t").entry, fields(0, 0, 0));
            emit_marker(g);
            g.emit_branch_end();
        }));
        for (const auto& pair : pairs) {
            if (single) {
                f(4).fl = static_cast<float>(pair[0]);
                f(6).fl = static_cast<float>(pair[1]);
            } else {
                f(4).d = pair[0];
                f(6).d = pair[1];
            }
            // The same code runs for each pair, so a 1 left by the previous pair has to be
            // cleared.
            set_gpr(marker_reg, 0);
            run();
            const double a = pair[0], b = pair[1];
            bool expected = false;
            if (op == BinaryOp::CmpEqS || op == BinaryOp::CmpEqD) expected = a == b;
            if (op == BinaryOp::CmpLtS || op == BinaryOp::CmpLtD) expected = a < b;
            if (op == BinaryOp::CmpLeS || op == BinaryOp::CmpLeD) expected = a <= b;
            EXPECT_EQ(gpr(marker_reg), expected ? 1u : 0u) << n << " " << a << " " << b;
        }
    } else {
        FAIL() << "row without a check: " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(AllRows, BinaryRowTest, ::testing::ValuesIn(binary_rows()),
                         [](const auto& param_info) { return test_name(param_info.param.name); });

// ---- unary rows ---------------------------------------------------------------

class UnaryRowTest : public RowTest, public ::testing::WithParamInterface<UnaryRow> {};

// Ties go away from zero: 2.5 gives 3 and -2.5 gives -3. The cvt checks use lrint instead, which
// gives 2 and -2 in the default rounding mode, so the two are not interchangeable.
int32_t host_round_w(double v) { return static_cast<int32_t>(std::lround(v)); }

TEST_P(UnaryRowTest, ComputesTheRow) {
    const UnaryRow& row = GetParam();
    const std::string n = row.name;
    // The expectations use host arithmetic and lrint, which follow the current rounding mode.
    // Under another mode they would change, so the test stops here.
    ASSERT_EQ(fegetround(), FE_TONEAREST);
    if (n == "lui") {
        // 0x1234 gives a positive word, while the other two set bit 31 and must fill the upper
        // half with ones.
        for (uint16_t imm : {uint16_t(0x1234), uint16_t(0x8000), uint16_t(0xFFFF)}) {
            ASSERT_TRUE(build_one([&](LiveGenerator& g) { g.emit_unary_operation(row.entry, fields(0, 0, rt_reg, 0, imm)); }));
            run();
            EXPECT_EQ(gpr(rt_reg), s32(uint32_t(imm) << 16));
        }
        return;
    }
    if (n == "mthi" || n == "mtlo" || n == "mfhi" || n == "mflo") {
        const bool high = n == "mthi" || n == "mfhi";
        // The move to the register and the move back are emitted together, so one run passes a
        // full 64-bit value through. The rows of a pair therefore share the same check.
        ASSERT_TRUE(build_one([&](LiveGenerator& g) {
            g.emit_unary_operation(unary_row(high ? "mthi" : "mtlo").entry, fields(0, rs_reg, 0));
            g.emit_unary_operation(unary_row(high ? "mfhi" : "mflo").entry, fields(rd_reg, 0, 0));
        }));
        set_gpr(rs_reg, 0x8123456789ABCDEFull);
        run();
        EXPECT_EQ(gpr(rd_reg), 0x8123456789ABCDEFull);
        return;
    }
    if (n == "mtc1" || n == "dmtc1") {
        ASSERT_TRUE(build_one([&](LiveGenerator& g) { g.emit_unary_operation(row.entry, fields(0, 4, rt_reg)); }));
        set_gpr(rt_reg, 0x1122334455667788ull);
        // The old content differs from the source in both halves, which separates mtc1, keeping
        // the upper word, from dmtc1, replacing it.
        f(4).u64 = 0xAAAAAAAABBBBBBBBull;
        run();
        EXPECT_EQ(f(4).u64, n == "mtc1" ? 0xAAAAAAAA55667788ull : 0x1122334455667788ull);
        return;
    }
    if (n == "mfc1" || n == "dmfc1") {
        ASSERT_TRUE(build_one([&](LiveGenerator& g) { g.emit_unary_operation(row.entry, fields(0, 4, rt_reg)); }));
        // Bit 31 is set while the upper half is a small positive number, so the sign extension of
        // mfc1 cannot be confused with a full copy.
        f(4).u64 = 0x11223344C5667788ull;
        run();
        EXPECT_EQ(gpr(rt_reg), n == "mfc1" ? 0xFFFFFFFFC5667788ull : 0x11223344C5667788ull);
        return;
    }
    // Float rows: fd = 2, fs = 4.
    ASSERT_TRUE(build_one([&](LiveGenerator& g) { g.emit_unary_operation(row.entry, float_fields(2, 4, 0)); }));
    // The samples cover ties of both signs, a fraction above one half, a negative value that
    // truncates to 0 but floors to -1, and an exact square.
    const double samples[] = {2.5, -2.5, 1.75, -0.4, 16.0};
    for (double v : samples) {
        f(2).u64 = 0x5555555555555555ull;
        f(4).u64 = 0;
        // The input kind decides how the sample is stored. Integers are scaled to keep them
        // varied: 2.5 becomes the word 10, or the 64-bit value 10000000000, which does not fit in
        // 32 bits.
        const OperandKind in = row.entry.input;
        if (in == OperandKind::FsAsFloat) f(4).fl = static_cast<float>(v);
        else if (in == OperandKind::FsAsDouble) f(4).d = v;
        else if (in == OperandKind::FsAsWord) f(4).u32l = static_cast<uint32_t>(static_cast<int32_t>(v * 4));
        else f(4).u64 = static_cast<uint64_t>(static_cast<int64_t>(v * 4e9));
        // The views below reinterpret the same saved bits, and a row's check uses the view that
        // matches its input kind.
        const fpr input = f(4);
        run();
        const float sf = input.fl;
        const double sd = input.d;
        const int32_t w = static_cast<int32_t>(input.u32l);
        const int64_t l = static_cast<int64_t>(input.u64);
        const uint32_t upper = 0x55555555u;
        // A square root of a negative sample is checked with isnan, because NaN never compares
        // equal, not even to itself.
        if (n == "mov.s") { EXPECT_EQ(f(2).u32l, input.u32l); EXPECT_EQ(f(2).u32h, upper); }
        else if (n == "mov.d") EXPECT_EQ(f(2).u64, input.u64);
        else if (n == "neg.s") EXPECT_EQ(f(2).fl, -sf);
        else if (n == "abs.s") EXPECT_EQ(f(2).fl, std::fabs(sf));
        else if (n == "sqrt.s") { if (sf >= 0) EXPECT_EQ(f(2).fl, std::sqrt(sf)); else EXPECT_TRUE(std::isnan(f(2).fl)); }
        else if (n == "neg.d") EXPECT_EQ(f(2).d, -sd);
        else if (n == "abs.d") EXPECT_EQ(f(2).d, std::fabs(sd));
        else if (n == "sqrt.d") { if (sd >= 0) EXPECT_EQ(f(2).d, std::sqrt(sd)); else EXPECT_TRUE(std::isnan(f(2).d)); }
        else if (n == "cvt.s.w") EXPECT_EQ(f(2).fl, static_cast<float>(w));
        else if (n == "cvt.w.s") EXPECT_EQ(static_cast<int32_t>(f(2).u32l), static_cast<int32_t>(std::lrint(sf)));
        else if (n == "cvt.d.w") EXPECT_EQ(f(2).d, static_cast<double>(w));
        else if (n == "cvt.w.d") EXPECT_EQ(static_cast<int32_t>(f(2).u32l), static_cast<int32_t>(std::lrint(sd)));
        else if (n == "cvt.d.s") EXPECT_EQ(f(2).d, static_cast<double>(sf));
        else if (n == "cvt.s.d") EXPECT_EQ(f(2).fl, static_cast<float>(sd));
        else if (n == "cvt.d.l") EXPECT_EQ(f(2).d, static_cast<double>(l));
        else if (n == "cvt.l.d") EXPECT_EQ(static_cast<int64_t>(f(2).u64), std::llrint(sd));
        else if (n == "cvt.s.l") EXPECT_EQ(f(2).fl, static_cast<float>(l));
        else if (n == "cvt.l.s") EXPECT_EQ(static_cast<int64_t>(f(2).u64), std::llrint(sf));
        else if (n == "trunc.w.s") EXPECT_EQ(static_cast<int32_t>(f(2).u32l), static_cast<int32_t>(std::trunc(sf)));
        else if (n == "round.w.s") EXPECT_EQ(static_cast<int32_t>(f(2).u32l), host_round_w(sf));
        else if (n == "ceil.w.s") EXPECT_EQ(static_cast<int32_t>(f(2).u32l), static_cast<int32_t>(std::ceil(sf)));
        else if (n == "floor.w.s") EXPECT_EQ(static_cast<int32_t>(f(2).u32l), static_cast<int32_t>(std::floor(sf)));
        else if (n == "trunc.w.d") EXPECT_EQ(static_cast<int32_t>(f(2).u32l), static_cast<int32_t>(std::trunc(sd)));
        else if (n == "round.w.d") EXPECT_EQ(static_cast<int32_t>(f(2).u32l), host_round_w(sd));
        else if (n == "ceil.w.d") EXPECT_EQ(static_cast<int32_t>(f(2).u32l), static_cast<int32_t>(std::ceil(sd)));
        else if (n == "floor.w.d") EXPECT_EQ(static_cast<int32_t>(f(2).u32l), static_cast<int32_t>(std::floor(sd)));
        else FAIL() << "row without a check: " << n;
        // Results of word size must leave the pattern in the upper half, whichever row produced
        // them.
        if (row.entry.output == OperandKind::FdAsWord || row.entry.output == OperandKind::FdAsFloat) {
            EXPECT_EQ(f(2).u32h, upper) << n << " writes only the word";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllRows, UnaryRowTest, ::testing::ValuesIn(unary_rows()),
                         [](const auto& param_info) { return test_name(param_info.param.name); });

// ---- branch rows --------------------------------------------------------------

class BranchRowTest : public RowTest, public ::testing::WithParamInterface<BranchRow> {};

TEST_P(BranchRowTest, RunsTheBlockExactlyWhenTheComparisonHolds) {
    const BranchRow& row = GetParam();
    // Rows that test the float condition need a comparison in front of them to set it; the others
    // read the integer registers directly.
    const bool on_condition = row.entry.inputs.inputs[0] == OperandKind::FpuCondition;
    ASSERT_TRUE(build_one([&](LiveGenerator& g) {
        if (on_condition) g.emit_binary_operation(binary_row("c.eq.s").entry, float_fields(0, 4, 6));
        g.emit_branch_begin(row.entry, fields(0, rs_reg, rt_reg));
        emit_marker(g);
        g.emit_branch_end();
    }));
    // INT64_MIN and 0x100000000 both have a low word of zero, so a branch that looked at 32 bits
    // would take them for 0.
    const int64_t values[] = {-5, 0, 7, INT64_MIN, 0x100000000ll};
    for (int64_t a : values) {
        for (int64_t b : values) {
            set_gpr(rs_reg, static_cast<uint64_t>(a));
            set_gpr(rt_reg, static_cast<uint64_t>(b));
            // Each of these values converts to float exactly, so the floats are equal precisely
            // when the integers are.
            f(4).fl = static_cast<float>(a);
            f(6).fl = static_cast<float>(b);
            set_gpr(marker_reg, 0);
            run();
            bool expected = false;
            // For a condition row the comparison is between the flag and zero: CmpEq holds when
            // c.eq.s was false, CmpNe when it was true. The cases from CmpGe on compare a with
            // zero and ignore b.
            switch (row.entry.comparison) {
            case BinaryOp::CmpEq: expected = on_condition ? f(4).fl != f(6).fl : a == b; break;
            case BinaryOp::CmpNe: expected = on_condition ? f(4).fl == f(6).fl : a != b; break;
            case BinaryOp::CmpGe: expected = a >= 0; break;
            case BinaryOp::CmpGt: expected = a > 0; break;
            case BinaryOp::CmpLe: expected = a <= 0; break;
            default: expected = a < 0; break;
            }
            EXPECT_EQ(gpr(marker_reg), expected ? 1u : 0u) << row.name << " " << a << " " << b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllRows, BranchRowTest, ::testing::ValuesIn(branch_rows()),
                         [](const auto& param_info) { return test_name(param_info.param.name); });

// ---- store rows ---------------------------------------------------------------

class StoreRowTest : public RowTest, public ::testing::WithParamInterface<StoreRow> {};

TEST_P(StoreRowTest, WritesTheBytes) {
    const StoreRow& row = GetParam();
    const StoreOp op = row.entry.op;
    // As with the loads, operations not named here are word-sized.
    const int size = op == StoreOp::StoreDword || op == StoreOp::StoreDwordLeft || op == StoreOp::StoreDwordRight ||
                             op == StoreOp::StoreDwordCop1 ? 8
                     : op == StoreOp::StoreHalf ? 2
                     : op == StoreOp::StoreByte ? 1 : 4;
    const bool unaligned = op == StoreOp::StoreDwordLeft || op == StoreOp::StoreDwordRight ||
                           op == StoreOp::StoreWordLeft || op == StoreOp::StoreWordRight;
    const bool left = op == StoreOp::StoreDwordLeft || op == StoreOp::StoreWordLeft;
    for (int i = 0; i < 16; ++i) {
        const MemoryCase c = memory_case(size, unaligned);
        const uint32_t address = c.address;
        ASSERT_TRUE(build_one([&](LiveGenerator& g) { g.emit_store_operation(row.entry, c.fields); }));
        const uint64_t value = c.register_value;
        // Taken before the run and then patched with the model's bytes. Comparing the whole window
        // afterwards also catches a store that writes outside its own bytes.
        std::vector<uint8_t> expected = mem.bytes(window, 0x100);
        if (unaligned) {
            unaligned_store_model(expected, window, left, size, address, value);
        } else {
            // The most significant stored byte goes to the lowest address: a halfword store of
            // 0x1234 puts 0x12 at the address and 0x34 after it.
            for (int b = 0; b < size; ++b) expected[address - window + b] = uint8_t(value >> ((size - 1 - b) * 8));
        }
        run();
        EXPECT_EQ(mem.bytes(window, 0x100), expected) << row.name << " at " << std::hex << address;
    }
}

INSTANTIATE_TEST_SUITE_P(AllRows, StoreRowTest, ::testing::ValuesIn(store_rows()),
                         [](const auto& param_info) { return test_name(param_info.param.name); });

// The suites above take their rows from the tables, so a lost row would simply drop its test. The
// fixed counts expose that, and have to be updated when a row is added.
TEST(OperationRows, HaveTheTableSizes) {
    EXPECT_EQ(unary_rows().size(), 35u);
    EXPECT_EQ(binary_rows().size(), 92u);
    EXPECT_EQ(branch_rows().size(), 20u);
    EXPECT_EQ(store_rows().size(), 10u);
}

}  // namespace
}  // namespace n64zephr_test
