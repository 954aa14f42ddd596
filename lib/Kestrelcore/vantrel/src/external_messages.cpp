/*
 * Brings messages from host threads into guest message queues. Any thread may post; a post lands
 * in a host-side queue and touches no guest memory. The messages move on when guest-side code
 * drains that queue or waits on it, and those functions are the ones that take rdram. A message
 * whose guest queue is full is posted again or dropped, as its requeue flag says. Counters record
 * drops, failed sends, throttles and delivery latency.
 */
#include <atomic>
#include <vector>

#include "message_stats.h"
#include "vantrel/blocking_queue.h"
#include "vantrel/host_clock.h"
#include "vantrel/message_queues.h"
#include "vantrel/threads.h"

namespace vantrel {
namespace {

// Never destroyed: the detached timer thread may post while the process exits.
BlockingQueue<QueuedMessage>& external_queue() {
    static auto* queue = new BlockingQueue<QueuedMessage>();
    return *queue;
}
// Created before main runs, so messages posted early wait for the first delivery point.
[[maybe_unused]] BlockingQueue<QueuedMessage>& g_created_at_load = external_queue();

// Statistics alone: no other data depends on their order, so relaxed updates are enough.
std::atomic<uint64_t> g_drops{0};
std::atomic<uint64_t> g_send_failures{0};
std::atomic<uint64_t> g_throttles{0};
std::atomic<uint64_t> g_delivered{0};
std::atomic<uint64_t> g_latency_total_us{0};
std::atomic<uint64_t> g_latency_max_us{0};

// Goes through the normal post and so gets a new post time; the latency of a retried message
// counts from its last post.
void repost(const QueuedMessage& message) {
    post_external_message(message.queue, message.message, message.jam, message.requeue);
}

// False when the message is to be posted again (its guest queue was full).
bool deliver(uint8_t* rdram, const QueuedMessage& message) {
    const int64_t taken = host_clock().now_ns();
    // The test keeps a clock reading not later than the post time from wrapping to a huge unsigned
    // latency.
    const uint64_t latency_us = taken > message.post_time ? static_cast<uint64_t>(taken - message.post_time) / 1000 : 0;
    g_delivered.fetch_add(1, std::memory_order_relaxed);
    g_latency_total_us.fetch_add(latency_us, std::memory_order_relaxed);
    uint64_t largest = g_latency_max_us.load(std::memory_order_relaxed);
    // Raises the maximum without a lock. A failed exchange reloads largest, so the loop ends once
    // this latency is stored or another thread has stored one at least as large.
    while (latency_us > largest && !g_latency_max_us.compare_exchange_weak(largest, latency_us)) {
    }

    if (mesg_send(rdram, message.queue, message.message, message.jam, false)) return true;
    if (message.requeue) return false;
    g_drops.fetch_add(1, std::memory_order_relaxed);
    return true;
}

}  // namespace

void post_external_message(uint32_t queue, uint32_t message, bool jam, bool requeue) {
    external_queue().push(QueuedMessage{queue, message, jam, requeue, host_clock().now_ns()});
}

// A message that cannot be delivered is tried at most once per drain: the
// kept ones go back into the queue after the loop, in the order taken.
void drain_external_messages(uint8_t* rdram) {
    QueuedMessage message;
    std::vector<QueuedMessage> kept;
    while (external_queue().try_pop(message))
        if (!deliver(rdram, message)) kept.push_back(message);
    for (const QueuedMessage& again : kept) repost(again);
}

// Blocks the host thread until one message arrives, then makes one delivery attempt.
void wait_for_external_message(uint8_t* rdram) {
    QueuedMessage message;
    external_queue().pop(message);
    if (!deliver(rdram, message)) repost(message);
}

void wait_for_external_message_timed(uint8_t* rdram, uint32_t milliseconds) {
    QueuedMessage message;
    // Widened before the multiplication, since 5000 ms is 5,000,000,000 ns and does not fit 32
    // bits. On a timeout nothing is delivered.
    if (!external_queue().pop_for(message, host_clock(), static_cast<int64_t>(milliseconds) * 1'000'000))
        return;
    if (!deliver(rdram, message)) repost(message);
}

// Does not return: the calling guest thread becomes an idle loop that delivers messages and gives
// way to others.
void pause_self(uint8_t* rdram) {
    for (;;) pause_self_once(rdram);
}

void pause_self_once(uint8_t* rdram) {
    wait_for_external_message(rdram);
    // The delivery may have made another guest thread ready, and this gives it the chance to run.
    reschedule(rdram);
}

void pause_self_once_timed(uint8_t* rdram) {
    wait_for_external_message_timed(rdram, 1);
    reschedule(rdram);
}

uint64_t external_message_backlog() {
    return external_queue().backlog();
}
uint64_t external_message_drops() {
    return g_drops.load();
}
uint64_t send_failure_count() {
    return g_send_failures.load();
}
uint64_t throttle_count() {
    return g_throttles.load();
}
void count_throttle() {
    g_throttles.fetch_add(1, std::memory_order_relaxed);
}
uint64_t note_send_failure() {
    // Returns the count including this failure, as fetch_add gives the value before it.
    return g_send_failures.fetch_add(1, std::memory_order_relaxed) + 1;
}

DeliveryStats take_delivery_stats() {
    // Reads and clears each counter in one step, so no update is lost, though a delivery in
    // progress may be split between two calls.
    return DeliveryStats{g_delivered.exchange(0), g_latency_total_us.exchange(0), g_latency_max_us.exchange(0)};
}

void reset_external_messages_for_tests() {
    QueuedMessage message;
    while (external_queue().try_pop(message)) {
    }
    g_drops.store(0);
    g_send_failures.store(0);
    g_throttles.store(0);
    // Called for its side effect of clearing the three delivery counters.
    take_delivery_stats();
    reset_block_tracing_for_tests();
}

}  // namespace vantrel
