// The autosave natives at their patch symbol addresses, and the save hooks
// that keep a rollback copy of the player's own saves.
#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "velquora/game/autosave_glue.h"
#include "glue_fixture.h"
#include "velquora/natives.h"
#include "testbench/save_game.h"
#include "testbench/temp_folder.h"
#include "zephr/game_entry.h"
#include "zephr/save_memory.h"

namespace {

namespace n = zephr::natives;
namespace fs = std::filesystem;
using velquora::game::mark_save_changed_hook;
using velquora::game::write_rollback_copy_hook;

class AutosaveNatives : public glue_tests::Glue {};

struct ModeCase {
    int32_t mode;
    int64_t enabled;
};

class Enabled : public AutosaveNatives, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(Enabled, OnlyForModeOne) {
    settings.autosave_mode = GetParam().mode;
    EXPECT_EQ(call_native(n::autosave_enabled_address), GetParam().enabled);
}

// Mode 1 is matched exactly: 2 and -1 are non-zero and still answer 0, so a plain truth test of
// the setting would fail here.
INSTANTIATE_TEST_SUITE_P(Table, Enabled,
                         ::testing::Values(ModeCase{0, 0}, ModeCase{1, 1}, ModeCase{2, 0}, ModeCase{-1, 0}));

TEST_F(AutosaveNatives, TheMenuStateAndTheSavedIndicatorGoThroughTheUi) {
    EXPECT_EQ(call_native(n::config_menu_open_address), 0);
    // Changed between two calls of the same native, which therefore has to ask the UI on the call
    // and not keep its first answer.
    ui.menu_shown = true;
    EXPECT_EQ(call_native(n::config_menu_open_address), 1);
    call_native(n::signal_autosave_address);
    EXPECT_EQ(ui.saved_indicators, 1);
}

// What a1 to a3 hold depends on the event: 0 and 1 take status, device and slot; 2 takes camera
// mode, packed scene and loading flag; 3 takes a change mask, the settled time and the required
// time; 4 takes a reason, the camera mode and a word packing time and mask.
struct ReportCase {
    int32_t event, a1, a2, a3;
    const char* line;
};

class Report : public AutosaveNatives, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(Report, PrintsTheEventsLine) {
    const ReportCase& c = GetParam();
    testing::internal::CaptureStderr();
    call_native(n::report_autosave_address, static_cast<uint32_t>(c.event), static_cast<uint32_t>(c.a1),
                static_cast<uint32_t>(c.a2), static_cast<uint32_t>(c.a3));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
}

// In a change mask, 0x7F names all seven areas and 0x04 is bit 2, the third name, gs-far. Event 4
// keeps its mask in the low 8 bits and the milliseconds above: (1234 << 8) | 0x21 gives 1234 ms
// and mask 0x21. 0xFFFFF000 gives 16777200 ms, which needs an unsigned shift; a signed one would
// give -16.
INSTANTIATE_TEST_SUITE_P(
    Table, Report,
    ::testing::Values(
        ReportCase{0, 0, 1, 3, "[autosave] manual save -> status 0: committed (device 1, slot 3)\n"},
        ReportCase{1, -1, 2, 0, "[autosave] timed save -> status -1: save layer error (device 2, slot 0)\n"},
        ReportCase{1, 9, 2, 0, "[autosave] timed save -> status 9: save layer error (device 2, slot 0)\n"},
        ReportCase{0, -2, 0, 0,
                   "[autosave] manual save -> status -2: refused: no save device selected (the save menu has not "
                   "chosen one yet) (device 0, slot 0)\n"},
        ReportCase{1, -3, 1, 7, "[autosave] timed save -> status -3: refused: slot cursor out of range (device 1, slot 7)\n"},
        ReportCase{2, 4, 0x020801, 1,
                   "[autosave] refused: unsafe state (cam mode 4 want 2 | scene 2-8-1 | loading 1)\n"},
        ReportCase{3, 0x7F, 12, 167,
                   "[autosave] refused: save data not settled (12/167 ms | last change: gs-head gs-mid gs-far loadblk "
                   "block200 bulk records)\n"},
        ReportCase{3, 0x04, 0, 167, "[autosave] refused: save data not settled (0/167 ms | last change: gs-far)\n"},
        ReportCase{4, 1, 3, (1234 << 8) | 0x21,
                   "[autosave] interval elapsed, suppressed: unsafe state (cam mode 3 | last change mask 0x21 | settled "
                   "for 1234 ms)\n"},
        ReportCase{4, 2, 2, 0, "[autosave] interval elapsed, suppressed: settings menu open (cam mode 2 | last change "
                               "mask 0x00 | settled for 0 ms)\n"},
        ReportCase{4, 3, 2, static_cast<int32_t>(0xFFFFF000u),
                   "[autosave] interval elapsed, suppressed: save data not settled (cam mode 2 | last change mask 0x00 "
                   "| settled for 16777200 ms)\n"},
        ReportCase{4, 4, 2, 0x40, "[autosave] interval elapsed, suppressed: nothing changed since the last save (cam "
                                  "mode 2 | last change mask 0x40 | settled for 0 ms)\n"},
        ReportCase{7, 1, -2, 3, "[autosave] unknown event 7 (1, -2, 3)\n"}));

class RollbackCopy : public AutosaveNatives {
protected:
    void SetUp() override {
        AutosaveNatives::SetUp();
        save = folder / "game.bin";
        testbench::write_text_file(save, "first");
    }
    // The suffix is appended to the whole name, as in game.bin.manual.bak, and does not replace
    // the extension. The path is computed from `save` on each call, so it follows when a test
    // points `save` elsewhere.
    fs::path backup() const { return fs::path(save.string() + ".manual.bak"); }
    fs::path temporary() const { return fs::path(save.string() + ".manual.bak.tmp"); }
    std::string backup_text() const { return testbench::read_text_file(backup()); }

