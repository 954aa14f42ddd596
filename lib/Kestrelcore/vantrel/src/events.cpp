/*
 * Keeps the video interface state and runs the thread that plays the console's vertical retrace 60
 * times a second. The osVi setters edit a "next" record; at each tick the VI thread turns that
 * record into register values, makes it the current one and copies it back as the base for later
 * edits. The same thread posts the retrace and AI messages, while the SP, SI and DP events are
 * posted through the send functions by whoever finishes that work. One mutex covers the records
 * and the event registrations, a second one the pause and exit flags.
 */
#include "vantrel/events.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "vantrel/callbacks.h"
#include "vantrel/gfx_thread.h"
#include "vantrel/message_queues.h"
#include "vantrel/threads.h"
#include "vantrel/time.h"
#include "zephr/memory.h"

namespace vantrel {
namespace {

// OSViMode layout (guest offsets); the first of the two field sets is used.
namespace os_vi_mode {
constexpr uint32_t control = 0x04, width = 0x08, burst = 0x0C, v_sync = 0x10, h_sync = 0x14, leap = 0x18,
                   h_start = 0x1C, x_scale = 0x20, v_current = 0x24;
// Start of the first field set; the offsets below are relative to it. Its y_scale lies at 0x28 +
// 0x04 = 0x2C, word 11 of the built-in table, which is 0x400.
constexpr uint32_t field = 0x28;
constexpr uint32_t origin = 0x00, y_scale = 0x04, v_start = 0x08, v_burst = 0x0C, v_intr = 0x10;
constexpr uint32_t size = 0x50;
}  // namespace os_vi_mode

// The console's NTSC 320-pixel low-resolution 16-bit mode (type 2), word by word.
constexpr std::array<uint32_t, os_vi_mode::size / 4> builtin_mode_words = {
    0x02000000, 0x311E, 0x140, 0x03E52239, 0x20D, 0xC15, 0x0C150C15, 0x006C02EC, 0x200, 0,
    0x280, 0x400, 0x002501FF, 0x000E0204, 2,
    0x280, 0x400, 0x002501FF, 0x000E0204, 2,
};

// Reads one word of the record's mode by byte offset, from the built-in table or from guest
// memory. The guest's mode is read anew each time, so it has to stay in place while it is set.
uint32_t mode_word(const uint8_t* rdram, const VIState& state, uint32_t offset) {
    if (state.builtin_mode) return builtin_mode_words[offset / 4];
    // No mode set yet: the registers it would give stay 0.
    if (state.mode == 0 || rdram == nullptr) return 0;
    return zephr::load_u32(rdram, state.mode + offset);
}

struct EventPair {
    uint32_t queue = 0;
    uint32_t message = 0;
};

struct ViShared {
    std::mutex mutex;  // the VI mutex: both records and the event registrations
    EventPair sp, si, ai, dp;
    VIState states[2];
    // Index of the record on display; the other one takes the edits.
    int current = 0;
    std::atomic<uint32_t> current_framebuffer{0};
    std::atomic<uint32_t> next_framebuffer{0};

