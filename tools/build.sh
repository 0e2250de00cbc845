#!/usr/bin/env bash
# Builds both targets: build/x64 (runs under Wine, with tests and tools) and build/x86 (shipped:
# the server and its help, so every source of the product is compiled for 32 bits in every run).
# The 32-bit tests and tools, which never run here, are compiled in CI (CI=true) or with
# FS_X86_TESTS=1: there a 32-bit-only fault in them, such as a calling convention, still shows.
# The benchmarks, which a test run does not use, likewise (CI=true, or FS_BENCHMARKS=1).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${FS_JOBS:-2}
# Rebuilds and other checkouts of the tree reuse compiled objects when ccache is there.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  # The tests' precompiled header: ccache caches what uses it only with these.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  # Each compile reads a precompiled header of 90 to 160 MB. By default ccache runs the
  # preprocessor on every miss and hashes that header again for every file: an empty cache made
  # the product's libraries build in 85 s against 49 s without ccache. The compiler's own list of
  # headers (-MD, which the build passes) and hashes kept by inode cost nothing on a miss (48 s)
  # and make a full hit 6 s instead of 22.
  export CCACHE_DEPEND=1 CCACHE_INODECACHE=true
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
start=$SECONDS
cmake -S . -B build/x64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64.cmake -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build/x64 -j"$jobs"
# The benchmarks: in CI, so that they keep compiling, or with FS_BENCHMARKS=1 (tools/bench-all).
benchmarks=${FS_BENCHMARKS:-0}
[ "${CI:-}" = true ] && benchmarks=${FS_BENCHMARKS:-1}
if [ "$benchmarks" = 1 ]; then cmake --build build/x64 --target benchmarks -j"$jobs"; fi
echo "build: x64 $(( SECONDS - start )) s"
start=$SECONDS
if [ "${FS_SKIP_X86:-0}" != 1 ]; then
  x86_tests=${FS_X86_TESTS:-0}
  [ "${CI:-}" = true ] && x86_tests=${FS_X86_TESTS:-1}
  x86_switch=OFF
  [ "$x86_tests" = 1 ] && x86_switch=ON
  cmake -S . -B build/x86 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686.cmake -DCMAKE_BUILD_TYPE=Release \
        -DFS_BUILD_TESTS=$x86_switch "${launcher[@]}" >/dev/null
  if [ "$x86_tests" = 1 ]; then
    cmake --build build/x86 -j"$jobs"
    if [ "$benchmarks" = 1 ]; then cmake --build build/x86 --target benchmarks -j"$jobs"; fi
  else
    cmake --build build/x86 --target FiscalServer fs_help -j"$jobs"
  fi
  echo "build: x86 $(( SECONDS - start )) s"
fi
