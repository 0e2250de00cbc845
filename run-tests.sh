#!/usr/bin/env bash
# Sets up the machine, builds both targets and runs the whole test suite under Wine.
# The test programs run in lanes side by side, each lane in a Wine session of its own (the lanes
# are set in tests/CMakeLists.txt); FS_TEST_JOBS sets how many tests run at once (default: one
# per lane). A test runs once: one that fails, fails the run.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
# Where the time goes, said at the end (the README's timings come from these lines).
phases=()
phase() { phases+=("$1 $(( SECONDS - phase_start )) s"); phase_start=$SECONDS; }
report() { local IFS=';'; echo "run-tests: ${phases[*]}; all $SECONDS s"; }
phase_start=$SECONDS
tools/setup.sh
phase set-up
tools/build.sh
phase build
mapfile -t lanes <"$root/build/x64/wine-lanes"
finish() {
  for lane in "${lanes[@]}"; do "$root/tools/wine-session.sh" stop "$root/build/x64/$lane"; done
  phase tests
  report
}
trap finish EXIT
# The lanes' sessions each copy one prefix made beforehand (tools/wine-session.sh).
export FS_PREFIX_TEMPLATE=$root/build/x64/wine-template
starts=()
for lane in "${lanes[@]}"; do
  tools/wine-session.sh start "$root/build/x64/$lane" &
  starts+=($!)
done
for pid in "${starts[@]}"; do
  wait "$pid" || { echo "run-tests: a Wine session did not start" >&2; exit 1; }
done
phase sessions
cd build/x64
ctest --output-on-failure -j"${FS_TEST_JOBS:-${#lanes[@]}}" "$@"
