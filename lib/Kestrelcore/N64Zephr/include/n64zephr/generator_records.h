// The records a generator is handed for one instruction: the operation model
// (what is computed, from which operands, into what), the decoded fields of the
// instruction, the jump tables of a function, and the parts of the translation
// context that the generators read. Instruction translation fills them from the
// decoder and the operation tables; the generators only read them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace N64Zephr {

// Where an operand comes from or where a result goes.
enum class OperandKind : uint32_t {
    GprRd, GprRs, GprRt,
    FdAsFloat, FsAsFloat, FtAsFloat,
    FdAsDouble, FsAsDouble, FtAsDouble,
    FdAsWord, FsAsWord, FtAsWord,
    FdAsHighWord, FsAsHighWord, FtAsHighWord,
    FdAsDword, FsAsDword, FtAsDword,
    ImmUnsigned, ImmSigned,
    ShiftAmount, ShiftAmountPlus32,
    FpuCondition, HiRegister, LoRegister,
    ZeroConstant,
};

enum class UnaryOp : uint32_t {
    Plain, SignExtend32, ZeroExtend32, AsSigned64, AsUnsigned64, UpperImmediate, LowFiveBits,
    LowSixBits, CastInt32, NegS, NegD, AbsS, AbsD, SqrtS, SqrtD,
    CvtSW, CvtWS, CvtDW, CvtWD, CvtDS, CvtSD, CvtDL, CvtLD, CvtSL, CvtLS,
    TruncWS, TruncWD, TruncLS, TruncLD,
    RoundWS, RoundWD, RoundLS, RoundLD,
    CeilWS, CeilWD, CeilLS, CeilLD,
    FloorWS, FloorWD, FloorLS, FloorLD,
};

enum class BinaryOp : uint32_t {
    WordAdd, WordSub, DwordAdd, DwordSub,
    AddS, AddD, SubS, SubD, MulS, MulD, DivS, DivD,
    BitAnd, BitOr, BitNor, BitXor,
    WordShiftLeft, DwordShiftLeft, WordShiftRightLogical, DwordShiftRightLogical,
    WordShiftRightArith, DwordShiftRightArith,
    CmpEq, CmpNe, CmpLt, CmpLe, CmpGt, CmpGe,
    CmpEqS, CmpLtS, CmpLeS, CmpEqD, CmpLtD, CmpLeD,
    LoadDword, LoadWord, LoadWordUnsigned, LoadHalf, LoadHalfUnsigned, LoadByte, LoadByteUnsigned,
    LoadDwordLeft, LoadDwordRight, LoadWordLeft, LoadWordRight,
    ConstTrue, ConstFalse,
};

enum class StoreOp : uint32_t {
    StoreDword, StoreDwordLeft, StoreDwordRight, StoreWord, StoreWordLeft, StoreWordRight,
    StoreHalf, StoreByte, StoreDwordCop1, StoreWordCop1,
};

struct BinaryInputs {
    UnaryOp input_ops[2];
    OperandKind inputs[2];
};

struct UnaryOpEntry {
    UnaryOp op;
    OperandKind output;
    OperandKind input;
    bool check_fr;
    bool check_nan;
};

struct BinaryOpEntry {
    BinaryOp op;
    OperandKind output;
    BinaryInputs inputs;
    bool check_fr;
    bool check_nan;
};

struct BranchOpEntry {
    BinaryOp comparison;
    BinaryInputs inputs;
    bool link;
    bool likely;
};

struct StoreOpEntry {
    StoreOp op;
    OperandKind value;
};

struct InstructionFields {
    int32_t rd = 0;
    int32_t rs = 0;
    int32_t rt = 0;
    int32_t sa = 0;
    int32_t fd = 0;
    int32_t fs = 0;
    int32_t ft = 0;
    int32_t cop1_cs = 0;
    uint16_t imm16 = 0;
    bool reloc_is_reference = false;
    uint8_t reloc_type = 0;  // 0 none, 5 %hi, 6 %lo
    uint32_t reloc_section_index = 0;
    uint32_t reloc_target_offset = 0;
};

// The multiply and divide instructions that set hi and lo.
enum class MulDivOp : uint32_t { Mult, Multu, Dmult, Dmultu, Div, Divu, Ddiv, Ddivu };

// Target-section values with a meaning of their own.
constexpr uint16_t section_absolute = 0xFFFE;
constexpr uint16_t section_import = 0xFFFD;
constexpr uint16_t section_event = 0xFFFC;

struct JumpTable {
    uint32_t vram = 0;
    uint32_t addend_reg = 0;
    uint32_t rom_offset = 0;
    uint32_t lw_vram = 0;
    uint32_t addu_vram = 0;
    uint32_t jr_vram = 0;
    uint16_t section_index = 0;
    std::optional<uint32_t> got_offset;
    std::vector<uint32_t> entries;
};

struct Reloc {
    uint32_t address = 0;
    uint32_t target_section_offset = 0;
    uint32_t symbol_index = 0;
    uint16_t target_section = 0;
    uint8_t type = 0;
    bool reference_symbol = false;
};

struct Section {
    uint32_t rom_offset = 0;
    uint32_t vram = 0;
    uint32_t size = 0;
    uint32_t bss_size = 0;
    std::vector<Reloc> relocs;
    std::string name;
    bool relocatable = false;
    bool fixed_address = false;
    bool globally_loaded = false;
    std::optional<uint32_t> got_address;
};

// Of the translation context the generators read only the code sections.
struct TranslationContext {
    std::vector<Section> sections;
};

}  // namespace N64Zephr
