// A context is open on one thread at a time: a second thread that opens it
// waits until the first closes it.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "ui_fixture.h"

namespace {

using namespace zephrui;

// Checks with real threads that an open context shuts out a second thread, while two different
// contexts can be open side by side. Latches order the threads up to the point of interest, and
// atomics carry what one thread saw to the other. The joins come before the final checks, so those
// read settled results.
class ContextThreads : public uitest::UiSeamTest {};

TEST_F(ContextThreads, ASecondThreadOpeningAnOpenContextWaitsUntilTheFirstClosesIt) {
    const ContextId id = create_context_slot(nullptr);
    std::latch first_open(1);
    std::latch second_started(1);
    std::atomic<bool> first_closing{false};
    std::atomic<bool> second_saw_closing{false};

    std::thread first([&] {
        id.open();
        first_open.count_down();
        second_started.wait();
        // Set before close, so a second thread let in only by that close must read true.
        first_closing = true;
        id.close();
    });
    std::thread second([&] {
        first_open.wait();
        second_started.count_down();
        id.open();
        second_saw_closing = first_closing.load();
        EXPECT_EQ(get_current_context(), id);
        id.close();
    });
    first.join();
    second.join();
    EXPECT_TRUE(second_saw_closing) << "the second open returned before the first close";
    EXPECT_EQ(open_context_count(), 0);
}

TEST_F(ContextThreads, EachThreadHasItsOwnOpenContext) {
    const ContextId a = create_context_slot(nullptr);
    const ContextId b = create_context_slot(nullptr);
    std::latch both_open(2);
    auto run = [&](ContextId id) {
        id.open();
        // Neither thread goes on until both contexts are open; a single lock shared by all
        // contexts would hang here.
        both_open.arrive_and_wait();
        EXPECT_EQ(get_current_context(), id);
        Style* style = id.create_style();
        EXPECT_EQ(get_resource(style->resource_id()), style);
        id.close();
    };
    std::thread ta(run, a), tb(run, b);
    ta.join();
    tb.join();
    EXPECT_EQ(uitest::raised_error([] { get_current_context(); }), 5);
}

}  // namespace
