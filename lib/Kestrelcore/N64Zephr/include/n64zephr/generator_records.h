// The records a generator is handed for one instruction: the operation model
// (what is computed, from which operands, into what), the decoded fields of the
// instruction, the jump tables of a function, and the parts of the translation
// context that the generators read. Instruction translation fills them from the
// decoder and the operation tables; the generators only read them.
#pragma once

#include <cstdint>

#include "n64zephr/analysis.h"    // JumpTable
#include "n64zephr/context.h"     // TranslationContext, Section, Reloc, the special sections
#include "n64zephr/operations.h"  // the operation model and InstructionFields

namespace N64Zephr {

// The multiply and divide instructions that set hi and lo.
enum class MulDivOp : uint32_t { Mult, Multu, Dmult, Dmultu, Div, Divu, Ddiv, Ddivu };

}  // namespace N64Zephr
