#!/usr/bin/env bash
# The real solvane-nl.exe end to end under Wine: started from a working folder whose
# GPSclock.ini names COM12, with a comment, a section of another program and some of its own
# keys; a pseudo-terminal mapped as that port; on a virtual display of its own. The port opens
# by itself, the recorded receiver log's sentences are written into it, "Synchroniseer" is
# pressed with xdotool at its place in the client area, the window's texts are read from
# outside, and closing the window leaves the settings file as the program writes it on Linux.
#   solvane_nl_e2e.sh solvane-nl.exe window-probe.exe nmea-folder
# Runs inside scripts/wine-tests.sh (user namespace, prepared prefix), in a copy of the prefix
# with a Wine server of its own.
set -euo pipefail
program="$1" probe="$2" nmea="$3"
here="$(cd "$(dirname "$0")" && pwd)"
scripts="$here/../../../scripts"
source "$scripts/wine-common.sh"
source "$scripts/wine-session.sh"
require_user_namespace
[ -n "${WINEPREFIX:-}" ] && [ -f "$WINEPREFIX/.solvane-ready" ] || { echo "no prepared Wine prefix" >&2; exit 2; }

work="$(mktemp -d)"
cleanup() {
  end_private_wine
  end_started_processes
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/program.log" ] && tail -20 "$work/program.log" >&2; exit 1; }

# A Wine of its own, whose desktop is on this test's display (scripts/wine-session.sh says why).
start_private_wine "$work/prefix"

# The working folder and its settings: COM12 at 4800 baud, 8 data bits; the other keys are
# missing and keep the values the port is created with.
mkdir -p "$work/folder"
printf '; Instellingen van de GPS-klok\r\n[ComPort]\r\nPort=COM12\r\nBaudRate=4800\r\nDataBits=8\r\n[Venster]\r\nLinks=333\r\n' \
  >"$work/folder/GPSclock.ini"
# What closing the window leaves: the keys present rewritten in place, the missing ones after
# the section's last key, everything else byte for byte.
printf '; Instellingen van de GPS-klok\r\n[ComPort]\r\nPort=COM12\r\nBaudRate=4800\r\nDataBits=8\r\nStopBits=1\r\nParity=None\r\nFlowControl=None\r\n[Venster]\r\nLinks=333\r\n' \
  >"$work/expected.ini"

# COM12: a pseudo-terminal that socat feeds from a pipe the test keeps open.
start_port_and_display com12

# The main window's controls, by their ids (see MainWindow::ControlId).
probe_program="$probe"
start_program "$program" SolvaneNlForm1 "Solvane"
[ "$WIDTH" -ge 497 ] && [ "$HEIGHT" -ge 217 ] || fail "client area of ${WIDTH}x${HEIGHT}"

# The first activation has loaded the settings and opened COM12: the hidden Button_Open
# says "Close".
wait_for_text 104 "Close" 30
# The hidden button cannot be clicked: a click at its place leaves the port open.
click $((75 / 2)) $((56 + 25 / 2))
sleep 1
wait_for_text 104 "Close" 5

# Sentences of a recorded receiver, each with CR LF. A "$GPRMC" sentence is handed over once
# the next sentence beginning with "$G" has arrived, and a "$GPRMC" that closes a packet opens
# none: the GPS time shown is that of the last sentence handed over.
grep -a -v '^#' "$nmea/ac12.log" | head -40 | sed 's/\r$//; s/$/\r/' >"$work/sentences"
last="$(tr -d '\r' <"$work/sentences" | awk '
  open && substr($0, 1, 2) == "$G" { handed = packet; open = 0; next }
  !open && substr($0, 1, 6) == "$GPRMC" { packet = $0; open = 1 }
  END { print handed }')"
[ -n "$last" ] || fail "no packet among the sentences"
IFS=, read -r _ hms _ _ _ _ _ _ _ dmy _ <<<"$last"
expected_gps="${dmy:0:2}/${dmy:2:2}/20${dmy:4:2}  ${hms:0:2}:${hms:2:2}:${hms:4:2} UTC"
cat "$work/sentences" >&"$feed"
wait_for_text 114 "$expected_gps" 30
# The computer's time, in the mode chosen at start ("Local").
computer="" local_time='^[0-9]{2}/[0-9]{2}/[0-9]{4}  [0-9]{2}:[0-9]{2}:[0-9]{2} Local$'
for _ in $(seq 20); do
  computer="$(text_of 106)"
  [[ "$computer" =~ $local_time ]] && break
  sleep 0.5
done
[[ "$computer" =~ $local_time ]] || fail "computer time shows \"$computer\""

# "Synchroniseer": Wine refuses to set the clock.
click $((205 + 100 / 2)) $((120 + 25 / 2))
wait_for_text 106 "Update failed" 20
wait_for_text 111 "Nog niet gesynchroniseerd" 5

close_program "$program_pid"
cmp "$work/expected.ini" "$work/folder/GPSclock.ini" \
  || fail "GPSclock.ini after close: $(od -c "$work/folder/GPSclock.ini")"
echo "solvane-nl.exe end to end: passed in $SECONDS s"
