/*
 * Checks that saving a file by staging it as ".temp" and then moving it into place leaves a whole
 * old or new version, with the previous one kept as ".bak". The fixture gives the tests a folder,
 * a target path and an error string. Plain tests cover backups, symbolic links, error texts and
 * reading. Two parameterised suites install a hook that sees file operations: one makes chosen
 * operations fail, the other kills a forked writer at successive steps. Both then save once more,
 * to show that leftovers don't block the next writer.
 */
#include "zephr/safe_write.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "testbench/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testbench::read_text_file;
using testbench::write_text_file;

// Returns the result of the save. On failure the reason is in error, which the tests compare word
// for word or print.
bool write_text(const fs::path& path, const std::string& text, std::string& error) {
    return zephr::write_file_safely(path, std::ios::binary, [&](std::ostream& out) { out << text; }, error);
}

// The last, short read sets the fail state but still delivers bytes, so gcount() has to be tested
// too. For 10000 bytes the loop appends 4096, 4096 and 1808, and the next read yields 0 and ends
// it. A stream that failed to open gives an empty string.
std::string read_all(std::istream& in) {
    std::string text;
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<std::size_t>(in.gcount()));
    return text;
}

// An empty result can mean an empty file or that neither file could be opened; callers therefore
// compare with text that is not empty.
std::string read_with_backup(const fs::path& path) {
    std::ifstream in = zephr::open_input_file_with_backup(path, std::ios::binary);
    return read_all(in);
}

class SafeWrite : public testing::Test {
protected:
    // Clears the hook even when an ASSERT has left the test early, so that it can't reach into the
    // next test.
    void TearDown() override { zephr::set_file_operation_hook_for_tests(nullptr); }

    // Must stay declared before target, whose initialiser uses it.
    testbench::TempFolder folder;
    const fs::path target = folder / "general.json";
    std::string error;
};

TEST_F(SafeWrite, FirstSaveMakesNoBackup) {
    ASSERT_TRUE(write_text(target, "one", error)) << error;
    EXPECT_EQ(read_text_file(target), "one");
    EXPECT_FALSE(fs::exists(folder / "general.json.bak"));
    EXPECT_FALSE(fs::exists(folder / "general.json.temp"));
}

// The backup is the version before the last save, and neither staging file outlives a successful
// save.
TEST_F(SafeWrite, SecondSaveKeepsTheFirstAsBackup) {
    ASSERT_TRUE(write_text(target, "one", error)) << error;
    ASSERT_TRUE(write_text(target, "two", error)) << error;
    EXPECT_EQ(read_text_file(target), "two");
    EXPECT_EQ(read_text_file(folder / "general.json.bak"), "one");
    EXPECT_FALSE(fs::exists(folder / "general.json.temp"));
    EXPECT_FALSE(fs::exists(folder / "general.json.bak.temp"));
}

TEST_F(SafeWrite, ASymbolicLinkStaysALink) {
    fs::create_directory(folder / "elsewhere");
    write_text_file(folder / "elsewhere" / "real.json", "old");
    // The link text is relative, so it resolves from the folder that holds the link. The test
    // expects that same text afterwards, not an absolute path.
    fs::create_symlink("elsewhere/real.json", target);

    ASSERT_TRUE(write_text(target, "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(target)));
    EXPECT_EQ(fs::read_symlink(target), "elsewhere/real.json");
    EXPECT_EQ(read_text_file(folder / "elsewhere" / "real.json"), "new");
    // The backup belongs beside the link, under the link's name, and is a regular file holding the
    // old content rather than a second link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "general.json.bak")));
    EXPECT_EQ(read_text_file(folder / "general.json.bak"), "old");
    EXPECT_FALSE(fs::exists(folder / "general.json.temp"));
    EXPECT_FALSE(fs::exists(folder / "elsewhere" / "real.json.temp"));
}

TEST_F(SafeWrite, AFileInTheWayOfTheFolderIsNamed) {
    // A regular file takes the name of the parent folder, so the staged file can't be created. The
    // message has to name the file in the way as well as the staged path.
    write_text_file(folder / "saves", "not a folder");
    const fs::path blocked = folder / "saves" / "game.bin";
    EXPECT_FALSE(write_text(blocked, "x", error));
    EXPECT_EQ(error, "could not create \"" + (folder / "saves" / "game.bin.temp").string() +
                         "\": a file is in the way of the folder \"" + (folder / "saves").string() +
                         "\" -- delete it and the folder will be recreated");
}

TEST_F(SafeWrite, AMissingFolderKeepsTheSystemsReason) {
    // Here the parent is simply absent. Opening the staged file doesn't create it, and the
    // system's own error text is passed on.
    std::ofstream out = zephr::open_staged_output_file(folder / "missing" / "f", std::ios::binary, &error);
    EXPECT_FALSE(out);
    EXPECT_EQ(error, "could not create \"" + (folder / "missing" / "f.temp").string() + "\": No such file or directory");
}

TEST_F(SafeWrite, ReadersFallBackToTheBackup) {
    write_text_file(folder / "general.json.bak", "backup");
    EXPECT_EQ(read_with_backup(target), "backup");
    // The fallback depends on the main file being missing, not on its content: a damaged file is
    // still the one opened. A caller that finds it unusable asks for the backup explicitly, as the
    // last lines do.
    write_text_file(target, "{broken");
    EXPECT_EQ(read_with_backup(target), "{broken");
    std::ifstream backup = zephr::open_backup_input_file(target, std::ios::binary);
    EXPECT_EQ(read_all(backup), "backup");
}

// Failure injection: each listed operation on a path ending in the given
// text fails (a copy with "No space left on device", a rename or a remove
// with "Input/output error").
struct FailingOperation {
    zephr::FileOperation operation;
    std::string path_suffix;
};

struct InjectedFailure {
    std::string name;
    std::vector<FailingOperation> failing;
    // When true, the target is a symbolic link to real.json in the same folder.
    bool link;
    // Whether the save should report success despite the injected failures.
    bool commits;
    std::string error;  // "{}" stands for the folder
    // Content wanted both at the real file and through the reader with fallback.
    std::string expected_after;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const InjectedFailure& c, std::ostream* os) {
    *os << c.name;
}

// The hook's parameters have no room for the current case, so inject() finds it here. It must be
// set before the hook is installed, because inject() dereferences it unchecked.
const InjectedFailure* g_failure = nullptr;

bool ends_with(const std::string& text, const std::string& suffix) {
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), std::string::npos, suffix) == 0;
}

