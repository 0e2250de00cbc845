#!/usr/bin/env bash
# Draws the program's icons into DIR as .ico files (16x16, and 32x32 for the big icon).
# Shapes are given on a 16-pixel grid and scaled, so both sizes stay crisp.
set -euo pipefail
out=${1:?usage: make-icons.sh DIR}
mkdir -p "$out"
magick=/usr/bin/convert   # the real ImageMagick, not a stand-in earlier on PATH

# draw SIZE FILE MVG...: one transparent square picture from 16-grid drawing primitives.
draw() {
  local size=$1 file=$2; shift 2
  local scale; scale=$(( size / 16 ))
  "$magick" -size "${size}x${size}" xc:none -strokewidth 0 \
    -draw "scale $scale,$scale $*" -depth 8 "PNG32:$file"
}

# A printer: dark body, paper slot, a receipt coming out of the top.
printer='fill #f4f4f4 stroke #707070 rectangle 4,1 11,7 stroke none fill #9a9a9a rectangle 5,3 10,3 rectangle 5,5 9,5
         fill #24508c rectangle 1,7 14,13 fill #3a70b8 rectangle 2,8 13,9 fill #101010 rectangle 4,11 11,11'
rest_light='fill #30c030 rectangle 12,11 13,12'
busy_light='fill #ff9a00 rectangle 12,11 13,12 fill #ffd040 rectangle 2,11 3,12'
# Stopped: the same printer without its receipt, greyed, with a red light: nothing is printed.
stopped='fill #5a5a5a rectangle 1,7 14,13 fill #7a7a7a rectangle 2,8 13,9 fill #101010 rectangle 4,11 11,11
         fill #e02020 stroke #800000 rectangle 11,2 14,5 stroke none fill #e02020 rectangle 12,11 13,12'
# A problem nobody has looked at yet: the scanning printer with a red badge and a white "!".
problem_badge='fill #e02020 stroke #800000 circle 12,3 12,0 stroke none fill #ffffff rectangle 12,1 12,3 rectangle 12,5 12,5'
# The log: a sheet with lines in the log's colours.
log='fill #ffffff stroke #606060 rectangle 2,1 13,14 stroke none fill #800000 rectangle 4,3 11,3
     fill #000000 rectangle 4,5 10,5 fill #00c000 rectangle 4,7 11,7 fill #ff0000 rectangle 4,9 9,9 fill #000080 rectangle 4,11 11,11'
# Setup: a folder with a plug, the job table's folder-to-port idea.
setup='fill #e8b830 stroke #8a6a10 rectangle 1,4 12,13 stroke none fill #f6d060 rectangle 1,3 6,4 rectangle 2,6 11,12
       fill #24508c rectangle 10,8 15,12 fill #d0d0d0 rectangle 13,9 15,9 rectangle 13,11 15,11'

tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
draw 16 "$tmp/app16.png" "$printer $rest_light"
draw 32 "$tmp/app32.png" "$printer $rest_light"
draw 16 "$tmp/busy16.png" "$printer $busy_light"
draw 16 "$tmp/stopped16.png" "$stopped"
draw 16 "$tmp/problem16.png" "$printer $rest_light $problem_badge"
draw 16 "$tmp/log16.png" "$log"
draw 16 "$tmp/setup16.png" "$setup"

"$magick" "$tmp/app16.png" "$tmp/app32.png" "$out/icon128.ico"
"$magick" "$tmp/log16.png" "$out/icon132.ico"
"$magick" "$tmp/setup16.png" "$out/icon133.ico"
"$magick" "$tmp/app16.png" "$out/icon135.ico"
"$magick" "$tmp/app16.png" -colors 16 "$out/icon136.ico"
"$magick" "$tmp/busy16.png" "$out/icon138.ico"
"$magick" "$tmp/busy16.png" -colors 16 "$out/icon139.ico"
"$magick" "$tmp/stopped16.png" "$out/icon140.ico"
"$magick" "$tmp/stopped16.png" -colors 16 "$out/icon141.ico"
"$magick" "$tmp/problem16.png" "$out/icon142.ico"
"$magick" "$tmp/problem16.png" -colors 16 "$out/icon143.ico"
