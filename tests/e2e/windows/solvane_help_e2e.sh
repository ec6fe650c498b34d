#!/usr/bin/env bash
# Help in a process of its own, with the real solvane.exe under Wine: started from a working
# folder that holds a damaged Solvane.chm, with a pseudo-terminal as COM13, on a virtual
# display of its own. Help (the menu bar's command, chosen with the keyboard) starts the
# system's viewer, C:\windows\hh.exe, as a new process on the working folder's help file,
# while the program handles sentences on. Wine's viewer crashes on the file (a division by
# zero), and Wine's debugger holds it with a crash window; the test ends both (and ends the
# viewer itself should a Wine survive the file). Then the program still shows each new
# sentence and asks for the clock to be set.
#   solvane_help_e2e.sh solvane.exe window-probe.exe crafted-help-file.exe nmea-folder
# Runs inside scripts/wine-tests.sh (user namespace, prepared prefix), in a copy of the prefix
# with a Wine server of its own (below).
set -euo pipefail
program="$1" probe="$2" crafter="$3" nmea="$4"
here="$(cd "$(dirname "$0")" && pwd)"
scripts="$here/../../../scripts"
source "$scripts/wine-common.sh"
source "$scripts/wine-session.sh"
require_user_namespace
[ -n "${WINEPREFIX:-}" ] && [ -f "$WINEPREFIX/.solvane-ready" ] || { echo "no prepared Wine prefix" >&2; exit 2; }

