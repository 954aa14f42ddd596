// The module's empty 12-byte states: each keeps its task and writes only its argument home words.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

class Scene32EmptyStates : public scene32_test::Scene32Test {};

TEST_F(Scene32EmptyStates, ChangeOnlyTheirHomeWords) {
    for (uint32_t state : {0x802426ECu /* fade */, 0x802453F0u /* gate */, 0x80249810u /* track */, 0x8024A3B4u /* effect */,
                           0x8024324Cu /* actor 48a */, 0x80243414u /* actor 87b */, 0x80243F64u /* event B */,
                           0x80244610u /* actor 48c */, 0x80244BF0u /* fight start */, 0x8024A984u /* event D */,
                           0x8024D898u /* event F */, 0x8024E3B0u /* guided walk */,
                           0x8024EF28u /* director */}) {
        SCOPED_TRACE(testing::Message() << std::hex << state);
        expect_rests(state);
    }
}

}  // namespace
