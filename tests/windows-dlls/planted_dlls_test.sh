#!/usr/bin/env bash
# Libraries planted under system libraries' names are not loaded, under Wine:
#   planted_dlls_test.sh plant_marker.dll dll-probe.exe dll-probe-unguarded.exe window-probe.exe \
#                        solvane.exe solvane-nl.exe solvane-start.exe solvane-rights.exe
# The planted library makes a file "<name>.dll.loaded" beside itself when it is loaded.
#
# 1. The guard. Wine prefers its own built-in system libraries to files of the same name, which
#    Windows does not have; told to prefer files ("native") for the planted names, Wine looks
#    where Windows looks. Then a program with the guard, loading those names as system
#    libraries load each other, gets the system folder's; the same program without the guard
#    gets the planted ones (which shows that the test sees a planted library that is loaded).
# 2. The shipped programs, started from a folder holding planted libraries, in a working folder
#    holding them too, with Wine's own order: none is loaded (WINEDEBUG=+loaddll names every
#    library loaded and from where).
# Under Wine neither the programs' dependent-load flags nor the default search folders reach
# the libraries that Wine's own system libraries import or load late (version, imm32, uxtheme,
# msimg32 for the windows): with "native" preferred they are taken from the program's folder
# whatever the program does, so part 2 keeps Wine's order. tests/only_system_dlls.cmake checks
# the flags in the programs themselves.
#
# Runs inside scripts/wine-tests.sh (its user namespace, where the machine's serial devices
# are hidden), in a Wine prefix of its own: the windows it looks for and closes by class and
# title are then its programs', never those of a test running beside it.
set -euo pipefail
marker="$1" probe="$2" unguarded="$3" window_probe="$4"
shift 4
programs=("$@")
here="$(cd "$(dirname "$0")" && pwd)"
scripts="$here/../../scripts"
source "$scripts/wine-common.sh"
source "$scripts/wine-session.sh"
require_user_namespace

work="$(mktemp -d)"
wineserver=/usr/lib/wine/wineserver
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  end_started_processes
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
windows_path() { echo "Z:${1//\//\\}"; }

# The names Wine showed the programs and setup.exe looking for in their own folder first, and
# more that programs commonly load by name.
planted=(uxtheme version msimg32 imm32 dwmapi winmm userenv cryptbase propsys oleacc textshaping)
plant() {  # plant <folder>
  local planted_name
  mkdir -p "$1"
  for planted_name in "${planted[@]}"; do cp "$marker" "$1/$planted_name.dll"; done
}
markers_in() { find "$1" -maxdepth 1 -name '*.loaded' -printf '%f ' 2>/dev/null; }

# The prefix, on a display of its own. No COM port is linked: no program here opens one.
start_display 1024x768x24 "$work/xvfb.log" || { echo "Xvfb did not start" >&2; exit 1; }
export WINEPREFIX="$work/prefix" WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d" TZ=UTC
"$WINE" wineboot --init >/dev/null 2>&1
"$wineserver" -w
remove_default_com_links
"$wineserver" -p
"$WINE" cmd /c exit >/dev/null 2>&1
remove_default_com_links

# --- 1. The guard ------------------------------------------------------------------------
names=(uxtheme.dll version.dll msimg32.dll imm32.dll)
plant "$work/guard"
cp "$probe" "$unguarded" "$work/guard/"
native="$(IFS=,; echo "${names[*]%.dll}")=n,b"
loaded_from() {  # loaded_from <probe>: the probe's lines "<name> <file>"
  (cd "$work/guard" && WINEDLLOVERRIDES="$WINEDLLOVERRIDES;$native" \
    "$WINE" "$work/guard/$(basename "$1")" "${names[@]}" 2>/dev/null | tr -d '\r')
}
guarded_lines="$(loaded_from "$probe")"
while read -r name file; do
  case "${file,,}" in
    'c:\windows\system32\'*) ;;
    *) fail "with the guard, $name came from $file" ;;
  esac
done <<<"$guarded_lines"
[ "$(wc -l <<<"$guarded_lines")" -eq ${#names[@]} ] || fail "the guarded probe answered: $guarded_lines"
[ -z "$(markers_in "$work/guard")" ] || fail "with the guard, planted libraries ran: $(markers_in "$work/guard")"

# (Wine reports a built-in library found under a planted one's name by the planted one's path:
# only the marker shows that the planted file itself ran.)
loaded_from "$unguarded" >/dev/null
for name in "${names[@]}"; do
  [ -f "$work/guard/$name.loaded" ] || fail "without the guard the planted $name did not run, so the test cannot see one"
done

# --- 2. The shipped programs among planted libraries --------------------------------------
# run_planted <program> <window class> <title>: starts the program from a folder of its own
# with planted libraries, in a working folder with them too, and ends it: a window program by
# closing its window (the class and title given) once it shows, a console program by itself.
run_planted() {
  local program="$1" class="$2" title="$3" name folder working pid
  name="$(basename "$program" .exe)"
  folder="$work/$name/program" working="$work/$name/working"
  plant "$folder"
  plant "$working"
  cp "$program" "$folder/"
  (cd "$working" && WINEDEBUG=+loaddll exec "$WINE" "$folder/$name.exe") \
    >"$work/$name/out.log" 2>"$work/$name/loaded.log" &
  pid=$!
  pids+=($pid)
  if [ -n "$class" ]; then
    local shown=
    for _ in $(seq 120); do
      if "$WINE" "$window_probe" texts "$class" "$title" >/dev/null 2>&1; then shown=1; break; fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.5
    done
    [ -n "$shown" ] || fail "$name showed no window \"$title\""
    for _ in $(seq 6); do
      "$WINE" "$window_probe" close "$class" "$title" >/dev/null 2>&1 || true
      for _ in $(seq 10); do kill -0 "$pid" 2>/dev/null || break 2; sleep 0.5; done
    done
  fi
  for _ in $(seq 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$pid" 2>/dev/null && fail "$name did not end"
  wait "$pid" 2>/dev/null || true
  [ -z "$(markers_in "$folder")$(markers_in "$working")" ] \
    || fail "$name loaded planted libraries: $(markers_in "$folder") $(markers_in "$working")"
  # Every library taken from those folders as a file of its own ("native"), but the program.
  local from_folders
  from_folders="$(grep -a 'trace:loaddll' "$work/$name/loaded.log" | grep -ai ': native' \
    | grep -aiF -e "$(windows_path "$folder")" -e "$(windows_path "$working")" | grep -aviF "\\$name.exe\"" || true)"
  [ -z "$from_folders" ] || fail "$name loaded from its folders: $from_folders"
  grep -aq "trace:loaddll" "$work/$name/loaded.log" || fail "$name: no loading was traced (WINEDEBUG=+loaddll)"
}
run_planted "${programs[0]}" SolvaneForm1 "Quillo Solvane"
run_planted "${programs[1]}" SolvaneNlForm1 "Solvane"
# The launcher without its argument shows its usage in a message box; the helper prints its
# usage on the console.
run_planted "${programs[2]}" "#32770" "Solvane"
run_planted "${programs[3]}" "" ""

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "planted libraries test passed"
