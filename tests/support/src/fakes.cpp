/*
 * Puts C++ objects in the place of guest functions and records the calls they get. A guest
 * function is a plain pointer with no room for an object, so each fake takes a free slot in a
 * shared table together with the trampoline made for that slot. That trampoline is what gets
 * mapped, bound or patched in, and a call goes through it to the slot's object, which records the
 * arguments, sets the result and runs the test's action.
 */
#include "testbench/fakes.h"
#include "testbench/guest_memory.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <utility>

#include "zephr/memory.h"
#include "zephr/sections.h"

namespace testbench {
namespace {

constexpr int max_recording_fakes = 128;  // the event fixtures patch most of the runtime's services
std::array<RecordingFake*, max_recording_fakes> g_slots{};

// The slot number is a template argument, so each instance is a function of its own that knows its
// slot.
template <int I>
void trampoline(uint8_t* rdram, zephr_context* ctx) {
    g_slots[I]->invoke(rdram, ctx);
}

template <int... I>
constexpr std::array<zephr_func_t*, sizeof...(I)> make_trampolines(std::integer_sequence<int, I...>) {
    return {&trampoline<I>...};
}

// The even register holds the low word and the odd one the high word: 1.0 is 0 in the even and
// 3FF00000 in the odd.
double double_in_pair(zephr_context* ctx, int even) {
    const uint64_t bits =
        static_cast<uint64_t>(zephr::odd_fpr_word(ctx, even + 1)) << 32 | zephr::fpr_array(ctx)[even].u32l;
    return std::bit_cast<double>(bits);
}

constexpr auto g_trampolines = make_trampolines(std::make_integer_sequence<int, max_recording_fakes>{});

}  // namespace

void register_fake(uint32_t address, zephr_func_t* func) {
    zephr::map_function(static_cast<int32_t>(address), func);
}

void register_named_fake(const char* native_name, zephr_func_t* func) {
    zephr::map_named_stand_in(native_name, func);
}

RecordingFake::RecordingFake(uint32_t address) : slot_(-1), func_(nullptr) {
    take_slot();
    mapped_address_ = address;
    // This has to be read before the fake is mapped, or the destructor would find the fake itself
    // as the earlier function.
    mapped_before_ = zephr::find_mapped_function(static_cast<int32_t>(address));
    register_fake(address, func_);
}

RecordingFake::RecordingFake(const char* native_name) : slot_(-1), func_(nullptr) {
    take_slot();
    register_named_fake(native_name, func_);
}

RecordingFake::RecordingFake(SectionAddress where) : slot_(-1), func_(nullptr) {
    take_slot();
    bound_entry_ = register_section_fake(where, func_);
}

void RecordingFake::take_slot() {
    for (int i = 0; i < max_recording_fakes; ++i) {
        if (g_slots[i] == nullptr) {
            slot_ = i;
            break;
        }
    }
    // With all 128 slots taken there is no trampoline to hand out, so the process stops.
    if (slot_ < 0) std::abort();
    g_slots[slot_] = this;
    func_ = g_trampolines[slot_];
}

RecordingFake::~RecordingFake() {
    if (bound_entry_ != nullptr) unbind_section_entry(bound_entry_);
    // The address maps back to what it held, unless something has mapped it
    // since (a reloaded section, a restored registry), so no lookup reaches
    // the trampoline of a freed slot.
    if (mapped_address_ && zephr::find_mapped_function(static_cast<int32_t>(*mapped_address_)) == func_) {
        if (mapped_before_ != nullptr)
            zephr::map_function(static_cast<int32_t>(*mapped_address_), mapped_before_);
        else
            zephr::unmap_function(static_cast<int32_t>(*mapped_address_));
    }
    // The slot is emptied last, after the routes to its trampoline are undone.
    g_slots[slot_] = nullptr;
}

// Replaces what is left of an earlier script. Values {1, 2} with fallback 0 return 1, 2, 0, 0 and
// so on.
void RecordingFake::script_returns(std::vector<int32_t> values, int32_t fallback) {
    returns_.assign(values.begin(), values.end());
    fallback_ = fallback;
}

void RecordingFake::invoke(uint8_t* rdram, zephr_context* ctx) {
    RecordedCall call{};
    call.a0 = static_cast<uint32_t>(ctx->r4);
    call.a1 = static_cast<uint32_t>(ctx->r5);
    call.a2 = static_cast<uint32_t>(ctx->r6);
    call.a3 = static_cast<uint32_t>(ctx->r7);
    call.f12 = ctx->f12.fl;
    call.f14 = ctx->f14.fl;
    call.f12_double = double_in_pair(ctx, 12);
    call.f14_double = double_in_pair(ctx, 14);
    const uint32_t sp = static_cast<uint32_t>(ctx->r29);
    // The first 16 bytes above the stack pointer are the o32 home area of a0 to a3, so stack
    // arguments start at 0x10.
    for (int i = 0; i < recorded_stack_words; ++i) call.stack[i] = zephr::load_u32(rdram, sp + 0x10 + 4 * i);
    calls_.push_back(call);
    int32_t v0 = fallback_;
    if (!returns_.empty()) {
        v0 = returns_.front();
        returns_.pop_front();
    }
    ctx->r2 = zephr::guest_address(static_cast<uint32_t>(v0));
    // The action runs after v0 is set and can therefore override it. The scope lets it write into
    // the guest stack without a reported failure.
    if (action_) {
        const GuestCodeScope guest_code;
        action_(rdram, ctx);
    }
}

PatchedEntryFake::PatchedEntryFake(uint32_t address, zephr_func_t* written)
    : RecordingFake(address), written_(written),
      saved_(zephr::mods::read_entry_window(reinterpret_cast<const void*>(written))) {
    // The entry was saved in the initializer list, before this overwrites it.
    if (!zephr::mods::patch_function_entry(reinterpret_cast<void*>(written_), function())) std::abort();
}

// This runs ahead of the base destructor, so the entry is restored while the slot is still filled.
PatchedEntryFake::~PatchedEntryFake() { zephr::mods::restore_function_entry(reinterpret_cast<void*>(written_), saved_); }

}  // namespace testbench
