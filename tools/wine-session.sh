#!/usr/bin/env bash
# One Wine session for a build: a throw-away prefix with known serial ports, a persistent
# wineserver (so each test process starts in milliseconds) and an Xvfb display for windows.
#   wine-session.sh start DIR   new prefix under DIR, server and display started, env in DIR/session.env
#   wine-session.sh ensure DIR  reuse a live session of DIR, or start one
#   wine-session.sh stop DIR    end the server and the display of DIR
# FS_PORTS_REG names another .reg file of serial ports than tools/test-ports.reg.
# FS_PREFIX_TEMPLATE names a folder that keeps one prefix, made once and again when Wine or its
# settings change; each session started with it begins from a copy.
# FS_SESSION_DESKTOP names the program that keeps the desktop up (default: DIR/../bin/session_desktop.exe).
# Sourcing it with "ensure" exports WINEPREFIX, DISPLAY and the quiet Wine settings.
set -u

fs_wine64=/usr/lib/wine/wine64
fs_wineserver=/usr/lib/wine/wineserver64
fs_tools_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fs_session_alive() {
  local dir=$1
  [ -f "$dir/session.env" ] || return 1
  # shellcheck disable=SC1091
  . "$dir/session.env"
  kill -0 "$FS_XVFB_PID" 2>/dev/null || return 1
  WINEPREFIX="$WINEPREFIX" "$fs_wineserver" -k0 >/dev/null 2>&1 # signal 0: is it there?
}

fs_free_display() {
  local n
  for n in $(seq 91 180); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then echo "$n"; return 0; fi
  done
  return 1
}

fs_session_stop() {
  local dir=$1
  [ -f "$dir/session.env" ] || return 0
  # shellcheck disable=SC1091
  . "$dir/session.env"
  WINEPREFIX="$WINEPREFIX" "$fs_wineserver" -k >/dev/null 2>&1 || true
  kill "$FS_XVFB_PID" 2>/dev/null || true
  rm -f "$dir/session.env"
}

# A new prefix: Wine's own set-up, its Marlett font, the serial ports and the desktop settings.
fs_prefix_make() {
  local prefix=$1 log=$2
  WINEPREFIX="$prefix" "$fs_wine64" wineboot -i >"$log" 2>&1 9>&-
  # Wine's Marlett (package fonts-wine) draws the caption buttons; wineboot leaves it out of the
  # prefix when Wine's 32-bit half cannot run here, and then the buttons read "0 1 r".
  if [ -f /usr/share/wine/fonts/marlett.ttf ]; then
    cp /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
  # The ports the tests rely on: Wine lists COMn to QueryDosDeviceA when it has a value here.
  WINEPREFIX="$prefix" "$fs_wine64" regedit "${FS_PORTS_REG:-$fs_tools_dir/test-ports.reg}" >>"$log" 2>&1 9>&-
  WINEPREFIX="$prefix" "$fs_wine64" regedit "$fs_tools_dir/wine-desktop.reg" >>"$log" 2>&1 9>&-
  # Wine writes the registry to the prefix when its server ends.
  WINEPREFIX="$prefix" "$fs_wineserver" -k >/dev/null 2>&1 || true
  WINEPREFIX="$prefix" "$fs_wineserver" -w >/dev/null 2>&1 || true
}

# Sessions started together (the test lanes) copy one prefix made once, FS_PREFIX_TEMPLATE:
# setting up a prefix was most of a session's start (four side by side took 20 to 30 s). The
# template is made again when Wine or the settings put into it change; every session still starts
# from a clean copy of it.
fs_prefix_copy() {
  local template=$1 prefix=$2 stamp
  stamp=$( { "$fs_wine64" --version; cat "${FS_PORTS_REG:-$fs_tools_dir/test-ports.reg}" \
             "$fs_tools_dir/wine-desktop.reg"; ls /usr/share/wine/fonts/marlett.ttf; } 2>&1 | sha1sum)
  mkdir -p "$template"
  (
    flock 8
    if [ "$(cat "$template/ready" 2>/dev/null)" != "$stamp" ]; then
      rm -rf "$template/prefix" "$template/ready"
      fs_prefix_make "$template/prefix" "$template/wineboot.log"
      [ -f "$template/prefix/system.reg" ] || { echo "wine-session: no prefix made in $template" >&2; exit 1; }
      echo "$stamp" >"$template/ready"
    fi
  ) 8>"$template/lock" || return 1
  cp -a "$template/prefix" "$prefix"
}

