// The output side of the translator: instruction translation walks a MIPS
// function once and calls these operations in program order; a generator only
// decides how each becomes output (machine code, or C text). No operation
// returns a value: a generator that cannot express one records that itself.
#pragma once

#include <cstdint>
#include <string>

#include "n64zephr/generator_records.h"

namespace N64Zephr {

class Generator {
public:
    virtual void emit_binary_operation(const BinaryOpEntry& op, const InstructionFields& fields) = 0;
    virtual void emit_unary_operation(const UnaryOpEntry& op, const InstructionFields& fields) = 0;
    virtual void emit_store_operation(const StoreOpEntry& op, const InstructionFields& fields) = 0;
    virtual void emit_function_begin(const std::string& name, uint64_t function_index) = 0;
    virtual void emit_function_end() = 0;
    virtual void emit_call_by_lookup(uint32_t address) = 0;
    virtual void emit_call_by_register(int reg) = 0;
    virtual void emit_call_reference_symbol(const TranslationContext& context, uint16_t section_index,
                                            uint64_t symbol_index, uint32_t target_section_offset) = 0;
    virtual void emit_call_function(const TranslationContext& context, uint64_t function_index) = 0;
    virtual void emit_call_named_function(const std::string& name) = 0;
    virtual void emit_goto(const std::string& name) = 0;
    virtual void emit_label(const std::string& name) = 0;
    virtual void emit_jump_table_addend(const JumpTable& table, uint32_t reg) = 0;
    virtual void emit_branch_begin(const BranchOpEntry& op, const InstructionFields& fields) = 0;
    virtual void emit_branch_end() = 0;
    virtual void emit_switch_begin(const TranslationContext& context, const JumpTable& table, int reg) = 0;
    virtual void emit_switch_case(int case_index, const std::string& label) = 0;
    virtual void emit_switch_error(uint32_t jr_address, uint32_t table_address) = 0;
    virtual void emit_switch_end() = 0;
    virtual void emit_return(const TranslationContext& context, uint64_t function_index) = 0;
    virtual void emit_check_fr(int fpr) = 0;
    virtual void emit_check_nan(int fpr, bool is_double) = 0;
    virtual void emit_cop0_status_read(int reg) = 0;
    virtual void emit_cop0_status_write(int reg) = 0;
    virtual void emit_cop1_cs_read(int reg) = 0;
    virtual void emit_cop1_cs_write(int reg) = 0;
    virtual void emit_muldiv(MulDivOp op, int reg1, int reg2) = 0;
    virtual void emit_syscall(uint32_t instruction_address) = 0;
    virtual void emit_do_break(uint32_t instruction_address) = 0;
    virtual void emit_pause_self() = 0;
    virtual void emit_trigger_event(uint32_t event_index) = 0;
    virtual void emit_comment(const std::string& text) = 0;

protected:
    // Generators are destroyed through their own type only.
    ~Generator() = default;
};

}  // namespace N64Zephr