std::error_code inject(zephr::FileOperation operation, const fs::path& source, const fs::path& target) {
    // A remove is matched by the path it deletes, a copy or rename by its destination. A rename of
    // general.json.temp to general.json is thus matched by "/general.json".
    const std::string subject = (operation == zephr::FileOperation::remove ? source : target).string();
    for (const FailingOperation& failing : g_failure->failing) {
        if (failing.operation != operation || !ends_with(subject, failing.path_suffix)) continue;
        return std::make_error_code(operation == zephr::FileOperation::copy ? std::errc::no_space_on_device
                                                                            : std::errc::io_error);
    }
    // An empty error code injects nothing, and the operation goes ahead.
    return {};
}

class InjectedFailures : public SafeWrite, public testing::WithParamInterface<InjectedFailure> {};

TEST_P(InjectedFailures, LeaveAWholeVersionBehind) {
    const InjectedFailure& c = GetParam();
    fs::path written = target;
    if (c.link) {
        write_text_file(folder / "real.json", "");
        fs::create_symlink(folder / "real.json", target);
        written = folder / "real.json";
    }
    // Saved before the hook is set, so an intact "old" version exists for the failing save to
    // preserve.
    ASSERT_TRUE(write_text(target, "old", error)) << error;

    g_failure = &c;
    zephr::set_file_operation_hook_for_tests(inject);
    const bool committed = write_text(target, "new", error);
    // Removed before the checks, since the final "next" save must run without injected failures.
    zephr::set_file_operation_hook_for_tests(nullptr);

    EXPECT_EQ(committed, c.commits) << error;
    if (!c.commits) {
        std::string expected = c.error;
        // Replaces one placeholder per pass until none is left; the message for writing through
        // the link holds two.
        for (std::size_t at; (at = expected.find("{}")) != std::string::npos;)
            expected.replace(at, 2, folder.path().string());
        EXPECT_EQ(error, expected);
    }
    EXPECT_EQ(read_text_file(written), c.expected_after);
    // The same version must come back through the path a reader would use, including the link if
    // there is one.
    EXPECT_EQ(read_with_backup(target), c.expected_after);
    EXPECT_FALSE(fs::exists(folder / "general.json.bak.temp"));
    EXPECT_FALSE(fs::exists(folder / "real.json.temp"));
    // The staged file is checked only after a successful save; a failed one may leave it behind.
    if (c.commits) {
        EXPECT_FALSE(fs::exists(folder / "general.json.temp"));
    }
    // The next write goes through.
    ASSERT_TRUE(write_text(target, "next", error)) << error;
    EXPECT_EQ(read_text_file(written), "next");
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(target)), c.link);
}

using Op = zephr::FileOperation;

