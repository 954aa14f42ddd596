#include "register_plan.h"

#include <algorithm>
#include <array>

#include "n64zephr/generator_records.h"
#include "n64zephr/translate.h"

namespace N64Zephr {

namespace {

// A name inside a loop is worth this many names outside it, per loop.
constexpr uint32_t loop_weight = 16;
// A register named less often than this gains nothing from a host register:
// the entry load and the exit store cost what the accesses would.
constexpr uint32_t minimum_weight = 2;

struct Counts {
    std::array<uint32_t, 32> gpr{};
    std::array<uint32_t, 32> fpr{};
    bool fpr_overlap = false;
    bool hi_lo = false;
    bool fpu_condition = false;

    void add_kind(OperandKind kind, const Instruction& ins, uint32_t weight) {
        switch (kind) {
        case OperandKind::GprRd: gpr[ins.rd()] += weight; break;
        case OperandKind::GprRs: gpr[ins.rs()] += weight; break;
        case OperandKind::GprRt: gpr[ins.rt()] += weight; break;
        case OperandKind::FdAsFloat: case OperandKind::FdAsDouble: case OperandKind::FdAsDword:
            fpr[ins.fd()] += weight; break;
        case OperandKind::FsAsFloat: case OperandKind::FsAsDouble: case OperandKind::FsAsDword:
            fpr[ins.fs()] += weight; break;
        case OperandKind::FtAsFloat: case OperandKind::FtAsDouble: case OperandKind::FtAsDword:
            fpr[ins.ft()] += weight; break;
        case OperandKind::FdAsWord: add_word(ins.fd(), weight); break;
        case OperandKind::FsAsWord: add_word(ins.fs(), weight); break;
        case OperandKind::FtAsWord: add_word(ins.ft(), weight); break;
        case OperandKind::FdAsHighWord: case OperandKind::FsAsHighWord: case OperandKind::FtAsHighWord:
            fpr_overlap = true; break;
        case OperandKind::HiRegister: case OperandKind::LoRegister: hi_lo = true; break;
        case OperandKind::FpuCondition: fpu_condition = true; break;
        default: break;
        }
    }
    // An odd register's word lives through the odd-register pointer, which
    // may point into the slot of the even register below it.
    void add_word(int n, uint32_t weight) {
        if (n & 1) fpr_overlap = true;
        else fpr[n] += weight;
    }
};

std::vector<int> by_weight(const std::array<uint32_t, 32>& counts, int first) {
    std::vector<int> order;
    for (int n = first; n < 32; ++n)
        if (counts[n] >= minimum_weight) order.push_back(n);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return counts[a] > counts[b]; });
    return order;
}

}  // namespace

RegisterPlan plan_registers(const Function& function) {
    std::vector<Instruction> instructions;
    instructions.reserve(function.words.size());
    uint32_t vram = function.vram;
    for (uint32_t word : function.words) {
        instructions.push_back(decode(translate_detail::host_word(word), vram));
        vram += 4;
    }
    std::vector<uint32_t> weight(instructions.size(), 1);
    for (size_t i = 0; i < instructions.size(); ++i) {
        const Instruction& ins = instructions[i];
        if (!ins.is_branch() && ins.id != InstrId::j) continue;
        const uint32_t target = ins.target();
        if (target < function.vram || target > ins.vram) continue;
        // The loop runs from its target through the delay slot of its branch.
        const size_t last = std::min(i + 1, instructions.size() - 1);
        for (size_t k = (target - function.vram) / 4; k <= last; ++k) weight[k] += loop_weight;
    }

    Counts counts;
    for (size_t i = 0; i < instructions.size(); ++i) {
        const Instruction& ins = instructions[i];
        const uint32_t w = weight[i];
        if (const BinaryOpEntry* e = binary_op_table.find(ins.id)) {
            counts.add_kind(e->output, ins, w);
            counts.add_kind(e->inputs.inputs[0], ins, w);
            counts.add_kind(e->inputs.inputs[1], ins, w);
        }
        if (const UnaryOpEntry* e = unary_op_table.find(ins.id)) {
            counts.add_kind(e->output, ins, w);
            counts.add_kind(e->input, ins, w);
        }
        if (const BranchOpEntry* e = branch_op_table.find(ins.id)) {
            counts.add_kind(e->inputs.inputs[0], ins, w);
            counts.add_kind(e->inputs.inputs[1], ins, w);
        }
        if (const StoreOpEntry* e = store_op_table.find(ins.id)) {
            counts.add_kind(e->value, ins, w);
            counts.gpr[ins.rs()] += w;
        }
        MulDivOp muldiv;
        if (translate_detail::muldiv_op(ins.id, muldiv)) {
            counts.hi_lo = true;
            counts.gpr[ins.rs()] += w;
            counts.gpr[ins.rt()] += w;
        }
        switch (ins.id) {
        case InstrId::jr: case InstrId::jalr: counts.gpr[ins.rs()] += w; break;
        case InstrId::mfc0: case InstrId::mtc0: case InstrId::cfc1: case InstrId::ctc1:
            counts.gpr[ins.rt()] += w; break;
        default: break;
        }
    }

    RegisterPlan plan;
    plan.gprs = by_weight(counts.gpr, 1);
    if (!counts.fpr_overlap) plan.fprs = by_weight(counts.fpr, 0);
    plan.uses_hi_lo = counts.hi_lo;
    plan.uses_fpu_condition = counts.fpu_condition;
    return plan;
}

}  // namespace N64Zephr
