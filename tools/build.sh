#!/usr/bin/env bash
# Builds both targets: build/x64 (runs under Wine, with tests and tools) and build/x86 (shipped;
# its tests are compiled too, so a 32-bit-only fault such as a calling convention shows here).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${FS_JOBS:-2}
# Rebuilds and other checkouts of the tree reuse compiled objects when ccache is there.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/x64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64.cmake -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build/x64 -j"$jobs"
if [ "${FS_SKIP_X86:-0}" != 1 ]; then
  cmake -S . -B build/x86 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686.cmake -DCMAKE_BUILD_TYPE=Release \
        "${launcher[@]}" >/dev/null
  cmake --build build/x86 -j"$jobs"
fi
