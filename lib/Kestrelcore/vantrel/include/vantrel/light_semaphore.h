// The semaphore of every hand-over between host threads: an atomic count in
// front of an operating-system semaphore, spinning up to 10000 times before
// it sleeps. A release made before the matching wait stays counted, so no
// hand-over is ever lost.
#pragma once

// The semaphore header takes its helper macros from the queue header.
#include <cassert>

#include <concurrentqueue/concurrentqueue.h>
#include <concurrentqueue/lightweightsemaphore.h>

namespace vantrel {

using LightSemaphore = moodycamel::LightweightSemaphore;

}  // namespace vantrel
