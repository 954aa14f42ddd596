/*
 * Builds event data in the memory behind an EventImage and logs the calls of fake handlers. take
 * hands out blocks from a rising cursor; cues and conditions fill such blocks and return their
 * addresses, which the caller passes on to cue_phases and condition_phases to be stored under an
 * event. descriptors does both steps itself. The fake handlers share one call log, which nothing
 * here empties.
 */
#include "testbench/section60_image.h"

#include "testbench/fakes.h"
#include "vantrel/time.h"

#include <bit>
#include <initializer_list>
#include <utility>

#include "testbench/section_stand_ins.h"
#include "zephr/args.h"
#include "zephr/func.h"
#include "zephr/memory.h"

namespace testbench {
namespace {

using namespace section60_fixture;

// Section 60's words that the stand-ins keep.
constexpr uint32_t track_pointers = 0x801D8D04;
constexpr uint32_t condition_table = 0x801D8DF0;

std::vector<HandlerCall> g_calls;

uint32_t a(const zephr_context* ctx, int i) { return zephr::arg_u32(ctx, i); }
void ret(zephr_context* ctx, uint32_t v) { zephr::return_u32(ctx, v); }

// N is fixed at compile time, so each mapped fake logs its own number with the first two arguments
// and also returns that number.
template <uint32_t N>
void test_handler(uint8_t*, zephr_context* ctx) {
    g_calls.push_back({N, a(ctx, 0), a(ctx, 1)});
    ret(ctx, N);
}
template <uint32_t... N>
void map_handlers(std::integer_sequence<uint32_t, N...>) {
    (register_fake(handler(N), &test_handler<N>), ...);
}

}  // namespace

// This is the live log, not a copy, so a caller can clear it between tests; otherwise the entries
// add up.
std::vector<HandlerCall>& section60_handler_calls() { return g_calls; }

void map_section60_test_overlay() { map_handlers(std::make_integer_sequence<uint32_t, handler_count>{}); }

void bind_section60_stand_ins() {
    // Every routine the runtime's tests reach is written now; a test that
    // needs one of the other share's routines binds its own stand-in.
}

// Sizes are rounded up to 16, so every block keeps the alignment of the first: a request for 20
// bytes moves the cursor by 32.
uint32_t EventImage::take(uint32_t bytes) {
    const uint32_t at = next_;
    next_ += (bytes + 15) & ~15u;
    return at;
}

// Room is kept for one word after the values, but it is not written here. A list that needs a
// terminator must carry it in values.
uint32_t EventImage::words(const std::vector<uint32_t>& values) {
    const uint32_t at = take(4 * static_cast<uint32_t>(values.size()) + 4);
    mem_.write_words(at, values);
    return at;
}

void EventImage::tracks() {
    for (uint32_t t = 0; t < 9; ++t) mem_.write_u32(track_pointers + 4 * t, track(t));
}

uint32_t EventImage::cues(const std::vector<Cue>& list) {
    const uint32_t at = take(24 * static_cast<uint32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        const Cue& c = list[i];
        const uint32_t cue = at + 24 * static_cast<uint32_t>(i);
        mem_.write_u32(cue, c.end ? 0 : static_cast<uint32_t>(c.time_us >> 32));
        // The top bit of the low time word marks the end record, whose high time word is 0.
        mem_.write_u32(cue + 4, static_cast<uint32_t>(c.time_us) | (c.end ? 0x80000000u : 0u));
        mem_.write_words(cue + 8, {c.track_mask, c.op, c.argument_word, c.argument});
    }
    return at;
}

void EventImage::cue_phases(uint32_t event, const std::vector<uint32_t>& lists) {
    std::vector<uint32_t> phases = lists;
    phases.push_back(0);
    mem_.write_u32(0x801D8C00 + 4 * event, words(phases));
}

void EventImage::descriptors(uint32_t event, const std::vector<std::vector<std::vector<uint32_t>>>& phases) {
    std::vector<uint32_t> phase_array;
    for (const auto& tracks : phases) {
        std::vector<uint32_t> per_track(9, 0);
        for (size_t t = 0; t < tracks.size() && t < 9; ++t) {
            // A track without a list keeps the pointer 0 instead of pointing at a list that holds
            // only a terminator. With only track 2 filled, the phase's nine words are all 0 but
            // the third.
            if (tracks[t].empty()) continue;
            std::vector<uint32_t> list = tracks[t];
            list.push_back(0);
            per_track[t] = words(list);
        }
        phase_array.push_back(words(per_track));
    }
    phase_array.push_back(0);
    mem_.write_u32(0x801D8C74 + 4 * event, words(phase_array));
}

uint32_t EventImage::conditions(const std::vector<ConditionRecord>& records) {
    // The records are reserved in one block before any gate list, so they stay 32 bytes apart
    // while the lists land behind them.
    const uint32_t at = take(32 * static_cast<uint32_t>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        const ConditionRecord& r = records[i];
        std::vector<uint32_t> lists(9, 0);
        bool any = false;
        for (size_t t = 0; t < r.gates.size() && t < 9; ++t) {
            if (r.gates[t].empty()) continue;
            const uint32_t count = static_cast<uint32_t>(r.gates[t].size());
            lists[t] = take(4 * count + 4);
            for (uint32_t k = 0; k < count; ++k) mem_.write_u32(lists[t] + 4 * k, static_cast<uint32_t>(r.gates[t][k]));
            // Gate lists end with all ones rather than 0, so a gate of 0 does not cut the list
            // short, but a gate of -1 would.
            mem_.write_u32(lists[t] + 4 * count, 0xFFFFFFFF);
            any = true;
        }
        const uint32_t record = at + 32 * static_cast<uint32_t>(i);
        mem_.write_words(record, {any ? words(lists) : 0u, static_cast<uint32_t>(r.kind), r.gate_count, 0,
                                  static_cast<uint32_t>(r.time_us >> 32), static_cast<uint32_t>(r.time_us),
                                  r.track_mask, 0});
    }
    return at;
}

void EventImage::condition_phases(uint32_t event, const std::vector<uint32_t>& lists) {
    std::vector<uint32_t> phases = lists;
    phases.push_back(0);
    mem_.write_u32(condition_table + 4 * event, words(phases));
}

void EventImage::scene(uint32_t event, uint32_t scene_id, uint32_t entry) {
    mem_.write_u32(0x801DC930 + 4 * event, scene_id);
    mem_.write_u32(0x801DCD54 + 4 * event, entry);
}

}  // namespace testbench
