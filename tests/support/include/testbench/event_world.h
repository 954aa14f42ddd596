// The event test world: what the event overlays' handlers see of the event
// runtime (section 60, in the shared slot at 0x801BF1A0) and of the shared
// event module (section 285 at 0x8038B7E0) while an event plays.
//
// Section 60's track, wait and timer services are the runtime's own, run on
// the runtime's records at the runtime's addresses (the track table
// 0x801D8D04, the 32 wait slots 0x801DED70 with the armed word 0x801D8DC0,
// the 32 keyed timers 0x801DE838 with their count 0x801DE830, the mode word
// 0x801DE828), with their calls logged; the world's clock drives the console
// time the timers read. The event clock is a settable value here. Section
// 285's message and sound services are recording stand-ins patched over
// their entries: start_timed_message starts a message that run_timed_message
// reports finished after a settable number of calls; play_event_sound logs
// its id. Every service call lands in one log, in order, so a test sees the
// calls that must not happen too. Further services that are not written yet
// are recorded with record().
// Header-only, for test programs that link the game code.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "testbench/fake_clock.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "vantrel/time.h"
#include "zephr/memory.h"
#include "zephr/mod_entry_patch.h"
#include "zephr/sections.h"

namespace testbench {

namespace event_world {

inline constexpr uint32_t track_table = 0x801D8D04;   // nine words: the event_track records
inline constexpr uint32_t waits_armed = 0x801D8DC0;   // non-zero while waits are armed
inline constexpr uint32_t wait_slots = 0x801DED70;    // 32 slots {track, machine, target, 0}
inline constexpr uint32_t wait_slot_count = 32;
inline constexpr uint32_t wait_slot_size = 16;
inline constexpr uint32_t timer_count = 0x801DE830;    // keyed timers in use
inline constexpr uint32_t timer_slots = 0x801DE838;    // 32 slots {key a, key b, u64 time stamp}
inline constexpr uint32_t timer_slot_count = 32;
inline constexpr uint32_t timer_slot_size = 16;
inline constexpr uint32_t timer_unit = 0x801DCED8;     // f64 of the runtime's data: microseconds per second
inline constexpr uint32_t mode_word = 0x801DE828;      // non-zero: timeline mode
inline constexpr uint32_t hold_count = 0x801D8DB0;     // entries of the hold table in use
inline constexpr uint32_t hold_table = 0x801DEBF0;     // 32 entries of 12 bytes
inline constexpr uint32_t hold_entry_count = 32;
inline constexpr uint32_t track_count = 9;
inline constexpr uint32_t track_record_size = 0x1F8;
inline constexpr uint32_t machine_slot_count = 20;
// Where the world puts the nine records (the runtime's own BSS holds them in
// the game; any guest words do for the handlers, which reach them through the table).
inline constexpr uint32_t track_records = 0x80600000;
inline constexpr uint32_t track_record_stride = 0x200;

// The state word of machine slot m of a track record.
inline constexpr uint32_t machine_state_offset(uint32_t machine) { return 0xC + 24 * machine; }

}  // namespace event_world

// One call into a service of the world.
struct ServiceCall {
    uint32_t address;
    uint32_t a0, a1, a2, a3;
    float f12;
    float f14;
};

class EventWorld {
public:
    // How the logged written services (the track, wait and timer services,
    // log_calls_of) run under their patched entries.
    enum class ServiceWatch {
        // The entry is put back around each call and patched again after it.
        repatch,
        // The entry stays patched for the world's life: the logged call runs
        // the function's body past its patch window (a written function
        // starts with that window of no-ops), so a call costs no patching
        // (for benchmarks of handlers that reach these services).
        in_place,
    };