    VIState& next() { return states[1 - current]; }
    // Call with the mutex held after a change to states or current. The atomic copies let the
    // framebuffer getters answer without the lock.
    void publish_framebuffers() {
        current_framebuffer.store(states[current].framebuffer);
        next_framebuffer.store(states[1 - current].framebuffer);
    }
};

ViShared& vi() {
    static ViShared shared;
    return shared;
}

std::mutex g_events_mutex;
std::condition_variable g_events_changed;
std::atomic<bool> g_exit{false};
std::atomic<bool> g_paused{false};
std::atomic<uint64_t> g_vi_messages{0};
std::atomic<GameStartedQuery> g_game_started{nullptr};

// Queue 0 means that nothing is registered for the event, so nothing is posted.
void post_pair(const EventPair& pair, bool requeue) {
    if (pair.queue != 0) post_external_message(pair.queue, pair.message, false, requeue);
}

// Copies the pair under the lock, so queue and message belong to the same registration and the
// post happens after the lock is released.
EventPair read_pair(EventPair ViShared::*member) {
    std::lock_guard lock(vi().mutex);
    return vi().*member;
}

// Every osVi setter goes through here. The edit runs with the VI mutex held, and that mutex is not
// recursive, so an edit must not call anything that takes it.
template <typename Edit>
void edit_next(Edit edit) {
    ViShared& shared = vi();
    std::lock_guard lock(shared.mutex);
    edit(shared.next());
    shared.publish_framebuffers();
}

}  // namespace

ViRegisters compute_vi_registers(const uint8_t* rdram, const VIState& state) {
    using namespace os_vi_mode;
    const bool repeat = (state.flags & vi_flag_repeat_line) != 0;
    const bool black = (state.flags & vi_flag_black) != 0;
    auto common = [&](uint32_t offset) { return mode_word(rdram, state, offset); };
    auto fields = [&](uint32_t offset) { return mode_word(rdram, state, field + offset); };
    ViRegisters r{};
    r[vi_reg::status] = state.control;
    // A framebuffer at 0x80100000 with the built-in origin 0x280 gives 0x00100280. With repeat
    // line the offset is left out and y_scale below becomes 0, so the same first line is fetched
    // again and again.
    r[vi_reg::origin] = osVirtualToPhysical(state.framebuffer) + (repeat ? 0 : fields(origin));
    r[vi_reg::width] = common(width);
    r[vi_reg::v_intr] = fields(v_intr);
    r[vi_reg::burst] = common(burst);
    r[vi_reg::v_sync] = common(v_sync);
    r[vi_reg::h_sync] = common(h_sync);
    r[vi_reg::leap] = common(leap);
    // A horizontal start of 0 leaves no active picture width, which blanks the screen while the
    // other registers stay valid.
    r[vi_reg::h_start] = black ? 0 : common(h_start);
    r[vi_reg::v_start] = fields(v_start);
    r[vi_reg::v_burst] = fields(v_burst);
    r[vi_reg::x_scale] = common(x_scale);
    r[vi_reg::y_scale] = repeat ? 0 : fields(y_scale);
    return r;
}

void osSetEventMesg(uint32_t event, uint32_t queue, uint32_t message) {
    ViShared& shared = vi();
    std::lock_guard lock(shared.mutex);
    const EventPair pair{queue, message};
    // A later registration replaces the earlier one; events outside these four are ignored.
    switch (event) {
        case os_event::sp: shared.sp = pair; break;
        case os_event::si: shared.si = pair; break;
        case os_event::ai: shared.ai = pair; break;
        case os_event::dp: shared.dp = pair; break;
        default: break;
    }
}

void osViSetEvent(uint32_t queue, uint32_t message, uint32_t retrace_count) {
    edit_next([&](VIState& next) {
        next.retrace_queue = queue;
        next.retrace_message = message;
        next.retrace_count = retrace_count;
    });
}

void osViSwapBuffer(uint32_t framebuffer) {
    edit_next([&](VIState& next) { next.framebuffer = framebuffer; });
}

void osViSetMode(const uint8_t* rdram, uint32_t mode) {
    edit_next([&](VIState& next) {
        next.builtin_mode = false;
        next.mode = mode;
        // The control word is copied now, so features set earlier are lost and
        // osViSetSpecialFeatures has to follow the mode. The remaining mode words are looked up
        // when the registers are computed.
        next.control = zephr::load_u32(rdram, mode + os_vi_mode::control);
    });
}

void osViSetSpecialFeatures(const uint8_t* rdram, uint32_t features) {
    edit_next([&](VIState& next) {
        uint32_t& control = next.control;
        // The features come in pairs, one bit to set a control bit and the next to clear it. If
        // both are given the clear wins, since it runs second: 0x03 leaves 0x08 off.
        if (features & 0x01) control |= 0x08;
        if (features & 0x02) control &= ~0x08u;
        if (features & 0x04) control |= 0x04;
        if (features & 0x08) control &= ~0x04u;
        if (features & 0x10) control |= 0x10;
        if (features & 0x20) control &= ~0x10u;
        // Setting this feature replaces the two 0x300 bits; clearing it with 0x80 takes them from
        // the mode again.
        if (features & 0x40) control = (control & ~0x10300u) | 0x10000;
        if (features & 0x80) control = (control & ~0x10000u) | (mode_word(rdram, next, os_vi_mode::control) & 0x300);
    });
}

void osViBlack(bool black) {
    edit_next([&](VIState& next) { next.flags = black ? next.flags | vi_flag_black : next.flags & ~vi_flag_black; });
}

void osViRepeatLine(bool repeat) {
    edit_next([&](VIState& next) {
        next.flags = repeat ? next.flags | vi_flag_repeat_line : next.flags & ~vi_flag_repeat_line;
    });
}

// The scales come from the mode.
void osViSetXScale(float) {}
void osViSetYScale(float) {}

uint32_t osViGetNextFramebuffer() {
    return vi().next_framebuffer.load();
}

uint32_t osViGetCurrentFramebuffer() {
    return vi().current_framebuffer.load();
}

uint32_t osVirtualToPhysical(uint32_t address) {
    // The two directly mapped segments share the same physical memory: 0x80100000 and 0xA0100000
    // both give 0x00100000. Other addresses come back unchanged.
    if (address >= 0x80000000u && address <= 0xBFFFFFFFu) return address & 0x1FFFFFFFu;
    return address;
}

void send_sp_event() {
    // Posted with requeue, so a full guest queue delays the message instead of losing it. The DP
    // and SI events do the same.
    post_pair(read_pair(&ViShared::sp), true);
}

void send_dp_event() {
    post_pair(read_pair(&ViShared::dp), true);
}

void send_si_event() {
    post_pair(read_pair(&ViShared::si), true);
}

void init_vi_states() {
    ViShared& shared = vi();
    std::lock_guard lock(shared.mutex);
    for (VIState& state : shared.states) {
        state.builtin_mode = true;
        state.mode = 0;
        state.framebuffer = vi_default_framebuffer;
    }
    shared.publish_framebuffers();
}

VIState current_vi_state() {
    std::lock_guard lock(vi().mutex);
    return vi().states[vi().current];
}

VIState next_vi_state() {
    std::lock_guard lock(vi().mutex);
    return vi().next();
}

// Returns true on the ticks that owe a retrace message. Starting from 1 with a count of 2, the
// first tick reaches 0, sends and reloads 2, and from then on every second tick sends.
bool step_retrace_countdown(uint32_t& countdown, uint32_t retrace_count) {
    // A retrace count of 0 sends one message and then runs the countdown
    // below zero, as the console's signed counter does; the wrap is explicit.
    countdown -= 1u;
    if (countdown != 0) return false;
    countdown = retrace_count;
    return true;
}

void vi_thread_main(uint8_t* rdram) {
    set_host_thread_name("VI Thread");
    set_host_thread_priority(host_priority_vi_thread);
    ViShared& shared = vi();
    uint32_t countdown = 1;
    int64_t tick = 0;
    bool toggle = false;
    ViRegisters previous{};

    for (;;) {
        if (g_exit.load()) return;
        {
            std::unique_lock lock(g_events_mutex);
            // Sleeps while paused. The exit flag ends the wait too, so a paused thread can still
            // be joined.
            g_events_changed.wait(lock, [] { return !g_paused.load() || g_exit.load(); });
            if (g_exit.load()) return;
        }

        const int64_t now = host_clock().now_ns();
        // Multiplying before dividing keeps the rounding from adding up over the ticks: tick 1
        // falls at 16,666 microseconds, tick 60 at exactly one second.
        int64_t deadline = start_time_point() + static_cast<int64_t>((static_cast<uint64_t>(tick) * 1'000'000) / 60) * 1000;
        // The unsigned comparison catches two cases at once: a deadline already past wraps to a
        // huge value, and one two seconds or more ahead is out of range. Both run the tick now.
        if (static_cast<uint64_t>(deadline - now) >= 2'000'000'000ull) deadline = now;
        sleep_until(deadline);
        // The next tick comes from elapsed time and not from a counter, so ticks missed in a stall
        // are skipped rather than run in a burst. At 100 ms this gives 6 + 1 = 7.
        tick = (60 * time_since_start()) / 1'000'000'000 + 1;

        const bool started = is_game_started();
        // Until the game runs, the built-in mode is forced and the framebuffer alternates between
        // two addresses, so it changes at every tick.
        if (!started) {
            std::lock_guard lock(shared.mutex);
            VIState& next = shared.next();
            next.builtin_mode = true;
            next.mode = 0;
            next.framebuffer = toggle ? vi_alternate_framebuffer : vi_default_framebuffer;
            toggle = !toggle;
            shared.publish_framebuffers();
        }

        // Sends the registers computed on the tick before, so a change reaches the screen one tick
        // after it is latched. The first update is all zeros.
        graphics_action_queue().push(ScreenUpdateAction{previous});

        {
            std::lock_guard lock(shared.mutex);
            previous = compute_vi_registers(rdram, shared.next());
            shared.current = 1 - shared.current;
            // After the flip, next() is the older record. Without this copy the setters would
            // build on the state of two ticks ago and lose the latest edits.
            shared.next() = shared.states[shared.current];
            shared.publish_framebuffers();
        }

        if (started) {
            std::lock_guard lock(shared.mutex);
            const VIState& current = shared.states[shared.current];
            // The countdown is stepped first in the condition, so it keeps its rhythm even while
            // no queue is registered.
            if (step_retrace_countdown(countdown, current.retrace_count) && current.retrace_queue != 0) {
                g_vi_messages.fetch_add(1);
                // Without requeue: a retrace that finds the guest queue full is dropped, so a slow
                // guest does not collect a backlog of them.
                post_external_message(current.retrace_queue, current.retrace_message, false, false);
            }
            post_pair(shared.ai, false);
        }

        if (auto callback = event_callbacks().vi_callback) callback();
    }
}

void set_exit_flag() {
    {
        // The flag changes under the mutex the waiter holds while it tests, so the notification
        // cannot fall between its test and its sleep. The pause flag follows the same rule.
        std::lock_guard lock(g_events_mutex);
        g_exit.store(true);
    }
    g_events_changed.notify_all();
}

void set_pause_flag(bool paused) {
    {
        std::lock_guard lock(g_events_mutex);
        g_paused.store(paused);
    }
    g_events_changed.notify_all();
}

bool exit_flag_set() {
    return g_exit.load();
}

uint64_t vi_message_count() {
    return g_vi_messages.load();
}

void set_game_started_query(GameStartedQuery query) {
    g_game_started.store(query);
}

bool is_game_started() {
    GameStartedQuery query = g_game_started.load();
    return query != nullptr && query();
}

void reset_events_for_tests() {
    ViShared& shared = vi();
    {
        std::lock_guard lock(shared.mutex);
        shared.sp = shared.si = shared.ai = shared.dp = EventPair{};
        shared.states[0] = shared.states[1] = VIState{};
        shared.current = 0;
        shared.publish_framebuffers();
    }
    {
        std::lock_guard lock(g_events_mutex);
        g_exit.store(false);
        g_paused.store(false);
    }
    g_vi_messages.store(0);
    g_game_started.store(nullptr);
}

}  // namespace vantrel
