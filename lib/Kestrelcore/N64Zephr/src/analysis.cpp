/*
 * Walks a MIPS function's instructions in order and finds the jump tables its jr instructions go
 * through. A symbolic value is kept for each register and stack word, so an address built by lui,
 * addiu and addu, or loaded through the GOT, can be followed into the lw that reads a table entry.
 * A jr on such an entry records a table. Only after the whole walk are GOT-based tables given
 * their final address, the tables sorted, and their entries read from the ROM image, because each
 * table's size depends on where the next one starts.
 */
#include "n64zephr/analysis.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

namespace N64Zephr {
namespace {

constexpr uint8_t reg_zero = 0;
constexpr uint8_t reg_gp = 28;
constexpr uint8_t reg_sp = 29;
constexpr uint8_t reg_ra = 31;

// The stack word an sp-relative access names, or none (after its line) when
// the offset is misaligned or negative.
bool stack_slot(const Instruction& instruction, const char* what, std::vector<TrackedValue>& stack_words,
                size_t& slot) {
    // Offset 0x18 names slot 6 and grows the vector to seven words; words never stored to hold a
    // default value, which means nothing is known.
    const uint16_t imm = instruction.imm16();
    if (imm % 4 != 0) {
        fmt::print(stderr, "Invalid alignment on offset for {}: {}\n", what, instruction.simm16());
        return false;
    }
    // Without this, 0xFFFC would pass the alignment test and be taken as slot 16383.
    if (imm & 0x8000) {
        fmt::print(stderr, "Negative offset for {}: {}\n", what, instruction.simm16());
        return false;
    }
    slot = imm / 4;
    if (stack_words.size() < slot + 1) stack_words.resize(slot + 1);
    return true;
}

// The value an addu passes on when one operand carries an address and the
// other the index added to it.
TrackedValue with_index(const TrackedValue& base, uint32_t addu_vram, uint8_t index_reg) {
    TrackedValue v = base;
    v.index_addu_vram = addu_vram;
    v.index_reg = index_reg;
    v.has_index = true;
    return v;
}

// Clears ok only for a refused stack offset; a load that matches no known pattern just leaves rt
// unknown.
void analyze_load_word(const Instruction& i, TrackedRegisters& regs, std::vector<TrackedValue>& stack, bool has_got,
                       bool& ok) {
    const uint8_t rs = i.rs(), rt = i.rt();
    const uint16_t imm = i.imm16();
    if (rs == reg_sp) {
        size_t slot = 0;
        if (!stack_slot(i, "lw from stack", stack, slot)) {
            ok = false;
            return;
        }
        regs[rt] = stack[slot];
        return;
    }
    const TrackedValue base = regs[rs];  // rt may be rs
    TrackedValue loaded;
    if (base.has_upper && base.has_index) {
        uint32_t address = 0;
        // The low half sits either in an earlier addiu or in this lw. Sums wrap in 32 bits: upper
        // 0x80100000 with offset 0xA000, sign-extended to 0xFFFFA000, gives 0x800FA000.
        if (imm == 0) {
            address = base.upper + base.low;
        } else if (base.has_low) {
            regs[rt] = {};  // an addiu and an offset: not a table load the analysis follows
            return;
        } else {
            address = base.upper + static_cast<uint32_t>(i.simm16());
        }
        loaded.table_address = address;
        loaded.entry_lw_vram = i.vram;
        loaded.entry_addu_vram = base.index_addu_vram;
        loaded.entry_index_reg = base.index_reg;
        loaded.is_table_entry = true;
    } else if (base.from_got && base.has_index) {
        // Only an offset so far; analyze_function adds the GOT word and the section address once
        // the walk is done.
        loaded.table_address = imm;
        loaded.got_slot = base.got_slot;
        loaded.entry_lw_vram = i.vram;
        loaded.entry_addu_vram = base.index_addu_vram;
        loaded.entry_index_reg = base.index_reg;
        loaded.is_got_table_entry = true;
    } else if (rs == reg_gp && has_got) {
        loaded.from_got = true;
        loaded.got_slot = imm;
    }
    regs[rt] = loaded;
}

// The order of the cases matters: a GOT or lui address plus another operand is taken as base plus
// index, and the plain moves through the zero register come after. When both operands carry the
// same kind of address, neither can be called the index.
void analyze_addu(const Instruction& i, TrackedRegisters& regs) {
    const uint8_t rs = i.rs(), rt = i.rt(), rd = i.rd();
    const TrackedValue a = regs[rs], b = regs[rt];
    if (a.from_got != b.from_got) {
        regs[rd] = a.from_got ? with_index(a, i.vram, rt) : with_index(b, i.vram, rs);
    } else if ((rs == reg_gp || rt == reg_gp) && a.is_got_table_entry != b.is_got_table_entry) {
        // Adding gp to a loaded entry turns it into a code address; the entry is passed on
        // unchanged so that the jr still recognises it.
        regs[rd] = a.is_got_table_entry ? a : b;
    } else if (a.has_upper != b.has_upper) {
        regs[rd] = a.has_upper ? with_index(a, i.vram, rt) : with_index(b, i.vram, rs);
    } else if (rs == reg_zero) {
        regs[rd] = b;
    } else if (rt == reg_zero) {
        regs[rd] = a;
    } else {
        regs[rd] = {};
    }
}

// Does no bounds check, so callers must ask image_holds_word first.
uint32_t read_be32(std::span<const uint8_t> image, uint64_t offset) {
    const uint8_t* p = image.data() + offset;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The 64-bit offset keeps the sum from wrapping: 0xFFFFFFFE + 4 would become 2 in 32 bits and
// pass.
bool image_holds_word(std::span<const uint8_t> image, uint64_t offset) { return offset + 4 <= image.size(); }

}  // namespace

// Must be called in program order with the same regs and stack, since each step builds on the
// last. Returns false only for a refused sp-relative lw or sw.
bool analyze_instruction(const Instruction& i, std::vector<JumpTable>& jump_tables, TrackedRegisters& regs,
                         std::vector<TrackedValue>& stack, bool section_has_got) {
    switch (i.id) {
        case InstrId::addiu: {
            TrackedValue v = regs[i.rs()];
            if (v.has_low) {
                v = {};  // a second addition is not followed
            } else {
                v.low = static_cast<uint32_t>(i.simm16());
                v.has_low = true;
            }
            regs[i.rt()] = v;
            return true;
        }
        case InstrId::lui: {
            TrackedValue v;
            v.upper = uint32_t(i.imm16()) << 16;
            v.has_upper = true;
            regs[i.rt()] = v;
            return true;
        }
        case InstrId::lw: {
            bool ok = true;
            analyze_load_word(i, regs, stack, section_has_got, ok);
            return ok;
        }
        case InstrId::sw:
            if (i.rs() == reg_sp) {
                size_t slot = 0;
                if (!stack_slot(i, "sw to stack", stack, slot)) return false;
                stack[slot] = regs[i.rt()];
            }
            return true;
        case InstrId::addu: analyze_addu(i, regs); return true;
        // With the zero register as one operand these are moves and keep the whole tracked value;
        // otherwise the result is unknown.
        case InstrId::or_:
        case InstrId::daddu:
            if (i.rs() == reg_zero)
                regs[i.rd()] = regs[i.rt()];
            else if (i.rt() == reg_zero)
                regs[i.rd()] = regs[i.rs()];
            else
                regs[i.rd()] = {};
            return true;
        case InstrId::jr: {
            if (i.rs() == reg_ra) return true;
            const TrackedValue& v = regs[i.rs()];
            // A jump through a register with no table entry is accepted without recording a table.
            if (!v.is_table_entry && !v.is_got_table_entry) return true;
            JumpTable table;
            table.vram = v.table_address;
            table.addend_reg = v.entry_index_reg;
            table.lw_vram = v.entry_lw_vram;
            table.addu_vram = v.entry_addu_vram;
            table.jr_vram = i.vram;
            // A set got_offset later marks the table as needing its address completed and its
            // entries rebased.
            if (!v.is_table_entry) table.got_offset = v.got_slot;
            jump_tables.push_back(std::move(table));
            return true;
        }
        default:
            // Forget overwritten registers, or a stale address could be mistaken for a table base.
            if (i.writes_rd()) regs[i.rd()] = {};
            if (i.writes_rt()) regs[i.rt()] = {};
            return true;
    }
}

// Drops earlier contents of jump_tables. On false the list may be partly filled; on true it may be
// empty, when no jr uses a table.
bool analyze_function(const TranslationContext& context, const Function& function,
                      std::span<const Instruction> instructions, std::vector<JumpTable>& jump_tables) {
    jump_tables.clear();
    if (function.section_index >= context.sections.size()) return false;
    const Section& section = context.sections[function.section_index];
    const bool has_got = section.got_address.has_value();
    const uint32_t got_address = section.got_address.value_or(0);

    TrackedRegisters registers{};
    std::vector<TrackedValue> stack_words;
    for (const Instruction& instruction : instructions)
        if (!analyze_instruction(instruction, jump_tables, registers, stack_words, has_got)) return false;

    const std::span<const uint8_t> image(context.rom);
    if (has_got) {
        for (JumpTable& table : jump_tables) {
            if (!table.got_offset) continue;
            // The function's own ROM-to-address distance is applied to the GOT. With vram
            // 0x80001000, ROM offset 0x2000, GOT 0x80005000 and slot 0x10, this gives 0x6010.
            const uint64_t offset =
                uint32_t(function.rom_offset + got_address + *table.got_offset - function.vram);
            // Sound code never points its GOT outside the image; a word that
            // is not there cannot place the table.
            if (!image_holds_word(image, offset)) {
                fmt::print("Failed to read the GOT word of the jump table for instruction at 0x{:08X}\n",
                           table.jr_vram);
                return false;
            }
            table.vram += read_be32(image, offset) + section.vram;
        }
    }

    // Stable: two jr on one table keep the order they were found in.
    std::stable_sort(jump_tables.begin(), jump_tables.end(),
              [](const JumpTable& a, const JumpTable& b) { return a.vram < b.vram; });

    // Exclusive end, in 64 bits so that it cannot wrap.
    const uint64_t function_end = uint64_t(function.vram) + 4 * uint64_t(function.words.size());
    for (size_t t = 0; t < jump_tables.size(); ++t) {
        JumpTable& table = jump_tables[t];
        // A table stops at the next one's start: with tables at 0x80101000 and 0x80101020, the
        // first has at most eight entries. The last is bounded by its contents or the image end.
        const uint64_t end = t + 1 < jump_tables.size() ? jump_tables[t + 1].vram : 0xFFFFFFFFu;
        table.rom_offset = table.vram + function.rom_offset - function.vram;
        table.section_index = function.section_index;
        for (uint64_t address = table.vram; address < end; address += 4) {
            const uint64_t offset = uint32_t(table.rom_offset + uint32_t(address - table.vram));
            if (!image_holds_word(image, offset)) break;
            uint32_t value = read_be32(image, offset);
            // These entries are relative to the GOT address: 0xFFFFC100 + 0x80005000 wraps to
            // 0x80001100.
            if (has_got && table.got_offset) value += got_address;
            // The first word pointing outside the function is taken as the end of the table.
            if (value < function.vram || value >= function_end) break;
            table.entries.push_back(value);
        }
        if (table.entries.empty()) {
            fmt::print("Failed to determine size of jump table at 0x{:08X} for instruction at 0x{:08X}\n", table.vram,
                       table.jr_vram);
            std::fflush(stdout);
            return false;
        }
    }
    return true;
}

}  // namespace N64Zephr