    explicit EventWorld(GuestMemory& mem, ServiceWatch watch = ServiceWatch::repatch) : mem_(mem), watch_(watch) {
        namespace s60 = velquora::section_60;
        namespace s285 = velquora::section_285;
        using namespace event_world;
        vantrel::osSetTime(0);
        for (uint32_t n = 0; n < track_count; ++n) {
            const uint32_t record = track_records + track_record_stride * n;
            mem_.write_u32(track_table + 4 * n, record);
            for (uint32_t i = 0; i < track_record_size; i += 4) mem_.write_u32(record + i, 0);
            mem_.write_u32(record, n);
        }
        free_all_waits();
        for (uint32_t i = 0; i < timer_slot_count; ++i)
            mem_.write_words(timer_slots + timer_slot_size * i, {0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0});
        mem_.write_u32(timer_count, 0);
        mem_.write_f64(timer_unit, 1'000'000.0);  // the runtime's data word, which the loaded code does not bring
        mem_.write_u32(hold_count, 0);

        // The clock stands in over the runtime's entry, written or not, so the
        // event time stays the test's to set once the runtime lands.
        clock_ = std::make_unique<PatchedEntryFake>(s60::event_clock_reached_us_address, s60::event_clock_reached_us);
        clock_->on_call([this](uint8_t*, zephr_context* ctx) {
            log_call(s60::event_clock_reached_us_address, ctx, *clock_);
            const uint64_t time = static_cast<uint64_t>(static_cast<uint32_t>(ctx->r4)) << 32 |
                                  static_cast<uint32_t>(ctx->r5);
            answer(ctx, clock_us_ >= time);
            after_call(ctx);
        });
        // The runtime's track, wait and timer services are written: each runs
        // as it is, on the records above, with its call logged.
        spy(s60::get_event_track_address, s60::get_event_track);
        spy(s60::copy_event_track_address, s60::copy_event_track);
        spy(s60::event_waits_satisfied_address, s60::event_waits_satisfied);
        spy(s60::clear_event_waits_address, s60::clear_event_waits);
        spy(s60::arm_event_waits_address, s60::arm_event_waits);
        spy(s60::start_event_timer_address, s60::start_event_timer);
        spy(s60::stop_event_timer_address, s60::stop_event_timer);
        spy(s60::event_timer_elapsed_us_address, s60::event_timer_elapsed_us);
        spy(s60::event_timer_reached_seconds_address, s60::event_timer_reached_seconds);
        // Section 285's message and sound services drive the message system and
        // the sound driver, which these tests leave out: their entries are
        // patched to recorders.
        stand_in(s285::start_timed_message_address, s285::start_timed_message, [this](uint8_t*, zephr_context* ctx) {
            messages_.push_back(static_cast<uint32_t>(ctx->r5));
            message_calls_ = 0;
            message_running_ = true;
            answer(ctx, 1);
        });
        stand_in(s285::run_timed_message_address, s285::run_timed_message, [this](uint8_t*, zephr_context* ctx) {
            if (message_running_ && ++message_calls_ >= message_length_) message_running_ = false;
            answer(ctx, !message_running_);
        });
        stand_in(s285::play_event_sound_address, s285::play_event_sound, [this](uint8_t*, zephr_context* ctx) {
            sounds_.push_back(static_cast<uint32_t>(ctx->r4));
            answer(ctx, 1);
        });
    }

    // ---- the clock -------------------------------------------------------------------
    // The event clock and the console time (which the keyed timers read) move
    // together; the console time is exact for multiples of 8 us.
    void set_clock_us(uint64_t microseconds) {
        clock_us_ = microseconds;
        host_clock_.set(vantrel::start_time_point() + static_cast<int64_t>(microseconds) * 1000);
    }
    void advance_clock_us(uint64_t microseconds) { set_clock_us(clock_us_ + microseconds); }
    uint64_t clock_us() const { return clock_us_; }

    // ---- the mode word and the hold table ------------------------------------------------
    void set_timeline_mode(bool on) { mem_.write_u32(event_world::mode_word, on ? 1u : 0u); }
    uint32_t held_count() const { return mem_.u32(event_world::hold_count); }
    // Enters (track, machine) once: a machine already held is not entered again.
    void hold(uint32_t track_number, uint32_t machine, int32_t state) {
        const uint32_t count = held_count();
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t entry = event_world::hold_table + 12 * i;
            if (mem_.u32(entry) == track_number && mem_.u32(entry + 4) == machine) return;
        }
        if (count >= event_world::hold_entry_count) return;
        mem_.write_words(event_world::hold_table + 12 * count, {track_number, machine, static_cast<uint32_t>(state)});
        mem_.write_u32(event_world::hold_count, count + 1);
    }

    // ---- tracks ----------------------------------------------------------------------
    uint32_t track(uint32_t n) const { return mem_.u32(event_world::track_table + 4 * n); }
    void set_state(uint32_t track_number, uint32_t machine, int32_t state) {
        mem_.write_u32(track(track_number) + event_world::machine_state_offset(machine), static_cast<uint32_t>(state));
    }
    int32_t state(uint32_t track_number, uint32_t machine) const {
        return static_cast<int32_t>(mem_.u32(track(track_number) + event_world::machine_state_offset(machine)));
    }

