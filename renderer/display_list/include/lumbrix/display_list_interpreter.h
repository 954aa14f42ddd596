// The entry of display-list processing: selects the decoder table of a
// task's microcode and runs its display list, or a buffer of raw RDP
// commands, command by command.
#pragma once

#include <cstdint>

#include "lumbrix/gbi.h"

namespace Lumbrix {

class State;

class DisplayListInterpreter {
public:
    // Commands one list may dispatch before it counts as a runaway.
    static constexpr std::uint64_t commandLimit = 0x100000;

    State* state = nullptr;
    GBIManager gbiManager;
    GBI* currentGBI = nullptr;  // null until a detection succeeds
    CommandHandler extendedHandler = nullptr;
    std::uint32_t ucodeTextAddress = 0;
    std::uint32_t ucodeDataAddress = 0;

    DisplayListInterpreter();
    DisplayListInterpreter(const DisplayListInterpreter&) = delete;
    DisplayListInterpreter& operator=(const DisplayListInterpreter&) = delete;

    void setState(State* owner) { state = owner; }
    // Before every task (frameStart true) and at a microcode load inside a
    // list (false): detects the microcode when the masked addresses changed
    // and runs the record's hook.
    void selectMicrocode(std::uint32_t textAddress, std::uint32_t dataAddress, bool frameStart);
    void processDisplayList(std::uint32_t startAddress, const std::uint32_t* firstCommand);
    // [first, last) holds raw RDP commands; a command cut at `last` is kept
    // and completed by the next call. A null `last` runs nothing.
    void processRDPLists(std::uint32_t startAddress, const std::uint8_t* first, const std::uint8_t* last);

private:
    bool reportedNoMicrocode = false;
};

}  // namespace Lumbrix
