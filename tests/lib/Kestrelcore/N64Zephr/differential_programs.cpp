/*
 * Builds small MIPS programs, one written by hand and the others generated from a seed, and stores
 * each in a translation context as one or two functions. A table row selects the shape and seed;
 * the writer then draws opcodes, registers and offsets from a single random stream and appends the
 * words to a vector, which gets a return sequence before it is added to the context. Because all
 * draws share that stream, adding, removing or reordering one changes what follows it in the
 * program. Generated memory accesses go through s0 and stay inside the window.
 */
#include "differential_programs.h"
#include "testbench/mips_function_builder.h"

#include <cstring>
#include <random>
#include <vector>

#include <fmt/format.h>

#include "testbench/mips_encoder.h"

namespace n64zephr_test {

namespace {

namespace m = testbench::mips;
using N64Zephr::Function;
using N64Zephr::TranslationContext;

// The address of the first word of function 0. The calls programs encode an absolute jal target
// from it, so it must match the section address set in the builder.
constexpr uint32_t code_base = 0x80001000;

// Registers the generated code writes; s0 (the window) and t9 (a loop
// counter) are only read.
constexpr uint32_t destinations[] = {m::v0, m::v1, m::a0, m::a1, m::a2, m::a3, m::t0, m::t1,
                                     m::t2, m::t3, m::t4, m::t5, m::t6, m::t7};

// The shape of a program. Each value needs a case in the switch of build_differential_program.
// Inside Writer::body only memory matters: it mixes loads and stores in, and any other value gives
// integer work alone.
enum class Kind { integer, memory, branches, likely, loop, calls, floats, float_branches, float_loop };

struct Program {
    const char* name;
    Kind kind;
    unsigned seed;
    // Restricts the integer and memory picks to 32-bit operations. It also decides, through
    // differential_program_is_32_bit, whether the MIPS32 oracle runs the program, so it must stay
    // false for a row that can contain doubleword forms.
    bool words_only = false;
};

// The position in this table is the identity of a program: it forms the function names and indexes
// the compiled C entries in the test. Row 0 must stay first, because the builder recognises the
// fixture by index 0 and ignores its kind.
constexpr Program programs[] = {
    {"array_sum", Kind::integer, 0},  // the fixture, below
    {"integer_a", Kind::integer, 1},  {"integer_b", Kind::integer, 2},  {"integer_c", Kind::integer, 3},
    {"memory_a", Kind::memory, 4},    {"memory_b", Kind::memory, 5},    {"memory_c", Kind::memory, 6},
    {"branches_a", Kind::branches, 7}, {"branches_b", Kind::branches, 8}, {"likely_a", Kind::likely, 9},
    {"likely_b", Kind::likely, 10},   {"loop_a", Kind::loop, 11},       {"loop_b", Kind::loop, 12},
    {"calls_a", Kind::calls, 13},     {"calls_b", Kind::calls, 14},
    {"integer32", Kind::integer, 21, true}, {"memory32", Kind::memory, 22, true},
    {"branches32", Kind::branches, 23, true}, {"likely32", Kind::likely, 24, true},
    {"loop32", Kind::loop, 25, true},         {"calls32", Kind::calls, 26, true},
    {"floats_a", Kind::floats, 31},           {"floats_b", Kind::floats, 32},
    {"float_branches", Kind::float_branches, 33}, {"float_loop", Kind::float_loop, 34},
};

// Turns random draws into instruction words. The methods append to the vector they are given, so a
// caller can build a block apart, measure it, and then place a branch over it.
class Writer {
public:
    Writer(unsigned seed, bool words_only) : random_(seed), words_only_(words_only) {}

    // Uniform over 0 to n - 1. n must not be 0, since n - 1 would wrap to the largest 32-bit
    // value.
    uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random_); }
    m::Reg dest() { return static_cast<m::Reg>(destinations[pick(std::size(destinations))]); }
    // Draws from 16 outcomes: 0 to 13 select a destination register, 14 gives zero and 15 gives
    // s0. Those two are therefore read but never written by generated code.
    m::Reg source() {
        const uint32_t r = pick(std::size(destinations) + 2);
        if (r == std::size(destinations)) return m::zero;
        if (r == std::size(destinations) + 1) return m::s0;
        return static_cast<m::Reg>(destinations[r]);
    }