    // ---- keyed timers --------------------------------------------------------------------
    // The slot that holds the key, or 0.
    uint32_t timer_slot(uint32_t key_a, uint32_t key_b) const {
        for (uint32_t i = 0; i < event_world::timer_slot_count; ++i) {
            const uint32_t slot = event_world::timer_slots + event_world::timer_slot_size * i;
            if (mem_.u32(slot) == key_a && mem_.u32(slot + 4) == key_b) return slot;
        }
        return 0;
    }
    // The microseconds the runtime's query reports for the key: the stamp is
    // console time, so the console ticks since it times 64 / 3000; 0 for a
    // key no slot holds.
    uint64_t timer_elapsed_us(uint32_t key_a, uint32_t key_b) const {
        const uint32_t slot = timer_slot(key_a, key_b);
        if (slot == 0) return 0;
        const uint64_t stamp = static_cast<uint64_t>(mem_.u32(slot + 8)) << 32 | mem_.u32(slot + 12);
        return (vantrel::osGetTime() - stamp) * 64 / 3000;
    }

    // ---- waits -------------------------------------------------------------------------
    struct Wait {
        uint32_t track, machine, target;
        bool operator==(const Wait&) const = default;
    };
    // The slots in use ({track, machine} not -1), in slot order.
    std::vector<Wait> armed_waits() const {
        std::vector<Wait> waits;
        for (uint32_t i = 0; i < event_world::wait_slot_count; ++i) {
            const uint32_t slot = event_world::wait_slots + event_world::wait_slot_size * i;
            const Wait w{mem_.u32(slot), mem_.u32(slot + 4), mem_.u32(slot + 8)};
            if (w.track != 0xFFFFFFFFu && w.machine != 0xFFFFFFFFu) waits.push_back(w);
        }
        return waits;
    }
    uint32_t armed_word() const { return mem_.u32(event_world::waits_armed); }
    // Arms waits as arm_event_waits would (for set-ups).
    void arm(const std::vector<Wait>& waits) {
        for (uint32_t i = 0; i < waits.size(); ++i) {
            const uint32_t slot = event_world::wait_slots + event_world::wait_slot_size * i;
            mem_.write_words(slot, {waits[i].track, waits[i].machine, waits[i].target, 0});
        }
        mem_.write_u32(event_world::waits_armed, static_cast<uint32_t>(waits.size()));
    }
    // 0 with no waits armed; else 1 when every slot in use has its machine at
    // the target state or one past it.
    bool waits_satisfied() const {
        if (armed_word() == 0) return false;
        for (const Wait& w : armed_waits()) {
            if (w.track >= event_world::track_count || w.machine >= event_world::machine_slot_count) return false;
            const int32_t s = state(w.track, w.machine);
            if (s != static_cast<int32_t>(w.target) && s != static_cast<int32_t>(w.target) + 1) return false;
        }
        return true;
    }

    // ---- messages and sounds -------------------------------------------------------------
    // run_timed_message reports a message finished on its `calls`-th call after the start.
    void set_message_length(int calls) { message_length_ = calls; }
    void start_message_running() { message_running_ = true, message_calls_ = 0; }
    const std::vector<uint32_t>& messages() const { return messages_; }
    const std::vector<uint32_t>& sounds() const { return sounds_; }

    // ---- further services ---------------------------------------------------------------
    // A recording stand-in at (section, address) whose calls go into the log;
    // it answers `v0` (changeable with set_answer). It is patched over the
    // entry mapped at the address, so it answers whether the function there
    // is written or not; the section must be loaded.
    void record(uint16_t section, uint32_t address, int32_t v0 = 0) {
        answers_[address] = v0;
        stand_in(address, mapped(section, address),
                 [this, address](uint8_t*, zephr_context* ctx) { answer(ctx, answers_[address]); });
    }
    void set_answer(uint32_t address, int32_t v0) { answers_[address] = v0; }
    // A stand-in at (section, address) whose calls go into the log and run
    // `action`, which leaves the results; patched like record().
    void stand_in_for(uint16_t section, uint32_t address, std::function<void(uint8_t*, zephr_context*)> action) {
        stand_in(address, mapped(section, address), std::move(action));
    }
    // The function mapped at (section, address) run as it is with its calls
    // logged, as the track services are; `observe`, when given, runs first.
    void log_calls_of(uint16_t section, uint32_t address, std::function<void(uint8_t*, zephr_context*)> observe = {}) {
        spy(address, mapped(section, address), std::move(observe));
    }
    // Hostile services: after each call every service overwrites its
    // argument area (sp+0..0xF) and the scratch registers it may change (at,
    // a0-a3, t0-t9, f2-f18; v0, v1 and f0 stay its results), so a handler
    // that keeps a value there across a call shows.
    void set_hostile(bool on) { hostile_ = on; }
    // The stack words of the logged calls: sp + 0x10 onwards, as RecordingFake keeps them.
    const RecordedCall& recorded(size_t index) const { return recorded_.at(index); }

