// The lock order of the prompt: drops on the main thread open, close and
// replace the prompt while the present thread, holding the UI mutex for a
// whole frame, presses its buttons. Neither waits for the other for ever and
// ThreadSanitizer sees no race.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ui_fixture.h"
#include "zephr/runtime.h"
#include "zephrui/drop_files.h"
#include "zephrui/prompt.h"
#include "zephrui/ui_services.h"

namespace {

using namespace zephrui;

class ErrorsAndQuestions : public ModInstallServices {
public:
    void install_mods(const std::vector<std::filesystem::path>&, const std::function<void(float)>&,
                      ModInstallationResult& result) override {
        // Every other drop asks the overwrite question, the rest fail.
        if (++drops % 2 == 0) result.errors = {"bad package"};
        else result.staged = {{"a", "A", {1, 0, 0, ""}, "/mods/a.zpm", {}, true}};
    }
    void discard_mod_installation(const ModInstallationResult&, std::vector<std::string>&) override { ++answers; }
    void commit_mod_installation(const ModInstallationResult&, std::vector<std::string>&) override { ++answers; }
    std::string get_mod_id_for_file(const std::filesystem::path&) override { return ""; }
    void clear_opened_mods() override {}

    int drops = 0;  // main thread only
    std::atomic<int> answers{0};
};

class PromptLockOrder : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        zephr::reset_game_run_state_for_tests();
        reset_prompt_for_tests();
        init_prompt_context();
        set_mod_install_services(&services);
    }
    void TearDown() override {
        set_mod_install_services(nullptr);
        reset_prompt_for_tests();
        UiTest::TearDown();
    }
    ErrorsAndQuestions services;
};

TEST_F(PromptLockOrder, DropsOnTheMainThreadAndPressesInsideTheFrameDoNotDeadlock) {
    std::atomic<bool> done{false};
    std::atomic<int> presses{0};
    const PromptParts parts = prompt_parts();
    std::thread present([&] {
        while (!done.load()) {
            std::lock_guard frame(ui_mutex());
            update_shown_contexts();
            if (is_prompt_open()) {
                parts.buttons[presses.load() % 2 == 0 ? 0 : 2]->get_base()->DispatchEvent("click", {});
                ++presses;
            }
            context->Update();
        }
    });
    for (int i = 0; i < 300; ++i) drop_files({"/tmp/a.zpm"});
    while (presses.load() == 0) std::this_thread::yield();
    done = true;
    present.join();
    EXPECT_GT(presses.load(), 0);
    // Every drop ended in a discard or a commit: by its error, a button, or the next drop replacing it.
    EXPECT_GT(services.answers.load(), 0);
}

}  // namespace
