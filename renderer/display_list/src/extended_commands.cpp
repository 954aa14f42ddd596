#include "lumbrix/extended_commands.h"

namespace Lumbrix {

CommandHandler extendedOperations[extendedOperationCount] = {};

void fillExtendedOperations() {
    // The operations themselves come with the extended command set; until
    // then every entry is empty and such commands are skipped.
    for (CommandHandler& operation : extendedOperations) operation = nullptr;
}

void dispatchExtendedCommand(State& state, DisplayListCommand& cursor) {
    const std::uint32_t operation = cursor[0] & 0xFFFFFF;
    if (operation >= extendedOperationCount) return;
    if (extendedOperations[operation] != nullptr) extendedOperations[operation](state, cursor);
}

}  // namespace Lumbrix
