/*
 * Sends and receives 32-bit messages through ring queues whose records, slots and waiter lists
 * live in guest memory. A game thread first delivers pending external messages, then works on the
 * ring through mesg_send or mesg_recv, and finally lets a thread of higher priority run; a send
 * from another host thread is only posted for later delivery. A blocked guest thread sits in one
 * of the queue's two waiter lists, and a successful send or receive moves one waiter, if there is
 * one, from the opposite list to the run queue.
 */
#include "vantrel/message_queues.h"

#include <atomic>
#include <chrono>
#include <cstdio>

#include "message_stats.h"
#include "vantrel/threads.h"
#include "zephr/env_switch.h"
#include "zephr/memory.h"

namespace vantrel {
namespace {

int32_t valid_count(uint8_t* rdram, uint32_t queue) {
    return zephr::load_s32(rdram, queue + os_mesg_queue::valid_count);
}
int32_t first_index(uint8_t* rdram, uint32_t queue) {
    return zephr::load_s32(rdram, queue + os_mesg_queue::first);
}
int32_t capacity(uint8_t* rdram, uint32_t queue) {
    return zephr::load_s32(rdram, queue + os_mesg_queue::msg_count);
}
bool is_full(uint8_t* rdram, uint32_t queue) {
    return valid_count(rdram, queue) >= capacity(rdram, queue);
}
bool is_empty(uint8_t* rdram, uint32_t queue) {
    return valid_count(rdram, queue) == 0;
}
uint32_t ring_slot(uint8_t* rdram, uint32_t queue, int32_t index) {
    return zephr::load_u32(rdram, queue + os_mesg_queue::msg) + static_cast<uint32_t>(index) * 4;
}

// Message-queue tracing (VQ_TRACE_MESG_BLOCK), read once on first use.
std::atomic<int> g_trace_blocks{-1};

bool tracing_blocks() {
    // A value of -1 means the switch has not been read yet. Threads racing here at worst ask for
    // it twice and store the same answer, so relaxed order is enough.
    int on = g_trace_blocks.load(std::memory_order_relaxed);
    if (on < 0) {
        on = zephr::env_flag("VQ_TRACE_MESG_BLOCK") ? 1 : 0;
        g_trace_blocks.store(on, std::memory_order_relaxed);
    }
    return on == 1;
}

double trace_seconds() {
    static const auto origin = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}

void trace_block(uint8_t* rdram, const char* what, uint32_t queue) {
    std::fprintf(stderr, "[mq] t=%9.4f thr %2d blocks %s on %08X\n", trace_seconds(),
                 osGetThreadId(rdram, 0), what, queue);
}

// Waits in the queue's waiter list at `list` while `blocked()` holds; true
// when it printed the block trace.
//
// A host thread that is a game thread but runs no guest thread (the Game
// Start Thread) has no turn to give up and cannot sit in a waiter list: it
// blocks by delivering external messages, the only thing that can change a
// queue while no guest thread runs, until the queue lets it through.
template <typename Blocked>
bool wait_in_list(uint8_t* rdram, uint32_t queue, uint32_t list, const char* what, Blocked blocked) {
    const uint32_t self = current_guest_thread();
    if (self == 0) {
        while (blocked()) wait_for_external_message_timed(rdram, 1);
        return false;
    }
    bool traced = false;
    do {
        if (!traced && tracing_blocks()) {
            trace_block(rdram, what, queue);
            traced = true;
        }
        // Joining the list comes before giving up the turn, or the thread that changes the queue
        // would find no waiter to wake. The condition is tested again after each wake because
        // another thread may have run first and taken the slot or message.
        thread_queue_insert(rdram, queue + list, self);
        osStopThread(rdram, 0);
    } while (blocked());
    return traced;
}

// VQ_TRACE_SEND_FAIL goes through the one switch reader like every switch, so
// it is read at the first failure and not again.
void count_send_failure(uint8_t* rdram, uint32_t queue, uint32_t message) {
    const uint64_t failures = note_send_failure();
    // Reports only when the count is a power of two: 4 & 3 is 0 and prints, 6 & 5 is 4 and does
    // not, so repeated failures cannot flood the output.
    if ((failures & (failures - 1)) != 0 || !zephr::env_flag("VQ_TRACE_SEND_FAIL")) return;
    std::fprintf(stderr, "[mesg] guest osSendMesg FAILED #%llu: queue %08X full (%d/%d), msg %08X\n",
                 static_cast<unsigned long long>(failures), queue, valid_count(rdram, queue),
                 capacity(rdram, queue), message);
}

// A caller that is not a game thread gets 0 once the message is posted, which does not tell it
// whether the queue had room.
int32_t send_or_post(uint8_t* rdram, uint32_t queue, uint32_t message, int32_t flags, bool jam) {
    if (!is_game_thread()) {
        post_external_message(queue, message, jam, false);
        return 0;
    }
    drain_external_messages(rdram);
    const bool sent = mesg_send(rdram, queue, message, jam, flags == os_mesg_block);
    if (!sent) count_send_failure(rdram, queue, message);
    // The send only puts a waiting receiver on the run queue; here it gets the processor if its
    // priority is higher than the caller's.
    reschedule(rdram);
    return sent ? 0 : -1;
}

}  // namespace

void reset_block_tracing_for_tests() {
    g_trace_blocks.store(-1);
}

// Starts with an empty ring and no waiters. The ring must offer `count` words of guest memory; its
// slots are not cleared, since valid_count and first alone tell which of them hold messages.
void osCreateMesgQueue(uint8_t* rdram, uint32_t queue, uint32_t ring, int32_t count) {
    zephr::store_u32(rdram, queue + os_mesg_queue::mtqueue, 0);
    zephr::store_u32(rdram, queue + os_mesg_queue::fullqueue, 0);
    zephr::store_s32(rdram, queue + os_mesg_queue::valid_count, 0);
    zephr::store_s32(rdram, queue + os_mesg_queue::first, 0);
    zephr::store_s32(rdram, queue + os_mesg_queue::msg_count, count);
    zephr::store_u32(rdram, queue + os_mesg_queue::msg, ring);
}

bool mesg_send(uint8_t* rdram, uint32_t queue, uint32_t message, bool jam, bool block) {
    if (block && is_full(rdram, queue) &&
        wait_in_list(rdram, queue, os_mesg_queue::fullqueue, "SEND", [&] { return is_full(rdram, queue); }))
        std::fprintf(stderr, "[mq] t=%9.4f thr %2d wakes  SEND on %08X\n", trace_seconds(), osGetThreadId(rdram, 0),
                     queue);
    // A queue with no slots counts as full and leaves here, so the remainders below never divide
    // by zero.
    if (is_full(rdram, queue)) return false;

    const int32_t count = capacity(rdram, queue);
    const int32_t first = first_index(rdram, queue);
    const int32_t valid = valid_count(rdram, queue);
    // With 4 slots, first at 3 and 2 messages, a jam steps back to slot (3 + 4 - 1) % 4 = 2 and is
    // received next, while a normal send goes behind the others to slot (3 + 2) % 4 = 1. Adding
    // the count keeps the jam slot from going negative when first is 0.
    if (jam) {
        const int32_t slot = (first + count - 1) % count;
        zephr::store_s32(rdram, queue + os_mesg_queue::first, slot);
        zephr::store_u32(rdram, ring_slot(rdram, queue, slot), message);
    } else {
        zephr::store_u32(rdram, ring_slot(rdram, queue, (first + valid) % count), message);
    }
    zephr::store_s32(rdram, queue + os_mesg_queue::valid_count, valid + 1);

    const uint32_t receivers = queue + os_mesg_queue::mtqueue;
    if (!thread_queue_empty(rdram, receivers)) add_to_run_queue(rdram, thread_queue_pop(rdram, receivers));
    return true;
}

bool mesg_recv(uint8_t* rdram, uint32_t queue, uint32_t out, bool block) {
    if (block && is_empty(rdram, queue) &&
        wait_in_list(rdram, queue, os_mesg_queue::mtqueue, "RECV", [&] { return is_empty(rdram, queue); }))
        std::fprintf(stderr, "[mq] t=%9.4f thr %2d wakes  RECV on %08X msg %08X\n", trace_seconds(),
                     osGetThreadId(rdram, 0), queue,
                     zephr::load_u32(rdram, ring_slot(rdram, queue, first_index(rdram, queue))));
    if (is_empty(rdram, queue)) return false;

    const int32_t first = first_index(rdram, queue);
    // With a zero `out` the message is still taken off the queue, but stored nowhere.
    if (out != 0) zephr::store_u32(rdram, out, zephr::load_u32(rdram, ring_slot(rdram, queue, first)));
    zephr::store_s32(rdram, queue + os_mesg_queue::first, (first + 1) % capacity(rdram, queue));
    zephr::store_s32(rdram, queue + os_mesg_queue::valid_count, valid_count(rdram, queue) - 1);

    // One freed slot serves one sender, so only the head of the list is woken. It stores its
    // message itself once it runs and finds room.
    const uint32_t senders = queue + os_mesg_queue::fullqueue;
    if (!thread_queue_empty(rdram, senders)) add_to_run_queue(rdram, thread_queue_pop(rdram, senders));
    return true;
}

int32_t osSendMesg(uint8_t* rdram, uint32_t queue, uint32_t message, int32_t flags) {
    return send_or_post(rdram, queue, message, flags, false);
}

int32_t osJamMesg(uint8_t* rdram, uint32_t queue, uint32_t message, int32_t flags) {
    return send_or_post(rdram, queue, message, flags, true);
}

int32_t osRecvMesg(uint8_t* rdram, uint32_t queue, uint32_t out, int32_t flags) {
    // Delivery comes first so that a message already posted can satisfy even a non-blocking
    // receive.
    drain_external_messages(rdram);
    const bool received = mesg_recv(rdram, queue, out, flags == os_mesg_block);
    reschedule(rdram);
    return received ? 0 : -1;
}

}  // namespace vantrel
