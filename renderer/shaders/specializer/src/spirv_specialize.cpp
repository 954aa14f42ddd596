// One specialization run: patching the specialization constants, evaluating
// what became constant, folding branches and switches, removing what can no
// longer be reached or used, and packing the words that are left.
//
// Removal never moves words: a removed instruction's words all read as the
// marker, and compact squeezes them out at the end.
#include <algorithm>
#include <cstring>

#include "lumbrix/spirv_specializer.h"
#include "spirv_opcodes.h"

namespace Lumbrix {

using namespace spirv;

namespace {

// Every run on a thread reuses that thread's vectors, so a steady state
// allocates nothing; runs on other threads never share them.
struct Scratch {
    std::vector<uint32_t> referenceCounts;
    std::vector<uint32_t> useCounts;
    std::vector<SpirvSpecializer::ResultValue> values;
    std::vector<uint32_t> branchReleases;
    std::vector<uint32_t> phiReleases;
    std::vector<uint32_t> blockStack;
    std::vector<uint32_t> blockReleases;
};

Scratch& threadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

using Context = SpirvSpecializer::Context;
using ResultState = SpirvSpecializer::ResultState;

uint32_t firstWord(const Context& c, uint32_t index) { return c.output[c.module.instructions[index].wordIndex]; }
bool isRemoved(const Context& c, uint32_t index) { return firstWord(c, index) == removedMarker; }
const uint32_t* wordsOf(const Context& c, uint32_t index) {
    return c.output.data() + c.module.instructions[index].wordIndex;
}
// The instruction that defines `id`, or None for an id the module lacks.
uint32_t definition(const Context& c, uint32_t id) {
    return id < c.module.results.size() ? c.module.results[id] : SpirvSpecializer::None;
}

// Visits the id operands of an instruction as its output words now read.
template <typename Visit>
void forEachIdOperand(const uint32_t* w, Visit visit) {
    const uint32_t op = opcodeOf(w[0]);
    const uint32_t count = wordCountOf(w[0]);
    uint32_t first, operands, stride, literal;
    bool literalIsString;
    if (!SpirvSpecializer::idOperands(op, first, operands, stride, literal, literalIsString)) return;
    uint32_t position = first;
    for (uint32_t i = 0; i < operands && position < count; ++i) {
        if (i == literal) {
            SpirvSpecializer::skipLiteral(w, position, count, literalIsString);
            continue;
        }
        if (!visit(w[position])) return;
        position += stride;
    }
}

template <typename Visit>
void forEachLabelOperand(const uint32_t* w, Visit visit) {
    const uint32_t count = wordCountOf(w[0]);
    uint32_t first, operands, stride;
    if (!SpirvSpecializer::labelOperands(opcodeOf(w[0]), first, operands, stride)) return;
    for (uint32_t i = 0, position = first; i < operands && position < count; ++i, position += stride) visit(w[position]);
}

}  // namespace

void SpirvSpecializer::removeInstruction(Context& c, uint32_t instructionIndex) {
    const uint32_t start = c.module.instructions[instructionIndex].wordIndex;
    const uint32_t first = c.output[start];
    if (first == removedMarker) return;
    const uint64_t end = std::min<uint64_t>(start + uint64_t{wordCountOf(first)}, c.output.size());
    for (uint64_t w = start; w < end; ++w) c.output[w] = removedMarker;
}

void SpirvSpecializer::releaseUses(Context& c, std::vector<uint32_t>& list) {
    while (!list.empty()) {
        const uint32_t id = list.back();
        list.pop_back();
        const uint32_t index = definition(c, id);
        if (index == None || isRemoved(c, index) || c.useCounts[index] == 0) continue;
        if (--c.useCounts[index] != 0) continue;
        forEachIdOperand(wordsOf(c, index), [&](uint32_t operand) {
            list.push_back(operand);
            return true;
        });
        removeInstruction(c, index);
    }
}

void SpirvSpecializer::removeBlock(Context& c, uint32_t labelId) {
    Scratch& s = threadScratch();
    s.blockStack.clear();
    s.blockReleases.clear();
    s.blockStack.push_back(labelId);
    while (!s.blockStack.empty()) {
        const uint32_t label = s.blockStack.back();
        s.blockStack.pop_back();
        const uint32_t index = definition(c, label);
        if (index == None || c.referenceCounts[index] == 0) continue;
        if (--c.referenceCounts[index] != 0) continue;
        // Nothing branches here any more: the block goes up to its terminator,
        // and each of its branches drops a reference to its targets.
        for (uint32_t i = index; i < c.module.instructions.size(); ++i) {
            if (isRemoved(c, i)) continue;
            const uint32_t* w = wordsOf(c, i);
            forEachLabelOperand(w, [&](uint32_t target) { s.blockStack.push_back(target); });
            forEachIdOperand(w, [&](uint32_t operand) {
                s.blockReleases.push_back(operand);
                return true;
            });
            const bool terminator = isBlockTerminator(opcodeOf(w[0]));
            removeInstruction(c, i);
            if (terminator) break;
        }
    }
    releaseUses(c, s.blockReleases);
}

void SpirvSpecializer::foldBranch(Context& c, uint32_t instructionIndex) {
    const uint32_t start = c.module.instructions[instructionIndex].wordIndex;
    const uint32_t first = c.output[start];
    const uint32_t op = opcodeOf(first);
    const uint32_t count = wordCountOf(first);
    if (count < 3) return;
    const uint32_t condition = c.output[start + 1];
    if (condition >= c.values.size() || c.values[condition].state != ResultState::Constant) return;
    const uint32_t value = c.values[condition].value;

    if (op == OpBranchConditional) {
        if (count < 4) return;
        const uint32_t taken = value != 0 ? c.output[start + 2] : c.output[start + 3];
        const uint32_t notTaken = value != 0 ? c.output[start + 3] : c.output[start + 2];
        removeBlock(c, notTaken);
        // The merge is the instruction just before the branch, compared by
        // its whole first word: an operand word of another instruction three
        // words back could carry the merge's opcode in its low bits.
        uint32_t rewrite = start;
        if (instructionIndex > 0 && firstWord(c, instructionIndex - 1) == selectionMergeWord) {
            rewrite = c.module.instructions[instructionIndex - 1].wordIndex;
            removeBlock(c, c.output[rewrite + 1]);
        }
        c.output[rewrite] = branchWord;
        c.output[rewrite + 1] = taken;
        for (uint32_t w = rewrite + 2; w < start + count; ++w) c.output[w] = removedMarker;
    } else if (op == OpSwitch) {
        uint32_t target = c.output[start + 2];
        if (count >= 4) {
            bool matched = false;
            for (uint32_t k = 3; k + 1 < count; k += 2) {
                if (c.output[start + k] == value) {
                    target = c.output[start + k + 1];
                    matched = true;
                } else {
                    removeBlock(c, c.output[start + k + 1]);
                }
            }
            if (matched) removeBlock(c, c.output[start + 2]);
        }
        c.output[start] = switchWord;
        c.output[start + 1] = c.module.switchConstantId;
        c.output[start + 2] = target;
        for (uint32_t w = start + 3; w < start + count; ++w) c.output[w] = removedMarker;
        const uint32_t constant = definition(c, c.module.switchConstantId);
        if (constant != None) ++c.useCounts[constant];
    } else {
        return;
    }

    // The branch no longer reads its condition (the switch's selector, not
    // the constant written in its place).
    Scratch& s = threadScratch();
    s.branchReleases.clear();
    s.branchReleases.push_back(condition);
    releaseUses(c, s.branchReleases);
}

bool SpirvSpecializer::rewritePhi(Context& c, uint32_t instructionIndex) {
    uint32_t label = removedMarker;
    for (uint32_t i = instructionIndex; i-- > 0;) {
        const uint32_t* w = wordsOf(c, i);
        if (opcodeOf(w[0]) == OpLabel) {
            label = wordCountOf(w[0]) >= 2 ? w[1] : removedMarker;
            break;
        }
    }
    if (label == removedMarker) return reportFailure("Unable to find a label before OpPhi.\n");

    Scratch& s = threadScratch();
    s.phiReleases.clear();
    uint32_t* phi = c.output.data() + c.module.instructions[instructionIndex].wordIndex;
    const uint32_t count = wordCountOf(phi[0]);
    uint32_t kept = 3;
    for (uint32_t k = 3; k + 1 < count; k += 2) {
        const uint32_t value = phi[k];
        const uint32_t parent = phi[k + 1];
        const uint32_t parentIndex = definition(c, parent);
        bool keep = false;
        if (parentIndex != None && !isRemoved(c, parentIndex)) {
            // The parent still counts when its block still ends in a branch
            // to the phi's block.
            for (uint32_t i = parentIndex; i < c.module.instructions.size(); ++i) {
                if (isRemoved(c, i)) continue;
                const uint32_t* w = wordsOf(c, i);
                if (!isBlockTerminator(opcodeOf(w[0]))) continue;
                forEachLabelOperand(w, [&](uint32_t target) { keep = keep || target == label; });
                break;
            }
        }
        if (keep) {
            phi[kept] = value;
            phi[kept + 1] = parent;
            kept += 2;
        } else {
            s.phiReleases.push_back(value);
        }
    }
    phi[0] = kept << 16 | OpPhi;
    for (uint32_t w = kept; w < count; ++w) phi[w] = removedMarker;
    releaseUses(c, s.phiReleases);
    return true;
}

void SpirvSpecializer::prepare(Context& c) {
    const SpirvSpecializer& m = c.module;
    c.values.assign(m.results.size(), {ResultState::Unresolved, 0});
    c.referenceCounts.assign(m.inDegrees.begin(), m.inDegrees.end());
    c.useCounts.assign(m.outDegrees.begin(), m.outDegrees.end());
    // Folded switches name this constant as their selector, so in a module
    // with switches it must never lose its last use along the way.
    const uint32_t constant = definition(c, m.switchConstantId);
    if (m.hasSwitch && constant != None) ++c.useCounts[constant];
    c.output.assign(m.words, m.words + m.wordCount);
}

bool SpirvSpecializer::patchSpecConstants(Context& c, const SpecConstant* constants, uint32_t count) {
    const SpirvSpecializer& m = c.module;
    for (uint32_t e = 0; e < count; ++e) {
        const SpecConstant& entry = constants[e];
        if (entry.specId >= m.specIds.size() || m.specIds[entry.specId].constantInstruction == None) continue;
        const SpecIdEntry& target = m.specIds[entry.specId];
        uint32_t* w = c.output.data() + m.instructions[target.constantInstruction].wordIndex;
        const uint32_t op = opcodeOf(w[0]);
        const uint32_t words = wordCountOf(w[0]);
        if (op == OpSpecConstantTrue || op == OpSpecConstantFalse) {
            // An entry without values reads as 0.
            const bool value = !entry.values.empty() && entry.values[0] != 0;
            w[0] = words << 16 | (value ? OpConstantTrue : OpConstantFalse);
        } else if (op == OpSpecConstant) {
            if (words < 4)
                return reportFailure("Optimization error. Specialization constant has less words than expected.\n");
            if (entry.values.size() != words - 3)
                return reportFailure(
                    "Optimization error. Value count for specialization constant %u differs from the expected size.\n",
                    entry.specId);
            w[0] = words << 16 | OpConstant;
            std::memcpy(w + 3, entry.values.data(), entry.values.size() * sizeof(uint32_t));
        } else {
            return reportFailure("Optimization error. Can't patch opCode %u.\n", op);
        }
        removeInstruction(c, target.decorationInstruction);
    }
    return true;
}

bool SpirvSpecializer::resolve(Context& c) {
    if (!c.removeDeadCode) return true;
    for (const uint32_t index : c.module.order) {
        if (isRemoved(c, index)) continue;
        uint32_t op = opcodeOf(firstWord(c, index));
        bool hasResult, hasType;
        resultAndType(op, hasResult, hasType);
        if (!hasResult) {
            if (op == OpBranchConditional || op == OpSwitch) foldBranch(c, index);
            continue;
        }
        if (op == OpPhi && !rewritePhi(c, index)) return false;
        const uint32_t* w = wordsOf(c, index);
        if (wordCountOf(w[0]) <= (hasType ? 2u : 1u)) continue;
        const uint32_t result = w[hasType ? 2 : 1];

        uint32_t unsolved = None;
        bool notConstant = false;
        forEachIdOperand(w, [&](uint32_t operand) {
            const ResultState state = operand < c.values.size() ? c.values[operand].state : ResultState::NotConstant;
            if (state == ResultState::NotConstant) {
                notConstant = true;
                return false;
            }
            if (state == ResultState::Unresolved && op != OpPhi) {
                unsolved = operand;
                return false;
            }
            return true;
        });
        if (unsolved != None)
            return reportFailure("Error in resolution of the operations. Operand %u was not solved.\n", unsolved);
        if (notConstant)
            c.values[result] = {ResultState::NotConstant, 0};
        else
            evaluate(c, result);
    }
    return true;
}

void SpirvSpecializer::evaluate(Context& c, uint32_t resultId) {
    ResultValue& result = c.values[resultId];
    result = {ResultState::NotConstant, 0};
    const uint32_t index = definition(c, resultId);
    if (index == None) return;
    const uint32_t* w = wordsOf(c, index);
    const uint32_t op = opcodeOf(w[0]);
    const uint32_t count = wordCountOf(w[0]);
    auto record = [&](uint32_t word) -> ResultValue {
        if (word >= count || w[word] >= c.values.size()) return {ResultState::NotConstant, 0};
        return c.values[w[word]];
    };
    const uint32_t a = record(3).value;
    const uint32_t b = record(4).value;
    const int32_t sa = static_cast<int32_t>(a);
    const int32_t sb = static_cast<int32_t>(b);
    auto constant = [&](uint32_t value) { result = {ResultState::Constant, value}; };
    auto truth = [&](bool value) { constant(value ? 1 : 0); };

    switch (op) {
        case OpConstantTrue: constant(1); break;
        case OpConstantFalse: constant(0); break;
        case OpConstant: {
            const uint32_t type = definition(c, w[1]);
            if (type == None || count < 4) break;
            const uint32_t* t = wordsOf(c, type);
            if (opcodeOf(t[0]) == OpTypeInt && wordCountOf(t[0]) >= 3 && t[2] == 32) constant(w[3]);
            break;
        }
        case OpBitcast: constant(a); break;
        case OpIAdd: constant(a + b); break;
        case OpISub: constant(a - b); break;
        case OpIMul: constant(a * b); break;
        // Division by zero and INT_MIN / -1 have no result: left NotConstant.
        case OpUDiv:
            if (b != 0) constant(a / b);
            break;
        case OpSDiv:
            if (sb != 0 && !(sa == INT32_MIN && sb == -1)) constant(static_cast<uint32_t>(sa / sb));
            break;
        case OpLogicalEqual: truth((a != 0) == (b != 0)); break;
        case OpLogicalNotEqual: truth((a != 0) != (b != 0)); break;
        case OpLogicalOr: truth(a != 0 || b != 0); break;
        case OpLogicalAnd: truth(a != 0 && b != 0); break;
        case OpLogicalNot: truth(a == 0); break;
        case OpSelect: result = record(a != 0 ? 4 : 5); break;
        case OpIEqual: truth(a == b); break;
        case OpINotEqual: truth(a != b); break;
        case OpUGreaterThan: truth(a > b); break;
        case OpUGreaterThanEqual: truth(a >= b); break;
        case OpULessThan: truth(a < b); break;
        case OpULessThanEqual: truth(a <= b); break;
        case OpSGreaterThan: truth(sa > sb); break;
        case OpSGreaterThanEqual: truth(sa >= sb); break;
        case OpSLessThan: truth(sa < sb); break;
        case OpSLessThanEqual: truth(sa <= sb); break;
        case OpShiftRightLogical: constant(a >> (b & 31)); break;
        case OpShiftRightArithmetic: constant(static_cast<uint32_t>(sa >> (b & 31))); break;
        case OpShiftLeftLogical: constant(a << (b & 31)); break;
        case OpBitwiseOr: constant(a | b); break;
        case OpBitwiseXor: constant(a ^ b); break;
        case OpBitwiseAnd: constant(a & b); break;
        case OpNot: constant(~a); break;
        case OpPhi:
            if (count == 5) result = record(3);
            break;
        default: break;
    }
}

void SpirvSpecializer::removeDeadDecorations(Context& c) {
    if (!c.removeDeadCode) return;
    for (const uint32_t index : c.module.decorations) {
        const uint32_t* w = wordsOf(c, index);
        if (w[0] == removedMarker || wordCountOf(w[0]) < 2 || w[1] == removedMarker) continue;
        const uint32_t target = definition(c, w[1]);
        if (target != None && isRemoved(c, target)) removeInstruction(c, index);
    }
}

bool SpirvSpecializer::resolvePhis(Context& c) {
    for (const uint32_t index : c.module.phis)
        if (!isRemoved(c, index) && !rewritePhi(c, index)) return false;
    return true;
}

void SpirvSpecializer::compact(Context& c) {
    uint64_t write = headerWords;
    for (const Instruction& instruction : c.module.instructions) {
        const uint32_t first = c.output[instruction.wordIndex];
        if (first == removedMarker) continue;
        const uint32_t count = wordCountOf(first);
        if (count == 0 || (c.removeDeadCode && isDebugInstruction(opcodeOf(first)))) continue;
        // Words only move towards the front, past words already read.
        std::memmove(c.output.data() + write, c.output.data() + instruction.wordIndex, count * sizeof(uint32_t));
        write += count;
    }
    c.output.resize(write);
}

bool SpirvSpecializer::specialize(const SpecConstant* constants, uint32_t count, std::vector<uint32_t>& output,
                                  bool removeDeadCode) const {
    if (words == nullptr || wordCount < headerWords) return reportFailure("SPIR-V module was not parsed.\n");
    Scratch& s = threadScratch();
    Context c{*this, s.referenceCounts, s.useCounts, s.values, output, removeDeadCode};
    prepare(c);
    if (!patchSpecConstants(c, constants, count)) return false;
    if (!resolve(c)) return false;
    removeDeadDecorations(c);
    if (!resolvePhis(c)) return false;
    compact(c);
    return true;
}

}  // namespace Lumbrix
