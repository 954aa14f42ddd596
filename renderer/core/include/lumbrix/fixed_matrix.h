// The console's fixed-point 4x4 matrices (the published Mtx layout) read as
// float matrices, and the element edits of the RSP's matrix-modify command.
#pragma once

#include <cstdint>

#include "lumbrix/matrix_math.h"

namespace Lumbrix {

// `data` is the 64-byte matrix as guest memory holds it: 32 halfwords in host
// word order, the 16 integer parts first, then the 16 fractions, row-major,
// each 32-bit word's two halfwords exchanged.
float fixedMatrixElement(const std::uint8_t* data, int row, int column);
// (integer << 16 | fraction) / 65536.
float fixedToFloat(std::int16_t integer, std::uint16_t fraction);
float4x4 convertFixedMatrix(const std::uint8_t* data);
// Replace one half of an element's fixed-point value, keeping the other.
void setMatrixInteger(float4x4& matrix, int row, int column, std::int16_t integer);
void setMatrixFraction(float4x4& matrix, int row, int column, std::uint16_t fraction);

}  // namespace Lumbrix
