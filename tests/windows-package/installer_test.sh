#!/usr/bin/env bash
# The Windows packages and installer, end to end under Wine:
#   installer_test.sh <Windows build folder> <Release build folder> <folder of the stand-in
#                     programs> <package-probe.exe> <window-probe.exe> <plant_marker.dll>
#                     <work folder>
#
# 1. The release: scripts/windows-package.sh packages the programs of the Release build (and
#    refuses the Debug build of the tests): the package records its build type, its programs
#    carry no debugging information, and the editions hold the clock log's message table.
# 2. The installer, with two stand-in programs packaged under the editions' names beside the
#    Release build's launcher and rights helper, installed silently into a fresh Wine prefix:
#    - setup.exe started among planted libraries loads none of them;
#    - the install folder is protected before anything is written (its access list read back),
#      a custom folder (/D=) too, and a link or a foreign folder that is not empty is refused;
#    - /CLOCKGROUP=1 runs the rights helper; the event log source is registered;
#    - both Start-menu entries start their edition in the user's own folder, which gets the
#      help file whenever its copy differs (whatever its date), whatever stands at the old
#      fixed temporary name; a folder at the help file's name is reported; a link in the
#      folder's place is refused;
#    - while a program runs (its named mark held), neither the installer nor the uninstaller
#      changes anything and both end with status 10; afterwards both succeed;
#    - the uninstaller takes back the clock right the install recorded, removes the event log
#      source, the entries, the uninstall key and every file, and leaves drive C: as before but
#      for the user's folder with its settings.
# What Wine cannot show: its local groups and user rights are stubs (NetLocalGroupAdd makes
# nothing, so the group's name never resolves), so the grant ends with status 12 here and the
# group, its right and the installer's record of them are not seen (the uninstaller's use of a
# record is, from a record put in place). Wine keeps no access list of a file: it turns the one
# it is given into the Linux file mode (the protected folder loses every right of "others")
# and makes one up from the mode when asked, so the test checks the mode, not the list read
# back; it ignores the protection of a list set on an existing folder (it adds what the parent
# passes on); and it enforces no list.
#
# Runs where scripts/wine-tests.sh runs the Windows tests: in a user namespace of its own,
# where the machine's serial devices are hidden. No program here opens a COM port.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$root/scripts/wine-common.sh"
source "$root/scripts/wine-session.sh"
require_user_namespace

build="$1" release="$2" stand_ins="$3" probe="$4" window_probe="$5" marker="$6" work="$7"
rm -rf "$work" && mkdir -p "$work/home"
trap end_started_processes EXIT

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
windows_path() { echo "Z:${1//\//\\}"; }

# --- 1. The release ----------------------------------------------------------------------
if "$root/scripts/windows-package.sh" --build "$build" --output "$work/refused" >"$work/refused.log" 2>&1; then
  fail "the Debug build of the tests was packaged"
fi
grep -q "packages are made from a Release build" "$work/refused.log" || fail "the Debug build was refused for no reason given: $(cat "$work/refused.log")"
[ ! -e "$work/refused" ] || [ -z "$(ls -A "$work/refused")" ] || fail "a refused build left packages behind"

"$root/scripts/windows-package.sh" --build "$release" --output "$work/release" >/dev/null
grep -qx "build_type Release" "$work/release/package-build.txt" \
  || fail "the package was not made from a Release build: $(cat "$work/release/package-build.txt")"
for program in solvane solvane-nl solvane-start solvane-rights; do
  staged="$work/release/stage/$program.exe"
  x86_64-w64-mingw32-objdump -h "$staged" | grep -q '\.debug_' && fail "$program.exe carries debugging information"
  echo "packaged $program.exe: $(stat -c %s "$staged") bytes"
done

# --- 2. The installer, with stand-in editions --------------------------------------------
"$root/scripts/windows-package.sh" --build "$release" --programs "$stand_ins" --output "$work/package" >/dev/null
version="$(sed -n 's/^version //p' "$release/package-programs.txt")"
setup="$work/package/Solvane-$version-setup.exe"
zip="$work/package/Solvane-$version-windows-x64.zip"
stage="$work/package/stage"
[ -f "$setup" ] || { echo "FAILED: no installer $setup" >&2; exit 1; }
# Its manifest takes the common controls (its one import that is not a known DLL) from the
# system's side-by-side store.
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' "$setup" \
  || fail "setup.exe's manifest does not take the common controls 6"

