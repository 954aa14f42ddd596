// Function analysis: one walk over a function's decoded instructions that
// follows what each general register and each stack word may hold, to find
// the jump tables a compiler makes of a switch (a code address loaded from a
// table indexed by a register, then `jr`). Each table is then sized by
// reading its entries from the code image. A function whose analysis fails is
// not translated.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "n64zephr/context.h"
#include "n64zephr/decoder.h"

namespace N64Zephr {

// What is known about one register or stack word; all zero when nothing is.
struct TrackedValue {
    uint32_t upper = 0;            // loaded by lui (immediate << 16)
    uint32_t low = 0;              // sign-extended immediate added by addiu
    uint32_t index_addu_vram = 0;  // the addu that added an index register
    uint8_t index_reg = 0;
    uint32_t got_slot = 0;  // gp-relative offset of a global-offset-table word
    bool has_upper = false;
    bool has_low = false;
    bool has_index = false;
    bool from_got = false;
    uint32_t entry_lw_vram = 0;    // the lw that loaded a table entry
    uint32_t entry_addu_vram = 0;  // index_addu_vram of the entry's address
    uint32_t table_address = 0;    // absolute, or the lw's offset for a GOT table
    uint8_t entry_index_reg = 0;
    bool is_table_entry = false;
    bool is_got_table_entry = false;
};

struct JumpTable {
    uint32_t vram = 0;
    uint32_t addend_reg = 0;  // the switch value, a byte offset
    uint32_t rom_offset = 0;
    uint32_t lw_vram = 0;
    uint32_t addu_vram = 0;
    uint32_t jr_vram = 0;
    uint16_t section_index = 0;
    std::optional<uint32_t> got_offset;
    std::vector<uint32_t> entries;  // guest addresses of the cases, in table order
};

using TrackedRegisters = std::array<TrackedValue, 32>;

// False only for a misaligned or negative stack offset (with its line on
// standard error).
bool analyze_instruction(const Instruction& instruction, std::vector<JumpTable>& jump_tables,
                         TrackedRegisters& registers, std::vector<TrackedValue>& stack_words,
                         bool section_has_got);

// `instructions` are the function's words in host order, decoded at vram,
// vram + 4, ... On true the tables are sorted by vram with their image
// offset, section and entries filled.
bool analyze_function(const TranslationContext& context, const Function& function,
                      std::span<const Instruction> instructions, std::vector<JumpTable>& jump_tables);

}  // namespace N64Zephr
