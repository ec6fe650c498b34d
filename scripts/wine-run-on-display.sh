#!/usr/bin/env bash
# Starts one Windows program under Wine on a virtual display of its own (Xvfb), for the tests
# of windows: Wine creates no window without a display. Runs where scripts/wine-run.sh runs.
#   scripts/wine-run-on-display.sh program.exe [arguments...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine-common.sh"
# Wine runs only inside the user namespace of scripts/wine-tests.sh (wine-run.sh checks it
# too); refused here before a display is started for nothing.
require_user_namespace

work="$(mktemp -d)"
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
read -r -t 30 -u "$display_fd" number || { cat "$work/xvfb.log" >&2; echo "wine-run-on-display: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
status=0
"$here/wine-run.sh" "$@" || status=$?
exit $status
