// The program's entry. For now it installs the crash handlers, registers the
// translated code and reports what it holds; starting the game comes with the
// runtime start-up.
#include <cstdio>

#include "velquora/game_code.h"
#include "zephr/crash.h"

int main(int, char**) {
    zephr::install_crash_handlers();
    velquora::register_game_sections();
    velquora::register_game_patches();
    std::printf("Velquora native: %zu code sections registered, %zu functions not translated yet.\n",
                velquora_game_section_count, velquora_trap_count);
    std::printf("The game cannot be started yet: the runtime start-up is not built.\n");
    return 0;
}
