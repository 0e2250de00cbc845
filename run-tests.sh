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
# Under Wine a test program, or a sender it starts, now and then fails to start at all (seen on a
# loaded two-core machine: a program that ended in 0.07 s without printing a line, a CreateProcess
# that failed in the middle of a pass). Not yet explained: until it is, a failed test runs once
# more, and a test that fails twice fails the run.
ctest --output-on-failure --repeat until-pass:2 "$@"
