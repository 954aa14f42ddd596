// Specializes prebuilt SPIR-V modules without a compiler. A module is parsed
// once into an instruction graph in evaluation order; each specialization
// then writes values into the module's specialization constants, evaluates
// what became constant (32-bit integer and boolean arithmetic), folds the
// branches and switches that depend on it, cuts away what can no longer be
// reached or used, and packs the remaining words.
//
// It knows only the subset of SPIR-V the raster shaders use: structured
// control flow without loops, 32-bit integer and boolean constants, image
// sampling and arithmetic. It is no validator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Lumbrix {

class SpirvSpecializer {
public:
    static constexpr uint32_t None = 0xFFFFFFFFu;
    // "Every operand up to the end of the instruction" in the operand tables.
    static constexpr uint32_t AllOperands = 0xFFFFFFFFu;

    struct Instruction {
        uint32_t wordIndex;  // position of the instruction's first word
        uint32_t firstEdge;  // newest edge that starts here, or None
    };

    // An edge A to B: B depends on A and is evaluated after it.
    struct Edge {
        uint32_t target;  // instruction where the edge ends
        uint32_t next;    // the previous edge of the same start, or None
    };

    struct SpecIdEntry {
        uint32_t constantInstruction;
        uint32_t decorationInstruction;
    };

    enum class ResultState : uint32_t { Unresolved = 0, Constant = 1, NotConstant = 2 };

    struct ResultValue {
        ResultState state;
        uint32_t value;
    };

    // A value for one specialization constant, its value words lowest first.
    struct SpecConstant {
        uint32_t specId;
        std::vector<uint32_t> values;
    };

    // The state of one specialization run over the calling thread's scratch
    // vectors and the caller's output words.
    struct Context {
        const SpirvSpecializer& module;
        std::vector<uint32_t>& referenceCounts;
        std::vector<uint32_t>& useCounts;
        std::vector<ResultValue>& values;
        std::vector<uint32_t>& output;
        bool removeDeadCode;
    };

    const uint32_t* words = nullptr;
    uint64_t wordCount = 0;
    std::vector<Instruction> instructions;
    std::vector<uint32_t> inDegrees;
    std::vector<uint32_t> outDegrees;
    std::vector<uint32_t> order;
    std::vector<uint32_t> results;
    std::vector<SpecIdEntry> specIds;
    std::vector<uint32_t> decorations;
    std::vector<uint32_t> phis;
    std::vector<Edge> edges;
    uint32_t switchConstantId = None;
    // Whether the module has a switch, whose folding names switchConstantId.
    bool hasSwitch = false;

    SpirvSpecializer() = default;
    // Parses at once; the result of the parse is not kept.
    SpirvSpecializer(const uint32_t* moduleWords, std::size_t byteSize);

    // clear, then parseWords, buildGraph and sortInstructions, stopping at
    // the first that fails. The words are not copied: they must outlive the
    // record and stay unchanged.
    bool parse(const uint32_t* moduleWords, std::size_t byteSize);
    void clear();
    bool parseWords(const uint32_t* moduleWords, std::size_t byteSize);
    bool buildGraph();
    bool sortInstructions();
    uint32_t addEdge(uint32_t target, uint32_t next);

    // Writes the specialized module into `output`. Any number of threads may
    // specialize one parsed record at once, each into its own output.
    bool specialize(const SpecConstant* constants, uint32_t count, std::vector<uint32_t>& output,
                    bool removeDeadCode) const;

    // Opcode tables.
    static bool isSupported(uint32_t op);
    static void resultAndType(uint32_t op, bool& hasResult, bool& hasType);
    static const char* opcodeName(uint32_t op);
    static bool idOperands(uint32_t op, uint32_t& first, uint32_t& count, uint32_t& stride, uint32_t& literalIndex,
                           bool& literalIsString);
    static bool labelOperands(uint32_t op, uint32_t& first, uint32_t& count, uint32_t& stride);
    // Moves `position` past the literal at it: one word, or a NUL-terminated
    // string's words; never beyond `end`.
    static void skipLiteral(const uint32_t* instructionWords, uint32_t& position, uint32_t end, bool isString);
    static bool isDebugInstruction(uint32_t op);

    // The steps of a specialization run, on its context.
    static void removeInstruction(Context& c, uint32_t instructionIndex);
    static void releaseUses(Context& c, std::vector<uint32_t>& list);
    static void removeBlock(Context& c, uint32_t labelId);
    static void foldBranch(Context& c, uint32_t instructionIndex);
    static bool rewritePhi(Context& c, uint32_t instructionIndex);
    static void prepare(Context& c);
    static bool patchSpecConstants(Context& c, const SpecConstant* constants, uint32_t count);
    static bool resolve(Context& c);
    static void evaluate(Context& c, uint32_t resultId);
    static void removeDeadDecorations(Context& c);
    static bool resolvePhis(Context& c);
    static void compact(Context& c);
};

}  // namespace Lumbrix
