// Fakes of other subsystems' guest functions, registered by guest address the
// way the real functions are, so the real ones drop in without touching tests.
//
// Contract fakes are plain translated-form functions handed to register_fake.
// Recording fakes log every call (a0..a3, f12 and f14 as singles and as the
// doubles of their pairs, and the 24 stack words from sp + 0x10, which covers
// calls of up to 28 argument words) and answer with scripted v0 values.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "testbench/section_stand_ins.h"
#include "zephr/func.h"
#include "zephr/mod_entry_patch.h"

namespace testbench {

void register_fake(uint32_t address, zephr_func_t* func);
// A stand-in for a native that translated code reaches by name only.
void register_named_fake(const char* native_name, zephr_func_t* func);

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
    // Binds the fake to one section's entry (see section_stand_ins.h); the
    // binding ends with the fake.
    explicit RecordingFake(SectionAddress where);
    // Virtual, so a PatchedEntryFake held as a RecordingFake puts its entry back.
    virtual ~RecordingFake();
    RecordingFake(const RecordingFake&) = delete;
    RecordingFake& operator=(const RecordingFake&) = delete;

    // Values v0 takes on the following calls, in order; after them, `fallback`.
    void script_returns(std::vector<int32_t> values, int32_t fallback = 0);
    // Runs on each call after recording (for fakes that must write memory).
    void on_call(std::function<void(uint8_t*, zephr_context*)> action) { action_ = std::move(action); }

    const std::vector<RecordedCall>& calls() const { return calls_; }
    // Forgets the calls recorded so far (long runs keep the log short).
    void clear_calls() { calls_.clear(); }
    zephr_func_t* function() const { return func_; }

    void invoke(uint8_t* rdram, zephr_context* ctx);

private:
    void take_slot();

    int slot_;
    zephr_func_t* func_;
    std::optional<uint32_t> mapped_address_;   // the address registered in the function map, if any
    zephr_func_t* mapped_before_ = nullptr;    // what that address mapped to before
    zephr_func_t* bound_entry_ = nullptr;  // the section entry it is bound to, if any
    std::vector<RecordedCall> calls_;
    std::deque<int32_t> returns_;
    int32_t fallback_ = 0;
    std::function<void(uint8_t*, zephr_context*)> action_;
};

// A recording fake over a neighbour that is already written and that the code
// under test calls directly: the written function's entry is patched to jump
// to the fake (so every caller reaches it), and put back when the fake goes.
class PatchedEntryFake : public RecordingFake {
public:
    PatchedEntryFake(uint32_t address, zephr_func_t* written);
    ~PatchedEntryFake() override;

private:
    zephr_func_t* written_;
    zephr::mods::EntryWindow saved_;
};

}  // namespace testbench
