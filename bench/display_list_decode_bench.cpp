// Decoding display lists on the CPU: a 100,000-command F3DEX2 list shaped
// like a game's (matrices, vertex loads, triangle pairs, other modes,
// combines, colours and texture loads), and a list of as many no-operation
// commands for the cost of the dispatch alone. Items are commands; the
// tests' allocation counter counts this thread's heap allocations in the
// frames after the first three (allocs_per_frame: the target is 0).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "lumbrix/configuration.h"
#include "lumbrix/display_list_interpreter.h"
#include "lumbrix/gbi.h"
#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"
#include "testbench/allocation_counter.h"
#include "testbench/display_list_builder.h"
#include "testbench/gbi_records.h"
#include "testbench/lumbrix_fakes.h"
#include "testbench/rsp_guest_records.h"

namespace {

using namespace Lumbrix;
namespace gbi = testbench::gbi;

// The regions must not overlap within the 4 MiB of rdram. At 8 bytes a command, a full list takes
// 800,000 bytes and ends at 0x001C3500, below the colour image at 0x00300000.
constexpr std::uint32_t listAddress = 0x00100000;
constexpr std::uint32_t verticesAddress = 0x00010000;
constexpr std::uint32_t matricesAddress = 0x00020000;
constexpr std::uint32_t viewportAddress = 0x00030000;
constexpr std::uint32_t textureAddress = 0x00040000;
constexpr std::uint32_t commandCount = 100000;

// Holds guest memory, the interpreter and its state for one run. Member order matters: state is
// built from pointers to rdram and mi, so both are declared before it, and rdram must not be
// resized afterwards.
struct Decoder {
    std::vector<std::uint8_t> rdram = std::vector<std::uint8_t>(4 << 20);
    std::uint32_t mi = 0;
    EmulatorConfiguration emulator;
    EnhancementConfiguration enhancement;
    DisplayListInterpreter interpreter;
    State state{rdram.data(), &mi, nullptr};
    std::uint32_t end = listAddress;

    Decoder() {
        testbench::lumbrix_fakes::log().clear();
        testbench::lumbrix_fakes::log().recording = false;
        StateExternal external;
        external.interpreter = &interpreter;
        external.emulatorConfig = &emulator;
        external.enhancementConfig = &enhancement;
        state.setup(external);
        interpreter.setState(&state);
        // The family record is filled in first, then the same record is given to both the RSP and
        // the interpreter. Neither list selects a microcode, so this choice holds for every frame.
        GBI& record = interpreter.gbiManager.gbis[FamilyF3DEX2];
        testbench::setUpFamilyRecord(record, FamilyF3DEX2);
        state.rsp->setGBI(&record);
        interpreter.currentGBI = &record;

        // A grid of 8 columns by 4 rows, 10 units apart, at depth -100. Vertex 13, for example,
        // lies at x = 50, y = 10.
        for (std::uint32_t v = 0; v < 32; v++) {
            const std::uint32_t a = verticesAddress + 16 * v;
            testbench::writeGuestHalf(rdram.data(), a, static_cast<std::int16_t>((v % 8) * 10));
            testbench::writeGuestHalf(rdram.data(), a + 2, static_cast<std::int16_t>((v / 8) * 10));
            testbench::writeGuestHalf(rdram.data(), a + 4, -100);
        }
        for (std::uint32_t m = 0; m < 8; m++)
            testbench::writeFixedMatrix(rdram.data(), matricesAddress + 64 * m, scaleMatrix(static_cast<float>(1 + m)));
        const std::int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};
        for (std::uint32_t i = 0; i < 8; i++) testbench::writeGuestHalf(rdram.data(), viewportAddress + 2 * i, viewport[i]);
    }

    // Appends one command at end, which therefore also gives the list's length. The words are
    // stored in host byte order because frame() hands the interpreter this memory as 32-bit words.
    // There is no bounds check, so the writers must keep the list inside rdram.
    void put(const testbench::GbiCommand& c) {
        std::memcpy(rdram.data() + end, &c.w0, 4);
        std::memcpy(rdram.data() + end + 4, &c.w1, 4);
        end += 8;
    }

