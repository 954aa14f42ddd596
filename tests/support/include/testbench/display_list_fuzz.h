// Runs untrusted command streams through every microcode family's decoder
// table over guest memory, for the seeded random-list test and the libFuzzer
// target: a window of guest memory holds random commands and records, and
// addresses in the streams mostly point into it.
#pragma once

#include <cstdint>
#include <cstring>
#include <atomic>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "lumbrix/configuration.h"
#include "lumbrix/display_list_interpreter.h"
#include "lumbrix/gbi.h"
#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"
#include "lumbrix/workload_queue.h"
#include "testbench/gbi_records.h"
#include "testbench/guest_memory.h"

namespace testbench {

class DisplayListFuzzBench {
public:
    static constexpr std::uint32_t windowStart = 0x00100000;
    static constexpr std::uint32_t windowSize = 0x00080000;
    static constexpr std::uint32_t listAddress = 0x00180000;
    static constexpr std::size_t maxCommands = 4096;

    DisplayListFuzzBench() : state(mem.rdram(), &miInterrupt, nullptr) {
        emulator.renderToRAM = false;
        Lumbrix::StateExternal external;
        external.interpreter = &interpreter;
        external.emulatorConfig = &emulator;
        external.enhancementConfig = &enhancement;
        external.workloadQueue = &queue;
        state.setup(external);
        // Streams hold many full syncs: a consumer keeps every finished
        // workload released so the writer never waits.
        consumer = std::thread([this] {
            while (!stopping.load()) {
                {
                    std::lock_guard lock(queue.cursorMutex);
                    queue.barrierCursor = (queue.writeCursor + Lumbrix::WorkloadQueue::size - 1) %
                                          Lumbrix::WorkloadQueue::size;
                }
                std::this_thread::yield();
            }
        });
        interpreter.setState(&state);
        for (std::uint32_t family = 0; family < Lumbrix::FamilyCount; ++family) {
            setUpFamilyRecord(interpreter.gbiManager.gbis[family], family);
        }
        state.rdp->setGBI(&interpreter.gbiManager.gbis[Lumbrix::FamilyRawRDP]);
    }

    ~DisplayListFuzzBench() {
        stopping = true;
        consumer.join();
    }
    DisplayListFuzzBench(const DisplayListFuzzBench&) = delete;
    DisplayListFuzzBench& operator=(const DisplayListFuzzBench&) = delete;

    // Fills the window with commands whose opcodes the family decodes,
    // operands pointing back into the window, and random records.
    void fillWindow(std::uint32_t family, std::uint32_t seed) {
        std::mt19937 random(seed);
        for (std::uint32_t at = windowStart; at < windowStart + windowSize; at += 8) {
            const std::uint32_t w0 = random();
            std::uint32_t w1 = random();
            if ((w0 & 3) == 0) w1 = pointer(random);
            std::memcpy(mem.rdram() + at, &w0, 4);
            std::memcpy(mem.rdram() + at + 4, &w1, 4);
            if ((w1 & 1) != 0) {
                const std::uint32_t command = (w0 & 0x00FFFFFF) | std::uint32_t{opcode(family, random)} << 24;
                std::memcpy(mem.rdram() + at, &command, 4);
            }
        }
    }

    // Runs `count` commands as words of a display list (raw RDP buffer for
    // family 1) from the start state of a graphics task.
    void run(std::uint32_t family, const std::uint32_t* words, std::size_t count) {
        family %= Lumbrix::FamilyCount;
        count = std::min(count, maxCommands);
        state.rsp->reset();
        state.displayListStack.clear();
        state.clearExtendedOpcode();
        for (std::uint32_t segment = 1; segment < 16; ++segment) {
            state.rsp->setSegment(segment, windowStart + segment * 0x4000);
        }
        if (family == Lumbrix::FamilyRawRDP) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(words);
            if (count > 0) interpreter.processRDPLists(0, bytes, bytes + count * 8);
            return;
        }
        Lumbrix::GBI& record = interpreter.gbiManager.gbis[family];
        state.rsp->setGBI(&record);
        interpreter.currentGBI = &record;
        if (count > 0) std::memcpy(mem.rdram() + listAddress, words, count * 8);
        // The family's end of list after the stream.
        const std::uint32_t end[2] = {family >= Lumbrix::FamilyF3DEX2 && family != Lumbrix::FamilyS2DEX ? 0xDF000000u
                                                                                                           : 0xB8000000u,
                                      0};
        std::memcpy(mem.rdram() + listAddress + count * 8, end, 8);
        interpreter.processDisplayList(listAddress,
                                       reinterpret_cast<const std::uint32_t*>(mem.rdram() + listAddress));
    }

    // An address in the window, physical or through a segment.
    static std::uint32_t pointer(std::mt19937& random) {
        const std::uint32_t offset = random() % (windowSize - 0x100);
        return (random() & 1) != 0 ? windowStart + offset : ((random() % 15 + 1) << 24) | (offset & 0x3FFF);
    }
    // An opcode with a decoder in the family's table, most of the time.
    std::uint8_t opcode(std::uint32_t family, std::mt19937& random) {
        const Lumbrix::GBI& record = interpreter.gbiManager.gbis[family % Lumbrix::FamilyCount];
        for (int tries = 0; tries < 8; ++tries) {
            const auto candidate = static_cast<std::uint8_t>(random());
            if (record.handlers[candidate] != nullptr) return candidate;
        }
        return static_cast<std::uint8_t>(random());
    }

    GuestMemory mem;
    std::uint32_t miInterrupt = 0;
    Lumbrix::EmulatorConfiguration emulator;
    Lumbrix::EnhancementConfiguration enhancement;
    Lumbrix::DisplayListInterpreter interpreter;
    Lumbrix::WorkloadQueue queue;
    Lumbrix::State state;
    std::atomic<bool> stopping{false};
    std::thread consumer;
};

}  // namespace testbench
