// Parsing a module into its instruction graph, and the opcode tables.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "lumbrix/spirv_specializer.h"
#include "spirv_grammar_tables.h"
#include "spirv_opcodes.h"

namespace Lumbrix {

using namespace spirv;

namespace {

// A module's id bound sizes the id table; no raster module comes near this,
// and a damaged bound must not make the parser reserve gigabytes.
constexpr uint32_t largestIdBound = 1u << 22;
// SpecIds index a table as well; the raster shaders use the first few.
constexpr uint32_t largestSpecId = 1u << 16;

}  // namespace

// The false return lets a parsing step print its message and fail in one statement. The variadic
// arguments are not converted to match the format, so each one must have the exact type its
// conversion expects; that is why 64-bit word positions are cast to uint32_t for %u at the call
// sites.
bool reportFailure(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    return false;
}

// After a failed parse the record keeps whatever was filled in before the failing check. A caller
// that must know the outcome has to default-construct the record and call parse itself.
SpirvSpecializer::SpirvSpecializer(const uint32_t* moduleWords, std::size_t byteSize) { parse(moduleWords, byteSize); }

// The steps append to the vectors, so without the clear a second parse would mix two modules. The
// order is fixed: buildGraph looks ids up in the table that parseWords completes, and
// sortInstructions walks the edges that buildGraph adds.
bool SpirvSpecializer::parse(const uint32_t* moduleWords, std::size_t byteSize) {
    clear();
    return parseWords(moduleWords, byteSize) && buildGraph() && sortInstructions();
}

void SpirvSpecializer::clear() {
    words = nullptr;
    wordCount = 0;
    instructions.clear();
    inDegrees.clear();
    outDegrees.clear();
    order.clear();
    results.clear();
    specIds.clear();
    decorations.clear();
    phis.clear();
    edges.clear();
    switchConstantId = None;
    hasSwitch = false;
}

// Edges of one start form a singly linked list inside the shared vector, newest first. With
// `edges` empty, addEdge(5, None) returns 0 and addEdge(7, 0) returns 1; a walk from 1 visits
// target 7, then 5. Indices stay valid when the vector grows, which pointers would not.
uint32_t SpirvSpecializer::addEdge(uint32_t target, uint32_t next) {
    edges.push_back({target, next});
    return static_cast<uint32_t>(edges.size() - 1);
}

// First pass: cuts the word stream into instructions and records which instruction defines each
// id. Operands are left to buildGraph, because SPIR-V may name an id before its definition, as
// decorations and forward branches do.
bool SpirvSpecializer::parseWords(const uint32_t* moduleWords, std::size_t byteSize) {
    words = moduleWords;
    // Rounds down, so up to three trailing bytes that do not fill a word are ignored.
    wordCount = byteSize / 4;
    // Must come before the header reads below, which would otherwise run past a short buffer.
    if (byteSize < headerWords * 4) return reportFailure("Not enough words in SPIR-V.\n");
    // The comparison is in the host's byte order, so a module stored in the opposite order is
    // refused here too.
    if (words[0] != magicNumber) return reportFailure("Invalid SPIR-V Magic Number on header.\n");
    if (words[1] > newestVersion)
        return reportFailure("SPIR-V Version is too new for the library. Max version for the library is 0x%X.\n", newestVersion);

    // The header's fourth word is the id bound: each id in the module must be smaller than it. It
    // becomes the size of `results`, so every id is compared with it before it is used as an
    // index.
    const uint32_t bound = words[3];
    if (bound > largestIdBound) return reportFailure("SPIR-V Parsing error. Id bound %u is too large.\n", bound);
    instructions.reserve(bound);
    edges.reserve(bound);
    // None marks an id that no instruction has defined. buildGraph relies on this to tell a
    // dangling reference from a valid one.
    results.assign(bound, None);

    uint64_t position = headerWords;
    while (position < wordCount) {
        const uint32_t first = words[position];
        // The first word packs the length in its high half and the opcode in its low half:
        // 0x0004002B is a four-word instruction with opcode 43, OpConstant. The length includes
        // this first word.
        const uint32_t count = wordCountOf(first);
        // An instruction must hold its own first word and end inside the
        // module, or the walk could loop or read past the words.
        if (count == 0 || position + count > wordCount)
            return reportFailure("SPIR-V Parsing error. Malformed instruction at word %u.\n", static_cast<uint32_t>(position));
        const uint32_t op = opcodeOf(first);
        bool hasResult = false;
        bool hasType = false;
        resultAndType(op, hasResult, hasType);
        const uint32_t index = static_cast<uint32_t>(instructions.size());
        if (hasResult) {
            // The result id follows the result type where there is one, so it is word 2 with a
            // type and word 1 without.
            const uint32_t resultWord = hasType ? 2 : 1;
            if (resultWord >= count)
                return reportFailure("SPIR-V Parsing error. Malformed instruction at word %u.\n", static_cast<uint32_t>(position));
            const uint32_t id = words[position + resultWord];
            if (id >= bound) return reportFailure("SPIR-V Parsing error. Invalid Result ID: %u.\n", id);
            // Holds an instruction index, not a word position. If an id is defined twice, the
            // later instruction replaces the earlier one.
            results[id] = index;
        }
        if (op == OpDecorate || op == OpMemberDecorate) decorations.push_back(index);
        if (op == OpPhi) phis.push_back(index);
        instructions.push_back({static_cast<uint32_t>(position), None});
        position += count;
    }
    return true;
}

// Second pass: checks the ids it follows and turns them into edges. A definition points to its
// users, a branch or merge instruction to the labels it names, and a parent label to the phis that
// list it. No edge ties an instruction to the block it lies in, so the graph orders by these
// dependencies alone.
bool SpirvSpecializer::buildGraph() {
    const uint32_t bound = static_cast<uint32_t>(results.size());
    // Puts the new edge at the head of the start's list. An id used twice by one instruction, as
    // in x + x, gives two edges, so the degrees counted later are uses and not distinct users.
    auto edgeFrom = [&](uint32_t from, uint32_t to) { instructions[from].firstEdge = addEdge(to, instructions[from].firstEdge); };

    for (uint32_t index = 0; index < instructions.size(); ++index) {
        const uint32_t* w = words + instructions[index].wordIndex;
        const uint32_t op = opcodeOf(w[0]);
        const uint32_t count = wordCountOf(w[0]);
        if (!isSupported(op)) return reportFailure("%s is not supported yet.\n", opcodeName(op));

        bool hasResult = false;
        bool hasType = false;
        resultAndType(op, hasResult, hasType);
        if (hasType) {
            const uint32_t type = w[1];
            if (type >= bound) return reportFailure("SPIR-V Parsing error. Invalid Type ID: %u.\n", type);
            if (results[type] == None) return reportFailure("SPIR-V Parsing error. Result %u is not valid.\n", type);
            edgeFrom(results[type], index);
            // Keeps the first plain OpConstant of integer type in module order; float constants
            // and specialization constants do not match. The length check covers the read of word
            // 2.
            if (op == OpConstant && switchConstantId == None && count > 2 &&
                opcodeOf(words[instructions[results[type]].wordIndex]) == OpTypeInt)
                switchConstantId = w[2];
        }

        uint32_t first, operands, stride, literal;
        bool literalIsString;
        // `operands` may be AllOperands, so the check against `count` is what ends the loop for
        // variable-length instructions. It also lets an absent optional operand pass without an
        // edge.
        if (idOperands(op, first, operands, stride, literal, literalIsString)) {
            uint32_t position = first;
            for (uint32_t i = 0; i < operands && position < count; ++i) {
                // The literal is found by its place among the operands, not by a word index, since
                // a string before the remaining ids can take several words. Reading it as an id
                // would add a false edge or fail the bound check.
                if (i == literal) {
                    skipLiteral(w, position, count, literalIsString);
                    continue;
                }
                const uint32_t id = w[position];
                if (id >= bound) return reportFailure("SPIR-V Parsing error. Invalid Operand ID: %u.\n", id);
                if (results[id] == None) return reportFailure("SPIR-V Parsing error. Result %u is not valid.\n", id);
                edgeFrom(results[id], index);
                position += stride;
            }
        }

        if (labelOperands(op, first, operands, stride)) {
            for (uint32_t i = 0, position = first; i < operands && position < count; ++i, position += stride) {
                const uint32_t label = w[position];
                if (label >= bound || results[label] == None)
                    return reportFailure("SPIR-V Parsing error. Invalid Operand ID: %u.\n", label);
                // The direction is the reverse of the id operands above: here the current
                // instruction is the start, so a label comes after each branch and merge
                // instruction that names it.
                edgeFrom(index, results[label]);
            }
        }

        if (op == OpDecorate && count >= 4 && w[2] == decorationSpecId) {
            const uint32_t target = w[1];
            if (target >= bound || results[target] == None)
                return reportFailure("SPIR-V Parsing error. Invalid Operand ID: %u.\n", target);
            const uint32_t specId = w[3];
            if (specId >= largestSpecId) return reportFailure("SPIR-V Parsing error. SpecId %u is too large.\n", specId);
            // The table is indexed by SpecId and grows on demand, with unused ids left as None
            // pairs. If the first one seen is SpecId 3, the table gets four entries and 0 to 2
            // stay empty, so readers must check for None.
            if (specIds.size() <= specId) specIds.resize(specId + 1, {None, None});
            specIds[specId] = {results[target], index};
        }

        if (op == OpSwitch) hasSwitch = true;
        if (op == OpPhi) {
            // A phi holds value and parent pairs from word 3 on. The values at words 3, 5 and so
            // on got their edges through idOperands; this loop takes the parent labels at words 4,
            // 6 and so on, so the phi comes after both.
            for (uint32_t position = 4; position < count; position += 2) {
                const uint32_t parent = w[position];
                if (parent >= bound || results[parent] == None)
                    return reportFailure("SPIR-V Parsing error. Invalid Parent ID: %u.\n", parent);
                edgeFrom(results[parent], index);
            }
        }
    }

    // Only a module with a switch needs the constant; others pass with switchConstantId still
    // None.
    if (hasSwitch && switchConstantId == None)
        return reportFailure(
            "Unable to find an OpConstantInt to use as replacement for switches. Adding this instruction automatically "
            "is not supported yet.\n");
    return true;
}

// Fills the degrees and `order`, in which each instruction stands after everything it depends on.
// It needs the finished edge lists, and fails when they contain a cycle, such as a phi that takes
// a value computed from itself.
bool SpirvSpecializer::sortInstructions() {
    const std::size_t count = instructions.size();
    inDegrees.assign(count, 0);
    outDegrees.assign(count, 0);
    for (uint32_t from = 0; from < count; ++from) {
        for (uint32_t e = instructions[from].firstEdge; e != None; e = edges[e].next) {
            ++outDegrees[from];
            ++inDegrees[edges[e].target];
        }
    }

    // Kahn's method gives a topological order to compute the levels over.
    std::vector<uint32_t> remaining = inDegrees;
    std::vector<uint32_t> stack;
    stack.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        if (remaining[i] == 0) stack.push_back(i);
    order.clear();
    order.reserve(count);
    // An instruction is pushed when its last incoming edge is used up, so it enters `order` once
    // and after all its dependencies. Parallel edges cause no trouble, because each was counted in
    // the in-degree.
    while (!stack.empty()) {
        const uint32_t top = stack.back();
        stack.pop_back();
        order.push_back(top);
        for (uint32_t e = instructions[top].firstEdge; e != None; e = edges[e].next)
            if (--remaining[edges[e].target] == 0) stack.push_back(edges[e].target);
    }
    // Instructions on a cycle, or reachable from one, never drop to zero remaining edges, so a
    // short order is the sign of a cycle.
    if (order.size() < count)
        return reportFailure(
            "Sorting shader failed, possibly due to a cyclic dependency in the instruction graph (possibly from loop "
            "operations).\n");

    // Each instruction's level is its longest dependency path; sorting by
    // level, then index, makes the order independent of the stack above.
    std::vector<uint32_t> levels(count, 0);
    // Walking in topological order means levels[from] is final when it is read. With edges A to B,
    // A to C and B to C, the levels are 0, 1 and 2: C takes the longer path.
    for (const uint32_t from : order)
        for (uint32_t e = instructions[from].firstEdge; e != None; e = edges[e].next)
            levels[edges[e].target] = std::max(levels[edges[e].target], levels[from] + 1);
    std::vector<uint64_t> packed(count);
    // The level sits in the high 32 bits and the index in the low 32, so a plain integer sort
    // compares level first. Level 2, index 5 becomes 0x0000000200000005, after every entry of
    // level 1. Each edge raises the level by at least one, so the result is still topological.
    for (uint32_t i = 0; i < count; ++i) packed[i] = uint64_t{levels[i]} << 32 | i;
    std::sort(packed.begin(), packed.end());
    // The narrowing cast drops the level and leaves the instruction index.
    for (uint32_t i = 0; i < count; ++i) order[i] = static_cast<uint32_t>(packed[i]);
    return true;
}

// Gate for buildGraph. An opcode admitted here that has id or label operands also needs a case in
// idOperands or labelOperands; without one, those operands are neither checked nor given edges.
bool SpirvSpecializer::isSupported(uint32_t op) {
    switch (op) {
        case OpUndef: case OpSource: case OpName: case OpMemberName: case OpExtension: case OpExtInstImport:
        case OpExtInst: case OpMemoryModel: case OpEntryPoint: case OpExecutionMode: case OpCapability:
        case OpTypePointer: case OpTypeFunction: case OpConstantTrue: case OpConstantFalse: case OpConstant:
        case OpConstantComposite: case OpConstantNull: case OpSpecConstantTrue: case OpSpecConstantFalse:
        case OpSpecConstant: case OpFunction: case OpFunctionParameter: case OpFunctionEnd: case OpFunctionCall:
        case OpVariable: case OpLoad: case OpStore: case OpAccessChain: case OpDecorate: case OpMemberDecorate:
        case OpImageQuerySizeLod: case OpImageQueryLevels: case OpBitcast: case OpAny: case OpAll: case OpDPdx:
        case OpDPdy: case OpFwidth: case OpCopyLogical:
            return true;
        default:
            // These ranges follow the numbering of the SPIR-V opcodes and admit everything between
            // their ends.
            return (op >= OpTypeVoid && op <= OpTypeStruct) || (op >= OpVectorShuffle && op <= OpTranspose) ||
                   (op >= OpSampledImage && op <= OpImage) || (op >= OpConvertFToU && op <= OpConvertUToF) ||
                   (op >= OpSNegate && op <= OpSMulExtended) || (op >= OpLogicalEqual && op <= OpFUnordGreaterThanEqual) ||
                   (op >= OpShiftRightLogical && op <= OpBitCount) || (op >= OpPhi && op <= OpUnreachable);
    }
}

void SpirvSpecializer::resultAndType(uint32_t op, bool& hasResult, bool& hasType) {
    // Bit value 2 means a result id and 4 a result type. An opcode past the table's end reports
    // neither, so parseWords can still step over it by its length.
    const uint8_t flags = op < spirv_grammar::opcodeLimit ? spirv_grammar::opcodeFlags[op] : 0;
    hasResult = (flags & 2) != 0;
    hasType = (flags & 4) != 0;
}

const char* SpirvSpecializer::opcodeName(uint32_t op) {
    const auto* begin = std::begin(spirv_grammar::opcodeNames);
    const auto* end = std::end(spirv_grammar::opcodeNames);
    // The binary search needs opcodeNames in ascending opcode order. It lands on the first entry
    // not below `op`, which may be a different opcode, hence the equality check afterwards.
    const auto* found =
        std::lower_bound(begin, end, op, [](const spirv_grammar::OpcodeName& entry, uint32_t o) { return entry.opcode < o; });
    return found != end && found->opcode == op ? found->name : "Unknown";
}

// Describes where the id operands lie: `first` is a word index with the opcode word as 0, and
// `count` is in operands, including the literal if there is one. On false, `first` and `count` are
// left unset and must not be read. Result types, branch labels and phi parents are not covered;
// buildGraph handles them separately.
bool SpirvSpecializer::idOperands(uint32_t op, uint32_t& first, uint32_t& count, uint32_t& stride,
                                  uint32_t& literalIndex, bool& literalIsString) {
    stride = 1;
    literalIndex = None;
    literalIsString = false;
    auto set = [&](uint32_t f, uint32_t c) {
        first = f;
        count = c;
        return true;
    };
    switch (op) {
        case OpExtInst:
            // Word 3 is the instruction set's id, word 4 the literal instruction number, and the
            // arguments follow.
            literalIndex = 1;
            return set(3, AllOperands);
        case OpEntryPoint:
            // The function id at word 2 is followed by the entry point's name, then by the
            // interface variables' ids.
            literalIndex = 1;
            literalIsString = true;
            return set(2, AllOperands);
        // Only the first operand is an id to follow here: for a conditional branch the condition,
        // for a switch the selector. Their targets come from labelOperands.
        case OpExecutionMode: case OpDecorate: case OpMemberDecorate: case OpBranchConditional: case OpSwitch:
        case OpReturnValue:
            return set(1, 1);
        case OpTypeVector: case OpTypeImage: case OpTypeSampledImage: case OpTypeRuntimeArray:
            return set(2, 1);
        case OpTypeArray:
            return set(2, 2);
        case OpTypeStruct: case OpTypeFunction:
            return set(2, AllOperands);
        case OpTypePointer: case OpLoad: case OpCompositeExtract: case OpCopyObject: case OpTranspose: case OpImage:
        case OpImageQueryLevels: case OpConvertFToU: case OpConvertFToS: case OpConvertSToF: case OpConvertUToF:
        case OpBitcast: case OpSNegate: case OpFNegate: case OpAny: case OpAll: case OpLogicalNot: case OpNot:
        case OpBitReverse: case OpBitCount: case OpDPdx: case OpDPdy: case OpFwidth: case OpCopyLogical:
            return set(3, 1);
        case OpConstantComposite: case OpFunctionCall: case OpAccessChain: case OpCompositeConstruct:
            return set(3, AllOperands);
        // Word 3 is a literal for both. Word 4 is the function's type, or a variable's optional
        // initializer; a four-word OpVariable has none and yields no operand edge.
        case OpFunction: case OpVariable:
            return set(4, 1);
        case OpStore:
            return set(1, 2);
        case OpVectorShuffle: case OpCompositeInsert: case OpSampledImage: case OpImageQuerySizeLod:
            return set(3, 2);
        case OpImageSampleImplicitLod: case OpImageSampleExplicitLod: case OpImageSampleProjImplicitLod:
        case OpImageSampleProjExplicitLod: case OpImageFetch: case OpImageRead:
            // The literal is the image-operands mask after the sampled image or image and the
            // coordinate. The forms with a depth reference or gather component below carry one
            // more id before it, hence index 3 there.
            literalIndex = 2;
            return set(3, AllOperands);
        case OpImageSampleDrefImplicitLod: case OpImageSampleDrefExplicitLod: case OpImageSampleProjDrefImplicitLod:
        case OpImageSampleProjDrefExplicitLod: case OpImageGather: case OpImageDrefGather:
            literalIndex = 3;
            return set(3, AllOperands);
        case OpImageWrite:
            literalIndex = 3;
            return set(1, AllOperands);
        case OpSelect: case OpBitFieldSExtract: case OpBitFieldUExtract:
            return set(3, 3);
        case OpBitFieldInsert:
            return set(3, 4);
        case OpPhi:
            stride = 2;
            return set(3, AllOperands);
        default:
            if ((op >= OpIAdd && op <= OpSMulExtended) || (op >= OpLogicalEqual && op <= OpLogicalAnd) ||
                (op >= OpIEqual && op <= OpFUnordGreaterThanEqual) || (op >= OpShiftRightLogical && op <= OpBitwiseAnd))
                return set(3, 2);
            return false;
    }
}

// As with idOperands, `first` and `count` are set only when the return is true.
bool SpirvSpecializer::labelOperands(uint32_t op, uint32_t& first, uint32_t& count, uint32_t& stride) {
    stride = 1;
    switch (op) {
        case OpLoopMerge:
            first = 1;
            count = 2;
            return true;
        case OpSelectionMerge:
        case OpBranch:
            first = 1;
            count = 1;
            return true;
        case OpBranchConditional:
            // The count of two stops before the optional branch weights, which are literals.
            first = 2;
            count = 2;
            return true;
        case OpSwitch:
            // The default label is at word 2, then come pairs of case literal and label, so a
            // stride of 2 reads words 2, 4, 6. This holds for case literals of one word.
            first = 2;
            count = AllOperands;
            stride = 2;
            return true;
        default:
            return false;
    }
}

void SpirvSpecializer::skipLiteral(const uint32_t* instructionWords, uint32_t& position, uint32_t end, bool isString) {
    if (!isString) {
        ++position;
        return;
    }
    // The text's length up to its NUL, within the instruction's words.
    uint32_t length = 0;
    bool terminated = false;
    // Bytes are taken lowest first, the order in which SPIR-V packs string characters into a word.
    for (uint32_t word = position; word < end && !terminated; ++word) {
        for (uint32_t byte = 0; byte < 4; ++byte) {
            if (((instructionWords[word] >> (8 * byte)) & 0xFF) == 0) {
                terminated = true;
                break;
            }
            ++length;
        }
    }
    // Adding 4 before the division counts the NUL and rounds up to whole words: a three-character
    // text takes 7 / 4 = 1 word, and "main" takes 8 / 4 = 2, the second holding the NUL. Without a
    // NUL the position goes to `end`, which also ends the caller's operand loop.
    position = terminated ? position + (length + 4) / 4 : end;
}

// These instructions have no case in idOperands, so naming an id does not count as a use of it in
// the graph.
bool SpirvSpecializer::isDebugInstruction(uint32_t op) { return op == OpSource || op == OpName || op == OpMemberName; }

}  // namespace Lumbrix
