#!/usr/bin/env bash
# Builds both targets: build/x64 (runs under Wine, with tests and tools) and build/x86 (shipped).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${FS_JOBS:-2}
cmake -S . -B build/x64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/x64 -j"$jobs"
if [ "${FS_SKIP_X86:-0}" != 1 ]; then
  cmake -S . -B build/x86 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686.cmake -DCMAKE_BUILD_TYPE=Release \
        -DFS_BUILD_TESTS=OFF >/dev/null
  cmake --build build/x86 -j"$jobs"
fi