# The .zip holds one folder with both programs, the help file, the licence and the readme,
# byte for byte as staged, and nothing else.
mkdir "$work/unzipped"
(cd "$work/unzipped" && cmake -E tar xf "$zip")
zip_files="$(cd "$work/unzipped" && find . -mindepth 1 | sort | tr '\n' ' ')"
expected="./Solvane-$version ./Solvane-$version/LICENSE.txt ./Solvane-$version/README.txt ./Solvane-$version/Solvane.chm ./Solvane-$version/solvane-nl.exe ./Solvane-$version/solvane.exe "
[ "$zip_files" = "$expected" ] || fail "the .zip holds: $zip_files"
for file in solvane.exe solvane-nl.exe Solvane.chm LICENSE.txt README.txt; do
  cmp -s "$stage/$file" "$work/unzipped/Solvane-$version/$file" || fail "$file in the .zip differs from the staged one"
done
cmp -s "$stage/solvane.exe" "$stand_ins/solvane.exe" \
  && fail "solvane.exe was not stripped"
grep -q $'\r$' "$stage/README.txt" || fail "README.txt has no Windows line ends"

# --- A fresh Wine prefix of this test's own ----------------------------------------------
# No Linux menu entries for the Start-menu shortcuts, a home of the test's own, and a virtual
# display of its own, where the launcher's message boxes show (window-probe reads and closes
# them).
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
export HOME="$work/home" WINEPREFIX="$work/prefix"
start_display 1024x768x24 "$work/xvfb.log" || { echo "FAILED: Xvfb did not start" >&2; exit 1; }
wineserver=/usr/lib/wine/wineserver
"$WINE" wineboot --init >/dev/null 2>&1
"$wineserver" -w
remove_default_com_links

drive_c="$WINEPREFIX/drive_c"
# The message table of the Release editions (the entry ids 0x40000001 and 0x80000002).
for program in solvane solvane-nl; do
  for id in 1073741825 2147483650; do
    text="$("$WINE" "$probe" message "$(windows_path "$work/release/stage/$program.exe")" $id 2>&1 | tr -d '\r')"
    [ "$text" = line ] || fail "$program.exe: message $id is '$text', not the entry's line"
  done
done

# The places of the custom-folder cases, made before the snapshot: a parent folder for /D=, a
# foreign folder that is not empty, and a link to a folder elsewhere.
mkdir -p "$drive_c/Tools" "$drive_c/Elsewhere/Solvane" "$work/link-target"
echo "someone else's" > "$drive_c/Elsewhere/Solvane/tool.exe"
ln -s "$work/link-target" "$drive_c/Linked"

# Every file and folder of drive C:, but what is inside the temporary folders: the installer
# unpacks its plug-ins there, and the uninstaller runs from a copy of itself there and leaves
# its emptied folder behind.
snapshot() {
  (cd "$drive_c" && find . -mindepth 1 -not -path './windows/temp/*' -not -path './users/*/Temp/*' \
     -not -path './users/*/AppData/Local/Temp/*' | LC_ALL=C sort)
}
snapshot > "$work/before.txt"

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Solvane'
event_key='HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application\solvane'
registry_value() {  # registry_value <key> <name>: the value's data, or nothing
  "$WINE" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
# The rights helper's runs, from Wine's trace of the processes started (WINEDEBUG=+process):
# its arguments, one run a line.
helper_runs() {  # helper_runs <trace>
  sed -n 's/.*CreateProcessInternalW app (null) cmdline L"\\"[^"]*\\\\solvane-rights\.exe\\" \(.*\)"$/\1/p' "$1" \
    | sed 's/\\"/"/g; s/\\\\/\\/g'
}
# Whether a folder has the install folder's protection, as far as Wine shows it: Wine turns
# the access list into the Linux mode, where nobody but the owner and its group has any right
# (no "others"); Wine's made-up list read back is shown for the log.
protected() {  # protected <Linux path> <Windows path>
  local mode
  mode="$(stat -c %a "$1")"
  echo "$2: mode $mode, read back as $("$WINE" "$probe" security "$2" 2>&1 | tr -d '\r')"
  [ "${mode: -1}" = 0 ]
}

# --- Install silently, from a folder of planted libraries ----------------------------------
# setup.exe's own folder, which is also the working folder, holds libraries under the names
# Wine showed it looking for there first. Wine's own order applies (see
# tests/windows-dlls/planted_dlls_test.sh for why), and nothing from that folder is loaded.
mkdir "$work/downloads"
cp "$setup" "$work/downloads/"
for name in uxtheme version msimg32 imm32 dwmapi winmm userenv cryptbase propsys oleacc ntmarta; do
  cp "$marker" "$work/downloads/$name.dll"
done
status=0
(cd "$work/downloads" && WINEDEBUG=+loaddll,+process "$WINE" "$(basename "$setup")" /S /CLOCKGROUP=1) \
  >/dev/null 2>"$work/install.trace" || status=$?
"$wineserver" -w
# Wine makes no local groups: the grant fails there (12) and nothing is recorded; where it
# succeeds (0) both are recorded.
case "$status" in
  12) [ -z "$(registry_value "$uninstall_key" ClockGroupMade)" ] || fail "a group that Wine did not make was recorded" ;;
  0) [ "$(registry_value "$uninstall_key" ClockGroupMade)" = 0x1 ] || fail "the group made was not recorded" ;;
  *) fail "the installer ended with status $status" ;;
