// Translation of mod functions: the driver walks one function of a
// translation context and hands each instruction to the instruction
// translation, which turns it into generator operations. Both are templates
// over the generator, instantiated for the machine-code and the C-text
// generator, so the two produce the same sequence of operations.
//
// Messages go to standard error (failures, warnings) and standard output
// (information), as the mod loader's other lines do. Nothing here throws for
// bad input: a failing instruction prints its line and the result is false.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "n64zephr/analysis.h"
#include "n64zephr/context.h"
#include "n64zephr/decoder.h"
#include "n64zephr/generator_records.h"
#include "n64zephr/operations.h"
#include "n64zephr/translate_calls.h"

namespace N64Zephr {

// Whether a generator keeps the comment of each instruction; the machine-code
// generator drops them, so their text need not be built.
template <typename G> inline constexpr bool keeps_comments = true;
// A declaration is enough for the specialization below, so this header need not include the
// machine-code generator. The specialization has to be seen before `run` is instantiated for that
// type.
class LiveGenerator;
template <> inline constexpr bool keeps_comments<LiveGenerator> = false;

namespace translate_detail {

constexpr const char* unit = "    ";

// The words of a function keep the byte order of the image, which is big-endian. On a
// little-endian host the bytes 27 BD FF E8 read as 0xE8FFBD27 and swap to 0x27BDFFE8, `addiu $sp,
// $sp, -0x18`.
inline uint32_t host_word(uint32_t image_word) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap32(image_word);
    return image_word;
}

// Relies on the float kinds being one unbroken run of enumerators, 3 to 17. A kind added inside
// that run counts as a float register here.
inline bool is_float_kind(OperandKind kind) {
    return kind >= OperandKind::FdAsFloat && kind <= OperandKind::FtAsDword;
}

// The float kinds come in triples ordered fd, fs, ft, so the distance from the first one modulo 3
// picks the field: FsAsDouble is 7, (7 - 3) % 3 = 1, hence fs. Callers must test the kind first,
// since a general-register kind would wrap below zero and still return some register.
inline int float_register(OperandKind kind, const InstructionFields& fields) {
    switch ((static_cast<uint32_t>(kind) - static_cast<uint32_t>(OperandKind::FdAsFloat)) % 3) {
    case 0: return fields.fd;
    case 1: return fields.fs;
    default: return fields.ft;
    }
}

inline bool is_single_kind(OperandKind kind) {
    return kind >= OperandKind::FdAsFloat && kind <= OperandKind::FtAsFloat;
}
inline bool is_double_kind(OperandKind kind) {
    return kind >= OperandKind::FdAsDouble && kind <= OperandKind::FtAsDouble;
}

// `op` is written only when the result is true; the caller passes an uninitialized variable and
// may read it only then.
inline bool muldiv_op(InstrId id, MulDivOp& op) {
    switch (id) {
    case InstrId::mult: op = MulDivOp::Mult; return true;
    case InstrId::multu: op = MulDivOp::Multu; return true;
    case InstrId::dmult: op = MulDivOp::Dmult; return true;
    case InstrId::dmultu: op = MulDivOp::Dmultu; return true;
    case InstrId::div: op = MulDivOp::Div; return true;
    case InstrId::divu: op = MulDivOp::Divu; return true;
    case InstrId::ddiv: op = MulDivOp::Ddiv; return true;
    case InstrId::ddivu: op = MulDivOp::Ddivu; return true;
    default: return false;
    }
}

// The relocation of one instruction as a call sees it.
struct RelocState {
    // Stays true even when the relocation is otherwise ignored (type 0), because a call still
    // takes its lookup section from it.
    bool has_relocation = false;
    // The section after the context's remap, except on the early returns of `decode_relocation`,
    // which leave it as recorded.
    uint16_t section = 0;
    uint32_t target_offset = 0;
    uint8_t type = 0;
    // -1 means that no symbol is named; a jal is then resolved by its target address instead.
    int64_t symbol_index = -1;
};

constexpr uint8_t reloc_mips_26 = 4;
constexpr uint8_t reloc_mips_hi16 = 5;
constexpr uint8_t reloc_mips_lo16 = 6;

// Null when the function's section index is out of range, which callers treat as having no
// relocations. The pointer leads into the context, so the list must not change during translation.
inline const std::vector<Reloc>* section_relocs(const TranslationContext& context, const Function& function) {
    if (function.section_index >= context.sections.size()) return nullptr;
    return &context.sections[function.section_index].relocs;
}

// Looks at the one record under the caller's cursor and does no search. If that record is for
// another address, the instruction counts as having no relocation, so the cursor must already
// stand on the right record.
inline RelocState decode_relocation(const TranslationContext& context, const Function& function, size_t reloc_index,
                                    uint32_t address) {
    RelocState state;
    const std::vector<Reloc>* relocs = section_relocs(context, function);
    if (relocs == nullptr || reloc_index >= relocs->size() || (*relocs)[reloc_index].address != address) return state;
    const Reloc& reloc = (*relocs)[reloc_index];
    state.has_relocation = true;
    state.section = reloc.target_section;
    if (!reloc.reference_symbol && reloc.target_section == section_absolute) return state;
    if (reloc.reference_symbol) {
        state.type = reloc.type;
        state.target_offset = reloc.target_section_offset;
        // A reference relocation of another type keeps symbol_index at -1, and so never becomes a
        // call or operand by symbol.
        if (reloc.type == reloc_mips_26 || reloc.type == reloc_mips_hi16 || reloc.type == reloc_mips_lo16) {
            state.symbol_index = reloc.symbol_index;
            const bool symbolic = state.section == section_event || state.section == section_import;
            if (!symbolic && !context.reference_sections_relocatable) {
                // The order of these tests matters: the absolute section and indices past the end
                // must be ruled out before reference_sections is indexed.
                const bool fixed = state.section == section_absolute || state.section >= context.reference_sections.size() ||
                                   !context.reference_sections[state.section].relocatable;
                // The target section does not move, so a %hi or %lo drops to type 0 and the
                // instruction is handled as having no relocation, with the immediate of its word.
                // A 26-bit call relocation keeps its symbol, so the call still goes by reference.
                if (fixed && (reloc.type == reloc_mips_hi16 || reloc.type == reloc_mips_lo16)) {
                    state.symbol_index = -1;
                    state.type = 0;
                }
            }
        }
    } else {
        // A local section that cannot move needs no adjustment either. Type and offset are
        // cleared, while has_relocation and the section remain for the lookup of a jal target.
        if (state.section >= context.sections.size() || !context.sections[state.section].relocatable) {
            state.type = 0;
            state.target_offset = 0;
            return state;
        }
        state.type = reloc.type;
        state.target_offset = reloc.target_section_offset;
    }
    // The remap comes last because the checks above index the context's section lists with the
    // recorded number, not the remapped one.
    if (auto it = context.section_remap.find(state.section); it != context.section_remap.end()) state.section = it->second;
    return state;
}

// Translates one instruction; an object is made for each and `run` once. `run` decodes the
// relocation, then `special` handles control transfers and other instructions without a record,
// and `tables` those with one. A transfer builds a second object for its delay slot and emits it
// ahead of the jump or call. The two reference outputs tell the driver how to treat the slot when
// it reaches that instruction again in program order.
template <typename G>
class InstructionTranslation {
public:
    // What stays the same for an instruction and its delay slot, so the nested object can share
    // it. The members are mostly references, and the struct is filled by position, so their order
    // matters to `translate_instruction`.
    struct Inputs {
        G& generator;
        const TranslationContext& context;
        const Function& function;
        size_t function_index;
        const std::vector<JumpTable>& jump_tables;
        const std::unordered_set<uint32_t>& jump_table_loads;
        const std::vector<Instruction>& instructions;
        std::ostream& output;
        // The number N in the label after_N, where a call emitted now resumes. The driver keeps it
        // unchanged until that label has been placed.
        int link_branch_index;
        bool tag_reference_relocations;
        // One list per section, to which the targets of calls to static functions are appended. It
        // may be empty, in which case such a call fails.
        std::span<std::vector<uint32_t>> static_functions;
    };

