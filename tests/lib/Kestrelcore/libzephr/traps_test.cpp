#include <unistd.h>

#include <gtest/gtest.h>

#include "zephr/error_report.h"
#include "zephr/sections.h"
#include "zephr/traps.h"

namespace {

TEST(TrapsDeathTest, SwitchErrorNamesTheFunctionTheJumpAndTheTable) {
    // EXPECT_EXIT matches its pattern against the child's stderr alone, so stdout is first pointed
    // at stderr; a message printed to either stream is then seen.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            switch_error("func_80001234_001E34", 0x80001250, 0x80040000);
        },
        ::testing::ExitedWithCode(1),
        "Switch-case out of bounds in func_80001234_001E34 at 0x80001250 for jump table at 0x80040000\n");
}

TEST(TrapsDeathTest, BreakNamesTheInstruction) {
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            do_break(0x80000ABC);
        },
        ::testing::ExitedWithCode(1), "Encountered break at original vram 0x80000ABC\n");
}

// A jump table of four entries reached with index 4, as translated code checks it.
void dispatch_four(uint32_t index) {
    // Indices 0 to 3 return quietly; 4 is the first value to reach the default branch and the
    // trap.
    switch (index) {
        case 0: case 1: case 2: case 3: return;
        default: switch_error("func_80002000_002C00", 0x80002010, 0x80041000);
    }
}

TEST(TrapsDeathTest, AFourEntryTableWithIndexFour) {
    // Runs in the test process itself: if the last valid index trapped, the whole test program
    // would exit here.
    dispatch_four(3);
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            dispatch_four(4);
        },
        ::testing::ExitedWithCode(1), "Switch-case out of bounds in func_80002000_002C00");
}

TEST(TrapsDeathTest, AnUnwrittenFunctionNamesItself) {
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            zephr::unimplemented_function("func_80001060_001C60", 0x80001060);
        },
        ::testing::ExitedWithCode(1), "func_80001060_001C60 at 0x80001060 is not implemented yet");
}

TEST(TrapsDeathTest, AnUnwrittenFunctionWithAReasonNamesItselfAndTheReason) {
    // The ^ and $ anchors demand that this message is the child's entire output, which the
    // unanchored patterns in the tests above do not check.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            zephr::unimplemented_function("func_80001060_001C60", 0x80001060, "its body is not described");
        },
        ::testing::ExitedWithCode(1),
        "^Translated function func_80001060_001C60 at 0x80001060 is not translated: its body is not described\n$");
}

void named_stand_in(uint8_t*, zephr_context* ctx) { ctx->r2 = 31; }

TEST(TrapsDeathTest, ANativeReachedByNameRunsItsStandInOrEndsNamingItself) {
    zephr::reset_section_registry_for_tests();
    zephr_context ctx{};
    // The name must still be unmapped here, because only then does the call trap; the mapping is
    // added afterwards in the parent process.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            zephr::run_named_stand_in_or_trap(nullptr, &ctx, "osPfsChecker_zephr");
        },
        ::testing::ExitedWithCode(1), "Native osPfsChecker_zephr is not implemented yet\n");
    zephr::map_named_stand_in("osPfsChecker_zephr", named_stand_in);
    zephr::run_named_stand_in_or_trap(nullptr, &ctx, "osPfsChecker_zephr");
    // 31 can only come from named_stand_in, since ctx started zeroed, so the call ran the mapped
    // routine and returned.
    EXPECT_EQ(ctx.r2, 31u);
    zephr::reset_section_registry_for_tests();
    EXPECT_EQ(zephr::find_named_stand_in("osPfsChecker_zephr"), nullptr);
}

TEST(TrapsDeathTest, ARoutineWithoutAGuestAddressRunsItsStandInOrStopsWithItsReason) {
    zephr::reset_section_registry_for_tests();
    zephr_context ctx{};
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            zephr::run_named_stand_in_or_stop(nullptr, &ctx, "refresh_record_values", "its rule is not described");
        },
        ::testing::ExitedWithCode(1),
        "^Routine refresh_record_values has no guest address and is not translated: its rule is not described\n$");
    // Same order as in the test before: the trap is checked while nothing is mapped, then the
    // mapping turns the same call into a normal return.
    zephr::map_named_stand_in("refresh_record_values", named_stand_in);
    zephr::run_named_stand_in_or_stop(nullptr, &ctx, "refresh_record_values", "its rule is not described");
    EXPECT_EQ(ctx.r2, 31u);
    zephr::reset_section_registry_for_tests();
}

TEST(ErrorReportDeathTest, ExitWithErrorNamesThePlace) {
    // No dup2 here, so the message has to reach stderr by itself.
    EXPECT_EXIT(zephr::exit_with_error("src/game/ultra_missing", 81, "__osSiGetAccess", 1),
                ::testing::ExitedWithCode(1),
                "Exiting with exit status '1'. Function __osSiGetAccess, at file src/game/ultra_missing:81\n");
}

// Holds the pointer the callback received, not a copy of its characters, so the text must still be
// alive when it is compared.
const char* g_shown = nullptr;

TEST(ErrorReport, ShowErrorMessageCallsTheRegisteredCallback) {
    testing::internal::CaptureStderr();
    // With no callback registered, the message still goes to stderr, with a newline added.
    zephr::show_error_message("without a box");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "without a box\n");

    zephr::set_show_message_callback([](const char* text) { g_shown = text; });
    testing::internal::CaptureStderr();
    zephr::show_error_message("with a box");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "with a box\n");
    EXPECT_STREQ(g_shown, "with a box");
    // The callback is process-wide, so it is removed before another test can trigger it.
    zephr::set_show_message_callback(nullptr);
}

}  // namespace
