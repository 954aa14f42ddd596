// An event-overlay test fixture set up outside GoogleTest for a benchmark:
// its logged written services stay patched (a logged call jumps past the
// patch instead of putting the entry back around every call), and what the
// benchmark drives is public.
#pragma once

#include <cstdint>

#include "testbench/event_world.h"

template <class Fixture>
class EventBenchWorld : public Fixture {
public:
    EventBenchWorld() {
        this->service_watch = testbench::EventWorld::ServiceWatch::in_place;
        this->SetUp();
    }
    ~EventBenchWorld() override { this->TearDown(); }
    void TestBody() override {}
    using Fixture::ctx;
    using Fixture::mem;
    using Fixture::world;
    uint8_t* memory() { return this->rdram(); }
};
