// Controllers and rumble: the console's serial-interface calls answered from
// the host's input layer. Requests are served at once on the calling guest
// thread; the SI event is still sent so the game's controller thread keeps
// its message flow.
#pragma once

#include <array>
#include <cstdint>

namespace vantrel {

// The host's input callbacks; a null member is skipped.
struct ControllerHost {
    void (*poll_input)() = nullptr;
    // True when the controller answered: buttons in the console's layout, the
    // stick as -1..1 with up positive.
    bool (*get_input)(int controller, uint16_t* buttons, float* x, float* y) = nullptr;
    void (*set_rumble)(int channel, bool on) = nullptr;
    // Low 32 bits the device kind (0 none, 1 standard controller), high 32
    // bits nonzero when a pak is inserted.
    uint64_t (*get_connected_device_info)(int controller) = nullptr;
};
void set_controller_host(const ControllerHost& host);

// Posts the SI event to the queue the game registered for it (the events'
// send_si_event).
void set_si_event_sender(void (*send_si_event)());

constexpr int max_controllers = 4;
constexpr uint8_t cont_no_response = 8;  // the console's "no controller" code

// Guest record layouts.
namespace os_cont_status {
constexpr uint32_t type = 0;    // u16
constexpr uint32_t status = 2;  // u8
constexpr uint32_t errno_ = 3;  // u8
constexpr uint32_t size = 4;
}  // namespace os_cont_status
namespace os_cont_pad {
constexpr uint32_t button = 0;   // u16
constexpr uint32_t stick_x = 2;  // s8
constexpr uint32_t stick_y = 3;  // s8
constexpr uint32_t errno_ = 4;   // u8
constexpr uint32_t size = 6;
}  // namespace os_cont_pad
constexpr uint32_t os_pfs_channel = 8;  // the word of an OSPfs record naming its controller

struct ControllerRead {
    uint16_t button = 0;
    int8_t stick_x = 0;
    int8_t stick_y = 0;
    uint8_t error = cont_no_response;
};

int32_t osContInit(uint8_t* rdram, uint32_t queue, uint8_t* pattern, uint32_t status_array);
int32_t osContStartQuery(uint8_t* rdram, uint32_t queue);
void osContGetQuery(uint8_t* rdram, uint32_t status_array);
int32_t osContStartReadData(uint8_t* rdram, uint32_t queue);
std::array<ControllerRead, max_controllers> osContGetReadData();
// Writes the records of the controllers that answered into the guest array.
void write_controller_pads(uint8_t* rdram, uint32_t pad_array, const std::array<ControllerRead, max_controllers>& reads);
int32_t osContSetCh(uint8_t* rdram, uint8_t count);
int32_t osMotorInit(uint8_t* rdram, uint32_t queue, uint32_t pfs, int32_t channel);
int32_t __osMotorAccess(uint8_t* rdram, uint32_t pfs, int32_t on);
int32_t osMotorStart(uint8_t* rdram, uint32_t pfs);
int32_t osMotorStop(uint8_t* rdram, uint32_t pfs);

int controller_count();
void reset_controllers_for_tests();

}  // namespace vantrel
