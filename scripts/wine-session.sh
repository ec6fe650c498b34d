# Shared by the scripts that run one of our programs under Wine on a display of their own
# (sourced): the processes they start, kept in the array pids; a virtual display; and a
# pseudo-terminal fed from a pipe, linked where Wine looks for a COM port.

pids=()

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
