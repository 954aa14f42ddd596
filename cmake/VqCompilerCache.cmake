# Compiles through ccache when it is installed. The cache keys on paths
# relative to the repository's root and leaves the working directory out of
# its hash, so a clone in another folder (CI clones afresh for every run) is
# served from the entries an earlier clone made. The precompiled headers are
# made in the same build that uses them, so the cache must not refuse a
# header for being new, nor key on the macros it defines.
#   vq_use_compiler_cache(<repository root>)
function(vq_use_compiler_cache root)
  find_program(VQ_CCACHE ccache)
  find_program(VQ_ENV env)
  if(VQ_CCACHE AND VQ_ENV)
    get_filename_component(base ${root} REALPATH)
    set(launcher ${VQ_ENV} CCACHE_BASEDIR=${base} CCACHE_NOHASHDIR=true
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${VQ_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
  endif()
endfunction()
