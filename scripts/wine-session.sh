# Shared by the scripts that run one of our programs under Wine on a display of their own
# (sourced): the processes they start, kept in the array pids; a virtual display; and a
# pseudo-terminal fed from a pipe, linked where Wine looks for a COM port.

pids=()
# This folder, for the scripts that run a program under Wine.
wine_scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Ends the processes started here, by their ids, and waits for them.
end_started_processes() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}

# Starts Xvfb on a free display with one screen of the size given (e.g. 1024x768x24), its
# output in the log, and exports DISPLAY; fails when it has not started within 30 s.
start_display() {  # screen log
  local display_fd number
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 "$1" -nolisten tcp >"$2" 2>&1 &
  pids+=($!)
  read -r -t 30 -u "$display_fd" number || return 1
  export DISPLAY=":$number"
}

# Makes the pipe and a pseudo-terminal that socat links at the given place and feeds from the
# pipe, its messages in the log. This shell keeps the pipe open for writing on the descriptor
# in $feed. Fails when the link has not appeared within 10 s.
start_fed_port() {  # pipe link log
  mkfifo "$1"
  exec {feed}<>"$1"
  socat -u "OPEN:$1" "PTY,link=$2,raw,echo=0" 2>"$3" &
  pids+=($!)
  for _ in $(seq 100); do [ -L "$2" ] && break; sleep 0.1; done
  [ -L "$2" ]
}

# A Wine of the test's own: a copy of the prepared prefix in the folder given, whose server
# this shell starts, and ends with end_private_wine (before the display it shows on ends). A
# server shared with other tests keeps one desktop process, made on the display of whichever
# program came first: a program on another display may then lose its windows to that desktop
# (X errors "BadWindow"), or find it gone with its display ("RPC server unavailable"). The
# copy's server links the COM ports anew when it starts, so the default links go after that,
# as scripts/wine-tests.sh does.
start_private_wine() {  # prefix-copy
  require_user_namespace
  cp -a "$WINEPREFIX" "$1"
  export WINEPREFIX="$1"
  /usr/lib/wine/wineserver -p >/dev/null 2>&1
  "$WINE" cmd /c exit >/dev/null 2>&1
  remove_default_com_links
  private_wine=$1
}
# Ends every process of the private server (all started by this test), if there is one.
end_private_wine() {
  [ -n "${private_wine:-}" ] && [ "$WINEPREFIX" = "$private_wine" ] || return 0
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
}

# What an end-to-end test of one program needs around it, in its work folder $work: the COM
# port of that name, a pseudo-terminal fed from $work/feed (the descriptor $feed); a virtual
# display of its own; and UTC for the times it reads. Fails the test through its `fail`.
start_port_and_display() {  # port (com15)
  start_fed_port "$work/feed" "$WINEPREFIX/dosdevices/$1" "$work/socat.log" \
    || fail "socat made no pseudo-terminal: $(cat "$work/socat.log")"
  start_display 1024x768x24 "$work/xvfb.log" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export TZ=UTC
}

# Starts the program in the working folder $work/folder, its output in $work/program.log,
# and waits for its main window of that window class and caption to show. Sets program_pid,
# the probe's window, and the X window with its geometry (window, WIDTH, HEIGHT), which click
# uses.
start_program() {  # program class caption
  (cd "$work/folder" && exec "$wine_scripts/wine-run.sh" "$1") >"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=($program_pid)
  probe_window "$2" "$3"
  window="$(timeout 60 xdotool search --sync --onlyvisible --name "^$3\$" | head -1)" \
    || fail "the main window did not show"
  eval "$(xdotool getwindowgeometry --shell "$window")"
}
# Clicks at a place of the program's X window (which holds the menu bar and the client area).
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# Reading a running program's windows from outside, as a screen reader would, with
# window-probe.exe (tests/e2e/windows/window_probe.cpp): the script sets probe_program to its
# path, and probe_runner to the command that runs it where that is not scripts/wine-run.sh
# (which wants the tests' prepared prefix). Answers come without Windows line ends; a window
# that is not there, or a program too busy to answer, gives none. The helpers that wait fail
# the test through the script's own `fail`, which says what went wrong and ends the script.
probe_program=
probe_runner=("$wine_scripts/wine-run.sh")

# Runs a command of the probe on the window of that class and caption.
window_probe() {  # texts|close|place class caption
  "${probe_runner[@]}" "$probe_program" "$1" "$2" "$3" 2>/dev/null | tr -d '\r'
}

# The window that the helpers below read: its window class and caption.
probe_window() {  # class caption
  probe_class=$1 probe_caption=$2
}
probe() {  # texts|close|place
  window_probe "$1" "$probe_class" "$probe_caption"
}
# The text of the control with this id (the program's ControlId), and its state: enabled and
# visible as two digits ("01": disabled, shown).
text_of() { probe texts | awk -v id="$1" '$1 == id { sub(/^[^ ]+ [^ ]+ [^ ]+ ?/, ""); print; exit }'; }
state_of() { probe texts | awk -v id="$1" '$1 == id { print $2 $3; exit }'; }

# Reads the control again until it shows the text or the seconds are up (a busy machine may
# leave a reading unanswered); fails the test then.
wait_for_text() {  # id expected seconds
  local got=""
  for _ in $(seq $(($3 * 2))); do
    got="$(text_of "$1")"
    [ "$got" = "$2" ] && return 0
    sleep 0.5
  done
  fail "control $1 shows \"$got\", expected \"$2\""
}
# The same for the control's state; returns 1 when it does not come, for the script to say why.
wait_for_state() {  # id state seconds
  for _ in $(seq $(($3 * 2))); do
    [ "$(state_of "$1")" = "$2" ] && return 0
    sleep 0.5
  done
  return 1
}

# Asks the window to close until its program has ended, and fails the test when it does not
# end or ends with a status other than 0. A busy machine may leave the probe unanswered (the
# close request then never goes out): it asks again.
close_program() {  # process id of the program
  for _ in $(seq 6); do
    probe close >/dev/null || true
    for _ in $(seq 10); do kill -0 "$1" 2>/dev/null || break 2; sleep 0.5; done
  done
  if kill -0 "$1" 2>/dev/null; then fail "the program did not end on close"; fi
  wait "$1" || fail "the program ended with status $?"
}