work="$(mktemp -d)"
# The viewer, and Wine's debugger when the viewer crashed: started by this test through the
# program, ended by it.
helpers=()
cleanup() {
  [ ${#helpers[@]} = 0 ] || end_processes "${helpers[@]}"
  end_private_wine
  end_started_processes
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/program.log" ] && tail -20 "$work/program.log" >&2; exit 1; }

# The arguments of a process, one a line. Wine writes a program's Windows command line into
# its argument vector, padded with spaces to the vector's length.
arguments_of() { { tr '\0' '\n' <"/proc/$1/cmdline"; } 2>/dev/null | sed 's/ *$//' | grep -v '^$' || true; }
# The process ids of this test's Wine prefix whose first argument matches the pattern (in
# lower case); `word` picks the few processes worth a closer look in one pass.
processes_of_prefix() {  # word pattern
  local file process first
  for file in $(grep -a -l -i -F -- "$1" /proc/[0-9]*/cmdline 2>/dev/null); do
    process="${file#/proc/}" && process="${process%/cmdline}"
    first="$(arguments_of "$process" | head -1)"
    # shellcheck disable=SC2254
    case "${first,,}" in $2) ;; *) continue ;; esac
    { tr '\0' '\n' <"/proc/$process/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    echo "$process"
  done
}
# The system's help viewer (its first argument is its Windows path), and Wine's debugger,
# which a crashing program of the prefix starts.
viewers() { processes_of_prefix hh.exe '*\\hh.exe'; }
debuggers() { processes_of_prefix winedbg '*winedbg*'; }
# Ends processes that this test started through the program, by their ids, and waits until
# they are gone.
end_processes() {
  local process
  for process in "$@"; do kill -KILL "$process" 2>/dev/null || true; done
  for process in "$@"; do
    for _ in $(seq 20); do kill -0 "$process" 2>/dev/null || break; sleep 0.5; done
  done
}

# A Wine of its own (scripts/wine-session.sh says why): the program asks Wine's desktop
# process to start the viewer, and that desktop must be the one on this test's display.
start_private_wine "$work/prefix"

# The working folder: settings naming COM13 at 4800 baud, and the damaged help file.
mkdir -p "$work/folder"
printf '[Port]\r\nPort=COM13\r\n[Baud]\r\nBaud=4800\r\n[Data]\r\nData=8\r\n[Stop]\r\nStop=1\r\n[Parity]\r\nParity=None\r\n[SaveTime]\r\nSaveTime=N\r\n' \
  >"$work/folder/GPSdata.ini"
(cd "$work/folder" && "$scripts/wine-run.sh" "$crafter") || fail "the damaged help file was not written"
[ -s "$work/folder/Solvane.chm" ] || fail "no damaged help file"
help_file="Z:$(echo "$work/folder/Solvane.chm" | tr / '\\')"

start_port_and_display com13

[ -z "$(viewers)$(debuggers)" ] || fail "a help viewer or debugger runs already: $(viewers) $(debuggers)"
# The main window's controls, by their ids (see MainWindow::ControlId).
probe_program="$probe"
start_program "$program" SolvaneForm1 "Quillo Solvane"
menu=$((HEIGHT - 227))  # the X window holds the menu bar and the client area
wait_for_text 105 "GPS time synchronisation on COM13,4800,8,1,None" 30

click $((15 + 75 / 2)) $((menu + 143 + 8 + 25 / 2))  # Open
wait_for_state 114 01 20 || fail "Open did not open the port: $(probe texts)"

# Sentences of a recorded receiver, each with CR LF: the position fixes, sent in three turns.
grep -a -v '^#' "$nmea/ac12.log" | grep -a '^\$GPRMC,[0-9.]*,A,' | head -30 | sed 's/\r$//; s/$/\r/' \
  >"$work/fixes"
[ "$(wc -l <"$work/fixes")" -ge 3 ] || fail "the receiver log has too few position fixes"
# What the GPS box shows for a fix: its time advanced by one second, with the user's
# separators (Wine's default user writes dates with "/").
shown_for() {
  local hms dmy stamp
  IFS=, read -r _ hms _ _ _ _ _ _ _ dmy _ <<<"$(tr -d '\r' <<<"$1")"
  stamp="$(date -u -d "20${dmy:4:2}-${dmy:2:2}-${dmy:0:2} ${hms:0:2}:${hms:2:2}:${hms:4:2}" +%s)"
  date -u -d "@$((stamp + 1))" '+%d/%m/%Y  %H:%M:%S UTC'
}
send_fix() {  # line number in $work/fixes
  local line
  line="$(sed -n "$1p" "$work/fixes")"
  printf '%s\n' "$line" >&"$feed"
  wait_for_text 101 "$(shown_for "$line")" 20
}
send_fix 1

# Help: the menu bar's command, reached with F10 (the first command) and Right.
xdotool mousemove --window "$window" 2 $((menu + 2)) click 1  # the window takes the keyboard
xdotool key F10 Right Return
for _ in $(seq 60); do [ -n "$(viewers)" ] && break; sleep 0.5; done
started="$(viewers)"
[ -n "$started" ] || fail "Help started no hh.exe"
[ "$(wc -w <<<"$started")" = 1 ] || fail "Help started more than one viewer: $started"
viewer="$started"
helpers+=("$viewer")
[ "$viewer" != "$program_pid" ] || fail "the viewer runs in the program's process"
mapfile -t viewer_arguments < <(arguments_of "$viewer")
[ "${viewer_arguments[0],,}" = 'c:\windows\hh.exe' ] || fail "the viewer is ${viewer_arguments[0]}"
[ "${viewer_arguments[1]:-}" = "$help_file" ] \
  || fail "the viewer was given \"${viewer_arguments[*]:1}\", not $help_file"
[ "${#viewer_arguments[@]}" = 2 ] || fail "the viewer was given more than the help file: ${viewer_arguments[*]}"
echo "Help started hh.exe as process $viewer on $help_file"

# The program carries on beside the viewer.
send_fix 2

# The viewer dies on the file, or is ended here; so is Wine's debugger when it caught the
# viewer's crash.
for _ in $(seq 20); do
  { kill -0 "$viewer" 2>/dev/null && [ -z "$(debuggers)" ]; } || break
  sleep 0.5
done
mapfile -t caught < <(debuggers)
if [ ${#caught[@]} -gt 0 ]; then
  echo "hh.exe crashed on the damaged help file; Wine's debugger caught it"
  helpers+=("${caught[@]}")
elif kill -0 "$viewer" 2>/dev/null; then
  echo "hh.exe survived the damaged help file; the test ends it"
else
  echo "hh.exe ended on the damaged help file"
fi
end_processes "${helpers[@]}"
for process in "${helpers[@]}"; do kill -0 "$process" 2>/dev/null && fail "process $process did not end"; done
helpers=()
kill -0 "$program_pid" 2>/dev/null || fail "the program ended with its viewer"

# The program still handles sentences and asks for the clock ("Update time"; Wine refuses).
send_fix 3
click $((224 + 75 / 2)) $((menu + 112 + 25 / 2))
wait_for_text 102 "Update failed" 20

close_program "$program_pid"
echo "solvane.exe help end to end: passed in $SECONDS s"
