// The renderer's own display-list commands: once a list names an opcode
// byte for them, every command with that byte is one of 51 operations,
// selected by the low 24 bits of its first word.
#pragma once

#include "lumbrix/gbi.h"

namespace Lumbrix {

constexpr std::uint32_t extendedOperationCount = 51;

// The process-wide operation table, filled by every GBI manager.
extern CommandHandler extendedOperations[extendedOperationCount];
void fillExtendedOperations();

// Runs the operation a command names; numbers past the table are ignored.
void dispatchExtendedCommand(State& state, DisplayListCommand& cursor);

}  // namespace Lumbrix