    InstructionTranslation(const Inputs& in, size_t instruction_index, bool indent, bool emit_link_branch,
                           size_t reloc_index, bool& needs_link_branch, bool& is_branch_likely)
        : in_(in),
          index_(instruction_index),
          indent_(indent),
          emit_link_branch_(emit_link_branch),
          reloc_index_(reloc_index),
          needs_link_branch_(needs_link_branch),
          is_branch_likely_(is_branch_likely),
          instruction_(in.instructions[instruction_index]),
          address_(instruction_.vram) {}

    // On false a message has been printed and part of the instruction may already have been
    // emitted, so the function's output cannot be used.
    bool run() {
        // The driver hands in the same variable for each instruction; without this reset, one call
        // would make all later instructions look like delay slots of calls.
        needs_link_branch_ = false;
        is_branch_likely_ = false;
        G& g = in_.generator;
        std::ostream& out = in_.output;

        // Injected text is keyed by instruction index and goes before the instruction. Since a
        // delay slot is translated both with its jump and in program order, a line injected at a
        // slot appears in both copies.
        if (auto it = in_.function.injected_lines.find(static_cast<int32_t>(index_));
            it != in_.function.injected_lines.end()) {
            out << fmt::format("    {}\n", it->second);
            if (indent_) out << unit;
        }

        out << unit;
        if constexpr (keeps_comments<G>) {
            std::string shown;
            if (instruction_.is_branch() || instruction_.id == InstrId::j)
                shown = instruction_.text(fmt::format("L_{:08X}", instruction_.target()));
            else if (instruction_.id == InstrId::jal)
                shown = instruction_.text(fmt::format("0x{:08X}", instruction_.target()));
            else
                shown = instruction_.text();
            g.emit_comment(fmt::format("0x{:08X}: {}", address_, shown));
        }

        id_ = instruction_.id;
        // Turning the table's lw into an addiu with the same registers and immediate leaves the
        // address of the table entry in the register instead of its contents. With 0x80100008 in
        // the base and an offset of 0x10, the result is 0x80100018. Only id_ changes; the comment
        // above still shows the lw.
        if (in_.jump_table_loads.contains(address_)) id_ = InstrId::addiu;

        // Must precede `fill_fields`, which copies the relocation into the fields that the
        // generator reads.
        reloc_ = decode_relocation(in_.context, in_.function, reloc_index_, address_);
        fill_fields();
        if (indent_) out << unit;

        bool handled = false;
        // Both steps run even when the first has handled the instruction: for add and addu,
        // `special` does only the jump-table part and `tables` emits the addition. An id fully
        // emitted in `special` must therefore have no record in the tables.
        if (!special(handled)) return false;
        if (!tables(handled)) return false;
        if (!handled) {
            fmt::print(stderr, "Unhandled instruction: {}\n", mnemonic(id_));
            return false;
        }
        // This instruction is the delay slot of the call before it. The call has already run its
        // own copy of the slot, so the label goes after this copy and the return skips it.
        if (emit_link_branch_) {
            out << unit;
            g.emit_label(fmt::format("after_{}", in_.link_branch_index));
        }
        return true;
    }

private:
    // One past the last instruction: 10 words at 0x80001000 end at 0x80001028, and a branch to
    // that address counts as outside.
    uint32_t function_end() const {
        return in_.function.vram + 4 * static_cast<uint32_t>(in_.function.words.size());
    }
    bool outside_function(uint32_t target) const { return target < in_.function.vram || target >= function_end(); }
    bool has_function_at(uint32_t target) const { return in_.context.functions_by_vram.contains(target); }

