// The translation driver end to end: hand-assembled MIPS functions go through
// decoding, analysis, instruction translation and the machine-code generator,
// and the generated code runs over the guest-memory fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "generator_driver.h"
#include "n64zephr/translate.h"
#include "testbench/mips_encoder.h"
#include "testbench/mips_function_builder.h"

namespace n64zephr_test {
namespace {

namespace m = testbench::mips;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// Link address of section 0. Several expected messages and labels below spell out addresses
// derived from it, such as 0x8000100C and 0x80001194, so changing it means changing those strings
// too.
constexpr uint32_t code_base = 0x80001000;

// A test fills the context with functions, data and relocations, sets any inputs, calls
// translate(), and then calls run() as often as it likes on the same generated code, setting
// registers before a run where the result depends on them.
class TranslateTest : public GeneratorTest {
protected:
    TranslateTest() {
        context.sections[0].vram = code_base;
        context.section_functions.resize(1);
    }

    // Appends a function of section 0 at the next free address of the image.
    size_t add_function(const std::string& name, const std::vector<uint32_t>& words) {
        return testbench::add_mips_function(context, name, words);
    }
    // Data words after the code (a jump table), at the next free address.
    uint32_t add_data(const std::vector<uint32_t>& words) {
        // The image size doubles as the offset within section 0, so this holds only while that
        // section starts at offset 0 of the image and nothing else is stored there.
        const uint32_t address = code_base + static_cast<uint32_t>(context.rom.size());
        // Guest words are stored big-endian: 0x80001018 is pushed as 80, 00, 10, 18.
        for (uint32_t w : words)
            for (int shift = 24; shift >= 0; shift -= 8) context.rom.push_back(uint8_t(w >> shift));
        // The section has to grow with the image so that the appended words count as part of it.
        context.sections[0].size = static_cast<uint32_t>(context.rom.size());
        return address;
    }
    // Every MIPS instruction is 4 bytes, so instruction 6 of a function at 0x80001000 is at
    // 0x80001018.
    uint32_t address_of(size_t function, size_t instruction) const {
        return context.functions[function].vram + 4 * static_cast<uint32_t>(instruction);
    }

