// Decoders shared between the command tables of several microcode families,
// and the helpers every decoder uses to follow the command cursor.
#pragma once

#include <cstdint>

#include "lumbrix/gbi.h"
#include "lumbrix/guest_range.h"
#include "lumbrix/state.h"

namespace Lumbrix::decoders {

// Whether `count` more commands after the one at the cursor lie in usable
// guest memory, so a decoder may read them.
inline bool followingCommandsUsable(const State& state, DisplayListCommand cursor, std::uint64_t count) {
    return commandsBeforeEnd(state.rdram, cursor) > count;
}

// Moves the cursor onto the next command so its words can be read; ends the
// list when that command lies outside usable guest memory.
inline bool stepToNextCommand(const State& state, DisplayListCommand& cursor) {
    if (!followingCommandsUsable(state, cursor, 1)) {
        cursor = nullptr;
        return false;
    }
    cursor += 2;
    return true;
}

// The cursor that makes the interpreter continue at a physical address;
// null (the list ends) when no command fits there.
inline DisplayListCommand cursorBefore(const State& state, std::uint32_t physicalAddress) {
    if (physicalAddress < 8 || !guestRangeUsable(physicalAddress, 8)) return nullptr;
    return reinterpret_cast<DisplayListCommand>(state.rdram + physicalAddress - 8);
}

// Decoders of the F3DEX2 numbering that other families reuse.
void noOperation(State& state, DisplayListCommand& cursor);
void extendedControl(State& state, DisplayListCommand& cursor);
void displayList(State& state, DisplayListCommand& cursor);
void endDisplayList(State& state, DisplayListCommand& cursor);
void rdpHalf1(State& state, DisplayListCommand& cursor);
void rdpHalf2(State& state, DisplayListCommand& cursor);
void loadMicrocode(State& state, DisplayListCommand& cursor);
void branchZ(State& state, DisplayListCommand& cursor);
void modifyVertex(State& state, DisplayListCommand& cursor);
void setTextureImageSegmented(State& state, DisplayListCommand& cursor);
void setDepthImageSegmented(State& state, DisplayListCommand& cursor);
void setColorImageSegmented(State& state, DisplayListCommand& cursor);
void moveWordF3DEX2(State& state, DisplayListCommand& cursor);
void moveWordF3D(State& state, DisplayListCommand& cursor);
void setOtherModeLF3D(State& state, DisplayListCommand& cursor);
void setOtherModeHF3D(State& state, DisplayListCommand& cursor);
// The display-list texture rectangle (its two halves follow it).
void textureRectangle(State& state, DisplayListCommand& cursor);

}  // namespace Lumbrix::decoders