    // Reads the fields of the original word, not of id_, so a table load treated as addiu keeps
    // its base, target register and immediate.
    void fill_fields() {
        fields_.rd = instruction_.rd();
        fields_.rs = instruction_.rs();
        fields_.rt = instruction_.rt();
        fields_.sa = instruction_.sa();
        fields_.fd = instruction_.fd();
        fields_.fs = instruction_.fs();
        fields_.ft = instruction_.ft();
        fields_.cop1_cs = instruction_.cop1_cs();
        fields_.imm16 = instruction_.imm16();
        fields_.reloc_is_reference = reloc_.symbol_index != -1 && in_.tag_reference_relocations;
        fields_.reloc_type = reloc_.type;
        fields_.reloc_section_index = reloc_.section;
        fields_.reloc_target_offset = reloc_.target_offset;
    }

    // Emits the following instruction here, since on MIPS it takes effect before control arrives
    // at the target. The driver translates it again in its own place, for the path that does not
    // jump and for jumps straight to it. With no following instruction, nothing is emitted and the
    // result is true.
    bool translate_delay_slot(bool indent) {
        if (index_ + 1 >= in_.instructions.size()) return true;
        size_t next_reloc = reloc_index_;
        // The cursor moves one record on when the current one lies before the slot. With records
        // at 0x80001000 and 0x80001004 and a jump at the first, the slot gets the second;
        // `decode_relocation` still checks the address.
        if (const std::vector<Reloc>* relocs = section_relocs(in_.context, in_.function);
            relocs != nullptr && reloc_index_ + 1 < relocs->size() && (*relocs)[reloc_index_].address < address_ + 4)
            next_reloc = reloc_index_ + 1;
        // The slot's results go into scratch variables so that they cannot overwrite what this
        // instruction reports to the driver.
        bool scratch_link = false;
        bool scratch_likely = false;
        return InstructionTranslation(in_, index_ + 1, indent, false, next_reloc, scratch_link, scratch_likely).run();
    }

