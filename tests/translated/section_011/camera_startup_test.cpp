// The camera start-up chain: the mode-3 claim of the request halfword, the
// start handler that records the camera's angles once the claim succeeds,
// the wait for the held button bit 0x0004, and the wait for the ready signal
// that installs the follow camera.
#include "camera_fixture.h"

namespace camera_test {
namespace {

constexpr uint32_t claim = 0x80117610, start_handler = 0x80119B24, wait_flag = 0x80119B80,
                   wait_ready = 0x80119BB8, main_camera_update = 0x8010FABC, camera_get_roll = 0x8011A0F0;
constexpr uint32_t request_state = gs + 0x18E, request_mode = gs + 0x190, armed = gs + 0x1D8, seen = gs + 0x1DA,
                   ready = gs + 0x1DC, held = gs + 0x9E;
constexpr uint32_t snapshot = 0x801BBB90;  // look yaw, look pitch, roll
constexpr uint32_t settle = 0x80163870, eye_settling = 0x80163874, target_settling = 0x80163878;

class CameraStartup : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        eye({0, 20, -50});
        target({0, 10, 0});
        up({0.3f, 0.9f, 0.1f});
        for (uint32_t a : {snapshot, snapshot + 2, snapshot + 4}) mem.write_u16(a, 0x7777);
        mem.write_u32(t + 0x1C, 0x12345678);
    }
    uint32_t handler() const { return mem.u32(t + 0x1C); }
    const uint32_t t = task(3);
};

TEST_F(CameraStartup, AFreeRequestIsClaimedForMode3) {
    auto r = call(claim, {}, {{request_state, 4}, {armed, 2}, {ready, 2}});
    EXPECT_EQ(r.v0_s32(), 1);
    EXPECT_EQ(mem.s16(request_state), 1);
    EXPECT_EQ(mem.s16(request_mode), 3);
    EXPECT_EQ(mem.s16(armed), 1);
    EXPECT_EQ(mem.s16(ready), 0);
}

TEST_F(CameraStartup, ABusyRequestIsLeftAlone) {
    mem.write_u16(request_state, 2);
    mem.write_u16(ready, 1);
    EXPECT_EQ(call(claim, {}, {}).v0_s32(), 0);
}

TEST_F(CameraStartup, TheStartHandlerWaitsWhileTheRequestIsBusy) {
    mem.write_u16(request_state, 1);
    call(start_handler, {t}, {});  // nothing changes: no angles, no handler
    EXPECT_EQ(handler(), 0x12345678u);
    EXPECT_EQ(mem.u16(snapshot), 0x7777);
}

TEST_F(CameraStartup, TheClaimingFrameRecordsTheAnglesAndMovesOn) {
    view_yaw = 1234;
    view_pitch = -321;
    call(start_handler, {t}, {{request_state, 4}, {armed, 2}, {ready, 2}, {snapshot, 6}, {t + 0x1C, 4}});
    EXPECT_EQ(mem.s16(snapshot), 1234);
    EXPECT_EQ(mem.s16(snapshot + 2), -321);
    EXPECT_EQ(handler(), wait_flag);
    EXPECT_EQ(mem.s16(request_mode), 3);
    // The roll is camera_get_roll's for the same camera.
    const int16_t roll = mem.s16(snapshot + 4);
    call(camera_get_roll, {uint32_t{0x80390000}}, {{0x80390000, 2}});
    EXPECT_EQ(roll, mem.s16(0x80390000));
    EXPECT_NE(roll, 0x7777);
}

TEST_F(CameraStartup, AHeldBit0004KeepsTheWaitEvenWhenReady) {
    mem.write_u16(held, 0x0004 | 0x8000);
    mem.write_u16(ready, 1);
    call(wait_flag, {t}, {});
    EXPECT_EQ(handler(), 0x12345678u);
    mem.write_u16(held, 0x8000 | 0x0008);
    call(wait_flag, {t}, {{t + 0x1C, 4}});
    EXPECT_EQ(handler(), wait_ready);
}

TEST_F(CameraStartup, TheReadySignalInstallsTheFollowCamera) {
    for (uint32_t a : {settle, eye_settling, target_settling}) mem.write_u8(a, 1);
    mem.write_u16(ready, 2);
    call(wait_ready, {t}, {});
    EXPECT_EQ(handler(), 0x12345678u);
    mem.write_u16(ready, 1);
    call(wait_ready, {t}, {{seen, 2}, {settle, 1}, {eye_settling, 1}, {target_settling, 1}, {t + 0x1C, 4}});
    EXPECT_EQ(mem.s16(seen), 2);
    EXPECT_EQ(mem.u8(settle), 0);
    EXPECT_EQ(mem.u8(eye_settling), 0);
    EXPECT_EQ(mem.u8(target_settling), 0);
    EXPECT_EQ(handler(), main_camera_update);
}

}  // namespace
}  // namespace camera_test
