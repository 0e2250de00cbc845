#!/usr/bin/env bash
# wine-run ends when its program ends, and passes on what the program wrote and its exit code, also
# when a process the program started lives on holding the program's output: ctest reads a test's
# output until no process holds it, and would wait on a test that has ended.
#   ends_with_its_program.sh <wine-run>
set -u
wine_run=$1
start=$SECONDS
# The child pings for two minutes; the parent says so and ends with 3.
out=$("$wine_run" cmd /c "start /b ping -n 120 127.0.0.1 >nul & echo parent done & exit 3" | cat; echo "rc ${PIPESTATUS[0]}")
took=$(( SECONDS - start ))
echo "$out"
fail=0
if [ "$took" -ge 60 ]; then echo "wine-run took $took s: it waited for the program's child" >&2; fail=1; fi
case $out in *"parent done"*) ;; *) echo "the program's output is missing" >&2; fail=1 ;; esac
case $out in *"rc 3") ;; *) echo "the exit code 3 was not passed on" >&2; fail=1 ;; esac
exit "$fail"