// A copy is the fallback for a refused rename, so a failing plain save needs both refused, while
// refusing the rename alone still commits. With a link, failing to stage beside real.json is
// survived by writing through the link; only when that copy fails as well does the save report an
// error.
INSTANTIATE_TEST_SUITE_P(
    EachStep, InjectedFailures,
    testing::Values(
        InjectedFailure{"StagingTheBackup", {{Op::copy, ".json.bak.temp"}}, false, false,
                        "could not stage the backup \"{}/general.json.bak.temp\": No space left on device", "old"},
        InjectedFailure{"ReplacingTheBackup", {{Op::rename, ".json.bak"}, {Op::copy, ".json.bak"}}, false, false,
                        "could not update the backup \"{}/general.json.bak\": rename failed (Input/output error) "
                        "and so did the copy fallback (No space left on device)",
                        "old"},
        InjectedFailure{"MovingIntoPlace", {{Op::rename, "/general.json"}, {Op::copy, "/general.json"}}, false, false,
                        "could not move \"{}/general.json.temp\" into place: rename failed (Input/output error) "
                        "and so did the copy fallback (No space left on device)",
                        "old"},
        InjectedFailure{"RenameRefusedButCopyWorks", {{Op::rename, "/general.json"}}, false, true, "", "new"},
        InjectedFailure{"RemovingTheStagedCopyIsIgnored", {{Op::remove, "general.json.temp"}}, false, true, "",
                        "new"},
        InjectedFailure{"WritingThroughTheLink", {{Op::copy, "real.json.temp"}, {Op::copy, "/general.json"}}, true,
                        false,
                        "could not move \"{}/general.json.temp\" into place: could not write through the symlink "
                        "at \"{}/general.json\": No space left on device",
                        "old"},
        InjectedFailure{"StagingBesideTheLinkTarget", {{Op::copy, "real.json.temp"}}, true, true, "", "new"},
        InjectedFailure{"RenamingBesideTheLinkTarget", {{Op::rename, "/real.json"}}, true, true, "", "new"}),
    [](const auto& test) { return test.param.name; });

// A writer killed at any step leaves the old or the new version readable,
// whole, and the next writer succeeds.
int g_kill_at = -1;
// Counts hook calls within one child. The parent never installs this hook, so its copy stays 0 and
// each fork starts counting from 0.
int g_operations = 0;

std::error_code kill_at_step(zephr::FileOperation, const fs::path&, const fs::path&) {
    // The signal arrives inside the hook, at the chosen operation. SIGKILL can't be caught, so no
    // destructor or cleanup code runs in the child.
    if (g_operations++ == g_kill_at) raise(SIGKILL);
    return {};
}

struct KillCase {
    std::string name;
    bool link;
};

void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.name;
}

class KilledWriters : public SafeWrite, public testing::WithParamInterface<KillCase> {};

TEST_P(KilledWriters, NeverLeaveATornFile) {
    // Different letters and lengths make a mixed or truncated file differ from both versions.
    const std::string old_text(100000, 'o');
    const std::string new_text(120000, 'n');
    fs::path written = target;
    if (GetParam().link) {
        fs::create_directory(folder / "elsewhere");
        write_text_file(folder / "elsewhere" / "real.json", "");
        fs::create_symlink("elsewhere/real.json", target);
        written = folder / "elsewhere" / "real.json";
    }

    // Step -1 kills the writer halfway through filling the staged file.
    bool completed = false;
    // Each round kills one operation later, until the child outlives its whole save. If a save
    // made 4 hook calls, steps 0 to 3 would kill it and step 4 would complete.
    for (int step = -1; !completed; ++step) {
        // Bounds the loop in case the child never finishes normally.
        ASSERT_LT(step, 20);
        // Restores the old version for this round. From the second round on the backup then holds
        // "after", so a reader falling back to that stale copy fails the comparison below.
        ASSERT_TRUE(write_text(target, old_text, error)) << error;
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            g_kill_at = step;
            zephr::set_file_operation_hook_for_tests(kill_at_step);
            std::string child_error;
            zephr::write_file_safely(target, std::ios::binary, [&](std::ostream& out) {
                // The flush pushes the first 60000 bytes out of the stream buffer, so the kill at
                // step -1 meets a partly filled staged file.
                out << new_text.substr(0, new_text.size() / 2) << std::flush;
                if (step == -1) raise(SIGKILL);
                out << new_text.substr(new_text.size() / 2);
            }, child_error);
            // Leaves without running destructors or exit handlers, so the child doesn't repeat the
            // fixture's cleanup or the test runner's own ending. The status is 0 whatever the save
            // returned; the content check for a completed child covers that.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        completed = WIFEXITED(status);
        if (!completed) {
            // Any other ending, such as a crash, is a real failure and not a planned kill.
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }

        const std::string read_back = read_with_backup(target);
        EXPECT_TRUE(read_back == old_text || read_back == new_text) << "killed at step " << step << ", read "
                                                                    << read_back.size() << " bytes";
        if (completed) {
            EXPECT_EQ(read_back, new_text);
        }
        // Runs over whatever the killed writer left behind, such as a half-filled staged file.
        ASSERT_TRUE(write_text(target, "after", error)) << "after step " << step << ": " << error;
        EXPECT_EQ(read_text_file(written), "after");
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(target)), GetParam().link);
    }
}

// The generator's result becomes part of the test name, so case names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AtEveryStep, KilledWriters,
                         testing::Values(KillCase{"PlainFile", false}, KillCase{"ThroughASymbolicLink", true}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