    // Returns one instruction, or 0 to ask the caller for a multiply. A real result is never 0,
    // because dest() never picks register zero and so the encoded destination field is nonzero.
    // The trapping add and subtract forms are not in the lists, so random operands cannot raise an
    // overflow exception.
    uint32_t integer_op() {
        // The doubleword forms come last in each list.
        static constexpr uint32_t r_functs[] = {33, 35, 36, 37, 38, 39, 42, 43, 4, 6, 7, 45, 47, 20, 22, 23};
        static constexpr uint32_t sa_functs[] = {0, 2, 3, 56, 58, 59, 60, 62, 63};
        static constexpr uint32_t i_ops[] = {9, 10, 11, 12, 13, 14, 15, 25};
        // 11, 3 and 7 are the lengths of the 32-bit part at the front of each list. A new 32-bit
        // entry must go into that front part and raise its count.
        const uint32_t r_count = words_only_ ? 11 : std::size(r_functs);
        const uint32_t sa_count = words_only_ ? 3 : std::size(sa_functs);
        const uint32_t i_count = words_only_ ? 7 : std::size(i_ops);
        switch (pick(4)) {
        case 0: return m::r_type(source(), source(), dest(), 0, r_functs[pick(r_count)]);
        case 1: return m::r_type(0, source(), dest(), pick(32), sa_functs[pick(sa_count)]);
        case 2: {
            // Opcode 15 is lui, which has no source operand, so its rs field has to be 0; the
            // other opcodes get a random source.
            const uint32_t op = i_ops[pick(i_count)];
            return m::i_type(op, op == 15 ? uint32_t{0} : uint32_t{source()}, dest(), pick(0x10000));
        }
        default: return 0;  // placeholder, replaced by a multiply pair below
        }
    }

    // One step, but not always one word: a multiply adds three. Callers that need a length must
    // measure the vector.
    void integer(std::vector<uint32_t>& words) {
        const uint32_t w = integer_op();
        if (w != 0) {
            words.push_back(w);
            return;
        }
        words.push_back(m::r_type(source(), source(), 0, 0, pick(2) == 0 ? 24 : 25));  // mult / multu
        // Both halves of the product are copied to general registers at once, because the test
        // compares registers and not HI and LO. The two copies may draw the same destination, in
        // which case the high half remains.
        words.push_back(m::r_type(0, 0, dest(), 0, 18));                                  // mflo
        words.push_back(m::r_type(0, 0, dest(), 0, 16));                                  // mfhi
    }

    void memory(std::vector<uint32_t>& words) {
        // lb lh lwl lw lbu lhu lwr lwu / sb sh swl sw swr
        static constexpr uint32_t ops[] = {32, 33, 34, 35, 36, 37, 38, 40, 41, 42, 43, 46, 39};  // lwu last
        // With words_only the last entry, lwu, is out of reach, leaving the twelve 32-bit forms.
        const uint32_t op = ops[pick(words_only_ ? std::size(ops) - 1 : std::size(ops))];
        // At most 247, so even a word access ends inside the 256-byte window.
        uint32_t offset = pick(differential_window_size - 8);
        // Full words need multiples of 4 and halfwords multiples of 2, or the access would be
        // misaligned; 247 becomes 244 or 246. The left and right forms and the byte forms keep any
        // offset, since they accept one.
        if (op == 35 || op == 39 || op == 43) offset &= ~3u;
        if (op == 33 || op == 37 || op == 41) offset &= ~1u;
        // In this list all opcodes from 40 up are stores. A store reads rt, so it may use zero or
        // s0; a load writes it and must draw from the destinations.
        const bool store = op >= 40;
        words.push_back(m::i_type(op, m::s0, store ? source() : dest(), offset));
    }

    // Exactly one instruction (a delay slot).
    void single(std::vector<uint32_t>& words) {
        if (pick(2) == 0) {
            memory(words);
            return;
        }
        // Draws again while integer_op asks for a multiply. Its three words would not fit a delay
        // slot, and the last two would slip into the block after it.
        uint32_t op = 0;
        while (op == 0) op = integer_op();
        words.push_back(op);
    }