    void emit_link_branch_goto() {
        if (!needs_link_branch_) return;
        in_.output << unit;
        in_.generator.emit_goto(fmt::format("after_{}", in_.link_branch_index));
    }

    void emit_return() {
        in_.output << unit;
        in_.generator.emit_return(in_.context, in_.function_index);
    }

    // The return value tells success and `handled` tells whether the id was known here. An unknown
    // id is no failure: it returns true with `handled` false and is left to the tables.
    bool special(bool& handled) {
        G& g = in_.generator;
        std::ostream& out = in_.output;
        handled = true;
        MulDivOp muldiv;
        switch (id_) {
        case InstrId::j:
        case InstrId::b: return unconditional_jump();
        case InstrId::jal: return emit_jal_call(instruction_.target(), false, false);
        case InstrId::jr: return jump_register();
        case InstrId::jalr:
            // The generator operation takes just the register that holds the target, so there is
            // no way to pass on a link register other than $ra.
            if (fields_.rd != 31) {
                fmt::print(stderr, "Invalid return address reg for jalr: f{}\n", fields_.rd);
                return false;
            }
            needs_link_branch_ = true;
            if (!translate_delay_slot(false)) return false;
            out << unit;
            g.emit_call_by_register(fields_.rs);
            emit_link_branch_goto();
            return true;
        // The addend register is handed over before `tables` emits the addition, because the
        // addition may overwrite it, as in `addu $t0, $t0, $t1` with $t0 as addend.
        case InstrId::add:
        case InstrId::addu:
            for (const JumpTable& table : in_.jump_tables) {
                if (table.addu_vram == address_) {
                    out << unit;
                    g.emit_jump_table_addend(table, table.addend_reg);
                    break;
                }
            }
            return true;
        // A return follows at once, so the instructions after a syscall run only if something
        // jumps to a label among them.
        case InstrId::syscall:
            out << unit;
            g.emit_syscall(address_);
            emit_return();
            return true;
        case InstrId::break_:
            out << unit;
            g.emit_do_break(address_);
            return true;
        case InstrId::nop: out << "\n"; return true;
        case InstrId::mfc0:
        case InstrId::mtc0: {
            const bool read = id_ == InstrId::mfc0;
            // Here rd names the coprocessor register. 12 is Status, the one register the generator
            // operations cover; all others fail the translation.
            if (fields_.rd != 12) {
                fmt::print(stderr, "Unhandled cop0 register in {}: {}\n", read ? "mfc0" : "mtc0", fields_.rd);
                return false;
            }
            out << unit;
            if (read)
                g.emit_cop0_status_read(fields_.rt);
            else
                g.emit_cop0_status_write(fields_.rt);
            return true;
        }
        case InstrId::cfc1:
        case InstrId::ctc1: {
            const bool read = id_ == InstrId::cfc1;
            // Register 31 is the FPU control and status register; no other control register is
            // accepted.
            if (fields_.cop1_cs != 31) {
                fmt::print(stderr, "Invalid FP control register for {}: {}\n", read ? "cfc1" : "ctc1", fields_.cop1_cs);
                return false;
            }
            out << unit;
            if (read)
                g.emit_cop1_cs_read(fields_.rt);
            else
                g.emit_cop1_cs_write(fields_.rt);
            return true;
        }
        default:
            if (muldiv_op(id_, muldiv)) {
                out << unit;
                g.emit_muldiv(muldiv, fields_.rs, fields_.rt);
                return true;
            }
            handled = false;
            return true;
        }
    }

