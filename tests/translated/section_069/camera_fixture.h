// Section 69 with section 285's camera routines and shot timer running as
// written over a camera object of the test's own, its eye and target read
// back from the kind record; for the camera runs' scenarios.
#pragma once

#include <cstdint>
#include <vector>

#include "section69_fixture.h"
#include "velquora/game_globals.h"

namespace section69 {

class CameraTest69 : public Section69Test {
protected:
    static constexpr uint32_t camera_object = 0x80710000, camera_record = 0x80710100;
    std::vector<uint32_t> live_services() const override {
        namespace s285 = velquora::section_285;
        return {s285::set_camera_eye_address, s285::set_camera_target_address, s285::start_shot_timer_address,
                s285::interpolate_camera_shot_address};
    }
    void SetUp() override {
        namespace g = velquora::globals;
        Section69Test::SetUp();
        mem.write_u32(g::camera_holder, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_record);
        for (uint32_t o = 0x30; o < 0x48; o += 4) mem.write_f32(camera_record + o, -1.0f);
        mem.write_f64(g::shot_us_per_second, 1'000'000.0);
    }
    float eye(int i) const { return mem.f32(camera_record + 0x30 + 4 * static_cast<uint32_t>(i)); }
    float target(int i) const { return mem.f32(camera_record + 0x3C + 4 * static_cast<uint32_t>(i)); }
};

}  // namespace section69
