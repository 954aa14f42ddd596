#include "lumbrix/inspector.h"

#include <atomic>

namespace Lumbrix {
namespace {

// Registered once at start-up, read on the thread that pumps window events.
std::atomic<InspectorFactory> factorySlot{nullptr};

}  // namespace

void setInspectorFactory(InspectorFactory factory) { factorySlot.store(factory); }

InspectorFactory inspectorFactory() { return factorySlot.load(); }

}  // namespace Lumbrix
