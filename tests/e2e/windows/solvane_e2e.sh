#!/usr/bin/env bash
# The real solvane.exe end to end under Wine: started from a working folder whose settings
# name COM15, a pseudo-terminal mapped as that port, on a virtual display of its own; "Open"
# and "Update time" pressed with xdotool at their places in the client area, the recorded
# receiver log's sentences written into the port, the window's texts read from outside.
#   solvane_e2e.sh solvane.exe window-probe.exe nmea-folder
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

# The working folder and its settings: COM15 at 4800 baud.
mkdir -p "$work/folder"
printf '[Port]\r\nPort=COM15\r\n[Baud]\r\nBaud=4800\r\n[Data]\r\nData=8\r\n[Stop]\r\nStop=1\r\n[Parity]\r\nParity=None\r\n[SaveTime]\r\nSaveTime=N\r\n' \
  >"$work/folder/GPSdata.ini"

# COM15: a pseudo-terminal that socat feeds from a pipe the test keeps open.
start_port_and_display com15

# The main window's controls, by their ids (see MainWindow::ControlId).
probe_program="$probe"
start_program "$program" SolvaneForm1 "Quillo Solvane"
[ "$HEIGHT" -ge 227 ] || fail "window of ${WIDTH}x${HEIGHT}"
menu=$((HEIGHT - 227))  # the X window holds the menu bar and the client area

# The first activation has loaded the settings.
wait_for_text 105 "GPS time synchronisation on COM15,4800,8,1,None" 30

click $((15 + 75 / 2)) $((menu + 143 + 8 + 25 / 2))  # Open
wait_for_state 114 01 20 || fail "Open did not open the port: $(probe texts)"  # Button_Open disabled

# Sentences of a recorded receiver, each with CR LF. The GPS time shown is that of the last
# position fix among them, advanced by one second, with the user's separators (Wine's
# default user writes dates with "/"). Printable text only: each line shows in an edit
# control, and under Wine the control's text shaping reads out of bounds on some bytes (the
# line "A!\x88!\x88" ends the program there, random bytes within seconds). That is Wine's
# fault, not the program's; floods of every byte value run in the toolkit-free tests of the
# serial component, which show nothing in a control.
grep -a -v '^#' "$nmea/ac12.log" | head -40 | sed 's/\r$//; s/$/\r/' >"$work/sentences"
last="$(grep -a '^\$GPRMC,[0-9.]*,A,' "$work/sentences" | tail -1)"
IFS=, read -r _ hms _ _ _ _ _ _ _ dmy _ <<<"$last"
stamp="$(date -u -d "20${dmy:4:2}-${dmy:2:2}-${dmy:0:2} ${hms:0:2}:${hms:2:2}:${hms:4:2}" +%s)"
expected_gps="$(date -u -d "@$((stamp + 1))" '+%d/%m/%Y  %H:%M:%S UTC')"
cat "$work/sentences" >&"$feed"
wait_for_text 101 "$expected_gps" 30
last_line="$(tail -1 "$work/sentences" | tr -d '\r')"
wait_for_text 113 "$last_line" 10
for _ in $(seq 20); do [ -n "$(text_of 102)" ] && break; sleep 0.5; done
[ -n "$(text_of 102)" ] || fail "no computer time shown"

# "Update time": Wine refuses to set the clock.
click $((224 + 75 / 2)) $((menu + 112 + 25 / 2))
wait_for_text 102 "Update failed" 20

close_program "$program_pid"
echo "solvane.exe end to end: passed in $SECONDS s"