    bool unconditional_jump() {
        const uint32_t target = instruction_.target();
        // A jump to itself is an idle loop and becomes a pause. It must be tested first, because
        // the target lies inside the function and would otherwise give a plain goto.
        if (target == address_) {
            in_.output << unit;
            in_.generator.emit_pause_self();
            return true;
        }
        // A jump out of the function is accepted only when it hits an address where the context
        // has a function. It then becomes a call followed by a return, as the jump would never
        // come back here.
        if (outside_function(target)) {
            if (!has_function_at(target)) {
                fmt::print(stderr, "Unhandled branch in {} at 0x{:08X} to 0x{:08X}\n", in_.function.name, address_, target);
                return false;
            }
            fmt::print("[Info] Tail call in {} to 0x{:08X}\n", in_.function.name, target);
            if (!emit_jal_call(target, true, false)) return false;
            emit_return();
            return true;
        }
        if (!translate_delay_slot(false)) return false;
        in_.output << unit;
        in_.generator.emit_goto(fmt::format("L_{:08X}", target));
        return true;
    }

    // Three cases in order: `jr $ra` is a return, a jr that the analysis tied to a jump table is a
    // switch, and any other is taken as a tail call through the register.
    bool jump_register() {
        G& g = in_.generator;
        std::ostream& out = in_.output;
        if (fields_.rs == 31) {
            if (!translate_delay_slot(false)) return false;
            emit_return();
            return true;
        }
        for (const JumpTable& table : in_.jump_tables) {
            if (table.jr_vram != address_) continue;
            if (!translate_delay_slot(false)) return false;
            out << unit;
            g.emit_switch_begin(in_.context, table, fields_.rs);
            // The case number is the entry's position in the table: if entries[2] is 0x80001040,
            // case 2 goes to L_80001040. The driver has put all entries among its labels, so equal
            // entries share one label.
            for (size_t i = 0; i < table.entries.size(); ++i) {
                out << unit << unit;
                g.emit_switch_case(static_cast<int>(i), fmt::format("L_{:08X}", table.entries[i]));
            }
            out << unit << unit;
            g.emit_switch_error(address_, table.vram);
            out << unit;
            g.emit_switch_end();
            return true;
        }
        fmt::print("[Info] Indirect tail call in {}\n", in_.function.name);
        if (!translate_delay_slot(false)) return false;
        out << unit;
        g.emit_call_by_register(fields_.rs);
        emit_return();
        return true;
    }

    // Emits what runs when the branch is taken, between the begin and end of the branch. The delay
    // slot goes inside, and the path not taken gets the slot from its copy in program order.
    bool emit_branch_body(uint32_t target) {
        if (outside_function(target)) {
            if (has_function_at(target)) {
                fmt::print("Tail call in {} to 0x{:08X}\n", in_.function.name, target);
                if (!emit_jal_call(target, true, true)) return false;
                emit_return();
                return true;
            }
            // A label is only ever placed before an instruction of this
            // function, so a branch out of it that is no call cannot be kept.
            fmt::print(stderr, "[Warn] Function {} is branching outside of the function (to 0x{:08X})\n",
                       in_.function.name, target);
            return false;
        }
        if (!translate_delay_slot(true)) return false;
        in_.output << unit << unit;
        in_.generator.emit_goto(fmt::format("L_{:08X}", target));
        return true;
    }

