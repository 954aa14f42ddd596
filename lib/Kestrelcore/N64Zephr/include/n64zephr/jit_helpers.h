// Run-time helpers of generated machine code: the float-to-integer conversions
// that are not emitted inline, and the FPU rounding mode, which for translated
// mod code is the calling thread's host floating-point rounding mode. Called
// with the host calling convention; they live for the whole run.
#pragma once

#include <cstdint>

namespace N64Zephr {

int32_t jit_cvt_w_s(float value);
int32_t jit_cvt_w_d(double value);
int64_t jit_cvt_l_s(float value);
int64_t jit_cvt_l_d(double value);
int32_t jit_round_w_s(float value);
int32_t jit_round_w_d(double value);
int64_t jit_round_l_s(float value);
int64_t jit_round_l_d(double value);
int32_t jit_ceil_w_s(float value);
int32_t jit_ceil_w_d(double value);
int64_t jit_ceil_l_s(float value);
int64_t jit_ceil_l_d(double value);
int32_t jit_floor_w_s(float value);
int32_t jit_floor_w_d(double value);
int64_t jit_floor_l_s(float value);
int64_t jit_floor_l_d(double value);

// The rounding mode in the FCSR encoding: 0 nearest, 1 toward zero,
// 2 toward +infinity, 3 toward -infinity.
uint32_t jit_get_rounding_mode();
void jit_set_rounding_mode(uint32_t value);

}  // namespace N64Zephr