    // Blocks of 32 commands: a material (other mode, combine, colours, a
    // texture block load), a matrix, a vertex load and triangle pairs.
    void writeRealisticList() {
        end = listAddress;
        put(gbi::setColorImage(0, 2, 320, 0x00300000));
        put(gbi::setDepthImage(0x00340000));
        put(gbi::setScissor(0, 0, 0, 1280, 960));
        put(gbi::moveMemory(8, 0, 16, viewportAddress));
        put(gbi::matrix(matricesAddress, 4 | 2));
        put(gbi::geometryMode(0, 0x00000400));
        std::uint32_t block = 0;
        // Each pass adds 32 commands, and the limit leaves room for a last whole block and the end
        // command. After the 6 set-up commands, 3,124 blocks fit: 6 + 3,124 * 32 + 1 = 99,975
        // commands, slightly under commandCount.
        while ((end - listAddress) / 8 < commandCount - 32) {
            put(gbi::pipeSync());
            put(gbi::setOtherModeH(20, 2, (block & 1) << 20));
            put(gbi::setOtherModeL(3, 29, 0x00442478));
            put(gbi::setCombine(0x127E24 + (block & 3), 0xFFFFF3F9));
            // The block number stays below 3,124, so it changes only the low bytes and gives each
            // block its own colour.
            put(gbi::setPrimColor(0, 0, 0xFF000000 | block));
            put(gbi::texture(0x8000, 0x8000, 0, 0, 1));
            put(gbi::setTextureImage(0, 2, 1, textureAddress));
            // Tile 7 serves the load and tile 0 the drawing. Texels 0 to 63 make an 8 by 8 image
            // of 16-bit texels: a line is 2 words of 8 bytes, and the size 28 is 7 in quarter
            // texels.
            put(gbi::setTile({.siz = 2, .tile = 7}));
            put(gbi::loadBlock(7, 0, 0, 63, 1024));
            put(gbi::setTile({.siz = 2, .line = 2, .tile = 0}));
            put(gbi::setTileSize(0, 0, 0, 28, 28));
            put(gbi::matrix(matricesAddress + 64 * (block % 8), 2));
            put(gbi::vertex(verticesAddress, 32, 32));
            // 19 pairs bring the 13 commands above to the block's 32; changing either number
            // alters the list length worked out by the loop limit. The highest index used is 18 +
            // 9 = 27, within the 32 loaded vertices.
            for (std::uint32_t t = 0; t < 19; ++t) {
                const std::uint32_t a = t % 24;
                put(gbi::triangle2(a, a + 1, a + 8, a + 1, a + 9, a + 8));
            }
            ++block;
        }
        put(gbi::endDisplayList());
    }
    void writeNoOperationList() {
        end = listAddress;
        // 99,999 syncs and the end command make exactly commandCount.
        for (std::uint32_t i = 0; i < commandCount - 1; ++i) put(gbi::pipeSync());
        put(gbi::endDisplayList());
    }

    // Decodes the list once, then closes the frame by hand, since the lists contain no full sync.
    // The flush comes before the workload is reset, while the workload still holds this frame's
    // data. The last lines put back state that the next frame starts from. The caller passes a new
    // id each time.
    void frame(std::uint64_t id) {
        state.rsp->reset();
        interpreter.processDisplayList(listAddress, reinterpret_cast<const std::uint32_t*>(rdram.data() + listAddress));
        state.flush();
        state.currentWorkload().reset(id);
        state.rdp->colorImageChanged = true;
        state.rsp->pairProjectionIndex = -1;
    }
};

void run(benchmark::State& bench, bool realistic) {
    Decoder decoder;
    if (realistic) {
        decoder.writeRealisticList();
    } else {
        decoder.writeNoOperationList();
    }
    // Measured from the list itself, because the realistic one is shorter than commandCount; the
    // per-command figures would otherwise be slightly too low.
    const auto commands = static_cast<std::int64_t>((decoder.end - listAddress) / 8);
    std::uint64_t id = 0;
    // These frames run outside the timed loop, so first-use allocations count neither as time nor
    // in allocs_per_frame.
    for (int warmUp = 0; warmUp < 3; warmUp++) decoder.frame(++id);
    std::uint64_t counted = 0;
    std::uint64_t frames = 0;
    for (auto _ : bench) {
        // The difference is taken around frame() alone, which keeps allocations by the benchmark
        // library out of the count.
        const std::uint64_t before = testbench::thread_allocations();
        decoder.frame(++id);
        counted += testbench::thread_allocations() - before;
        frames++;
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * commands);
    // Seconds per (commands / 1e9) each iteration: nanoseconds a command.
    bench.counters["ns_per_command"] = benchmark::Counter(
        static_cast<double>(commands) / 1e9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    bench.counters["allocs_per_frame"] =
        benchmark::Counter(frames == 0 ? 0.0 : static_cast<double>(counted) / static_cast<double>(frames));
}

void BM_DecodeRealisticF3DEX2List(benchmark::State& bench) { run(bench, true); }
void BM_DecodeNoOperationList(benchmark::State& bench) { run(bench, false); }

BENCHMARK(BM_DecodeRealisticF3DEX2List)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeNoOperationList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