    testbench::TempFolder folder;
    fs::path save;
};

TEST_F(RollbackCopy, APlayersChangeIsCopiedAfterTheCommitOnce) {
    mark_save_changed_hook(0, 16);
    write_rollback_copy_hook(save);
    EXPECT_EQ(backup_text(), "first");
    EXPECT_FALSE(fs::exists(temporary()));
    // The file is rewritten without a mark, so the hook has to go by the mark and not by the
    // contents; the first copy has used that mark up.
    testbench::write_text_file(save, "second");
    write_rollback_copy_hook(save);  // no change since: the copy stays
    EXPECT_EQ(backup_text(), "first");
    mark_save_changed_hook(4, 1);
    write_rollback_copy_hook(save);
    EXPECT_EQ(backup_text(), "second");
}

TEST_F(RollbackCopy, ChangesWhileTheAutosaveWritesAreNotThePlayers) {
    call_native(n::set_autosave_in_progress_address, 1);
    EXPECT_TRUE(velquora::game::autosave_in_progress());
    // A mark made while the flag is set is dropped, not postponed: the flag is cleared before the
    // write below, and still no copy appears.
    mark_save_changed_hook(0, 16);
    call_native(n::set_autosave_in_progress_address, 0);
    EXPECT_FALSE(velquora::game::autosave_in_progress());
    write_rollback_copy_hook(save);
    EXPECT_FALSE(fs::exists(backup()));
}

TEST_F(RollbackCopy, AFailedCopyIsReportedAndLeavesNoTemporaryFile) {
    fs::remove(save);
    // Without this mark the hook would not attempt a copy, and there would be no failure to
    // report.
    mark_save_changed_hook(0, 1);
    testing::internal::CaptureStderr();
    write_rollback_copy_hook(save);
    const std::string out = testing::internal::GetCapturedStderr();
    // rfind with position 0 tests for a prefix; the reason after the colon is left open.
    EXPECT_EQ(out.rfind("[autosave] failed to write rollback copy " + backup().string() + ": ", 0), 0u) << out;
    EXPECT_FALSE(fs::exists(temporary()));
    EXPECT_FALSE(fs::exists(backup()));
}

TEST_F(RollbackCopy, TheSaveMemoryCallsTheHooksOnceInstalled) {
    testbench::select_save_test_game(folder.path(), 1);
    velquora::game::install_autosave_hooks();
    zephr::change_save_file("", "hooked");
    // backup() must now refer to the file the save memory writes itself, not to the fixture's
    // game.bin.
    save = zephr::get_save_file_path();

    zephr::write_save_file();  // nothing changed: no copy
    EXPECT_FALSE(fs::exists(backup()));
    // Goes through zephr's own notification, so the copy appears only if the installed hooks link
    // both the change and the write to the glue.
    zephr::notify_save_changed(0, 4);
    zephr::write_save_file();
    ASSERT_TRUE(fs::exists(backup()));
    EXPECT_EQ(testbench::read_file(backup()), testbench::read_file(save));

    zephr::reset_saving_for_tests();
    zephr::reset_games_for_tests();
}

}  // namespace
