// A model of section 285's shot timer for scenarios that play a camera
// machine frame by frame: the two shot interpolation routines and the two
// shot timer starts become stand-ins of the event world. A shot ends (its
// routine answers 1) once its end time (f14, seconds) has passed on the
// event clock since the last restart, or since its first call after a stop;
// the restarts are counted. Header-only.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

#include "testbench/event_world.h"
#include "velquora/section_285.h"
#include "zephr/context.h"

namespace testbench {

class EventShotModel {
public:
    explicit EventShotModel(EventWorld& world) : world_(world) {
        namespace s285 = velquora::section_285;
        for (const uint32_t shot : {s285::interpolate_camera_shot_address, s285::interpolate_camera_shot_scalar_address})
            world_.stand_in_for(285, shot, [this](uint8_t*, zephr_context* c) {
                const float end = std::bit_cast<float>(static_cast<uint32_t>(zephr::fpr_array(c)[14].u64));
                if (!start_) start_ = world_.clock_us();
                const bool ended = world_.clock_us() - *start_ >= static_cast<uint64_t>(end * 1e6f);
                if (ended) start_.reset();
                c->r2 = ended;
            });
        for (const uint32_t restart : {s285::start_shot_timer_address, s285::start_shot_timer_b_address})
            world_.stand_in_for(285, restart, [this](uint8_t*, zephr_context* c) {
                start_ = world_.clock_us();
                ++restarts_;
                c->r2 = 1;
            });
    }
    int restarts() const { return restarts_; }

private:
    EventWorld& world_;
    std::optional<uint64_t> start_;
    int restarts_ = 0;
};

}  // namespace testbench
