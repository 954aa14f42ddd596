// Steps event machines through the runtime's own track step
// (step_track_machines of section 60) in timeline mode, as the event's
// per-frame track commands do: the machines' handler tables and the event's
// per-track lists of them are written into guest memory (the runtime's
// descriptor table entry of an event number the test picks, phase 0), and
// each frame every track that has machines receives one step command, in
// track order; then the event clock advances. Machine slot k of a track is
// the k-th machine added to it. Header-only, for test programs that link the
// game code.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "testbench/event_world.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "velquora/game_globals.h"
#include "velquora/section_060.h"

namespace testbench {

class RuntimeTrackStepper {
public:
    // `area`: free guest memory for the tables and the command buffer (0x1000 bytes).
    RuntimeTrackStepper(EventWorld& world, GuestMemory& mem, uint8_t* rdram, zephr_context* ctx, uint32_t area,
                        uint32_t event_number = 7, uint64_t frame_us = 33333)
        : world_(world), mem_(mem), rdram_(rdram), ctx_(ctx), area_(area), event_number_(event_number),
          frame_us_(frame_us) {
        world_.set_timeline_mode(true);
    }

    // Adds a machine to `track`; gives its slot.
    uint32_t add(uint32_t track, std::vector<uint32_t> handlers) {
        std::vector<std::vector<uint32_t>>& machines = tracks_[track];
        machines.push_back(std::move(handlers));
        install();
        return static_cast<uint32_t>(machines.size() - 1);
    }

    // One frame; false when a machine's state has no handler in its table
    // (nothing is stepped then).
    bool frame(uint16_t u16_argument = 0, uint32_t u32_argument = 0) {
        for (const auto& [track, machines] : tracks_)
            for (uint32_t k = 0; k < machines.size(); ++k) {
                const int32_t s = world_.state(track, k);
                if (s < 0 || static_cast<size_t>(s) >= machines[k].size()) return false;
            }
        for (const auto& [track, machines] : tracks_) {
            mem_.write_words(buffer(), {0x10000u, static_cast<uint32_t>(u16_argument) << 16, u32_argument});
            call_guest(rdram_, ctx_, velquora::section_60::step_track_machines_address, {track, buffer()});
        }
        world_.advance_clock_us(frame_us_);
        ++frames_;
        return true;
    }
    int frames() const { return frames_; }

private:
    uint32_t buffer() const { return area_; }

    // The tables from area + 0x10: per machine its handler table, per track
    // its zero-ended list, the tracks array of phase 0 and the phases array.
    void install() {
        namespace g = velquora::globals;
        uint32_t next = area_ + 0x10;
        const auto put = [&](const std::vector<uint32_t>& words) {
            const uint32_t at = next;
            mem_.write_words(at, words);
            next += 4 * static_cast<uint32_t>(words.size());
            return at;
        };
        std::vector<uint32_t> lists(event_world::track_count, 0);
        for (const auto& [track, machines] : tracks_) {
            std::vector<uint32_t> list;
            for (const std::vector<uint32_t>& handlers : machines) list.push_back(put(handlers));
            list.push_back(0);
            lists[track] = put(list);
        }
        const uint32_t phase0 = put(lists);
        const uint32_t phases = put({phase0});
        mem_.write_u32(g::event_descriptor_table + 4 * event_number_, phases);
        mem_.write_u32(g::event_number, event_number_);
        mem_.write_u32(g::event_phase, 0);
    }

    EventWorld& world_;
    GuestMemory& mem_;
    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t area_, event_number_;
    uint64_t frame_us_;
    std::map<uint32_t, std::vector<std::vector<uint32_t>>> tracks_;
    int frames_ = 0;
};

}  // namespace testbench