esac
planted_loads="$(find "$work/downloads" -name '*.loaded' -printf '%f ')"
[ -z "$planted_loads" ] || fail "setup.exe loaded planted libraries: $planted_loads"
native="$(grep -a 'trace:loaddll' "$work/install.trace" | grep -a ': native' \
  | grep -aiF "$(windows_path "$work/downloads")" | grep -aviF 'setup.exe"' || true)"
[ -z "$native" ] || fail "setup.exe loaded from its folder: $native"
runs="$(helper_runs "$work/install.trace" | tr '\n' '|')"
[ "$runs" = 'protect-folder "C:\Program Files\Solvane"|grant-clock-right|' ] || fail "the rights helper ran: $runs"

install_dir="$drive_c/Program Files/Solvane"
for file in solvane.exe solvane-nl.exe solvane-start.exe solvane-rights.exe Solvane.chm LICENSE.txt README.txt; do
  cmp -s "$stage/$file" "$install_dir/$file" || fail "$file is not installed as staged"
done
[ -f "$install_dir/uninstall.exe" ] || fail "no uninstall.exe"
protected "$install_dir" 'C:\Program Files\Solvane' || fail "the install folder is not protected"

[ "$(registry_value "$uninstall_key" DisplayName)" = Solvane ] || fail "no Add/Remove programs entry named Solvane"
[ "$(registry_value "$uninstall_key" DisplayVersion)" = "$version" ] || fail "Add/Remove programs shows another version"
quiet_uninstall="$(registry_value "$uninstall_key" QuietUninstallString)"
[ "$quiet_uninstall" = '"C:\Program Files\Solvane\uninstall.exe" /S' ] \
  || fail "QuietUninstallString is '$quiet_uninstall'"
[ "$(registry_value "$event_key" EventMessageFile)" = 'C:\Program Files\Solvane\solvane.exe' ] \
  || fail "the event log source names no message file"
[ "$(registry_value "$event_key" TypesSupported)" = 0x7 ] || fail "the event log source supports other types"

# --- Both Start-menu entries start their edition in the user's own folder ----------------
# The first start makes the folder and copies the help file into it. Before the second, the
# folder holds another help file dated later than the installed one (which a date comparison
# would keep for good), and a folder stands at the name the launcher once copied through.
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
user="$(cd "$drive_c/users" && ls | grep -vx Public | head -n 1)"
user_folder="$drive_c/users/$user/AppData/Local/Solvane"
export SOLVANE_STAND_IN_LOG="Z:${work//\//\\}\\started.txt"
start_entry() {  # start_entry <title>: as the Start menu (and Wine's menu entries) start one
  "$WINE" start /wait /unix "$start_menu/$1.lnk"
}
for entry in "Solvane:solvane.exe" "Solvane NL:solvane-nl.exe"; do
  title="${entry%%:*}" program="${entry#*:}"
  if [ ! -f "$start_menu/$title.lnk" ]; then
    fail "no Start-menu entry '$title'"
    continue
  fi
  rm -f "$work/started.txt"
  if [ "$title" = "Solvane NL" ] && [ -d "$user_folder" ]; then
    echo "a planted help file" > "$user_folder/Solvane.chm"
    touch -d '2099-01-01' "$user_folder/Solvane.chm"
    mkdir "$user_folder/Solvane.chm.new"
  fi
  start_entry "$title" || fail "starting '$title' ended with status $?"
  "$wineserver" -w
  started="$(tr -d '\r' < "$work/started.txt" 2>/dev/null || true)"
  want="$program|C:\\users\\$user\\AppData\\Local\\Solvane"
  [ "${started,,}" = "${want,,}" ] \
    || fail "'$title' started '$started', expected '$want'"
