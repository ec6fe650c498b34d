#!/usr/bin/env bash
# The Windows installer, end to end under Wine:
#   installer_test.sh <Windows build folder> <folder of the stand-in programs> <work folder>
# Packages the stand-ins with scripts/windows-package.sh, checks the portable .zip, installs
# silently (/S) into a fresh Wine prefix, checks the installed files, the Add/Remove programs
# entry and both Start-menu entries (started as the Start menu starts them: each must run its
# edition in the user's own folder, which then holds the help file), then runs the uninstaller
# that Add/Remove programs names, silently, and checks that every file, entry and registry
# key it made is gone while the user's folder with its settings stays.
#
# Runs where scripts/wine-tests.sh runs the Windows tests: in a user namespace of its own,
# where the machine's serial devices are hidden. No program here opens a COM port.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$root/scripts/wine-common.sh"
require_user_namespace

build="$1" stand_ins="$2" work="$3"
rm -rf "$work" && mkdir -p "$work/home"

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# --- The packages ------------------------------------------------------------------------
"$root/scripts/windows-package.sh" --build "$build" --programs "$stand_ins" --output "$work/package" >/dev/null
version="$(sed -n 's/^version //p' "$build/package-programs.txt")"
setup="$work/package/Solvane-$version-setup.exe"
zip="$work/package/Solvane-$version-windows-x64.zip"
stage="$work/package/stage"
[ -f "$setup" ] || { echo "FAILED: no installer $setup" >&2; exit 1; }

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
# No Linux menu entries for the Start-menu shortcuts, and a home of the test's own.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
export HOME="$work/home" WINEPREFIX="$work/prefix"
unset DISPLAY
wineserver=/usr/lib/wine/wineserver
"$WINE" wineboot --init >/dev/null 2>&1
"$wineserver" -w
remove_default_com_links

drive_c="$WINEPREFIX/drive_c"
# Every file and folder of drive C:, but what is inside the temporary folders: the installer
# unpacks its plug-ins there, and the uninstaller runs from a copy of itself there and leaves
# its emptied folder behind.
snapshot() {
  (cd "$drive_c" && find . -mindepth 1 -not -path './windows/temp/*' -not -path './users/*/Temp/*' \
     -not -path './users/*/AppData/Local/Temp/*' | LC_ALL=C sort)
}
snapshot > "$work/before.txt"

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Solvane'
registry_value() {  # registry_value <name>: the value's data, or nothing
  "$WINE" reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' \
    | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

# --- Install silently --------------------------------------------------------------------
"$WINE" "$setup" /S || fail "the installer ended with status $?"
"$wineserver" -w

install_dir="$drive_c/Program Files/Solvane"
for file in solvane.exe solvane-nl.exe solvane-start.exe Solvane.chm LICENSE.txt README.txt; do
  cmp -s "$stage/$file" "$install_dir/$file" || fail "$file is not installed as staged"
done
[ -f "$install_dir/uninstall.exe" ] || fail "no uninstall.exe"

[ "$(registry_value DisplayName)" = Solvane ] || fail "no Add/Remove programs entry named Solvane"
[ "$(registry_value DisplayVersion)" = "$version" ] || fail "Add/Remove programs shows another version"
quiet_uninstall="$(registry_value QuietUninstallString)"
[ "$quiet_uninstall" = '"C:\Program Files\Solvane\uninstall.exe" /S' ] \
  || fail "QuietUninstallString is '$quiet_uninstall'"

# --- Both Start-menu entries start their edition in the user's own folder ----------------
# The first start makes the folder and copies the help file into it; before the second, the
# folder holds an older help file (as after an update), which the start replaces.
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
user="$(cd "$drive_c/users" && ls | grep -vx Public | head -n 1)"
user_folder="$drive_c/users/$user/AppData/Local/Solvane"
export SOLVANE_STAND_IN_LOG="Z:${work//\//\\}\\started.txt"
for entry in "Solvane:solvane.exe" "Solvane NL:solvane-nl.exe"; do
  title="${entry%%:*}" program="${entry#*:}"
  shortcut="$start_menu/$title.lnk"
  if [ ! -f "$shortcut" ]; then
    fail "no Start-menu entry '$title'"
    continue
  fi
  rm -f "$work/started.txt"
  if [ "$title" = "Solvane NL" ] && [ -d "$user_folder" ]; then
    echo "an older help file" > "$user_folder/Solvane.chm"
    touch -d '2001-01-01' "$user_folder/Solvane.chm"
  fi
  # As the Start menu (and Wine's own menu entries) start a shortcut: through the shell.
  "$WINE" start /wait /unix "$shortcut" || fail "starting '$title' ended with status $?"
  "$wineserver" -w
  started="$(tr -d '\r' < "$work/started.txt" 2>/dev/null || true)"
  want="$program|C:\\users\\$user\\AppData\\Local\\Solvane"
  [ "${started,,}" = "${want,,}" ] \
    || fail "'$title' started '$started', expected '$want'"
done
cmp -s "$stage/Solvane.chm" "$user_folder/Solvane.chm" || fail "the user's folder has no copy of the help file"
grep -qx '\[solvane.exe\]' "$user_folder/stand-in.ini" 2>/dev/null \
  && grep -qx '\[solvane-nl.exe\]' "$user_folder/stand-in.ini" \
  || fail "the editions' settings did not land in the user's folder"

# --- Uninstall silently, as Add/Remove programs does -------------------------------------
uninstaller="${quiet_uninstall#\"}"
uninstaller="${uninstaller%%\"*}"
"$WINE" "$uninstaller" /S || fail "the uninstaller ended with status $?"
# The uninstaller runs on from a copy of itself in the temporary folder: wait for it.
"$wineserver" -w

[ ! -e "$install_dir" ] || fail "the install folder is still there: $(ls -A "$install_dir" | tr '\n' ' ')"
for title in "Solvane" "Solvane NL"; do
  [ ! -e "$start_menu/$title.lnk" ] || fail "the Start-menu entry '$title' is still there"
done
"$WINE" reg query "$uninstall_key" >/dev/null 2>&1 && fail "the Add/Remove programs key is still there"
"$wineserver" -w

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
rm -rf "$WINEPREFIX"
echo "installer test passed"
