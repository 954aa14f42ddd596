// Section 69 with section 285's camera routines and shot timer running as
// written over a camera object of the test's own, its eye and target read
// back from the kind record; for the camera runs' scenarios.
#pragma once

#include <cstdint>
#include <vector>

#include "section69_fixture.h"

namespace section69 {

class CameraTest69 : public Section69Test {
protected:
    static constexpr uint32_t camera_object = 0x80710000, camera_record = 0x80710100;
    std::vector<uint32_t> live_services() const override { return live_camera_services(); }
    void SetUp() override {
        Section69Test::SetUp();
        set_up_live_camera(camera_object, camera_record);
    }
    float eye(int i) const { return mem.f32(camera_record + 0x30 + 4 * static_cast<uint32_t>(i)); }
    float target(int i) const { return mem.f32(camera_record + 0x3C + 4 * static_cast<uint32_t>(i)); }
};

}  // namespace section69
