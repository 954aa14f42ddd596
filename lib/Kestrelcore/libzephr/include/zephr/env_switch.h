// Tuning and tracing switches: environment variables with the prefix VQ_.
// Each is read once, on first use (thread-safe), and parsed one way per kind:
// presence turns a flag on; a number that is missing, zero or unparsable
// keeps the default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zephr {

bool env_flag(const char* name);
// Presence of the variable now, read afresh at every call: for the few
// switches that take effect at the first use that sees them.
bool env_flag_now(const char* name);
int64_t env_number(const char* name, int64_t default_value);
// An unsigned number with the C library's base detection (0x.. hex, 0.. octal).
uint64_t env_unsigned(const char* name, uint64_t default_value);
double env_double(const char* name, double default_value);
std::optional<std::string> env_text(const char* name);

// Forgets every value read so far, so tests can set variables anew.
void reset_env_switches_for_tests();

}  // namespace zephr
