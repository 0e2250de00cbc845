#!/usr/bin/env bash
# Installs what building, testing and the demo need on a Debian 12 machine. Idempotent: it
# installs only the packages that are missing, and runs apt-get update once before that.
set -euo pipefail
packages=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64 mingw-w64-tools
          wine wine64 fonts-wine xvfb imagemagick googletest cmake make fp-utils ccache)
# fonts-wine holds Wine's Marlett, which draws the caption buttons; without it they read "0 1 r".
packages+=(zip unzip)  # the shop's download (tools/package.sh) and its test
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd=sudo
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
