// The natives that the autosave patch calls, and the save hooks that keep a
// rollback copy of the saves the player makes.
#include <atomic>
#include <cstdio>
#include <string>
#include <system_error>

#include "velquora/game/autosave_glue.h"
#include "velquora/game/port_settings.h"
#include "velquora/natives.h"
#include "zephr/args.h"
#include "zephr/save_memory.h"

namespace velquora::game {
namespace {

// While this is set, changes to the save are taken as the autosave's own and do not call for a
// rollback copy.
std::atomic<bool> in_progress{false};
// Set by a change made outside an autosave, and cleared by the next write of the save file, which
// then makes the copy.
std::atomic<bool> save_changed{false};

const char* status_text(int32_t status) {
    switch (status) {
    case 0: return "committed";
    case -2: return "refused: no save device selected (the save menu has not chosen one yet)";
    case -3: return "refused: slot cursor out of range";
    default: return "save layer error";
    }
}

const char* suppression_text(int32_t reason) {
    switch (reason) {
    case 1: return "unsafe state";
    case 2: return "settings menu open";
    case 3: return "save data not settled";
    case 4: return "nothing changed since the last save";
    default: return "unknown reason";
    }
}

// The names of the hashed regions, by bit of the change mask.
const char* const region_names[7] = {" gs-head", " gs-mid", " gs-far", " loadblk", " block200", " bulk", " records"};

// Gives an empty string for a clear bit, so that names can be printed side by side: mask 0x05
// yields " gs-head" and " gs-far". The bit must be 0 to 6, the range of region_names.
const char* region_name(uint32_t mask, int bit) { return (mask >> bit) & 1 ? region_names[bit] : ""; }

}  // namespace

void set_autosave_in_progress(bool on) { in_progress.store(on); }
bool autosave_in_progress() { return in_progress.load(); }

// The changed range does not matter here, only that something changed outside an autosave.
void mark_save_changed_hook(uint32_t offset, uint32_t length) {
    (void)offset;
    (void)length;
    if (!in_progress.load()) save_changed.store(true);
}

void write_rollback_copy_hook(const std::filesystem::path& save_file) {
    // Testing and clearing in one step means a change marked after this point is kept for the next
    // write. A write that follows only autosave changes stops here and leaves the last rollback
    // copy as it was.
    if (!save_changed.exchange(false)) return;
    std::filesystem::path backup = save_file;
    // Appended to the full name, not put in place of the extension: save.bin gives
    // save.bin.manual.bak, and save.bin.manual.bak.tmp while copying.
    backup += ".manual.bak";
    std::filesystem::path temporary = backup;
    temporary += ".tmp";
    std::error_code error;
    std::filesystem::copy_file(save_file, temporary, std::filesystem::copy_options::overwrite_existing, error);
    // The copy is renamed into place only once complete, so a failed copy leaves the previous
    // backup intact.
    if (!error) std::filesystem::rename(temporary, backup, error);
    if (error) {
        // A separate code for the clean-up, so that the message below still reports the error that
        // made the copy fail.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        std::fprintf(stderr, "[autosave] failed to write rollback copy %s: %s\n", backup.string().c_str(),
                     error.message().c_str());
    }
}

void install_autosave_hooks() {
    zephr::set_save_changed_hook(mark_save_changed_hook);
    zephr::set_save_written_hook(write_rollback_copy_hook);
}

void reset_autosave_glue_for_tests() {
    in_progress.store(false);
    save_changed.store(false);
}

}  // namespace velquora::game

using namespace velquora::game;

ZEPHR_NATIVE(autosave_enabled) {
    (void)rdram;
    // Mode 1 is the only one reported to the patch as enabled.
    zephr::return_s32(ctx, port_settings().get_autosave_mode() == 1 ? 1 : 0);
}

ZEPHR_NATIVE(set_autosave_in_progress) {
    // Any nonzero argument switches the flag on. The patch has to clear it again, or later changes
    // by the player would not be marked for a rollback copy.
    velquora::game::set_autosave_in_progress(zephr::arg_u32(ctx, 0) != 0);
}

ZEPHR_NATIVE(signal_autosave) {
    (void)rdram;
    (void)ctx;
    port_ui().notify_autosave();
}

ZEPHR_NATIVE(config_menu_open) {
    (void)rdram;
    zephr::return_s32(ctx, port_ui().is_config_menu_shown() ? 1 : 0);
}

// Prints one line for each event the patch reports. The first argument picks the event, and the
// meaning of the other three depends on it.
ZEPHR_NATIVE(report_autosave) {
    const int32_t event = zephr::arg_s32(ctx, 0);
    const int32_t a = zephr::arg_s32(ctx, 1);
    const int32_t b = zephr::arg_s32(ctx, 2);
    const int32_t c = zephr::arg_s32(ctx, 3);
    switch (event) {
    case 0:
    case 1:
        std::fprintf(stderr, "[autosave] %s save -> status %d: %s (device %d, slot %d)\n",
                     event == 0 ? "manual" : "timed", a, status_text(a), b, c);
        break;
    case 2:
        // The scene's three numbers share b, one byte each from bit 16 down: 0x010203 prints as
        // scene 1-2-3.
        std::fprintf(stderr, "[autosave] refused: unsafe state (cam mode %d want 2 | scene %d-%d-%d | loading %d)\n", a,
                     (b >> 16) & 0xFF, (b >> 8) & 0xFF, b & 0xFF, c);
        break;
    case 3: {
        // Taken as unsigned so that region_name shifts and tests plain bits.
        const auto mask = static_cast<uint32_t>(a);
        std::fprintf(stderr, "[autosave] refused: save data not settled (%d/%d ms | last change:%s%s%s%s%s%s%s)\n", b, c,
                     region_name(mask, 0), region_name(mask, 1), region_name(mask, 2), region_name(mask, 3),
                     region_name(mask, 4), region_name(mask, 5), region_name(mask, 6));
        break;
    }
    case 4: {
        // c carries two values: the change mask in the low 8 bits and the settled time in the
        // upper 24. For example, 0x0003E805 prints mask 0x05 and 1000 ms.
        const auto packed = static_cast<uint32_t>(c);
        std::fprintf(stderr,
                     "[autosave] interval elapsed, suppressed: %s (cam mode %d | last change mask 0x%02X | settled for "
                     "%u ms)\n",
                     suppression_text(a), b, packed & 0xFF, packed >> 8);
        break;
    }
    default:
        std::fprintf(stderr, "[autosave] unknown event %d (%d, %d, %d)\n", event, a, b, c);
        break;
    }
}
