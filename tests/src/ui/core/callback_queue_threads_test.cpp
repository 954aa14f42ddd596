// The mod callback queue filled from several threads at once: nothing is
// lost, and the records of each producing thread come out in the order that
// thread queued them.
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "zephrui/mod_menu_services.h"

namespace {

using namespace zephrui;

TEST(CallbackQueueThreads, EachProducersRecordsKeepTheirOrder) {
    take_queued_ui_callbacks();
    constexpr uint32_t producers = 4;
    constexpr uint32_t per_producer = 2000;
    std::vector<std::thread> threads;
    for (uint32_t p = 0; p < producers; ++p) {
        threads.emplace_back([p] {
            for (uint32_t i = 0; i < per_producer; ++i)
                queue_ui_callback(p, Event{EventType::Update, std::monostate{}}, UICallback{0, 0, i});
        });
    }
    // The consumer drains while the producers are still queueing.
    std::map<uint32_t, uint32_t> next;
    uint32_t taken = 0;
    QueuedCallback record;
    while (taken < producers * per_producer) {
        if (!take_queued_ui_callback(record)) continue;
        EXPECT_EQ(record.callback.user_data, next[record.resource]) << "producer " << record.resource;
        next[record.resource] = record.callback.user_data + 1;
        ++taken;
    }
    for (std::thread& t : threads) t.join();
    EXPECT_FALSE(take_queued_ui_callback(record));
    for (uint32_t p = 0; p < producers; ++p) EXPECT_EQ(next[p], per_producer);
}

}  // namespace
