// The port's autosave: a gate that the camera update runs once per frame,
// and the save it makes through the game's own save routines.
//
// The gate saves at once when the game enters its save-trigger state, and
// otherwise every 120 s, but only when the game is in a safe state and the
// data it saves have stopped changing: seven regions of guest memory are
// hashed every frame (FNV-1a), and a save waits until none has changed for
// 167 ms. A timed save is also skipped while the configuration menu is open
// or when nothing changed since the last committed save.
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/natives.h"
#include "velquora/patch1.h"
#include "velquora/patch_state.h"
#include "velquora/section_011/save_entry_fill.h"
#include "velquora/section_011.h"
#include "zephr/memory.h"

using namespace velquora::guest;

namespace {

namespace as = velquora::patch_state::autosave;
namespace natives = zephr::natives;

constexpr uint32_t game_state = velquora::globals::game_state;
constexpr uint32_t loading_flag = velquora::globals::loading_flag;
constexpr uint32_t chosen_device = velquora::globals::chosen_device;
constexpr uint32_t chosen_slot = velquora::globals::chosen_slot;
constexpr uint32_t device1_directory = velquora::globals::device1_directory;
constexpr uint32_t device2_directory = velquora::globals::device2_directory;

constexpr uint32_t settle_us = 167000;
constexpr uint32_t interval_us = 120000000;

// The hashed regions, inclusive ranges, by bit of the change mask.
struct Region {
    uint32_t first, last;
};
constexpr Region regions[as::region_count] = {
    {game_state + 0x02, game_state + 0x0B},    // gs-head
    {game_state + 0x0E, game_state + 0x1D},    // gs-mid
    {game_state + 0x39D, game_state + 0x39D},  // gs-far
    {velquora::globals::autosave_load_block, velquora::globals::autosave_load_block_last},
    {velquora::globals::autosave_block200, velquora::globals::autosave_block200_last},
    {velquora::globals::autosave_bulk, velquora::globals::autosave_bulk_last},
    {velquora::globals::autosave_records, velquora::globals::autosave_records_last},
};

uint32_t fnv1a(const uint8_t* rdram, const Region& r) {
    uint32_t hash = 0x811C9DC5u;
    for (uint32_t a = r.first; a <= r.last; ++a) {
        hash ^= load_u8(rdram, a);
        hash *= 0x01000193u;
    }
    return hash;
}

enum Reason : uint8_t { no_reason = 0, unsafe_state = 1, menu_open = 2, not_settled = 3, nothing_changed = 4 };

class AutosaveGate {
public:
    AutosaveGate(uint8_t* rdram, zephr_context* ctx) : rdram_(rdram), ctx_(ctx) {}
    void run();

private:
    template <typename... Args>
    int32_t native(zephr_func_t* f, Args... args) {
        return call_guest(rdram_, ctx_, f, args...);
    }