    // Settles how the call is made before emitting anything, then emits the delay slot and the
    // call. For a tail call the caller of this method must add the return; otherwise control goes
    // on at after_N. `indent` affects just the spacing of the output.
    bool emit_jal_call(uint32_t target, bool tail_call, bool indent) {
        G& g = in_.generator;
        std::ostream& out = in_.output;
        const TranslationContext& context = in_.context;
        const std::string& name = in_.function.name;

        // A call relocated to the event section triggers an event, and the symbol index is the
        // event's number. The target address in the word plays no part, so this must come before
        // any lookup by address.
        if (reloc_.section == section_event && reloc_.has_relocation) {
            needs_link_branch_ = !tail_call;
            if (indent) out << unit;
            if (!translate_delay_slot(false)) return false;
            out << unit;
            g.emit_trigger_event(static_cast<uint32_t>(reloc_.symbol_index));
            emit_link_branch_goto();
            return true;
        }

        enum class Kind { Reference, Lookup, Named, Direct } kind = Kind::Direct;
        size_t function_index = 0;
        std::string static_name;
        if (reloc_.symbol_index != -1) {
            if (reloc_.type != reloc_mips_26) {
                fmt::print(stderr, "Unsupported reloc type {} on jal instruction in {}\n", reloc_.type, name);
                return false;
            }
            if (!context.skip_symbol_checks) {
                const bool import = reloc_.section == section_import;
                const uint64_t symbol = static_cast<uint64_t>(reloc_.symbol_index);
                // The index is tested first, so that the symbol's offset is read only when the
                // symbol exists.
                const bool known = symbol < (import ? context.import_symbols.size() : context.reference_symbols.size());
                uint32_t offset = 0;
                if (known)
                    offset = import ? context.import_symbols[symbol].section_offset
                                    : context.reference_symbols[symbol].section_offset;
                // The relocation must point exactly at the start of the symbol. For a symbol at
                // offset 0x120, a target offset of 0x128 would mean a call 8 bytes into it, which
                // is refused, as is an unknown symbol.
                if (!known || offset != reloc_.target_offset) {
                    fmt::print(stderr, "Function {} uses a MIPS_R_26 addend, which is not supported yet\n", name);
                    return false;
                }
            }
            kind = Kind::Reference;
        } else {
            // Without a relocation, or with one into a special section, the target is looked for
            // in the section of the calling function.
            const size_t lookup_section = reloc_.has_relocation && reloc_.section < first_special_section
                                              ? reloc_.section
                                              : in_.function.section_index;
            switch (resolve_jal_target(context, lookup_section, target, function_index)) {
            case JalTarget::NotFound:
                fmt::print(stderr, "No function found for jal target: 0x{:08X}\n", target);
                return false;
            case JalTarget::Found:
                // For a target in another section, finding one match is not enough: if several
                // relocatable candidates fit the address, the choice is left to a lookup at run
                // time.
                kind = lookup_section != in_.function.section_index && has_multiple_relocatable_candidates(context, target)
                           ? Kind::Lookup
                           : Kind::Direct;
                break;
            case JalTarget::StaticInSection:
                if (lookup_section != in_.function.section_index) {
                    kind = Kind::Lookup;
                    break;
                }
                // The live code handle passes no static-function lists, and
                // machine code cannot call a function that was never made.
                if (in_.function.section_index >= in_.static_functions.size()) {
                    fmt::print(stderr, "Call to 0x{:08X} in {} needs a static function, which cannot be made here\n",
                               target, name);
                    return false;
                }
                // The name is made of section and address, such as static_3_80001234, and whoever
                // makes the function must give it the same name.
                static_name = fmt::format("static_{}_{:08X}", in_.function.section_index, target);
                // Nothing here checks for repeats, so the same target can be listed more than
                // once.
                in_.static_functions[in_.function.section_index].push_back(target);
                kind = Kind::Named;
                break;
            // Resolution alone cannot settle the target, so the call goes by address at run time.
            // The message is left out when the context asks for lookups on all calls, where this
            // is expected.
            case JalTarget::NeedsLookup:
                if (!context.lookup_all_calls)
                    fmt::print(stderr, "[Info] Ambiguous jal target 0x{:08X} in function {}, falling back to function lookup\n",
                               target, name);
                kind = Kind::Lookup;
                break;
            }
        }

        needs_link_branch_ = !tail_call;
        if (indent) out << unit;
        // The slot must come before the call, since it often sets an argument of the callee.
        if (!translate_delay_slot(false)) return false;
        out << unit;
        switch (kind) {
        case Kind::Reference:
            g.emit_call_reference_symbol(context, reloc_.section, static_cast<uint64_t>(reloc_.symbol_index),
                                         reloc_.target_offset);
            break;
        case Kind::Lookup: g.emit_call_by_lookup(target); break;
        case Kind::Named: g.emit_call_named_function(static_name); break;
        case Kind::Direct: g.emit_call_function(context, function_index); break;
        }
        if (!tail_call) {
            out << unit;
            g.emit_goto(fmt::format("after_{}", in_.link_branch_index));
        }
        return true;
    }

    void check_fr_if_float(OperandKind kind) {
        if (is_float_kind(kind)) in_.generator.emit_check_fr(float_register(kind, fields_));
    }
    // Only the single and double kinds are checked; the word and dword kinds hold integer bits,
    // for which NaN has no meaning.
    void check_nan_if_float(OperandKind kind) {
        if (is_single_kind(kind) || is_double_kind(kind))
            in_.generator.emit_check_nan(float_register(kind, fields_), is_double_kind(kind));
    }

