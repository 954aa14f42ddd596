# Compile options shared by every target of the project.
#
# Floating point follows the game's arithmetic step by step: no contraction
# into fused multiply-adds, no fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math)

if(VQ_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(VQ_SANITIZE_ADDRESS)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build (clang only): coverage for libFuzzer and AddressSanitizer in
# every target; the fuzz targets link libFuzzer itself.
option(VQ_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(VQ_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VQ_FUZZ needs clang (for example -DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings for the project's own code (not for generated tables).
function(vq_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wcast-align -Wnull-dereference -Wdouble-promotion
    -Wformat=2 -Wimplicit-fallthrough -Werror=return-type)
endfunction()

# Translated game code: every function keeps its own entry so that mods can
# patch it, so nothing may be inlined, cloned or folded across functions.
function(vq_translated_code target)
  target_compile_options(${target} PRIVATE -fno-ipa-icf -fno-inline-functions
    -fno-optimize-sibling-calls -Wno-unused-parameter -Wno-unused-variable)
endfunction()
