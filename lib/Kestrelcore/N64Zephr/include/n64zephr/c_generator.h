// The C-text generator: writes the translation of mod functions as C source
// in the form of the game's own translated functions (ZEPHR_FUNC functions of
// rdram and the register context, memory through the MEM_ macros). The macros
// and helpers the text names are provided by the code that compiles it.
// Mod loading does not use it; it gives the text form of a translation.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "n64zephr/generator.h"

namespace N64Zephr {

class CGenerator final : public Generator {
public:
    explicit CGenerator(std::ostream& output) : output_(output) {}

    // Throws std::runtime_error for a relocation type other than %hi/%lo on an immediate.
    void emit_binary_operation(const BinaryOpEntry& op, const InstructionFields& fields) override;
    void emit_unary_operation(const UnaryOpEntry& op, const InstructionFields& fields) override;
    // Throws std::runtime_error for a store op outside the ten.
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
    std::ostream& output_;
};

// Writes function `function_index` of the context as C text; false when an
// instruction cannot be translated (its line is on standard error).
bool translate_function_to_c(const TranslationContext& context, size_t function_index, std::ostream& output,
                             std::span<std::vector<uint32_t>> static_functions, bool tag_reference_relocations);

}  // namespace N64Zephr
