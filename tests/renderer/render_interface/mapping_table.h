// Checks a mapping function against a table of (value, expected result).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace torvid::testing_support {

template <typename From, typename To, typename Map>
void expectMapping(Map map, std::initializer_list<std::pair<From, To>> table) {
    for (const auto& [from, to] : table) {
        SCOPED_TRACE(testing::Message() << "value " << static_cast<std::uint32_t>(from));
        EXPECT_EQ(map(from), to);
    }
}

// A value past the last enumerator of E.
template <typename E>
constexpr E beyond(E last) {
    return static_cast<E>(static_cast<std::uint32_t>(last) + 1);
}

}  // namespace torvid::testing_support
