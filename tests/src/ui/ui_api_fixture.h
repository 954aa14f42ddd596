// The mod UI interface's exports called as mod code calls them: arguments in
// a0..a3 and on the guest stack of a guest-memory fixture, the export found
// by name among the base exports, results read from v0 and f0. The engine
// runs headless with a recording message box; context errors throw (see
// ui_fixture.h), and the interface's own fatal paths are run in a child
// process whose streams and status are checked.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "testbench/child_process.h"
#include "testbench/guest_memory.h"
#include "ui_fixture.h"
#include "zephr/args.h"
#include "zephr/mod_heap.h"
#include "zephr/sections.h"
#include "zephrui/ui_api.h"
#include "zephrui/ui_context.h"

namespace uiapitest {

constexpr uint32_t none = 0xFFFFFFFF;
constexpr uint32_t root = 0xFFFFFFFE;
constexpr uint32_t stack_top = 0x80700000;
constexpr uint32_t heap_start = 0x80400000;
constexpr uint32_t data = 0x80100000;  // strings, colours and arrays of a test

inline uint32_t bits(float value) {
    uint32_t b;
    __builtin_memcpy(&b, &value, sizeof b);
    return b;
}

class UiApiTest : public uitest::UiTest {
protected:
    static void SetUpTestSuite() {
        static const bool registered = (zephrui::register_ui_api(), true);
        (void)registered;
    }

    void SetUp() override {
        UiTest::SetUp();
        ctx.r29 = zephr::guest_address(stack_top);
        testing::internal::CaptureStdout();
        zephr::init_zephr_heap(mem.rdram(), heap_start);
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        zephr::forget_zephr_heap();
        UiTest::TearDown();
    }

    uint8_t* rdram() const { return mem.rdram(); }

    // Calls the export `name` with a0..a3 and the stack words from sp + 16;
    // gives the low word of v0.
    uint32_t call(const char* name, std::initializer_list<uint32_t> args = {},
                  std::initializer_list<uint32_t> stack = {}) {
        zephr_func_t* f = zephr::find_base_export(name);
        EXPECT_NE(f, nullptr) << name;
        if (f == nullptr) return 0;
        int i = 0;
        for (uint32_t a : args) (&ctx.r4)[i++] = zephr::guest_address(a);
        uint32_t at = static_cast<uint32_t>(ctx.r29) + 16;
        for (uint32_t w : stack) {
            mem.write_u32(at, w);
            at += 4;
        }
        f(rdram(), &ctx);
        return static_cast<uint32_t>(ctx.r2);
    }

    // A new context, opened on this thread.
    uint32_t open_new_context() {
        const uint32_t c = call("zephrui_create_context");
        call("zephrui_open_context", {c});
        return c;
    }

    uint32_t write_string(const char* text) {
        const uint32_t at = next_data_;
        mem.write_string(at, text);
        next_data_ += (static_cast<uint32_t>(std::char_traits<char>::length(text)) + 4) & ~3u;
        return at;
    }

    // The resource of a handle in the current context, as a T.
    template <typename T = zephrui::Element>
    T* resource(uint32_t handle) {
        T* typed = dynamic_cast<T*>(zephrui::get_resource(zephrui::ResourceId{handle}));
        if (typed == nullptr) throw std::logic_error("the resource is not of the type asked for");
        return typed;
    }

    testbench::GuestMemory mem;
    zephr_context ctx{};

private:
    uint32_t next_data_ = data;
};

// What a fatal mod error shows: "[ERROR] Fatal error in mod - <text>" on
// standard output, the exit line naming the place on standard error, and
// status 1. The exit line's line number is not checked.
inline void expect_mod_fatal(const std::function<void()>& body, const std::string& text, const std::string& function,
                             const std::string& file = "src/ui/ui_api") {
    const testbench::ChildOutcome outcome = testbench::run_in_child([&] {
        zephrui::set_context_error_exit_for_tests(nullptr);
        body();
    });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.out.find("[ERROR] Fatal error in mod - " + text + "\n"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.err.find("Exiting with exit status '1'. Function " + function + ", at file " + file + ":"),
              std::string::npos)
        << outcome.err;
}

}  // namespace uiapitest
