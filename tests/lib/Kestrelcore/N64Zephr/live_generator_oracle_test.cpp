// The 32-bit integer and memory rows against libunicorn: random operands, the
// same instruction run by the oracle and by generated code, results compared
// as 32-bit logical values (registers) and bytes (memory).
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "generator_driver.h"
#include "mips32_oracle.h"
#include "operation_rows.h"

namespace n64zephr_test {
namespace {

constexpr int rs_reg = 8, rt_reg = 9, rd_reg = 10;

struct Encoding {
    bool r_type;
    uint32_t code;  // funct for R-type, opcode for I-type
};

// add, sub and addi trap on overflow; their records are those of addu, subu
// and addiu, so the oracle runs the non-trapping forms.
const std::map<std::string, Encoding>& encodings() {
    static const std::map<std::string, Encoding> table = {
        {"add", {true, 33}}, {"addu", {true, 33}}, {"sub", {true, 35}}, {"subu", {true, 35}}, {"negu", {true, 35}},
        {"and", {true, 36}}, {"or", {true, 37}}, {"xor", {true, 38}}, {"nor", {true, 39}},
        {"slt", {true, 42}}, {"sltu", {true, 43}}, {"sllv", {true, 4}}, {"srlv", {true, 6}}, {"srav", {true, 7}},
        {"sll", {true, 0}}, {"srl", {true, 2}}, {"sra", {true, 3}},
        {"addi", {false, 9}}, {"addiu", {false, 9}}, {"slti", {false, 10}}, {"sltiu", {false, 11}},
        {"andi", {false, 12}}, {"ori", {false, 13}}, {"xori", {false, 14}},
        {"lb", {false, 32}}, {"lh", {false, 33}}, {"lwl", {false, 34}}, {"lw", {false, 35}}, {"lbu", {false, 36}},
        {"lhu", {false, 37}}, {"lwr", {false, 38}},
        {"sb", {false, 40}}, {"sh", {false, 41}}, {"swl", {false, 42}}, {"sw", {false, 43}}, {"swr", {false, 46}},
    };
    return table;
}

int access_size(const std::string& n) {
    if (n == "lb" || n == "lbu" || n == "sb") return 1;
    if (n == "lh" || n == "lhu" || n == "sh") return 2;
    if (n == "lw" || n == "sw") return 4;
    return 0;  // integer row, or an unaligned form
}

bool is_memory(const std::string& n) {
    const Encoding e = encodings().at(n);
    return !e.r_type && e.code >= 32;
}

class OracleTest : public GeneratorTest, public ::testing::WithParamInterface<std::string> {
protected:
    Mips32Oracle oracle;
    std::mt19937_64 random{2026};
};

TEST_P(OracleTest, AgreesWithLibunicorn) {
    const std::string n = GetParam();
    const Encoding enc = encodings().at(n);
    const bool memory = is_memory(n);
    const bool store = memory && n[0] == 's';
    for (int round = 0; round < 24; ++round) {
        // A register input is a sign-extended 32-bit value, as MIPS32 defines them.
        uint32_t a = static_cast<uint32_t>(random()), b = static_cast<uint32_t>(random());
        if (round == 1) b = a;
        uint16_t imm = static_cast<uint16_t>(random());
        // A shift by sa has rs = 0 and a variable shift sa = 0 (else they
        // are the rotates of later MIPS revisions).
        const bool shift_by_sa = n == "sll" || n == "srl" || n == "sra";
        const bool variable_shift = n == "sllv" || n == "srlv" || n == "srav";
        const int rs = n == "negu" || shift_by_sa ? 0 : rs_reg;
        const int sa = variable_shift || !shift_by_sa ? 0 : static_cast<int>(random() % 32);
        if (rs == 0) a = 0;
        std::vector<uint8_t> window(Mips32Oracle::window_size);
        for (auto& byte : window) byte = static_cast<uint8_t>(random());
        if (memory) {
            a = Mips32Oracle::window_address + 0x800;
            int offset = static_cast<int>(random() % 256) - 128;
            if (access_size(n) != 0) offset &= ~(access_size(n) - 1);
            imm = static_cast<uint16_t>(offset);
        }
        const uint32_t word = enc.r_type ? encode_r(enc.code, rd_reg, rs, rt_reg, sa) : encode_i(enc.code, rs, rt_reg, imm);

        uint32_t regs[32] = {};
        regs[rs_reg] = a;
        regs[rt_reg] = b;
        uint32_t hi = 0, lo = 0;
        std::vector<uint8_t> oracle_window = window;
        ASSERT_TRUE(oracle.run(word, regs, oracle_window, hi, lo)) << n;

        mem.write_bytes(Mips32Oracle::window_address, window);
        set_gpr(rs_reg, static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(a))));
        set_gpr(rt_reg, static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(b))));
        set_gpr(rd_reg, 0);
        const InstructionFields fl = fields(rd_reg, rs, rt_reg, sa, imm);
        ASSERT_TRUE(build_one([&](LiveGenerator& g) {
            if (store) g.emit_store_operation(store_row(n.c_str()).entry, fl);
            else g.emit_binary_operation(binary_row(n.c_str()).entry, fl);
        }));
        run();
        if (store) {
            EXPECT_EQ(mem.bytes(Mips32Oracle::window_address, Mips32Oracle::window_size), oracle_window) << n;
        } else {
            const int out = enc.r_type ? rd_reg : rt_reg;
            EXPECT_EQ(static_cast<uint32_t>(gpr(out)), regs[out])
                << n << " rs=" << std::hex << a << " rt=" << b << " imm=" << imm << " sa=" << std::dec << sa;
        }
    }
}

std::vector<std::string> oracle_rows() {
    std::vector<std::string> names;
    for (const auto& [name, encoding] : encodings()) names.push_back(name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Rows32, OracleTest, ::testing::ValuesIn(oracle_rows()),
                         [](const auto& param_info) { return param_info.param; });

}  // namespace
}  // namespace n64zephr_test
