#!/usr/bin/env bash
# Starts one Windows program under Wine, for CTest in the Windows build folder. Runs only
# where scripts/wine-tests.sh has set things up: inside a user namespace of its own (where the
# kernel refuses every clock change), with the build's private Wine prefix, whose default COM
# port links are gone.
#   scripts/wine-run.sh program.exe [arguments...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine-common.sh"

require_user_namespace
[ -n "${WINEPREFIX:-}" ] && [ -f "$WINEPREFIX/.solvane-ready" ] \
  || { echo "wine-run: no prepared Wine prefix; run scripts/wine-tests.sh" >&2; exit 2; }
remove_default_com_links
exec "$WINE" "$@"
