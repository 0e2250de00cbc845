#!/usr/bin/env bash
# Sets up, builds, and runs the server under Wine on a demo configuration: two tills on COM3 and
# COM8, the sender stand-in as vintrawin.exe, a handful of receipts (one the printer rejects).
# Shows the window on $DISPLAY, or under Xvfb with screenshots of the Log page (demo/screenshot.png)
# and of the Setup page with each till's Status (demo/screenshot-setup.png).
# FS_DEMO_BUILD=<build dir> runs an existing x86_64 build instead of setting up and building.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
if [ -n "${FS_DEMO_BUILD:-}" ]; then
  bin=$(cd "$FS_DEMO_BUILD" && pwd)/bin
else
  tools/setup.sh
  FS_SKIP_X86=1 tools/build.sh
  bin=$root/build/x64/bin
fi

demo=$root/demo
rm -rf "$demo"
mkdir -p "$demo/app" "$demo/till1" "$demo/till2"
cp "$bin/FiscalServer.exe" "$bin/vintrawin.exe" "$bin/FiscalServer.chm" "$demo/app/"
win() { echo "Z:${1//\//\\}"; }   # Unix path -> the same path as Wine's Windows programs see it

cat >"$demo/app/FiscalServer.ini" <<INI
[COM3]
path=$(win "$demo/till1")
serial=ZK100234
[COM8]
path=$(win "$demo/till2")\\*.txt
serial=ZK100871
[setup]
ballon=1
[log]
use=1
logfile=$(win "$demo/server.log")
INI
printf '[main]\r\noem=1\r\n' >"$demo/app/vintrawin.ini"

# A Wine session of its own: prefix with the demo's serial ports, wineserver, and Xvfb.
session=$demo/wine
tools/wine-session.sh start "$session"
trap 'tools/wine-session.sh stop "$session"' EXIT
# shellcheck disable=SC1091
. "$session/session.env"
own_display=${FS_DEMO_DISPLAY:-}
[ -n "$own_display" ] && export DISPLAY="$own_display"
wine=/usr/lib/wine/wine64
# One Wine desktop with a taskbar, so the window has its caption and the tray icon its balloons.
desktop_size=800x480
"$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Shop /f >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Shop /d "$desktop_size" /f >/dev/null 2>&1

echo "demo: starting the server with -start (scanning COM3 -> demo/till1, COM8 -> demo/till2/*.txt)"
( cd "$demo/app" && "$wine" FiscalServer.exe -start >"$demo/server.out" 2>&1 ) &
"$wine" "$bin/server_remote.exe" wait 30 || { echo "demo: the server window did not appear" >&2; exit 1; }

receipt() { printf '%s\r\nSALE 1 x COFFEE 2.50\r\nTOTAL 2.50\r\n' "$2" >"$1"; }
receipt "$demo/till1/receipt-0001.txt" "#exit 0"
receipt "$demo/till1/receipt-0002.txt" "#sleep 1500"
receipt "$demo/till2/order-17.txt" "#exit 0"
sleep 1
receipt "$demo/till1/receipt-0003.txt" "#exit 42"   # the printer says NACK: goes to error, balloon
receipt "$demo/till2/order-18.txt" "#exit 23"       # communication timeout
receipt "$demo/till2/notes.doc" "#exit 0"           # not *.txt: stays where it is
sleep 1
receipt "$demo/till1/receipt-0001.txt" "#exit 0"    # the shop software reuses a name
sleep 1
receipt "$demo/till1/receipt-0004.txt" "#exit 0"    # COM3 prints again: only COM8 is in trouble

# Wait until every receipt has been filed (notes.doc is not for the printer and stays).
for _ in $(seq 1 60); do
  left=$(find "$demo/till1" "$demo/till2" -maxdepth 1 -type f -name '*.txt' | wc -l)
  [ "$left" -eq 0 ] && break
  sleep 0.5
done
sleep 3   # the last balloon is up by then, and stays for 12 seconds
/usr/bin/import -display "$DISPLAY" -window root -crop "$desktop_size+0+0" +repage "$demo/screenshot.png" 2>/dev/null || true
# The Setup page: the Status column follows within a second.
"$wine" "$bin/server_remote.exe" page 0 || echo "demo: the Setup page could not be shown"
sleep 1.5
/usr/bin/import -display "$DISPLAY" -window root -crop "$desktop_size+0+0" +repage "$demo/screenshot-setup.png" 2>/dev/null || true

echo
echo "== The log view"
"$wine" "$bin/server_remote.exe" log | tr -d '\r'
"$wine" "$bin/server_remote.exe" close 20 || echo "demo: the server did not close by itself"

echo
echo "== The log file demo/server.log (its last lines; each Start adds to it)"
tail -n 20 "$demo/server.log" 2>/dev/null | tr -d '\r' || echo "(no log file)"

echo
echo "== Where the receipts ended"
for d in till1 till2; do
  for sub in "" done error; do
    printf '%-14s %s\n' "$d/$sub" "$(ls "$demo/$d/$sub" 2>/dev/null | grep -v -x -e done -e error | tr '\n' ' ')"
  done
done
echo
echo "== What the printers were sent (the sender stand-in's journal)"
tr -d '\r' <"$demo/app/vintrawin.journal" 2>/dev/null | sed 's/ started=.*//' || echo "(nothing sent)"
echo
echo "Screenshots: demo/screenshot.png (Log page), demo/screenshot-setup.png (Setup page)"