    bool tables(bool& handled) {
        G& g = in_.generator;
        std::ostream& out = in_.output;
        if (const BinaryOpEntry* entry = binary_op_table.find(id_)) {
            handled = true;
            out << unit;
            // The checks come before the operation so that they see the inputs before the output
            // register, which may be the same one, is written. Operands in general registers are
            // passed over by the helpers.
            if (entry->check_fr) {
                check_fr_if_float(entry->output);
                check_fr_if_float(entry->inputs.inputs[0]);
                check_fr_if_float(entry->inputs.inputs[1]);
            }
            if (entry->check_nan) {
                check_nan_if_float(entry->inputs.inputs[0]);
                check_nan_if_float(entry->inputs.inputs[1]);
                out << "\n" << unit;
            }
            g.emit_binary_operation(*entry, fields_);
        }
        if (const UnaryOpEntry* entry = unary_op_table.find(id_)) {
            handled = true;
            out << unit;
            if (entry->check_fr) {
                check_fr_if_float(entry->output);
                check_fr_if_float(entry->input);
            }
            if (entry->check_nan) {
                check_nan_if_float(entry->input);
                out << "\n" << unit;
            }
            g.emit_unary_operation(*entry, fields_);
        }
        if (const BranchOpEntry* entry = branch_op_table.find(id_)) {
            handled = true;
            const uint32_t target = instruction_.target();
            out << unit;
            // The comparison is opened before the delay slot is emitted, because the slot may
            // change an operand: in a `bne $t0, $zero` loop with `addiu $t0, $t0, -1` in the slot,
            // the old $t0 decides.
            g.emit_branch_begin(*entry, fields_);
            out << unit;
            const bool ok = entry->link ? emit_jal_call(target, false, false) : emit_branch_body(target);
            if (!ok) return false;
            out << unit;
            g.emit_branch_end();
            // Tells the driver to jump around the copy of the slot in program order, which must
            // not run when a likely branch is not taken.
            is_branch_likely_ = entry->likely;
        }
        if (const StoreOpEntry* entry = store_op_table.find(id_)) {
            handled = true;
            out << unit;
            // Store records have no check flag of their own, so the need for the FPU-mode check is
            // read from the operation: the 64-bit float store has it, the 32-bit one does not.
            if (entry->op == StoreOp::StoreDwordCop1) check_fr_if_float(entry->value);
            g.emit_store_operation(*entry, fields_);
        }
        return true;
    }

    const Inputs& in_;
    size_t index_;
    bool indent_;
    bool emit_link_branch_;
    size_t reloc_index_;
    bool& needs_link_branch_;
    bool& is_branch_likely_;
    // Refers into the instruction list, which must not grow during translation. It must stay
    // declared before address_, whose initializer reads it.
    const Instruction& instruction_;
    uint32_t address_;
    // The id to translate by, which differs from instruction_.id for a jump-table load.
    InstrId id_ = InstrId::invalid;
    RelocState reloc_;
    InstructionFields fields_;
};

}  // namespace translate_detail

// Translates instruction `instruction_index` of `function` (its delay slot
// too, for a transfer of control). Outputs: whether a call was emitted whose
// return must land after the delay slot, and whether it was a branch-likely.
template <typename G>
bool translate_instruction(G& generator, const TranslationContext& context, const Function& function,
                           size_t function_index, const std::vector<JumpTable>& jump_tables,
                           const std::unordered_set<uint32_t>& jump_table_loads, size_t instruction_index,
                           const std::vector<Instruction>& instructions, std::ostream& output, bool indent,
                           bool emit_link_branch, int link_branch_index, size_t reloc_index, bool& needs_link_branch,
                           bool& is_branch_likely, bool tag_reference_relocations,
                           std::span<std::vector<uint32_t>> static_functions) {
    // Lives on this stack frame and is held by reference, also by the object for the delay slot,
    // so it must outlast the `run` below. The values follow the member order of Inputs.
    const typename translate_detail::InstructionTranslation<G>::Inputs in{
        generator, context,      function,          function_index,
        jump_tables, jump_table_loads, instructions, output,
        link_branch_index, tag_reference_relocations, static_functions};
    return translate_detail::InstructionTranslation<G>(in, instruction_index, indent, emit_link_branch, reloc_index,
                                                       needs_link_branch, is_branch_likely)
        .run();
}

