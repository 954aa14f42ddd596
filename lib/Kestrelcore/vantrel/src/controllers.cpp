/*
 * Implements the console's controller and rumble calls on top of a set of host callbacks. Reads
 * and queries are answered at once from the host; the start calls merely post the SI event that
 * the guest waits for before it fetches the result. The number of active ports is 0 until
 * osContInit raises it, and it bounds the status and input loops. A host callback that is not set
 * counts as no device, no input or no rumble.
 */
#include "vantrel/controllers.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "zephr/convert.h"
#include "zephr/memory.h"

namespace vantrel {
namespace {

constexpr uint16_t standard_controller_type = 0x0005;
constexpr uint64_t standard_controller_kind = 1;

// Guards controller_host. The two atomics below are used without it.
std::mutex host_mutex;
ControllerHost controller_host;
std::atomic<void (*)()> si_event_sender{nullptr};
std::atomic<int> active_controllers{0};

// Returns a copy, so the callbacks run with the mutex released and may themselves call
// set_controller_host.
ControllerHost the_host() {
    std::lock_guard lock(host_mutex);
    return controller_host;
}

void send_si_event() {
    // The pointer is loaded once, so a reset between the test and the call cannot turn it into
    // null.
    if (auto* send = si_event_sender.load()) send();
}

uint16_t controller_type_from_device(uint64_t kind) {
    return kind == standard_controller_kind ? standard_controller_type : 0;
}

// Writes one status record per active port and returns a bit mask of the ports that answered:
// devices in ports 0 and 2 give 0b101, which is 5. The host packs the device kind into the low 32
// bits of info and an accessory flag into the high 32.
uint8_t fill_controller_status(uint8_t* rdram, uint32_t status_array) {
    const ControllerHost host = the_host();
    const int count = active_controllers.load();
    uint8_t pattern = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t record = status_array + static_cast<uint32_t>(i) * os_cont_status::size;
        const uint64_t info = host.get_connected_device_info != nullptr ? host.get_connected_device_info(i) : 0;
        const uint64_t kind = info & 0xFFFFFFFFu;
        if (kind == 0) {
            // An empty port gets the error byte alone; its type and status keep what guest memory
            // held.
            zephr::store_u8(rdram, record + os_cont_status::errno_, cont_no_response);
            continue;
        }
        zephr::store_u16(rdram, record + os_cont_status::type, controller_type_from_device(kind));
        zephr::store_u8(rdram, record + os_cont_status::status, (info >> 32) != 0 ? 1 : 0);
        zephr::store_u8(rdram, record + os_cont_status::errno_, 0);
        pattern = static_cast<uint8_t>(pattern | (1u << i));
    }
    return pattern;
}

// The stick's -1..1 scaled to the console's range; only the low 8 bits of the
// truncated product are kept.
int8_t stick_byte(float value) {
    // Full left, -1.0, becomes -127, is masked to 0x81 and reads back as -127. Truncation goes
    // toward zero, so -0.5 gives -63.
    return static_cast<int8_t>(static_cast<uint8_t>(zephr::trunc_to_s32(value * 127.0f) & 0xFF));
}

}  // namespace

void set_controller_host(const ControllerHost& host) {
    std::lock_guard lock(host_mutex);
    controller_host = host;
}

void set_si_event_sender(void (*send)()) { si_event_sender.store(send); }

int32_t osContInit(uint8_t* rdram, uint32_t, uint8_t* pattern, uint32_t status_array) {
    // Set before the status fill, which loops over this count.
    active_controllers.store(max_controllers);
    *pattern = fill_controller_status(rdram, status_array);
    return 0;
}

int32_t osContStartQuery(uint8_t*, uint32_t) {
    send_si_event();
    return 0;
}

void osContGetQuery(uint8_t* rdram, uint32_t status_array) { fill_controller_status(rdram, status_array); }

int32_t osContStartReadData(uint8_t*, uint32_t) {
    const ControllerHost host = the_host();
    // The poll returns before the event is posted, so a guest woken by the event reads input at
    // least as new as this poll.
    if (host.poll_input != nullptr) host.poll_input();
    send_si_event();
    return 0;
}

std::array<ControllerRead, max_controllers> osContGetReadData() {
    std::array<ControllerRead, max_controllers> reads{};
    const ControllerHost host = the_host();
    if (host.get_input == nullptr) return reads;
    const int count = active_controllers.load();
    for (int i = 0; i < count; ++i) {
        uint16_t buttons = 0;
        float x = 0.0f;
        float y = 0.0f;
        // A port without input keeps its zeroed entry, error 0 included, so write_controller_pads
        // stores it as a pad at rest.
        if (!host.get_input(i, &buttons, &x, &y)) continue;
        reads[static_cast<size_t>(i)] = ControllerRead{buttons, stick_byte(x), stick_byte(y), 0};
    }
    return reads;
}

void write_controller_pads(uint8_t* rdram, uint32_t pad_array,
                           const std::array<ControllerRead, max_controllers>& reads) {
    // Covers max_controllers records whatever the active count, so the guest array needs room for
    // all of them.
    for (uint32_t i = 0; i < max_controllers; ++i) {
        const ControllerRead& read = reads[i];
        if (read.error != 0) continue;
        const uint32_t record = pad_array + i * os_cont_pad::size;
        zephr::store_u16(rdram, record + os_cont_pad::button, read.button);
        zephr::store_u8(rdram, record + os_cont_pad::stick_x, static_cast<uint8_t>(read.stick_x));
        zephr::store_u8(rdram, record + os_cont_pad::stick_y, static_cast<uint8_t>(read.stick_y));
        zephr::store_u8(rdram, record + os_cont_pad::errno_, 0);
    }
}

int32_t osContSetCh(uint8_t*, uint8_t count) {
    // Clamped because osContGetReadData indexes an array of max_controllers entries with this
    // count.
    active_controllers.store(std::min<int>(count, max_controllers));
    return 0;
}

int32_t osMotorInit(uint8_t* rdram, uint32_t, uint32_t pfs, int32_t channel) {
    // The channel is kept in the guest's own record, where __osMotorAccess reads it back, so this
    // has to run before the motor is switched.
    zephr::store_s32(rdram, pfs + os_pfs_channel, channel);
    return 0;
}

int32_t __osMotorAccess(uint8_t* rdram, uint32_t pfs, int32_t on) {
    const ControllerHost host = the_host();
    if (host.set_rumble != nullptr) host.set_rumble(zephr::load_s32(rdram, pfs + os_pfs_channel), on != 0);
    return 0;
}

int32_t osMotorStart(uint8_t* rdram, uint32_t pfs) { return __osMotorAccess(rdram, pfs, 1); }

int32_t osMotorStop(uint8_t* rdram, uint32_t pfs) { return __osMotorAccess(rdram, pfs, 0); }

int controller_count() { return active_controllers.load(); }

void reset_controllers_for_tests() {
    set_controller_host(ControllerHost{});
    si_event_sender.store(nullptr);
    active_controllers.store(0);
}

}  // namespace vantrel
