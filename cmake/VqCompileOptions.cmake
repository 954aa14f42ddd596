# Compile options shared by every target of the project.
#
# Floating point follows the game's arithmetic step by step: no contraction
# into fused multiply-adds, no fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math)

include(CheckLinkerFlag)
# LLVM's linker: it links a test program that carries the whole game code in
# about a tenth of the time of the default linker, compressing on every core.
if(NOT WIN32)
  check_linker_flag(CXX "-fuse-ld=lld" VQ_LINKER_LLD)
  if(VQ_LINKER_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
# The test programs link their libraries statically and each carries the debug
# information of all of them: compressed, a build tree takes a third of the disk.
check_linker_flag(CXX "LINKER:--compress-debug-sections=zlib" VQ_LINKER_COMPRESSES_DEBUG)
if(VQ_LINKER_COMPRESSES_DEBUG)
  add_link_options(LINKER:--compress-debug-sections=zlib)
endif()

if(VQ_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# Fuzzing (clang only): every target is instrumented for libFuzzer and
# checked by AddressSanitizer; the fuzz programs add libFuzzer's main.
if(VQ_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VQ_SANITIZE_ADDRESS)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings for the project's own code (not for generated tables).
function(vq_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wcast-align -Wnull-dereference -Wdouble-promotion
    -Wformat=2 -Wimplicit-fallthrough -Werror=return-type)
endfunction()

# Translated game code: every function keeps its own entry so that mods can
# patch it, so nothing may be inlined, cloned or folded across functions. (The
# 16 bytes of entry padding that a patch overwrites come from ZEPHR_FUNC.)
function(vq_translated_code target)
  target_compile_options(${target} PRIVATE -fno-ipa-icf -fno-inline-functions
    -fno-optimize-sibling-calls)
endfunction()
