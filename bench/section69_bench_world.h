// Section 69's test world for its benchmarks: the section fixture set up
// outside a test, its memory, context and event world open to the benchmark,
// the world's logged services watched in place (no patching per call).
#pragma once

#include <cstdint>

#include "section69_fixture.h"

namespace bench {

class Section69World : public section69::Section69Test {
public:
    Section69World() {
        service_watch = testbench::EventWorld::ServiceWatch::in_place;
        SetUp();
    }
    ~Section69World() override { TearDown(); }
    void TestBody() override {}
    using Section69Test::cast;
    using Section69Test::ctx;
    using Section69Test::mem;
    using Section69Test::world;
    uint8_t* memory() { return rdram(); }
};

}  // namespace bench
