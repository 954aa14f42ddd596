/*
 * Converts 4x4 matrices of 16.16 fixed-point numbers to floats and replaces one half of a single
 * element. The source holds sixteen integer halves followed by sixteen fraction halves.
 */
#include "lumbrix/fixed_matrix.h"

#include <cstring>

namespace Lumbrix {

namespace {

// The memcpy allows data of any alignment.
std::uint16_t halfword(const std::uint8_t* data, int index) {
    std::uint16_t value;
    std::memcpy(&value, data + index * 2, sizeof value);
    return value;
}

}  // namespace

float fixedToFloat(std::int16_t integer, std::uint16_t fraction) {
    // The bits are joined unsigned, then read as signed: integer -1 with fraction 0x8000 gives
    // -0.5.
    const std::int32_t fixed =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(integer)) << 16 | fraction);
    return static_cast<float>(fixed) * (1.0f / 65536.0f);
}

float fixedMatrixElement(const std::uint8_t* data, int row, int column) {
    // Halfwords are swapped in pairs: row 1, column 2 reads index 7, with its fraction at 23.
    const int index = row * 4 + (column ^ 1);
    return fixedToFloat(static_cast<std::int16_t>(halfword(data, index)), halfword(data, 16 + index));
}

float4x4 convertFixedMatrix(const std::uint8_t* data) {
    float4x4 m{};
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++) m.m[row][column] = fixedMatrixElement(data, row, column);
    return m;
}

namespace {

std::int32_t fixedOf(float element) { return static_cast<std::int32_t>(element * 65536.0f); }

}  // namespace

void setMatrixInteger(float4x4& matrix, int row, int column, std::int16_t integer) {
    const auto fraction = static_cast<std::uint16_t>(fixedOf(matrix.m[row][column]) & 0xFFFF);
    matrix.m[row][column] = fixedToFloat(integer, fraction);
}

void setMatrixFraction(float4x4& matrix, int row, int column, std::uint16_t fraction) {
    // The shift rounds down, so -0.5 has integer -1, matching fixedToFloat.
    const auto integer = static_cast<std::int16_t>(fixedOf(matrix.m[row][column]) >> 16);
    matrix.m[row][column] = fixedToFloat(integer, fraction);
}

}  // namespace Lumbrix