    // One generator takes all functions in index order, which lets them call one another in the
    // finished output. The first function that fails ends the attempt before finish(), so output
    // is not assigned and must not be run.
    bool translate() {
        LiveGenerator generator(context.functions.size(), inputs);
        for (size_t i = 0; i < context.functions.size(); ++i) {
            std::ostringstream scratch;
            if (!generator.translate_function_live(context, i, scratch, {}, true)) return false;
        }
        output = generator.finish();
        return output.good;
    }
};

// Sums a1 words starting at a0 into v0. Branch offsets count instructions from the delay slot, not
// from the branch: the one at 0 goes to 0 + 1 + 6 = 7, and the one at 5 goes to 5 + 1 - 4 = 2.
std::vector<uint32_t> array_sum() {
    using namespace m;
    return {
        beq(a1, zero, 6),    // 0: count 0 -> end
        or_(v0, zero, zero), // 1: delay slot: sum = 0
        lw(t0, 0, a0),       // 2: loop
        addiu(a1, a1, -1),   // 3
        addu(v0, v0, t0),    // 4
        bne(a1, zero, -4),   // 5: -> 2
        addiu(a0, a0, 4),    // 6: delay slot
        jr(ra),              // 7: end
        nop(),               // 8
    };
}

TEST_F(TranslateTest, ArraySumRunsWithItsDelaySlots) {
    add_function("array_sum", array_sum());
    ASSERT_TRUE(translate());
    mem.write_words(0x80100000, {1, 2, 3});
    // Guest addresses sit in 64-bit registers sign-extended from 32 bits, hence the upper half of
    // ones. Three passes add 4 each, which gives the final 0x8010000C.
    set_gpr(m::a0, 0xFFFFFFFF80100000);
    set_gpr(m::a1, 3);
    run();
    EXPECT_EQ(gpr(m::v0), 6u);
    EXPECT_EQ(gpr(m::a1), 0u);
    EXPECT_EQ(gpr(m::a0), 0xFFFFFFFF8010000Cu);

    // With a count of 0 the first branch is taken at once. The stale 77 shows that its delay slot
    // still clears the sum.
    set_gpr(m::v0, 77);
    set_gpr(m::a0, 0xFFFFFFFF80100000);
    set_gpr(m::a1, 0);
    run();
    EXPECT_EQ(gpr(m::v0), 0u);
    EXPECT_EQ(gpr(m::a0), 0xFFFFFFFF80100000u);  // the loop's delay slot never ran
}

// The offset 2 counts from the delay slot, so the taken path lands on 3 and leaves v1 alone. The
// marker values 0x55 and 0x66 reveal whether an instruction ran at all.
TEST_F(TranslateTest, BranchLikelyDelaySlotRunsOnlyWhenTaken) {
    using namespace m;
    add_function("likely", {
                               beql(a0, zero, 2),    // 0: -> 3
                               addiu(v0, zero, 7),   // 1: only when taken
                               addiu(v1, zero, 1),   // 2
                               jr(ra),               // 3
                               nop(),                // 4
                           });
    ASSERT_TRUE(translate());
    set_gpr(a0, 0);
    set_gpr(v0, 0x55);
    set_gpr(v1, 0x66);
    run();
    EXPECT_EQ(gpr(v0), 7u);
    EXPECT_EQ(gpr(v1), 0x66u);

    set_gpr(a0, 1);
    // The first run left 7 here, so without a fresh marker a delay slot run by mistake would go
    // unnoticed.
    set_gpr(v0, 0x55);
    run();
    EXPECT_EQ(gpr(v0), 0x55u);  // fall-through skips the delay slot
    EXPECT_EQ(gpr(v1), 1u);
}

TEST_F(TranslateTest, JumpTableSwitchInARelocatedSection) {
    using namespace m;
    context.sections[0].relocatable = true;
    // The table lies after the function: 15 words of code.
    const uint32_t table = code_base + 15 * 4;
    add_function("switcher", {
                                 sll(t0, a0, 2),                          // 0
                                 lui(t1, (table + 0x8000) >> 16),         // 1: %hi
                                 addu(t1, t1, t0),                        // 2
                                 lw(t1, int16_t(table & 0xFFFF), t1),     // 3: %lo
                                 jr(t1),                                  // 4
                                 nop(),                                   // 5
                                 addiu(v0, zero, 10), jr(ra), nop(),      // 6: case 0
                                 addiu(v0, zero, 20), jr(ra), nop(),      // 9: case 1
                                 addiu(v0, zero, 30), jr(ra), nop(),      // 12: case 2
                             });
    ASSERT_EQ(add_data({address_of(0, 6), address_of(0, 9), address_of(0, 12)}), table);
    // Type 5 goes with the upper half in the lui and type 6 with the lower half in the lw. Both
    // name the same target, offset 0x3C of section 0, because the two instructions together form
    // one address.
    context.sections[0].relocs = {
        {.address = address_of(0, 1), .target_section_offset = table - code_base, .target_section = 0, .type = 5},
        {.address = address_of(0, 3), .target_section_offset = table - code_base, .target_section = 0, .type = 6},
    };
    // The section is loaded somewhere else than its link address.
    uint32_t section_addresses[1] = {0x80500000};
    inputs.section_addresses = section_addresses;
    ASSERT_TRUE(translate());
    const uint64_t expected[3] = {10, 20, 30};
    // Case i starts at instruction 6 + 3 * i, and clearing v0 first keeps the result of the
    // previous case from passing for this one.
    for (uint64_t i = 0; i < 3; ++i) {
        set_gpr(a0, i);
        set_gpr(v0, 0);
        run();
        EXPECT_EQ(gpr(v0), expected[i]) << "case " << i;
    }
    // The valid cases stay inside the function: no lookup and no switch error was recorded.
    EXPECT_TRUE(recorder().calls.empty());
    // Index 3 is one past the last entry. The error names the jr at instruction 4 and the table,
    // and t0 = 3 * 4 = 12 must already be in the context by then.
    set_gpr(a0, 3);
    run();
    ASSERT_EQ(recorder().calls.size(), 1u);
    EXPECT_EQ(recorder().calls[0].what, "switch_error switcher");
    EXPECT_EQ(recorder().calls[0].a, address_of(0, 4));
    EXPECT_EQ(recorder().calls[0].b, table);
    EXPECT_EQ(gpr(t0), 12u);  // written before the switch left the function
}

TEST_F(TranslateTest, JalCallsAFunctionOfTheSameSection) {
    using namespace m;
    // The caller is 5 words long, so the callee starts at word 5. The delay slot sets a0 to 5, the
    // callee returns 10, and the instruction after the call makes it 11; a missed delay slot would
    // give 1.
    add_function("caller", {jal(code_base + 5 * 4), addiu(a0, zero, 5), addiu(v0, v0, 1), jr(ra), nop()});
    add_function("callee", {addu(v0, a0, a0), jr(ra), nop()});
    ASSERT_TRUE(translate());
    set_gpr(a0, 0);
    run();
    EXPECT_EQ(gpr(v0), 11u);  // delay slot before the call, the return after it
}

TEST_F(TranslateTest, JumpOutOfTheFunctionIsATailCall) {
    using namespace m;
    // The caller has no jr of its own: the callee at word 3, which is 0x8000100C, returns on its
    // behalf. The delay slot still runs first, so v0 is 5 + 5.
    add_function("caller", {j(code_base + 3 * 4), addiu(a0, zero, 5), nop()});
    add_function("callee", {addu(v0, a0, a0), jr(ra), nop()});
    CaptureStdout();
    const bool ok = translate();
    const std::string out = GetCapturedStdout();
    // The result is checked only after the capture has ended, since a failing ASSERT returns from
    // the test and would otherwise leave stdout captured.
    ASSERT_TRUE(ok);
    EXPECT_NE(out.find("[Info] Tail call in caller to 0x8000100C\n"), std::string::npos) << out;
    set_gpr(a0, 0);
    run();
    EXPECT_EQ(gpr(v0), 10u);
}

// Host function standing in as a call target; r2 is the register the tests read as v0.
void native_target(uint8_t*, zephr_context* ctx) { ctx->r2 = 99; }

TEST_F(TranslateTest, JalrThroughTheRunTimeLookup) {
    using namespace m;
    // The target is only a register value, 0x80200000 from the lui, so it is resolved while the
    // code runs. The native function leaves 99 in v0 and the instruction after the delay slot adds
    // 1.
    add_function("caller", {lui(t9, 0x8020), jalr(ra, t9), nop(), addiu(v0, v0, 1), jr(ra), nop()});
    recorder().functions.push_back({0x80200000, &native_target});
    ASSERT_TRUE(translate());
    run();
    EXPECT_EQ(gpr(v0), 100u);
    ASSERT_FALSE(recorder().calls.empty());
    EXPECT_EQ(recorder().calls[0].what, "get_function");
    EXPECT_EQ(recorder().calls[0].a, 0x80200000u);
}

// Kept outside the test because the import is a plain function pointer and can carry no state. The
// test resets it before running.
int import_calls = 0;
void imported(uint8_t*, zephr_context* ctx) {
    ++import_calls;
    ctx->r2 = ctx->r4 * 3;
}

TEST_F(TranslateTest, JalWithAnImportRelocationIsAReferenceCall) {
    using namespace m;
    context.import_symbols.resize(1);
    // The jal encodes target 0; the relocation at its address decides what is called. The delay
    // slot puts 4 in a0, which the import triples to 12.
    add_function("caller", {jal(0), addiu(a0, zero, 4), jr(ra), nop()});
    context.sections[0].relocs = {{.address = code_base, .target_section_offset = 0, .symbol_index = 0,
                                   .target_section = section_import, .type = 4, .reference_symbol = true}};
    ASSERT_TRUE(translate());
    // This has to come after translate(), which assigns output, and before run(), which makes the
    // call.
    output.set_import_target(0, reinterpret_cast<const void*>(&imported));
    import_calls = 0;
    run();
    EXPECT_EQ(import_calls, 1);
    EXPECT_EQ(gpr(v0), 12u);
}

TEST_F(TranslateTest, EventRelocationTriggersTheEvent) {
    using namespace m;
    // Three entries make symbol index 2 valid. The event reported at run time is the base plus
    // that index, 40 + 2 = 42.
    context.event_symbols.resize(3);
    inputs.base_event_index = 40;
    add_function("caller", {jal(0), nop(), jr(ra), nop()});
    context.sections[0].relocs = {{.address = code_base, .target_section_offset = 0, .symbol_index = 2,
                                   .target_section = section_event, .type = 4, .reference_symbol = true}};
    ASSERT_TRUE(translate());
    run();
    ASSERT_EQ(recorder().calls.size(), 1u);
    EXPECT_EQ(recorder().calls[0].what, "trigger_event");
    EXPECT_EQ(recorder().calls[0].a, 42u);
}

// Registers a function names often live in host registers while it runs;
// these show that the values still meet the context wherever code outside the
// function reads or writes it.

TEST_F(TranslateTest, RegistersMeetTheCalleeThroughTheContextAndComeBack) {
    using namespace m;
    // a0 goes from 1 to 3 before the call to word 7. Both additions to v1 need the a0 that the
    // callee left behind, the second one in the delay slot of the jr.
    add_function("caller", {addiu(a0, a0, 1), addiu(a0, a0, 1), jal(code_base + 7 * 4), nop(), addu(v1, v0, a0),
                            jr(ra), addu(v1, v1, a0)});
    add_function("callee", {addiu(v0, a0, 100), jr(ra), addiu(a0, zero, 7)});
    ASSERT_TRUE(translate());
    set_gpr(a0, 1);
    run();
    EXPECT_EQ(gpr(v0), 103u);   // the callee saw a0 = 3
    EXPECT_EQ(gpr(a0), 7u);     // and its a0 came back
    EXPECT_EQ(gpr(v1), 117u);   // 103 + 7 + 7
}

int hook_seen_v0 = 0;
// The slot number tells the two uses apart: 7 changes a0 before the body runs, 8 samples v0 on the
// way out. The numbers must match those in the hook lists of the test.
void context_hook(uint8_t*, zephr_context* ctx, uint64_t slot) {
    if (slot == 7) ctx->r4 = 20;
    if (slot == 8) hook_seen_v0 = static_cast<int>(ctx->r2);
}

TEST_F(TranslateTest, EntryAndReturnHooksSeeTheFunctionsRegisters) {
    using namespace m;
    add_function("hooked", {addu(v0, a0, a0), addiu(v0, v0, 1), jr(ra), nop()});
    inputs.run_hook = &context_hook;
    inputs.entry_hook_slots = {{0, 7}};
    inputs.return_hook_slots = {{0, 8}};
    ASSERT_TRUE(translate());
    // If the entry hook's write were lost, the result would be 1 + 1 + 1 = 3 rather than 20 + 20 +
    // 1 = 41.
    set_gpr(a0, 1);
    hook_seen_v0 = 0;
    run();
    EXPECT_EQ(hook_seen_v0, 41);  // a0 set by the entry hook, v0 written back before the return hook
    EXPECT_EQ(gpr(v0), 41u);
}

// Copies the bit pattern instead of converting the value, because guest memory is filled with
// words.
uint32_t float_bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

TEST_F(TranslateTest, FloatLoopKeepsTheOtherHalfOfEachSlot) {
    using namespace m;
    // f0 += each float of a0 .. a0 + 4 * a1
    add_function("float_sum", {lwc1(4, 0, a0), addiu(a1, a1, -1), cop1(fmt_s, 4, 0, 0, 0), bne(a1, zero, -4),
                               addiu(a0, a0, 4), jr(ra), nop()});
    ASSERT_TRUE(translate());
    mem.write_words(0x80100000, {float_bits(1.5f), float_bits(2.5f), float_bits(3.0f)});
    set_gpr(a0, 0xFFFFFFFF80100000);
    set_gpr(a1, 3);
    f(0).u64 = 0x1234567800000000ull;  // single 0.0; the upper word is odd register f1 (FR = 0)
    f(4).u64 = 0xDEADBEEF00000000ull;
    run();
    EXPECT_EQ(f(0).fl, 7.0f);
    EXPECT_EQ(f(0).u32h, 0x12345678u);
    EXPECT_EQ(f(4).fl, 3.0f);
    EXPECT_EQ(f(4).u32h, 0xDEADBEEFu);
}

TEST_F(TranslateTest, FloatsSurviveAHelperCallAndCompare) {
    using namespace m;
    // f4 is used on both sides of the square root and must keep its value across it. The delay
    // slot at 6 runs on either path, but the delay slot of whichever jr follows overwrites v0 with
    // 1 or 2.
    add_function("floats", {
                               cop1(fmt_s, 4, 2, 2, 0),   // 0: add.s f2, f2, f4
                               cop1(fmt_s, 0, 2, 6, 4),   // 1: sqrt.s f6, f2
                               cop1(fmt_s, 4, 6, 8, 0),   // 2: add.s f8, f6, f4
                               cop1(fmt_s, 8, 6, 8, 0),   // 3: add.s f8, f6, f8
                               c_cond(fmt_s, 6, 4, 12),   // 4: c.lt.s f6, f4
                               bc1t(3),                   // 5: -> 9
                               addiu(v0, zero, 0),        // 6
                               jr(ra),                    // 7
                               addiu(v0, zero, 1),        // 8: not taken
                               jr(ra),                    // 9: taken
                               addiu(v0, zero, 2),        // 10
                           });
    ASSERT_TRUE(translate());
    f(2).fl = 5.0f;
    f(4).fl = 4.0f;
    run();
    EXPECT_EQ(f(2).fl, 9.0f);
    EXPECT_EQ(f(6).fl, 3.0f);
    EXPECT_EQ(f(8).fl, 10.0f);  // 3 + (3 + 4)
    EXPECT_EQ(gpr(v0), 2u);     // 3 < 4
    // f2 must be set again because the first instruction overwrites it: 140 + 4 = 144.
    f(2).fl = 140.0f;           // sqrt(144) = 12, not below 4
    f(4).fl = 4.0f;
    run();
    EXPECT_EQ(f(6).fl, 12.0f);
    EXPECT_EQ(gpr(v0), 1u);
}

TEST_F(TranslateTest, OddRegisterWordsShareTheEvenSlotWithFrZero) {
    using namespace m;
    // With FR = 0, f1 is the upper word of f0's slot: the load of f1 and the
    // single adds on f0 must both stand at the end.
    add_function("pair", {lwc1(1, 0, a0), cop1(fmt_s, 2, 0, 0, 0), cop1(fmt_s, 2, 0, 0, 0), mfc1(v0, 1), jr(ra),
                          nop()});
    ASSERT_TRUE(translate());
    zephr::set_fr_mode(&ctx, false);
    mem.write_words(0x80100000, {0xCAFEBABE});
    set_gpr(a0, 0xFFFFFFFF80100000);
    f(0).fl = 1.0f;
    f(2).fl = 0.5f;
    run();
    EXPECT_EQ(f(0).fl, 2.0f);
    EXPECT_EQ(f(0).u32h, 0xCAFEBABEu);
    EXPECT_EQ(gpr(v0), 0xFFFFFFFFCAFEBABEull);
}

// The name becomes part of the test name, so it must be unique and use only letters, digits and
// underscores. The message is looked up as a substring of stderr.
struct FailureCase {
    const char* name;
    std::vector<uint32_t> words;
    const char* message;
};

class TranslateFailureTest : public TranslateTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(TranslateFailureTest, RejectsTheFunctionWithItsLine) {
    add_function("bad", GetParam().words);
    CaptureStderr();
    CaptureStdout();
    // Both captures end before anything is checked, so a failed expectation cannot leave a stream
    // redirected. The text on stdout is dropped.
    const bool ok = translate();
    GetCapturedStdout();
    const std::string err = GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
    EXPECT_NE(err.find("Error in zephriling bad, clearing output file\n"), std::string::npos) << err;
}

// Both encoders place the major opcode at bit 26. Leaving the field at bit 21 as 0 selects mfc0,
// while 2 selects cfc1.
constexpr uint32_t mfc0(uint32_t rt, uint32_t rd) { return (16u << 26) | (rt << 16) | (rd << 11); }
constexpr uint32_t cfc1(uint32_t rt, uint32_t cs) { return (17u << 26) | (2u << 21) | (rt << 16) | (cs << 11); }

// The two jal cases differ in their target: 0x80300000 lies outside the section, while code_base +
// 8 is inside it but no function starts there. The branch case goes to word 0 + 1 + 100 = 101, and
// 101 * 4 = 0x194 gives 0x80001194.
INSTANTIATE_TEST_SUITE_P(
    Instructions, TranslateFailureTest,
    testing::Values(
        FailureCase{"jalr_rd_not_31", {m::jalr(m::t0, m::t9), m::nop(), m::jr(m::ra), m::nop()},
                    "Invalid return address reg for jalr: f8\n"},
        FailureCase{"mfc0_9", {mfc0(m::t0, 9), m::jr(m::ra), m::nop()}, "Unhandled cop0 register in mfc0: 9\n"},
        FailureCase{"cfc1_0", {cfc1(m::t0, 0), m::jr(m::ra), m::nop()}, "Invalid FP control register for cfc1: 0\n"},
        FailureCase{"tlbp", {m::tlbp(), m::jr(m::ra), m::nop()}, "Unhandled instruction: tlbp\n"},
        FailureCase{"jal_nowhere", {m::jal(0x80300000), m::nop(), m::jr(m::ra), m::nop()},
                    "No function found for jal target: 0x80300000\n"},
        FailureCase{"jal_static_in_section", {m::jal(code_base + 8), m::nop(), m::nop(), m::jr(m::ra), m::nop()},
                    "Call to 0x80001008 in bad needs a static function"},
        FailureCase{"branch_out_of_function", {m::bne(m::a0, m::zero, 100), m::nop(), m::jr(m::ra), m::nop()},
                    "[Warn] Function bad is branching outside of the function (to 0x80001194)\n"}),
    [](const testing::TestParamInfo<FailureCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(TranslateTest, ImportCarryingHi16FailsTheCall) {
    using namespace m;
    context.import_symbols.resize(1);
    add_function("bad", {jal(0), nop(), jr(ra), nop()});
    // The same setup as the accepted import call, except for type 5 where a jal takes type 4.
    context.sections[0].relocs = {{.address = code_base, .symbol_index = 0, .target_section = section_import,
                                   .type = 5, .reference_symbol = true}};
    CaptureStderr();
    EXPECT_FALSE(translate());
    EXPECT_NE(GetCapturedStderr().find("Unsupported reloc type 5 on jal instruction in bad\n"), std::string::npos);
}

// Records the driver's operations by name; comments by their address.
class RecordingGenerator final : public Generator {
public:
    std::vector<std::string> ops;

    void emit_binary_operation(const BinaryOpEntry&, const InstructionFields&) override { ops.push_back("binary"); }
    void emit_unary_operation(const UnaryOpEntry&, const InstructionFields&) override { ops.push_back("unary"); }
    void emit_store_operation(const StoreOpEntry&, const InstructionFields&) override { ops.push_back("store"); }
    void emit_function_begin(const std::string& name, uint64_t) override { ops.push_back("begin " + name); }
    void emit_function_end() override { ops.push_back("end"); }
    void emit_call_by_lookup(uint32_t) override { ops.push_back("call_by_lookup"); }
    void emit_call_by_register(int) override { ops.push_back("call_by_register"); }
    void emit_call_reference_symbol(const TranslationContext&, uint16_t, uint64_t, uint32_t) override {
        ops.push_back("call_reference");
    }
    void emit_call_function(const TranslationContext&, uint64_t index) override {
        ops.push_back("call " + std::to_string(index));
    }
    void emit_call_named_function(const std::string& name) override { ops.push_back("call " + name); }
    void emit_goto(const std::string& name) override { ops.push_back("goto " + name); }
    void emit_label(const std::string& name) override { ops.push_back("label " + name); }
    void emit_jump_table_addend(const JumpTable&, uint32_t) override { ops.push_back("addend"); }
    void emit_branch_begin(const BranchOpEntry&, const InstructionFields&) override { ops.push_back("branch"); }
    void emit_branch_end() override { ops.push_back("branch_end"); }
    void emit_switch_begin(const TranslationContext&, const JumpTable&, int) override { ops.push_back("switch"); }
    void emit_switch_case(int, const std::string&) override { ops.push_back("case"); }
    void emit_switch_error(uint32_t, uint32_t) override { ops.push_back("switch_error"); }
    void emit_switch_end() override { ops.push_back("switch_end"); }
    void emit_return(const TranslationContext&, uint64_t) override { ops.push_back("return"); }
    void emit_check_fr(int) override { ops.push_back("check_fr"); }
    void emit_check_nan(int, bool) override { ops.push_back("check_nan"); }
    void emit_cop0_status_read(int) override { ops.push_back("status_read"); }
    void emit_cop0_status_write(int) override { ops.push_back("status_write"); }
    void emit_cop1_cs_read(int) override { ops.push_back("cs_read"); }
    void emit_cop1_cs_write(int) override { ops.push_back("cs_write"); }
    void emit_muldiv(MulDivOp, int, int) override { ops.push_back("muldiv"); }
    void emit_syscall(uint32_t) override { ops.push_back("syscall"); }
    void emit_do_break(uint32_t) override { ops.push_back("break"); }
    void emit_pause_self() override { ops.push_back("pause_self"); }
    void emit_trigger_event(uint32_t index) override { ops.push_back("trigger " + std::to_string(index)); }
    // Skips the first two characters and keeps the 8 address digits, so the rest of the comment
    // text can change without breaking the sequences. A text shorter than two characters would
    // make substr throw.
    void emit_comment(const std::string& text) override { ops.push_back("# " + text.substr(2, 8)); }
};

class TranslateSequenceTest : public TranslateTest {
protected:
    // Translates one function of the fixture's context and returns what was recorded. A failed
    // translation marks the test as failed but still returns the operations up to that point.
    std::vector<std::string> record(size_t function_index = 0) {
        RecordingGenerator generator;
        std::ostringstream text;
        EXPECT_TRUE(translate_function(generator, context, function_index, text, {}, true));
        return generator.ops;
    }
};

using Ops = std::vector<std::string>;

TEST_F(TranslateSequenceTest, BranchLikelySkipsItsDelaySlotOnFallThrough) {
    using namespace m;
    add_function("f", {nop(), nop(), nop(), beql(a0, zero, 1), addiu(v0, zero, 1), jr(ra), nop()});
    const Ops ops = record();
    // The delay slot at 80001010 appears twice: inside the taken branch before its goto, and at
    // its own place, where goto skip_0 jumps over it. The target is 3 + 1 + 1 = instruction 5. A
    // nop leaves only its comment.
    const Ops expected = {
        "begin f", "# 80001000", "# 80001004", "# 80001008",
        "# 8000100C", "branch", "# 80001010", "binary", "goto L_80001014", "branch_end",
        "goto skip_0", "# 80001010", "binary", "label skip_0",
        "label L_80001014", "# 80001014", "# 80001018", "return",
        "# 80001018", "end"};
    EXPECT_EQ(ops, expected);
}

TEST_F(TranslateSequenceTest, CallReturnsAfterItsDelaySlot) {
    using namespace m;
    add_function("f", {nop(), nop(), nop(), nop(), nop(), jal(code_base + 9 * 4), addiu(a0, zero, 1), jr(ra), nop()});
    add_function("g", {jr(ra), nop()});
    const Ops ops = record();
    // The delay slot is emitted ahead of the call and again at its own address. Without the goto
    // to after_0 it would run a second time once the call returned. Function g starts at word 9
    // and has index 1.
    const Ops expected = {
        "begin f", "# 80001000", "# 80001004", "# 80001008", "# 8000100C", "# 80001010",
        "# 80001014", "# 80001018", "binary", "call 1", "goto after_0",
        "# 80001018", "binary", "label after_0",
        "# 8000101C", "# 80001020", "return", "# 80001020", "end"};
    EXPECT_EQ(ops, expected);
}

TEST_F(TranslateSequenceTest, TwoBranchesToOneAddressShareOneLabel) {
    using namespace m;
    // Both branches reach instruction 4: 0 + 1 + 3 and 2 + 1 + 1. The label must stand directly
    // before that instruction.
    add_function("f", {beq(a0, zero, 3), nop(), bne(a1, zero, 1), nop(), jr(ra), nop()});
    const Ops ops = record();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "label L_80001010"), 1);
    const auto label = std::find(ops.begin(), ops.end(), "label L_80001010");
    ASSERT_NE(label, ops.end());
    EXPECT_EQ(*(label + 1), "# 80001010");
}

TEST_F(TranslateSequenceTest, StubbedFunctionIsOnlyBeginAndEnd) {
    // Translating tlbp is an error, so success here shows that the body of a stubbed function is
    // not translated.
    add_function("stub", {m::tlbp()});
    context.functions[0].stubbed = true;
    EXPECT_EQ(record(), (Ops{"begin stub", "end"}));
}

TEST_F(TranslateSequenceTest, FailingInstructionStopsBeforeTheEnd) {
    add_function("bad", {m::nop(), m::tlbp(), m::nop()});
    RecordingGenerator generator;
    std::ostringstream text;
    CaptureStderr();
    EXPECT_FALSE(translate_function(generator, context, 0, text, {}, true));
    GetCapturedStderr();
    // The address comment of the failing instruction is recorded before the failure; the third
    // instruction and the end are not reached.
    EXPECT_EQ(generator.ops, (Ops{"begin bad", "# 80001000", "# 80001004"}));
}

TEST_F(TranslateSequenceTest, StaticCallTargetIsNamedAndListed) {
    add_function("f", {m::jal(code_base + 8), m::nop(), m::nop(), m::jr(m::ra), m::nop()});
    // One list per section, indexed by section number. The target is the third instruction of f,
    // where no function starts, so the call gets a name made of section and address, and the
    // address is added to the list for section 0.
    std::vector<std::vector<uint32_t>> statics(1);
    RecordingGenerator generator;
    std::ostringstream text;
    EXPECT_TRUE(translate_function(generator, context, 0, text, statics, true));
    EXPECT_NE(std::find(generator.ops.begin(), generator.ops.end(), "call static_0_80001008"), generator.ops.end());
    EXPECT_EQ(statics[0], (std::vector<uint32_t>{0x80001008}));
}

}  // namespace
}  // namespace n64zephr_test
