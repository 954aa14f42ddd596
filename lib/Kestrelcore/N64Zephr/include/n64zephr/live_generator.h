// The machine-code generator: turns the translator's operations into x86-64
// code at mod load time. Every emitted function has the form of a translated
// function (rdram, zephr_context) and uses them as ahead-of-time translated
// game code does, so game code, mod code and the runtime call each other freely.
// An operation it cannot express sets its failure flag; emission goes on and
// `finish` reports the whole body as not good. It never throws for bad input.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "n64zephr/executable_block.h"
#include "n64zephr/generator.h"
#include "zephr/context.h"

namespace N64Zephr {

using translated_function = void (*)(uint8_t* rdram, zephr_context* ctx);

struct LiveGeneratorInputs {
    uint32_t base_event_index = 0;
    void (*cop0_status_write)(zephr_context* ctx, uint32_t value) = nullptr;
    uint32_t (*cop0_status_read)(zephr_context* ctx) = nullptr;
    void (*switch_error)(const char* function_name, uint32_t jr_address, uint32_t table_address) = nullptr;
    void (*do_break)(uint32_t instruction_address) = nullptr;
    translated_function (*get_function)(int32_t address) = nullptr;
    // When null, a syscall reports its address and ends the program.
    void (*syscall_handler)(uint8_t* rdram, zephr_context* ctx, uint32_t instruction_address) = nullptr;
    void (*pause_self)(uint8_t* rdram) = nullptr;
    void (*trigger_event)(uint8_t* rdram, zephr_context* ctx, uint32_t event_index) = nullptr;
    const uint32_t* reference_section_addresses = nullptr;
    const uint32_t* section_addresses = nullptr;
    void (*run_hook)(uint8_t* rdram, zephr_context* ctx, uint64_t slot) = nullptr;
    std::unordered_map<uint64_t, uint64_t> entry_hook_slots;
    std::unordered_map<uint64_t, uint64_t> return_hook_slots;
    std::vector<uint64_t> section_table_indices;
};

// A patchable call site: the generated code calls through this pointer slot,
// which stays in writable memory apart from the code.
using PatchSite = uintptr_t*;

struct LiveGeneratorOutput {
    bool good = false;
    std::vector<std::unique_ptr<char[]>> owned_strings;
    std::vector<std::unique_ptr<uint64_t[]>> owned_jump_tables;
    std::unique_ptr<ExecutableBlock> code;
    uint64_t code_size = 0;
    std::vector<translated_function> functions;
    std::vector<std::pair<uint64_t, PatchSite>> reference_calls;
    std::multimap<uint64_t, PatchSite> import_calls;
    // The code is not mapped twice, so call sites need no offset; kept at 0.
    intptr_t executable_offset = 0;
    // The pointer slots of all patchable sites, in blocks that never move.
    std::vector<std::unique_ptr<uintptr_t[]>> patch_slot_blocks;

    size_t reference_call_count() const { return reference_calls.size(); }
    uint64_t reference_call_key(size_t i) const { return reference_calls[i].first; }
    void set_reference_call_target(size_t i, const void* target);
    void set_import_target(uint64_t import_symbol_index, const void* target);
};

struct JitCodeBlock {
    std::unique_ptr<ExecutableBlock> code;
    translated_function entry = nullptr;
    void release();
};

// Code that, called as a translated function, tail-calls handler(rdram, ctx, value).
JitCodeBlock make_jit_trampoline(void (*handler)(uint8_t* rdram, zephr_context* ctx, uint64_t value),
                                 uint64_t value);

class LiveGeneratorEmitter;
struct LiveGeneratorState;
struct RegisterPlan;

class LiveGenerator final : public Generator {
public:
    LiveGenerator(size_t function_count, const LiveGeneratorInputs& inputs);
    ~LiveGenerator();
    LiveGenerator(const LiveGenerator&) = delete;
    LiveGenerator& operator=(const LiveGenerator&) = delete;

    // Translates one function of the context into this generator (the
    // functions of a mod are translated in index order, then `finish`).
    bool translate_function_live(const TranslationContext& context, size_t function_index, std::ostream& output,
                                 std::span<std::vector<uint32_t>> static_functions, bool tag_reference_relocations);

    LiveGeneratorOutput finish();
    bool failed() const { return failed_; }

    void emit_binary_operation(const BinaryOpEntry& op, const InstructionFields& fields) override;
    void emit_unary_operation(const UnaryOpEntry& op, const InstructionFields& fields) override;
    void emit_store_operation(const StoreOpEntry& op, const InstructionFields& fields) override;
    void emit_function_begin(const std::string& name, uint64_t function_index) override;
    void emit_function_end() override;
    void emit_call_by_lookup(uint32_t address) override;
    void emit_call_by_register(int reg) override;
    void emit_call_reference_symbol(const TranslationContext& context, uint16_t section_index,
                                    uint64_t symbol_index, uint32_t target_section_offset) override;
    void emit_call_function(const TranslationContext& context, uint64_t function_index) override;
    void emit_call_named_function(const std::string& name) override;
    void emit_goto(const std::string& name) override;
    void emit_label(const std::string& name) override;
    void emit_jump_table_addend(const JumpTable& table, uint32_t reg) override;
    void emit_branch_begin(const BranchOpEntry& op, const InstructionFields& fields) override;
    void emit_branch_end() override;
    void emit_switch_begin(const TranslationContext& context, const JumpTable& table, int reg) override;
    void emit_switch_case(int case_index, const std::string& label) override;
    void emit_switch_error(uint32_t jr_address, uint32_t table_address) override;
    void emit_switch_end() override;
    void emit_return(const TranslationContext& context, uint64_t function_index) override;
    void emit_check_fr(int fpr) override;
    void emit_check_nan(int fpr, bool is_double) override;
    void emit_cop0_status_read(int reg) override;
    void emit_cop0_status_write(int reg) override;
    void emit_cop1_cs_read(int reg) override;
    void emit_cop1_cs_write(int reg) override;
    void emit_muldiv(MulDivOp op, int reg1, int reg2) override;
    void emit_syscall(uint32_t instruction_address) override;
    void emit_do_break(uint32_t instruction_address) override;
    void emit_pause_self() override;
    void emit_trigger_event(uint32_t event_index) override;
    void emit_comment(const std::string& text) override;

private:
    // Runs one emission step; an assembler error (out of memory, a jump out
    // of range) counts as a failure of the body rather than escaping.
    template <typename Step> void guarded(Step&& step);
    // The host-register plan for the next function begun.
    void set_next_plan(RegisterPlan plan);

    LiveGeneratorInputs inputs_;
    std::unique_ptr<LiveGeneratorEmitter> emitter_;
    std::unique_ptr<LiveGeneratorState> state_;
    bool failed_ = false;
};

}  // namespace N64Zephr
