#!/usr/bin/env bash
# Makes the shop's download, dist/FiscalServer-<version>-win32.zip, from the 32-bit release build:
# the server, its help file, README.txt and FiscalServer.example.ini (the two text files with CRLF
# line ends, for Notepad). No FiscalServer.ini: unzipped over an installed server, it would replace
# the shop's jobs and serial numbers, and on a first install it would start example jobs. The
# sender stand-in stays out: it is a test tool.
#   tools/package.sh [OUTDIR]   writes the archive into OUTDIR (default dist/) and prints its path
# FS_X86_BIN packs the programs of another folder than build/x86/bin, as they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/dist}
bin=${FS_X86_BIN:-$root/build/x86/bin}

# The version is set in res/version.h only.
number() { sed -n "s/^#define[[:space:]]\+FS_VERSION_$1[[:space:]]\+\([0-9]\+\)[[:space:]]*\$/\1/p" "$root/res/version.h"; }
major=$(number MAJOR) minor=$(number MINOR) patch=$(number PATCH)
if [ -z "$major" ] || [ -z "$minor" ] || [ -z "$patch" ]; then
  echo "package: no version numbers in res/version.h" >&2; exit 1
fi
version=$major.$minor.$patch

# What is packed is built from the sources as they are (a no-op when the build is current).
if [ -z "${FS_X86_BIN:-}" ]; then
  [ -f "$root/build/x86/CMakeCache.txt" ] || { echo "package: build/x86 is not set up (run tools/build.sh)" >&2; exit 1; }
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
  cmake --build "$root/build/x86" --target FiscalServer fs_help -j"${FS_JOBS:-2}" >/dev/null
fi
for f in FiscalServer.exe FiscalServer.chm; do
  [ -f "$bin/$f" ] || { echo "package: $bin/$f is missing (tools/build.sh builds it)" >&2; exit 1; }
done
command -v zip >/dev/null || { echo "package: zip is missing (tools/setup.sh installs it)" >&2; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$bin/FiscalServer.exe" "$bin/FiscalServer.chm" "$stage/"
for f in README.txt FiscalServer.example.ini; do
  sed -e "s/@VERSION@/$version/g" -e 's/\r$//' -e 's/$/\r/' "$root/tools/package/$f" >"$stage/$f"
done

mkdir -p "$out"
archive=$out/FiscalServer-$version-win32.zip
rm -f "$archive"
(cd "$stage" && zip -q -X -D "$stage/package.zip" FiscalServer.exe FiscalServer.chm README.txt FiscalServer.example.ini)
mv "$stage/package.zip" "$archive"
echo "$archive"
