// The event runtime's test image (section 60): the fixed places of the
// fake event overlay and of the track records, the image builder of the
// event's tables, the test machine handlers and the contract stand-ins of the
// routines not written yet. Kept apart from the fixture (testbench/section60.h)
// so that the test bench builds it without the game code.
#pragma once

#include <cstdint>
#include <vector>

#include "testbench/guest_memory.h"

namespace testbench {

namespace section60_fixture {

inline constexpr uint16_t section = 60;
inline constexpr uint32_t base = 0x801BF1A0;
inline constexpr uint32_t code_and_data_size = 0x1E4D0;
inline constexpr uint32_t bss_size = 0x4570;  // up to the event overlays at 0x801E1BE0
inline constexpr uint32_t event_overlay = 0x801E1BE0;
inline constexpr uint32_t track_records = 0x80300000;  // track t at + 0x200·t
inline constexpr uint32_t scratch = 0x80400000;        // the image builder's tables

// The test machine handler that returns n.
constexpr uint32_t handler(uint32_t n) { return event_overlay + 0x10 * n; }
inline constexpr uint32_t handler_count = 32;
constexpr uint32_t track(uint32_t t) { return track_records + 0x200 * t; }
constexpr uint32_t machine(uint32_t t, uint32_t k) { return track(t) + 8 + 24 * k; }

struct HandlerCall {
    uint32_t handler;  // n of the handler that ran
    uint32_t a0, a1;
};

struct Cue {
    uint64_t time_us;
    uint32_t track_mask;
    uint32_t op;
    uint32_t argument_word = 0;
    uint32_t argument = 0;
    bool end = false;  // the end cue: time_low | bit 31, time_high 0
};

struct ConditionRecord {
    std::vector<std::vector<int32_t>> gates;  // per track 0..8; empty = no list; -1 is appended
    int32_t kind;
    uint32_t gate_count;
    uint64_t time_us = 0;
    uint32_t track_mask = 0;
};

}  // namespace section60_fixture

// The handlers' call log, in call order.
std::vector<section60_fixture::HandlerCall>& section60_handler_calls();
// Maps the test machine handlers at the fake event overlay.
void map_section60_test_overlay();
// Binds the contract stand-ins of the routines not written yet.
void bind_section60_stand_ins();

// Builder of the event's tables in guest memory.
class EventImage {
public:
    explicit EventImage(GuestMemory& mem) : mem_(mem) {}

    // Words in scratch memory; returns their address.
    uint32_t words(const std::vector<uint32_t>& values);
    // The nine track records at their fixed addresses, and the pointer table 0x801D8D04 naming them.
    void tracks();
    // A cue list; returns its address.
    uint32_t cues(const std::vector<section60_fixture::Cue>& list);
    // Event e's phase array of cue lists (0 ends it) in the cue table 0x801D8C00.
    void cue_phases(uint32_t event, const std::vector<uint32_t>& lists);
    // A machine's handler table: entry s = the handler for state s.
    uint32_t handler_table(const std::vector<uint32_t>& handlers) { return words(handlers); }
    // Event e's handler-table lists: phases[p][t] = the zero-ended list of track t (empty = 0).
    void descriptors(uint32_t event, const std::vector<std::vector<std::vector<uint32_t>>>& phases);
    // A condition record list; returns its address.
    uint32_t conditions(const std::vector<section60_fixture::ConditionRecord>& records);
    // Event e's phase array of condition lists in the condition table 0x801D8DF0.
    void condition_phases(uint32_t event, const std::vector<uint32_t>& lists);
    // The scene tables' entries of event e (0x801DC930, 0x801DCD54).
    void scene(uint32_t event, uint32_t scene_id, uint32_t entry);

private:
    uint32_t take(uint32_t bytes);
    GuestMemory& mem_;
    uint32_t next_ = section60_fixture::scratch;
};

}  // namespace testbench
