// The operation model: most MIPS instructions described as data. Each
// instruction id that has a record maps to one unary operation, binary
// operation (also the loads and the set-on-compare forms), store or
// conditional branch; a generator turns the record and the instruction's
// fields into C text or machine code. Jumps, calls, multiplies and divides,
// the coprocessor-0 and FPU-control moves and the rest have no record: the
// instruction translation handles them itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "n64zephr/decoder.h"

namespace N64Zephr {

enum class OperandKind : uint32_t {
    GprRd = 0,
    GprRs = 1,
    GprRt = 2,
    FdAsFloat = 3,
    FsAsFloat = 4,
    FtAsFloat = 5,
    FdAsDouble = 6,
    FsAsDouble = 7,
    FtAsDouble = 8,
    FdAsWord = 9,
    FsAsWord = 10,
    FtAsWord = 11,
    FdAsHighWord = 12,
    FsAsHighWord = 13,
    FtAsHighWord = 14,
    FdAsDword = 15,
    FsAsDword = 16,
    FtAsDword = 17,
    ImmUnsigned = 18,
    ImmSigned = 19,
    ShiftAmount = 20,
    ShiftAmountPlus32 = 21,
    FpuCondition = 22,
    HiRegister = 23,
    LoRegister = 24,
    ZeroConstant = 25,
};

enum class UnaryOp : uint32_t {
    Plain = 0,
    SignExtend32 = 1,
    ZeroExtend32 = 2,
    AsSigned64 = 3,
    AsUnsigned64 = 4,
    UpperImmediate = 5,
    LowFiveBits = 6,
    LowSixBits = 7,
    CastInt32 = 8,
    NegS = 9,
    NegD = 10,
    AbsS = 11,
    AbsD = 12,
    SqrtS = 13,
    SqrtD = 14,
    CvtSW = 15,
    CvtWS = 16,
    CvtDW = 17,
    CvtWD = 18,
    CvtDS = 19,
    CvtSD = 20,
    CvtDL = 21,
    CvtLD = 22,
    CvtSL = 23,
    CvtLS = 24,
    TruncWS = 25,
    TruncWD = 26,
    TruncLS = 27,
    TruncLD = 28,
    RoundWS = 29,
    RoundWD = 30,
    RoundLS = 31,
    RoundLD = 32,
    CeilWS = 33,
    CeilWD = 34,
    CeilLS = 35,
    CeilLD = 36,
    FloorWS = 37,
    FloorWD = 38,
    FloorLS = 39,
    FloorLD = 40,
};

enum class BinaryOp : uint32_t {
    WordAdd = 0,
    WordSub = 1,
    DwordAdd = 2,
    DwordSub = 3,
    AddS = 4,
    AddD = 5,
    SubS = 6,
    SubD = 7,
    MulS = 8,
    MulD = 9,
    DivS = 10,
    DivD = 11,
    BitAnd = 12,
    BitOr = 13,
    BitNor = 14,
    BitXor = 15,
    WordShiftLeft = 16,
    DwordShiftLeft = 17,
    WordShiftRightLogical = 18,
    DwordShiftRightLogical = 19,
    WordShiftRightArith = 20,
    DwordShiftRightArith = 21,
    CmpEq = 22,
    CmpNe = 23,
    CmpLt = 24,  // signed when input 0's operation is AsSigned64, unsigned otherwise
    CmpLe = 25,
    CmpGt = 26,
    CmpGe = 27,
    CmpEqS = 28,
    CmpLtS = 29,
    CmpLeS = 30,
    CmpEqD = 31,
    CmpLtD = 32,
    CmpLeD = 33,
    LoadDword = 34,
    LoadWord = 35,
    LoadWordUnsigned = 36,
    LoadHalf = 37,
    LoadHalfUnsigned = 38,
    LoadByte = 39,
    LoadByteUnsigned = 40,
    LoadDwordLeft = 41,
    LoadDwordRight = 42,
    LoadWordLeft = 43,
    LoadWordRight = 44,
    ConstTrue = 45,
    ConstFalse = 46,
};

enum class StoreOp : uint32_t {
    StoreDword = 0,
    StoreDwordLeft = 1,
    StoreDwordRight = 2,
    StoreWord = 3,
    StoreWordLeft = 4,
    StoreWordRight = 5,
    StoreHalf = 6,
    StoreByte = 7,
    StoreDwordCop1 = 8,
    StoreWordCop1 = 9,
};

// Input i is inputs[i] with input_ops[i] applied.
struct BinaryInputs {
    std::array<UnaryOp, 2> input_ops;
    std::array<OperandKind, 2> inputs;
};

struct UnaryOpEntry {
    UnaryOp op;
    OperandKind output;
    OperandKind input;
    bool check_fr;   // emit the FPU-mode check for each float register named
    bool check_nan;  // emit the NaN check
};

struct BinaryOpEntry {
    BinaryOp op;
    OperandKind output;
    BinaryInputs inputs;
    bool check_fr;
    bool check_nan;
};

struct BranchOpEntry {
    BinaryOp comparison;  // CmpEq to CmpGe
    BinaryInputs inputs;
    bool link;    // also writes the return address
    bool likely;  // the delay slot runs only when taken
};

// The base is always rs and the offset the sign-extended immediate.
struct StoreOpEntry {
    StoreOp op;
    OperandKind value;
};

// The decoded fields of one instruction as every generator operation reads them.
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

// A read-only map from instruction id to record. The records sit in a
// constant array indexed by id, built at compile time, so the tables need no
// start-up code and may be read from any thread.
template <typename Entry>
class OpTable {
public:
    struct Pair {
        InstrId id;
        Entry entry;
    };

    template <size_t N>
    constexpr explicit OpTable(const std::array<Pair, N>& pairs) : size_(N) {
        for (const Pair& p : pairs) {
            slots_[static_cast<size_t>(p.id)] = p.entry;
            present_[static_cast<size_t>(p.id)] = true;
        }
    }

    // The record of an id, or null when the id has none in this table.
    constexpr const Entry* find(InstrId id) const {
        const auto i = static_cast<size_t>(id);
        return i < present_.size() && present_[i] ? &slots_[i] : nullptr;
    }
    constexpr bool contains(InstrId id) const { return find(id) != nullptr; }
    constexpr size_t size() const { return size_; }

private:
    std::array<Entry, static_cast<size_t>(InstrId::count)> slots_{};
    std::array<bool, static_cast<size_t>(InstrId::count)> present_{};
    size_t size_;
};

extern const OpTable<UnaryOpEntry> unary_op_table;
extern const OpTable<BinaryOpEntry> binary_op_table;
extern const OpTable<BranchOpEntry> branch_op_table;
extern const OpTable<StoreOpEntry> store_op_table;

}  // namespace N64Zephr
