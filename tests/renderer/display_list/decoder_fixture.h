// A State over guest memory with a display-list interpreter whose microcode
// is recognised from planted segment rows, for the decoder tests.
#pragma once

#include <xxhash.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumbrix/configuration.h"
#include "lumbrix/display_list_interpreter.h"
#include "lumbrix/gbi.h"
#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"
#include "testbench/display_list_builder.h"
#include "testbench/gbi_records.h"
#include "testbench/guest_memory.h"

namespace decoder_tests {

using namespace Lumbrix;

class DecoderTest : public testing::Test {
protected:
    static constexpr std::uint32_t text = 0x00700000;
    static constexpr std::uint32_t data = 0x00710000;

    void SetUp() override {
        state = std::make_unique<State>(mem.rdram(), &miInterrupt, nullptr);
        emulator.renderToRAM = false;
        StateExternal external;
        external.interpreter = &interpreter;
        external.enhancementConfig = &enhancement;
        external.emulatorConfig = &emulator;
        state->setup(external);
        interpreter.setState(state.get());
        savedText = gbiTextDatabase;
        savedData = gbiDataDatabase;
    }
    void TearDown() override {
        gbiTextDatabase = savedText;
        gbiDataDatabase = savedData;
    }

    // Plants segments that detection recognises as the named microcode at
    // `textAddress`/`dataAddress` and selects it.
    void selectMicrocode(const char* name, std::uint32_t textAddress = text, std::uint32_t dataAddress = data) {
        ASSERT_NE(testbench::plantMicrocode(mem, name, textAddress, dataAddress), nullptr) << name;
        interpreter.selectMicrocode(textAddress, dataAddress, true);
        ASSERT_NE(interpreter.currentGBI, nullptr);
    }

    // A family whose microcode has no database row: its record is set up
    // directly, with the command numbering's constants.
    void useFamily(std::uint32_t family) {
        GBI& record = interpreter.gbiManager.gbis[family];
        testbench::setUpFamilyRecord(record, family);
        state->rsp->setGBI(&record);
        interpreter.currentGBI = &record;
    }

    std::string run(const testbench::DisplayListBuilder& list) {
        testing::internal::CaptureStderr();
        interpreter.processDisplayList(list.start(), list.first());
        return testing::internal::GetCapturedStderr();
    }
    // A one-command list run through the current table, then an end.
    testbench::DisplayListBuilder list(std::uint32_t address = 0x00100000) {
        return testbench::DisplayListBuilder(mem, address);
    }

    RSP& rsp() { return *state->rsp; }
    RDP& rdp() { return *state->rdp; }
    Workload& workload() { return state->currentWorkload(); }
    std::uint8_t guestByte(std::uint32_t address) const { return mem.u8(0x80000000u + address); }

    testbench::GuestMemory mem;
    std::uint32_t miInterrupt = 0;
    EnhancementConfiguration enhancement;
    EmulatorConfiguration emulator;
    DisplayListInterpreter interpreter;
    std::unique_ptr<State> state;
    std::vector<GBISegment> savedText;
    std::vector<GBISegment> savedData;
};

}  // namespace decoder_tests