done
cmp -s "$stage/Solvane.chm" "$user_folder/Solvane.chm" || fail "the user's folder has no copy of the help file"
rmdir "$user_folder/Solvane.chm.new" 2>/dev/null || true
grep -qx '\[solvane.exe\]' "$user_folder/stand-in.ini" 2>/dev/null \
  && grep -qx '\[solvane-nl.exe\]' "$user_folder/stand-in.ini" \
  || fail "the editions' settings did not land in the user's folder"

# A start that shows a message box: waits for the box (captioned "Solvane"), hands back its
# text, and closes it.
box_text=
start_with_box() {  # start_with_box <title>
  local pid
  start_entry "$1" &
  pid=$!
  box_text=
  for _ in $(seq 60); do
    if box_text="$("$WINE" "$window_probe" texts "#32770" Solvane 2>/dev/null | tr -d '\r')" && [ -n "$box_text" ]; then
      break
    fi
    box_text=
    sleep 0.5
  done
  "$WINE" "$window_probe" close "#32770" Solvane >/dev/null 2>&1 || true
  wait "$pid" || true
  "$wineserver" -w
}
# A folder with something in it at the help file's name: the user is told, the program starts.
rm -f "$user_folder/Solvane.chm" "$work/started.txt"
mkdir -p "$user_folder/Solvane.chm/inside"
start_with_box "Solvane"
grep -q "a folder of that name stands in its way" <<<"$box_text" || fail "no word of the folder at the help file's name: '$box_text'"
[ -s "$work/started.txt" ] || fail "the program did not start beside a folder at the help file's name"
rm -rf "$user_folder/Solvane.chm"
# The user's folder a link to another place: refused, the program not started, nothing written
# there.
mv "$user_folder" "$work/user-folder"
mkdir "$work/elsewhere"
ln -s "$work/elsewhere" "$user_folder"
rm -f "$work/started.txt"
start_with_box "Solvane"
grep -q "is a link to another place" <<<"$box_text" || fail "a linked user folder was not refused: '$box_text'"
[ ! -e "$work/started.txt" ] || fail "the program started in a linked user folder"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the launcher wrote into the link's target: $(ls -A "$work/elsewhere")"
rm "$user_folder"
mv "$work/user-folder" "$user_folder"

# --- Installed again over the previous install, in the same protected folder -------------
# The helper takes the folder over as it is (--reuse). (Wine does not keep the list protected
# there: it adds what the parent passes on, which Wine makes up from the parent's mode, so the
# mode shows nothing here.)
status=0
WINEDEBUG=+process "$WINE" "$setup" /S 2>"$work/reinstall.trace" || status=$?
"$wineserver" -w
[ "$status" = 0 ] || fail "installing over the previous install ended with status $status"
runs="$(helper_runs "$work/reinstall.trace")"
[ "$runs" = 'protect-folder "C:\Program Files\Solvane" --reuse' ] || fail "reinstalling, the rights helper ran: $runs"

# --- Uninstall silently, as Add/Remove programs does -------------------------------------
# The record of a clock right the install granted to a group it made (Wine cannot make one):
# the uninstaller takes both back.
"$WINE" reg add "$uninstall_key" /v ClockGroupMade /t REG_DWORD /d 1 /f >/dev/null 2>&1
"$WINE" reg add "$uninstall_key" /v ClockRightGranted /t REG_DWORD /d 1 /f >/dev/null 2>&1
uninstaller="${quiet_uninstall#\"}"
uninstaller="${uninstaller%%\"*}"
WINEDEBUG=+process "$WINE" "$uninstaller" /S 2>"$work/uninstall.trace" || fail "the uninstaller ended with status $?"
# The uninstaller runs on from a copy of itself in the temporary folder: wait for it.
"$wineserver" -w
runs="$(helper_runs "$work/uninstall.trace")"
[ "$runs" = "revoke-clock-right --delete-group" ] || fail "the uninstaller ran the rights helper as: $runs"

[ ! -e "$install_dir" ] || fail "the install folder is still there: $(ls -A "$install_dir" | tr '\n' ' ')"
for title in "Solvane" "Solvane NL"; do
  [ ! -e "$start_menu/$title.lnk" ] || fail "the Start-menu entry '$title' is still there"
