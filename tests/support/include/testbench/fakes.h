// Fakes of other subsystems' guest functions, registered by guest address the
// way the real functions are, so the real ones drop in without touching tests.
//
// Contract fakes are plain translated-form functions handed to register_fake.
// Overlays share load addresses, so a fake of an overlay function is keyed by
// (section, address): it answers only while that section is the one loaded
// at the address, and only where the section's function is not written yet
// (its trap runs the fake, a written function runs itself).
//
// Recording fakes log every call (a0..a3, f12 and f14 as singles and as the
// doubles of their pairs, and the 24 stack words from sp + 0x10, which covers
// calls of up to 28 argument words) and answer with scripted v0 values.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "zephr/func.h"

namespace testbench {

void register_fake(uint32_t address, zephr_func_t* func);
// A stand-in for a native that translated code reaches by name only.
void register_named_fake(const char* native_name, zephr_func_t* func);

// A guest function of an overlay section: the section's number (as its
// manifest) and the function's guest address.
struct SectionAddress {
    uint16_t section;
    uint32_t address;
};
// Registers `func` for (section, address); a later registration replaces it.
void register_section_fake(SectionAddress at, zephr_func_t* func);
void unregister_section_fake(SectionAddress at);
void clear_section_fakes();
// The number of the code section loaded over `address` now, or -1.
int section_loaded_at(uint32_t address);
// What answers for an unwritten function at `address` now: the fake keyed by
// the section loaded there, else whatever the function map holds.
zephr_func_t* find_stand_in(int32_t address);

inline constexpr int recorded_stack_words = 24;

struct RecordedCall {
    uint32_t a0, a1, a2, a3;
    float f12, f14;
    double f12_double, f14_double;  // the pairs f12/f13 and f14/f15 in the context's FR mode
    uint32_t stack[recorded_stack_words];  // sp + 0x10 .. sp + 0x6C: argument words 4 .. 27
};

class RecordingFake {
public:
    // Registers the fake at `address`. At most 64 recording fakes live at once.
    explicit RecordingFake(uint32_t address);
    // Registers the fake as the stand-in of a native that has no guest address.
    explicit RecordingFake(const char* native_name);
    // Registers the fake for one overlay section's function (see SectionAddress);
    // a keyed fake it replaces is in force again once this one is destroyed.
    explicit RecordingFake(SectionAddress at);
    ~RecordingFake();
    RecordingFake(const RecordingFake&) = delete;
    RecordingFake& operator=(const RecordingFake&) = delete;

    // Values v0 takes on the following calls, in order; after them, `fallback`.
    void script_returns(std::vector<int32_t> values, int32_t fallback = 0);
    // Runs on each call after recording (for fakes that must write memory).
    void on_call(std::function<void(uint8_t*, zephr_context*)> action) { action_ = std::move(action); }

    const std::vector<RecordedCall>& calls() const { return calls_; }
    zephr_func_t* function() const { return func_; }

    void invoke(uint8_t* rdram, zephr_context* ctx);

private:
    void take_slot();

    int slot_;
    zephr_func_t* func_;
    bool keyed_ = false;
    SectionAddress key_{};
    zephr_func_t* replaced_ = nullptr;
    std::vector<RecordedCall> calls_;
    std::deque<int32_t> returns_;
    int32_t fallback_ = 0;
    std::function<void(uint8_t*, zephr_context*)> action_;
};

}  // namespace testbench