    // count is the number of steps, so the result can be up to three times as many words.
    void body(std::vector<uint32_t>& words, Kind kind, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (kind == Kind::memory && pick(2) == 0)
                memory(words);
            else
                integer(words);
        }
    }

    // Single-precision work: arithmetic only on f0 .. f14, which start as
    // finite values, so every NaN that arises is the one default NaN; loads
    // and moves from the window and the general registers go through
    // f16 .. f22, which no arithmetic reads.
    uint32_t arithmetic_register() { return 2 * pick(8); }
    // Gives f16, f18, f20 or f22. Raw bits from the window may be any NaN pattern, so they must
    // stay out of the registers that arithmetic reads.
    uint32_t move_register() { return 16 + 2 * pick(4); }
    void float_op(std::vector<uint32_t>& words) {
        static constexpr uint32_t binary[] = {0, 1, 2};  // add sub mul
        static constexpr uint32_t unary[] = {5, 6, 7};   // abs mov neg
        // A multiple of 4 from 0 to 244, as lwc1 and swc1 need aligned words.
        const int32_t offset = static_cast<int32_t>(pick(differential_window_size - 8) & ~3u);
        switch (pick(6)) {
        case 0: case 1:
            words.push_back(m::cop1(m::fmt_s, arithmetic_register(), arithmetic_register(), arithmetic_register(),
                                    binary[pick(3)]));
            break;
        case 2:
            words.push_back(m::cop1(m::fmt_s, 0, arithmetic_register(), arithmetic_register(), unary[pick(3)]));
            break;
        case 3: words.push_back(m::lwc1(move_register(), offset, m::s0)); break;
        case 4:
            // Stores and moves out may read either group of registers, because copying bits out
            // brings nothing into the arithmetic group.
            words.push_back(m::swc1(pick(2) == 0 ? arithmetic_register() : move_register(), offset, m::s0));
            break;
        default:
            if (pick(2) == 0) words.push_back(m::mfc1(dest(), pick(2) == 0 ? arithmetic_register() : move_register()));
            else words.push_back(m::mtc1(source(), move_register()));
            break;
        }
    }
    void float_body(std::vector<uint32_t>& words, size_t count) {
        // Each step adds exactly one word here, as both single and float_op do; about one in four
        // is an integer or memory instruction.
        for (size_t i = 0; i < count; ++i) {
            if (pick(4) == 0) single(words);
            else float_op(words);
        }
    }
    // A compare, then a bc1t over a block of float work.
    void float_branchy(std::vector<uint32_t>& words, size_t blocks) {
        static constexpr uint32_t conditions[] = {2, 12, 14};  // eq lt le
        for (size_t b = 0; b < blocks; ++b) {
            // The block is generated first because the branch needs its length.
            std::vector<uint32_t> block;
            float_body(block, 1 + pick(4));
            words.push_back(m::c_cond(m::fmt_s, arithmetic_register(), arithmetic_register(), conditions[pick(3)]));
            // The offset counts from the delay slot, so the extra 1 steps over the slot itself. A
            // block of 3 words gives 4: with the branch at word n, the target is n + 1 + 4, the
            // first word after the block.
            words.push_back(m::bc1t(static_cast<int32_t>(block.size() + 1)));
            single(words);  // the delay slot
            words.insert(words.end(), block.begin(), block.end());
        }
    }

    // Forward conditional branches over short blocks.
    void branchy(std::vector<uint32_t>& words, bool likely, size_t blocks) {
        static constexpr uint32_t plain[] = {4, 5};     // beq bne
        static constexpr uint32_t likelies[] = {20, 21};  // beql bnel
        for (size_t b = 0; b < blocks; ++b) {
            // Built before the branch, since 1 to 4 steps can become up to 12 words and the offset
            // must use the real length.
            std::vector<uint32_t> block;
            body(block, Kind::memory, 1 + pick(4));
            const uint32_t op = likely ? likelies[pick(2)] : plain[pick(2)];
            // Compare against zero half the time, so both outcomes come up.
            const m::Reg rt = pick(2) == 0 ? m::zero : source();
            words.push_back(m::i_type(op, source(), rt, static_cast<uint32_t>(block.size() + 1)));
            // For a likely branch this instruction runs only when the branch is taken, so a wrong
            // choice there changes the registers or the window.
            single(words);  // the delay slot
            words.insert(words.end(), block.begin(), block.end());
        }
    }

    std::mt19937 random_;
    bool words_only_;
};

void add_function(TranslationContext& context, const std::string& name, const std::vector<uint32_t>& words) {
    testbench::add_mips_function(context, name, words);
}

// Adds the return and its delay slot. It has to come last, after the lengths and offsets of the
// body are settled.
void finish(std::vector<uint32_t>& words) {
    words.push_back(m::jr(m::ra));
    words.push_back(m::nop());
}

}  // namespace

size_t differential_program_count() { return std::size(programs); }

// The index is not checked here or in the functions around it; it must be below
// differential_program_count().
std::string differential_program_name(size_t index) { return programs[index].name; }

bool differential_program_is_32_bit(size_t index) { return programs[index].words_only; }

