/* autosave_gate(), which the camera update runs once per frame: it saves at
   once when the game enters its save-trigger state, and otherwise every
   120 s, but only in a safe state and once the data it saves have stopped
   changing: seven regions of guest memory are hashed every frame (FNV-1a),
   and a save waits until none has changed for 167 ms. A timed save is also
   skipped while the configuration menu is open or when nothing changed since
   the last committed save. */
#include "patch.h"

#define SETTLE_US 167000u
#define INTERVAL_US 120000000u
#define FNV_OFFSET_BASIS 0x811C9DC5u
#define FNV_PRIME 0x01000193u
#define TRIGGER_BITS 0x2030u

enum { NO_REASON = 0, UNSAFE_STATE = 1, MENU_OPEN = 2, NOT_SETTLED = 3, NOTHING_CHANGED = 4 };
enum { REPORT_MANUAL = 0, REPORT_TIMED = 1, REPORT_UNSAFE = 2, REPORT_NOT_SETTLED = 3, REPORT_SUPPRESSED = 4 };

/* The hashed regions, inclusive ranges, by bit of the change mask. */
static const uint32_t regions[AUTOSAVE_REGION_COUNT][2] = {
    {GAME_game_state + 0x02, GAME_game_state + 0x0B},   /* gs-head */
    {GAME_game_state + 0x0E, GAME_game_state + 0x1D},   /* gs-mid */
    {GAME_game_state + 0x39D, GAME_game_state + 0x39D}, /* gs-far */
    {GAME_autosave_load_block, GAME_autosave_load_block_last},
    {GAME_autosave_block200, GAME_autosave_block200_last},
    {GAME_autosave_bulk, GAME_autosave_bulk_last},
    {GAME_autosave_records, GAME_autosave_records_last},
};

HELPER uint32_t since_change(uint32_t now) { return now - autosave_last_change_us; }
HELPER int settled(uint32_t now) { return since_change(now) >= SETTLE_US; }
HELPER int interval_elapsed(uint32_t now) { return now - autosave_interval_start_us >= INTERVAL_US; }

HELPER void hash_regions(uint32_t now) {
    uint32_t mask = 0;
    for (uint32_t i = 0; i < AUTOSAVE_REGION_COUNT; ++i) {
        uint32_t hash = FNV_OFFSET_BASIS;
        for (uint32_t a = regions[i][0]; a <= regions[i][1]; ++a) hash = (hash ^ U8(a)) * FNV_PRIME;
        if (hash != autosave_current_hashes[i]) mask |= 1u << i;
        autosave_current_hashes[i] = hash;
    }
    if (autosave_hashes_started == 0) {
        autosave_hashes_started = 1;
        autosave_change_mask = 0;
        autosave_last_change_us = now;
    } else if (mask != 0) {
        autosave_change_mask = (uint8_t)mask;
        autosave_last_change_us = now;
    }
}

HELPER int unchanged_since_save(void) {
    if (autosave_saved_hashes_valid == 0) return 0;
    for (uint32_t i = 0; i < AUTOSAVE_REGION_COUNT; ++i)
        if (autosave_saved_hashes[i] != autosave_current_hashes[i]) return 0;
    return 1;
}

HELPER int32_t save(uint32_t now) {
    const int32_t status = autosave_write();
    autosave_interval_start_us = now;
    if (status == 0) {
        for (uint32_t i = 0; i < AUTOSAVE_REGION_COUNT; ++i) autosave_saved_hashes[i] = autosave_current_hashes[i];
        autosave_saved_hashes_valid = 1;
        native_signal_autosave();
    }
    return status;
}

/* A reason is reported once, until another takes its place. The interval
   start stays, so the check comes again next frame. */
HELPER void suppress(uint32_t reason, uint32_t now, uint32_t camera_mode) {
    if (autosave_last_reason == reason) return;
    autosave_last_reason = (uint8_t)reason;
    uint32_t ms = since_change(now) / 1000u;
    if (ms > 0xFFFFFu) ms = 0xFFFFFu;
    native_report_autosave(REPORT_SUPPRESSED, reason, camera_mode, (ms << 8) | autosave_change_mask);
}

/* What keeps a timed save from happening now, checked in this order. */
HELPER uint32_t timed_save_obstacle(int unsafe, uint32_t now) {
    if (unsafe) return UNSAFE_STATE;
    if (native_config_menu_open() != 0) return MENU_OPEN;
    if (!settled(now)) return NOT_SETTLED;
    if (unchanged_since_save()) return NOTHING_CHANGED;
    return NO_REASON;
}

PATCH_FUNCTION void autosave_gate(void) {
    if (native_autosave_enabled() == 0) {
        autosave_previous_trigger = 0;
        autosave_hashes_started = 0;
        autosave_timer_started = 0;
        autosave_last_reason = NO_REASON;
        return;
    }
    const uint32_t now = native_get_time_us();
    hash_regions(now);
    if (autosave_timer_started == 0) {
        autosave_timer_started = 1;
        autosave_interval_start_us = now;
    }

    const uint32_t loading = U8(GAME_loading_flag);
    const uint32_t a = U8(GAME_game_state + 0x254), b = U8(GAME_game_state + 0x255), c = U8(GAME_game_state + 0x256);
    const uint32_t camera_mode = U8(GAME_game_state + 0x29A);
    const int unsafe = loading != 0 || (a == 2 && b == 8 && c == 1) || camera_mode != 2;

    const int trigger = (U16(GAME_game_state + 0x9E) & TRIGGER_BITS) == TRIGGER_BITS;
    if (trigger && autosave_previous_trigger == 0) {
        if (unsafe) {
            /* The trigger stays unanswered, so the save is tried again next frame. */
            native_report_autosave(REPORT_UNSAFE, camera_mode, a << 16 | b << 8 | c, loading);
            if (interval_elapsed(now)) suppress(UNSAFE_STATE, now, camera_mode);
            return;
        }
        if (!settled(now)) {
            native_report_autosave(REPORT_NOT_SETTLED, autosave_change_mask, since_change(now) / 1000u,
                                   SETTLE_US / 1000u);
        } else {
            const int32_t status = save(now);
            native_report_autosave(REPORT_MANUAL, (uint32_t)status, U8(GAME_chosen_device), U8(GAME_chosen_slot));
        }
    }

    autosave_previous_trigger = trigger ? 1 : 0;
    if (!interval_elapsed(now)) return;
    const uint32_t reason = timed_save_obstacle(unsafe, now);
    if (reason != NO_REASON) {
        suppress(reason, now, camera_mode);
        return;
    }
    const int32_t status = save(now);
    autosave_last_reason = NO_REASON;
    native_report_autosave(REPORT_TIMED, (uint32_t)status, U8(GAME_chosen_device), U8(GAME_chosen_slot));
}
