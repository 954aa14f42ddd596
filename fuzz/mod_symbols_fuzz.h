// The fuzz entry over the mod symbol file reader and what runs on a read
// context (the writer, the decoder and the function analysis), and the seed
// files it starts from. An input is a 4-byte little-endian length, that many
// bytes of "mod_syms.bin", and the rest as "mod_binary.bin".
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

void run_mod_symbols_input(const uint8_t* data, size_t size);
std::vector<std::vector<uint8_t>> mod_symbols_seed_inputs();
