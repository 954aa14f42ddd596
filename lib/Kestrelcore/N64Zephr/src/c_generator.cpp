#include "n64zephr/c_generator.h"

#include <array>
#include <stdexcept>

#include <fmt/format.h>

#include "n64zephr/translate.h"

namespace N64Zephr {

namespace {

struct BinaryName {
    const char* function;
    const char* infix;
};

// Indexed by BinaryOp.
constexpr std::array<BinaryName, 47> binary_names{{
    {"ADD32", ""},   {"SUB32", ""},   {"", "+"},      {"", "-"},      {"", "+"},       {"", "+"},
    {"", "-"},       {"", "-"},       {"MUL_S", ""},  {"MUL_D", ""},  {"DIV_S", ""},   {"DIV_D", ""},
    {"", "&"},       {"", "|"},       {"~", "|"},     {"", "^"},      {"S32", "<<"},   {"", "<<"},
    {"S32", ">>"},   {"", ">>"},      {"S32", ">>"},  {"", ">>"},     {"", "=="},      {"", "!="},
    {"", "<"},       {"", "<="},      {"", ">"},      {"", ">="},     {"", "=="},      {"", "<"},
    {"", "<="},      {"", "=="},      {"", "<"},      {"", "<="},     {"LD", ""},      {"MEM_W", ""},
    {"MEM_WU", ""},  {"MEM_H", ""},   {"MEM_HU", ""}, {"MEM_B", ""},  {"MEM_BU", ""},  {"do_ldl", ""},
    {"do_ldr", ""},  {"do_lwl", ""},  {"do_lwr", ""}, {"", ""},       {"", ""},
}};

std::string gpr_text(int reg) { return reg == 0 ? std::string("0") : fmt::format("ctx->r{}", reg); }

std::string reloc_text(const InstructionFields& fields) {
    const char* prefix = fields.reloc_is_reference ? "REF_" : "";
    if (fields.reloc_type == 5)
        return fmt::format("{}RELOC_HI16({}, {:#X})", prefix, fields.reloc_section_index, fields.reloc_target_offset);
    if (fields.reloc_type == 6)
        return fmt::format("{}RELOC_LO16({}, {:#X})", prefix, fields.reloc_section_index, fields.reloc_target_offset);
    throw std::runtime_error(fmt::format("Unexpected reloc type {}\n", fields.reloc_type));
}

std::string operand_text(OperandKind kind, const InstructionFields& fields) {
    using K = OperandKind;
    const auto k = static_cast<uint32_t>(kind);
    switch (kind) {
    case K::GprRd: return gpr_text(fields.rd);
    case K::GprRs: return gpr_text(fields.rs);
    case K::GprRt: return gpr_text(fields.rt);
    case K::ImmUnsigned:
        if (fields.reloc_type != 0) return reloc_text(fields);
        return fmt::format("{:#X}", uint32_t{fields.imm16});
    case K::ImmSigned:
        if (fields.reloc_type != 0) return "(int16_t)" + reloc_text(fields);
        return fmt::format("{:#X}", int32_t{static_cast<int16_t>(fields.imm16)});
    case K::ShiftAmount: return fmt::format("{}", fields.sa);
    case K::ShiftAmountPlus32: return fmt::format("({} + 32)", fields.sa);
    case K::FpuCondition: return "c1cs";
    case K::HiRegister: return "hi";
    case K::LoRegister: return "lo";
    case K::ZeroConstant: return "0";
    default: break;
    }
    const int reg = translate_detail::float_register(kind, fields);
    if (k <= static_cast<uint32_t>(K::FtAsFloat)) return fmt::format("ctx->f{}.fl", reg);
    if (k <= static_cast<uint32_t>(K::FtAsDouble)) return fmt::format("ctx->f{}.d", reg);
    if (k <= static_cast<uint32_t>(K::FtAsWord))
        return reg % 2 == 1 ? fmt::format("ctx->f_odd[({} - 1) * 2]", reg) : fmt::format("ctx->f{}.u32l", reg);
    if (k <= static_cast<uint32_t>(K::FtAsHighWord)) return std::string();  // no record reads the high word
    return fmt::format("ctx->f{}.u64", reg);
}

std::string wrapped(UnaryOp op, const std::string& x) {
    using U = UnaryOp;
    static constexpr const char* conversions[] = {"CVT_S_W(", "CVT_W_S(", "CVT_D_W(", "CVT_W_D(", "CVT_D_S(",
                                                  "CVT_S_D(", "CVT_D_L(", "CVT_L_D(", "CVT_S_L(", "CVT_L_S("};
    static constexpr const char* truncations[] = {"TRUNC_W_S(", "TRUNC_W_D(", "TRUNC_L_S(", "TRUNC_L_D("};
    static constexpr const char* roundings[] = {"lroundf(", "lround(", "llroundf(", "llround("};
    static constexpr const char* ceilings[] = {"S32(ceilf(", "S32(ceil(", "S64(ceilf(", "S64(ceil("};
    static constexpr const char* floors[] = {"S32(floorf(", "S32(floor(", "S64(floorf(", "S64(floor("};
    const auto v = static_cast<uint32_t>(op);
    switch (op) {
    case U::Plain: return x;
    // $zero's text is an int literal: an unsigned comparison against it
    // (sltiu with rs $zero) would otherwise compare signed ints.
    case U::AsUnsigned64: return x == "0" ? "U64(0)" : x;
    case U::SignExtend32: return "S32(" + x + ")";
    case U::ZeroExtend32: return "U32(" + x + ")";
    case U::AsSigned64: return "SIGNED(" + x + ")";
    case U::UpperImmediate: return "S32(" + x + " << 16)";
    case U::LowFiveBits: return "(" + x + " & 31)";
    case U::LowSixBits: return "(" + x + " & 63)";
    case U::CastInt32: return "(int32_t)" + x;
    case U::NegS:
    case U::NegD: return "-" + x;
    case U::AbsS: return "fabsf(" + x + ")";
    case U::AbsD: return "fabs(" + x + ")";
    case U::SqrtS: return "sqrtf(" + x + ")";
    case U::SqrtD: return "sqrt(" + x + ")";
    default: break;
    }
    if (v >= static_cast<uint32_t>(U::CvtSW) && v <= static_cast<uint32_t>(U::CvtLS))
        return conversions[v - static_cast<uint32_t>(U::CvtSW)] + x + ")";
    if (v >= static_cast<uint32_t>(U::TruncWS) && v <= static_cast<uint32_t>(U::TruncLD))
        return truncations[v - static_cast<uint32_t>(U::TruncWS)] + x + ")";
    if (v >= static_cast<uint32_t>(U::RoundWS) && v <= static_cast<uint32_t>(U::RoundLD))
        return roundings[v - static_cast<uint32_t>(U::RoundWS)] + x + ")";
    if (v >= static_cast<uint32_t>(U::CeilWS) && v <= static_cast<uint32_t>(U::CeilLD))
        return ceilings[v - static_cast<uint32_t>(U::CeilWS)] + x + "))";
    if (v >= static_cast<uint32_t>(U::FloorWS) && v <= static_cast<uint32_t>(U::FloorLD))
        return floors[v - static_cast<uint32_t>(U::FloorWS)] + x + "))";
    return x;
}

std::string input_text(const BinaryInputs& inputs, size_t i, const InstructionFields& fields) {
    return wrapped(inputs.input_ops[i], operand_text(inputs.inputs[i], fields));
}

bool is_plain_zero(const BinaryInputs& inputs, size_t i) {
    return inputs.inputs[i] == OperandKind::ZeroConstant && inputs.input_ops[i] == UnaryOp::Plain;
}

std::string binary_expression(BinaryOp op, OperandKind output, const BinaryInputs& inputs,
                              const InstructionFields& fields) {
    const std::string a = input_text(inputs, 0, fields);
    const std::string b = input_text(inputs, 1, fields);
    // A shifted zero is zero; written out it would be an int literal shifted
    // by up to 63, which C does not define.
    if (op >= BinaryOp::WordShiftLeft && op <= BinaryOp::DwordShiftRightArith && a == "0") return "0";
    if (op == BinaryOp::CmpEq && is_plain_zero(inputs, 1)) return "!" + a;
    if (op == BinaryOp::CmpNe && is_plain_zero(inputs, 1)) return a;
    const auto v = static_cast<size_t>(op);
    const BinaryName& row = binary_names[v < binary_names.size() ? v : binary_names.size() - 1];
    if (op == BinaryOp::CmpLt && !is_plain_zero(inputs, 1) && inputs.inputs[0] != OperandKind::FsAsFloat &&
        inputs.inputs[0] != OperandKind::FsAsDouble)
        return fmt::format("{} {} {} ? 1 : 0", a, row.infix, b);
    if (op >= BinaryOp::LoadDwordLeft && op <= BinaryOp::LoadWordRight)
        return fmt::format("{}(rdram, {}, {}, {})", row.function, operand_text(output, fields), a, b);
    const bool has_name = row.function[0] != '\0';
    const bool has_infix = row.infix[0] != '\0';
    if (!has_name && !has_infix) {
        if (op == BinaryOp::ConstTrue) return "1";
        if (op == BinaryOp::ConstFalse) return "0";
        return std::string();
    }
    if (!has_name) return fmt::format("{} {} {}", a, row.infix, b);
    if (has_infix) return fmt::format("{}({} {} {})", row.function, a, row.infix, b);
    return fmt::format("{}({}, {})", row.function, a, b);
}

}  // namespace

void CGenerator::emit_binary_operation(const BinaryOpEntry& op, const InstructionFields& fields) {
    output_ << fmt::format("{} = {};\n", operand_text(op.output, fields),
                           binary_expression(op.op, op.output, op.inputs, fields));
}

void CGenerator::emit_unary_operation(const UnaryOpEntry& op, const InstructionFields& fields) {
    output_ << fmt::format("{} = {};\n", operand_text(op.output, fields),
                           wrapped(op.op, operand_text(op.input, fields)));
}

void CGenerator::emit_store_operation(const StoreOpEntry& op, const InstructionFields& fields) {
    const std::string value = operand_text(op.value, fields);
    const std::string offset = operand_text(OperandKind::ImmSigned, fields);
    const std::string base = operand_text(OperandKind::GprRs, fields);
    const char* name = nullptr;
    switch (op.op) {
    case StoreOp::StoreDword:
    case StoreOp::StoreDwordCop1: output_ << fmt::format("SD({}, {}, {});\n", value, offset, base); return;
    case StoreOp::StoreWord:
    case StoreOp::StoreWordCop1: name = "MEM_W"; break;
    case StoreOp::StoreHalf: name = "MEM_H"; break;
    case StoreOp::StoreByte: name = "MEM_B"; break;
    case StoreOp::StoreDwordLeft: name = "do_sdl"; break;
    case StoreOp::StoreDwordRight: name = "do_sdr"; break;
    case StoreOp::StoreWordLeft: name = "do_swl"; break;
    case StoreOp::StoreWordRight: name = "do_swr"; break;
    default: throw std::runtime_error("Unhandled store op");
    }
    if (name[0] == 'd')
        output_ << fmt::format("{}(rdram, {}, {}, {});\n", name, offset, base, value);
    else
        output_ << fmt::format("{}({}, {}) = {};\n", name, offset, base, value);
}

void CGenerator::emit_function_begin(const std::string& name, uint64_t) {
    output_ << fmt::format(
        "ZEPHR_FUNC void {}(uint8_t* rdram, zephr_context* ctx) {{\n    uint64_t hi = 0, lo = 0, result = 0;\n    int "
        "c1cs = 0;\n",
        name);
}
void CGenerator::emit_function_end() { output_ << ";}\n"; }
void CGenerator::emit_call_by_lookup(uint32_t address) {
    output_ << fmt::format("LOOKUP_FUNC(0x{:08X})(rdram, ctx);\n", address);
}
void CGenerator::emit_call_by_register(int reg) { output_ << fmt::format("LOOKUP_FUNC({})(rdram, ctx);\n", gpr_text(reg)); }
void CGenerator::emit_call_reference_symbol(const TranslationContext& context, uint16_t section_index,
                                            uint64_t symbol_index, uint32_t) {
    const std::string* name = nullptr;
    if (section_index == section_event && symbol_index < context.event_symbols.size())
        name = &context.event_symbols[symbol_index].name;
    else if (section_index == section_import && symbol_index < context.import_symbols.size())
        name = &context.import_symbols[symbol_index].name;
    else if (section_index != section_event && section_index != section_import &&
             symbol_index < context.reference_symbols.size())
        name = &context.reference_symbols[symbol_index].name;
    output_ << fmt::format("{}(rdram, ctx);\n", name != nullptr ? *name : std::string());
}
void CGenerator::emit_call_function(const TranslationContext& context, uint64_t function_index) {
    output_ << fmt::format("{}(rdram, ctx);\n",
                           function_index < context.functions.size() ? context.functions[function_index].name : "");
}
void CGenerator::emit_call_named_function(const std::string& name) { output_ << fmt::format("{}(rdram, ctx);\n", name); }
void CGenerator::emit_goto(const std::string& name) { output_ << fmt::format("    goto {};\n", name); }
void CGenerator::emit_label(const std::string& name) { output_ << fmt::format("{}:\n", name); }
void CGenerator::emit_jump_table_addend(const JumpTable& table, uint32_t reg) {
    output_ << fmt::format("gpr jr_addend_{:08X} = {};\n", table.jr_vram, gpr_text(static_cast<int>(reg)));
}
void CGenerator::emit_branch_begin(const BranchOpEntry& op, const InstructionFields& fields) {
    output_ << fmt::format("if ({}) {{\n", binary_expression(op.comparison, OperandKind::ZeroConstant, op.inputs, fields));
}
void CGenerator::emit_branch_end() { output_ << "}\n"; }
void CGenerator::emit_switch_begin(const TranslationContext&, const JumpTable& table, int) {
    output_ << fmt::format("switch (jr_addend_{:08X} >> 2) {{\n", table.jr_vram);
}
void CGenerator::emit_switch_case(int case_index, const std::string& label) {
    output_ << fmt::format("case {}: goto {}; break;\n", case_index, label);
}
void CGenerator::emit_switch_error(uint32_t jr_address, uint32_t table_address) {
    output_ << fmt::format("default: switch_error(__func__, 0x{:08X}, 0x{:08X});\n", jr_address, table_address);
}
void CGenerator::emit_switch_end() { output_ << "}\n"; }
void CGenerator::emit_return(const TranslationContext& context, uint64_t) {
    if (context.trace) output_ << "TRACE_RETURN()\n    ";
    output_ << "return;\n";
}
void CGenerator::emit_check_fr(int fpr) { output_ << fmt::format("CHECK_FR(ctx, {});\n    ", fpr); }
void CGenerator::emit_check_nan(int fpr, bool is_double) {
    output_ << fmt::format("NAN_CHECK(ctx->f{}.{}); ", fpr, is_double ? "d" : "fl");
}
void CGenerator::emit_cop0_status_read(int reg) { output_ << fmt::format("{} = cop0_status_read(ctx);\n", gpr_text(reg)); }
void CGenerator::emit_cop0_status_write(int reg) { output_ << fmt::format("cop0_status_write(ctx, {});", gpr_text(reg)); }
void CGenerator::emit_cop1_cs_read(int reg) { output_ << fmt::format("{} = get_cop1_cs();\n", gpr_text(reg)); }
void CGenerator::emit_cop1_cs_write(int reg) { output_ << fmt::format("set_cop1_cs({});\n", gpr_text(reg)); }

void CGenerator::emit_muldiv(MulDivOp op, int reg1, int reg2) {
    const std::string a = gpr_text(reg1);
    const std::string b = gpr_text(reg2);
    switch (op) {
    case MulDivOp::Div:
        output_ << fmt::format("lo = S32(S64(S32({0})) / S64(S32({1}))); hi = S32(S64(S32({0})) % S64(S32({1})));\n", a, b);
        break;
    case MulDivOp::Divu: output_ << fmt::format("lo = S32(U32({0}) / U32({1})); hi = S32(U32({0}) % U32({1}));\n", a, b); break;
    case MulDivOp::Ddiv: output_ << fmt::format("DDIV(S64({}), S64({}), &lo, &hi);\n", a, b); break;
    case MulDivOp::Ddivu: output_ << fmt::format("DDIVU(U64({}), U64({}), &lo, &hi);\n", a, b); break;
    case MulDivOp::Mult:
        output_ << fmt::format("result = S64(S32({})) * S64(S32({})); lo = S32(result >> 0); hi = S32(result >> 32);\n", a, b);
        break;
    case MulDivOp::Multu:
        output_ << fmt::format("result = U64(U32({})) * U64(U32({})); lo = S32(result >> 0); hi = S32(result >> 32);\n", a, b);
        break;
    case MulDivOp::Dmult: output_ << fmt::format("DMULT(S64({}), S64({}), &lo, &hi);\n", a, b); break;
    case MulDivOp::Dmultu: output_ << fmt::format("DMULTU(U64({}), U64({}), &lo, &hi);\n", a, b); break;
    }
}

void CGenerator::emit_syscall(uint32_t instruction_address) {
    output_ << fmt::format("zephr_syscall_handler(rdram, ctx, 0x{:08X});\n", instruction_address);
}
void CGenerator::emit_do_break(uint32_t instruction_address) { output_ << fmt::format("do_break({});\n", instruction_address); }
void CGenerator::emit_pause_self() { output_ << "pause_self(rdram);\n"; }
void CGenerator::emit_trigger_event(uint32_t event_index) {
    output_ << fmt::format("zephr_trigger_event(rdram, ctx, base_event_index + {});\n", event_index);
}
void CGenerator::emit_comment(const std::string& text) { output_ << fmt::format("// {}\n", text); }

bool translate_function_to_c(const TranslationContext& context, size_t function_index, std::ostream& output,
                             std::span<std::vector<uint32_t>> static_functions, bool tag_reference_relocations) {
    CGenerator generator(output);
    // The generator throws for an operand it cannot write; like any other
    // untranslatable instruction, that rejects the function.
    try {
        return translate_function(generator, context, function_index, output, static_functions,
                                  tag_reference_relocations);
    } catch (const std::runtime_error& error) {
        fmt::print(stderr, "{}", error.what());
        output.clear();
        return false;
    }
}

}  // namespace N64Zephr
