// The follow camera's two empty functions: whatever the player's motion id,
// including the last table entry and ids past it, nothing in memory changes.
#include "camera_fixture.h"

namespace camera_test {
namespace {

constexpr uint32_t player_animation_case_stub = 0x801130D0, camera_empty_stub = 0x80113140;
constexpr uint32_t player_task = 0x80312800, model = 0x80312000;

class CameraStubs : public CameraTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(CameraStubs, NoMotionIdChangesAnything) {
    mem.write_u32(gs + 0xDC, player_task);
    mem.write_u32(player_task + 0x5C, model);
    mem.write_u32(model + 0x1C, GetParam());
    call(player_animation_case_stub, {}, {});  // the memory diff allows no byte
    call(camera_empty_stub, {}, {});
}

INSTANTIATE_TEST_SUITE_P(Ids, CameraStubs,
                         ::testing::Values(0x01680000u, 0x01680041u, 0x01680058u, 0x01680059u, 0xFFFFFFFFu, 0u));

class CameraStubsWithoutPlayer : public CameraTest {};

TEST_F(CameraStubsWithoutPlayer, TheMotionStubChangesNothing) {
    mem.write_u32(gs + 0xDC, 0);
    call(player_animation_case_stub, {}, {});
}

}  // namespace
}  // namespace camera_test