done
"$WINE" reg query "$uninstall_key" >/dev/null 2>&1 && fail "the Add/Remove programs key is still there"
"$WINE" reg query "$event_key" >/dev/null 2>&1 && fail "the event log source is still there"

# --- A folder of one's own outside Program Files -------------------------------------------
# It gets the same protection.
tools_dir="$drive_c/Tools/Solvane"
status=0
"$WINE" "$setup" /S '/D=C:\Tools\Solvane' || status=$?
"$wineserver" -w
[ "$status" = 0 ] || fail "installing into C:\\Tools\\Solvane ended with status $status"
[ -f "$tools_dir/solvane.exe" ] || fail "nothing was installed into C:\\Tools\\Solvane"
protected "$tools_dir" 'C:\Tools\Solvane' || fail "C:\\Tools\\Solvane is not protected"

# While a program runs (package-probe holds the programs' mark, as a running edition does),
# neither the installer nor the uninstaller changes anything, and both end with status 10.
# The uninstaller runs in place (_?=) to show its status: by itself it runs on from a copy
# (and a folder name with spaces cannot be handed to it through Wine unquoted).
"$WINE" "$probe" hold-mark "$(windows_path "$work/mark-held")" "$(windows_path "$work/mark-stop")" &
holder=$!
pids+=($holder)
for _ in $(seq 100); do [ -e "$work/mark-held" ] && break; sleep 0.2; done
[ -e "$work/mark-held" ] || fail "the mark was not taken"
cp -a "$tools_dir" "$work/installed-before"
status=0
"$WINE" "$setup" /S '/D=C:\Tools\Solvane' || status=$?
[ "$status" = 10 ] || fail "installing while a program runs ended with status $status, not 10"
status=0
"$WINE" 'C:\Tools\Solvane\uninstall.exe' /S '_?=C:\Tools\Solvane' || status=$?
[ "$status" = 10 ] || fail "uninstalling while a program runs ended with status $status, not 10"
diff -r "$work/installed-before" "$tools_dir" >/dev/null || fail "the install folder changed while a program ran"
[ -n "$(registry_value "$uninstall_key" DisplayName)" ] || fail "the uninstall key went while a program ran"
touch "$work/mark-stop"
wait "$holder" || fail "the mark's holder ended with status $?"
# Once it has ended, the uninstaller goes through.
status=0
"$WINE" 'C:\Tools\Solvane\uninstall.exe' /S '_?=C:\Tools\Solvane' || status=$?
[ "$status" = 0 ] || fail "uninstalling after the program ended ended with status $status"
# In place, the uninstaller cannot delete itself, nor so the folder.
rm -f "$tools_dir/uninstall.exe" && rmdir "$tools_dir" || fail "the uninstaller left more than itself: $(ls -A "$tools_dir")"
"$WINE" reg query "$uninstall_key" >/dev/null 2>&1 && fail "the Add/Remove programs key is still there"

# --- Folders that are refused ------------------------------------------------------------
# A folder someone else filled, and a link to another place: refused before anything is written.
for folder in 'C:\Elsewhere\Solvane' 'C:\Linked'; do
  status=0
  "$WINE" "$setup" /S "/D=$folder" || status=$?
  "$wineserver" -w
  [ "$status" = 11 ] || fail "installing into $folder ended with status $status, not 11"
  "$WINE" reg query "$uninstall_key" >/dev/null 2>&1 && fail "a refused install into $folder left an uninstall key"
done
[ "$(ls -A "$drive_c/Elsewhere/Solvane")" = tool.exe ] || fail "the refused folder changed: $(ls -A "$drive_c/Elsewhere/Solvane")"
[ -z "$(ls -A "$work/link-target")" ] || fail "the refused link's target got: $(ls -A "$work/link-target")"

# Nothing else on drive C: changed, but for the user's folder, which keeps the settings and
# the help file.
snapshot | grep -v "^\./users/$user/AppData/Local/Solvane" > "$work/after.txt" || true
if ! diff -u "$work/before.txt" "$work/after.txt" > "$work/left-behind.diff"; then
  fail "drive C: differs after uninstalling:"
  cat "$work/left-behind.diff" >&2
fi
[ -f "$user_folder/stand-in.ini" ] || fail "uninstalling removed the user's settings"

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed; the prefix stays in $WINEPREFIX" >&2
  exit 1
fi
"$wineserver" -k
"$wineserver" -w
rm -rf "$WINEPREFIX"
echo "installer test passed"
