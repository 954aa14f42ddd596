/*
 * Tests the RSP lookup tables and the run of one task. A task and its data are written to guest
 * memory; run_rsp_task asks the hook for a microcode function, copies both into DMEM and calls it,
 * and the fake microcode records in a shared structure what it finds there. The fixture clears
 * that record and fills DMEM with 0xEE before each task test, so a place that was not written can
 * be recognised.
 */
#include "zephr/rsp.h"

#include <gtest/gtest.h>

#include <string>

#include "testbench/guest_memory.h"
#include "zephr/memory.h"

namespace {

// init_rsp must run before the tables are read. In the second table even and odd entries form two
// separate falling series, 0x6A09, 0x6955 and 0xFFFF, 0xFF00.
TEST(RspTables, ReciprocalAndInverseSquareRootTablesHaveTheirKnownEnds) {
    zephr::init_rsp();
    const auto& rcp = zephr::rsp_reciprocal_table();
    EXPECT_EQ(rcp[0], 0xFFFF);
    EXPECT_EQ(rcp[1], 0xFF00);
    EXPECT_EQ(rcp[2], 0xFE01);
    EXPECT_EQ(rcp[3], 0xFD04);
    EXPECT_EQ(rcp[511], 0x40);
    const auto& rsq = zephr::rsp_inverse_sqrt_table();
    EXPECT_EQ(rsq[0], 0x6A09);
    EXPECT_EQ(rsq[1], 0xFFFF);
    EXPECT_EQ(rsq[2], 0x6955);
    EXPECT_EQ(rsq[3], 0xFF00);
}

constexpr uint32_t task_address = 0x80200000;
constexpr uint32_t data_address = 0x80300000;

struct Seen {
    int calls = 0;
    uint32_t ucode = 0;
    uint32_t dmem_type = 0;
    uint32_t dmem_data_ptr = 0;
    uint8_t dmem_byte0 = 0;
    uint8_t dmem_byte1 = 0;
    uint32_t dmem_last_word = 0;
    uint32_t dmem_after_data = 0;
};
Seen seen;
int exit_code_to_give = 1;

// The task lies at 0xFC0 in DMEM, so its word 12 is at 0xFF0. Single bytes are read at index ^ 3
// because DMEM holds 32-bit words in host order. 0xF7C is the last word of copied data and 0xF80
// the first one after it.
int recording_microcode(uint8_t*, uint32_t ucode) {
    ++seen.calls;
    seen.ucode = ucode;
    seen.dmem_type = zephr::dmem_load_u32(0xFC0);
    seen.dmem_data_ptr = zephr::dmem_load_u32(0xFC0 + 12 * 4);
    seen.dmem_byte0 = zephr::rsp_dmem()[0 ^ 3];
    seen.dmem_byte1 = zephr::rsp_dmem()[1 ^ 3];
    seen.dmem_last_word = zephr::dmem_load_u32(0xF7C);
    seen.dmem_after_data = zephr::dmem_load_u32(0xF80);
    return exit_code_to_give;
}

// Returning null for other task types is how the tests get a task without microcode.
zephr::RspMicrocode audio_only_hook(const zephr::RspTask& task) {
    return task.type == zephr::rsp_task_type_audio ? recording_microcode : nullptr;
}

class RspTaskRun : public testbench::GuestTest {
protected:
    void SetUp() override {
        seen = {};
        exit_code_to_give = 1;
        zephr::set_rsp_microcode_hook(audio_only_hook);
        zephr::rsp_dmem().fill(0xEE);
    }
    void TearDown() override { zephr::set_rsp_microcode_hook(nullptr); }

    // Words are first numbered, so one copied to a wrong place would show, then the fields that
    // matter are overwritten.
    void write_task(uint32_t type, uint32_t ucode_data) {
        for (uint32_t i = 0; i < 16; ++i) mem.write_u32(task_address + i * 4, 0x1000 * i);
        mem.write_u32(task_address, type);
        mem.write_u32(task_address + 4 * 4, 0x80012340);  // ucode
        mem.write_u32(task_address + 6 * 4, ucode_data);
        mem.write_u32(task_address + 12 * 4, 0x80400000);  // data_ptr
    }
};

TEST_F(RspTaskRun, CopiesTheTaskAndItsDataIntoDmemAndRunsTheMicrocode) {
    mem.write_u8(data_address, 0x12);
    mem.write_u8(data_address + 1, 0x34);
    mem.write_u32(data_address + 0xF7C, 0xCAFEF00D);
    mem.write_u32(data_address + 0xF80, 0x99999999);  // one word past the copied data
    // The data address is taken as a physical address (an uncached alias
    // here) and its low three bits are dropped.
    write_task(zephr::rsp_task_type_audio, 0xA0300005);

    // 0xA0300005 without its segment and low three bits is physical 0x300000, the memory behind
    // data_address.
    EXPECT_TRUE(zephr::run_rsp_task(rdram(), task_address));

    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.ucode, 0x80012340u);
    EXPECT_EQ(seen.dmem_type, zephr::rsp_task_type_audio);
    EXPECT_EQ(seen.dmem_data_ptr, 0x80400000u);
    EXPECT_EQ(seen.dmem_byte0, 0x12);
    EXPECT_EQ(seen.dmem_byte1, 0x34);
    EXPECT_EQ(seen.dmem_last_word, 0xCAFEF00Du);
    EXPECT_EQ(seen.dmem_after_data, 0xEEEEEEEEu);
}

TEST_F(RspTaskRun, AnUnexpectedExitCodeFailsWithItsLine) {
    write_task(zephr::rsp_task_type_audio, data_address);
    // Exit code 1 is the one the passing test returns; 4 makes the run fail. The 2 in the message
    // is the task type.
    exit_code_to_give = 4;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(zephr::run_rsp_task(rdram(), task_address));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "RSP ucode 2 exited unexpectedly. exit_reason: 4\n");
}

TEST_F(RspTaskRun, ATaskWithoutMicrocodeFailsWithoutTouchingDmem) {
    write_task(3, data_address);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(zephr::run_rsp_task(rdram(), task_address));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No registered RSP ucode for 3 (returned `nullptr`)\n");
    EXPECT_EQ(seen.calls, 0);
    // The fill value is still there: the hook is asked before the copy.
    EXPECT_EQ(zephr::dmem_load_u32(0xFC0), 0xEEEEEEEEu);
}

}  // namespace
