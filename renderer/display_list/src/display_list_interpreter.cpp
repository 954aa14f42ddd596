/*
 * Walks a display list or a raw RDP command list and passes each command to a handler picked by
 * its opcode. selectMicrocode has to recognise a microcode before processDisplayList decodes
 * anything, while processRDPLists uses the table in rdp.gbi. Handlers receive the cursor by
 * reference: one that reads operand commands leaves it on the last of them, because the loop steps
 * on from there, and null ends the list. An RDP command cut off at the end of one list waits in
 * the carry buffer for the next call.
 */
#include "lumbrix/display_list_interpreter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lumbrix/guest_range.h"
#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"

namespace Lumbrix {

DisplayListInterpreter::DisplayListInterpreter() : extendedHandler(gbiManager.getExtendedHandler()) {}

void DisplayListInterpreter::selectMicrocode(std::uint32_t textAddress, std::uint32_t dataAddress, bool frameStart) {
    // Mid-list, the flush runs while the old microcode is still current, before setGBI replaces
    // the RSP's constants.
    if (!frameStart) state->flush();
    textAddress &= 0xFFFFF8;
    dataAddress &= 0xFFFFF8;
    if (textAddress != ucodeTextAddress || dataAddress != ucodeDataAddress) {
        currentGBI = gbiManager.detect(state->rdram, textAddress, dataAddress);
        if (currentGBI != nullptr) state->rsp->setGBI(currentGBI);
        // The pair is remembered even when detection fails, so the same unknown microcode is not
        // searched for again. The hook below still runs on each call, changed addresses or not.
        ucodeTextAddress = textAddress;
        ucodeDataAddress = dataAddress;
        reportedNoMicrocode = false;
    }
    if (currentGBI == nullptr) return;
    const GBIHook hook = frameStart ? currentGBI->frameStartHook : currentGBI->loadUcodeHook;
    if (hook != nullptr) hook(*state);
}

void DisplayListInterpreter::processDisplayList(std::uint32_t startAddress, const std::uint32_t* firstCommand) {
    State& s = *state;
    s.displayListTimer.start();
    s.displayListAddress = startAddress;
    ++s.displayListCounter;
    s.checkFramebufferRDRAM();
    if (firstCommand == nullptr) {
        s.displayListTimer.end();
        return;
    }
    if (currentGBI == nullptr) {
        if (!reportedNoMicrocode) {
            std::fprintf(stderr, "[lumbrix] no microcode recognised -- display list at 0x%08X skipped\n",
                         startAddress);
            reportedNoMicrocode = true;
        }
        s.displayListTimer.end();
        return;
    }
    DisplayListCommand cursor = firstCommand;
    std::uint64_t dispatched = 0;
    // The loop itself checks nothing: its budget ends before the cursor can
    // leave guest memory, and is measured again whenever a decoder moves it.
    std::uint64_t stop = std::min(commandLimit, commandsBeforeEnd(s.rdram, cursor));
    bool ended = false;
    while (dispatched < stop) {
        const DisplayListCommand here = cursor;
        const std::uint8_t opcode = static_cast<std::uint8_t>(cursor[0] >> 24);
        if (s.extendedOpcode != 0 && opcode == s.extendedOpcode) {
            extendedHandler(s, cursor);
        } else if (const CommandHandler handler = currentGBI->handlers[opcode]; handler != nullptr) {
            handler(s, cursor);
        }
        ++dispatched;
        // A microcode load inside the list may change the table, or leave
        // no microcode to decode the rest with.
        if (cursor == nullptr || currentGBI == nullptr) {
            ended = true;
            break;
        }
        // The cursor rests one command before the next one to run, hence the + 2. With 10 commands
        // dispatched and 5 left at the new place, stop becomes 15, still capped by commandLimit.
        if (cursor != here) stop = std::min(commandLimit, dispatched + commandsBeforeEnd(s.rdram, cursor + 2));
        cursor += 2;
    }
    // A list whose last allowed command ends it has dispatched == commandLimit as well; `ended`
    // keeps it from being reported.
    if (!ended && dispatched == commandLimit) {
        std::fprintf(stderr,
                     "[lumbrix] display list at 0x%08X exceeded %llu commands without ending -- abandoning the frame "
                     "(runaway display list)\n",
                     startAddress, static_cast<unsigned long long>(commandLimit));
    }
    s.displayListTimer.end();
}

void DisplayListInterpreter::processRDPLists(std::uint32_t startAddress, const std::uint8_t* first,
                                             const std::uint8_t* last) {
    State& s = *state;
    RDP& rdp = *s.rdp;
    s.displayListTimer.start();
    s.displayListAddress = startAddress;
    ++s.displayListCounter;
    s.checkFramebufferRDRAM();
    const auto handlerFor = [&](std::uint32_t id) -> CommandHandler {
        return rdp.gbi != nullptr ? rdp.gbi->handlers[id] : nullptr;
    };
    if (last == nullptr || first >= last) {
        s.displayListTimer.end();
        return;
    }
    // Completes the command the previous list cut off. With 24 bytes missing and only 8 in this
    // list, held grows by 8, missing drops to 16 and the call returns to wait for more.
    if (rdp.carryMissing != 0) {
        const std::int32_t n = static_cast<std::int32_t>(std::min<std::ptrdiff_t>(last - first, rdp.carryMissing));
        std::memcpy(rdp.carryBuffer + rdp.carryHeld, first, static_cast<std::size_t>(n));
        first += n;
        if (n < rdp.carryMissing) {
            rdp.carryHeld += n;
            rdp.carryMissing -= n;
            s.displayListTimer.end();
            return;
        }
        DisplayListCommand carried = reinterpret_cast<const std::uint32_t*>(rdp.carryBuffer);
        const CommandHandler handler = handlerFor((carried[0] >> 24) & 0x3F);
        if (handler != nullptr) handler(s, carried);
        rdp.carryHeld = rdp.carryMissing = 0;
    }
    while (first != nullptr && first < last) {
        DisplayListCommand cursor = reinterpret_cast<const std::uint32_t*>(first);
        const std::uint32_t id = (cursor[0] >> 24) & 0x3F;
        // Counted in 8-byte units. An extended command counts as one, since its handler already
        // moves the cursor over its operands.
        std::uint32_t words = 1;
        if (s.extendedOpcode != 0 && id == s.extendedOpcode) {
            extendedHandler(s, cursor);
        } else {
            words = rdp.commandWordCount[id];
            const std::ptrdiff_t left = last - first;
            // A 16-byte command with 8 bytes left is stored with held = 8 and missing = 8, and
            // runs once the next list supplies the rest.
            if (8 * static_cast<std::ptrdiff_t>(words) > left) {
                std::memcpy(rdp.carryBuffer, first, static_cast<std::size_t>(left));
                rdp.carryHeld = static_cast<std::int32_t>(left);
                rdp.carryMissing = static_cast<std::int32_t>(8 * words - static_cast<std::uint32_t>(left));
                break;
            }
            const CommandHandler handler = handlerFor(id);
            if (handler != nullptr) handler(s, cursor);
        }
        if (cursor == nullptr) break;
        first = reinterpret_cast<const std::uint8_t*>(cursor) + 8 * words;
    }
    s.displayListTimer.end();
}

}  // namespace Lumbrix
