// Section 81's functions in address order, from the row tables and the
// hand-written handlers: a machine's handler table is the run of them from
// its first state's handler to its last state's, one per state.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "velquora/event_overlay/clock_fade_color_transition.h"
#include "velquora/event_overlay/scene_flag_query_gate.h"
#include "velquora/event_overlay/section_081_rows.h"
#include "velquora/event_overlay/camera_shot_steps.h"
#include "velquora/event_overlay/shot_timer_step.h"
#include "velquora/event_overlay/spawn_bank_object.h"
#include "velquora/event_overlay/step_word_script.h"

namespace section81 {

// The handlers written by hand.
inline constexpr uint32_t by_hand[] = {0x801E318C, 0x801E37A4, 0x801E3E2C};

// The module's functions from `first` to `last`, in address order.
inline std::vector<uint32_t> handlers_between(uint32_t first, uint32_t last) {
    namespace rows = velquora::event_overlay::section_81;
    std::vector<uint32_t> out(std::begin(by_hand), std::end(by_hand));
    const auto add = [&](const auto& table) {
        for (const auto& row : table) out.push_back(row.address);
    };
    add(rows::empty_function), add(rows::constant), add(rows::clock_gate), add(rows::shot_interpolation);
    add(rows::camera_shot_steps), add(rows::shot_setup), add(rows::shot_timer_step);
    add(rows::track_waits_gate), add(rows::light_set_prelude), add(rows::light_set), add(rows::gated_actions);
    add(rows::bank_load), add(rows::spawn_bank_object), add(rows::track_gate), add(rows::track_copy_gate);
    add(rows::clock_motion_gate), add(rows::actor_step), add(rows::actor_gate), add(rows::placement);
    add(rows::module_flag), add(rows::step_word_script), add(rows::scene_flag_query_gate);
    add(rows::clock_fade_color_transition), add(rows::timed_message_start), add(rows::timed_message_gate);
    add(rows::arm_waits), add(rows::waits_gate), add(rows::clear_waits);
    std::erase_if(out, [&](uint32_t a) { return a < first || a > last; });
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace section81
