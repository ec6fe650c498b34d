#!/usr/bin/env bash
# Runs the Windows test programs of a cross-build under Wine:
#   scripts/wine-tests.sh [build folder, default build/windows] [CTest options...]
# Everything runs in a user namespace of its own with a mount namespace: there the kernel
# refuses clock changes, the machine's serial devices are hidden behind /dev/null, and the
# Wine prefix is private to the build folder (made once, kept for later runs).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine-common.sh"

build="$(realpath "${1:-build/windows}")"
shift || true

if [ "${SOLVANE_IN_WINE_NAMESPACE:-}" != 1 ]; then
  export SOLVANE_IN_WINE_NAMESPACE=1
  exec unshare --user --map-root-user --mount "$0" "$build" "$@"
fi
require_user_namespace

# The serial devices of this machine are out of reach of anything started here.
for device in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
  [ -e "$device" ] && mount --bind /dev/null "$device"
done

export WINEPREFIX="$build/wine-prefix"
if [ ! -f "$WINEPREFIX/.solvane-ready" ]; then
  rm -rf "$WINEPREFIX"
  start=$SECONDS
  "$WINE" wineboot --init >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
  remove_default_com_links
  touch "$WINEPREFIX/.solvane-ready"
  echo "Wine prefix made in $((SECONDS - start)) s"
fi
remove_default_com_links

# A folder that takes no new file but holds a writable settings file: a read-only mount of
# the folder, with the file mounted writable over its own name.
fixtures="$build/wine-fixtures"
rm -rf "$fixtures" && mkdir -p "$fixtures/locked"
: > "$fixtures/locked/GPSdata.ini"
: > "$fixtures/GPSdata.ini"
mount --bind "$fixtures/locked" "$fixtures/locked"
mount -o remount,bind,ro "$fixtures/locked"
mount --bind "$fixtures/GPSdata.ini" "$fixtures/locked/GPSdata.ini"
export SOLVANE_LOCKED_FOLDER="Z:${fixtures//\//\\}\\locked"

status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@" || status=$?
/usr/lib/wine/wineserver -w  # the prefix's server ends with its last program
exit $status
