// Every test and benchmark program starts with SDL's signal handlers off.
// Once SDL's events start, SDL would catch SIGINT and SIGTERM and turn them
// into a quit event that no test reads, so a terminated program would run on
// until it is killed. SDL reads the hint from the environment (the program
// itself sets the same hint); a value already there is kept.
#include <cstdlib>

namespace {

[[maybe_unused]] const bool sdl_signal_handlers_off = setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0) == 0;

}  // namespace
