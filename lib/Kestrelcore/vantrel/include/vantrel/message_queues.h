// Message queues and external messages.
//
// Guest threads talk through the console's message queues (OSMesgQueue
// records in guest memory) with the console's semantics: a send appends to a
// ring of 32-bit messages, a receive takes the oldest, and a blocking caller
// waits in the queue's waiter list until the other side acts.
//
// Host threads of the runtime never touch a guest queue or thread record.
// They post external messages into one multi-producer queue instead, which
// guest threads deliver into the guest queues at fixed points: the start of
// every send and receive, the time poll after osGetTime, and pause_self.
#pragma once

#include <cstdint>

namespace vantrel {

// Fields of the console's OSMesgQueue record (guest offsets).
namespace os_mesg_queue {
constexpr uint32_t mtqueue = 0x00;    // u32: head of the threads blocked in a receive
constexpr uint32_t fullqueue = 0x04;  // u32: head of the threads blocked in a send
constexpr uint32_t valid_count = 0x08;
constexpr uint32_t first = 0x0C;
constexpr uint32_t msg_count = 0x10;
constexpr uint32_t msg = 0x14;  // u32: guest address of the ring
}  // namespace os_mesg_queue

constexpr int32_t os_mesg_block = 1;  // every other flag value means do not block

// An external message on its way to a guest queue.
struct QueuedMessage {
    uint32_t queue;
    uint32_t message;
    bool jam;      // deliver at the head of the ring
    bool requeue;  // a full guest queue keeps it for a later delivery instead of dropping it
    int64_t post_time;  // steady-clock nanoseconds of the (last) post
};

// ---- console calls ---------------------------------------------------------
void osCreateMesgQueue(uint8_t* rdram, uint32_t queue, uint32_t ring, int32_t count);
// 0 when sent (or posted, from a host thread), -1 when full and not blocking.
int32_t osSendMesg(uint8_t* rdram, uint32_t queue, uint32_t message, int32_t flags);
int32_t osJamMesg(uint8_t* rdram, uint32_t queue, uint32_t message, int32_t flags);
// 0 when received, -1 when empty and not blocking. `out` 0 drops the message.
int32_t osRecvMesg(uint8_t* rdram, uint32_t queue, uint32_t out, int32_t flags);

// The ring operations on the running guest thread; false when they fail.
bool mesg_send(uint8_t* rdram, uint32_t queue, uint32_t message, bool jam, bool block);
bool mesg_recv(uint8_t* rdram, uint32_t queue, uint32_t out, bool block);

// ---- external messages -----------------------------------------------------
// Callable from any host thread at any time; never waits.
void post_external_message(uint32_t queue, uint32_t message, bool jam, bool requeue);
// The delivery points (on game threads).
void drain_external_messages(uint8_t* rdram);
void wait_for_external_message(uint8_t* rdram);
void wait_for_external_message_timed(uint8_t* rdram, uint32_t milliseconds);

// The park loop of a guest thread with nothing to do: it sleeps until a host
// thread posts a message, delivers it, and hands over when that woke a
// higher-priority thread.
[[noreturn]] void pause_self(uint8_t* rdram);
void pause_self_once(uint8_t* rdram);
void pause_self_once_timed(uint8_t* rdram);

// ---- statistics ------------------------------------------------------------
uint64_t external_message_backlog();
uint64_t external_message_drops();
uint64_t send_failure_count();
uint64_t throttle_count();
void count_throttle();

struct DeliveryStats {
    uint64_t count;
    uint64_t total_latency_us;
    uint64_t max_latency_us;
};
// Reads and resets the delivery statistics.
DeliveryStats take_delivery_stats();

// Drops every queued external message and zeroes the counters.
void reset_external_messages_for_tests();

}  // namespace vantrel
