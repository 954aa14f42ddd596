// The mod heap: the guest memory above the mods' code and data, up to the end
// of the readable guest memory, from which mod code allocates through the base
// exports "zephr_alloc" and "zephr_free". Its bookkeeping lives inside guest
// memory as offsets from the heap's start, so it never holds host pointers.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace zephr {

// Places the heap at heap_start rounded up to 16 bytes and initialises it
// (called once per game start, after the mods are placed).
void init_zephr_heap(uint8_t* rdram, uint32_t heap_start);

// The allocator on host pointers into guest memory: `heap` is the heap's
// header. A request that cannot be met gives nullptr.
void* zephr_heap_alloc(void* heap, uint32_t size);
void zephr_heap_free(void* heap, void* payload);

// The same by guest address: 0 when no block can be had; freeing 0 or an
// address outside the heap does nothing.
uint32_t zephr_heap_alloc_guest(uint8_t* rdram, uint32_t size);
void zephr_heap_free_guest(uint8_t* rdram, uint32_t address);

// The base exports: a0 size -> v0 guest address (0 when none); a0 guest address.
void zephr_alloc(uint8_t* rdram, zephr_context* ctx);
void zephr_free(uint8_t* rdram, zephr_context* ctx);

// Registers "zephr_alloc" and "zephr_free" as base exports for mods.
void register_heap_exports();

// Forgets where the heap is, so the exports answer every request with 0 until
// the next init_zephr_heap (a new game start after a failed mod load).
void forget_zephr_heap();

}  // namespace zephr