// Translates function `function_index` of the context into the generator.
template <typename G>
bool translate_function(G& generator, const TranslationContext& context, size_t function_index, std::ostream& output,
                        std::span<std::vector<uint32_t>> static_functions, bool tag_reference_relocations) {
    using translate_detail::unit;
    // The index is not checked; the caller must pass one that exists in the context.
    const Function& function = context.functions[function_index];
    generator.emit_function_begin(function.name, function_index);
    if (context.trace) output << "    TRACE_ENTRY()\n";
    // A stubbed function keeps its begin and end, so it can still be called, but its words are
    // neither decoded nor analyzed.
    if (function.stubbed) {
        generator.emit_function_end();
        return true;
    }

    std::vector<Instruction> instructions;
    instructions.reserve(function.words.size());
    // Key -1 stands for the start of the function, ahead of the text injected at instruction 0.
    if (auto it = function.injected_lines.find(-1); it != function.injected_lines.end())
        output << fmt::format("    {}\n", it->second);

    // Sorted and free of duplicates, so that one forward pass beside the instructions can place
    // each label once.
    std::set<uint32_t> labels;
    uint32_t vram = function.vram;
    for (uint32_t word : function.words) {
        const Instruction instruction = decode(translate_detail::host_word(word), vram);
        // A plain jal adds no label, as it becomes a call and not a goto. Targets outside the
        // function may enter the set too.
        if (instruction.is_branch() || instruction.id == InstrId::j) labels.insert(instruction.target());
        instructions.push_back(instruction);
        vram += 4;
    }

    std::vector<JumpTable> jump_tables;
    if (!analyze_function(context, function, instructions, jump_tables)) {
        fmt::print(stderr, "Failed to analyze {}\n", function.name);
        output.clear();
        return false;
    }
    // The analysis must be finished before the loop below, because a table's lw comes before the
    // jr that reveals it, and its entries may point backward.
    std::unordered_set<uint32_t> jump_table_loads;
    for (const JumpTable& table : jump_tables) {
        jump_table_loads.insert(table.lw_vram);
        labels.insert(table.entries.begin(), table.entries.end());
    }

    const std::vector<Reloc>* relocs = translate_detail::section_relocs(context, function);
    const size_t reloc_count = relocs == nullptr ? 0 : relocs->size();
    auto next_label = labels.begin();
    // Moves only forward and stops at the last record, so the section's relocations must be sorted
    // by address. It starts at the section's first record and skips those of earlier functions.
    size_t reloc_index = 0;
    int likely_count = 0;
    // Numbers the after_N labels. A jal at index 4 with count 0 emits its slot, the call and `goto
    // after_0`; index 5 emits the slot again and then after_0, and only then does the count become
    // 1.
    int link_count = 0;
    bool in_likely_delay_slot = false;
    bool needs_link_branch = false;
    for (size_t i = 0; i < instructions.size(); ++i) {
        const uint32_t address = instructions[i].vram;
        // Saved now because translating this instruction resets the flag and may set it for a call
        // of its own.
        const bool had_link_branch = needs_link_branch;
        bool is_branch_likely = false;
        // The goto stands before the slot's own label, so falling through from an untaken likely
        // branch skips the slot, while a jump to the slot's address still runs it.
        if (in_likely_delay_slot) generator.emit_goto(fmt::format("skip_{}", likely_count));
        // Each label stands right before its own instruction; targets that no
        // instruction of the function has are never placed.
        while (next_label != labels.end() && *next_label < address) ++next_label;
        if (next_label != labels.end() && *next_label == address) {
            generator.emit_label(fmt::format("L_{:08X}", *next_label));
            ++next_label;
        }
        while (reloc_index + 1 < reloc_count && (*relocs)[reloc_index].address < address) ++reloc_index;

        if (!translate_instruction(generator, context, function, function_index, jump_tables, jump_table_loads, i,
                                   instructions, output, false, had_link_branch, link_count, reloc_index,
                                   needs_link_branch, is_branch_likely, tag_reference_relocations, static_functions)) {
            fmt::print(stderr, "Error in zephriling {}, clearing output file\n", function.name);
            output.clear();
            return false;
        }
        // Still speaks of the previous branch, so it must be read before the assignment below. The
        // count rises after the label, giving the goto and its label the same number.
        if (in_likely_delay_slot) {
            output << unit;
            generator.emit_label(fmt::format("skip_{}", likely_count));
            ++likely_count;
        }
        in_likely_delay_slot = is_branch_likely;
        if (had_link_branch) ++link_count;
    }
    generator.emit_function_end();
    return true;
}

}  // namespace N64Zephr
