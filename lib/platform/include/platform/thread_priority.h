// Scheduling priority of the calling thread, in six steps from idle to
// highest. Knows nothing of who asks or why.
#pragma once

namespace platform {

enum class ThreadPriority { idle, lowest, below_normal, normal, above_normal, highest };

// Sets the calling thread's priority. Returns false when the system refused,
// for example when raising a priority needs a privilege the process lacks.
bool set_current_thread_priority(ThreadPriority priority);

}  // namespace platform
