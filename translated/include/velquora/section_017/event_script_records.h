// The records of the event scripts: a script is a list of 20-byte cells
// whose first word is the value; the task that runs it keeps its resume
// point and multi-frame state in its work area; five actor slots and five
// points live in game_state. Field offsets only; the records live in guest
// memory.
#pragma once

#include <cstdint>

namespace velquora::section17 {

namespace script_cell {
inline constexpr uint32_t size = 20;
}  // namespace script_cell

inline constexpr uint32_t script_first_command = 0x12340001;
inline constexpr uint32_t script_last_command = 0x1234003D;
inline constexpr uint32_t script_end_command = 0x12340015;

// The work fields of the task that runs a script.
namespace script_task {
inline constexpr uint32_t flag_set_delay = 0x90;    // u8
inline constexpr uint32_t flag_clear_delay = 0x91;  // u8
inline constexpr uint32_t pending_flag = 0x92;      // u16, shared by both delays
inline constexpr uint32_t resume = 0x94;            // u32: the command cell of the next call
inline constexpr uint32_t substate = 0x98;          // u8 of the multi-frame commands
inline constexpr uint32_t resume_moves = 0x9B;      // u8
inline constexpr uint32_t counter = 0x9C;           // s16
inline constexpr uint32_t previous_resume = 0xA0;   // u32
}  // namespace script_task

// Five 24-byte actor slots at game_state +0x1088.
namespace script_actor_slot {
inline constexpr uint32_t first = 0x1088;  // game_state offset
inline constexpr uint32_t size = 24;
inline constexpr uint32_t count = 5;
inline constexpr uint32_t task = 0x00;      // u32, 0 = no actor
inline constexpr uint32_t model = 0x04;     // u32
inline constexpr uint32_t state = 0x08;     // u8: 0 idle, 1 starting, 2 running
inline constexpr uint32_t done = 0x09;      // u8
inline constexpr uint32_t motion = 0x0C;    // u32: the ScriptMotion record
inline constexpr uint32_t speed = 0x10;     // f32
inline constexpr uint32_t yaw_step = 0x14;  // s32
}  // namespace script_actor_slot

// Five points of three s32 (x 1000) at game_state +0x104C.
namespace script_point {
inline constexpr uint32_t first = 0x104C;  // game_state offset
inline constexpr uint32_t size = 12;
inline constexpr uint32_t count = 5;
}  // namespace script_point

}  // namespace velquora::section17