fs_session_start() {
  local dir=$1
  mkdir -p "$dir"
  fs_session_stop "$dir"
  local prefix="$dir/prefix"
  rm -rf "$prefix"
  export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ -n "${FS_PREFIX_TEMPLATE:-}" ]; then
    fs_prefix_copy "$FS_PREFIX_TEMPLATE" "$prefix" || return 1
  else
    fs_prefix_make "$prefix" "$dir/wineboot.log" || return 1
  fi
  # The daemon must not keep the session lock, nor the output of a test that started the session
  # (ctest waits for its end of file).
  "$fs_wineserver" -p </dev/null >/dev/null 2>&1 9>&-
  # Sessions started side by side (ctest's lanes, other work trees) may pick the same free
  # number: the one whose Xvfb lost the race tries the next.
  local display xvfb_pid tries
  for tries in 1 2 3 4 5; do
    display=$(fs_free_display) || { echo "wine-session: no free X display" >&2; return 1; }
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 9>&- &
    xvfb_pid=$!
    # Ours when its lock file names our Xvfb (it is written before the socket).
    for _ in $(seq 1 50); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      [ -e "/tmp/.X11-unix/X$display" ] && [ "$(tr -d ' ' <"/tmp/.X$display-lock" 2>/dev/null)" = "$xvfb_pid" ] && break
      sleep 0.1
    done
    kill -0 "$xvfb_pid" 2>/dev/null && [ "$(tr -d ' ' <"/tmp/.X$display-lock" 2>/dev/null)" = "$xvfb_pid" ] && break
    kill "$xvfb_pid" 2>/dev/null
    echo "wine-session: display :$display was taken, try $tries" >&2
    [ "$tries" = 5 ] && return 1
  done
  # Start Wine's own services now, detached from every pipe: started by the first test they
  # would inherit its output and keep ctest waiting for an end of file that never comes. The
  # display must be there first: the desktop process starts here, and one started without a
  # display leaves every window of the session without a driver.
  DISPLAY=":$display" "$fs_wine64" cmd /c exit </dev/null >/dev/null 2>&1 9>&-
  # Wine tears the desktop down a moment after its last program ends and the next program
  # waits about a second for a new one: a program that stays connected keeps it up. Ended by
  # the wineserver's stop; without it every test program start pays that second.
  local keeper=${FS_SESSION_DESKTOP:-$dir/../bin/session_desktop.exe}
  if [ -f "$keeper" ]; then
    DISPLAY=":$display" setsid "$fs_wine64" "$keeper" </dev/null >/dev/null 2>&1 9>&- &
  fi
  cat >"$dir/session.env" <<ENV
export WINEPREFIX='$prefix'
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='
export DISPLAY=':$display'
FS_XVFB_PID=$xvfb_pid
ENV
}

fs_session_main() {
  local cmd=${1:-} dir=${2:-}
  [ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: wine-session.sh start|ensure|stop DIR" >&2; return 2; }
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)   # Wine wants an absolute prefix
  case "$cmd" in
    start)  ( flock 9; fs_session_start "$dir" ) 9>"$dir/lock" || return 1 ;;
    ensure) ( flock 9; fs_session_alive "$dir" || fs_session_start "$dir" ) 9>"$dir/lock" || return 1 ;;
    stop)   ( flock 9; fs_session_stop "$dir" ) 9>"$dir/lock"; return 0 ;;
    *) echo "usage: wine-session.sh start|ensure|stop DIR" >&2; return 2 ;;
  esac
  # shellcheck disable=SC1091
  . "$dir/session.env"
}

fs_session_main "$@"
