#!/usr/bin/env bash
# Takes the README's pictures of the Dutch edition on Windows from the running program under
# Wine: the main window with data flowing, and the Config dialog. The program is the
# cross-built one of build/windows; it runs on a virtual display (Xvfb) with a small window
# manager for the frames, in a user namespace of its own (where neither Wine nor the kernel
# lets it set this computer's clock), in a Wine prefix of its own, in a temporary working
# folder whose settings name COM12, a pseudo-terminal fed with sentences of the current time.
#   scripts/screenshots-windows-nl.sh [folder]    (default: docs/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/screenshots}")
build="$root/build/windows"

if [ "${SOLVANE_IN_WINE_NAMESPACE:-}" != 1 ]; then
  source "$root/scripts/packages.sh"
  ensure_packages "${SOLVANE_WINDOWS_PACKAGES[@]}" "${SOLVANE_TEST_PACKAGES[@]}" "${SOLVANE_SCREENSHOT_PACKAGES[@]}"
  # The Windows build, configured as ./test --windows does.
  cmake -S "$root" -B "$build" -G Ninja --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$build" --target solvane-nl >/dev/null
  mkdir -p "$out"
  export SOLVANE_IN_WINE_NAMESPACE=1
  exec unshare --user --map-root-user --mount "$0" "$out"
fi

source "$root/scripts/wine-common.sh"
source "$root/scripts/wine-session.sh"
require_user_namespace
# The serial devices of this machine are out of reach of anything started here.
for device in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
  [ -e "$device" ] && mount --bind /dev/null "$device"
done

work=$(mktemp -d)
cleanup() {
  end_started_processes
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export WINEPREFIX="$build/screenshot-nl-prefix"
if [ ! -f "$WINEPREFIX/.solvane-ready" ]; then
  rm -rf "$WINEPREFIX"
  "$WINE" wineboot --init >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
  touch "$WINEPREFIX/.solvane-ready"
fi

if ! start_display 1024x640x24 "$work/xvfb.log"; then
  cat "$work/xvfb.log" >&2; echo "screenshots: Xvfb did not start" >&2; exit 1
fi
xsetroot -solid '#3a6ea5' 2>/dev/null || true
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1
export TZ=Europe/Amsterdam

# COM12: a pseudo-terminal that socat feeds from a pipe, and a receiver that writes a fix of
# the current time into it twice a second.
start_fed_port "$work/feed12" "$work/com12" "$work/socat.log" || true
# Wine lists the ports under HKLM\Software\Wine\Ports in the system's port list when its
# server starts, and links the machine's own serial devices anew then too: the list is written
# first, then one server is started for the whole run, and the default links go before any
# program could open a port.
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\n"COM12"="%s"\n' "$work/com12" >"$work/ports.reg"
"$WINE" regedit /S "Z:${work//\//\\}\\ports.reg" >/dev/null 2>&1
/usr/lib/wine/wineserver -w
/usr/lib/wine/wineserver -p >/dev/null 2>&1
"$WINE" cmd /c exit >/dev/null 2>&1
remove_default_com_links
ln -sfn "$work/com12" "$WINEPREFIX/dosdevices/com12"
checksum() {
  local text="$1" sum=0 i
  for ((i = 0; i < ${#text}; i++)); do sum=$((sum ^ $(printf '%d' "'${text:i:1}"))); done
  printf '%02X' "$sum"
}
(
  exec {dutch}>"$work/feed12"
  while :; do
    rmc="GPRMC,$(date -u +%H%M%S).00,A,5213.0250,N,00527.1040,E,000.0,000.0,$(date -u +%d%m%y),001.1,W"
    gga="GPGGA,$(date -u +%H%M%S).00,5213.0250,N,00527.1040,E,1,08,0.9,1.2,M,46.9,M,,"
    sentences="\$$rmc*$(checksum "$rmc")"$'\r\n'"\$$gga*$(checksum "$gga")"$'\r\n'
    printf '%s' "$sentences" >&"$dutch"
    sleep 0.5
  done
) &
pids+=($!)

# Starts a program in a working folder of its own and waits for its window; prints its id.
start() {  # program folder title
  (cd "$2" && exec "$WINE" "$1") >"$work/$(basename "$1").log" 2>&1 &
  pids+=($!)
  timeout 60 xdotool search --sync --onlyvisible --name "$3" | head -n 1
}
shoot() {  # window file
  sleep 0.3
  import -window "$1" -frame "$out/$2"
  echo "wrote $out/$2"
}

# The Dutch edition: the port opens by itself.
mkdir -p "$work/solvane-nl"
printf '[ComPort]\r\nPort=COM12\r\nBaudRate=4800\r\nStopBits=1\r\nDataBits=8\r\nParity=None\r\nFlowControl=None\r\n' \
  >"$work/solvane-nl/GPSclock.ini"
window=$(start "$build/solvane-nl.exe" "$work/solvane-nl" '^Solvane$')
sleep 4
shoot "$window" windows-solvane-nl-window.png
xdotool mousemove --window "$window" $((424 + 75 / 2)) $((15 + 25 / 2)) click 1  # Config
if dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Config$' | head -n 1) && [ -n "$dialog" ]; then
  sleep 1
  shoot "$dialog" windows-solvane-nl-config.png
  xdotool key --window "$dialog" Escape
else
  echo "the Config dialog did not open: no picture of it" >&2
fi