    // ---- the call log ----------------------------------------------------------------------
    const std::vector<ServiceCall>& calls() const { return log_; }
    std::vector<uint32_t> call_addresses() const {
        std::vector<uint32_t> addresses;
        for (const ServiceCall& c : log_) addresses.push_back(c.address);
        return addresses;
    }
    void clear_log() {
        log_.clear();
        recorded_.clear();
        for (const auto& fake : patched_) fake->clear_calls();
        clock_->clear_calls();
        messages_.clear();
        sounds_.clear();
    }

private:
    // Logs each call of the written function and runs it as the world's
    // ServiceWatch says.
    void spy(uint32_t address, zephr_func_t* written, std::function<void(uint8_t*, zephr_context*)> observe = {}) {
        const zephr::mods::EntryWindow saved = zephr::mods::read_entry_window(reinterpret_cast<const void*>(written));
        auto fake = std::make_unique<PatchedEntryFake>(address, written);
        PatchedEntryFake* raw = fake.get();
        if (watch_ == ServiceWatch::in_place) {
            zephr_func_t* body = reinterpret_cast<zephr_func_t*>(reinterpret_cast<uintptr_t>(written) +
                                                                 zephr::mods::patch_window_size);
            fake->on_call([this, address, body, raw, observe](uint8_t* rdram, zephr_context* ctx) {
                log_call(address, ctx, *raw);
                if (observe) observe(rdram, ctx);
                body(rdram, ctx);
                after_call(ctx);
            });
            patched_.push_back(std::move(fake));
            return;
        }
        fake->on_call([this, address, written, saved, raw, observe](uint8_t* rdram, zephr_context* ctx) {
            log_call(address, ctx, *raw);
            if (observe) observe(rdram, ctx);
            if (!zephr::mods::restore_function_entry(reinterpret_cast<void*>(written), saved)) std::abort();
            written(rdram, ctx);
            if (!zephr::mods::patch_function_entry(reinterpret_cast<void*>(written), raw->function())) std::abort();
            after_call(ctx);
        });
        patched_.push_back(std::move(fake));
    }
    static zephr_func_t* mapped(uint16_t section, uint32_t address) {
        zephr_func_t* function = zephr::find_mapped_function(static_cast<int32_t>(address));
        if (function == nullptr) {
            std::fprintf(stderr, "nothing of section %u mapped at 0x%08X to stand in for\n", section, address);
            std::abort();
        }
        return function;
    }
    // Patches the written function's entry to a logged stand-in.
    template <typename Action>
    void stand_in(uint32_t address, zephr_func_t* written, Action action) {
        auto fake = std::make_unique<PatchedEntryFake>(address, written);
        PatchedEntryFake* raw = fake.get();
        fake->on_call([this, address, action, raw](uint8_t* rdram, zephr_context* ctx) {
            log_call(address, ctx, *raw);
            action(rdram, ctx);
            after_call(ctx);
        });
        patched_.push_back(std::move(fake));
    }
    void log_call(uint32_t address, const zephr_context* ctx, const RecordingFake& fake) {
        log_.push_back({address, static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5),
                        static_cast<uint32_t>(ctx->r6), static_cast<uint32_t>(ctx->r7), ctx->f12.fl, ctx->f14.fl});
        recorded_.push_back(fake.calls().back());
    }
    void after_call(zephr_context* ctx) {
        if (!hostile_) return;
        const uint32_t sp = static_cast<uint32_t>(ctx->r29);
        for (uint32_t i = 0; i < 16; i += 4) mem_.write_u32(sp + i, 0xBAD0BAD0u + i);
        uint64_t* r = reinterpret_cast<uint64_t*>(zephr::gpr_array(ctx));
        for (int n : {1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25}) r[n] = 0xBADBAD00BADBAD00ull + static_cast<uint64_t>(n);
        for (int n = 2; n <= 18; ++n) zephr::fpr_array(ctx)[n].u64 = 0x7FF8BAD0BAD00000ull + static_cast<uint64_t>(n);
    }
    static void answer(zephr_context* ctx, int32_t value) { ctx->r2 = static_cast<gpr>(static_cast<int64_t>(value)); }
    static void answer_word(zephr_context* ctx, uint32_t value) {
        ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(value)));
    }
    void free_all_waits() {
        for (uint32_t i = 0; i < event_world::wait_slot_count; ++i)
            mem_.write_words(event_world::wait_slots + event_world::wait_slot_size * i,
                             {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0});
        mem_.write_u32(event_world::waits_armed, 0);
    }

    GuestMemory& mem_;
    ServiceWatch watch_;
    FakeClock host_clock_;
    ScopedHostClock installed_clock_{host_clock_};
    std::vector<std::unique_ptr<PatchedEntryFake>> patched_;
    std::unique_ptr<PatchedEntryFake> clock_;
    std::vector<ServiceCall> log_;
    std::vector<RecordedCall> recorded_;
    std::map<uint32_t, int32_t> answers_;
    uint64_t clock_us_ = 0;
    int message_length_ = 1;
    int message_calls_ = 0;
    bool message_running_ = false;
    bool hostile_ = false;
    std::vector<uint32_t> messages_;
    std::vector<uint32_t> sounds_;
};

