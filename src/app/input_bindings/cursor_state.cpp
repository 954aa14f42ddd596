/*
 * A single atomic flag, stored by one function and loaded by the other without a lock.
 */
#include "velquora/cursor_state.h"

#include <atomic>

namespace velquora::input {
namespace {
std::atomic<bool> cursor_visible{true};
}  // namespace

void set_cursor_visible(bool visible) { cursor_visible.store(visible); }

bool is_cursor_visible() { return cursor_visible.load(); }

}  // namespace velquora::input
