#!/usr/bin/env bash
# Test setup for package_tests: builds the shop's archive with tools/package.sh into WORKDIR/dist
# and unzips it into WORKDIR/unpacked, as a shop would.
#   unpack-package.sh SOURCE_DIR WORKDIR
set -euo pipefail
src=$1 work=$2
rm -rf "$work"
mkdir -p "$work/unpacked"
"$src/tools/package.sh" "$work/dist"
archives=("$work"/dist/*.zip)
[ ${#archives[@]} -eq 1 ] || { echo "unpack-package: expected one archive, got ${archives[*]}" >&2; exit 1; }
unzip -q "${archives[0]}" -d "$work/unpacked"
