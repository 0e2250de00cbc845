#!/usr/bin/env bash
# Sets up the machine, builds both targets and runs the whole test suite under Wine.
set -euo pipefail
cd "$(dirname "$0")"
OLDPWD_ROOT=$PWD
tools/setup.sh
tools/build.sh
session=$PWD/build/x64/wine
tools/wine-session.sh start "$session"
trap '"$OLDPWD_ROOT/tools/wine-session.sh" stop "$session"' EXIT
cd build/x64
ctest --output-on-failure "$@"