    void hash_regions();
    uint32_t ms_since_change() const { return (now_ - load_u32(rdram_, as::last_change_us)) / 1000; }
    bool settled() const { return now_ - load_u32(rdram_, as::last_change_us) >= settle_us; }
    bool interval_elapsed() const { return now_ - load_u32(rdram_, as::interval_start_us) >= interval_us; }
    bool unchanged_since_save() const;
    int32_t save(int32_t event);
    Reason timed_save_obstacle(bool unsafe);
    void suppress(Reason reason);

    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t now_ = 0;
    uint8_t camera_mode_ = 0;
};

void AutosaveGate::hash_regions() {
    uint32_t mask = 0;
    for (uint32_t i = 0; i < as::region_count; ++i) {
        const uint32_t hash = fnv1a(rdram_, regions[i]);
        if (hash != load_u32(rdram_, as::current_hashes + 4 * i)) mask |= 1u << i;
        store_u32(rdram_, as::current_hashes + 4 * i, hash);
    }
    if (load_u8(rdram_, as::hashes_started) == 0) {
        store_u8(rdram_, as::hashes_started, 1);
        store_u8(rdram_, as::change_mask, 0);
        store_u32(rdram_, as::last_change_us, now_);
    } else if (mask != 0) {
        store_u8(rdram_, as::change_mask, static_cast<uint8_t>(mask));
        store_u32(rdram_, as::last_change_us, now_);
    }
}

bool AutosaveGate::unchanged_since_save() const {
    if (load_u8(rdram_, as::saved_hashes_valid) == 0) return false;
    for (uint32_t i = 0; i < as::region_count; ++i)
        if (load_u32(rdram_, as::saved_hashes + 4 * i) != load_u32(rdram_, as::current_hashes + 4 * i)) return false;
    return true;
}

// Event 0 for a manual save, 1 for a timed one.
int32_t AutosaveGate::save([[maybe_unused]] int32_t event) {
    const int32_t status = native(velquora::patch1::autosave_write);
    store_u32(rdram_, as::interval_start_us, now_);
    if (status == 0) {
        for (uint32_t i = 0; i < as::region_count; ++i)
            store_u32(rdram_, as::saved_hashes + 4 * i, load_u32(rdram_, as::current_hashes + 4 * i));
        store_u8(rdram_, as::saved_hashes_valid, 1);
        native(natives::signal_autosave);
    }
    return status;
}

// A reason is reported once, until another takes its place. The interval
// start stays, so the check comes again next frame.
void AutosaveGate::suppress(Reason reason) {
    if (load_u8(rdram_, as::last_reason) == reason) return;
    store_u8(rdram_, as::last_reason, reason);
    uint32_t ms = ms_since_change();
    if (ms > 0xFFFFF) ms = 0xFFFFF;
    native(natives::report_autosave, 4, reason, camera_mode_, (ms << 8) | load_u8(rdram_, as::change_mask));
}

// What keeps a timed save from happening now, checked in this order.
Reason AutosaveGate::timed_save_obstacle(bool unsafe) {
    if (unsafe) return unsafe_state;
    if (native(natives::config_menu_open) != 0) return menu_open;
    if (!settled()) return not_settled;
    if (unchanged_since_save()) return nothing_changed;
    return no_reason;
}

void AutosaveGate::run() {
    if (native(natives::autosave_enabled) == 0) {
        store_u8(rdram_, as::previous_trigger, 0);
        store_u8(rdram_, as::hashes_started, 0);
        store_u8(rdram_, as::timer_started, 0);
        store_u8(rdram_, as::last_reason, no_reason);
        return;
    }
    now_ = static_cast<uint32_t>(native(natives::get_time_us));
    hash_regions();
    if (load_u8(rdram_, as::timer_started) == 0) {
        store_u8(rdram_, as::timer_started, 1);
        store_u32(rdram_, as::interval_start_us, now_);
    }

    const uint8_t loading = load_u8(rdram_, loading_flag);
    const uint8_t a = load_u8(rdram_, game_state + 0x254), b = load_u8(rdram_, game_state + 0x255), c = load_u8(rdram_, game_state + 0x256);
    camera_mode_ = load_u8(rdram_, game_state + 0x29A);
    const bool unsafe = loading != 0 || (a == 2 && b == 8 && c == 1) || camera_mode_ != 2;

    const bool trigger = (load_u16(rdram_, game_state + 0x9E) & 0x2030) == 0x2030;
    if (trigger && load_u8(rdram_, as::previous_trigger) == 0) {
        if (unsafe) {
            // The trigger stays unanswered, so the save is tried again next frame.
            native(natives::report_autosave, 2, camera_mode_, static_cast<uint32_t>(a << 16 | b << 8 | c), loading);
            if (interval_elapsed()) suppress(unsafe_state);
            return;
        }
        if (!settled()) {
            native(natives::report_autosave, 3, load_u8(rdram_, as::change_mask), ms_since_change(), settle_us / 1000);
        } else {
            const int32_t status = save(0);
            native(natives::report_autosave, 0, static_cast<uint32_t>(status), load_u8(rdram_, chosen_device), load_u8(rdram_, chosen_slot));
        }
    }

    store_u8(rdram_, as::previous_trigger, trigger ? 1 : 0);
    if (!interval_elapsed()) return;
    const Reason reason = timed_save_obstacle(unsafe);
    if (reason != no_reason) {
        suppress(reason);
        return;
    }
    const int32_t status = save(1);
    store_u8(rdram_, as::last_reason, no_reason);
    native(natives::report_autosave, 1, static_cast<uint32_t>(status), load_u8(rdram_, chosen_device), load_u8(rdram_, chosen_slot));
}

}  // namespace

// autosave_gate()
ZEPHR_FUNC void func_80801000_000000(uint8_t* rdram, zephr_context* ctx) { AutosaveGate(rdram, ctx).run(); }

// autosave_write() -> 0 committed, -2 no device chosen, -3 slot out of range, or the save routines' status
ZEPHR_FUNC void func_80801820_000820(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, natives::set_autosave_in_progress, 1);
    const uint8_t device = load_u8(rdram, chosen_device);
    const uint8_t slot = load_u8(rdram, chosen_slot);
    int32_t status;
    if (device != 1 && device != 2) {
        status = -2;
    } else if (slot >= 4) {
        status = -3;
    } else {
        status = call_guest(rdram, ctx, velquora::section_11::save_slot_of_pak, device, static_cast<uint32_t>(slot));
        if (status == 0) {
            const uint32_t directory = device == 1 ? device1_directory : device2_directory;
            velquora::section11::save_file::fill_save_entry(rdram, ctx, directory + 8u * slot);
            status = call_guest(rdram, ctx, velquora::section_11::write_header_of_pak, device, directory);
        }
    }
    // Cleared on every path, so that a refused or failed save leaves the
    // player's own saves counted.
    call_guest(rdram, ctx, natives::set_autosave_in_progress, 0);
    return_s32(ctx, status);
}