void build_differential_program(size_t index, TranslationContext& context) {
    // Drops whatever the caller's context held, so one context can be reused for program after
    // program. The section and its function list are then sized before any function is added.
    context = TranslationContext();
    context.sections.resize(1);
    context.sections[0].vram = code_base;
    context.section_functions.resize(1);
    const Program& program = programs[index];
    const std::string f0 = fmt::format("p{}_f0", index);
    const std::string f1 = fmt::format("p{}_f1", index);
    Writer w(program.seed, program.words_only);
    std::vector<uint32_t> words;

    // With a1 = 3 the loop adds the words at offsets 0, 4 and 8 of the window. The first branch
    // skips to the return when the count is 0; v0 is cleared in its delay slot, so the sum is 0 on
    // that path too. The backward branch returns to the load, and its delay slot advances a0. At
    // most 15 words, or 60 bytes, are read.
    if (index == 0) {
        using namespace m;
        // Sums a1 words from the window (a1 is masked to at most 15).
        words = {i_type(12, a1, a1, 15), or_(a0, s0, zero), beq(a1, zero, 6), or_(v0, zero, zero), lw(t0, 0, a0),
                 addiu(a1, a1, -1), addu(v0, v0, t0), bne(a1, zero, -4), addiu(a0, a0, 4)};
        finish(words);
        add_function(context, f0, words);
        return;
    }

    switch (program.kind) {
    case Kind::integer: w.body(words, Kind::integer, 60); break;
    case Kind::memory: w.body(words, Kind::memory, 60); break;
    case Kind::branches: w.branchy(words, false, 8); break;
    case Kind::likely: w.branchy(words, true, 8); break;
    case Kind::loop: {
        // Sets 5 to 14 rounds. The count is held in t9 because generated code never picks t9 as a
        // destination; adding it there could make the loop endless.
        words.push_back(m::addiu(m::t9, m::zero, 5 + w.pick(10)));
        std::vector<uint32_t> loop;
        w.body(loop, Kind::memory, 12);
        words.insert(words.end(), loop.begin(), loop.end());
        words.push_back(m::addiu(m::t9, m::t9, -1));
        // Goes back over the loop body, the decrement and the branch itself, counted from the
        // delay slot. A body of 12 words gives -14, which lands on its first word and not on the
        // instruction that sets the counter.
        words.push_back(m::bne(m::t9, m::zero, -static_cast<int32_t>(loop.size() + 2)));
        words.push_back(m::nop());
        break;
    }
    case Kind::floats: w.float_body(words, 60); break;
    case Kind::float_branches: w.float_branchy(words, 8); break;
    // The same frame as the integer loop. The float work writes general registers only through
    // dest(), so t9 stays intact here as well.
    case Kind::float_loop: {
        words.push_back(m::addiu(m::t9, m::zero, 5 + w.pick(10)));
        std::vector<uint32_t> loop;
        w.float_body(loop, 12);
        words.insert(words.end(), loop.begin(), loop.end());
        words.push_back(m::addiu(m::t9, m::t9, -1));
        words.push_back(m::bne(m::t9, m::zero, -static_cast<int32_t>(loop.size() + 2)));
        words.push_back(m::nop());
        break;
    }
    case Kind::calls: {
        std::vector<uint32_t> callee;
        w.body(callee, Kind::memory, 10);
        finish(callee);
        w.body(words, Kind::memory, 6);
        // f0 is 6 + words so far + jal + delay + 6 + 2 words long.
        // $ra is kept in t8 around the call, as real code saves it.
        words.push_back(m::or_(m::t8, m::ra, m::zero));
        // Everything after this point in f0 has a fixed length, which makes the callee's address
        // known before the rest is generated. With head = 13, f0 has 24 words and the jal goes to
        // 0x80001000 + 96 = 0x80001060.
        const size_t head = words.size();
        const uint32_t f0_size = static_cast<uint32_t>(head + 2 + 6 + 1 + 2);
        words.push_back(m::jal(code_base + 4 * f0_size));
        w.single(words);
        while (words.size() < head + 2 + 6) w.integer(words);
        // The last step may be a multiply and overshoot by one or two words; cutting back keeps f0
        // at the length the jal target was computed from.
        words.resize(head + 2 + 6);
        words.push_back(m::or_(m::ra, m::t8, m::zero));
        finish(words);
        // f0 must be added first: it is the entry, and the jal expects f1 directly behind it.
        add_function(context, f0, words);
        add_function(context, f1, callee);
        return;
    }
    }
    // Shared ending for the shapes that leave the switch with break. The calls case finishes both
    // of its functions itself and returns early.
    finish(words);
    add_function(context, f0, words);
}

}  // namespace n64zephr_test