// Steps machines the way the runtime's step does: per frame, each machine's
// handler for its current state (from the machine's handler table) is called
// through get_function with the command's arguments; in timeline mode its v0
// is stored into the machine's slot at once. In condition mode (a condition
// set) a v0 equal to the condition's target for that machine is not stored
// but enters the machine once into the hold table, as the entry
// {track, machine, state} (the entry's layout is this world's); with no
// condition record (condition mode, none set) nothing is stored. Then the
// clock advances.
class MachineStepper {
public:
    struct Machine {
        uint32_t track, slot;
        std::vector<uint32_t> handlers;  // indexed by state
    };

    MachineStepper(EventWorld& world, uint8_t* rdram, zephr_context* ctx, uint64_t frame_us = 33333)
        : world_(world), rdram_(rdram), ctx_(ctx), frame_us_(frame_us) {
        world_.set_timeline_mode(true);
    }

    struct Condition {
        uint32_t track, machine;
        int32_t target;
    };

    void add(Machine machine) { machines_.push_back(std::move(machine)); }
    // Condition mode with this record, or without any (nullptr-like: `has_record` false).
    void set_condition_mode(bool has_record, Condition condition = {}) {
        world_.set_timeline_mode(false);
        condition_mode_ = true;
        has_condition_ = has_record;
        condition_ = condition;
    }
    // One frame; false when a state has no handler in its table.
    bool frame(uint16_t u16_argument = 0, uint32_t u32_argument = 0) {
        for (const Machine& m : machines_) {
            const int32_t s = world_.state(m.track, m.slot);
            if (s < 0 || static_cast<size_t>(s) >= m.handlers.size()) return false;
            const CallResult r = call_guest(rdram_, ctx_, m.handlers[static_cast<size_t>(s)],
                                            {uint32_t{u16_argument}, u32_argument});
            store(m, r.v0_s32());
        }
        world_.advance_clock_us(frame_us_);
        ++frames_;
        return true;
    }
    int frames() const { return frames_; }
    uint32_t held_count() const { return world_.held_count(); }

private:
    void store(const Machine& m, int32_t state) {
        if (!condition_mode_) return world_.set_state(m.track, m.slot, state);
        if (!has_condition_) return;
        if (condition_.track == m.track && condition_.machine == m.slot && condition_.target == state) {
            world_.hold(m.track, m.slot, state);
            return;
        }
        world_.set_state(m.track, m.slot, state);
    }

    EventWorld& world_;
    uint8_t* rdram_;
    zephr_context* ctx_;
    uint64_t frame_us_;
    std::vector<Machine> machines_;
    int frames_ = 0;
    bool condition_mode_ = false;
    bool has_condition_ = false;
    Condition condition_{};
};

}  // namespace testbench
